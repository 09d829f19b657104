// Whole sessions of the data modules run headless on private copies of the sample CV: every
// session table written with the rows it should hold, a second session that resumes the
// professor's choices, the CV rows the load creates (once), the co-author documents, the kind
// filter and selection, the project window's data and the funders' write-back.
#include "support/DataModulesTestSupport.h"

#include "components/utkvGeral.h"
#include "platform/FileOps.h"
#include "session/uDexDataModuloInicializacao.h"
#include "validation/uDexDataModuloErrosAvisos.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

using namespace plat;
using namespace datamodtest;

namespace {

// Sample CV id shared by the helpers below, which bind it as the :cv parameter; several literal
// SQL strings in the tests name a CV id directly instead.
const QString kCv = daotest::kCv;

// Adds helpers to the SessaoCv fixture that compute expected values straight from the CV, apart
// from the data modules, so the tests can compare the modules' output against them.
class Sessao : public SessaoCv {
protected:
    // The productions the session selects by default: the year's productions of groups 1, 2,
    // 3 and 5 with a country and a language, except the codes the list leaves out.
    QString selecaoPadrao()
    {
        // The joins to EN_PAIS and EN_IDIOMA are inner joins, so a production of the year without
        // a country or a language drops out of the expected selection.
        QStringList l;
        auto st = db.Prepare(QStringLiteral(
            "SELECT PCT.SEQ_PRODUCAO FROM EN_PRODUCAO_CIENTIF_TECNOL PCT "
            "JOIN EN_TIPO_PRODUCAO TP ON TP.COD_TIPO_PRODUCAO = PCT.COD_TIPO_PRODUCAO "
            "JOIN EN_PAIS PA ON PA.SGL_PAIS = PCT.SGL_PAIS JOIN EN_IDIOMA ID ON ID.COD_IDIOMA = PCT.COD_IDIOMA "
            "WHERE PCT.NRO_ID_TARQ = :cv AND PCT.ANO_PRODUCAO = '2003' AND TP.GRP_PRODUCAO IN ('1','2','3','5') "
            "AND PCT.COD_TIPO_PRODUCAO NOT IN ('43','44','45','51') ORDER BY PCT.SEQ_PRODUCAO"),
            {{QStringLiteral("cv"), kCv}});
        while (st->step()) l << st->value(0).toString();
        // The result is a comma list, the same form ListaSelecionadas returns. An empty result
        // joins to an empty string, which splitting on commas still counts as one element, so
        // callers check the count.
        return l.join(QLatin1Char(','));
    }
    // Rows of a CV table of the professor among the given productions.
    int contaProducoes(const QString& tabela, const QString& lista)
    {
        // The table name is put into the text with arg because identifiers cannot be bound. The
        // production list goes in as one bound string, and InList filters SEQ_PRODUCAO by it.
        return db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NRO_ID_TARQ = :cv AND InList(SEQ_PRODUCAO, :l)")
                                  .arg(tabela),
                              {{QStringLiteral("cv"), kCv}, {QStringLiteral("l"), lista}})
            .toInt();
    }
    // The part of a database dump that holds one table.
    static QString secao(const QString& tudo, const QString& tabela)
    {
        // Sections of a dump start with "== NAME (". The trailing "(" keeps EN_COAUTOR from
        // matching a longer name that starts the same way.
        const int i = tudo.indexOf(QStringLiteral("== %1 (").arg(tabela));
        // When a table is absent from the dump, the result is a null string, so two dumps that
        // both lack the table compare equal.
        if (i < 0) return QString();
        // Searching from i + 1 skips the header just found. The section ends where the next
        // header's newline starts.
        const int j = tudo.indexOf(QStringLiteral("\n== "), i + 1);
        // With no later header, mid(i, -1) runs to the end of the dump. For "== A (x)\nrows\n== B
        // (y)", the section for A is "== A (x)\nrows".
        return tudo.mid(i, j < 0 ? -1 : j - i);
    }
};

// Sorts textually, so {"3", "12"} comes out as {"12", "3"}. The resumed-session test expects
// exactly that order.
QStringList valoresOrdenados(TDataSet& t, const QString& campo)
{
    QStringList l = coluna(t, campo);
    l.sort();
    return l;
}

} // namespace

// ---- A first session ----------------------------------------------------------------------------------

TEST_F(Sessao, HeadlessSessionWritesEverySessionTableOfTheCatalogue)
{
    // The selection is computed independently from the CV, so a change in the load's selection
    // rule shows up as a mismatch rather than being echoed back.
    const QString sel = selecaoPadrao();
    const int totalSelecao = sel.split(QLatin1Char(',')).size();
    // The sample has 35 selectable productions of 2003. Later tests rely on this number (33 after
    // two unticks, 34 after one, 35 when all are removed).
    ASSERT_EQ(totalSelecao, 35);
    // Runs the whole initial load without a window. The returned owner gives access to every data
    // module of the session.
    auto m = GeraSessaoDados(db);
    // The load must raise no message at all. If it does, the texts are joined into the failure
    // output.
    EXPECT_TRUE(mensagens.textos().isEmpty()) << mensagens.textos().join(QLatin1String(" | ")).toStdString();

    // Shorthand for counting rows with a literal SQL statement.
    auto n = [this](const char* sql) { return conta(QString::fromLatin1(sql)); };
    // Maps each session table to the row count it must hold. Counts that depend on the sample are
    // recomputed from the CV with the year, activity and function filters the load is expected to
    // use; fixed numbers are facts of the sample.
    const QHash<QString, int> esperado = {
        {"Fl_Info_Gerais", 1},
        {"En_Recurso_Humano", 1},
        {"Fl_Formacao_Maxima", 1},
        {"En_Vinculo_IES", n("SELECT COUNT(*) FROM EN_HISTORICO_ATIVIDADE WHERE NRO_ID_TARQ='7730512946813827' AND "
                             "SEQ_ATIVIDADE=2 AND ANO_INIC<='2003' AND (ANO_FIM>='2003' OR ANO_FIM IS NULL)")},
        {"En_Professor_Visitante", n("SELECT COUNT(*) FROM EN_PROFESSOR_VISITANTE WHERE NRO_ID_TARQ='7730512946813827' "
                                     "AND SEQ_ATIVIDADE=2")},
        {"En_Atuacao_Academica", n("SELECT COUNT(*) FROM EN_ATUACAO_ACADEMICA WHERE NRO_ID_TARQ='7730512946813827' AND "
                                   "SEQ_ATIVIDADE=2 AND SEQ_FUNCAO_ATIV=4 AND ANO_BASE='2003'")},
        {"En_Numero_Orientados", n("SELECT COUNT(*) FROM EN_NUMERO_ORIENTADOS WHERE NRO_ID_TARQ='7730512946813827' AND "
                                   "SEQ_ATIVIDADE=2 AND SEQ_FUNCAO_ATIV=4 AND ANO_BASE<='2003'")},
        {"Fl_Numero_Orientados_Complemento", 1},
        {"Fl_Outra_Atuacao", 6},
        {"En_Treinamento", n("SELECT COUNT(*) FROM EN_TREINAMENTO WHERE NRO_ID_TARQ='7730512946813827' AND "
                             "ANO_INIC<='2003' AND (ANO_FIM>='2003' OR ANO_FIM IS NULL)")},
        {"En_Projeto_PPG", n("SELECT COUNT(*) FROM EN_PROJETO_PPG WHERE NRO_ID_TARQ='7730512946813827' AND "
                             "SEQ_ATIVIDADE=2 AND SEQ_FUNCAO_ATIV=4 AND ANO_INIC<='2003' AND (ANO_FIM>='2003' OR ANO_FIM IS NULL)")},
        {"Re_Projeto_Equipe", n("SELECT COUNT(*) FROM RE_PROJETO_EQUIPE WHERE NRO_ID_TARQ='7730512946813827' AND SEQ_PROJETO IN (1,2)")},
        {"Re_Projeto_Producao", n("SELECT COUNT(*) FROM RE_PROJETO_PRODUCAO WHERE NRO_ID_TARQ='7730512946813827' AND SEQ_PROJETO IN (1,2)")},
        {"En_Projeto_Financiador", n("SELECT COUNT(*) FROM EN_FINANCIADOR_PROJETO WHERE NRO_ID_TARQ='7730512946813827'")},
        {"Fl_Projeto_Financiador", n("SELECT COUNT(*) FROM EN_FINANCIADOR_PROJETO WHERE NRO_ID_TARQ='7730512946813827'")},
        {"Fl_Producoes_Selecionadas", totalSelecao},
        {"Fl_Producoes_Nao_Selecionadas", 0},
        {"En_Producao_Cientif_Tecnol", totalSelecao},
        {"En_Artigo_Trabalho_RH", contaProducoes(QStringLiteral("EN_ARTIGO_TRABALHO_RH"), sel)},
        {"En_Livro_Capitulo_RH", contaProducoes(QStringLiteral("EN_LIVRO_CAPITULO_RH"), sel)},
        {"En_Produto_Processo_RH", contaProducoes(QStringLiteral("EN_PRODUTO_PROCESSO_RH"), sel)},
        {"En_Artistica_Demais", contaProducoes(QStringLiteral("EN_ARTISTICA_DEMAIS"), sel)},
        {"En_Patente", contaProducoes(QStringLiteral("EN_PATENTE"), sel)},
        {"Re_Setor_Producao_RH", contaProducoes(QStringLiteral("RE_SETOR_PRODUCAO_RH"), sel)},
        {"Re_Plv_Chave_Producao_RH", contaProducoes(QStringLiteral("RE_PLV_CHAVE_PRODUCAO_RH"), sel)},
        {"Re_Area_Producao_RH", contaProducoes(QStringLiteral("RE_AREA_PRODUCAO_RH"), sel)},
        {"Re_CoAutor_Producao_RH", contaProducoes(QStringLiteral("RE_COAUTOR_PRODUCAO_RH"), sel)},
        {"En_Tese_Orientada_RH", 3},   // 35, 36, 37: the programme's, supervised, of the year
        {"En_Plv_Chave", db.SelectValue(QStringLiteral("SELECT COUNT(DISTINCT SEQ_PLV_CHAVE) FROM RE_PLV_CHAVE_PRODUCAO_RH "
                                                       "WHERE NRO_ID_TARQ=:cv AND InList(SEQ_PRODUCAO, :l)"),
                                        {{QStringLiteral("cv"), kCv}, {QStringLiteral("l"), sel}}).toInt()},
        {"En_CoAutor", db.SelectValue(QStringLiteral("SELECT COUNT(DISTINCT SEQ_COAUTOR) FROM RE_COAUTOR_PRODUCAO_RH "
                                                     "WHERE NRO_ID_TARQ=:cv AND SEQ_COAUTOR > 0 AND InList(SEQ_PRODUCAO, :l)"),
                                      {{QStringLiteral("cv"), kCv}, {QStringLiteral("l"), sel}}).toInt()},
        {"Fl_CoAutor_Documento", db.SelectValue(QStringLiteral("SELECT COUNT(DISTINCT SEQ_COAUTOR) FROM RE_COAUTOR_PRODUCAO_RH "
                                                               "WHERE NRO_ID_TARQ=:cv AND SEQ_COAUTOR > 0 AND InList(SEQ_PRODUCAO, :l)"),
                                                {{QStringLiteral("cv"), kCv}, {QStringLiteral("l"), sel}}).toInt()},
        {"Fl_Tese_Financiador", 0},
        {"Fl_Vinculo_Trabalho_Conclusao", 0},
        {"Fl_Dados_Evento_Producao", 0},
        {"Fl_Ref_Producoes_Selecionadas", n("SELECT COUNT(*) FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE "
                                            "NRO_ID_TARQ='7730512946813827' AND ANO_PRODUCAO='2003'")},
        {"En_Instituicao_Outra", n("SELECT COUNT(*) FROM EN_INSTITUICAO_OUTRA WHERE NRO_ID_TARQ='7730512946813827'")},
        {"En_Area_Conhec_Outra", n("SELECT COUNT(*) FROM EN_AREA_CONHEC_OUTRA WHERE NRO_ID_TARQ='7730512946813827'")},
        {"En_Curso_Outro", n("SELECT COUNT(*) FROM EN_CURSO_OUTRO WHERE NRO_ID_TARQ='7730512946813827'")},
    };
    // Counts the catalogue tables actually checked, so the check after the loop can tell whether
    // every expectation was used.
    int conferidas = 0;
    // Only catalogue entries stored in the session folder are checked here. CV tables and other
    // locations are skipped.
    for (const dexcat::TTabela& def : dexcat::Catalogo()) {
        if (def.local != dexcat::TLocal::Sessao) continue;
        SCOPED_TRACE(def.nome.toStdString());
        if (def.nome == QLatin1String("Producao_EdicaoAnais")) {
            // Written by the event-edition dialog and the proceedings export, not by the load.
            EXPECT_FALSE(existeNaSessao(def.nome));
            // The dataset is still opened in memory even though the load writes no file for it.
            EXPECT_TRUE(m->Producao().cdsEdicaoEvento.Active());
            continue;
        }
        // A session table added to the catalogue without an entry in esperado stops the test here,
        // instead of going unchecked.
        ASSERT_TRUE(esperado.contains(def.nome)) << "no expectation for " << def.nome.toStdString();
        auto t = sessao(def.nome);
        ASSERT_TRUE(t->Active()) << "not written";
        // Compares the written table's fields with the catalogue definition. The last argument
        // tells the check whether the table is a copy of a query.
        const QStringList dif = dexcat::ConfereEstrutura(*t, def, def.origem == dexcat::TOrigem::CopiaConsulta);
        EXPECT_TRUE(dif.isEmpty()) << dif.join(QLatin1String("; ")).toStdString();
        // Row counts are compared only after the structure, so a missing field is reported even
        // when the count also differs.
        EXPECT_EQ(t->RecordCount(), esperado.value(def.nome));
        ++conferidas;
    }
    // Every matched table had exactly one expectation, so equal counts mean no key in esperado is
    // left without a catalogue table.
    EXPECT_EQ(conferidas, esperado.size());

    // Rows of the professor only, of the selected productions only.
    auto producoes = sessao(QStringLiteral("En_Producao_Cientif_Tecnol"));
    QStringList seqs = coluna(*producoes, QStringLiteral("SEQ_PRODUCAO"));
    // SEQ_PRODUCAO comes back as text. A numeric sort is needed, because a textual one would put
    // "10" before "2" and differ from the query's order.
    std::sort(seqs.begin(), seqs.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(seqs.join(QLatin1Char(',')), sel);
    const QStringList flags = coluna(*producoes, QStringLiteral("Flag"));
    // Comparing the set of flags with {"M"} fails both on any other flag value and on an empty
    // table.
    EXPECT_EQ(QSet<QString>(flags.begin(), flags.end()), QSet<QString>{QStringLiteral("M")});
    auto coautoria = sessao(QStringLiteral("Re_CoAutor_Producao_RH"));
    // The co-author relation carries a Flag field as well, and every one of its rows belongs to
    // the professor's CV.
    EXPECT_TRUE(coautoria->FindField(QStringLiteral("Flag")));
    for (const QString& id : coluna(*coautoria, QStringLiteral("NRO_ID_TARQ"))) EXPECT_EQ(id, kCv);
}

TEST_F(Sessao, HeadlessSessionContentsFollowTheRules)
{
    auto m = GeraSessaoDados(db);

    // Highest degree: the doctorate abroad, at an own institution, with post-doctorate and
    // habilitation.
    auto fm = sessao(QStringLiteral("Fl_Formacao_Maxima"));
    // The highest degree is always written as a single row.
    ASSERT_EQ(fm->RecordCount(), 1);
    // Field names are plain ASCII. The expected values are read as UTF-8 because several of them
    // carry accents.
    const struct { const char* campo; const char* valor; } formacao[] = {
        {"COD_NIVEL_FORM", "4"}, {"Seq_Form", "3"}, {"ANO_TER_FORM", "1992"}, {"NME_INST", "Université de Montval"},
        {"SGL_PAIS", "FRA"}, {"SGL_INST", "UMV"}, {"DSC_CURSO", "Informatique"},
        {"NME_AREA_CONHEC", "Ciência da Computação"}, {"COD_AREA_CONHEC", "11030001"}, {"COD_INST_OUTRA", "000100000991"},
        {"TitulacaoIES", "0"}, {"PosDoutorado", "1"}, {"LivreDocencia", "1"}, {"COD_CURSO_OUTRO", "90000001"},
        {"dsc_pais", "França"}, {"DSC_NIVEL_FORM", "Doutorado"},
    };
    for (const auto& f : formacao)
        EXPECT_EQ(fm->FieldByName(QString::fromLatin1(f.campo)).AsString(), QString::fromUtf8(f.valor)) << f.campo;
    // The institution is given by COD_INST_OUTRA, so COD_INST stays null.
    EXPECT_TRUE(fm->FieldByName(QStringLiteral("COD_INST")).IsNull());

    // Training: the revision marks the rows that overlap another.
    auto tr = sessao(QStringLiteral("En_Treinamento"));
    // Maps each training row to its ANO_MES mark.
    QHash<QString, QString> anoMes;
    for (tr->First(); !tr->Eof(); tr->Next())
        anoMes.insert(tr->FieldByName(QStringLiteral("SEQ_TREINAMENTO")).AsString(),
                      tr->FieldByName(QStringLiteral("ANO_MES")).AsString());
    // Comparing whole hashes also checks which rows exist: four of the five training rows in the
    // CV reach the session. Only row 10 carries the "0" mark.
    EXPECT_EQ(anoMes, (QHash<QString, QString>{{"1", ""}, {"2", ""}, {"3", ""}, {"10", "0"}}));
    ASSERT_TRUE(tr->Locate(QStringLiteral("SEQ_TREINAMENTO"), QStringLiteral("10")));
    // Country and level are stored as names in the session row, not as codes.
    EXPECT_EQ(tr->FieldByName(QStringLiteral("NomePais")).AsString(), QStringLiteral("Argentina"));
    EXPECT_EQ(tr->FieldByName(QStringLiteral("Nivel")).AsString(), QStringLiteral("Pós-Doutorado"));

    // Lookups copied as plain values.
    auto vinc = sessao(QStringLiteral("En_Vinculo_IES"));
    // Locate takes the key as an int here. The session table is matched by value, whatever the
    // stored type.
    ASSERT_TRUE(vinc->Locate(QStringLiteral("SEQ_HISTORICO"), 3));
    EXPECT_EQ(vinc->FieldByName(QStringLiteral("INICIO")).AsString(), QStringLiteral("4"));
    EXPECT_EQ(vinc->FieldByName(QStringLiteral("NomeMesInicio")).AsString(), QStringLiteral("Abril"));
    ASSERT_TRUE(vinc->Locate(QStringLiteral("SEQ_HISTORICO"), 2));
    // This row's period began in an earlier year.
    EXPECT_EQ(vinc->FieldByName(QStringLiteral("INICIO")).AsString(), QStringLiteral("1"));   // started earlier
    EXPECT_EQ(vinc->FieldByName(QStringLiteral("NomeMesFim")).AsString(), QStringLiteral("Março"));
    auto acad = sessao(QStringLiteral("En_Atuacao_Academica"));
    ASSERT_TRUE(acad->Locate(QStringLiteral("SEQ_ATUACAO_ACAD"), 3));
    // The percentage code of the teaching load is copied as its description.
    EXPECT_EQ(acad->FieldByName(QStringLiteral("dscPercentualCargaHoraria")).AsString(), QStringLiteral("Até 25%"));
    EXPECT_EQ(acad->FieldByName(QStringLiteral("NomeMesInicio")).AsString(), QStringLiteral("Agosto"));

    // Other activities: one row per local type, activity type, country and state.
    auto oa = sessao(QStringLiteral("Fl_Outra_Atuacao"));
    // Builds one "local/type/country/state" key per row so that the six rows can be compared as
    // one sorted list.
    QStringList chaves;
    for (oa->First(); !oa->Eof(); oa->Next())
        chaves << QStringList{oa->FieldByName(QStringLiteral("IdLocal_Atividade")).AsString(),
                              oa->FieldByName(QStringLiteral("IdTipo_Atividade")).AsString(),
                              oa->FieldByName(QStringLiteral("Sgl_Pais")).AsString(),
                              oa->FieldByName(QStringLiteral("Cod_UF")).AsString()}
                      .join(QLatin1Char('/'));
    // Textual sort: "1/…" sorts before "2/…", which sorts before "9/…" and "99/…". The expected
    // list is written in that order.
    chaves.sort();
    EXPECT_EQ(chaves, (QStringList{"1/01/BRA/TO", "1/99/BRA/TO", "2/01/BRA/TO", "2/99/BRA/TO", "9/99/BRA/DF",
                                   "99/99/BRA/GO"}));
    ASSERT_TRUE(oa->Locate(QStringLiteral("IdLocal_Atividade"), QStringLiteral("99")));
    // The comment is compared exactly, including the double space and the " - " that appear where
    // the sector text is empty.
    EXPECT_EQ(oa->FieldByName(QStringLiteral("Comentário")).AsString(),
              QStringLiteral("COOPERATIVA DE TECNOLOGIA DO CERRADO DOURADO, Setor econômico:  - , Atividade: Outra"));
    EXPECT_EQ(oa->FieldByName(QStringLiteral("Dsc_Pais")).AsString(), QStringLiteral("Brasil"));

    // The funders start as the CV holds them, with the names of their institutions.
    auto fin = sessao(QStringLiteral("Fl_Projeto_Financiador"));
    // A compound Locate takes the field names separated by semicolons and the values in the same
    // order.
    ASSERT_TRUE(fin->Locate(QStringLiteral("SEQ_PROJETO;SEQ_FINANCIADOR"), QVariantList{2, 1}));
    EXPECT_EQ(fin->FieldByName(QStringLiteral("COD_INST_OUTRA")).AsString(), QStringLiteral("000300000995"));
    EXPECT_EQ(fin->FieldByName(QStringLiteral("Sgl_Instituicao")).AsString(), QStringLiteral("FPCLS"));
    EXPECT_EQ(fin->FieldByName(QStringLiteral("Nme_ComplementoAgencia")).AsString(), QStringLiteral("Apoio a projetos"));
    // Months are read as an integer; 10 is the sample value for funder 1 of project 2.
    EXPECT_EQ(fin->FieldByName(QStringLiteral("Num_Meses")).AsInteger(), 10);
    ASSERT_TRUE(fin->Locate(QStringLiteral("SEQ_PROJETO;SEQ_FINANCIADOR"), QVariantList{1, 1}));
    EXPECT_EQ(fin->FieldByName(QStringLiteral("Nme_Instituicao")).AsString(),
              QStringLiteral("Fundação de Amparo à Pesquisa do Planalto Central"));
    // The nature of the funding is a string field, not a code number.
    EXPECT_EQ(m->Projeto().cdsProjetoFinanciamento.FieldByName(QStringLiteral("NaturezaFinanciamento")).DataType(), ftString);

    // The CV rows the load relies on were already there: nothing was added.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM EN_TREINAMENTO")), 5);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM EN_ATUACAO_ACADEMICA")), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM EN_NUMERO_ORIENTADOS")), 2);

    // The references written for the year are those of the one-production hint, and one of
    // them reads as the rule says with the host's citation form.
    auto refs = sessao(QStringLiteral("Fl_Ref_Producoes_Selecionadas"));
    // 44 references are written, one per production of 2003 in the CV, not only the 35 selected.
    // This matches the count computed in the first test.
    ASSERT_EQ(refs->RecordCount(), 44);
    for (refs->First(); !refs->Eof(); refs->Next()) {
        const int seq = refs->FieldByName(QStringLiteral("seq_producao")).AsInteger();
        // Each stored reference must equal what MontaReferencia builds for the same production on
        // demand, so the file and the builder cannot drift apart.
        EXPECT_EQ(refs->FieldByName(QStringLiteral("referencia")).AsString(), m->Producao().MontaReferencia(seq)) << seq;
        EXPECT_EQ(refs->FieldByName(QStringLiteral("nro_id_tarq")).AsString(), kCv);
    }
    // The professor's name is taken from the session data and put into citation form, so the
    // expected references follow the host's setting.
    const QString prof = FormaCitacao(DadosSessao[sesNomeProfessor].toString());
    EXPECT_EQ(m->Producao().MontaReferencia(6),
              QStringLiteral("QUINTELA FILHO, J. B.; ") + prof +
                  QStringLiteral(" Modelagem de dados espaço-temporais. Organizado por: Célia Oliveira Franco; Rogério "
                                 "D'Ávila Menezes Tópicos em Geoinformática:ed. 1 ed., Vila Rica d'Anhumas:, Editora "
                                 "Cerrado, 2003, p. 77-104"));
    EXPECT_EQ(m->Producao().MontaReferencia(2),
              QStringLiteral("LAVALLÉE, P.-A.; ") + prof +
                  QStringLiteral("; SANT'ANNA, T. A. Learning-based query routing in mobile peer-to-peer databases.  "
                                 "Journal of Distributed Information Systems,  Eastbrook, v. 7, n. 1, p. 101-101, 2003"));
    // The authorship row that stands for the professor (co-author 0) is no co-author.
    EXPECT_EQ(m->Producao().MontaReferencia(15),
              prof + QStringLiteral(" Consultoria em modelagem de dados para a Secretaria Municipal de Educação. 2003"));
    // An unknown production gives an empty reference, not an error.
    EXPECT_TRUE(m->Producao().MontaReferencia(999).isEmpty());

    // The researcher module's lookups.
    EXPECT_EQ(m->Principal().NomeAreaConhecimento(QStringLiteral("11030001")),
              QStringLiteral("Ciência da Computação (Ciências Exatas e da Terra)"));
    EXPECT_TRUE(m->Principal().NomeAreaConhecimento(QStringLiteral("90100008")).isEmpty());   // great area left out
    // An empty code also gives an empty name.
    EXPECT_TRUE(m->Principal().NomeAreaConhecimento(QString()).isEmpty());
    // All authors and the dataset opened by the load hold the same 13 rows.
    EXPECT_EQ(m->Principal().cdsTodosAutores.RecordCount(), 13);
    EXPECT_TRUE(m->Principal().dstAutores.Active());   // opened by the initial load
    EXPECT_EQ(m->Principal().dstAutores.RecordCount(), 13);
    // Training levels: the short course and the improvement course sort first.
    TClientDataSet& niveis = m->Clones().cdsNivelFormacao;
    niveis.First();
    // The level dataset is read in its own order, so its first two rows show the sort.
    EXPECT_EQ(niveis.FieldByName(QStringLiteral("COD_NIVEL_FORM")).AsString(), QStringLiteral("8"));
    niveis.Next();
    EXPECT_EQ(niveis.FieldByName(QStringLiteral("COD_NIVEL_FORM")).AsString(), QStringLiteral("X"));
    // The clone is checked by its description column, and its first entry is the improvement
    // course.
    EXPECT_EQ(coluna(m->Clones().cdsCloneNivelFormacao, QStringLiteral("Nivel")).first(), QStringLiteral("Aperfeiçoamento"));
}

TEST_F(Sessao, TheFinalSaveWritesEachFileOnceAndSyncsTheSessionFolderOnce)
{
    // Every save waits for the disk: a table written twice, or the folder synced after each
    // file, makes the close of a large session seconds longer.
    auto m = GeraSessaoDados(db);
    QStringList syncs;
    // Records every path the platform layer syncs. The previous observer is kept so that it can be
    // put back.
    const plat::SyncObserver anterior = plat::setSyncObserver([&syncs](const QString& p) { syncs << p; });
    m->GravaTabelasSessao();
    // Restored right after the save, because the lambda holds a reference to the local list. Left
    // installed, it would outlive the test.
    plat::setSyncObserver(anterior);

    // Both sides go through cleanPath, so a trailing slash or a "./" in either path cannot break
    // the folder comparison.
    const QString pasta = QDir::cleanPath(Ambiente().pastaSessao);
    QHash<QString, int> porArquivo;
    int daPasta = 0;
    for (const QString& p : std::as_const(syncs)) {
        // Paths for which temporaryTarget gives a name are counted under that file name. Any other
        // path is compared with the session folder.
        const QString alvo = plat::temporaryTarget(p);
        if (!alvo.isEmpty()) ++porArquivo[QFileInfo(alvo).fileName()];
        else if (QDir::cleanPath(p) == pasta) ++daPasta;
    }
    // The folder is synced once for the whole save, not after each file.
    EXPECT_EQ(daPasta, 1) << syncs.join(QLatin1String(" | ")).toStdString();
    // A sample of the files that must be among those written.
    for (const char* t : {"Fl_Producoes_Selecionadas.cds", "Fl_Producoes_Nao_Selecionadas.cds", "En_Producao_Cientif_Tecnol.cds",
                          "En_CoAutor.cds", "Fl_CoAutor_Documento.cds", "Fl_Info_Gerais.cds"})
        EXPECT_TRUE(porArquivo.contains(QString::fromLatin1(t))) << t;
    // The trainings alone are written twice: copied, then revised from the written copy.
    for (auto it = porArquivo.cbegin(); it != porArquivo.cend(); ++it)
        EXPECT_EQ(it.value(), it.key() == QLatin1String("En_Treinamento.cds") ? 2 : 1) << it.key().toStdString();
}

TEST_F(Sessao, SummaryTotalsPerKindOfTheYear)
{
    auto m = GeraSessaoDados(db);
    TtkvDataSet& ind = m->Producao().dstDataSetIndicadores;
    // Opens the indicator query filtered by professor and year, with the flags shown. The dataset
    // belongs to the production module.
    AbreConsultaSessao(ind, csNROID | csAno, 1);
    for (const char* c : {"NRO_ID_TARQ", "COD_TIPO_PRODUCAO", "TPO_PRODUCAO", "Nivel3", "Nivel2", "Nivel1", "Predecessor"})
        EXPECT_TRUE(ind.FindField(QString::fromLatin1(c))) << c;
    // Totals come back as floats, so the sum below uses AsFloat.
    EXPECT_EQ(ind.FieldByName(QStringLiteral("Total")).DataType(), ftFloat);
    double total = 0;
    for (ind.First(); !ind.Eof(); ind.Next()) {
        // No row of the query belongs to group 4.
        EXPECT_NE(ind.FieldByName(QStringLiteral("Nivel1")).AsString(), QStringLiteral("4"));
        total += ind.FieldByName(QStringLiteral("Total")).AsFloat();
    }
    // Exact equality is reliable here, because sums of small whole numbers are exact in double
    // precision.
    EXPECT_EQ(total, 34.0);   // groups 1 to 3 of the year
    // A year without production opens empty.
    DadosSessao[sesAnoBase] = QStringLiteral("1990");
    AbreConsultaSessao(ind, csNROID | csAno, 1);
    EXPECT_TRUE(ind.IsEmpty());
    // An empty result keeps its fields, so the Total column still exists.
    EXPECT_TRUE(ind.FindField(QStringLiteral("Total")));
}

// ---- Sessions that resume -------------------------------------------------------------------------------

TEST_F(Sessao, SecondSessionResumesTheProfessorsChoicesWithoutDuplicatingCvRows)
{
    const QString cpf = QStringLiteral("52998224725");
    // Makes sure the document used below is one ValidaCPF accepts, so that a rejection cannot
    // explain a later failure.
    ASSERT_TRUE(ValidaCPF(cpf));
    // Dump of the CV before any session, used to prove the sessions leave existing rows untouched.
    const QString cvAntes = dump();
    {
        // The modules live only inside this block, so they are gone before fechaSessao closes the
        // first session.
        auto m = GeraSessaoDados(db);
        TdtmDexModuloProducao& p = m->Producao();
        // The selection grid: ticks from the selection, two productions unticked, confirmed.
        p.MarcaSelecionadas();
        TConjuntoTipos filtro = FiltroPadrao();
        // CarregaProducoes takes the filter by reference and may rewrite it, so it needs a named
        // variable.
        p.CarregaProducoes(filtro);
        // Unticking 3 and 12 leaves 35 − 2 = 33 selected once AplicaSelecao confirms the grid.
        for (int seq : {3, 12}) {
            ASSERT_TRUE(p.cdsProducoes.Locate(QStringLiteral("SEQ_PRODUCAO"), seq));
            p.cdsProducoes.Edit();
            p.cdsProducoes.FieldByName(QStringLiteral("Escolha")).SetAsInteger(0);
            p.cdsProducoes.Post();
        }
        p.AplicaSelecao();
        EXPECT_EQ(p.TotalSelecionadas(), 33);
        // A document typed on the co-author page.
        ASSERT_TRUE(p.cdsAutoresDocumento.Locate(QStringLiteral("NME_COAUTOR"), QStringLiteral("Beatriz Lemos Guimarães")));
        p.cdsAutoresDocumento.Edit();
        // The document is the one ValidaCPF accepted above. It is typed on the co-author document
        // dataset and posted.
        p.cdsAutoresDocumento.FieldByName(QStringLiteral("Num_Documento")).SetAsString(cpf);
        p.cdsAutoresDocumento.Post();
        // An other activity corrected on its page.
        TClientDataSet& oa = m->Clones().cdsOutraAtuacao;
        ASSERT_TRUE(oa.Locate(QStringLiteral("IdLocal_Atividade"), QStringLiteral("99")));
        oa.Edit();
        // Changes the local type of the "99" activity to "13" so the second session can show the
        // edit was kept.
        oa.FieldByName(QStringLiteral("IdLocal_Atividade")).SetAsString(QStringLiteral("13"));
        oa.Post();
        // Refreshes the co-author tables before the save, as leaving the page would.
        p.AtualizaCoautores();
        m->GravaTabelasSessao();
    }
    // Taken after the first session's save and compared below with the dump taken before it.
    const QString cvDepoisPrimeira = dump();
    fechaSessao();
    // A production added to the CV between the sessions.
    db.ExecSQL(QStringLiteral(
        "INSERT INTO EN_PRODUCAO_CIENTIF_TECNOL (NRO_ID_TARQ, SEQ_PRODUCAO, COD_TIPO_PRODUCAO, TXT_TITULO_PRODUCAO, "
        "ANO_PRODUCAO, SGL_PAIS, COD_IDIOMA, SEQ_ORDEM_AUTORIA) VALUES ('7730512946813827', 50, '111', "
        "'Novo artigo', '2003', 'BRA', 'PT', 1)"));

    // The second session runs the load on the same session folder, so it reads the first session's
    // files.
    auto m = GeraSessaoDados(db);
    auto sel = sessao(QStringLiteral("Fl_Producoes_Selecionadas"));
    const QStringList seqs = coluna(*sel, QStringLiteral("SEQ_PRODUCAO"));
    // 33 kept from the first session plus the new production 50 gives 34.
    EXPECT_EQ(seqs.size(), 34);
    EXPECT_FALSE(seqs.contains(QStringLiteral("3")));
    EXPECT_FALSE(seqs.contains(QStringLiteral("12")));
    EXPECT_TRUE(seqs.contains(QStringLiteral("50")));   // new since the last session: selected
    auto removidas = sessao(QStringLiteral("Fl_Producoes_Nao_Selecionadas"));
    // Sorted textually, the two unticked productions read "12", "3".
    EXPECT_EQ(valoresOrdenados(*removidas, QStringLiteral("SEQ_PRODUCAO")), (QStringList{"12", "3"}));
    auto copia = sessao(QStringLiteral("En_Producao_Cientif_Tecnol"));
    // The CV copy holds only selected productions, so the unticked 3 is absent.
    EXPECT_FALSE(copia->Locate(QStringLiteral("SEQ_PRODUCAO"), 3));

    auto docs = sessao(QStringLiteral("Fl_CoAutor_Documento"));
    ASSERT_TRUE(docs->Locate(QStringLiteral("NME_COAUTOR"), QStringLiteral("Beatriz Lemos Guimarães")));
    // The typed document reached the documents file of the second session.
    EXPECT_EQ(docs->FieldByName(QStringLiteral("Num_Documento")).AsString(), cpf);
    auto coautores = sessao(QStringLiteral("En_CoAutor"));
    ASSERT_TRUE(coautores->Locate(QStringLiteral("NME_COAUTOR"), QStringLiteral("Beatriz Lemos Guimarães")));
    // The same document also reached the co-author table.
    EXPECT_EQ(coautores->FieldByName(QStringLiteral("Num_Documento")).AsString(), cpf);

    auto oa = sessao(QStringLiteral("Fl_Outra_Atuacao"));
    EXPECT_EQ(oa->RecordCount(), 6);   // kept, not rebuilt
    // The edited local type "13" survived, and the old "99" is gone.
    EXPECT_TRUE(oa->Locate(QStringLiteral("IdLocal_Atividade"), QStringLiteral("13")));
    EXPECT_FALSE(oa->Locate(QStringLiteral("IdLocal_Atividade"), QStringLiteral("99")));
    // The teaching-load complement still has its single row.
    EXPECT_EQ(sessao(QStringLiteral("Fl_Numero_Orientados_Complemento"))->RecordCount(), 1);
    // The four funders of the CV are all still there.
    EXPECT_EQ(sessao(QStringLiteral("Fl_Projeto_Financiador"))->RecordCount(), 4);

    // The CV: the first session changed nothing the sample already had, the second added
    // nothing but the production inserted between them.
    EXPECT_EQ(cvDepoisPrimeira, cvAntes);
    // Table by table, the second session left these CV tables as they were before either session.
    // The production table is left out because it received the insert.
    for (const char* t : {"EN_TREINAMENTO", "EN_ATUACAO_ACADEMICA", "EN_NUMERO_ORIENTADOS", "EN_FINANCIADOR_PROJETO",
                          "EN_PROJETO_PPG", "EN_HISTORICO_ATIVIDADE", "RE_FUNCAO_ATIVIDADE", "EN_COAUTOR"})
        EXPECT_EQ(secao(dump(), QString::fromLatin1(t)), secao(cvAntes, QString::fromLatin1(t))) << t;
}

TEST_F(Sessao, MissingCvRowsAreCreatedOnceWithNumericSequenceNumbers)
{
    // The year without training, academic activity or supervision counts; the remaining
    // training rows are numbered "9" and "10", so a textual maximum would collide.
    db.ExecSQL(QStringLiteral("DELETE FROM EN_TREINAMENTO WHERE SEQ_TREINAMENTO IN ('1','2','3')"));
    // With 9 and 10 moved to 1999, the CV has no training for 2003, so the load has to create it.
    db.ExecSQL(QStringLiteral("UPDATE EN_TREINAMENTO SET ANO_INIC='1999', ANO_FIM='1999' WHERE SEQ_TREINAMENTO IN ('9','10')"));
    // Removes the academic activity of 2003, which the load must then create.
    db.ExecSQL(QStringLiteral("DELETE FROM EN_ATUACAO_ACADEMICA WHERE ANO_BASE='2003'"));
    // Removes every supervision count, which the load must then create.
    db.ExecSQL(QStringLiteral("DELETE FROM EN_NUMERO_ORIENTADOS"));

    // Returns each row of a query as its columns joined with "|". A null column shows as an empty
    // field, as in "11|X|2003||NESA|BRA|".
    auto linhas = [this](const char* sql) {
        QStringList out;
        auto st = db.Prepare(QString::fromLatin1(sql));
        while (st->step()) {
            QStringList l;
            for (int c = 0; c < st->columnCount(); ++c) l << st->value(c).toString();
            out << l.join(QLatin1Char('|'));
        }
        return out;
    };
    // The numeric cast keeps 9, 10, 11, 12 in order. A textual order would put 9 last.
    const char* treinos = "SELECT SEQ_TREINAMENTO, COD_NIVEL_FORM, ANO_INIC, ANO_FIM, SGL_INST, SGL_PAIS, COD_AREA_CONHEC "
                          "FROM EN_TREINAMENTO WHERE NRO_ID_TARQ='7730512946813827' ORDER BY CAST(SEQ_TREINAMENTO AS INTEGER)";
    const char* academicas = "SELECT SEQ_ATUACAO_ACAD, SEQ_FUNCAO_ATIV, ANO_BASE, MES_INIC, MES_FIM FROM EN_ATUACAO_ACADEMICA "
                             "WHERE NRO_ID_TARQ='7730512946813827' ORDER BY SEQ_ATUACAO_ACAD";
    const char* contagens = "SELECT SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, ANO_BASE FROM EN_NUMERO_ORIENTADOS";

    // Destroys the modules at once. Only what the load wrote to the CV matters here.
    GeraSessaoDados(db).reset();
    const QStringList t1 = linhas(treinos), a1 = linhas(academicas), c1 = linhas(contagens);
    // Degrees overlapping the year became training rows; the 300-hour specialisation is an
    // improvement course.
    // (in the query's order, highest level first: the unfinished improvement course, then the
    // 300-hour specialisation)
    EXPECT_EQ(t1, (QStringList{"9|8|1999|1999|ETLLS|BRA|11030320", "10|5|1999|1999|UNTA|ARG|11030311",
                               "11|X|2003||NESA|BRA|", "12|X|2002|2003|UFVAN|BRA|11030001"}));
    // One academic-activity row per teaching function of the year, both over the whole year.
    EXPECT_EQ(a1, (QStringList{"1|4|2002|1|12", "2|4|2003|1|12", "3|4|2003|1|12"}));
    // A single count row is created, for activity 2, function 4 and year 2003.
    EXPECT_EQ(c1, (QStringList{"2|4|2003"}));
    auto tr = sessao(QStringLiteral("En_Treinamento"));
    // Only the two training rows created for 2003 are in the session. The 1999 rows stay out.
    EXPECT_EQ(tr->RecordCount(), 2);

    fechaSessao();
    // A second load on the same CV must find the rows it created before and add nothing more.
    GeraSessaoDados(db).reset();
    EXPECT_EQ(linhas(treinos), t1);
    EXPECT_EQ(linhas(academicas), a1);
    EXPECT_EQ(linhas(contagens), c1);
    // The complement row is rebuilt once, not added again.
    EXPECT_EQ(sessao(QStringLiteral("Fl_Numero_Orientados_Complemento"))->RecordCount(), 1);
}

// ---- Co-author documents ---------------------------------------------------------------------------------

TEST_F(Sessao, TypedDocumentsSurviveEveryRefreshAndNeverLandOnTheWrongPerson)
{
    auto m = GeraSessaoDados(db);
    TdtmDexModuloProducao& p = m->Producao();
    TClientDataSet& docs = p.cdsAutoresDocumento;
    // The sample's selection yields 10 distinct co-authors.
    EXPECT_EQ(p.TotalAutores(), 10);
    // Every co-author starts with Brasil as the country of birth.
    for (const QString& pais : coluna(docs, QStringLiteral("Dsc_PaisNascimento"))) EXPECT_EQ(pais, QStringLiteral("Brasil"));

    // A document typed after the documents file exists, then a refresh that rebuilds the
    // table (the selection grid was confirmed): the document stays.
    ASSERT_TRUE(docs.Locate(QStringLiteral("NME_COAUTOR"), QStringLiteral("Célia Oliveira Franco")));
    docs.Edit();
    docs.FieldByName(QStringLiteral("Dsc_PaisNascimento")).SetAsString(QStringLiteral("Portugal"));
    docs.FieldByName(QStringLiteral("Num_Documento")).SetAsString(QStringLiteral("P-778812"));
    docs.Post();
    // Forces the refresh to rebuild the co-author tables, as confirming the selection grid does.
    p.PrimeiraCargaCoautores = true;
    p.AtualizaCoautores();
    ASSERT_TRUE(docs.Locate(QStringLiteral("NME_COAUTOR"), QStringLiteral("Célia Oliveira Franco")));
    // Both the document and the changed country are taken back from the documents file after the
    // rebuild.
    EXPECT_EQ(docs.FieldByName(QStringLiteral("Num_Documento")).AsString(), QStringLiteral("P-778812"));
    EXPECT_EQ(docs.FieldByName(QStringLiteral("Dsc_PaisNascimento")).AsString(), QStringLiteral("Portugal"));
    // Hiding the page keeps them too, also with a row still in edit.
    docs.Edit();
    docs.FieldByName(QStringLiteral("Num_Documento")).SetAsString(QStringLiteral("P-1"));
    p.GuardaDocumentoCoautores();
    EXPECT_EQ(docs.State(), dsBrowse);
    auto arquivo = sessao(QStringLiteral("Fl_CoAutor_Documento"));
    ASSERT_TRUE(arquivo->Locate(QStringLiteral("NME_COAUTOR"), QStringLiteral("Célia Oliveira Franco")));
    // The written file holds the value that was still being edited.
    EXPECT_EQ(arquivo->FieldByName(QStringLiteral("Num_Documento")).AsString(), QStringLiteral("P-1"));

    // A documents file with a row whose keys are empty: nobody gets its document; a row
    // with a citation finds its co-author whatever the case.
    arquivo->Append();
    arquivo->FieldByName(QStringLiteral("SEQ_COAUTOR")).SetAsInteger(999);
    // QString(QLatin1String("")) is an empty string that is not null, so both keys are empty
    // strings rather than missing.
    arquivo->FieldByName(QStringLiteral("NME_COAUTOR")).SetAsString(QString(QLatin1String("")));
    arquivo->FieldByName(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA")).SetAsString(QString(QLatin1String("")));
    arquivo->FieldByName(QStringLiteral("Num_Documento")).SetAsString(QStringLiteral("ERRADO"));
    // This row's empty keys must not match anyone.
    arquivo->Post();
    arquivo->Append();
    arquivo->FieldByName(QStringLiteral("SEQ_COAUTOR")).SetAsInteger(998);
    // The citation is in lower case. The match must still find the co-author whose citation
    // differs only in case.
    arquivo->FieldByName(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA")).SetAsString(QStringLiteral("paes, e. d."));
    arquivo->FieldByName(QStringLiteral("Dsc_PaisNascimento")).SetAsString(QStringLiteral("França"));
    arquivo->FieldByName(QStringLiteral("Num_Documento")).SetAsString(QStringLiteral("F-42"));
    arquivo->Post();
    // Writes the edited file back to the session folder before the documents are rebuilt from it.
    SalvaTabela(*arquivo, QStringLiteral("Fl_CoAutor_Documento"), true);
    // Rebuilds the in-memory documents from the file just saved.
    p.MontaDocumentoCoautores(QStringLiteral("Fl_CoAutor_Documento"));
    EXPECT_FALSE(coluna(docs, QStringLiteral("Num_Documento")).contains(QStringLiteral("ERRADO")));
    ASSERT_TRUE(docs.Locate(QStringLiteral("NME_COAUTOR"), QStringLiteral("Émerson D'Oliveira Paes")));
    EXPECT_EQ(docs.FieldByName(QStringLiteral("Num_Documento")).AsString(), QStringLiteral("F-42"));
    // Extra rows in the file add no co-authors: the count stays at 10.
    EXPECT_EQ(docs.RecordCount(), 10);
}

TEST_F(Sessao, BrazilianCoauthorsDocumentIsAValidCpf)
{
    auto m = GeraSessaoDados(db);
    TClientDataSet& docs = m->Producao().cdsAutoresDocumento;
    TField& numero = docs.FieldByName(QStringLiteral("Num_Documento"));
    ASSERT_TRUE(docs.Locate(QStringLiteral("NME_COAUTOR"), QStringLiteral("Íris Conceição Maçaneiro")));
    // The mask is applied only while the row is being edited.
    EXPECT_TRUE(numero.EditMask().isEmpty());
    docs.Edit();
    // The CPF mask shown during editing, for a Brazilian-born co-author.
    EXPECT_EQ(numero.EditMask(), QStringLiteral("999\\.999\\.999\\-99;0;_"));
    docs.FieldByName(QStringLiteral("Dsc_PaisNascimento")).SetAsString(QStringLiteral("Argentina"));
    // Switching the country away from Brasil drops the mask at once; switching back restores it.
    EXPECT_TRUE(numero.EditMask().isEmpty());
    docs.FieldByName(QStringLiteral("Dsc_PaisNascimento")).SetAsString(QStringLiteral("Brasil"));
    EXPECT_FALSE(numero.EditMask().isEmpty());

    // Cases: a CPF that fails the check is refused; a valid one, an empty one, any number for
    // another country and the formatted form of a valid CPF are accepted.
    const struct { const char* pais; const char* numero; bool aceito; } casos[] = {
        {"Brasil", "12345678900", false}, {"Brasil", "52998224725", true}, {"Brasil", "", true},
        {"Argentina", "12345678900", true}, {"Brasil", "529.982.247-25", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.pais) + "/" + c.numero);
        // Cleared for each case, so each case sees only its own messages.
        mensagens.pedidos.clear();
        // A refused post leaves the row in edit, so Edit is called only when the previous case
        // ended in browse.
        if (docs.State() == dsBrowse) docs.Edit();
        docs.FieldByName(QStringLiteral("Dsc_PaisNascimento")).SetAsString(QString::fromUtf8(c.pais));
        numero.SetAsString(QString::fromLatin1(c.numero));
        if (c.aceito) {
            EXPECT_NO_THROW(docs.Post());
            EXPECT_EQ(docs.State(), dsBrowse);
            EXPECT_TRUE(mensagens.textos().isEmpty());
            EXPECT_TRUE(numero.EditMask().isEmpty());   // off when editing ends
        } else {
            // Refusal aborts the post with EAbort, so the row stays in edit.
            EXPECT_THROW(docs.Post(), EAbort);
            EXPECT_EQ(docs.State(), dsEdit);
            EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("O CPF '%1' é inválido").arg(QString::fromLatin1(c.numero))});
            // A refused number is cleared, so the next case starts from a null field.
            EXPECT_TRUE(numero.IsNull());
        }
    }
}

// ---- Kinds and selection -------------------------------------------------------------------------------------

TEST_F(Sessao, KindFilterListsTheYearsProductionsAndKeepsHiddenTicks)
{
    auto m = GeraSessaoDados(db);
    TdtmDexModuloProducao& p = m->Producao();
    // The codes and plural names are parallel lists: the same index gives a code and its name.
    EXPECT_EQ(p.CodigosTipo().size(), p.NomesTipoPlural().size());
    EXPECT_TRUE(p.CodigosTipo().contains(QStringLiteral("10")));
    // "1Z" is not a listed code. Its productions come in under "10", as the case for {10} shows.
    EXPECT_FALSE(p.CodigosTipo().contains(QStringLiteral("1Z")));
    EXPECT_EQ(p.NomesTipoPlural().at(p.CodigosTipo().indexOf(QStringLiteral("10"))),
              QStringLiteral("Outras produções bibliográficas"));

    // Each filter with the sorted productions of the year it must list.
    const struct { TConjuntoTipos filtro; QList<int> producoes; } casos[] = {
        {{4}, {35, 36, 37, 38, 42}},           // supervisions, without 43, 44 and 45
        {{12}, {3, 4}},
        {{10}, {9, 10, 11}},                   // lettered bibliographic kinds, "1Z" included
        {{20}, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
        {{3}, {27, 28, 29, 30, 31, 32, 33, 34}},
        {{5}, {44}},                            // "51" never listed
        {{13, 14}, {5, 6, 7, 8}},
    };
    // Ticks are seeded once from the selection; each reload below keeps them.
    p.MarcaSelecionadas();
    for (const auto& c : casos) {
        // A fresh copy for each case, because CarregaProducoes may rewrite the filter it receives.
        TConjuntoTipos f = c.filtro;
        p.CarregaProducoes(f);
        QList<int> seqs;
        for (const QString& s : coluna(p.cdsProducoes, QStringLiteral("SEQ_PRODUCAO"))) seqs << s.toInt();
        std::sort(seqs.begin(), seqs.end());
        // On failure, the number of codes the filter holds is printed.
        EXPECT_EQ(seqs, c.producoes) << c.filtro.Numeros().size();
    }
    // The filter handed back expanded.
    TConjuntoTipos todos{0};
    p.CarregaProducoes(todos);
    // Loading with {0} hands the filter back expanded, exactly as ExpandeFiltro({0}) expands it,
    // and lists all 35.
    EXPECT_EQ(todos, ExpandeFiltro({0}));
    EXPECT_EQ(p.cdsProducoes.RecordCount(), 35);

    // Untick a bibliographic production, look at the technical ones, come back: the tick
    // the other filter hid is kept; supervisions can be ticked for a project.
    ASSERT_TRUE(p.cdsProducoes.Locate(QStringLiteral("SEQ_PRODUCAO"), 1));
    p.cdsProducoes.Edit();
    p.cdsProducoes.FieldByName(QStringLiteral("Escolha")).SetAsInteger(0);
    p.cdsProducoes.Post();
    TConjuntoTipos tecnicos{2};
    p.CarregaProducoes(tecnicos);
    TConjuntoTipos bib{1};
    p.CarregaProducoes(bib);
    ASSERT_TRUE(p.cdsProducoes.Locate(QStringLiteral("SEQ_PRODUCAO"), 1));
    EXPECT_EQ(p.cdsProducoes.FieldByName(QStringLiteral("Escolha")).AsInteger(), 0);
    ASSERT_TRUE(p.cdsProducoes.Locate(QStringLiteral("SEQ_PRODUCAO"), 2));
    EXPECT_EQ(p.cdsProducoes.FieldByName(QStringLiteral("Escolha")).AsInteger(), 1);
    p.AplicaSelecao();
    // One production unticked out of 35 leaves 34.
    EXPECT_EQ(p.ListaSelecionadas().split(QLatin1Char(',')).size(), 34);
    EXPECT_FALSE(p.ListaSelecionadas().split(QLatin1Char(',')).contains(QStringLiteral("1")));
    // The not-selected dataset holds only the unticked production.
    EXPECT_EQ(coluna(p.cdsProducoesNaoSelecionadas, QStringLiteral("SEQ_PRODUCAO")), QStringList{QStringLiteral("1")});

    // Everything removed: the list is "0" and the copies hold no rows.
    {
        // An empty dataset with only the key field marks nothing, so every production ends up
        // unticked.
        TClientDataSet vazio;
        vazio.FieldDefs().Add(QStringLiteral("SEQ_PRODUCAO"), ftInteger);
        vazio.CreateDataSet();
        p.MarcaProducoes(vazio);
    }
    p.AplicaSelecao();
    // An empty selection is written as "0", which InList-style filters match against no
    // production.
    EXPECT_EQ(p.ListaSelecionadas(), QStringLiteral("0"));
    EXPECT_EQ(p.TotalSelecionadas(), 0);
    p.PrimeiraCargaCoautores = true;   // as the selection window's confirm does
    p.AtualizaCoautores();
    m->GravaTabelasSessao();
    // Every copy built from the selection is empty.
    for (const char* t : {"Fl_Producoes_Selecionadas", "En_Producao_Cientif_Tecnol", "En_Artigo_Trabalho_RH",
                          "Re_CoAutor_Producao_RH", "En_Plv_Chave", "En_CoAutor"})
        EXPECT_EQ(sessao(QString::fromLatin1(t))->RecordCount(), 0) << t;
    // All 35 productions are recorded as not selected.
    EXPECT_EQ(sessao(QStringLiteral("Fl_Producoes_Nao_Selecionadas"))->RecordCount(), 35);
}

TEST_F(Sessao, ThesisLinksMarkTheirSelectedProductions)
{
    // Links saved by an earlier session (the production page saves them at once).
    {
        // Builds the links file with the catalogue's structure: thesis 35 is linked to productions
        // 1, 44 and 36.
        TClientDataSet v;
        dexcat::CriaTabela(v, QStringLiteral("Fl_Vinculo_Trabalho_Conclusao"));
        for (int seq : {1, 44, 36}) {
            v.Append();
            v.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(kCv);
            v.FieldByName(QStringLiteral("SEQ_PRODUCAO")).SetAsInteger(seq);
            v.FieldByName(QStringLiteral("SEQ_TESE")).SetAsInteger(35);
            v.Post();
        }
        // Saved to the session folder before the load, which reads it.
        SalvaTabela(v, QStringLiteral("Fl_Vinculo_Trabalho_Conclusao"), true);
    }
    auto m = GeraSessaoDados(db);
    // The selected productions dataset shows "Sim" in TeseAssociada for each selected production
    // that has a link.
    TClientDataSet& s = m->Producao().cdsProducoesSelecionadas;
    QStringList sim;
    for (s.First(); !s.Eof(); s.Next())
        if (s.FieldByName(QStringLiteral("TeseAssociada")).AsString() == QLatin1String("Sim"))
            sim << s.FieldByName(QStringLiteral("SEQ_PRODUCAO")).AsString();
    sim.sort();
    EXPECT_EQ(sim, (QStringList{"1", "44"}));   // 36 is a thesis, not in the selection
    // The load keeps all three links in the file, including the one to 36, which is not selected.
    EXPECT_EQ(sessao(QStringLiteral("Fl_Vinculo_Trabalho_Conclusao"))->RecordCount(), 3);
}

// ---- Copies post a pending edit first ---------------------------------------------------------------------

TEST_F(Sessao, TablesCopiedWhileARowIsBeingEditedGetTheEdit)
{
    auto m = GeraSessaoDados(db);
    // Each case leaves one row of a dataset in edit with a new value, then checks where the value
    // ended up.
    struct Caso {
        const char* nome;
        TDataSet* tabela;
        const char* arquivo;
        const char* campo;
        QVariant valor;
        const char* sqlCv;   // counts the CV rows that hold the value (1 expected); null for store tables
    };
    // Three datasets are backed by CV tables; the last two exist only in the session folder.
    const Caso casos[] = {
        {"counts", &m->Principal().dstNumeroOrientandos, "En_Numero_Orientados", "NRO_DOUTORADO", 7,
         "SELECT COUNT(*) FROM EN_NUMERO_ORIENTADOS WHERE NRO_DOUTORADO = 7"},
        {"researcher", &m->Principal().dstPesquisador, "En_Recurso_Humano", "NME_PAI", QStringLiteral("Aurélio Prates"),
         "SELECT COUNT(*) FROM EN_RECURSO_HUMANO WHERE NME_PAI = 'Aurélio Prates'"},
        {"project", &m->Projeto().dstProjetoPesquisa, "En_Projeto_PPG", "TXT_NOME_PROJETO", QStringLiteral("Novo nome"),
         "SELECT COUNT(*) FROM EN_PROJETO_PPG WHERE TXT_NOME_PROJETO = 'Novo nome'"},
        {"co-author documents", &m->Producao().cdsAutoresDocumento, "Fl_CoAutor_Documento", "Num_Documento",
         QStringLiteral("52998224725"), nullptr},
        {"teaching load", &m->Clones().cdsComplNumOrientandos, "Fl_Numero_Orientados_Complemento", "CARGA_HORARIA_ANUAL",
         320, nullptr},
    };
    // Each dataset's first row is left in edit without Post.
    for (const Caso& c : casos) {
        c.tabela->First();
        c.tabela->Edit();
        c.tabela->FieldByName(QString::fromLatin1(c.campo)).SetAsVariant(c.valor);
    }
    // The final save must post every pending edit before copying the tables.
    m->GravaTabelasSessao();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each dataset is back in browse, so its edit was posted.
        EXPECT_EQ(c.tabela->State(), dsBrowse);
        auto t = sessao(QString::fromLatin1(c.arquivo));
        t->First();
        // Compared as text, so 7 reads "7" and 320 reads "320".
        EXPECT_EQ(t->FieldByName(QString::fromLatin1(c.campo)).AsString(), c.valor.toString());
        if (c.sqlCv) {
            // Exactly one CV row holds the value, so the edit reached the CV once.
            EXPECT_EQ(valor(QString::fromUtf8(c.sqlCv)).toInt(), 1);
        }
    }
}

// ---- Highest degree ----------------------------------------------------------------------------------------

TEST_F(Sessao, HighestDegreeAtTheProgrammesInstitutionAndTheAreaTheProfessorCorrected)
{
    // The second CV: a master's of the programme's own institution.
    DadosSessao[sesIdCV] = daotest::kOutroCv;
    DadosSessao[sesSeqAtividade] = 1;
    DadosSessao[sesSeqFuncao] = 2;
    auto m = GeraSessaoDados(db);
    auto fm = sessao(QStringLiteral("Fl_Formacao_Maxima"));
    ASSERT_EQ(fm->RecordCount(), 1);
    // The highest degree here is level 3, at the programme's own institution, with no
    // post-doctorate.
    EXPECT_EQ(fm->FieldByName(QStringLiteral("COD_NIVEL_FORM")).AsString(), QStringLiteral("3"));
    EXPECT_EQ(fm->FieldByName(QStringLiteral("TitulacaoIES")).AsString(), QStringLiteral("1"));
    EXPECT_EQ(fm->FieldByName(QStringLiteral("PosDoutorado")).AsString(), QStringLiteral("0"));
    EXPECT_EQ(fm->FieldByName(QStringLiteral("DSC_CURSO")).AsString(), QStringLiteral("Ciência da Computação"));
    EXPECT_EQ(fm->FieldByName(QStringLiteral("NME_AREA_CONHEC")).AsString(), QStringLiteral("Ciência da Computação"));

    // The professor corrects the area; the next build keeps it, also when run twice.
    TClientDataSet& t = m->Clones().cdsFormacaoMaxima;
    t.Edit();
    t.FieldByName(QStringLiteral("NME_AREA_CONHEC")).SetAsString(QStringLiteral("Banco de Dados"));
    t.FieldByName(QStringLiteral("COD_AREA_CONHEC")).SetAsString(QStringLiteral("11030311"));
    t.Post();
    m->Principal().MontaFormacaoMaxima();
    // Running the rebuild twice still gives one row with the correction, so rebuilding changes
    // nothing.
    m->Principal().MontaFormacaoMaxima();
    fm = sessao(QStringLiteral("Fl_Formacao_Maxima"));
    ASSERT_EQ(fm->RecordCount(), 1);
    EXPECT_EQ(fm->FieldByName(QStringLiteral("COD_NIVEL_FORM")).AsString(), QStringLiteral("3"));
    EXPECT_EQ(fm->FieldByName(QStringLiteral("NME_AREA_CONHEC")).AsString(), QStringLiteral("Banco de Dados"));
    EXPECT_EQ(fm->FieldByName(QStringLiteral("COD_AREA_CONHEC")).AsString(), QStringLiteral("11030311"));

    // Without any concluded degree: a single placeholder row.
    db.ExecSQL(QStringLiteral("DELETE FROM EN_FORMACAO WHERE NRO_ID_TARQ = '1184420937716603'"));
    m->Principal().MontaFormacaoMaxima();
    fm = sessao(QStringLiteral("Fl_Formacao_Maxima"));
    ASSERT_EQ(fm->RecordCount(), 1);
    // The placeholder row has Seq_Form 0 and a null level.
    EXPECT_EQ(fm->FieldByName(QStringLiteral("Seq_Form")).AsInteger(), 0);
    EXPECT_TRUE(fm->FieldByName(QStringLiteral("COD_NIVEL_FORM")).IsNull());
    EXPECT_FALSE(fm->FieldByName(QStringLiteral("NRO_ID_TARQ")).IsNull());
    // The CV id is an empty string, not null.
    EXPECT_TRUE(fm->FieldByName(QStringLiteral("NRO_ID_TARQ")).AsString().isEmpty());
}

TEST_F(Sessao, UpdateDateIsStampedAndPendingCountsPosted)
{
    auto m = GeraSessaoDados(db);
    // Two seconds before now, so that a stamp stored to the second cannot fall before the bound.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    m->Principal().dstNumeroOrientandos.First();
    m->Principal().dstNumeroOrientandos.Edit();
    // The count is left in edit. AtualizaDataCurriculo must post it before stamping the date.
    m->Principal().dstNumeroOrientandos.FieldByName(QStringLiteral("NRO_TUTORIA")).SetAsInteger(5);
    m->Principal().AtualizaDataCurriculo();
    EXPECT_EQ(m->Principal().dstNumeroOrientandos.State(), dsBrowse);
    const QString texto =
        valor(QStringLiteral("SELECT DTA_ATUALIZACAO_CURRICULO FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ='7730512946813827'"))
            .toString();
    // Only the first 19 characters are parsed, so any fraction or offset after the seconds is
    // ignored.
    const QDateTime gravada = QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(gravada.isValid());
    EXPECT_GE(gravada, antes);
    // The pending count reached the CV as well.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM EN_NUMERO_ORIENTADOS WHERE NRO_TUTORIA = 5")), 1);
    // Supervision counts stay within 0 to 99.
    TtkvDataSet& n = m->Principal().dstNumeroOrientandos;
    n.Edit();
    // 100 is out of range: the setter aborts and raises the range message.
    EXPECT_THROW(n.FieldByName(QStringLiteral("NRO_OUTROS")).SetAsInteger(100), EAbort);
    EXPECT_EQ(mensagens.textos().last(), QStringLiteral("O valor deve estar compreendido entre 0 e 99."));
    // The rejected value is not kept; the field still reads 0.
    EXPECT_EQ(n.FieldByName(QStringLiteral("NRO_OUTROS")).AsInteger(), 0);
    // Drops the open edit so that it does not reach a later save.
    n.Cancel();
}

// ---- Research projects -----------------------------------------------------------------------------------------

TEST_F(Sessao, ProjectNumberingAndUndo)
{
    struct Caso {
        const char* nome;
        const char* preparo;   // SQL run on the CV first (null: none)
        int numero;            // number a new project gets
    };
    // Worked numbers: in the sample, the largest project of activity 2 and function 4 is 3, so a
    // new one gets 4. Moving 3 to function 1 leaves 2 as the largest, so it gets 3.
    const Caso casos[] = {
        {"the largest number of the activity and function + 1, also from another year", nullptr, 4},
        {"a professor without projects for the function starts at 1",
         "DELETE FROM EN_PROJETO_PPG WHERE NRO_ID_TARQ='7730512946813827'", 1},
        {"numbers of other functions do not count",
         "UPDATE EN_PROJETO_PPG SET SEQ_FUNCAO_ATIV = 1 WHERE SEQ_PROJETO = 3", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A private copy of the sample CV for each case, so the preparation and the projects
        // created do not carry over.
        CvIsolado cv(modelo());
        // The case's SQL, if any, runs on the copy before the load.
        if (c.preparo) cv.executa(QString::fromLatin1(c.preparo));
        // Collects the messages raised during this case.
        Mensagens msgs;
        auto m = GeraSessaoDados(cv.db);
        TdtmDexModuloProjeto& pj = m->Projeto();
        // Key of a new project: CV, activity 2, function 4, with no project number.
        const QVariantList chave{kCv, 2, 4};
        const int antes = cv.valor(QStringLiteral("SELECT COUNT(*) FROM EN_PROJETO_PPG")).toInt();

        // A new project appears at once, numbered; cancelling removes it again.
        EXPECT_EQ(pj.EditaProjeto(chave, false), 0);
        EXPECT_EQ(pj.NumeroProjeto(), c.numero);
        EXPECT_EQ(cv.valor(QStringLiteral("SELECT ANO_INIC FROM EN_PROJETO_PPG WHERE SEQ_FUNCAO_ATIV = 4 AND SEQ_PROJETO = %1").arg(c.numero)),
                  QVariant(QStringLiteral("2003")));
        EXPECT_EQ(pj.dstProjetoPesquisa.FieldByName(QStringLiteral("SEQ_PROJETO")).AsInteger(), c.numero);
        EXPECT_FALSE(pj.ValidaProjeto());
        // Validation lists the three empty required fields in one message.
        EXPECT_EQ(msgs.textos().last(),
                  QStringLiteral("Está faltando o preenchimento do(s) campo(s) :\r\nNome do projeto, Situação, Natureza"));
        pj.CancelaProjeto();
        pj.FechaProjeto();
        // Cancelling deletes the inserted row, bringing the count back to its earlier value.
        EXPECT_EQ(cv.valor(QStringLiteral("SELECT COUNT(*) FROM EN_PROJETO_PPG")).toInt(), antes);

        // Confirmed, it stays; the co-author table is rebuilt at the next refresh.
        m->Producao().PrimeiraCargaCoautores = false;
        pj.EditaProjeto(chave, false);
        TtkvDataSet& p = pj.dstProjetoPesquisa;
        p.Edit();
        p.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QStringLiteral("Projeto novo"));
        p.FieldByName(QStringLiteral("TPO_SITUACAO")).SetAsString(QStringLiteral("A"));
        p.FieldByName(QStringLiteral("TPO_NATUREZA")).SetAsString(QStringLiteral("P"));
        EXPECT_TRUE(pj.ValidaProjeto());
        pj.ConfirmaProjeto();
        pj.FechaProjeto();
        EXPECT_TRUE(m->Producao().PrimeiraCargaCoautores);
        EXPECT_EQ(cv.valor(QStringLiteral("SELECT TXT_NOME_PROJETO FROM EN_PROJETO_PPG WHERE SEQ_FUNCAO_ATIV = 4 AND SEQ_PROJETO = %1").arg(c.numero)),
                  QVariant(QStringLiteral("Projeto novo")));
        // Editing it and cancelling puts the old values back.
        pj.EditaProjeto({kCv, 2, 4, c.numero}, true);
        p.Edit();
        p.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).SetAsString(QStringLiteral("Outro nome"));
        p.Post();
        pj.CancelaProjeto();
        // The posted rename is undone by the cancel; the CV holds the confirmed name again.
        EXPECT_EQ(cv.valor(QStringLiteral("SELECT TXT_NOME_PROJETO FROM EN_PROJETO_PPG WHERE SEQ_FUNCAO_ATIV = 4 AND SEQ_PROJETO = %1").arg(c.numero)),
                  QVariant(QStringLiteral("Projeto novo")));
        // A project deleted in the grid before the window opened stays deleted when the
        // window is cancelled.
        ASSERT_TRUE(p.Locate(QStringLiteral("SEQ_PROJETO"), c.numero));
        // Deleted in the grid before the window opens for a new project.
        p.Delete();
        pj.EditaProjeto({kCv, 2, 4}, false);
        pj.CancelaProjeto();
        // Neither opening nor cancelling brings the deleted project back.
        EXPECT_EQ(cv.valor(QStringLiteral("SELECT COUNT(*) FROM EN_PROJETO_PPG WHERE SEQ_FUNCAO_ATIV = 4 AND SEQ_PROJETO = %1").arg(c.numero)).toInt(), 0);
    }
}

TEST_F(Sessao, AFailedUndoOfACancelledProjectIsReportedNotSwallowed)
{
    auto m = GeraSessaoDados(db);
    TdtmDexModuloProjeto& pj = m->Projeto();
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM EN_PROJETO_PPG"));
    // The new project is inserted into the CV at once, one row above the earlier count.
    ASSERT_EQ(pj.EditaProjeto({kCv, 2, 4}, false), 0);
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM EN_PROJETO_PPG")), antes + 1);
    // The CV refuses the delete that would undo the new project.
    db.ExecSQL(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON EN_PROJETO_PPG BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    mensagens.pedidos.clear();
    // CancelaProjeto returns false when the undo cannot be carried out.
    EXPECT_FALSE(pj.CancelaProjeto());
    ASSERT_EQ(mensagens.textos().size(), 1);
    // A single message with the module's standard text.
    EXPECT_EQ(mensagens.textos().first(), TdtmDexModuloProjeto::TextoDesfazerFalhou());
    // The details name the table whose delete failed.
    EXPECT_TRUE(mensagens.detalhes().first().contains(QLatin1String("EN_PROJETO_PPG"))) << mensagens.detalhes().first().toStdString();
    // The window still closes after the failed undo.
    pj.FechaProjeto();

    // Without the refusal the same cancel undoes quietly.
    db.ExecSQL(QStringLiteral("DROP TRIGGER recusa"));
    ASSERT_EQ(pj.EditaProjeto({kCv, 2, 4}, false), 0);
    mensagens.pedidos.clear();
    // With the trigger gone, the same cancel returns true and raises no message.
    EXPECT_TRUE(pj.CancelaProjeto());
    EXPECT_TRUE(mensagens.textos().isEmpty());
}

TEST_F(Sessao, ProjectLinksAndFundersOfTheOpenProject)
{
    auto m = GeraSessaoDados(db);
    TdtmDexModuloProjeto& pj = m->Projeto();
    TdtmDexModuloProducao& p = m->Producao();
    // Opens project 1 for editing.
    pj.EditaProjeto({kCv, 2, 4, 1}, true);
    EXPECT_EQ(coluna(pj.dstProjetoProducao, QStringLiteral("SEQ_PRODUCAO")), (QStringList{"1", "3", "12"}));
    // Project 1 links productions 1, 3 and 12 and thesis 35, shown in two datasets; together they
    // make the 4 links in the CV.
    EXPECT_EQ(coluna(pj.dstProjetoTese, QStringLiteral("SEQ_PRODUCAO")), QStringList{"35"});
    EXPECT_EQ(pj.cdsProjetoFinanciamento.RecordCount(), 2);

    // The selection grid for the project: its productions ticked, one more, confirmed.
    p.MarcaProducoes(pj.dstProjetoProducao);
    TConjuntoTipos f = FiltroPadrao();
    p.CarregaProducoes(f);
    ASSERT_TRUE(p.cdsProducoes.Locate(QStringLiteral("SEQ_PRODUCAO"), 5));
    p.cdsProducoes.Edit();
    p.cdsProducoes.FieldByName(QStringLiteral("Escolha")).SetAsInteger(1);
    p.cdsProducoes.Post();
    // The links are written straight to the CV: the 4 existing plus production 5 make 5.
    p.VinculaProducoesProjeto(pj.dstProjetoProducao);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RE_PROJETO_PRODUCAO WHERE SEQ_PROJETO = 1")), 5);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RE_PROJETO_PRODUCAO WHERE SEQ_PROJETO = 1 AND SEQ_PRODUCAO = 5")), 1);
    pj.CancelaProjeto();   // the window's cancel undoes the links
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RE_PROJETO_PRODUCAO WHERE SEQ_PROJETO = 1")), 4);
    // The cancel removed only the new link; the thesis link 35 is still there.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RE_PROJETO_PRODUCAO WHERE SEQ_PROJETO = 1 AND SEQ_PRODUCAO = 35")), 1);

    // Funders: numbered within the open project, 1 for a project without any.
    pj.IncluiFinanciador(QStringLiteral("000000000101"), false, QStringLiteral("Norva"), QStringLiteral("NORVA"));
    EXPECT_EQ(pj.cdsProjetoFinanciamento.FieldByName(QStringLiteral("SEQ_FINANCIADOR")).AsInteger(), 3);
    pj.FiltraProjeto(2);
    // Filtering to project 2 shows only its single funder.
    EXPECT_EQ(pj.cdsProjetoFinanciamento.RecordCount(), 1);
    // Moves the project dataset to project 2 so that it matches the filtered funders.
    pj.dstProjetoPesquisa.Locate(QStringLiteral("SEQ_PROJETO"), 2);
    {
        // A project with no funder in view.
        pj.cdsProjetoFinanciamento.First();
        // Deletes project 2's only funder, leaving the project without any funder in view.
        pj.cdsProjetoFinanciamento.Delete();
        // The true flag makes the code go into COD_INST_OUTRA, and COD_INST stays null.
        pj.IncluiFinanciador(QStringLiteral("000300000995"), true, QStringLiteral("Fundação"), QStringLiteral("FPCLS"));
        TClientDataSet& t = pj.cdsProjetoFinanciamento;
        EXPECT_EQ(t.FieldByName(QStringLiteral("SEQ_FINANCIADOR")).AsInteger(), 1);
        EXPECT_EQ(t.FieldByName(QStringLiteral("SEQ_PROJETO")).AsInteger(), 2);
        EXPECT_EQ(t.FieldByName(QStringLiteral("COD_INST_OUTRA")).AsString(), QStringLiteral("000300000995"));
        EXPECT_TRUE(t.FieldByName(QStringLiteral("COD_INST")).IsNull());
    }
    // The first program listed for the agency is an empty string.
    EXPECT_EQ(pj.ProgramasAgencia(QStringLiteral("000000000318")).first(), QString());

    // Team editors number new co-authors after the largest code, never 0.
    const struct { QVariantList codigos; int proximo; } codigos[] = {{{-1}, 1}, {{}, 1}, {{-1, 3, 12}, 13}, {{QStringLiteral("9"), QStringLiteral("10")}, 11}};
    for (const auto& c : codigos) {
        TClientDataSet lista;
        lista.FieldDefs().Add(QStringLiteral("CODE"), ftString, 10);
        lista.CreateDataSet();
        // Each code is appended to the CODE field as text.
        for (const QVariant& v : c.codigos) lista.AppendRecord({v.toString()});
        EXPECT_EQ(ProximoCodigoCoautor(lista), c.proximo);
    }
}

TEST_F(Sessao, GravaProjetosWritesBackOnlyTheFundersOfTheYearsProjects)
{
    using Funcao = std::function<void(TdtmDexModuloProjeto&)>;
    struct Caso {
        const char* nome;
        Funcao edita;
        // Expected funders of the CV afterwards: project/funder/institution/months, sorted.
        QStringList cv;
        // Number of messages the save must raise.
        int mensagens;
    };
    // Lists the CV funders as project/funder/institution/months. The institution is COD_INST or
    // else COD_INST_OUTRA, and missing months show as an empty field.
    auto financiadores = [](CvIsolado& c) {
        QStringList out;
        auto st = c.db.Prepare(QStringLiteral(
            "SELECT SEQ_PROJETO || '/' || SEQ_FINANCIADOR || '/' || coalesce(COD_INST, COD_INST_OUTRA) || '/' || "
            "coalesce(NUM_MESES, '') FROM EN_FINANCIADOR_PROJETO ORDER BY SEQ_PROJETO, SEQ_FINANCIADOR"));
        while (st->step()) out << st->value(0).toString();
        return out;
    };
    // Removes the filter so that any project's funder can be located. A failed ASSERT here only
    // returns from the lambda, and the case then goes on.
    auto edita = [](TdtmDexModuloProjeto& pj, int projeto, int financiador, const char* campo, const QVariant& v) {
        TClientDataSet& t = pj.cdsProjetoFinanciamento;
        t.SetFiltered(false);
        ASSERT_TRUE(t.Locate(QStringLiteral("SEQ_PROJETO;SEQ_FINANCIADOR"), QVariantList{projeto, financiador}));
        t.Edit();
        t.FieldByName(QString::fromLatin1(campo)).SetAsVariant(v);
        t.Post();
    };
    // The sample's four funders, in the lambda's order.
    const QStringList original{"1/1/000000000318/24", "1/2/000000000102/12", "2/1/000300000995/10", "3/1/000000000102/24"};
    const Caso casos[] = {
        {"the first session keeps what the CV holds", [](TdtmDexModuloProjeto&) {}, original, 0},
        {"edits, deletions and new funders of the year's projects; another year's project untouched",
         [&](TdtmDexModuloProjeto& pj) {
             edita(pj, 1, 1, "Num_Meses", 30);
             // Project 3 is of another year, so this edit stays in memory and is never written.
             edita(pj, 3, 1, "Num_Meses", 99);   // project of 2000-2002: not written
             TClientDataSet& t = pj.cdsProjetoFinanciamento;
             ASSERT_TRUE(t.Locate(QStringLiteral("SEQ_PROJETO;SEQ_FINANCIADOR"), QVariantList{1, 2}));
             // The delete of funder 2 of project 1 must reach the CV.
             t.Delete();
             pj.FiltraProjeto(2);
             // A new funder of project 2, numbered 2, with no months.
             pj.IncluiFinanciador(QStringLiteral("000000000101"), false, QStringLiteral("Norva"), QStringLiteral("NORVA"));
         },
         {"1/1/000000000318/30", "2/1/000300000995/10", "2/2/000000000101/", "3/1/000000000102/24"}, 0},
        {"a funder the CV refuses: reported, nothing written, nothing dropped",
         [&](TdtmDexModuloProjeto& pj) {
             edita(pj, 1, 1, "Num_Meses", 30);
             // Renumbers funder 1 of project 2 to 7.
             edita(pj, 2, 1, "SEQ_FINANCIADOR", 7);
             TClientDataSet& t = pj.cdsProjetoFinanciamento;
             // A duplicate key the CV refuses. The whole write fails, so the 1/1 edit above is not
             // written either.
             t.Append();   // a second funder 1 of project 1
             t.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(kCv);
             t.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsInteger(2);
             t.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsInteger(4);
             t.FieldByName(QStringLiteral("SEQ_PROJETO")).SetAsInteger(1);
             t.FieldByName(QStringLiteral("SEQ_FINANCIADOR")).SetAsInteger(1);
             t.FieldByName(QStringLiteral("COD_INST")).SetAsString(QStringLiteral("000000000101"));
             t.Post();
         },
         original, 1},
        {"an empty in-memory list empties the year's projects only",
         [](TdtmDexModuloProjeto& pj) {
             // Deletes every funder except those of project 3.
             TClientDataSet& t = pj.cdsProjetoFinanciamento;
             t.SetFiltered(false);
             t.First();
             while (!t.Eof()) {
                 // Next is called only for a kept row, because Delete already leaves the cursor on
                 // the following row.
                 if (t.FieldByName(QStringLiteral("SEQ_PROJETO")).AsInteger() == 3) t.Next();
                 else t.Delete();
             }
         },
         {"3/1/000000000102/24"}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        CvIsolado cv(modelo());
        Mensagens msgs;
        auto m = GeraSessaoDados(cv.db);
        // The load itself must leave the CV funders as they were.
        EXPECT_EQ(financiadores(cv), original);
        c.edita(m->Projeto());
        // The unfiltered in-memory count after the edits, compared below with the session file and
        // with memory after the save.
        const int memoria = [&] {
            TClientDataSet& t = m->Projeto().cdsProjetoFinanciamento;
            t.SetFiltered(false);
            return t.RecordCount();
        }();
        m->GravaTabelasSessao();
        EXPECT_EQ(financiadores(cv), c.cv);
        EXPECT_EQ(msgs.textos().size(), c.mensagens) << msgs.textos().join(QLatin1String(" | ")).toStdString();
        if (c.mensagens) {
            // The details name the refused funder by project and number.
            EXPECT_TRUE(msgs.detalhes().last().contains(QStringLiteral("Projeto 1, financiador 1"))) << msgs.detalhes().last().toStdString();
            // After the failed write, the database is left with no open transaction.
            EXPECT_FALSE(cv.db.InTransaction());
        }
        // The session's copies: the funders as edited, and the CV's as they now are.
        TClientDataSet fl, en;
        ASSERT_TRUE(CarregaTabela(fl, QStringLiteral("Fl_Projeto_Financiador"), mbSessao, false));
        // The session file keeps the funders as edited, refused ones included.
        EXPECT_EQ(fl.RecordCount(), memoria);
        ASSERT_TRUE(CarregaTabela(en, QStringLiteral("En_Projeto_Financiador"), mbSessao, false));
        // The CV copy in the session matches the CV after the save.
        EXPECT_EQ(en.RecordCount(), c.cv.size());
        // The save dropped no row from memory.
        EXPECT_EQ(m->Projeto().cdsProjetoFinanciamento.RecordCount(), memoria);
    }
}

// ---- The session object ------------------------------------------------------------------------------

TEST_F(Sessao, SessionObjectSetsTheModuleReferencesWhileItOwnsTheModules)
{
    using M = TModulosSessao::TModulo;
    {
        TModulosSessao s(&db);
        // Creating the session object sets the principal module's global reference.
        EXPECT_EQ(dtmDexModuloPrincipal, &s.Principal());
        EXPECT_FALSE(s.Existe(M::Producao));
        // Asking for a module that was not created throws instead of returning a null.
        EXPECT_THROW(s.Producao(), plat::Exception);
        // Projects need production as a partner.
        EXPECT_THROW(s.Cria(M::Projeto), plat::Exception);
        EXPECT_EQ(dtmDexModuloProjeto, nullptr);

        // Creates every module and sets each global reference to the owned instance.
        s.CriaModulos();
        EXPECT_EQ(dtmDexDataModuloInicializacao, &s.Inicializacao());
        EXPECT_EQ(dtmDexModuloCDS_Clones, &s.Clones());
        EXPECT_EQ(dtmDexModuloProducao, &s.Producao());
        EXPECT_EQ(dtmDexModuloProjeto, &s.Projeto());
        EXPECT_EQ(dtmDexModuloErrosAvisos, &s.Erros());
        // Created once: a second call keeps the module.
        TdtmDexModuloProducao* antes = &s.Producao();
        // A second Cria of an existing module keeps the same instance.
        s.Cria(M::Producao);
        EXPECT_EQ(&s.Producao(), antes);

        // Frees every module except the principal one and clears their globals.
        s.LiberaModulos();
        for (M m : {M::Inicializacao, M::Clones, M::Producao, M::Projeto, M::Erros}) EXPECT_FALSE(s.Existe(m));
        EXPECT_EQ(dtmDexDataModuloInicializacao, nullptr);
        EXPECT_EQ(dtmDexModuloCDS_Clones, nullptr);
        EXPECT_EQ(dtmDexModuloProducao, nullptr);
        EXPECT_EQ(dtmDexModuloProjeto, nullptr);
        EXPECT_EQ(dtmDexModuloErrosAvisos, nullptr);
        EXPECT_EQ(dtmDexModuloPrincipal, &s.Principal());
    }
    // Destroying the session object also clears the principal module's global.
    EXPECT_EQ(dtmDexModuloPrincipal, nullptr);
}

TEST_F(Sessao, TheErrorCheckSavesTheWholeSessionThroughTheSessionObject)
{
    TModulosSessao s(&db);
    s.CriaModulos();
    // The same order the application uses: create the modules, run the initial load, then the
    // first display.
    s.CargaInicial();
    s.PrimeiraExibicao();
    // Nothing has been saved yet: the selection file does not exist.
    ASSERT_FALSE(existeNaSessao(QStringLiteral("Fl_Producoes_Selecionadas")));
    // The session object must set the error module's save hook before the check calls it.
    ASSERT_TRUE(s.Erros().GravaSessao);
    // Calling the hook writes the whole session, not only the error module's tables.
    s.Erros().GravaSessao();
    for (const char* t : {"Fl_Info_Gerais", "En_Recurso_Humano", "Fl_Outra_Atuacao", "En_Treinamento",
                          "Fl_Producoes_Selecionadas", "Fl_Producoes_Nao_Selecionadas"})
        EXPECT_TRUE(existeNaSessao(QString::fromLatin1(t))) << t;
}
