#pragma once
// TdtmDexModuloProducao: the professor's intellectual production of the base year. The
// catalogue of production kinds, the year's productions of a kind filter, the selection
// that goes into the file (everything of the default kinds unless the professor removed it;
// removed productions are remembered across sessions), the links to supervised final works,
// the co-authors of the selection with the identity documents the professor types, one
// bibliographic reference per production, and the copies of the selected productions' CV
// rows into the session folder.
//
// One instance (dtmDexModuloProducao), created with the other data modules; its queries run
// on the researcher module's database.
#include "cvdb/utkvDataSet.h"
#include "platform/ClientDataSet.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

// ---- Kinds of production ------------------------------------------------------------------------

// A set of kind numbers 0 to 55 (seven bytes; bit n stands for number n). 0 stands for all
// production, 1 and 2 for the whole bibliographic and technical groups, 3 to 5 for the
// groups "3" to "5", 10 and 20 for the lettered sub-groups, 11-14 and 21-24 for the
// numbered ones.
class TConjuntoTipos {
public:
    static constexpr int kMaiorNumero = 55;
    constexpr TConjuntoTipos() = default;
    TConjuntoTipos(std::initializer_list<int> numeros);
    bool Contem(int n) const { return n >= 0 && n <= kMaiorNumero && (m_bits >> n) & 1u; }
    TConjuntoTipos& Inclui(int n);   // numbers outside 0..55 are ignored
    TConjuntoTipos& Exclui(int n);
    bool Vazio() const { return m_bits == 0; }
    QList<int> Numeros() const;      // ascending
    QByteArray Bytes() const;        // the seven bytes, bit 0 of byte 0 = number 0
    bool operator==(const TConjuntoTipos&) const = default;
private:
    std::uint64_t m_bits = 0;
};

// The module's default filter: everything except the supervisions of group "4".
TConjuntoTipos FiltroPadrao();   // {1, 2, 3, 5}
// 0 becomes {1, 2, 3, 5}; 1 adds 10 to 14; 2 adds 20 to 24.
TConjuntoTipos ExpandeFiltro(TConjuntoTipos filtro);

// The kind catalogue: parallel lists, one entry per kind ("1Z" kept as "10", "2Z" as "20"),
// and the positions of the lettered bibliographic, lettered technical and artistic kinds.
struct TCatalogoTipos {
    QStringList CodigosTipo;
    QStringList NomesTipo;
    QStringList NomesTipoPlural;
    QList<int> IndicesBibliograficos;
    QList<int> IndicesTecnicos;
    QList<int> IndicesArtisticos;

    // The 13 built-in codes the module starts with.
    static TCatalogoTipos Inicial();
    // From the CV's kinds (code, name) in their order and the plural names by code.
    static TCatalogoTipos Monta(const QList<QPair<QString, QString>>& tipos, const QHash<QString, QString>& plurais);
};

// The kind filter of the production list: three lists of codes (groups, sub-groups, kinds);
// a kind passes when one of the lists names it.
struct TFiltroTipos {
    QStringList grupos;
    QStringList subGrupos;
    QStringList tipos;
    // As the filter reads in SQL: "(grp_producao in ('1','2')) or (sub_grupo_producao in
    // (...)) or (COD_TIPO_PRODUCAO in (...))", empty parts left out.
    QString Texto() const;
};
// `filtro` already expanded (ExpandeFiltro). Codes that are not numbers take no part.
TFiltroTipos MontaFiltroTipos(const TCatalogoTipos& catalogo, const TConjuntoTipos& filtro);

// ---- References -----------------------------------------------------------------------------------

// Class of a production type code: two characters below "4", else one; "1A"-"1Z" give 10,
// "2A"-"2Z" 20, "31"-"3Z" 3, otherwise the number (0 when it is not one).
int ClasseProducao(const QString& codigoTipo);

struct TAutorReferencia {
    int ordem = 0;       // SEQ_ORDEM_AUTORIA
    QString citacao;     // NME_CITACAO_BIBLIOGRAFICA
};
// What a reference is made of: the master row, its co-authors in author order and the
// detail row of its class (field name in upper case -> value; empty when there is none).
struct TDadosReferencia {
    QString codigoTipo;
    QString titulo;
    QVariant ano;
    QVariant ordemAutoria;   // the professor's place among the authors
    QList<TAutorReferencia> autores;
    QHash<QString, QVariant> detalhe;
};
struct TSessaoReferencia {
    QString professor;     // slot 11
    QString curso;         // slot 10
    QString instituicao;   // slot 8
    std::function<QString(const QString&)> citacao;   // FormaCitacao when empty
    static TSessaoReferencia Atual();
};
// The one-line bibliographic reference (texts used as stored, never trimmed).
QString TextoReferencia(const TDadosReferencia& dados, const TSessaoReferencia& sessao);
// The detail table a class reads ("" for classes without one).
QString TabelaDetalheReferencia(int classe);

// ---- Co-author documents ----------------------------------------------------------------------

// A co-author as the document merge sees it.
struct TCoautorDocumento {
    QString nome;       // NME_COAUTOR
    QString citacao;    // NME_CITACAO_BIBLIOGRAFICA
};
// For each document row, the position of the co-author it belongs to (-1 when none): the
// first co-author whose citation begins with the row's citation, else whose name begins
// with the row's name, else whose citation begins with the citation form of the row's name;
// letter case ignored. An empty key never matches.
QList<int> CasaDocumentosCoautores(const QList<TCoautorDocumento>& coautores,
                                   const QList<TCoautorDocumento>& documentos,
                                   const std::function<QString(const QString&)>& citacao);

// ---- The data module --------------------------------------------------------------------------

class TdtmDexModuloPrincipal;

class TdtmDexModuloProducao {
public:
    // On the researcher module's database (it must exist), or on the given one.
    // Its queries run on the researcher module's database; the co-author load reads the
    // researcher module's list of all co-authors.
    explicit TdtmDexModuloProducao(TdtmDexModuloPrincipal& pesquisador);
    ~TdtmDexModuloProducao();
    TdtmDexModuloProducao(const TdtmDexModuloProducao&) = delete;
    TdtmDexModuloProducao& operator=(const TdtmDexModuloProducao&) = delete;

    // ---- Queries ----
    TtkvDataSet dstTiposProducaoCompleto;
    TtkvDataSet dstDataSet;
    TtkvDataSet dstProdAno;
    TtkvDataSet dstProducoesExportadas;
    TtkvDataSet dstListaProducaoCT;
    TtkvDataSet dstProducaoExportadaEspecial;
    TtkvDataSet dstProducoesExportadasComFlag;
    TtkvDataSet dstEn_Tese_Orientada_RH;
    TtkvDataSet dstDefesas;
    TtkvDataSet dstPalavrasChaves;
    TtkvDataSet dstAutoresProducao;
    TtkvDataSet dstAutoresListaProducaoCT;
    TtkvDataSet dstDataSetIndicadores;

    // ---- Tables ----
    plat::TClientDataSet cdsProducoes;
    plat::TClientDataSet cdsProducoesMarcadasTemporaria;
    plat::TClientDataSet cdsProducoesSelecionadas;
    plat::TClientDataSet cdsProducoesNaoSelecionadas;
    plat::TClientDataSet cdsVinculoTrabalhoConclusao;
    plat::TClientDataSet cdsDadosEventoProducao;
    plat::TClientDataSet cdsAutoresDocumento;
    plat::TClientDataSet cdsAutoresDocumentoProvisorio;
    plat::TClientDataSet cdsArquivoGeralAutores;
    plat::TClientDataSet cdsTiposProducaoPlural;
    plat::TClientDataSet cdsRefProdAno;
    plat::TClientDataSet cdsReferenciaProdSelec;
    plat::TClientDataSet cdsEdicaoEvento;

    // ---- Kind catalogue ----
    TCatalogoTipos Tipos = TCatalogoTipos::Inicial();
    const QStringList& CodigosTipo() const { return Tipos.CodigosTipo; }
    const QStringList& NomesTipo() const { return Tipos.NomesTipo; }
    const QStringList& NomesTipoPlural() const { return Tipos.NomesTipoPlural; }

    // While set, the marks are not read back from cdsProducoes before it is rebuilt.
    bool MarcasRecentes = true;
    // While set, the next co-author copy rebuilds the co-author document table.
    bool PrimeiraCargaCoautores = true;

    std::vector<TtkvDataSet*> Consultas();
    std::vector<plat::TClientDataSet*> Tabelas();

    // ---- Operations ----
    // First show of the main window: kinds, selection, references, co-authors.
    void AbreModuloProducao();
    void CarregaTiposProducao();
    // Fills cdsProducoes with the year's productions of the filter (expanded in place).
    void CarregaProducoes(TConjuntoTipos& filtro);
    void CarregaListasProducao(bool carregaSalvas);
    void CarregaSelecao(bool carregaSalvas);
    void AtualizaMarcas();
    void AplicaMarcas();
    void MarcaSelecionadas();
    void MarcaProducoes(plat::TDataSet& producoes);
    void AplicaSelecao();
    // Replaces the rows of a project's link query by one row per marked production.
    void VinculaProducoesProjeto(TtkvDataSet& destino);
    // The selected SEQ_PRODUCAO values in the selection's order, "," separated; "0" when none.
    QString ListaSelecionadas();
    int TotalSelecionadas() const;
    QSet<int> Marcas() const;

    void CopiaCoautores(const QString& lista);
    void AtualizaCoautores();
    void MontaDocumentoCoautores(const QString& arquivo);
    // A document file the professor opens, merged into the co-author table as it is now: the
    // file is read whole into a scratch table first; only then each co-author found in it
    // takes the file's country and number (a row of the file without a number leaves the
    // co-author's own). False, with the table untouched, when the file cannot be read.
    bool MesclaDocumentoCoautores(const QString& caminho);
    void GuardaDocumentoCoautores();
    int TotalAutores() const;

    // The bibliographic reference of one production ("" when it is not in the CV).
    QString MontaReferencia(int seqProducao);
    void MontaReferencia(int seqProducao, QString& texto) { texto = MontaReferencia(seqProducao); }
    // One reference per production of the year, saved as "Fl_Ref_Producoes_Selecionadas".
    void MontaReferencias();

    // The production part of the final save: the copies of the selected productions' CV rows
    // and the module's own tables. The two selection tables are not among them: the final
    // save (GravaTabelasSessao) writes them just before.
    void GravaProducao();
    // Defines cdsEdicaoEvento empty ("Producao_EdicaoAnais"); with `grava`, saves it too.
    void CriaTabelaEdicaoEvento(bool grava = false);

private:
    TdtmDexModuloPrincipal& m_pesquisador;
    void preparaConsultas(TDAODatabase& banco);
    void criaTabelas();
    void aplicaFiltroTipos(const TConjuntoTipos& expandido);
    void instalaRegrasDocumento();
    void ajustaMascaraDocumento();
    void copiaProducoes(TtkvDataSet& consulta, const QString& tabela, const QString& lista);
    bool dadosReferencia(int seqProducao, TDadosReferencia& dados);
    void confirmaEdicaoDocumento();
    bool m_copiandoDocumentos = false;
};

// The module-wide instance, set by the session that owns it (TModulosSessao) while it lives.
extern TdtmDexModuloProducao* dtmDexModuloProducao;
// The module a window was given, else the module-wide one; an error when there is neither.
TdtmDexModuloProducao& ModuloProducao(TdtmDexModuloProducao* dado);
