// The delivery file's XSD says what the production writers guarantee: derived here from the
// writers' own kind descriptions (every step of every variant of every kind) and compared with
// the element table the XSD is generated from, attribute by attribute, so that neither can
// change without the other.
#include "export/uExpXMLCurriculo.h"
#include "export/uExpXMLProducoes.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using quorel::AttrDecl;
using quorel::ElementDecl;
using quorel::TextForm;

// What the writers do with one attribute of one element.
struct Garantia {
    bool escrito = false;              // some step writes it
    bool obrigatorio = false;          // every record writes it, whatever its data
    std::optional<QSet<QString>> valores;   // the only values it can take; nullopt: any
    bool verificado = true;            // only ever set through the checked setter
    bool data = true;                  // only ever set by a date step
    bool observacao = true;            // only ever set by the observation step
};

QSet<QString> idiomas()
{
    QSet<QString> r;
    for (const char* c : {"PT", "EN", "DE", "ES", "FR", "IT", "LA", "RU", ""}) r << NomeIdioma(QString::fromLatin1(c));
    return r;
}

QSet<QString> meios()
{
    QSet<QString> r;
    for (const char* c : {"F", "H", "I", "D", "M", "V", "O", "X"}) r << NomeMeio(QString::fromLatin1(c));
    return r;
}

// The words a step can write; nullopt when it writes a value taken from the data.
std::optional<QSet<QString>> palavras(const TPasso& p)
{
    switch (p.acao) {
    case TAcao::Fixo:
        return QSet<QString>{p.palavra};
    case TAcao::Mapa: {
        QSet<QString> r;
        for (const TMapaCodigo::TItem& i : p.mapa->itens) r << QString::fromUtf8(i.palavra);
        if (p.mapa->outro) r << QString::fromUtf8(p.mapa->outro);
        if (p.mapa->chave == TMapaCodigo::Inteiro && p.mapa->naoNumerico) r << QString::fromUtf8(p.mapa->naoNumerico);
        return r;
    }
    case TAcao::SimNao:
        return QSet<QString>{QStringLiteral("Sim"), QString::fromUtf8("Não"), p.palavra};
    case TAcao::Idioma:
    case TAcao::IdiomaSempre:
        return idiomas();
    case TAcao::Meio:
        return meios();
    default:
        return std::nullopt;
    }
}

// Whether the step writes its attribute for every record, whatever the record holds.
bool sempreEscreve(const TPasso& p)
{
    switch (p.acao) {
    case TAcao::Fixo:
    case TAcao::Texto:
    case TAcao::Inteiro:
    case TAcao::IdiomaSempre:
    case TAcao::Observacao:
    case TAcao::SimNao:
    case TAcao::Data:
        return true;
    case TAcao::Mapa:
        // a code without a word (or, keyed by number, not a number) gives `outro` when set
        return p.mapa->outro != nullptr;
    default:
        return false;
    }
}

std::map<QString, Garantia> garantias(const TDescricaoTipo& tipo)
{
    std::map<QString, Garantia> g;
    const auto considera = [&](const TPasso& p) {
        if (p.acao == TAcao::Contexto) return;
        Garantia& a = g[p.atributo];
        const std::optional<QSet<QString>> w = palavras(p);
        if (!a.escrito) a.valores = w;
        else if (a.valores && w) *a.valores += *w;
        else a.valores.reset();
        a.escrito = true;
        a.verificado = a.verificado && !p.direto;
        a.data = a.data && p.acao == TAcao::Data;
        a.observacao = a.observacao && p.acao == TAcao::Observacao;
    };
    // Every production: the title and the year through the checked setter, then its steps.
    considera(Valor("nome_producao", "TXT_TITULO_PRODUCAO"));
    considera(ValorNaoVazio("ano_producao", "ANO_PRODUCAO"));
    for (const TVarianteTipo& v : tipo.variantes) {
        for (const TPasso& p : v.producao) considera(p);
        for (const TPasso& p : v.detalhe) considera(p);
    }
    // Required: written from the production record itself by every variant (a detail file
    // may have no rows at all, and then no detail attribute is written).
    for (auto& [atributo, a] : g) {
        a.obrigatorio = true;
        for (const TVarianteTipo& v : tipo.variantes) {
            bool escreve = false;
            for (const TPasso& p : v.producao) escreve = escreve || (p.atributo == atributo && sempreEscreve(p));
            a.obrigatorio = a.obrigatorio && escreve;
        }
    }
    return g;
}

QStringList lista(const std::optional<QSet<QString>>& s)
{
    if (!s) return {};
    QStringList r(s->cbegin(), s->cend());
    r.sort();
    return r;
}

QStringList lista(const AttrDecl& a)
{
    QStringList r;
    if (a.values)
        for (const char* const* v = a.values; *v; ++v) r << QString::fromUtf8(*v);
    r.sort();
    return r;
}

} // namespace

TEST(XsdWriters, TheElementTableSaysWhatTheProductionWritersGuarantee)
{
    int elementos = 0;
    for (const TDescricaoFamilia* familia : FamiliasProducao()) {
        for (const TDescricaoTipo* tipo : familia->tipos) {
            const ElementDecl& e = *tipo->elemento;
            SCOPED_TRACE(e.tag);
            ++elementos;
            const std::map<QString, Garantia> g = garantias(*tipo);
            for (const auto& [atributo, _] : g)
                EXPECT_NE(e.findAttribute(atributo), nullptr) << "written but not declared: " << atributo.toStdString();
            for (const AttrDecl* a = e.attributes; a->name; ++a) {
                const QString nome = QString::fromLatin1(a->name);
                SCOPED_TRACE(a->name);
                const auto it = g.find(nome);
                const Garantia w = it == g.end() ? Garantia{} : it->second;
                EXPECT_EQ(a->required, w.escrito && w.obrigatorio);
                EXPECT_EQ(lista(*a).join(QLatin1Char('|')).toStdString(),
                          (w.escrito ? lista(w.valores) : QStringList()).join(QLatin1Char('|')).toStdString());
                EXPECT_EQ(a->fixed, nullptr);
                const bool texto = a->type == quorel::AttrType::Text && !(w.escrito && w.valores);
                TextForm forma = TextForm::Any;
                if (w.escrito && texto && w.data) forma = TextForm::IsoDateOrEmpty;
                else if (w.escrito && texto && w.verificado) forma = TextForm::NoDoubleQuotes;
                EXPECT_EQ(int(a->form), int(forma));
                EXPECT_EQ(a->maxLength, w.escrito && w.observacao ? 246 : 0);
            }
        }
    }
    EXPECT_EQ(elementos, 30);
}
