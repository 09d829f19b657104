#pragma once
// TdtmDexModuloProjeto: the programme's research projects that run in the base year, edited
// in the CV database itself through undoable queries, and their funders, kept in memory
// (cdsProjetoFinanciamento) and written back to the CV database at the session save.
//
// One instance (dtmDexModuloProjeto), created with the other data modules; its queries run on
// the researcher module's database. The project window and the team editor are windows of
// their own; this module holds their data and the steps the window's buttons run.
#include "cvdb/utkvDataSet.h"
#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// Next co-author code of a team editor's list: the numeric maximum + 1, at least 1 (the
// professor's own row carries -1, so a CV without co-authors starts at 1, never 0).
int ProximoCodigoCoautor(plat::TDataSet& lista, const QString& campo = QStringLiteral("CODE"));

class TdtmDexModuloPrincipal;
class TdtmDexModuloProducao;

class TdtmDexModuloProjeto {
public:
    // On the researcher module's database; confirming a project tells the production module
    // to reload its co-authors.
    TdtmDexModuloProjeto(TdtmDexModuloPrincipal& pesquisador, TdtmDexModuloProducao& producao);
    ~TdtmDexModuloProjeto();
    TdtmDexModuloProjeto(const TdtmDexModuloProjeto&) = delete;
    TdtmDexModuloProjeto& operator=(const TdtmDexModuloProjeto&) = delete;

    TtkvDataSet dstProjetoPesquisa;
    TtkvDataSet dstMaximoProjeto;
    TtkvDataSet dstProjetoProducao;
    TtkvDataSet dstProjetoTese;
    TtkvDataSet dstProjetoFinanciamento;
    TtkvDataSet dstProjetoEquipeTodos;
    TtkvDataSet dstProjetoProducaoTodos;

    // Funders of all the professor's projects ("Fl_Projeto_Financiador").
    plat::TClientDataSet cdsProjetoFinanciamento;

    std::vector<TtkvDataSet*> Consultas();

    // The project query of the base year (the researcher module's initial load opens it)
    // and, when no earlier session left its funders, the funders of the CV.
    void AbreProjetos();

    // Prepares the project window: an existing project (chave: NRO_ID_TARQ, SEQ_ATIVIDADE,
    // SEQ_FUNCAO_ATIV, SEQ_PROJETO) or a new one (the first three; a row is inserted at once
    // with the next number). Then the window, when one is installed, is shown; returns its
    // result (1 = confirmed), or 0 without a window. The project's number: NumeroProjeto().
    int EditaProjeto(const QVariantList& chave, bool editando);
    int NumeroProjeto() const { return m_seqProjeto; }
    // Installed by the project window's unit: shows the window for a project, returns the result.
    std::function<int(TdtmDexModuloProjeto&, int seqProjeto)> JanelaProjeto;

    void FiltraProjeto(int seqProjeto);
    void FechaProjeto();
    // Missing mandatory fields are listed in a message; false when any is missing.
    bool ValidaProjeto();
    // The labels of the mandatory fields that are missing (no message).
    QStringList CamposFaltando();
    // Confirm and cancel of the project window, after the framework's own.
    void ConfirmaProjeto();
    // Undoes in the CV what the window wrote. When an undo fails the CV keeps writes the
    // professor cancelled: that is shown as an error naming each table, and false returned.
    bool CancelaProjeto();
    static QString TextoDesfazerFalhou();

    // A funder for the open project, with the chosen institution (own list or catalogue).
    void IncluiFinanciador(const QString& codigo, bool instituicaoPropria, const QString& nome,
                           const QString& sigla);
    void EscreveInstituicaoFinanciador(const QString& codigo, bool instituicaoPropria, const QString& nome,
                                       const QString& sigla);
    // The funding programmes of an institution in the base year, with an empty first item.
    QStringList ProgramasAgencia(const QString& codigoInstituicao);

    // Deletes a project of the professor's activity and function with everything that refers
    // to it: its team, its production and thesis links and its funders, in one transaction of
    // the CV database, and its funders in memory. Either all of it goes or, when the CV
    // refuses any part, nothing does and the error is raised (the project query then shows
    // the CV as it is). Nothing is left that the next session save would write back.
    void ExcluiProjeto(int seqProjeto);

    // The session save of the projects: copies into the store and the funders written back.
    void GravaProjetos();

private:
    void preparaConsultas(TDAODatabase& banco);
    void declaraCampos();
    void carregaFinanciadoresDoCV();
    void gravaFinanciadores();
    TDAODatabase& m_banco;
    TdtmDexModuloProducao& m_producao;
    int m_seqProjeto = 0;
    bool m_camposDeclarados = false;
    bool m_financiadoresIniciados = false;   // the funders' starting point was settled
};

// The module-wide instance, set by the session that owns it (TModulosSessao) while it lives.
extern TdtmDexModuloProjeto* dtmDexModuloProjeto;
