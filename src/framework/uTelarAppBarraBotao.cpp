/*
 * Builds the button bar that sits under the window's content, and the glyphs its buttons use. The
 * constructor appends a 50-pixel raised frame to the window's layout and gives it a horizontal row
 * that starts with only a stretch. m_fimEsquerda counts the controls placed before that stretch:
 * InsereNaBarraEsquerda grows that left group, and InsereNaBarra always lands after the stretch.
 * CriaBotaoBarra records each button's minimum width, so AjustaBotaoBarra can refit the button
 * after a caption change. FormShow centres the window on its screen the first time it is shown.
 */
#include "framework/uTelarAppBarraBotao.h"
#include "components/utkvButton.h"
#include "components/utkvRecursos.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

// A resource of that name wins; the drawn or substituted glyphs are used only when the lookup
// gives a null pixmap, and the names are compared in lower case.
QPixmap GlyphFramework(const QString& nome)
{
    QPixmap pm = RecursoImagem(nome);
    if (!pm.isNull()) return pm;
    const QString n = nome.toLower();
    if (n == QLatin1String("btnconfirmar")) return RecursoImagem(QStringLiteral("btn_OK"));
    if (n == QLatin1String("btndesistir")) return RecursoImagem(QStringLiteral("btn_Cancel"));
    // Fallback drawings are 16 x 16 on a transparent pixmap, so everything outside the shape stays
    // see-through.
    pm = QPixmap(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor azul(0, 64, 160);
    // The two arrows are the same seven-point outline mirrored by x -> 16 - x: the shaft runs from
    // x 3 to 8 between y 6 and 10, and the head goes from (8,2) through the tip (14,8) to (8,14);
    // mirrored, 3 becomes 13 and 14 becomes 2.
    if (n == QLatin1String("btnproxima") || n == QLatin1String("btnanterior")) {
        const bool direita = n == QLatin1String("btnproxima");
        QPainterPath seta;
        if (direita) {
            seta.moveTo(3, 6); seta.lineTo(8, 6); seta.lineTo(8, 2); seta.lineTo(14, 8);
            seta.lineTo(8, 14); seta.lineTo(8, 10); seta.lineTo(3, 10);
        } else {
            seta.moveTo(13, 6); seta.lineTo(8, 6); seta.lineTo(8, 2); seta.lineTo(2, 8);
            seta.lineTo(8, 14); seta.lineTo(8, 10); seta.lineTo(13, 10);
        }
        seta.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(azul);
        p.drawPath(seta);
    } else if (n == QLatin1String("btndicas")) {
        // A light bulb.
        p.setPen(QPen(QColor(120, 90, 0), 1));
        p.setBrush(QColor(255, 230, 80));
        p.drawEllipse(QRectF(3.5, 1.5, 9, 9));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(5.5, 10.5, 5, 4));
    } else {
        // Any other name gets a null pixmap.
        return {};
    }
    return pm;
}

TfTelarAppBarraBotao::TfTelarAppBarraBotao(QWidget* parent) : TfTelarApp(parent)
{
    DefineNomeClasse(QStringLiteral("TfTelarAppBarraBotao"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);

    pnlBarraBotoes = new QFrame(this);
    pnlBarraBotoes->setObjectName(QStringLiteral("pnlBarraBotoes"));
    pnlBarraBotoes->setFixedHeight(50);
    pnlBarraBotoes->setFrameShape(QFrame::StyledPanel);
    pnlBarraBotoes->setFrameShadow(QFrame::Raised);
    // Appended, so the bar comes after whatever the window's layout already holds; the cast takes
    // that layout to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(pnlBarraBotoes);

    m_linha = new QHBoxLayout(pnlBarraBotoes);
    m_linha->setContentsMargins(4, 1, 4, 1);
    m_linha->setSpacing(2);
    // With only the stretch in the row, m_fimEsquerda 0 means the left group is empty, and the
    // stretch's index always equals the size of the left group.
    m_linha->addStretch(1);
    m_fimEsquerda = 0;

    btnAjuda = CriaBotaoBarra(QStringLiteral("btnAjuda"), QStringLiteral("&Ajuda"), QStringLiteral("btn_Help"), 40);
    // Routed through TrataErros so that an error from btnAjudaClick or an override stays out of
    // the Qt event loop.
    btnAjuda->OnClick = [this](QObject* s) { TrataErros([&] { btnAjudaClick(s); }); };
    InsereNaBarra(btnAjuda);
}

TtkvButton* TfTelarAppBarraBotao::CriaBotaoBarra(const QString& nome, const QString& texto, const QString& glyph, int largura)
{
    // The button is only parented to the bar; the caller still places it with InsereNaBarra or
    // InsereNaBarraEsquerda.
    auto* b = new TtkvButton(pnlBarraBotoes);
    b->setObjectName(nome);
    b->setFont(font());
    b->setText(texto);
    b->setRaioBotao(30);
    if (!glyph.isEmpty()) b->setGlyph(GlyphFramework(glyph));
    AjustaBotaoBarra(b, largura);
    return b;
}

void TfTelarAppBarraBotao::AjustaBotaoBarra(TtkvButton* b, int largura)
{
    if (!b) return;
    // The width is kept as the dynamic property "larguraBarra" so that a later call with -1 reuses
    // it; a button never fitted has no property, toInt gives 0, and the caption alone decides the
    // width.
    if (largura < 0) largura = b->property("larguraBarra").toInt();
    else b->setProperty("larguraBarra", largura);
    QString visivel = b->Text();
    // Drops each mnemonic & that is not followed by another &: "Ca&ncelar" becomes "Cancelar", and
    // "&&" becomes "&".
    visivel.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // Caption width plus 4 pixels, measured with the caption label's font; a blank caption counts
    // 0. Example: with largura 40 and a caption measuring 50, the button is 54 x 48.
    const int texto = visivel.trimmed().isEmpty() ? 0 : b->legenda()->fontMetrics().horizontalAdvance(visivel) + 4;
    b->setFixedSize(std::max(largura, texto), 48);
}

void TfTelarAppBarraBotao::InsereNaBarra(QWidget* w, QWidget* antesDe)
{
    if (!w) return;
    if (w->parentWidget() != pnlBarraBotoes) w->setParent(pnlBarraBotoes);
    // Taking the control out first means a second call moves it rather than adding it twice;
    // indexOf then sees the row without it.
    m_linha->removeWidget(w);
    int i = antesDe ? m_linha->indexOf(antesDe) : -1;
    // Any index up to the stretch (no antesDe, one not in the row, or one in the left group) is
    // sent to the end. Example: in [btnDicas, stretch, btnCancelar, btnAjuda] with m_fimEsquerda
    // 1, inserting before btnCancelar gives i = 2, so the control lands between the stretch and
    // btnCancelar.
    if (i <= m_fimEsquerda) i = m_linha->count();
    // AlignBottom keeps controls of different heights, such as the 35-pixel tips button beside the
    // 48-pixel buttons, on the bar's bottom edge.
    m_linha->insertWidget(i, w, 0, Qt::AlignBottom);
    // setParent hides a widget, so the control is shown again here.
    w->show();
}

void TfTelarAppBarraBotao::InsereNaBarraEsquerda(QWidget* w)
{
    if (!w) return;
    if (w->parentWidget() != pnlBarraBotoes) w->setParent(pnlBarraBotoes);
    const int antes = m_linha->indexOf(w);
    if (antes >= 0) {
        m_linha->removeWidget(w);
        // A control already in the left group shrinks the count when it is removed, so the
        // re-insert lands at the new end of that group and not past the stretch.
        if (antes < m_fimEsquerda) --m_fimEsquerda;
    }
    // Inserting at m_fimEsquerda puts the control just before the stretch; the increment keeps the
    // count equal to the stretch's new index (empty group: insert at 0, stretch moves to 1, count
    // 1).
    m_linha->insertWidget(m_fimEsquerda, w, 0, Qt::AlignBottom);
    ++m_fimEsquerda;
    w->show();
}

void TfTelarAppBarraBotao::btnAjudaClick(QObject*)
{
    AjudaPalavraChave();
}

void TfTelarAppBarraBotao::FormShow()
{
    TfTelarApp::FormShow();
    if (!m_centrada) {
        // Placed at the screen centre the first time; a descendant may place it again.
        m_centrada = true;
        // screen() can be null before the window is placed; the primary screen is the fallback,
        // and with no screen at all the window is not moved.
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s) {
            const QRect tela = s->availableGeometry();
            // frameGeometry includes the title bar and border. Example: available area (0,0) 1920
            // x 1040 has centre (959,519); a 400 x 300 frame moves to (759,369).
            move(tela.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
        }
    }
}
