/*
 * Provides the framework's window base: an integer tag and help context stored on any object,
 * help-context numbering across a window's named components, marking of required fields, and a
 * registry of window factories keyed by lower-case class name. TfTelarObject is a dialog that
 * fixes its size before a modal run, hands a FormShow error back to the caller of exec, ignores
 * Escape and answers Enter only through a default button. TfTelarApp adds a full-size frame and F1
 * help, either the focused control's context or a keyword taken from the caption. ExecutaJanela
 * creates a registered window, picks a page, marks and focuses a control, runs the window one of
 * three ways and deletes it afterwards.
 */
#include "framework/uTelarApp.h"
#include "framework/uTelarRoteiro.h"
#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "components/utkvGeral.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Both values are dynamic Qt properties under these names; an object that never had one set reads
// 0 through toInt.
const char* const kPropTag = "Tag";
const char* const kPropContexto = "HelpContext";

// Components whose place in the layout lowers the running base of the help contexts.
bool baixaBase(const QString& nome)
{
    // Compared without regard to letter case; each match met while numbering lowers the base by
    // one and gets no context itself.
    static const QStringList nomes = {QStringLiteral("mmoCancelar"), QStringLiteral("mmoConfirmar"),
                                      QStringLiteral("lblAtencao"), QStringLiteral("pnlPaginaFinal"),
                                      QStringLiteral("btnCOutrosNomes"), QStringLiteral("redDescricaoItem")};
    for (const QString& n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Buttons, panels, labels, groups, pages, trees and captions get no help context.
bool prefixoSemContexto(const QString& nome)
{
    // The prefix test ignores letter case, so "BtnOk" is excluded as well as "btnOk".
    static const char* const prefixos[] = {"btn", "pnl", "lbl", "lab", "grp", "pge", "wzt", "gro", "gcp", "sbx", "glb"};
    for (const char* p : prefixos)
        if (nome.startsWith(QLatin1String(p), Qt::CaseInsensitive)) return true;
    return false;
}

// A component is a named object that is not one of Qt's own inner parts.
bool ehComponente(const QObject* o)
{
    // Unnamed objects and "qt_" names are left out both when numbering and when F1 walks up from
    // the focused widget.
    const QString nome = o->objectName();
    return !nome.isEmpty() && !nome.startsWith(QLatin1String("qt_"));
}

bool editavelComFonte(const QWidget* w)
{
    // Controls of these kinds pin their current font before AplicaVisual makes group boxes bold.
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QLabel*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QCheckBox*>(w)
        || qobject_cast<const QRadioButton*>(w) || qobject_cast<const QListWidget*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const TtkvButton*>(w);
}

// Controls of the window itself (not of windows it owns, not parts of a circular button).
QList<QWidget*> controlesDaJanela(QWidget* janela)
{
    QList<QWidget*> out;
    // findChildren is recursive, so a widget is kept only when its top-level window is this one
    // and no ancestor below the window is a TtkvButton.
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (w->window() != janela) continue;
        bool parte = false;
        for (QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
            if (qobject_cast<TtkvButton*>(p)) { parte = true; break; }
        if (!parte) out << w;
    }
    return out;
}

QHash<QString, TFabricaJanela>& registro()
{
    // A function-local static, so it exists on first use from any registration, whatever the order
    // in which registrations run.
    static QHash<QString, TFabricaJanela> r;
    return r;
}

} // namespace

void PostaMensagem(QObject* destino, int mensagem)
{
    // The integer becomes the event type as it is; a null destination posts nothing.
    if (destino) QCoreApplication::postEvent(destino, new QEvent(QEvent::Type(mensagem)));
}

void TrataErros(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (...) {
        // Any exception, including one not derived from std::exception, goes to the application's
        // handler and none leaves this call.
        plat::Application::handleCurrentException();
    }
}

int Tag(const QObject* o) { return o ? o->property(kPropTag).toInt() : 0; }
void DefineTag(QObject* o, int tag) { if (o) o->setProperty(kPropTag, tag); }
int ContextoAjuda(const QObject* o) { return o ? o->property(kPropContexto).toInt() : 0; }
void DefineContextoAjuda(QObject* o, int contexto) { if (o) o->setProperty(kPropContexto, contexto); }

QString PalavraChaveDeLegenda(const QString& legenda)
{
    // Removes the listed characters, then keeps at most 25: "Dados Pessoais (1/2)" gives
    // "DadosPessoais12".
    QString s = SemAcentos(legenda);
    static const QString apagar = QStringLiteral(" -,/():.;");
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!apagar.contains(c)) out += c;
    return out.left(25);
}

int NumeraContextosAjuda(QWidget* janela, int tag)
{
    // With no window or a zero tag nothing is numbered.
    if (!janela || tag == 0) return 0;
    // i counts every component in depth-first child order, excluded ones included, so a
    // component's number depends on its position. Example: tag 500 and children edtNome, lblNome,
    // mmoCancelar, edtCpf give edtNome 500, none to lblNome, the base drops to 499, and edtCpf
    // gets 499+3=502.
    int i = 0, base = tag, numerados = 0;
    std::function<void(QObject*)> visita = [&](QObject* pai) {
        for (QObject* c : pai->children()) {
            auto* w = qobject_cast<QWidget*>(c);
            // An owned window is skipped along with its whole subtree.
            if (w && w->isWindow()) continue;   // windows it owns are not its components
            if (ehComponente(c)) {
                const QString nome = c->objectName();
                if (baixaBase(nome)) {
                    --base;
                } else if (w && !qobject_cast<QLabel*>(w) && !prefixoSemContexto(nome)) {
                    DefineContextoAjuda(w, base + i);
                    ++numerados;
                }
                ++i;
            }
            // The inner parts of a TtkvButton are not visited, so they neither get a context nor
            // move i; unnamed containers are still searched.
            if (!qobject_cast<TtkvButton*>(c)) visita(c);
        }
    };
    visita(janela);
    return numerados;
}

void AplicaVisual(QWidget* janela)
{
    if (!janela) return;
    const QList<QWidget*> controles = controlesDaJanela(janela);
    // Edit-like controls keep the font they have now, so the bold group boxes below do not
    // pass their weight on to them.
    for (QWidget* w : controles) {
        if (!editavelComFonte(w)) continue;
        QFont f = w->font();
        // Marking every property as resolved makes the font count as the widget's own, so it no
        // longer follows the parent's font.
        f.setResolveMask(QFont::AllPropertiesResolved);
        w->setFont(f);
    }
    for (QWidget* w : controles) {
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            QFont f = g->font();
            f.setBold(true);
            g->setFont(f);
        }
    }
    const QString sufixo = QString::fromUtf8(kSufixoObrigatorio);
    for (QWidget* w : controles) {
        // Only labels, group boxes and check boxes are marked; tag 1 means required (underlined,
        // suffix on the tooltip), any other tag clears the underline and the whole tooltip.
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QGroupBox*>(w) && !qobject_cast<QCheckBox*>(w)) continue;
        const bool obrigatorio = Tag(w) == 1;
        QFont f = w->font();
        f.setUnderline(obrigatorio);
        w->setFont(f);
        if (obrigatorio) {
            // The mark is added once, however often the window is shown.
            QString dica = w->toolTip();
            if (dica.endsWith(sufixo)) dica.chop(sufixo.size());
            w->setToolTip(dica + sufixo);
        } else {
            w->setToolTip(QString());
        }
    }
}

// ---------------------------------------------------------------------------------------

TfTelarObject::TfTelarObject(QWidget* parent) : QDialog(parent)
{
    // Every framework window starts with Arial at 8 points.
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    setFont(f);
    DefineNomeClasse(QStringLiteral("TfTelarObject"));
}

TfTelarObject::~TfTelarObject() = default;

void TfTelarObject::DefineNomeClasse(const QString& nome)
{
    m_nomeClasse = nome;
    // The object name drops a leading T: "TfTelarApp" becomes "fTelarApp".
    setObjectName(nome.startsWith(QLatin1Char('T')) ? nome.mid(1) : nome);
}

void TfTelarObject::DefineLiberaAoFechar(bool l)
{
    m_liberaAoFechar = l;
    // During a run the attribute stays off; exec applies it once the run has returned.
    if (!m_emExecucao) setAttribute(Qt::WA_DeleteOnClose, l);
}

void TfTelarObject::PreparaModal()
{
    // A window nobody sized takes the size its layout asks for before the limits are set.
    if (!testAttribute(Qt::WA_Resized)) {
        // WA_Resized is set once something has resized the window, so an explicit size is kept.
        const QSize pedido = sizeHint();
        if (pedido.width() > 0 && pedido.height() > 0) resize(pedido);
    }
    if (m_redimensionavel) {
        setWindowFlag(Qt::WindowSystemMenuHint, true);
        setWindowFlag(Qt::WindowContextHelpButtonHint, true);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // A resizable window can shrink to 90% of its present size: 400x300 gives a minimum of
        // 360x270.
        setMinimumSize(width() * 9 / 10, height() * 9 / 10);
        setSizeGripEnabled(true);
    } else {
        setFixedSize(size());
    }
}

int TfTelarObject::exec()
{
    // The window may be deleted inside the nested loop; then mrCancel is returned and no member is
    // touched.
    QPointer<TfTelarObject> self(this);
    PreparaModal();
    // The window is freed after the run, not inside it: the caller still reads its result.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_erroMostrar = nullptr;
    m_emExecucao = true;
    const int r = QDialog::exec();
    if (!self) return mrCancel;
    m_emExecucao = false;
    // An error caught in FormShow is rethrown after the cleanup, in place of a result.
    std::exception_ptr erro = std::exchange(m_erroMostrar, nullptr);
    if (m_liberaAoFechar) {
        setAttribute(Qt::WA_DeleteOnClose, true);
        // Deletion waits for the event loop, so the caller can still read the window after exec
        // returns.
        deleteLater();
    }
    if (erro) std::rethrow_exception(erro);
    return r;
}

void TfTelarObject::done(int resultado)
{
    // An error in FormClose is reported and does not stop the window from closing.
    TrataErros([this] { FormClose(); });
    QDialog::done(resultado);
}

void TfTelarObject::reject()
{
    // Closing through the frame ends with Cancel only when PodeFecharPelaMoldura allows it.
    if (PodeFecharPelaMoldura()) done(mrCancel);
}

void TfTelarObject::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A show that comes from the window system does not run FormShow again.
    if (e->spontaneous()) return;
    try {
        FormShow();
    } catch (...) {
        if (m_emExecucao) {
            // The run hands the error to its caller; the window closes with Cancel.
            m_erroMostrar = std::current_exception();
            // Queued so it runs inside the dialog's loop; it calls QDialog::done directly, so
            // FormClose is not run.
            QMetaObject::invokeMethod(this, [this] { QDialog::done(mrCancel); }, Qt::QueuedConnection);
        } else {
            plat::Application::handleCurrentException();
        }
        return;
    }
    // The script is scheduled only for modal windows and only after FormShow succeeded.
    if (isModal()) AgendaRoteiroJanela(this);
}

void TfTelarObject::closeEvent(QCloseEvent* e)
{
    if (!PodeFecharPelaMoldura()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TfTelarObject::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape answers nothing and closes nothing: the window ends through its buttons.
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only a button declared default answers Enter (never the first push button found).
        if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
            // findChildren also finds buttons of owned windows, hence the window test; the first
            // match in child order is clicked.
            for (QPushButton* b : findChildren<QPushButton*>()) {
                if (b->window() == this && b->isDefault() && b->isVisible() && b->isEnabled()) {
                    b->click();
                    break;
                }
            }
        }
        // Enter is consumed even when no button matched, so the dialog's own Enter handling never
        // runs.
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// ---------------------------------------------------------------------------------------

TfTelarApp::TfTelarApp(QWidget* parent) : TfTelarObject(parent)
{
    DefineNomeClasse(QStringLiteral("TfTelarApp"));
    // A layout without margins lets pnlLocalJanelas fill the whole window.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    pnlLocalJanelas = new QFrame(this);
    pnlLocalJanelas->setObjectName(QStringLiteral("pnlLocalJanelas"));
    DefineTag(pnlLocalJanelas, 1);
    lay->addWidget(pnlLocalJanelas, 1);
    m_f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // Active while any widget of this window has the focus.
    m_f1->setContext(Qt::WindowShortcut);
    connect(m_f1, &QShortcut::activated, this, [this] { TrataErros([this] { AjudaF1(); }); });
}

void TfTelarApp::FormShow()
{
    TfTelarObject::FormShow();
    const QString legenda = windowTitle();
    // The help keyword comes from the caption, or from the class name when there is none.
    m_palavraChave = legenda.isEmpty() ? NomeClasse() : PalavraChaveDeLegenda(legenda);
    // Numbering repeats on every show and gives each component the same number again.
    if (TagJanela() != 0) NumeraContextosAjuda(this, TagJanela());
}

void TfTelarApp::AjudaPalavraChave()
{
    plat::Application::showHelp(0, PalavraChaveAjuda());
}

void TfTelarApp::AjudaF1()
{
    int contexto = 0;
    // Control contexts are used only when the window has a non-zero tag.
    if (TagJanela() != 0) {
        QWidget* w = QApplication::focusWidget();
        if (w && w->window() == this) {
            // Inner parts of a control (the edit of a spin box) answer for the control.
            while (w && w != this && !ehComponente(w)) w = w->parentWidget();
            if (w && w != this) contexto = ContextoAjuda(w);
        }
    }
    // No context, or focus outside this window, falls back to the keyword help.
    if (contexto == 0) AjudaPalavraChave();
    else plat::Application::showHelp(contexto, QString());
}

// ---------------------------------------------------------------------------------------

bool RegistraClasseJanela(const QString& nomeClasse, TFabricaJanela fabrica)
{
    // Keys are lower-cased, so lookup ignores letter case and a second registration of a name
    // replaces the first. The return value lets a registration initialise a static.
    registro().insert(nomeClasse.toLower(), std::move(fabrica));
    return true;
}

bool ClasseJanelaRegistrada(const QString& nomeClasse)
{
    return registro().contains(nomeClasse.toLower());
}

QWidget* CriaJanelaPorNome(const QString& nomeClasse, QWidget* dono)
{
    const auto it = registro().constFind(nomeClasse.toLower());
    // An unknown name and a factory that returns null raise the same error.
    if (it == registro().constEnd())
        throw plat::Exception(QStringLiteral("Classe %1 não encontrada").arg(nomeClasse));
    QWidget* w = (*it)(dono);
    if (!w) throw plat::Exception(QStringLiteral("Classe %1 não encontrada").arg(nomeClasse));
    return w;
}

QWidget* JanelaPrincipalFramework()
{
    // The main window is preferred as owner, then the owner window.
    if (auto* w = qobject_cast<QWidget*>(plat::Application::mainWindow())) return w;
    return qobject_cast<QWidget*>(plat::Application::ownerWindow());
}

namespace {

int executaComum(QWidget* janela)
{
    // A plain widget becomes a top-level window so it can be shown modally.
    if (!janela->isWindow()) janela->setWindowFlags(janela->windowFlags() | Qt::Window);
    janela->setWindowModality(Qt::ApplicationModal);
    QPointer<QWidget> alvo(janela);
    QEventLoop laco;
    struct Observador : QObject {
        QEventLoop* laco;
        // Returning false leaves the event to the window; hiding or closing only ends the local
        // loop.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close) laco->quit();
            return false;
        }
    } observador;
    observador.laco = &laco;
    janela->installEventFilter(&observador);
    // Deleting the window also ends the loop.
    QObject::connect(janela, &QObject::destroyed, &laco, &QEventLoop::quit);
    janela->show();
    AgendaRoteiroJanela(janela);
    // If the window is already gone or hidden after the script was scheduled, the loop is not
    // entered.
    if (alvo && alvo->isVisible()) laco.exec(QEventLoop::DialogExec);
    if (alvo) alvo->removeEventFilter(&observador);
    // The result is always mrCancel, so ExecutaJanela answers false for such windows.
    return mrCancel;
}

} // namespace

bool ExecutaJanela(const QString& nomeClasse, const QString& nomePasta, int pagina,
                   const QColor& cor, const QString& dica, const QString& nomeControle)
{
    // A QPointer, so a window that deletes itself on close leaves null and the final delete does
    // nothing.
    QPointer<QWidget> janela = CriaJanelaPorNome(nomeClasse, JanelaPrincipalFramework());
    // The window is freed afterwards, also when running it fails.
    struct Libera {
        QPointer<QWidget>& j;
        // Runs on every exit, including an exception thrown during the run.
        ~Libera() { delete j.data(); }
    } libera{janela};

    if (!nomePasta.isEmpty()) {
        // Found by object name at any depth; an index out of range, or a widget that is neither
        // tabs nor a stack, leaves the page unchanged.
        QWidget* pasta = janela->findChild<QWidget*>(nomePasta);
        if (auto* tab = qobject_cast<QTabWidget*>(pasta)) {
            if (pagina >= 0 && pagina < tab->count()) tab->setCurrentIndex(pagina);
        } else if (auto* pilha = qobject_cast<QStackedWidget*>(pasta)) {
            if (pagina >= 0 && pagina < pilha->count()) pilha->setCurrentIndex(pagina);
        }
    }
    if (!nomeControle.isEmpty()) {
        if (QWidget* c = janela->findChild<QWidget*>(nomeControle)) {
            // An invalid color leaves the palette as it is.
            if (cor.isValid()) {
                QPalette p = c->palette();
                p.setColor(QPalette::Base, cor);
                p.setColor(QPalette::Window, cor);
                p.setColor(QPalette::Button, cor);
                c->setPalette(p);
                c->setAutoFillBackground(true);
            }
            // The tooltip is replaced even with an empty hint.
            c->setToolTip(dica);
            // Can take the focus: focusable, enabled and not hidden inside its window (the
            // window itself is shown by the run below, which keeps this focus).
            if (c->focusPolicy() != Qt::NoFocus && c->isEnabled() && c->isVisibleTo(janela))
                c->setFocus(Qt::OtherFocusReason);
        }
    }

    int resultado;
    // TfTelarApp windows run through Executa, other dialogs through exec, any other widget through
    // the local loop.
    if (auto* app = qobject_cast<TfTelarApp*>(janela.data())) resultado = app->Executa();
    else if (auto* dlg = qobject_cast<QDialog*>(janela.data())) resultado = dlg->exec();
    else resultado = executaComum(janela);
    // Only mrOk counts as success.
    return resultado == mrOk;
}
