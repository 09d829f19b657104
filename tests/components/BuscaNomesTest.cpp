// Name matching without widgets: words in order, the row filter on a list, comparable names,
// abbreviations, similar names, filter clauses and acronyms made different.
#include "components/utkvBuscaNomes.h"

#include "platform/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList coluna(TDataSet& ds, const char* campo)
{
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(QString::fromLatin1(campo)).AsString();
    return out;
}

// A list like the chooser's: code, name, state.
void listaInstituicoes(TClientDataSet& t)
{
    t.FieldDefs().Add(QStringLiteral("COD_INST"), ftString, 12);
    t.FieldDefs().Add(QStringLiteral("NME_INST"), ftString, 75);
    t.FieldDefs().Add(QStringLiteral("SGL_UF"), ftString, 2);
    t.CreateDataSet();
    t.AppendRecord({"1", u("Universidade Federal do Rio de Janeiro"), "RJ"});
    t.AppendRecord({"2", u("Universidade do Rio Federal"), "RJ"});
    t.AppendRecord({"3", u("Fundação Educacional do Rio Grande"), "RS"});
    t.AppendRecord({"4", u("Universidade Federal de Goiás"), "GO"});
    t.AppendRecord({"5", u("Instituto Federal do Rio Grande do Sul"), "RS"});
    t.SetIndexFieldNames(QStringLiteral("NME_INST"));
}

} // namespace

TEST(PalavrasEmOrdem, WordsMustOccurInOrderEachAfterThePreviousMatch)
{
    struct Caso { const char* texto; const char* busca; bool esperado; };
    const Caso casos[] = {
        {"Universidade Federal do Rio de Janeiro", "fed rio", true},
        {"Universidade do Rio Federal", "fed rio", false},         // Rio before Federal
        {"Universidade Federal do Rio de Janeiro", "rio fed", false},
        {"Universidade Federal do Rio de Janeiro", "", true},
        {"Universidade Federal do Rio de Janeiro", "   ", true},
        {"Universidade Federal do Rio de Janeiro", "UNIVERSIDADE  federal", true},
        // case and accents never count
        {"Ciência da Computação", "ciencia computacao", true},
        {"CIENCIA DA COMPUTACAO", "Ciência Computação", true},
        {"Fundação Educacional", "FUNDACAO", true},
        // the next word starts one character after the end of the previous match
        {"Federal", "fede ral", false},
        {"Federal", "fed e", false},
        {"Fed eral", "fed eral", true},
        {"Federal Federal", "federal federal", true},
        {"Federal", "federal federal", false},
        // a word is any piece of the text, not only a whole word
        {"Universidade Federal do Rio de Janeiro", "sid ral jan", true},
        {"Universidade Federal do Rio de Janeiro", "xyz", false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(PalavrasEmOrdem(u(c.texto), u(c.busca)), c.esperado) << c.texto << " / " << c.busca;
    }
}

TEST(TextoComparavel, CaseAccentsAndOuterBlanksDoNotCount)
{
    EXPECT_TRUE(TextosEquivalentes(u("  Fundação Pró-Ciência "), u("FUNDACAO PRO-CIENCIA")));
    EXPECT_TRUE(TextosEquivalentes(u("são paulo"), u("São Paulo")));
    EXPECT_FALSE(TextosEquivalentes(u("Sao  Paulo"), u("Sao Paulo")));   // inner blanks count
    EXPECT_FALSE(TextosEquivalentes(u("Rio Grande"), u("Rio Grande do Sul")));
    EXPECT_EQ(TextoComparavel(u(" ação ")), u("ACAO"));
}

TEST(FiltroPalavras, FiltersTheListAndKeepsItsOwnHandlerFirst)
{
    TClientDataSet t;
    listaInstituicoes(t);
    int chamadasProprias = 0;
    // The list's own filter: only states RJ and RS.
    t.OnFilterRecord = [&](TDataSet& d, bool& aceita) {
        ++chamadasProprias;
        aceita = d.FieldByName(QStringLiteral("SGL_UF")).AsString() != QLatin1String("GO");
    };
    t.SetFiltered(true);
    ASSERT_EQ(t.RecordCount(), 4);
    {
        TtkvFiltroPalavras f;
        f.Instala(t, QStringLiteral("NME_INST"));
        EXPECT_EQ(t.RecordCount(), 4);   // nothing typed yet
        f.DefineBusca(QStringLiteral("fed rio"));
        EXPECT_EQ(coluna(t, "COD_INST"), (QStringList{"5", "1"}));
        f.DefineBusca(QStringLiteral("fed"));
        // Goiás has Federal too, but the list's own handler still keeps it out.
        EXPECT_EQ(coluna(t, "COD_INST"), (QStringList{"5", "2", "1"}));
        chamadasProprias = 0;
        f.DefineBusca(QStringLiteral("fed  "));   // a trailing blank finds the same rows: no new pass
        EXPECT_EQ(chamadasProprias, 0);
        f.DefineBusca(u("fundação"));
        EXPECT_EQ(coluna(t, "COD_INST"), QStringList{"3"});
        EXPECT_GT(chamadasProprias, 0);
    }
    // Removed with the filter object: the list and its own handler as they were.
    EXPECT_TRUE(t.Filtered());
    EXPECT_EQ(t.RecordCount(), 4);
    ASSERT_TRUE(bool(t.OnFilterRecord));
    chamadasProprias = 0;
    t.Refresh();
    EXPECT_GT(chamadasProprias, 0);
}

TEST(FiltroPalavras, AnUnfilteredListComesBackUnfilteredWithItsDormantTextFilter)
{
    TClientDataSet t;
    listaInstituicoes(t);
    t.SetFilter(QStringLiteral("SGL_UF='RS'"));   // written but not in force
    ASSERT_FALSE(t.Filtered());
    TtkvFiltroPalavras f;
    f.Instala(t, QStringLiteral("NME_INST"));
    EXPECT_EQ(t.RecordCount(), 5);                // the dormant text did not come into force
    f.DefineBusca(QStringLiteral("rio"));
    EXPECT_EQ(t.RecordCount(), 4);
    f.Remove();
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(t.Filter(), QStringLiteral("SGL_UF='RS'"));
    EXPECT_EQ(t.RecordCount(), 5);
    EXPECT_FALSE(bool(t.OnFilterRecord));
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 2);
}

TEST(FiltroPalavras, AFieldThatIsNoTextLetsEveryRowPass)
{
    TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("N"), ftInteger);
    t.CreateDataSet();
    t.AppendRecord({1});
    t.AppendRecord({22});
    TtkvFiltroPalavras f;
    f.Instala(t, QStringLiteral("N"));
    f.DefineBusca(QStringLiteral("22"));
    EXPECT_EQ(t.RecordCount(), 2);
}

TEST(ExpandeAbreviaturas, AbbreviationsAndTitleCase)
{
    struct Caso { const char* digitado; const char* esperado; };
    const Caso casos[] = {
        {"UNIV FED X", "Universidade Federal de X"},
        {"univ. fed. goiás", "Universidade Federal de Goiás"},
        {"UNIVER ESTADUAL DO RIO", "Universidade Estadual do Rio"},
        {"depto de física", "Departamento de Física"},
        // kept as the system always wrote them
        {"UNIV FED DE X", "Universidade Federal de de X"},
        {"Instituto UFVAN de Pesquisa", "Instituto Ufvan de Pesquisa"},
        {"escola técnica ii", "Escola Técnica II"},
        {"  centro   (norte)  ", "Centro Norte"},
        {"", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(ExpandeAbreviaturas(u(c.digitado)), u(c.esperado)) << c.digitado;
}

TEST(JuntaFiltro, ClausesAreJoinedWithBlanksAroundAnd)
{
    EXPECT_EQ(JuntaFiltro(QString(), QStringLiteral("STA_AGENCIA_FOMENTO='S'")), QStringLiteral("STA_AGENCIA_FOMENTO='S'"));
    EXPECT_EQ(JuntaFiltro(QStringLiteral("SGL_UF='TO'"), QStringLiteral("STA_AGENCIA_FOMENTO='S'")),
              QStringLiteral("SGL_UF='TO' and STA_AGENCIA_FOMENTO='S'"));
    EXPECT_EQ(JuntaFiltro(QStringLiteral("COD_INST<>'1'"), QString()), QStringLiteral("COD_INST<>'1'"));
    // The joined text is a filter the table engine accepts.
    TClientDataSet t;
    listaInstituicoes(t);
    t.SetFilter(JuntaFiltro(QStringLiteral("SGL_UF='RS'"), QStringLiteral("COD_INST<>'3'")));
    t.SetFiltered(true);
    EXPECT_EQ(coluna(t, "COD_INST"), QStringList{"5"});
}

TEST(NomeSemelhante, PhoneticKeysOrPlainWords)
{
    struct Caso { const char* novo; const char* existente; bool esperado; };
    const Caso casos[] = {
        {"Universidade Federal do Vale das Anhumas", "Universidade Federal do Vale das Anhumas", true},
        {"Universidade Federal do Vali das Anumas", "Universidade Federal do Vale das Anhumas", true},   // sounds alike
        {"Federal Anhumas", "Universidade Federal do Vale das Anhumas", true},    // fewer words, all present
        {"Universidade Federal do Vale das Anhumas", "Federal Anhumas", false},   // more words than the existing
        {"Companhia de Processamento", "Universidade Federal do Vale das Anhumas", false},
        {"Jorge", "George", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NomeSemelhante(FormasNome(u(c.novo)), u(c.existente)), c.esperado) << c.novo << " / " << c.existente;
    // A name of stop words only has no key at all.
    EXPECT_TRUE(FormasNome(QStringLiteral("DE DA DO")).chaves.isEmpty());
}

TEST(SiglaDiferenciada, OneStarMoreWithinTheColumnWidth)
{
    EXPECT_EQ(SiglaDiferenciada(QStringLiteral("UFX"), 16), QStringLiteral("UFX*"));
    EXPECT_EQ(SiglaDiferenciada(QStringLiteral("UFX*"), 16), QStringLiteral("UFX**"));
    EXPECT_EQ(SiglaDiferenciada(QStringLiteral("ABCDEFGHIJKLMNO"), 16), QStringLiteral("ABCDEFGHIJKLMNO*"));
    EXPECT_TRUE(SiglaDiferenciada(QStringLiteral("ABCDEFGHIJKLMNOP"), 16).isEmpty());
    EXPECT_EQ(SiglaDiferenciada(QStringLiteral("ABCDEFGHIJKLMNOP"), 0), QStringLiteral("ABCDEFGHIJKLMNOP*"));
}
