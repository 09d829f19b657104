/*
 * Supplies named pictures: button glyphs, message icons and module icons, looked up by name
 * without regard to case. RecursoImagem tries four sources in turn: an embedded PNG, then three
 * drawing functions for the glyph, icon and module-icon families. Whatever it finds is kept in a
 * process-wide cache, and so is a null result. The small drawing helpers in the anonymous
 * namespace share one style: pen widths and insets scale with the rectangle they are given.
 * RecursoImagemPNG encodes the same picture as PNG bytes.
 */
#include "components/utkvRecursos.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Starts every drawn picture fully transparent, so any area the painter does not touch stays
// see-through.
QPixmap tela(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

void marca(QPainter& p, const QRectF& r, const QColor& cor)
{
    // The stroke is one sixth of the rectangle's width, about 2.7 pixels on a 16-pixel glyph. Its
    // three points run from the left middle, down to the lower middle and up to the upper right.
    QPen pen(cor, r.width() / 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55),
                              QPointF(r.left() + r.width() * 0.42, r.top() + r.height() * 0.8),
                              QPointF(r.left() + r.width() * 0.88, r.top() + r.height() * 0.2)}));
}

void xis(QPainter& p, const QRectF& r, const QColor& cor)
{
    QPen pen(cor, r.width() / 6.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The cross is drawn inside the rectangle after a 22% inset on each side, so its round caps
    // stay clear of the edge.
    const QRectF q = r.adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22, -r.height() * 0.22);
    p.drawLine(q.topLeft(), q.bottomRight());
    p.drawLine(q.topRight(), q.bottomLeft());
}

void texto(QPainter& p, const QRectF& r, const QString& t, const QColor& cor, double escala = 0.7)
{
    // The font's pixel size is the rectangle's height times escala. A 16-pixel glyph with escala
    // 0.9 gets a 14-pixel font, and a 30-pixel icon with the default 0.7 gets 21.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(r.height() * escala));
    p.setFont(f);
    p.setPen(cor);
    p.drawText(r, Qt::AlignCenter, t);
}

void seta(QPainter& p, const QRectF& r, const QColor& cor, bool paraBaixo)
{
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    // The arrow keeps a 30% margin above and below, and its base spans 30% of the width on each
    // side of the centre.
    const double cx = r.center().x(), t = r.top() + r.height() * 0.3, b = r.bottom() - r.height() * 0.3;
    const double w = r.width() * 0.3;
    if (paraBaixo) p.drawPolygon(QPolygonF({QPointF(cx - w, t), QPointF(cx + w, t), QPointF(cx, b)}));
    else p.drawPolygon(QPolygonF({QPointF(cx - w, b), QPointF(cx + w, b), QPointF(cx, t)}));
}

// Names are compared in lower case, and each known name paints a 16×16 picture. An unknown name
// returns a null pixmap, which tells RecursoImagem to try the next family.
QPixmap glyph(const QString& nome)
{
    const QString n = nome.toLower();
    QPixmap pm = tela(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, 16, 16);
    const QColor verde(0, 128, 0), vermelho(192, 0, 0), azul(0, 64, 160);
    if (n == QLatin1String("btn_yes") || n == QLatin1String("btn_ok")) marca(p, r, verde);
    else if (n == QLatin1String("btn_no") || n == QLatin1String("btn_cancel")) xis(p, r, vermelho);
    else if (n == QLatin1String("btn_retry")) texto(p, r, QStringLiteral("↻"), azul, 0.9);
    else if (n == QLatin1String("btn_abort")) { p.setBrush(vermelho); p.setPen(Qt::NoPen); p.drawRect(r.adjusted(4, 4, -4, -4)); }
    else if (n == QLatin1String("btn_ignore")) texto(p, r, QStringLiteral("»"), azul, 0.9);
    else if (n == QLatin1String("btn_all") || n == QLatin1String("btn_yestoall")) {
        // Both shifted rectangles are 14 pixels wide (from -2 to 12 and from 3 to 17), so the two
        // marks are the same size and sit 5 pixels apart.
        marca(p, r.adjusted(-2, 0, -4, 0), verde);
        marca(p, r.adjusted(3, 0, 1, 0), verde);
    } else if (n == QLatin1String("btn_notoall")) {
        // The two crosses are shifted 3 pixels left and right of centre and overlap in the middle.
        xis(p, r.adjusted(-3, 0, -3, 0), vermelho);
        xis(p, r.adjusted(3, 0, 3, 0), vermelho);
    } else if (n == QLatin1String("btn_help")) texto(p, r, QStringLiteral("?"), azul, 0.9);
    else if (n == QLatin1String("btn_imprimir")) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        p.setPen(QColor(0, 140, 0));
        p.drawPoint(QPointF(12.5, 8.5));
    }
    else if (n == QLatin1String("btn_detalhes")) seta(p, r, azul, true);
    else if (n == QLatin1String("btn_detalhes2")) seta(p, r, azul, false);
    else return {};
    return pm;
}

// Message icons are 32×32, drawn in a 30×30 area inset by one pixel so that antialiased edges are
// not clipped.
QPixmap icone(const QString& nome)
{
    const QString n = nome.toLower();
    QPixmap pm = tela(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, 30, 30);
    if (n == QLatin1String("xicon_warning")) {
        p.setBrush(QColor(255, 204, 0));
        p.setPen(QPen(QColor(120, 90, 0), 1));
        p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(30, 29), QPointF(2, 29)}));
        texto(p, QRectF(2, 8, 28, 22), QStringLiteral("!"), Qt::black, 0.8);
    } else if (n == QLatin1String("xicon_error") || n == QLatin1String("xicon_errorwindows")) {
        p.setBrush(QColor(200, 30, 30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        xis(p, r, Qt::white);
    } else if (n == QLatin1String("xicon_information")) {
        p.setBrush(QColor(30, 90, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        texto(p, r, QStringLiteral("i"), Qt::white);
    } else if (n == QLatin1String("xicon_confirmation")) {
        p.setBrush(QColor(30, 120, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        texto(p, r, QStringLiteral("?"), Qt::white);
    } else if (n == QLatin1String("xicon_mensagem")) {
        p.setBrush(QColor(250, 250, 225));
        p.setPen(QPen(QColor(90, 90, 90), 1.2));
        p.drawRoundedRect(QRectF(2, 3, 28, 20), 4, 4);
        p.drawPolygon(QPolygonF({QPointF(8, 23), QPointF(14, 23), QPointF(7, 30)}));
        texto(p, QRectF(2, 3, 28, 20), QStringLiteral("…"), QColor(60, 60, 60));
    } else {
        return {};
    }
    return pm;
}

// Only appicon and menuicon are known. appicon is 64×32 with two identical tiles, and menuicon is
// a single 32×32 tile.
QPixmap iconeModulo(const QString& nome)
{
    const QString n = nome.toLower();
    const bool app = n == QLatin1String("appicon");
    if (!app && n != QLatin1String("menuicon")) return {};
    QPixmap pm = tela(app ? 64 : 32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The tiles start at x = 1 and x = 33, each 30 pixels wide with a one-pixel inset.
    for (int i = 0; i < (app ? 2 : 1); ++i) {
        const QRectF r(i * 32 + 1, 1, 30, 30);
        p.setBrush(QColor(0, 84, 147));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(r, 6, 6);
        texto(p, r, QStringLiteral("PQ"), Qt::white, 0.5);
    }
    return pm;
}

} // namespace

QPixmap RecursoImagem(const QString& nome)
{
    // Pictures need the graphical application; without it a resource reads as missing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    // The cache is keyed by the lower-cased name, so "BTN_OK" and "btn_ok" share one entry. A null
    // pixmap is cached too, so an unknown name is not looked up again.
    static QHash<QString, QPixmap> cache;
    const QString chave = nome.toLower();
    auto it = cache.constFind(chave);
    if (it != cache.constEnd()) return *it;
    QPixmap pm;
    // An embedded file always wins. For "BTN_OK" the path is ":/dex/btn_ok.png", and the drawn
    // glyph is used only when no such file exists or it fails to load.
    const QString embutido = QStringLiteral(":/dex/") + chave + QStringLiteral(".png");
    if (QFile::exists(embutido)) pm.load(embutido);
    if (pm.isNull()) pm = glyph(nome);
    if (pm.isNull()) pm = icone(nome);
    if (pm.isNull()) pm = iconeModulo(nome);
    cache.insert(chave, pm);
    return pm;
}

QByteArray RecursoImagemPNG(const QString& nome)
{
    // An unknown name, or a process without a graphical application, gives an empty byte array
    // rather than an encoded empty image.
    const QPixmap pm = RecursoImagem(nome);
    if (pm.isNull()) return {};
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    pm.toImage().save(&buf, "PNG");
    return bytes;
}
