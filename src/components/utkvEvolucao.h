#pragma once
// The progress window: one line of text, an animation or a progress bar and a status line,
// blocking the application's other windows while the caller's code goes on running.
// At most one exists per library. The widget layer supplies the window; without a display
// the stages are written as lines on standard error.
#include <QString>
#include <functional>
#include <memory>

class TftkvEvolucao {
public:
    virtual ~TftkvEvolucao() = default;
    virtual void defineMensagem(const QString& texto) = 0;
    virtual void defineStatus(const QString& texto) = 0;
    virtual void definePosicao(int valor) = 0;
    virtual QString mensagem() const = 0;
    virtual QString status() const = 0;
    virtual int posicao() const = 0;
    virtual int maximo() const = 0;
};

// Opens the window, or returns the open one (then the arguments are ignored).
// Returns nullptr when the window could not be opened.
TftkvEvolucao* MostraEvolucao(TftkvEvolucao*& janela, const QString& mensagem, const QString& status,
                              int maximo, int animacao);
void FechaEvolucao(TftkvEvolucao*& janela);
void DefineMensagem(TftkvEvolucao* janela, const QString& texto);
void DefineStatus(TftkvEvolucao* janela, const QString& texto);
// Below the maximum sets the position; at or above it closes the window.
void DefinePosicao(TftkvEvolucao* janela, int valor);
void RegistraAnimacao(int indice, const QString& arquivo);
QString ArquivoAnimacao(int indice);   // file name of a slot, empty when none
// Folder of the animation files (ends with '/'); set at start-up by the environment.
void DefinePastaAnimacoes(const QString& pasta);
QString PastaAnimacoes();
TftkvEvolucao* EvolucaoAberta();

// How windows are made: the widget layer installs its factory; tests may install recorders.
struct TFabricaEvolucao {
    std::function<std::unique_ptr<TftkvEvolucao>(const QString& mensagem, const QString& status, int maximo, int animacao)> abre;
};
TFabricaEvolucao DefineFabricaEvolucao(TFabricaEvolucao f);
