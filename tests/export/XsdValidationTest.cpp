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

IXMLQuorel_docente validBase()
{
    IXMLQuorel_docente root = NewQuorel_docente();
    root.Set_ano_base(2003);
    root.Set_id_programa(QStringLiteral("31001017001P0"));
    root.Set_versao(QStringLiteral("1.0"));
    root.Set_origem(QStringLiteral("Pró-Quorel Professor 2.5"));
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

void addTraining(IXMLQuorel_docente& root, const QString& nivel)
{
    IXMLAtividade_treinamento t = root.Get_atividade_treinamento().Add();
    t.Set_mes_inicio(0);
    t.Set_mes_fim(12);
    t.Set_nivel_treinamento(nivel);
    t.Set_id_pais_treinamento(QString());
}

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

TEST(QuorelDocenteXsd, AcceptsWhatTheWritersProduce)
{
    IXMLQuorel_docente root = validBase();
    IXMLOutra_atuacao o = root.Get_outra_atuacao().Add();
    o.Set_id_local_atividade(1);
    o.Set_id_pais(QString());   // an empty country name gives an empty code here
    addTraining(root, QString());   // an unknown level is written empty
    addTraining(root, QStringLiteral("X"));
    IXMLDados_autores c = root.Get_co_autores().Add();
    c.Set_categoria(QStringLiteral("O"));
    c.Set_nome_abreviado(QStringLiteral("SILVA, J."));
    c.Set_id_autor(12);
    c.Set_pais(QStringLiteral("ZZ"));
    IXMLProducao_intelectual p = root.Get_producao_intelectual();
    p.Get_artistica().Get_sonoplastia().Add().Add().Set_id_autor(12);
    p.Get_tecnica().Get_editoria().Add();
    p.Get_tecnica().Get_editoria().Add();
    p.Get_tecnica().Get_outra_producao_tecnica().Add();
    const QStringList errors = xsd::validateDeliveryBytes(root.OwnerDocument()->XML());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST(QuorelDocenteXsd, RefusesWhatTheWritersNeverProduce)
{
    using Spoil = std::function<IXMLQuorel_docente()>;
    struct Case {
        const char* what;
        Spoil build;
        const char* message;   // part of the first error
    };
    const Case cases[] = {
        {"formacao before dados_pessoais",
         [] {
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
             IXMLQuorel_docente root = NewQuorel_docente();
             root.Set_versao(QStringLiteral("1.0"));
             root.Set_origem(QStringLiteral("Pró-Quorel Professor 2.5"));
             return root;
         },
         "Missing child element"},
        {"outra_atuacao after atividade_treinamento",
         [] {
             IXMLQuorel_docente root = validBase();
             addTraining(root, QStringLiteral("E"));
             root.Get_outra_atuacao().Add().Set_id_pais(QStringLiteral("BR"));
             return root;
         },
         "outra_atuacao"},
        {"family without productions",
         [] {
             IXMLQuorel_docente root = validBase();
             root.Get_producao_intelectual().Get_bibliografica();
             return root;
         },
         "bibliografica"},
        {"producao_intelectual without families",
         [] {
             IXMLQuorel_docente root = validBase();
             root.Get_producao_intelectual();
             return root;
         },
         "producao_intelectual"},
        {"tecnica before bibliografica",
         [] {
             IXMLQuorel_docente root = validBase();
             root.Get_producao_intelectual().Get_tecnica().Get_maquete().Add();
             root.Get_producao_intelectual().Get_bibliografica().Get_livro().Add();
             return root;
         },
         "bibliografica"},
        {"kinds out of table order",
         [] {
             IXMLQuorel_docente root = validBase();
             IXMLBibliografica b = root.Get_producao_intelectual().Get_bibliografica();
             b.Get_livro().Add();
             b.Get_artigo_periodico().Add();
             return root;
         },
         "artigo_periodico"},
        {"integer attribute with letters",
         [] {
             IXMLQuorel_docente root = validBase();
             root.SetAttribute(QStringLiteral("ano_base"), QStringLiteral("2003a"));
             return root;
         },
         "ano_base"},
        {"integer beyond 32 bits",
         [] {
             IXMLQuorel_docente root = validBase();
             root.Get_dados_pessoais().SetAttribute(QStringLiteral("ano_nascimento"), QStringLiteral("2147483648"));
             return root;
         },
         "ano_nascimento"},
        {"fixed value changed",
         [] {
             IXMLQuorel_docente root = validBase();
             root.Set_versao(QStringLiteral("2.0"));
             return root;
         },
         "versao"},
        {"co-author category",
         [] {
             IXMLQuorel_docente root = validBase();
             IXMLDados_autores c = root.Get_co_autores().Add();
             c.Set_categoria(QStringLiteral("D"));
             c.Set_nome_abreviado(QStringLiteral("X"));
             c.Set_pais(QStringLiteral("BR"));
             return root;
         },
         "categoria"},
        {"value outside its list",
         [] {
             IXMLQuorel_docente root = validBase();
             root.Get_dados_pessoais().Set_origem(QStringLiteral("E"));
             return root;
         },
         "origem"},
        {"training level outside its list",
         [] {
             IXMLQuorel_docente root = validBase();
             addTraining(root, QStringLiteral("7"));
             return root;
         },
         "nivel_treinamento"},
        {"always-written attribute missing",
         [] {
             IXMLQuorel_docente root = validBase();
             xmlUnsetProp(root.Get_formacao().DOMNode(), reinterpret_cast<const xmlChar*>("livre_docente"));
             return root;
         },
         "livre_docente"},
        {"undeclared attribute",
         [] {
             IXMLQuorel_docente root = validBase();
             xmlSetProp(root.Get_formacao().DOMNode(), reinterpret_cast<const xmlChar*>("extra"),
                        reinterpret_cast<const xmlChar*>("1"));
             return root;
         },
         "extra"},
        {"projeto_pesquisa written",
         [] {
             IXMLQuorel_docente root = validBase();
             root.Set_projeto_pesquisa(QStringLiteral("Projeto"));
             return root;
         },
         "projeto_pesquisa"},
        {"author outside a production",
         [] {
             IXMLQuorel_docente root = validBase();
             xmlNewChild(root.Get_formacao().DOMNode(), nullptr, reinterpret_cast<const xmlChar*>("autor"), nullptr);
             return root;
         },
         "Element 'formacao': Element content is not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList errors = xsd::validateDeliveryBytes(c.build().OwnerDocument()->XML());
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.first().contains(QLatin1String(c.message))) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(errors.first().startsWith(QLatin1String("line "))) << errors.first().toStdString();
    }
    EXPECT_TRUE(xsd::validateDeliveryBytes(validBase().OwnerDocument()->XML()).isEmpty());
}

TEST(XsdValidation, ReportsUnreadableDocumentsAndRaisesForABrokenSchema)
{
    QTemporaryDir dir;
    EXPECT_FALSE(xsd::validateDeliveryFile(dir.filePath(QStringLiteral("nao-existe.xml"))).isEmpty());
    EXPECT_FALSE(xsd::validateDeliveryBytes("<quorel_docente>").isEmpty());
    EXPECT_FALSE(xsd::validateDeliveryBytes(QByteArray()).isEmpty());

    const QString badSchema = dir.filePath(QStringLiteral("ruim.xsd"));
    testsupport::writeFile(badSchema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element/></xs:schema>");
    EXPECT_THROW(xsd::validateBytes("<a/>", badSchema), plat::Exception);
    EXPECT_THROW(xsd::validateBytes("<a/>", dir.filePath(QStringLiteral("sem.xsd"))), plat::Exception);
    EXPECT_THROW(xsd::validateFile(dir.filePath(QStringLiteral("nao-existe.xml")), badSchema), plat::Exception);

    // A small schema of our own: valid and invalid documents, errors carry their line.
    const QString schema = dir.filePath(QStringLiteral("a.xsd"));
    testsupport::writeFile(schema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                   "<xs:element name=\"a\"><xs:complexType><xs:attribute name=\"n\" type=\"xs:int\"/>"
                                   "</xs:complexType></xs:element></xs:schema>");
    EXPECT_TRUE(xsd::validateBytes("<a n=\"1\"/>", schema).isEmpty());
    const QStringList errors = xsd::validateBytes("<?xml version=\"1.0\"?>\n\n<a n=\"x\"/>", schema);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QLatin1String("line 3: "))) << errors.first().toStdString();
}

} // namespace
