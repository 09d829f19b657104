/*
 * Tests of the module's binding layer: the static module records and class registration, the C
 * entry points that create, run, command and destroy instances, and the TIVitHost proxy's
 * conversion of host answers. They also cover the module run and cleanup on a reset environment,
 * and the opening window that shows creation progress. HostFalso acts as the host callback,
 * recording every operation and argument and answering from a script. Excecoes captures what
 * reaches the application's exception handler, and BancoFalso is a database whose only behaviour
 * is counting references.
 */
#include "module/uDexAbertura.h"
#include "module/uDexClasseInterVitrum.h"
#include "environment/uDexGlobal.h"
#include "module/utkvISysClientBind.h"
#include "module/uvitInterVitrumClientBind.h"
#include "platform/Application.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// A scripted host callback recording what the module asked.
struct HostFalso {
    // The operation codes and converted arguments of every call, in call order, for comparison
    // with the expected sequence.
    std::vector<int32_t> ops;
    std::vector<QVariant> args;
    std::function<VitVariant(int32_t, const VitVariant&)> responde;
    // d is the HostFalso passed together with this function; the answer is written through r, and
    // with no script set every call answers an empty variant.
    static void chamada(VitVariant* r, void* d, int32_t op, VitVariant arg)
    {
        auto* h = static_cast<HostFalso*>(d);
        h->ops.push_back(op);
        h->args.push_back(DeVitVariant(arg));
        *r = h->responde ? h->responde(op, arg) : vit_empty();
    }
};

struct Excecoes {
    QStringList textos;
    plat::Application::ExceptionHandler anterior;
    // Collects every text routed to the application handler while the object lives; the destructor
    // restores the handler it replaced, so nested instances unwind in scope order.
    Excecoes() { anterior = plat::Application::setExceptionHandler([this](const QString& t) { textos << t; }); }
    ~Excecoes() { plat::Application::setExceptionHandler(anterior); }
};

class ObjetoQueFalha : public TIVitObject {
public:
    using TIVitObject::TIVitObject;
    // Both overrides throw, so a test can check that the binding catches errors from run and
    // finish rather than letting them escape its entry points.
    void Executa() override { throw std::runtime_error("falha no run"); }
    void Finaliza() override { throw std::runtime_error("falha no finish"); }
};
class ClasseQueFalha : public TIVitClass {
public:
    const char* Nome() const override { return "ObjetoQueFalha"; }
    TISysObject* CriaObjeto() const override { return new ObjetoQueFalha(this); }
};

class ClasseSemFamilia : public TISysClass {
public:
    const char* Nome() const override { return "TOutraCoisa"; }
    // A class with no family, which RegistraClasse must refuse with a plat::Exception that names
    // the class.
    TISysFamilia Familia() const override { return TISysFamilia::Nenhuma; }
    TISysObject* CriaObjeto() const override { return nullptr; }
};

} // namespace

TEST(ModuleInfo, SameRecordsOnEveryCallAndOneClass)
{
    TISysModuleInfo* a = ObtemInfoModulo();
    TISysModuleInfo* b = ObtemInfoModulo();
    ASSERT_EQ(a, b);
    EXPECT_EQ(a->version, 2500);
    EXPECT_STREQ(a->systemCode, "CUR");
    EXPECT_STREQ(a->moduleName, "ProQuorelProfessor");
    ASSERT_NE(a->classes, nullptr);
    EXPECT_EQ(a->classes->next, nullptr);
    EXPECT_EQ(a->classes->kindFlag, 1);
    EXPECT_EQ(a->classes->flag2, 0);
    EXPECT_STREQ(a->classes->menuPath, "//&Arquivo//E&xportar dados//Pró-Quorel Professor 2.5");
    EXPECT_STREQ(a->classes->description, "Exportação para Pós-Graduação");
    const auto criar = a->classes->createInstance;
    // Registering the InterVitrum class again returns the existing class record and leaves its
    // entry points as they were.
    EXPECT_EQ(RegistraClasse(&TDexClasseInterVitrum::Instancia()), a->classes);
    EXPECT_EQ(a->classes->createInstance, criar);   // same entries
}

TEST(ModuleInfo, ClassOfAnotherFamilyIsRefused)
{
    ClasseSemFamilia c;
    try {
        RegistraClasse(&c);
        FAIL();
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.message(), "InterVitrum: Class \"TOutraCoisa\" not implemented");
    }
}

TEST(ModuleInfo, IconsAreDeliveredAsPictures)
{
    TISysModuleInfo* info = ObtemInfoModulo();
    // The slot starts as a bogus non-null value; the call overwrites it with a fresh picture
    // object whose PNG bytes are decoded below.
    VitObject* slot = reinterpret_cast<VitObject*>(0x1);   // cleared first
    info->classes->getMenuIcon(&slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot->vtbl->kind(slot), "VitPicture/1");
    auto* pic = reinterpret_cast<VitPicture*>(slot);
    QImage img;
    ASSERT_TRUE(img.loadFromData(pic->png, int(pic->size), "PNG"));
    EXPECT_EQ(img.size(), QSize(32, 32));
    // The caller releases each icon object once it is done with it.
    slot->vtbl->release(slot);
    info->classes->getAppIcon(&slot);
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<VitPicture*>(slot)->png, int(reinterpret_cast<VitPicture*>(slot)->size), "PNG"));
    EXPECT_EQ(img.size(), QSize(64, 32));
    slot->vtbl->release(slot);
}

TEST(Binding, ErrorsInRunAndFinishGoToTheApplicationHandler)
{
    Excecoes exc;
    ClasseQueFalha c;
    TISysClassInfo* r = RegistraClasse(&c);
    // The count of live objects before creation; getting the same count after destroy shows that
    // the host's reference was dropped even though Finaliza threw.
    const int antes = ObjetosVivos();
    VitHandlePair par{};
    r->createInstance(&par, nullptr);
    ASSERT_NE(par.object, nullptr);
    EXPECT_EQ(par.code(par.object), 0);
    HostFalso host;
    // Executa throws inside bindAndRun; the text must reach the handler, and the call itself must
    // return normally.
    EXPECT_NO_THROW(r->bindAndRun(nullptr, par.object, &HostFalso::chamada, &host));
    EXPECT_NO_THROW(r->destroyInstance(nullptr, par.object));
    EXPECT_EQ(exc.textos, (QStringList{"falha no run", "falha no finish"}));
    EXPECT_EQ(ObjetosVivos(), antes);                 // the host's reference was released
    EXPECT_NO_THROW(r->destroyInstance(nullptr, par.object));   // a stale pointer is ignored
}

TEST(Binding, IncomingCommandsReachTheOwner)
{
    TISysClassInfo* r = ObtemInfoModulo()->classes;
    VitHandlePair par{};
    r->createInstance(&par, nullptr);
    // res starts at 99, which shows that each sendCommand overwrites it: command -2 answers a true
    // boolean, while -1 and the unknown 77 answer empty.
    VitVariant res = vit_int(99);
    r->sendCommand(&res, nullptr, par.object, -2, vit_int(5));
    EXPECT_EQ(res.vt, VIT_VT_BOOL);
    EXPECT_NE(res.u.boolVal, 0);
    r->sendCommand(&res, nullptr, par.object, -1, vit_empty());
    EXPECT_EQ(res.vt, VIT_VT_EMPTY);
    r->sendCommand(&res, nullptr, par.object, 77, vit_empty());
    EXPECT_EQ(res.vt, VIT_VT_EMPTY);
    r->destroyInstance(nullptr, par.object);
}

TEST(HostProxy, DefaultsWithoutCallback)
{
    TIVitHost h(nullptr);
    // With no callback, every query falls back to a fixed default: 0, empty texts, a null
    // database, the system code CUR, Fecha true and Extendido10 false.
    EXPECT_EQ(h.VerificaCurriculoAno(2003), 0);
    EXPECT_EQ(h.IdentificadorCV(), "");
    EXPECT_EQ(h.VersaoHost(), (std::pair<QString, QString>{}));
    EXPECT_EQ(h.Database(), nullptr);
    EXPECT_EQ(h.CodigoSistema(), "CUR");
    EXPECT_TRUE(h.Fecha());
    EXPECT_FALSE(h.Extendido10("x"));
}

TEST(HostProxy, AnswersAreConvertedAsTheOperationsExpect)
{
    HostFalso host;
    // Malformed or empty answers test the proxy's fallbacks: a version that is not an array gives
    // two empty texts, an empty system code falls back to CUR, and an empty answer to extended 10
    // reads as false.
    host.responde = [](int32_t op, const VitVariant& arg) -> VitVariant {
        if (op == VIT_OP_EXTENDED) {
            const int ext = arg.u.arr->items[0].u.lVal;
            if (ext == VIT_EXT_HOST_VERSION) return vit_str("não é uma lista");
            if (ext == VIT_EXT_CV_IDENTIFIER) return vit_str("K4123456");
            if (ext == 10) return vit_str("");
        }
        if (op == VIT_OP_SYSTEM_CODE) return vit_str("");
        if (op == VIT_OP_CHECK_CV_YEAR) return vit_int(arg.u.lVal == 2003 ? 1 : 0);
        return vit_empty();
    };
    TIVitHost h(nullptr);
    h.Vincula(&HostFalso::chamada, &host);
    EXPECT_EQ(h.VersaoHost(), (std::pair<QString, QString>{}));   // not an array: two empty texts
    EXPECT_EQ(h.IdentificadorCV(), "K4123456");
    EXPECT_EQ(h.CodigoSistema(), "CUR");
    EXPECT_FALSE(h.Extendido10("a"));
    EXPECT_EQ(h.VerificaCurriculoAno(2003), 1);
    EXPECT_EQ(h.VerificaCurriculoAno(2002), 0);
    h.InformaCursoEscolhido("000100000991", "C01");
    // The course choice reaches the host as one array: the extended code 11 followed by the two
    // texts.
    EXPECT_EQ(host.args.back(), QVariant(QVariantList{11, "000100000991", "C01"}));
    host.ops.clear();
    EsqueceValoresHost();
    // A status text equal to the last one sent is not sent again: three calls with two distinct
    // texts give two operations.
    h.Status("Carregando");
    h.Status("Carregando");
    h.Status("Pronto");
    EXPECT_EQ(host.ops, (std::vector<int32_t>{VIT_OP_STATUS_TEXT, VIT_OP_STATUS_TEXT}));
    host.args.clear();
    h.Progresso(5, 10, 1);
    // Zero position and maximum reuse the last ones sent, 5 and 10, so only the third value, 2,
    // changes.
    h.Progresso(0, 0, 2);
    EXPECT_EQ(host.args.back(), QVariant(QVariantList{5, 10, 2}));
}

namespace {
class ModuleRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from a reset environment with its own temporary installation folder;
        // TearDown clears the session and resets again, so nothing leaks into the next test.
        ReiniciaAmbienteParaTestes();
        IniciaAmbiente("Vitrum", inst.path() + "/libProQuorelProfessor.so");
    }
    void TearDown() override
    {
        SessaoDex() = TDexSessao();
        ReiniciaAmbienteParaTestes();
    }
    testsupport::ScopedSettingsRoot root;
    QTemporaryDir inst;
};

// Casting the VitObject pointer back to BancoFalso relies on vit.base sitting at the start of the
// struct, since vit is its first member.
struct BancoFalso {
    VitDatabase vit{};
    int refs = 1;
    static void addRef(VitObject* o) { ++reinterpret_cast<BancoFalso*>(o)->refs; }
    static void release(VitObject* o) { --reinterpret_cast<BancoFalso*>(o)->refs; }
    static const char* kind(VitObject*) { return "VitDatabase/1"; }
    inline static const VitObjectVtbl vt = {&addRef, &release, &kind};
    BancoFalso() { vit.base.vtbl = &vt; }
};
} // namespace

TEST_F(ModuleRun, RunAsksTheHostInOrderAndFillsTheSessionValues)
{
    BancoFalso banco;
    HostFalso host;
    host.responde = [&](int32_t op, const VitVariant& arg) -> VitVariant {
        if (op == VIT_OP_DATABASE) {
            // The reference added here is the one the module holds until destroyInstance gives it
            // back.
            BancoFalso::addRef(&banco.vit.base);
            VitVariant v = vit_empty();
            v.vt = VIT_VT_OBJECT;
            v.u.obj = &banco.vit.base;
            return v;
        }
        if (op == VIT_OP_EXTENDED && arg.u.arr->items[0].u.lVal == VIT_EXT_HOST_VERSION) {
            VitVariant itens[2] = {vit_str("1.6.2.0"), vit_str("120")};
            return vit_array(itens, 2);
        }
        if (op == VIT_OP_EXTENDED && arg.u.arr->items[0].u.lVal == VIT_EXT_CV_IDENTIFIER) return vit_str("CV77");
        return vit_empty();
    };
    TISysClassInfo* r = ObtemInfoModulo()->classes;
    VitHandlePair par{};
    r->createInstance(&par, nullptr);
    r->bindAndRun(nullptr, par.object, &HostFalso::chamada, &host);
    // Exactly three host calls in this order: two extended calls with the single arguments 9 and
    // 1, then the database request.
    ASSERT_EQ(host.ops.size(), 3u);
    EXPECT_EQ(host.args[0], QVariant(QVariantList{9}));
    EXPECT_EQ(host.args[1], QVariant(QVariantList{1}));
    EXPECT_EQ(host.ops[2], VIT_OP_DATABASE);
    EXPECT_EQ(DadosSessao[sesIdCV].toString(), "CV77");
    EXPECT_EQ(DadosSessao[sesVersaoHost].toString(), "1.6.2 (120)");
    EXPECT_EQ(banco.refs, 2);          // held until the cleanup
    r->destroyInstance(nullptr, par.object);
    EXPECT_EQ(banco.refs, 1);
}

TEST_F(ModuleRun, CleanupDeletesOnlyTheTablesFolderTables)
{
    // Without a session in this process nothing is known, so nothing is deleted.
    QDir().mkpath(inst.path() + "/Tabelas");
    testsupport::writeFile(inst.path() + "/Tabelas/a.cds", "x");
    FinalizaModulo();
    EXPECT_TRUE(QFile::exists(inst.path() + "/Tabelas/a.cds"));

    DadosSessao[sesIdCV] = "CV1";
    DadosSessao[sesNomeProfessor] = "Maria Clara da Silva";
    DadosSessao[sesCodCursoNorva] = "41001010001P0";
    DadosSessao[sesAnoBase] = "2003";
    // The tables and session folders are derived from the four session values set just above.
    IniciaPastasSessao();
    const QString t = Ambiente().pastaTabelas, s = Ambiente().pastaSessao;
    testsupport::writeFile(t + "Fl_MesesAno.cds", "x");
    testsupport::writeFile(t + "OUTRA.CDS", "x");
    testsupport::writeFile(t + "ProQuorelProfessor.cfg", "x");
    testsupport::writeFile(s + "Fl_Info_Gerais.cds", "x");
    std::vector<QString> liberados;
    // Counts calls to the session's release hook, which cleanup must call exactly once.
    SessaoDex().liberaObjetos = [&] { liberados.push_back("objetos"); };
    FinalizaModulo();
    // Every .cds in the tables folder is deleted whatever the case of its extension, while the
    // .cfg there and the files in the session folder stay.
    EXPECT_FALSE(QFile::exists(t + "Fl_MesesAno.cds"));
    EXPECT_FALSE(QFile::exists(t + "OUTRA.CDS"));
    EXPECT_FALSE(QFile::exists(t + "a.cds"));
    EXPECT_TRUE(QFile::exists(t + "ProQuorelProfessor.cfg"));
    EXPECT_TRUE(QFile::exists(s + "Fl_Info_Gerais.cds"));
    EXPECT_EQ(liberados.size(), 1u);
}

TEST(Abertura, StepsShowTheirLabelsAndProgressEndsAt70Of90)
{
    std::vector<QString> criados, legendas;
    std::vector<int> posicoes;
    std::vector<TEtapaCriacao> etapas;
    for (const char* l : {"Criando módulo de inicialização", "Criando janela principal", "Criando módulo de Clientdatasets",
                          "Criando módulo de produção", "Criando módulo de Projetos", "Criando módulo de erros"})
        etapas.push_back({QString::fromUtf8(l), [&criados, l] { criados.push_back(QString::fromUtf8(l)); }});
    TfDexAbertura* vista = nullptr;
    // The callback runs once per step, so it sees six snapshots of the label and the bar on a
    // maximum of 90.
    CriaObjetosComAbertura(etapas, [&](TfDexAbertura* j) {
        vista = j;
        legendas.push_back(j->lblProgressBar->text());
        posicoes.push_back(j->prbProgresso->value());
        EXPECT_EQ(j->prbProgresso->maximum(), 90);
        if (posicoes.size() == 3) testsupport::saveScreenshot(j, "module_opening_window");
    });
    EXPECT_EQ(criados.size(), 6u);
    EXPECT_EQ(legendas.back(), QString::fromUtf8("Criando módulo de erros"));
    // Progress rises by 10 per step, from 20 after the first step to 70 after the sixth.
    EXPECT_EQ(posicoes, (std::vector<int>{20, 30, 40, 50, 60, 70}));
}

TEST(Abertura, WindowIsFreedAfterAFailingStep)
{
    // The second step throws: the exception must reach the caller, and no opening window may
    // remain among the top-level widgets.
    std::vector<TEtapaCriacao> etapas = {{"um", [] {}}, {"dois", [] { throw std::runtime_error("x"); }}};
    EXPECT_THROW(CriaObjetosComAbertura(etapas), std::runtime_error);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfDexAbertura*>(w), nullptr);
}
