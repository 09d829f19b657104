// A coordinator's batch without running the export: the names of the files, the summary as a
// spreadsheet, a page and a table, the batch's exit status, and the running of its processes
// (how many at once, one CV's files one after the other).
#include "quorel-export/LoteProcessos.h"
#include "quorel-export/ResumoLote.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lote;

TEST(ResumoLote, OutputNamesNeverCollide)
{
    const struct {
        QStringList bancos;
        QStringList nomes;
    } casos[] = {
        {{"/a/exemplo.db", "/b/outro.sqlite"}, {"exemplo", "outro"}},
        {{"/a/cv.db", "/b/cv.db", "/c/cv.db"}, {"cv", "cv-2", "cv-3"}},
        // A later file already named like a renamed one, and names that differ in case only.
        {{"/a/cv.db", "/b/cv.db", "/c/cv-2.db"}, {"cv", "cv-2", "cv-2-2"}},
        {{"/a/CV.db", "/b/cv.DB"}, {"CV", "cv-2"}},
        // Only the last extension goes; a name made of an extension alone still names a file.
        {{"/a/prof.2003.db", "/a/.db"}, {"prof.2003", "curriculo"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.bancos.join(' ').toStdString());
        EXPECT_EQ(NomesSaida(c.bancos), c.nomes);
    }
}

TEST(ResumoLote, TheBatchStatusPutsFailuresFirst)
{
    const struct {
        QList<int> codigos;
        int lote;
    } casos[] = {
        {{0, 0}, SaidaGravado},
        {{0, 3}, SaidaErrosVerificacao},
        {{4, 0}, SaidaErrosValor},
        {{4, 3}, SaidaErrosVerificacao},
        {{3, 1, 0}, SaidaFalha},
        {{0, 2}, SaidaFalha},     // a CV whose own arguments were refused failed
        {{0, -1}, SaidaFalha},
        {{}, SaidaGravado},
    };
    for (const auto& c : casos) EXPECT_EQ(SaidaLote(c.codigos), c.lote);
    // Distinct texts for distinct outcomes.
    QStringList textos;
    for (int c : {0, 1, 2, 3, 4, 5}) textos << TextoSaida(c);
    textos.removeDuplicates();
    EXPECT_EQ(textos.size(), 6);
}

namespace {

TLinhaResumo linhaExemplo()
{
    TLinhaResumo l;
    l.banco = "/dados/Ciência; \"Computação\"/cv.db";
    l.professor = QString::fromUtf8("Marília D'Ávila");
    l.cv = "7730512946813827";
    l.programa = QString::fromUtf8("UFVAN — Ciência da Computação (31004016002P7)");
    l.ano = "2003";
    l.codigo = SaidaErrosValor;
    l.bibliografica = 10;
    l.tecnica = 0;
    l.artistica = 8;
    l.coautores = 3;
    l.erros = 2;
    l.relatorio = "/saida/cv 1&2_erros.htm";
    l.observacao = "=HYPERLINK(\"x\")\nsegunda linha";
    return l;
}

} // namespace

TEST(ResumoLote, TheSpreadsheetQuotesWhatWouldSplitACell)
{
    TLinhaResumo falha;
    falha.banco = "/dados/quebrado.db";
    falha.ano = "2003";
    const QByteArray csv = ResumoCsv({linhaExemplo(), falha});
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QString texto = QString::fromUtf8(csv.mid(3));
    const QStringList linhas = texto.split("\r\n");
    ASSERT_EQ(linhas.size(), 4);   // header, two rows, the empty text after the last line end
    EXPECT_EQ(linhas[0], Colunas().join(';'));
    // Quoted where a ';', a quote or a line break would split it; a formula stays text; file
    // cells hold the name only; unknown counts are empty.
    EXPECT_TRUE(texto.contains("\"/dados/Ciência; \"\"Computação\"\"/cv.db\";")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(";10;0;8;3;2;;cv 1&2_erros.htm;\"'=HYPERLINK(\"\"x\"\")\nsegunda linha\"")) << texto.toStdString();
    EXPECT_EQ(linhas[2], "/dados/quebrado.db;;;;2003;falha;;;;;;;;");
}

TEST(ResumoLote, ThePageEscapesTextAndLinksTheFilesBesideIt)
{
    TLinhaResumo ok = linhaExemplo();
    ok.codigo = SaidaGravado;
    ok.arquivo = "/saida/cv 1&2.xml";
    ok.relatorio.clear();
    ok.professor = "<script>x</script>";
    const QString html = QString::fromUtf8(ResumoHtml({ok, linhaExemplo()}, QString::fromUtf8("Resumo — ano-base 2003")));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<h1>Resumo — ano-base 2003</h1>")));
    EXPECT_TRUE(html.contains("<a href=\"cv%201%262.xml\">cv 1&amp;2.xml</a>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<a href=\"cv%201%262_erros.htm\">cv 1&amp;2_erros.htm</a>")) << html.toStdString();
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_TRUE(html.contains("&lt;script&gt;"));
    EXPECT_TRUE(html.contains(QString::fromUtf8("2 currículo(s), 1 arquivo(s) de entrega gravado(s).")));
    EXPECT_EQ(html.count("<tr class=\"ok\">"), 1);
    EXPECT_EQ(html.count("<tr class=\"erro\">"), 1);
}

TEST(ResumoLote, TheTerminalTableHasOneLinePerCvInColumns)
{
    TLinhaResumo outro = linhaExemplo();
    outro.banco = "/b.db";
    outro.professor = "Ana";
    const QString t = ResumoTexto({linhaExemplo(), outro});
    const QStringList linhas = t.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3);
    // The line break of a cell does not break the table; columns start where the header's do.
    const qsizetype coluna = linhas[0].indexOf(QString::fromUtf8("Currículo"));
    ASSERT_GT(coluna, 0);
    EXPECT_EQ(linhas[1].indexOf("7730512946813827"), coluna);
    EXPECT_EQ(linhas[2].indexOf("7730512946813827"), coluna);
    EXPECT_TRUE(linhas[1].contains("segunda linha"));
}

TEST(ResumoLote, ARowGoesFromTheCvsRunToTheBatchWhole)
{
    const TLinhaResumo a = linhaExemplo();
    const TLinhaResumo b = TLinhaResumo::DeJson(a.ParaJson());
    EXPECT_EQ(Celulas(b), Celulas(a));
    EXPECT_EQ(b.relatorio, a.relatorio);
    // Missing counts read as unknown, not as zero.
    const TLinhaResumo vazia = TLinhaResumo::DeJson(QJsonObject{{"banco", "x.db"}});
    EXPECT_EQ(vazia.bibliografica, -1);
    EXPECT_EQ(vazia.codigo, SaidaFalha);
}

TEST(ResumoLote, TheCheckReportNestsSectionsRecordsAndErrors)
{
    const QString html = QString::fromUtf8(RelatorioVerificacaoHtml(
        "Erros", {QString::fromUtf8("Produção Intelectual"), "  Um <título>", "    Erro 16: Informe a edição", "    Erro 17: x",
                  QString::fromUtf8("Formação acadêmica"), "    Erro 3: sem registro"}));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<h2>Produção Intelectual</h2>\n<h3>Um &lt;título&gt;</h3>\n<ul>\n"
                                                "<li>Erro 16: Informe a edição</li>\n<li>Erro 17: x</li>\n</ul>\n"
                                                "<h2>Formação acadêmica</h2>\n<ul>\n<li>Erro 3: sem registro</li>\n</ul>")))
        << html.toStdString();
}

// Each task appends "+<n>" when it starts and "-<n>" when it ends to one log.
namespace {

QList<TTarefaLote> tarefasDeLog(const QString& log, const QStringList& chaves, double segundos)
{
    QList<TTarefaLote> t;
    for (int i = 0; i < chaves.size(); ++i)
        t.append({chaves[i], {"-c", QString("echo +%1 >> '%2'; sleep %3; echo -%1 >> '%2'; echo saida %1; exit %1")
                                        .arg(i).arg(log).arg(segundos)}});
    return t;
}

// The most tasks running at once, and whether tasks i and j ever overlapped.
struct Execucao {
    int maximo = 0;
    QSet<QPair<int, int>> juntas;
};

Execucao le(const QString& log)
{
    Execucao e;
    QSet<int> ativas;
    for (const QString& l : QString::fromUtf8(testsupport::readFile(log)).split('\n', Qt::SkipEmptyParts)) {
        const int n = l.mid(1).toInt();
        if (l.startsWith('+')) {
            for (int a : ativas) e.juntas.insert({std::min(a, n), std::max(a, n)});
            ativas.insert(n);
            e.maximo = std::max(e.maximo, int(ativas.size()));
        } else {
            ativas.remove(n);
        }
    }
    return e;
}

} // namespace

TEST(LoteProcessos, RunsAtMostNAtOnceAndOneCvsFilesOneAfterTheOther)
{
    int argc = 1;
    char nome[] = "test";
    char* argv[] = {nome, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString log = dir.filePath("log");
    // Tasks 0 and 2 are one CV.
    const QList<TTarefaLote> tarefas = tarefasDeLog(log, {"a", "b", "a", "c", "d"}, 0.3);
    QList<int> ordem;
    QMap<int, TFimTarefa> fins;
    ExecutaTarefas("/bin/sh", tarefas, 2, [&](int i, const TFimTarefa& f) {
        ordem << i;
        fins[i] = f;
    });
    ASSERT_EQ(ordem.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(fins[i].normal);
        EXPECT_EQ(fins[i].codigo, i);
        EXPECT_EQ(fins[i].saida, QString("saida %1\n").arg(i).toUtf8());
    }
    const Execucao e = le(log);
    EXPECT_EQ(e.maximo, 2);
    EXPECT_FALSE(e.juntas.contains({0, 2}));

    // One at a time: none overlap.
    QFile::remove(log);
    ExecutaTarefas("/bin/sh", tarefasDeLog(log, {"a", "b", "c"}, 0.05), 1, [](int, const TFimTarefa&) {});
    EXPECT_EQ(le(log).maximo, 1);

    // A program that cannot start ends its task as a failure; the others still run.
    int vistos = 0;
    ExecutaTarefas(dir.filePath("nao-existe"), {{"a", {}}, {"b", {}}}, 4, [&](int, const TFimTarefa& f) {
        ++vistos;
        EXPECT_FALSE(f.normal);
        EXPECT_EQ(f.codigo, 1);
    });
    EXPECT_EQ(vistos, 2);
    ExecutaTarefas("/bin/sh", {}, 2, [](int, const TFimTarefa&) { ADD_FAILURE(); });
}
