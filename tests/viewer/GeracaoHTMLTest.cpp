// The HTML page builder: the exact lines of every operation, the cell description table,
// the comma texts of the index, and the Windows-1252 page file.
#include "viewer/utkvGeracaoHTML.h"

#include "components/utkvDialogs.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Converts each UTF-8 literal to a QString, so expected lines with accents such as "Índice" or
// "Título" compare equal to the lines the builder writes.
QStringList L(std::initializer_list<const char*> linhas)
{
    QStringList r;
    for (const char* l : linhas) r << QString::fromUtf8(l);
    return r;
}

// The builder is handed linhas and writes its output there, and tests read b.linhas afterwards.
// linhas is declared before html so the list is constructed first; swapping the two members would
// hand the builder an unbuilt list.
struct Construtor {
    QStringList linhas;
    TtkvGeracaoHTML html{linhas};
};

// The keywords are joined with bare commas and no spaces, and an empty list gives content="". The
// page's opening always ends with the "Índice" anchor followed by an empty line.
TEST(GeracaoHTML, IniciaPaginaComPalavrasChave)
{
    struct Caso {
        QStringList palavras;
        const char* meta;
    };
    const Caso casos[] = {
        {{}, "  <meta http-equiv=\"keywords\" content=\"\">"},
        {{QStringLiteral("cv")}, "  <meta http-equiv=\"keywords\" content=\"cv\">"},
        {{QStringLiteral("currículo"), QStringLiteral("cv"), QStringLiteral("Brasil")},
         "  <meta http-equiv=\"keywords\" content=\"currículo,cv,Brasil\">"},
    };
    for (const Caso& c : casos) {
        // Each case gets a fresh builder, so the lines of earlier cases do not pile up in the
        // compared list.
        Construtor b;
        b.html.IniciaPagina(QStringLiteral("Gerador X"), QStringLiteral("Título"), c.palavras);
        EXPECT_EQ(b.linhas, L({"<html>", "<head>", "  <meta http-equiv=\"generator\" content=\"Gerador X\">", c.meta,
                               "  <title>Título</title>", "</head>", "<body>", "<a name=\"Índice\"></a>", ""}));
    }
}

TEST(GeracaoHTML, OperacoesSimples)
{
    Construtor b;
    // Each call appends in call order: FinalizaPagina writes three lines, QuebraLinha two (a
    // single space, then "<br>"), and FechaTabela one.
    b.html.FinalizaPagina();
    b.html.QuebraLinha();
    b.html.FechaTabela();
    EXPECT_EQ(b.linhas, L({"", "</body>", "</html>", " ", "<br>", "</table>"}));
}

TEST(GeracaoHTML, AbreTabela)
{
    struct Caso {
        const char *alin, *borda, *esp, *interno;
        int largura;
        const char* linha;
    };
    // Empty alignment, border, spacing or padding values drop their attribute entirely, and
    // AbreTabela always writes an empty line before the table tag. The last two cases pin the
    // exact line for a width of zero and of -5.
    const Caso casos[] = {
        {"center", "0", "0", "0", 90, "<table align=center border=0 cellspacing=0 cellpadding=0 width=\"90%\">"},
        {"", "1", "", "2", 50, "<table border=1 cellpadding=2 width=\"50%\">"},
        {"left", "", "", "", 0, "<table align=left%\">"},
        {"", "", "", "", -5, "<table%\">"},
    };
    for (const Caso& c : casos) {
        Construtor b;
        b.html.AbreTabela(QString::fromUtf8(c.alin), QString::fromUtf8(c.borda), QString::fromUtf8(c.esp),
                          QString::fromUtf8(c.interno), c.largura);
        // The expected line is streamed into the failure message, so a failing case can be told
        // apart from the others.
        EXPECT_EQ(b.linhas, L({"", c.linha})) << c.linha;
    }
}

TEST(GeracaoHTML, CelulaLinhaHorizontal)
{
    Construtor b;
    b.html.CelulaLinhaHorizontal(QStringLiteral("#E3E3C8"), QStringLiteral("center"), QStringLiteral("hr"), 100);
    // A null colour drops the bgcolor attribute, while the rest of the cell stays the same as with
    // a colour.
    b.html.CelulaLinhaHorizontal(QString(), QStringLiteral("center"), QStringLiteral("hr"), 100);
    EXPECT_EQ(b.linhas,
              L({"  <td bgcolor=\"#E3E3C8\" width=\"100%\"> <center> <hr align=\"center\"> </center> </td>",
                 "  <td width=\"100%\"> <center> <hr align=\"center\"> </center> </td>"}));
}

TEST(GeracaoHTML, AdicionaCelula)
{
    // After the row's align, valign and colour, which the call below fixes, the fields follow
    // AdicionaCelula's remaining parameters in order.
    struct Caso {
        const char* nome;
        int largura, tamanho;
        const char *alin, *fundo, *fonte, *corFonte, *texto, *ancora;
        bool abre, fecha, escreveAncora;
        QStringList extras;
        QStringList esperado;
    };
    // With abre, the "<tr>" line is built from the three fixed row arguments; with fecha, "</tr>"
    // and an empty line follow. With escreveAncora and an empty ancora, the anchor is named after
    // the text (name="Nome:"), and an empty text becomes "&nbsp". A size of -1 gives size="-1"
    // inside the face font, and 0 gives none. Each extra line is written in size -2 Arial with the
    // font colour when one is given, and then the cell closes on its own "  </td>" line.
    const Caso casos[] = {
        {"completa, abre e fecha", 30, -1, "left", "#E3E3C8", "Arial,Helvetica", "#000080", "Nome:", "", true, true,
         true, {},
         L({"<tr align=L valign=top bgColor=\"#FFFFFF\">",
            "  <td width=\"30%\" align=left bgcolor=\"#E3E3C8\"><a name=\"Nome:\"></a><font face=\"Arial,Helvetica\" "
            "size=\"-1\"><font color=\"#000080\">Nome: </font>  </td>",
            "</tr>", ""})},
        {"texto vazio com âncora vazia", 0, 0, "", "", "Arial,Helvetica", "", "", "", false, false, true, {},
         L({"  <td><a name=\"\"></a><font face=\"Arial,Helvetica\">&nbsp </font>  </td>"})},
        {"âncora própria, sem fonte", 10, 3, "center", "", "", "", "X", "Ancora", false, false, true, {},
         L({"  <td width=\"10%\" align=center><a name=\"Ancora\"></a> size=\"3\"X  </td>"})},
        {"linhas extras com cor", 0, 0, "", "", "", "#112233", "Texto", "", false, true, false,
         {QStringLiteral("um"), QStringLiteral("dois")},
         L({"  <td><font color=\"#112233\">Texto<br>",
            "    <font face=\"Arial,Helvetica\" size=-2 color=\"#112233\">um </font><br>",
            "    <font face=\"Arial,Helvetica\" size=-2 color=\"#112233\">dois </font><br>", "  </td>", "</tr>", ""})},
        {"linhas extras sem texto nem cor", 0, 0, "", "", "", "", "", "", false, false, false, {QStringLiteral("só")},
         L({"  <td>&nbsp", "    <font face=\"Arial,Helvetica\" size=-2>só </font><br>", "  </td>"})},
    };
    for (const Caso& c : casos) {
        Construtor b;
        b.html.AdicionaCelula(QStringLiteral("L"), QStringLiteral("top"), QStringLiteral("#FFFFFF"), c.largura,
                              c.tamanho, QString::fromUtf8(c.alin), QString::fromUtf8(c.fundo),
                              QString::fromUtf8(c.fonte), QString::fromUtf8(c.corFonte), QString::fromUtf8(c.texto),
                              QString::fromUtf8(c.ancora), c.abre, c.fecha, c.escreveAncora, c.extras);
        EXPECT_EQ(b.linhas, c.esperado) << c.nome;
    }
}

TEST(GeracaoHTML, TabelaIndiceCompletaCelulasVazias)
{
    Construtor b;
    // Five columns at 90% give each cell 90/5 = 18%. Each item's first quoted value is the label
    // and the second is the anchor. An empty or missing anchor falls back to the label. A doubled
    // quote inside quotes yields one quote. Four items fill four of the five cells, and the fifth
    // is written empty with href="#". The "b" tag wraps everything, and the two true flags bring
    // the table tags.
    b.html.TabelaIndice(0, 0, 5, 90, QStringLiteral("center"), QStringLiteral("center"), QStringLiteral("#cccccc"),
                        QStringLiteral("b"), true, true, QStringLiteral("Arial,Helvetica"), -2,
                        {QStringLiteral("\"Cadastro\" \"\""), QStringLiteral("\"Produção\" \"Ancora P\""),
                         QStringLiteral("Solto"), QStringLiteral("\"Com \"\"aspas\"\"\",\"\"")});
    EXPECT_EQ(b.linhas,
              L({"<b>", "<table border=0 align=center cellpadding=0 cols=5 width=\"90%\">",
                 "<tr align=center valign=center bgcolor=\"#cccccc\">",
                 "  <td width=\"18%\"><font face=\"Arial,Helvetica\" size=-2>",
                 "    <a href=\"#Cadastro\">Cadastro</a></font></td>",
                 "  <td width=\"18%\"><font face=\"Arial,Helvetica\" size=-2>",
                 "    <a href=\"#Ancora P\">Produção</a></font></td>",
                 "  <td width=\"18%\"><font face=\"Arial,Helvetica\" size=-2>", "    <a href=\"#Solto\">Solto</a></font></td>",
                 "  <td width=\"18%\"><font face=\"Arial,Helvetica\" size=-2>",
                 "    <a href=\"#Com \"aspas\"\">Com \"aspas\"</a></font></td>",
                 "  <td width=\"18%\"><font face=\"Arial,Helvetica\" size=-2>", "    <a href=\"#\"></a></font></td>",
                 "</tr>", "</table>", "</b>"}));
}

TEST(GeracaoHTML, TabelaIndiceQuebraUmaVezSo)
{
    Construtor b;
    QStringList itens;
    // Seven items, "I1" to "I7", each quoted as a single value with no anchor.
    for (int i = 1; i <= 7; ++i) itens << QStringLiteral("\"I%1\"").arg(i);
    b.html.TabelaIndice(1, 2, 2, 50, QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("#fff"),
                        QStringLiteral("i"), false, false, QStringLiteral("F"), 1, itens);
    // Two items in the first row, the other five stay in the second; no table tags.
    EXPECT_EQ(b.linhas.count(QStringLiteral("<tr align=left valign=top bgcolor=\"#fff\">")), 2);
    EXPECT_EQ(b.linhas.count(QStringLiteral("</tr>")), 2);
    EXPECT_EQ(b.linhas.filter(QStringLiteral("<a href=")).size(), 7);
    EXPECT_EQ(b.linhas.first(), QStringLiteral("<tr align=left valign=top bgcolor=\"#fff\">"));
    EXPECT_EQ(b.linhas.last(), QStringLiteral("</tr>"));
    // With both flags false, only rows are written, so no "<table" appears anywhere in the output.
    EXPECT_FALSE(b.linhas.join(QString()).contains(QStringLiteral("<table")));
    // 50% over 2 columns gives each cell 25%, and the font size 1 is written unquoted as size=1.
    EXPECT_EQ(b.linhas.at(1), QStringLiteral("  <td width=\"25%\"><font face=\"F\" size=1>"));
}

TEST(GeracaoHTML, LinhaDaTabelaDeCelulas)
{
    // The returned table is checked non-null before use. Every record appended below goes through
    // the same lambda, which fixes the fourth field at -1 and the font colour at #000080.
    auto tabela = TtkvGeracaoHTML::CriaTabelaCelulas();
    ASSERT_TRUE(tabela);
    auto celula = [&](const QString& texto, const QString& link, int tam, const char* cor, const char* align,
                      bool ref) {
        tabela->AppendRecord({texto, link, tam, -1, QString::fromUtf8(cor), QStringLiteral("#000080"),
                              QString::fromUtf8(align), ref});
    };
    struct Caso {
        int celulas;
        int trs, fimTrs;
    };
    // One cell opens a row and writes no "</tr>"; two or three close it at the last.
    for (const Caso& c : {Caso{1, 1, 0}, Caso{2, 1, 1}, Caso{3, 1, 1}}) {
        // The same table is reused, so it is emptied before each case and holds only that case's
        // cells.
        tabela->EmptyDataSet();
        for (int i = 0; i < c.celulas; ++i)
            celula(QStringLiteral("C%1").arg(i), QString(), 10, "#E3E3C8", i == 0 ? "left" : "right", true);
        Construtor b;
        b.html.AdicionaLinhaCelulas(*tabela);
        EXPECT_EQ(b.linhas.filter(QStringLiteral("<tr ")).size(), c.trs);
        EXPECT_EQ(b.linhas.count(QStringLiteral("</tr>")), c.fimTrs);
        EXPECT_EQ(b.linhas.first(), QStringLiteral("<tr align=left valign=top bgColor=\"#E3E3C8\">"));
        EXPECT_EQ(b.linhas.filter(QStringLiteral("<td")).size(), c.celulas);
    }
    // Empty text with RefLink: an anchor with an empty name and "&nbsp".
    tabela->EmptyDataSet();
    celula(QString(), QString(), 3, "#E3E3C8", "left", true);
    // With RefLink false, no anchor is written and the link text "ignorada" does not appear at
    // all. The size 97 becomes the cell's width="97%".
    celula(QStringLiteral("Sem âncora"), QStringLiteral("ignorada"), 97, "#E3E3C8", "left", false);
    Construtor b;
    b.html.AdicionaLinhaCelulas(*tabela);
    EXPECT_EQ(b.linhas,
              L({"<tr align=left valign=top bgColor=\"#E3E3C8\">",
                 "  <td width=\"3%\" align=left bgcolor=\"#E3E3C8\"><a name=\"\"></a><font face=\"Arial,Helvetica\" "
                 "size=\"-1\"><font color=\"#000080\">&nbsp </font>  </td>",
                 "  <td width=\"97%\" align=left bgcolor=\"#E3E3C8\"><font face=\"Arial,Helvetica\" size=\"-1\"><font "
                 "color=\"#000080\">Sem âncora </font>  </td>",
                 "</tr>", ""}));
}

TEST(GeracaoHTML, TextoLongoDaCelulaNaoECortado)
{
    auto tabela = TtkvGeracaoHTML::CriaTabelaCelulas();
    // 600 letters plus "FIM", so the check fails if the text is cut anywhere, including at its
    // very end.
    const QString longo = QString(600, QLatin1Char('r')) + QStringLiteral("FIM");
    tabela->AppendRecord({longo, QString(), 97, -1, QStringLiteral("#E3E3C8"), QString(), QStringLiteral("left"), false});
    Construtor b;
    b.html.AdicionaLinhaCelulas(*tabela);
    // Lines are joined before searching, so the text passes whether it lands on one line or is
    // split across several.
    EXPECT_TRUE(b.linhas.join(QString()).contains(longo));
}

TEST(GeracaoHTML, LeTextoVirgulas)
{
    struct Caso {
        const char* texto;
        QStringList valores;
    };
    // Commas and spaces both separate values, and quotes group words into one value. A doubled
    // quote inside quotes yields a literal quote, an empty pair "" yields an empty value, and
    // empty input yields an empty list.
    const Caso casos[] = {
        {"\"Cadastro\" \"\"", {QStringLiteral("Cadastro"), QString()}},
        {"\"Produção Intelectual\",\"X\"", {QStringLiteral("Produção Intelectual"), QStringLiteral("X")}},
        {"a,b c", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"\"di\"\"to\"", {QStringLiteral("di\"to")}},
        {"", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(LeTextoVirgulas(QString::fromUtf8(c.texto)), c.valores) << c.texto;
}

TEST(GeracaoHTML, Windows1252)
{
    // The text mixes Latin-1 letters with characters that Windows-1252 places in 0x80–0x9F (euro,
    // curly quotes, dash, trademark, Œ, ž), which a plain Latin-1 codec would not map there.
    const QString texto = QStringLiteral("Açúcar € “aspas” — ™ Œ ž ÿ");
    const QByteArray bytes = CodificaWindows1252(texto);
    EXPECT_EQ(bytes, QByteArray("A\xE7\xFA" "car \x80 \x93" "aspas\x94 \x97 \x99 \x8C \x9E \xFF"));
    EXPECT_EQ(DecodificaWindows1252(bytes), texto);
    // Characters without a Windows-1252 form become numeric references, nothing is lost.
    EXPECT_EQ(CodificaWindows1252(QStringLiteral("α 😀")), QByteArray("&#945; &#128512;"));
    // Every byte decodes and encodes back to itself.
    QByteArray todos;
    // All 256 byte values, including those Windows-1252 leaves without a character, must decode to
    // something the encoder turns back into the same byte.
    for (int b = 0; b < 256; ++b) todos.append(char(b));
    EXPECT_EQ(CodificaWindows1252(DecodificaWindows1252(todos)), todos);
}

// Long texts are encoded in runs of ASCII: a character of another kind at any place of a
// run (first, last, just past it, straddling two runs) comes out as itself.
TEST(GeracaoHTML, Windows1252EmTextosLongos)
{
    struct Caso {
        const char* especial;   // UTF-8
        const char* bytes;      // its Windows-1252 form
    };
    const Caso casos[] = {{"ç", "\xE7"}, {"€", "\x80"}, {"α", "&#945;"}, {"😀", "&#128512;"}, {"\x7F", "\x7F"}};
    for (const Caso& c : casos) {
        // The lengths sit on either side of 8, 16 and 32, so the special character falls at the
        // start, end or just past a run of each of those sizes.
        for (int antes : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33}) {
            for (int depois : {0, 3, 8, 13, 16, 24}) {
                // The special character appears twice, and the second copy sits after `depois`
                // more letters, so it can land in a later run than the first.
                const QString texto = QString(antes, QLatin1Char('a')) + QString::fromUtf8(c.especial)
                    + QString(depois, QLatin1Char('b')) + QString::fromUtf8(c.especial);
                const QByteArray esperado = QByteArray(antes, 'a') + c.bytes + QByteArray(depois, 'b') + c.bytes;
                EXPECT_EQ(CodificaWindows1252(texto), esperado) << c.especial << " " << antes << " " << depois;
            }
        }
    }
}

// The page's escape gives what Qt's gives, for every character alone and inside texts, and
// a text with nothing to escape comes back sharing its characters.
TEST(GeracaoHTML, EscapaComoQt)
{
    const char* casos[] = {"", "Análise de dados", "<b>", "a & b", "\"aspas\"", "x<y>z&w\"v'u",
                           "&&<<>>\"\"", "fim <", "> início", "&lt; já escapado"};
    // A null QString comes first, to check that null input stays null, as Qt's escape keeps it.
    std::vector<QString> textos = {QString()};
    for (const char* c : casos) textos.push_back(QString::fromUtf8(c));
    // Every code unit below 0x100 is tried, then every 97th up to 0xFFFF. A surrogate code unit is
    // replaced by an empty string rather than tried alone.
    for (char32_t u = 1; u < 0x10000; u += (u < 0x100 ? 1 : 97)) {
        const QString c = QChar::isSurrogate(u) ? QString() : QString(QChar(char16_t(u)));
        textos.push_back(c);
        // Each character is also placed between plain letters and right after a "<", so escapes
        // next to unchanged text are compared too.
        textos.push_back(QStringLiteral("ab") + c + QStringLiteral("cd<") + c);
    }
    for (const QString& t : textos) {
        const QString nosso = EscapaHtml(t), qt = t.toHtmlEscaped();
        EXPECT_EQ(nosso, qt) << t.toStdString();
        EXPECT_EQ(nosso.isNull(), qt.isNull()) << t.toStdString();
    }
    const QString limpo = QStringLiteral("Análise de dados sem marcas");
    // Equal data pointers show that EscapaHtml returned the input's own shared buffer, with no
    // copy when there was nothing to escape.
    EXPECT_EQ(EscapaHtml(limpo).constData(), limpo.constData());
}

TEST(GeracaoHTML, ArquivoDaPaginaEmCrLf1252Atomico)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("Visualizador.htm"));
    Construtor b;
    b.html.QuebraLinha();
    // A line appended straight to the list is saved like the builder's own lines, which shows
    // SalvaArquivo writes the list itself.
    b.linhas << QStringLiteral("Pós-Graduação");
    b.html.SalvaArquivo(caminho);
    // Every line ends in CR LF, the last one included, and ó, ç and ã become the single bytes F3,
    // E7 and E3.
    EXPECT_EQ(testsupport::readFile(caminho), QByteArray(" \r\n<br>\r\nP\xF3s-Gradua\xE7\xE3o\r\n"));
    // A folder that does not exist: the save raises and nothing is left half-written.
    EXPECT_THROW(b.html.SalvaArquivo(dir.filePath(QStringLiteral("nao/existe.htm"))), std::exception);
}

} // namespace
