#pragma once
// TdtmDexModuloCDS_Clones: the data module that owns the working store's shared lookup
// tables (months, activity kinds, funding natures, ...), the professor's other activities,
// highest degree, yearly teaching load and session header, with their clone cursors, and
// the agency's built-in country list.
//
// One instance (dtmDexModuloCDS_Clones), created at start-up with the other data modules.
// Every table is created empty from the catalogue at construction, so a table whose file
// is missing stays usable. AbreClones (called by the researcher module's initial load)
// makes the reference copies, loads the tables and points the clones at their sources.
#include "platform/ClientDataSet.h"

#include <QString>
#include <vector>

struct TTabelasSessao;

class TdtmDexModuloCDS_Clones {
public:
    TdtmDexModuloCDS_Clones();
    ~TdtmDexModuloCDS_Clones();
    TdtmDexModuloCDS_Clones(const TdtmDexModuloCDS_Clones&) = delete;
    TdtmDexModuloCDS_Clones& operator=(const TdtmDexModuloCDS_Clones&) = delete;

    // Month codes "1".."12" and names, with nine independent cursors for month lookups.
    plat::TClientDataSet cdsMeses;
    plat::TClientDataSet cdsCloneMeses1, cdsCloneMeses2, cdsCloneMeses3, cdsCloneMeses4, cdsCloneMeses5,
        cdsCloneMeses6, cdsCloneMeses7, cdsCloneMeses8, cdsCloneMeses9;
    plat::TClientDataSet cdsExpectativaAtuacao;
    plat::TClientDataSet cdsVinculoAtual;
    plat::TClientDataSet cdsNaturezaProjeto;
    plat::TClientDataSet cdsSituacaoProjeto;
    plat::TClientDataSet cdsVinculoHistorico;           // base year only
    plat::TClientDataSet cdsPercentualAtuacao, cdsClonePercentualAtuacao;
    plat::TClientDataSet cdsLocalAtividade, cdsLocalAtividade_2;          // base year only
    plat::TClientDataSet cdsNaturezaAtividade, cdsNaturezaAtividade_2;    // base year only
    plat::TClientDataSet cdsOutraAtuacao, cdsCloneOutraAtuacao;
    plat::TClientDataSet cdsProgramaAgencia;             // base year only
    plat::TClientDataSet cdsNaturezaFinanciamento, cdsCloneNaturezaFinanciamento;  // base year only
    plat::TClientDataSet cdsFinanciadorTese;
    plat::TClientDataSet cdsInfoGerais;
    plat::TClientDataSet cdsFormacaoMaxima;
    plat::TClientDataSet cdsComplNumOrientandos;
    plat::TClientDataSet cdsNivelFormacao, cdsCloneNivelFormacao;   // filled by the researcher module
    plat::TClientDataSet cdsNiveisDisciplinas;
    plat::TClientDataSet cdsDisciplinas;
    plat::TClientDataSet cdsPaisesNorva;                 // the agency's country list, built in

    // Tables of other modules that AbreTabelasAuxiliares fills (the projects module's funders
    // and the production module's marks). Set when those modules are created; null = skipped.
    plat::TClientDataSet* cdsProjetoFinanciamento = nullptr;
    plat::TClientDataSet* cdsProducoesMarcadasTemporaria = nullptr;

    // Reference copies (AtualizaTabelasReferencia), then the module's tables in a fixed order.
    void AbreTabelasAuxiliares();
    // AbreTabelasAuxiliares, then the eleven clones share their sources' rows and are opened.
    void AbreClones();
    // Empties cdsInfoGerais and inserts its one row from the session values.
    void PreencheInfoGerais();
    // Its tables in the final save (Fl_Info_Gerais filled first, Fl_Formacao_Maxima, the
    // supervision complement, Fl_Outra_Atuacao).
    void PreencheTabelasSessao(TTabelasSessao& t);
    // Appends and posts a row of the current session through cdsCloneOutraAtuacao.
    void NovaOutraAtuacao();
    // Country name (any letter case) -> agency code: "99" for an empty name, "ZZ" when unknown.
    QString CodigoPaisNorva(const QString& nome) const;
    // Country name -> the agency's spelling: "Não Informado" for an empty name, "Outro" when unknown.
    QString NomePaisNorva(const QString& nome) const;

    // Every table of the module with its component name ("cdsOutraAtuacao").
    std::vector<plat::TClientDataSet*> Tabelas();
    plat::TClientDataSet* TabelaPorNome(const QString& nome);   // ignoring case; null when absent

    // The built-in country list, in its order (139 rows: code, name).
    struct TPaisNorva { const char* codigo; const char* descricao; };
    static const std::vector<TPaisNorva>& PaisesNorva();

private:
    void criaTabelas();
    void apontaClones();
    void declaraCamposComplemento();
    void declaraPesquisas();
    void preenchePaisesNorva();
};

// The module-wide instance, set by the session that owns it (TModulosSessao) while it lives.
extern TdtmDexModuloCDS_Clones* dtmDexModuloCDS_Clones;
