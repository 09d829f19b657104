/*
 * Connects the module to the host. It provides the module record and the registration of its one
 * class, and wraps icons as reference-counted picture objects. It also holds the session run and
 * the cleanup. ExecutaModulo configures itself from the host's version and CV identifier and takes
 * the host's database. It then goes through the TDexSessao steps, which other units install, in
 * order; a missing or failing step ends the run. FinalizaModulo deletes the tables, frees the
 * objects and releases the database. g_database links the run to the cleanup.
 */
#include "module/uDexClasseInterVitrum.h"
#include "components/utkvDialogs.h"
#include "components/utkvRecursos.h"
#include "module/uDexAbertura.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include "platform/FileOps.h"

#include <QByteArray>
#include <atomic>
#include <vector>

namespace {

const char kCaminhoMenu[] = "//&Arquivo//E&xportar dados//Pró-Quorel Professor 2.5";
const char kDescricao[] = "Exportação para Pós-Graduação";

// The icon callback and the class list start empty; ObtemInfoModulo fills both on each call.
TISysModuleInfo g_infoModulo = {2500, "CUR", "ProQuorelProfessor", nullptr, nullptr};

// The host's database object, held from the run until the cleanup.
VitObject* g_database = nullptr;

// The static_assert below keeps pic at offset 0, so the VitObject pointer handed out can be cast
// back to the whole object. refs starts at 1 for the reference CriaImagemVit returns. bytes owns
// the PNG data that pic.png points into.
struct ImagemVit {
    VitPicture pic;
    std::atomic<int> refs{1};
    QByteArray bytes;
};

void imagemAddRef(VitObject* o) { ++reinterpret_cast<ImagemVit*>(o)->refs; }
void imagemRelease(VitObject* o)
{
    auto* i = reinterpret_cast<ImagemVit*>(o);
    // The last release deletes the object together with its bytes.
    if (--i->refs == 0) delete i;
}
const char* imagemTipo(VitObject*) { return "VitPicture/1"; }
const VitObjectVtbl kImagemVtbl = {&imagemAddRef, &imagemRelease, &imagemTipo};

// The host calls this through a function pointer, so every exception is handled here and none
// crosses the boundary.
void iconeModulo(VitObject** slot)
{
    try {
        // The slot is cleared before the picture is built, so a failure leaves it null rather than
        // unchanged.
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
    // An empty byte array gives null rather than a picture with no data.
    if (png.isEmpty()) return nullptr;
    auto* i = new ImagemVit;
    static_assert(offsetof(ImagemVit, pic) == 0, "the picture record starts the object");
    i->bytes = png;
    i->pic.base.vtbl = &kImagemVtbl;
    // The pointer stays valid while bytes is not modified, which is for the whole life of the
    // object.
    i->pic.png = reinterpret_cast<const unsigned char*>(i->bytes.constData());
    i->pic.size = size_t(i->bytes.size());
    return &i->pic.base;
}

const TDexClasseInterVitrum& TDexClasseInterVitrum::Instancia()
{
    // A function-local static, built on first use, so every registration sees the same address.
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
    // Unlike iconeModulo, this lets exceptions propagate to the caller. The slot is still null
    // when CriaImagemVit throws.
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
    // Cutting next keeps the list to this one class, whatever the record held before.
    primeiro->next = nullptr;
    g_infoModulo.classes = primeiro;
    return &g_infoModulo;
}

TDexSessao& SessaoDex()
{
    static TDexSessao s;
    return s;
}

// Index i labels TDexSessao::criaObjetos[i]; both arrays have six entries.
const std::array<QString, 6>& LegendasCriacao()
{
    static const std::array<QString, 6> legendas = {
        QStringLiteral("Criando módulo de inicialização"), QStringLiteral("Criando janela principal"),
        QStringLiteral("Criando módulo de Clientdatasets"), QStringLiteral("Criando módulo de produção"),
        QStringLiteral("Criando módulo de Projetos"),      QStringLiteral("Criando módulo de erros"),
    };
    return legendas;
}

QString TextoGeracaoInterrompida(const QString& ano)
{
    return QStringLiteral("A geração do arquivo de ") + ano + QStringLiteral(" foi ") + QStringLiteral("\n\r")
        + QStringLiteral("interrompida devido à existência de erros");
}

QString DetalhesGeracaoInterrompida(const QString& ano, const QString& curso, const QString& instituicao)
{
    return QStringLiteral("Para enviar os dados do ano de ") + ano + QStringLiteral(" ao Curso ") + curso
        + QStringLiteral(" - ") + instituicao + QStringLiteral(", é necessário corrigir os erros encontrados. ");
}

namespace {

// After the wizard ended with OK: the host's check of the year, then co-authors, the save
// and the file. A refusal is reported with the year, the course and the institution.
void ConfirmaSessao(IIVitHost* host)
{
    const TDexSessao& s = SessaoDex();
    const QString ano = DadosSessao[sesAnoBase].toString();
    // Any nonzero result from the host counts as a refusal. A year that is not a number reaches
    // the host as 0.
    bool recusada = host->VerificaCurriculoAno(ano.toInt()) != 0;
    if (!recusada) {
        if (s.atualizaCoautores) s.atualizaCoautores();
        if (s.gravaSessao) s.gravaSessao();
        // Co-authors and the save have already run when the generation refuses. An absent e-mail
        // provider passes an empty string.
        if (s.geraArquivo && !s.geraArquivo(s.emailProfessor ? s.emailProfessor() : QString())) recusada = true;
    }
    if (recusada)
        MostraMensagem(TextoGeracaoInterrompida(ano),
                       DetalhesGeracaoInterrompida(ano, DadosSessao[sesNomeCurso].toString(), DadosSessao[sesNomeInstituicao].toString()), true);
}

} // namespace

void ExecutaModulo(IIVitHost* host)
{
    const auto [versao, build] = host->VersaoHost();
    const QString idCV = host->IdentificadorCV();
    IniciaConfiguracao(idCV, versao, build);

    const TDexSessao& s = SessaoDex();
    VitObject* database = host->Database();
    // The reference kept from an earlier run is released before it is replaced, so repeated runs
    // hold only one.
    if (g_database && g_database->vtbl) g_database->vtbl->release(g_database);
    g_database = database;
    // The database is kept even when the run ends here; FinalizaModulo gives it back.
    if (!s.criaModuloPesquisador) return;
    s.criaModuloPesquisador(host, g_database);

    if (!s.escolhePrograma || !s.escolhePrograma(host)) return;

    std::vector<TEtapaCriacao> etapas;
    for (std::size_t i = 0; i < s.criaObjetos.size(); ++i) {
        // The function is copied into the lambda, and an empty creation is skipped instead of
        // ending the run.
        const std::function<void()> cria = s.criaObjetos[i];
        etapas.push_back({LegendasCriacao()[i], [cria] {
                              if (cria) cria();
                          }});
    }
    CriaObjetosComAbertura(etapas);

    if (!s.iniciaSessao || !s.iniciaSessao()) return;
    if (!s.cargaInicial) return;
    s.cargaInicial();
    if (!s.executaAssistente) return;
    // The session close runs whatever the wizard and the confirmation did.
    try {
        // If the wizard or the confirmation throws, the session is closed and the original
        // exception is rethrown. An exception from the close itself is swallowed so that it cannot
        // replace the original.
        if (s.executaAssistente()) ConfirmaSessao(host);
    } catch (...) {
        try {
            if (s.fechaSessao) s.fechaSessao();
        } catch (...) {
        }
        throw;
    }
    if (s.fechaSessao) s.fechaSessao();
}

void FinalizaModulo()
{
    const TDexSessao& s = SessaoDex();
    // An empty folder path skips the deletion entirely, so no "*.cds" pattern is applied to an
    // empty path.
    if (!Ambiente().pastaTabelas.isEmpty()) {
        plat::HourGlass ampulheta;
        if (s.apagaTabelas) s.apagaTabelas();
        else plat::deleteFiles(Ambiente().pastaTabelas, QStringLiteral("*.cds"));
    }
    if (s.liberaObjetos) s.liberaObjetos();
    if (s.liberaModuloPesquisador) s.liberaModuloPesquisador();
    if (g_database) {
        // g_database is cleared before the release, so a second cleanup finds nothing to release
        // twice.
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
