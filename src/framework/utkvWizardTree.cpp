/*
 * Draws the step tree and turns left clicks into step changes. setItems, setItemIndex and
 * LimpaVisitados keep m_indice and m_visitados in step, so a valid current index is always marked
 * visited. paintEvent recomputes the hit rectangles on every paint, and ItemEm and RetanguloItem
 * read them, building them lazily before the first paint. A click goes through OnChanging, then
 * setItemIndex, then OnChange.
 */
#include "framework/utkvWizardTree.h"

#include <QMouseEvent>
#include <QPainter>

TtkvWizardTree::TtkvWizardTree(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setCorFonte(Qt::white);
    resize(133, 140);
    setItems({QStringLiteral("Start"), QStringLiteral("First Page"), QStringLiteral("Second Page"), QStringLiteral("Finish")});
}

void TtkvWizardTree::setItems(const QStringList& items)
{
    m_items = items;
    m_visitados = QList<bool>(items.size(), false);
    // A current index past the new list falls back to 0, or to -1 when the list is empty; for
    // example, index 5 with 3 new items becomes 0. An index already at -1 stays -1.
    if (m_indice >= items.size()) m_indice = items.isEmpty() ? -1 : 0;
    if (m_indice >= 0) m_visitados[m_indice] = true;
    update();
}

void TtkvWizardTree::setItemIndex(int i)
{
    // -1 means no current step, so m_visitados is only indexed for i >= 0.
    if (i < -1 || i >= m_items.size() || i == m_indice) return;
    m_indice = i;
    if (i >= 0) m_visitados[i] = true;
    update();
}

void TtkvWizardTree::setCor(const QColor& c)
{
    m_cor = c;
    update();
}

void TtkvWizardTree::setCorFonte(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
    update();
}

void TtkvWizardTree::LimpaVisitados()
{
    m_visitados = QList<bool>(m_items.size(), false);
    if (m_indice >= 0 && m_indice < m_items.size()) m_visitados[m_indice] = true;
    update();
}

QRect TtkvWizardTree::caixa(int i) const
{
    // With the default sizes, the end boxes sit at x = 4 + 4 = 8 and the middle boxes at x = 4 +
    // 16 + 8 = 28. Row i sits at y = 4 + 8 + i * (17 + 16), so it is 12 + 33i.
    const bool ponta = i == 0 || i == m_items.size() - 1;
    const int x = ponta ? LeftMargin + HorizontalSpace : LeftMargin + BoxWidth + 2 * HorizontalSpace;
    const int y = TopMargin + VerticalSpace + i * (BoxHeight + 2 * VerticalSpace);
    return {x, y, BoxWidth, BoxHeight};
}

void TtkvWizardTree::calculaRetangulos()
{
    m_retangulos.clear();
    QFont normal = font();
    QFont negrito = font();
    negrito.setBold(true);
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect b = caixa(i);
        const bool ponta = i == 0 || i == m_items.size() - 1;
        // The current item is measured in bold because bold text is wider and its hit rectangle
        // must cover it.
        const QFontMetrics fm(i == m_indice ? negrito : normal);
        // The end boxes' text starts BoxWidth/2 + HorizontalSpace further right, as in
        // paintEvent's xTexto, so the hit width grows by the same amount.
        const int extra = ponta ? BoxWidth / 2 + HorizontalSpace : 0;
        const int largura = BoxWidth + HorizontalSpace + extra + fm.horizontalAdvance(m_items[i]);
        m_retangulos << QRect(b.left(), b.top(), largura, b.height());
    }
}

QRect TtkvWizardTree::RetanguloItem(int i) const
{
    // The cache is rebuilt only when its count differs from the items, such as before the first
    // paint or after setItems.
    if (m_retangulos.size() != m_items.size()) const_cast<TtkvWizardTree*>(this)->calculaRetangulos();
    return i >= 0 && i < m_retangulos.size() ? m_retangulos[i] : QRect();
}

int TtkvWizardTree::ItemEm(const QPoint& p) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (RetanguloItem(i).contains(p)) return i;
    return -1;
}

void TtkvWizardTree::paintEvent(QPaintEvent*)
{
    calculaRetangulos();
    QPainter p(this);
    p.fillRect(rect(), m_cor);
    const int n = m_items.size();
    if (n == 0) return;

    // Lines: first box to the trunk, the trunk down to the last box, middle boxes to it.
    p.setPen(LineColor);
    const QRect primeira = caixa(0), ultima = caixa(n - 1);
    // The trunk runs down the centre of the first box, at x = 8 + 8 = 16 by default.
    const int tronco = primeira.left() + BoxWidth / 2;
    if (n > 1) p.drawLine(tronco, primeira.bottom() + 1, tronco, ultima.top() - 1);
    for (int i = 1; i < n - 1; ++i) {
        const QRect b = caixa(i);
        p.drawLine(tronco, b.center().y(), b.left() - 1, b.center().y());
    }

    QFont normal = font();
    QFont negrito = font();
    negrito.setBold(true);
    for (int i = 0; i < n; ++i) {
        const QRect b = caixa(i);
        const bool atual = i == m_indice;
        const bool ponta = i == 0 || i == n - 1;
        p.fillRect(b, atual ? SelectedBoxColor : BoxColor);

        const int xTexto = b.right() + 1 + HorizontalSpace + (ponta ? BoxWidth / 2 + HorizontalSpace : 0);
        p.setFont(atual ? negrito : normal);
        const QFontMetrics fm(p.font());
        const QRect areaTexto(xTexto, b.center().y() - fm.height() / 2, fm.horizontalAdvance(m_items[i]) + 2, fm.height());
        // The text area is filled with the panel colour first, so no line shows through the
        // caption.
        p.fillRect(areaTexto, m_cor);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(areaTexto, Qt::AlignLeft | Qt::AlignVCenter, m_items[i]);

        auto desenha = [&](const QPixmap& img) {
            // The image is centred on the box, with a one-pixel shift right and down.
            p.drawPixmap(b.center().x() - img.width() / 2 + 1, b.center().y() - img.height() / 2 + 1, img);
        };
        if (atual) {
            // Painting also marks the current step visited.
            m_visitados[i] = true;
            // A single normal image serves every step; otherwise the image at the current index is
            // used.
            const int k = ilsNormal.size() == 1 ? 0 : m_indice;
            if (k >= 0 && k < ilsNormal.size()) desenha(ilsNormal[k]);
        } else if (Visitado(i)) {
            if (i < ilsChecked.size()) desenha(ilsChecked[i]);
            else p.fillRect(b.adjusted(2, 2, -2, -2), clCheckedColor);
        } else if (!ilsUnChecked.isEmpty()) {
            if (i < ilsUnChecked.size()) desenha(ilsUnChecked[i]);
        } else if (i < ilsChecked.size()) {
            // Otherwise the checked image is shown greyed: g = gray/2 + 100, so white becomes 227
            // and black 100, and alpha is kept.
            QImage cinza = ilsChecked[i].toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < cinza.height(); ++y)
                for (int x = 0; x < cinza.width(); ++x) {
                    const QRgb c = cinza.pixel(x, y);
                    const int g = qGray(c) / 2 + 100;
                    cinza.setPixel(x, y, qRgba(g, g, g, qAlpha(c)));
                }
            desenha(QPixmap::fromImage(cinza));
        }
    }
}

void TtkvWizardTree::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int i = ItemEm(e->position().toPoint());
    // A click outside every item or on the current one calls no handler.
    if (i < 0 || i == m_indice) return;
    bool permite = true;
    if (OnChanging) OnChanging(this, i, permite);
    if (!permite) return;
    setItemIndex(i);
    if (OnChange) OnChange(this);
}
