/*
 * Builds the research projects page: a read-only grid over the projects module's
 * dstProjetoPesquisa with edit, delete and insert buttons and confirm-delete. PreparaExibicao
 * installs the project window on the module, opens the list only when it is closed, and binds the
 * data source. Edit and the row bar both call Edita, which opens the window for the current row
 * with the session's CV, activity and function keys. Inclui opens the window for a new project,
 * then rereads the list and moves to the module's project number. Exclui asks first and lets the
 * module delete.
 */
#include "wizard/uDexFraProjeto.h"

#include "components/utkvDBGrid.h"
#include "components/utkvDialogs.h"
#include "environment/uDexGlobal.h"
#include "framework/uTelarApp.h"
#include "platform/Exceptions.h"
#include "session/uDexDataModuloProjeto.h"
#include "session/uDexModulosSessao.h"
#include "wizard/uDexProjetoPesquisa.h"

#include <QVBoxLayout>

using namespace plat;

QString TfraProjeto::TextoExcluir()
{
    // %1 is filled by Exclui with the current project's name.
    return QStringLiteral("Excluir o projeto \"%1\"? A equipe, a produção vinculada e os financiadores do projeto "
                          "também serão excluídos do currículo.");
}

TfraProjeto::TfraProjeto(QWidget* parent) : TDexQuadroAssistente(parent)
{
    setObjectName(QStringLiteral("fraProjeto"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    gcpProjetos = new TtkvDBGridCaption(this);
    gcpProjetos->setObjectName(QStringLiteral("gcpProjetos"));
    gcpProjetos->SetCaption(QStringLiteral("Coordenação de projetos de pesquisa"));
    layout->addWidget(gcpProjetos);

    grdProjetosPesquisa = new TtkvDBGrid(this);
    grdProjetosPesquisa->setObjectName(QStringLiteral("grdProjetosPesquisa"));
    grdProjetosPesquisa->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect
                                    | dgConfirmDelete);
    // The key is four fields, the same four that Edita passes to the window.
    grdProjetosPesquisa->SetCamposChaves(QStringLiteral("NRO_ID_TARQ;SEQ_ATIVIDADE;SEQ_FUNCAO_ATIV;SEQ_PROJETO"));
    grdProjetosPesquisa->SetGridButtons(ggoEdit | ggoDelete | ggoInsert);
    std::vector<TtkvColunaGrade> colunas = {
        TtkvColunaGrade::Campo(QStringLiteral("TXT_NOME_PROJETO"), QStringLiteral("Projeto de pesquisa"), 360),
        TtkvColunaGrade::Campo(QStringLiteral("Situacao"), QStringLiteral("Situação"), 120),
        TtkvColunaGrade::Campo(QStringLiteral("Natureza"), QStringLiteral("Natureza"), 120)};
    // All columns are read-only; changes reach the list only through the project window.
    for (auto& c : colunas) c.ReadOnly = true;
    grdProjetosPesquisa->SetColunas(std::move(colunas));
    grdProjetosPesquisa->SetDataSource(&dsrProjetoPesquisa);
    gcpProjetos->SetGrid(grdProjetosPesquisa);
    layout->addWidget(grdProjetosPesquisa, 1);

    grdProjetosPesquisa->OnEdit = [this](TtkvDBGrid&) { TrataErros([this] { Edita(); }); };
    grdProjetosPesquisa->OnSelect = [this](TtkvDBGrid&) { TrataErros([this] { Edita(); }); };
    grdProjetosPesquisa->OnInsert = [this](TtkvDBGrid&) { TrataErros([this] { Inclui(); }); };
    grdProjetosPesquisa->OnDelete = [this](TtkvDBGrid&) { TrataErros([this] { Exclui(); }); };
    grdProjetosPesquisa->OnTitleClick = [this](TtkvDBGrid& g, int coluna) {
        TrataErros([&] {
            if (!m_projeto) return;
            QString campo = g.Coluna(coluna).FieldName;
            // The lookups sort by the code they show.
            if (campo == QLatin1String("Situacao")) campo = QStringLiteral("TPO_SITUACAO");
            else if (campo == QLatin1String("Natureza")) campo = QStringLiteral("TPO_NATUREZA");
            // Any other column sorts by its own field, for example TXT_NOME_PROJETO.
            AlternaOrdemConsulta(campo, m_projeto->dstProjetoPesquisa);
        });
    };
    grdProjetosPesquisa->evtGridHintEvent = [this](TtkvDBGrid&, int, QString& texto) { texto = Dica(); };
}

TfraProjeto::~TfraProjeto()
{
    // The grid is a child deleted by the base destructor, after this member data source is
    // destroyed, so both links are cut here.
    grdProjetosPesquisa->SetDataSource(nullptr);
    dsrProjetoPesquisa.SetDataSet(nullptr);
}

void TfraProjeto::PreparaExibicao(TModulosSessao& sessao)
{
    m_projeto = &sessao.Projeto();
    // The window is installed before the list opens; an already active list is not reread when the
    // page is bound again.
    InstalaJanelaProjeto(*m_projeto);
    if (!m_projeto->dstProjetoPesquisa.Active()) m_projeto->AbreProjetos();
    dsrProjetoPesquisa.SetDataSet(&m_projeto->dstProjetoPesquisa);
    grdProjetosPesquisa->setToolTip(QStringLiteral("Clique no botão direito do mouse para ver detalhes"));
}

// Each call appends to the current caption, so two calls with the same suffix show it twice.
void TfraProjeto::AcrescentaLegenda(const QString& sufixo) { gcpProjetos->SetCaption(gcpProjetos->Caption() + sufixo); }

QString TfraProjeto::Dica() const
{
    if (!m_projeto) return QString();
    TtkvDataSet& p = m_projeto->dstProjetoPesquisa;
    if (!p.Active() || p.IsEmpty()) return QString();
    // Three lines joined by CR LF: the name, "Situação = " and the situation, "Natureza = " and
    // the nature; empty when unbound, closed or empty.
    return p.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).AsString() + QStringLiteral("\r\n") + QStringLiteral("Situação = ")
        + p.FieldByName(QStringLiteral("Situacao")).AsString() + QStringLiteral("\r\n") + QStringLiteral("Natureza = ")
        + p.FieldByName(QStringLiteral("Natureza")).AsString();
}

void TfraProjeto::Edita()
{
    if (!m_projeto) return;
    TtkvDataSet& p = m_projeto->dstProjetoPesquisa;
    if (!p.Active() || p.IsEmpty()) return;
    // The fourth key value is the current row's SEQ_PROJETO, and the second argument is true here
    // and false in Inclui.
    m_projeto->EditaProjeto({DadosSessao[sesIdCV], DadosSessao[sesSeqAtividade], DadosSessao[sesSeqFuncao],
                             p.FieldByName(QStringLiteral("SEQ_PROJETO")).AsVariant()},
                            true);
}

void TfraProjeto::Inclui()
{
    if (!m_projeto) return;
    // Here the fourth key value is the literal 1, not a row's number.
    m_projeto->EditaProjeto({DadosSessao[sesIdCV], DadosSessao[sesSeqAtividade], DadosSessao[sesSeqFuncao], 1}, false);
    // A project added (or undone) in the window shows as the CV has it.
    TtkvDataSet& p = m_projeto->dstProjetoPesquisa;
    // The number is read before the list closes; after AbreProjetos rereads it, Locate moves to
    // that project if the new list has it.
    const int numero = m_projeto->NumeroProjeto();
    p.Close();
    m_projeto->AbreProjetos();
    p.Locate(QStringLiteral("SEQ_PROJETO"), numero);
}

void TfraProjeto::Exclui()
{
    if (!m_projeto) return;
    TtkvDataSet& p = m_projeto->dstProjetoPesquisa;
    if (!p.Active() || p.IsEmpty()) return;
    const QString nome = p.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).AsString();
    // Anything but Yes ends here and nothing is deleted.
    if (MensagemDlg(TextoExcluir().arg(nome), tmConfirmation, {bmYes, bmNo}, 0) != mrYes) return;
    // The number is read before the deletion; the name was kept for the error message, since the
    // row may be gone afterwards.
    const int numero = p.FieldByName(QStringLiteral("SEQ_PROJETO")).AsInteger();
    // An EAbort is swallowed without a message; any other std::exception shows an error with the
    // exception text as details, and is not passed on.
    try {
        m_projeto->ExcluiProjeto(numero);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        MensagemDlgDetalhes(QStringLiteral("O projeto \"%1\" não foi excluído: o currículo recusou a exclusão.").arg(nome),
                            tmError, {bmOK}, 0, exceptionText(e), false);
    }
}
