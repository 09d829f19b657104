#include "mail/uDexEnvioMensagemDados.h"

#include "environment/uDexGlobal.h"

namespace {
const QString kPara = QStringLiteral("Para");
const QString kHost = QStringLiteral("Host");
const QString kUserId = QStringLiteral("UserId");
} // namespace

TDexDadosCorreio& DadosCorreioLembrados()
{
    static TDexDadosCorreio dados;
    return dados;
}

const TDexDadosCorreio& CarregaDadosCorreio(const QString& Para)
{
    TDexDadosCorreio& d = DadosCorreioLembrados();
    const QString chave = Ambiente().chaveCorreioCurso;
    // Server and user name are read also when a recipient is given: otherwise a first
    // call with a recipient would store empty ones over those kept for the course.
    if (!chave.isEmpty()) {
        d.Para = LeRegistro(chave, kPara, trString).toString();
        d.Host = LeRegistro(chave, kHost, trString).toString();
        d.UserId = LeRegistro(chave, kUserId, trString).toString();
    }
    if (!Para.isEmpty()) d.Para = Para;
    return d;
}

void LembraDadosCorreio(const QString& para, const QString& host, const QString& userId)
{
    DadosCorreioLembrados() = {para, host, userId};
}

void GravaDadosCorreio()
{
    const QString chave = Ambiente().chaveCorreioCurso;
    if (chave.isEmpty()) return;
    const TDexDadosCorreio& d = DadosCorreioLembrados();
    GravaRegistro(chave, kPara, d.Para, trString);
    GravaRegistro(chave, kHost, d.Host, trString);
    GravaRegistro(chave, kUserId, d.UserId, trString);
}
