/*
 * Implements the production tick dialog: a grid over the production module's cdsProducoes with a
 * read-only check column Escolha, a filter button, and left-bar buttons that mark or unmark every
 * row. DefineModo seeds the marks from the current selection or from a project's production or
 * thesis links, and DefineFiltro reloads the list for a set of kinds. A double click on the
 * caption or its label, or the grid's filter button, runs AbreFiltro; the row bar and Space run
 * AlternaMarca, which stores each toggle at once. btnConfirmaClick posts any pending edit, writes
 * the marks back by mode, flags the co-authors for reload and confirms.
 */
#include "wizard/uDexGridProducaoCeT.h"

#include "components/utkvDBGrid.h"
#include "components/utkvDialogs.h"
#include "platform/Application.h"
#include "platform/ClientDataSet.h"
#include "platform/ControlesSuspensos.h"
#include "platform/Exceptions.h"
#include "session/uDexDataModuloProjeto.h"
#include "store/uDexArmazem.h"
#include "wizard/uDexFiltroProducao.h"

#include <QKeyEvent>
#include <QVBoxLayout>

using namespace plat;

namespace {

// Both the field that holds the mark and the name of its check column.
const QString kEscolha = QStringLiteral("Escolha");

} // namespace

QString TfDexGridProducaoCeT::Legenda() { return QStringLiteral("Produção"); }
QString TfDexGridProducaoCeT::PromptPadrao() { return QStringLiteral("Selecione os itens de produção"); }

TfDexGridProducaoCeT::TfDexGridProducaoCeT(QWidget* parent, TdtmDexModuloProducao* producao,
                                           TdtmDexModuloProjeto* projeto)
    : TfTelarAppEdicao(parent), m_producao(ModuloProducao(producao)), m_projeto(projeto ? projeto : dtmDexModuloProjeto)
{
    DefineNomeClasse(QStringLiteral("TfDexGridProducaoCeT"));
    setWindowTitle(Legenda());
    resize(680, 460);

    auto* layout = new QVBoxLayout(pnlLocalJanelas);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    gcpVisual = new TtkvDBGridCaption(pnlLocalJanelas);
    gcpVisual->setObjectName(QStringLiteral("gcpVisual"));
    gcpVisual->SetCaption(PromptPadrao());
    // The caption and its label are both watched, so a double click on either opens the filter.
    gcpVisual->installEventFilter(this);
    gcpVisual->Rotulo()->installEventFilter(this);
    layout->addWidget(gcpVisual);

    grdVisual = new TtkvDBGrid(pnlLocalJanelas);
    grdVisual->setObjectName(QStringLiteral("grdVisual"));
    grdVisual->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgIndicator);
    grdVisual->SetCamposChaves(QStringLiteral("SEQ_PRODUCAO"));
    grdVisual->SetGridButtons(ggoFilter);
    TtkvColunaGrade escolha = TtkvColunaGrade::Campo(kEscolha, QStringLiteral("Escolha"), 52);
    // A ticked box stores "1" and an empty one "0".
    escolha.CheckColumn = true;
    escolha.ValueChecked = QStringLiteral("1");
    escolha.ValueUnchecked = QStringLiteral("0");
    // The mark changes only through the window's toggle, which stores the row at once.
    escolha.ReadOnly = true;
    TtkvColunaGrade titulo = TtkvColunaGrade::Campo(QStringLiteral("Titulo_Producao"), QStringLiteral("Título"), 400);
    titulo.ReadOnly = true;
    TtkvColunaGrade tipo = TtkvColunaGrade::Campo(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 180);
    tipo.ReadOnly = true;
    grdVisual->SetColunas({escolha, titulo, tipo});
    dsrProducoes.SetDataSet(&m_producao.cdsProducoes);
    grdVisual->SetDataSource(&dsrProducoes);
    gcpVisual->SetGrid(grdVisual);
    layout->addWidget(grdVisual, 1);
    grdVisual->installEventFilter(this);

    // A click on the row bar toggles the mark, the same action as Space.
    grdVisual->OnSelect = [this](TtkvDBGrid&) { TrataErros([this] { AlternaMarca(); }); };
    grdVisual->OnFilter = [this](TtkvDBGrid&) { TrataErros([this] { AbreFiltro(); }); };
    grdVisual->OnTitleClick = [this](TtkvDBGrid& g, int coluna) {
        TrataErros([&] { AlternaOrdemIndice(m_producao.cdsProducoes, g.Coluna(coluna).FieldName); });
    };
    grdVisual->evtGridHintEvent = [this](TtkvDBGrid&, int, QString& texto) {
        TClientDataSet& t = m_producao.cdsProducoes;
        if (t.Active() && !t.IsEmpty()) texto = m_producao.MontaReferencia(t.FieldByName(QStringLiteral("SEQ_PRODUCAO")).AsInteger());
    };

    // Both buttons go to the left bar and call MarcaTodas, which walks the whole list.
    btnMarcarTodas = CriaBotaoBarra(QStringLiteral("btnMarcarTodas"), QStringLiteral("&Marcar todas"), QStringLiteral("btn_OK"), 54);
    btnMarcarTodas->OnClick = [this](QObject*) { TrataErros([this] { MarcaTodas(true); }); };
    InsereNaBarraEsquerda(btnMarcarTodas);
    btnDesmarcarTodas = CriaBotaoBarra(QStringLiteral("btnDesmarcarTodas"), QStringLiteral("&Desmarcar todas"),
                                       QStringLiteral("btn_Cancel"), 54);
    btnDesmarcarTodas->OnClick = [this](QObject*) { TrataErros([this] { MarcaTodas(false); }); };
    InsereNaBarraEsquerda(btnDesmarcarTodas);
}

TfDexGridProducaoCeT::~TfDexGridProducaoCeT()
{
    // The grid is a child deleted by the base destructor, after this member data source is gone,
    // so both links are cut first.
    grdVisual->SetDataSource(nullptr);
    dsrProducoes.SetDataSet(nullptr);
}

void TfDexGridProducaoCeT::DefineModo(const QString& modo)
{
    m_modo = modo;
    // Project modes need a projects module; the throw comes before any mark is touched, and m_modo
    // already holds the new mode.
    if (modo == ModoProjetoProducao() || modo == ModoProjetoTese()) {
        if (!m_projeto) throw Exception(QStringLiteral("O módulo de projetos não foi criado."));
        m_producao.MarcaProducoes(modo == ModoProjetoProducao() ? static_cast<TDataSet&>(m_projeto->dstProjetoProducao)
                                                                : static_cast<TDataSet&>(m_projeto->dstProjetoTese));
    } else {
        m_producao.MarcaSelecionadas();
    }
}

void TfDexGridProducaoCeT::DefineFiltro(const TConjuntoTipos& filtro)
{
    HourGlass ampulheta;
    // CarregaProducoes writes back into its argument, so it gets a copy and the caller's set stays
    // as passed.
    TConjuntoTipos f = filtro;
    m_producao.CarregaProducoes(f);
    // Kept as CarregaProducoes handed it back: expanded, so the filter dialog shows every
    // sub-group of a group ticked.
    m_filtro = f;
}

void TfDexGridProducaoCeT::DefinePrompt(const QString& prompt) { gcpVisual->SetCaption(prompt); }

void TfDexGridProducaoCeT::DefineBotaoFiltro(bool visivel)
{
    grdVisual->SetGridButtons(visivel ? TtkvGridButtons(ggoFilter) : TtkvGridButtons(0));
    gcpVisual->Acompanha();
}

void TfDexGridProducaoCeT::AlternaMarca()
{
    TClientDataSet& t = m_producao.cdsProducoes;
    // A null mark counts as unmarked: null or 0 becomes 1, 1 becomes 0, and any other value such
    // as 2 becomes 1.
    if (!t.Active() || t.IsEmpty()) return;
    TField& f = t.FieldByName(kEscolha);
    const bool marcada = !f.IsNull() && f.AsInteger() == 1;
    // An edit already open is reused rather than reopened; the Post stores the row at once.
    if (t.State() != dsEdit && t.State() != dsInsert) t.Edit();
    f.SetAsInteger(marcada ? 0 : 1);
    t.Post();
}

void TfDexGridProducaoCeT::MarcaTodas(bool marcada)
{
    TClientDataSet& t = m_producao.cdsProducoes;
    // A closed table is left alone, with no error.
    if (!t.Active()) return;
    const int valor = marcada ? 1 : 0;
    try {
        TControlesSuspensos sc(t);
        // A pending edit is posted before the bookmark is taken, so the walk starts from stored
        // rows.
        t.CheckBrowseMode();
        const TBookmark atual = t.GetBookmark();
        // In natural order, so a sort by the mark never moves the row the walk stands on.
        const QString indice = t.IndexName();
        const QString campos = t.IndexFieldNames();
        // Both the index name and the field list are cleared, leaving the table in natural order
        // for the walk.
        t.SetIndexName(QString());
        t.SetIndexFieldNames(QString());
        TField& f = t.FieldByName(kEscolha);
        for (t.First(); !t.Eof(); t.Next()) {
            // Rows that already hold the value are not edited; a null mark is always written.
            if (!f.IsNull() && f.AsInteger() == valor) continue;
            t.Edit();
            f.SetAsInteger(valor);
            t.Post();
        }
        // The saved index name wins over the saved field list; when both were empty the natural
        // order stays.
        if (!indice.isEmpty()) t.SetIndexName(indice);
        else if (!campos.isEmpty()) t.SetIndexFieldNames(campos);
        // The row the user stood on comes back, or the first row when its bookmark no longer
        // holds.
        if (!atual.IsNull() && t.BookmarkValid(atual)) t.GotoBookmark(atual);
        else t.First();
    } catch (const std::exception&) {
        // A row that refuses the mark keeps its own; the others are marked.
        if (t.State() == dsEdit) t.Cancel();
    }
}

void TfDexGridProducaoCeT::AbreFiltro()
{
    // A second call while the dialog is open returns at once.
    if (m_filtroAberto) return;
    // The dialog is built once, over the module's Tipos, and reused on later opens.
    if (!m_dialogoFiltro) m_dialogoFiltro = std::make_unique<TfDexFiltroProducao>(m_producao.Tipos, this);
    m_filtroAberto = true;
    // Fecha clears the open flag on every exit, including an exception.
    struct Fecha { bool& a; ~Fecha() { a = false; } } fecha{m_filtroAberto};
    try {
        m_dialogoFiltro->DefineFiltro(m_filtro);
        // Only OK changes anything: its filter goes through DefineFiltro, which reloads the list.
        if (m_dialogoFiltro->exec() == mrOk) DefineFiltro(m_dialogoFiltro->Filtro());
    } catch (...) {
        // After a failure the dialog is dropped, so the next open builds a fresh one; the error is
        // passed on.
        m_dialogoFiltro.reset();
        throw;
    }
}

bool TfDexGridProducaoCeT::eventFilter(QObject* o, QEvent* e)
{
    // The double click is consumed, so the caption does nothing else with it.
    if ((o == gcpVisual || o == gcpVisual->Rotulo()) && e->type() == QEvent::MouseButtonDblClick) {
        TrataErros([this] { AbreFiltro(); });
        return true;
    }
    // Only a bare Space toggles the mark; Space with a modifier passes through to the grid.
    if (o == grdVisual && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space
        && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        TrataErros([this] { AlternaMarca(); });
        return true;
    }
    // Every other event goes to the base window's filter.
    return TfTelarAppEdicao::eventFilter(o, e);
}

void TfDexGridProducaoCeT::btnConfirmaClick(QObject* sender)
{
    (void)sender;
    TClientDataSet& t = m_producao.cdsProducoes;
    // A mark still in edit is posted first, so it counts in what is applied.
    if (t.Active()) t.CheckBrowseMode();
    HourGlass ampulheta;
    // The same mode test as in DefineModo decides whether the marks become project links or the
    // selection.
    if (m_modo == ModoProjetoProducao() || m_modo == ModoProjetoTese()) {
        if (!m_projeto) throw Exception(QStringLiteral("O módulo de projetos não foi criado."));
        m_producao.VinculaProducoesProjeto(m_modo == ModoProjetoProducao() ? m_projeto->dstProjetoProducao
                                                                            : m_projeto->dstProjetoTese);
    } else {
        m_producao.AplicaSelecao();
    }
    // Set after either branch; when the apply throws, neither this flag nor Confirma is reached.
    m_producao.PrimeiraCargaCoautores = true;
    Confirma();
}
