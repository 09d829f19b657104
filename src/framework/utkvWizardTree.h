#pragma once
// The step tree of the paged windows: a column of boxes joined by lines, one per step, the
// first and the last flush left and the steps between indented; the current step is drawn
// in the selected-box colour and in bold, visited steps keep a mark.
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>

class TtkvWizardTree : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex USER true)
public:
    explicit TtkvWizardTree(QWidget* parent = nullptr);

    QStringList Items() const { return m_items; }
    void setItems(const QStringList& items);
    int ItemIndex() const { return m_indice; }
    // Values below -1, beyond the items or equal to the current one do nothing.
    void setItemIndex(int i);

    int BoxWidth = 16, BoxHeight = 17;
    int HorizontalSpace = 4, VerticalSpace = 8;
    int LeftMargin = 4, TopMargin = 4;
    QColor BoxColor = QColor(128, 128, 128);
    QColor SelectedBoxColor = QColor(0, 255, 0);
    QColor LineColor = QColor(255, 255, 255);
    QColor clCheckedColor = QColor(128, 128, 128);
    QList<QPixmap> ilsChecked, ilsUnChecked, ilsNormal;
    QString Version = QStringLiteral("1.0");

    // Background and font colours of the panel (black and white by default).
    void setCor(const QColor& c);
    QColor Cor() const { return m_cor; }
    void setCorFonte(const QColor& c);

    // Called before the current item changes by a click; clearing `permite` keeps it.
    std::function<void(QObject* sender, int novo, bool& permite)> OnChanging;
    // Called after the current item changed by a click.
    std::function<void(QObject* sender)> OnChange;

    bool Visitado(int i) const { return i >= 0 && i < m_visitados.size() && m_visitados[i]; }
    void LimpaVisitados();
    // Hit rectangle of an item (box and text), as of the last layout.
    QRect RetanguloItem(int i) const;
    int ItemEm(const QPoint& p) const;

    QSize sizeHint() const override { return {133, 140}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRect caixa(int i) const;
    void calculaRetangulos();
    QStringList m_items;
    int m_indice = 0;
    QList<bool> m_visitados;
    QList<QRect> m_retangulos;
    QColor m_cor = Qt::black;
};
