// Delivery files of small sessions compared byte for byte with reviewed copies
// (tests/export/golden), and checked against the delivery file's XSD.
// DEX_UPDATE_GOLDEN=1 rewrites the copies from the current output.
#include "ExportFixture.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace exportfixture;

namespace {

// Gives midnight of the given day as a QDateTime, the type the date columns of detail rows take;
// the export writes it as an ISO date, so dia(2003, 5, 17) comes out as 2003-05-17.
const QDateTime dia(int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(0, 0)); }

// General data only: other activities, training and co-authors, no production written.
void sessaoGeral(Sessao& s)
{
    // The first activity row fills every column and the second leaves the identifiers and sequence
    // numbers out and gives Cod_UF as an empty text, so the file holds both absent and empty
    // values. The comment texts carry &, < and >, which the writer has to escape for the file to
    // stay valid XML and equal to its golden copy.
    s.linhas(QStringLiteral("Fl_Outra_Atuacao")) = {
        {{"NRO_ID_TARQ", "7730512946813827"}, {"SEQ_ATIVIDADE", 2}, {"SEQ_FUNCAO_ATIV", 4}, {"ANO_BASE", "2003"},
         {"IdLocal_Atividade", "1"}, {"IdTipo_Atividade", "12"}, {"Dsc_Pais", "Brasil"}, {"Cod_UF", "MG"},
         {QString::fromUtf8("Comentário"), QString::fromUtf8("Coordenação do colegiado & comissões")}},
        {{"IdLocal_Atividade", "3"}, {"IdTipo_Atividade", "2"}, {"Dsc_Pais", QString::fromUtf8("França")},
         {"Cod_UF", QString("")}, {QString::fromUtf8("Comentário"), "Professor visitante <CNRS>"}}};
    // The second training row has no start or end year and an empty start month. Its output shows
    // how missing and empty period fields are written.
    s.linhas(QStringLiteral("En_Treinamento")) = {
        {{"SEQ_TREINAMENTO", "1"}, {"COD_AREA_CONHEC", "10300007"}, {"ANO_INIC", "2003"}, {"MES_INI", "2"},
         {"ANO_FIM", "2003"}, {"MES_FIM", "7"}, {"COD_NIVEL_FORM", "5"}, {"SGL_INST", "INRIA"},
         {"NME_INST", "Institut National de Recherche"}, {"DSC_ABREV", QString::fromUtf8("França")}},
        {{"SEQ_TREINAMENTO", "2"}, {"COD_AREA_CONHEC", "10303006"}, {"MES_INI", QString("")}, {"MES_FIM", "11"},
         {"COD_NIVEL_FORM", "7"}, {"SGL_INST", "UFVA"}, {"NME_INST", "Universidade Federal do Vale das Anhumas"},
         {"DSC_ABREV", "Brasil"}}};
    // The selected productions point at sequence numbers 1 and 2, which no production row of this
    // session has. The authorship rows below use the same two numbers.
    s.linhas(QStringLiteral("Fl_Producoes_Selecionadas")) = {{{"SEQ_PRODUCAO", 1}}, {{"SEQ_PRODUCAO", 2}}};
    // autoria takes the production, the co-author number and the order. Co-author 0 is the
    // professor, whom author lists leave out, and 21 and 22 match the SEQ_COAUTOR rows below.
    s.autoria(1, 21, 1);
    s.autoria(1, 0, 2);
    s.autoria(2, 22, 1);
    // The first co-author has an empty citation name and the second a filled one, so both forms
    // reach the file.
    s.linhas(QStringLiteral("En_CoAutor")) = {
        {{"SEQ_COAUTOR", 21}, {"NME_COAUTOR", QString::fromUtf8("João Pedro de Souza Filho")},
         {"NME_CITACAO_BIBLIOGRAFICA", QString("")}, {"Dsc_PaisNascimento", "Brasil"}, {"Num_Documento", "52998224725"}},
        {{"SEQ_COAUTOR", 22}, {"NME_COAUTOR", "Lucia Fernandez"}, {"NME_CITACAO_BIBLIOGRAFICA", "FERNANDEZ, L."},
         {"Dsc_PaisNascimento", "Argentina"}, {"Num_Documento", "AR778812"}}};
}

// Gives production seq three authorship rows: co-author 21 at order 1, the professor (0) at order
// 2 and co-author 22 at order 3. Orders are written as stored, so an exported list reads 21 with
// order 1 and then 22 with order 3, keeping the gap left by the professor.
void coautores(Sessao& s, int seq)
{
    s.autoria(seq, 21, 1);
    s.autoria(seq, 0, 2);
    s.autoria(seq, 22, 3);
}

// Builds one production for each of several bibliographic kinds, each with the detail row its kind
// reads. producao returns the sequence number that detalhe and coautores then attach to, so every
// detail call has to use the p from the producao call just before it.
void sessaoBibliografica(Sessao& s)
{
    // Articles, proceedings papers, translations, scores and the other kinds here all read their
    // detail row from this one table. Only books and chapters read En_Livro_Capitulo_RH.
    const QString artigoTrabalho = QStringLiteral("En_Artigo_Trabalho_RH");
    // The title carries straight double quotes and accented letters, and this production also
    // fills the common attributes observation, URL, medium, language and country.
    int p = s.producao(QStringLiteral("111"), {{"TXT_TITULO_PRODUCAO", QString::fromUtf8("Busca fonética de nomes \"próprios\"")},
                                               {"COD_IDIOMA", "PT"}, {"TPO_MEIO", "I"}, {"URL_PRODUCAO", "http://revista.br/a1"},
                                               {"TXT_OBSERVACAO", QString::fromUtf8("Qualis A")}, {"DSC_ABREV", "Brasil"}});
    s.detalhe(artigoTrabalho, p, {{"TXT_TITULO_PERIODICO_PUBLIC", "Revista Brasileira de Computação"}, {"NRO_VOLUME", "12"},
                                  {"NRO_FASCICULO", "3"}, {"NRO_SERIE", "1"}, {"NRO_PAGINA_INICIAL", "45"},
                                  {"NRO_PAGINA_FINAL", "60"}, {"TXT_ISSN_ISBN", "0104-6500"}, {"TXT_EDITORA", "SBC"}});
    // Gives the article its three authors.
    coautores(s, p);
    // Code 131 with subtype 2 is a book whose natureza is Texto integral, as the code-table test
    // checks.
    p = s.producao(QStringLiteral("131"), {{"COD_SUBTIPO_PRODUCAO", "2"}, {"DSC_ABREV", "Portugal"}, {"COD_IDIOMA", "PT"},
                                           {"TPO_MEIO", "I"}});
    s.detalhe(QStringLiteral("En_Livro_Capitulo_RH"), p,
              {{"TXT_TITULO_LIVRO_CAP", "Algoritmos em grafos"}, {"NRO_EDICAO_LIVRO", "2"}, {"TXT_EDITORA", "Almedina"},
               {"TXT_CIDADE_EDITORA", "Coimbra"}, {"NRO_PAGINAS_LIVRO", "412"}, {"TXT_ISBN", "972-40-1234-5"}});
    // Code 132 with no subtype still lands in the book list. Its detail row gives first and last
    // chapter page, from which the page count is derived: 130 - 101 + 1 = 30.
    p = s.producao(QStringLiteral("132"), {{"COD_IDIOMA", "EN"}, {"TPO_MEIO", "D"}, {"DSC_ABREV", "Estados Unidos"}});
    s.detalhe(QStringLiteral("En_Livro_Capitulo_RH"), p,
              {{"TXT_TITULO_LIVRO_CAP", "Handbook of Phonetic Search"}, {"TXT_ORGANIZADORES", "SMITH, J.; DOE, A."},
               {"TXT_EDITORA", "Springer"}, {"TXT_CIDADE_EDITORA", "New York"}, {"NRO_PAGINA_INICIAL_CAP", "101"},
               {"NRO_PAGINA_FINAL_CAP", "130"}, {"NRO_VOLUME", "2"}});
    coautores(s, p);
    // Code 121 is a proceedings paper whose natureza is Completo. Medium H is written as
    // Hipertexto.
    p = s.producao(QStringLiteral("121"), {{"COD_IDIOMA", "ES"}, {"TPO_MEIO", "H"}, {"DSC_ABREV", "Argentina"}});
    s.detalhe(artigoTrabalho, p, {{"TXT_TITULO_PERIODICO_PUBLIC", "Anales del CLEI"}, {"NRO_PAGINA_INICIAL", "1"},
                                  {"NRO_PAGINA_FINAL", "12"}, {"TXT_TITULO_EVENTO", "Conferencia Latinoamericana de Informática"},
                                  {"TXT_CIDADE_EVENTO", "La Plata"}, {"TXT_ISSN_ISBN", "987-9495-01-1"}});
    // The edition row is keyed by SEQ_PRODUCAO, so p here must still be the proceedings paper from
    // the call above. It comes out as edicao_evento, and a paper without such a row gets no
    // edicao_evento at all.
    s.linhas(QStringLiteral("Producao_EdicaoAnais")).push_back({{"SEQ_PRODUCAO", p}, {"EDICAO_ANAIS", "XXIX"}});
    // Code 1A2 is a translation whose natureza is Livro.
    p = s.producao(QStringLiteral("1A2"), {{"COD_IDIOMA", "PT"}, {"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "I"}});
    s.detalhe(artigoTrabalho, p, {{"NME_AUTOR_TRADUZIDO", "Donald E. Knuth"}, {"TXT_TITULO_OBRA_ORIGINAL", "Literate Programming"},
                                  {"COD_IDIOMA_OBRA_ORIGINAL", "EN"}, {"TXT_EDITORA", "Editora UFVA"},
                                  {"TXT_CIDADE_EDITORA", "Anhumas"}, {"NRO_REVISAO", "1"}, {"NRO_PAGINA_FINAL", "368"}});
    // Code 1B3 is a score whose natureza is Orquestra.
    p = s.producao(QStringLiteral("1B3"), {{"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "I"}});
    s.detalhe(artigoTrabalho, p, {{"TXT_FORMACAO_INSTRUMENTAL", "Orquestra de \"câmara\""}, {"TXT_EDITORA", "Irmãos Vitale"},
                                  {"TXT_CIDADE_EDITORA", QString::fromUtf8("São Paulo")}, {"NRO_PAGINA_FINAL", "24"},
                                  {"TXT_ISSN_ISBN", "IV-2003-17"}});
    // DTA_PUBLICACAO goes in as a midnight QDateTime from dia.
    p = s.producao(QStringLiteral("141"), {{"COD_IDIOMA", "PT"}, {"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "I"}});
    s.detalhe(artigoTrabalho, p, {{"TXT_TITULO_PERIODICO_PUBLIC", "Folha do Vale"}, {"DTA_PUBLICACAO", dia(2003, 5, 17)},
                                  {"NRO_PAGINA_INICIAL", "4"}, {"NRO_PAGINA_FINAL", "5"}, {"TXT_CIDADE_EVENTO", "Anhumas"}});
    // Code 1Z9 takes its natureza from TXT_TPO_COMPLEMENTAR. The 300-letter observation is cut to
    // 246 characters, so the golden copy holds only the first 246.
    p = s.producao(QStringLiteral("1Z9"), {{"TXT_TPO_COMPLEMENTAR", "Boletim \"técnico\""}, {"COD_IDIOMA", "FR"},
                                           {"DSC_ABREV", QString::fromUtf8("França")}, {"TPO_MEIO", "V"},
                                           {"URL_PRODUCAO", "http://hal.fr/b"}, {"TXT_OBSERVACAO", QString(300, QLatin1Char('o'))}});
    s.detalhe(artigoTrabalho, p, {{"TXT_EDITORA", "HAL"}, {"TXT_CIDADE_EDITORA", "Paris"}, {"NRO_PAGINA_FINAL", "18"},
                                  {"TXT_ISSN_ISBN", "hal-0042"}});
    coautores(s, p);
}

// Builds one production for each of many technical kinds, most with a detail row in
// En_Produto_Processo_RH. Code 133 reads the book table yet is exported in the technical family.
void sessaoTecnica(Sessao& s)
{
    const QString produto = QStringLiteral("En_Produto_Processo_RH");
    // Code 2D2 is an editoria entry whose natureza is Anais.
    int p = s.producao(QStringLiteral("2D2"), {{"COD_IDIOMA", "PT"}, {"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "I"}});
    s.detalhe(produto, p, {{"NRO_PAGINAS", 310}, {"NME_INST_PROMOTORA_FINANC", "SBC"}, {"TXT_CIDADE", "Anhumas"},
                           {"TXT_EDITORA", "Editora SBC"}});
    // Code 133 with subtype 8 is written as editoria under the technical family, with natureza
    // Coletânea and its pages, city and publisher taken from the book table.
    p = s.producao(QStringLiteral("133"), {{"COD_SUBTIPO_PRODUCAO", "8"}, {"COD_IDIOMA", "PT"}, {"DSC_ABREV", "Brasil"}});
    s.detalhe(QStringLiteral("En_Livro_Capitulo_RH"), p, {{"NRO_PAGINAS_LIVRO", "250"}, {"TXT_CIDADE_EDITORA", "Recife"},
                                                          {"TXT_EDITORA", "Editora Universitária"}});
    coautores(s, p);
    // Code 242 is a technical service whose natureza is Consultoria. Medium O is written as
    // Outros.
    p = s.producao(QStringLiteral("242"), {{"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "O"}});
    s.detalhe(produto, p, {{"TXT_FINALIDADE", "Consultoria à prefeitura"}, {"NRO_DURACAO", 6}, {"NRO_PAGINAS", 40},
                           {"TPO_DISPONIBILIDADE", "Restrita"}, {"NME_INST_PROMOTORA_FINANC", "Prefeitura de Anhumas"},
                           {"TXT_CIDADE", "Anhumas"}});
    // Code 2A4 is a map. This kind writes url only when a URL is given, and a null URL leaves the
    // attribute out.
    p = s.producao(QStringLiteral("2A4"), {{"TPO_MEIO", "D"}, {"URL_PRODUCAO", "http://mapas.br/1"}});
    s.detalhe(produto, p, {{"TXT_TEMA", "Bacia do Rio Anhumas"}, {"TXT_TECNICA", "Geoprocessamento"},
                           {"TXT_FINALIDADE", "Planejamento"}, {"TXT_AREA_REPRESENTADA", "Vale das Anhumas"},
                           {"NME_INST_PROMOTORA_FINANC", "FAPEMIG"}});
    // Code 2B2 is a technical short course, and for this kind the table's word goes into nivel
    // instead of natureza.
    p = s.producao(QStringLiteral("2B2"), {{"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "I"}});
    s.detalhe(produto, p, {{"TPO_PARTICIPACAO_AUTORES", "Docente"}, {"NRO_DURACAO", 40},
                           {"NME_INST_PROMOTORA_FINANC", "UFVA"}, {"TXT_LOCAL", "Campus I"}, {"TXT_CIDADE", "Anhumas"}});
    // Code 211 is an application whose natureza is Computacional.
    p = s.producao(QStringLiteral("211"), {{"TPO_MEIO", "D"}, {"URL_PRODUCAO", "http://software.br"}});
    s.detalhe(produto, p, {{"TXT_FINALIDADE", "Busca"}, {"TXT_PLATAFORMA", "Linux"}, {"TXT_AMBIENTE", "C++"},
                           {"STA_REGISTRO", "S"}, {"TPO_DISPONIBILIDADE", "Irrestrita"}, {"NME_INST_PROMOTORA_FINANC", "CNPq"}});
    // Code 2C1 takes its natureza from TXT_TPO_COMPLEMENTAR, here Apostila. Its detail row fills a
    // single column.
    p = s.producao(QStringLiteral("2C1"), {{"TXT_TPO_COMPLEMENTAR", "Apostila"}, {"TPO_MEIO", "I"}});
    s.detalhe(produto, p, {{"TXT_FINALIDADE", "Ensino de grafos"}});
    // Code 223 with subtype 14 writes tipo Protótipo and natureza Equipamento: the code picks the
    // tipo and the subtype picks the natureza.
    p = s.producao(QStringLiteral("223"), {{"COD_SUBTIPO_PRODUCAO", "14"}, {"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "V"}});
    s.detalhe(produto, p, {{"TXT_FINALIDADE", "Medição"}, {"STA_REGISTRO", "N"}, {"TPO_DISPONIBILIDADE", "Restrita"},
                           {"NME_INST_PROMOTORA_FINANC", "FINEP"}, {"TXT_CIDADE", "Anhumas"}});
    // Code 235 is a technique whose natureza is Terapêutica. It has no medium, so divulgacao is
    // left out.
    p = s.producao(QStringLiteral("235"), {{"DSC_ABREV", "Brasil"}});
    s.detalhe(produto, p, {{"TXT_FINALIDADE", "Reabilitação"}, {"TPO_DISPONIBILIDADE", "Irrestrita"},
                           {"NME_INST_PROMOTORA_FINANC", "SUS"}, {"TXT_CIDADE", "Anhumas"}});
    // Code 2E2 with subtype 19 writes tipo Restauração and natureza Escultura.
    p = s.producao(QStringLiteral("2E2"), {{"COD_SUBTIPO_PRODUCAO", "19"}, {"DSC_ABREV", "Brasil"}});
    s.detalhe(produto, p, {{"TXT_NOME_OBRA", "Profeta Daniel"}, {"TXT_AUTOR_OBRA", "Aleijadinho"}, {"ANO_OBRA", "1805"},
                           {"TPO_ACERVO", "Público"}, {"TXT_LOCAL", "Santuário"}, {"TXT_CIDADE", "Congonhas"}});
    p = s.producao(QStringLiteral("2F1"), {{"TPO_MEIO", "O"}});
    s.detalhe(produto, p, {{"TXT_FINALIDADE", "Exposição"}, {"TXT_AREA_REPRESENTADA", "Centro histórico"},
                           {"TXT_MAT_EMPREGADO", "Madeira"}, {"NME_INST_PROMOTORA_FINANC", "IPHAN"}});
    // Code 2G3 with subtype 26 writes tipo Congresso and natureza Organização. STA_CATALOGO S
    // becomes Sim and STA_ITINERANTE N becomes Não.
    p = s.producao(QStringLiteral("2G3"), {{"COD_SUBTIPO_PRODUCAO", "26"}, {"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "H"}});
    s.detalhe(produto, p, {{"NME_INST_PROMOTORA_FINANC", "SBC"}, {"NRO_DURACAO", 5}, {"STA_ITINERANTE", "N"},
                           {"STA_CATALOGO", "S"}, {"TXT_LOCAL", "Centro de Convenções"}, {"TXT_CIDADE", "Anhumas"}});
    coautores(s, p);
    // Code 2H1 is a programme whose natureza is Entrevista. This kind never writes divulgacao or
    // url, so medium F does not reach the file.
    p = s.producao(QStringLiteral("2H1"), {{"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "F"}});
    s.detalhe(produto, p, {{"TXT_EMISSORA", "TV Anhumas"}, {"TXT_TEMA", "Ciência"}, {"DTA_APRESENTACAO", dia(2003, 10, 2)},
                           {"NRO_DURACAO", 30}, {"TXT_CIDADE", "Anhumas"}});
    p = s.producao(QStringLiteral("2I1"), {{"COD_IDIOMA", "PT"}, {"TPO_MEIO", "D"}});
    s.detalhe(produto, p, {{"TXT_PROJETO_PESQUISA", "Nomes no Brasil"}, {"NRO_PAGINAS", 55},
                           {"TPO_DISPONIBILIDADE", "Irrestrita"}, {"NME_INST_PROMOTORA_FINANC", "FAPEMIG"}});
    // Code 2J2 is a presentation whose natureza is Conferência.
    p = s.producao(QStringLiteral("2J2"), {{"COD_IDIOMA", "EN"}, {"DSC_ABREV", "Estados Unidos"}, {"TPO_MEIO", "O"}});
    s.detalhe(produto, p, {{"NME_EVENTO", "ACM SIGIR"}, {"NME_INST_PROMOTORA_FINANC", "ACM"}, {"TXT_LOCAL", "Hotel"},
                           {"TXT_CIDADE", "Toronto"}});
    // Code 2Z9 takes its natureza from TXT_TPO_COMPLEMENTAR.
    p = s.producao(QStringLiteral("2Z9"), {{"TXT_TPO_COMPLEMENTAR", "Parecer ad hoc"}, {"DSC_ABREV", "Brasil"}});
    s.detalhe(produto, p, {{"TXT_FINALIDADE", "Avaliação"}, {"NME_INST_PROMOTORA_FINANC", "CAPES"},
                           {"TXT_LOCAL", "Brasília"}, {"TXT_CIDADE", "Brasília"}});
}

// Builds one production for each of several artistic kinds. Every detail row goes in
// En_Artistica_Demais.
void sessaoArtistica(Sessao& s)
{
    const QString artistica = QStringLiteral("En_Artistica_Demais");
    // Code 313 is a musical presentation. STA_OBRA_INEDITA S is written as Sim, and the empty
    // TXT_PREMIACAO tests an empty award text.
    int p = s.producao(QStringLiteral("313"), {{"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "O"}, {"URL_PRODUCAO", "http://concerto.br"}});
    s.detalhe(artistica, p, {{"TPO_EVENTO", "Concerto"}, {"TPO_ATIV_AUTORES", "Regente"}, {"STA_OBRA_INEDITA", "S"},
                             {"TXT_PREMIACAO", QString("")}, {"TXT_EXPOSICAO", "Sinfonia n. 9"},
                             {"TXT_AUTOR_OBRA_REF", "Beethoven"}, {"ANO_OBRA_REF", "1824"}, {"NRO_DURACAO", 70},
                             {"NME_INST_PROMOTORA", "Orquestra do Vale"}, {"TXT_LOCAL_EVENTO", "Teatro Municipal"},
                             {"TXT_CIDADE", "Anhumas"}});
    coautores(s, p);
    // Code 322 is a musical arrangement whose natureza is Coral.
    p = s.producao(QStringLiteral("322"), {{"TPO_MEIO", "I"}});
    s.detalhe(artistica, p, {{"TXT_AUTOR_OBRA_REF", "Villa-Lobos"}, {"ANO_OBRA_REF", "1930"},
                             {"TXT_FORMACAO_INSTRUMENTAL", "Coro misto"}, {"TXT_CATALOGO_REGISTRO", "EDA-1"}});
    // Code 331 is a composition whose natureza is Canto.
    p = s.producao(QStringLiteral("331"), {{"TPO_MEIO", "I"}});
    s.detalhe(artistica, p, {{"TXT_FORMACAO_INSTRUMENTAL", "Voz e piano"}, {"NRO_PAGINAS", 12},
                             {"TXT_CATALOGO_REGISTRO", "EDA-2"}, {"TXT_PREMIACAO", "Prêmio Funarte"}});
    // Code 342 is an artistic short course written with nivel Aperfeiçoamento, kept apart from the
    // technical short course.
    p = s.producao(QStringLiteral("342"), {{"DSC_ABREV", "Brasil"}, {"TPO_MEIO", "I"}});
    s.detalhe(artistica, p, {{"NRO_DURACAO", 20}, {"NME_INST_PROMOTORA", "Festival de Inverno"},
                             {"TXT_LOCAL_EVENTO", "Escola de Música"}, {"TXT_CIDADE", "Diamantina"}});
    // Code 352 is a programme whose natureza is Música. DTA_EVENTO is written as the ISO data
    // attribute.
    p = s.producao(QStringLiteral("352"), {{"DSC_ABREV", "Brasil"}});
    s.detalhe(artistica, p, {{"TXT_EMISSORA", "Rádio Cultura"}, {"DTA_EVENTO", dia(2003, 5, 17)}, {"NRO_DURACAO", 60},
                             {"TXT_CIDADE", "Anhumas"}});
    // Code 36A is the visual-arts kind whose natureza is Outra.
    p = s.producao(QStringLiteral("36A"), {{"TPO_MEIO", "O"}});
    s.detalhe(artistica, p, {{"TXT_MAT_EMPREGADO", "Aço"}, {"TPO_EVENTO", "Exposição"}, {"TXT_NOME_EVENTO", "Bienal"},
                             {"TPO_ACERVO", "Particular"}, {"NME_INST_PROMOTORA", "Fundação Bienal"}});
    // Code 375 is sound design whose natureza is Teatro.
    p = s.producao(QStringLiteral("375"), {{"TPO_MEIO", "M"}});
    s.detalhe(artistica, p, {{"TXT_FINALIDADE", "Trilha de espetáculo"}, {"TXT_PREMIACAO", "Prêmio Shell"}});
    // Code 3Z1 takes natureza Performance from TXT_TPO_COMPLEMENTAR.
    p = s.producao(QStringLiteral("3Z1"), {{"TXT_TPO_COMPLEMENTAR", "Performance"}, {"DSC_ABREV", "Portugal"}, {"TPO_MEIO", "F"}});
    s.detalhe(artistica, p, {{"NME_INST_PROMOTORA", "Culturgest"}, {"TXT_LOCAL_EVENTO", "Galeria"},
                             {"TXT_CIDADE", "Lisboa"}, {"TXT_EXPOSICAO", "Corpo e som"}});
}

// Pairs a name with the function that fills a session for that case.
struct CasoOuro {
    // Used both as the test-name suffix and as the base name of the golden file, so renaming a
    // case means renaming its golden copy.
    const char* nome;
    // Called on a fresh Sessao before anything is written.
    void (*monta)(Sessao&);
};

// An empty fixture: each case is fully described by its CasoOuro parameter.
class GoldenFile : public ::testing::TestWithParam<CasoOuro> {};

TEST_P(GoldenFile, ByteForByte)
{
    // Each case starts from its own empty session, so no rows leak from one case into another.
    Sessao s;
    GetParam().monta(s);
    // The rows are written with grava before exporta runs, the same order exportaECarrega keeps.
    s.grava();
    const TResultadoExportacaoXML r = s.exporta();
    // ASSERT ends the case on any export error, so the XSD check and the byte comparison never run
    // on a failed export. The error report is printed as the failure message.
    ASSERT_EQ(r.erros, 0) << r.relatorio.toStdString();
    // An empty list means the output file passed the XSD.
    EXPECT_EQ(problemasXsd(s.arquivoSaida()), QStringList());
    const QByteArray obtido = testsupport::readFile(s.arquivoSaida());
    // The copy sits in the source tree, not the build tree. For the case geral the path is
    // tests/export/golden/geral.xml.
    const QString ouro = testsupport::sourceDir() + QStringLiteral("/tests/export/golden/%1.xml").arg(QLatin1String(GetParam().nome));
    // Only the exact value 1 switches on update mode. The copy is then rewritten before the
    // comparison, so the run passes and the new copy has to be read over by hand.
    if (qEnvironmentVariableIntValue("DEX_UPDATE_GOLDEN") == 1) {
        // mkpath creates the golden folder when it is not there yet.
        QDir().mkpath(QFileInfo(ouro).absolutePath());
        testsupport::writeFile(ouro, obtido);
    }
    // A missing copy fails here and names its path, instead of being compared with whatever
    // reading a missing file gives.
    ASSERT_TRUE(QFile::exists(ouro)) << ouro.toStdString();
    // The comparison is byte for byte, so encoding, attribute order and line endings all count.
    // The message names the output file so it can be compared by hand.
    EXPECT_EQ(obtido, testsupport::readFile(ouro)) << "compare " << s.arquivoSaida().toStdString();
}

// The name generator returns nome, so the four cases show as GoldenFile.ByteForByte/geral,
// /bibliografica, /tecnica and /artistica.
INSTANTIATE_TEST_SUITE_P(Export, GoldenFile,
                         ::testing::Values(CasoOuro{"geral", sessaoGeral}, CasoOuro{"bibliografica", sessaoBibliografica},
                                           CasoOuro{"tecnica", sessaoTecnica}, CasoOuro{"artistica", sessaoArtistica}),
                         [](const ::testing::TestParamInfo<CasoOuro>& i) { return std::string(i.param.nome); });

} // namespace
