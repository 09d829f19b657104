/*
 * Builds the XSD of the delivery file from the export's element table and returns it as UTF-8
 * bytes. `generateXsd` first calls `collect`, which walks from `rootDecl()` depth first and
 * records each `ElementDecl` once. It then writes the root element declaration and one named
 * complexType per recorded declaration. `complexType` combines an annotation, the content model
 * built by `contentModel` and `particle`, and one attribute definition per `AttrDecl` from
 * `attribute`. The table's arrays are read up to a sentinel: children end at a null tag,
 * attributes at a null name, enumeration values at a null pointer.
 */
#include "export/QuorelDocenteXsd.h"

#include "export/uExpXMLCurriculo.h"

#include <QList>
#include <QString>

namespace quorel {

namespace {

// Escapes the four characters that would break markup. Single quotes pass through unchanged,
// because every value this feeds is written inside double quotes.
QString escape(const QString& text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// Both the complexType definitions and every type reference take their names from here, so the
// references and the definitions always agree.
QString typeName(const ElementDecl& e)
{
    // "TXMLDados_pessoais" -> "Dados_pessoais"
    return QString::fromUtf8(e.className).mid(4);
}

// Two spaces per level, so level 3 gives six spaces.
QString indent(int level)
{
    return QString(level * 2, QLatin1Char(' '));
}

// One particle of a content model.
QString particle(const ChildDecl& c, bool optional, int level)
{
    // Dereferences `c.element`, so it expects a child whose cardinality is not Text;
    // `contentModel` passes only those.
    QString s = indent(level) + QStringLiteral("<xs:element name=\"%1\" type=\"%2\"")
                                    .arg(QLatin1String(c.tag), typeName(*c.element));
    // Combined with a List cardinality below, an optional list child comes out as 0..unbounded.
    if (optional)
        s += QLatin1String(" minOccurs=\"0\"");
    if (c.cardinality == Cardinality::List)
        s += QLatin1String(" maxOccurs=\"unbounded\"");
    return s + QLatin1String("/>\n");
}

QString contentModel(const ElementDecl& e, int level)
{
    // Text children go into `textChildren` and only appear as a comment. Every other child becomes
    // an element particle, in table order.
    QList<const ChildDecl*> elements;
    QStringList textChildren;
    for (const ChildDecl* c = e.children; c->tag; ++c) {
        if (c->cardinality == Cardinality::Text)
            textChildren << QLatin1String(c->tag);
        else
            elements << c;
    }
    QString s;
    // A declared text child that the export never writes stays out of the content model.
    const QString comment = textChildren.isEmpty()
        ? QString()
        : QStringLiteral("<!-- %1: declared text element, never written -->\n")
              .arg(textChildren.join(QLatin1String(", ")));
    // A production's own children are not used here: its content is any number of its single item
    // element, including none.
    if (e.shape == Shape::Production) {
        s += indent(level) + QLatin1String("<xs:sequence>\n");
        s += indent(level + 1) + QStringLiteral("<xs:element name=\"%1\" type=\"%2\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>\n")
                                     .arg(QLatin1String(e.item->tag), typeName(*e.item));
        s += indent(level) + QLatin1String("</xs:sequence>\n");
    } else if (e.shape == Shape::NonEmpty && !elements.isEmpty()) {
        // Present only with at least one child: one branch per child that can come first.
        s += indent(level) + QLatin1String("<xs:choice>\n");
        // With children A, B and C this writes three branches: (A, B?, C?), (B, C?) and (C). Each
        // branch requires its first element and keeps table order, so at least one child must be
        // present. Because the branches start with different elements, a validator can tell them
        // apart. The `required` flags are not consulted in this shape.
        for (int first = 0; first < elements.size(); ++first) {
            s += indent(level + 1) + QLatin1String("<xs:sequence>\n");
            for (int i = first; i < elements.size(); ++i)
                s += particle(*elements[i], i != first, level + 2);
            s += indent(level + 1) + QLatin1String("</xs:sequence>\n");
        }
        s += indent(level) + QLatin1String("</xs:choice>\n");
        if (!comment.isEmpty())
            s += indent(level) + comment;
    } else if (!elements.isEmpty() || !textChildren.isEmpty()) {
        // Here `required` decides `minOccurs`. A declaration with only text children still gets a
        // sequence, which holds nothing but the comment.
        s += indent(level) + QLatin1String("<xs:sequence>\n");
        for (const ChildDecl* c : elements)
            s += particle(*c, !c->required, level + 1);
        if (!comment.isEmpty())
            s += indent(level + 1) + comment;
        s += indent(level) + QLatin1String("</xs:sequence>\n");
    }
    return s;
}

// The pattern of a text form; empty for any text.
QString pattern(quorel::TextForm form)
{
    // An unknown enumerator falls out of the switch to the empty return, which means unrestricted
    // text, the same as Any.
    switch (form) {
    case quorel::TextForm::Any:
        break;
    case quorel::TextForm::NoDoubleQuotes:
        // The pattern excludes the ASCII double quote and the two typographic double quotes U+201C
        // and U+201D.
        return QStringLiteral("[^\"\u201C\u201D]*");
    case quorel::TextForm::IsoDateOrEmpty:
        // The date group is optional as a whole, so the empty string also matches. Months are
        // limited to 01–12 and days to 01–31.
        return QStringLiteral("([0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01]))?");
    }
    return QString();
}

// An XSD attribute may carry either a `type` attribute or an inline simpleType, never both. When
// any restriction applies, the base type goes on the restriction instead.
QString attribute(const AttrDecl& a, int level)
{
    QString s = indent(level) + QStringLiteral("<xs:attribute name=\"%1\"").arg(QLatin1String(a.name));
    const QString base = a.type == AttrType::Integer ? QStringLiteral("xs:int") : QStringLiteral("xs:string");
    // An enumeration takes precedence over the text form: an attribute with values gets no
    // pattern, even if its form is set.
    const QString padrao = a.values ? QString() : pattern(a.form);
    const bool restrito = a.values || !padrao.isEmpty() || a.maxLength > 0;
    if (!restrito)
        s += QStringLiteral(" type=\"%1\"").arg(base);
    // `use` and `fixed` are appended before the start tag is closed, so they stay on the
    // `xs:attribute` element in both the short and the long form.
    if (a.required)
        s += QLatin1String(" use=\"required\"");
    if (a.fixed)
        s += QStringLiteral(" fixed=\"%1\"").arg(escape(QString::fromUtf8(a.fixed)));
    if (!restrito)
        return s + QLatin1String("/>\n");
    s += QLatin1String(">\n");
    s += indent(level + 1) + QLatin1String("<xs:simpleType>\n");
    s += indent(level + 2) + QStringLiteral("<xs:restriction base=\"%1\">\n").arg(base);
    if (a.values) {
        // The enumeration values are read until the null pointer that ends the array.
        for (const char* const* v = a.values; *v; ++v)
            s += indent(level + 3) + QStringLiteral("<xs:enumeration value=\"%1\"/>\n").arg(escape(QString::fromUtf8(*v)));
    }
    if (!padrao.isEmpty())
        s += indent(level + 3) + QStringLiteral("<xs:pattern value=\"%1\"/>\n").arg(escape(padrao));
    if (a.maxLength > 0)
        s += indent(level + 3) + QStringLiteral("<xs:maxLength value=\"%1\"/>\n").arg(a.maxLength);
    s += indent(level + 2) + QLatin1String("</xs:restriction>\n");
    s += indent(level + 1) + QLatin1String("</xs:simpleType>\n");
    s += indent(level) + QLatin1String("</xs:attribute>\n");
    return s;
}

QString complexType(const ElementDecl& e)
{
    QString s = indent(1) + QStringLiteral("<xs:complexType name=\"%1\">\n").arg(typeName(e));
    // The documentation records the table's class name; productions also get their kind number.
    QString doc = QString::fromUtf8(e.className);
    if (e.shape == Shape::Production)
        doc += QStringLiteral(", tipo de produção %1").arg(e.kind);
    s += indent(2) + QStringLiteral("<xs:annotation><xs:documentation>%1</xs:documentation></xs:annotation>\n").arg(doc);
    s += contentModel(e, 2);
    // The attributes are read until the entry whose name is null.
    for (const AttrDecl* a = e.attributes; a->name; ++a)
        s += attribute(*a, 2);
    s += indent(1) + QLatin1String("</xs:complexType>\n");
    return s;
}

// Elements in the order a reader meets them: the root, then depth first.
void collect(const ElementDecl& e, QList<const ElementDecl*>& order)
{
    // Declarations reachable along more than one path are defined once. This check also stops a
    // cycle in the table from recursing forever.
    if (order.contains(&e))
        return;
    order << &e;
    // All children are visited before the production item, so a production's item type comes after
    // the types of its siblings' subtrees.
    for (const ChildDecl* c = e.children; c->tag; ++c)
        if (c->element)
            collect(*c->element, order);
    if (e.item)
        collect(*e.item, order);
}

} // namespace

QByteArray generateXsd()
{
    QList<const ElementDecl*> order;
    // `order` begins with the root, so the root's complexType is the first one written.
    collect(rootDecl(), order);

    QString s;
    s += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // The header says a test compares this text with `data/xsd/quorel_docente.xsd`. Any change to
    // the literals here, this embedded comment included, must therefore be regenerated into that
    // file.
    s += QLatin1String("<!-- Delivery file of the professor's yearly data (root quorel_docente, saved in ISO-8859-1).\n"
                       "     Generated from the element table src/export/uExpXMLCurriculo.def by quorel::generateXsd();\n"
                       "     change the table and regenerate rather than editing this file. -->\n");
    s += QLatin1String("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n");
    s += indent(1) + QStringLiteral("<xs:element name=\"%1\" type=\"%2\"/>\n")
                         .arg(QLatin1String(rootDecl().tag), typeName(rootDecl()));
    // One named complexType per collected declaration, in collection order.
    for (const ElementDecl* e : order)
        s += complexType(*e);
    s += QLatin1String("</xs:schema>\n");
    // The schema text itself is UTF-8, as its XML declaration says. Only the delivery files it
    // describes are ISO-8859-1.
    return s.toUtf8();
}

} // namespace quorel
