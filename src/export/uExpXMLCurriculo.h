#pragma once
// Typed node layer of the delivery file. The libxml2 document is the only state: every
// accessor reads or writes its DOM node at once, and a node object is a light handle that
// keeps the document alive. The element vocabulary lives in uExpXMLCurriculo.def; the node
// classes below and the run-time declarations (quorel::ElementDecl) are expanded from it.
//
// Writing a document:
//   IXMLQuorel_docente raiz = NewQuorel_docente();
//   raiz.Set_ano_base(2003);
//   raiz.Get_dados_pessoais().Set_nome(QStringLiteral("Maria"));
//   IXMLOutra_atuacao a = raiz.Get_outra_atuacao().Add();
//   IXMLArtigo_periodico art = raiz.Get_producao_intelectual().Get_bibliografica()
//                                  .Get_artigo_periodico().Add();
//   art.SetAttribute("natureza", QStringLiteral("Resumo"));   // by name, as the checked setter does
//   art.Add().Set_id_autor(7);                                // one `autor` child
//   raiz.OwnerDocument()->SetEncoding(QStringLiteral("ISO-8859-1"));
//   raiz.OwnerDocument()->SaveToFile(path);                    // raises plat::Exception
//
// A document made only to be saved (NewQuorel_docenteParaGravar, what the export run writes)
// keeps its nodes in large blocks it owns instead of one heap object per node, attribute and
// value: a delivery file has about a million attributes, and allocating and freeing each one
// cost more than everything else the run does. Its nodes are read through this layer as any
// other; it writes the same bytes, and it must not be changed with libxml2 calls on DOMNode().
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QByteArray>
#include <memory>
#include <string>

#include "platform/Exceptions.h"

struct _xmlDoc;
struct _xmlNode;

// ---------------------------------------------------------------------------------------------
// Run-time declarations of the vocabulary
namespace quorel {

enum class AttrType { Text, Integer };
enum class Cardinality { One, List, Text };
enum class Shape { Plain, NonEmpty, Production };
// What a text attribute's value looks like in every delivery file.
enum class TextForm {
    Any,
    NoDoubleQuotes,   // set through the checked setter: no ", U+201C or U+201D
    IsoDateOrEmpty,   // yyyy-mm-dd, or empty
};

struct ElementDecl;

struct AttrDecl {
    const char* name;            // nullptr ends a list
    AttrType type;
    bool required;               // always present in a delivery file
    const char* fixed;           // the one value it takes in a delivery file, or nullptr
    const char* const* values;   // values it may take (nullptr-terminated), or nullptr
    TextForm form;               // the shape of its text
    int maxLength;               // the most characters it holds; 0: no limit
};

struct ChildDecl {
    const char* tag;             // nullptr ends a list
    Cardinality cardinality;
    const ElementDecl* element;  // nullptr for a text child
    bool required;               // always present in a delivery file
};

struct ElementDecl {
    const char* tag;
    const char* className;       // "TXMLDados_pessoais"
    Shape shape;
    int kind;                    // production kind number, 0 for other elements
    const AttrDecl* attributes;  // in declaration order
    const ChildDecl* children;   // in declaration order
    const ElementDecl* item;     // `autor` for production elements, else nullptr

    const AttrDecl* findAttribute(const QString& name) const;
    const ChildDecl* findChild(const QString& tag) const;
    int attributeCount() const;
    int childCount() const;
};

// The document element's declaration and every declared element (in table order).
const ElementDecl& rootDecl();
QList<const ElementDecl*> allElements();
// The production element of a kind number; nullptr when no element has it.
const ElementDecl* productionByKind(int kind);

// The value as it is stored: characters that XML 1.0 cannot carry (control characters other
// than tab, CR and LF, lone surrogates, U+FFFE and U+FFFF) become a space.
QString xmlSafeText(const QString& text);

#define DEX_XML_ELEMENT(C, tag, shape) extern const ElementDecl el_##C;
#define DEX_XML_PRODUCTION(C, tag, kind) extern const ElementDecl el_##C;
#define DEX_XML_ATTR(n, type, req, fixed, values, form, maxLength)
#define DEX_XML_CHILD(C, tag, card, req)
#define DEX_XML_TEXT_CHILD(tag)
#define DEX_XML_END(C)
#include "export/uExpXMLCurriculo.def"
#undef DEX_XML_ELEMENT
#undef DEX_XML_PRODUCTION
#undef DEX_XML_ATTR
#undef DEX_XML_CHILD
#undef DEX_XML_TEXT_CHILD
#undef DEX_XML_END

} // namespace quorel

// ---------------------------------------------------------------------------------------------
// Document and generic nodes

class TXMLNode;
struct TAtributoGravado;

// The document behind a tree of nodes. Created by NewQuorel_docente or LoadQuorel_docente.
class TXMLDocument : public std::enable_shared_from_this<TXMLDocument> {
public:
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    TXMLNode DocumentElement() const;
    QString Version() const;
    // Encoding named in the declaration of the saved file; empty until set. A document whose
    // encoding was never set is saved as ISO-8859-1, the delivery file's encoding.
    QString Encoding() const;
    void SetEncoding(const QString& encoding);

    // The file's bytes: declaration, then the elements without indentation or line breaks.
    // Characters the encoding cannot carry are written as character references.
    QByteArray XML() const;
    // Saves atomically; on failure raises plat::Exception and leaves an existing file as it was.
    void SaveToFile(const QString& fileName) const;

    _xmlDoc* DOMDocument() const { return m_doc; }
    // Made by NewQuorel_docenteParaGravar: nodes in the document's own blocks.
    bool ParaGravar() const { return m_blocos != nullptr; }
    struct Blocos;   // the storage of such a document (internal)

private:
    friend class TXMLNode;
    friend TXMLNode newDocumentRoot(bool paraGravar);
    friend TXMLNode loadDocumentRoot(const QByteArray& bytes, const QString& name);
    explicit TXMLDocument(_xmlDoc* doc);
    QByteArray texto() const;
    _xmlDoc* m_doc;
    std::unique_ptr<Blocos> m_blocos;
    // Attribute values as UTF-8, reused from one attribute to the next (a document is built by
    // one thread at a time). Not a thread_local: one with a destructor would pin the module in
    // memory, and its unload would then run after its statics were gone.
    std::string m_utf8;
};

// Handle to one element. A default-constructed handle is null.
class TXMLNode {
public:
    TXMLNode() = default;

    bool IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const TXMLNode& o) const { return m_node == o.m_node; }

    QString NodeName() const;
    // The element's declaration; nullptr for an element the vocabulary does not know
    // (possible only in a loaded document).
    const quorel::ElementDecl* Decl() const { return m_decl; }
    // Kind number of a production element (1 to 30); 0 for any other element.
    int TipoProducao() const;
    std::shared_ptr<TXMLDocument> OwnerDocument() const { return m_doc; }
    _xmlNode* DOMNode() const { return m_node; }

    // Attributes. A read of an absent attribute gives a null QVariant; otherwise a QString for
    // a text attribute and an int for an integer attribute (raises when its text is not one).
    bool HasAttribute(const QString& name) const;
    QVariant Attribute(const QString& name) const;
    QString AttributeText(const QString& name) const;   // raw text, empty when absent
    QStringList AttributeNames() const;                  // in document order
    // Writes any declared attribute (raises for a name the element does not declare).
    // Setting twice keeps one attribute with the last value, in its first position.
    void SetAttribute(const QString& name, const QString& value) { SetAttribute(name, QStringView(value)); }
    void SetAttribute(const QString& name, QStringView value);
    void SetAttribute(const QString& name, const char* value) { SetAttribute(name, QString::fromUtf8(value)); }
    void SetAttribute(const QString& name, qint32 value);   // plain decimal digits

    // Single child: returned when present, otherwise appended to this element's children.
    TXMLNode ChildNode(const QString& tag) const;
    // First child element with the tag, without creating it; null when absent.
    TXMLNode FindChild(const QString& tag) const;
    // Every child element, in document order.
    QList<TXMLNode> ChildElements() const;
    // Text content of a declared text child: null when the child is absent. Reading never
    // creates the child; writing does.
    QVariant ChildText(const QString& tag) const;
    void SetChildText(const QString& tag, const QString& value);

    // The same element seen as an element of `expected`; raises when it is another element.
    TXMLNode(const TXMLNode& node, const quorel::ElementDecl& expected);

protected:
    TXMLNode(std::shared_ptr<TXMLDocument> doc, _xmlNode* node, const quorel::ElementDecl* decl)
        : m_doc(std::move(doc)), m_node(node), m_decl(decl) {}
    void requireNode() const;
    // The declaration of an attribute this element declares; raises for any other name.
    const quorel::AttrDecl& declaredAttribute(const QString& name) const;
    void setProp(const quorel::AttrDecl& attr, const unsigned char* value) const;
    TXMLNode appendChild(const quorel::ElementDecl& decl, _xmlNode* before = nullptr) const;
    // A document made only to be saved: its attribute of that declaration, or null.
    const TAtributoGravado* atributoGravado(const QString& name) const;

    friend class TXMLNodeCollection;
    friend class TXMLDocument;
    friend TXMLNode newDocumentRoot(bool paraGravar);
    friend TXMLNode loadDocumentRoot(const QByteArray& bytes, const QString& name);

    std::shared_ptr<TXMLDocument> m_doc;
    _xmlNode* m_node = nullptr;
    const quorel::ElementDecl* m_decl = nullptr;
};

// A filtered view over the children of one element that carry one tag: the repeated children
// of an element (`outra_atuacao` of the root, ...) or the `autor` children of a production.
class TXMLNodeCollection : public TXMLNode {
public:
    TXMLNodeCollection() = default;
    // Items are the children of `owner` declared by `item` (a list child of the owner, or its
    // `autor` items).
    TXMLNodeCollection(const TXMLNode& owner, const quorel::ElementDecl& item);

    int Count() const;
    TXMLNode ItemNode(int index) const;     // raises when out of range
    TXMLNode AddNode() const;               // appended at the end of the owner's children
    TXMLNode InsertNode(int index) const;   // before the current item `index`; Count appends
    const quorel::ElementDecl* ItemDecl() const { return m_item; }
    QString ItemTag() const;

private:
    const quorel::ElementDecl* m_item = nullptr;
};

template <class T>
class TXMLList : public TXMLNodeCollection {
public:
    TXMLList() = default;
    TXMLList(const TXMLNode& owner, const quorel::ElementDecl& item) : TXMLNodeCollection(owner, item) {}
    T Add() const { return T(AddNode()); }
    T Insert(int index) const { return T(InsertNode(index)); }
    T Items(int index) const { return T(ItemNode(index)); }
    T operator[](int index) const { return T(ItemNode(index)); }
};

// ---------------------------------------------------------------------------------------------
// Typed node classes, one per element: TXMLDados_pessoais (alias IXMLDados_pessoais) with
// Get_<attribute>() / Set_<attribute>(value) and Get_<child>(); lists TXMLOutra_atuacaoList
// (alias IXMLOutra_atuacaoList) with Add, Insert, Items and Count. A production element is a
// TXMLList of its `autor` children.

#define DEX_XML_ELEMENT(C, tag, shape) \
    class TXML##C; using IXML##C = TXML##C; \
    using TXML##C##List = TXMLList<TXML##C>; using IXML##C##List = TXML##C##List;
#define DEX_XML_PRODUCTION(C, tag, kind) DEX_XML_ELEMENT(C, tag, Production)
#define DEX_XML_ATTR(n, type, req, fixed, values, form, maxLength)
#define DEX_XML_CHILD(C, tag, card, req)
#define DEX_XML_TEXT_CHILD(tag)
#define DEX_XML_END(C)
#include "export/uExpXMLCurriculo.def"
#undef DEX_XML_ELEMENT
#undef DEX_XML_PRODUCTION
#undef DEX_XML_ATTR
#undef DEX_XML_CHILD
#undef DEX_XML_TEXT_CHILD
#undef DEX_XML_END

#define DEX_XML_ELEMENT(C, tag, shape) \
    class TXML##C : public TXMLNode { \
    public: \
        TXML##C() = default; \
        explicit TXML##C(const TXMLNode& node) : TXMLNode(node, quorel::el_##C) {} \
        static const quorel::ElementDecl& StaticDecl() { return quorel::el_##C; }
#define DEX_XML_PRODUCTION(C, tag, kind) \
    class TXML##C : public TXMLList<TXMLAutor_producao> { \
    public: \
        TXML##C() = default; \
        explicit TXML##C(const TXMLNode& node) \
            : TXMLList<TXMLAutor_producao>(TXMLNode(node, quorel::el_##C), quorel::el_Autor_producao) {} \
        static const quorel::ElementDecl& StaticDecl() { return quorel::el_##C; }
#define DEX_XML_ACCESSORS_Text(n) \
        QVariant Get_##n() const { return Attribute(QStringLiteral(#n)); } \
        void Set_##n(const QString& value) { SetAttribute(QStringLiteral(#n), value); }
#define DEX_XML_ACCESSORS_Integer(n) \
        QVariant Get_##n() const { return Attribute(QStringLiteral(#n)); } \
        void Set_##n(qint32 value) { SetAttribute(QStringLiteral(#n), value); }
#define DEX_XML_ATTR(n, type, req, fixed, values, form, maxLength) DEX_XML_ACCESSORS_##type(n)
#define DEX_XML_CHILD_One(C, tag) \
        TXML##C Get_##tag() const { return TXML##C(ChildNode(QStringLiteral(#tag))); }
#define DEX_XML_CHILD_List(C, tag) \
        TXML##C##List Get_##tag() const { requireNode(); return TXML##C##List(*this, quorel::el_##C); }
#define DEX_XML_CHILD(C, tag, card, req) DEX_XML_CHILD_##card(C, tag)
#define DEX_XML_TEXT_CHILD(tag) \
        QVariant Get_##tag() const { return ChildText(QStringLiteral(#tag)); } \
        void Set_##tag(const QString& value) { SetChildText(QStringLiteral(#tag), value); }
#define DEX_XML_END(C) };
#include "export/uExpXMLCurriculo.def"
#undef DEX_XML_ELEMENT
#undef DEX_XML_PRODUCTION
#undef DEX_XML_ACCESSORS_Text
#undef DEX_XML_ACCESSORS_Integer
#undef DEX_XML_ATTR
#undef DEX_XML_CHILD_One
#undef DEX_XML_CHILD_List
#undef DEX_XML_CHILD
#undef DEX_XML_TEXT_CHILD
#undef DEX_XML_END

// A new, empty document (version "1.0") holding only its `quorel_docente` element.
IXMLQuorel_docente NewQuorel_docente();
// The same, made only to be saved (see the top of this header).
IXMLQuorel_docente NewQuorel_docenteParaGravar();
// Parses a saved file (its declared encoding decides the decoding); raises plat::Exception
// when it cannot be read, is not well-formed or its document element is not `quorel_docente`.
IXMLQuorel_docente LoadQuorel_docente(const QString& fileName);
IXMLQuorel_docente LoadQuorel_docenteXML(const QByteArray& bytes);
