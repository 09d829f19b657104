// The general data of the delivery file: root attributes, personal data, highest degree, other
// activities, training and co-authors, and the file's encoding end to end.
#include "ExportFixture.h"

#include "export/uExpXMLDadosGerais.h"
#include "export/uExpXMLProducoes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace exportfixture;

namespace {

// Writes the files, exports to the default path, and loads the result. EXPECT is used instead of
// ASSERT so a failing export still returns a document for the caller's own checks; the report text
// is printed on failure.
IXMLQuorel_docente exportaECarrega(Sessao& s)
{
    s.grava();
    const TResultadoExportacaoXML r = s.exporta();
    EXPECT_EQ(r.erros, 0) << r.relatorio.toStdString();
    EXPECT_EQ(problemasXsd(s.arquivoSaida()), QStringList());
    return carrega(s.arquivoSaida());
}

// Relies on the constructor's single seeded person row.
Linha& pessoa(Sessao& s) { return s.linhas(QStringLiteral("En_Recurso_Humano"))[0]; }

// Matching is exact and case-sensitive, unlike producao(), and only the first match is replaced;
// absent fields are appended. Passing QVariant() leaves the field null when written.
void troca(Linha& linha, const QString& campo, const QVariant& valor)
{
    for (auto& [c, v] : linha)
        if (c == campo) {
            v = valor;
            return;
        }
    linha.push_back({campo, valor});
}

TEST(GeneralData, RootAttributesInWritingOrder)
{
    Sessao s;
    IXMLQuorel_docente raiz = exportaECarrega(s);
    // The expected string fixes both the values and the order in which the root's attributes are
    // written.
    EXPECT_EQ(atributos(raiz), QString::fromUtf8("ano_base=2003; id_programa=31004016002P7; nome_programa=Ciência da "
                                                 "Computação; nome_instituicao=Universidade Federal do Vale das Anhumas; "
                                                 "origem=Pró-Quorel Professor 2.5; versao=1.0"));
    // No productions: no producao_intelectual at all.
    EXPECT_FALSE(raiz.FindChild(QStringLiteral("producao_intelectual")));
}

TEST(GeneralData, EmptyBaseYearIsLeftOut)
{
    Sessao s;
    // An empty string is used rather than a null value, so the test covers a present but blank
    // year.
    troca(s.linhas(QStringLiteral("Fl_Info_Gerais"))[0], QStringLiteral("ANO_BASE"), QString(QLatin1String("")));
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_FALSE(raiz.HasAttribute(QStringLiteral("ano_base")));
}

TEST(GeneralData, BrazilianProfessor)
{
    Sessao s;
    IXMLQuorel_docente raiz = exportaECarrega(s);
    // The seeded person has TPO_NACIONALIDADE B and a CPF, which gives origem B, tipo_documento C
    // and the CPF as both document fields.
    EXPECT_EQ(atributos(raiz.Get_dados_pessoais()),
              QStringLiteral("documento=11144477735; categoria=D; id_tarq=7730512946813827; nome=Maria Clara da Silva; "
                             "nome_abreviado=SILVA, M. C.; sexo=F; origem=B; ano_nascimento=1961; tipo_documento=C; "
                             "pais=BR; parte_num_documento=11144477735; e_mail=maria@ufva.br"));
}

struct CasoPassaporte {
    const char* passaporte;
    const char* pais;          // DSC_ABREV
    const char* codigo;        // pais written
    const char* parte;         // parte_num_documento written
};

class ForeignProfessor : public ::testing::TestWithParam<CasoPassaporte> {};

TEST_P(ForeignProfessor, PassportWithoutTheCountryCode)
{
    // Each case turns the seeded Brazilian into a foreigner with a passport and a country name.
    const CasoPassaporte& c = GetParam();
    Sessao s;
    troca(pessoa(s), QStringLiteral("TPO_NACIONALIDADE"), QStringLiteral("E"));
    troca(pessoa(s), QStringLiteral("NRO_PASSAPORTE"), QString::fromUtf8(c.passaporte));
    troca(pessoa(s), QStringLiteral("DSC_ABREV"), QString::fromUtf8(c.pais));
    IXMLQuorel_docente raiz = exportaECarrega(s);
    IXMLDados_pessoais dados = raiz.Get_dados_pessoais();
    EXPECT_EQ(dados.AttributeText(QStringLiteral("documento")), QString::fromUtf8(c.passaporte));
    EXPECT_EQ(dados.AttributeText(QStringLiteral("parte_num_documento")), QString::fromUtf8(c.parte));
    EXPECT_EQ(dados.AttributeText(QStringLiteral("pais")), QString::fromUtf8(c.codigo));
    EXPECT_EQ(dados.AttributeText(QStringLiteral("tipo_documento")), QStringLiteral("P"));
    EXPECT_EQ(dados.AttributeText(QStringLiteral("origem")), QStringLiteral("O"));
}

// In every case parte is the passport with the first occurrence of the written code removed:
// X9FR77 without FR gives X977, FR1FR2 loses only its first FR, and an empty country writes 99 and
// turns A99B into AB.
INSTANTIATE_TEST_SUITE_P(GeneralData, ForeignProfessor,
                         ::testing::Values(CasoPassaporte{"BR123456", "BRASIL", "BR", "123456"},
                                           CasoPassaporte{"123456", "brasil", "BR", "123456"},
                                           CasoPassaporte{"X9FR77", "França", "FR", "X977"},
                                           CasoPassaporte{"FR1FR2", "FRANÇA", "FR", "1FR2"},
                                           CasoPassaporte{"A99B", "", "99", "AB"},
                                           CasoPassaporte{"ZZ1", "Xanadu", "ZZ", "1"},
                                           CasoPassaporte{"MO55", "Moçambique", "MO", "55"}));

TEST(GeneralData, MissingBirthDateIsTheZeroDatesYear)
{
    Sessao s;
    troca(pessoa(s), QStringLiteral("DTA_NASC"), QVariant());
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_EQ(raiz.Get_dados_pessoais().AttributeText(QStringLiteral("ano_nascimento")), QStringLiteral("1899"));
}

struct CasoFormacao {
    const char* nivel;
    QVariant livreDocencia, posDoutorado, ano;
    const char* pais;
    const char* esperado;
};

class HighestDegree : public ::testing::TestWithParam<CasoFormacao> {};

// Each parameter replaces level, habilitation, postdoc, year and country in the seeded degree row;
// the other seeded fields appear unchanged in every expected string.
TEST_P(HighestDegree, Attributes)
{
    const CasoFormacao& c = GetParam();
    Sessao s;
    Linha& f = s.linhas(QStringLiteral("Fl_Formacao_Maxima"))[0];
    troca(f, QStringLiteral("COD_NIVEL_FORM"), QString::fromLatin1(c.nivel));
    troca(f, QStringLiteral("LivreDocencia"), c.livreDocencia);
    troca(f, QStringLiteral("PosDoutorado"), c.posDoutorado);
    troca(f, QStringLiteral("ANO_TER_FORM"), c.ano);
    troca(f, QStringLiteral("dsc_pais"), QString::fromUtf8(c.pais));
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_EQ(atributos(raiz.Get_formacao()), QString::fromUtf8(c.esperado));
}

// Level codes 4, 3 and 1 give D, M and G, while level 2 writes no titulacao_atual. A flag of 1
// gives S and 0 or null gives N. An empty or null year drops ano_titulacao, and an empty country
// gives 99.
INSTANTIATE_TEST_SUITE_P(
    GeneralData, HighestDegree,
    ::testing::Values(
        CasoFormacao{"4", "1", "0", "1994", "Brasil",
                     "titulacao_atual=D; livre_docente=S; pos_doutorado=N; ano_titulacao=1994; "
                     "id_area_conhecimento_formacao=10300007; sigla_ies_titulacao_maxima=UNICAMP; "
                     "nome_ies_titulacao_maxima=Universidade de Campinas; id_pais_ies_titulacao_maxima=BR"},
        CasoFormacao{"3", QVariant(), "1", QString(""), "",
                     "titulacao_atual=M; livre_docente=N; pos_doutorado=S; id_area_conhecimento_formacao=10300007; "
                     "sigla_ies_titulacao_maxima=UNICAMP; nome_ies_titulacao_maxima=Universidade de Campinas; "
                     "id_pais_ies_titulacao_maxima=99"},
        CasoFormacao{"1", "0", QVariant(), QVariant(), "Xanadu",
                     "titulacao_atual=G; livre_docente=N; pos_doutorado=N; id_area_conhecimento_formacao=10300007; "
                     "sigla_ies_titulacao_maxima=UNICAMP; nome_ies_titulacao_maxima=Universidade de Campinas; "
                     "id_pais_ies_titulacao_maxima=ZZ"},
        CasoFormacao{"2", "1", "1", "2001", "estados unidos",
                     "livre_docente=S; pos_doutorado=S; ano_titulacao=2001; id_area_conhecimento_formacao=10300007; "
                     "sigla_ies_titulacao_maxima=UNICAMP; nome_ies_titulacao_maxima=Universidade de Campinas; "
                     "id_pais_ies_titulacao_maxima=EU"}));

TEST(GeneralData, OtherActivitiesAndTheirCountryCodes)
{
    Sessao s;
    // A null country leaves Dsc_Pais null in the row; a null local or an empty type leaves that
    // attribute out, as the second and third expected strings show.
    auto atividade = [](const QVariant& local, const QVariant& tipo, const char* pais) {
        return Linha{{"IdLocal_Atividade", local}, {"IdTipo_Atividade", tipo}, {"Cod_UF", "MG"},
                     {QString::fromUtf8("Comentário"), QString::fromUtf8("Coordenação <do> curso & \"extensão\"")},
                     {"Dsc_Pais", pais ? QVariant(QString::fromUtf8(pais)) : QVariant()}};
    };
    s.linhas(QStringLiteral("Fl_Outra_Atuacao")) = {
        atividade("3", "12", "Côte d'Ivoire"),   // an apostrophe in the name
        atividade(QVariant(), "1", "Brasil"),
        atividade("4", QString(""), nullptr),      // no country: empty code
        atividade("5", "2", "brasil"),            // names compare exactly
        atividade("6", "3", "Xanadu"),            // not in the file
        atividade("7", "4", "Atlantida"),         // in the file with an empty code
    };
    IXMLQuorel_docente raiz = exportaECarrega(s);
    QStringList obtido;
    for (const TXMLNode& e : elementos(raiz, QStringLiteral("outra_atuacao"))) obtido << atributos(e);
    // The comment holds markup characters, and atributos reads unescaped text, so equality shows
    // they survived escaping.
    const QString c = QString::fromUtf8("comentario=Coordenação <do> curso & \"extensão\"");
    // Expected strings follow row order, and the country codes come from the fixture's country
    // list.
    EXPECT_EQ(obtido, (QStringList{QStringLiteral("id_local_atividade=3; id_tipo_atividade=12; id_uf=MG; %1; id_pais=CM").arg(c),
                                   QStringLiteral("id_tipo_atividade=1; id_uf=MG; %1; id_pais=BR").arg(c),
                                   QStringLiteral("id_local_atividade=4; id_uf=MG; %1; id_pais=").arg(c),
                                   QStringLiteral("id_local_atividade=5; id_tipo_atividade=2; id_uf=MG; %1; id_pais=ZZ").arg(c),
                                   QStringLiteral("id_local_atividade=6; id_tipo_atividade=3; id_uf=MG; %1; id_pais=ZZ").arg(c),
                                   QStringLiteral("id_local_atividade=7; id_tipo_atividade=4; id_uf=MG; %1; id_pais=ZZ").arg(c)}));
}

TEST(GeneralData, CountryCodeOfTheCountryFileComparesTheNameAsAValue)
{
    // Built by hand, without a session, to call the lookup directly on a data set holding names
    // with quotes.
    plat::TClientDataSet paises;
    paises.FieldDefs().Add(QStringLiteral("DSC_ABREV"), plat::ftString, 20);
    paises.FieldDefs().Add(QStringLiteral("Codigo"), plat::ftString, 2);
    paises.CreateDataSet();
    paises.AppendRecord({QStringLiteral("O'Higgins"), QStringLiteral("OH")});
    // A name shaped like a filter expression must match only its own record.
    paises.AppendRecord({QStringLiteral("X' OR '1'='1"), QStringLiteral("XX")});
    paises.AppendRecord({QStringLiteral("Brasil"), QStringLiteral("BR")});
    // A duplicate name: the expectation below shows the first record wins.
    paises.AppendRecord({QStringLiteral("Brasil"), QStringLiteral("B2")});
    EXPECT_EQ(CodigoPaisArquivo(paises, QStringLiteral("O'Higgins")), QStringLiteral("OH"));
    EXPECT_EQ(CodigoPaisArquivo(paises, QStringLiteral("X' OR '1'='1")), QStringLiteral("XX"));
    // Quote-laden input that equals no name falls back to ZZ instead of matching every record.
    EXPECT_EQ(CodigoPaisArquivo(paises, QStringLiteral("' OR ''='")), QStringLiteral("ZZ"));
    EXPECT_EQ(CodigoPaisArquivo(paises, QStringLiteral("Brasil")), QStringLiteral("BR"));
    EXPECT_EQ(CodigoPaisArquivo(paises, QString()), QString());
    // The lookup must leave the data set unfiltered for later readers.
    EXPECT_FALSE(paises.Filtered());
}

struct CasoNivel {
    const char* codigo;
    const char* nivel;
};

TEST(GeneralData, TrainingLevelsAndMonths)
{
    // Each code is paired with the level the writer must produce; the lowercase x and the empty
    // code map to an empty level.
    const std::vector<CasoNivel> casos = {{"2", "E"}, {"9", "F"}, {"X", "A"}, {"D", "E"}, {"E", "E"}, {"4", "D"},
                                          {"8", "X"}, {"5", "P"}, {"7", ""},  {"x", ""},  {"", ""}};
    Sessao s;
    for (const CasoNivel& c : casos)
        s.linhas(QStringLiteral("En_Treinamento"))
            .push_back({{"COD_NIVEL_FORM", QString::fromLatin1(c.codigo)}, {"MES_INI", "3"}, {"MES_FIM", "11"},
                        {"COD_AREA_CONHEC", "10300007"}, {"SGL_INST", "USP"}, {"NME_INST", "Universidade"},
                        {"DSC_ABREV", "Argentina"}});
    // Empty months are 0.
    s.linhas(QStringLiteral("En_Treinamento")).push_back({{"COD_NIVEL_FORM", "2"}, {"MES_FIM", QString("")}});
    IXMLQuorel_docente raiz = exportaECarrega(s);
    const QList<TXMLNode> lista = elementos(raiz, QStringLiteral("atividade_treinamento"));
    // ASSERT stops before indexing if the element count is wrong.
    ASSERT_EQ(lista.size(), int(casos.size()) + 1);
    for (std::size_t i = 0; i < casos.size(); ++i)
        EXPECT_EQ(atributos(lista[int(i)]),
                  QStringLiteral("mes_inicio=3; mes_fim=11; nivel_treinamento=%1; id_area_conhecimento=10300007; "
                                 "sigla_ies_treinamento=USP; nome_ies_treinamento=Universidade; id_pais_treinamento=AR")
                      .arg(QString::fromLatin1(casos[i].nivel)))
            << "code " << casos[i].codigo;
    EXPECT_EQ(atributos(lista.last()),
              QStringLiteral("mes_inicio=0; mes_fim=0; nivel_treinamento=E; id_area_conhecimento=; "
                             "sigla_ies_treinamento=; nome_ies_treinamento=; id_pais_treinamento="));
    // The same table is run through NivelTreinamento directly, so the writer and the function must
    // agree.
    for (const CasoNivel& c : casos) EXPECT_EQ(NivelTreinamento(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.nivel));
}

TEST(GeneralData, EmptyListsLeaveNoElements)
{
    Sessao s;
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_TRUE(elementos(raiz, QStringLiteral("outra_atuacao")).isEmpty());
    EXPECT_TRUE(elementos(raiz, QStringLiteral("atividade_treinamento")).isEmpty());
    EXPECT_TRUE(elementos(raiz, QStringLiteral("co_autores")).isEmpty());
    QStringList filhos;
    for (const TXMLNode& f : raiz.ChildElements()) filhos << f.NodeName();
    // The default session yields only these two children, in this order.
    EXPECT_EQ(filhos, (QStringList{QStringLiteral("dados_pessoais"), QStringLiteral("formacao")}));
}

TEST(GeneralData, CoAuthorsOfTheSelectedProductions)
{
    Sessao s;
    // Only productions 1 and 2 are selected; the rows carry nothing but the sequence.
    s.linhas(QStringLiteral("Fl_Producoes_Selecionadas")) = {{{"SEQ_PRODUCAO", 1}}, {{"SEQ_PRODUCAO", 2}}};
    s.autoria(1, 10, 1);
    s.autoria(1, 0, 2);      // the professor: skipped
    s.autoria(2, 11, 1);
    s.autoria(2, 10, 2);     // the same co-author again
    s.autoria(3, 12, 1);     // production not selected
    s.linhas(QStringLiteral("En_CoAutor")) = {
        {{"SEQ_COAUTOR", 11}, {"NME_COAUTOR", QString::fromUtf8("joão souza filho")},
         {"NME_CITACAO_BIBLIOGRAFICA", QString("")}, {"Dsc_PaisNascimento", "Argentina"}, {"Num_Documento", "A1"}},
        {{"SEQ_COAUTOR", 12}, {"NME_COAUTOR", "Fora da Selecao"}, {"NME_CITACAO_BIBLIOGRAFICA", "FORA, S."}},
        {{"SEQ_COAUTOR", 10}, {"NME_COAUTOR", "Ana Lima"}, {"NME_CITACAO_BIBLIOGRAFICA", "LIMA, A."},
         {"Num_Documento", "12345678900"}},
        {{"SEQ_COAUTOR", 13}, {"NME_COAUTOR", "Sem Autoria"}},
    };
    IXMLQuorel_docente raiz = exportaECarrega(s);
    QStringList obtido;
    for (const TXMLNode& e : elementos(raiz, QStringLiteral("co_autores"))) obtido << atributos(e);
    // Co-author 10 appears once although it has two authorships, and 12 and 13 are absent. The
    // order follows the En_CoAutor rows (11 before 10), not the authorship rows. The empty
    // citation of 11 is built from the name, and 10 has no country, so pais is empty.
    EXPECT_EQ(obtido, (QStringList{QString::fromUtf8("categoria=O; nome=joão souza filho; nome_abreviado=SOUZA FILHO, "
                                                     "João; id_autor=11; documento=A1; pais=AR"),
                                   QStringLiteral("categoria=O; nome=Ana Lima; nome_abreviado=LIMA, A.; id_autor=10; "
                                                  "documento=12345678900; pais=")}));
}

TEST(GeneralData, NoSelectedProductionOrOnlyTheProfessorMeansNoCoAuthors)
{
    Sessao s;
    s.linhas(QStringLiteral("En_CoAutor")) = {{{"SEQ_COAUTOR", 10}, {"NME_COAUTOR", "Ana Lima"}}};
    s.autoria(1, 10, 1);
    // The constructor left the selection table empty, so the authorship of production 1 counts for
    // nothing.
    EXPECT_TRUE(elementos(exportaECarrega(s), QStringLiteral("co_autores")).isEmpty());

    // The same session is written again; grava() clears the old files first. Production 1 is now
    // selected, but its only author is the professor.
    s.linhas(QStringLiteral("Fl_Producoes_Selecionadas")) = {{{"SEQ_PRODUCAO", 1}}};
    s.linhas(QStringLiteral("Re_CoAutor_Producao_RH")).clear();
    s.autoria(1, 0, 1);
    EXPECT_TRUE(elementos(exportaECarrega(s), QStringLiteral("co_autores")).isEmpty());
}

// ---- Encoding end to end -------------------------------------------------------------------------------

// Every printable character of the Windows code page, in Unicode.
QString caracteresWindows1252()
{
    static const char16_t kFaixa80[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                        0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    QString t;
    // Positions 0x20 to 0x7E and 0xA0 to 0xFF have the same Unicode code points, so loops cover
    // them and the table supplies the rest.
    for (char16_t c = 0x20; c < 0x7F; ++c) t += QChar(c);
    for (char16_t c : kFaixa80) t += QChar(c);
    for (char16_t c = 0xA0; c <= 0xFF; ++c) t += QChar(c);
    return t;
}

TEST(Encoding, EveryWindowsCharacterAndSomeBeyondRoundTrip)
{
    const QString alem = QString::fromUtf8(" Łódź Ωmega 中文 😀");
    const QString texto = caracteresWindows1252() + alem;
    Sessao s;
    // The general writers write what they read: the text goes through training rows (the
    // institution name holds 60 characters), cut where no surrogate pair is split.
    QStringList pedacos;
    // Chunks hold at most 60 characters. When the 60th is a high surrogate the chunk stops at 59,
    // so that character opens the next chunk together with its pair.
    for (qsizetype i = 0; i < texto.size();) {
        qsizetype n = std::min<qsizetype>(60, texto.size() - i);
        if (n == 60 && texto.at(i + n - 1).isHighSurrogate()) --n;
        pedacos << texto.mid(i, n);
        i += n;
    }
    for (const QString& p : pedacos) s.linhas(QStringLiteral("En_Treinamento")).push_back({{"NME_INST", p}});
    // Control characters of the CV text (C0 and the code page's unused C1 positions) become
    // blanks; tab, CR and LF stay.
    troca(pessoa(s), QStringLiteral("TXT_EMAIL"), QString::fromUtf8("a\x01" "b\x1F" "c\u0081d\u008De\tf\r\ng"));
    // Code 111 is expected to come out as an artigo_periodico element, which the checks below
    // read.
    s.producao(QStringLiteral("111"), {{"TXT_TITULO_PRODUCAO", texto}, {"TXT_OBSERVACAO", QString::fromUtf8("x\x02y")}});
    IXMLQuorel_docente raiz = exportaECarrega(s);

    const QByteArray bytes = testsupport::readFile(s.arquivoSaida());
    // The prolog declares Latin-1, which is why characters beyond it can only appear as
    // references.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << bytes.left(60).toStdString();
    // Latin-1 letters are single bytes; other characters are character references.
    EXPECT_TRUE(bytes.contains("\xE3\xE4\xE5\xE6\xE7"));
    EXPECT_TRUE(bytes.contains("&#8364;"));     // euro sign
    EXPECT_TRUE(bytes.contains("&#128512;"));   // emoji as one reference

    QString lido;
    for (const TXMLNode& t : elementos(raiz, QStringLiteral("atividade_treinamento")))
        lido += t.AttributeText(QStringLiteral("nome_ies_treinamento"));
    // Joining the chunks in document order must restore the full text, surrogate pairs included.
    EXPECT_EQ(lido, texto);
    // Each control character became one blank, while tab, CR and LF kept their places.
    EXPECT_EQ(raiz.Get_dados_pessoais().AttributeText(QStringLiteral("e_mail")),
              QString::fromUtf8("a b c d e\tf\r\ng"));
    // The checked setter replaces the three double quotation marks, and only them.
    QString titulo = texto;
    // The expected title is built from the input by the same three replacements, so every other
    // character must survive unchanged.
    titulo.replace(QLatin1Char('"'), QLatin1Char('\'')).replace(QChar(0x201C), QLatin1Char('\'')).replace(QChar(0x201D), QLatin1Char('\''));
    // value(0) gives a null node when none exists, which the ASSERT catches before attributes are
    // read.
    const TXMLNode artigo = elementos(raiz, QStringLiteral("artigo_periodico")).value(0);
    ASSERT_TRUE(artigo);
    EXPECT_EQ(artigo.AttributeText(QStringLiteral("nome_producao")), titulo);
    EXPECT_EQ(artigo.AttributeText(QStringLiteral("observacao")), QStringLiteral("x y"));
}

} // namespace
