/*
 * Implements a framed editor for an ordered list held in the in-memory table m_dados. Carrega
 * fills the table from the reference-data service and binds grid column i to field i; the grid
 * edits it; Confirma sends each changed record back through m_atualiza, and Descarta undoes the
 * changes. The first field is the order field: Renumera rewrites it as 1..n in view order after a
 * load and after each delete, and m_ultimo holds the last number so AdicionaItem can append n+1.
 * Sobe and Desce swap the order values of neighbouring rows. Carrega must run first, because the
 * other operations raise through checaAtivo while the table is closed.
 */
#include "components/utkvGridOrder.h"

#include "components/utkvDialogs.h"
#include "cvdb/uvitDatabaseServ.h"
#include "platform/ControlesSuspensos.h"
#include "platform/Texto.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <vector>

using namespace plat;

namespace {

// Field name that identifies an item; AdicionaItem looks for an existing row by it.
const QString kCode = QStringLiteral("CODE");

} // namespace

TtkvGridOrder::TtkvGridOrder(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TtkvGridOrder"));
    m_dados.SetName(QStringLiteral("dstCGridData"));
    m_fonte.SetDataSet(&m_dados);

    auto* geral = new QVBoxLayout(this);
    geral->setContentsMargins(0, 0, 0, 0);
    geral->setSpacing(0);
    m_titulo = new QLabel(tr8(" Título"), this);
    m_titulo->setObjectName(QStringLiteral("pnlCTitulo"));
    m_titulo->setFrameShape(QFrame::StyledPanel);
    m_titulo->setFrameShadow(QFrame::Raised);
    m_titulo->setMinimumHeight(22);
    QFont f = m_titulo->font();
    f.setBold(true);
    m_titulo->setFont(f);
    geral->addWidget(m_titulo);

    auto* corpo = new QHBoxLayout();
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(2);
    m_grade = new TtkvDBGridSelect(this);
    m_grade->setObjectName(QStringLiteral("dbgCGridSelect"));
    m_grade->SetBolSizebleRows(false);
    m_grade->SetNumMaxLinesInRow(1);
    m_grade->SetBolCustomEdit(true);
    m_grade->SetDataSource(&m_fonte);
    corpo->addWidget(m_grade, 1);

    m_lateral = new QFrame(this);
    m_lateral->setObjectName(QStringLiteral("pnlCLateral"));
    auto* lateral = new QVBoxLayout(m_lateral);
    lateral->setContentsMargins(2, 2, 2, 2);
    m_sobe = new QToolButton(m_lateral);
    m_sobe->setObjectName(QStringLiteral("btnCSobe"));
    m_sobe->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_sobe->setToolTip(tr8("Mover para cima"));
    m_desce = new QToolButton(m_lateral);
    m_desce->setObjectName(QStringLiteral("btnCDesce"));
    m_desce->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_desce->setToolTip(tr8("Mover para baixo"));
    lateral->addWidget(m_sobe);
    lateral->addWidget(m_desce);
    lateral->addStretch(1);
    corpo->addWidget(m_lateral);
    geral->addLayout(corpo, 1);
    // The order buttons stay disabled until a load succeeds.
    habilitaOrdem(false);

    // An exception raised in a slot would otherwise leave the Qt event loop, so it is shown in an
    // error dialog instead.
    connect(m_sobe, &QToolButton::clicked, this, [this] {
        try {
            Sobe();
        } catch (const std::exception& e) {
            MensagemDlg(exceptionText(e), tmError, {bmOK}, 0);
        }
    });
    connect(m_desce, &QToolButton::clicked, this, [this] {
        try {
            Desce();
        } catch (const std::exception& e) {
            MensagemDlg(exceptionText(e), tmError, {bmOK}, 0);
        }
    });
    // A limit on the number of items (0: none) holds the new-item bar back.
    m_grade->evtOnInsertClick = [this](TtkvDBGridSelect&, bool& tratado) {
        // RecordCount counts the rows already in the table, so with a maximum of 5 the sixth
        // insert is refused; a closed table never blocks an insert.
        if (m_maximo > 0 && m_dados.Active() && m_dados.RecordCount() >= m_maximo) tratado = true;
    };
    // Deleting order 2 from 1, 2, 3 leaves 1, 3, and renumbering turns that into 1, 2; the flag
    // skips this while a renumbering is running.
    m_dados.AfterDelete = [this](TDataSet&) {
        if (!m_renumerando) Renumera();
    };
}

TtkvGridOrder::~TtkvGridOrder()
{
    // The table and its source go before the grid (a child): the grid lets go of them first,
    // and no event of its reaches an owner that is going away.
    m_dados.AfterDelete = {};
    // The handlers capture this, so they are emptied before the grid, a child, outlives the
    // members they use.
    TtkvDBGridSelect& g = *m_grade;
    g.evtOnSelectClick = g.evtOnInsertClick = g.evtOnEditClick = g.evtOnDeleteClick = g.evtOnConfirmClick =
        g.evtOnCancelClick = {};
    g.evtOnSelectMove = {};
    g.SetDataSource(nullptr);
}

QString TtkvGridOrder::CampoOrdem() const
{
    // Empty when the table is closed or has no fields.
    return m_dados.Active() && m_dados.FieldCount() > 0 ? m_dados.Fields(0).FieldName() : QString();
}

void TtkvGridOrder::habilitaOrdem(bool v)
{
    m_sobe->setEnabled(v);
    m_desce->setEnabled(v);
}

void TtkvGridOrder::esvazia()
{
    if (m_dados.Active()) {
        // A pending edit or insert is cancelled first so the table can be emptied and closed.
        if (m_dados.State() == dsEdit || m_dados.State() == dsInsert) m_dados.Cancel();
        m_dados.EmptyDataSet();
        m_dados.Close();
    }
    // Indexes and field definitions are dropped so the next ListaElementos builds the table's
    // structure anew.
    m_dados.SetIndexFieldNames(QString());
    m_dados.SetIndexName(QString());
    m_dados.IndexDefs().Clear();
    m_dados.FieldDefs().Clear();
}

void TtkvGridOrder::checaAtivo()
{
    if (!m_dados.Active()) throw EDatabaseError(tr8("O conjunto de dados não está ativo"));
}

void TtkvGridOrder::Carrega()
{
    // Limpa closes the table, which allows a reload.
    if (m_dados.Active()) return;
    IvitConIntituicaoServ* servico = ServicoInstituicao();
    if (!servico) throw Exception(tr8("Faltando instância da camada de acesso a base"));
    if (!DatabaseServico()) throw Exception(tr8("Faltando associar database a camada de acesso a base"));
    {
        TControlesSuspensos suspensos(m_dados);
        try {
            esvazia();
            servico->ListaElementos(m_tipo, m_chave, m_dados);
            if (m_dados.Active()) m_dados.CheckBrowseMode();
            const int colunas = m_grade->ColunaCount();
            if (!m_dados.Active() || m_dados.FieldCount() < colunas)
                throw Exception(tr8("Coluna do grid sem campo associado"));
            // Extra fields beyond the grid's columns stay unbound.
            for (int i = 0; i < colunas; ++i) m_grade->Coluna(i).FieldName = m_dados.Fields(i).FieldName();
            // The service gives the order the list shows (the responsible member first, the
            // professor next): the numbering follows that order, not the order of reading.
            m_dados.SetIndexFieldNames(m_dados.Fields(0).FieldName());
            Renumera();
            // The renumbering edits become the baseline, so Descarta does not undo them and
            // Confirma does not send them.
            m_dados.MergeChangeLog();
            m_dados.First();
        } catch (...) {
            try {
                esvazia();
            } catch (...) {
            }
            habilitaOrdem(false);
            throw;
        }
    }
    habilitaOrdem(true);
}

void TtkvGridOrder::Renumera()
{
    if (!m_dados.Active() || m_dados.FieldCount() == 0) {
        // With nothing to number, the next added item gets order 1.
        m_ultimo = 0;
        return;
    }
    m_renumerando = true;
    // Resets m_renumerando on every exit, including exceptions.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_renumerando};
    m_dados.CheckBrowseMode();
    TField& ordem = m_dados.Fields(0);
    const TBookmark atual = m_dados.GetBookmark();
    TControlesSuspensos suspensos(m_dados);
    // Bookmarks are collected before any edit because the index is on the order field: posting a
    // new value can move rows in the view while it is being walked.
    std::vector<TBookmark> linhas;
    linhas.reserve(std::size_t(m_dados.RecordCount()));
    for (int i = 0; i < m_dados.ViewRowCount(); ++i) linhas.push_back(m_dados.ViewBookmark(i));
    int n = 0;
    for (const TBookmark& b : linhas) {
        ++n;
        m_dados.GotoBookmark(b);
        // Orders 1, 3, 4 keep the first row, turn the second into 2 and the third into 3, and
        // m_ultimo ends at 3; a null order always gets a number.
        if (!ordem.IsNull() && ordem.AsInteger() == n) continue;
        m_dados.Edit();
        ordem.SetAsInteger(n);
        m_dados.Post();
    }
    m_ultimo = n;
    // Returns to the row that was current, when it still exists.
    if (!atual.IsNull() && m_dados.BookmarkValid(atual)) m_dados.GotoBookmark(atual);
}

void TtkvGridOrder::AplicaRegistro(TDataSet& delta, TUpdateKind tipo)
{
    IvitConIntituicaoServ* servico = ServicoInstituicao();
    if (!servico) throw Exception(tr8("Faltando instância da camada de acesso a base"));
    servico->GravaElemento(m_tipo, m_chave, tipo, delta);
}

void TtkvGridOrder::Confirma()
{
    checaAtivo();
    m_dados.CheckBrowseMode();
    // The database and the per-record handler are set again on each confirm that has changes.
    if (m_dados.ChangeCount() > 0) {
        m_atualiza.SetDatabase(DatabaseServico());
        m_atualiza.OnUpdateRecord = [this](TDataSet& delta, TUpdateKind tipo, bool& aplicado) {
            AplicaRegistro(delta, tipo);
            aplicado = true;
        };
        int erros = 0;
        m_atualiza.AplicaAtualizacoes(m_dados.Delta(), 0, erros);
    }
    // Reached only when the apply succeeds; if it throws, the changes stay pending in the change
    // log.
    m_dados.MergeChangeLog();
}

void TtkvGridOrder::Descarta()
{
    checaAtivo();
    m_dados.CheckBrowseMode();
    m_dados.CancelUpdates();
    // The last number is the highest order value left.
    int ultimo = 0;
    // Orders 1, 2, 3 with a cancelled fourth addition give 3; an empty table gives 0.
    for (int i = 0; i < m_dados.ViewRowCount() && m_dados.FieldCount() > 0; ++i)
        ultimo = std::max(ultimo, m_dados.ViewValue(i, 0).toInt());
    m_ultimo = ultimo;
}

void TtkvGridOrder::Limpa()
{
    {
        TControlesSuspensos suspensos(m_dados);
        esvazia();
    }
    m_ultimo = 0;
    habilitaOrdem(false);
}

void TtkvGridOrder::AdicionaItem(const QVariant& valor)
{
    checaAtivo();
    IvitConIntituicaoServ* servico = ServicoInstituicao();
    if (!servico) throw Exception(tr8("Faltando instância da camada de acesso a base"));
    QVariantList chaveElemento = m_chave;
    while (chaveElemento.size() < 4) chaveElemento << QVariant();
    chaveElemento << valor;
    TClientDataSet item;
    servico->BuscaElemento(m_tipo, chaveElemento, item, m_ultimo + 1);
    // An empty answer from the service adds nothing, silently.
    if (!item.Active() || item.IsEmpty()) return;
    item.First();
    m_dados.CheckBrowseMode();
    const QString campoOrdem = CampoOrdem();
    const TField* code = item.FindField(kCode);
    // Needs CODE in both tables; a successful Locate makes the match the current row.
    const bool existe = code && m_dados.FindField(kCode) && m_dados.Locate(kCode, code->AsVariant());
    if (existe) {
        m_dados.Edit();
        for (int i = 0; i < item.FieldCount(); ++i) {
            const TField& origem = item.Fields(i);
            // The existing row keeps its place in the order.
            if (origem.FieldName().compare(campoOrdem, Qt::CaseInsensitive) == 0) continue;
            if (TField* destino = m_dados.FindField(origem.FieldName())) destino->SetAsVariant(origem.AsVariant());
        }
        m_dados.Post();
        return;
    }
    m_dados.Append();
    for (int i = 0; i < item.FieldCount(); ++i) {
        const TField& origem = item.Fields(i);
        // Fields the list does not have are ignored.
        if (TField* destino = m_dados.FindField(origem.FieldName())) destino->SetAsVariant(origem.AsVariant());
    }
    // Overrides any order the service gave: with m_ultimo 3 the new row gets 4 and m_ultimo
    // becomes 4.
    m_dados.Fields(0).SetAsInteger(m_ultimo + 1);
    m_dados.Post();
    ++m_ultimo;
}

void TtkvGridOrder::AdicionaItens(const QVariantList& valores)
{
    // An exception stops at that item; the items before it stay added.
    for (const QVariant& v : valores) AdicionaItem(v);
}

void TtkvGridOrder::troca(int passo)
{
    checaAtivo();
    m_dados.CheckBrowseMode();
    if (m_dados.IsEmpty() || m_dados.FieldCount() == 0) return;
    const int atual = m_dados.RecNo();
    const int alvo = atual + passo;
    // Sobe on the first row gives target 0 and Desce on the last gives RecordCount + 1, so nothing
    // happens.
    if (alvo < 1 || alvo > m_dados.RecordCount()) return;
    TField& ordem = m_dados.Fields(0);
    // Row A is reached again by bookmark, not by RecNo, because posting the neighbour's new order
    // value can move rows in the indexed view. Desce on orders 2 and 3 writes 2 into the neighbour
    // and 3 into A, and the final jump keeps A current so repeated clicks keep moving it.
    const TBookmark a = m_dados.GetBookmark();
    const QVariant ordemA = ordem.AsVariant();
    {
        TControlesSuspensos suspensos(m_dados);
        m_dados.SetRecNo(alvo);
        const QVariant ordemB = ordem.AsVariant();
        m_dados.Edit();
        ordem.SetAsVariant(ordemA);
        m_dados.Post();
        m_dados.GotoBookmark(a);
        m_dados.Edit();
        ordem.SetAsVariant(ordemB);
        m_dados.Post();
        m_dados.GotoBookmark(a);
    }
}

void TtkvGridOrder::Sobe() { troca(-1); }
void TtkvGridOrder::Desce() { troca(1); }
