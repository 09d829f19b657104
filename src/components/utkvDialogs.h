#pragma once
// Every message, question and error the libraries show goes through these operations.
// The core decides whether a message is shown at all (remembered "do not show again"
// states) and hands the showing to a presenter: the message window of the widget layer,
// a test recorder, or, without a display, a line on standard error.
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

enum TTipoMensagem : uint8_t {
    tmWarning = 0, tmError = 1, tmInformation = 2, tmConfirmation = 3,
    tmCustom = 4, tmMensagem = 5, tmErrorWindows = 6
};

enum TBotaoMensagem : uint8_t {
    bmYes = 0, bmNo, bmOK, bmCancel, bmRetry, bmAbort, bmIgnore, bmAll, bmNoToAll,
    bmYesToAll, bmHelp, bmDetalhes, bmDetalhes2
};
inline constexpr int kNumBotoesMensagem = 13;

// Result codes of the buttons.
enum : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

// A set of buttons: bit i stands for button i.
class TBotoesMensagem {
public:
    constexpr TBotoesMensagem() = default;
    constexpr TBotoesMensagem(std::initializer_list<TBotaoMensagem> l) { for (auto b : l) m_bits |= uint16_t(1u << b); }
    constexpr bool contem(TBotaoMensagem b) const { return m_bits & (1u << b); }
    constexpr TBotoesMensagem& inclui(TBotaoMensagem b) { m_bits |= uint16_t(1u << b); return *this; }
    constexpr int contagem() const { int n = 0; for (int i = 0; i < 16; ++i) n += (m_bits >> i) & 1; return n; }
    constexpr uint16_t bits() const { return m_bits; }
    constexpr bool operator==(const TBotoesMensagem&) const = default;
private:
    uint16_t m_bits = 0;
};

struct TInfoBotaoMensagem {
    const char* nome;      // component and glyph name
    const char* legenda;   // caption (UTF-8)
    int resultado;
};
const TInfoBotaoMensagem& InfoBotao(TBotaoMensagem b);
QString LegendaTipo(TTipoMensagem t);     // window caption of a type
QString IconeTipo(TTipoMensagem t);       // icon resource name, empty for tmCustom
int BotaoPadrao(TBotoesMensagem botoes);  // index of the default button, -1 when none applies

void MostraMensagem(const QString& texto);
void MostraMensagem(const QString& texto, const QString& detalhes, bool permiteNaoMostrar);
void MostraMensagemPos(const QString& texto, int x, int y, const QString& detalhes, bool permiteNaoMostrar);
int MensagemDlg(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda);
int MensagemDlgDetalhes(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda,
                        const QString& detalhes, bool permiteNaoMostrar);
int MensagemDlgDetalhesAbertos(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda,
                               const QString& detalhes, bool permiteNaoMostrar);
int MensagemDlgPos(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda,
                   int x, int y, const QString& detalhes, bool permiteNaoMostrar);
int MensagemDlgPosAjuda(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda,
                        int x, int y, const QString& detalhes, bool permiteNaoMostrar,
                        const QString& arquivoAjuda, bool detalhesAbertos);

// Remembered states of messages the user asked not to see again.
QString NormalizaIdentDSA(const QString& texto, bool mantemCaminho);
// Settings key under which the "do not show again" states are kept; set at start-up by the
// environment. Empty (before start-up) means states are neither read nor written.
void DefineChaveEstadosDialogos(const QString& chave);
QString ChaveEstadosDialogos();
bool DSAIdentsGetState(const QString& arquivoIni, const QString& ident);
void DSAIdentsSetState(const QString& arquivoIni, const QString& ident, bool mostrar);

// What a presenter receives and answers.
struct TPedidoMensagem {
    QString texto;
    TTipoMensagem tipo = tmMensagem;
    TBotoesMensagem botoes;
    int contextoAjuda = 0;
    int x = -1, y = -1;
    QString detalhes;
    bool permiteNaoMostrar = false;
    QString arquivoAjuda;
    bool detalhesAbertos = false;
};
struct TRespostaMensagem {
    int resultado = mrCancel;
    bool naoMostrarMarcado = false;   // state of the "do not show again" box
};
using TApresentadorMensagem = std::function<TRespostaMensagem(const TPedidoMensagem&)>;

// Installs the presenter; returns the previous one. An empty presenter restores the
// standard-error fallback, which answers with the default button.
TApresentadorMensagem DefineApresentadorMensagem(TApresentadorMensagem p);
TRespostaMensagem ApresentacaoTextual(const TPedidoMensagem& p);
