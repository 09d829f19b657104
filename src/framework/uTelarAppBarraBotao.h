#pragma once
// A window of the family with the button bar at the bottom: "&Ajuda" at the right edge;
// descendants add their buttons to the bar's row.
#include "framework/uTelarApp.h"
#include "components/utkvButton.h"

#include <QFrame>

class QHBoxLayout;

class TfTelarAppBarraBotao : public TfTelarApp {
    Q_OBJECT
public:
    explicit TfTelarAppBarraBotao(QWidget* parent = nullptr);

    QFrame* pnlBarraBotoes = nullptr;   // 50 pixels high
    TtkvButton* btnAjuda = nullptr;     // 40 x 48, "&Ajuda"

    // The bar's row, left to right: the left group, a stretch, the right group (which ends
    // with "&Ajuda"). Hidden buttons take no room.
    QHBoxLayout* LayoutBarra() const { return m_linha; }
    // Puts a control into the right group just before `antesDe` (at the right end when
    // null or not in the bar).
    void InsereNaBarra(QWidget* w, QWidget* antesDe = nullptr);
    // Puts a control at the end of the left group.
    void InsereNaBarraEsquerda(QWidget* w);

    // Handler of "&Ajuda" (keyword help).
    virtual void btnAjudaClick(QObject* sender);

    // Creates a circular button of the bar: name, caption, glyph, width at least `largura`
    // (wider when the caption needs it) and 48 pixels high.
    TtkvButton* CriaBotaoBarra(const QString& nome, const QString& texto, const QString& glyph, int largura);
    // Fits a bar button: at least `largura` wide (the width the button was made with when
    // -1), wider when its caption needs it, 48 high. Call it again after a caption change.
    static void AjustaBotaoBarra(TtkvButton* b, int largura = -1);

protected:
    void FormShow() override;

private:
    QHBoxLayout* m_linha = nullptr;
    int m_fimEsquerda = 0;    // index of the stretch in the row
    bool m_centrada = false;
};

// Glyphs of the framework's buttons: the picture of that name when the libraries have
// one, otherwise a drawn one ("btnProxima", "btnAnterior", "btnDicas", "btnConfirmar",
// "btnDesistir" and the message glyphs).
QPixmap GlyphFramework(const QString& nome);
