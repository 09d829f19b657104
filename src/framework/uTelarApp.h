#pragma once
// Base windows of the edit-window family and the services every window of the family
// shares: class names, the help keyword and help contexts, the marks of mandatory fields,
// the running of a window by its class name and the private window messages.
//
// A window of the family is a QDialog built in code. Every component carries its name as
// objectName, so that lookups by name (error navigation, scripts, tests) find it; the
// window's own objectName is its class name without the leading "T" ("fDexPrincipal").
//
// Deriving: call DefineNomeClasse("TfMinhaJanela") in the constructor, build the content
// inside pnlLocalJanelas, override FormShow (call the base first) and, for edit windows,
// btnConfirmaClick / btnCancelarClick (call the base where the framework's confirm or
// cancel must run). Register the class for ExecutaJanela with DEX_REGISTRA_JANELA.
#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

class QFrame;
class QShortcut;

// Private window messages (custom event types with the original numbers).
inline constexpr int kMsgVerificaDicas = 6124;   // an edit window checks its tips
inline constexpr int kMsgDicasFechada = 6125;    // the tips window was closed
inline constexpr int kMsgJanelaConfirmada = 6032; // posted to the main window on confirm
// Posts one of the messages above (a plain QEvent of that type); null receivers are skipped.
void PostaMensagem(QObject* destino, int mensagem);

// Tag of a component (the integer every component of the original carried).
int Tag(const QObject* o);
void DefineTag(QObject* o, int tag);
// A label, group box or check box with tag 1 marks a mandatory field.
inline void MarcaObrigatorio(QObject* o, bool obrigatorio = true) { DefineTag(o, obrigatorio ? 1 : 0); }
// Appended to the hint of a mandatory field.
inline constexpr char kSufixoObrigatorio[] = "(Campo obrigatório)";

// Runs an event handler and hands any error to the application's exception handler
// (errors must not cross the Qt event loop).
void TrataErros(const std::function<void()>& acao);

// Help context of a control (0: none).
int ContextoAjuda(const QObject* o);
void DefineContextoAjuda(QObject* o, int contexto);

// The keyword a caption gives: accents removed, blanks and - , / ( ) : . ; deleted,
// cut to 25 characters.
QString PalavraChaveDeLegenda(const QString& legenda);

// Numbers the help contexts of the window's components from base `tag` (nothing when the
// tag is 0). Returns the number of controls that received one.
int NumeraContextosAjuda(QWidget* janela, int tag);

// The look applied when an edit window is shown: edit-like controls keep their own font,
// group boxes turn bold, mandatory labels, group boxes and check boxes (tag 1) are
// underlined with "(Campo obrigatório)" after their hint; the others lose underline and hint.
void AplicaVisual(QWidget* janela);

class TfTelarObject : public QDialog {
    Q_OBJECT
public:
    explicit TfTelarObject(QWidget* parent = nullptr);
    ~TfTelarObject() override;

    // The class name as the system writes it ("TfDexPrincipal").
    QString NomeClasse() const { return m_nomeClasse; }

    // The modal run: prepares the modal look, runs the window and hands back an error that
    // its show handlers raised (the window is then closed with Cancel). Windows that free
    // themselves on close are freed after it returns.
    int exec() override;

    // Per-window behaviour: whether a modal show makes the window resizable (with a
    // minimum of 9/10 of its size) and whether closing frees it.
    bool RedimensionavelModal() const { return m_redimensionavel; }
    void DefineRedimensionavelModal(bool r) { m_redimensionavel = r; }
    bool LiberaAoFechar() const { return m_liberaAoFechar; }
    void DefineLiberaAoFechar(bool l);

    // Sets the result (1 OK, 2 Cancel...) and closes the window.
    void FechaComResultado(int resultado) { done(resultado); }
    void done(int resultado) override;
    // The close box and Escape: Cancel, unless the window only ends through its buttons.
    void reject() override;

protected:
    void DefineNomeClasse(const QString& nome);
    // Handlers of the stored layout's events; descendants call the base first.
    virtual void FormShow() {}
    virtual void FormClose() {}
    // Whether the title-bar close box and Alt+F4 may close the window.
    virtual bool PodeFecharPelaMoldura() const { return true; }
    // Called before the modal loop starts.
    virtual void PreparaModal();

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_nomeClasse;
    bool m_redimensionavel = true;
    bool m_liberaAoFechar = false;
    bool m_emExecucao = false;
    std::exception_ptr m_erroMostrar;
};

class TfTelarApp : public TfTelarObject {
    Q_OBJECT
public:
    explicit TfTelarApp(QWidget* parent = nullptr);

    QFrame* pnlLocalJanelas = nullptr;

    // Window tag: when not 0, help contexts are numbered from it on show.
    int TagJanela() const { return Tag(this); }
    void DefineTagJanela(int t) { DefineTag(this, t); }

    // Help keyword (also the key of the window's tips).
    QString PalavraChave() const { return m_palavraChave; }
    void DefinePalavraChave(const QString& p) { m_palavraChave = p; }
    // The keyword that "&Ajuda" and F1 look up; the window's keyword unless overridden.
    virtual QString PalavraChaveAjuda() const { return m_palavraChave; }

    // F1: the focused control's context help, or keyword help when the window's tag is 0
    // or the control has no context.
    virtual void AjudaF1();
    // "&Ajuda": keyword help.
    virtual void AjudaPalavraChave();

    // The modal run (ExecutaJanela uses it).
    int Executa() { return exec(); }

protected:
    void FormShow() override;

private:
    QString m_palavraChave;
    QShortcut* m_f1 = nullptr;
};

// Running windows by class name.
using TFabricaJanela = std::function<QWidget*(QWidget* dono)>;
// Registers a factory under a class name (compared without regard to case); returns true.
bool RegistraClasseJanela(const QString& nomeClasse, TFabricaJanela fabrica);
bool ClasseJanelaRegistrada(const QString& nomeClasse);
// Creates the window of that class with the given owner; raises when the class is unknown.
QWidget* CriaJanelaPorNome(const QString& nomeClasse, QWidget* dono);

// Registers a class at start-up, named exactly as the C++ class:
//   DEX_REGISTRA_JANELA(TfDexProjetoPesquisa)
// A static library drops object files nothing refers to, so a window that is reached only by
// name should also be referenced (or registered explicitly with RegistraClasseJanela).
#define DEX_REGISTRA_JANELA(Classe)                                                              \
    namespace {                                                                                  \
    [[maybe_unused]] const bool dexRegistroJanela_##Classe =                                     \
        RegistraClasseJanela(QStringLiteral(#Classe), [](QWidget* dono) -> QWidget* { return new Classe(dono); }); \
    }

// The window inside which ExecutaJanela runs windows: the application's main window, or the
// host's window when there is none.
QWidget* JanelaPrincipalFramework();

// Creates the window of the class, selects page `pagina` of the page control named
// `nomePasta` (when a name is given), gives the control named `nomeControle` the colour
// and the hint (hints on) and the focus when it can take it, runs the window modally inside
// the principal window and frees it. True when it ended with OK. Errors are re-raised with
// their own text.
bool ExecutaJanela(const QString& nomeClasse, const QString& nomePasta, int pagina,
                   const QColor& cor, const QString& dica, const QString& nomeControle);
