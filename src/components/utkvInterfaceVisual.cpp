/*
 * Wires the core's message, progress, exception, busy-pointer, help and event-pumping hooks to Qt
 * windows, and holds small helpers for placing windows, styling text and showing help pages. All
 * state lives in one static Estado reached through st(). InstalaInterfaceVisual sets the flag,
 * loads an optional answer script, registers the hooks and adds the mouse filter;
 * RemoveInterfaceVisual undoes each of these and drops the script. Every message goes through
 * apresenta, which tries the script's rules first, then the OK-only fallback, and only then shows
 * text or a form.
 */
#include "components/utkvInterfaceVisual.h"
#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "components/utkvDialogsForm.h"
#include "components/utkvEvolucao.h"
#include "components/utkvEvolucaoForm.h"
#include "platform/Application.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <vector>

namespace {

// Application-wide event filter: when the pointer enters a widget other than the last one entered,
// a kMensagemMouseSaiu event is posted to that last one. It only watches and returns false, so
// every event still reaches its target.
class FiltroMouse : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Enter && o->isWidgetType()) {
            // The QPointer turns null when the previous widget is destroyed, so nothing is posted
            // to a freed object.
            if (ultimo && ultimo.data() != o)
                QCoreApplication::postEvent(ultimo.data(), new QEvent(QEvent::Type(kMensagemMouseSaiu)));
            ultimo = static_cast<QWidget*>(o);
        }
        return false;
    }
    QPointer<QWidget> ultimo;
};

// Answer script: the rules in file order, plus the text of every message answered so far, which
// MensagensDoRoteiro reads back.
struct Roteiro {
    struct Regra { int codigo; QRegularExpression padrao; };
    std::vector<Regra> regras;
    QStringList respondidas;
};

struct Estado {
    bool instalada = false;
    QPointer<FiltroMouse> mouse;
    // Counts the wait cursors pushed by the busy hook, so an unmatched "not busy" restores nothing
    // and removal can pop exactly the ones still set.
    int ocupado = 0;
    Roteiro roteiro;
    bool temRoteiro = false;
};
Estado& st()
{
    static Estado e;
    return e;
}

TRespostaMensagem apresenta(const TPedidoMensagem& p)
{
    if (st().temRoteiro) {
        for (const auto& r : st().roteiro.regras) {
            // The first rule in file order whose pattern matches anywhere in the text wins. For
            // example, with the rules "6 ^Salvar" and "7 .*", the text "Salvar alterações?" gets
            // 6.
            if (r.padrao.match(p.texto).hasMatch()) {
                st().roteiro.respondidas << p.texto;
                std::fprintf(stderr, "[%s] %s -> %d\n", LegendaTipo(p.tipo).toUtf8().constData(),
                             p.texto.toUtf8().constData(), r.codigo);
                return {r.codigo, false};
            }
        }
        // An unattended run must not stop at a notice nobody scripted: one that only has
        // "OK" to press is printed and answered; a real question still needs its rule.
        if (p.botoes == TBotoesMensagem{bmOK}) {
            st().roteiro.respondidas << p.texto;
            std::fprintf(stderr, "[%s] %s -> %d (sem regra)\n", LegendaTipo(p.tipo).toUtf8().constData(),
                         p.texto.toUtf8().constData(), int(mrOk));
            return {mrOk, false};
        }
    }
    // Without a QApplication (a console run) there are no windows, so the message is presented as
    // text.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return ApresentacaoTextual(p);
    return ApresentaFormMensagem(p);
}

} // namespace

// Builds the script in a local Roteiro and replaces the current one only after the whole file is
// read, so a file that cannot be opened leaves the loaded script unchanged. A successful load also
// empties the answered list. For example, "6 ^Deseja" gives code 6 with the pattern "^Deseja", and
// a lone "2" gives code 2 with ".*", which matches any text.
bool CarregaRespostasRoteiro(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    Roteiro r;
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#'))) continue;
        const qsizetype esp = linha.indexOf(QLatin1Char(' '));
        bool ok = false;
        // The code is the text up to the first blank; a line such as "abc x", whose first word is
        // not an integer, is skipped.
        const int codigo = linha.left(esp < 0 ? linha.size() : esp).toInt(&ok);
        if (!ok) continue;   // other kinds of lines belong to the window scripts
        const QString padrao = esp < 0 ? QStringLiteral(".*") : linha.mid(esp + 1).trimmed();
        r.regras.push_back({codigo, QRegularExpression(padrao)});
    }
    st().roteiro = std::move(r);
    st().temRoteiro = true;
    return true;
}

QStringList MensagensDoRoteiro() { return st().roteiro.respondidas; }

bool InterfaceVisualInstalada() { return st().instalada; }

void InstalaInterfaceVisual()
{
    // A second install is ignored until a removal, and without a QApplication there is nothing to
    // hook.
    if (st().instalada || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    st().instalada = true;
    const QString roteiro = qEnvironmentVariable("VITRUM_RESPOSTAS");
    // An unreadable script is only reported; installation goes on without one.
    if (!roteiro.isEmpty() && !CarregaRespostasRoteiro(roteiro))
        std::fprintf(stderr, "Roteiro de respostas ilegível: %s\n", roteiro.toUtf8().constData());
    DefineApresentadorMensagem(apresenta);
    DefineFabricaEvolucao({AbreJanelaEvolucao});
    plat::Application::setExceptionHandler([](const QString& texto) {
        MensagemDlg(texto, tmError, {bmOK}, 0);
    });
    // Qt's override cursors stack, so each "busy" pushes one wait cursor and each "not busy" pops
    // one, never below zero.
    plat::Application::setBusyCursorHook([](bool ocupado) {
        if (ocupado) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ++st().ocupado;
        } else if (st().ocupado > 0) {
            QApplication::restoreOverrideCursor();
            --st().ocupado;
        }
    });
    plat::Application::setHelpHook(MostraAjuda);
    plat::Application::setProcessMessages([] { QApplication::processEvents(); });
    // The filter has no parent; RemoveInterfaceVisual deletes it, and the QPointer in the state
    // turns null if it is destroyed first.
    auto* m = new FiltroMouse;
    st().mouse = m;
    QCoreApplication::instance()->installEventFilter(m);
}

void RemoveInterfaceVisual()
{
    if (!st().instalada) return;
    st().instalada = false;
    DefineApresentadorMensagem({});
    DefineFabricaEvolucao({});
    plat::Application::setExceptionHandler({});
    // The remaining wait cursors are popped before the hook is cleared, because after that no "not
    // busy" call can reach the counter.
    while (st().ocupado > 0) {
        QApplication::restoreOverrideCursor();
        --st().ocupado;
    }
    plat::Application::setBusyCursorHook({});
    plat::Application::setHelpHook({});
    plat::Application::setProcessMessages({});
    // Qt takes a destroyed event filter off the objects it watches; if the QPointer is already
    // null, the delete does nothing.
    delete st().mouse.data();
    RemoveFiltroTeclado();
    st().temRoteiro = false;
    st().roteiro = {};
}

// Centres the enlarged window on the box around all other visible top-level windows, or on the
// primary screen when that box is narrower than the window. For example, with others spanning x
// 100..899 and a width of 400, dx = (900-100-400)/2 = 200 and x = 300. With no other window the
// box starts inverted (left at screen width, right at 0), so dx is negative and the screen is
// used.
void CentralizaJanela(QWidget* janela, int larguraExtra, int alturaExtra)
{
    if (!janela) return;
    const int w = janela->width() + larguraExtra, h = janela->height() + alturaExtra;
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024x768 area is assumed.
    const QRect tela = s ? s->geometry() : QRect(0, 0, 1024, 768);
    int esq = tela.width(), topo = tela.height(), dir = 0, baixo = 0;
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (!t->isVisible() || t == janela) continue;
        const QRect g = t->frameGeometry();
        esq = std::min(esq, g.left());
        topo = std::min(topo, g.top());
        // QRect's right and bottom are inclusive, so 1 is added to get the first pixel past each
        // window.
        dir = std::max(dir, g.right() + 1);
        baixo = std::max(baixo, g.bottom() + 1);
    }
    int x, y;
    const int dx = int(std::lround((dir - esq - w) / 2.0));
    // Both coordinates are clamped at 0, so the window never starts at a negative position.
    x = dx > 0 ? std::max(esq + dx, 0) : std::max(int(std::lround((tela.width() - w) / 2.0)), 0);
    const int dy = int(std::lround((baixo - topo - h) / 2.0));
    y = dy > 0 ? std::max(topo + dy, 0) : std::max(int(std::lround((tela.height() - h) / 2.0)), 0);
    janela->setGeometry(x, y, w, h);
}

// Styles only the first occurrence, because QTextDocument::find searches from the start; if the
// text is absent, nothing changes. Highlighting forces bold whatever the flags say, and
// mergeCharFormat keeps the text's other attributes.
void RealcaTexto(QTextEdit* editor, const QString& texto, int estilo, bool realca)
{
    if (!editor || texto.isEmpty()) return;
    QTextDocument* doc = editor->document();
    QTextCursor c = doc->find(texto);
    if (c.isNull()) return;
    QTextCharFormat fmt;
    fmt.setFontWeight((estilo & fsNegrito) || realca ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(estilo & fsItalico);
    fmt.setFontUnderline(estilo & fsSublinhado);
    fmt.setFontStrikeOut(estilo & fsRiscado);
    fmt.setForeground(realca ? QColor(Qt::blue) : QColor(Qt::black));
    c.mergeCharFormat(fmt);
}

// Opens a modal browser on the help file and jumps to the keyword's anchor, or, when there is no
// keyword, to "ctx" plus a non-zero context. For example, context 12 opens "#ctx12", while context
// 0 opens the top of the page.
void MostraAjuda(const QString& arquivoAjuda, int contexto, const QString& palavraChave)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (arquivoAjuda.isEmpty() || !QFileInfo::exists(arquivoAjuda)) {
        MensagemDlg(QStringLiteral("O arquivo de ajuda não foi encontrado: ") + arquivoAjuda, tmWarning, {bmOK}, 0);
        return;
    }
    // The layout and browser are children of this stack dialog, so they are freed with it when
    // exec returns.
    QDialog dlg(qobject_cast<QWidget*>(plat::Application::ownerWindow()));
    dlg.setObjectName(QStringLiteral("fAjuda"));
    dlg.setWindowTitle(QStringLiteral("Ajuda"));
    dlg.resize(640, 480);
    auto* lay = new QVBoxLayout(&dlg);
    auto* nav = new QTextBrowser(&dlg);
    nav->setObjectName(QStringLiteral("brwAjuda"));
    lay->addWidget(nav);
    QUrl url = QUrl::fromLocalFile(arquivoAjuda);
    if (!palavraChave.isEmpty()) url.setFragment(palavraChave);
    else if (contexto != 0) url.setFragment(QStringLiteral("ctx%1").arg(contexto));
    nav->setSource(url);
    dlg.exec();
}
