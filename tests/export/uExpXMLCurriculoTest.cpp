/*
 * Tests the typed XML layer of the delivery file. These are the element table (quorel
 * ElementDecl), the TXML/IXML classes generated from uExpXMLCurriculo.def, serialisation and
 * encodings, filtering of characters XML cannot carry, atomic saving, list insertion, attribute
 * reading, the ParaGravar document and loading. build_<Class> functions come from the same .def
 * through local macro definitions and fill every element and attribute. Round-trip tests save,
 * reload through LoadQuorel_docente and compare with expectSameTree, which covers tags and
 * attributes but not text content. xsd::validateDeliveryBytes/File checks that the produced bytes
 * meet the schema.
 */
#include "export/uExpXMLCurriculo.h"
#include "export/XsdValidation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <unistd.h>

namespace {

using quorel::AttrType;
using quorel::ElementDecl;

// ---- a document that holds every element and every attribute ------------------------------

// A value the XSD accepts: the fixed value, the last value of a list, else something
// that carries accents and markup characters.
QString sampleText(const ElementDecl& e, const char* name)
{
    // Dereferenced without a check: callers pass only names declared for e, as the .def expansion
    // does.
    const quorel::AttrDecl* a = e.findAttribute(QLatin1String(name));
    // A fixed value comes first, since the schema accepts nothing else.
    if (a->fixed)
        return QString::fromUtf8(a->fixed);
    // Walks to the entry just before the null terminator. For a list { "A", "B", nullptr } it
    // returns "B".
    if (a->values) {
        const char* const* v = a->values;
        while (v[1])
            ++v;
        return QString::fromUtf8(*v);
    }
    // Free text is chosen by its form so it is valid: a real ISO date, or text that avoids double
    // quotation marks where they are checked.
    switch (a->form) {
    case quorel::TextForm::IsoDateOrEmpty:
        return QStringLiteral("2003-05-17");
    case quorel::TextForm::NoDoubleQuotes:
        // For nome_editora of livro this gives "livro 'ação' <&> nome_editora": accents and markup
        // characters but no double quotation mark.
        return QStringLiteral("%1 'ação' <&> %2").arg(QLatin1String(e.tag), QLatin1String(name));
    case quorel::TextForm::Any:
        break;
    }
    // Unchecked text also carries double quotation marks, so escaping of " is exercised too.
    return QStringLiteral("%1 \"ação\" <&> %2").arg(QLatin1String(e.tag), QLatin1String(name));
}

// Derives a per-name integer from its hash. qHash is unsigned, so % 100000 gives 0..99999, and
// subtracting 50000 gives -50000..49999, covering negative values as well.
qint32 sampleInteger(const char* name)
{
    return qint32(qHash(QByteArray(name)) % 100000) - 50000;
}

// build_<Class>(node): sets every attribute through its typed setter, checks it through its
// typed getter, and fills every child (two items per list, two authors per production).
#define DEX_XML_ELEMENT(C, tag, shape) \
    [[maybe_unused]] void build_##C(TXML##C node) \
    { \
        const ElementDecl& decl = TXML##C::StaticDecl(); \
        (void)decl;
// Production elements start like any element, then get two autor children before their attributes
// are set; attributes do not affect the child order.
#define DEX_XML_PRODUCTION(C, tag, kind) \
    DEX_XML_ELEMENT(C, tag, Production) \
        build_Autor_producao(node.Add()); \
        build_Autor_producao(node.Add());
// The getter must return the setter's input after quorel::xmlSafeText, which is the filtered form
// the setter stores.
#define DEX_XML_SET_Text(n) \
        node.Set_##n(sampleText(decl, #n)); \
        EXPECT_EQ(node.Get_##n(), QVariant(quorel::xmlSafeText(sampleText(decl, #n)))) << #n;
// Integers must read back as an int QVariant with the same value.
#define DEX_XML_SET_Integer(n) \
        node.Set_##n(sampleInteger(#n)); \
        EXPECT_EQ(node.Get_##n(), QVariant(int(sampleInteger(#n)))) << #n;
// Dispatches on the type column alone; required, fixed, values, form and maxLength are already
// reflected by sampleText.
#define DEX_XML_ATTR(n, type, req, fixed, values, form, maxLength) DEX_XML_SET_##type(n)
// Get_ creates the single child on first access, then fills it recursively.
#define DEX_XML_CHILD_One(C, tag) build_##C(node.Get_##tag());
// Two items per list, so ordering and Count are exercised on every list.
#define DEX_XML_CHILD_List(C, tag) \
        { \
            TXML##C##List list = node.Get_##tag(); \
            build_##C(list.Add()); \
            build_##C(list.Add()); \
            EXPECT_EQ(list.Count(), 2); \
        }
#define DEX_XML_CHILD(C, tag, card, req) DEX_XML_CHILD_##card(C, tag)
// Text-content children are left empty by build_.
#define DEX_XML_TEXT_CHILD(tag)
// Closes the function body opened by DEX_XML_ELEMENT.
#define DEX_XML_END(C) }
#include "export/uExpXMLCurriculo.def"
#undef DEX_XML_ELEMENT
#undef DEX_XML_PRODUCTION
#undef DEX_XML_SET_Text
#undef DEX_XML_SET_Integer
#undef DEX_XML_ATTR
#undef DEX_XML_CHILD_One
#undef DEX_XML_CHILD_List
#undef DEX_XML_CHILD
#undef DEX_XML_TEXT_CHILD
#undef DEX_XML_END

// Same tags, attributes and values, element by element, in document order.
void expectSameTree(const TXMLNode& a, const TXMLNode& b, const QString& path = QString())
{
    // The slash path built here names the failing node in every message.
    const QString here = path + QLatin1Char('/') + a.NodeName();
    ASSERT_EQ(a.NodeName(), b.NodeName()) << here.toStdString();
    // Compared as ordered lists, so attribute order must match as well as the set of names.
    EXPECT_EQ(a.AttributeNames(), b.AttributeNames()) << here.toStdString();
    for (const QString& name : a.AttributeNames())
        EXPECT_EQ(a.Attribute(name), b.Attribute(name)) << (here + QLatin1Char('@') + name).toStdString();
    const QList<TXMLNode> ca = a.ChildElements();
    const QList<TXMLNode> cb = b.ChildElements();
    // Sizes are asserted before pairing children by index.
    ASSERT_EQ(ca.size(), cb.size()) << here.toStdString();
    for (int i = 0; i < ca.size(); ++i)
        expectSameTree(ca[i], cb[i], here);
}

// Counts the node itself plus all element descendants, ignoring text.
int countElements(const TXMLNode& n)
{
    int total = 1;
    for (const TXMLNode& c : n.ChildElements())
        total += countElements(c);
    return total;
}

// Drops everything up to and including the first newline, which ends the XML declaration in the
// bytes XML() writes.
QByteArray afterDeclaration(const QByteArray& bytes)
{
    return bytes.mid(bytes.indexOf('\n') + 1);
}

// The smallest document the delivery file's XSD accepts.
IXMLQuorel_docente minimalDocument()
{
    // Root attributes other than versao and origem, and fields such as documento or
    // titulacao_atual, are left out, so the schema accepts the document without them; pais "99"
    // and year 1899 pass as written.
    IXMLQuorel_docente root = NewQuorel_docente();
    root.Set_versao(QStringLiteral("1.0"));
    root.Set_origem(QStringLiteral("Pró-Quorel Professor 2.5"));
    IXMLDados_pessoais d = root.Get_dados_pessoais();
    d.Set_categoria(QStringLiteral("D"));
    d.Set_origem(QStringLiteral("B"));
    d.Set_ano_nascimento(1899);
    d.Set_tipo_documento(QStringLiteral("C"));
    d.Set_pais(QStringLiteral("99"));
    IXMLFormacao f = root.Get_formacao();
    f.Set_livre_docente(QStringLiteral("N"));
    f.Set_pos_doutorado(QStringLiteral("N"));
    f.Set_id_pais_ies_titulacao_maxima(QStringLiteral("99"));
    return root;
}

// ---- the vocabulary --------------------------------------------------------------------------

TEST(XmlCurriculoTable, ProductionElementsHaveTheirKindFamilyAndAttributes)
{
    // One production kind: its tag, family, kind number, attribute count, last attribute, and its
    // integer attributes space-separated in declaration order.
    struct Expected {
        const char* tag;
        const char* family;
        int kind;
        int attributes;
        const char* last;
        const char* integers;
    };
    // editoria is kind 23 but listed between 15 and 16, because rows follow the table's order
    // within each family, not kind numbers.
    const Expected expected[] = {
        {"artigo_periodico", "bibliografica", 1, 15, "nome_editora", "ano_producao"},
        {"livro", "bibliografica", 2, 18, "nome_editor", "ano_producao num_edicao_revisao num_paginas"},
        {"trabalho_anais", "bibliografica", 3, 18, "edicao_evento", "ano_producao"},
        {"traducao", "bibliografica", 4, 19, "observacao", "ano_producao num_edicao_revisao num_paginas"},
        {"partitura_musical", "bibliografica", 5, 12, "observacao", "ano_producao num_paginas"},
        {"artigo_jornal_revista", "bibliografica", 6, 13, "observacao", "ano_producao"},
        {"outra_producao_bibliografica", "bibliografica", 7, 12, "observacao", "ano_producao num_paginas"},
        {"apresentacao_obra_artistica", "artistica", 8, 18, "observacao", "ano_producao ano_obra_referencia duracao"},
        {"arranjo_musical", "artistica", 9, 11, "observacao", "ano_producao ano_obra"},
        {"composicao_musical", "artistica", 10, 10, "observacao", "ano_producao num_paginas"},
        {"curso_art_curta_duracao", "artistica", 11, 11, "observacao", "ano_producao duracao"},
        {"programa_art_radio_tv", "artistica", 12, 9, "observacao", "ano_producao duracao"},
        {"obra_artes_visuais", "artistica", 13, 12, "observacao", "ano_producao"},
        {"sonoplastia", "artistica", 14, 8, "observacao", "ano_producao"},
        {"outra_producao_artistica", "artistica", 15, 12, "observacao", "ano_producao"},
        {"editoria", "tecnica", 23, 13, "observacao", "ano_producao num_paginas"},
        {"servicos_tecnicos", "tecnica", 16, 13, "observacao", "ano_producao duracao num_paginas"},
        {"cartas_mapas_similares", "tecnica", 17, 11, "observacao", "ano_producao"},
        {"curso_tec_curta_duracao", "tecnica", 18, 12, "observacao", "ano_producao duracao"},
        {"desenvolvimento_aplicativo", "tecnica", 19, 12, "observacao", "ano_producao"},
        {"desenvolvimento_material_didatico_instrucional", "tecnica", 20, 7, "observacao", "ano_producao"},
        {"desenvolvimento_produto", "tecnica", 21, 13, "observacao", "ano_producao"},
        {"desenvolvimento_tecnica", "tecnica", 22, 11, "observacao", "ano_producao"},
        {"manutencao_obra_artistica", "tecnica", 24, 14, "observacao", "ano_producao ano_obra"},
        {"maquete", "tecnica", 25, 9, "observacao", "ano_producao"},
        {"organizacao_evento", "tecnica", 26, 14, "observacao", "ano_producao duracao"},
        {"programa_tec_radio_tv", "tecnica", 27, 10, "observacao", "ano_producao duracao"},
        {"relatorio_pesquisa", "tecnica", 28, 10, "divulgacao", "ano_producao num_paginas"},
        {"apresentacao_trabalho", "tecnica", 29, 12, "observacao", "ano_producao"},
        {"outra_producao_tecnica", "tecnica", 30, 11, "observacao", "ano_producao"},
    };
    QMap<QString, QStringList> familyOrder;
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.tag);
        // Looks the element up by kind number, so the table must map every kind from 1 to 30 to
        // exactly this tag.
        const ElementDecl* e = quorel::productionByKind(x.kind);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->tag, x.tag);
        EXPECT_EQ(e->shape, quorel::Shape::Production);
        ASSERT_NE(e->item, nullptr);
        EXPECT_STREQ(e->item->tag, "autor");
        // attributeCount fixes the position of the last attribute, which is read at index count -
        // 1.
        EXPECT_EQ(e->attributeCount(), x.attributes);
        EXPECT_STREQ(e->attributes[0].name, "nome_producao");
        EXPECT_STREQ(e->attributes[x.attributes - 1].name, x.last);
        QStringList integers;
        for (const quorel::AttrDecl* a = e->attributes; a->name; ++a)
            if (a->type == AttrType::Integer)
                integers << QLatin1String(a->name);
        EXPECT_EQ(integers.join(QLatin1Char(' ')), QLatin1String(x.integers));
        // Collects tags per family in the order of the expected table, for the family check below.
        familyOrder[QLatin1String(x.family)] << QLatin1String(x.tag);
    }
    // Each family declares its lists in the order of the table above (editoria first).
    const ElementDecl& producao = *quorel::rootDecl().findChild(QStringLiteral("producao_intelectual"))->element;
    QStringList families;
    // Child tables end at an entry with a null tag.
    for (const quorel::ChildDecl* f = producao.children; f->tag; ++f) {
        families << QLatin1String(f->tag);
        QStringList lists;
        for (const quorel::ChildDecl* c = f->element->children; c->tag; ++c) {
            EXPECT_EQ(c->cardinality, quorel::Cardinality::List);
            lists << QLatin1String(c->tag);
        }
        // Each family's lists must appear in exactly the order of the expected rows.
        EXPECT_EQ(lists, familyOrder.value(QLatin1String(f->tag))) << f->tag;
    }
    EXPECT_EQ(families, (QStringList{"bibliografica", "artistica", "tecnica"}));
}

TEST(XmlCurriculoTable, GeneralElementsFollowTheDeclaredOrder)
{
    const ElementDecl& root = quorel::rootDecl();
    QStringList children;
    for (const quorel::ChildDecl* c = root.children; c->tag; ++c)
        children << QLatin1String(c->tag);
    EXPECT_EQ(children, (QStringList{"dados_pessoais", "formacao", "outra_atuacao", "atividade_treinamento",
                                     "co_autores", "producao_intelectual", "projeto_pesquisa"}));

    // Integer attributes get ":int" appended so that one list comparison checks both name and
    // type.
    auto names = [](const ElementDecl& e) {
        QStringList list;
        for (const quorel::AttrDecl* a = e.attributes; a->name; ++a)
            list << QLatin1String(a->name) + (a->type == AttrType::Integer ? QStringLiteral(":int") : QString());
        return list;
    };
    const QStringList pessoais{"id_tarq", "documento", "categoria", "nome", "nome_abreviado", "sexo", "origem",
                               "ano_nascimento:int", "tipo_documento", "pais", "parte_num_documento", "e_mail"};
    EXPECT_EQ(names(root), (QStringList{"ano_base:int", "id_programa", "nome_programa", "nome_instituicao", "versao", "origem"}));
    EXPECT_EQ(names(quorel::el_Dados_pessoais), pessoais);
    // Co-authors carry every personal attribute plus id_autor, and their tag is "co_autores".
    EXPECT_EQ(names(quorel::el_Dados_autores), pessoais + QStringList{"id_autor:int"});
    EXPECT_STREQ(quorel::el_Dados_autores.tag, "co_autores");
    EXPECT_EQ(names(quorel::el_Formacao),
              (QStringList{"titulacao_atual", "livre_docente", "pos_doutorado", "ano_titulacao:int",
                           "id_area_conhecimento_formacao", "sigla_ies_titulacao_maxima", "nome_ies_titulacao_maxima",
                           "id_pais_ies_titulacao_maxima"}));
    EXPECT_EQ(names(quorel::el_Outra_atuacao),
              (QStringList{"id_local_atividade:int", "id_tipo_atividade:int", "id_uf", "comentario", "id_pais"}));
    EXPECT_EQ(names(quorel::el_Atividade_treinamento),
              (QStringList{"mes_inicio:int", "mes_fim:int", "nivel_treinamento", "id_area_conhecimento",
                           "sigla_ies_treinamento", "nome_ies_treinamento", "id_pais_treinamento"}));
    EXPECT_EQ(names(quorel::el_Autor_producao), (QStringList{"id_autor:int", "ordem_autor:int"}));

    // Every declared element is reachable from the root, and non-production elements have kind 0.
    QSet<const ElementDecl*> reached;
    // Visits children and the item element of lists, such as autor under each production, so every
    // reachable declaration is recorded.
    std::function<void(const ElementDecl&)> walk = [&](const ElementDecl& e) {
        reached.insert(&e);
        for (const quorel::ChildDecl* c = e.children; c->tag; ++c)
            if (c->element)
                walk(*c->element);
        if (e.item)
            walk(*e.item);
    };
    walk(root);
    // 30 production kinds plus 11 other declarations.
    EXPECT_EQ(quorel::allElements().size(), 30 + 11);
    EXPECT_EQ(reached.size(), quorel::allElements().size());
    for (const ElementDecl* e : quorel::allElements()) {
        EXPECT_TRUE(reached.contains(e)) << e->tag;
        if (e->shape != quorel::Shape::Production) {
            EXPECT_EQ(e->kind, 0) << e->tag;
        }
    }
}

// ---- a full document: build, save, reparse, validate ---------------------------------------

TEST(XmlCurriculoDocument, EveryElementAndAttributeSurvivesSaveReparseAndValidates)
{
    // Filled through every typed setter and getter, with two items in every list and two authors
    // per production.
    IXMLQuorel_docente root = NewQuorel_docente();
    build_Quorel_docente(root);
    // Set before saving so that the reload below can show the encoding is preserved.
    root.OwnerDocument()->SetEncoding(QStringLiteral("ISO-8859-1"));

    // 1 root + dados_pessoais + formacao + 2*3 general lists + producao_intelectual + 3 families
    // + 30 kinds * 2 items * (1 + 2 authors)
    EXPECT_EQ(countElements(root), 1 + 2 + 6 + 1 + 3 + 30 * 2 * 3);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("completo.xml"));
    // The written file is both validated and reparsed, so serialisation errors appear in either
    // check.
    root.OwnerDocument()->SaveToFile(file);

    const QStringList errors = xsd::validateDeliveryFile(file);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    IXMLQuorel_docente back = LoadQuorel_docente(file);
    expectSameTree(root, back);
    // The encoding read from the file's declaration comes back on the reloaded document.
    EXPECT_EQ(back.OwnerDocument()->Encoding(), QStringLiteral("ISO-8859-1"));
    // Kind numbers come back with the reparsed nodes.
    IXMLTecnica tecnica = back.Get_producao_intelectual().Get_tecnica();
    // Items(1) is the second editoria item; kind numbers are recovered from the element table for
    // nodes that came from parsing.
    EXPECT_EQ(tecnica.Get_editoria().Items(1).TipoProducao(), 23);
    EXPECT_EQ(tecnica.Get_outra_producao_tecnica().Items(0).TipoProducao(), 30);
    EXPECT_EQ(back.Get_producao_intelectual().Get_bibliografica().Get_livro().Items(0).TipoProducao(), 2);
    // Non-production elements report kind 0.
    EXPECT_EQ(back.Get_formacao().TipoProducao(), 0);
}

TEST(XmlCurriculoDocument, FileIsIsoLatin1WithoutLineBreaksBetweenElements)
{
    IXMLQuorel_docente root = minimalDocument();
    // Two sibling outra_atuacao items, to see how adjacent elements are joined.
    root.Get_outra_atuacao().Add().Set_id_pais(QStringLiteral("BR"));
    root.Get_outra_atuacao().Add().Set_id_pais(QStringLiteral("ZZ"));
    EXPECT_EQ(root.OwnerDocument()->Version(), QStringLiteral("1.0"));
    // No encoding has been set, yet the bytes below declare ISO-8859-1, which XML() writes by
    // default.
    EXPECT_TRUE(root.OwnerDocument()->Encoding().isEmpty());
    const QByteArray bytes = root.OwnerDocument()->XML();

    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<quorel_docente "))
        << bytes.left(80).toStdString();
    const QByteArray body = afterDeclaration(bytes);
    EXPECT_TRUE(body.endsWith("</quorel_docente>\n"));
    // The only newline after the declaration is the final one, so elements are never separated by
    // line breaks or indentation.
    EXPECT_EQ(body.count('\n'), 1);
    EXPECT_FALSE(body.contains("> <"));
    EXPECT_TRUE(body.contains("/><outra_atuacao id_pais=\"BR\"/><outra_atuacao id_pais=\"ZZ\"/></quorel_docente>"));
    // No namespace, schema or DTD reference.
    EXPECT_FALSE(bytes.contains("xmlns"));
    EXPECT_FALSE(bytes.contains("DOCTYPE"));
    EXPECT_FALSE(bytes.contains("schemaLocation"));
    // The root attribute's accent is one ISO-8859-1 byte.
    EXPECT_TRUE(bytes.contains("origem=\"Pr\xF3-Quorel Professor 2.5\""));
    EXPECT_TRUE(xsd::validateDeliveryBytes(bytes).isEmpty());
}

// ---- encoding ---------------------------------------------------------------------------------

// Every printable character of the Windows Latin-1 code page, decoded.
QString windows1252Printable()
{
    // The 27 printable characters of the code page in its 0x80–0x9F range, as Unicode code points.
    static const char16_t high[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                    0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    QString s;
    // 0x20–0x7E is printable ASCII, 95 characters.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        s += QChar(c);
    for (char16_t c : high)
        s += QChar(c);
    // 0xA0–0xFF is the upper Latin-1 half, 96 characters.
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        s += QChar(c);
    return s;
}

// What the ISO-8859-1 file must hold for a value inside an attribute.
QByteArray expectedAttributeBytes(const QString& value)
{
    // Builds the expected serialised attribute text for ISO-8859-1. Apostrophes stay literal
    // because the value is delimited by double quotation marks. Tab, CR and LF become references
    // so that a parser does not normalise them to spaces. Anything above 0xFF becomes a decimal
    // reference of its code point; 'é' stays the single byte 0xE9, and '€' becomes "&#8364;".
    QByteArray out;
    // toUcs4 joins surrogate pairs, so U+1D11E becomes one reference, "&#119070;", not two.
    for (char32_t c : value.toUcs4()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            if (c < 0x100)
                out += char(c);
            else
                out += "&#" + QByteArray::number(uint(c)) + ";";
        }
    }
    return out;
}

// Character references written in hexadecimal read as their decimal form.
QByteArray decimalReferences(QByteArray bytes)
{
    // Rewrites hexadecimal references in decimal so the file can be compared with
    // expectedAttributeBytes; "&#x20AC;" becomes "&#8364;".
    static const QRegularExpression hex(QStringLiteral("&#x([0-9A-Fa-f]+);"));
    // Latin-1 maps each byte to one character and back, so bytes outside the rewritten references
    // come out unchanged.
    QString latin = QString::fromLatin1(bytes);
    QRegularExpressionMatch m;
    // Each pass matches from the start again; the loop ends because the decimal replacement no
    // longer matches the pattern.
    while ((m = hex.match(latin)).hasMatch())
        latin.replace(m.capturedStart(), m.capturedLength(),
                      QStringLiteral("&#%1;").arg(m.captured(1).toUInt(nullptr, 16)));
    return latin.toLatin1();
}

TEST(XmlCurriculoEncoding, Windows1252AndWiderCharactersComeBackEqual)
{
    const QString cp1252 = windows1252Printable();
    // 95 ASCII, 27 from the 0x80–0x9F range and 96 upper Latin-1 characters.
    ASSERT_EQ(cp1252.size(), 95 + 27 + 96);
    const QString wider = QStringLiteral("Ωλ Дж 中文 ∑ ﬁ \U0001D11E \U0001F600 ő ű");
    const QString breaks = QStringLiteral("linha 1\r\nlinha 2\ttab");

    IXMLQuorel_docente root = minimalDocument();
    // Each string goes into its own attribute so each can be checked byte for byte in the file.
    root.Set_nome_programa(cp1252);
    root.Set_nome_instituicao(wider);
    root.Get_dados_pessoais().Set_nome(breaks);
    // An attribute the writers set through the typed setter: any text, double quotation marks too.
    IXMLPartitura_musical partitura = root.Get_producao_intelectual().Get_bibliografica().Get_partitura_musical().Add();
    // The empty observation comes first, then the typed setter writes both strings, including
    // their double quotation marks, into one unchecked text.
    partitura.Set_observacao(QString());
    partitura.Set_formacao_instrumental(cp1252 + wider);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("codificacao.xml"));
    root.OwnerDocument()->SetEncoding(QStringLiteral("ISO-8859-1"));
    root.OwnerDocument()->SaveToFile(file);
    // References are normalised before comparing, whatever base the serialiser used.
    const QByteArray bytes = decimalReferences(testsupport::readFile(file));

    EXPECT_TRUE(bytes.contains("nome_programa=\"" + expectedAttributeBytes(cp1252) + "\""));
    EXPECT_TRUE(bytes.contains("nome_instituicao=\"" + expectedAttributeBytes(wider) + "\""));
    EXPECT_TRUE(bytes.contains("nome=\"" + expectedAttributeBytes(breaks) + "\""));
    EXPECT_TRUE(bytes.contains("&#8364;"));   // euro sign
    EXPECT_TRUE(bytes.contains("&#119070;")); // a character beyond the basic plane, not two surrogates
    // Nothing was written as UTF-8: the file holds no byte sequence of an encoded accent.
    EXPECT_FALSE(bytes.contains("\xC3\xA7"));
    // The file with references and ISO-8859-1 bytes must also satisfy the schema.
    EXPECT_TRUE(xsd::validateDeliveryFile(file).isEmpty());

    // Reloading decodes both the single bytes and the references back into the original strings.
    IXMLQuorel_docente back = LoadQuorel_docente(file);
    EXPECT_EQ(back.Get_nome_programa(), QVariant(cp1252));
    EXPECT_EQ(back.Get_nome_instituicao(), QVariant(wider));
    EXPECT_EQ(back.Get_dados_pessoais().Get_nome(), QVariant(breaks));
    EXPECT_EQ(back.Get_producao_intelectual().Get_bibliografica().Get_partitura_musical().Items(0).Get_formacao_instrumental(),
              QVariant(cp1252 + wider));
}

// Characters XML cannot carry are replaced one for one by a space, so lengths are kept. For
// example "a", U+0001, "b", U+001F, U+000B, U+000C becomes "a b   ". Tab, CR, LF, Latin-1 and
// whole surrogate pairs are kept, while DEL and C1 controls are replaced.
TEST(XmlCurriculoEncoding, CharactersXmlCannotCarryBecomeSpaces)
{
    struct Case {
        const char* what;
        QString value;
        QString stored;
    };
    const Case cases[] = {
        {"C0 controls", QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0x1F) + QChar(0x0B) + QChar(0x0C),
         QStringLiteral("a b   ")},
        {"NUL inside", QString(QChar(0)) + QStringLiteral("x"), QStringLiteral(" x")},
        {"DEL and C1", QStringLiteral("x") + QChar(0x7F) + QChar(0x85) + QChar(0x9F), QStringLiteral("x   ")},
        {"tab CR LF kept", QStringLiteral("a\tb\rc\nd"), QStringLiteral("a\tb\rc\nd")},
        {"lone high surrogate", QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral(" x")},
        {"lone low surrogate", QStringLiteral("x") + QChar(0xDC00), QStringLiteral("x ")},
        {"non-characters", QString(QChar(0xFFFE)) + QChar(0xFFFF), QStringLiteral("  ")},
        {"surrogate pair kept", QStringLiteral("\U0001D11E"), QStringLiteral("\U0001D11E")},
        {"Latin-1 kept", QStringLiteral("ção ÿ"), QStringLiteral("ção ÿ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IXMLQuorel_docente root = minimalDocument();
        root.Get_dados_pessoais().Set_nome(c.value);
        // The text content of projeto_pesquisa passes through the same replacement as attributes.
        root.Set_projeto_pesquisa(c.value);
        // The getter already returns the replaced text, so filtering happens when the value is
        // set, not when it is saved.
        EXPECT_EQ(root.Get_dados_pessoais().Get_nome(), QVariant(c.stored));
        EXPECT_EQ(root.Get_projeto_pesquisa(), QVariant(c.stored));

        // Saved and parsed again by a strict parser: well-formed, same text.
        const QByteArray bytes = root.OwnerDocument()->XML();
        // A strict parse of the serialised bytes must succeed and give the same filtered text.
        IXMLQuorel_docente back = LoadQuorel_docenteXML(bytes);
        EXPECT_EQ(back.Get_dados_pessoais().Get_nome(), QVariant(c.stored));
        EXPECT_EQ(back.Get_projeto_pesquisa(), QVariant(c.stored));
    }
}

// Entity and markup text is stored as plain characters: "&amp;" stays five characters and is
// escaped again on output, both in an attribute and in text content.
TEST(XmlCurriculoEncoding, MarkupCharactersAreTakenLiterally)
{
    IXMLQuorel_docente root = minimalDocument();
    const QString tricky = QStringLiteral("&amp; &#65; <b>x</b> \"q\" 'a' ]]>");
    root.Set_nome_programa(tricky);
    root.Set_projeto_pesquisa(tricky);
    EXPECT_EQ(root.Get_nome_programa(), QVariant(tricky));
    EXPECT_EQ(root.Get_projeto_pesquisa(), QVariant(tricky));
    IXMLQuorel_docente back = LoadQuorel_docenteXML(root.OwnerDocument()->XML());
    EXPECT_EQ(back.Get_nome_programa(), QVariant(tricky));
    EXPECT_EQ(back.Get_projeto_pesquisa(), QVariant(tricky));
}

// ---- saving -----------------------------------------------------------------------------------

QStringList entries(const QString& folder)
{
    // Hidden entries are included so that a leftover temporary file starting with a dot would
    // still show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// An existing file is replaced by exactly the bytes XML() returns, and nothing else is left in the
// folder.
TEST(XmlCurriculoSave, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("envio.xml"));
    testsupport::writeFile(file, "anterior");
    IXMLQuorel_docente root = minimalDocument();
    root.OwnerDocument()->SaveToFile(file);
    EXPECT_EQ(testsupport::readFile(file), root.OwnerDocument()->XML());
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("envio.xml")});
}

// In each case saving must raise and leave the file system as it was: no file created or removed,
// a prior file's bytes unchanged, and no extra entries.
TEST(XmlCurriculoSave, FailureRaisesAndLeavesTheOldFileUntouched)
{
    QTemporaryDir dir;
    const QByteArray old = "<?xml version=\"1.0\"?><quorel_docente versao=\"antigo\"/>";

    struct Case {
        const char* what;
        std::function<QString()> prepare;   // returns the target path
        std::function<void(IXMLQuorel_docente&)> spoil;
    };
    // A missing folder, a path through a file, a target that is a folder, and an encoding the
    // serialiser does not know, this last with an existing target whose content must survive.
    const Case cases[] = {
        {"missing folder", [&] { return dir.filePath(QStringLiteral("nao-existe/envio.xml")); }, nullptr},
        {"folder is a file",
         [&] {
             testsupport::writeFile(dir.filePath(QStringLiteral("arquivo")), "x");
             return dir.filePath(QStringLiteral("arquivo/envio.xml"));
         },
         nullptr},
        {"target is a folder",
         [&] {
             QDir(dir.path()).mkpath(QStringLiteral("pasta.xml"));
             return dir.filePath(QStringLiteral("pasta.xml"));
         },
         nullptr},
        {"unknown encoding",
         [&] {
             const QString f = dir.filePath(QStringLiteral("existente.xml"));
             testsupport::writeFile(f, old);
             return f;
         },
         [](IXMLQuorel_docente& r) { r.OwnerDocument()->SetEncoding(QStringLiteral("X-NAO-EXISTE")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = c.prepare();
        const QFileInfo before(target);
        // Old bytes are read only when the target is a regular file; in the other cases there is
        // nothing to compare.
        const QByteArray oldBytes = before.isFile() ? testsupport::readFile(target) : QByteArray();
        const QStringList folderBefore = entries(dir.path());
        IXMLQuorel_docente root = minimalDocument();
        if (c.spoil)
            c.spoil(root);
        // SaveToFile must signal failure with plat::Exception rather than return quietly.
        EXPECT_THROW(root.OwnerDocument()->SaveToFile(target), plat::Exception);
        const QFileInfo after(target);
        // The target neither appears nor disappears, and a folder stays a folder.
        EXPECT_EQ(after.exists(), before.exists());
        EXPECT_EQ(after.isDir(), before.isDir());
        if (before.isFile()) {
            EXPECT_EQ(testsupport::readFile(target), oldBytes);
        }
        EXPECT_EQ(entries(dir.path()), folderBefore);   // no temporary file left behind
    }
}

// Removing the folder's write permission must make the save fail while keeping the old file's
// content.
TEST(XmlCurriculoSave, UnwritableFolderRaisesAndKeepsTheOldFile)
{
    // The superuser ignores these permission bits, so the save would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("protegida"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/envio.xml");
    testsupport::writeFile(file, "anterior");
    // The folder becomes read and search only for its owner, while envio.xml itself keeps the
    // permissions it was created with.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    IXMLQuorel_docente root = minimalDocument();
    EXPECT_THROW(root.OwnerDocument()->SaveToFile(file), plat::Exception);
    // Write permission is restored before the checks so that QTemporaryDir can delete the folder's
    // contents when it goes out of scope.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(testsupport::readFile(file), QByteArray("anterior"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("envio.xml")});
}

// ---- lists and children -----------------------------------------------------------------------

QStringList comentarios(const IXMLOutra_atuacaoList& list)
{
    // Reads the comentario of every item in list order.
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Items(i).Get_comentario().toString();
    return out;
}

// Add appends, and Insert(i) places the new item before item i. Trace: a, b → c, a, b → c, a, d,
// b. Insert(4), with a count of 4, then appends e.
TEST(XmlCurriculoLists, AddAppendsAndInsertPlacesBeforeTheItem)
{
    IXMLQuorel_docente root = NewQuorel_docente();
    IXMLOutra_atuacaoList list = root.Get_outra_atuacao();
    EXPECT_EQ(list.Count(), 0);
    list.Add().Set_comentario(QStringLiteral("a"));
    list.Add().Set_comentario(QStringLiteral("b"));
    list.Insert(0).Set_comentario(QStringLiteral("c"));
    list.Insert(2).Set_comentario(QStringLiteral("d"));
    list.Insert(list.Count()).Set_comentario(QStringLiteral("e"));
    EXPECT_EQ(comentarios(list), (QStringList{"c", "a", "d", "b", "e"}));
    // A second list object over the same element sees the same items.
    EXPECT_EQ(comentarios(root.Get_outra_atuacao()), (QStringList{"c", "a", "d", "b", "e"}));
    EXPECT_EQ(list[3].Get_comentario(), QVariant(QStringLiteral("b")));

    // Insert accepts 0..Count and Items accepts 0..Count-1; with a count of 5, -1 and 6 raise for
    // Insert and 5 and -1 for Items.
    EXPECT_THROW(list.Insert(-1), plat::Exception);
    EXPECT_THROW(list.Insert(6), plat::Exception);
    EXPECT_THROW(list.Items(5), plat::Exception);
    EXPECT_THROW(list.Items(-1), plat::Exception);
    // The failed calls added nothing.
    EXPECT_EQ(list.Count(), 5);
}

TEST(XmlCurriculoLists, NothingSortsTheDocument)
{
    // The document keeps creation order: Get_ appends a single child when first touched, and Add
    // appends after the last child, not next to earlier siblings.
    IXMLQuorel_docente root = NewQuorel_docente();
    root.Get_formacao();                       // touched first, written first
    root.Get_outra_atuacao().Add().Set_comentario(QStringLiteral("1"));
    root.Get_dados_pessoais();
    root.Get_outra_atuacao().Add().Set_comentario(QStringLiteral("2"));   // appended after dados_pessoais
    QStringList order;
    for (const TXMLNode& n : root.ChildElements())
        order << n.NodeName();
    EXPECT_EQ(order, (QStringList{"formacao", "outra_atuacao", "dados_pessoais", "outra_atuacao"}));
    EXPECT_EQ(comentarios(root.Get_outra_atuacao()), (QStringList{"1", "2"}));
    // Insert before the second item lands right before it, after dados_pessoais.
    root.Get_outra_atuacao().Insert(1).Set_comentario(QStringLiteral("x"));
    order.clear();
    for (const TXMLNode& n : root.ChildElements())
        order << n.NodeName() + n.AttributeText(QStringLiteral("comentario"));
    EXPECT_EQ(order, (QStringList{"formacao", "outra_atuacao1", "dados_pessoais", "outra_atuacaox", "outra_atuacao2"}));
}

// A production element is itself a list of autor children, with Add, Insert and Items like any
// other list.
TEST(XmlCurriculoLists, ProductionElementsCollectTheirAuthors)
{
    IXMLQuorel_docente root = NewQuorel_docente();
    IXMLLivro livro = root.Get_producao_intelectual().Get_bibliografica().Get_livro().Add();
    livro.Set_nome_producao(QStringLiteral("Livro"));
    EXPECT_EQ(livro.Count(), 0);
    // Added 2, inserted 1 before it, then added 3, giving order 1, 2, 3.
    livro.Add().Set_ordem_autor(2);
    livro.Insert(0).Set_ordem_autor(1);
    livro.Add().Set_ordem_autor(3);
    ASSERT_EQ(livro.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(livro.Items(i).Get_ordem_autor(), QVariant(i + 1));
    EXPECT_EQ(livro.Items(0).NodeName(), QStringLiteral("autor"));
    // livro reports kind 2 from the element table.
    EXPECT_EQ(livro.TipoProducao(), 2);
    // Authors follow the attributes: the element's only children.
    EXPECT_EQ(afterDeclaration(root.OwnerDocument()->XML()),
              "<quorel_docente><producao_intelectual><bibliografica><livro nome_producao=\"Livro\">"
              "<autor ordem_autor=\"1\"/><autor ordem_autor=\"2\"/><autor ordem_autor=\"3\"/>"
              "</livro></bibliografica></producao_intelectual></quorel_docente>\n");
}

// FindChild only looks, while Get_ creates on first access and returns the same node afterwards.
TEST(XmlCurriculoLists, SingleChildIsCreatedOnFirstAccessOnly)
{
    IXMLQuorel_docente root = NewQuorel_docente();
    EXPECT_TRUE(root.FindChild(QStringLiteral("dados_pessoais")).IsNull());
    IXMLDados_pessoais a = root.Get_dados_pessoais();
    IXMLDados_pessoais b = root.Get_dados_pessoais();
    // Both handles compare equal because they wrap the same node, so a write through one is read
    // through the other.
    EXPECT_TRUE(a == b);
    a.Set_nome(QStringLiteral("Ana"));
    EXPECT_EQ(b.Get_nome(), QVariant(QStringLiteral("Ana")));
    EXPECT_EQ(root.ChildElements().size(), 1);

    // A never-touched family or projeto_pesquisa leaves no trace; reading projeto_pesquisa creates nothing.
    EXPECT_TRUE(root.Get_projeto_pesquisa().isNull());
    root.Get_producao_intelectual().Get_tecnica().Get_maquete().Add();
    // Only the touched path is written: no empty bibliografica or artistica, and no
    // projeto_pesquisa.
    EXPECT_EQ(afterDeclaration(root.OwnerDocument()->XML()),
              "<quorel_docente><dados_pessoais nome=\"Ana\"/><producao_intelectual><tecnica><maquete/>"
              "</tecnica></producao_intelectual></quorel_docente>\n");
}

// ---- attributes ---------------------------------------------------------------------------------

TEST(XmlCurriculoAttributes, AbsentReadsNullEmptyReadsEmpty)
{
    // An absent attribute reads as a null QVariant; one set to a null QString exists and reads as
    // an empty, non-null string.
    IXMLQuorel_docente root = NewQuorel_docente();
    IXMLFormacao f = root.Get_formacao();
    EXPECT_TRUE(f.Get_titulacao_atual().isNull());
    EXPECT_TRUE(f.Get_ano_titulacao().isNull());
    EXPECT_FALSE(f.HasAttribute(QStringLiteral("titulacao_atual")));
    f.Set_titulacao_atual(QString());
    EXPECT_FALSE(f.Get_titulacao_atual().isNull());
    EXPECT_EQ(f.Get_titulacao_atual(), QVariant(QString()));
    EXPECT_TRUE(afterDeclaration(root.OwnerDocument()->XML()).contains("<formacao titulacao_atual=\"\"/>"));
}

// Integers are written as plain decimal text, including both 32-bit limits, and read back as
// QMetaType::Int.
TEST(XmlCurriculoAttributes, IntegersAreWrittenInPlainDecimal)
{
    struct Case {
        qint32 value;
        const char* text;
    };
    const Case cases[] = {{0, "0"}, {7, "7"}, {-5, "-5"}, {1000000, "1000000"},
                          {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        IXMLQuorel_docente root = NewQuorel_docente();
        root.Set_ano_base(c.value);
        EXPECT_EQ(root.AttributeText(QStringLiteral("ano_base")), QLatin1String(c.text));
        const QVariant read = root.Get_ano_base();
        EXPECT_EQ(read.typeId(), QMetaType::Int);
        EXPECT_EQ(read.toInt(), c.value);
        EXPECT_TRUE(root.OwnerDocument()->XML().contains(QByteArray("ano_base=\"") + c.text + "\""));
    }
}

// SetAttribute keeps any text even on an integer attribute. The typed getter raises on "12a" but
// accepts " 42 " as 42, ignoring the surrounding spaces.
TEST(XmlCurriculoAttributes, TextInAnIntegerAttributeIsKeptButDoesNotReadAsANumber)
{
    IXMLQuorel_docente root = NewQuorel_docente();
    IXMLLivro livro = root.Get_producao_intelectual().Get_bibliografica().Get_livro().Add();
    livro.SetAttribute(QStringLiteral("num_paginas"), QStringLiteral("12a"));   // as the checked setter may
    EXPECT_EQ(livro.AttributeText(QStringLiteral("num_paginas")), QStringLiteral("12a"));
    EXPECT_THROW(livro.Get_num_paginas(), plat::Exception);
    livro.SetAttribute(QStringLiteral("num_paginas"), QStringLiteral(" 42 "));
    EXPECT_EQ(livro.Get_num_paginas(), QVariant(42));
    // Such a file is refused by the XSD.
    const QStringList errors = xsd::validateDeliveryBytes(root.OwnerDocument()->XML());
    EXPECT_FALSE(errors.isEmpty());
}

// Setting an attribute again replaces its value in its original place; url stays first after being
// set twice.
TEST(XmlCurriculoAttributes, SettingTwiceKeepsOneAttributeInItsPlace)
{
    IXMLQuorel_docente root = NewQuorel_docente();
    IXMLArtigo_periodico a = root.Get_producao_intelectual().Get_bibliografica().Get_artigo_periodico().Add();
    a.Set_url(QStringLiteral("u1"));
    a.SetAttribute(QStringLiteral("natureza"), QStringLiteral("Resumo"));
    a.Set_ano_producao(2002);
    a.Set_url(QStringLiteral("u2"));
    // The generic SetAttribute with an int writes the same text as the typed setter.
    a.SetAttribute(QStringLiteral("ano_producao"), 2003);
    EXPECT_EQ(a.AttributeNames(), (QStringList{"url", "natureza", "ano_producao"}));
    EXPECT_EQ(a.Get_url(), QVariant(QStringLiteral("u2")));
    EXPECT_EQ(a.Get_ano_producao(), QVariant(2003));
    EXPECT_TRUE(root.OwnerDocument()->XML().contains("<artigo_periodico url=\"u2\" natureza=\"Resumo\" ano_producao=\"2003\"/>"));
}

// The generic accessors check names against the declaration. An attribute of another kind, a name
// with a trailing space, a list or a non-child used as a single child, a node of another element,
// a list over the wrong parent and a null node all raise.
TEST(XmlCurriculoAttributes, UndeclaredNamesAndForeignNodesAreRefused)
{
    IXMLQuorel_docente root = NewQuorel_docente();
    IXMLArtigo_periodico a = root.Get_producao_intelectual().Get_bibliografica().Get_artigo_periodico().Add();
    EXPECT_THROW(a.SetAttribute(QStringLiteral("pais"), QStringLiteral("Brasil")), plat::Exception);   // not on this kind
    EXPECT_THROW(a.SetAttribute(QStringLiteral("natureza "), QStringLiteral("x")), plat::Exception);
    EXPECT_THROW(root.ChildNode(QStringLiteral("outra_atuacao")), plat::Exception);   // a list, not a single child
    EXPECT_THROW(root.ChildNode(QStringLiteral("autor")), plat::Exception);
    EXPECT_THROW(TXMLFormacao(root.Get_dados_pessoais()), plat::Exception);
    EXPECT_THROW(TXMLOutra_atuacaoList(root.Get_formacao(), quorel::el_Outra_atuacao), plat::Exception);
    EXPECT_THROW(TXMLNode().Attribute(QStringLiteral("x")), plat::Exception);
    // The refused call left no attribute behind.
    EXPECT_FALSE(a.HasAttribute(QStringLiteral("pais")));
}

// Getters and setters work on the libxml2 node itself, so a value written through libxml2 as UTF-8
// bytes reads back decoded.
TEST(XmlCurriculoAttributes, AccessorsReadTheDomDirectly)
{
    IXMLQuorel_docente root = NewQuorel_docente();
    IXMLDados_pessoais d = root.Get_dados_pessoais();
    xmlSetProp(d.DOMNode(), reinterpret_cast<const xmlChar*>("nome"), reinterpret_cast<const xmlChar*>("Jos\xC3\xA9"));
    EXPECT_EQ(d.Get_nome(), QVariant(QStringLiteral("José")));
    d.Set_ano_nascimento(1970);
    // xmlGetProp returns a copy that the caller must release with xmlFree.
    xmlChar* raw = xmlGetProp(d.DOMNode(), reinterpret_cast<const xmlChar*>("ano_nascimento"));
    EXPECT_STREQ(reinterpret_cast<const char*>(raw), "1970");
    xmlFree(raw);
}

// ---- documents made only to be saved ------------------------------------------------------------

// The same calls on both kinds of document give the same tree and the same bytes.
TEST(XmlCurriculoParaGravar, SameCallsGiveTheBytesOfTheLibxmlDocument)
{
    // Mixes the code page set, characters beyond the basic plane, escaped and markup characters,
    // and characters that must become spaces (U+0001, a lone surrogate, U+0085).
    const QString wide = windows1252Printable() + QStringLiteral(" Ωλ 中文 \U0001D11E \U0001F600 \t\r\n\"'<&> ]]> ")
                         + QChar(0x01) + QChar(0xD800) + QChar(0x85) + QStringLiteral("fim");
    // Each builder runs once on a libxml2 document and once on a ParaGravar document.
    const auto everything = [](IXMLQuorel_docente r) { build_Quorel_docente(r); };
    const auto characters = [&](IXMLQuorel_docente r) {
        r.Set_nome_programa(wide);
        r.Get_dados_pessoais().Set_nome(wide);
        r.Set_projeto_pesquisa(wide);
        // An attribute with an empty value must also be serialised the same way.
        r.Get_outra_atuacao().Add().Set_comentario(QString());   // empty value
    };
    // Repeated sets, inserts before existing items, replaced text content and a negative integer,
    // all of which touch attribute order and child placement.
    const auto changes = [](IXMLQuorel_docente r) {
        IXMLOutra_atuacaoList list = r.Get_outra_atuacao();
        list.Add().Set_comentario(QStringLiteral("a"));
        list.Add().Set_comentario(QStringLiteral("b"));
        list.Insert(0).Set_comentario(QStringLiteral("c"));
        list.Insert(2).Set_comentario(QStringLiteral("d"));
        IXMLOutra_atuacao first = list.Items(0);
        first.Set_id_pais(QStringLiteral("BR"));
        first.Set_comentario(QStringLiteral("c2"));    // set again: keeps its place before id_pais
        first.Set_id_pais(QStringLiteral("FR"));       // the last one set again
        r.Set_ano_base(2002);
        r.Set_versao(QStringLiteral("1.0"));
        r.Set_ano_base(2003);
        r.Set_projeto_pesquisa(QStringLiteral("primeiro"));
        r.Set_projeto_pesquisa(QStringLiteral("segundo & <último>"));
        IXMLLivro livro = r.Get_producao_intelectual().Get_bibliografica().Get_livro().Add();
        livro.Add().Set_ordem_autor(2);
        livro.Insert(0).Set_ordem_autor(1);
        livro.Items(1).Set_ordem_autor(-7);
    };
    struct Case {
        const char* what;
        std::function<void(IXMLQuorel_docente)> build;
        const char* encoding;   // null: never set
    };
    // Each build is paired with an encoding; a null encoding leaves the default, which XML()
    // writes as ISO-8859-1.
    const Case cases[] = {
        {"every element and attribute, ISO-8859-1", everything, "ISO-8859-1"},
        {"every element and attribute, UTF-8", everything, "UTF-8"},
        {"every element and attribute, encoding never set", everything, nullptr},
        {"wide, markup and forbidden characters, ISO-8859-1", characters, "ISO-8859-1"},
        {"wide, markup and forbidden characters, UTF-8", characters, "UTF-8"},
        {"set again, inserted before, text replaced", changes, "ISO-8859-1"},
        {"only the root", [](IXMLQuorel_docente) {}, "ISO-8859-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IXMLQuorel_docente libxml = NewQuorel_docente();
        // The ParaGravar document is the one under test; the libxml2 document's bytes are the
        // reference.
        IXMLQuorel_docente proprio = NewQuorel_docenteParaGravar();
        EXPECT_FALSE(libxml.OwnerDocument()->ParaGravar());
        ASSERT_TRUE(proprio.OwnerDocument()->ParaGravar());
        c.build(libxml);
        c.build(proprio);
        if (c.encoding) {
            libxml.OwnerDocument()->SetEncoding(QLatin1String(c.encoding));
            proprio.OwnerDocument()->SetEncoding(QLatin1String(c.encoding));
        }
        expectSameTree(libxml, proprio);
        // expectSameTree ignores text content, so projeto_pesquisa is compared on its own.
        EXPECT_EQ(proprio.Get_projeto_pesquisa(), libxml.Get_projeto_pesquisa());
        const QByteArray expected = libxml.OwnerDocument()->XML();
        EXPECT_EQ(proprio.OwnerDocument()->XML(), expected);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("envio.xml"));
        // The saved file holds exactly the bytes that XML() returns for the libxml2 document.
        proprio.OwnerDocument()->SaveToFile(file);
        EXPECT_EQ(testsupport::readFile(file), expected);
        // A file written by ParaGravar reloads into the same tree.
        IXMLQuorel_docente back = LoadQuorel_docente(file);
        expectSameTree(libxml, back);
    }
}

// An encoding the ParaGravar document cannot write makes both SaveToFile and XML() raise, and no
// file is created.
TEST(XmlCurriculoParaGravar, AnEncodingItCannotWriteRaisesAndWritesNothing)
{
    IXMLQuorel_docente root = NewQuorel_docenteParaGravar();
    root.Get_dados_pessoais().Set_nome(QStringLiteral("Ana"));
    root.OwnerDocument()->SetEncoding(QStringLiteral("UTF-16"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("envio.xml"));
    EXPECT_THROW(root.OwnerDocument()->SaveToFile(file), plat::Exception);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_THROW(root.OwnerDocument()->XML(), plat::Exception);
}

// ---- loading ---------------------------------------------------------------------------------

TEST(XmlCurriculoLoad, RefusesWhatIsNotADeliveryFile)
{
    // Malformed XML, a foreign root, empty input and a missing file all raise on loading.
    EXPECT_THROW(LoadQuorel_docenteXML("<quorel_docente><dados_pessoais></quorel_docente>"), plat::Exception);
    EXPECT_THROW(LoadQuorel_docenteXML("<outro/>"), plat::Exception);
    EXPECT_THROW(LoadQuorel_docenteXML(QByteArray()), plat::Exception);
    EXPECT_THROW(LoadQuorel_docente(QStringLiteral("/nao/existe/envio.xml")), plat::Exception);
    // Entities declared inside are not expanded into the values.
    IXMLQuorel_docente doc = LoadQuorel_docenteXML(
        "<?xml version=\"1.0\"?><!DOCTYPE quorel_docente [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<quorel_docente id_programa=\"x\"/>");
    EXPECT_EQ(doc.Get_id_programa(), QVariant(QStringLiteral("x")));
}

} // namespace
