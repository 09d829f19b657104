// The driver: the checked setter and its rules, the error report, one run's state, saving or
// not saving, and the failures that end a run.
#include "ExportFixture.h"

#include "export/uExpXMLDadosGerais.h"
#include "export/uExpXMLNorvaClass.h"
#include "export/uExpXMLProducoes.h"
#include "environment/uDexGlobal.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>

#include <gtest/gtest.h>

using namespace exportfixture;

namespace {

// ---- The checked setter as one decision table ------------------------------------------------

// Rules of the table: kind 1 (artigo_periodico) and the pair 29/30 whose context numbers are
// swapped against their element kinds.
std::vector<Regra> regrasDecisao()
{
    // Each row gives year, kind, attribute, code, mandatory flag and text flag. Going by the row
    // comments, the last column is "S" for text and "N" for number.
    return {
        {"2003", 1, "nome_producao", 1, "S", "S"},   // mandatory text
        {"2003", 1, "ano_producao", 2, "S", "N"},    // mandatory number
        {"2003", 1, "natureza", 3, "N", "S"},        // free text
        {"2003", 1, "volume", 5, "N", "S"},          // text, code 5
        {"2003", 1, "fasciculo", 6, "N", "S"},       // text, but code 6 of kind 1 must be a number
        {"2003", 1, "serie", 7, "N", "S"},           // text, but code 7 of kind 1 must be a number
        {"2003", 1, "num_pagina_inicial", 8, "N", "N"},
        {"2004", 1, "issn", 11, "S", "N"},           // another year's rule: never looked at
        {"2003", 2, "fasciculo", 6, "N", "S"},       // code 6 of another kind: text
        {"2003", 29, "evento", 4, "S", "S"},         // mandatory for the element (29) only
        {"2003", 30, "cidade", 7, "S", "S"},         // mandatory for the context (30) only
        {"2003", 29, "natureza", 3, "S", "S"},       // mandatory in both
        {"2003", 30, "natureza", 3, "S", "S"},
    };
}

// Picks the element that the value is written on. The third choice gives the element kind that the
// table's kind 29 rules describe.
enum class Elem { Artigo, Livro, ApresentacaoTrabalho };

// One row of the decision table: which element and context, what is set, and what the report and
// the element must show afterwards.
struct CasoSetter {
    const char* nome;
    Elem elemento;
    int contexto;           // TipoContexto of the error context
    const char* atributo;
    QVariant valor;
    int erros;              // entries counted
    const char* categorias; // first words of the entries' messages, "|"-separated
    const char* escrito;    // attribute text written; nullptr = no attribute
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const CasoSetter& c, std::ostream* os) { *os << c.nome; }

// Categories are told apart by the first three words of their message, which is also how the
// entries are matched below.
QString inicioMensagem(TCategoriaErro c) { return MensagemCategoria(c).section(QLatin1Char(' '), 0, 2); }

class CheckedSetter : public ::testing::TestWithParam<CasoSetter> {};

TEST_P(CheckedSetter, ReportsAndWrites)
{
    const CasoSetter& c = GetParam();
    Sessao s;
    // Replacing the session's rules with the table means only these rows decide each case.
    s.regras() = regrasDecisao();
    s.grava();

    // The run holds the error count, the report and the current error context. The writer reports
    // through it, so both must share the same run.
    TExecucaoXML execucao(s.pastaSessao(), s.pastaTabelas());
    TProducoes escritor(execucao);
    IXMLQuorel_docente raiz = NewQuorel_docente();
    TXMLNode elemento;
    switch (c.elemento) {
    case Elem::Artigo: elemento = raiz.Get_producao_intelectual().Get_bibliografica().Get_artigo_periodico().Add(); break;
    case Elem::Livro: elemento = raiz.Get_producao_intelectual().Get_bibliografica().Get_livro().Add(); break;
    case Elem::ApresentacaoTrabalho:
        elemento = raiz.Get_producao_intelectual().Get_tecnica().Get_apresentacao_trabalho().Add();
        break;
    }
    // The context kind is set apart from the element. That is how the 29/30 cases put an element
    // of one kind under a context of the other.
    execucao.ErroProducao().TipoContexto = c.contexto;
    execucao.ErroProducao().Titulo = QStringLiteral("Título");
    // The checked setter is called once. Each case's count, categories and attribute text all come
    // from this single call.
    escritor.AtribuirValor(elemento, QString::fromLatin1(c.atributo), c.valor);

    EXPECT_EQ(execucao.Erros(), c.erros);
    const QStringList lista = entradas(execucao.Relatorio());
    ASSERT_EQ(lista.size(), c.erros) << execucao.Relatorio().toStdString();
    QStringList categorias;
    for (const QString& e : lista) {
        // Each entry begins with "N) ". The text after the first ") " is cut to three words and
        // mapped to a short name, or kept as is when it matches no known category.
        const QString msg = e.section(QStringLiteral(") "), 1).section(QLatin1Char(' '), 0, 2);
        if (msg == inicioMensagem(TCategoriaErro::ObrigatorioVazio)) categorias << QStringLiteral("obrigatorio");
        else if (msg == inicioMensagem(TCategoriaErro::NaoNumerico)) categorias << QStringLiteral("numerico");
        else categorias << msg;
    }
    EXPECT_EQ(categorias.join(QLatin1Char('|')), QString::fromLatin1(c.categorias));
    const QString atributo = QString::fromLatin1(c.atributo);
    // A null value leaves no attribute at all, while an empty string writes an empty one, so the
    // two cases are checked differently.
    if (c.escrito) {
        ASSERT_TRUE(elemento.HasAttribute(atributo));
        EXPECT_EQ(elemento.AttributeText(atributo), QString::fromUtf8(c.escrito));
    } else {
        EXPECT_FALSE(elemento.HasAttribute(atributo));
    }
    // The context names what was set.
    EXPECT_EQ(execucao.ErroProducao().Atributo, atributo);
}

// kNulo is a null QVariant and kVazio a non-null empty string. The table shows they differ: null
// writes no attribute, empty writes "".
const QVariant kNulo;
const QVariant kVazio = QString(QLatin1String(""));

// Traces from the table: "ano_producao" is mandatory and numeric, so "12a" gives one numeric entry
// but is still written. " 12 " passes as a number and keeps its spaces. A date passes the numeric
// check and is written as 17/05/2003. Under context 30, "evento" (rule only for 29) and "cidade"
// (rule only for 30) each give an entry, so a rule of either kind applies. "natureza", mandatory
// in both, still gives one entry. Under context 29 "cidade" has no rule and gives none.
INSTANTIATE_TEST_SUITE_P(
    Decisao, CheckedSetter,
    ::testing::Values(
        // rule absent
        CasoSetter{"SemRegraNulo", Elem::Artigo, 1, "url", kNulo, 0, "", nullptr},
        CasoSetter{"SemRegraVazio", Elem::Artigo, 1, "url", kVazio, 0, "", ""},
        CasoSetter{"SemRegraTexto12a", Elem::Artigo, 1, "url", QString("12a"), 0, "", "12a"},
        CasoSetter{"RegraDeOutroAno", Elem::Artigo, 1, "issn", kNulo, 0, "", nullptr},
        CasoSetter{"RegraDeOutroAno12a", Elem::Artigo, 1, "issn", QString("12a"), 0, "", "12a"},
        // mandatory text
        CasoSetter{"ObrigatorioNulo", Elem::Artigo, 1, "nome_producao", kNulo, 1, "obrigatorio", nullptr},
        CasoSetter{"ObrigatorioVazio", Elem::Artigo, 1, "nome_producao", kVazio, 1, "obrigatorio", ""},
        CasoSetter{"ObrigatorioPreenchido", Elem::Artigo, 1, "nome_producao", QString("12"), 0, "", "12"},
        // mandatory number
        CasoSetter{"ObrigatorioNumericoVazio", Elem::Artigo, 1, "ano_producao", kVazio, 1, "obrigatorio", ""},
        CasoSetter{"ObrigatorioNumerico12", Elem::Artigo, 1, "ano_producao", QString("12"), 0, "", "12"},
        CasoSetter{"ObrigatorioNumerico12a", Elem::Artigo, 1, "ano_producao", QString("12a"), 1, "numerico", "12a"},
        CasoSetter{"ObrigatorioNumericoInteiro", Elem::Artigo, 1, "ano_producao", QVariant(2003), 0, "", "2003"},
        // optional number
        CasoSetter{"NumericoNulo", Elem::Artigo, 1, "num_pagina_inicial", kNulo, 0, "", nullptr},
        CasoSetter{"NumericoVazio", Elem::Artigo, 1, "num_pagina_inicial", kVazio, 0, "", ""},
        CasoSetter{"Numerico12", Elem::Artigo, 1, "num_pagina_inicial", QString(" 12 "), 0, "", " 12 "},
        CasoSetter{"Numerico12a", Elem::Artigo, 1, "num_pagina_inicial", QString("12a"), 1, "numerico", "12a"},
        CasoSetter{"NumericoData", Elem::Artigo, 1, "num_pagina_inicial", QVariant(QDate(2003, 5, 17)), 0, "",
                   "17/05/2003"},
        CasoSetter{"NumericoDataHora", Elem::Artigo, 1, "num_pagina_inicial",
                   QVariant(QDateTime(QDate(2003, 5, 17), QTime(10, 30, 0))), 0, "", "17/05/2003 10:30:00"},
        // text
        CasoSetter{"Texto12a", Elem::Artigo, 1, "natureza", QString("12a"), 0, "", "12a"},
        CasoSetter{"TextoData", Elem::Artigo, 1, "natureza", QVariant(QDate(2003, 5, 17)), 0, "", "17/05/2003"},
        // codes 6 and 7 of kind 1 are numeric although their rule says text; not code 5, not kind 2
        CasoSetter{"Codigo6Tipo1", Elem::Artigo, 1, "fasciculo", QString("12a"), 1, "numerico", "12a"},
        CasoSetter{"Codigo7Tipo1", Elem::Artigo, 1, "serie", QString("12a"), 1, "numerico", "12a"},
        CasoSetter{"Codigo7Tipo1Numero", Elem::Artigo, 1, "serie", QString("12"), 0, "", "12"},
        CasoSetter{"Codigo5Tipo1", Elem::Artigo, 1, "volume", QString("12a"), 0, "", "12a"},
        CasoSetter{"Codigo6Tipo2", Elem::Livro, 2, "fasciculo", QString("12a"), 0, "", "12a"},
        // context kind against element kind (29 written under context 30)
        CasoSetter{"SoElementoObrigatorio", Elem::ApresentacaoTrabalho, 30, "evento", kNulo, 1, "obrigatorio",
                   nullptr},
        CasoSetter{"SoContextoObrigatorio", Elem::ApresentacaoTrabalho, 30, "cidade", kVazio, 1, "obrigatorio", ""},
        CasoSetter{"AmbosObrigatorioUmaEntrada", Elem::ApresentacaoTrabalho, 30, "natureza", kNulo, 1,
                   "obrigatorio", nullptr},
        CasoSetter{"ContextoSemRegra", Elem::ApresentacaoTrabalho, 29, "cidade", kVazio, 0, "", ""}),
    [](const ::testing::TestParamInfo<CasoSetter>& i) { return std::string(i.param.nome); });

// ---- Quotation marks and text forms ----------------------------------------------------------------

TEST(CheckedSetterText, DoubleQuotesOfEveryKindBecomeApostrophes)
{
    Sessao s;
    s.grava();
    TExecucaoXML execucao(s.pastaSessao(), s.pastaTabelas());
    TProducoes escritor(execucao);
    IXMLQuorel_docente raiz = NewQuorel_docente();
    TXMLNode artigo = raiz.Get_producao_intelectual().Get_bibliografica().Get_artigo_periodico().Add();
    execucao.ErroProducao().TipoContexto = 1;
    // The value mixes ASCII double quotes, curly double quotes, curly single quotes and a low
    // opening quote. It goes through the checked setter, so the replacement is seen in the written
    // attribute.
    escritor.AtribuirValor(artigo, QStringLiteral("natureza"),
                           QString::fromUtf8("a \"b\" \u201Cc\u201D \u2018d\u2019 \u201Ee\u201D"));
    // Only ", “ and ” are replaced; single quotes and „ are kept.
    EXPECT_EQ(artigo.AttributeText(QStringLiteral("natureza")), QString::fromUtf8("a 'b' 'c' \u2018d\u2019 \u201Ee'"));
}

TEST(CheckedSetterText, ValuesAsTheExportWritesThem)
{
    // A null QVariant yields a null QString, not merely an empty one, which is how a null value
    // ends up writing no attribute.
    EXPECT_TRUE(TextoValorXML(QVariant()).isNull());
    EXPECT_EQ(TextoValorXML(QVariant(-42)), QStringLiteral("-42"));
    EXPECT_EQ(TextoValorXML(QVariant(qlonglong(1234567890123))), QStringLiteral("1234567890123"));
    EXPECT_EQ(TextoValorXML(QVariant(QDate(2003, 5, 17))), QStringLiteral("17/05/2003"));
    // A date-time at midnight drops its time. Any other time is written with zero-padded fields,
    // so 8:05:09 becomes 08:05:09.
    EXPECT_EQ(TextoValorXML(QVariant(QDateTime(QDate(2003, 5, 17), QTime(0, 0)))), QStringLiteral("17/05/2003"));
    EXPECT_EQ(TextoValorXML(QVariant(QDateTime(QDate(2003, 5, 17), QTime(8, 5, 9)))),
              QStringLiteral("17/05/2003 08:05:09"));
    const QString d = TextoValorXML(QVariant(2.5));
    // A fractional double may use the locale's decimal separator, so both forms are accepted.
    EXPECT_TRUE(d == QStringLiteral("2.5") || d == QStringLiteral("2,5")) << d.toStdString();
    // A whole-valued double is written without a fractional part.
    EXPECT_EQ(TextoValorXML(QVariant(3.0)), QStringLiteral("3"));
}

// ---- The error report ------------------------------------------------------------------------------

// The production index answers the same whether it keeps a plain vector (small, dense
// numbers) or a hash (negative or scattered numbers): the first value given for a production,
// -1 for any other number.
TEST(ProductionIndex, FirstValueByProductionWhateverTheNumbers)
{
    struct Caso {
        const char* what;
        std::vector<std::pair<qint64, int>> pares;
        std::vector<std::pair<qint64, int>> esperado;   // production -> value (-1: none)
    };
    // The cases cover a repeated production (2 first gets 20, then 99, and 20 is kept), zero, a
    // gap, numbers beyond 32 bits, negatives, and no additions at all.
    const Caso casos[] = {
        {"dense", {{1, 10}, {2, 20}, {3, 30}, {2, 99}},
         {{1, 10}, {2, 20}, {3, 30}, {0, -1}, {4, -1}, {-1, -1}, {1000000, -1}}},
        {"zero and a gap", {{0, 5}, {7, 6}, {7, 8}}, {{0, 5}, {7, 6}, {6, -1}, {8, -1}}},
        {"scattered", {{5, 1}, {4000000000LL, 2}, {5, 3}},
         {{5, 1}, {4000000000LL, 2}, {6, -1}, {3999999999LL, -1}}},
        {"negative", {{-3, 1}, {2, 2}, {-3, 7}}, {{-3, 1}, {2, 2}, {0, -1}, {-2, -1}}},
        {"empty", {}, {{0, -1}, {1, -1}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        TIndiceProducao indice;
        // Every pair is added before Fecha, and lookups only follow it.
        for (const auto& [p, v] : c.pares) indice.Acrescenta(p, v);
        indice.Fecha();
        for (const auto& [p, v] : c.esperado) EXPECT_EQ(indice.Busca(p), v) << p;
    }
}

TEST(ErrorReport, EntryTextAndHeader)
{
    // Empty folders are enough here: counting an error and building the report read no session
    // files.
    TExecucaoXML execucao{QString(), QString()};
    // The context fields, in order: title, context kind, kind name, attribute and value. The entry
    // below shows each of them.
    execucao.ErroProducao() = {QStringLiteral("Título"), 1, QString::fromUtf8("Artigo em Periódico"),
                               QStringLiteral("nome_producao"), QStringLiteral("x")};
    // ContaErro increments the count and returns the entry's HTML. The first entry of a run is
    // numbered 1.
    const QString entrada = execucao.ContaErro(QStringLiteral("Mensagem"));
    EXPECT_EQ(entrada,
              QString::fromUtf8("<br><hr size=\"2\" width=\"100%\">1) <font color=\"#ff0000\"><b><i>Mensagem</i></b>"
                                "</font><br><b>Título da Produção</b>: <font color=\"#3300cc\">Título</font><br>"
                                "<b>Tipo</b>: <font color=\"#3300cc\">Artigo em Periódico</font> <br>"
                                "<b>Atributo</b>: <font color=\"#3300cc\">nome_producao</font> <br>"
                                "<b>Valor</b>: <font color=\"#3300cc\">x</font> <br>"));
    // The report is the header, then each entry in order, then the footer.
    EXPECT_EQ(execucao.Relatorio(), CabecalhoRelatorioErrosXML() + entrada + RodapeRelatorioErrosXML());
    EXPECT_TRUE(CabecalhoRelatorioErrosXML().startsWith(
        QStringLiteral("<html><body BGCOLOR=\"#FFFFFF\"><font size=2 face=\"Times New Roman\">")));
    EXPECT_TRUE(CabecalhoRelatorioErrosXML().contains(QString::fromUtf8("Não foi possível gerar o arquivo <b>XML</b> do ")));

    // The same entry as plain values, for a terminal.
    ASSERT_EQ(execucao.EntradasTexto().size(), 1);
    const TEntradaErroXML& e = execucao.EntradasTexto().first();
    EXPECT_EQ(e.numero, 1);
    EXPECT_EQ(e.mensagem, QStringLiteral("Mensagem"));
    EXPECT_EQ(e.titulo, QStringLiteral("Título"));
    EXPECT_EQ(e.tipo, QString::fromUtf8("Artigo em Periódico"));
    EXPECT_EQ(e.atributo, QStringLiteral("nome_producao"));
    EXPECT_EQ(e.valor, QStringLiteral("x"));
}

TEST(ErrorReport, TheReportFileDeclaresItsCharacterSet)
{
    TExecucaoXML execucao{QString(), QString()};
    // The emoji needs four UTF-8 bytes, so a wrong encoding would show up as replacement
    // characters.
    execucao.ErroProducao() = {QString::fromUtf8("Ação 😀"), 1, QString::fromUtf8("Artigo em Periódico"),
                               QStringLiteral("nome_producao"), QString::fromUtf8("ç")};
    execucao.ContaErro(MensagemCategoria(TCategoriaErro::ObrigatorioVazio));
    // Turns the report into the bytes of the file saved for the user.
    const QByteArray arquivo = ArquivoRelatorioErrosXML(execucao.Relatorio());
    // Declared in the page's head, before any text a browser would have to guess at.
    const qsizetype meta = arquivo.indexOf("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    ASSERT_GE(meta, 0) << arquivo.left(300).toStdString();
    EXPECT_TRUE(arquivo.startsWith("<html><head>"));
    EXPECT_LT(meta, arquivo.indexOf("<body"));
    // A single declaration, so a browser cannot meet two conflicting ones.
    EXPECT_EQ(arquivo.count("charset="), 1);
    // And the bytes are what it declares.
    const QString lido = QString::fromUtf8(arquivo);
    // A replacement character would mean the bytes were not valid UTF-8.
    EXPECT_FALSE(lido.contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(lido.contains(QString::fromUtf8("Ação 😀")));
    EXPECT_TRUE(lido.contains(QString::fromUtf8("caráter obrigatório")));
}

TEST(ErrorReport, ShownValuesAreEscaped)
{
    Sessao s;
    // The same mandatory url rule gives production 111 exactly one empty-mandatory entry.
    for (Regra& r : s.regras())
        if (r.tipo == 1 && r.atributo == QLatin1String("url")) r.obrigatorio = QStringLiteral("S");
    s.producao(QStringLiteral("111"), {{"TXT_TITULO_PRODUCAO", "A <b>negrito</b> & \"aspas\""}});
    s.grava();
    const TResultadoExportacaoXML r = s.exporta();
    ASSERT_EQ(r.erros, 1);
    // The placeholder for an empty value is escaped like any value: it never appears raw in the
    // HTML.
    EXPECT_FALSE(r.relatorio.contains(QStringLiteral("<vazio>")));
    EXPECT_TRUE(r.relatorio.contains(QStringLiteral("&lt;vazio&gt;")));
    EXPECT_TRUE(r.relatorio.contains(QStringLiteral("A &lt;b&gt;negrito&lt;/b&gt; &amp; &quot;aspas&quot;")));
    // What a reader of the HTML sees: the title as typed and the placeholder.
    EXPECT_EQ(entradas(r.relatorio),
              QStringList{QString::fromUtf8("1) %1 | A <b>negrito</b> & \"aspas\" | Artigo em Periódico | url | <vazio>")
                              .arg(MensagemCategoria(TCategoriaErro::ObrigatorioVazio))});
}

TEST(ErrorReport, EmptyMandatoryTitleIsOneEntryAndEmptyMandatoryDateTwo)
{
    Sessao s;
    // "data" of artigo_jornal_revista made mandatory: the writer checks the raw date itself
    // before converting it, and the checked setter checks it again.
    for (Regra& r : s.regras())
        if (r.tipo == 6 && r.atributo == QLatin1String("data")) r.obrigatorio = QStringLiteral("S");
    // A null title yields entry 1 with an empty title column. The 141 production gets the default
    // title P2 and no date, so it yields entries 2 and 3: the writer's own check shows the
    // placeholder, and the setter's check shows an empty value.
    s.producao(QStringLiteral("111"), {{"TXT_TITULO_PRODUCAO", QVariant()}});
    const int jornal = s.producao(QStringLiteral("141"));
    s.detalhe(QStringLiteral("En_Artigo_Trabalho_RH"), jornal, {{"TXT_TITULO_PERIODICO_PUBLIC", "Jornal"}});
    s.grava();
    const TResultadoExportacaoXML r = s.exporta();
    const QString obrigatorio = MensagemCategoria(TCategoriaErro::ObrigatorioVazio);
    EXPECT_EQ(entradas(r.relatorio),
              (QStringList{QString::fromUtf8("1) %1 |  | Artigo em Periódico | nome_producao | <vazio>").arg(obrigatorio),
                           QString::fromUtf8("2) %1 | P2 | Artigo em Jornal ou Revista | data | <vazio>").arg(obrigatorio),
                           QString::fromUtf8("3) %1 | P2 | Artigo em Jornal ou Revista | data | ").arg(obrigatorio)}));
    EXPECT_EQ(r.erros, 3);
    EXPECT_FALSE(r.gravado);
}

// ---- Saving or not ------------------------------------------------------------------------------------

// Makes a folder immutable (even for the super-user) while alive; skipped where unsupported.
class PastaImutavel {
public:
    // chattr +i needs privileges and a filesystem that supports it. A zero exit status is the only
    // sign of success.
    explicit PastaImutavel(QString pasta) : m_pasta(std::move(pasta))
    {
        m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_pasta}) == 0;
    }
    ~PastaImutavel()
    {
        // The flag is cleared only if it was set, so the temporary folder can be removed
        // afterwards.
        if (m_ok) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_pasta});
    }
    bool ok() const { return m_ok; }
private:
    QString m_pasta;
    bool m_ok = false;
};

TEST(SaveOrNot, NoErrorWritesAValidFile)
{
    Sessao s;
    s.producao(QStringLiteral("111"));
    s.grava();
    const TResultadoExportacaoXML r = s.exporta();
    EXPECT_EQ(r.erros, 0);
    EXPECT_TRUE(r.gravado);
    // A clean run has an empty report, so there is nothing to show.
    EXPECT_TRUE(r.relatorio.isEmpty());
    ASSERT_TRUE(QFile::exists(s.arquivoSaida()));
    EXPECT_EQ(problemasXsd(s.arquivoSaida()), QStringList());
    // No temporary file is left next to it.
    EXPECT_EQ(QDir(s.raiz()).entryList(QDir::Files), QStringList{QStringLiteral("saida.xml")});
}

TEST(SaveOrNot, ErrorsLeaveNoFileAndAnExistingFileUntouched)
{
    Sessao s;
    // The letter "o" in "20o3" makes the year non-numeric: one error.
    s.producao(QStringLiteral("111"), {{"ANO_PRODUCAO", "20o3"}});
    s.grava();

    const TResultadoExportacaoXML semArquivo = s.exporta();
    EXPECT_EQ(semArquivo.erros, 1);
    EXPECT_FALSE(semArquivo.gravado);
    EXPECT_FALSE(QFile::exists(s.arquivoSaida()));

    // A file already at the output path must come through a run with errors byte for byte.
    const QByteArray antes("<?xml version=\"1.0\"?><quorel_docente versao=\"antigo\"/>\n");
    testsupport::writeFile(s.arquivoSaida(), antes);
    const TResultadoExportacaoXML comArquivo = s.exporta();
    EXPECT_EQ(comArquivo.erros, 1);
    EXPECT_EQ(testsupport::readFile(s.arquivoSaida()), antes);
}

TEST(SaveOrNot, AFailedSaveRaisesAndLeavesTheOldFile)
{
    Sessao s;
    s.grava();
    // A folder that does not exist.
    const QString semPasta = s.raiz() + QStringLiteral("/nao/existe/saida.xml");
    // A failed save raises plat::Exception rather than the run's own EExportacaoXML.
    EXPECT_THROW(s.exporta(semPasta), plat::Exception);
    EXPECT_FALSE(QFile::exists(semPasta));

    // A folder nothing can be written into, holding a file of that name.
    const QString pasta = s.raiz() + QStringLiteral("/travada");
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("/saida.xml");
    const QByteArray antes("conteúdo anterior");
    testsupport::writeFile(arquivo, antes);
    PastaImutavel trava(pasta);
    // The skip comes after the file is written, so the folder is left as it was created.
    if (!trava.ok()) GTEST_SKIP() << "chattr not available here";
    EXPECT_THROW(s.exporta(arquivo), plat::Exception);
    EXPECT_EQ(testsupport::readFile(arquivo), antes);
}

// ---- One run's state -------------------------------------------------------------------------------

TEST(RunState, EveryRunStartsEmpty)
{
    Sessao s;
    // Two non-numeric years give two entries on each run.
    s.producao(QStringLiteral("111"), {{"ANO_PRODUCAO", "x"}});
    s.producao(QStringLiteral("111"), {{"ANO_PRODUCAO", "y"}});
    s.grava();
    const TResultadoExportacaoXML primeira = s.exporta();
    const TResultadoExportacaoXML segunda = s.exporta();
    EXPECT_EQ(primeira.erros, 2);
    EXPECT_EQ(segunda.erros, 2);
    // Equal reports, with numbering again starting at 1, show that the second run carries nothing
    // over from the first.
    EXPECT_EQ(segunda.relatorio, primeira.relatorio);
    EXPECT_EQ(entradas(segunda.relatorio).size(), 2);
    EXPECT_TRUE(entradas(segunda.relatorio).value(0).startsWith(QStringLiteral("1) ")));
}

TEST(RunState, ARunEndedByAnExceptionLeavesNothingBehind)
{
    Sessao s;
    s.producao(QStringLiteral("111"), {{"ANO_PRODUCAO", "x"}});
    // Without the production table the run throws partway through.
    s.omite(QStringLiteral("En_Producao_Cientif_Tecnol"));
    s.grava();
    EXPECT_THROW(s.exporta(), EExportacaoXML);

    s.omite(QStringLiteral("En_Producao_Cientif_Tecnol"), false);
    s.grava();
    // Once the table is back, one entry numbered 1 shows that nothing counted by the thrown run
    // survived.
    const TResultadoExportacaoXML r = s.exporta();
    EXPECT_EQ(r.erros, 1);
    EXPECT_EQ(entradas(r.relatorio).size(), 1);
    EXPECT_TRUE(entradas(r.relatorio).value(0).startsWith(QStringLiteral("1) ")));
}

// ---- Failures that end a run ---------------------------------------------------------------------------

struct CasoFalha {
    const char* tabela;      // table file left out
    const char* elemento;    // element named by the message
};

class MissingFileEndsRun : public ::testing::TestWithParam<CasoFalha> {};

TEST_P(MissingFileEndsRun, NamesTheWritersElement)
{
    Sessao s;
    s.producao(QStringLiteral("111"));
    // Leaving out one table file must end the whole run, with the message naming the element whose
    // writer failed.
    s.omite(QString::fromLatin1(GetParam().tabela));
    s.grava();
    try {
        s.exporta();
        FAIL() << "no exception";
    } catch (const EExportacaoXML& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Ocorreu um erro ao gerar o elemento %1 do arquivo XML.").arg(QLatin1String(GetParam().elemento)));
        // The details carry the cause beyond the fixed message.
        EXPECT_FALSE(e.detalhes().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(s.arquivoSaida()));
}

// Each table maps to the element that reads it. PaisesVitrumNorva is read while writing
// outra_atuacao, and Fl_Producoes_Selecionadas while writing co_autores.
INSTANTIATE_TEST_SUITE_P(
    Driver, MissingFileEndsRun,
    ::testing::Values(CasoFalha{"Fl_Info_Gerais", "quorel_docente"}, CasoFalha{"En_Recurso_Humano", "dados_pessoais"},
                      CasoFalha{"Fl_Formacao_Maxima", "formacao"}, CasoFalha{"Fl_Outra_Atuacao", "outra_atuacao"},
                      CasoFalha{"PaisesVitrumNorva", "outra_atuacao"},
                      CasoFalha{"En_Treinamento", "atividade_treinamento"},
                      CasoFalha{"Fl_Producoes_Selecionadas", "co_autores"}),
    [](const ::testing::TestParamInfo<CasoFalha>& i) { return std::string(i.param.tabela); });

TEST(RunFailure, AGeneralValueThatIsNotANumberEndsTheRun)
{
    Sessao s;
    // Words in ANO_BASE of the general data end the run at the root element instead of being
    // counted as an entry.
    s.linhas(QStringLiteral("Fl_Info_Gerais"))[0].push_back({"ANO_BASE", "dois mil"});
    s.grava();
    try {
        s.exporta();
        FAIL() << "no exception";
    } catch (const EExportacaoXML& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ocorreu um erro ao gerar o elemento quorel_docente do arquivo XML."));
    }
}

TEST(RunFailure, MissingProductionTableEndsTheRunWithTheProductionsMessage)
{
    Sessao s;
    s.omite(QStringLiteral("En_Producao_Cientif_Tecnol"));
    s.grava();
    try {
        s.exporta();
        FAIL() << "no exception";
    } catch (const EExportacaoXML& e) {
        // The entry as plain text, so a message window shows it readably.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("1) ") + MensagemCategoria(TCategoriaErro::FalhaProducoes)))
            << e.message().toStdString();
        // The message has no HTML tags, so a plain message window shows it as text.
        EXPECT_FALSE(e.message().contains(QLatin1Char('<')));
        EXPECT_FALSE(e.detalhes().isEmpty());
    }
}

TEST(RunFailure, MissingRulesCountOneErrorPerProduction)
{
    Sessao s;
    s.producao(QStringLiteral("111"));
    s.producao(QStringLiteral("2A1"));
    s.producao(QStringLiteral("311"));
    // With col_producao_detalhamento missing, each of the three productions counts one entry, and
    // the run still goes on to the end.
    s.omite(QStringLiteral("col_producao_detalhamento"));
    s.grava();
    const TResultadoExportacaoXML r = s.exporta();
    EXPECT_EQ(r.erros, 3);
    const QStringList lista = entradas(r.relatorio);
    ASSERT_EQ(lista.size(), 3);
    for (const QString& e : lista) EXPECT_TRUE(e.contains(MensagemCategoria(TCategoriaErro::FalhaProducoes)));
    EXPECT_FALSE(QFile::exists(s.arquivoSaida()));
    // The entries only count; why is said once, naming the table.
    EXPECT_TRUE(r.falhaTabela.contains(QStringLiteral("col_producao_detalhamento.cds"))) << r.falhaTabela.toStdString();
}

TEST(RunFailure, OneProductionsFailureEndsOnlyThatProduction)
{
    Sessao s;
    // The score's page count is read as an integer without checks: "12a" fails its writer.
    const int partitura = s.producao(QStringLiteral("1B1"));
    s.detalhe(QStringLiteral("En_Artigo_Trabalho_RH"), partitura, {{"NRO_PAGINA_FINAL", "12a"}});
    const int outra = s.producao(QStringLiteral("1B2"));
    s.detalhe(QStringLiteral("En_Artigo_Trabalho_RH"), outra, {{"NRO_PAGINA_FINAL", "30"}});
    s.grava();

    // GeraDocumentoXML builds the tree without saving it, so the elements can be inspected.
    TExecucaoXML execucao(s.pastaSessao(), s.pastaTabelas());
    IXMLQuorel_docente raiz = GeraDocumentoXML(execucao);
    EXPECT_EQ(execucao.Erros(), 1);
    // The entry names the attribute the context held when the writer failed (observacao) and has
    // an empty value.
    EXPECT_EQ(entradas(execucao.Relatorio()),
              QStringList{QStringLiteral("1) %1 | P1 | Partitura Musical | observacao | ")
                              .arg(MensagemCategoria(TCategoriaErro::FalhaProducoes))});
    // The failed element stays with what it had; the next production is complete.
    const TXMLNode falhou = producaoPorTitulo(raiz, QStringLiteral("P1"));
    ASSERT_TRUE(falhou);
    // The failure came before num_paginas was written, so the element keeps only what came
    // earlier.
    EXPECT_FALSE(falhou.HasAttribute(QStringLiteral("num_paginas")));
    EXPECT_EQ(producaoPorTitulo(raiz, QStringLiteral("P2")).AttributeText(QStringLiteral("num_paginas")), QStringLiteral("30"));
}

// ---- The module's entry and its presenter ------------------------------------------------------------------

TEST(ModuleEntry, UsesTheSessionFoldersAndShowsTheReport)
{
    Sessao s;
    s.producao(QStringLiteral("111"), {{"ANO_PRODUCAO", "x"}});
    s.grava();
    const TDexAmbiente anterior = Ambiente();
    Ambiente().pastaSessao = s.pastaSessao();
    Ambiente().pastaTabelas = s.pastaTabelas();
    // The module's entry takes its folders from Ambiente rather than from the session object.
    Ambiente().pastaGravacao = s.raiz() + QStringLiteral("/modulo/");
    QList<TResultadoExportacaoXML> mostrados;
    // The previous presenter is returned so it can be restored at the end.
    const TApresentadorErrosXML antes =
        DefineApresentadorErrosXML([&](const TResultadoExportacaoXML& r) { mostrados << r; });

    const TResultadoExportacaoXML comErros = GerarArquivoXML(s.arquivoSaida());
    EXPECT_EQ(comErros.erros, 1);
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_EQ(mostrados[0].relatorio, comErros.relatorio);
    EXPECT_EQ(mostrados[0].entradas, comErros.entradas);
    // The entry creates an XML folder under pastaGravacao.
    EXPECT_TRUE(QDir(s.raiz() + QStringLiteral("/modulo/XML")).exists());

    // A numeric year in the first production row clears the only error.
    s.linhas(QStringLiteral("En_Producao_Cientif_Tecnol"))[0].push_back({"ANO_PRODUCAO", "2003"});
    s.grava();
    const TResultadoExportacaoXML semErros = GerarArquivoXML(s.arquivoSaida());
    EXPECT_TRUE(semErros.gravado);
    // A clean run does not call the presenter, so it was still called only once.
    EXPECT_EQ(mostrados.size(), 1);
    EXPECT_EQ(problemasXsd(s.arquivoSaida()), QStringList());

    DefineApresentadorErrosXML(antes);
    Ambiente() = anterior;
}

// ---- The installation's own tables folder ---------------------------------------------------------------

TEST(InstallationTables, TheShippedRulesAndCountriesServeAValidSession)
{
    Sessao s;
    // Every production code listed is created with a country, a language and a medium, so the
    // shipped rules meet each kind.
    for (const char* codigo : {"111", "131", "132", "121", "1A1", "1B1", "141", "1Z1", "311", "321", "331", "341", "351",
                               "361", "371", "3Z1", "133", "2D1", "241", "2A1", "2B1", "211", "2C1", "221", "231",
                               "2E1", "2F1", "2G1", "2H1", "2I1", "2J1", "2Z1"})
        s.producao(QString::fromLatin1(codigo), {{"DSC_ABREV", "Brasil"}, {"COD_IDIOMA", "PT"}, {"TPO_MEIO", "I"}});
    s.linhas(QStringLiteral("Fl_Outra_Atuacao")) = {{{"IdLocal_Atividade", "1"}, {"Dsc_Pais", "Brasil"}}};
    s.grava();
    // A fresh copy: a run of the build's installation may have packed its tables away.
    const QString instalacao = testsupport::freshInstallationTables();
    for (const char* arquivo : {kArquivoRegrasProducao, kArquivoPaises}) {
        ASSERT_TRUE(QFile::exists(instalacao + QLatin1String(arquivo))) << arquivo;
        // QFile::copy does not overwrite an existing file, so the session's copy is removed first.
        QFile::remove(s.pastaTabelas() + QLatin1String(arquivo));
        ASSERT_TRUE(QFile::copy(instalacao + QLatin1String(arquivo), s.pastaTabelas() + QLatin1String(arquivo)));
    }
    const TResultadoExportacaoXML r = s.exporta();
    EXPECT_EQ(r.erros, 0) << r.relatorio.toStdString();
    EXPECT_EQ(problemasXsd(s.arquivoSaida()), QStringList());
    const IXMLQuorel_docente raiz = carrega(s.arquivoSaida());
    // The country name "Brasil" is written as the code BR through the shipped countries table.
    EXPECT_EQ(elementos(raiz, QStringLiteral("outra_atuacao")).value(0).AttributeText(QStringLiteral("id_pais")), QStringLiteral("BR"));
}

TEST(InstallationTables, AShippedFileDeletedFromTheTablesFolderComesBack)
{
    Sessao s;
    s.producao(QStringLiteral("111"));
    s.grava();
    // The session's tables folder is the installation's: its pristine copies restore what a
    // session close deleted.
    const QString originais = s.pastaTabelas() + QStringLiteral("Originais/");
    QDir().mkpath(originais);
    for (const char* arquivo : {kArquivoRegrasProducao, kArquivoPaises}) {
        // Moving the shipped files into Originais/ leaves the tables folder without them, as after
        // a session close.
        ASSERT_TRUE(QFile::rename(s.pastaTabelas() + QLatin1String(arquivo), originais + QLatin1String(arquivo)));
    }
    const TDexAmbiente anterior = Ambiente();
    // Pointing Ambiente at the session's tables makes them the installation's, so the pristine
    // copies in Originais/ are found.
    Ambiente().pastaTabelas = s.pastaTabelas();
    const TResultadoExportacaoXML r = s.exporta();
    Ambiente() = anterior;
    EXPECT_EQ(r.erros, 0) << r.relatorio.toStdString();
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(problemasXsd(s.arquivoSaida()), QStringList());
    // The run copied both files back into the tables folder.
    EXPECT_TRUE(QFile::exists(s.pastaTabelas() + QLatin1String(kArquivoRegrasProducao)));
    EXPECT_TRUE(QFile::exists(s.pastaTabelas() + QLatin1String(kArquivoPaises)));
}

// A shipped table damaged in the installation's tables folder (a copy cut short, a disk fault)
// is read from its pristine copy, so no run fails for it; when the pristine copy is damaged
// too, the failure names the file instead of surfacing as errors of the professor's data.
TEST(InstallationTables, ADamagedShippedTableIsReadFromItsPristineCopy)
{
    for (const char* danificada : {kArquivoRegrasProducao, kArquivoPaises}) {
        SCOPED_TRACE(danificada);
        Sessao s;
        for (const char* codigo : {"111", "121", "131"}) s.producao(QString::fromLatin1(codigo));
        s.linhas(QStringLiteral("Fl_Outra_Atuacao")) = {{{"IdLocal_Atividade", "1"}, {"Dsc_Pais", "Brasil"}}};
        s.grava();
        const QString originais = s.pastaTabelas() + QStringLiteral("Originais/");
        QDir().mkpath(originais);
        const QString arquivo = s.pastaTabelas() + QLatin1String(danificada);
        // The pristine copy is taken while the file is still whole.
        ASSERT_TRUE(QFile::copy(arquivo, originais + QLatin1String(danificada)));
        const QByteArray inteira = testsupport::readFile(arquivo);
        // Cutting the file in half simulates a copy cut short.
        testsupport::writeFile(arquivo, inteira.left(inteira.size() / 2));
        const TDexAmbiente anterior = Ambiente();
        Ambiente().pastaTabelas = s.pastaTabelas();

        const TResultadoExportacaoXML r = s.exporta();
        EXPECT_EQ(r.erros, 0) << r.relatorio.toStdString();
        EXPECT_TRUE(r.gravado);
        EXPECT_EQ(problemasXsd(s.arquivoSaida()), QStringList());
        const IXMLQuorel_docente raiz = carrega(s.arquivoSaida());
        EXPECT_EQ(elementos(raiz, QStringLiteral("outra_atuacao")).value(0).AttributeText(QStringLiteral("id_pais")), QStringLiteral("BR"));
        for (const char* titulo : {"P1", "P2", "P3"}) EXPECT_TRUE(producaoPorTitulo(raiz, QLatin1String(titulo))) << titulo;

        // The pristine copy damaged as well: the run fails as without the table (the rules: one
        // error per production; the countries: the element's failure), and says which file.
        testsupport::writeFile(originais + QLatin1String(danificada), "danificada");
        const QString outra = s.raiz() + QStringLiteral("/outra.xml");
        const QString causa = QString::fromUtf8("A tabela %1 da instalação está danificada").arg(QLatin1String(danificada));
        // Which outcome occurs depends on the file. A damaged rules file still returns a result,
        // with three errors and the cause in falhaTabela. A damaged countries file throws, with
        // the cause in the details. Each branch checks it was reached for the right file.
        try {
            const TResultadoExportacaoXML falha = s.exporta(outra);
            EXPECT_EQ(QLatin1String(danificada), QLatin1String(kArquivoRegrasProducao));
            EXPECT_EQ(falha.erros, 3);
            EXPECT_TRUE(falha.falhaTabela.startsWith(causa)) << falha.falhaTabela.toStdString();
        } catch (const EExportacaoXML& e) {
            EXPECT_EQ(QLatin1String(danificada), QLatin1String(kArquivoPaises));
            EXPECT_TRUE(e.detalhes().startsWith(causa)) << e.detalhes().toStdString();
        }
        // Neither outcome writes the delivery file.
        EXPECT_FALSE(QFile::exists(outra));
        Ambiente() = anterior;
    }
}

// A full disk while the delivery file is written is said so, naming the file; the file
// written before stays as it was.
TEST(DeliveryFile, AFullDiskWhileWritingItIsSaidSo)
{
    Sessao s;
    s.producao(QStringLiteral("111"));
    s.grava();
    // A saved file first, whose bytes must survive the failed write.
    ASSERT_TRUE(s.exporta().gravado);
    const QByteArray antes = testsupport::readFile(s.arquivoSaida());
    // A second production means the new content would differ from the saved one.
    s.producao(QStringLiteral("121"));
    s.grava();
    {
        // Inside this scope, writes to saida.xml fail with ENOSPC.
        testsupport::WriteFaultScope discoCheio({QStringLiteral("saida.xml")}, ENOSPC);
        try {
            s.exporta();
            ADD_FAILURE() << "no exception";
        } catch (const plat::Exception& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Não foi possível gravar %1: sem espaço em disco").arg(s.arquivoSaida()));
        }
        // failed() lists the paths whose writes hit the fault, here only the delivery file.
        EXPECT_EQ(discoCheio.failed(), QStringList{s.arquivoSaida()});
        EXPECT_EQ(testsupport::readFile(s.arquivoSaida()), antes);
        // Hidden files are listed too, to show that no temporary file was left behind.
        EXPECT_EQ(QDir(s.raiz()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saida.xml")});
    }
}

} // namespace
