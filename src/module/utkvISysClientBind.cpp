/*
 * Binds TISysObject classes to the host's C entry table. RegistraClasse fills one TISysClassInfo
 * per class with shared destroy, command and bind-and-run entries, plus create and icon entries
 * taken from fixed tables of template stubs. Objects created through those entries are recorded in
 * the vivos set, and the entries check that set before using a pointer the host passes back, so
 * dead handles are ignored. Object calls run inside try blocks that hand exceptions to
 * plat::Application. TISysHost forwards calls to the callback installed by Vincula, converting
 * values with ParaVitVariant and DeVitVariant, and ComandoRecebido dispatches the host's commands
 * back to the owning object.
 */
#include "module/utkvISysClientBind.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <set>
#include <utility>
#include <vector>

namespace {

// Addresses of live objects: criaInstancia inserts them, Release and the destructor remove them,
// and ObjetoVivo checks membership.
std::set<void*>& vivos()
{
    static std::set<void*> s;
    return s;
}

// Pairs a class with the calloc'd record handed to the host, so RegistraClasse returns the same
// record when a class is asked for twice.
struct RegistroClasse {
    const TISysClass* classe;
    TISysClassInfo* registro;
};
std::vector<RegistroClasse>& registros()
{
    static std::vector<RegistroClasse> r;
    return r;
}

// Entries bound to a class: a fixed block of slots, one per kind, class and target,
// reused when asked again (the original generated machine-code stubs in a block).
constexpr int kSlotsPorTipo = 64;
struct Stub {
    const TISysClass* classe = nullptr;
    int alvo = 0;   // icon stubs: 0 menu icon, 1 application icon
};
// Slot i of these arrays backs entry i of kEntradasCria or kEntradasIcone; g_usadosCria and
// g_usadosIcone count the slots taken, at most 64 of each kind.
std::array<Stub, kSlotsPorTipo> g_stubsCria{};
std::array<Stub, kSlotsPorTipo> g_stubsIcone{};
int g_usadosCria = 0, g_usadosIcone = 0;

// Progress values and the last status text, kept across calls and shared by every TISysHost;
// EsqueceValoresHost resets them.
struct Lembrados {
    int16_t progresso[3] = {0, 0, 0};
    QString ultimoStatus;
    bool temStatus = false;
};
Lembrados& lembrados()
{
    static Lembrados l;
    return l;
}

// Handle entry given to the host together with the object pointer; it returns 0 for a pointer
// outside the live set or when ObtemHandle throws.
intptr_t entradaHandle(void* objeto) noexcept
{
    try {
        if (ObjetoVivo(objeto)) return static_cast<TISysObject*>(objeto)->ObtemHandle();
    } catch (...) {
        plat::Application::handleCurrentException();
    }
    return 0;
}

void criaInstancia(const TISysClass* classe, VitHandlePair* resultado, void* janelaHost) noexcept
{
    // The result starts as a null pair, so every early return or failure leaves the host nothing
    // to use.
    if (resultado) *resultado = VitHandlePair{nullptr, nullptr};
    try {
        // The owner window is set first, even when no object ends up being created.
        if (janelaHost) plat::Application::setOwnerWindow(static_cast<QObject*>(janelaHost));
        if (!classe || classe->Familia() == TISysFamilia::Nenhuma) return;
        TISysObject* obj = classe->CriaObjeto();
        if (!obj) return;
        obj->AddRef();   // the host's reference
        // The object joins the live set before the pair reaches the host, so later entries accept
        // its pointer.
        vivos().insert(obj);
        if (resultado) *resultado = VitHandlePair{&entradaHandle, obj};
    } catch (...) {
        if (resultado) *resultado = VitHandlePair{nullptr, nullptr};
        plat::Application::handleCurrentException();
    }
}

// Ends an object for the host; Finaliza and Release are tried separately, so a throw in Finaliza
// still drops the host's reference.
void destroiInstancia(void*, void* objeto) noexcept
{
    if (!ObjetoVivo(objeto)) return;
    auto* obj = static_cast<TISysObject*>(objeto);
    try {
        obj->Finaliza();
    } catch (...) {
        plat::Application::handleCurrentException();
    }
    try {
        obj->Release();
    } catch (...) {
        plat::Application::handleCurrentException();
    }
    // The owner window is cleared only once no live object is a window any more.
    bool restaJanela = false;
    for (void* v : vivos()) restaJanela = restaJanela || static_cast<TISysObject*>(v)->EhJanela();
    if (!restaJanela) plat::Application::setOwnerWindow(nullptr);
}

// Routes a host command to the object's TISysHost::ComandoRecebido; a dead handle gives an empty
// result.
void enviaComando(VitVariant* resultado, void*, void* objeto, int32_t op, VitVariant arg) noexcept
{
    if (resultado) *resultado = vit_empty();
    if (!ObjetoVivo(objeto)) return;
    try {
        static_cast<TISysObject*>(objeto)->Host()->ComandoRecebido(op, arg, resultado);
    } catch (...) {
        plat::Application::handleCurrentException();
    }
}

void vinculaEExecuta(void*, void* objeto, VitHostCallback codigo, void* dados) noexcept
{
    if (!ObjetoVivo(objeto)) return;
    auto* obj = static_cast<TISysObject*>(objeto);
    try {
        // Installs the host callback, then runs the object; the extra reference, released by the
        // guard even if Executa throws, keeps a Release inside Executa from deleting the object
        // mid-run.
        obj->Host()->Vincula(codigo, dados);
        obj->AddRef();   // the object lives through its own run
        struct Solta {
            TISysObject* o;
            ~Solta() { o->Release(); }
        } solta{obj};
        obj->Executa();
    } catch (...) {
        plat::Application::handleCurrentException();
    }
}

template <int I>
void stubCria(VitHandlePair* resultado, void* janelaHost)
{
    // Each instantiation is a distinct function bound to slot I, so the host gets a separate entry
    // address for each class.
    criaInstancia(g_stubsCria[I].classe, resultado, janelaHost);
}

template <int I>
void stubIcone(VitObject** slot)
{
    try {
        if (slot) *slot = nullptr;
        const Stub& s = g_stubsIcone[I];
        if (!s.classe) return;
        // alvo chooses the icon: 0 gives the menu icon, any other value the application icon.
        if (s.alvo == 0) s.classe->ObtemIconeMenu(slot);
        else s.classe->ObtemIconeAplicacao(slot);
    } catch (...) {
        plat::Application::handleCurrentException();
    }
}

template <std::size_t... I>
constexpr std::array<void (*)(VitHandlePair*, void*), sizeof...(I)> tabelaCria(std::index_sequence<I...>)
{
    // Builds the 64 entry addresses at compile time, entry i being stubCria<i>.
    return {&stubCria<int(I)>...};
}
template <std::size_t... I>
constexpr std::array<void (*)(VitObject**), sizeof...(I)> tabelaIcone(std::index_sequence<I...>)
{
    return {&stubIcone<int(I)>...};
}
const auto kEntradasCria = tabelaCria(std::make_index_sequence<kSlotsPorTipo>{});
const auto kEntradasIcone = tabelaIcone(std::make_index_sequence<kSlotsPorTipo>{});

// kind 1: create-instance entry; kind 2: icon entry.
void* obtemStub(int tipo, const TISysClass* classe, int alvo)
{
    // Only kinds 1 and 2 exist; any other kind raises.
    if (tipo != 1 && tipo != 2)
        throw plat::Exception(QStringLiteral("InterVitrum: Operation not implemented"));
    auto& stubs = tipo == 1 ? g_stubsCria : g_stubsIcone;
    int& usados = tipo == 1 ? g_usadosCria : g_usadosIcone;
    // A class and target that already hold a slot get the same entry back; PreencheRegistro asks
    // for kind 2 with targets 0 and 1, so each class takes two icon slots.
    for (int i = 0; i < usados; ++i)
        if (stubs[size_t(i)].classe == classe && stubs[size_t(i)].alvo == alvo)
            return tipo == 1 ? reinterpret_cast<void*>(kEntradasCria[size_t(i)]) : reinterpret_cast<void*>(kEntradasIcone[size_t(i)]);
    // The 65th distinct pair of a kind raises; slots are freed only by LiberaClasses.
    if (usados >= kSlotsPorTipo)
        throw plat::Exception(QStringLiteral("InterVitrum: no more block memory space available"));
    stubs[size_t(usados)] = Stub{classe, alvo};
    const int i = usados++;
    return tipo == 1 ? reinterpret_cast<void*>(kEntradasCria[size_t(i)]) : reinterpret_cast<void*>(kEntradasIcone[size_t(i)]);
}

} // namespace

// ---- objects ----

TISysObject::TISysObject(const TISysClass* classe) : m_classe(classe)
{
    // A class supplies its own host proxy; without a class, a plain TISysHost is used.
    if (classe) m_host = classe->CriaHostProxy(this);
    else m_host = std::make_unique<TISysHost>(this);
}

TISysObject::~TISysObject()
{
    // Also erased here, so an object deleted other than through Release leaves the live set.
    vivos().erase(this);
}

void TISysObject::Release()
{
    // At zero or below the object is removed and deleted; nothing may touch it after this call.
    if (--m_refs <= 0) {
        vivos().erase(this);
        delete this;
    }
}

bool ObjetoVivo(void* objeto) { return objeto && vivos().count(objeto) > 0; }
int ObjetosVivos() { return int(vivos().size()); }

std::unique_ptr<TISysHost> TISysClass::CriaHostProxy(TISysObject* dono) const
{
    return std::make_unique<TISysHost>(dono);
}

TISysClassInfo* TISysClass::PreencheRegistro(TISysClassInfo* r) const
{
    // A record whose createInstance is already set is returned unchanged.
    if (r->createInstance) return r;
    r->reserved0 = 0;
    r->reserved1 = 0;
    r->kindFlag = 0;
    r->flag2 = 0;
    r->next = nullptr;
    r->destroyInstance = &destroiInstancia;
    r->sendCommand = &enviaComando;
    r->bindAndRun = &vinculaEExecuta;
    // Each class gets one create entry and two icon entries: menu (target 0) and application
    // (target 1).
    r->createInstance = reinterpret_cast<void (*)(VitHandlePair*, void*)>(obtemStub(1, this, 0));
    r->getMenuIcon = reinterpret_cast<VitIconEntry>(obtemStub(2, this, 0));
    r->getAppIcon = reinterpret_cast<VitIconEntry>(obtemStub(2, this, 1));
    return r;
}

TISysClassInfo* RegistraClasse(const TISysClass* classe)
{
    for (const auto& r : registros())
        if (r.classe == classe) return r.registro;
    // A null class or one of family Nenhuma is refused; the message carries the class name, which
    // is empty for null.
    if (!classe || classe->Familia() == TISysFamilia::Nenhuma)
        throw plat::Exception(QStringLiteral("InterVitrum: Class \"%1\" not implemented")
                                  .arg(classe ? QString::fromUtf8(classe->Nome()) : QString()));
    // calloc zeroes the record, so createInstance starts null and PreencheRegistro fills it.
    auto* registro = static_cast<TISysClassInfo*>(calloc(1, sizeof(TISysClassInfo)));
    if (!registro) throw std::bad_alloc();
    registros().push_back({classe, registro});
    classe->PreencheRegistro(registro);
    return registro;
}

void LiberaClasses()
{
    // Frees every record and empties both stub tables, so the next RegistraClasse starts again
    // from slot 0; records handed out earlier become invalid.
    for (auto& r : registros()) free(r.registro);
    registros().clear();
    g_stubsCria = {};
    g_stubsIcone = {};
    g_usadosCria = g_usadosIcone = 0;
}

void EsqueceValoresHost() { lembrados() = Lembrados(); }

// ---- variants ----

VitVariant ParaVitVariant(const QVariant& v)
{
    if (!v.isValid()) return vit_empty();
    // A null string still converts, to an empty string; other null values become empty.
    if (v.isNull() && v.typeId() != QMetaType::QString) return vit_empty();
    switch (v.typeId()) {
    case QMetaType::Bool: return vit_bool(v.toBool());
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: return vit_int(v.toInt());
    // Unsigned 32-bit and 64-bit values are sent as 8-byte integers.
    case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: {
        VitVariant r = vit_empty();
        r.vt = VIT_VT_I8;
        r.u.llVal = v.toLongLong();
        return r;
    }
    case QMetaType::Double: case QMetaType::Float: return vit_double(v.toDouble());
    // Lists become arrays of the same length, each item converted recursively.
    case QMetaType::QVariantList: case QMetaType::QStringList: {
        const QVariantList l = v.toList();
        VitVariant r = vit_array(nullptr, int32_t(l.size()));
        for (qsizetype i = 0; i < l.size(); ++i) r.u.arr->items[i] = ParaVitVariant(l[i]);
        return r;
    }
    // Every other type goes as its UTF-8 text.
    default: return vit_str(v.toString().toUtf8().constData());
    }
}

QVariant DeVitVariant(const VitVariant& v)
{
    switch (v.vt) {
    case VIT_VT_I2: return int(v.u.iVal);
    case VIT_VT_I4: return int(v.u.lVal);
    case VIT_VT_I8: return qlonglong(v.u.llVal);
    case VIT_VT_R8: return v.u.dblVal;
    case VIT_VT_BOOL: return v.u.boolVal != 0;
    // A null string pointer gives an empty QString.
    case VIT_VT_STR: return QString::fromUtf8(v.u.str ? v.u.str : "");
    case VIT_VT_ARRAY: {
        QVariantList l;
        if (v.u.arr)
            for (int32_t i = 0; i < v.u.arr->count; ++i) l << DeVitVariant(v.u.arr->items[i]);
        return l;
    }
    // Unknown kinds, empty and objects included, become an invalid QVariant.
    default: return {};
    }
}

QString TextoDe(const VitVariant& v)
{
    const QVariant q = DeVitVariant(v);
    // Arrays give an empty text rather than a joined one.
    return q.typeId() == QMetaType::QVariantList ? QString() : q.toString();
}

// ---- host proxy ----

VitVariant TISysHost::Chama(int32_t op, const VitVariant& arg, bool* chamou)
{
    // chamou reports whether a callback was installed, so callers can tell "no host" from a false
    // answer.
    if (chamou) *chamou = m_codigo != nullptr;
    VitVariant resultado = vit_empty();
    if (!m_codigo) return resultado;
    m_codigo(&resultado, m_dados, op, arg);
    return resultado;
}

VitVariant TISysHost::ChamaExtendido(int32_t numero, const QVariantList& argumentos, bool* chamou)
{
    // The argument array is the call number followed by the arguments, with list arguments
    // flattened one level: 7 with (1, [2,3]) sends [7,1,2,3].
    QVariantList todos{numero};
    for (const QVariant& a : argumentos) {
        if (a.typeId() == QMetaType::QVariantList) todos << a.toList();   // arrays are spliced in
        else todos << a;
    }
    VitVariant arg = ParaVitVariant(todos);
    VitVariant r = Chama(VIT_OP_EXTENDED, arg, chamou);
    // The argument array is freed after the call; clearing the result is left to the caller.
    vit_variant_clear(&arg);
    return r;
}

namespace {
// Owns a result variant for the length of a conversion.
struct Resultado {
    VitVariant v;
    ~Resultado() { vit_variant_clear(&v); }
};
}

void TISysHost::ComandoRecebido(int32_t op, const VitVariant& arg, VitVariant* resultado)
{
    if (resultado) *resultado = vit_empty();
    if (!m_dono) return;
    switch (op) {
    // Command -1 returns the object's value, -2 passes the integer argument to Consulta and
    // returns a boolean, and -3 activates the object; other codes leave the result empty.
    case -1:
        if (resultado) *resultado = ParaVitVariant(m_dono->ObtemValor());
        break;
    case -2: {
        const bool b = m_dono->Consulta(DeVitVariant(arg).toInt());
        if (resultado) *resultado = vit_bool(b);
        break;
    }
    case -3:
        m_dono->Ativa();
        break;
    default:
        break;
    }
}

int TISysHost::VerificaCurriculoAno(int ano)
{
    Resultado r{Chama(VIT_OP_CHECK_CV_YEAR, vit_int(ano))};
    return DeVitVariant(r.v).toInt();
}

bool TISysHost::Fecha()
{
    bool chamou = false;
    Resultado r{Chama(VIT_OP_CLOSE, vit_empty(), &chamou)};
    // With no host callback, a window object closes itself and the call counts as a success.
    if (!chamou) {
        if (m_dono && m_dono->EhJanela()) {
            if (auto* w = dynamic_cast<QWidget*>(m_dono)) w->close();
        }
        return true;
    }
    return DeVitVariant(r.v).toBool();
}

bool TISysHost::Habilita(bool habilitar)
{
    Resultado r{Chama(habilitar ? VIT_OP_SWITCH_ON : VIT_OP_SWITCH_OFF, vit_empty())};
    return DeVitVariant(r.v).toBool();
}

bool TISysHost::Consulta(int valor)
{
    Resultado r{Chama(VIT_OP_QUERY, vit_int(valor))};
    return DeVitVariant(r.v).toBool();
}

void TISysHost::Progresso(int16_t primeiro, int16_t segundo, int16_t terceiro)
{
    if (!m_codigo) return;
    Lembrados& l = lembrados();
    // A zero first or second value keeps the remembered one, while the third is always replaced:
    // after (5,10,1), a call (0,0,2) sends 5,10,2.
    if (primeiro != 0) l.progresso[0] = primeiro;
    if (segundo != 0) l.progresso[1] = segundo;
    l.progresso[2] = terceiro;
    VitVariant arg = ParaVitVariant(QVariantList{int(l.progresso[0]), int(l.progresso[1]), int(l.progresso[2])});
    Resultado r{Chama(VIT_OP_SHOW_PROGRESS, arg)};
    vit_variant_clear(&arg);
}

void TISysHost::Status(const QString& texto)
{
    if (!m_codigo) return;
    Lembrados& l = lembrados();
    // A repeat of the last text sent is skipped; temStatus lets the first call through even when
    // the text is empty.
    if (l.temStatus && l.ultimoStatus == texto) return;
    l.ultimoStatus = texto;
    l.temStatus = true;
    VitVariant arg = vit_str(texto.toUtf8().constData());
    Resultado r{Chama(VIT_OP_STATUS_TEXT, arg)};
    vit_variant_clear(&arg);
}

QString TISysHost::Texto()
{
    Resultado r{Chama(VIT_OP_TEXT, vit_empty())};
    return TextoDe(r.v);
}

VitObject* TISysHost::Database()
{
    // Only an object result is returned; anything else is freed and gives null.
    VitVariant r = Chama(VIT_OP_DATABASE, vit_empty());
    if (r.vt == VIT_VT_OBJECT) return r.u.obj;   // the reference passes to the caller
    vit_variant_clear(&r);
    return nullptr;
}

bool TISysHost::Sinal()
{
    Resultado r{Chama(VIT_OP_FLAG, vit_empty())};
    return DeVitVariant(r.v).toBool();
}

QString TISysHost::CodigoSistema()
{
    Resultado r{Chama(VIT_OP_SYSTEM_CODE, vit_empty())};
    const QString s = TextoDe(r.v);
    // An empty or missing answer falls back to "CUR".
    return s.isEmpty() ? QStringLiteral("CUR") : s;
}
