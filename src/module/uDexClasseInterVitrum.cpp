#include "module/uDexClasseInterVitrum.h"
#include "components/utkvRecursos.h"
#include "module/uDexGlobal.h"
#include "platform/Application.h"
#include "platform/FileOps.h"

#include <QByteArray>
#include <atomic>

namespace {

const char kCaminhoMenu[] = "//&Arquivo//E&xportar dados//Pró-Quorel Professor 2.5";
const char kDescricao[] = "Exportação para Pós-Graduação";

TISysModuleInfo g_infoModulo = {2500, "CUR", "ProQuorelProfessor", nullptr, nullptr};

// The host's database object, held from the run until the cleanup.
VitObject* g_database = nullptr;

struct ImagemVit {
    VitPicture pic;
    std::atomic<int> refs{1};
    QByteArray bytes;
};

void imagemAddRef(VitObject* o) { ++reinterpret_cast<ImagemVit*>(o)->refs; }
void imagemRelease(VitObject* o)
{
    auto* i = reinterpret_cast<ImagemVit*>(o);
    if (--i->refs == 0) delete i;
}
const char* imagemTipo(VitObject*) { return "VitPicture/1"; }
const VitObjectVtbl kImagemVtbl = {&imagemAddRef, &imagemRelease, &imagemTipo};

void iconeModulo(VitObject** slot)
{
    try {
        if (!slot) return;
        *slot = nullptr;
        *slot = CriaImagemVit(RecursoImagemPNG(QStringLiteral("APPICON")));
    } catch (...) {
        plat::Application::handleCurrentException();
    }
}

} // namespace

VitObject* CriaImagemVit(const QByteArray& png)
{
    if (png.isEmpty()) return nullptr;
    auto* i = new ImagemVit;
    static_assert(offsetof(ImagemVit, pic) == 0, "the picture record starts the object");
    i->bytes = png;
    i->pic.base.vtbl = &kImagemVtbl;
    i->pic.png = reinterpret_cast<const unsigned char*>(i->bytes.constData());
    i->pic.size = size_t(i->bytes.size());
    return &i->pic.base;
}

const TDexClasseInterVitrum& TDexClasseInterVitrum::Instancia()
{
    static const TDexClasseInterVitrum c;
    return c;
}

TISysClassInfo* TDexClasseInterVitrum::PreencheRegistro(TISysClassInfo* registro) const
{
    TIVitClass::PreencheRegistro(registro);
    registro->kindFlag = 1;
    registro->menuPath = kCaminhoMenu;
    registro->description = kDescricao;
    return registro;
}

void TDexClasseInterVitrum::ObtemIconeMenu(VitObject** slot) const
{
    if (!slot) return;
    *slot = nullptr;
    *slot = CriaImagemVit(RecursoImagemPNG(QStringLiteral("MENUICON")));
}

void TDexClasseInterVitrum::ObtemIconeAplicacao(VitObject** slot) const
{
    if (!slot) return;
    *slot = nullptr;
    *slot = CriaImagemVit(RecursoImagemPNG(QStringLiteral("APPICON")));
}

TISysModuleInfo* ObtemInfoModulo()
{
    g_infoModulo.getIcon = &iconeModulo;
    // Registering again returns the same record; the list holds the one class.
    TISysClassInfo* primeiro = RegistraClasse(&TDexClasseInterVitrum::Instancia());
    primeiro->next = nullptr;
    g_infoModulo.classes = primeiro;
    return &g_infoModulo;
}

TDexSessao& SessaoDex()
{
    static TDexSessao s;
    return s;
}

void ExecutaModulo(IIVitHost* host)
{
    const auto [versao, build] = host->VersaoHost();
    const QString idCV = host->IdentificadorCV();
    IniciaConfiguracao(idCV, versao, build);

    VitObject* database = host->Database();
    if (g_database && g_database->vtbl) g_database->vtbl->release(g_database);
    g_database = database;
    if (SessaoDex().criaModuloPesquisador)
        SessaoDex().criaModuloPesquisador(host, g_database);
    if (SessaoDex().executaSessao)
        SessaoDex().executaSessao(host);
}

void FinalizaModulo()
{
    if (!Ambiente().pastaTabelas.isEmpty()) {
        plat::HourGlass ampulheta;
        plat::deleteFiles(Ambiente().pastaTabelas, QStringLiteral("*.cds"));
    }
    if (SessaoDex().liberaObjetos)
        SessaoDex().liberaObjetos();
    if (g_database) {
        VitObject* db = g_database;
        g_database = nullptr;
        if (db->vtbl && db->vtbl->release) db->vtbl->release(db);
    }
}

void ToDexClasseInterVitrum::Executa()
{
    IIVitHost* host = VitHost();
    if (!host) return;
    ExecutaModulo(host);
}

void ToDexClasseInterVitrum::Finaliza()
{
    FinalizaModulo();
}
