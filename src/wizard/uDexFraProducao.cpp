/*
 * Builds the "Produção Selecionada" page: a caption, a read-only grid over the production module's
 * selected productions, and a pale notice panel below. Nothing is bound until PreparaExibicao sets
 * m_producao and points dsrProducoesSelecionadas at cdsProducoesSelecionadas; until then each
 * action returns early on the null module. The grid's insert and filter buttons both run
 * AbreSelecao. It saves the final-work links, runs the selection window with the page's grid
 * suspended, then rewrites the caption with the new total. The row bar runs SelecionaProducao,
 * which opens the edition dialog only for codes EmAnais accepts and then copies the edition table
 * into cdsEdicaoAnais.
 */
#include "wizard/uDexFraProducao.h"

#include "components/utkvDBGrid.h"
#include "environment/uDexGlobal.h"
#include "framework/uTelarApp.h"
#include "platform/ControlesSuspensos.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexModulosSessao.h"
#include "store/uDexArmazem.h"
#include "wizard/uDexEdicaoEvento.h"
#include "wizard/uDexGridProducaoCeT.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace plat;

QString TfraProducao::PromptSelecao() { return QStringLiteral("Indique os itens de produção que deseja enviar"); }

QString TfraProducao::LegendaTotal(const QString& ano, int total)
{
    // The first literal ends in a space and the second begins with one, so two spaces come before
    // the bracket: ano "X" and total 3 give "Produção intelectual de X selecionada  (total=3)".
    return QStringLiteral("Produção intelectual de %1 selecionada ").arg(ano) + QStringLiteral(" (total=")
        + QString::number(total) + QLatin1Char(')');
}

TfraProducao::TfraProducao(QWidget* parent) : TDexQuadroAssistente(parent)
{
    setObjectName(QStringLiteral("fraProducao"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    gcpProducaoCT = new TtkvDBGridCaption(this);
    gcpProducaoCT->setObjectName(QStringLiteral("gcpProducaoCT"));
    gcpProducaoCT->SetCaption(QStringLiteral("Produção Intelectual selecionada"));
    layout->addWidget(gcpProducaoCT);

    grdProducaoCT = new TtkvDBGrid(this);
    grdProducaoCT->setObjectName(QStringLiteral("grdProducaoCT"));
    grdProducaoCT->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect);
    grdProducaoCT->SetCamposChaves(QStringLiteral("NRO_ID_TARQ;SEQ_PRODUCAO;"));
    grdProducaoCT->SetGridButtons(ggoInsert | ggoFilter);
    TtkvColunaGrade titulo = TtkvColunaGrade::Campo(QStringLiteral("Titulo_Producao"), QStringLiteral("Título da produção"), 420);
    titulo.ReadOnly = true;
    TtkvColunaGrade tipo = TtkvColunaGrade::Campo(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 200);
    tipo.ReadOnly = true;
    TtkvColunaGrade tese = TtkvColunaGrade::Campo(QStringLiteral("TeseAssociada"), QStringLiteral("Vinculo c/ tese"), 80);
    tese.ReadOnly = true;
    // TeseAssociada is in the column list but starts hidden; the other two columns show.
    tese.Visible = false;
    grdProducaoCT->SetColunas({titulo, tipo, tese});
    grdProducaoCT->SetDataSource(&dsrProducoesSelecionadas);
    gcpProducaoCT->SetGrid(grdProducaoCT);
    layout->addWidget(grdProducaoCT, 1);

    // Insert and filter lead to the same window, each inside TrataErros.
    grdProducaoCT->OnInsert = [this](TtkvDBGrid&) { TrataErros([this] { AbreSelecao(); }); };
    grdProducaoCT->OnFilter = [this](TtkvDBGrid&) { TrataErros([this] { AbreSelecao(); }); };
    grdProducaoCT->OnSelect = [this](TtkvDBGrid&) { TrataErros([this] { SelecionaProducao(); }); };
    // Sorting works on the module's table by the clicked column's field name, and does nothing
    // while the page is unbound.
    grdProducaoCT->OnTitleClick = [this](TtkvDBGrid& g, int coluna) {
        TrataErros([&] {
            if (m_producao) AlternaOrdemIndice(m_producao->cdsProducoesSelecionadas, g.Coluna(coluna).FieldName);
        });
    };
    // The hint is the reference MontaReferencia builds from the current row's SEQ_PRODUCAO; with
    // no module, or a closed or empty table, the text is left as the grid passed it.
    grdProducaoCT->evtGridHintEvent = [this](TtkvDBGrid&, int, QString& texto) {
        if (!m_producao) return;
        TClientDataSet& t = m_producao->cdsProducoesSelecionadas;
        if (t.Active() && !t.IsEmpty()) texto = m_producao->MontaReferencia(t.FieldByName(QStringLiteral("SEQ_PRODUCAO")).AsInteger());
    };

    pnlAtencaoProducao = new QFrame(this);
    pnlAtencaoProducao->setObjectName(QStringLiteral("pnlAtencaoProducao"));
    pnlAtencaoProducao->setAutoFillBackground(true);
    QPalette cor = pnlAtencaoProducao->palette();
    cor.setColor(QPalette::Window, QColor(255, 255, 221));
    pnlAtencaoProducao->setPalette(cor);
    auto* aviso = new QHBoxLayout(pnlAtencaoProducao);
    aviso->setContentsMargins(8, 4, 8, 4);
    auto* atencao = new QLabel(QStringLiteral("Atenção:"), pnlAtencaoProducao);
    atencao->setObjectName(QStringLiteral("lblAtencaoProducao"));
    QFont negrito = atencao->font();
    negrito.setBold(true);
    atencao->setFont(negrito);
    aviso->addWidget(atencao);
    auto* texto = new QLabel(QStringLiteral("As produções que ainda estão no prelo não devem ser selecionadas."),
                             pnlAtencaoProducao);
    texto->setObjectName(QStringLiteral("lblPreloProducao"));
    aviso->addWidget(texto, 1);
    layout->addWidget(pnlAtencaoProducao);
}

TfraProducao::~TfraProducao()
{
    // The grid is a child widget and is deleted by the base destructor, after the data source
    // member is gone, so both links are cut here first.
    grdProducaoCT->SetDataSource(nullptr);
    dsrProducoesSelecionadas.SetDataSet(nullptr);
}

void TfraProducao::PreparaExibicao(TModulosSessao& sessao)
{
    m_producao = &sessao.Producao();
    // Without a projects module the window receives null and falls back to its own module-wide
    // one.
    m_projeto = sessao.Existe(TModulosSessao::TModulo::Projeto) ? &sessao.Projeto() : nullptr;
    dsrProducoesSelecionadas.SetDataSet(&m_producao->cdsProducoesSelecionadas);
    grdProducaoCT->setToolTip(QStringLiteral("Clique no botão direito do mouse para ver detalhes"));
}

void TfraProducao::DefineLegenda(const QString& legenda) { gcpProducaoCT->SetCaption(legenda); }

void TfraProducao::AbreSelecao()
{
    // SalvaTabela runs before the window, so the links are on disk whatever the window does to the
    // selection.
    if (!m_producao) return;
    TdtmDexModuloProducao& p = *m_producao;
    // The links to final works go to the session folder before the selection changes.
    SalvaTabela(p.cdsVinculoTrabalhoConclusao, QStringLiteral("Fl_Vinculo_Trabalho_Conclusao"), true);
    {
        // While the window is open the page's grid neither repaints nor shows hints.
        TControlesSuspensos semControles(p.cdsProducoesSelecionadas);
        // The hint handler is taken out for the window's lifetime; Restaura's destructor puts it
        // back even when the window throws.
        const auto dica = grdProducaoCT->evtGridHintEvent;
        grdProducaoCT->evtGridHintEvent = nullptr;
        struct Restaura {
            TtkvDBGrid* g;
            std::function<void(TtkvDBGrid&, int, QString&)> d;
            ~Restaura() { g->evtGridHintEvent = d; }
        } restaura{grdProducaoCT, dica};
        // The window is modal, in mode "Selecao", with the default filter and the page's prompt;
        // its effects land in the production module, not in the window object.
        TfDexGridProducaoCeT janela(window(), &p, m_projeto);
        janela.DefineModo(TfDexGridProducaoCeT::ModoSelecao());
        janela.DefineFiltro(FiltroPadrao());
        janela.DefinePrompt(PromptSelecao());
        janela.exec();
    }
    // Runs after the inner block has closed, so the grid's controls are live again; the caption is
    // replaced whole, not appended to.
    DefineLegenda(LegendaTotal(DadosSessao[sesAnoBase].toString(), p.TotalSelecionadas()));
}

void TfraProducao::SelecionaProducao()
{
    if (!m_producao) return;
    TClientDataSet& s = m_producao->cdsProducoesSelecionadas;
    if (!s.Active() || s.IsEmpty()) return;
    // Only codes that start with "12" go on: "121" opens the dialog, "21" returns here.
    if (!EmAnais(s.FieldByName(QStringLiteral("COD_TIPO_PRODUCAO")).AsString())) return;
    {
        // The dialog lives in its own block so it is destroyed before its table is copied.
        TfDexEdicaoEvento dialogo(window(), m_producao);
        dialogo.exec();
    }
    // The page's own copy of what the dialog left.
    TClientDataSet& e = m_producao->cdsEdicaoEvento;
    // When the edition table is closed, cdsEdicaoAnais keeps whatever it held before.
    if (e.Active()) {
        cdsEdicaoAnais.Close();
        // Close, then SetData replaces the copy's rows with the edition table's data, and
        // MergeChangeLog folds the copied change log into that data.
        cdsEdicaoAnais.SetData(e.Data());
        cdsEdicaoAnais.MergeChangeLog();
    }
}
