/*
 * A fixed-size widget holding one tool button that opens the area-of-knowledge query and keeps the
 * code chosen there. The button's icon comes from the resource image, or from a small tree drawn
 * here when that image is missing. A click runs Clique through TrataErros. Clique checks the
 * database, fires OnClick, then runs the query with the visible and required levels and the
 * current code. A non-blank answer becomes the new code and fires OnConfirm; a blank one fires
 * OnCancel. The two level setters keep the required level no higher than the visible one.
 */
#include "components/utkvAreaConhecButton.h"

#include "components/utkvConsAreaConhecimento.h"
#include "components/utkvDialogs.h"
#include "components/utkvRecursos.h"
#include "framework/uTelarApp.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

// A small tree of areas, drawn when the libraries have no picture of it.
QPixmap GlyphAreaConhecimento()
{
    // A null pixmap here means no picture was found, and only then is the 20×20 fallback drawn,
    // matching the icon size set on the button.
    QPixmap pm = RecursoImagem(QStringLiteral("BTNAREACONHEC"));
    if (pm.isNull()) {
        // The fallback is a vertical stem with two branches to the right and a dot at the stem's
        // top and at each branch end, on a transparent background.
        pm = QPixmap(20, 20);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 60, 120), 1.2));
        p.drawLine(QPointF(5, 5), QPointF(5, 15));
        p.drawLine(QPointF(5, 10), QPointF(12, 10));
        p.drawLine(QPointF(5, 15), QPointF(12, 15));
        p.setBrush(QColor(60, 140, 60));
        p.drawEllipse(QPointF(5, 4), 3, 3);
        p.setBrush(QColor(230, 170, 40));
        p.drawEllipse(QPointF(14, 10), 3, 3);
        p.drawEllipse(QPointF(14, 15), 3, 3);
    }
    return pm;
}

TtkvAreaConhecButton::TtkvAreaConhecButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("btnAreaConhecButton"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_botao = new QToolButton(this);
    m_botao->setObjectName(QStringLiteral("btnArea"));
    m_botao->setIcon(QIcon(GlyphAreaConhecimento()));
    m_botao->setIconSize(QSize(20, 20));
    m_botao->setToolTip(QString::fromUtf8("Escolher área do conhecimento"));
    l->addWidget(m_botao);
    setFixedSize(32, 34);
    // The click reaches Clique only through TrataErros, which wraps the whole call, so the
    // database check and every callback run inside that wrapper.
    connect(m_botao, &QToolButton::clicked, this, [this] { TrataErros([this] { Clique(); }); });
}

void TtkvAreaConhecButton::setIntNivelVisivel(int n)
{
    // The visible level is held to 1..4, and the required level is pulled down to it; for example
    // required 3 then setIntNivelVisivel(2) gives visible 2, required 2, and setIntNivelVisivel(7)
    // gives 4.
    m_visivel = std::clamp(n, 1, 4);
    m_obrigatorio = std::min(m_obrigatorio, m_visivel);
}

void TtkvAreaConhecButton::setIntNivelObrigatorio(int n)
{
    // The required level is held to 0..4 and then capped by the current visible level, so with
    // visible 2 a request for 3 stores 2. Raising the visible level later does not raise it back,
    // so set the visible level first.
    m_obrigatorio = std::clamp(n, 0, 4);
    m_obrigatorio = std::min(m_obrigatorio, m_visivel);
}

void TtkvAreaConhecButton::Clique()
{
    // Without a database only the error message is shown; OnClick and the query are skipped.
    if (!dtbDatabase) {
        MensagemDlg(QString::fromUtf8(kTextoBotaoAreaSemDatabase), tmError, {bmOK}, 0);
        return;
    }
    if (OnClick) OnClick(*this);
    QString codigo;
    // codigo starts empty and is read once the query returns; m_codigo carries the code held so
    // far.
    ExecutaConsultaAreaConhecimento(window(), dtbDatabase, codigo, bolUsarTabelaOutra, dtsIntegridade, m_visivel,
                                    m_obrigatorio, m_codigo, Identificador);
    // An empty or whitespace-only answer counts as a cancel and leaves the stored code as it was;
    // a non-blank one is stored trimmed.
    if (!codigo.trimmed().isEmpty()) {
        m_codigo = codigo.trimmed();
        if (OnConfirm) OnConfirm(*this);
    } else if (OnCancel) {
        OnCancel(*this);
    }
}
