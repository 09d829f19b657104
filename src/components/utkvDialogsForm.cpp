/*
 * Builds and runs the modal message window that serves as the widget layer's presenter.
 * CriaFormMensagem measures the font and sizes the window from the wrapped text, the icon and the
 * button row in character-based units. It then places the label, the optional details memo, the
 * optional check box and a button panel anchored to the bottom edge, and wires each button to
 * aoResultado, aoAjuda or aoDetalhes. ApresentaFormMensagem applies the requested position, runs
 * the dialog, then reads the result code and the check box before deleting the window. A result of
 * 0 is reported as mrCancel.
 */
#include "components/utkvDialogsForm.h"
#include "components/utkvButton.h"
#include "components/utkvRecursos.h"
#include "platform/Application.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <array>
#include <cmath>

namespace {

// Caption widths measured once per library and reused.
std::array<int, kNumBotoesMensagem> g_larguraBotao{};

// Scales a by b/c in double and rounds to the nearest integer, halves away from zero. For example,
// mulDiv(27, 14, 8) gives 47.
int mulDiv(int a, int b, int c) { return int(std::lround(double(a) * b / c)); }

// Picks the parent for the window: the main window, else the owner window, else the active window.
// When all are null the dialog is top-level.
QWidget* donoDasJanelas()
{
    QWidget* w = qobject_cast<QWidget*>(plat::Application::mainWindow());
    if (!w) w = qobject_cast<QWidget*>(plat::Application::ownerWindow());
    if (!w) w = QApplication::activeWindow();
    return w;
}

QRect areaTela()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

TFormMensagem::TFormMensagem(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TFormMensagem::keyPressEvent(QKeyEvent* e)
{
    // Escape must never answer a question: it does nothing here.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormMensagem::closeEvent(QCloseEvent* e)
{
    // The title-bar close box answers as Cancel.
    if (result() == 0) setResult(mrCancel);
    QDialog::closeEvent(e);
}

// Walks up from the sender to the nearest TtkvButton, because a click may come from one of its
// children. It then matches that button's object name against the button table. Rows with mrNone
// leave the dialog open.
void TFormMensagem::aoResultado(QObject* sender)
{
    QObject* o = sender;
    while (o && !qobject_cast<TtkvButton*>(o)) o = o->parent();
    const QString nome = o ? o->objectName() : (sender ? sender->objectName() : QString());
    for (int i = 0; i < kNumBotoesMensagem; ++i) {
        const auto& info = InfoBotao(TBotaoMensagem(i));
        if (nome == QLatin1String(info.nome)) {
            if (info.resultado != mrNone) done(info.resultado);
            return;
        }
    }
}

void TFormMensagem::aoAjuda(QObject*)
{
    plat::Application::showHelp(contextoAjuda);
}

void TFormMensagem::aoDetalhes(QObject*)
{
    auto* b = findChild<TtkvButton*>(QStringLiteral("btn_Detalhes"));
    // Saving the top and moving back to it makes the window grow and shrink only at its bottom
    // edge. The Ancora filter then moves the button panel down, which uncovers the details memo.
    const int topo = y();
    // Any height other than the normal one counts as expanded, so each toggle lands on one of the
    // two known heights.
    if (height() == m_alturaNormal) {
        setFixedHeight(m_alturaExpandida);
        if (b) b->setGlyph(RecursoImagem(QStringLiteral("btn_Detalhes2")));
    } else {
        setFixedHeight(m_alturaNormal);
        if (b) b->setGlyph(RecursoImagem(QStringLiteral("btn_Detalhes")));
    }
    move(x(), topo);
}

TFormMensagem* CriaFormMensagem(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes,
                                bool detalhesAbertos, bool permiteNaoMostrar, const QString& detalhes)
{
    auto* f = new TFormMensagem(donoDasJanelas());
    f->setObjectName(QStringLiteral("TFormMensagem"));
    f->setLayoutDirection(QGuiApplication::layoutDirection());
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(8);
    f->setFont(fonte);
    const QFontMetrics fm(fonte);

    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width of the 52 ASCII letters and the font height are the base units. Horizontal
    // sizes below are in quarters of cx and vertical sizes in eighths of cy.
    const int cx = fm.horizontalAdvance(letras) / 52;
    const int cy = fm.height();
    // With cx 6 and cy 14, margemH is 12, margemV 14, espacoH 15, espacoV 18, alturaBotao 47 and
    // espacoBotao 2. The button width starts at 30 because 15 is below that minimum.
    const int margemH = mulDiv(8, cx, 4), margemV = mulDiv(8, cy, 8);
    const int espacoH = mulDiv(10, cx, 4), espacoV = mulDiv(10, cy, 8);
    int larguraBotao = std::max(mulDiv(10, cx, 4), 30);
    const int alturaBotao = mulDiv(27, cy, 8);
    const int espacoBotao = mulDiv(1, cx, 4);

    // The first window to measure a button caches its width by button index, with '&' removed and
    // 8 pixels of padding. Later windows reuse that width whatever their font.
    auto larguraLegenda = [&](int i) {
        if (g_larguraBotao[size_t(i)] == 0) {
            QString leg = QString::fromUtf8(InfoBotao(TBotaoMensagem(i)).legenda);
            leg.remove(QLatin1Char('&'));
            g_larguraBotao[size_t(i)] = fm.horizontalAdvance(leg) + 8;
        }
        return g_larguraBotao[size_t(i)];
    };
    // All buttons share the width of the widest shown caption, and Details counts when there are
    // details.
    for (int i = 0; i < kNumBotoesMensagem; ++i)
        if (botoes.contem(TBotaoMensagem(i)) || (i == bmDetalhes && !detalhes.isEmpty()))
            larguraBotao = std::max(larguraBotao, larguraLegenda(i));
    // Room for two button widths is reserved for the Details button.
    const int larguraDetalhes = detalhes.isEmpty() ? 0 : 2 * larguraBotao;

    const QRect tela = areaTela();
    const QRect textoRect = fm.boundingRect(QRect(0, 0, tela.width() / 2, 0),
                                            Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft, texto);
    const bool temIcone = !IconeTipo(tipo).isEmpty();
    int larguraIconeTexto = textoRect.width(), alturaIconeTexto = textoRect.height();
    if (temIcone) {
        // The 32-pixel icon and a gap sit left of the text, and the block is at least as tall as
        // the icon.
        larguraIconeTexto += 32 + espacoH;
        alturaIconeTexto = std::max(alturaIconeTexto, 32);
    }
    const int n = botoes.contagem();
    // Three buttons 60 wide with spacing 2 and no details give 184. n counts only the buttons in
    // botoes, never Details.
    const int larguraGrupo = n == 0 ? 0 : larguraBotao * n + espacoBotao * (n - 1) + larguraDetalhes;
    int larguraCliente = std::max(larguraIconeTexto, larguraGrupo) + 2 * margemH;
    // With the check box, the window is never narrower than 220 pixels plus margins.
    if (permiteNaoMostrar) larguraCliente = std::max(larguraCliente, 2 * margemH + 220);
    const int alturaCliente = alturaIconeTexto + alturaBotao + espacoV + 2 * margemV;
    f->setFixedSize(larguraCliente, alturaCliente);
    // Centred on the screen's size, ignoring its origin. A requested x or y later replaces the
    // centred value on that axis.
    f->move(tela.width() / 2 - larguraCliente / 2, tela.height() / 2 - alturaCliente / 2);
    f->setWindowTitle(LegendaTipo(tipo));

    if (temIcone) {
        auto* img = new QLabel(f);
        img->setObjectName(QStringLiteral("Image"));
        img->setGeometry(margemH, margemV, 32, 32);
        img->setPixmap(RecursoImagem(IconeTipo(tipo)));
    }
    auto* msg = new QLabel(texto, f);
    msg->setObjectName(QStringLiteral("Message"));
    msg->setWordWrap(true);
    msg->setTextFormat(Qt::PlainText);
    msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text starts after the icon column: margemH + 32 + espacoH with an icon, margemH alone
    // without one. For right-to-left layout the position is mirrored across the client width.
    int esquerda = larguraIconeTexto - textoRect.width() + margemH;
    if (f->layoutDirection() == Qt::RightToLeft) esquerda = larguraCliente - esquerda - textoRect.width();
    msg->setGeometry(esquerda, margemV, textoRect.width() + 1, textoRect.height());

    f->m_alturaNormal = alturaCliente;
    f->m_alturaExpandida = alturaCliente + 100;

    if (!detalhes.isEmpty()) {
        auto* memo = new QPlainTextEdit(f);
        memo->setObjectName(QStringLiteral("memoDetalhes"));
        memo->setPlainText(detalhes);
        memo->setReadOnly(true);
        memo->setFocusPolicy(Qt::NoFocus);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setBackgroundRole(QPalette::Window);
        // The memo starts under the button panel. At normal height the panel covers it; growing
        // the window by 100 moves the panel down and shows the memo.
        memo->setGeometry(0, alturaCliente - alturaBotao, larguraCliente, 100);
    }
    if (permiteNaoMostrar) {
        auto* chk = new QCheckBox(QStringLiteral("&Não mostrar esta mensagem outra vez."), f);
        chk->setObjectName(QStringLiteral("chkNaoMostrardeNovo"));
        chk->setGeometry(0, alturaCliente - alturaBotao - 17, larguraCliente, 17);
    }
    // The panel sits at the bottom edge of the client area (it moves with the height).
    auto* painel = new QFrame(f);
    painel->setObjectName(QStringLiteral("PainelBotoes"));
    painel->setFrameShape(QFrame::StyledPanel);
    painel->setGeometry(0, alturaCliente - (alturaBotao + 2), larguraCliente, alturaBotao + 2);
    painel->setAutoFillBackground(true);
    struct Ancora : QObject {
        QFrame* painel;
        explicit Ancora(QFrame* p) : painel(p) {}
        // On every resize this keeps the panel full width on the bottom edge. Returning false lets
        // the window still handle the resize itself.
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Resize) {
                auto* w = static_cast<QWidget*>(o);
                painel->setGeometry(0, w->height() - painel->height(), w->width(), painel->height());
            }
            return false;
        }
    };
    f->installEventFilter(new Ancora(painel));

    const int padrao = BotaoPadrao(botoes);
    // larguraGrupo includes larguraDetalhes, so this is larguraCliente minus the buttons and gaps,
    // and the row sits flush right. For example, 184 pixels of buttons in a 200-wide window start
    // at 16.
    int x = larguraCliente + larguraDetalhes - larguraGrupo;
    QWidget* primeiro = nullptr;
    for (int i = 0; i < kNumBotoesMensagem; ++i) {
        if (!botoes.contem(TBotaoMensagem(i))) continue;
        const auto& info = InfoBotao(TBotaoMensagem(i));
        auto* b = new TtkvButton(painel);
        b->setObjectName(QLatin1String(info.nome));
        b->setFont(fonte);
        b->setText(QString::fromUtf8(info.legenda));
        b->setGlyph(RecursoImagem(QLatin1String(info.nome)));
        b->setProperty("tag", i);
        b->setRaioBotao(30);
        if (i == padrao) {
            b->setDefault(true);
            primeiro = b;
        }
        // A single button spans the whole panel width.
        if (n == 1) b->setGeometry(0, 1, painel->width(), alturaBotao);
        else b->setGeometry(x, 1, larguraBotao, alturaBotao);
        x += larguraBotao + espacoBotao;
        // Help shows help and leaves the dialog open. Every other button closes it with that
        // button's result code.
        if (i == bmHelp) b->OnClick = [f](QObject* s) { f->aoAjuda(s); };
        else b->OnClick = [f](QObject* s) { f->aoResultado(s); };
    }
    if (!detalhes.isEmpty()) {
        auto* b = new TtkvButton(painel);
        b->setObjectName(QStringLiteral("btn_Detalhes"));
        b->setFont(fonte);
        b->setText(QStringLiteral("Detalhes"));
        b->setProperty("tag", int(bmDetalhes));
        b->setRaioBotao(30);
        // Details sits at the left edge in the reserved space. It is not part of botoes, so it
        // carries no result.
        b->setGeometry(0, 1, larguraBotao, alturaBotao);
        b->setGlyph(RecursoImagem(detalhesAbertos ? QStringLiteral("btn_Detalhes2") : QStringLiteral("btn_Detalhes")));
        b->OnClick = [f](QObject* s) { f->aoDetalhes(s); };
    }
    if (primeiro) primeiro->setFocus();
    // Opening the details at once uses the same expanded height that aoDetalhes toggles to,
    // matching the glyph chosen above.
    if (detalhesAbertos) f->setFixedHeight(f->m_alturaExpandida);
    return f;
}

TRespostaMensagem ApresentaFormMensagem(const TPedidoMensagem& p)
{
    TRespostaMensagem r;
    // The QPointer becomes null if the dialog is destroyed during exec. The check box is then read
    // only while the dialog still exists.
    QPointer<TFormMensagem> f = CriaFormMensagem(p.texto, p.tipo, p.botoes, p.detalhesAbertos, p.permiteNaoMostrar, p.detalhes);
    try {
        f->contextoAjuda = p.contextoAjuda;
        f->arquivoAjuda = p.arquivoAjuda;
        if (p.x >= 0) f->move(p.x, f->y());
        if (p.y >= 0) f->move(f->x(), p.y);
        // Starting from 0 lets closeEvent tell the close box apart from a button and map it to
        // mrCancel.
        f->setResult(0);
        const int res = f->exec();
        r.resultado = res == 0 ? mrCancel : res;
        if (f) {
            if (auto* chk = f->findChild<QCheckBox*>(QStringLiteral("chkNaoMostrardeNovo")))
                r.naoMostrarMarcado = chk->isChecked();
        }
    } catch (...) {
        // The dialog is deleted before the exception goes on, just as on the normal path.
        delete f.data();
        throw;
    }
    delete f.data();
    return r;
}
