/*
 * Shows a dataset as a table and keeps the view and the dataset's current record in step, drawing
 * a row bar, row edit and delete buttons, a new-item bar, hint windows and a caption panel over
 * it. The member model m_modelo reports row, state, activity and reset changes;
 * sincronizaLinhaAtual, aoMudarEstado and aoMudarAtivo react, and PosicionaControles places the
 * overlays afterwards. Pointer moves, clicks and navigation keys go the other way: moveParaLinha
 * settles any pending edit and then moves the dataset, and AcaoLinha and Inclui hand row actions
 * to the page's callbacks, with m_emAcao blocking a second action until the first returns. The
 * selected row is remembered as the values of its key fields, not as a row number. TMascaraEdicao
 * converts a field's edit mask into a Qt input mask and turns the edited text back into the stored
 * text.
 */
#include "components/utkvDBGrid.h"

#include "components/utkvDialogs.h"
#include "components/utkvRecursos.h"
#include "platform/Texto.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>

#include <exception>

using namespace plat;

namespace {

// The edit and delete buttons are 24 pixels each with a 1-pixel gap, so 24 + 1 + 24 = 49;
// PosicionaControles compares the space right of the last column with this width.
constexpr int kLarguraBotaoLinha = 24;   // each row button; the pair needs 49 pixels
// When the free space is too narrow, the buttons start this far left of the last column's edge;
// for example, with the edge at 300 and a 320-pixel viewport, 20 < 49, so the buttons start at
// 249.
constexpr int kDeslocaBotoes = 51;       // buttons moved over the last column when space lacks

// ---- Glyphs drawn when the library has no picture of that name ----

void pintaGlyph(QPainter& p, const QString& n, const QRectF& r, bool desabilitado)
{
    // Draws a simple vector glyph for the lower-case name n into r. A name matches exactly or by
    // its suffix; an unknown name draws nothing and leaves the pixmap transparent. All sizes are
    // fractions of the width, so r is taken to be square.
    p.setRenderHint(QPainter::Antialiasing);
    // Every colour goes through this lambda, so a disabled glyph is drawn entirely in one grey.
    auto cor = [desabilitado](const QColor& c) { return desabilitado ? QColor(150, 150, 150) : c; };
    const QColor verde = cor(QColor(0, 140, 0)), vermelho = cor(QColor(200, 0, 0)), azul = cor(QColor(0, 70, 170));
    const double w = r.width();
    // Each stroke uses round caps and joins and no fill. The filter glyph alone sets its own fill.
    auto caneta = [&](const QColor& c, double largura) {
        p.setPen(QPen(c, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    };
    if (n == QLatin1String("btnnovo") || n.endsWith(QLatin1String("_new"))) {
        // Plus sign, about 2.7 pixels thick in a 16-pixel square, with both bars inset 20% from
        // each edge.
        caneta(verde, w / 6);
        p.drawLine(QPointF(r.center().x(), r.top() + w * 0.2), QPointF(r.center().x(), r.bottom() - w * 0.2));
        p.drawLine(QPointF(r.left() + w * 0.2, r.center().y()), QPointF(r.right() - w * 0.2, r.center().y()));
    } else if (n == QLatin1String("btnedita") || n.endsWith(QLatin1String("_edit"))) {
        // Pencil: a blue diagonal, with a thinner grey line under its tip.
        caneta(azul, w / 7);
        p.drawLine(QPointF(r.left() + w * 0.25, r.bottom() - w * 0.25), QPointF(r.right() - w * 0.2, r.top() + w * 0.2));
        caneta(cor(QColor(90, 90, 90)), w / 12);
        p.drawLine(QPointF(r.left() + w * 0.15, r.bottom() - w * 0.1), QPointF(r.left() + w * 0.3, r.bottom() - w * 0.1));
    } else if (n == QLatin1String("btnexclui") || n.endsWith(QLatin1String("_del"))) {
        // Cross drawn inside the square shrunk by a quarter of its width on every side.
        caneta(vermelho, w / 7);
        const QRectF q = r.adjusted(w * 0.25, w * 0.25, -w * 0.25, -w * 0.25);
        p.drawLine(q.topLeft(), q.bottomRight());
        p.drawLine(q.topRight(), q.bottomLeft());
    } else if (n == QLatin1String("btnconfirma") || n.endsWith(QLatin1String("_ok"))) {
        // Check mark: a three-point polyline from the lower left to the upper right.
        caneta(verde, w / 7);
        p.drawPolyline(QPolygonF({QPointF(r.left() + w * 0.18, r.top() + w * 0.55),
                                  QPointF(r.left() + w * 0.42, r.top() + w * 0.78),
                                  QPointF(r.left() + w * 0.85, r.top() + w * 0.22)}));
    } else if (n == QLatin1String("btncancela") || n.endsWith(QLatin1String("_cancel"))) {
        // Circle inset 15%, crossed by a slash that runs from the lower left to the upper right
        // inside it.
        caneta(vermelho, w / 9);
        const QRectF c = r.adjusted(w * 0.15, w * 0.15, -w * 0.15, -w * 0.15);
        p.drawEllipse(c);
        p.drawLine(QPointF(c.left() + c.width() * 0.2, c.bottom() - c.height() * 0.2),
                   QPointF(c.right() - c.width() * 0.2, c.top() + c.height() * 0.2));
    } else if (n == QLatin1String("btnfiltra")) {
        // Funnel: a filled polygon with a thin dark outline. Only the exact name matches; there is
        // no suffix form.
        p.setPen(QPen(cor(QColor(60, 60, 60)), 1));
        p.setBrush(cor(QColor(70, 130, 200)));
        p.drawPolygon(QPolygonF({QPointF(r.left() + w * 0.1, r.top() + w * 0.15), QPointF(r.right() - w * 0.1, r.top() + w * 0.15),
                                 QPointF(r.center().x() + w * 0.08, r.center().y()),
                                 QPointF(r.center().x() + w * 0.08, r.bottom() - w * 0.1),
                                 QPointF(r.center().x() - w * 0.08, r.bottom() - w * 0.2),
                                 QPointF(r.center().x() - w * 0.08, r.center().y())}));
    }
}

} // namespace

// Returns the library picture under the name as given. Only when none exists is a glyph drawn,
// cached by the lower-case name, so each name is drawn once for the life of the process and the
// cache is never emptied.
QPixmap GlyphGrade(const QString& nome)
{
    QPixmap pm = RecursoImagem(nome);
    if (!pm.isNull()) return pm;
    // A pixmap can only be made under a GUI application, so without one an empty pixmap is
    // returned.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    static QHash<QString, QPixmap> cache;
    const QString n = nome.toLower();
    auto it = cache.constFind(n);
    if (it != cache.constEnd()) return *it;
    // Names with this prefix get a 48x16 strip of three frames, which a consumer cuts into three
    // 16-pixel images.
    if (n.startsWith(QLatin1String("ttkvdbgridselect_"))) {
        // A strip of three 16-pixel images: normal, disabled, pressed.
        pm = QPixmap(48, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        pintaGlyph(p, n, QRectF(0, 0, 16, 16), false);
        pintaGlyph(p, n, QRectF(16, 0, 16, 16), true);
        // The pressed frame is drawn one pixel right and one pixel down of its slot, so it looks
        // pushed in.
        pintaGlyph(p, n, QRectF(33, 1, 16, 16), false);
    } else {
        pm = QPixmap(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        pintaGlyph(p, n, QRectF(0, 0, 16, 16), false);
    }
    cache.insert(n, pm);
    return pm;
}

// ---- Row bar and new-item button -------------------------------------------------------------------

TtkvBarraLinha::TtkvBarraLinha(QWidget* parent) : QAbstractButton(parent)
{
    // The bar never takes the focus, so a click on it leaves the keyboard with the grid. Mouse
    // tracking lets moves without a button reach the grid's event filter, which updates the cell
    // hint.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void TtkvBarraLinha::paintEvent(QPaintEvent*)
{
    // Transparent: the row shows through; a thin frame marks it.
    QPainter p(this);
    QColor c = palette().color(QPalette::Highlight);
    // A pressed bar is twice as opaque (alpha 70 instead of 35); the frame uses alpha 200.
    c.setAlpha(isDown() ? 70 : 35);
    p.fillRect(rect(), c);
    c.setAlpha(200);
    p.setPen(c);
    // Shrinking by one pixel keeps the frame's right and bottom lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TtkvBarraLinha::mousePressEvent(QMouseEvent* e)
{
    // Only a press with the right button alone emits botaoDireito with the local position. The
    // base class never sees it, so the bar does not go down and no click follows.
    if (e->button() == Qt::RightButton && e->buttons() == Qt::RightButton) {
        emit botaoDireito(e->position().toPoint());
        e->accept();
        return;
    }
    QAbstractButton::mousePressEvent(e);
}

TtkvBotaoNovo::TtkvBotaoNovo(QWidget* parent) : QAbstractButton(parent)
{
    // The button never takes the focus away from the grid, and the pointer becomes a hand over it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TtkvBotaoNovo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A pressed button gets a Midlight background behind the glyph and text.
    if (isDown()) p.fillRect(rect(), palette().color(QPalette::Midlight));
    const QPixmap g = GlyphGrade(QStringLiteral("BTNNOVO"));
    // The glyph sits 18 pixels left of the indent, at least 2 from the edge, and the text starts
    // at the indent or just after the glyph; with an indent of 10 the glyph is at 2 and the text
    // at 20, with 40 they are at 22 and 40.
    int x = std::max(2, m_recuo - 18);
    if (!g.isNull()) p.drawPixmap(x, (height() - g.height()) / 2, g);
    // Enabled text is blue; disabled text uses the palette's disabled text colour.
    p.setPen(isEnabled() ? QColor(Qt::blue) : palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(QRect(std::max(m_recuo, x + 18), 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- Row indicator --------------------------------------------------------------------------------------

// The indicator column has a fixed width: the header never measures its rows' texts, which
// it would do again after every row added or removed.
class TtkvIndicadorLinhas : public QHeaderView {
public:
    explicit TtkvIndicadorLinhas(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}
    // Width 14 with the default row height, whatever texts the rows carry.
    QSize sizeHint() const override { return {14, defaultSectionSize()}; }
};

// ---- Cell drawing ---------------------------------------------------------------------------------------

class TtkvDelegateGrade : public QStyledItemDelegate {
public:
    // The delegate reads the grid's drawing state and its model directly. The grid is its parent,
    // so the delegate goes with it.
    explicit TtkvDelegateGrade(TtkvDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Three drawing modes. When OnDrawColumnCell is set and default drawing is off, the callback
    // alone draws the cell. When neither is set, the default drawing is used, with the grid's
    // selection colour on rows matching the selected key and on the row being inserted. When
    // default drawing is on, the default drawing runs first and the callback draws on top.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // Without highlight the style draws the current cell like any other, and the callback is
        // then told the cell is not highlighted.
        if (!m_grid->m_realce) opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const bool realcada = opt.state & QStyle::State_Selected;
        const int linha = index.row(), coluna = index.column();
        if (m_grid->OnDrawColumnCell && !m_grid->m_desenhoPadrao) {
            // Saving and restoring keeps pen, brush and clip changes made by the callback out of
            // the next cells.
            p->save();
            m_grid->OnDrawColumnCell(*m_grid, *p, opt.rect, linha, coluna, realcada);
            p->restore();
            return;
        }
        if (!m_grid->m_desenhoPadrao && !m_grid->OnDrawColumnCell) {
            TDataSet* ds = m_grid->DataSet();
            // The row being inserted has no key yet, so it is marked by being the current row in
            // dsInsert state.
            const bool inserindo = ds && ds->State() == dsInsert && linha == m_grid->m_modelo.LinhaAtual();
            if (inserindo || m_grid->LinhaSelecionada(linha)) {
                // The style's own selection fill is dropped so that m_corSelecao shows, and the
                // text is forced to black on it.
                opt.state &= ~QStyle::State_Selected;
                p->fillRect(opt.rect, m_grid->m_corSelecao);
                opt.palette.setColor(QPalette::Text, Qt::black);
            }
        }
        pintaPadrao(p, opt, index);
        if (m_grid->OnDrawColumnCell) {
            p->save();
            m_grid->OnDrawColumnCell(*m_grid, *p, opt.rect, linha, coluna, realcada);
            p->restore();
        }
    }

    // Ordinary columns use the standard drawing. Check columns draw the cell background without
    // its own indicator or text, then draw one indicator centred in the cell.
    void pintaPadrao(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const TtkvColunaGrade& col = m_grid->m_modelo.Coluna(index.column());
        if (!col.CheckColumn) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // A check box centred in the cell.
        QStyleOptionViewItem fundo = option;
        initStyleOption(&fundo, index);
        // Removing the indicator feature and the text leaves only the background, the selection
        // and the frame for drawItemViewItem.
        fundo.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        fundo.text.clear();
        const QWidget* w = option.widget;
        QStyle* st = w ? w->style() : QApplication::style();
        st->drawControl(QStyle::CE_ItemViewItem, &fundo, p, w);
        QStyleOptionViewItem marca = fundo;
        // The indicator takes the style's size and is centred on the cell, so its place does not
        // depend on the column width.
        marca.rect = QRect(0, 0, st->pixelMetric(QStyle::PM_IndicatorWidth, &fundo, w),
                           st->pixelMetric(QStyle::PM_IndicatorHeight, &fundo, w));
        marca.rect.moveCenter(option.rect.center());
        marca.state &= ~QStyle::State_HasFocus;
        // Any value other than Qt::Checked, including partial or invalid, is drawn as unchecked.
        marca.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        st->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &marca, p, w);
    }

    // A column with a pick list gets an editable combo box; any other column gets the standard
    // editor, limited by the field's mask or, for text fields, by its size. The editor is kept in
    // m_editor so that fechaEditor can write and close it later.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TtkvColunaGrade& col = m_grid->m_modelo.Coluna(index.column());
        QWidget* e = nullptr;
        if (!col.PickList.isEmpty()) {
            auto* cb = new QComboBox(parent);
            cb->setEditable(true);
            cb->addItems(col.PickList);
            cb->setFrame(false);
            e = cb;
        } else {
            e = QStyledItemDelegate::createEditor(parent, option, index);
            const TField* f = m_grid->m_modelo.CampoDaColuna(index.column());
            // The mask is read from the field each time an editor opens; a column without a field
            // gets an empty mask.
            const TMascaraEdicao mascara = f ? TMascaraEdicao::DaMascara(f->EditMask()) : TMascaraEdicao();
            if (auto* le = qobject_cast<QLineEdit*>(e); le && !mascara.Vazia()) {
                // The field's mask as it stands now (it may follow another field, as a CPF
                // follows the country).
                le->setInputMask(mascara.mascaraQt);
                // The raw field mask is stored on the editor. setEditorData and setModelData use
                // it both as a marker that the editor is masked and to rebuild the conversion when
                // writing.
                le->setProperty("dexMascaraCampo", f->EditMask());
            } else if (f && e && f->Size() > 0 && IsTextType(f->DataType())) {
                // maxLength is a QLineEdit property. On an editor without it, setProperty only
                // adds a dynamic property that limits nothing.
                e->setProperty("maxLength", f->Size());
            }
        }
        m_grid->m_editor = e;
        return e;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            // Because the combo box is editable, a stored value missing from the pick list is
            // still shown as its text.
            cb->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        if (auto* le = qobject_cast<QLineEdit*>(editor); le && le->property("dexMascaraCampo").isValid()) {
            // The stored characters fill the mask's input positions.
            le->setText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The typed text is written even when it is not one of the pick list's entries.
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, cb->currentText(), Qt::EditRole);
            return;
        }
        if (auto* le = qobject_cast<QLineEdit*>(editor); le && le->property("dexMascaraCampo").isValid()) {
            // The conversion is rebuilt from the mask the editor was created with, not from the
            // field's current mask, so text and positions line up.
            const TMascaraEdicao m = TMascaraEdicao::DaMascara(le->property("dexMascaraCampo").toString());
            model->setData(index, m.TextoGravado(le->text()), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    // For a check column, a left-button release toggles the value when the item is user-checkable.
    // Every other event on a check column is left unhandled and never reaches the base delegate,
    // whose own toggling would fire only on the indicator.
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // A check-box column toggles on a click anywhere in the cell (the box is centred).
        const TtkvColunaGrade& col = m_grid->m_modelo.Coluna(index.column());
        if (col.CheckColumn && (index.flags() & Qt::ItemIsUserCheckable) && e->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            const bool marcado = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // The result of setData is returned, so a write the model refuses reports the event as
            // not handled.
            return model->setData(index, marcado ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        if (col.CheckColumn) return false;
        return QStyledItemDelegate::editorEvent(e, model, option, index);
    }

private:
    TtkvDBGrid* m_grid;
};

// ---- Grid ---------------------------------------------------------------------------------------------

TtkvDBGrid::TtkvDBGrid(QWidget* parent) : QTableView(parent)
{
    // The initial selection colour equals the base colour, so selected rows look plain until
    // SetCorSelecao is called.
    m_corSelecao = palette().color(QPalette::Base);
    setModel(&m_modelo);
    m_delegate = new TtkvDelegateGrade(this);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setTabKeyNavigation(true);
    // The fixed-width header replaces the default one. Rows are one font height plus 6 pixels (a
    // 16-pixel font gives 22-pixel rows), and this height is also the scroll step and the new-item
    // bar's height base.
    setVerticalHeader(new TtkvIndicadorLinhas(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(12);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    // The bar is a child of the viewport, so RetanguloLinha's viewport coordinates apply to it
    // directly. Its events pass through the grid's filter for the cell hint.
    m_barra = new TtkvBarraLinha(viewport());
    m_barra->setObjectName(QStringLiteral("btnBarraLinha"));
    m_barra->hide();
    m_barra->installEventFilter(this);
    // The click carries no position, so the cursor's current position decides the column given to
    // AcaoLinha.
    connect(m_barra, &QAbstractButton::clicked, this, [this] {
        const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
        AcaoLinha(TtkvAcaoLinha::Selecionar, m_linhaBarra, colunaEm(pos.x()));
    });
    connect(m_barra, &TtkvBarraLinha::botaoDireito, this, [this](const QPoint& p) {
        // A right press on the bar shows the row hint for the column under the pointer.
        MostraDicaLinha(colunaEm(m_barra->mapTo(viewport(), p).x()));
    });

    // The row buttons live on the viewport and stay hidden until PosicionaControles shows them;
    // without focus they leave the keyboard with the grid.
    auto criaBotao = [this](const char* nome) {
        auto* b = new QToolButton(viewport());
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(16, 16));
        b->hide();
        b->installEventFilter(this);
        return b;
    };
    m_btnEditar = criaBotao("btnEditar");
    m_btnApagar = criaBotao("btnApagar");
    // Column -1 lets AcaoLinha keep the current column.
    connect(m_btnEditar, &QToolButton::clicked, this, [this] { AcaoLinha(TtkvAcaoLinha::Editar, m_linhaBarra, -1); });
    connect(m_btnApagar, &QToolButton::clicked, this, [this] { AcaoLinha(TtkvAcaoLinha::Apagar, m_linhaBarra, -1); });
    aplicaEstiloBotoes();

    // The new-item panel is a child of the grid, not the viewport, so it can also cover the
    // indicator column left of the rows. PosicionaControles places it in grid coordinates.
    m_pnlNovo = new QFrame(this);
    m_pnlNovo->setObjectName(QStringLiteral("pnlNovoItem"));
    m_pnlNovo->setFrameShape(QFrame::NoFrame);
    m_pnlNovo->setAutoFillBackground(true);
    m_pnlNovo->hide();
    m_btnNovo = new TtkvBotaoNovo(m_pnlNovo);
    m_btnNovo->setObjectName(QStringLiteral("btnNovoItem"));
    connect(m_btnNovo, &QAbstractButton::clicked, this, &TtkvDBGrid::Inclui);
    // An empty caption gives the button its default text.
    SetCaptionNovo(QString());

    auto criaDica = [this](const char* nome) {
        // Hints are tool-tip windows that ignore input, so the pointer keeps reaching the grid
        // under them. They use the tool-tip palette and a box frame.
        auto* l = new QLabel(this, Qt::ToolTip | Qt::WindowTransparentForInput);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
        pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
        l->setPalette(pal);
        l->setFrameShape(QFrame::Box);
        l->setMargin(0);
        l->setIndent(1);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->hide();
        return l;
    };
    m_dicaLinha = criaDica("dicaLinha");
    m_dicaCelula = criaDica("dicaCelula");
    m_timerDica.setSingleShot(true);
    // A single-shot timer hides the row hint after DuracaoDica milliseconds.
    connect(&m_timerDica, &QTimer::timeout, this, &TtkvDBGrid::EscondeDicaLinha);

    // The dataset's moves, state changes and opening or closing reach the grid only through these
    // model signals.
    connect(&m_modelo, &TtkvModeloDataSet::linhaAtualMudou, this, &TtkvDBGrid::sincronizaLinhaAtual);
    connect(&m_modelo, &TtkvModeloDataSet::estadoMudou, this, &TtkvDBGrid::aoMudarEstado);
    connect(&m_modelo, &TtkvModeloDataSet::ativoMudou, this, &TtkvDBGrid::aoMudarAtivo);
    connect(&m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the column widths and visibility are applied again, since the columns or
        // their fields may differ.
        aplicaColunas();
        // The view lays its rows out later; the current row must scroll into view now.
        executeDelayedItemsLayout();
        sincronizaLinhaAtual(m_modelo.LinhaAtual());
    });
    // Changed data can change row heights or visibility, so the overlays are placed again.
    connect(&m_modelo, &TtkvModeloDataSet::dadosMudaram, this, &TtkvDBGrid::PosicionaControles);
    // Errors the model catches are shown as the grid's error dialog.
    m_modelo.OnErro = [this](const QString& m) { mostraErro(m); };

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        if (OnTitleClick) OnTitleClick(*this, coluna);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int nova) {
        // During aplicaColunas the widths come from the model and are not written back to it; a
        // width the user drags is stored in the model and reported through OnColWidthsChanged.
        if (!m_aplicandoColunas) {
            m_modelo.DefineLargura(coluna, nova);
            if (OnColWidthsChanged) OnColWidthsChanged(*this);
        }
        PosicionaControles();
    });
    // Scrolling either way moves the bar, the buttons and the new-item panel with the rows.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PosicionaControles(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PosicionaControles(); });
    // Applying the default options sets the headers, lines, selection and edit triggers they
    // imply.
    SetOptions(m_opcoes);
}

TtkvDBGrid::~TtkvDBGrid()
{
    // A caption panel still paired with this grid loses its grid, and Acompanha then hides its
    // filter button.
    if (auto* cap = qobject_cast<TtkvDBGridCaption*>(m_caption.data())) {
        if (cap->m_grid == this) {
            cap->m_grid = nullptr;
            cap->Acompanha();
        }
    }
    // The model is a member: it must not reach the grid while the grid goes.
    m_modelo.OnErro = {};
    // The order matters: no error callback, no connections, no signals, and finally no data link,
    // so the dataset stops notifying the model before the grid's members go.
    m_modelo.disconnect(this);
    m_modelo.blockSignals(true);
    m_modelo.TDataLink::SetDataSource(nullptr);
}

void TtkvDBGrid::SetDataSource(TDataSource* fonte)
{
    // The remembered key belongs to the old dataset, so the selection is cleared along with the
    // data link.
    m_modelo.TDataLink::SetDataSource(fonte);
    m_chave.clear();
    m_temChave = false;
    PosicionaControles();
}

void TtkvDBGrid::SetColunas(std::vector<TtkvColunaGrade> colunas)
{
    // The columns are moved into the model, which owns them from then on.
    m_modelo.SetColunas(std::move(colunas));
}

// Applies visibility and width to each column. A column without a width gets room for its field's
// display width (at most 64 characters, 10 without a field) or for its title, whichever is wider;
// with a 7-pixel average character, 20 characters give 148, against 60 for a 50-pixel title.
void TtkvDBGrid::aplicaColunas()
{
    // The flag keeps the sectionResized handler from storing these widths back in the model.
    m_aplicandoColunas = true;
    const QFontMetrics fm(font());
    for (int c = 0; c < m_modelo.ColunaCount(); ++c) {
        const TtkvColunaGrade& col = m_modelo.Coluna(c);
        setColumnHidden(c, !col.Visible);
        int largura = col.Width;
        if (largura <= 0) {
            const TField* f = m_modelo.CampoDaColuna(c);
            // A display width of 0 is counted as one character, giving 15 pixels with 7-pixel
            // characters.
            const int caracteres = f ? std::min(f->DisplayWidth(), 64) : 10;
            largura = std::max(fm.averageCharWidth() * std::max(caracteres, 1) + 8,
                               fm.horizontalAdvance(m_modelo.headerData(c, Qt::Horizontal).toString()) + 10);
        }
        setColumnWidth(c, largura);
    }
    m_aplicandoColunas = false;
}

// Key field names are split on ';', trimmed, and emptied parts dropped, so " A; ;B " gives A and
// B. The repaint updates which rows appear selected.
void TtkvDBGrid::SetCamposChaves(const QString& campos)
{
    m_camposChaves.clear();
    for (const QString& c : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) m_camposChaves << c.trimmed();
    viewport()->update();
}

void TtkvDBGrid::SetCorSelecao(const QColor& cor)
{
    // The colour is used for selected and inserting rows in the delegate's own drawing mode.
    m_corSelecao = cor;
    viewport()->update();
}

void TtkvDBGrid::SetGridButtons(TtkvGridButtons botoes)
{
    m_botoes = botoes;
    // The filter button follows ggoFilter. updateGeometries follows ggoInsert, which changes the
    // new-item bar's height and the scroll range.
    if (auto* cap = qobject_cast<TtkvDBGridCaption*>(m_caption.data())) cap->Acompanha();
    updateGeometries();
    PosicionaControles();
}

void TtkvDBGrid::SetHabilitado(bool v)
{
    // A disabled grid hides its row bar and stops pointer tracking.
    m_habilitado = v;
    PosicionaControles();
}

void TtkvDBGrid::SetHasHighlight(bool v)
{
    // Turning highlight off strips the selected and focus states before cells are drawn.
    m_realce = v;
    viewport()->update();
}

void TtkvDBGrid::SetCaptionNovo(const QString& texto)
{
    m_captionNovo = texto;
    // The wording follows m_mensagemNovo; with ggsSelect and "Projeto" the button reads
    // "Selecionar um novo item (Projeto)".
    QString t = m_mensagemNovo == ggsSelect ? tr8("Selecionar um novo item") : tr8("Incluir um novo item");
    if (!texto.isEmpty()) t += QStringLiteral(" (") + texto + QStringLiteral(")");
    m_btnNovo->setText(t);
}

void TtkvDBGrid::SetEnmMessageSelect(TtkvGridMessageSelect m)
{
    m_mensagemNovo = m;
    // The stored caption is applied again so the new wording takes effect at once.
    SetCaptionNovo(m_captionNovo);
}

void TtkvDBGrid::SetEditaEmGrid(bool v)
{
    m_editaEmGrid = v;
    // Editing in the grid turns the row buttons into confirm and cancel while the dataset edits.
    aplicaEstiloBotoes();
    PosicionaControles();
}

void TtkvDBGrid::SetOptions(TtkvGridOptions o)
{
    m_opcoes = o;
    // Each option flag maps to a view setting. Grid lines show when either line flag is set, and
    // cells can be edited only with dgEditing.
    horizontalHeader()->setVisible(o & dgTitles);
    verticalHeader()->setVisible(o & dgIndicator);
    horizontalHeader()->setSectionResizeMode((o & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    setShowGrid(o & (dgColLines | dgRowLines));
    setSelectionBehavior((o & dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setEditTriggers((o & dgEditing) ? (QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                       | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed)
                                    : QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(o & dgTabs);
    updateGeometries();
    PosicionaControles();
}

// ---- State ---------------------------------------------------------------------------------------------

bool TtkvDBGrid::editando() const
{
    const TDataSet* ds = DataSet();
    // True while an active dataset is in edit or insert state; this is the state in which pending
    // edits must be settled.
    return ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert);
}

bool TtkvDBGrid::carregando() const
{
    const TDataSet* ds = DataSet();
    // While the dataset is opening or its controls are disabled, pointer tracking and hints are
    // suspended.
    return ds && (ds->ControlsDisabled() || ds->State() == dsOpening);
}

int TtkvDBGrid::alturaLinha() const
{
    return verticalHeader()->defaultSectionSize();
}

int TtkvDBGrid::alturaNovo() const
{
    // One row plus a 1-pixel line when the new-item bar is shown, 0 otherwise. Every computation
    // of the usable rows area subtracts it.
    return (m_botoes & ggoInsert) ? alturaLinha() + 1 : 0;
}

int TtkvDBGrid::primeiraColunaVisivel() const
{
    // Walks the header's visual order, so a moved column counts by where it stands, and returns
    // its logical index, or -1 when every column is hidden.
    for (int v = 0; v < horizontalHeader()->count(); ++v) {
        const int c = horizontalHeader()->logicalIndex(v);
        if (!isColumnHidden(c)) return c;
    }
    return -1;
}

int TtkvDBGrid::ultimaColunaVisivel() const
{
    for (int v = horizontalHeader()->count() - 1; v >= 0; --v) {
        const int c = horizontalHeader()->logicalIndex(v);
        if (!isColumnHidden(c)) return c;
    }
    return -1;
}

int TtkvDBGrid::colunaEm(int xViewport) const
{
    // Outside any column, the current column is used, then the first visible one.
    const int c = columnAt(xViewport);
    if (c >= 0) return c;
    const int atual = currentIndex().column();
    return atual >= 0 ? atual : primeiraColunaVisivel();
}

// The current row's rectangle across the visible columns in viewport coordinates, or empty when
// the row is out of range, no column is visible, or the row is scrolled off or starts under the
// new-item bar. A last column at 200 with width 100 gives a right edge of 298.
QRect TtkvDBGrid::RetanguloLinha(int linha) const
{
    if (linha < 0 || linha >= m_modelo.rowCount()) return {};
    const int c0 = primeiraColunaVisivel(), c1 = ultimaColunaVisivel();
    if (c0 < 0) return {};
    const int y = rowViewportPosition(linha);
    const int h = rowHeight(linha);
    // A row partly scrolled off the top still counts, so the bar can stick out above the viewport.
    if (y + h <= 0 || y >= viewport()->height() - alturaNovo()) return {};
    const int x0 = columnViewportPosition(c0);
    const int x1 = columnViewportPosition(c1) + columnWidth(c1) - 1;
    return QRect(QPoint(x0, y), QPoint(x1 - 1, y + h - 1));
}

void TtkvDBGrid::aplicaEstiloBotoes()
{
    // The chosen style is remembered so that PosicionaControles resets the icons only when the
    // mode actually changes.
    m_estiloConfirma = m_editaEmGrid && editando();
    if (m_estiloConfirma) {
        m_btnEditar->setIcon(GlyphGrade(QStringLiteral("BTNCONFIRMA")));
        m_btnEditar->setToolTip(tr8("Confirmar"));
        m_btnApagar->setIcon(GlyphGrade(QStringLiteral("BTNCANCELA")));
        m_btnApagar->setToolTip(tr8("Cancelar"));
    } else {
        m_btnEditar->setIcon(GlyphGrade(QStringLiteral("BTNEDITA")));
        m_btnEditar->setToolTip(tr8("Editar"));
        m_btnApagar->setIcon(GlyphGrade(QStringLiteral("BTNEXCLUI")));
        m_btnApagar->setToolTip(tr8("Apagar"));
    }
}

void TtkvDBGrid::PosicionaControles()
{
    // Nothing can be placed until the constructor has created the bar.
    if (!m_barra) return;
    const TDataSet* ds = DataSet();
    const bool temLinhas = ds && ds->Active() && m_modelo.rowCount() > 0;
    const int linha = temLinhas ? m_modelo.LinhaAtual() : -1;
    const QRect r = linha >= 0 ? RetanguloLinha(linha) : QRect();
    const bool ed = editando();
    // The row buttons and the bar act on the row recorded here.
    m_linhaBarra = linha;
    if (m_estiloConfirma != (m_editaEmGrid && ed)) aplicaEstiloBotoes();

    // Row bar: on the current row while browsing and tracking.
    const bool barra = !r.isEmpty() && !ed && m_habilitado && !m_emAcao;
    if (barra) m_barra->setGeometry(r);
    m_barra->setVisible(barra);

    // Row buttons just right of the last column, over it when the space lacks.
    const bool editar = !r.isEmpty() && ((m_botoes & ggoEdit) || m_estiloConfirma);
    const bool apagar = !r.isEmpty() && ((m_botoes & ggoDelete) || m_estiloConfirma);
    if (editar || apagar) {
        const int direita = r.right() + 2;   // the last column's right edge
        const int espaco = viewport()->width() - direita;
        int x = direita;
        // The edit button needs 49 pixels for both buttons, delete alone needs 24; with less space
        // both move 51 pixels left, over the last column.
        if (espaco < (editar ? 2 * kLarguraBotaoLinha + 1 : kLarguraBotaoLinha)) x -= kDeslocaBotoes;
        if (editar) m_btnEditar->setGeometry(x, r.top(), kLarguraBotaoLinha, r.height());
        if (apagar) m_btnApagar->setGeometry(editar ? x + kLarguraBotaoLinha + 1 : x, r.top(), kLarguraBotaoLinha, r.height());
        // Raising keeps the buttons above the bar and the cell editor.
        m_btnEditar->raise();
        m_btnApagar->raise();
    }
    m_btnEditar->setVisible(editar);
    m_btnApagar->setVisible(apagar);

    // New-item bar under the last fully visible row (under the titles without rows).
    if (m_botoes & ggoInsert) {
        const int h = alturaNovo();
        const int limite = viewport()->height() - h;
        int base = 0;
        const int n = m_modelo.rowCount();
        if (n > 0) {
            // Finds the last row that ends at or above the bar's top. With 22-pixel rows, a
            // 200-pixel viewport and a 23-pixel bar, the limit is 177: row 8 ends at 198 and is
            // skipped, and row 7 ends at 176, which becomes the bar's top.
            int ultima = rowAt(std::max(limite - 1, 0));
            // When the rows end above the limit, the search starts from the last row.
            if (ultima < 0) ultima = n - 1;
            while (ultima >= 0 && rowViewportPosition(ultima) + rowHeight(ultima) > limite) --ultima;
            if (ultima >= 0) base = rowViewportPosition(ultima) + rowHeight(ultima);
            if (base < 0) base = 0;
        }
        const int c0 = primeiraColunaVisivel(), c1 = ultimaColunaVisivel();
        // The panel starts at the grid's frame, covering the indicator column, while its text is
        // indented to where the first data column starts.
        const int esquerda = contentsRect().left();
        const int inicioDados = viewport()->x() + (c0 >= 0 ? columnViewportPosition(c0) : 0);
        const int fimDados = viewport()->x() + (c1 >= 0 ? columnViewportPosition(c1) + columnWidth(c1) - 2 : viewport()->width() - 1);
        // The panel is at least 60 pixels wide, even when the columns are narrower.
        m_pnlNovo->setGeometry(esquerda, viewport()->y() + base, std::max(fimDados - esquerda + 1, 60), h);
        m_btnNovo->setGeometry(0, 0, m_pnlNovo->width(), h);
        m_btnNovo->SetRecuo(inicioDados - esquerda + 2);
        m_pnlNovo->setVisible(true);
        m_pnlNovo->raise();
    } else {
        m_pnlNovo->setVisible(false);
    }
    if (auto* cap = m_caption.data()) (void)cap;
}

// After the view's own layout, the vertical range is extended by the new-item bar's height so the
// last row can scroll clear of it. With 30 rows of 22 pixels, a 200-pixel viewport and a 23-pixel
// bar, the maximum becomes 660 - 177 = 483.
void TtkvDBGrid::updateGeometries()
{
    const int posicao = verticalScrollBar()->value();
    QTableView::updateGeometries();
    // Rows scroll by pixels (one row per step): the new-item bar takes its height from the
    // rows' area, so the range grows by that much and the last row clears the bar.
    QScrollBar* sb = verticalScrollBar();
    // Rows scroll by pixels, but one arrow step still moves one whole row.
    sb->setSingleStep(alturaLinha());
    const int h = alturaNovo();
    if (h > 0 && m_modelo.rowCount() > 0) {
        const int maximo = std::max(0, verticalHeader()->length() - (viewport()->height() - h));
        if (maximo != sb->maximum()) sb->setRange(0, maximo);
        // The view's own layout clamps the position to its shorter range: put it back.
        if (posicao > sb->value() && posicao <= maximo) sb->setValue(posicao);
    }
    PosicionaControles();
}

int TtkvDBGrid::LinhasPorPagina() const
{
    // Rows that fit above the new-item bar, at least 1; for example, (200 - 23) / 22 = 8.
    return std::max(1, (viewport()->height() - alturaNovo()) / std::max(1, alturaLinha()));
}

// After Qt's own scrolling, a row whose bottom is hidden under the new-item bar is scrolled up by
// the overlap (a bottom at 190 with a limit of 177 scrolls 13 more). A row already at the top is
// left there, so its top stays visible.
void TtkvDBGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || alturaNovo() == 0) return;
    // Keep the row clear of the new-item bar.
    const int limite = viewport()->height() - alturaNovo();
    const int fundo = rowViewportPosition(index.row()) + rowHeight(index.row());
    if (fundo > limite && rowViewportPosition(index.row()) > 0) {
        QScrollBar* sb = verticalScrollBar();
        sb->setValue(std::min(sb->maximum(), sb->value() + fundo - limite));
    }
}

void TtkvDBGrid::scrollContentsBy(int dx, int dy)
{
    // Every scroll moves the overlays with the rows.
    QTableView::scrollContentsBy(dx, dy);
    PosicionaControles();
}

void TtkvDBGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    PosicionaControles();
    // A plain caption panel follows the grid's size and position.
    acompanhaCaption();
}

void TtkvDBGrid::moveEvent(QMoveEvent* e)
{
    QTableView::moveEvent(e);
    acompanhaCaption();
}

void TtkvDBGrid::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    PosicionaControles();
    acompanhaCaption();
}

void TtkvDBGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    // A new font changes the row height, which sets the scroll step and the new-item bar's height.
    if (e->type() == QEvent::FontChange) verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange) PosicionaControles();
}

// ---- Following the dataset ----------------------------------------------------------------------------

void TtkvDBGrid::sincronizaLinhaAtual(int linha)
{
    // While this flag is set, currentChanged does not move the dataset back, so showing the
    // dataset's row cannot start another move.
    m_sincronizando = true;
    if (linha < 0 || linha >= m_modelo.rowCount()) {
        // A row out of range, including -1 for a closed or empty dataset, leaves the view without
        // a current cell or selection.
        if (currentIndex().isValid()) selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        int coluna = currentIndex().column();
        // The current column is kept unless it is unset or now hidden.
        if (coluna < 0 || isColumnHidden(coluna)) coluna = primeiraColunaVisivel();
        if (coluna >= 0) {
            const QModelIndex alvo = m_modelo.index(linha, coluna);
            if (currentIndex() != alvo)
                selectionModel()->setCurrentIndex(alvo, QItemSelectionModel::ClearAndSelect
                                                            | ((m_opcoes & dgRowSelect) ? QItemSelectionModel::Rows
                                                                                         : QItemSelectionModel::NoUpdate));
            // Scrolling needs laid-out rows, so a hidden grid only sets its current cell.
            if (isVisible()) scrollTo(alvo);
        }
    }
    m_sincronizando = false;
    PosicionaControles();
}

void TtkvDBGrid::aoMudarEstado()
{
    // The dataset left editing (a post or cancel from elsewhere): the open cell editor goes.
    if (!editando()) fechaEditor(false);
    aplicaEstiloBotoes();
    PosicionaControles();
    // Every change of state (post, cancel, start of an edit or insert) selects the current row.
    SelecionaLinhaAtual();
}

void TtkvDBGrid::aoMudarAtivo(bool ativo)
{
    // Opening the data clears the selected key (the opening itself selects nothing).
    (void)ativo;
    m_chave.clear();
    m_temChave = false;
    EscondeDicaLinha();
    EscondeDicaCelula();
    PosicionaControles();
}

// ---- Selection -----------------------------------------------------------------------------------------

void TtkvDBGrid::LimpaSelecao()
{
    // Only the remembered key is cleared; the current row stays.
    m_chave.clear();
    m_temChave = false;
    viewport()->update();
}

void TtkvDBGrid::SelecionaLinhaAtual()
{
    const int linha = m_modelo.LinhaAtual();
    // The key is the current row's values of the key fields. With no current row, m_temChave is
    // false and nothing is selected.
    m_chave = m_modelo.ValoresDaLinha(linha, m_camposChaves);
    m_temChave = linha >= 0;
    // OnChangeRecord runs on every selection, including after each dataset state change.
    if (OnChangeRecord) OnChangeRecord(*this);
    viewport()->update();
}

bool TtkvDBGrid::LinhaSelecionada(int linha) const
{
    // Without key fields no row ever appears selected, even though a row is remembered.
    if (!m_temChave || m_camposChaves.isEmpty()) return false;
    const QVariantList v = m_modelo.ValoresDaLinha(linha, m_camposChaves);
    if (v.size() != m_chave.size()) return false;
    for (int i = 0; i < v.size(); ++i) {
        const QVariant& a = v[i];
        const QVariant& b = m_chave[i];
        if (a.isValid() != b.isValid()) return false;
        // Values match when both are null, when they are equal as variants, or when they are equal
        // as text, so the integer 5 matches "5".
        if (a.isValid() && a != b && a.toString() != b.toString()) return false;
    }
    return true;
}

// ---- Row actions ----------------------------------------------------------------------------------------

void TtkvDBGrid::mostraErro(const QString& texto)
{
    // Errors appear as a modal error dialog with a single OK button.
    MensagemDlg(texto, tmError, {bmOK}, 0);
}

// Settles an edit or insert before the dataset moves. The cell editor and the data-aware controls
// write their values, then the record is posted if any data field (not auto-increment) holds a
// value, and cancelled otherwise, so a blank new row is dropped. An exception from Post reaches
// the caller.
void TtkvDBGrid::AcertaEdicaoPendente()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || (ds->State() != dsEdit && ds->State() != dsInsert)) return;
    // An open cell editor writes its text first.
    fechaEditor(true);
    // Writing the cell editor can itself end the edit, so the state is checked again.
    if (ds->State() != dsEdit && ds->State() != dsInsert) return;
    // The dataset asks its controls for their pending edits, so typed but unwritten values count.
    ds->UpdateRecord();
    bool temValor = false;
    for (int i = 0; i < ds->FieldCount() && !temValor; ++i) {
        const TField& f = ds->Fields(i);
        if (f.FieldKind() != fkData || f.DataType() == ftAutoInc) continue;
        if (f.IsNull()) continue;
        // An empty text counts as no value, like a null.
        if (IsTextType(f.DataType()) && f.AsString().isEmpty()) continue;
        temValor = true;
    }
    if (temValor) ds->Post();
    else ds->Cancel();
}

void TtkvDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Qt closes editors itself (Enter, Tab, a click elsewhere), so the reference is dropped here
    // as well.
    if (editor == m_editor) m_editor = nullptr;
    QTableView::closeEditor(editor, hint);
}

void TtkvDBGrid::fechaEditor(bool grava)
{
    QWidget* ed = m_editor.data();
    if (!ed || state() != QAbstractItemView::EditingState) return;
    // The reference is cleared before writing, so a state change caused by the write that calls
    // fechaEditor again finds no editor.
    m_editor = nullptr;
    if (grava) commitData(ed);
    closeEditor(ed, QAbstractItemDelegate::NoHint);
}

// Moves the dataset to a view row after settling any pending edit. The target's bookmark is taken
// first, because posting or cancelling can change the rows. Afterwards the view follows the row
// the dataset actually reached, which after an abort or error is the old one.
void TtkvDBGrid::moveParaLinha(int linha, bool peloTeclado)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || linha < 0 || linha >= ds->ViewRowCount()) return;
    if (linha == ds->CurrentViewRow()) return;
    const TBookmark alvo = ds->ViewBookmark(linha);
    try {
        if (editando()) AcertaEdicaoPendente();
        if (!alvo.IsNull() && ds->BookmarkValid(alvo) && ds->GetBookmark() != alvo) ds->GotoBookmark(alvo);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
    sincronizaLinhaAtual(m_modelo.LinhaAtual());
    // After keyboard moves the pointer follows, so pointer tracking does not pull the dataset back
    // to where the pointer rests.
    if (peloTeclado) ponteiroParaLinha(m_modelo.LinhaAtual());
}

void TtkvDBGrid::AcaoLinha(TtkvAcaoLinha acao, int linha, int coluna)
{
    // A second action during a callback is ignored, for example a double click while OnEdit shows
    // a dialog.
    if (m_emAcao) return;   // the clicked button waits for its handler
    TDataSet* ds = DataSet();
    // Row actions need an active dataset in browse, edit or insert state; otherwise the empty-data
    // message is shown, or m_msgVazio when set.
    if (!ds || !ds->Active()
        || (ds->State() != dsBrowse && ds->State() != dsEdit && ds->State() != dsInsert)) {
        mostraErro(m_msgVazio.isEmpty() ? tr8("Banco desconectado ou vazio") : m_msgVazio);
        return;
    }
    m_emAcao = true;
    // On every way out, the destructor clears m_emAcao and places the controls again, which shows
    // the bar hidden during the action.
    struct Fim {
        TtkvDBGrid& g;
        ~Fim() { g.m_emAcao = false; g.PosicionaControles(); }
    } fim{*this};
    try {
        // Row -1, the default in keyPressEvent, acts on the current row without moving.
        if (linha >= 0 && linha != ds->CurrentViewRow()) {
            // Another row: settle what is pending there, then move.
            const TBookmark alvo = ds->ViewBookmark(linha);
            AcertaEdicaoPendente();
            if (!alvo.IsNull() && ds->BookmarkValid(alvo)) ds->GotoBookmark(alvo);
        }
    } catch (const EAbort&) {
        // When settling or moving fails, the action does not run on the wrong row.
        return;
    } catch (const std::exception& e) {
        mostraErro(QString::fromUtf8(e.what()));
        return;
    }
    const int atual = m_modelo.LinhaAtual();
    if (coluna < 0) coluna = currentIndex().column() >= 0 ? currentIndex().column() : primeiraColunaVisivel();
    if (atual >= 0 && coluna >= 0) {
        m_sincronizando = true;
        // The current cell is set under the sync flag, so currentChanged does not try to move the
        // dataset again.
        selectionModel()->setCurrentIndex(m_modelo.index(atual, coluna),
                                          QItemSelectionModel::ClearAndSelect
                                              | ((m_opcoes & dgRowSelect) ? QItemSelectionModel::Rows
                                                                           : QItemSelectionModel::NoUpdate));
        m_sincronizando = false;
    }
    setFocus();
    // The acted-on row becomes the selected key before the callback runs, so the callback finds it
    // selected.
    SelecionaLinhaAtual();
    try {
        switch (acao) {
        case TtkvAcaoLinha::Editar:
            // The bar is hidden before Editar and Selecionar, so it does not cover the row while
            // their callbacks run.
            m_barra->hide();
            if (OnEdit) OnEdit(*this);
            break;
        case TtkvAcaoLinha::Apagar:
            if (OnDelete) OnDelete(*this);
            break;
        case TtkvAcaoLinha::Selecionar:
            m_barra->hide();
            if (OnSelect) OnSelect(*this);
            break;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
}

void TtkvDBGrid::Inclui()
{
    // Shares m_emAcao with the row actions, so an insert cannot start while a row action runs, or
    // the other way round.
    if (m_emAcao) return;
    m_emAcao = true;
    struct Fim {
        TtkvDBGrid& g;
        ~Fim() { g.m_emAcao = false; g.PosicionaControles(); }
    } fim{*this};
    try {
        if (OnInsert) OnInsert(*this);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
}

// ---- Pointer and keyboard --------------------------------------------------------------------------------

void TtkvDBGrid::rastreiaPonteiro(const QPoint& pos, Qt::KeyboardModifiers mods)
{
    // Moving the pointer over a row makes it the dataset's current row, but only while browsing
    // with the grid enabled and idle.
    if (!m_habilitado || m_emAcao || editando() || carregando()) return;
    const int linha = rowAt(pos.y());
    if (linha < 0 || linha == m_modelo.LinhaAtual()) return;
    // The new-item bar covers the rows beneath it, so the pointer there tracks nothing.
    if (pos.y() >= viewport()->height() - alturaNovo()) return;
    moveParaLinha(linha, false);
    // When the move failed or landed elsewhere, OnSelectChange is not called.
    if (m_modelo.LinhaAtual() != linha) return;
    if (OnSelectChange) {
        const int c = colunaEm(pos.x());
        // The callback gets the bar, its top, and the x position of the column under the pointer
        // in viewport coordinates.
        OnSelectChange(*this, m_barra, mods, m_barra->y(), c >= 0 ? columnViewportPosition(c) : 0);
    }
}

// Shows a cell's full text in a hint window when it is wider than its column minus the style's
// margins, placed over the cell or, with m_dicaAbaixo, just below it. The same cell with its hint
// already shown is left alone.
void TtkvDBGrid::atualizaDicaCelula(const QPoint& pos)
{
    if (!m_dicaColuna || carregando() || !isVisible()) {
        EscondeDicaCelula();
        return;
    }
    const QModelIndex idx = indexAt(pos);
    if (!idx.isValid() || pos.y() >= viewport()->height() - alturaNovo()) {
        EscondeDicaCelula();
        return;
    }
    if (m_dicaCelula->isVisible() && idx == m_celulaDica) return;
    EscondeDicaCelula();
    const QString texto = m_modelo.data(idx, Qt::DisplayRole).toString();
    const QFontMetrics fm(font());
    const int margem = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // A text that fits shows no hint; for example, 90 pixels of text with 3-pixel margins needs a
    // column of at least 96.
    if (texto.isEmpty() || fm.horizontalAdvance(texto) + 2 * margem <= columnWidth(idx.column())) return;
    const QRect celula = visualRect(idx);
    const int altura = std::max(rowHeight(idx.row()) - 2, fm.height());
    QPoint canto = celula.topLeft() + QPoint(0, 1);
    if (m_dicaAbaixo) canto = celula.bottomLeft() + QPoint(0, 1);
    m_dicaCelula->setFont(font());
    m_dicaCelula->setText(texto + QStringLiteral("  "));
    // The hint is a top-level window, so its place is mapped to screen coordinates; the two spaces
    // and 2 pixels leave room after the text.
    m_dicaCelula->setGeometry(QRect(viewport()->mapToGlobal(canto),
                                    QSize(fm.horizontalAdvance(texto + QStringLiteral("  ")) + 2, altura)));
    m_celulaDica = idx;
    m_dicaCelula->show();
}

void TtkvDBGrid::EscondeDicaCelula()
{
    m_dicaCelula->hide();
    m_celulaDica = QPersistentModelIndex();
}

void TtkvDBGrid::mouseMoveEvent(QMouseEvent* e)
{
    QTableView::mouseMoveEvent(e);
    // Rows follow the pointer only while no button is held, so a drag does not move the dataset.
    if (e->buttons() == Qt::NoButton) rastreiaPonteiro(e->position().toPoint(), e->modifiers());
    atualizaDicaCelula(e->position().toPoint());
}

void TtkvDBGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const int linha = rowAt(pos.y());
    // A left click on another row during an edit settles that row first. When the move fails (the
    // post was refused), the click is swallowed so Qt does not change the current cell.
    if (editando() && linha >= 0 && linha != m_modelo.LinhaAtual() && e->button() == Qt::LeftButton) {
        // A click on another row while a row is edited settles that row first.
        moveParaLinha(linha, false);
        if (m_modelo.LinhaAtual() != linha) return;
    }
    QTableView::mousePressEvent(e);
}

bool TtkvDBGrid::viewportEvent(QEvent* e)
{
    // The cell hint goes when the pointer leaves the rows area, including onto the headers.
    if (e->type() == QEvent::Leave) EscondeDicaCelula();
    return QTableView::viewportEvent(e);
}

bool TtkvDBGrid::eventFilter(QObject* o, QEvent* e)
{
    // The pointer over the bar or a row button is still over its row and cell.
    if ((o == m_barra || o == m_btnEditar || o == m_btnApagar) && e->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Over the bar the pointer still points at a cell, so the cell hint updates; over a row
        // button it hides.
        if (o == m_barra) atualizaDicaCelula(m_barra->mapTo(viewport(), me->position().toPoint()));
        else EscondeDicaCelula();
    }
    return QTableView::eventFilter(o, e);
}

void TtkvDBGrid::leaveEvent(QEvent* e)
{
    QTableView::leaveEvent(e);
    EscondeDicaCelula();
    // The row hint stays while the pointer is on the grid or one of its windows.
    QWidget* sob = QApplication::widgetAt(QCursor::pos());
    // The pointer may have moved onto the bar or a row button, which are child widgets; only
    // leaving the grid altogether hides the row hint.
    if (!sob || (sob != this && !isAncestorOf(sob))) EscondeDicaLinha();
}

void TtkvDBGrid::ponteiroParaLinha(int linha)
{
    // The pointer follows the keyboard so that tracking agrees with it; where the platform
    // does not let a program move the pointer this does nothing.
    if (!m_habilitado || !isVisible() || window() != QApplication::activeWindow()) return;
    const QRect r = RetanguloLinha(linha);
    if (r.isEmpty()) return;
    int x = r.left();
    if (currentIndex().isValid()) x = columnViewportPosition(currentIndex().column());
    // The pointer lands one pixel inside the current column, at the row's vertical centre.
    QCursor::setPos(viewport()->mapToGlobal(QPoint(x + 1, r.top() + r.height() / 2)));
}

// Handles the row keys itself by moving the dataset, not the view. Home and End count only with
// Ctrl or in row-select mode; otherwise Qt uses them to move within the row. A target past either
// end is clamped, so PageDown from row 5 with 8 rows per page and 10 rows goes to row 9.
bool TtkvDBGrid::navega(QKeyEvent* e)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return false;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool linhaInteira = m_opcoes & dgRowSelect;
    int alvo = -1;
    const int atual = ds->CurrentViewRow();
    const int n = ds->ViewRowCount();
    const int pagina = LinhasPorPagina();
    switch (e->key()) {
    case Qt::Key_Up: alvo = atual - 1; break;
    case Qt::Key_Down: alvo = atual + 1; break;
    case Qt::Key_PageUp: alvo = atual - pagina; break;
    case Qt::Key_PageDown: alvo = atual + pagina; break;
    case Qt::Key_Home: if (!ctrl && !linhaInteira) return false; alvo = 0; break;
    case Qt::Key_End: if (!ctrl && !linhaInteira) return false; alvo = n - 1; break;
    // Scroll Lock keeps the row and only brings the pointer back to it.
    case Qt::Key_ScrollLock: alvo = atual; break;
    default: return false;
    }
    // With no rows the key is still consumed, so Qt does not handle it.
    if (n == 0) return true;
    alvo = std::clamp(alvo, 0, n - 1);
    // An open cell editor writes its text before the row changes.
    fechaEditor(true);
    if (alvo != atual) moveParaLinha(alvo, true);
    else ponteiroParaLinha(atual);
    return true;
}

void TtkvDBGrid::keyPressEvent(QKeyEvent* e)
{
    // Row keys handled by navega never reach Qt's own navigation.
    if (navega(e)) {
        e->accept();
        return;
    }
    TDataSet* ds = DataSet();
    try {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With a cell editor open, Enter falls through to Qt, which writes the editor and
            // closes it.
            if (state() == QAbstractItemView::EditingState) break;
            // editando also checks that the dataset exists, so ds is never null past this test.
            if (editando()) {
                ds->Post();   // the change of state selects the posted row
            } else {
                // Enter while browsing selects the current row, which calls OnChangeRecord.
                SelecionaLinhaAtual();
            }
            e->accept();
            return;
        case Qt::Key_Escape:
            // Escape with a cell editor open first goes to Qt to discard the editor; a second
            // Escape cancels the record.
            if (editando() && state() != QAbstractItemView::EditingState) {
                ds->Cancel();
                e->accept();
                return;
            }
            break;
        case Qt::Key_Delete:
            // Ctrl+Delete is the delete button: the page decides, the grid deletes nothing.
            if ((e->modifiers() & Qt::ControlModifier) && (m_botoes & ggoDelete) && !editando()) {
                AcaoLinha(TtkvAcaoLinha::Apagar);
                e->accept();
                return;
            }
            break;
        default:
            break;
        }
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& ex) {
        mostraErro(QString::fromUtf8(ex.what()));
        return;
    }
    QTableView::keyPressEvent(e);
}

void TtkvDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Only moves the user makes in the view move the dataset; syncing from the dataset, model
    // reorganising and an invalid index do not.
    if (m_sincronizando || m_modelo.Reorganizando() || !current.isValid()) return;
    if (current.row() != m_modelo.LinhaAtual()) moveParaLinha(current.row(), false);
}

// ---- Row hint ---------------------------------------------------------------------------------------------

QString TtkvDBGrid::QuebraTextoDica(const QString& texto, const QFontMetrics& fm, int largura)
{
    QString out;
    out.reserve(texto.size() + 8);
    int acumulado = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto[i];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            out += QLatin1Char('\n');
            if (ch == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n')) ++i;
            acumulado = 0;
            continue;
        }
        const int w = fm.horizontalAdvance(ch);
        if (acumulado > 0 && acumulado + w > largura) {
            out += QLatin1Char('\n');
            acumulado = 0;
        }
        out += ch;
        acumulado += w;
    }
    return out;
}

int TtkvDBGrid::DuracaoDica(const QString& textoQuebrado)
{
    // 30 ms per character, line breaks included, plus 2 seconds; 100 characters stay 5 seconds.
    return int(textoQuebrado.size()) * 30 + 2000;
}

void TtkvDBGrid::MostraDicaLinha(int coluna)
{
    // Without evtGridHintEvent no row hint is ever shown.
    if (carregando() || !isVisible() || !isEnabled() || !evtGridHintEvent) return;
    QString texto;
    // The callback fills the text by reference; leaving it empty hides any row hint shown.
    evtGridHintEvent(*this, coluna, texto);
    if (texto.isEmpty()) {
        EscondeDicaLinha();
        return;
    }
    EscondeDicaCelula();
    // The hint goes under the current row's rectangle, so a row that is scrolled off shows no
    // hint.
    const QRect barra = RetanguloLinha(m_modelo.LinhaAtual());
    if (barra.isEmpty()) return;
    const QFontMetrics fm(m_dicaLinha->font());
    const QString quebrado = QuebraTextoDica(texto, fm, barra.width());
    const int linhas = int(quebrado.count(QLatin1Char('\n'))) + 1;
    m_dicaLinha->setText(quebrado);
    // As wide as the row, as tall as its wrapped lines plus 2 pixels, placed in screen
    // coordinates.
    m_dicaLinha->setGeometry(QRect(viewport()->mapToGlobal(QPoint(barra.left(), barra.bottom() + 1)),
                                   QSize(barra.width(), linhas * fm.height() + 2)));
    m_dicaLinha->show();
    m_dicaLinha->raise();
    m_timerDica.start(DuracaoDica(quebrado));
}

void TtkvDBGrid::EscondeDicaLinha()
{
    m_timerDica.stop();
    m_dicaLinha->hide();
}

// ---- Caption bar -------------------------------------------------------------------------------------------

void TtkvDBGrid::SetCaption(QWidget* painel)
{
    // A caption panel pairs through its own SetGrid, which sets both sides. Any other widget
    // replaces the current caption, after unpairing a caption panel that pointed here.
    if (auto* cap = qobject_cast<TtkvDBGridCaption*>(painel)) {
        cap->SetGrid(this);
        return;
    }
    if (auto* antiga = qobject_cast<TtkvDBGridCaption*>(m_caption.data()); antiga && antiga->m_grid == this) {
        antiga->m_grid = nullptr;
        antiga->Acompanha();
    }
    m_caption = painel;
    acompanhaCaption();
}

// A caption panel places itself. A plain panel is put directly above the grid, at its width, only
// when it is a sibling of the grid and no layout of the parent holds it.
void TtkvDBGrid::acompanhaCaption()
{
    if (auto* cap = qobject_cast<TtkvDBGridCaption*>(m_caption.data())) {
        cap->Acompanha();
        return;
    }
    // A plain panel: only placed above the grid.
    QWidget* p = m_caption.data();
    if (!p || !p->parentWidget() || p->parentWidget() != parentWidget()) return;
    if (p->parentWidget()->layout() && p->parentWidget()->layout()->indexOf(p) >= 0) return;
    p->setGeometry(x(), y() - p->height(), width(), p->height());
}

namespace {

// Searches a layout and the layouts nested in it for the widget; an item holding a widget has no
// layout and stops that branch.
bool noLayout(const QLayout* layout, const QWidget* w)
{
    if (!layout) return false;
    if (layout->indexOf(const_cast<QWidget*>(w)) >= 0) return true;
    for (int i = 0; i < layout->count(); ++i)
        if (noLayout(layout->itemAt(i)->layout(), w)) return true;
    return false;
}

} // namespace

TtkvDBGridCaption::TtkvDBGridCaption(QWidget* parent) : QFrame(parent)
{
    // Fixed height, so the grid's height never has to change to make room for it.
    setFixedHeight(26);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    m_rotulo = new QLabel(this);
    m_rotulo->setObjectName(QStringLiteral("lblCaption"));
    QFont f(QStringLiteral("MS Sans Serif"), 10);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    m_rotulo->setFont(f);
    m_rotulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_btnFiltro = new QToolButton(this);
    m_btnFiltro->setObjectName(QStringLiteral("btnFiltrar"));
    m_btnFiltro->setAutoRaise(true);
    m_btnFiltro->setIcon(GlyphGrade(QStringLiteral("BTNFILTRA")));
    m_btnFiltro->setToolTip(tr8("Filtrar"));
    m_btnFiltro->setFocusPolicy(Qt::NoFocus);
    // The filter button stays hidden until Acompanha finds a grid with ggoFilter.
    m_btnFiltro->hide();
    connect(m_btnFiltro, &QToolButton::clicked, this, [this] {
        // The click calls the paired grid's OnFilter and shows errors as the grid does, and does
        // nothing without a grid or callback.
        TtkvDBGrid* g = m_grid.data();
        if (!g || !g->OnFilter) return;
        try {
            g->OnFilter(*g);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            g->mostraErro(QString::fromUtf8(e.what()));
        }
    });
}

TtkvDBGridCaption::~TtkvDBGridCaption()
{
    // A grid still pointing at this panel drops the pointer, so it never reaches a destroyed
    // panel.
    if (TtkvDBGrid* g = m_grid.data(); g && g->m_caption == this) g->m_caption = nullptr;
}

QString TtkvDBGridCaption::Caption() const { return m_rotulo->text(); }

void TtkvDBGridCaption::SetCaption(const QString& texto) { m_rotulo->setText(texto); }

// Keeps the pairing two-way: the grid's m_caption and the panel's m_grid point at each other. The
// old grid lets go of this panel, and a panel that the new grid had is unpaired and updated.
void TtkvDBGridCaption::SetGrid(TtkvDBGrid* grid)
{
    if (m_grid == grid) {
        // Pairing with the same grid again only updates place and button.
        Acompanha();
        return;
    }
    if (TtkvDBGrid* antigo = m_grid.data(); antigo && antigo->m_caption == this) antigo->m_caption = nullptr;
    m_grid = grid;
    if (grid) {
        if (auto* outra = qobject_cast<TtkvDBGridCaption*>(grid->m_caption.data()); outra && outra != this)
            outra->m_grid = nullptr, outra->Acompanha();
        grid->m_caption = this;
    }
    Acompanha();
}

// Shows the filter button when the grid asks for it, and places the panel just above the grid at
// its width unless a layout manages the panel.
void TtkvDBGridCaption::Acompanha()
{
    TtkvDBGrid* g = m_grid.data();
    m_btnFiltro->setVisible(g && (g->GridButtons() & ggoFilter));
    if (!g || !parentWidget()) return;
    if (noLayout(parentWidget()->layout(), this)) return;
    // When the grid has another parent, its position is converted through the window into this
    // panel's parent's coordinates.
    const QPoint canto = g->parentWidget() == parentWidget()
        ? g->pos()
        : (g->parentWidget() ? g->parentWidget()->mapTo(window(), g->pos()) - parentWidget()->mapTo(window(), QPoint(0, 0))
                             : g->pos());
    setGeometry(canto.x(), canto.y() - height(), g->width(), height());
}

void TtkvDBGridCaption::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    const int h = height();
    // A 43-pixel button on the right with a 1-pixel margin, and the label from 6 up to 45 pixels
    // short of the right edge; a 300-pixel panel puts the button at 256 and gives the label 249.
    m_btnFiltro->setGeometry(width() - 1 - 43, 1, 43, h - 2);
    m_rotulo->setGeometry(6, 0, std::max(0, width() - 6 - 45), h);
}

// ---- Edit masks -------------------------------------------------------------------------------------------

TMascaraEdicao TMascaraEdicao::DaMascara(const QString& mascaraCampo)
{
    TMascaraEdicao m;
    if (mascaraCampo.isEmpty()) return m;
    // "mask;store literals;blank": the parts after the mask are optional.
    QString corpo = mascaraCampo;
    QChar branco = QLatin1Char('_');
    QStringList partes;
    {
        // Split on the last two unescaped ';'.
        QString atual;
        // Splits at each ';' that is not escaped. Escapes stay in the parts, so the mask part
        // still marks its escaped literals.
        for (int i = 0; i < corpo.size(); ++i) {
            if (corpo[i] == QLatin1Char('\\') && i + 1 < corpo.size()) {
                atual += corpo[i];
                atual += corpo[++i];
                continue;
            }
            if (corpo[i] == QLatin1Char(';')) {
                partes << atual;
                atual.clear();
                continue;
            }
            atual += corpo[i];
        }
        partes << atual;
    }
    corpo = partes.value(0);
    // Any second part other than "0", an empty one included, stores the literals; with no second
    // part the member keeps its default.
    if (partes.size() > 1) m.gravaLiterais = partes[1].trimmed() != QLatin1String("0");
    // The blank is the first character of the third part, '_' when that part is missing or empty.
    if (partes.size() > 2 && !partes[2].isEmpty()) branco = partes[2][0];
    QString qt;
    for (int i = 0; i < corpo.size(); ++i) {
        const QChar c = corpo[i];
        // An escaped character is a literal in both masks and takes one position.
        if (c == QLatin1Char('\\') && i + 1 < corpo.size()) {
            const QChar lit = corpo[++i];
            qt += QLatin1Char('\\');
            qt += lit;
            m.posicoes << QString(lit);
            continue;
        }
        switch (c.unicode()) {
        case '9': qt += QLatin1Char('0'); m.posicoes << QString(); break;   // optional digit
        case '0': qt += QLatin1Char('9'); m.posicoes << QString(); break;   // required digit
        case 'L': qt += QLatin1Char('A'); m.posicoes << QString(); break;
        case 'l': qt += QLatin1Char('a'); m.posicoes << QString(); break;
        case 'A': qt += QLatin1Char('N'); m.posicoes << QString(); break;
        case 'a': qt += QLatin1Char('n'); m.posicoes << QString(); break;
        case 'C': qt += QLatin1Char('X'); m.posicoes << QString(); break;
        case 'c': qt += QLatin1Char('x'); m.posicoes << QString(); break;
        default:
            // Anything else is a literal; Qt's own mask characters are escaped.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!{}[]").contains(c)) qt += QLatin1Char('\\');
            qt += c;
            // Each literal takes one position, so positions line up with the editor's characters.
            m.posicoes << QString(c);
            break;
        }
    }
    // Qt's form puts the blank character after ';'.
    m.mascaraQt = qt + QLatin1Char(';') + branco;
    return m;
}

// With literals stored, the edited text is kept as it is, only trimmed. Otherwise each character
// equal to the literal at its position, and any whitespace, is dropped; "123.456-78" typed in
// "000.000-00" gives "12345678".
QString TMascaraEdicao::TextoGravado(const QString& textoEditor) const
{
    if (gravaLiterais) return textoEditor.trimmed();
    QString r;
    for (int i = 0; i < textoEditor.size(); ++i) {
        const QString lit = posicoes.value(i);
        // A typed character that differs from the literal at its position is kept.
        if (!lit.isEmpty() && textoEditor[i] == lit[0]) continue;
        if (textoEditor[i].isSpace()) continue;
        r += textoEditor[i];
    }
    return r;
}
