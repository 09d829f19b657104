#pragma once
// The push button of every window: a circular face carrying a small glyph, with the
// caption written underneath.
#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

// The circular face (ellipse style colour button).
class TtkvBotaoCircular : public QAbstractButton {
    Q_OBJECT
public:
    explicit TtkvBotaoCircular(QWidget* parent = nullptr);
    void setGlyph(const QPixmap& p) { m_glyph = p; update(); }
    const QPixmap& glyph() const { return m_glyph; }
    void setNumGlyphs(int n) { m_numGlyphs = qBound(1, n, 4); update(); }
    int numGlyphs() const { return m_numGlyphs; }
    void setBtnColor(const QColor& c) { m_cor = c; update(); }
    QColor btnColor() const { return m_cor; }
    void setGroupIndex(int g) { m_grupo = g; }
    int groupIndex() const { return m_grupo; }
    QSize sizeHint() const override { return {30, 30}; }
protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
private:
    QPixmap parteGlyph(int indice) const;
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    QColor m_cor;
    int m_grupo = 0;
};

// Removes the application-wide keyboard filter (before the library is unloaded).
void RemoveFiltroTeclado();

class TtkvButton : public QWidget {
    Q_OBJECT
public:
    explicit TtkvButton(QWidget* parent = nullptr);

    QString Text() const { return m_texto; }
    void setText(const QString& t);
    void setGlyph(const QPixmap& p) { m_face->setGlyph(p); }
    QPixmap Glyph() const { return m_face->glyph(); }
    void setNumGlyphs(int n) { m_face->setNumGlyphs(n); }
    int NumGlyphs() const { return m_face->numGlyphs(); }
    void setBtnColor(const QColor& c) { m_face->setBtnColor(c); }
    QColor BtnColor() const { return m_face->btnColor(); }
    void setRaioBotao(int diametro);
    int RaioBotao() const { return m_face->width(); }
    void setDefault(bool d) { m_default = d; }
    bool Default() const { return m_default; }
    void setHint(const QString& h) { m_face->setToolTip(h); }
    QString Hint() const { return m_face->toolTip(); }
    void setShowHint(bool) {}
    void setButtonEnabled(bool e);
    void setDown(bool d) { m_face->setDown(d); }
    bool Down() const { return m_face->isDown(); }
    void setGroupIndex(int g) { m_face->setGroupIndex(g); }
    int GroupIndex() const { return m_face->groupIndex(); }

    // Fired with the face as sender, as the original handlers expect.
    std::function<void(QObject* sender)> OnClick;

    TtkvBotaoCircular* face() const { return m_face; }
    QLabel* legenda() const { return m_legenda; }
    QChar aceleradora() const;   // the letter after "&" in the caption, upper case; null when none

    // Press: focus, click event, repaint.
    void press();

    // The first direct child of `form` that is a default TtkvButton (buttons inside
    // panels are not found), or nullptr.
    static TtkvButton* botaoPadraoDe(QWidget* form);

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void centraFace();
    void adaptaLargura();
    TtkvBotaoCircular* m_face;
    QLabel* m_legenda;
    QString m_texto;
    bool m_default = false;
};
