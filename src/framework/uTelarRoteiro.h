#pragma once
// Window scripts for unattended runs: the host stand-in and the tests drive any window
// without a person at the keyboard.
//
// The script lives in the same file as the scripted message answers, the file named by
// the environment variable VITRUM_RESPOSTAS (UTF-8). Lines of the form "<result code>
// <regex>" answer messages (components/utkvInterfaceVisual); the lines read here are
//
//   janela <WindowObjectName> define <childObjectName> <value>
//   janela <WindowObjectName> clica <childObjectName>
//
// Words are separated by blanks; the value is the rest of the line without its leading
// blanks ("..." quotes keep leading or trailing blanks and "" gives an empty value; \n in a
// value is a line break for memos). Blank lines, lines starting with "#" and every other
// kind of line are ignored. Window and control names are compared without regard to case.
//
// When a window of the framework is shown modally, the lines of its objectName are applied
// in file order once its show has finished, before the user gets control. Each showing
// applies them again. Applying stops when an action closes the window; when the actions
// leave it open, it stays up as usual. Other windows call AgendaRoteiroJanela in their
// show (or AplicaRoteiroJanela when already shown).
//
// "define" acts as typing would: line edits get the text (textEdited and editingFinished
// are emitted), combo boxes select the item with that text (activated is emitted; an
// editable combo takes the text when no item has it), spin boxes take the number, date
// edits a date dd/MM/yyyy, check boxes and radio buttons "S" or "N" (clicked when the state
// changes), memos the text, page controls (QTabWidget, QStackedWidget) a page index or a
// page's objectName; lists and grids a row (its number, or the text one of its cells shows)
// that becomes the current row, or "row | column title | value" that is typed into that cell;
// any other control its user property (e.g. a step tree's ItemIndex). When several controls
// have the name (the row bars of a paged window's grids), the visible one is meant.
// "clica" presses a button (TtkvButton, push, tool, check or radio button) or clicks the
// centre of any other control. A file dialog named as its own control takes "define" with
// the file's name and accepts it ("janela dlgSalvar define dlgSalvar /tmp/x.xml"). A hidden or disabled control is not acted on: a person could
// not either. Problems are reported on standard error as "[roteiro] ..." and skipped.
#include <QList>
#include <QString>

class QWidget;

struct TAcaoRoteiro {
    enum Tipo { Define, Clica };
    QString janela;
    Tipo tipo = Clica;
    QString controle;
    QString valor;
    int linha = 0;   // line number in the file, from 1
};

// Parses a script text; lines that are not window lines are skipped, malformed window lines
// are reported in `erros` (when given) and skipped.
QList<TAcaoRoteiro> InterpretaRoteiroJanelas(const QString& texto, QStringList* erros = nullptr);

// Makes the file the active script; false when it cannot be read (the script is then empty).
bool CarregaRoteiroJanelas(const QString& arquivo);
// Forgets the active script; the next use reads $VITRUM_RESPOSTAS again.
void DescarregaRoteiroJanelas();
// The active script (read from $VITRUM_RESPOSTAS on first use).
const QList<TAcaoRoteiro>& RoteiroJanelasAtivo();

// Applies one action to the window; false (with the reason) when it could not be applied.
bool AplicaAcaoRoteiro(QWidget* janela, const TAcaoRoteiro& acao, QString* erro = nullptr);
// Applies the active script's lines for the window's objectName now; returns how many were
// applied.
int AplicaRoteiroJanela(QWidget* janela);
// Applies them once the pending events (the rest of the show) have run. Lines are applied
// once per showing of a window, whoever asked.
void AgendaRoteiroJanela(QWidget* janela);

// Watches every top-level window of the application: a window that is shown has its lines
// applied even when it does not ask for it (standard dialogs, windows outside the family).
// Installed by the module's start-up, removed before the library goes.
void InstalaObservadorRoteiro();
void RemoveObservadorRoteiro();
