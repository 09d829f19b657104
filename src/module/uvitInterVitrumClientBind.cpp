/*
 * Implements the extended host calls of TIVitHost. Each one packs its arguments into a
 * QVariantList and passes them with its operation number to ChamaExtendido. It then converts the
 * returned boundary variant to the method's result type. A file-local holder clears each returned
 * variant with vit_variant_clear when the method leaves, also in the calls whose answer is ignored
 * and on the early return of VersaoHost.
 */
#include "module/uvitInterVitrumClientBind.h"

namespace {
// Owns one returned VitVariant, so its contents are released on every path out of the calling
// method.
struct Resultado {
    VitVariant v;
    ~Resultado() { vit_variant_clear(&v); }
};
}

bool TIVitHost::Extendido5()
{
    Resultado r{ChamaExtendido(5, {})};
    return DeVitVariant(r.v).toBool();
}

QString TIVitHost::IdentificadorCV()
{
    Resultado r{ChamaExtendido(VIT_EXT_CV_IDENTIFIER, {})};
    return TextoDe(r.v);
}

double TIVitHost::Extendido6()
{
    Resultado r{ChamaExtendido(6, {})};
    return DeVitVariant(r.v).toDouble();
}

bool TIVitHost::Extendido3()
{
    Resultado r{ChamaExtendido(3, {})};
    return DeVitVariant(r.v).toBool();
}

bool TIVitHost::Extendido4()
{
    Resultado r{ChamaExtendido(4, {})};
    return DeVitVariant(r.v).toBool();
}

bool TIVitHost::Extendido10(const QString& texto)
{
    Resultado r{ChamaExtendido(10, {texto})};
    const QVariant v = DeVitVariant(r.v);
    // An empty text answer is mapped to false explicitly, before the generic toBool conversion
    // handles every other answer.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return false;
    return v.toBool();
}

bool TIVitHost::Extendido2(bool a, bool b)
{
    Resultado r{ChamaExtendido(2, {a, b})};
    return DeVitVariant(r.v).toBool();
}

void TIVitHost::Extendido7(bool valor)
{
    // Called only for its effect; the holder still frees whatever the host answers.
    Resultado r{ChamaExtendido(7, {valor})};
}

void TIVitHost::Extendido8(const QString& texto)
{
    Resultado r{ChamaExtendido(8, {texto})};
}

std::pair<QString, QString> TIVitHost::VersaoHost()
{
    Resultado r{ChamaExtendido(VIT_EXT_HOST_VERSION, {})};
    // Anything but an array of at least two items gives a pair of default texts. For example, a
    // one-item array returns two empty QStrings.
    if (r.v.vt != VIT_VT_ARRAY || !r.v.u.arr || r.v.u.arr->count < 2) return {};
    return {TextoDe(r.v.u.arr->items[0]), TextoDe(r.v.u.arr->items[1])};
}

void TIVitHost::InformaCursoEscolhido(const QString& inst, const QString& curso)
{
    // The answer is read as two texts and not used.
    Resultado r{ChamaExtendido(VIT_EXT_COURSE_CHOSEN, {inst, curso})};
}

bool TIVitHost::Extendido12(const QString& a, const QString& b, const QString& c, const QString& d,
                            int e, int f, const QVariant& g)
{
    Resultado r{ChamaExtendido(12, {a, b, c, d, e, f, g})};
    return DeVitVariant(r.v).toBool();
}
