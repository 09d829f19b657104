// The composition of the report page from a session's table files: the golden page of a
// small session, the sections' rules, escaping of data values, look-ups, and the failure
// paths (missing files, interruption, saving).
#include "viewer/unrvCPViewerDMPrincipal.h"
#include "viewer/utkvGeracaoHTML.h"

#include "ViewerFixture.h"
#include "components/utkvDialogs.h"
#include "store/uDexCatalogo.h"
#include "platform/Application.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/MensagensTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Mensagens = testsupport::GravadorMensagens;

// tabelas holds the reference tables, and the session is a subfolder of it. Each test writes its
// files with escreve and can then remove or overwrite single files before composing.
class Composicao : public ::testing::Test {
protected:
    void SetUp() override
    {
        tabelas = plat::withSlash(dir.filePath(QStringLiteral("Tabelas")));
        sessao = plat::withSlash(tabelas + QStringLiteral("SILVA_MC_41001010007P4_2003"));
    }
    // The default writes a pilot course's session; passing viewerfix::kNaoPiloto writes the same
    // session for a course that is not a pilot.
    void escreve(const char* curso = viewerfix::kPiloto)
    {
        viewerfix::EscreveSessaoPequena(tabelas, sessao, QString::fromLatin1(curso));
    }
    // The parameters match the session that escreve writes, so the look-ups by curriculum, course
    // and institution find its rows.
    TParametrosViewer parametros() const
    {
        TParametrosViewer p;
        p.IdCurriculo = QString::fromLatin1(viewerfix::kIdCurriculo);
        p.CodCurso = QStringLiteral("41001010007P4");
        p.CodInstituicao = QStringLiteral("000100000008");
        p.AnoBase = QStringLiteral("2003");
        p.PastaTabelas = tabelas;
        p.PastaSessao = sessao;
        return p;
    }
    // Runs the library's sequence (general information, then the generation).
    QString gera(TfnrvCPViewerDMPrincipal& dm, bool* gerada = nullptr)
    {
        TnrvComposicaoCurriculo c(dm, parametros());
        c.Hoje = [] { return QDate(2004, 3, 9); };
        c.CarregaInfoGerais();
        c.Gerar();
        if (gerada) *gerada = c.PaginaGerada;
        return pagina();
    }
    // Builds a fresh data module per call; tests that count file reads use the other overload to
    // share one module across several compositions.
    QString gera(bool* gerada = nullptr)
    {
        TfnrvCPViewerDMPrincipal dm;
        return gera(dm, gerada);
    }
    // The page file is written in Windows-1252, so it is decoded from that encoding rather than
    // read as UTF-8.
    QString pagina() const
    {
        return DecodificaWindows1252(testsupport::readFile(sessao + QStringLiteral("Visualizador.htm")));
    }
    // Asserting the removal makes the test stop if the fixture no longer writes that file, instead
    // of passing for the wrong reason.
    void remove(const QString& pasta, const QString& arquivo) { ASSERT_TRUE(QFile::remove(pasta + arquivo)); }

    QTemporaryDir dir;
    QString tabelas, sessao;
    Mensagens msgs;
};

// Golden files live in the source tree under tests/viewer/dados, not in the build folder.
QString golden(const char* nome) { return testsupport::sourceDir() + QStringLiteral("/tests/viewer/dados/") + QString::fromLatin1(nome); }

TEST_F(Composicao, PaginaDeReferenciaDeUmProgramaPiloto)
{
    escreve();
    bool gerada = false;
    // The comma operator runs the composition, discards its decoded string and keeps the raw
    // bytes, so that the encoding and the line ends can be checked.
    const QByteArray bytes = (gera(&gerada), testsupport::readFile(sessao + QStringLiteral("Visualizador.htm")));
    EXPECT_TRUE(gerada);
    EXPECT_TRUE(msgs.pedidos.empty());
    // The file is Windows-1252 with CR LF line ends and no character set declaration.
    EXPECT_FALSE(bytes.contains("charset"));
    // The accented letters must appear as single bytes, not as UTF-8 sequences.
    EXPECT_TRUE(bytes.contains("Produ\xE7\xE3o Intelectual"));
    // The counts are equal only when every LF is preceded by a CR, so a single bare LF fails the
    // check.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));
    // The golden file is stored as UTF-8 with LF line ends, so the page is converted to that form
    // before comparing.
    const QString texto = DecodificaWindows1252(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Setting DEX_ATUALIZA_GOLDEN rewrites the golden file from the current output before the
    // comparison, which then passes by construction; the result has to be checked by hand before
    // it is kept.
    if (qEnvironmentVariableIsSet("DEX_ATUALIZA_GOLDEN")) {
        QFile f(golden("Visualizador_piloto.htm"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    const QString esperado = QString::fromUtf8(testsupport::readFile(golden("Visualizador_piloto.htm")));
    const QStringList a = texto.split(QLatin1Char('\n')), b = esperado.split(QLatin1Char('\n'));
    // Comparing line by line reports the first differing line, counted from 1; the size check
    // after the loop catches lines that only one side has.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
    EXPECT_EQ(a.size(), b.size());
}

TEST_F(Composicao, SecoesDoProgramaPiloto)
{
    escreve();
    const QString p = gera();
    // Identification with escaped values.
    EXPECT_TRUE(p.contains(QStringLiteral("<title>Currículo do Pró-Quorel Professor (Maria Clara da Silva)</title>")));
    // & and " in data values become &amp; and &quot;, and each value is followed by one space
    // before </font>.
    EXPECT_TRUE(p.contains(QStringLiteral(">Física &amp; Astronomia - Universidade Federal &quot;Modelo&quot; </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<b>Norva (Ano Base: 2003)</b>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">CPF: </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Brasil </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<a name=\" \"></a>")));   // the "Sexo:" cell
    EXPECT_TRUE(p.contains(QStringLiteral(">Feminino </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">1965 </font>")));
    // Highest degree.
    EXPECT_TRUE(p.contains(QStringLiteral(">Université de Paris - UP - França </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Não realizou </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Realizou </font>")));
    // Training periods: full, end month without year, and no start.
    EXPECT_TRUE(p.contains(QStringLiteral(">03/2001 </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">12/2002 </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">10/2003 </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">06/Atual </font>")));
    EXPECT_EQ(p.count(QStringLiteral(">Área de Conhecimento: </font>")), 2);   // degree + the one known area
    // Projects: one with its team and funders, the second with neither and no state cell.
    EXPECT_EQ(p.count(QStringLiteral("<b><i>Equipe</i></b> </font>")), 1);
    EXPECT_EQ(p.count(QStringLiteral("<b><i>Financiadores</i></b> </font>")), 1);
    EXPECT_TRUE(p.contains(QStringLiteral(">Maria Clara da Silva (Responsável) </font>")));
    // Markup inside a data value is escaped, never passed through, so the next line checks that no
    // real <b> tag appears.
    EXPECT_TRUE(p.contains(QStringLiteral("Estudo de &lt;b&gt;feixes&lt;/b&gt; &amp; &quot;pulsos&quot;")));
    EXPECT_FALSE(p.contains(QStringLiteral("<b>feixes</b>")));
    EXPECT_EQ(p.count(QStringLiteral(">Situação: </font>")), 2);
    EXPECT_EQ(p.count(QStringLiteral(">Em Andamento </font>")), 1);
    EXPECT_EQ(p.count(QStringLiteral(">Descrição: </font>")), 1);
    EXPECT_TRUE(p.contains(QStringLiteral(">Conselho Nacional de Pesquisa </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Fundação Local de Apoio </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Auxílio Financeiro </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">3 </font>")));   // master's students 1 + 2
    // Production: titles in order, one subheading per description, none for groups 3 and 5.
    EXPECT_LT(p.indexOf(QStringLiteral("Alfa: feixes")), p.indexOf(QStringLiteral("Zeta: ondas")));
    EXPECT_EQ(p.count(QStringLiteral("<b>Artigos completos publicados em periódicos</b> </font>")), 1);
    EXPECT_EQ(p.count(QStringLiteral("<b>Softwares com registro ou patente</b> </font>")), 1);
    EXPECT_EQ(p.count(QStringLiteral("<b>Produção artística/cultural</b>")), 0);
    EXPECT_EQ(p.count(QStringLiteral("<a name=\"Produção Artística/Cultural\"></a>")), 1);
    EXPECT_EQ(p.count(QStringLiteral("<a name=\"Demais Trabalhos\"></a>")), 1);
    EXPECT_TRUE(p.contains(QStringLiteral("Alfa: feixes &lt;i&gt;em&lt;/i&gt; &quot;regime&quot; &amp; cia. Óptica Hoje, v. 2, 2003. ")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Óptica &quot;quântica&quot; &amp; lasers; Rede de observação. </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Física; Astrofísica Computacional. </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Óptica; Lasers. </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Mestrado Acadêmico, concluído em 2003 na Universidade Federal Modelo - UFM - "
                                          "Brasil, Orientado por Maria Clara da Silva, realizado no próprio programa. </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Doutorado, não concluído, Co-orientado por Carlos Dias, realizado em outro "
                                          "programa. </font>")));
    // Co-authors by name.
    const qsizetype ana = p.indexOf(QStringLiteral(">Ana Souza </font>"), p.indexOf(QStringLiteral("<b>Nome</b>")));
    const qsizetype bruno = p.indexOf(QStringLiteral(">Bruno &lt;Lima&gt; </font>"));
    const qsizetype john = p.indexOf(QStringLiteral(">John O'Neil </font>"), p.indexOf(QStringLiteral("<b>Nome</b>")));
    EXPECT_TRUE(ana > 0 && ana < bruno && bruno < john);
    // The pilot's index: four sections and an empty fifth link.
    const qsizetype inicio = p.indexOf(QStringLiteral("cols=5"));
    const QString indice = p.mid(inicio, p.indexOf(QStringLiteral("</table>"), inicio) - inicio);
    EXPECT_EQ(indice.count(QStringLiteral("<a href=")), 5);
    EXPECT_EQ(indice.count(QStringLiteral("<a href=\"#\"></a>")), 1);
    // The index links to every section heading's anchor.
    for (const char* secao : {"Cadastro", "Projetos de Pesquisa", "Produção Intelectual", "Informações de Co-autores"}) {
        const QString nome = QString::fromUtf8(secao);
        EXPECT_TRUE(p.contains(QStringLiteral("<a href=\"#") + nome + QStringLiteral("\">"))) << secao;
        EXPECT_TRUE(p.contains(QStringLiteral("<a name=\"") + nome + QStringLiteral("\"></a>"))) << secao;
    }
    EXPECT_TRUE(p.contains(QStringLiteral("atualizada em 09/03/2004")));
    EXPECT_TRUE(p.endsWith(QStringLiteral("\r\n</body>\r\n</html>\r\n")));
}

// For a course that is not a pilot the projects section, its anchor and its index link are all
// absent, but the index keeps five columns, padded with two empty links.
TEST_F(Composicao, ProgramaNaoPilotoSemProjetosEIndiceDeQuatro)
{
    escreve(viewerfix::kNaoPiloto);
    const QString p = gera();
    EXPECT_FALSE(p.contains(QStringLiteral("Projetos de Pesquisa\"></a>")));
    EXPECT_FALSE(p.contains(QStringLiteral("<a href=\"#Projetos de Pesquisa\">")));
    EXPECT_FALSE(p.contains(QStringLiteral("Projeto: <i>")));
    // The index of five columns: the three sections and two empty links.
    const qsizetype inicio = p.indexOf(QStringLiteral("cols=5"));
    const QString indice = p.mid(inicio, p.indexOf(QStringLiteral("</table>"), inicio) - inicio);
    EXPECT_EQ(indice.count(QStringLiteral("<a href=")), 5);
    EXPECT_EQ(indice.count(QStringLiteral("<a href=\"#\"></a>")), 2);
    // A production still lists the projects it is linked to.
    EXPECT_TRUE(p.contains(QStringLiteral(">Projetos de Pesquisa: </font>")));
}

// A missing session table gives one error message with only an OK button; the text names the file
// and the folder, with CR LF inside it. Only that section is skipped: the page is still generated
// and ends with its footer.
TEST_F(Composicao, TabelaAusenteAvisaArquivoEPastaESeguePara_aProximaSecao)
{
    escreve();
    remove(sessao, QStringLiteral("En_Treinamento.cds"));
    bool gerada = false;
    const QString p = gera(&gerada);
    ASSERT_EQ(msgs.pedidos.size(), 1u);
    const TPedidoMensagem& m = msgs.pedidos.front();
    EXPECT_EQ(m.texto, QStringLiteral("Verifique se o arquivo En_Treinamento.cds encontra-se no\r\ndiretório ") + sessao);
    EXPECT_EQ(m.tipo, tmError);
    EXPECT_EQ(m.botoes, TBotoesMensagem({bmOK}));
    EXPECT_TRUE(m.permiteNaoMostrar);
    EXPECT_TRUE(m.detalhes.contains(QStringLiteral("En_Treinamento.cds")));
    // The training section is missing; the sections after it are there.
    EXPECT_TRUE(gerada);
    EXPECT_FALSE(p.contains(QStringLiteral("<b><i>Treinamento</i></b>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<b>Projetos de Pesquisa</b>")));
    EXPECT_TRUE(p.contains(QStringLiteral("Alfa: feixes")));
    EXPECT_TRUE(p.contains(QStringLiteral("<b>Informações de Co-Autores</b>")));
    EXPECT_TRUE(p.contains(QStringLiteral("Página gerada pelo sistema Pró-Quorel Professor")));
}

TEST_F(Composicao, CampoAusenteDaMensagemGeralESegue)
{
    escreve();
    // A training table of another layout: the section stops at the first missing field.
    viewerfix::Grava(sessao, QStringLiteral("Fl_Producoes_Nao_Selecionadas"), {{{"SEQ_PRODUCAO", 1}}});
    remove(sessao, QStringLiteral("En_Treinamento.cds"));
    ASSERT_TRUE(QFile::rename(sessao + QStringLiteral("Fl_Producoes_Nao_Selecionadas.cds"),
                              sessao + QStringLiteral("En_Treinamento.cds")));
    const QString p = gera();
    ASSERT_EQ(msgs.pedidos.size(), 1u);
    EXPECT_EQ(msgs.pedidos[0].texto, QStringLiteral("Ocorreu um erro durante o processamento. Verifique\r\na opção "
                                                    "detalhes para maiores informações."));
    EXPECT_TRUE(msgs.pedidos[0].detalhes.contains(QStringLiteral("ANO_INIC")));
    EXPECT_TRUE(msgs.pedidos[0].permiteNaoMostrar);
    // The heading is written before the field fails, so it stays in the page and the later
    // sections are still composed.
    EXPECT_TRUE(p.contains(QStringLiteral("<b><i>Treinamento</i></b>")));   // written before the failure
    EXPECT_TRUE(p.contains(QStringLiteral("<b>Informações de Co-Autores</b>")));
}

// Without a reference table in tabelas, nothing is composed: the indicator is cleared and the
// previous page keeps its bytes. gerada starts as true so that the test sees it being set to
// false.
TEST_F(Composicao, TabelaDeReferenciaAusenteNaoCompoeEMantemAPaginaAnterior)
{
    escreve();
    testsupport::writeFile(sessao + QStringLiteral("Visualizador.htm"), "anterior");
    remove(tabelas, QStringLiteral("En_Pais.cds"));
    bool gerada = true;
    gera(&gerada);
    EXPECT_FALSE(gerada);
    ASSERT_EQ(msgs.pedidos.size(), 1u);
    EXPECT_EQ(msgs.pedidos[0].texto, QStringLiteral("Verifique se o arquivo En_Pais.cds encontra-se no\r\ndiretório ") + tabelas);
    EXPECT_EQ(testsupport::readFile(sessao + QStringLiteral("Visualizador.htm")), QByteArray("anterior"));
}

// An unreadable file is treated like a missing one. Each reader reports it on its own, so there
// may be more than one message, all with the same text. The co-author section is dropped and the
// footer is still written.
TEST_F(Composicao, ArquivoIlegivelETratadoComoAusente)
{
    escreve();
    testsupport::writeFile(sessao + QStringLiteral("Fl_CoAutor_Documento.cds"), "não é uma tabela");
    bool gerada = false;
    const QString p = gera(&gerada);
    EXPECT_TRUE(gerada);
    // The projects' team and the co-author section read it: one message each, both naming the file.
    ASSERT_GE(msgs.pedidos.size(), 1u);
    for (const auto& m : msgs.pedidos)
        EXPECT_EQ(m.texto, QStringLiteral("Verifique se o arquivo Fl_Coautor_Documento.cds encontra-se no\r\ndiretório ") + sessao);
    EXPECT_FALSE(p.contains(QStringLiteral("<b>Informações de Co-Autores</b>")));
    EXPECT_TRUE(p.contains(QStringLiteral("Página gerada pelo sistema")));
}

// With an empty Fl_Info_Gerais the passed course and base year are kept and the names stay empty.
// ProgramaPiloto follows the course code, so kNaoPiloto gives false.
TEST_F(Composicao, InfoGeraisVaziaMantemOsValoresPassados)
{
    escreve();
    viewerfix::Grava(sessao, QStringLiteral("Fl_Info_Gerais"), {});
    TfnrvCPViewerDMPrincipal dm;
    TParametrosViewer par = parametros();
    par.CodCurso = QString::fromLatin1(viewerfix::kNaoPiloto);
    par.AnoBase = QStringLiteral("1999");
    TnrvComposicaoCurriculo c(dm, par);
    c.CarregaInfoGerais();
    EXPECT_EQ(c.CodCurso, QString::fromLatin1(viewerfix::kNaoPiloto));
    EXPECT_EQ(c.AnoBase, QStringLiteral("1999"));
    EXPECT_TRUE(c.NomeCurso.isEmpty());
    EXPECT_TRUE(c.NomeInstituicao.isEmpty());
    EXPECT_FALSE(c.ProgramaPiloto());
    // With its row the file's values replace the passed ones.
    escreve();
    TnrvComposicaoCurriculo d(dm, par);
    d.CarregaInfoGerais();
    EXPECT_EQ(d.CodCurso, QString::fromLatin1(viewerfix::kPiloto));
    EXPECT_EQ(d.AnoBase, QStringLiteral("2003"));
    EXPECT_EQ(d.NomeCurso, QStringLiteral("Física & Astronomia"));
    EXPECT_TRUE(d.ProgramaPiloto());
    EXPECT_TRUE(msgs.pedidos.empty());
}

// Without a highest-degree row the whole block is missing, down to its Livre Docente line, while
// the later sections remain.
TEST_F(Composicao, SemTitulacaoMaximaOBlocoFalta)
{
    escreve();
    viewerfix::Grava(sessao, QStringLiteral("Fl_Formacao_Maxima"), {});
    const QString p = gera();
    EXPECT_FALSE(p.contains(QStringLiteral("Titulação de Maior Nível")));
    EXPECT_FALSE(p.contains(QStringLiteral("Livre Docente:")));
    EXPECT_TRUE(p.contains(QStringLiteral("<b><i>Treinamento</i></b>")));
}

// The process-messages hook runs between stages; its third call sets Interrompido, and Gerar then
// stops without saving. The hook is reset to empty afterwards so that later tests don't call into
// this test's c.
TEST_F(Composicao, InterrupcaoMantemAPaginaAnteriorELimpaOIndicador)
{
    escreve();
    testsupport::writeFile(sessao + QStringLiteral("Visualizador.htm"), "anterior");
    TfnrvCPViewerDMPrincipal dm;
    TnrvComposicaoCurriculo c(dm, parametros());
    int vezes = 0;
    plat::Application::setProcessMessages([&] {
        if (++vezes == 3) c.Interrompido = true;   // during the third stage
    });
    c.CarregaInfoGerais();
    c.Gerar();
    plat::Application::setProcessMessages({});
    EXPECT_TRUE(c.Interrompido);
    EXPECT_FALSE(c.PaginaGerada);
    EXPECT_EQ(testsupport::readFile(sessao + QStringLiteral("Visualizador.htm")), QByteArray("anterior"));
    EXPECT_TRUE(msgs.pedidos.empty());
}

// The folders in this path don't exist, so saving fails. The failure is reported with the general
// message, and unlike the section failures the user can't stop it from showing again.
TEST_F(Composicao, FalhaAoGravarLimpaOIndicador)
{
    escreve();
    TfnrvCPViewerDMPrincipal dm;
    TnrvComposicaoCurriculo c(dm, parametros());
    c.ArquivoPagina = sessao + QStringLiteral("nao/existe/Visualizador.htm");
    c.CarregaInfoGerais();
    c.Gerar();
    EXPECT_FALSE(c.PaginaGerada);
    ASSERT_EQ(msgs.pedidos.size(), 1u);
    EXPECT_TRUE(msgs.pedidos[0].texto.startsWith(QStringLiteral("Ocorreu um erro durante o processamento.")));
    EXPECT_FALSE(msgs.pedidos[0].permiteNaoMostrar);
}

// The type selects the reference table. Type 1 prefers the professor's own institution over the
// same code in another curriculum and otherwise falls back to type 0. Text codes compare exactly
// ("fra" finds nothing), the number 3 and the text "3" find the same row, and a null code or type
// 6 gives an empty text.
TEST_F(Composicao, BuscaDescricao)
{
    escreve();
    TfnrvCPViewerDMPrincipal dm;
    TnrvComposicaoCurriculo c(dm, parametros());
    struct Caso {
        QVariant codigo;
        int tipo;
        const char* esperado;
    };
    const Caso casos[] = {
        {QStringLiteral("000100000008"), 0, "Universidade Federal Modelo"},
        {QStringLiteral("000300009901"), 1, "Fundação Local de Apoio"},      // the professor's own, not the other CV's
        {QStringLiteral("000200000005"), 1, "Conselho Nacional de Pesquisa"},   // falls back to type 0
        {QStringLiteral("10500006"), 2, "Física"},
        {QStringLiteral("AO000001"), 3, "Astrofísica Computacional"},
        {QStringLiteral("FRA"), 4, "França"},
        {QStringLiteral("fra"), 4, ""},                                       // texts compare exactly
        {QStringLiteral("4"), 5, "Doutorado"},
        {3, 8, "SILVA, M. C. Congresso. In. ENCONTRO, 2003"},
        {QStringLiteral("3"), 8, "SILVA, M. C. Congresso. In. ENCONTRO, 2003"},
        {99, 8, ""},
        {QVariant(), 4, ""},
        {QStringLiteral("BRA"), 6, ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(c.BuscaDescricao(k.codigo, k.tipo), QString::fromUtf8(k.esperado)) << k.tipo << " " << k.codigo.toString().toStdString();
    EXPECT_TRUE(msgs.pedidos.empty());
    // A look-up whose file is missing reports it and gives an empty text.
    remove(tabelas, QStringLiteral("En_Nivel_Form.cds"));
    EXPECT_EQ(c.BuscaDescricao(QStringLiteral("4"), 5), QString());
    ASSERT_EQ(msgs.pedidos.size(), 1u);
    EXPECT_TRUE(msgs.pedidos[0].texto.startsWith(QStringLiteral("Verifique se o arquivo En_Nivel_Form.cds")));
}

TEST_F(Composicao, DescricaoTipoProducao)
{
    escreve();
    // These rows give sequences 4 and 5 their registration flags; the cases for codes 21 and 22
    // use those sequences.
    viewerfix::Grava(sessao, QStringLiteral("En_Produto_Processo_RH"),
                     {{{"SEQ_PRODUCAO", 4}, {"STA_REGISTRO", QStringLiteral("S")}},
                      {{"SEQ_PRODUCAO", 5}, {"STA_REGISTRO", QStringLiteral("N")}}});
    TfnrvCPViewerDMPrincipal dm;
    TnrvComposicaoCurriculo c(dm, parametros());
    struct Caso {
        int seq;
        const char* codigo;
        const char* texto;
    };
    // Codes outside the listed bibliographic ones, such as 113 and 1C, fall into the general
    // bibliographic label.
    const Caso casos[] = {
        {1, "111", "Artigos completos publicados em periódicos"}, {1, "112", "Artigos resumidos publicados em periódicos"},
        {1, "121", "Trabalhos completos em eventos"}, {1, "122", "Trabalhos resumidos em eventos"},
        {1, "131", "Livros publicados"}, {1, "132", "Capítulos de livros publicados"},
        {1, "133", "Livros organizados ou edições"}, {1, "141", "Textos em jornais de notícias"},
        {1, "142", "Textos em revistas (magazines)"}, {1, "1A", "Traduções"}, {1, "1B", "Partituras musicais"},
        {1, "113", "Demais tipos de produção bibliográfica"}, {1, "1C", "Demais tipos de produção bibliográfica"},
        {4, "21", "Softwares com registro ou patente"}, {5, "22", "Produtos tecnológicos sem registro ou patente"},
        {6, "23", "Processos ou técnicas sem registro ou patente"}, {1, "24", "Trabalhos técnicos"},
        {1, "2A", "Cartas, mapas ou similares"}, {1, "2B", "Curso de curta duração ministrado"},
        {1, "2C", "Desenvolvimento de material didático ou instrucional"}, {1, "2D", "Editorações"},
        {1, "2E", "Manutenção de obras artísticas"}, {1, "2F", "Maquetes"}, {1, "2G", "Organização de eventos"},
        {1, "2H", "Programas de rádio ou TV"}, {1, "2J", "Relatórios de pesquisa"},
        {1, "2K", " Demais tipos de produção técnica"}, {1, "31", "Produção artística/cultural"},
        {1, "51", "Demais trabalhos"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(c.DescricaoTipoProducao(k.seq, QString::fromLatin1(k.codigo)), QString::fromUtf8(k.texto)) << k.codigo;
}

// A data module reads each file once and serves later compositions from memory until the file
// changes on disk.
TEST_F(Composicao, CadaArquivoELidoUmaVezEnquantoNaoMuda)
{
    escreve();
    TfnrvCPViewerDMPrincipal dm;
    // Between 20 and 30 reads in the first composition; the second composition, with the same dm,
    // must add none.
    gera(dm);
    const int primeira = dm.LeiturasDeArquivo();
    EXPECT_GE(primeira, 20);
    EXPECT_LE(primeira, 30);   // one read per file (two datasets read En_Projeto_PPG and the co-authors)
    gera(dm);
    EXPECT_EQ(dm.LeiturasDeArquivo(), primeira);
    // A file saved again is read again, and the page shows its new content.
    viewerfix::Grava(sessao, QStringLiteral("En_Plv_Chave"),
                     {{{"SEQ_PLV_CHAVE", 5}, {"NME_PLV_CHAVE", QStringLiteral("Fotônica")}},
                      {{"SEQ_PLV_CHAVE", 7}, {"NME_PLV_CHAVE", QStringLiteral("Lasers")}}});
    // Only the rewritten En_Plv_Chave is read again (primeira + 1), and the page shows its new
    // keywords.
    const QString p = gera(dm);
    EXPECT_EQ(dm.LeiturasDeArquivo(), primeira + 1);
    EXPECT_TRUE(p.contains(QStringLiteral(">Fotônica; Lasers. </font>")));
    // FechaTabelas closes the module's datasets, so cdsPais is inactive afterwards.
    dm.FechaTabelas();
    EXPECT_FALSE(dm.cdsPais.Active());
}

// ComporPaginaCurriculo composes without any window, to a path of the caller's choice, and takes
// the curriculum identifier from the session header. It leaves Visualizador.htm unwritten, and
// with a missing tables folder it returns false and writes nothing.
TEST_F(Composicao, CompoePaginaSemJanelaParaOutroArquivo)
{
    escreve();
    const QString saida = dir.filePath(QStringLiteral("exportado.htm"));
    EXPECT_TRUE(ComporPaginaCurriculo(sessao, tabelas, saida));
    const QString p = DecodificaWindows1252(testsupport::readFile(saida));
    // The CV identifier comes from the session header: the professor's own institution is found.
    EXPECT_TRUE(p.contains(QStringLiteral(">Fundação Local de Apoio </font>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<b>Projetos de Pesquisa</b>")));
    EXPECT_FALSE(QFile::exists(sessao + QStringLiteral("Visualizador.htm")));
    // A session without its tables folder: nothing written, false.
    EXPECT_FALSE(ComporPaginaCurriculo(sessao, dir.filePath(QStringLiteral("nada")), dir.filePath(QStringLiteral("x.htm"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.htm"))));
}


// Look-ups by key: numbers match by value whatever their type (3, 3.0, the text "3"), any other
// spelling of a number ("007", "+7", " 7") only as that very text, null only null; several
// fields compare field by field.
TEST(TabelaLida, BuscaComparaNumerosPorValorETextosExatamente)
{
    // The table has a text CODIGO and an integer OUTRO; the rows get OUTRO 1 to 8, so row 1 is
    // ("007", 2) and row 7 is ("7", 8).
    QTemporaryDir dir;
    plat::TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("CODIGO"), plat::ftString, 20);
    t.FieldDefs().Add(QStringLiteral("OUTRO"), plat::ftInteger);
    t.CreateDataSet();
    const QVariant codigos[] = {QStringLiteral("7"), QStringLiteral("007"), QStringLiteral("+7"), QStringLiteral(" 7"),
                                QStringLiteral("1"), QVariant(), QStringLiteral("abc"), QStringLiteral("7")};
    int outro = 0;
    for (const QVariant& c : codigos) t.AppendRecord({c, ++outro});
    t.SaveToFile(dir.filePath(QStringLiteral("t.cds")));

    TfnrvCPViewerDMPrincipal dm;
    // Carrega reads any file into the given dataset slot (here cdsPais) and returns the table that
    // Busca searches.
    const TTabelaLida& lida = dm.Carrega(dm.cdsPais, plat::withSlash(dir.path()), QStringLiteral("t.cds"));
    struct Caso {
        QVariantList valores;
        std::vector<int> linhas;
    };
    // true matches row 4, whose text is "1", because it compares as the number 1; 7.5 and 8 match
    // no row.
    const Caso casos[] = {
        {{7}, {0, 7}},
        {{qlonglong(7)}, {0, 7}},
        {{7.0}, {0, 7}},
        {{QStringLiteral("7")}, {0, 7}},
        {{QStringLiteral("007")}, {1}},
        {{QStringLiteral("+7")}, {2}},
        {{QStringLiteral(" 7")}, {3}},
        {{true}, {4}},
        {{QVariant()}, {5}},
        {{QStringLiteral("abc")}, {6}},
        {{7.5}, {}},
        {{8}, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(lida.Busca(QStringLiteral("CODIGO"), c.valores), c.linhas) << c.valores.front().toString().toStdString();
    // The same field spelled another way is the same look-up.
    EXPECT_EQ(lida.Busca(QStringLiteral("codigo"), {7}), (std::vector<int>{0, 7}));
    // Two fields: both must match.
    EXPECT_EQ(lida.Busca(QStringLiteral("CODIGO;OUTRO"), {7, 8}), std::vector<int>{7});
    EXPECT_EQ(lida.Busca(QStringLiteral("CODIGO;OUTRO"), {QStringLiteral("007"), 2}), std::vector<int>{1});
    EXPECT_TRUE(lida.Busca(QStringLiteral("CODIGO;OUTRO"), {7, 2}).empty());
}

} // namespace
