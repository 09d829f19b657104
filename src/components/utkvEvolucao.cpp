/*
 * Keeps the program's single progress window in one function-local state. MostraEvolucao opens it
 * through the installed factory, or as lines on standard error when no factory is installed, and
 * returns a raw handle. The other calls act only while that handle is still the open window, so a
 * handle kept after FechaEvolucao, or after DefinePosicao reached the maximum, does nothing. Each
 * call that changes the window then runs processMessages, so the change is drawn while the caller
 * keeps working.
 */
#include "components/utkvEvolucao.h"
#include "platform/Application.h"

#include <QFileInfo>
#include <array>
#include <cstdio>

namespace {

// Without a display: one line per change on standard error.
class EvolucaoTextual : public TftkvEvolucao {
public:
    EvolucaoTextual(const QString& m, const QString& s, int max) : m_msg(m), m_status(s), m_max(max) { escreve(); }
    void defineMensagem(const QString& t) override { m_msg = t; escreve(); }
    void defineStatus(const QString& t) override { m_status = t; escreve(); }
    // Positions are stored but not printed; only message and status changes produce a line.
    void definePosicao(int v) override { m_pos = v; }
    QString mensagem() const override { return m_msg; }
    QString status() const override { return m_status; }
    int posicao() const override { return m_pos; }
    int maximo() const override { return m_max; }
private:
    void escreve()
    {
        QString linha = m_msg;
        // Example: message "Importando" and status "3 de 10" print "Importando - 3 de 10"; an
        // empty status prints the message alone.
        if (!m_status.isEmpty()) linha += QStringLiteral(" - ") + m_status;
        std::fprintf(stderr, "%s\n", linha.toUtf8().constData());
    }
    QString m_msg, m_status;
    int m_max = 0, m_pos = 0;
};

struct Estado {
    // Slots 0 to 2 start with a file name; slots 3 to 9 stay empty until RegistraAnimacao fills
    // them.
    std::array<QString, 10> animacoes{QStringLiteral("anmNenhum.avi"), QStringLiteral("anmGenerica.avi"),
                                      QStringLiteral("anmInternet.avi")};
    std::unique_ptr<TftkvEvolucao> aberta;
    TFabricaEvolucao fabrica;
};
Estado& st()
{
    static Estado e;
    return e;
}

} // namespace

TFabricaEvolucao DefineFabricaEvolucao(TFabricaEvolucao f)
{
    // The previous factory is returned so that a test can put it back after installing its own.
    auto old = std::move(st().fabrica);
    st().fabrica = std::move(f);
    return old;
}

TftkvEvolucao* EvolucaoAberta() { return st().aberta.get(); }

TftkvEvolucao* MostraEvolucao(TftkvEvolucao*& janela, const QString& mensagem, const QString& status,
                              int maximo, int animacao)
{
    // A second open request reuses the window already shown and ignores its own arguments.
    if (st().aberta) {
        janela = st().aberta.get();
        return janela;
    }
    try {
        if (st().fabrica.abre)
            st().aberta = st().fabrica.abre(mensagem, status, maximo, animacao);
        else
            st().aberta = std::make_unique<EvolucaoTextual>(mensagem, status, maximo);
    } catch (...) {
        // A factory that throws leaves no window: the handle comes back null, and later calls
        // ignore it.
        st().aberta.reset();
    }
    janela = st().aberta.get();
    plat::Application::processMessages();
    return janela;
}

void FechaEvolucao(TftkvEvolucao*& janela)
{
    st().aberta.reset();
    janela = nullptr;
    plat::Application::processMessages();
}

// A handle of a window that was already closed (DefinePosicao closes at the maximum)
// is ignored instead of being used.
static bool aberta(TftkvEvolucao* janela) { return janela && janela == st().aberta.get(); }

void DefineMensagem(TftkvEvolucao* janela, const QString& texto)
{
    if (!aberta(janela)) return;
    janela->defineMensagem(texto);
    plat::Application::processMessages();
}

void DefineStatus(TftkvEvolucao* janela, const QString& texto)
{
    if (!aberta(janela)) return;
    janela->defineStatus(texto);
    plat::Application::processMessages();
}

void DefinePosicao(TftkvEvolucao* janela, int valor)
{
    if (!aberta(janela)) return;
    // Example: with a maximum of 10, values up to 9 move the position, and 10 or more close the
    // window.
    if (valor >= janela->maximo()) {
        // FechaEvolucao nulls the reference it receives, and janela is a by-value parameter here,
        // so a local copy is passed. The caller's own handle keeps its value, which aberta then
        // rejects.
        TftkvEvolucao* j = janela;
        FechaEvolucao(j);
        return;
    }
    janela->definePosicao(valor);
    plat::Application::processMessages();
}

void RegistraAnimacao(int indice, const QString& arquivo)
{
    if (indice < 0 || indice >= int(st().animacoes.size())) return;
    st().animacoes[size_t(indice)] = QFileInfo(arquivo).fileName();
}

QString ArquivoAnimacao(int indice)
{
    if (indice < 0 || indice >= int(st().animacoes.size())) return {};
    return st().animacoes[size_t(indice)];
}

namespace {
QString& pastaAnimacoes()
{
    static QString pasta;
    return pasta;
}
} // namespace

void DefinePastaAnimacoes(const QString& pasta) { pastaAnimacoes() = pasta; }
QString PastaAnimacoes() { return pastaAnimacoes(); }
