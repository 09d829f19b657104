/*
 * Tests of the error check TdtmDexModuloErrosAvisos over the fixture's session: a complete session
 * passes, missing fields give numbered errors grouped by section and record, only some production
 * types are checked, the count stops at fifty, and a broken rule, a missing catalogue or an
 * unreadable table is counted as an error instead of passing as none. Each test rewrites one or
 * two tables with grava, then builds a fresh module and calls VerificaErros, whose return value is
 * the error count.
 */
#include "VerificacaoFixture.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "environment/uDexGlobal.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

using plat::TClientDataSet;

using verificacao::Verificacao;


TEST_F(Verificacao, CompleteSessionHasNoErrorsAndEverySectionIsClean)
{
    TdtmDexModuloErrosAvisos m;
    int gravacoes = 0;
    // The hook is counted to show it runs exactly once per check.
    m.GravaSessao = [&] { ++gravacoes; };
    EXPECT_EQ(m.VerificaErros(), 0) << textos(m).join("\n").toStdString();
    EXPECT_EQ(gravacoes, 1);
    ASSERT_EQ(m.Secoes().size(), 4u);
    // Sections always come in this order; the window test relies on it as well.
    const char* nomes[] = {"Formacao", "OutraAtuacao", "Treinamento", "ProducaoIntelectual"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.Secoes()[size_t(i)].nome, nomes[i]);
        EXPECT_EQ(m.Secoes()[size_t(i)].estado, TEstadoSecao::SemErros);
        EXPECT_EQ(TdtmDexModuloErrosAvisos::MensagemSecao(m.Secoes()[size_t(i)]), "Sem Erros");
    }
    EXPECT_EQ(m.Secoes()[0].legenda, QString::fromUtf8("Formação acadêmica"));
}

TEST_F(Verificacao, MissingFieldsAreListedPerRecordWithTitlesAndKeys)
{
    grava("Fl_Outra_Atuacao", [](TClientDataSet& t) {
        outraAtuacao(t, "Banca completa", "01", "02", "BRA");
        // Parecerista lacks place and country (errors 6 and 8); Banca completa is clean, so the
        // section lists one record.
        outraAtuacao(t, "Parecerista", nullptr, "03", nullptr);
    });
    // Level "Q" is not in En_Nivel_Form and no institution is given: errors 10 and 14, which with
    // the two above make 4.
    grava("En_Treinamento", [](TClientDataSet& t) { treinamento(t, "7", "Q", "3", "2003", nullptr); });
    TdtmDexModuloErrosAvisos m;
    EXPECT_EQ(m.VerificaErros(), 4) << textos(m).join("\n").toStdString();
    const auto& outra = m.Secoes()[1];
    EXPECT_EQ(outra.estado, TEstadoSecao::ComErros);
    ASSERT_EQ(outra.registros.size(), 1u);
    EXPECT_EQ(outra.registros[0].titulo, "Parecerista");
    EXPECT_EQ(m.Erros()[0].texto, "Erro 6: Indique a entidade em que a atividade foi exercida.");
    EXPECT_EQ(m.Erros()[1].texto, QString::fromUtf8("Erro 8: Indique o país em que a atividade foi exercida."));
    EXPECT_EQ(m.Erros()[0].chaves.size(), 1);
    // Training: unknown level (calculated NIVEL empty) and no institution.
    const auto& trein = m.Secoes()[2];
    ASSERT_EQ(trein.registros.size(), 1u);
    // With the calculated NIVEL empty the title falls back to this text.
    EXPECT_EQ(trein.registros[0].titulo, QString::fromUtf8("Não Existe Informação"));
    EXPECT_EQ(m.Erros()[2].seqMsg, 10);
    EXPECT_EQ(m.Erros()[3].seqMsg, 14);
    // Training errors are keyed by identifier and sequence, e.g. {"7730512946813827", "7"}.
    EXPECT_EQ(m.Erros()[3].chaves, (QVariantList{"7730512946813827", "7"}));
    EXPECT_EQ(TdtmDexModuloErrosAvisos::MensagemSecao(trein), "Clique sobre os erros");
    const QStringList rel = m.Relatorio();
    EXPECT_TRUE(rel.contains(QString::fromUtf8("Outras atuações")));
    // Report lines give the section caption, then its errors indented by four spaces.
    EXPECT_TRUE(rel.contains("    Erro 6: Indique a entidade em que a atividade foi exercida."));
}

TEST_F(Verificacao, FormationCalculatedFieldsAndResearcherName)
{
    grava("Fl_Formacao_Maxima", [](TClientDataSet& t) {
        t.Append();
        t.SetFieldValue("NRO_ID_TARQ", "7730512946813827");
        t.SetFieldValue("Seq_Form", 1);
        t.SetFieldValue("COD_NIVEL_FORM", "4");
        t.SetFieldValue("ANO_TER_FORM", "1998");
        t.SetFieldValue("COD_AREA_CONHEC", "10300007");
        t.SetFieldValue("dsc_pais", "Brasil");
        t.Post();   // no institution at all
    });
    grava("En_Recurso_Humano", [](TClientDataSet& t) {
        t.Append();
        t.SetFieldValue("NRO_ID_TARQ", "7730512946813827");
        t.Post();   // no recorded name
    });
    TdtmDexModuloErrosAvisos m;
    // Only the missing institution is an error (3); the empty name just changes the record's
    // title.
    EXPECT_EQ(m.VerificaErros(), 1);
    EXPECT_EQ(m.Erros()[0].seqMsg, 3);
    EXPECT_EQ(m.Secoes()[0].registros[0].titulo, "Pesquisador");
}

TEST_F(Verificacao, OnlyWorksInProceedingsAreCheckedAndKeysComeFromTheProduction)
{
    grava("Fl_Producoes_Selecionadas", [](TClientDataSet& t) {
        producao(t, 10, "121", "Trabalho com anais");
        // "Resumo sem edição " is 18 characters, so this title has 138 and must be cut; type 122
        // with no edition row gives two errors, type 211 is not checked, and production 10 keeps
        // its edition row.
        producao(t, 12, "122", QString(QString::fromUtf8("Resumo sem edição ") + QString(120, 'x')).toUtf8().constData());
        producao(t, 13, "211", "Livro sem anais");
    });
    TdtmDexModuloErrosAvisos m;
    EXPECT_EQ(m.VerificaErros(), 2) << textos(m).join("\n").toStdString();
    const auto& p = m.Secoes()[3];
    ASSERT_EQ(p.registros.size(), 1u);
    EXPECT_EQ(p.registros[0].titulo.size(), 100);   // cut to its first 100 characters
    EXPECT_EQ(m.Erros()[0].chaves, (QVariantList{12}));
    EXPECT_EQ(m.Erros()[1].chaves, (QVariantList{12}));
}

TEST_F(Verificacao, AtMostFiftyErrorsAndUncheckedSectionsSaySo)
{
    grava("Fl_Outra_Atuacao", [](TClientDataSet& t) {
        // Thirty records each lacking three fields: the check stops at fifty inside the second
        // section, so the last two are never reviewed.
        for (int i = 0; i < 30; ++i) outraAtuacao(t, "sem nada", nullptr, nullptr, nullptr);
    });
    TdtmDexModuloErrosAvisos m;
    EXPECT_EQ(m.VerificaErros(), 50);
    EXPECT_EQ(m.Secoes()[1].estado, TEstadoSecao::ComErros);
    EXPECT_EQ(m.Secoes()[2].estado, TEstadoSecao::NaoVerificada);
    EXPECT_EQ(TdtmDexModuloErrosAvisos::MensagemSecao(m.Secoes()[3]), QString::fromUtf8("Sem Revisão"));
    // Errors are numbered one after another, so the last one is 50.
    EXPECT_EQ(m.Erros().back().numero, 50);
}

TEST_F(Verificacao, AFailingRuleOrAMissingCatalogueNeverPassesAsNoErrors)
{
    {   // a rule naming a field the table lacks
        TClientDataSet c;
        ASSERT_TRUE(CarregaTabela(c, "Fl_MensagensErros", mbTabelas, false));
        c.First();
        c.Edit();
        // The first rule now names a field no table has; the check records the failure, names the
        // field in FalhaVerificacao and adds an error with seqMsg 0.
        c.SetFieldValue("NME_CAMPO", "CAMPO_QUE_NAO_EXISTE");
        c.Post();
        SalvaTabela(c, "Fl_MensagensErros", false);
        TdtmDexModuloErrosAvisos m;
        EXPECT_GE(m.VerificaErros(), 1);
        EXPECT_TRUE(m.FalhaVerificacao().contains("CAMPO_QUE_NAO_EXISTE"));
        EXPECT_EQ(m.Erros().back().seqMsg, 0);
    }
    {   // no catalogue in the tables folder, nor its pristine copy
        QFile::remove(Ambiente().pastaTabelas + "Fl_MensagensErros.cds");
        // The pristine copy may keep a read-only mode from the installation, so it is made
        // writable before removal; with neither file present the check gives one error naming the
        // catalogue.
        QFile::setPermissions(PastaOriginais() + "Fl_MensagensErros.cds", QFile::WriteOwner | QFile::ReadOwner);
        QFile::remove(PastaOriginais() + "Fl_MensagensErros.cds");
        TdtmDexModuloErrosAvisos m;
        EXPECT_EQ(m.VerificaErros(), 1);
        EXPECT_TRUE(m.Erros()[0].texto.contains("Fl_MensagensErros"));
    }
}

// A session table that is there but cannot be read is never taken as an empty one: the check
// stops with the failure listed (the file would otherwise be generated unchecked).
TEST_F(Verificacao, ADamagedSessionTableNeverPassesAsNoErrors)
{
    for (const char* tabela : {"Fl_Formacao_Maxima", "En_Treinamento", "Fl_Producoes_Selecionadas", "Producao_EdicaoAnais"}) {
        SCOPED_TRACE(tabela);
        TdtmDexModuloErrosAvisos limpo;
        // Each round first confirms a clean check, then replaces the file with bytes that are not
        // a table, and finally writes the saved bytes back so the next table starts from a clean
        // session.
        ASSERT_EQ(limpo.VerificaErros(), 0);
        const QString arquivo = Ambiente().pastaSessao + tabela + ".cds";
        const QByteArray guardado = testsupport::readFile(arquivo);
        testsupport::writeFile(arquivo, "isto não é uma tabela");
        TdtmDexModuloErrosAvisos m;
        EXPECT_GE(m.VerificaErros(), 1);
        EXPECT_TRUE(m.FalhaVerificacao().contains(tabela)) << m.FalhaVerificacao().toStdString();
        testsupport::writeFile(arquivo, guardado);
    }
}

TEST_F(Verificacao, EditionTableIsCreatedEmptyWhenMissing)
{
    QFile::remove(Ambiente().pastaSessao + "Producao_EdicaoAnais.cds");
    TdtmDexModuloErrosAvisos m;
    // Without the edition table, production 10 (type 121) has no edition and gives two errors, and
    // the check creates the file again, empty.
    EXPECT_EQ(m.VerificaErros(), 2);   // the work in proceedings has no edition now
    EXPECT_TRUE(plat::fileExistsNoCase(Ambiente().pastaSessao, "Producao_EdicaoAnais.cds"));
}
