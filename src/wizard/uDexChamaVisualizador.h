#pragma once
// The module's side of the preview: ChamaVisualizador loads the viewer library from the
// libraries folder, calls its ViewerCurriculoAc with the session's parameters and unloads
// it again (also after an error). The wizard's "&Visualizar" calls it with true after the
// final save; "&Gerar arquivo" calls it with false so the page matches the delivery file.
// QtCore only; the messages go through the message operations.
#include <QObject>
#include <QString>

enum class TResultadoVisualizador {
    Executada,          // the operation ran (its own messages reported anything inside)
    BibliotecaAusente,  // the library could not be loaded
    OperacaoAusente,    // the library has no ViewerCurriculoAc
    ErroNaChamada,      // the operation reported a failure that reached its entry
};

// Libraries folder + the viewer library's file name.
QString CaminhoBibliotecaVisualizador();

// The call with the session values (slots 0, 12, 3, 1), mode 2, the tables and session
// folders, and the application's main window as owner of the viewer's windows.
TResultadoVisualizador ChamaVisualizador(bool MostraResultado);

// Same with a given library file, mode and owner window (tests, tools).
TResultadoVisualizador ChamaVisualizadorEm(const QString& caminhoBiblioteca, bool MostraResultado,
                                           int ModoExecucao = 2, QObject* janelaPrincipal = nullptr);
