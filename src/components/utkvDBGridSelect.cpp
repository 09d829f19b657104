/*
 * Shows a dataset as a single-select grid with a pointer-following highlight bar, small painted
 * buttons beside the bar and a "new item" strip under the last row. The view draws over a
 * TtkvModeloDataSet. Each click on a painted part goes through Aciona, which fires the matching
 * evtOn...Click handler and runs the dataset's own Append, Edit, Delete, Post or Cancel only when
 * the handler leaves tratado false. With custom edit on, each column's edit control sits in a
 * panel over the current row's cell while the dataset edits or inserts; carregaControles moves
 * field text into the controls and gravaControle moves it back, with m_carregando keeping the two
 * from feeding each other. Table moves and dataset moves are kept in step through currentChanged
 * and sincronizaLinhaAtual, guarded by m_sincronizando.
 */
#include "components/utkvDBGridSelect.h"

#include "components/utkvDBGrid.h"
#include "components/utkvDialogs.h"
#include "platform/Texto.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <qdrawutil.h>

#include <exception>

using namespace plat;

namespace {

// Width in pixels of each painted button beside the bar; the buttons take slots of this width to
// the right of the bar's last visible column.
constexpr int kLarguraBotao = 22;
// Height of the new-item strip; it is also added to the scroll range and kept clear when paging
// down.
constexpr int kAlturaNovo = 18;

// Combo boxes and item views count as lists; posicionaControles lets them overhang their cell by 2
// pixels on each side instead of insetting them.
bool ehLista(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) != nullptr || w->inherits("QAbstractItemView");
}

} // namespace

// ---- Cell drawing -------------------------------------------------------------------------------------

class TtkvDelegateSelect : public QStyledItemDelegate {
public:
    explicit TtkvDelegateSelect(TtkvDBGridSelect* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // The style draws only the background and selection, with no text and no indicator; the cell
    // then gets either a centred check box or one line of text drawn by hand. An exception from
    // reading the cell goes to the grid's avisaErroPintura, never to a dialog opened mid-paint.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        try {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            // With m_realce off, the selected row looks like any other; the focus frame is dropped
            // in every case on the next line.
            if (!m_grid->m_realce) opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            opt.state &= ~QStyle::State_HasFocus;
            const TtkvColunaGrade& col = m_grid->m_modelo.Coluna(index.column());
            const QWidget* w = option.widget;
            QStyle* st = w ? w->style() : QApplication::style();
            const QString texto = opt.text;
            // Text and check indicator are removed so drawControl paints only the background; both
            // are drawn below.
            opt.text.clear();
            opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
            st->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
            if (col.CheckColumn) {
                // A check box centred in the cell, ticked when the value is the checked one.
                QStyleOptionViewItem marca = opt;
                marca.rect = QRect(0, 0, st->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w),
                                   st->pixelMetric(QStyle::PM_IndicatorHeight, &opt, w));
                // Centred on the whole cell (option.rect), so the box stays in the middle whatever
                // the column width.
                marca.rect.moveCenter(option.rect.center());
                marca.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
                st->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &marca, p, w);
                return;
            }
            // Single-line text inset by 2 pixels.
            const QRect r = option.rect.adjusted(2, 0, -2, 0);
            p->save();
            p->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                              : QPalette::Text));
            // Line breaks become spaces so a multi-line value stays on one row, e.g. "a\nb" shows
            // as "a b".
            const QString linha = QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
            // The clip keeps long text from spilling into the next cell.
            p->setClipRect(r);
            p->drawText(r, int(Qt::AlignVCenter) | int(opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::TextSingleLine,
                        linha);
            p->restore();
        } catch (const std::exception& e) {
            avisaErro(QString::fromUtf8(e.what()));
        }
    }

    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;   // cells are edited through the columns' edit controls
    }

    void avisaErro(const QString& texto) const { m_grid->avisaErroPintura(texto); }

private:
    TtkvDBGridSelect* m_grid;
};

// ---- Grid -----------------------------------------------------------------------------------------------

TtkvDBGridSelect::TtkvDBGridSelect(QWidget* parent) : QTableView(parent)
{
    setModel(&m_modelo);
    // The delegate is parented to the grid, so it lives exactly as long as the grid.
    setItemDelegate(new TtkvDelegateSelect(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells never open an editor: rows change through the painted buttons and the columns' edit
    // controls.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Pixel scrolling lets updateGeometries extend the range by exactly the new-item strip's
    // height.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    // Tracking on both the view and its viewport lets the bar follow the pointer with no button
    // held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    aplicaAlturaLinhas();

    connect(&m_modelo, &TtkvModeloDataSet::linhaAtualMudou, this, &TtkvDBGridSelect::sincronizaLinhaAtual);
    connect(&m_modelo, &TtkvModeloDataSet::estadoMudou, this, &TtkvDBGridSelect::aoMudarEstado);
    // After a reset, each column's Visible and any positive Width are reapplied to the header; a
    // Width of -1 leaves the header's width alone. The selection is then set on the dataset's
    // current row.
    connect(&m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < m_modelo.ColunaCount(); ++c) {
            setColumnHidden(c, !m_modelo.Coluna(c).Visible);
            if (m_modelo.Coluna(c).Width > 0) setColumnWidth(c, m_modelo.Coluna(c).Width);
        }
        executeDelayedItemsLayout();
        sincronizaLinhaAtual(m_modelo.LinhaAtual());
    });
    // While a row is edited, field changes refresh the controls, except those made by
    // gravaControle (m_carregando), which would otherwise rewrite the text being typed.
    connect(&m_modelo, &QAbstractItemModel::dataChanged, this, [this] {
        if (editando() && !m_carregando) carregaControles();
    });
    connect(&m_modelo, &TtkvModeloDataSet::dadosMudaram, this, [this] {
        posicionaControles();
        viewport()->update();
    });
    // The user's width goes to the model so it survives resets, and the edit panels follow the new
    // column edges.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int nova) {
        m_modelo.DefineLargura(c, nova);
        posicionaControles();
    });
    m_modelo.OnErro = [this](const QString& m) { mostraErro(m); };
    m_modelo.OnErroLeitura = [this](const QString& m) { avisaErroPintura(m); };
}

// Handlers are cleared, connections cut and signals blocked before the data source is detached, so
// nothing the detach sends reaches a grid that is being destroyed.
TtkvDBGridSelect::~TtkvDBGridSelect()
{
    m_modelo.OnErro = {};
    m_modelo.OnErroLeitura = {};
    m_modelo.disconnect(this);
    m_modelo.blockSignals(true);
    m_modelo.TDataLink::SetDataSource(nullptr);
}

// The bar starts on the new dataset's current row (-1 when there is none).
void TtkvDBGridSelect::SetDataSource(TDataSource* fonte)
{
    m_modelo.TDataLink::SetDataSource(fonte);
    m_linhaBarra = m_modelo.LinhaAtual();
    viewport()->update();
}

// Panels of the previous columns go away, but their controls are moved to the grid's parent first
// so deleting the panel does not delete them. Each new column with an EditControl gets a hidden
// panel on the viewport; posicionaControles shows it.
void TtkvDBGridSelect::SetColunas(std::vector<TtkvColunaGrade> colunas)
{
    for (QFrame* p : m_paineis)
        if (p) {
            // The controls belong to the owner: they leave the panel before it goes.
            for (QWidget* w : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                w->hide();
                w->setParent(parentWidget());
            }
            p->deleteLater();
        }
    // One slot per column, null where the column has no control; PainelCelula and
    // posicionaControles index it by column.
    m_paineis.assign(colunas.size(), nullptr);
    for (std::size_t c = 0; c < colunas.size(); ++c) {
        QWidget* w = colunas[c].EditControl.data();
        if (!w) continue;
        auto* painel = new QFrame(viewport());
        painel->setObjectName(QStringLiteral("pnlCelula%1").arg(c));
        painel->setFrameShape(QFrame::NoFrame);
        painel->setAutoFillBackground(true);
        painel->hide();
        w->setParent(painel);
        // The cell panel is the border: the controls lose their own.
        if (auto* le = qobject_cast<QLineEdit*>(w)) le->setFrame(false);
        if (auto* cb = qobject_cast<QComboBox*>(w)) cb->setFrame(false);
        if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) sb->setFrame(false);
        if (auto* fr = qobject_cast<QFrame*>(w)) fr->setFrameShape(QFrame::NoFrame);
        w->show();
        m_paineis[c] = painel;
        // An unlinked control is shown in its panel but its value is neither loaded from nor
        // written to the field.
        if (!colunas[c].EditControlVinculado) continue;
        const int coluna = int(c);
        // textEdited fires only on typing, never on setText; the combo and check-box signals also
        // fire on changes made by code, which gravaControle filters out with m_carregando.
        if (auto* le = qobject_cast<QLineEdit*>(w))
            connect(le, &QLineEdit::textEdited, this, [this, coluna] { gravaControle(coluna); });
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            connect(cb, &QComboBox::currentTextChanged, this, [this, coluna] { gravaControle(coluna); });
        else if (auto* ck = qobject_cast<QCheckBox*>(w))
            connect(ck, &QCheckBox::toggled, this, [this, coluna] { gravaControle(coluna); });
    }
    // The vector is moved only after the loop; the lambdas capture the column index, not a column
    // reference.
    m_modelo.SetColunas(std::move(colunas));
    posicionaControles();
}

QFrame* TtkvDBGridSelect::PainelCelula(int coluna) const
{
    // Null for an index out of range or for a column without an edit control.
    return coluna >= 0 && coluna < int(m_paineis.size()) ? m_paineis[std::size_t(coluna)] : nullptr;
}

void TtkvDBGridSelect::SetBolSizebleRows(bool v)
{
    m_linhasRedimensionaveis = v;
    aplicaAlturaLinhas();
}

void TtkvDBGridSelect::SetNumMaxLinesInRow(int n)
{
    // Values below 1 become 1.
    m_maxLinhas = std::max(1, n);
    aplicaAlturaLinhas();
}

void TtkvDBGridSelect::aplicaAlturaLinhas()
{
    verticalHeader()->setSectionResizeMode(m_linhasRedimensionaveis ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Row height is the font height times the line count plus 6, e.g. a 15-pixel font and 2 lines
    // give 36 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() * m_maxLinhas + 6);
}

void TtkvDBGridSelect::SetBolCustomEdit(bool v)
{
    m_edicaoPropria = v;
    // Controls appear or vanish at once if a row is being edited.
    posicionaControles();
}

void TtkvDBGridSelect::SetBolInsertButtonVisible(bool v)
{
    m_verNovo = v;
    // The scroll range is recomputed with or without the new-item strip.
    updateGeometries();
    viewport()->update();
}

bool TtkvDBGridSelect::editando() const
{
    const TDataSet* ds = DataSet();
    // True only for an open dataset in dsEdit or dsInsert; this picks the buttons shown, whether
    // the bar is painted and whether the edit controls appear.
    return ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert);
}

int TtkvDBGridSelect::primeiraColunaVisivel() const
{
    // Walks visual positions, so a column moved by the user counts where it appears; the logical
    // index is returned.
    for (int v = 0; v < horizontalHeader()->count(); ++v)
        if (!isColumnHidden(horizontalHeader()->logicalIndex(v))) return horizontalHeader()->logicalIndex(v);
    return -1;
}

int TtkvDBGridSelect::ultimaColunaVisivel() const
{
    for (int v = horizontalHeader()->count() - 1; v >= 0; --v)
        if (!isColumnHidden(horizontalHeader()->logicalIndex(v))) return horizontalHeader()->logicalIndex(v);
    return -1;
}

// ---- Geometry of the painted parts ---------------------------------------------------------------------

QRect TtkvDBGridSelect::retanguloBarra(int linha) const
{
    // Empty for a row out of range, when no column is visible, or when the row lies wholly outside
    // the viewport.
    if (linha < 0 || linha >= m_modelo.rowCount()) return {};
    const int c0 = primeiraColunaVisivel(), c1 = ultimaColunaVisivel();
    if (c0 < 0) return {};
    const int y = rowViewportPosition(linha);
    const int h = rowHeight(linha);
    if (y + h <= 0 || y >= viewport()->height()) return {};
    const int x0 = columnViewportPosition(c0);
    // The bar spans from the left of the first visible column to the right of the last one; the -1
    // keeps the corner inside that column because QRect corners are inclusive.
    const int x1 = columnViewportPosition(c1) + columnWidth(c1) - 1;
    return QRect(QPoint(x0, y), QPoint(x1, y + h - 1));
}

QRect TtkvDBGridSelect::RetanguloParte(Parte p) const
{
    // Every painted part except Novo is placed from the bar's rectangle.
    const QRect barra = retanguloBarra(m_linhaBarra);
    const bool ed = editando();
    switch (p) {
    case Parte::Barra: return barra;
    case Parte::Editar:
    case Parte::Confirmar:
        // Editar shows only while browsing and Confirmar only while editing; each uses the first
        // slot, just right of the bar.
        if (barra.isEmpty() || (p == Parte::Editar ? (ed || !m_verEditar) : (!ed || !m_verConfirmar))) return {};
        return QRect(barra.right() + 1, barra.top(), kLarguraBotao, barra.height());
    case Parte::Apagar:
    case Parte::Cancelar: {
        if (barra.isEmpty() || (p == Parte::Apagar ? (ed || !m_verApagar) : (!ed || !m_verCancelar))) return {};
        // The second slot moves over by one button only when the first-slot button is enabled,
        // e.g. bar right edge 399 with Editar shown puts Apagar at x 422 to 443, without it at 400
        // to 421.
        const bool primeiro = p == Parte::Apagar ? m_verEditar : m_verConfirmar;
        return QRect(barra.right() + 1 + (primeiro ? kLarguraBotao : 0), barra.top(), kLarguraBotao, barra.height());
    }
    case Parte::Novo: {
        if (!m_verNovo) return {};
        const int n = m_modelo.rowCount();
        int y = 0;
        // Directly under the last row, or at the top of the viewport when there are no rows; it is
        // hidden once that point lies outside the viewport.
        if (n > 0) y = rowViewportPosition(n - 1) + rowHeight(n - 1);
        if (y >= viewport()->height() || y < 0) return {};
        const int c1 = ultimaColunaVisivel();
        const int direita = c1 >= 0 ? columnViewportPosition(c1) + columnWidth(c1) - 1 : viewport()->width() - 1;
        // At least 120 pixels wide so the text fits even with narrow or no columns.
        return QRect(0, y, std::max(direita + 1, 120), kAlturaNovo);
    }
    case Parte::Nenhuma: break;
    }
    return {};
}

TtkvDBGridSelect::Parte TtkvDBGridSelect::ParteEm(const QPoint& pos) const
{
    // Buttons and the new-item strip are tested before the bar, so the bar is reported only where
    // none of them lies.
    for (Parte p : {Parte::Editar, Parte::Apagar, Parte::Confirmar, Parte::Cancelar, Parte::Novo})
        if (RetanguloParte(p).contains(pos)) return p;
    if (RetanguloParte(Parte::Barra).contains(pos)) return Parte::Barra;
    return Parte::Nenhuma;
}

QString TtkvDBGridSelect::TextoNovo() const
{
    // The wording follows m_tipoMensagem: selecting an item for gskSelect, including one
    // otherwise.
    return m_tipoMensagem == gskSelect ? tr8("Selecionar um novo item") : tr8("Incluir um novo item");
}

void TtkvDBGridSelect::updateGeometries()
{
    // Saved before the base class recomputes the range, which may clamp the position.
    const int posicao = verticalScrollBar()->value();
    QTableView::updateGeometries();
    // Rows scroll by pixels; the range grows by the new-item bar under the last row.
    QScrollBar* sb = verticalScrollBar();
    sb->setSingleStep(verticalHeader()->defaultSectionSize());
    if (m_verNovo && m_modelo.rowCount() > 0) {
        // Example: 10 rows of 22 pixels are 220 high; a 150-pixel viewport gives 220 + 18 - 150 =
        // 88 instead of 70, so the strip can scroll into view.
        const int maximo = std::max(0, verticalHeader()->length() + kAlturaNovo - viewport()->height());
        if (maximo != sb->maximum()) sb->setRange(0, maximo);
        // The old position is restored when the base class pulled it back and it still fits the
        // widened range.
        if (posicao > sb->value() && posicao <= maximo) sb->setValue(posicao);
    }
    posicionaControles();
}

void TtkvDBGridSelect::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    posicionaControles();
}

void TtkvDBGridSelect::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    posicionaControles();
}

// ---- Painting --------------------------------------------------------------------------------------------

void TtkvDBGridSelect::pintaBotao(QPainter& p, const QRect& r, const QString& imagem, Parte parte) const
{
    if (r.isEmpty()) return;
    // The pressed look holds only while the pointer stays on the pressed part; leaving it shows
    // the raised hover panel or nothing.
    const bool pressionado = m_pressionada == parte && m_sobre == parte;
    if (pressionado) qDrawShadePanel(&p, r, palette(), true, 1);
    else if (m_sobre == parte) qDrawShadePanel(&p, r, palette(), false, 1);
    const QPixmap tira = GlyphGrade(imagem);
    if (tira.isNull()) return;
    const int indice = !isEnabled() ? 1 : (pressionado ? 2 : 0);
    const int lado = tira.height();
    // A strip at least three squares wide holds three frames: 0 normal, 1 disabled, 2 pressed.
    // E.g. a 48x16 strip pressed copies x 32 to 47; anything narrower is drawn whole.
    const QPixmap g = tira.width() >= 3 * lado ? tira.copy(indice * lado, 0, lado, lado) : tira;
    p.drawPixmap(r.left() + (r.width() - g.width()) / 2, r.top() + (r.height() - g.height()) / 2, g);
}

void TtkvDBGridSelect::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    QPainter p(viewport());
    const QRect barra = RetanguloParte(Parte::Barra);
    // The bar is not painted while a row is edited; its fill is darker (alpha 70 against 35) while
    // it is pressed under the pointer.
    if (!barra.isEmpty() && !editando()) {
        QColor c = palette().color(QPalette::Highlight);
        c.setAlpha(m_sobre == Parte::Barra && m_pressionada == Parte::Barra ? 70 : 35);
        p.fillRect(barra, c);
        c.setAlpha(200);
        p.setPen(c);
        p.drawRect(barra.adjusted(0, 0, -1, -1));
    }
    pintaBotao(p, RetanguloParte(Parte::Editar), QStringLiteral("TTKVDBGRIDSELECT_EDIT"), Parte::Editar);
    pintaBotao(p, RetanguloParte(Parte::Apagar), QStringLiteral("TTKVDBGRIDSELECT_DEL"), Parte::Apagar);
    pintaBotao(p, RetanguloParte(Parte::Confirmar), QStringLiteral("TTKVDBGRIDSELECT_OK"), Parte::Confirmar);
    pintaBotao(p, RetanguloParte(Parte::Cancelar), QStringLiteral("TTKVDBGRIDSELECT_CANCEL"), Parte::Cancelar);
    const QRect novo = RetanguloParte(Parte::Novo);
    if (!novo.isEmpty()) {
        // The strip is filled so the grid's lines and empty area do not show through it.
        p.fillRect(novo, palette().color(QPalette::Window));
        pintaBotao(p, QRect(novo.left() + 2, novo.top(), 18, novo.height()), QStringLiteral("TTKVDBGRIDSELECT_NEW"),
                   Parte::Novo);
        p.setPen(isEnabled() ? QColor(Qt::blue) : palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(novo.adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, TextoNovo());
    }
}

// ---- Mouse and keyboard ----------------------------------------------------------------------------------

void TtkvDBGridSelect::moveBarra(int linha)
{
    // Repeated rows do nothing; evtOnSelectMove gets the new bar's rectangle, empty when the row
    // is -1 or off screen.
    if (linha == m_linhaBarra) return;
    m_linhaBarra = linha;
    viewport()->update();
    if (evtOnSelectMove) evtOnSelectMove(*this, retanguloBarra(linha));
}

void TtkvDBGridSelect::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // The bar follows the pointer only while browsing with no button held, and not over the
    // new-item strip.
    if (!editando() && e->buttons() == Qt::NoButton) {
        const int linha = rowAt(pos.y());
        if (linha >= 0 && !RetanguloParte(Parte::Novo).contains(pos)) moveBarra(linha);
    }
    const Parte agora = ParteEm(pos);
    if (agora != m_sobre) {
        m_sobre = agora;
        viewport()->update();
    }
    // While a painted button is held, moves never reach the table, so dragging does not change its
    // current row.
    if (m_pressionada != Parte::Nenhuma && m_pressionada != Parte::Barra) return;
    QTableView::mouseMoveEvent(e);
}

void TtkvDBGridSelect::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const Parte parte = ParteEm(pos);
    m_sobre = parte;
    // A left press on a painted button is kept by the grid and acted on at release.
    if (e->button() == Qt::LeftButton && parte != Parte::Nenhuma && parte != Parte::Barra) {
        // The grid below never sees a press on a painted button.
        m_pressionada = parte;
        viewport()->update();
        e->accept();
        return;
    }
    // A left press on the bar is remembered too, but the table also receives it and may move its
    // current row.
    m_pressionada = e->button() == Qt::LeftButton ? parte : Parte::Nenhuma;
    QTableView::mousePressEvent(e);
}

void TtkvDBGridSelect::mouseReleaseEvent(QMouseEvent* e)
{
    const Parte pressionada = m_pressionada;
    m_pressionada = Parte::Nenhuma;
    const Parte agora = ParteEm(e->position().toPoint());
    viewport()->update();
    if (pressionada != Parte::Nenhuma && pressionada != Parte::Barra) {
        e->accept();
        // A button acts only if released over the same part, with the left button, on an enabled
        // grid.
        if (agora == pressionada && isEnabled() && e->button() == Qt::LeftButton) Aciona(pressionada);
        return;
    }
    QTableView::mouseReleaseEvent(e);
    // The table handles the release first, so the bar's row is already current when
    // evtOnSelectClick runs.
    if (pressionada == Parte::Barra && agora == Parte::Barra && e->button() == Qt::LeftButton && isEnabled())
        Aciona(Parte::Barra);
}

void TtkvDBGridSelect::avisaErroPintura(const QString& texto)
{
    // Told once, after the painting: a message opened while painting would repaint the grid,
    // fail again and open another message without end.
    if (texto == m_ultimoErroPintura) return;
    // The last text is kept, so the same error is never repeated, while a different one is shown.
    m_ultimoErroPintura = texto;
    QTimer::singleShot(0, this, [texto] { MostraMensagem(texto); });
}

void TtkvDBGridSelect::mostraErro(const QString& texto)
{
    MensagemDlg(texto, tmError, {bmOK}, 0);
}

void TtkvDBGridSelect::Aciona(Parte parte)
{
    TDataSet* ds = DataSet();
    // m_emAcao blocks a second action while one runs, e.g. a click delivered while a handler's
    // dialog is open.
    if (m_emAcao || !ds || !ds->Active()) return;
    m_emAcao = true;
    // Resets the flag and repaints on every exit, including a thrown exception.
    struct Fim {
        TtkvDBGridSelect& g;
        ~Fim() { g.m_emAcao = false; g.viewport()->update(); }
    } fim{*this};
    bool tratado = false;
    try {
        // Edit and delete act on the row under the bar: it is clicked first.
        auto clicaLinha = [&] {
            if (m_linhaBarra >= 0 && m_linhaBarra != ds->CurrentViewRow()) ds->MoveToViewRow(m_linhaBarra);
        };
        switch (parte) {
        case Parte::Novo:
            // A handler sets tratado to true to replace the dataset's own action; left false, the
            // default runs after it.
            if (evtOnInsertClick) evtOnInsertClick(*this, tratado);
            if (!tratado) ds->Append();
            break;
        case Parte::Editar:
            clicaLinha();
            if (evtOnEditClick) evtOnEditClick(*this, tratado);
            if (!tratado) ds->Edit();
            break;
        case Parte::Apagar:
            clicaLinha();
            if (evtOnDeleteClick) evtOnDeleteClick(*this, tratado);
            // Delete and Post run only when they can apply: a non-empty dataset, or one in edit or
            // insert.
            if (!tratado && !ds->IsEmpty()) ds->Delete();
            break;
        case Parte::Confirmar:
            if (evtOnConfirmClick) evtOnConfirmClick(*this, tratado);
            if (!tratado && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
            break;
        case Parte::Cancelar:
            if (evtOnCancelClick) evtOnCancelClick(*this, tratado);
            if (!tratado) ds->Cancel();
            break;
        case Parte::Barra:
            if (evtOnSelectClick) evtOnSelectClick(*this, tratado);
            break;
        case Parte::Nenhuma:
            break;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        mostraErro(plat::exceptionText(e));
    }
}

void TtkvDBGridSelect::ponteiroNaBarra()
{
    const QRect r = retanguloBarra(m_linhaBarra);
    // Only for a visible grid in the active window, so the pointer is never pulled into another
    // window.
    if (r.isEmpty() || !isVisible() || window() != QApplication::activeWindow()) return;
    // The pointer lands on the bar's left edge; mouseMoveEvent would otherwise move the bar to
    // whatever row the pointer happens to be over.
    QCursor::setPos(viewport()->mapToGlobal(QPoint(r.left() + 2, r.center().y())));
}

void TtkvDBGridSelect::keyPressEvent(QKeyEvent* e)
{
    TDataSet* ds = DataSet();
    // While a row is edited, every key goes to the table and the edit controls unchanged.
    if (!ds || !ds->Active() || editando()) {
        QTableView::keyPressEvent(e);
        return;
    }
    int alvo = -1;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter brings the bar to the dataset's current row and the pointer onto it.
        moveBarra(ds->CurrentViewRow());
        ponteiroNaBarra();
        e->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_Home:
        alvo = 0;
        break;
    case Qt::Key_PageDown:
    case Qt::Key_End: {
        // The last row in view.
        const int limite = viewport()->height() - (m_verNovo ? kAlturaNovo : 0);
        // Example: viewport 200 high with the strip gives a limit of 182; with 22-pixel rows from
        // y 0, rowAt(181) is row 8, whose bottom at 198 passes 182, so row 7 is chosen.
        alvo = rowAt(std::max(0, limite - 1));
        // Below the last row rowAt gives -1; the last row is used, which stays -1 for an empty
        // dataset and then nothing moves.
        if (alvo < 0) alvo = m_modelo.rowCount() - 1;
        while (alvo > 0 && rowViewportPosition(alvo) + rowHeight(alvo) > limite) --alvo;
        break;
    }
    default:
        QTableView::keyPressEvent(e);
        // The table moves its current row and currentChanged moves the dataset; the bar then
        // follows the dataset's row.
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) moveBarra(ds->CurrentViewRow());
        return;
    }
    e->accept();
    if (alvo < 0) return;
    try {
        ds->MoveToViewRow(alvo);
    } catch (const EAbort&) {
    } catch (const std::exception& ex) {
        mostraErro(plat::exceptionText(ex));
    }
    moveBarra(ds->CurrentViewRow());
    ponteiroNaBarra();
}

bool TtkvDBGridSelect::viewportEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(e);
        QString dica;
        switch (ParteEm(he->pos())) {
        case Parte::Editar: dica = tr8("Editar"); break;
        case Parte::Apagar: dica = tr8("Apagar"); break;
        case Parte::Confirmar: dica = tr8("Confirmar"); break;
        case Parte::Cancelar: dica = tr8("Cancelar"); break;
        case Parte::Barra: {
            // The row's text, only when the bar is too narrow for it.
            const TField* f = DataSet() ? DataSet()->FindField(m_campoDica) : nullptr;
            if (f && f->FieldKind() != fkAggregate) {
                // The tip shows the field m_campoDica at the bar's row only when that text is
                // wider than the bar; aggregate fields are skipped.
                const QString t = DataSet()->ViewDisplayText(m_linhaBarra, f->Index());
                if (fontMetrics().horizontalAdvance(t) > retanguloBarra(m_linhaBarra).width()) dica = t;
            }
            break;
        }
        default: break;
        }
        if (dica.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(he->globalPos(), dica, viewport());
        // The tooltip is handled here in every case; an empty tip hides any tip that is showing.
        return true;
    }
    case QEvent::Leave:
        // Leaving the viewport clears the hover look on every painted part.
        m_sobre = Parte::Nenhuma;
        viewport()->update();
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(e);
}

// ---- Following the dataset ----------------------------------------------------------------------------

void TtkvDBGridSelect::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moves made by sincronizaLinhaAtual or during the model's inserts, removals and resets are
    // not requests to move the dataset.
    if (m_sincronizando || m_modelo.Reorganizando() || !current.isValid()) return;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || current.row() == ds->CurrentViewRow()) return;
    try {
        ds->MoveToViewRow(current.row());
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        mostraErro(plat::exceptionText(e));
    }
    // Resynchronizes with the dataset's actual row, so a refused or failed move puts the selection
    // back where the dataset stayed.
    sincronizaLinhaAtual(m_modelo.LinhaAtual());
}

void TtkvDBGridSelect::sincronizaLinhaAtual(int linha)
{
    // Set while the selection is changed so currentChanged does not move the dataset back.
    m_sincronizando = true;
    if (linha < 0 || linha >= m_modelo.rowCount()) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        int coluna = currentIndex().column();
        // The current column is kept; a hidden or missing one falls back to the first visible
        // column.
        if (coluna < 0 || isColumnHidden(coluna)) coluna = primeiraColunaVisivel();
        if (coluna >= 0) {
            const QModelIndex alvo = m_modelo.index(linha, coluna);
            if (currentIndex() != alvo)
                selectionModel()->setCurrentIndex(alvo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // Scrolling only while visible; a hidden view would scroll to stale geometry.
            if (isVisible()) scrollTo(alvo);
        }
    }
    m_sincronizando = false;
    // While a row is edited the bar stays on it; browsing, a row under the pointer keeps it.
    if (editando() || m_linhaBarra < 0 || m_linhaBarra >= m_modelo.rowCount()) moveBarra(linha);
    posicionaControles();
    viewport()->update();
}

void TtkvDBGridSelect::aoMudarEstado()
{
    const bool ed = editando();
    // Entering edit or insert puts the bar on the edited row.
    if (ed) moveBarra(m_modelo.LinhaAtual());
    posicionaControles();
    if (ed && m_edicaoPropria) {
        carregaControles();
        // The first edit control takes the focus.
        for (int c = 0; c < m_modelo.ColunaCount(); ++c) {
            QWidget* w = m_modelo.Coluna(c).EditControl.data();
            if (w && w->isVisible() && w->isEnabled()) {
                w->setFocus();
                break;
            }
        }
    }
    viewport()->update();
}

void TtkvDBGridSelect::posicionaControles()
{
    const bool mostrar = m_edicaoPropria && editando();
    // Tab stops on the edit controls while a row is edited, on the grid otherwise.
    setFocusPolicy(mostrar ? Qt::ClickFocus : Qt::StrongFocus);
    const int linha = m_modelo.LinhaAtual();
    for (int c = 0; c < int(m_paineis.size()); ++c) {
        QFrame* painel = m_paineis[std::size_t(c)];
        if (!painel) continue;
        QWidget* w = c < m_modelo.ColunaCount() ? m_modelo.Coluna(c).EditControl.data() : nullptr;
        // Only the current row's cells get controls, and only while editing with custom edit on;
        // other panels are hidden.
        const QRect celula = (mostrar && linha >= 0 && !isColumnHidden(c)) ? visualRect(m_modelo.index(linha, c)) : QRect();
        if (!w || celula.isEmpty() || !viewport()->rect().intersects(celula)) {
            painel->hide();
            continue;
        }
        painel->setGeometry(celula);
        const QRect dentro(QPoint(0, 0), celula.size());
        if (ehLista(w)) {
            // Lists overhang the cell by 2 pixels on each side; other controls are inset 2 pixels
            // and check boxes keep their size hint centred.
            w->setGeometry(dentro.adjusted(-2, -2, 2, 2));
        } else if (qobject_cast<QCheckBox*>(w)) {
            const QSize s = w->sizeHint();
            w->setGeometry(QRect(QPoint((dentro.width() - s.width()) / 2, (dentro.height() - s.height()) / 2), s));
        } else {
            w->setGeometry(dentro.adjusted(2, 2, -2, -2));
        }
        painel->show();
        // Raised so the panel stays above the table's own painted cells and scroll area children.
        painel->raise();
    }
}

void TtkvDBGridSelect::carregaControles()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    // Setting text or indexes below fires the controls' signals; the flag makes gravaControle
    // ignore them.
    m_carregando = true;
    for (int c = 0; c < m_modelo.ColunaCount(); ++c) {
        const TtkvColunaGrade& col = m_modelo.Coluna(c);
        QWidget* w = col.EditControl.data();
        const TField* f = m_modelo.CampoDaColuna(c);
        if (!w || !f || !col.EditControlVinculado) continue;
        const QString texto = f->Text();
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            // Only different text is set, so a line edit's cursor is not moved while its value is
            // unchanged.
            if (le->text() != texto) le->setText(texto);
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            if (cb->currentText() != texto) {
                const int i = cb->findText(texto);
                // An exact item is selected; otherwise an editable combo takes the text as typed
                // and a fixed one is left with no selection.
                if (i >= 0) cb->setCurrentIndex(i);
                else if (cb->isEditable()) cb->setEditText(texto);
                else cb->setCurrentIndex(-1);
            }
        } else if (auto* ck = qobject_cast<QCheckBox*>(w)) {
            // Ticked only for a non-null value equal to ValueChecked; null or any other value
            // shows unticked.
            ck->setChecked(!f->IsNull() && f->AsString() == col.ValueChecked);
        }
    }
    m_carregando = false;
}

void TtkvDBGridSelect::gravaControle(int coluna)
{
    // Ignores signals fired while carregaControles fills the controls, and columns past the
    // current count.
    if (m_carregando || coluna >= m_modelo.ColunaCount()) return;
    const TtkvColunaGrade& col = m_modelo.Coluna(coluna);
    TField* f = m_modelo.CampoDaColuna(coluna);
    QWidget* w = col.EditControl.data();
    TDataSet* ds = DataSet();
    if (!f || !w || !ds || !editando()) return;
    // Set during the write so the model's dataChanged does not reload the controls mid-typing.
    m_carregando = true;
    try {
        if (auto* le = qobject_cast<QLineEdit*>(w)) f->SetText(le->text());
        else if (auto* cb = qobject_cast<QComboBox*>(w)) f->SetText(cb->currentText());
        else if (auto* ck = qobject_cast<QCheckBox*>(w)) f->SetAsString(ck->isChecked() ? col.ValueChecked : col.ValueUnchecked);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        m_carregando = false;
        mostraErro(plat::exceptionText(e));
        // After a refused value the controls are reloaded from the fields, so they show what the
        // dataset really holds.
        carregaControles();
        return;
    }
    m_carregando = false;
}
