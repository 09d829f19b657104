/*
 * Draws and drives the round push buttons. TtkvBotaoCircular paints a shaded ellipse with a glyph
 * slice chosen by state, and it answers only clicks inside the ellipse. TtkvButton places that
 * face above a caption label, widens itself to fit the caption, and sends every way of pressing it
 * through press(). Those ways are a face click, Space or Enter while focused, and the keyboard
 * filter. The first TtkvButton created installs one shared filter on the application, and
 * RemoveFiltroTeclado deletes it.
 */
#include "components/utkvButton.h"

#include <QApplication>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QRadialGradient>
#include <cmath>

namespace {

// One application-wide filter does what the keyboard hook did: Enter presses the default
// button among the direct children of the active form (once per key press, not on
// auto-repeat), and Alt + the caption's letter presses that button.
class FiltroTeclado : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // ShortcutOverride is handled too, because Qt sends it before the key press, and accepting
        // it keeps Qt's shortcut handling from taking Alt+letter.
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        QWidget* ativa = QApplication::activeWindow();
        // Keys aimed at other windows, or at objects that are not widgets, pass through untouched.
        if (!ativa || !o->isWidgetType() || static_cast<QWidget*>(o)->window() != ativa)
            return false;
        if (e->type() == QEvent::KeyPress && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !k->isAutoRepeat() && !(k->modifiers() & Qt::AltModifier)) {
            // The focused button answers Enter itself.
            if (qobject_cast<TtkvButton*>(o))
                return false;
            // Enter on any other widget of the form presses the default button and is consumed, so
            // the focused widget never receives it.
            if (TtkvButton* b = TtkvButton::botaoPadraoDe(ativa)) {
                b->press();
                return true;
            }
            return false;
        }
        if (k->modifiers() & Qt::AltModifier) {
            QChar letra;
            // For A–Z the key code equals the capital letter's code, so it converts directly;
            // other keys fall back to their text, upper-cased.
            if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) letra = QChar(k->key());
            else if (!k->text().isEmpty()) letra = k->text().at(0).toUpper();
            if (letra.isNull()) return false;
            // The search covers buttons at any depth of the form, and the first visible, enabled
            // match wins, so two buttons sharing a letter reach only the first.
            for (TtkvButton* b : ativa->findChildren<TtkvButton*>()) {
                if (b->isVisibleTo(ativa) && b->isEnabled() && b->aceleradora() == letra) {
                    // Claim the key before the caption's own mnemonic takes it.
                    if (e->type() == QEvent::ShortcutOverride) e->accept();
                    else b->press();
                    return true;
                }
            }
        }
        return false;
    }
};

QPointer<FiltroTeclado>& filtro()
{
    // The QPointer becomes null when the filter is deleted, which lets a later button install a
    // new one.
    static QPointer<FiltroTeclado> f;
    return f;
}

void instalaFiltroTeclado()
{
    // The filter is installed once, and only after the application object exists.
    if (filtro() || !QCoreApplication::instance()) return;
    filtro() = new FiltroTeclado;
    QCoreApplication::instance()->installEventFilter(filtro());
}

} // namespace

void RemoveFiltroTeclado()
{
    // Deleting a null pointer does nothing, so calling this twice, or with no filter, has no
    // effect.
    delete filtro().data();
}

TtkvBotaoCircular::TtkvBotaoCircular(QWidget* parent) : QAbstractButton(parent)
{
    m_cor = palette().color(QPalette::Button);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

bool TtkvBotaoCircular::hitButton(const QPoint& pos) const
{
    const QPointF c = QRectF(rect()).center();
    const double rx = width() / 2.0, ry = height() / 2.0;
    if (rx <= 0 || ry <= 0) return false;
    // Pixel centres are tested against the normalised ellipse equation. For a 30×30 face, pixel
    // (0,0) gives dx = dy ≈ -0.967 and a sum of ≈1.87, so it lies outside. Pixel (15,15) gives a
    // sum of ≈0.002, so it lies inside.
    const double dx = (pos.x() + 0.5 - c.x()) / rx, dy = (pos.y() + 0.5 - c.y()) / ry;
    return dx * dx + dy * dy <= 1.0;
}

QPixmap TtkvBotaoCircular::parteGlyph(int indice) const
{
    // With a single glyph, no slicing is done and the whole pixmap serves every state.
    if (m_glyph.isNull() || m_numGlyphs <= 1) return m_glyph;
    const int w = m_glyph.width() / m_numGlyphs;
    // An index past the strip falls back to slice 0: with two glyphs, the pressed index 2 shows
    // the normal image.
    if (indice >= m_numGlyphs) indice = 0;
    return m_glyph.copy(indice * w, 0, w, m_glyph.height());
}

void TtkvBotaoCircular::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool baixo = isDown() || isChecked();
    // The light centre sits up and to the left. Pressing swaps the light and dark ends, so the
    // face looks sunken.
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.75);
    const QColor base = isEnabled() ? m_cor : m_cor.lighter(105);
    g.setColorAt(0, baixo ? base.darker(115) : base.lighter(135));
    g.setColorAt(1, baixo ? base.lighter(110) : base.darker(125));
    p.setBrush(g);
    p.setPen(QPen(palette().color(QPalette::Shadow), 1));
    p.drawEllipse(r);
    // Slice 0 is normal, 1 is disabled and 2 is pressed; the disabled state wins over the pressed
    // one.
    QPixmap gl = parteGlyph(!isEnabled() ? 1 : (baixo ? 2 : 0));
    if (!gl.isNull()) {
        // A single glyph has no disabled slice, so one is made by greying each pixel: its grey
        // level is halved and raised by 100, and its alpha is kept. Black becomes 100 and white
        // becomes 227.
        if (!isEnabled() && m_numGlyphs <= 1) {
            QImage img = gl.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb c = img.pixel(x, y);
                    const int cinza = qGray(c) / 2 + 100;
                    img.setPixel(x, y, qRgba(cinza, cinza, cinza, qAlpha(c)));
                }
            gl = QPixmap::fromImage(img);
        }
        // Sizes are divided by the device pixel ratio so the glyph centres in logical coordinates
        // on high-density screens.
        QPointF pos = r.center() - QPointF(gl.width() / 2.0 / gl.devicePixelRatio(), gl.height() / 2.0 / gl.devicePixelRatio());
        if (baixo) pos += QPointF(1, 1);
        p.drawPixmap(pos, gl);
    }
}

TtkvButton::TtkvButton(QWidget* parent) : QWidget(parent)
{
    instalaFiltroTeclado();
    setFocusPolicy(Qt::StrongFocus);
    m_face = new TtkvBotaoCircular(this);
    m_face->setObjectName(QStringLiteral("face"));
    // The face starts as a 30-pixel circle one pixel below the top, and centraFace keeps it
    // centred horizontally as the width changes.
    m_face->setGeometry(0, 1, 30, 30);
    m_legenda = new QLabel(this);
    m_legenda->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // As the buddy, the button receives the focus when the label's "&" mnemonic fires.
    m_legenda->setBuddy(this);
    m_legenda->installEventFilter(this);
    m_legenda->hide();
    // A face click goes through press(), so it gets the same enabled check and focus handling as
    // the keyboard.
    connect(m_face, &QAbstractButton::clicked, this, [this] { press(); });
    resize(40, 40);
    centraFace();
}

QChar TtkvButton::aceleradora() const
{
    // "&&" stands for a literal ampersand and is skipped, and a "&" in the last position has no
    // letter after it. Example: "Salvar && &Fechar" gives 'F'.
    for (qsizetype i = 0; i + 1 < m_texto.size(); ++i) {
        if (m_texto[i] == QLatin1Char('&')) {
            if (m_texto[i + 1] == QLatin1Char('&')) { ++i; continue; }
            return m_texto[i + 1].toUpper();
        }
    }
    return {};
}

void TtkvButton::setText(const QString& t)
{
    m_texto = t;
    // A blank caption hides the label and leaves the width as it was.
    if (t.trimmed().isEmpty()) {
        m_legenda->clear();
        m_legenda->hide();
        return;
    }
    m_legenda->setText(t);
    m_legenda->show();
    adaptaLargura();
    // The layout step is run directly so face and label fit the new width; resizeEvent never reads
    // its event, so null is accepted.
    resizeEvent(nullptr);
}

void TtkvButton::adaptaLargura()
{
    if (m_texto.trimmed().isEmpty()) return;
    QString visivel = m_texto;
    // Each single "&" is removed the way the label hides it, and "&&" becomes "&". Example:
    // "&Imprimir" is measured as "Imprimir".
    visivel.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const int largura = m_legenda->fontMetrics().horizontalAdvance(visivel);
    // The width never goes below 40 pixels, the starting width, and the height is unchanged.
    resize(std::max(40, largura), height());
}

void TtkvButton::setRaioBotao(int diametro)
{
    m_face->resize(diametro, diametro);
    centraFace();
}

void TtkvButton::setButtonEnabled(bool e)
{
    m_face->setEnabled(e);
    setEnabled(e);
}

void TtkvButton::centraFace()
{
    const int d = m_face->width();
    // Example: a width of 60 with a 30-pixel face gives x = 15; a width of 45 gives 7.5, which
    // rounds to 8.
    m_face->move(int(std::lround((width() - d) / 2.0)), 1);
}

void TtkvButton::resizeEvent(QResizeEvent*)
{
    centraFace();
    // The label is pinned to the bottom at its preferred height across the full width.
    const int h = m_legenda->sizeHint().height();
    m_legenda->setGeometry(0, height() - h, width(), h);
}

void TtkvButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) {
        m_legenda->setFont(font());
        adaptaLargura();
    }
    QWidget::changeEvent(e);
}

void TtkvButton::paintEvent(QPaintEvent*)
{
    // Only the focus frame is painted here, since the face and the label paint themselves.
    if (!hasFocus()) return;
    QStylePainter p(this);
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = rect();
    p.drawPrimitive(QStyle::PE_FrameFocusRect, opt);
    QPen pen(Qt::DotLine);
    pen.setColor(palette().color(QPalette::WindowText));
    p.setPen(pen);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TtkvButton::keyPressEvent(QKeyEvent* e)
{
    // Auto-repeat is ignored, so holding the key down presses the button only once.
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
        press();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TtkvButton::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_legenda && e->type() == QEvent::MouseButtonPress) {
        // A click on the caption only takes the focus.
        setFocus(Qt::MouseFocusReason);
        update();
        // Returning true keeps the label from handling the press any further.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TtkvButton::press()
{
    if (!isEnabled()) return;
    QPointer<TtkvButton> self(this);
    // The focus moves to the button before the handler runs, as a mouse click would, unless the
    // button takes no focus.
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::OtherFocusReason);
    if (OnClick) OnClick(m_face);
    if (!self) return;   // the handler may close and free the window
    // The signal comes after the callback, and only if the button survived it.
    emit clicked();
    if (self) update();
}

TtkvButton* TtkvButton::botaoPadraoDe(QWidget* form)
{
    if (!form) return nullptr;
    for (QObject* c : form->children()) {
        auto* b = qobject_cast<TtkvButton*>(c);
        if (b && b->Default() && b->isVisible() && b->isEnabled())
            return b;
    }
    return nullptr;
}
