// The rules of the session's data modules that need no database, as tables of cases: the
// classification of other activities, the highest degree, the training overlaps, sequence
// numbers, the kind sets and their filter text, the class of a production, the bibliographic
// reference of each class, the co-author document merge and the one-pass table copies.
#include "store/uDexCopiaTabela.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexDataModuloProducao.h"
#include "support/TestSupport.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Builds a QString from a UTF-8 literal; the accented test texts are UTF-8 in this source, and the
// tested functions take QString.
QString u(const char* s) { return QString::fromUtf8(s); }

// Sector descriptions as the CV database lists them (the sample's, plus one more).
QString setor(int s)
{
    // Sector lookup handed to ClassificaOutraAtuacao; a code missing from the table gives an empty
    // QString from QHash::value, as in the sector-0 case whose comment has both descriptions
    // empty.
    static const QHash<int, QString> d = {
        {1000, u("Educação")},  {1010, u("Educação superior pública federal")},
        {1500, u("Educação técnica")}, {2000, u("Indústria e serviços")}, {2050, u("Serviços de informática")},
        {4000, u("Pesquisa e desenvolvimento")}, {4010, u("Instituto público de pesquisa")},
        {5000, u("Administração pública")}, {5010, u("Administração pública federal")},
        {5030, u("Fomento à pesquisa")}, {6000, u("Outros setores")},
        {6080, u("Ensino não classificado em outro setor")}};
    return d.value(s);
}

} // namespace

// ---- Other activities -------------------------------------------------------------------------------

TEST(ClassificaOutraAtuacao, LocalTypeAndCommentFollowTheRulesInOrder)
{
    // One call's inputs and expectations; codigo is the expected classification and comentario the
    // expected comment text, unchecked when null.
    struct Caso {
        bool mesmoCurso, mesmaInst;
        int setor;
        const char* atividade;
        const char* nome;
        bool agencia, cursoAusente;
        const char* codigo;
        const char* comentario;   // null: not checked
    };
    // At the same institution the cases expect 1 for the same course or a course coordinator, 1 or
    // 2 for a programme coordinator as cursoAusente is true or false, and 2 for teaching with no
    // course. The comment joins the description of the sector's thousand with that of the exact
    // code: 1500 gives the texts of 1000 and 1500, 2050 those of 2000 and 2050.
    const Caso casos[] = {
        // The programme's own institution.
        {true, true, 1010, "Docência", "UFVAN", false, false, "1", "Mesma Instituição, Mesmo curso, "},
        {false, true, 1010, "Coordenador de programa", "UFVAN", false, true, "1",
         "Mesma Instituição, Curso não identificado, Atividade: Coordenador de programa, "},
        {false, true, 1010, "Coordenador de programa", "UFVAN", false, false, "2", nullptr},
        {false, true, 1010, "Coordenador de curso", "UFVAN", false, false, "1",
         "Mesma Instituição, Curso não identificado, Atividade: Coordenador de curso, "},
        {false, true, 1010, "Coordenador de curso", "UFVAN", false, true, "1", nullptr},
        {false, true, 1010, "Docência", "UFVAN", false, true, "2",
         "Mesma Instituição, Curso não identificado, Atividade: Docência, "},
        // Other institutions: sector ranges first, then names, the agency flag, sectors again.
        {false, false, 1500, "Docência", "FINEP ESCOLA", true, true, "3",
         "FINEP ESCOLA, Setor econômico: Educação - Educação técnica, Atividade: Docência"},
        {false, false, 1999, "Outra", "X", false, true, "3", nullptr},
        {false, false, 6080, "Outra", "NORVA", true, true, "14", nullptr},
        {false, false, 5010, "Outra", "NORVA - AGÊNCIA FEDERAL", true, true, "4", nullptr},
        {false, false, 5010, "Outra", "CONSELHO TARQ", true, true, "5", nullptr},
        {false, false, 2050, "Outra", "FINEP", false, true, "6", nullptr},
        {false, false, 5010, "Outra", "MCT E MEC", false, true, "8", nullptr},
        {false, false, 5010, "Outra", "MEC", false, true, "7", nullptr},
        {false, false, 2050, "Outra", "OFICINA MECÂNICA", false, true, "7", nullptr},
        {false, false, 5030, "Outra", "FUNDAÇÃO DE AMPARO À PESQUISA DO PLANALTO CENTRAL", true, true, "9",
         "FUNDAÇÃO DE AMPARO À PESQUISA DO PLANALTO CENTRAL, Setor econômico: Administração pública - Fomento à "
         "pesquisa, Atividade: Outra"},
        {false, false, 5030, "Outra", "FUNDAÇÃO CULTURAL", true, true, "10", nullptr},
        {false, false, 2050, "Outra", "COOPERATIVA", true, true, "10", nullptr},
        {false, false, 5030, "Outra", "CONSELHO ESTADUAL", false, true, "12", nullptr},
        {false, false, 4010, "Outra", "INSTITUTO NACIONAL", false, true, "13", nullptr},
        {false, false, 4999, "Outra", "LABORATÓRIO", false, true, "13", nullptr},
        {false, false, 2050, "Outra", "COMPANHIA", false, true, "99",
         "COMPANHIA, Setor econômico: Indústria e serviços - Serviços de informática, Atividade: Outra"},
        {false, false, 0, "Outra", "", false, true, "99", ", Setor econômico:  - , Atividade: Outra"},
        // Same course at another institution does not make it the programme.
        {true, false, 1010, "Docência", "UNTA", false, false, "3", nullptr},
    };
    // Among other institutions, any sector from 1000 to 1999 gives 3; a name test matches inside
    // words, as "OFICINA MECÂNICA" gets 7 like the bare three-letter name while the combined name
    // gets 8; sector 5030 with the agency flag gives 9 for the research-support foundation and 10
    // for other foundations; 4010 and 4999 give 13; anything left gives 99.
    for (const Caso& c : casos) {
        // Cases share names and activities, so the trace adds the sector to tell them apart.
        SCOPED_TRACE(std::string(c.nome) + " / " + c.atividade + " / " + std::to_string(c.setor));
        const TClassificacaoAtuacao r = ClassificaOutraAtuacao(c.mesmoCurso, c.mesmaInst, c.setor, u(c.atividade),
                                                               u(c.nome), c.agencia, c.cursoAusente, setor);
        EXPECT_EQ(r.codigo, u(c.codigo));
        if (c.comentario) {
            EXPECT_EQ(r.comentario, u(c.comentario));
        }
    }
}

TEST(ClassificaOutraAtuacao, SectorCodesThatAreNotNumbersCountAsZero)
{
    const struct { QVariant valor; int setor; } casos[] = {
        {QVariant(), 0}, {QStringLiteral(""), 0}, {QStringLiteral("1010"), 1010}, {QStringLiteral(" 5030 "), 5030},
        {QStringLiteral("50A0"), 0}, {QVariant(6080), 6080},
    };
    // Blank or non-numeric text gives 0, surrounding spaces are dropped (" 5030 " gives 5030), and
    // an integer variant passes through.
    for (const auto& c : casos) EXPECT_EQ(SetorEconomico(c.valor), c.setor) << c.valor.toString().toStdString();
}

// ---- Degrees and training ------------------------------------------------------------------------------

TEST(MontaFormacaoMaxima, HighestOfLevelsOneThreeFourWithPostDoctorateAndHabilitationFlags)
{
    // niveis lists one level code per row; indice is the zero-based row chosen, -1 when no row has
    // level 1, 3 or 4; pos and livre are the two flags.
    struct Caso {
        QStringList niveis;
        int indice;
        bool pos, livre;
    };
    // The first case picks index 3, the "4" row, over "3" and "1"; in these cases a "5" anywhere
    // sets posDoutorado and a "6" sets livreDocencia, whether or not a row is chosen.
    const Caso casos[] = {
        {{"8", "6", "5", "4", "3", "2", "1"}, 3, true, true},
        {{"3", "3", "1"}, 0, false, false},          // the first row of the highest level
        {{"1", "3"}, 1, false, false},               // whatever the order, the highest level
        {{"2", "X", "8", "7"}, -1, false, false},    // none of 1, 3, 4
        {{"5"}, -1, true, false},
        {{"6", "1"}, 1, false, true},
        {{}, -1, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.niveis.join(QLatin1Char(',')).toStdString());
        QList<TFormacaoCandidata> l;
        for (int i = 0; i < c.niveis.size(); ++i) l.append({c.niveis[i], i + 1});
        const TResultadoFormacaoMaxima r = EscolheFormacaoMaxima(l);
        EXPECT_EQ(r.indice, c.indice);
        EXPECT_EQ(r.posDoutorado, c.pos);
        EXPECT_EQ(r.livreDocencia, c.livre);
    }
}

TEST(RevisaTreinamentos, RowsThatOverlapAnotherGetAnEmptyMark)
{
    using P = TPeriodoTreinamento;
    struct Caso {
        const char* nome;
        QList<P> linhas;
        QStringList esperado;
    };
    // In every case a row gets the empty mark when another row's start month falls within its own
    // start and end, ends included, and "0" otherwise: January-June holds the other row's March
    // start, while March-December does not hold January. Missing or non-numeric months read as 1
    // for a start and 12 for an end.
    const Caso casos[] = {
        {"January-June and March-December: the first overlaps the second",
         {{"1", "1", "6"}, {"2", "3", "12"}}, {"", "0"}},
        {"January-February and March-December do not overlap", {{"1", "1", "2"}, {"2", "3", "12"}}, {"0", "0"}},
        {"same start month overlaps both ways", {{"1", "3", "4"}, {"2", "3", "9"}}, {"", ""}},
        {"end month equal to the other's start overlaps", {{"1", "1", "5"}, {"2", "5", "6"}}, {"", "0"}},
        {"months that are not numbers count as 1 and 12", {{"1", QVariant(), QVariant()}, {"2", "x", "7"}}, {"", ""}},
        {"a single row never overlaps itself", {{"1", "1", "12"}}, {"0"}},
        {"the sample's training rows of 2003",
         {{"1", "3", "7"}, {"2", "3", QVariant()}, {"3", "1", "6"}, {"10", "9", "10"}}, {"", "", "", "0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(RevisaPeriodosTreinamento(c.linhas, c.linhas), c.esperado);
    }
}

TEST(CopiaFormacoesParaTreinamentos, ShortSpecialisationsBecomeImprovementCourses)
{
    // Level "2" under 360 hours, the text "180" included, becomes "X"; 360 or more, or no hours,
    // keeps "2"; other levels come back unchanged whatever the hours.
    const struct { QVariant nivel, horas; const char* esperado; } casos[] = {
        {"2", 300, "X"}, {"2", 359, "X"}, {"2", QStringLiteral("180"), "X"}, {"2", 360, "2"}, {"2", 1200, "2"},
        {"2", QVariant(), "2"}, {"3", 100, "3"}, {"X", 100, "X"}, {"8", 40, "8"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NivelTreinamentoDaFormacao(c.nivel, c.horas), u(c.esperado))
            << c.nivel.toString().toStdString() << "/" << c.horas.toString().toStdString();
}

// ---- Sequence numbers -------------------------------------------------------------------------------------

TEST(NovoSequencial, NumericMaximumPlusOneAndNeverBelowOne)
{
    // Values are compared as numbers, so "9" and "10" give 11, not the 10 that a text maximum "9"
    // would give; mixed ints, texts and doubles give 12 + 1 = 13; no value, nothing above 0, or
    // non-numeric text all give 1.
    const struct { QVariantList valores; int esperado; } casos[] = {
        {{QStringLiteral("9"), QStringLiteral("10")}, 11},   // text columns: "9" does not beat "10"
        {{QStringLiteral("10"), QStringLiteral("9")}, 11},
        {{QVariant()}, 1},                                    // no row: 1
        {{}, 1},
        {{-1}, 1},                                            // only the professor's own row
        {{0}, 1},
        {{QStringLiteral("abc")}, 1},
        {{3, QStringLiteral("12"), 7.0}, 13},
        {{QStringLiteral(" 5 ")}, 6},
        {{10.0}, 11},
    };
    for (const auto& c : casos) {
        QStringList t;
        for (const QVariant& v : c.valores) t << v.toString();
        EXPECT_EQ(ProximoSequencial(c.valores), c.esperado) << t.join(QLatin1Char(',')).toStdString();
    }
}

// ---- Kinds ---------------------------------------------------------------------------------------------------

TEST(TConjuntoTipos, SevenBytesOfKindNumbersAndTheirExpansion)
{
    // The set holds 0 to 55, seven bytes of eight bits, so 56 and -1 are dropped; bit n sits in
    // byte n / 8, lowest bit first: 0 and 7 give byte 0 the value 0x81, and 55 gives byte 6 the
    // value 0x80.
    TConjuntoTipos s{0, 7, 55, 56, -1};
    EXPECT_TRUE(s.Contem(0));
    EXPECT_TRUE(s.Contem(55));
    EXPECT_FALSE(s.Contem(56));
    EXPECT_EQ(s.Numeros(), (QList<int>{0, 7, 55}));
    EXPECT_EQ(s.Bytes(), QByteArray::fromHex("81000000000080"));
    s.Exclui(7);
    EXPECT_EQ(s.Numeros(), (QList<int>{0, 55}));

    // Per the cases, 0 expands like the default {1, 2, 3, 5}; 1 adds 10 to 14 and 2 adds 20 to 24,
    // 3 and 5 add nothing, 4 stays itself, and numbers such as 12 and 21 stay as they are.
    const struct { TConjuntoTipos filtro; QList<int> esperado; } casos[] = {
        {{0}, {1, 2, 3, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}},
        {{1, 2, 3, 5}, {1, 2, 3, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}},
        {{1}, {1, 10, 11, 12, 13, 14}},
        {{2, 4}, {2, 4, 20, 21, 22, 23, 24}},
        {{12, 21}, {12, 21}},
        {{}, {}},
    };
    for (const auto& c : casos) EXPECT_EQ(ExpandeFiltro(c.filtro).Numeros(), c.esperado);
    EXPECT_EQ(FiltroPadrao(), (TConjuntoTipos{1, 2, 3, 5}));
}

namespace {

TCatalogoTipos catalogoPequeno()
{
    // Fourteen CV codes with singular names "Tipo <code>"; only "1Z" and "11" get plural names.
    QList<QPair<QString, QString>> tipos;
    for (const char* c : {"1", "11", "12", "1A", "1Z", "2", "21", "2A", "2Z", "3", "31", "3Z", "4", "5"})
        tipos.append({QString::fromLatin1(c), QStringLiteral("Tipo ") + QString::fromLatin1(c)});
    return TCatalogoTipos::Monta(tipos, {{QStringLiteral("1Z"), u("Outras produções bibliográficas")},
                                         {QStringLiteral("11"), u("Artigos")}});
}

} // namespace

TEST(CarregaTiposProducao, CatalogueKeepsLetteredOthersAsTenAndTwentyAndPluralsByTheCvCode)
{
    const TCatalogoTipos c = catalogoPequeno();
    // "1Z" and "2Z" come out as "10" and "20", while "1A", "2A" and "3Z" keep their letters; the
    // index lists are positions in this list, e.g. 3 and 4 are "1A" and "10".
    EXPECT_EQ(c.CodigosTipo, (QStringList{"1", "11", "12", "1A", "10", "2", "21", "2A", "20", "3", "31", "3Z", "4", "5"}));
    EXPECT_EQ(c.IndicesBibliograficos, (QList<int>{3, 4}));
    EXPECT_EQ(c.IndicesTecnicos, (QList<int>{7, 8}));
    EXPECT_EQ(c.IndicesArtisticos, (QList<int>{10, 11}));
    // The plural given for "1Z" is found at the position whose code is now "10".
    EXPECT_EQ(c.NomesTipoPlural[4], u("Outras produções bibliográficas"));
    EXPECT_EQ(c.NomesTipoPlural[1], u("Artigos"));
    EXPECT_EQ(c.NomesTipoPlural[2], u("Tipo 12"));   // no plural: the singular name

    // The catalogue before any is read: 13 kinds, with both name lists of that same length.
    const TCatalogoTipos inicial = TCatalogoTipos::Inicial();
    EXPECT_EQ(inicial.CodigosTipo,
              (QStringList{"11", "12", "13", "14", "10", "21", "22", "23", "24", "20", "3", "4", "5"}));
    EXPECT_EQ(inicial.NomesTipo.size(), 13);
    EXPECT_EQ(inicial.NomesTipoPlural.size(), 13);
}

TEST(CarregaProducoes, KindFilterTextOfEachFilter)
{
    const TCatalogoTipos c = catalogoPequeno();
    // In each text, single-character codes go in the grp_producao list and two-character codes in
    // the sub_grupo_producao list, a part appears only when its list is non-empty, and kind
    // numbers 10 and 20 stand for the catalogue's lettered codes, as {10} gives '1A' and '1Z'.
    const struct { TConjuntoTipos filtro; const char* texto; } casos[] = {
        {{1, 2, 3, 5},
         "(grp_producao in ('1','2','3','5')) or "
         "(sub_grupo_producao in ('11','12','1A','1Z','21','2A','2Z','31','3Z')) or "
         "(COD_TIPO_PRODUCAO in ('1','11','12','1A','1Z','2','21','2A','2Z','31','3Z','5'))"},
        {{0},
         "(grp_producao in ('1','2','3','5')) or "
         "(sub_grupo_producao in ('11','12','1A','1Z','21','2A','2Z','31','3Z')) or "
         "(COD_TIPO_PRODUCAO in ('1','11','12','1A','1Z','2','21','2A','2Z','31','3Z','5'))"},
        {{4}, "(grp_producao in ('4')) or (COD_TIPO_PRODUCAO in ('4'))"},
        {{12}, "(sub_grupo_producao in ('12')) or (COD_TIPO_PRODUCAO in ('12'))"},
        {{10}, "(sub_grupo_producao in ('1A','1Z')) or (COD_TIPO_PRODUCAO in ('1A','1Z'))"},
        {{20, 11}, "(sub_grupo_producao in ('11','2A','2Z')) or (COD_TIPO_PRODUCAO in ('11','2A','2Z'))"},
        {{3}, "(grp_producao in ('3')) or (sub_grupo_producao in ('31','3Z')) or (COD_TIPO_PRODUCAO in ('31','3Z'))"},
        {{31}, "(sub_grupo_producao in ('31')) or (COD_TIPO_PRODUCAO in ('31'))"},
        {{13, 24, 40}, ""},   // numbers the catalogue has no kind for
        {{}, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const TFiltroTipos f = MontaFiltroTipos(c, ExpandeFiltro(caso.filtro));
        EXPECT_EQ(f.Texto(), u(caso.texto));
    }
    // Before the catalogue is read only the numbered kinds take part.
    EXPECT_EQ(MontaFiltroTipos(TCatalogoTipos::Inicial(), ExpandeFiltro({1, 2, 3, 5})).Texto(),
              u("(grp_producao in ('3','5')) or "
                "(sub_grupo_producao in ('11','12','13','14','21','22','23','24')) or "
                "(COD_TIPO_PRODUCAO in ('11','12','13','14','21','22','23','24','5'))"));
}

// ---- References ---------------------------------------------------------------------------------------------

TEST(MontaReferencia, ClassOfAProductionCode)
{
    // In these cases a leading 1 or 2 followed by a digit gives both digits (111 gives 11),
    // followed by an upper-case letter gives 10 or 20, and a leading 3, 4 or 5 gives that digit
    // alone; one digit gives itself, and an empty code, a leading letter or a lower-case second
    // letter give 0.
    const struct { const char* codigo; int classe; } casos[] = {
        {"111", 11}, {"112", 11}, {"121", 12}, {"131", 13}, {"132", 13}, {"141", 14}, {"1A1", 10}, {"1B2", 10},
        {"1Z9", 10}, {"211", 21}, {"242", 24}, {"2A4", 20}, {"2Z9", 20}, {"313", 3}, {"372", 3}, {"3Z9", 3},
        {"41", 4}, {"45", 4}, {"51", 5}, {"52", 5}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"", 0}, {"X1", 0},
        {"1a1", 0},
    };
    for (const auto& c : casos) EXPECT_EQ(ClasseProducao(QString::fromLatin1(c.codigo)), c.classe) << c.codigo;
}

TEST(MontaReferencia, GoldenReferenceOfEachClass)
{
    // The session supplies the professor, course and institution texts and a citation function;
    // names the function does not know come back marked with "?", so a reference built from the
    // wrong name shows it.
    TSessaoReferencia sessao;
    sessao.professor = u("Marília Conceição D'Ávila Prates");
    sessao.curso = u("Ciência da Computação");
    sessao.instituicao = u("Universidade Federal do Vale das Anhumas");
    sessao.citacao = [](const QString& nome) {
        if (nome == u("Marília Conceição D'Ávila Prates")) return u("PRATES, M. C. D.");
        if (nome == u("Rafael Ítalo Guimarães")) return u("GUIMARÃES, R. Í.");
        return nome.isEmpty() ? QString() : QStringLiteral("?") + nome;
    };
    using H = QHash<QString, QVariant>;
    // Co-authors as (place, citation) pairs.
    auto autores = [](std::initializer_list<std::pair<int, const char*>> l) {
        QList<TAutorReferencia> out;
        for (const auto& [o, c] : l) out.append({o, u(c)});
        return out;
    };
    struct Caso {
        const char* nome;
        TDadosReferencia dados;
        const char* esperado;
    };
    // Every case has the year 2003; ordem is the professor's place among the authors, null for
    // none.
    auto d = [](const char* codigo, const char* titulo, QVariant ordem, QList<TAutorReferencia> a, H det) {
        TDadosReferencia r;
        r.codigoTipo = QString::fromLatin1(codigo);
        r.titulo = u(titulo);
        r.ano = QStringLiteral("2003");
        r.ordemAutoria = ordem;
        r.autores = a;
        r.detalhe = det;
        return r;
    };
    // The professor's citation goes in at place ordem among the co-authors: 2 between places 1 and
    // 3, 3 after both co-authors, null first, and 9, beyond every co-author, last. The golden
    // texts keep their spacing and punctuation exactly as built.
    const Caso casos[] = {
        {"11: journal article, the professor second",
         d("111", "Índices adaptativos", 2, autores({{1, "GUIMARÃES, B. L."}, {3, "SANT'ANNA, T. A."}}),
           H{{"TXT_TITULO_PERIODICO_PUBLIC", u("Revista de Computação")}, {"TXT_CIDADE_EDITORA", u("Lagoa Serena")},
             {"NRO_VOLUME", "7"}, {"NRO_FASCICULO", "2"}, {"NRO_PAGINA_INICIAL", "10"}, {"NRO_PAGINA_FINAL", "20"}}),
         "GUIMARÃES, B. L.; PRATES, M. C. D.; SANT'ANNA, T. A. Índices adaptativos.  Revista de Computação,  "
         "Lagoa Serena, v. 7, n. 2, p. 10-20, 2003"},
        {"14: newspaper text, parts missing, no final page",
         d("141", "O computador", 1, {}, H{{"TXT_TITULO_PERIODICO_PUBLIC", u("Jornal do Vale")},
                                           {"NRO_PAGINA_INICIAL", "5"}, {"NRO_PAGINA_FINAL", QVariant()}}),
         "PRATES, M. C. D. O computador.  Jornal do Vale, p. 5, 2003"},
        {"11: a final page without an initial one is left out",
         d("112", "Resumo", 1, {}, H{{"NRO_PAGINA_FINAL", "9"}}), "PRATES, M. C. D. Resumo., 2003"},
        {"12: proceedings, the professor after every co-author",
         d("121", "Um protocolo", 3, autores({{1, "MENEZES, R. D."}, {2, "GUIMARÃES, B. L."}}),
           H{{"TXT_TITULO_EVENTO", u("Simpósio de bancos de dados")}, {"ANO_REALIZACAO_EVENTO", "2003"},
             {"TXT_CIDADE_EVENTO", u("Palmas")}, {"TXT_TITULO_PERIODICO_PUBLIC", u("Anais do Simpósio")},
             {"TXT_CIDADE_EDITORA", u("Lagoa Serena")}, {"TXT_EDITORA", u("SBBDD")}, {"NRO_VOLUME", "1"},
             {"NRO_PAGINA_INICIAL", "88"}, {"NRO_PAGINA_FINAL", "99"}}),
         "MENEZES, R. D.; GUIMARÃES, B. L.; PRATES, M. C. D. Um protocolo. In. SIMPÓSIO DE BANCOS DE DADOS, 2003,  "
         "Palmas,  Anais do Simpósio,  Lagoa Serena   SBBDD, 2003, v. 1, p. 88-99"},
        {"13: chapter with organisers",
         d("132", "Modelagem de dados espaço-temporais", 2, autores({{1, "QUINTELA FILHO, J. B."}}),
           H{{"TXT_ORGANIZADORES", u("Célia Oliveira Franco")}, {"TXT_TITULO_LIVRO_CAP", u("Tópicos em Geoinformática")},
             {"NRO_EDICAO_LIVRO", "1"}, {"TXT_CIDADE_EDITORA", u("Vila Rica")}, {"TXT_EDITORA", u("Editora Cerrado")},
             {"NRO_PAGINAS_LIVRO", "300"}, {"NRO_PAGINA_INICIAL_CAP", "77"}, {"NRO_PAGINA_FINAL_CAP", "104"}}),
         "QUINTELA FILHO, J. B.; PRATES, M. C. D. Modelagem de dados espaço-temporais. Organizado por: Célia Oliveira "
         "Franco Tópicos em Geoinformática:ed. 1 ed., Vila Rica:, Editora Cerrado, 2003, p. 77-104"},
        {"13: book, organisers and chapter pages ignored",
         d("131", "Fundamentos", 1, {},
           H{{"TXT_ORGANIZADORES", u("ignorado")}, {"NRO_EDICAO_LIVRO", "2"}, {"TXT_EDITORA", u("EUV")},
             {"TXT_CIDADE_EDITORA", u("Lagoa Serena")}, {"NRO_VOLUME", "1"}, {"NRO_PAGINAS_LIVRO", "312"},
             {"NRO_PAGINA_INICIAL_CAP", "7"}}),
         "PRATES, M. C. D. Fundamentos.ed. 2 ed., Lagoa Serena:, EUV, 2003, v. 1, p. 312"},
        {"10: translation with city and publisher",
         d("1A1", "Bancos móveis", 1, {}, H{{"TXT_CIDADE_EDITORA", u("Lagoa Serena")}, {"TXT_EDITORA", u("EUV")}}),
         "PRATES, M. C. D. Bancos móveis. Lagoa Serena, EUV, 2003"},
        {"10: publisher only", d("1B2", "Cantiga", 2, autores({{1, "FRANCO, C. O."}}), H{{"TXT_EDITORA", u("EMV")}}),
         "FRANCO, C. O.; PRATES, M. C. D. Cantiga.EMV, 2003"},
        {"10: neither city nor publisher: the year right after the title", d("1Z9", "Prefácio", 1, {}, H{}),
         "PRATES, M. C. D. Prefácio.2003"},
        {"4: master's dissertation", d("41", "Sincronização", QVariant(), {}, H{{"NME_AUTOR", u("Rafael Ítalo Guimarães")}}),
         "GUIMARÃES, R. Í.Sincronização, 2003. Dissertação (Mestrado), Ciência da Computação, Universidade Federal do "
         "Vale das Anhumas, Marília Conceição D'Ávila Prates"},
        {"4: doctoral thesis", d("42", "Indexação", QVariant(), {}, H{{"NME_AUTOR", u("Rafael Ítalo Guimarães")}}),
         "GUIMARÃES, R. Í.Indexação, 2003. Tese (Doutorado), Ciência da Computação, Universidade Federal do Vale das "
         "Anhumas, Marília Conceição D'Ávila Prates"},
        {"4: monograph", d("43", "Governança", QVariant(), {}, H{{"NME_AUTOR", u("Rafael Ítalo Guimarães")}}),
         "GUIMARÃES, R. Í.Governança, 2003. Monografia (Aperfeiçoamento/Especialização), Ciência da Computação, "
         "Universidade Federal do Vale das Anhumas, Marília Conceição D'Ávila Prates"},
        {"4: final work", d("44", "Aplicativo", QVariant(), {}, H{{"NME_AUTOR", u("Rafael Ítalo Guimarães")}}),
         "GUIMARÃES, R. Í.Aplicativo, 2003. Trabalho de conclusão de curso (Graduação), Ciência da Computação, "
         "Universidade Federal do Vale das Anhumas, Marília Conceição D'Ávila Prates"},
        {"4: scientific initiation, co-authors ignored",
         d("45", "Visualização", 1, autores({{1, "X"}}), H{{"NME_AUTOR", u("Rafael Ítalo Guimarães")}}),
         "GUIMARÃES, R. Í.Visualização, 2003. Trabalho de Iniciação Científica, Ciência da Computação, Universidade "
         "Federal do Vale das Anhumas, Marília Conceição D'Ávila Prates"},
        {"4: no supervised-work row", d("4", "Outra", QVariant(), {}, H{}),
         "Outra, 2003, Ciência da Computação, Universidade Federal do Vale das Anhumas, Marília Conceição D'Ávila Prates"},
        {"21: software", d("211", "SIGA", 1, autores({{2, "BRANDÃO, O. L."}}), H{}),
         "PRATES, M. C. D.; BRANDÃO, O. L. SIGA. 2003"},
        {"20: lettered technical", d("2A4", "Mapa", 2, autores({{1, "MONTEIRO, A. F."}}), H{}),
         "MONTEIRO, A. F.; PRATES, M. C. D. Mapa. 2003"},
        {"3: artistic, texts kept untrimmed", d("313", " Recital ", 2, autores({{1, "PAES, E. D. "}}), H{}),
         "PAES, E. D. ; PRATES, M. C. D.  Recital . 2003"},
        {"5: other works", d("52", "Relatório", 1, {}, H{}), "PRATES, M. C. D. Relatório. 2003"},
        {"no place among the authors: the professor first",
         d("211", "Sem ordem", QVariant(), autores({{1, "A"}, {2, "B"}}), H{}), "PRATES, M. C. D.; A; B Sem ordem. 2003"},
        {"a place beyond every co-author: the professor last", d("211", "Última", 9, autores({{1, "A"}, {2, "B"}}), H{}),
         "A; B; PRATES, M. C. D. Última. 2003"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TextoReferencia(c.dados, sessao), u(c.esperado));
    }
    // Classes 13 and 4 read details from their own tables; 21 has none, so the name is empty.
    EXPECT_EQ(TabelaDetalheReferencia(13), QStringLiteral("En_Livro_Capitulo_RH"));
    EXPECT_EQ(TabelaDetalheReferencia(4), QStringLiteral("En_Tese_Orientada_RH"));
    EXPECT_TRUE(TabelaDetalheReferencia(21).isEmpty());
}

// ---- Co-author documents -------------------------------------------------------------------------------

TEST(MontaDocumentoCoautores, DocumentsFindTheirCoauthorAndNeverMatchOnAnEmptyKey)
{
    // Results are indices into this list, -1 when nothing matches; the entry with an empty
    // citation must not be matched by an empty key.
    const QList<TCoautorDocumento> coautores = {
        {u("Tiago Aurélio Sant'Anna"), u("SANT'ANNA, T. A.")},
        {u("Beatriz Lemos Guimarães"), u("GUIMARÃES, B. L.")},
        {u("Rafael Ítalo Guimarães"), u("GUIMARÃES, R. Í.")},
        {u("Sem Citação"), QString()},
        {u("Ana Guimarães"), u("GUIMARÃES, A.")},   // sorts before the others, comes after them
    };
    // Turns a document name into citation form; only one name is known, any other gives an empty
    // citation.
    const auto citacao = [](const QString& nome) {
        if (nome == u("B. Guimarães")) return u("GUIMARÃES, B.");
        return QString();
    };
    struct Caso {
        const char* nome;
        TCoautorDocumento doc;
        int esperado;
    };
    // The cases in order: citations compare without regard to case, and the name is tried when the
    // citation is empty or fits nobody; a name matches when it begins a stored name or when its
    // citation form begins a stored citation, as in the seventh case with entry 1; a citation
    // beginning entries 1, 2 and 4 gives 1, the first in list order.
    const Caso casos[] = {
        {"citation, ignoring case", {QString(), u("guimarães, r. í.")}, 2},
        {"an empty citation goes on to the name", {u("Beatriz Lemos Guimarães"), QString()}, 1},
        {"empty citation and name match nobody", {QString(), QString()}, -1},
        {"blank keys match nobody", {u("   "), u(" ")}, -1},
        {"a citation that fits nobody goes on to the name", {u("Tiago Aurélio Sant'Anna"), u("SANTANA")}, 0},
        {"a name that begins a stored name", {u("rafael"), QString()}, 2},
        {"the citation form of the name", {u("B. Guimarães"), QString()}, 1},
        {"a citation beginning two stored ones: the first in order", {QString(), u("GUIMARÃES")}, 1},
        {"nobody", {u("Fulano de Tal"), u("TAL, F.")}, -1},
    };
    QList<TCoautorDocumento> docs;
    for (const Caso& c : casos) docs << c.doc;
    // One call matches the whole list, giving one index per document in document order.
    const QList<int> r = CasaDocumentosCoautores(coautores, docs, citacao);
    ASSERT_EQ(r.size(), int(std::size(casos)));
    for (int i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], casos[i].esperado) << casos[i].nome;
    // Nobody to match against.
    EXPECT_EQ(CasaDocumentosCoautores({}, docs, citacao), QList<int>(docs.size(), -1));
}

// ---- One-pass table builds --------------------------------------------------------------------------

TEST(CopiaTabela, CopiesLikeCopiaDataSetInOnePass)
{
    using namespace plat;
    // Lookup source for the Pais field of origem.
    TClientDataSet paises;
    paises.FieldDefs().Add(QStringLiteral("SGL_PAIS"), ftString, 3);
    paises.FieldDefs().Add(QStringLiteral("DSC_ABREV"), ftString, 20);
    paises.CreateDataSet();
    paises.AppendRecord({QStringLiteral("BRA"), u("Brasil")});
    paises.AppendRecord({QStringLiteral("FRA"), u("França")});

    TClientDataSet origem;
    origem.FieldDefs().Add(QStringLiteral("Seq"), ftAutoInc);
    // The trailing true makes Nome required; the copy keeps that flag and the size 10, as checked
    // below.
    origem.FieldDefs().Add(QStringLiteral("Nome"), ftString, 10, true);
    origem.FieldDefs().Add(QStringLiteral("SGL_PAIS"), ftString, 3);
    origem.FieldDefs().Add(QStringLiteral("Quando"), ftDateTime);
    origem.FieldDefs().Add(QStringLiteral("Valor"), ftFloat);
    origem.AddLookupField(QStringLiteral("Pais"), ftString, 20, QStringLiteral("SGL_PAIS"), &paises,
                          QStringLiteral("SGL_PAIS"), QStringLiteral("DSC_ABREV"));
    origem.CreateDataSet();
    const QDateTime quando(QDate(2003, 5, 17), QTime(10, 30, 15, 250));
    origem.AppendRecord({QVariant(), u("Ana"), QStringLiteral("FRA"), quando, 1.5});
    origem.AppendRecord({QVariant(), QString(QLatin1String("")), QVariant(), QVariant(), QVariant()});
    origem.AppendRecord({QVariant(), u("Zé"), QStringLiteral("BRA"), QVariant(), -2.0});
    // The filter hides the "Zé" row, so two rows are copied.
    origem.SetFilter(QStringLiteral("Nome <> 'Zé'"));
    origem.SetFiltered(true);
    origem.First();
    origem.Edit();   // a pending edit is posted first
    origem.FieldByName(QStringLiteral("Valor")).SetAsFloat(9.25);

    TClientDataSet destino;
    // The index and aggregate are set on the empty target before the copy; the checks below expect
    // both to survive it.
    destino.IndexDefs().Add(QStringLiteral("IdxNome"), QStringLiteral("Nome"), ixDescending);
    destino.SetIndexName(QStringLiteral("IdxNome"));
    destino.AddAggregate(QStringLiteral("Total"), QStringLiteral("COUNT(*)"));
    dexcopia::CopiaTabela(destino, origem);

    // The pending edit was posted, so origem is back in browse and the copy holds Valor 9.25.
    EXPECT_EQ(origem.State(), dsBrowse);
    EXPECT_EQ(destino.FieldNames(), (QStringList{"Seq", "Nome", "SGL_PAIS", "Quando", "Valor", "Pais"}));
    EXPECT_EQ(destino.FieldByName(QStringLiteral("Pais")).FieldKind(), fkData);
    EXPECT_TRUE(destino.FieldDefs()[1].Required);
    EXPECT_EQ(destino.FieldDefs()[1].Size, 10);
    EXPECT_EQ(destino.RecordCount(), 2);   // the rows the filter shows
    EXPECT_EQ(destino.AggregateValue(QStringLiteral("Total")).toInt(), 2);
    EXPECT_EQ(destino.ChangeCount(), 0);
    // The table keeps its index and order: "Ana" after the empty name, descending.
    EXPECT_EQ(destino.IndexName(), QStringLiteral("IdxNome"));
    destino.First();
    // Descending by Nome puts "Ana" before the empty name.
    EXPECT_EQ(destino.FieldByName(QStringLiteral("Nome")).AsString(), u("Ana"));
    EXPECT_EQ(destino.FieldByName(QStringLiteral("Pais")).AsString(), u("França"));
    EXPECT_EQ(destino.FieldByName(QStringLiteral("Quando")).AsDateTime(), quando);
    EXPECT_EQ(destino.FieldByName(QStringLiteral("Valor")).AsFloat(), 9.25);
    destino.Next();
    EXPECT_FALSE(destino.FieldByName(QStringLiteral("Nome")).IsNull());   // empty text stays empty
    EXPECT_TRUE(destino.FieldByName(QStringLiteral("Nome")).AsString().isEmpty());
    EXPECT_TRUE(destino.FieldByName(QStringLiteral("Quando")).IsNull());
    // AutoInc numbers go on after the copied ones.
    destino.SetIndexName(QString());
    destino.Append();
    destino.FieldByName(QStringLiteral("Nome")).SetAsString(u("Novo"));
    destino.Post();
    EXPECT_EQ(destino.FieldByName(QStringLiteral("Seq")).AsInteger(), 3);   // rows 1 and 2 were copied

    // A filter that changes values and leaves rows out.
    origem.SetFiltered(false);
    TClientDataSet filtrada;
    // The callback sees each row's values by field position, index 1 Nome and 4 Valor; returning
    // false drops the row.
    dexcopia::CopiaTabela(filtrada, origem, [](QVariantList& v) {
        if (v[1].toString().isEmpty()) return false;
        v[4] = v[4].toDouble() * 2;
        return true;
    });
    EXPECT_EQ(filtrada.RecordCount(), 2);
    filtrada.Last();
    // Unfiltered, the row with the empty name is dropped and Valor doubled: "Ana" and "Zé" remain,
    // and the last row's -2.0 reads -4.0.
    EXPECT_EQ(filtrada.FieldByName(QStringLiteral("Valor")).AsFloat(), -4.0);

    // A value that does not fit its field is refused; the table keeps what it held.
    TFieldDefs defs;
    defs.Add(QStringLiteral("N"), ftInteger);
    // "x" cannot become the integer N; the refused build leaves filtrada's two rows.
    EXPECT_THROW(dexcopia::MontaTabela(filtrada, defs, {{QStringLiteral("x")}}), EDatabaseError);
    EXPECT_EQ(filtrada.RecordCount(), 2);
}
