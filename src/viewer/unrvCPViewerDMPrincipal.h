#pragma once
// The viewer's data module and the composition of the report page "Visualizador.htm"
// from the table files of one export session. QtCore only: the parameter window of the
// viewer library drives it with a status display, and tools use it without a display
// (ComporPaginaCurriculo).
//
// Table files are read through a cache: a file is parsed again only when its identity
// (inode, size, modification time) has changed since it was last read, so the many
// look-ups of a composition cost one read per file.
#include "platform/ClientDataSet.h"
#include "platform/Exceptions.h"
#include "viewer/utkvGeracaoHTML.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// The eight parameters of a viewer call.
struct TParametrosViewer {
    QString IdCurriculo;       // CV identifier
    QString CodCurso;          // agency course code
    QString CodInstituicao;
    QString AnoBase;
    int ModoExecucao = 2;      // 1 parameter window, 2 generate at once, other: nothing
    QString PastaTabelas;      // reference tables, ends with '/'
    QString PastaSessao;       // session tables and the page, ends with '/'
    bool MostraResultado = false;
};

inline constexpr const char* kArquivoPagina = "Visualizador.htm";

// A table file that could not be read: the file's name, the folder it was read from and
// the reader's own error text.
class ETabelaViewer : public plat::Exception {
public:
    ETabelaViewer(const QString& arquivo, const QString& pasta, const QString& erro)
        : plat::Exception(erro), m_arquivo(arquivo), m_pasta(pasta) {}
    const QString& arquivo() const { return m_arquivo; }
    const QString& pasta() const { return m_pasta; }
private:
    QString m_arquivo, m_pasta;
};

// The rows of a loaded table file, in the order asked for, with look-up indexes built on
// first use. Field names compare without regard to letter case.
class TTabelaLida {
public:
    int NumLinhas() const { return int(m_linhas.size()); }
    // Column of a field; raises plat::EDatabaseError when the table has no such field.
    int Coluna(const QString& campo) const;
    bool TemCampo(const QString& campo) const { return m_colunas.contains(campo.toLower()); }
    const QVariant& Valor(int linha, int coluna) const { return m_linhas[std::size_t(linha)][coluna]; }
    const QVariant& Valor(int linha, const QString& campo) const { return Valor(linha, Coluna(campo)); }
    QString Texto(int linha, const QString& campo) const;   // null text when null
    bool Nulo(int linha, const QString& campo) const { return Valor(linha, campo).isNull(); }
    // Rows whose fields ("A;B") equal the values, in table order. Texts compare exactly,
    // numbers by value (3 matches 3.0 and the text "3"); null matches only null.
    const std::vector<int>& Busca(const QString& campos, const QVariantList& valores) const;
    // The same for one field and one value, without a list to hold it.
    const std::vector<int>& BuscaValor(const QString& campo, const QVariant& valor) const;

private:
    friend class TfnrvCPViewerDMPrincipal;
    // The rows of each key of a field list. A single field's keys that are whole numbers are
    // kept by number (no text made to look them up); every other key by its text.
    struct TIndice {
        bool umaColuna = false;
        std::vector<std::vector<int>> porPosicao;   // every number key, when all are small
        QHash<qint64, std::vector<int>> porNumero;
        QHash<QString, std::vector<int>> porTexto;
    };
    const TIndice& indice(const QString& campos) const;
    const std::vector<int>& busca(const QString& campos, const QVariant* valores, qsizetype quantos) const;

    QHash<QString, int> m_colunas;            // lower-case name -> column
    mutable QHash<QString, int> m_colunasExatas;   // the same, by the name as callers spell it
    std::vector<QVariantList> m_linhas;
    mutable std::map<QString, TIndice> m_indices;
    mutable QHash<QString, const TIndice*> m_indicesExatos;   // by the names as spelled
};

class TfnrvCPViewerDMPrincipal {
public:
    TfnrvCPViewerDMPrincipal();
    ~TfnrvCPViewerDMPrincipal();
    TfnrvCPViewerDMPrincipal(const TfnrvCPViewerDMPrincipal&) = delete;
    TfnrvCPViewerDMPrincipal& operator=(const TfnrvCPViewerDMPrincipal&) = delete;

    plat::TClientDataSet cdsInstituicao, cdsInstituicaoO, cdsAreaConhec, cdsAreaConhecO, cdsPais, cdsNivelForm,
        cdsLocalAtividade, cdsTipoAtividade, cdsRefProdSelec, cdsInfoGerais, cdsRecursoHumano, cdsFormacaoMaxima,
        cdsTreinamento, cdsPrjPPG, cdsPrjPPG1, cdsPrjEquipe, cdsPrjFinanc, cdsDadosEquipe, cdsProdIntelectualSelec,
        cdsPrjProducao, cdsAreaProd, cdsRePlvChave, cdsPlvChave, cdsProdProcesso, cdsVinculoTese,
        cdsTeseDissertacao, cdsInfCoAutor;

    // Loads pasta + arquivo (name found without regard to case) into the dataset, ordered
    // by `ordem` ("A;B", empty = stored order), unless the dataset already holds that very
    // file unchanged. Raises ETabelaViewer when the file is missing or unreadable.
    const TTabelaLida& Carrega(plat::TClientDataSet& cds, const QString& pasta, const QString& arquivo,
                               const QString& ordem = QString());
    // Closes every dataset and forgets what was read.
    void FechaTabelas();
    // During a composition a file is checked for changes once per stage, not at every
    // look-up: IniciaEtapa starts a stage, FimEtapas goes back to checking every time.
    void IniciaEtapa() { ++m_etapa; m_emEtapas = true; }
    void FimEtapas() { m_emEtapas = false; }
    // Files actually parsed since creation (the cache's effect, for tests).
    int LeiturasDeArquivo() const { return m_leituras; }

private:
    struct Entrada {
        QString pedidoPasta, pedidoArquivo, caminho, ordem;
        quint64 etapa = 0;
        quint64 inode = 0;
        qint64 tamanho = -1;
        qint64 modificadoNs = 0;
        TTabelaLida tabela;
    };
    std::map<const plat::TClientDataSet*, Entrada> m_cache;
    int m_leituras = 0;
    quint64 m_etapa = 1;
    bool m_emEtapas = false;
};

// What the parameter window shows of a composition.
class TnrvObservadorGeracao {
public:
    virtual ~TnrvObservadorGeracao() = default;
    virtual void MostraStatus(int painel, const QString& texto) { (void)painel; (void)texto; }
    virtual void HabilitaInterromper(bool habilitado) { (void)habilitado; }
};

// One cell of a content row (see TtkvCelula).
using TnrvCelula = TtkvCelula;

// The composition of the parameter window TfnrvCPViewerPrincipal, without its widgets.
class TnrvComposicaoCurriculo {
public:
    TnrvComposicaoCurriculo(TfnrvCPViewerDMPrincipal& dm, const TParametrosViewer& p);

    // Identity of the session (the last three replaced from Fl_Info_Gerais).
    QString IdCurriculo, CodCurso, CodInstituicao, AnoBase;
    QString NomeCurso, NomeInstituicao;
    // From the professor's record.
    QString NomeProfessor, NomeCitacao, RotuloDocumento, NumeroDocumento, PaisNascimento;
    QString CodSexo, TipoNacionalidade;
    QDateTime DataNascimento;

    QString PastaTabelas, PastaSessao;
    QString ArquivoPagina;             // PastaSessao + "Visualizador.htm" unless set otherwise

    bool PaginaGerada = false;         // set by Gerar, cleared when the page was not written
    bool Interrompido = false;         // "&Interromper": the page is not written
    TnrvObservadorGeracao* Observador = nullptr;
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

    // Reads the first row of Fl_Info_Gerais into the identity values.
    void CarregaInfoGerais();
    // Loads the reference tables and the professor's record, composes and saves the page.
    void Gerar();

    bool ProgramaPiloto() const;
    QString BuscaDescricao(const QVariant& Codigo, int Tipo);
    QString DescricaoTipoProducao(const QVariant& SeqProducao, const QString& CodTipoProducao);
    QString EstagioAtual() const { return m_estagio; }

private:
    bool CarregaTabelasReferencia();
    void CarregaPesquisador();
    void Compoe();
    void SecaoIndice();
    void SecaoCadastro();
    void SecaoTitulacao();
    void SecaoTreinamento();
    void SecaoProjetos();
    void SecaoProducao();
    void SecaoCoautores();
    void Rodape();
    void Linha(const std::vector<TnrvCelula>& celulas);
    void Separador();
    void RegraSimples();
    void Cabecalho(const QString& texto, const QString& ancora, const QString& alinhamento, bool separador);
    void Subcabecalho(const QString& texto, const QString& alinhamento, bool separador);
    void Status(int painel, const QString& texto);
    bool Pausa();                      // lets pending messages run now and then; true when interrupted
    bool Registro(int n, int total);   // row counter of a listed section, then Pausa
    void MostraRegistro();
    const TTabelaLida& Sessao(plat::TClientDataSet& cds, const QString& arquivo, const QString& ordem = QString());
    const TTabelaLida& Tabelas(plat::TClientDataSet& cds, const QString& arquivo);
    void ErroArquivo(const ETabelaViewer& e);
    void ErroSecao(const std::exception& e);

    TfnrvCPViewerDMPrincipal& m_dm;
    QStringList m_linhas;
    TtkvGeracaoHTML* m_html = nullptr;
    QString m_estagio;
    qint64 m_ultimaPausa = 0;
    int m_registro = 0, m_totalRegistros = 0;
};

// Composes the page of a session into `arquivoSaida` without any window: messages go to
// the installed presenter (standard error without a display). The identity values come
// from `parametros` (when given) and from Fl_Info_Gerais; without an IdCurriculo the
// COD_RH of Fl_Info_Gerais serves. Returns true when the page was written.
bool ComporPaginaCurriculo(const QString& pastaSessao, const QString& pastaTabelas, const QString& arquivoSaida,
                           const TParametrosViewer* parametros = nullptr);
