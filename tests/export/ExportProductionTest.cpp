// Productions: family and kind dispatch, the code tables of every kind, the common production
// attributes, detail rows, authors and the edge cases of the three families.
#include "ExportFixture.h"

#include "store/uDexDataModuloClones.h"
#include "export/uExpXMLProducaoArtistica.h"
#include "export/uExpXMLProducaoBibliografica.h"
#include "export/uExpXMLProducaoTecnica.h"
#include "export/uExpXMLProducoes.h"

#include <gtest/gtest.h>

using namespace exportfixture;

namespace {

// Writes and exports the session, then checks the error count against errosEsperados. It returns
// the document that GeraDocumentoXML builds from the session and table folders, so tests look at
// nodes and attributes instead of file text.
IXMLQuorel_docente exportaECarrega(Sessao& s, int errosEsperados = 0)
{
    s.grava();
    const TResultadoExportacaoXML r = s.exporta();
    EXPECT_EQ(r.erros, errosEsperados) << r.relatorio.toStdString();
    // The XSD check runs only when no errors are expected. An export that reports errors is not
    // expected to produce a valid file.
    if (errosEsperados == 0) {
        EXPECT_EQ(problemasXsd(s.arquivoSaida()), QStringList());
    }
    TExecucaoXML execucao(s.pastaSessao(), s.pastaTabelas());
    return IXMLQuorel_docente(GeraDocumentoXML(execucao));
}

// Gives the title a production gets when no TXT_TITULO_PRODUCAO is given, so tests look
// productions up by their sequence number: seq 3 gives P3.
QString titulo(int seq) { return QStringLiteral("P%1").arg(seq); }

// ---- Code tables -----------------------------------------------------------------------------------------

struct CasoCodigo {
    // Production code as stored in COD_TIPO_PRODUCAO.
    const char* codigo;
    // Subtype written to COD_SUBTIPO_PRODUCAO, null when the case has none.
    QVariant subtipo;
    // Expected element name, which shows the kind the code is dispatched to.
    const char* elemento;
    // Attribute that holds the word: natureza, tipo or nivel depending on the kind.
    const char* atributo;
    const char* palavra;   // nullptr: attribute absent
};

// Every entry of the code tables, the codes just outside them, and the odd ones.
const std::vector<CasoCodigo>& casosCodigo()
{
    // A null QVariant, so cases without a subtype store a null column, not an empty text.
    static const QVariant n;
    // Both objects are static, so every call returns the same vector and index i matches seqs[i]
    // in the test. A code repeats when a second attribute or other subtypes are checked (133 with
    // 5 gives both natureza Livro and tipo Edição). Codes just outside a table, such as 113, 129,
    // 1A3, 2D7, 2A5 and 360, must leave the attribute out. The subtype 04 has a leading zero. 2E1
    // with no subtype still gets Outra, while 221 with none gets no natureza.
    static const std::vector<CasoCodigo> c = {
        {"111", n, "artigo_periodico", "natureza", "Trabalho Completo"},
        {"112", n, "artigo_periodico", "natureza", "Resumo"},
        {"113", n, "artigo_periodico", "natureza", nullptr},
        {"131", "1", "livro", "natureza", "Coletânea"},
        {"131", "2", "livro", "natureza", "Texto integral"},
        {"131", "3", "livro", "natureza", "Verbete"},
        {"131", "04", "livro", "natureza", "Outra"},
        {"131", "5", "livro", "natureza", nullptr},
        {"131", n, "livro", "natureza", nullptr},
        {"132", "1", "livro", "natureza", "Capítulo"},
        {"121", n, "trabalho_anais", "natureza", "Completo"},
        {"122", n, "trabalho_anais", "natureza", "Resumo"},
        {"129", n, "trabalho_anais", "natureza", nullptr},
        {"1A1", n, "traducao", "natureza", "Artigo"},
        {"1A2", n, "traducao", "natureza", "Livro"},
        {"1A9", n, "traducao", "natureza", "Outra"},
        {"1A3", n, "traducao", "natureza", nullptr},
        {"1B1", n, "partitura_musical", "natureza", "Canto"},
        {"1B2", n, "partitura_musical", "natureza", "Coral"},
        {"1B3", n, "partitura_musical", "natureza", "Orquestra"},
        {"1B9", n, "partitura_musical", "natureza", "Outra"},
        {"133", "5", "editoria", "natureza", "Livro"},
        {"133", "6", "editoria", "natureza", "Anais"},
        {"133", "7", "editoria", "natureza", "Catálogo"},
        {"133", "8", "editoria", "natureza", "Coletânea"},
        {"133", "9", "editoria", "natureza", "Enciclopédia"},
        {"133", "10", "editoria", "natureza", "Periódico"},
        {"133", "11", "editoria", "natureza", "Outra"},
        {"133", "4", "editoria", "natureza", nullptr},
        {"133", "5", "editoria", "tipo", "Edição"},
        {"2D1", n, "editoria", "natureza", "Livro"},
        {"2D2", n, "editoria", "natureza", "Anais"},
        {"2D3", n, "editoria", "natureza", "Catálogo"},
        {"2D4", n, "editoria", "natureza", "Coletânea"},
        {"2D5", n, "editoria", "natureza", "Enciclopédia"},
        {"2D6", n, "editoria", "natureza", "Periódico"},
        {"2D9", n, "editoria", "natureza", "Outra"},
        {"2D7", n, "editoria", "natureza", nullptr},
        {"2D7", n, "editoria", "tipo", "Editoração"},
        {"241", n, "servicos_tecnicos", "natureza", "Assessoria"},
        {"242", n, "servicos_tecnicos", "natureza", "Consultoria"},
        {"243", n, "servicos_tecnicos", "natureza", "Parecer"},
        {"244", n, "servicos_tecnicos", "natureza", "Elaboração de Projeto"},
        {"245", n, "servicos_tecnicos", "natureza", "Relatório Técnico"},
        {"246", n, "servicos_tecnicos", "natureza", "Serviços na área de saúde"},
        {"249", n, "servicos_tecnicos", "natureza", "Outra"},
        {"2A1", n, "cartas_mapas_similares", "natureza", "Aerofotograma"},
        {"2A2", n, "cartas_mapas_similares", "natureza", "Carta"},
        {"2A3", n, "cartas_mapas_similares", "natureza", "Fotograma"},
        {"2A4", n, "cartas_mapas_similares", "natureza", "Mapa"},
        {"2A9", n, "cartas_mapas_similares", "natureza", "Outra"},
        {"2A5", n, "cartas_mapas_similares", "natureza", nullptr},
        {"2B1", n, "curso_tec_curta_duracao", "nivel", "Extensão"},
        {"2B2", n, "curso_tec_curta_duracao", "nivel", "Aperfeioçoamento"},
        {"2B3", n, "curso_tec_curta_duracao", "nivel", "Especialização"},
        {"2B9", n, "curso_tec_curta_duracao", "nivel", "Outra"},
        {"211", n, "desenvolvimento_aplicativo", "natureza", "Computacional"},
        {"212", n, "desenvolvimento_aplicativo", "natureza", "Multimídia"},
        {"219", n, "desenvolvimento_aplicativo", "natureza", "Outra"},
        {"221", "12", "desenvolvimento_produto", "tipo", "Projeto"},
        {"222", "12", "desenvolvimento_produto", "tipo", "Projeto"},
        {"223", "12", "desenvolvimento_produto", "tipo", "Protótipo"},
        {"229", "12", "desenvolvimento_produto", "tipo", "Outro"},
        {"221", "12", "desenvolvimento_produto", "natureza", "Aparelho"},
        {"221", "13", "desenvolvimento_produto", "natureza", "Instrumento"},
        {"221", "14", "desenvolvimento_produto", "natureza", "Equipamento"},
        {"221", "15", "desenvolvimento_produto", "natureza", "Fármacos e similares"},
        {"221", "16", "desenvolvimento_produto", "natureza", "Outra"},
        {"221", n, "desenvolvimento_produto", "natureza", nullptr},
        {"231", n, "desenvolvimento_tecnica", "natureza", "Analítica"},
        {"232", n, "desenvolvimento_tecnica", "natureza", "Instrumental"},
        {"233", n, "desenvolvimento_tecnica", "natureza", "Pedagógica"},
        {"234", n, "desenvolvimento_tecnica", "natureza", "Processual"},
        {"235", n, "desenvolvimento_tecnica", "natureza", "Terapêutica"},
        {"239", n, "desenvolvimento_tecnica", "natureza", "Outra"},
        {"2E1", "17", "manutencao_obra_artistica", "tipo", "Conservação"},
        {"2E2", "17", "manutencao_obra_artistica", "tipo", "Restauração"},
        {"2E9", "17", "manutencao_obra_artistica", "tipo", "Outro"},
        {"2E1", "17", "manutencao_obra_artistica", "natureza", "Arquitetura"},
        {"2E1", "18", "manutencao_obra_artistica", "natureza", "Desenho"},
        {"2E1", "19", "manutencao_obra_artistica", "natureza", "Escultura"},
        {"2E1", "20", "manutencao_obra_artistica", "natureza", "Outra"},
        {"2E1", n, "manutencao_obra_artistica", "natureza", "Outra"},
        {"2G1", "24", "organizacao_evento", "tipo", "Concerto"},
        {"2G2", "24", "organizacao_evento", "tipo", "Concurso"},
        {"2G3", "24", "organizacao_evento", "tipo", "Congresso"},
        {"2G4", "24", "organizacao_evento", "tipo", "Exposição"},
        {"2G5", "24", "organizacao_evento", "tipo", "Festival"},
        {"2G9", "24", "organizacao_evento", "tipo", "Outro"},
        {"2G1", "24", "organizacao_evento", "natureza", "Curadoria"},
        {"2G1", "25", "organizacao_evento", "natureza", "Montagem"},
        {"2G1", "26", "organizacao_evento", "natureza", "Organização"},
        {"2G1", "27", "organizacao_evento", "natureza", "Museologia"},
        {"2G1", "28", "organizacao_evento", "natureza", "Outra"},
        {"2G1", "29", "organizacao_evento", "natureza", nullptr},
        {"2H1", n, "programa_tec_radio_tv", "natureza", "Entrevista"},
        {"2H2", n, "programa_tec_radio_tv", "natureza", "Mesa redonda"},
        {"2H3", n, "programa_tec_radio_tv", "natureza", "Comentário"},
        {"2H9", n, "programa_tec_radio_tv", "natureza", "Outra"},
        {"2J1", n, "apresentacao_trabalho", "natureza", "Comunicação"},
        {"2J2", n, "apresentacao_trabalho", "natureza", "Conferência"},
        {"2J3", n, "apresentacao_trabalho", "natureza", "Congresso"},
        {"2J4", n, "apresentacao_trabalho", "natureza", "Seminário"},
        {"2J5", n, "apresentacao_trabalho", "natureza", "Simpósio"},
        {"2J9", n, "apresentacao_trabalho", "natureza", "Outra"},
        {"311", n, "apresentacao_obra_artistica", "natureza", "Coreográfica"},
        {"312", n, "apresentacao_obra_artistica", "natureza", "Literária"},
        {"313", n, "apresentacao_obra_artistica", "natureza", "Musical"},
        {"314", n, "apresentacao_obra_artistica", "natureza", "Teatral"},
        {"319", n, "apresentacao_obra_artistica", "natureza", "Outra"},
        {"321", n, "arranjo_musical", "natureza", "Canto"},
        {"322", n, "arranjo_musical", "natureza", "Coral"},
        {"323", n, "arranjo_musical", "natureza", "Orquestra"},
        {"329", n, "arranjo_musical", "natureza", "Outra"},
        {"331", n, "composicao_musical", "natureza", "Canto"},
        {"332", n, "composicao_musical", "natureza", "Coral"},
        {"333", n, "composicao_musical", "natureza", "Orquestra"},
        {"339", n, "composicao_musical", "natureza", "Outra"},
        {"341", n, "curso_art_curta_duracao", "nivel", "Extensão"},
        {"342", n, "curso_art_curta_duracao", "nivel", "Aperfeiçoamento"},
        {"343", n, "curso_art_curta_duracao", "nivel", "Especialização"},
        {"349", n, "curso_art_curta_duracao", "nivel", "Outra"},
        {"351", n, "programa_art_radio_tv", "natureza", "Dança"},
        {"352", n, "programa_art_radio_tv", "natureza", "Música"},
        {"353", n, "programa_art_radio_tv", "natureza", "Teatro"},
        {"359", n, "programa_art_radio_tv", "natureza", "Outra"},
        {"361", n, "obra_artes_visuais", "natureza", "Cinema"},
        {"362", n, "obra_artes_visuais", "natureza", "Desenho"},
        {"363", n, "obra_artes_visuais", "natureza", "Escultura"},
        {"364", n, "obra_artes_visuais", "natureza", "Fotografia"},
        {"365", n, "obra_artes_visuais", "natureza", "Gravura"},
        {"366", n, "obra_artes_visuais", "natureza", "Instalação"},
        {"367", n, "obra_artes_visuais", "natureza", "Pintura"},
        {"368", n, "obra_artes_visuais", "natureza", "Televisão"},
        {"369", n, "obra_artes_visuais", "natureza", "Vídeo"},
        {"36A", n, "obra_artes_visuais", "natureza", "Outra"},
        {"360", n, "obra_artes_visuais", "natureza", nullptr},
        {"371", n, "sonoplastia", "natureza", "Cinema"},
        {"372", n, "sonoplastia", "natureza", "Música"},
        {"373", n, "sonoplastia", "natureza", "Rádio"},
        {"374", n, "sonoplastia", "natureza", "Televisão"},
        {"375", n, "sonoplastia", "natureza", "Teatro"},
        {"379", n, "sonoplastia", "natureza", "Outra"},
    };
    return c;
}

// Puts every case in one session with one export, then checks each production by its element name
// and by the attribute's word or its absence.
TEST(CodeTables, EveryKindsWordsFromItsCodes)
{
    Sessao s;
    std::vector<int> seqs;
    for (const CasoCodigo& c : casosCodigo())
        seqs.push_back(s.producao(QString::fromLatin1(c.codigo), {{"COD_SUBTIPO_PRODUCAO", c.subtipo}}));
    IXMLQuorel_docente raiz = exportaECarrega(s);
    for (std::size_t i = 0; i < seqs.size(); ++i) {
        const CasoCodigo& c = casosCodigo()[i];
        const TXMLNode p = producaoPorTitulo(raiz, titulo(seqs[i]));
        // ASSERT stops at the first production that is missing, since later checks would only
        // repeat the failure.
        ASSERT_TRUE(p) << c.codigo;
        EXPECT_EQ(p.NodeName(), QLatin1String(c.elemento)) << c.codigo;
        const QString atributo = QLatin1String(c.atributo);
        // A case with a word compares the text. A case without one asserts the attribute is absent
        // and prints any value that was written anyway.
        if (c.palavra)
            EXPECT_EQ(p.AttributeText(atributo), QString::fromUtf8(c.palavra))
                << c.codigo << "/" << c.subtipo.toString().toStdString() << " " << c.atributo;
        else
            EXPECT_FALSE(p.HasAttribute(atributo))
                << c.codigo << "/" << c.subtipo.toString().toStdString() << " " << c.atributo << "="
                << p.AttributeText(atributo).toStdString();
    }
}

// Checks that one free-text code from each family takes its natureza from TXT_TPO_COMPLEMENTAR
// instead of a table.
TEST(CodeTables, FreeTextNatures)
{
    Sessao s;
    for (const char* codigo : {"1Z1", "2C1", "2Z1", "3Z1"})
        s.producao(QString::fromLatin1(codigo), {{"TXT_TPO_COMPLEMENTAR", QStringLiteral("Natureza %1").arg(QLatin1String(codigo))}});
    IXMLQuorel_docente raiz = exportaECarrega(s);
    // The four productions get sequence numbers 1 to 4 in creation order, so the loop reaches each
    // of them by its default title.
    for (int seq = 1; seq <= 4; ++seq)
        EXPECT_TRUE(producaoPorTitulo(raiz, titulo(seq)).AttributeText(QStringLiteral("natureza")).startsWith(QStringLiteral("Natureza ")));
}

struct CasoTabela {
    const char* codigo;
    const char* texto;
};

// NomeMeio matches only the upper-case codes and gives an empty text for unknown, lower-case or
// empty codes. NomeIdioma gives Outro in those cases instead.
TEST(CodeTables, MediaAndLanguage)
{
    const std::vector<CasoTabela> meios = {{"F", "Filme"}, {"H", "Hipertexto"}, {"I", "Impresso"},
                                           {"D", "Meio digital"}, {"M", "Meio magnético"}, {"V", "Vários"},
                                           {"O", "Outros"}, {"X", ""}, {"f", ""}, {"", ""}};
    for (const CasoTabela& c : meios) EXPECT_EQ(NomeMeio(QString::fromLatin1(c.codigo)), QString::fromUtf8(c.texto)) << c.codigo;
    const std::vector<CasoTabela> idiomas = {{"PT", "Português"}, {"EN", "Inglês"}, {"DE", "Alemão"},
                                             {"ES", "Espanhol"}, {"FR", "Francês"}, {"IT", "Italiano"},
                                             {"LA", "Latim"}, {"RU", "Outro"}, {"pt", "Outro"}, {"", "Outro"}};
    for (const CasoTabela& c : idiomas) EXPECT_EQ(NomeIdioma(QString::fromLatin1(c.codigo)), QString::fromUtf8(c.texto)) << c.codigo;

    // In the file: a known code, an unknown one (written as the empty text), none (left out).
    Sessao s;
    // Both codes are known: M and DE must come out as their full names.
    const int conhecido = s.producao(QStringLiteral("111"), {{"TPO_MEIO", "M"}, {"COD_IDIOMA", "DE"}});
    // Both codes are unknown: divulgacao is still written but empty, while idioma becomes Outro.
    const int desconhecido = s.producao(QStringLiteral("111"), {{"TPO_MEIO", "X"}, {"COD_IDIOMA", "RU"}});
    // No medium and no language: both attributes are left out, unlike the unknown case above where
    // divulgacao is present.
    const int nenhum = s.producao(QStringLiteral("111"));
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(conhecido)).AttributeText(QStringLiteral("divulgacao")), QString::fromUtf8("Meio magnético"));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(conhecido)).AttributeText(QStringLiteral("idioma")), QString::fromUtf8("Alemão"));
    const TXMLNode d = producaoPorTitulo(raiz, titulo(desconhecido));
    ASSERT_TRUE(d.HasAttribute(QStringLiteral("divulgacao")));
    EXPECT_EQ(d.AttributeText(QStringLiteral("divulgacao")), QString());
    EXPECT_EQ(d.AttributeText(QStringLiteral("idioma")), QStringLiteral("Outro"));
    EXPECT_FALSE(producaoPorTitulo(raiz, titulo(nenhum)).HasAttribute(QStringLiteral("divulgacao")));
    EXPECT_FALSE(producaoPorTitulo(raiz, titulo(nenhum)).HasAttribute(QStringLiteral("idioma")));
}

// Name lookups ignore letter case and return the upper-case name, Outro for an unknown name and
// Não Informado for an empty one. Code lookups give MO for moçambique, 99 for a null name and ZZ
// for an unknown one.
TEST(CodeTables, AgencyCountryNames)
{
    const std::vector<CasoTabela> casos = {{"brasil", "BRASIL"}, {"Moçambique", "MOÇAMBIQUE"},
                                           {"estados unidos", "ESTADOS UNIDOS"}, {"Xanadu", "Outro"},
                                           {"", "Não Informado"}};
    for (const CasoTabela& c : casos) EXPECT_EQ(NomePaisNorva(QString::fromUtf8(c.codigo)), QString::fromUtf8(c.texto));
    EXPECT_EQ(CodigoPaisNorva(QString::fromUtf8("moçambique")), QStringLiteral("MO"));
    EXPECT_EQ(CodigoPaisNorva(QString()), QStringLiteral("99"));
    EXPECT_EQ(CodigoPaisNorva(QStringLiteral("Xanadu")), QStringLiteral("ZZ"));

    Sessao s;
    // The country is stored in lower case and written upper case as pais.
    const int livro = s.producao(QStringLiteral("131"), {{"DSC_ABREV", "brasil"}});
    // A book with no country gets no pais attribute at all.
    const int semPais = s.producao(QStringLiteral("131"));
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(livro)).AttributeText(QStringLiteral("pais")), QStringLiteral("BRASIL"));
    EXPECT_FALSE(producaoPorTitulo(raiz, titulo(semPais)).HasAttribute(QStringLiteral("pais")));
}

TEST(CodeTables, CountryLookupsAgreeWithTheDataModule)
{
    // The export looks the built-in list up itself (it also runs without the data modules);
    // both must give the same answers.
    TdtmDexModuloCDS_Clones modulo;
    // Beyond the edge inputs (null, unknown, lower case, a single letter), every name of the
    // module's list is tried as stored, in lower case and in upper case.
    QStringList nomes = {QString(), QStringLiteral("Xanadu"), QString::fromUtf8("moçambique"), QStringLiteral("M")};
    for (const auto& p : TdtmDexModuloCDS_Clones::PaisesNorva()) {
        const QString nome = QString::fromUtf8(p.descricao);
        nomes << nome << nome.toLower() << nome.toUpper();
    }
    for (const QString& nome : nomes) {
        // A failure prints the name, so any disagreement between the two lookups can be traced to
        // one entry.
        EXPECT_EQ(CodigoPaisNorva(nome), modulo.CodigoPaisNorva(nome)) << nome.toStdString();
        EXPECT_EQ(NomePaisNorva(nome), modulo.NomePaisNorva(nome)) << nome.toStdString();
    }
}

// Trunca keeps at most n characters and counts a character outside the basic plane once. DataISO
// turns dd/mm/yyyy into yyyy-mm-dd.
TEST(Helpers, TruncateAndIsoDates)
{
    EXPECT_EQ(Trunca(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(Trunca(QStringLiteral("ab"), 3), QStringLiteral("ab"));
    // Characters outside the basic plane (two UTF-16 units) count once and are never split.
    const QString clave = QString::fromUtf8("𝄞");
    EXPECT_EQ(Trunca(QStringLiteral("ab") + clave + QStringLiteral("cd"), 3), QStringLiteral("ab") + clave);
    EXPECT_EQ(Trunca(clave.repeated(5), 2), clave.repeated(2));
    // 245 letters and three two-unit characters cut at 246 keep the letters and one character, 247
    // UTF-16 units in all. Cutting by units would split that character.
    EXPECT_EQ(Trunca(QString(245, QLatin1Char('a')) + clave.repeated(3), 246), QString(245, QLatin1Char('a')) + clave);
    EXPECT_EQ(Trunca(QString(), 246), QString());
    EXPECT_EQ(DataISO(QStringLiteral("17/05/2003")), QStringLiteral("2003-05-17"));
    // A time after the date is dropped.
    EXPECT_EQ(DataISO(QStringLiteral("01/12/1999 10:20:30")), QStringLiteral("1999-12-01"));
    EXPECT_EQ(DataISO(QString()), QString());
    // DataISO throws plat::Exception on text already in ISO form, on an impossible day such as 31
    // February and on a negative year.
    EXPECT_THROW(DataISO(QStringLiteral("2003-05-17")), plat::Exception);
    EXPECT_THROW(DataISO(QStringLiteral("31/02/2003")), plat::Exception);
    EXPECT_THROW(DataISO(QStringLiteral("01/01/-0123")), plat::Exception);
    // A three-digit year keeps four digits, padded with a zero.
    EXPECT_EQ(DataISO(QStringLiteral("01/01/0999")), QStringLiteral("0999-01-01"));
}

// ---- Dispatch ------------------------------------------------------------------------------------------

QStringList ordem(const TXMLNode& raiz)
{
    QStringList saida;
    const TXMLNode producoes = raiz.FindChild(QStringLiteral("producao_intelectual"));
    if (!producoes) return saida;
    for (const TXMLNode& familia : producoes.ChildElements()) {
        saida << familia.NodeName() + QLatin1Char(':');
        for (const TXMLNode& p : familia.ChildElements())
            saida << p.NodeName() + QLatin1Char('=') + p.AttributeText(QStringLiteral("nome_producao"));
    }
    return saida;
}

// Families come out as bibliografica, artistica, tecnica, and kinds follow their family's order.
// Within the book kind the stored order holds (P4 before P8). Editoria lists the 133 production P6
// before the 2D1 production P1 even though P1 was stored first. P9 (1X1) appears nowhere.
TEST(Dispatch, GroupedByKindInTheFamilysOrder)
{
    Sessao s;
    s.producao(QStringLiteral("2D1"));   // P1
    s.producao(QStringLiteral("111"));   // P2
    s.producao(QStringLiteral("311"));   // P3
    s.producao(QStringLiteral("131"));   // P4
    s.producao(QStringLiteral("112"));   // P5
    s.producao(QStringLiteral("133"));   // P6
    s.producao(QStringLiteral("241"));   // P7
    s.producao(QStringLiteral("132"));   // P8
    s.producao(QStringLiteral("1X1"));   // P9: no kind of its family
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_EQ(ordem(raiz), (QStringList{"bibliografica:", "artigo_periodico=P2", "artigo_periodico=P5", "livro=P4",
                                        "livro=P8", "artistica:", "apresentacao_obra_artistica=P3", "tecnica:",
                                        "editoria=P6", "editoria=P1", "servicos_tecnicos=P7"}));
}

// A kind takes the codes that start with its prefix exactly as written: letter case counts,
// nothing is trimmed, a null code belongs to no kind; each kind keeps the stored order.
TEST(Dispatch, CodesAreMatchedByTheirPrefixAsWritten)
{
    Sessao s;
    s.producao(QStringLiteral("2D1"));                                       // P1
    s.producao(QStringLiteral("111"));                                       // P2
    s.producao(QStringLiteral("2d1"));                                       // P3: lower case
    s.producao(QString(), {{"COD_TIPO_PRODUCAO", QVariant()}});              // P4: null
    s.producao(QStringLiteral(" 111"));                                      // P5: leading space
    s.producao(QStringLiteral("1111"));                                      // P6
    s.producao(QStringLiteral("1331"), {{"COD_SUBTIPO_PRODUCAO", "7"}});    // P7
    s.producao(QStringLiteral("111"));                                       // P8
    s.producao(QStringLiteral("2D9"));                                       // P9
    s.producao(QStringLiteral("13"));                                        // P10: shorter than every prefix of its family
    IXMLQuorel_docente raiz = exportaECarrega(s);
    // P6 (1111) and P7 (1331) match through their 111 and 133 prefixes. P3, P4, P5 and P10 match
    // nothing and are dropped. No artistica entry appears because no artistic production matched.
    EXPECT_EQ(ordem(raiz), (QStringList{"bibliografica:", "artigo_periodico=P2", "artigo_periodico=P6",
                                        "artigo_periodico=P8", "tecnica:", "editoria=P7", "editoria=P1",
                                        "editoria=P9"}));
}

// A 133 row is a bibliographic code, yet it alone yields only the technical wrapper, and no empty
// bibliografica element is written.
TEST(Dispatch, AnEditedBookAloneRunsTheTechnicalFamilyOnly)
{
    Sessao s;
    s.producao(QStringLiteral("133"), {{"COD_SUBTIPO_PRODUCAO", "7"}});
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_EQ(ordem(raiz), (QStringList{"tecnica:", "editoria=P1"}));
}

// When no production matches any kind, the producao_intelectual wrapper itself is left out.
TEST(Dispatch, ProductionsOfNoKindLeaveNoWrapper)
{
    Sessao s;
    s.producao(QStringLiteral("1X1"));
    s.producao(QStringLiteral("4A1"));
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_FALSE(raiz.FindChild(QStringLiteral("producao_intelectual")));
}

// Each kind's contexto must equal its element's kind, except that the values 29 and 30 are
// expected swapped. Each element must be a child of its family's element, and the 30 kinds must
// carry 30 distinct tags.
TEST(Dispatch, EveryKindIsDescribedOnceWithItsElementsKindAndContext)
{
    QStringList visto;
    for (const TDescricaoFamilia* f : FamiliasProducao())
        for (const TDescricaoTipo* t : f->tipos) {
            visto << QLatin1String(t->elemento->tag);
            const int esperado = t->elemento->kind == 29 ? 30 : t->elemento->kind == 30 ? 29 : t->elemento->kind;
            EXPECT_EQ(t->contexto, esperado) << t->classe;
            // The element is one of the family's lists.
            EXPECT_TRUE(f->elemento->findChild(QLatin1String(t->elemento->tag))) << t->classe;
        }
    EXPECT_EQ(visto.size(), 30);
    EXPECT_EQ(QSet<QString>(visto.begin(), visto.end()).size(), 30);
    // The two short-course kinds stay apart.
    EXPECT_NE(&tecnica::TCursoCurtaDuracao(), &artistica::TCursoCurtaDuracao());
    EXPECT_EQ(QLatin1String(tecnica::TCursoCurtaDuracao().elemento->tag), QLatin1String("curso_tec_curta_duracao"));
    EXPECT_EQ(QLatin1String(artistica::TCursoCurtaDuracao().elemento->tag), QLatin1String("curso_art_curta_duracao"));
}

// ---- Detail rows -----------------------------------------------------------------------------------------

TEST(Details, OnlyTheProductionsOwnRowIsUsed)
{
    Sessao s;
    const int comDetalhe = s.producao(QStringLiteral("111"));
    s.detalhe(QStringLiteral("En_Artigo_Trabalho_RH"), comDetalhe,
              {{"TXT_TITULO_PERIODICO_PUBLIC", "Revista A"}, {"NRO_VOLUME", "3"}});
    const int semDetalhe = s.producao(QStringLiteral("111"));
    const int anais = s.producao(QStringLiteral("121"));
    s.detalhe(QStringLiteral("En_Artigo_Trabalho_RH"), anais, {{"TXT_TITULO_EVENTO", "Congresso"}});
    s.linhas(QStringLiteral("Producao_EdicaoAnais")).push_back({{"SEQ_PRODUCAO", anais}, {"EDICAO_ANAIS", "12"}});
    const int anaisSemEdicao = s.producao(QStringLiteral("121"));
    s.detalhe(QStringLiteral("En_Artigo_Trabalho_RH"), anaisSemEdicao, {{"TXT_TITULO_EVENTO", "Simpósio"}});
    const int partitura = s.producao(QStringLiteral("1B1"));
    IXMLQuorel_docente raiz = exportaECarrega(s);

    EXPECT_EQ(producaoPorTitulo(raiz, titulo(comDetalhe)).AttributeText(QStringLiteral("titulo_periodico")), QStringLiteral("Revista A"));
    const TXMLNode sem = producaoPorTitulo(raiz, titulo(semDetalhe));
    EXPECT_FALSE(sem.HasAttribute(QStringLiteral("titulo_periodico")));
    EXPECT_FALSE(sem.HasAttribute(QStringLiteral("volume")));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(anais)).AttributeText(QStringLiteral("edicao_evento")), QStringLiteral("12"));
    const TXMLNode semEdicao = producaoPorTitulo(raiz, titulo(anaisSemEdicao));
    EXPECT_EQ(semEdicao.AttributeText(QStringLiteral("nome_evento")), QString::fromUtf8("Simpósio"));
    EXPECT_FALSE(semEdicao.HasAttribute(QStringLiteral("edicao_evento")));
    // Fields without a row are null: texts written empty, the unchecked page count 0.
    EXPECT_EQ(atributos(producaoPorTitulo(raiz, titulo(partitura))),
              QStringLiteral("nome_producao=P5; ano_producao=2003; natureza=Canto; observacao=; formacao_instrumental=; "
                             "nome_editora=; cidade_editora=; num_paginas=0; num_catalogo="));
}

// With no detail row at all, only the common attributes are written. This differs from
// OnlyTheProductionsOwnRowIsUsed, where another production's row makes the empty detail attributes
// appear.
TEST(Details, AnEmptyDetailFileWritesNoDetailAttributes)
{
    Sessao s;
    const int partitura = s.producao(QStringLiteral("1B1"));
    const int sonoplastia = s.producao(QStringLiteral("371"));
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_EQ(atributos(producaoPorTitulo(raiz, titulo(partitura))),
              QStringLiteral("nome_producao=P1; ano_producao=2003; natureza=Canto; observacao="));
    EXPECT_EQ(atributos(producaoPorTitulo(raiz, titulo(sonoplastia))),
              QString::fromUtf8("nome_producao=P2; ano_producao=2003; natureza=Cinema; observacao="));
}

// With the edition table left out of the session, the export still reports no errors and the paper
// simply has no edicao_evento.
TEST(Details, MissingEditionFileMeansNoEdition)
{
    Sessao s;
    const int anais = s.producao(QStringLiteral("122"));
    s.detalhe(QStringLiteral("En_Artigo_Trabalho_RH"), anais, {{"TXT_TITULO_EVENTO", "Congresso"}});
    s.omite(QStringLiteral("Producao_EdicaoAnais"));
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_FALSE(producaoPorTitulo(raiz, titulo(anais)).HasAttribute(QStringLiteral("edicao_evento")));
}

// First and last chapter page, each possibly null, and the page count the output should show.
struct CasoCapitulo {
    QVariant inicial, final;
    const char* paginas;   // nullptr: absent
};

// With both pages the count is last - first + 1 (10 to 19 gives 10, 7 to 7 gives 1). With one page
// that page is the count, and with neither the attribute is left out.
TEST(Details, ChapterPageCount)
{
    const std::vector<CasoCapitulo> casos = {{"10", "19", "10"}, {QVariant(), "19", "19"}, {"10", QVariant(), "10"},
                                             {QVariant(), QVariant(), nullptr}, {"7", "7", "1"}};
    Sessao s;
    std::vector<int> seqs;
    for (const CasoCapitulo& c : casos) {
        seqs.push_back(s.producao(QStringLiteral("132")));
        s.detalhe(QStringLiteral("En_Livro_Capitulo_RH"), seqs.back(),
                  {{"NRO_PAGINA_INICIAL_CAP", c.inicial}, {"NRO_PAGINA_FINAL_CAP", c.final}});
    }
    // A whole book takes num_paginas straight from NRO_PAGINAS_LIVRO, with no arithmetic.
    const int livro = s.producao(QStringLiteral("131"));
    s.detalhe(QStringLiteral("En_Livro_Capitulo_RH"), livro, {{"NRO_PAGINAS_LIVRO", "320"}});
    IXMLQuorel_docente raiz = exportaECarrega(s);
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const TXMLNode p = producaoPorTitulo(raiz, titulo(seqs[i]));
        if (casos[i].paginas) EXPECT_EQ(p.AttributeText(QStringLiteral("num_paginas")), QLatin1String(casos[i].paginas)) << i;
        else EXPECT_FALSE(p.HasAttribute(QStringLiteral("num_paginas"))) << i;
    }
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(livro)).AttributeText(QStringLiteral("num_paginas")), QStringLiteral("320"));
}

// ---- Common attributes and edge cases -------------------------------------------------------------------

TEST(Edges, ObservationIsCutAt246)
{
    Sessao s;
    const QString longa = QString(300, QLatin1Char('a'));
    const int p = s.producao(QStringLiteral("111"), {{"TXT_OBSERVACAO", longa}});
    IXMLQuorel_docente raiz = exportaECarrega(s);
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(p)).AttributeText(QStringLiteral("observacao")), longa.left(246));

    // An emoji across the cut is kept whole: 245 letters and the emoji, no space in its place.
    Sessao t;
    // 245 letters plus ten emoji must cut to 245 letters plus one emoji, 246 characters counted as
    // UTF-32, 247 in UTF-16 units.
    const QString emoji = QString::fromUtf8("😀");
    const QString mista = QString(245, QLatin1Char('b')) + emoji.repeated(10);
    const int q = t.producao(QStringLiteral("111"), {{"TXT_OBSERVACAO", mista}});
    const QString escrita = producaoPorTitulo(exportaECarrega(t), titulo(q)).AttributeText(QStringLiteral("observacao"));
    EXPECT_EQ(escrita, QString(245, QLatin1Char('b')) + emoji);
    EXPECT_EQ(escrita.toStdU32String().size(), 246u);
}

// Authors keep the stored order and the professor (co-author 0) is skipped. A null order leaves
// ordem_autor out. A row for another sequence number (sem + 10, which no production has) is
// ignored.
TEST(Edges, AuthorsInStoredOrderWithoutTheProfessor)
{
    Sessao s;
    const int com = s.producao(QStringLiteral("111"));
    const int sem = s.producao(QStringLiteral("111"));
    s.autoria(com, 7, 2);
    s.autoria(com, 0, 1);          // the professor
    s.autoria(com, 5, QVariant()); // no order
    s.autoria(sem + 10, 9, 1);     // another production's row
    IXMLQuorel_docente raiz = exportaECarrega(s);
    QStringList autores;
    for (const TXMLNode& a : elementos(producaoPorTitulo(raiz, titulo(com)), QStringLiteral("autor"))) autores << atributos(a);
    EXPECT_EQ(autores, (QStringList{"id_autor=7; ordem_autor=2", "id_autor=5"}));
    EXPECT_TRUE(elementos(producaoPorTitulo(raiz, titulo(sem)), QStringLiteral("autor")).isEmpty());
    // Authors follow every attribute.
    const QList<TXMLNode> filhos = producaoPorTitulo(raiz, titulo(com)).ChildElements();
    // Exactly two child elements means the two authors are the only children of the production.
    EXPECT_EQ(filhos.size(), 2);
}

TEST(Edges, ArtisticKinds)
{
    Sessao s;
    struct Inedita { QVariant valor; const char* escrito; };
    // S gives Sim and N gives Não. Empty, null and unknown values all give the literal text Null.
    const std::vector<Inedita> ineditas = {{"S", "Sim"}, {"N", "Não"}, {QString(""), "Null"}, {QVariant(), "Null"}, {"X", "Null"}};
    std::vector<int> seqs;
    for (const Inedita& i : ineditas) {
        seqs.push_back(s.producao(QStringLiteral("313")));
        s.detalhe(QStringLiteral("En_Artistica_Demais"), seqs.back(),
                  {{"STA_OBRA_INEDITA", i.valor}, {"TXT_EXPOSICAO", "Obra de referência"}});
    }
    // Medium and URL are given, yet this programme kind never writes divulgacao or url.
    const int comData = s.producao(QStringLiteral("352"), {{"TPO_MEIO", "I"}, {"URL_PRODUCAO", "http://x"}});
    s.detalhe(QStringLiteral("En_Artistica_Demais"), comData, {{"DTA_EVENTO", QDateTime(QDate(2003, 5, 17), QTime(0, 0))}});
    // Without a date, data is still written but empty.
    const int semData = s.producao(QStringLiteral("352"));
    s.detalhe(QStringLiteral("En_Artistica_Demais"), semData, {{"TXT_EMISSORA", "TV"}});
    // A country on an arrangement is not written: the arrangement kind has no pais.
    const int arranjo = s.producao(QStringLiteral("321"), {{"DSC_ABREV", "Brasil"}});
    // The free-text artistic kind takes its natureza from TXT_TPO_COMPLEMENTAR and reads exposicao
    // from its detail row.
    const int outra = s.producao(QStringLiteral("3Z1"), {{"TXT_TPO_COMPLEMENTAR", "Performance"}});
    s.detalhe(QStringLiteral("En_Artistica_Demais"), outra, {{"TXT_EXPOSICAO", "Mostra"}});
    IXMLQuorel_docente raiz = exportaECarrega(s);

    for (std::size_t i = 0; i < ineditas.size(); ++i) {
        const TXMLNode p = producaoPorTitulo(raiz, titulo(seqs[i]));
        EXPECT_EQ(p.AttributeText(QStringLiteral("obra_inedita")), QString::fromUtf8(ineditas[i].escrito)) << i;
        EXPECT_EQ(p.AttributeText(QStringLiteral("obra_referencia")), QString::fromUtf8("Obra de referência"));
    }
    const TXMLNode programa = producaoPorTitulo(raiz, titulo(comData));
    EXPECT_EQ(programa.AttributeText(QStringLiteral("data")), QStringLiteral("2003-05-17"));
    EXPECT_FALSE(programa.HasAttribute(QStringLiteral("divulgacao")));
    EXPECT_FALSE(programa.HasAttribute(QStringLiteral("url")));
    ASSERT_TRUE(producaoPorTitulo(raiz, titulo(semData)).HasAttribute(QStringLiteral("data")));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(semData)).AttributeText(QStringLiteral("data")), QString());
    EXPECT_FALSE(producaoPorTitulo(raiz, titulo(arranjo)).HasAttribute(QStringLiteral("pais")));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(outra)).AttributeText(QStringLiteral("exposicao")), QStringLiteral("Mostra"));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(outra)).AttributeText(QStringLiteral("natureza")), QStringLiteral("Performance"));
}

// Null URLs differ by kind: a service writes an empty url, a map leaves it out. An empty
// STA_ITINERANTE gives Não, S gives Sim and N gives Não.
TEST(Edges, TechnicalKinds)
{
    Sessao s;
    const int servico = s.producao(QStringLiteral("241"));   // null URL: written empty
    const int mapa = s.producao(QStringLiteral("2A1"));      // null URL: left out
    const int itinerante = s.producao(QStringLiteral("2G1"), {{"COD_SUBTIPO_PRODUCAO", "24"}});
    s.detalhe(QStringLiteral("En_Produto_Processo_RH"), itinerante, {{"STA_ITINERANTE", QString("")}, {"STA_CATALOGO", "S"}});
    const int itinerante2 = s.producao(QStringLiteral("2G1"), {{"COD_SUBTIPO_PRODUCAO", "24"}});
    s.detalhe(QStringLiteral("En_Produto_Processo_RH"), itinerante2, {{"STA_ITINERANTE", "S"}, {"STA_CATALOGO", "N"}});
    const int radio = s.producao(QStringLiteral("2H1"), {{"TPO_MEIO", "I"}, {"URL_PRODUCAO", "http://x"}});
    s.detalhe(QStringLiteral("En_Produto_Processo_RH"), radio, {{"DTA_APRESENTACAO", QDateTime(QDate(2003, 2, 1), QTime(0, 0))}});
    // Code 133 with subtype 7 reads the book table and writes tipo Edição. Code 2D3 reads the
    // product table, writes tipo Editoração and adds instituicao_promotora. The attribute order is
    // fixed, as the expected strings show.
    const int editada = s.producao(QStringLiteral("133"), {{"COD_SUBTIPO_PRODUCAO", "7"}});
    s.detalhe(QStringLiteral("En_Livro_Capitulo_RH"), editada,
              {{"NRO_PAGINAS_LIVRO", "200"}, {"TXT_CIDADE_EDITORA", "Recife"}, {"TXT_EDITORA", "Ed. Livro"}});
    const int editorada = s.producao(QStringLiteral("2D3"));
    s.detalhe(QStringLiteral("En_Produto_Processo_RH"), editorada,
              {{"NRO_PAGINAS", 80}, {"TXT_CIDADE", "Natal"}, {"NME_INST_PROMOTORA_FINANC", "Museu"}, {"TXT_EDITORA", "Ed. Técnica"}});
    IXMLQuorel_docente raiz = exportaECarrega(s);

    ASSERT_TRUE(producaoPorTitulo(raiz, titulo(servico)).HasAttribute(QStringLiteral("url")));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(servico)).AttributeText(QStringLiteral("url")), QString());
    EXPECT_FALSE(producaoPorTitulo(raiz, titulo(mapa)).HasAttribute(QStringLiteral("url")));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(itinerante)).AttributeText(QStringLiteral("itinerante")), QString::fromUtf8("Não"));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(itinerante)).AttributeText(QStringLiteral("catalogo")), QStringLiteral("Sim"));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(itinerante2)).AttributeText(QStringLiteral("itinerante")), QStringLiteral("Sim"));
    EXPECT_EQ(producaoPorTitulo(raiz, titulo(itinerante2)).AttributeText(QStringLiteral("catalogo")), QString::fromUtf8("Não"));
    const TXMLNode programa = producaoPorTitulo(raiz, titulo(radio));
    EXPECT_EQ(programa.AttributeText(QStringLiteral("data")), QStringLiteral("2003-02-01"));
    EXPECT_FALSE(programa.HasAttribute(QStringLiteral("divulgacao")));
    EXPECT_FALSE(programa.HasAttribute(QStringLiteral("url")));
    EXPECT_EQ(atributos(producaoPorTitulo(raiz, titulo(editada))),
              QString::fromUtf8("nome_producao=P6; ano_producao=2003; tipo=Edição; natureza=Catálogo; observacao=; "
                                "num_paginas=200; cidade=Recife; editora=Ed. Livro"));
    EXPECT_EQ(atributos(producaoPorTitulo(raiz, titulo(editorada))),
              QString::fromUtf8("nome_producao=P7; ano_producao=2003; tipo=Editoração; natureza=Catálogo; observacao=; "
                                "num_paginas=80; instituicao_promotora=Museu; cidade=Natal; editora=Ed. Técnica"));
}

// Straight and curly double quotes in the title become single quotes, while the natureza text
// keeps them unchanged.
TEST(Edges, QuotesAreReplacedOnlyWhereValuesAreChecked)
{
    Sessao s;
    const int p = s.producao(QStringLiteral("1Z1"), {{"TXT_TITULO_PRODUCAO", QString::fromUtf8("O \"grande\" “livro”")},
                                                     {"TXT_TPO_COMPLEMENTAR", QString::fromUtf8("\"Zine\" “x”")}});
    (void)p;
    IXMLQuorel_docente raiz = exportaECarrega(s);
    // value(0) gives an empty node when no such element exists, so the checks below fail instead
    // of reading past the list.
    const TXMLNode outra = elementos(raiz, QStringLiteral("outra_producao_bibliografica")).value(0);
    EXPECT_EQ(outra.AttributeText(QStringLiteral("nome_producao")), QString::fromUtf8("O 'grande' 'livro'"));
    EXPECT_EQ(outra.AttributeText(QStringLiteral("natureza")), QString::fromUtf8("\"Zine\" “x”"));
}

} // namespace
