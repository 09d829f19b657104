#pragma once
// The check of the completed data against the error catalogue: which sections, records and
// fields are missing, with what each error needs to take the professor to its place.
// QtCore only: the command-line export runs the same check without a display.
#include "platform/ClientDataSet.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

// A section of the check after it ran.
enum class TEstadoSecao { ComErros, SemErros, NaoVerificada };

struct TErroVerificado {
    int numero = 0;            // 1..50, as listed
    int seqMsg = 0;            // the rule (0: the check itself failed)
    QString texto;             // "Erro " + SEQ_MSG + ": " + message
    QVariantList chaves;       // values of the rule's key fields (at most 4)
    int secao = -1;            // index into Secoes()
    int registro = -1;         // index into the section's records, -1 without a record node
    bool visitado = false;
};

struct TRegistroVerificado {
    QString titulo;            // cut to 100 characters, "Não Existe Informação" for null
    std::vector<int> erros;    // indexes into Erros()
};

struct TSecaoVerificada {
    QString legenda;           // "Formação acadêmica"
    QString nome;              // "Formacao"
    TEstadoSecao estado = TEstadoSecao::NaoVerificada;
    std::vector<TRegistroVerificado> registros;
    std::vector<int> errosSemRegistro;   // errors of rules without a title field
};

// One row of the catalogue Fl_MensagensErros.
struct TRegraErro {
    int codMsg = 0, seqMsg = 0, pagina = 0;
    QString mensagem, janela, pasta, campoFoco, tabela, campo, chaves, descricao, campoTitulo, modulo, tela, regra;
    QStringList camposChave() const;
};

class TdtmDexModuloErrosAvisos {
public:
    static constexpr int kMaximoErros = 50;

    TdtmDexModuloErrosAvisos();

    plat::TClientDataSet cdsMensagemErros;     // the catalogue (tables folder)
    plat::TClientDataSet cdsFormacaoMaxima;    // Fl_Formacao_Maxima + CADASTRO_INSTITUICAO, Nme_Pesquisador
    plat::TClientDataSet cdsEn_Outra_Atuacao;  // Fl_Outra_Atuacao
    plat::TClientDataSet cdsEn_Treinamento;    // En_Treinamento + NIVEL
    plat::TClientDataSet cdsEdicaoEvento;      // Producao_EdicaoAnais
    plat::TClientDataSet cdsProducoesSelecionadas;
    plat::TClientDataSet cdsRecursoHumano;     // En_Recurso_Humano of the session (researcher's name)
    plat::TClientDataSet cdsNivelForm;         // En_Nivel_Form of the tables folder

    // Saves the whole session before the check (installed by the run; empty: nothing saved).
    std::function<void()> GravaSessao;

    // Loads the catalogue from the tables folder. A missing or unreadable catalogue is an
    // installation fault and raises; it is never taken as "no errors".
    void CarregaCatalogo();
    bool CatalogoCarregado() const { return cdsMensagemErros.Active(); }

    // The full check; returns the number of errors listed. A check that fails (a rule naming
    // a field the table lacks, a damaged table, a missing catalogue) lists the failure as an
    // error, so the file is never generated unchecked.
    int VerificaErros();
    void VerificaTabela(plat::TClientDataSet& tabela, const QString& arquivo, const QString& legenda, const QString& secao);
    void VerificaEdicaoEventos();

    const std::vector<TSecaoVerificada>& Secoes() const { return m_secoes; }
    const std::vector<TErroVerificado>& Erros() const { return m_erros; }
    int TotalErros() const { return int(m_erros.size()); }
    QString FalhaVerificacao() const { return m_falha; }
    TErroVerificado& Erro(int numero) { return m_erros.at(std::size_t(numero - 1)); }

    // The catalogue row of a rule; raises when absent.
    TRegraErro Regra(int seqMsg);
    // The message of a section node: "Clique sobre os erros", "Sem Erros" or "Sem Revisão".
    static QString MensagemSecao(const TSecaoVerificada& s);

    // A field's value for the check: the stored value, or the worked-out value of the fields
    // rules may name beyond the stored ones (CADASTRO_INSTITUICAO, Nme_Pesquisador, NIVEL).
    QVariant ValorCampo(plat::TDataSet& tabela, const QString& campo) const;

    // The errors as text lines (section, record, "Erro n: ..."), for the command-line tool.
    QStringList Relatorio() const;

private:
    void limpa();
    int novaSecao(const QString& legenda, const QString& nome);
    void registraErro(int secao, int& registro, const QString& tituloRegistro, bool temTitulo,
                      const TRegraErro& regra, const QVariantList& chaves);
    void registraFalha(const QString& texto);
    std::vector<TRegraErro> regrasDaSecao(const QString& secao);
    void preparaTabelas();
    QString tituloDe(plat::TDataSet& t, const QString& campoTitulo) const;

    struct TCalculado {
        plat::TDataSet* tabela;
        QString campo;
        std::function<QVariant(plat::TDataSet&)> valor;
    };
    std::vector<TCalculado> m_calculados;

    std::vector<TSecaoVerificada> m_secoes;
    std::vector<TErroVerificado> m_erros;
    QString m_falha;
};

// The module-wide instance (created by the opening window, freed by the cleanup).
extern TdtmDexModuloErrosAvisos* dtmDexModuloErrosAvisos;
