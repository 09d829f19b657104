/*
 * Provides the typed XML document model of the delivery file. The vocabulary (element, attribute
 * and child declarations) comes from expanding uExpXMLCurriculo.def four times under different
 * macro definitions. TXMLDocument, TXMLNode and TXMLNodeCollection wrap libxml2, and every handle
 * carries a shared owner of the document, a node pointer and the node's declaration. Accessors
 * check names and cardinalities against that declaration and throw plat::Exception when they do
 * not match. There are two kinds of document: loaded or ordinary ones use libxml2 nodes and
 * xmlSave, while documents made only to be saved keep their nodes and attributes in an arena
 * (Blocos) and are written by Escritor. Before any text is stored, whatever XML 1.0 cannot carry
 * is turned into spaces.
 */
#include "export/uExpXMLCurriculo.h"

#include "platform/FileOps.h"

#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/dict.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// ---------------------------------------------------------------------------------------------
// The vocabulary table, expanded from uExpXMLCurriculo.def
namespace quorel {

namespace {

// Each value list ends in nullptr, so a reader can walk it without knowing its length.
constexpr const char* kValoresOrigem[] = {"B", "O", nullptr};
constexpr const char* kValoresTipoDocumento[] = {"C", "P", nullptr};
constexpr const char* kValoresTitulacao[] = {"G", "M", "D", nullptr};
constexpr const char* kValoresSimNao[] = {"S", "N", nullptr};
// An unknown training level is written as the empty text.
constexpr const char* kValoresNivelTreinamento[] = {"", "E", "F", "A", "D", "X", "P", nullptr};
// The words the production writers write from the code (their kind descriptions, uExpXML-
// Producao*.cpp; tests/export/XsdWritersTest.cpp keeps the two the same). An unknown medium
// is written as the empty text.
constexpr const char* kValoresMeio[] = {"Filme", "Hipertexto", "Impresso", "Meio digital", "Meio magnético", "Vários", "Outros", "", nullptr};
constexpr const char* kValoresIdioma[] = {"Português", "Inglês", "Alemão", "Espanhol", "Francês", "Italiano", "Latim", "Outro", nullptr};
constexpr const char* kValoresNatureza_Artigo_periodico[] = {"Trabalho Completo", "Resumo", nullptr};
constexpr const char* kValoresNatureza_Livro[] = {"Coletânea", "Texto integral", "Verbete", "Outra", "Capítulo", nullptr};
constexpr const char* kValoresNatureza_Trabalho_anais[] = {"Completo", "Resumo", nullptr};
constexpr const char* kValoresNatureza_Traducao[] = {"Artigo", "Livro", "Outra", nullptr};
constexpr const char* kValoresNaturezaMusical[] = {"Canto", "Coral", "Orquestra", "Outra", nullptr};
constexpr const char* kValoresNatureza_Apresentacao_obra_artistica[] = {"Coreográfica", "Literária", "Musical", "Teatral", "Outra", nullptr};
constexpr const char* kValoresObraInedita[] = {"Sim", "Não", "Null", nullptr};
constexpr const char* kValoresNivel_Curso_art_curta_duracao[] = {"Extensão", "Aperfeiçoamento", "Especialização", "Outra", nullptr};
constexpr const char* kValoresNatureza_Programa_art_radio_tv[] = {"Dança", "Música", "Teatro", "Outra", nullptr};
constexpr const char* kValoresNatureza_Obra_artes_visuais[] = {"Cinema", "Desenho", "Escultura", "Fotografia", "Gravura", "Instalação", "Pintura", "Televisão", "Vídeo", "Outra", nullptr};
constexpr const char* kValoresNatureza_Sonoplastia[] = {"Cinema", "Música", "Rádio", "Televisão", "Teatro", "Outra", nullptr};
constexpr const char* kValoresNatureza_Editoria[] = {"Livro", "Anais", "Catálogo", "Coletânea", "Enciclopédia", "Periódico", "Outra", nullptr};
constexpr const char* kValoresTipo_Editoria[] = {"Edição", "Editoração", nullptr};
constexpr const char* kValoresNatureza_Servicos_tecnicos[] = {"Assessoria", "Consultoria", "Parecer", "Elaboração de Projeto", "Relatório Técnico", "Serviços na área de saúde", "Outra", nullptr};
constexpr const char* kValoresNatureza_Cartas_mapas_similares[] = {"Aerofotograma", "Carta", "Fotograma", "Mapa", "Outra", nullptr};
constexpr const char* kValoresNivel_Curso_tec_curta_duracao[] = {"Extensão", "Aperfeioçoamento", "Especialização", "Outra", nullptr};
constexpr const char* kValoresNatureza_Desenvolvimento_aplicativo[] = {"Computacional", "Multimídia", "Outra", nullptr};
constexpr const char* kValoresNatureza_Desenvolvimento_produto[] = {"Aparelho", "Instrumento", "Equipamento", "Fármacos e similares", "Outra", nullptr};
constexpr const char* kValoresTipo_Desenvolvimento_produto[] = {"Projeto", "Protótipo", "Outro", nullptr};
constexpr const char* kValoresNatureza_Desenvolvimento_tecnica[] = {"Analítica", "Instrumental", "Pedagógica", "Processual", "Terapêutica", "Outra", nullptr};
constexpr const char* kValoresNatureza_Manutencao_obra_artistica[] = {"Arquitetura", "Desenho", "Escultura", "Outra", nullptr};
constexpr const char* kValoresTipo_Manutencao_obra_artistica[] = {"Conservação", "Restauração", "Outro", nullptr};
constexpr const char* kValoresSimNaoPorExtenso[] = {"Sim", "Não", nullptr};
constexpr const char* kValoresNatureza_Organizacao_evento[] = {"Curadoria", "Montagem", "Organização", "Museologia", "Outra", nullptr};
constexpr const char* kValoresTipo_Organizacao_evento[] = {"Concerto", "Concurso", "Congresso", "Exposição", "Festival", "Outro", nullptr};
constexpr const char* kValoresNatureza_Programa_tec_radio_tv[] = {"Entrevista", "Mesa redonda", "Comentário", "Outra", nullptr};
constexpr const char* kValoresNatureza_Apresentacao_trabalho[] = {"Comunicação", "Conferência", "Congresso", "Seminário", "Simpósio", "Outra", nullptr};

// First expansion: every element opens an attrs_ array, and only DEX_XML_ATTR produces entries.
// DEX_XML_END closes the array with an entry whose name is nullptr; findAttribute, attributeCount
// and the attribute loops stop at that entry.
#define DEX_XML_ELEMENT(C, tag, shape) constexpr AttrDecl attrs_##C[] = {
#define DEX_XML_PRODUCTION(C, tag, kind) constexpr AttrDecl attrs_##C[] = {
#define DEX_XML_ATTR(n, type, req, fixed, values, form, maxLength) {#n, AttrType::type, req, fixed, values, TextForm::form, maxLength},
#define DEX_XML_CHILD(C, tag, card, req)
#define DEX_XML_TEXT_CHILD(tag)
#define DEX_XML_END(C) {nullptr, AttrType::Text, false, nullptr, nullptr, TextForm::Any, 0}};
#include "export/uExpXMLCurriculo.def"
#undef DEX_XML_ELEMENT
#undef DEX_XML_PRODUCTION
#undef DEX_XML_ATTR
#undef DEX_XML_CHILD
#undef DEX_XML_TEXT_CHILD
#undef DEX_XML_END

// Second expansion: the children_ arrays. An element child points at its el_ declaration, while a
// text child has Cardinality::Text and no element. The closing entry has a null tag, which
// findChild and childCount stop at.
#define DEX_XML_ELEMENT(C, tag, shape) constexpr ChildDecl children_##C[] = {
#define DEX_XML_PRODUCTION(C, tag, kind) constexpr ChildDecl children_##C[] = {
#define DEX_XML_ATTR(n, type, req, fixed, values, form, maxLength)
#define DEX_XML_CHILD(C, tag, card, req) {#tag, Cardinality::card, &el_##C, req},
#define DEX_XML_TEXT_CHILD(tag) {#tag, Cardinality::Text, nullptr, false},
#define DEX_XML_END(C) {nullptr, Cardinality::One, nullptr, false}};
#include "export/uExpXMLCurriculo.def"
#undef DEX_XML_ELEMENT
#undef DEX_XML_PRODUCTION
#undef DEX_XML_ATTR
#undef DEX_XML_CHILD
#undef DEX_XML_TEXT_CHILD
#undef DEX_XML_END

} // namespace

// Third expansion defines the el_ objects themselves, whose class name is "TXML" followed by the
// .def name. Plain elements have kind 0 and no item. Productions get Shape::Production, their
// kind, and el_Autor_producao as item; childDecl matches that item before it looks at the declared
// children.
#define DEX_XML_ELEMENT(C, tag, shape) \
    const ElementDecl el_##C = {#tag, "TXML" #C, Shape::shape, 0, attrs_##C, children_##C, nullptr};
#define DEX_XML_PRODUCTION(C, tag, kind) \
    const ElementDecl el_##C = {#tag, "TXML" #C, Shape::Production, kind, attrs_##C, children_##C, &el_Autor_producao};
#define DEX_XML_ATTR(n, type, req, fixed, values, form, maxLength)
#define DEX_XML_CHILD(C, tag, card, req)
#define DEX_XML_TEXT_CHILD(tag)
#define DEX_XML_END(C)
#include "export/uExpXMLCurriculo.def"
#undef DEX_XML_ELEMENT
#undef DEX_XML_PRODUCTION

namespace {
// Fourth expansion lists the address of every element in .def order; allElements and
// productionByKind scan this list.
#define DEX_XML_ELEMENT(C, tag, shape) &el_##C,
#define DEX_XML_PRODUCTION(C, tag, kind) &el_##C,
const ElementDecl* const kAllElements[] = {
#include "export/uExpXMLCurriculo.def"
};
#undef DEX_XML_ELEMENT
#undef DEX_XML_PRODUCTION
} // namespace

#undef DEX_XML_ATTR
#undef DEX_XML_CHILD
#undef DEX_XML_TEXT_CHILD
#undef DEX_XML_END

const AttrDecl* ElementDecl::findAttribute(const QString& name) const
{
    // The first letter settles most candidates without measuring their names.
    if (name.isEmpty())
        return nullptr;
    const char16_t first = name.front().unicode();
    // The first byte is read as unsigned, so a byte above 0x7F compares as its Latin-1 code, the
    // same way QLatin1String compares in the full test.
    for (const AttrDecl* a = attributes; a->name; ++a)
        if (char16_t(static_cast<unsigned char>(a->name[0])) == first && name == QLatin1String(a->name))
            return a;
    return nullptr;
}

const ChildDecl* ElementDecl::findChild(const QString& tag) const
{
    for (const ChildDecl* c = children; c->tag; ++c)
        if (tag == QLatin1String(c->tag))
            return c;
    return nullptr;
}

// Counts up to the closing entry, so each call walks the whole array.
int ElementDecl::attributeCount() const
{
    int n = 0;
    while (attributes[n].name)
        ++n;
    return n;
}

int ElementDecl::childCount() const
{
    int n = 0;
    while (children[n].tag)
        ++n;
    return n;
}

const ElementDecl& rootDecl()
{
    // Every document, whether new or loaded, has this element as its root and starts its
    // declarations there.
    return el_Quorel_docente;
}

QList<const ElementDecl*> allElements()
{
    QList<const ElementDecl*> list;
    for (const ElementDecl* e : kAllElements)
        list << e;
    return list;
}

// Returns the first production with that kind, or nullptr when there is none. Plain elements also
// have kind 0, but the shape test skips them.
const ElementDecl* productionByKind(int kind)
{
    for (const ElementDecl* e : kAllElements)
        if (e->shape == Shape::Production && e->kind == kind)
            return e;
    return nullptr;
}

// Keeps the length unchanged: each offending UTF-16 unit becomes exactly one space. Offending
// units are C0 controls other than tab, LF and CR, the range 0x7F–0x9F, lone surrogates, and
// U+FFFE and U+FFFF. For example, "a\x01b" becomes "a b", and a valid surrogate pair is stepped
// over as a whole.
QString xmlSafeText(const QString& text)
{
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = out.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(out.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            // A high surrogate that is not followed by a low one becomes a space, and the next
            // unit is then judged on its own.
            out[i] = QLatin1Char(' ');
            continue;
        }
        const bool control = (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || (c >= 0x7F && c <= 0x9F);
        if (control || QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            out[i] = QLatin1Char(' ');
    }
    return out;
}

} // namespace quorel

// ---------------------------------------------------------------------------------------------
namespace {

using quorel::ElementDecl;

void ensureLibxml()
{
    // The function-local static makes xmlInitParser run once per process, even if several threads
    // reach this first.
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
}

const xmlChar* xc(const QByteArray& bytes)
{
    return reinterpret_cast<const xmlChar*>(bytes.constData());
}

// The text as UTF-8 with what XML 1.0 cannot carry turned into a space (the rule of
// quorel::xmlSafeText), in one pass into `out`, which holds at least 3 bytes per UTF-16 unit
// (a surrogate pair takes 4 bytes for its 2 units). Returns the bytes written, without a NUL.
std::size_t safeUtf8To(QStringView text, char* out)
{
    char* o = out;
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        // ASCII path. DEL (0x7F) falls here rather than in the C1 test below, so it is checked
        // here as well.
        if (c < 0x80) {
            *o++ = (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0x7F ? ' ' : char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                // The pair is combined into a code point of at least 0x10000 and written as four
                // bytes. For example, U+1F600 gives F0 9F 98 80.
                c = QChar::surrogateToUcs4(char16_t(c), p[i + 1]);
                ++i;
                *o++ = char(0xF0 | (c >> 18));
                *o++ = char(0x80 | ((c >> 12) & 0x3F));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            } else {
                *o++ = ' ';
            }
            continue;
        }
        // Remaining BMP units: C1 controls, stray low surrogates and the two noncharacters each
        // become one space. Otherwise a unit below 0x800 takes two bytes (é, U+00E9, gives C3 A9)
        // and anything else takes three, so the output never exceeds 3 bytes per unit.
        if ((c >= 0x7F && c <= 0x9F) || QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            *o++ = ' ';
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    return std::size_t(o - out);
}

// The same into the caller's buffer, NUL-terminated: valid until its next use.
const xmlChar* safeUtf8(QStringView text, std::string& out)
{
    // Sized for the worst case plus a NUL, then shrunk to the bytes actually written. std::string
    // keeps its terminator, so c_str is NUL-terminated. The returned pointer points into `out`, so
    // the next use of that buffer overwrites it.
    out.resize(std::size_t(text.size()) * 3 + 1);
    out.resize(safeUtf8To(text, out.data()));
    return reinterpret_cast<const xmlChar*>(out.c_str());
}

QString fromXml(const xmlChar* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

bool isElement(const xmlNode* n, const char* tag)
{
    // Matches only element nodes, with an exact byte comparison of the tag.
    return n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), tag) == 0;
}

// Declaration of a child element of `parent` by its tag.
const ElementDecl* childDecl(const ElementDecl* parent, const xmlNode* child)
{
    if (!parent)
        return nullptr;
    const QString tag = fromXml(child->name);
    // The item (the author element of productions) is tested first. A tag the declaration does not
    // know gives nullptr, and the handle then has no declaration.
    if (parent->item && tag == QLatin1String(parent->item->tag))
        return parent->item;
    const quorel::ChildDecl* c = parent->findChild(tag);
    return c ? c->element : nullptr;
}

QString elementName(const ElementDecl* decl, const xmlNode* node)
{
    // Gives the name used in messages: the declared tag, else the node's own name, else an empty
    // string for no node.
    if (decl)
        return QLatin1String(decl->tag);
    return node ? fromXml(node->name) : QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Documents made only to be saved

// One attribute of such a document: its declaration and its value as UTF-8 (what XML cannot
// carry already made a space), the bytes right after the header.
struct TAtributoGravado {
    TAtributoGravado* next;
    const quorel::AttrDecl* decl;
    std::size_t size;
    // The value bytes follow the header in the same block allocation and have no NUL; `size` is
    // their length.
    const char* value() const { return reinterpret_cast<const char*>(this + 1); }
    char* value() { return reinterpret_cast<char*>(this + 1); }
};

// Blocks that hold the nodes, attributes and texts of a document made only to be saved; all
// of it is freed with the document at once.
struct TXMLDocument::Blocos {
    // Blocks are 1 MiB; a single request larger than that gets a block of exactly its own size.
    static constexpr std::size_t kBloco = std::size_t(1) << 20;
    std::vector<std::unique_ptr<char[]>> blocos;
    char* livre = nullptr;
    std::size_t resta = 0;

    // Rounds up to a multiple of 8, for example 13 to 16, so every header placed after a value
    // stays 8-aligned within its block.
    static std::size_t alinha(std::size_t n) { return (n + 7) & ~std::size_t(7); }
    // Room for n bytes at the end of the current block; nothing is taken until Toma.
    char* Reserva(std::size_t n)
    {
        n = alinha(n);
        // When the request does not fit, the rest of the current block is abandoned and a new one
        // started. Reserva does not advance, so a caller can write up to n bytes and then Toma
        // only what it used.
        if (n > resta) {
            const std::size_t tamanho = std::max(kBloco, n);
            blocos.emplace_back(new char[tamanho]);
            livre = blocos.back().get();
            resta = tamanho;
        }
        return livre;
    }
    // Takes the first n bytes of the last reservation.
    void Toma(std::size_t n)
    {
        // Must follow a Reserva for at least n bytes. Aligning again here keeps `livre` on a
        // multiple of 8 from the block start.
        n = alinha(n);
        livre += n;
        resta -= n;
    }
    template <class T>
    T* Novo()
    {
        T* p = reinterpret_cast<T*>(Reserva(sizeof(T)));
        Toma(sizeof(T));
        // Zeroed so that every link (parent, children, next, prev, properties, content) and the
        // attribute list start out null.
        std::memset(static_cast<void*>(p), 0, sizeof(T));
        return p;
    }
};

namespace {

// An element of such a document: a libxml2 node (so that the reading and walking code is the
// same for both kinds of document) with its attributes, which only this layer reads.
struct ElementoGravado {
    // The xmlNode comes first, and the standard layout is asserted below, so a pointer to it can
    // be cast back to the whole record. Only element nodes made by this layer are such records;
    // text nodes are bare xmlNode and are never passed to gravado.
    xmlNode node;
    TAtributoGravado* primeiro;
    TAtributoGravado* ultimo;
};
static_assert(std::is_standard_layout_v<ElementoGravado>);

ElementoGravado* gravado(xmlNode* node)
{
    return reinterpret_cast<ElementoGravado*>(node);
}

// Links `filho` into pai's doubly linked child list, before `antes` or, when `antes` is null, at
// the end. For example, with children A,B, inserting X before B gives A,X,B; `last` stays B.
void ligaFilho(xmlNode* pai, xmlNode* filho, xmlNode* antes)
{
    filho->parent = pai;
    filho->doc = pai->doc;
    if (antes) {
        filho->next = antes;
        filho->prev = antes->prev;
        if (antes->prev)
            antes->prev->next = filho;
        else
            pai->children = filho;
        antes->prev = filho;
        return;
    }
    filho->prev = pai->last;
    if (pai->last)
        pai->last->next = filho;
    else
        pai->children = filho;
    pai->last = filho;
}

// The text of such a document in the encoding it declares: the bytes libxml2 writes for the
// same tree (declaration, elements without indentation, a line break after the root), with
// the same escapes, and in ISO-8859-1 each character beyond it as a decimal reference.
class Escritor {
public:
    // With latin1 true, bytes above 0x7F are decoded from UTF-8 and re-encoded; otherwise they are
    // copied as they are.
    explicit Escritor(bool latin1) : m_latin1(latin1) {}

    QByteArray documento(const xmlDoc* doc, const QByteArray& encoding)
    {
        poe("<?xml version=\"");
        // A document without a version is declared as "1.0".
        poe(reinterpret_cast<const char*>(doc->version ? doc->version : reinterpret_cast<const xmlChar*>("1.0")));
        poe("\" encoding=\"");
        poe(encoding.constData(), std::size_t(encoding.size()));
        poe("\"?>\n");
        // Each top-level node is followed by a line break; in these documents that is only the
        // root.
        for (const xmlNode* n = doc->children; n; n = n->next) {
            no(n);
            poe('\n');
        }
        // Trims the doubled buffer to the bytes written, then moves it out, so the writer is used
        // once.
        m_texto.resize(m_p - m_texto.data());
        return std::move(m_texto);
    }

private:
    // The text is written through a pointer into a buffer that doubles when full.
    void garante(std::size_t n)
    {
        if (std::size_t(m_fim - m_p) >= n)
            return;
        const qsizetype usado = m_texto.isEmpty() ? 0 : m_p - m_texto.data();
        // Grows to twice the current size or to what is used plus n plus 64 KiB, whichever is
        // larger. For example, a first request for 5 bytes gives 65541. The pointers are
        // recomputed because resize may move the data.
        m_texto.resize(std::max<qsizetype>(m_texto.size() * 2, usado + qsizetype(n) + (qsizetype(1) << 16)));
        m_p = m_texto.data() + usado;
        m_fim = m_texto.data() + m_texto.size();
    }
    void poe(const char* s, std::size_t n)
    {
        garante(n);
        std::memcpy(m_p, s, n);
        m_p += n;
    }
    void poe(const char* s) { poe(s, std::strlen(s)); }
    void poe(char c)
    {
        garante(1);
        *m_p++ = c;
    }

    void no(const xmlNode* n)
    {
        if (n->type == XML_TEXT_NODE) {
            if (n->content) {
                const char* t = reinterpret_cast<const char*>(n->content);
                valor(t, std::strlen(t), false);
            }
            return;
        }
        const char* tag = reinterpret_cast<const char*>(n->name);
        const std::size_t tamanhoTag = std::strlen(tag);
        poe('<');
        poe(tag, tamanhoTag);
        // Attributes come out in list order; gravaAtributo keeps a re-set attribute in its first
        // place.
        for (const TAtributoGravado* a = gravado(const_cast<xmlNode*>(n))->primeiro; a; a = a->next) {
            const std::size_t nome = std::strlen(a->decl->name);
            // Room for the name plus the space, the '=' and the opening quote; the closing quote
            // goes through poe.
            garante(nome + 4);
            *m_p++ = ' ';
            std::memcpy(m_p, a->decl->name, nome);
            m_p += nome;
            *m_p++ = '=';
            *m_p++ = '"';
            valor(a->value(), a->size, true);
            poe('"');
        }
        // Only an element with no child nodes is self-closed. An element whose text was set to ""
        // still has an empty text node, so it is written as <tag></tag>.
        if (!n->children) {
            poe("/>", 2);
            return;
        }
        poe('>');
        for (const xmlNode* c = n->children; c; c = c->next)
            no(c);
        garante(tamanhoTag + 3);
        *m_p++ = '<';
        *m_p++ = '/';
        std::memcpy(m_p, tag, tamanhoTag);
        m_p += tamanhoTag;
        *m_p++ = '>';
    }

    void valor(const char* p, std::size_t n, bool atributo)
    {
        // At most 6 bytes for each byte of the value ("&quot;"; a reference to a character
        // takes at most 10 for its 2 to 4 bytes).
        garante(n * 6);
        char* o = m_p;
        const char* fim = p + n;
        const auto escreve = [&o](const char* e, std::size_t k) {
            std::memcpy(o, e, k);
            o += k;
        };
        while (p < fim) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c >= 0x80 && m_latin1) {
                // A UTF-8 sequence (well formed: the setters made it).
                char32_t u;
                int extra;
                // The lead byte gives the sequence length. For example, € (E2 82 AC) decodes to
                // 8364 and is written as "&#8364;", while é (C3 A9) becomes the single byte E9.
                if (c >= 0xF0) {
                    u = c & 0x07;
                    extra = 3;
                } else if (c >= 0xE0) {
                    u = c & 0x0F;
                    extra = 2;
                } else {
                    u = c & 0x1F;
                    extra = 1;
                }
                ++p;
                for (int i = 0; i < extra && p < fim; ++i, ++p)
                    u = (u << 6) | (static_cast<unsigned char>(*p) & 0x3F);
                if (u < 0x100) {
                    *o++ = char(u);
                } else {
                    *o++ = '&';
                    *o++ = '#';
                    // A code point has at most 7 decimal digits (1114111), so 8 chars are enough.
                    o = std::to_chars(o, o + 8, std::uint32_t(u)).ptr;
                    *o++ = ';';
                }
                continue;
            }
            // <, > and & are always escaped, and CR always becomes &#13; so that line-end
            // normalisation keeps it. Quote, LF and tab are escaped only inside attributes, where
            // attribute-value normalisation would otherwise turn them into spaces.
            switch (c) {
            case '<': escreve("&lt;", 4); break;
            case '>': escreve("&gt;", 4); break;
            case '&': escreve("&amp;", 5); break;
            case '\r': escreve("&#13;", 5); break;
            case '"':
                if (atributo) escreve("&quot;", 6); else *o++ = char(c);
                break;
            case '\n':
                if (atributo) escreve("&#10;", 5); else *o++ = char(c);
                break;
            case '\t':
                if (atributo) escreve("&#9;", 4); else *o++ = char(c);
                break;
            default:
                *o++ = char(c);
            }
            ++p;
        }
        m_p = o;
    }

    bool m_latin1;
    QByteArray m_texto;
    char* m_p = nullptr;
    char* m_fim = nullptr;
};

} // namespace

// The two ways a document comes to exist; both hand out the root handle.
TXMLNode newDocumentRoot(bool paraGravar)
{
    ensureLibxml();
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!doc)
        throw plat::Exception(QStringLiteral("Não foi possível criar o documento XML."));
    std::shared_ptr<TXMLDocument> owner(new TXMLDocument(doc));
    // The root record lives in the blocks; its parent is the document cast to a node, which is how
    // libxml2 links a root.
    if (paraGravar) {
        owner->m_blocos = std::make_unique<TXMLDocument::Blocos>();
        // Names are the vocabulary's own texts, which live as long as the program.
        ElementoGravado* root = owner->m_blocos->Novo<ElementoGravado>();
        root->node.type = XML_ELEMENT_NODE;
        root->node.name = reinterpret_cast<const xmlChar*>(quorel::rootDecl().tag);
        root->node.doc = doc;
        root->node.parent = reinterpret_cast<xmlNode*>(doc);
        doc->children = doc->last = &root->node;
        return TXMLNode(owner, &root->node, &quorel::rootDecl());
    }
    // Element and attribute names are kept once in the document's dictionary instead of once
    // per node: a large file has hundreds of thousands of them to allocate and free.
    doc->dict = xmlDictCreate();
    // With a dictionary on the document, xmlNewDocNode takes each element name from it.
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>(quorel::rootDecl().tag), nullptr);
    if (!root)
        throw plat::Exception(QStringLiteral("Não foi possível criar o documento XML."));
    xmlDocSetRootElement(doc, root);
    return TXMLNode(owner, root, &quorel::rootDecl());
}

TXMLNode loadDocumentRoot(const QByteArray& bytes, const QString& name)
{
    ensureLibxml();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw plat::Exception(QStringLiteral("Não foi possível ler %1.").arg(name));
    // No network and no entity expansion: a delivery file refers to nothing outside itself.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), "quorel_docente.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        QString detail;
        if (const xmlError* err = xmlCtxtGetLastError(ctxt))
            detail = QStringLiteral("linha %1: %2").arg(err->line).arg(QString::fromUtf8(err->message).trimmed());
        // The context is freed before throwing. When libxml2 recorded no error, the detail in
        // parentheses is empty.
        xmlFreeParserCtxt(ctxt);
        throw plat::Exception(QStringLiteral("O arquivo %1 não é um XML válido (%2).").arg(name, detail));
    }
    xmlFreeParserCtxt(ctxt);
    // The owner is created before the root is checked, so the exception below still frees the
    // document through TXMLDocument's destructor.
    std::shared_ptr<TXMLDocument> owner(new TXMLDocument(doc));
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!root || !isElement(root, quorel::rootDecl().tag))
        throw plat::Exception(QStringLiteral("O arquivo %1 não contém o elemento %2.")
                                  .arg(name, QLatin1String(quorel::rootDecl().tag)));
    return TXMLNode(owner, root, &quorel::rootDecl());
}

// ---------------------------------------------------------------------------------------------
TXMLDocument::TXMLDocument(_xmlDoc* doc) : m_doc(doc) {}

TXMLDocument::~TXMLDocument()
{
    // The nodes of a document made only to be saved go with its blocks; libxml2 frees the rest.
    if (m_blocos)
        m_doc->children = m_doc->last = nullptr;
    xmlFreeDoc(m_doc);
}

TXMLNode TXMLDocument::DocumentElement() const
{
    xmlNodePtr root = xmlDocGetRootElement(m_doc);
    if (!root)
        return TXMLNode();
    // A root with another name gives a handle without a declaration. shared_from_this requires the
    // document to be owned by a shared_ptr, as both factories ensure.
    const ElementDecl* decl = isElement(root, quorel::rootDecl().tag) ? &quorel::rootDecl() : nullptr;
    return TXMLNode(std::const_pointer_cast<TXMLDocument>(shared_from_this()), root, decl);
}

QString TXMLDocument::Version() const
{
    return m_doc->version ? fromXml(m_doc->version) : QString();
}

QString TXMLDocument::Encoding() const
{
    return m_doc->encoding ? fromXml(m_doc->encoding) : QString();
}

void TXMLDocument::SetEncoding(const QString& encoding)
{
    if (m_doc->encoding)
        xmlFree(const_cast<xmlChar*>(m_doc->encoding));
    // The name is stored as Latin-1 bytes; an empty name clears it, so the output falls back to
    // ISO-8859-1.
    m_doc->encoding = encoding.isEmpty() ? nullptr : xmlStrdup(xc(encoding.toLatin1()));
}

namespace {
struct BufferDeleter {
    void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
};
using BufferPtr = std::unique_ptr<xmlBuffer, BufferDeleter>;

// The document's text in the encoding it declares (ISO-8859-1 when it declares none).
BufferPtr serialize(xmlDocPtr doc, const QString& declared)
{
    const QString name = declared.isEmpty() ? QStringLiteral("ISO-8859-1") : declared;
    const QByteArray encoding = name.toLatin1();
    BufferPtr buffer(xmlBufferCreate());
    if (!buffer)
        throw plat::Exception(QStringLiteral("Não foi possível gerar o texto do documento XML."));
    // By default the buffer grows to the exact size of each chunk added, which copies the whole
    // text again and again on a large file; doubling keeps the cost in proportion to its size.
    xmlBufferSetAllocationScheme(buffer.get(), XML_BUFFER_ALLOC_DOUBLEIT);
    // Options 0: declaration written, no indentation and no line breaks between elements.
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), encoding.constData(), 0);
    if (!save)
        throw plat::Exception(QStringLiteral("Codificação desconhecida para o documento XML: %1.").arg(name));
    // Both results are checked, since xmlSaveClose flushes the remaining output and can report a
    // failure of its own.
    const long written = xmlSaveDoc(save, doc);
    const int closed = xmlSaveClose(save);
    if (written < 0 || closed < 0)
        throw plat::Exception(QStringLiteral("Não foi possível gerar o texto do documento XML na codificação %1.").arg(name));
    return buffer;
}
} // namespace

QByteArray TXMLDocument::texto() const
{
    const QString declared = Encoding();
    const QString name = declared.isEmpty() ? QStringLiteral("ISO-8859-1") : declared;
    // Documents written by Escritor accept only ISO-8859-1 and UTF-8, in any case; any other name
    // throws. The declaration repeats the name as given.
    const bool latin1 = name.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
    if (!latin1 && name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        throw plat::Exception(QStringLiteral("Codificação desconhecida para o documento XML: %1.").arg(name));
    return Escritor(latin1).documento(m_doc, name.toLatin1());
}

QByteArray TXMLDocument::XML() const
{
    // Documents made only to be saved go through Escritor, all others through libxml2.
    if (m_blocos)
        return texto();
    const BufferPtr buffer = serialize(m_doc, Encoding());
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

void TXMLDocument::SaveToFile(const QString& fileName) const
{
    // The whole text exists before the file is touched: a failure leaves the old file as it was.
    // It is written from libxml2's buffer as it stands (a large file is not copied again).
    BufferPtr buffer;
    // `bytes` may only borrow the buffer (fromRawData copies nothing). Being declared after
    // `buffer`, it is destroyed first, so the buffer outlives it.
    QByteArray bytes;
    if (m_blocos) {
        bytes = texto();
    } else {
        buffer = serialize(m_doc, Encoding());
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                                        xmlBufferLength(buffer.get()));
    }
    plat::atomicWriteFile(fileName, bytes);
    // After writing, the file must exist and have exactly the text's size; otherwise this throws.
    const QFileInfo saved(fileName);
    if (!saved.isFile() || saved.size() != bytes.size())
        throw plat::Exception(QStringLiteral("Não foi possível gravar %1.").arg(fileName));
}

// ---------------------------------------------------------------------------------------------
TXMLNode::TXMLNode(const TXMLNode& node, const quorel::ElementDecl& expected)
    : m_doc(node.m_doc), m_node(node.m_node), m_decl(node.m_decl)
{
    // A null node passes unchecked. Otherwise the declaration must be the very `expected` object
    // (pointer identity), not just one with the same tag.
    if (m_node && m_decl != &expected)
        throw plat::Exception(QStringLiteral("O elemento %1 não é um elemento %2.")
                                  .arg(elementName(m_decl, m_node), QLatin1String(expected.tag)));
}

void TXMLNode::requireNode() const
{
    if (!m_node)
        throw plat::Exception(QStringLiteral("Acesso a um elemento inexistente do documento XML."));
}

QString TXMLNode::NodeName() const
{
    return m_node ? fromXml(m_node->name) : QString();
}

int TXMLNode::TipoProducao() const
{
    // Returns 0 for plain elements and for nodes without a declaration.
    return m_decl ? m_decl->kind : 0;
}

const TAtributoGravado* TXMLNode::atributoGravado(const QString& name) const
{
    // Linear search by declared name, in list order.
    for (const TAtributoGravado* a = gravado(m_node)->primeiro; a; a = a->next)
        if (name == QLatin1String(a->decl->name))
            return a;
    return nullptr;
}

bool TXMLNode::HasAttribute(const QString& name) const
{
    requireNode();
    // Nodes of such documents keep their attributes only in the block list; their libxml2
    // properties stay empty.
    if (m_doc && m_doc->ParaGravar())
        return atributoGravado(name) != nullptr;
    return xmlHasNsProp(m_node, xc(name.toUtf8()), nullptr) != nullptr;
}

QString TXMLNode::AttributeText(const QString& name) const
{
    requireNode();
    if (m_doc && m_doc->ParaGravar()) {
        const TAtributoGravado* a = atributoGravado(name);
        return a ? QString::fromUtf8(a->value(), qsizetype(a->size)) : QString();
    }
    xmlChar* value = xmlGetNoNsProp(m_node, xc(name.toUtf8()));
    if (!value)
        return QString();
    QString text = fromXml(value);
    xmlFree(value);
    return text;
}

QVariant TXMLNode::Attribute(const QString& name) const
{
    requireNode();
    QString text;
    if (m_doc && m_doc->ParaGravar()) {
        const TAtributoGravado* a = atributoGravado(name);
        if (!a)
            return QVariant();
        text = QString::fromUtf8(a->value(), qsizetype(a->size));
    } else {
        xmlChar* value = xmlGetNoNsProp(m_node, xc(name.toUtf8()));
        if (!value)
            return QVariant();
        text = fromXml(value);
        xmlFree(value);
    }
    // Undeclared and Text attributes come back as strings. Other attributes are parsed as decimal
    // after trimming: " 42 " gives 42, while "4a" or a value beyond int's range throws.
    const quorel::AttrDecl* attr = m_decl ? m_decl->findAttribute(name) : nullptr;
    if (!attr || attr->type == quorel::AttrType::Text)
        return text;
    bool ok = false;
    const int number = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw plat::Exception(QStringLiteral("O atributo %1 do elemento %2 não contém um número inteiro: \"%3\".")
                                  .arg(name, NodeName(), text));
    return number;
}

QStringList TXMLNode::AttributeNames() const
{
    requireNode();
    QStringList names;
    if (m_doc && m_doc->ParaGravar()) {
        for (const TAtributoGravado* a = gravado(m_node)->primeiro; a; a = a->next)
            names << QLatin1String(a->decl->name);
        return names;
    }
    for (xmlAttrPtr a = m_node->properties; a; a = a->next)
        names << fromXml(a->name);
    return names;
}

const quorel::AttrDecl& TXMLNode::declaredAttribute(const QString& name) const
{
    requireNode();
    const quorel::AttrDecl* attr = m_decl ? m_decl->findAttribute(name) : nullptr;
    // Only attributes the element declares may be set; any other name throws before anything is
    // written.
    if (!attr)
        throw plat::Exception(QStringLiteral("O elemento %1 não tem o atributo %2.").arg(NodeName(), name));
    return *attr;
}

void TXMLNode::setProp(const quorel::AttrDecl& attr, const unsigned char* value) const
{
    // xmlSetProp stores the text as it is (no entity parsing); libxml2 escapes it on output.
    if (!xmlSetProp(m_node, reinterpret_cast<const xmlChar*>(attr.name), value))
        throw plat::Exception(QStringLiteral("Não foi possível gravar o atributo %1 do elemento %2.")
                                  .arg(QLatin1String(attr.name), NodeName()));
}

namespace {

// Stores the attribute of an element of a document made only to be saved: the value is
// written by `escreve` (at most `maximo` bytes) straight into the document's blocks. Setting
// it again keeps its place.
template <class F>
void gravaAtributo(TXMLDocument::Blocos& blocos, xmlNode* node, const quorel::AttrDecl& attr, std::size_t maximo,
                   F&& escreve)
{
    // Reserves the header plus the worst-case value size, lets `escreve` fill it, and then takes
    // only the header plus the bytes written. For example, "Sim" reserves header+9 but takes
    // header+3 rounded up to 8; the rest serves the next allocation.
    auto* novo = reinterpret_cast<TAtributoGravado*>(blocos.Reserva(sizeof(TAtributoGravado) + maximo));
    novo->size = escreve(novo->value());
    blocos.Toma(sizeof(TAtributoGravado) + novo->size);
    novo->decl = &attr;
    novo->next = nullptr;
    ElementoGravado* e = gravado(node);
    TAtributoGravado** lugar = &e->primeiro;
    // An attribute already set with the same declaration is replaced in its place, keeping the
    // order, and the old record stays unused in the blocks. When there is none, `lugar` ends at
    // the null link and the new one is appended.
    while (*lugar && (*lugar)->decl != &attr)
        lugar = &(*lugar)->next;
    if (*lugar) {
        novo->next = (*lugar)->next;
        if (e->ultimo == *lugar)
            e->ultimo = novo;
    } else {
        e->ultimo = novo;
    }
    *lugar = novo;
}

} // namespace

void TXMLNode::SetAttribute(const QString& name, QStringView value)
{
    const quorel::AttrDecl& attr = declaredAttribute(name);
    if (m_doc && m_doc->m_blocos) {
        // Each UTF-16 unit needs at most 3 UTF-8 bytes, which safeUtf8To never exceeds.
        gravaAtributo(*m_doc->m_blocos, m_node, attr, std::size_t(value.size()) * 3,
                      [&](char* destino) { return safeUtf8To(value, destino); });
        return;
    }
    std::string proprio;
    // The document's scratch buffer m_utf8 is used when there is a document, and a local one
    // otherwise.
    setProp(attr, safeUtf8(value, m_doc ? m_doc->m_utf8 : proprio));
}

void TXMLNode::SetAttribute(const QString& name, qint32 value)
{
    const quorel::AttrDecl& attr = declaredAttribute(name);
    char digits[16];
    // 15 bytes for the digits plus the NUL; a qint32 needs at most 11 ("-2147483648").
    const auto r = std::to_chars(digits, digits + sizeof digits - 1, value);
    *r.ptr = '\0';
    if (m_doc && m_doc->m_blocos) {
        const std::size_t n = std::size_t(r.ptr - digits);
        gravaAtributo(*m_doc->m_blocos, m_node, attr, n, [&](char* destino) {
            std::memcpy(destino, digits, n);
            return n;
        });
        return;
    }
    setProp(attr, reinterpret_cast<const xmlChar*>(digits));
}

TXMLNode TXMLNode::appendChild(const quorel::ElementDecl& decl, _xmlNode* before) const
{
    requireNode();
    if (m_doc && m_doc->m_blocos) {
        ElementoGravado* e = m_doc->m_blocos->Novo<ElementoGravado>();
        e->node.type = XML_ELEMENT_NODE;
        // The name points at the vocabulary's text and is not copied.
        e->node.name = reinterpret_cast<const xmlChar*>(decl.tag);
        ligaFilho(m_node, &e->node, before);
        return TXMLNode(m_doc, &e->node, &decl);
    }
    xmlNodePtr child = xmlNewDocNode(m_node->doc, nullptr, reinterpret_cast<const xmlChar*>(decl.tag), nullptr);
    if (!child)
        throw plat::Exception(QStringLiteral("Não foi possível criar o elemento %1.").arg(QLatin1String(decl.tag)));
    // `before` must be a child of this node; the new node is inserted right before it, otherwise
    // appended at the end.
    if (before)
        xmlAddPrevSibling(before, child);
    else
        xmlAddChild(m_node, child);
    return TXMLNode(m_doc, child, &decl);
}

TXMLNode TXMLNode::FindChild(const QString& tag) const
{
    requireNode();
    const QByteArray name = tag.toUtf8();
    // The first element child with that tag; text nodes are skipped. No match gives a null handle.
    for (xmlNodePtr c = m_node->children; c; c = c->next)
        if (isElement(c, name.constData()))
            return TXMLNode(m_doc, c, childDecl(m_decl, c));
    return TXMLNode();
}

TXMLNode TXMLNode::ChildNode(const QString& tag) const
{
    requireNode();
    const quorel::ChildDecl* child = m_decl ? m_decl->findChild(tag) : nullptr;
    // Only for declared single children. A missing child is created, so reading one can add it to
    // the document.
    if (!child || child->cardinality != quorel::Cardinality::One)
        throw plat::Exception(QStringLiteral("O elemento %1 não tem o elemento único %2.").arg(NodeName(), tag));
    TXMLNode found = FindChild(tag);
    return found ? found : appendChild(*child->element);
}

QList<TXMLNode> TXMLNode::ChildElements() const
{
    requireNode();
    QList<TXMLNode> list;
    for (xmlNodePtr c = m_node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            list << TXMLNode(m_doc, c, childDecl(m_decl, c));
    return list;
}

QVariant TXMLNode::ChildText(const QString& tag) const
{
    requireNode();
    const quorel::ChildDecl* child = m_decl ? m_decl->findChild(tag) : nullptr;
    if (!child || child->cardinality != quorel::Cardinality::Text)
        throw plat::Exception(QStringLiteral("O elemento %1 não tem o elemento de texto %2.").arg(NodeName(), tag));
    TXMLNode found = FindChild(tag);
    if (!found)
        return QVariant();
    xmlChar* content = xmlNodeGetContent(found.m_node);
    // A missing element gives a null QVariant, and a present but empty one gives "", so the two
    // cases stay distinct. xmlNodeGetContent joins the text of all descendants.
    const QString text = content ? fromXml(content) : QString(QLatin1String(""));
    xmlFree(content);
    return text;
}

void TXMLNode::SetChildText(const QString& tag, const QString& value)
{
    requireNode();
    const quorel::ChildDecl* child = m_decl ? m_decl->findChild(tag) : nullptr;
    if (!child || child->cardinality != quorel::Cardinality::Text)
        throw plat::Exception(QStringLiteral("O elemento %1 não tem o elemento de texto %2.").arg(NodeName(), tag));
    xmlNodePtr node = FindChild(tag).m_node;
    if (m_doc && m_doc->m_blocos) {
        TXMLDocument::Blocos& blocos = *m_doc->m_blocos;
        // A missing text element is created and appended at the end of the parent.
        if (!node) {
            ElementoGravado* e = blocos.Novo<ElementoGravado>();
            e->node.type = XML_ELEMENT_NODE;
            e->node.name = reinterpret_cast<const xmlChar*>(child->tag);
            ligaFilho(m_node, &e->node, nullptr);
            node = &e->node;
        }
        // The new text replaces the element's content; the old one stays in the blocks unused.
        xmlNode* text = blocos.Novo<xmlNode>();
        text->type = XML_TEXT_NODE;
        text->name = xmlStringText;
        // 3 bytes per unit plus the NUL are reserved, but only n+1 bytes are taken.
        char* content = blocos.Reserva(std::size_t(value.size()) * 3 + 1);
        const std::size_t n = safeUtf8To(value, content);
        content[n] = '\0';
        blocos.Toma(n + 1);
        text->content = reinterpret_cast<xmlChar*>(content);
        // Dropping the list detaches any earlier text node, so the element holds only the new
        // text.
        node->children = node->last = nullptr;
        ligaFilho(node, text, nullptr);
        return;
    }
    const QByteArray name = tag.toUtf8();
    if (!node) {
        node = xmlNewDocNode(m_node->doc, nullptr, xc(name), nullptr);
        if (!node)
            throw plat::Exception(QStringLiteral("Não foi possível criar o elemento %1.").arg(tag));
        xmlAddChild(m_node, node);
    }
    xmlNodeSetContent(node, nullptr);
    // xmlNodeAddContent takes the text as it is; xmlNodeSetContent would parse entities in it.
    xmlNodeAddContent(node, xc(quorel::xmlSafeText(value).toUtf8()));
}

// ---------------------------------------------------------------------------------------------
TXMLNodeCollection::TXMLNodeCollection(const TXMLNode& owner, const quorel::ElementDecl& item)
    : TXMLNode(owner), m_item(&item)
{
    if (!m_node)
        return;
    // The item must be either the element's own item or one of its declared List children; a null
    // node is accepted without this check.
    bool declared = m_decl && m_decl->item == &item;
    for (const quorel::ChildDecl* c = m_decl ? m_decl->children : nullptr; !declared && c && c->tag; ++c)
        declared = c->cardinality == quorel::Cardinality::List && c->element == &item;
    if (!declared)
        throw plat::Exception(QStringLiteral("O elemento %1 não tem a lista %2.").arg(NodeName(), QLatin1String(item.tag)));
}

QString TXMLNodeCollection::ItemTag() const
{
    return m_item ? QLatin1String(m_item->tag) : QString();
}

int TXMLNodeCollection::Count() const
{
    requireNode();
    int n = 0;
    // Only children with the item's tag count; other elements in between are ignored.
    for (xmlNodePtr c = m_node->children; c; c = c->next)
        if (isElement(c, m_item->tag))
            ++n;
    return n;
}

TXMLNode TXMLNodeCollection::ItemNode(int index) const
{
    requireNode();
    int n = 0;
    // Linear per call, so looping over ItemNode is quadratic in the list length. A negative index
    // or one past the end throws, and the message includes the count.
    if (index >= 0)
        for (xmlNodePtr c = m_node->children; c; c = c->next)
            if (isElement(c, m_item->tag) && n++ == index)
                return TXMLNode(m_doc, c, m_item);
    throw plat::Exception(QStringLiteral("Índice %1 fora dos limites da lista %2 (%3 itens).")
                              .arg(index).arg(ItemTag()).arg(Count()));
}

TXMLNode TXMLNodeCollection::AddNode() const
{
    requireNode();
    return appendChild(*m_item);
}

TXMLNode TXMLNodeCollection::InsertNode(int index) const
{
    requireNode();
    const int count = Count();
    if (index < 0 || index > count)
        throw plat::Exception(QStringLiteral("Índice %1 fora dos limites da lista %2 (%3 itens).")
                                  .arg(index).arg(ItemTag()).arg(count));
    // An index equal to the count appends. Otherwise the new item goes before the current one, so
    // with 3 items, index 1 makes the new item index 1 and moves the old one to 2.
    if (index == count)
        return appendChild(*m_item);
    return appendChild(*m_item, ItemNode(index).m_node);
}

// ---------------------------------------------------------------------------------------------
IXMLQuorel_docente NewQuorel_docente()
{
    // An ordinary libxml2 document, which can be read, changed and saved.
    return IXMLQuorel_docente(newDocumentRoot(false));
}

IXMLQuorel_docente NewQuorel_docenteParaGravar()
{
    // A document whose nodes and attributes live in the blocks and which is written by Escritor.
    return IXMLQuorel_docente(newDocumentRoot(true));
}

IXMLQuorel_docente LoadQuorel_docenteXML(const QByteArray& bytes)
{
    // Parses bytes in memory; "XML" stands for the source in error messages.
    return IXMLQuorel_docente(loadDocumentRoot(bytes, QStringLiteral("XML")));
}

IXMLQuorel_docente LoadQuorel_docente(const QString& fileName)
{
    // Reads the whole file before parsing; the file name appears in error messages.
    return IXMLQuorel_docente(loadDocumentRoot(plat::readWholeFile(fileName), fileName));
}
