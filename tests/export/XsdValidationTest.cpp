/*
 * Tests the delivery file's schema and the xsd validation helpers. Documents are built in memory
 * through the typed element classes, serialised with OwnerDocument()->XML(), and passed to
 * xsd::validateDeliveryBytes. That function returns one "line N: message" text per problem.
 * validBase gives an accepted document that each case extends or spoils, and producao adds the
 * observacao attribute that production elements carry. The table-driven cases check only the first
 * error, so its wording and position matter. The last test uses small schemas of its own to show
 * that unreadable documents are reported as errors while schema failures raise plat::Exception.
 */
#include "export/QuorelDocenteXsd.h"
#include "export/XsdValidation.h"
#include "export/uExpXMLCurriculo.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a root that validates on its own. Get_ creates a child on first access and appends it, so
// dados_pessoais is touched before formacao and ends up first in the document, which is the order
// the schema demands.
IXMLQuorel_docente validBase()
{
    IXMLQuorel_docente root = NewQuorel_docente();
    root.Set_ano_base(2003);
    root.Set_id_programa(QStringLiteral("31001017001P0"));
    root.Set_versao(QStringLiteral("1.0"));
    root.Set_origem(QStringLiteral("Pró-Quorel Professor 2.5"));
    // Must stay before Get_formacao: the first refused case shows that formacao written ahead of
    // dados_pessoais fails validation.
    IXMLDados_pessoais d = root.Get_dados_pessoais();
    d.Set_documento(QStringLiteral("12345678901"));
    d.Set_categoria(QStringLiteral("D"));
    d.Set_origem(QStringLiteral("B"));
    d.Set_ano_nascimento(1960);
    d.Set_tipo_documento(QStringLiteral("C"));
    d.Set_pais(QStringLiteral("BR"));
    IXMLFormacao f = root.Get_formacao();
    f.Set_titulacao_atual(QStringLiteral("D"));
    f.Set_livre_docente(QStringLiteral("N"));
    f.Set_pos_doutorado(QStringLiteral("S"));
    f.Set_id_pais_ies_titulacao_maxima(QStringLiteral("BR"));
    return root;
}

// A production element as every writer leaves it: with its observation.
template <class T>
T producao(T item)
{
    // Sets observacao directly and returns the same handle, so a call like producao(list.Add())
    // both creates the element and leaves it ready for more attributes.
    item.SetAttribute(QStringLiteral("observacao"), QStringLiteral("Observação"));
    return item;
}

// Appends one atividade_treinamento item with the given level. id_pais_treinamento is set to a
// null QString, which the typed setter writes as an empty attribute rather than leaving it out.
void addTraining(IXMLQuorel_docente& root, const QString& nivel)
{
    IXMLAtividade_treinamento t = root.Get_atividade_treinamento().Add();
    t.Set_mes_inicio(0);
    t.Set_mes_fim(12);
    t.Set_nivel_treinamento(nivel);
    t.Set_id_pais_treinamento(QString());
}

// On a mismatch, the generated schema is written next to the build output so the two can be
// compared, and FAIL() ends the test there. The type-name loop therefore only runs on a schema
// equal to the generated one; it takes each className from its fifth character onward.
TEST(QuorelDocenteXsd, CheckedInSchemaIsTheOneGeneratedFromTheTable)
{
    const QByteArray generated = quorel::generateXsd();
    const QByteArray stored = testsupport::readFile(xsd::quorelDocenteXsdPath());
    if (generated != stored) {
        const QString fresh = testsupport::binaryDir() + QStringLiteral("/quorel_docente.generated.xsd");
        testsupport::writeFile(fresh, generated);
        FAIL() << "data/xsd/quorel_docente.xsd differs from the element table; the generated text is in "
               << fresh.toStdString();
    }
    // Every element of the table has its type in the schema.
    for (const quorel::ElementDecl* e : quorel::allElements())
        EXPECT_TRUE(stored.contains("<xs:complexType name=\"" + QByteArray(e->className + 4) + "\">")) << e->tag;
}

// Each value below is an edge that the writers can emit, and the schema must accept all of them
// together in one document.
TEST(QuorelDocenteXsd, AcceptsWhatTheWritersProduce)
{
    IXMLQuorel_docente root = validBase();
    IXMLOutra_atuacao o = root.Get_outra_atuacao().Add();
    o.Set_id_local_atividade(1);
    o.Set_id_pais(QString());   // an empty country name gives an empty code here
    addTraining(root, QString());   // an unknown level is written empty
    // A level of "X" must be accepted just like the empty one.
    addTraining(root, QStringLiteral("X"));
    IXMLDados_autores c = root.Get_co_autores().Add();
    // The co-author category "O" and country "ZZ" pass here, while "D" for a co-author is refused
    // in the next test.
    c.Set_categoria(QStringLiteral("O"));
    c.Set_nome_abreviado(QStringLiteral("SILVA, J."));
    c.Set_id_autor(12);
    c.Set_pais(QStringLiteral("ZZ"));
    IXMLProducao_intelectual p = root.Get_producao_intelectual();
    IXMLArtigo_periodico artigo = producao(p.Get_bibliografica().Get_artigo_periodico().Add());
    // Apostrophes, an ampersand and angle brackets are allowed even in a text checked for double
    // quotation marks; serialisation escapes the markup characters.
    artigo.SetAttribute(QStringLiteral("nome_producao"), QString::fromUtf8("Título com 'apóstrofos' & <marcas>"));
    artigo.SetAttribute(QStringLiteral("natureza"), QStringLiteral("Resumo"));
    artigo.SetAttribute(QStringLiteral("idioma"), QStringLiteral("Outro"));
    artigo.SetAttribute(QStringLiteral("divulgacao"), QString());   // an unknown medium is written empty
    // 245 'o' plus one character outside the basic plane gives 246 characters but 247 UTF-16
    // units. The value is accepted, so the 246 limit counts characters. The next test shows that
    // 246 'o' plus the same character is refused.
    artigo.SetAttribute(QStringLiteral("observacao"), QString(245, QLatin1Char('o')) + QString::fromUtf8("😀"));
    // Text set through the typed setter keeps its double quotation marks.
    IXMLPartitura_musical partitura = producao(p.Get_bibliografica().Get_partitura_musical().Add());
    // formacao_instrumental takes both the ASCII and the curly double quotation marks that checked
    // texts such as nome_producao refuse in the next test.
    partitura.SetAttribute(QStringLiteral("formacao_instrumental"), QString::fromUtf8("\"Quarteto\" “de cordas”"));
    IXMLArtigo_jornal_revista jornal = producao(p.Get_bibliografica().Get_artigo_jornal_revista().Add());
    // The ISO form yyyy-mm-dd is accepted; the dd/mm/yyyy form is refused in the next test.
    jornal.SetAttribute(QStringLiteral("data"), QStringLiteral("2003-05-17"));
    IXMLApresentacao_obra_artistica apresentacao = producao(p.Get_artistica().Get_apresentacao_obra_artistica().Add());
    // The word "Null" is accepted for obra_inedita, while the letter "N" is refused.
    apresentacao.SetAttribute(QStringLiteral("obra_inedita"), QStringLiteral("Null"));
    // An empty date is also accepted, since the date form allows an empty value.
    producao(p.Get_artistica().Get_programa_art_radio_tv().Add()).SetAttribute(QStringLiteral("data"), QString());
    // producao returns the sonoplastia element, and its own Add() appends an autor child carrying
    // id_autor.
    producao(p.Get_artistica().Get_sonoplastia().Add()).Add().Set_id_autor(12);
    // Both words that the writers use for an edition's kind are accepted, in two sibling editoria
    // items.
    producao(p.Get_tecnica().Get_editoria().Add()).SetAttribute(QStringLiteral("tipo"), QString::fromUtf8("Edição"));
    producao(p.Get_tecnica().Get_editoria().Add()).SetAttribute(QStringLiteral("tipo"), QString::fromUtf8("Editoração"));
    IXMLManutencao_obra_artistica manutencao = producao(p.Get_tecnica().Get_manutencao_obra_artistica().Add());
    manutencao.SetAttribute(QStringLiteral("natureza"), QStringLiteral("Outra"));
    IXMLOrganizacao_evento evento = producao(p.Get_tecnica().Get_organizacao_evento().Add());
    // itinerante and catalogo take the words Sim/Não; the single letter "S" is refused in the next
    // test.
    evento.SetAttribute(QStringLiteral("itinerante"), QString::fromUtf8("Não"));
    evento.SetAttribute(QStringLiteral("catalogo"), QStringLiteral("Sim"));
    // With only its observation, this kind is already valid.
    producao(p.Get_tecnica().Get_outra_producao_tecnica().Add());
    // All problems are joined into the failure message, so a regression shows every rejected value
    // at once.
    const QStringList errors = xsd::validateDeliveryBytes(root.OwnerDocument()->XML());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Each case builds a fresh document through its own lambda and names a text that the first
// reported error must contain.
TEST(QuorelDocenteXsd, RefusesWhatTheWritersNeverProduce)
{
    using Spoil = std::function<IXMLQuorel_docente()>;
    struct Case {
        const char* what;
        Spoil build;
        // Case for one refused document. what labels the case for SCOPED_TRACE, build returns its
        // root, and message is the text looked for in the first error.
        const char* message;   // part of the first error
    };
    // The cases spoil one rule at a time: child order, missing children, empty containers, integer
    // syntax and range, fixed values, value lists, required and undeclared attributes, and stray
    // elements.
    const Case cases[] = {
        {"formacao before dados_pessoais",
         [] {
             // formacao is touched first, so it is written before dados_pessoais and the first
             // error names it.
             IXMLQuorel_docente root = NewQuorel_docente();
             root.Set_versao(QStringLiteral("1.0"));
             root.Set_origem(QStringLiteral("Pró-Quorel Professor 2.5"));
             IXMLFormacao f = root.Get_formacao();
             f.Set_livre_docente(QStringLiteral("N"));
             f.Set_pos_doutorado(QStringLiteral("N"));
             f.Set_id_pais_ies_titulacao_maxima(QStringLiteral("BR"));
             IXMLDados_pessoais d = root.Get_dados_pessoais();
             d.Set_categoria(QStringLiteral("D"));
             d.Set_origem(QStringLiteral("B"));
             d.Set_ano_nascimento(1960);
             d.Set_tipo_documento(QStringLiteral("C"));
             d.Set_pais(QStringLiteral("BR"));
             return root;
         },
         "formacao"},
        {"no dados_pessoais",
         [] {
             // Only the root attributes, with no child at all. The first error reports the missing
             // child rather than any attribute.
             IXMLQuorel_docente root = NewQuorel_docente();
             root.Set_versao(QStringLiteral("1.0"));
             root.Set_origem(QStringLiteral("Pró-Quorel Professor 2.5"));
             return root;
         },
         "Missing child element"},
        {"outra_atuacao after atividade_treinamento",
         [] {
             // The training item exists before outra_atuacao is first touched, so outra_atuacao is
             // appended after it, which is out of schema order.
             IXMLQuorel_docente root = validBase();
             addTraining(root, QStringLiteral("E"));
             root.Get_outra_atuacao().Add().Set_id_pais(QStringLiteral("BR"));
             return root;
         },
         "outra_atuacao"},
        {"family without productions",
         [] {
             IXMLQuorel_docente root = validBase();
             // Touching a family creates an empty bibliografica, and a family must hold at least
             // one production.
             root.Get_producao_intelectual().Get_bibliografica();
             return root;
         },
         "bibliografica"},
        {"producao_intelectual without families",
         [] {
             IXMLQuorel_docente root = validBase();
             // An empty producao_intelectual, with no family under it.
             root.Get_producao_intelectual();
             return root;
         },
         "producao_intelectual"},
        {"tecnica before bibliografica",
         [] {
             IXMLQuorel_docente root = validBase();
             // tecnica is created first, so it precedes bibliografica in the document.
             producao(root.Get_producao_intelectual().Get_tecnica().Get_maquete().Add());
             producao(root.Get_producao_intelectual().Get_bibliografica().Get_livro().Add());
             return root;
         },
         "bibliografica"},
        {"kinds out of table order",
         [] {
             IXMLQuorel_docente root = validBase();
             IXMLBibliografica b = root.Get_producao_intelectual().Get_bibliografica();
             // livro (kind 2) is added before artigo_periodico (kind 1), against the declared
             // order of the family's lists.
             producao(b.Get_livro().Add());
             producao(b.Get_artigo_periodico().Add());
             return root;
         },
         "artigo_periodico"},
        {"integer attribute with letters",
         [] {
             IXMLQuorel_docente root = validBase();
             // SetAttribute writes the raw text "2003a" into an attribute that the typed setter
             // would fill with a number.
             root.SetAttribute(QStringLiteral("ano_base"), QStringLiteral("2003a"));
             return root;
         },
         "ano_base"},
        {"integer beyond 32 bits",
         [] {
             IXMLQuorel_docente root = validBase();
             // One above the largest signed 32-bit value, so an integer with a 32-bit range
             // refuses it.
             root.Get_dados_pessoais().SetAttribute(QStringLiteral("ano_nascimento"), QStringLiteral("2147483648"));
             return root;
         },
         "ano_nascimento"},
        {"fixed value changed",
         [] {
             IXMLQuorel_docente root = validBase();
             // versao has a fixed value, and "2.0" differs from it.
             root.Set_versao(QStringLiteral("2.0"));
             return root;
         },
         "versao"},
        {"co-author category",
         [] {
             IXMLQuorel_docente root = validBase();
             IXMLDados_autores c = root.Get_co_autores().Add();
             // "D" is a valid category in dados_pessoais but not for a co-author.
             c.Set_categoria(QStringLiteral("D"));
             c.Set_nome_abreviado(QStringLiteral("X"));
             c.Set_pais(QStringLiteral("BR"));
             return root;
         },
         "categoria"},
        {"value outside its list",
         [] {
             IXMLQuorel_docente root = validBase();
             // "B" passes in validBase, while "E" is outside the list.
             root.Get_dados_pessoais().Set_origem(QStringLiteral("E"));
             return root;
         },
         "origem"},
        {"training level outside its list",
         [] {
             IXMLQuorel_docente root = validBase();
             // A digit is not among the levels; empty and "X" were accepted above.
             addTraining(root, QStringLiteral("7"));
             return root;
         },
         "nivel_treinamento"},
        {"always-written attribute missing",
         [] {
             IXMLQuorel_docente root = validBase();
             // The attribute is removed through libxml2 on the underlying node, leaving the rest
             // of validBase untouched.
             xmlUnsetProp(root.Get_formacao().DOMNode(), reinterpret_cast<const xmlChar*>("livre_docente"));
             return root;
         },
         "livre_docente"},
        {"undeclared attribute",
         [] {
             IXMLQuorel_docente root = validBase();
             // Goes through libxml2 because SetAttribute throws on undeclared names (see
             // UndeclaredNamesAndForeignNodesAreRefused in the other test file).
             xmlSetProp(root.Get_formacao().DOMNode(), reinterpret_cast<const xmlChar*>("extra"),
                        reinterpret_cast<const xmlChar*>("1"));
             return root;
         },
         "extra"},
        {"projeto_pesquisa written",
         [] {
             IXMLQuorel_docente root = validBase();
             // projeto_pesquisa can be set through the typed API, but a document that contains it
             // fails validation.
             root.Set_projeto_pesquisa(QStringLiteral("Projeto"));
             return root;
         },
         "projeto_pesquisa"},
        {"author outside a production",
         [] {
             IXMLQuorel_docente root = validBase();
             // Adds an autor element under formacao through libxml2; the typed layer itself
             // refuses autor as a child (ChildNode throws in the other test file).
             xmlNewChild(root.Get_formacao().DOMNode(), nullptr, reinterpret_cast<const xmlChar*>("autor"), nullptr);
             return root;
         },
         "Element 'formacao': Element content is not allowed"},
    };
    // errors.first() needs at least one error, so ASSERT_FALSE stops the test before indexing an
    // empty list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList errors = xsd::validateDeliveryBytes(c.build().OwnerDocument()->XML());
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.first().contains(QLatin1String(c.message))) << errors.join(QLatin1Char('\n')).toStdString();
        // Every reported problem carries its line prefix, even for schema content errors.
        EXPECT_TRUE(errors.first().startsWith(QLatin1String("line "))) << errors.first().toStdString();
    }
    // The unspoilt base must validate, so each failure above comes from its own change.
    EXPECT_TRUE(xsd::validateDeliveryBytes(validBase().OwnerDocument()->XML()).isEmpty());
}

// Each case adds one production under its family in two documents: one as the writers leave it,
// which must validate, and one with a single attribute spoilt, which must not.
TEST(QuorelDocenteXsd, RefusesProductionValuesTheWritersNeverWrite)
{
    // One production element, valid as the writers leave it, then one attribute spoilt.
    struct Case {
        const char* what;
        const char* element;     // under its family
        const char* family;
        // Extra attributes that this kind needs to be valid before spoiling, for example
        // editoria's tipo.
        QList<std::pair<const char*, QString>> valid;   // besides observacao
        const char* attribute;
        // A null QString removes the attribute; an empty but non-null value would instead write
        // attr="".
        QString value;           // null: the attribute removed
    };
    // Built by concatenation so the double quotation mark sits inside otherwise plain text.
    const QString quote = QStringLiteral("\"");
    // Covers value lists, a list of another kind, language names against codes, dates, observation
    // length and presence, double quotation marks in checked texts, and required attributes of
    // single kinds.
    const Case cases[] = {
        {"nature outside its list", "artigo_periodico", "bibliografica", {}, "natureza", QString::fromUtf8("Capítulo")},
        {"nature of another kind", "sonoplastia", "artistica", {}, "natureza", QStringLiteral("Coral")},
        {"kind outside its list", "desenvolvimento_produto", "tecnica", {}, "tipo", QStringLiteral("Protótipos")},
        {"level outside its list", "curso_art_curta_duracao", "artistica", {}, "nivel", QString::fromUtf8("Aperfeioçoamento")},
        {"language outside its list", "livro", "bibliografica", {}, "idioma", QStringLiteral("Russo")},
        {"language code instead of its name", "traducao", "bibliografica", {}, "idioma_obra_original", QStringLiteral("PT")},
        {"medium outside its list", "maquete", "tecnica", {}, "divulgacao", QStringLiteral("Digital")},
        {"yes/no as a letter", "organizacao_evento", "tecnica", {}, "itinerante", QStringLiteral("S")},
        {"unpublished-work flag outside its list", "apresentacao_obra_artistica", "artistica", {}, "obra_inedita", QStringLiteral("N")},
        {"date in the module's format", "artigo_jornal_revista", "bibliografica", {}, "data", QStringLiteral("17/05/2003")},
        {"date with month 13", "programa_tec_radio_tv", "tecnica", {}, "data", QStringLiteral("2003-13-01")},
        {"date with a time", "programa_art_radio_tv", "artistica", {}, "data", QStringLiteral("2003-05-17T10:00")},
        {"observation missing", "relatorio_pesquisa", "tecnica", {}, "observacao", QString()},
        {"observation of 247 characters", "trabalho_anais", "bibliografica", {}, "observacao", QString(247, QLatin1Char('o'))},
        {"observation of 246 characters and a wide one", "livro", "bibliografica", {}, "observacao",
         QString(246, QLatin1Char('o')) + QString::fromUtf8("😀")},
        {"double quotation mark in a checked title", "artigo_periodico", "bibliografica", {}, "nome_producao",
         QStringLiteral("Um ") + quote + QStringLiteral("título") + quote},
        {"left double quotation mark in a checked text", "livro", "bibliografica", {}, "nome_editora", QString::fromUtf8("“Editora")},
        {"right double quotation mark in a checked text", "apresentacao_trabalho", "tecnica", {}, "evento", QString::fromUtf8("Evento”")},
        {"double quotation mark in a checked observation", "maquete", "tecnica", {}, "observacao", quote},
        {"kind of an edition missing", "editoria", "tecnica", {{"tipo", QString::fromUtf8("Edição")}}, "tipo", QString()},
        {"nature of a maintenance missing", "manutencao_obra_artistica", "tecnica", {{"natureza", QStringLiteral("Outra")}},
         "natureza", QString()},
        {"url of a service missing", "servicos_tecnicos", "tecnica", {{"url", QString()}}, "url", QString()},
        {"nature of other bibliographic production missing", "outra_producao_bibliografica", "bibliografica",
         {{"natureza", QStringLiteral("x")}, {"url", QString()}}, "natureza", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both documents come from the same lambda, so they differ only in the spoilt attribute.
        const auto build = [&](bool spoil) {
            IXMLQuorel_docente root = validBase();
            // The family is a single child, found by its tag under producao_intelectual.
            TXMLNode familia = root.Get_producao_intelectual().ChildNode(QLatin1String(c.family));
            // A generic collection over the family, typed by the element's declaration found
            // through the family's child table; AddNode appends one production element.
            TXMLNode e = TXMLNodeCollection(familia, *familia.Decl()->findChild(QLatin1String(c.element))->element).AddNode();
            // An empty observation is what the writers always write; the "observation missing"
            // case shows the attribute itself is required.
            e.SetAttribute(QStringLiteral("observacao"), QString());
            for (const auto& [nome, valor] : c.valid) e.SetAttribute(QLatin1String(nome), valor);
            if (spoil) {
                // A null value stands for removal, which goes straight to libxml2.
                if (c.value.isNull()) xmlUnsetProp(e.DOMNode(), reinterpret_cast<const xmlChar*>(c.attribute));
                else e.SetAttribute(QLatin1String(c.attribute), c.value);
            }
            return root.OwnerDocument()->XML();
        };
        const QStringList fine = xsd::validateDeliveryBytes(build(false));
        EXPECT_TRUE(fine.isEmpty()) << fine.join(QLatin1Char('\n')).toStdString();
        const QStringList errors = xsd::validateDeliveryBytes(build(true));
        ASSERT_FALSE(errors.isEmpty());
        // The name is matched in single quotes, as the validator quotes attributes, so a name that
        // is part of a longer one cannot match by accident.
        EXPECT_TRUE(errors.first().contains(QStringLiteral("'%1'").arg(QLatin1String(c.attribute))))
            << errors.join(QLatin1Char('\n')).toStdString();
        // The same first error must also name the element, so the check is on the right
        // production.
        EXPECT_TRUE(errors.first().contains(QLatin1String(c.element))) << errors.first().toStdString();
    }
}

// Problems with the document come back as error texts, while problems with the schema raise an
// exception.
TEST(XsdValidation, ReportsUnreadableDocumentsAndRaisesForABrokenSchema)
{
    QTemporaryDir dir;
    // A missing document file gives errors, not an exception.
    EXPECT_FALSE(xsd::validateDeliveryFile(dir.filePath(QStringLiteral("nao-existe.xml"))).isEmpty());
    // An unclosed root and empty input are also reported as errors.
    EXPECT_FALSE(xsd::validateDeliveryBytes("<quorel_docente>").isEmpty());
    EXPECT_FALSE(xsd::validateDeliveryBytes(QByteArray()).isEmpty());

    const QString badSchema = dir.filePath(QStringLiteral("ruim.xsd"));
    // An xs:element without a name makes the schema fail to compile.
    testsupport::writeFile(badSchema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element/></xs:schema>");
    EXPECT_THROW(xsd::validateBytes("<a/>", badSchema), plat::Exception);
    // A schema file that does not exist raises as well.
    EXPECT_THROW(xsd::validateBytes("<a/>", dir.filePath(QStringLiteral("sem.xsd"))), plat::Exception);
    // The broken schema raises even though the document is also missing, so the schema failure
    // takes precedence over reporting the document.
    EXPECT_THROW(xsd::validateFile(dir.filePath(QStringLiteral("nao-existe.xml")), badSchema), plat::Exception);

    // A small schema of our own: valid and invalid documents, errors carry their line.
    const QString schema = dir.filePath(QStringLiteral("a.xsd"));
    // A one-element schema whose attribute n is typed xs:int.
    testsupport::writeFile(schema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                   "<xs:element name=\"a\"><xs:complexType><xs:attribute name=\"n\" type=\"xs:int\"/>"
                                   "</xs:complexType></xs:element></xs:schema>");
    EXPECT_TRUE(xsd::validateBytes("<a n=\"1\"/>", schema).isEmpty());
    const QStringList errors = xsd::validateBytes("<?xml version=\"1.0\"?>\n\n<a n=\"x\"/>", schema);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QLatin1String("line 3: "))) << errors.first().toStdString();
}

} // namespace
