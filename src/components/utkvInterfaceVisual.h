#pragma once
// Connects the core's message, progress, exception, pointer and help services to their
// windows, and installs the application-wide mouse watcher. Each library calls
// InstalaInterfaceVisual when a QApplication exists and RemoveInterfaceVisual before it
// is unloaded, so that no code of an unloaded library stays hooked into the application.
#include <QString>
#include <QStringList>

class QWidget;

void InstalaInterfaceVisual();
void RemoveInterfaceVisual();
bool InterfaceVisualInstalada();

// Message sent to the window the pointer was over before, whenever it moves to another one.
inline constexpr int kMensagemMouseSaiu = 45076;

// Scripted answers (for unattended runs): each line "<result code> <regular expression>";
// a message whose text matches is answered with the code and not shown. While a script is
// loaded, a notice with only "OK" that no line matches is printed and answered OK (it would
// otherwise stop the run); a question without a line is shown. Returns false when the file
// cannot be read. The file named by $VITRUM_RESPOSTAS is loaded at install.
bool CarregaRespostasRoteiro(const QString& arquivo);
QStringList MensagensDoRoteiro();   // texts answered so far by the script

// Centres a window over the application's visible windows.
void CentralizaJanela(QWidget* janela, int larguraExtra, int alturaExtra);

class QTextEdit;
// Finds the text and sets its style; highlighted text is blue and bold, otherwise black.
void RealcaTexto(QTextEdit* editor, const QString& texto, int estilo, bool realca);
enum TEstiloTexto { fsNegrito = 1, fsItalico = 2, fsSublinhado = 4, fsRiscado = 8 };

// Opens the help page of a keyword or context (a small HTML help set in the Help folder).
void MostraAjuda(const QString& arquivoAjuda, int contexto, const QString& palavraChave);
