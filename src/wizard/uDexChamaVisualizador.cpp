/*
 * Builds the viewer's parameter block from session slots and environment folders, loads the viewer
 * library, looks up its entry point and calls it once. It reports each failure with a message and
 * a distinct result. ChamaVisualizador picks the owner window and the installed library path, and
 * hands off to ChamaVisualizadorEm. A scope guard unloads the library on every return.
 */
#include "wizard/uDexChamaVisualizador.h"

#include "components/utkvDialogs.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include "viewer/ViewerABI.h"

#include <QFile>

#include <dlfcn.h>

namespace {

const QString kErroChamada = QStringLiteral("Erro na chamada da função de visualização");

// Reads the session value at the given index and turns it into UTF-8. The caller must keep the
// returned array alive for as long as a pointer into it is used.
QByteArray texto(int slot) { return DadosSessao[std::size_t(slot)].toString().toUtf8(); }

// Unloads the library whatever way the call leaves.
struct Biblioteca {
    // Handle from dlopen; it stays null when loading failed, so the destructor then skips dlclose.
    void* h = nullptr;
    ~Biblioteca()
    {
        if (h) dlclose(h);
    }
};

} // namespace

QString CaminhoBibliotecaVisualizador()
{
    return Ambiente().pastaBibliotecas + QStringLiteral(VIEWER_ARQUIVO_BIBLIOTECA);
}

TResultadoVisualizador ChamaVisualizador(bool MostraResultado)
{
    QObject* janela = plat::Application::mainWindow();
    // With no main window yet, the owner window becomes the parent of the viewer's windows; either
    // can be null, and the null is passed on as is.
    if (!janela) janela = plat::Application::ownerWindow();
    return ChamaVisualizadorEm(CaminhoBibliotecaVisualizador(), MostraResultado, 2, janela);
}

TResultadoVisualizador ChamaVisualizadorEm(const QString& caminhoBiblioteca, bool MostraResultado, int ModoExecucao,
                                           QObject* janelaPrincipal)
{
    // The texts stay alive for the whole call; the library only reads them.
    const QByteArray idCurriculo = texto(0), codCurso = texto(12), codInstituicao = texto(3), anoBase = texto(1);
    // The folders are converted into local arrays for the same reason as the session texts: the
    // parameter block only holds pointers into them.
    const QByteArray pastaTabelas = Ambiente().pastaTabelas.toUtf8();
    const QByteArray pastaSessao = Ambiente().pastaSessao.toUtf8();
    // The empty braces zero every field, so anything not set below reaches the library as zero or
    // null. Tamanho carries the structure's byte size along with it.
    TParametrosVisualizacao p{};
    p.Tamanho = sizeof(TParametrosVisualizacao);
    p.IdCurriculo = idCurriculo.constData();
    p.CodCurso = codCurso.constData();
    p.CodInstituicao = codInstituicao.constData();
    p.AnoBase = anoBase.constData();
    p.ModoExecucao = ModoExecucao;
    p.PastaTabelas = pastaTabelas.constData();
    p.PastaSessao = pastaSessao.constData();
    p.MostraResultado = MostraResultado ? 1 : 0;

    Biblioteca bib;
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here instead of
    // in the middle of the call. RTLD_LOCAL keeps the library's symbols out of the global
    // namespace. encodeName converts the path to the file system's byte encoding.
    bib.h = dlopen(QFile::encodeName(caminhoBiblioteca).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!bib.h) {
        MostraMensagem(QStringLiteral("Não foi possível carregar a DLL de visualização."),
                       QStringLiteral("Verifique se o arquivo ") + caminhoBiblioteca
                           + QStringLiteral(" está instalado corretamente."),
                       true);
        return TResultadoVisualizador::BibliotecaAusente;
    }
    auto operacao = reinterpret_cast<TViewerCurriculoAc>(dlsym(bib.h, VIEWER_NOME_OPERACAO));
    if (!operacao) {
        MostraMensagem(kErroChamada);
        return TResultadoVisualizador::OperacaoAusente;
    }
    int32_t r = VIEWER_ERRO;
    // A C++ exception thrown out of the library is caught here and handled like a reported
    // failure. The guard then unloads the library as the function returns.
    try {
        r = operacao(static_cast<void*>(janelaPrincipal), nullptr, &p);
    } catch (...) {
        r = VIEWER_ERRO;
    }
    if (r != VIEWER_OK) {
        MostraMensagem(kErroChamada);
        return TResultadoVisualizador::ErroNaChamada;
    }
    return TResultadoVisualizador::Executada;
}
