/*
 * Routes every message request through one presenter and keeps the "do not show again" states.
 * MensagemDlgPosAjuda first asks DSAIdentsGetState whether the text is suppressed. If it is not,
 * it fills a TPedidoMensagem and hands it to the installed presenter, or to ApresentacaoTextual
 * when none is installed. Afterwards it stores the state of the box under the text normalised by
 * NormalizaIdentDSA. The shorter MensagemDlg* and MostraMensagem* functions only fill in defaults.
 * The presenter and the settings key are process-wide statics shared by all callers.
 */
#include "components/utkvDialogs.h"
#include "platform/Exceptions.h"
#include "platform/SettingsStore.h"
#include "platform/Application.h"

#include <cstdio>

namespace {

// Indexed by TBotaoMensagem, so the rows must stay in enum order. nome is the component name that
// aoResultado matches on and also the glyph resource name. Rows with mrNone never close a window.
const TInfoBotaoMensagem kBotoes[kNumBotoesMensagem] = {
    {"btn_Yes", "&Sim", mrYes},
    {"btn_No", "&Não", mrNo},
    {"btn_OK", "OK", mrOk},
    {"btn_Cancel", "Cancelar", mrCancel},
    {"btn_Retry", "&Repetir", mrRetry},
    {"btn_Abort", "&Abortar", mrAbort},
    {"btn_Ignore", "&Ignorar", mrIgnore},
    {"btn_All", "&Todos", mrAll},
    {"btn_NoToAll", "Nã&o para todos", mrNoToAll},
    {"btn_YesToAll", "Sim para &todos", mrYesToAll},
    {"btn_Help", "&Ajuda", mrNone},
    {"btn_Detalhes", "Detalhes", mrNone},
    {"btn_Detalhes2", "Detalhes", mrNone},
};

// Built on first use and empty until DefineApresentadorMensagem installs something.
TApresentadorMensagem& apresentador()
{
    static TApresentadorMensagem p;
    return p;
}

} // namespace

const TInfoBotaoMensagem& InfoBotao(TBotaoMensagem b) { return kBotoes[b]; }

QString LegendaTipo(TTipoMensagem t)
{
    switch (t) {
    case tmWarning: return QStringLiteral("Aviso");
    case tmError: case tmErrorWindows: return QStringLiteral("Erro");
    case tmInformation: return QStringLiteral("Informação");
    case tmConfirmation: return QStringLiteral("Confirmação");
    case tmCustom: return plat::Application::title();
    case tmMensagem: return QStringLiteral("Mensagem");
    }
    return {};
}

QString IconeTipo(TTipoMensagem t)
{
    switch (t) {
    case tmWarning: return QStringLiteral("xicon_Warning");
    case tmError: return QStringLiteral("xicon_Error");
    case tmInformation: return QStringLiteral("xicon_Information");
    case tmConfirmation: return QStringLiteral("xicon_Confirmation");
    case tmCustom: return {};
    case tmMensagem: return QStringLiteral("xicon_Mensagem");
    case tmErrorWindows: return QStringLiteral("xicon_ErrorWindows");
    }
    return {};
}

// The preference order is OK, then Yes, then Retry. For {bmYes, bmNo} this gives bmYes (0); for
// {bmNo, bmCancel} it gives -1.
int BotaoPadrao(TBotoesMensagem botoes)
{
    if (botoes.contem(bmOK)) return bmOK;
    if (botoes.contem(bmYes)) return bmYes;
    if (botoes.contem(bmRetry)) return bmRetry;
    return -1;
}

TApresentadorMensagem DefineApresentadorMensagem(TApresentadorMensagem p)
{
    // The old presenter is moved out before the new one is moved in, so the caller gets it back
    // and can reinstall it later.
    auto old = std::move(apresentador());
    apresentador() = std::move(p);
    return old;
}

TRespostaMensagem ApresentacaoTextual(const TPedidoMensagem& p)
{
    std::fprintf(stderr, "[%s] %s\n", LegendaTipo(p.tipo).toUtf8().constData(), p.texto.toUtf8().constData());
    if (!p.detalhes.isEmpty())
        std::fprintf(stderr, "    %s\n", p.detalhes.toUtf8().constData());
    TRespostaMensagem r;
    const int padrao = BotaoPadrao(p.botoes);
    // With no default button the answer is Cancel. {bmYes, bmNo} answers mrYes, while {bmAbort,
    // bmIgnore} answers mrCancel.
    r.resultado = padrao >= 0 ? kBotoes[padrao].resultado : mrCancel;
    return r;
}

QString NormalizaIdentDSA(const QString& texto, bool mantemCaminho)
{
    // Only ASCII letters, digits and these marks survive, plus '.', ':' and backslash when
    // mantemCaminho is set. Everything else, accented letters included, becomes a space, and the
    // ends are trimmed. So "Falha: não!" becomes "Falha  n o!".
    static const QString marcas = QStringLiteral("!#$%&-@^_~");
    QString out = texto;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        const bool caminho = mantemCaminho && (u == '.' || u == ':' || u == '\\');
        const bool alnum = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        if (!(caminho || alnum || (u < 128 && marcas.contains(c))))
            c = QLatin1Char(' ');
    }
    return out.trimmed();
}

namespace {
QString& chaveEstados()
{
    static QString chave;
    return chave;
}
} // namespace

void DefineChaveEstadosDialogos(const QString& chave) { chaveEstados() = chave; }
QString ChaveEstadosDialogos() { return chaveEstados(); }

bool DSAIdentsGetState(const QString& arquivoIni, const QString& ident)
{
    const QString id = NormalizaIdentDSA(ident, false);
    const QString chave = ChaveEstadosDialogos();
    if (chave.isEmpty()) {
        // Before the settings are initialised there is nowhere to remember a state:
        // the message is simply shown.
        (void)arquivoIni;
        return true;
    }
    try {
        // A missing value or any exception from the store counts as "show", so a failing store
        // never hides a message. Any stored non-zero number also means show.
        const auto v = plat::SettingsStore::machine().value(chave, id);
        if (!v) return true;
        return v->toLongLong() != 0;
    } catch (...) {
        return true;
    }
}

void DSAIdentsSetState(const QString& arquivoIni, const QString& ident, bool mostrar)
{
    (void)arquivoIni;
    const QString id = NormalizaIdentDSA(ident, false);
    // An identifier that normalises to nothing is refused with an exception. MensagemDlgPosAjuda
    // checks for this before it calls.
    if (id.isEmpty())
        throw plat::Exception(QStringLiteral("DSAIdentsSetState gravando especificador em branco"));
    const QString chave = ChaveEstadosDialogos();
    if (chave.isEmpty())
        return; // not initialised: the state is not written
    try {
        plat::SettingsStore::machine().setValue(chave, id, qint64(mostrar ? 1 : 0));
    } catch (...) {
        // A state that cannot be stored only means the message shows again.
    }
}

int MensagemDlgPosAjuda(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda,
                        int x, int y, const QString& detalhes, bool permiteNaoMostrar,
                        const QString& arquivoAjuda, bool detalhesAbertos)
{
    // A suppressed message never reaches the presenter and reports mrCancel as if the user had
    // cancelled it.
    if (permiteNaoMostrar && !DSAIdentsGetState(QString(), texto))
        return mrCancel;
    TPedidoMensagem p;
    p.texto = texto;
    p.tipo = tipo;
    p.botoes = botoes;
    p.contextoAjuda = contextoAjuda;
    p.x = x;
    p.y = y;
    p.detalhes = detalhes;
    p.permiteNaoMostrar = permiteNaoMostrar;
    p.arquivoAjuda = arquivoAjuda;
    p.detalhesAbertos = detalhesAbertos;
    // An empty std::function tests false, so after DefineApresentadorMensagem({}) requests go to
    // standard error.
    const TRespostaMensagem r = apresentador() ? apresentador()(p) : ApresentacaoTextual(p);
    // The stored value is the inverse of the box (1 when it is unticked). The emptiness check
    // keeps DSAIdentsSetState from throwing for a text with no usable characters.
    if (permiteNaoMostrar && !NormalizaIdentDSA(texto, false).isEmpty())
        DSAIdentsSetState(QString(), texto, !r.naoMostrarMarcado);
    return r.resultado;
}

int MensagemDlgPos(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda,
                   int x, int y, const QString& detalhes, bool permiteNaoMostrar)
{
    return MensagemDlgPosAjuda(texto, tipo, botoes, contextoAjuda, x, y, detalhes, permiteNaoMostrar, QString(), false);
}

int MensagemDlgDetalhes(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda,
                        const QString& detalhes, bool permiteNaoMostrar)
{
    // x and y of -1 mean no position is requested, so the window presenter keeps its centred
    // placement.
    return MensagemDlgPosAjuda(texto, tipo, botoes, contextoAjuda, -1, -1, detalhes, permiteNaoMostrar, QString(), false);
}

int MensagemDlgDetalhesAbertos(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda,
                               const QString& detalhes, bool permiteNaoMostrar)
{
    return MensagemDlgPosAjuda(texto, tipo, botoes, contextoAjuda, -1, -1, detalhes, permiteNaoMostrar, QString(), true);
}

int MensagemDlg(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes, int contextoAjuda)
{
    return MensagemDlgDetalhes(texto, tipo, botoes, contextoAjuda, QString(), false);
}

void MostraMensagemPos(const QString& texto, int x, int y, const QString& detalhes, bool permiteNaoMostrar)
{
    // Plain messages always use tmMensagem with a single OK button, so the textual fallback
    // answers mrOk.
    MensagemDlgPos(texto, tmMensagem, {bmOK}, 0, x, y, detalhes, permiteNaoMostrar);
}

void MostraMensagem(const QString& texto, const QString& detalhes, bool permiteNaoMostrar)
{
    MostraMensagemPos(texto, -1, -1, detalhes, permiteNaoMostrar);
}

void MostraMensagem(const QString& texto) { MostraMensagem(texto, QString(), false); }
