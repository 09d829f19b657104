// The identification and training pages inside the wizard, on a session of the sample CV:
// what the identification page shows (and the passport of a foreign professor), and the
// training rows inserted, edited, deleted and cancelled as the CV database holds them.
#include "WizardTestSupport.h"

#include "components/utkvAreaConhecButton.h"
#include "components/utkvDBControles.h"
#include "components/utkvDBGrid.h"
#include "components/utkvInstituicao.h"
#include "cvdb/utkvDataSet.h"
#include "session/uDexDataModuloPrincipal.h"
#include "store/uDexDataModuloClones.h"
#include "wizard/uDexFraFormacao.h"
#include "wizard/uDexFraInicio.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace wizardtest;

namespace {

// The CV key that every query of these tests filters on, so each check reads only this professor's
// rows.
const QString kCv = QStringLiteral("7730512946813827");
// Literals with accents are read as UTF-8, so they compare equal to the Unicode text that the
// widgets show.
QString u(const char* s) { return QString::fromUtf8(s); }

// Adds page accessors and CV-database readers to the wizard fixture. Pages are looked up by object
// name on each call, so a window that a test deletes and recreates is still reached.
class Paginas : public Assistente {
protected:
    TfraInicio* inicio() { return janela->findChild<TfraInicio*>(QStringLiteral("fraInicio")); }
    TfraFormacao* formacao() { return janela->findChild<TfraFormacao*>(QStringLiteral("fraFormacao")); }
    // A fatal assertion inside this void helper ends only the helper, so a caller that goes on
    // after a failed step checks the page state itself.
    void paginaTreinamento()
    {
        mostra();
        pressiona(janela->btnProxima);
        ASSERT_EQ(janela->pgePasta->currentWidget(), janela->tbsTreinamento);
    }
    // The training rows of the professor in the CV database, "SEQ:ANO_INIC-ANO_FIM:NIVEL:SIGLA".
    QStringList linhasCv()
    {
        QStringList l;
        // The cast orders the sequences as numbers, so 10 comes after 9 rather than between 1 and
        // 2 as a text sort would put it.
        auto st = db.Prepare(u("SELECT SEQ_TREINAMENTO, ANO_INIC, ANO_FIM, COD_NIVEL_FORM, SGL_INST FROM EN_TREINAMENTO "
                               "WHERE NRO_ID_TARQ = :cv ORDER BY CAST(SEQ_TREINAMENTO AS INTEGER)"),
                             {{u("cv"), kCv}});
        // A NULL column formats as empty text, which is why a new row without an institution reads
        // as "12:2003-2003:8:" with nothing after the last colon.
        while (st->step())
            l << QStringLiteral("%1:%2-%3:%4:%5")
                     .arg(st->value(0).toString(), st->value(1).toString(), st->value(2).toString(), st->value(3).toString(),
                          st->value(4).toString());
        return l;
    }
    // The maximum is taken numerically. A NULL maximum, when the professor has no rows, converts
    // to 0, so maiorSeq()+1 is then 1.
    int maiorSeq() { return valor(u("SELECT max(CAST(SEQ_TREINAMENTO AS INTEGER)) FROM EN_TREINAMENTO WHERE NRO_ID_TARQ = '") + kCv + "'").toInt(); }
    // A click on the row bar of the grid's row with that sequence number.
    void selecionaLinha(const QString& seq)
    {
        TtkvDBGrid* g = formacao()->grdTreinamento;
        TtkvDataSet& d = sessao->Principal().dstTreinamento;
        // Locate moves the grid's dataset onto the row with this CV and this sequence, so the row
        // action below applies to that row. The sequence is matched as text.
        ASSERT_TRUE(d.Locate(u("NRO_ID_TARQ;SEQ_TREINAMENTO"), QVariant(QVariantList{kCv, seq})));
        fechaDicas();
        g->AcaoLinha(TtkvAcaoLinha::Selecionar);
        // Lets the queued reactions to the click run, such as opening the edit panel, before the
        // caller checks the page.
        QApplication::processEvents();
    }
};

} // namespace

// Every field checked here comes from the session's researcher row or from the working store's
// highest-degree row, and the page only shows them.
TEST_F(Paginas, TheIdentificationPageShowsTheProfessorAndTheHighestDegreeReadOnly)
{
    mostra();
    TfraInicio* f = inicio();
    ASSERT_NE(f, nullptr);
    TtkvDataSet& p = sessao->Principal().dstPesquisador;
    EXPECT_EQ(f->edtNome->text(), p.FieldByName("NME_RH").AsString());
    EXPECT_FALSE(f->edtNome->text().isEmpty());
    EXPECT_EQ(f->edtEmail->text(), p.FieldByName("TXT_EMAIL").AsString());
    EXPECT_EQ(janela->EmailProfessor(), f->edtEmail->text());
    EXPECT_EQ(f->edtNacionalidade->text(), u("Brasileiro"));
    EXPECT_EQ(f->lblCpf->text(), u("CPF"));
    plat::TClientDataSet& fm = sessao->Clones().cdsFormacaoMaxima;
    ASSERT_TRUE(fm.Active());
    EXPECT_EQ(f->edtTitulacao->text(), fm.FieldByName("DSC_NIVEL_FORM").AsString());
    EXPECT_EQ(f->edtInstituicao->text(), fm.FieldByName("NME_INST").AsString());
    EXPECT_EQ(f->chkPosDoutorado->isChecked(), fm.FieldByName("PosDoutorado").AsString() == "1");
    // Every line edit on the page must be read-only. The object name is streamed so a failure
    // names the offending field.
    for (QLineEdit* e : f->findChildren<QLineEdit*>()) EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_EQ(f->edtNome->toolTip(), u("Nome completo (alterar somente no Sistema de Currículos Vitrum)"));
    EXPECT_EQ(f->edtDataAtualizacao->toolTip(), u("Data da última atualização do Currículo"));
    // A click on a read-only check box changes nothing.
    const QString antes = fm.FieldByName("PosDoutorado").AsString();
    // The click must change neither the field nor the dataset state; a dataset left in edit mode
    // would show up as a state other than browse.
    f->chkPosDoutorado->click();
    EXPECT_EQ(fm.FieldByName("PosDoutorado").AsString(), antes);
    EXPECT_EQ(fm.State(), plat::dsBrowse);
    // The area of the highest degree, as its row holds it.
    fm.Edit();
    fm.SetFieldValue("NME_AREA_CONHEC", u("Ciência da Computação"));
    fm.Post();
    EXPECT_EQ(f->edtArea->text(), u("Ciência da Computação"));
}

TEST_F(Paginas, AForeignProfessorWithoutCpfIsShownWithThePassport)
{
    struct Caso {
        const char* nacionalidade;
        const char* cpf;
        const char* rotulo;
        const char* mostrado;
    };
    // Only a foreign professor without a CPF gets the passport label. A Brazilian without a CPF
    // still sees an empty CPF field, and a foreigner with a CPF sees the CPF.
    const Caso casos[] = {
        {"E", nullptr, "Passaporte", "AB123456"},
        {"B", nullptr, "CPF", ""},
        {"E", "12345678909", "CPF", "12345678909"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rotulo + std::string("/") + c.nacionalidade);
        // The passport number is stored in every case, so only nationality and CPF decide what the
        // page shows.
        db.ExecSQL(u("UPDATE EN_RECURSO_HUMANO SET TPO_NACIONALIDADE = :n, CPF_RH = :c, NRO_PASSAPORTE = 'AB123456' "
                     "WHERE NRO_ID_TARQ = :cv"),
                   {{u("n"), QString::fromLatin1(c.nacionalidade)},
                    {u("c"), c.cpf ? QVariant(QString::fromLatin1(c.cpf)) : QVariant()},
                    {u("cv"), kCv}});
        // The researcher query is reopened so the session sees the updated row, and the window is
        // then rebuilt so the identification page is filled again from it.
        AbreConsultaSessao(sessao->Principal().dstPesquisador, csNROID, 1);
        delete janela;
        janela = new TfDexPrincipal(sessao.get());
        janela->Visualizador = [](bool) {};
        mostra();
        EXPECT_EQ(inicio()->lblCpf->text(), QString::fromLatin1(c.rotulo));
        EXPECT_EQ(inicio()->edtCpf->text(), QString::fromLatin1(c.mostrado));
    }
}

TEST(AnoDigitado, CenturyRuleAndLimits)
{
    TtkvDBSpinEdit s;
    s.MinValue = 1980;
    s.MaxValue = 2010;
    struct Caso {
        int anoBase;
        const char* texto;
        std::optional<int> ano;
        bool fora;
    };
    // With limits 1980 to 2010, blank text gives no year and is not flagged. Four digits inside
    // the limits are kept, and outside them they end at the nearer limit and are flagged. With
    // base 2003, "5" gives 2005, while "2" and "99" end at the 2010 cap, flagged. With base 1999,
    // "5" gives 2005.
    const Caso casos[] = {
        {0, "", std::nullopt, false},    {0, "  ", std::nullopt, false}, {0, "2003", 2003, false},
        {0, " 1999 ", 1999, false},      {0, "1975", 1980, true},        {0, "2015", 2010, true},
        {0, "85", 1980, true},           {2003, "5", 2005, false},       {2003, "2", 2010, true},
        {2003, "99", 2010, true},        {1999, "5", 2005, false},       {1999, "85", 2010, true},
    };
    for (const Caso& c : casos) {
        s.AnoBase = c.anoBase;
        // Reset on each case, so a true left over from an earlier case cannot satisfy a later
        // expectation.
        bool fora = false;
        EXPECT_EQ(s.AnoDigitado(QString::fromLatin1(c.texto), &fora), c.ano) << c.anoBase << " '" << c.texto << "'";
        EXPECT_EQ(fora, c.fora) << c.anoBase << " '" << c.texto << "'";
    }
}

TEST_F(Paginas, InsertAddsTheRowToTheCvAndCancelRightAfterRemovesIt)
{
    paginaTreinamento();
    TfraFormacao* f = formacao();
    ASSERT_NE(f, nullptr);
    const QStringList antes = linhasCv();
    // Taken before the insert, so it is the sequence the new row is expected to receive.
    const int proximo = maiorSeq() + 1;
    // The insert writes the row to the CV database at once, as the next check shows, not only when
    // the row is confirmed.
    f->grdTreinamento->Inclui();
    QApplication::processEvents();

    // In the CV at once, with the base year as start and end and level "8".
    EXPECT_EQ(linhasCv(), antes + QStringList{QStringLiteral("%1:2003-2003:8:").arg(proximo)});
    EXPECT_TRUE(f->PainelVisivel());
    EXPECT_TRUE(f->NovaLinha());
    EXPECT_EQ(f->speAnoInicioTreinamento->text(), u("2003"));
    // The second training dataset holds the row being edited, while the grid's dataset also
    // already lists it.
    EXPECT_EQ(sessao->Principal().dstTreinamento_2.FieldByName("SEQ_TREINAMENTO").AsString(), QString::number(proximo));
    EXPECT_TRUE(sessao->Principal().dstTreinamento.Locate(u("NRO_ID_TARQ;SEQ_TREINAMENTO"),
                                                          QVariant(QVariantList{kCv, QString::number(proximo)})));
    testsupport::saveScreenshot(janela, QStringLiteral("wizard_formacao_nova_linha"));

    // The professor looks at another row of the grid before cancelling: the cancel still
    // removes the row it added, and only that one.
    sessao->Principal().dstTreinamento.First();
    pressiona(f->btnCancelTreinamento);
    EXPECT_EQ(linhasCv(), antes);
    EXPECT_FALSE(f->PainelVisivel());
    EXPECT_FALSE(f->NovaLinha());
    // After the cancel, the grid no longer lists the row, not even after the cursor was moved away
    // from it.
    EXPECT_FALSE(sessao->Principal().dstTreinamento.Locate(u("NRO_ID_TARQ;SEQ_TREINAMENTO"),
                                                           QVariant(QVariantList{kCv, QString::number(proximo)})));
}

TEST_F(Paginas, EditingARowClampsTheYearsAndConfirmReloadsTheGridOnTheSameRow)
{
    paginaTreinamento();
    TfraFormacao* f = formacao();
    // A row of our own to edit.
    f->grdTreinamento->Inclui();
    QApplication::processEvents();
    // Confirming the inserted row closes the panel and leaves a saved row to select. Its sequence
    // is the highest one once it is saved.
    pressiona(f->btnPostTreinamento);
    const QString seq = QString::number(maiorSeq());
    ASSERT_FALSE(f->PainelVisivel());

    selecionaLinha(seq);
    ASSERT_TRUE(f->PainelVisivel()) << "focus " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-")
                                    << " active " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "-")
                                    << " sel " << f->grdTreinamento->ChaveSelecionada().size() << " abre " << f->AbreNaSelecao();
    // Each year goes through the spin's own text-and-save path. 1975 below the minimum comes back
    // as 1980 and 2015 above the maximum as 2010.
    f->speAnoInicioTreinamento->DefineTexto(u("1975"));
    f->speAnoInicioTreinamento->Grava();
    f->speAnoFimTreinamento->DefineTexto(u("2015"));
    f->speAnoFimTreinamento->Grava();
    EXPECT_EQ(f->speAnoInicioTreinamento->text(), u("1980"));
    EXPECT_EQ(f->speAnoFimTreinamento->text(), u("2010"));
    // The level from the list and the institution from the chooser.
    int doutorado = -1;
    QStringList niveis;
    // Collects code=text pairs only for the failure message, and finds the list item whose code is
    // "4".
    for (int i = 0; i < f->edtNivel->count(); ++i) {
        niveis << f->edtNivel->itemData(i).toString() + '=' + f->edtNivel->itemText(i);
        if (f->edtNivel->itemData(i).toString() == u("4")) doutorado = i;
    }
    ASSERT_GE(doutorado, 0) << niveis.join(' ').toStdString();
    f->edtNivel->setCurrentIndex(doutorado);
    // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction, so
    // it is emitted by hand for the handler that reacts to a chosen level.
    emit f->edtNivel->activated(doutorado);
    f->btnGenInstituicao->DefineCodigo(u("000000008841"));
    // Refreshes the chooser's descriptions so the acronym field shows the chosen institution.
    f->btnGenInstituicao->AtualizaDescricoes();
    EXPECT_EQ(f->edtSiglaInstituicao->text(), u("UFVAN"));
    pressiona(f->btnPostTreinamento);

    EXPECT_TRUE(linhasCv().contains(seq + u(":1980-2010:4:UFVAN"))) << linhasCv().join(' ').toStdString();
    EXPECT_FALSE(f->PainelVisivel());
    // The grid was read again and stands on the same row, with the new institution.
    TtkvDataSet& d = sessao->Principal().dstTreinamento;
    // After the confirm, the grid's dataset is read again and positioned back on the edited
    // sequence, and it shows the new acronym.
    EXPECT_EQ(d.FieldByName("SEQ_TREINAMENTO").AsString(), seq);
    EXPECT_EQ(d.FieldByName("SGL_INST").AsString(), u("UFVAN"));
}

TEST_F(Paginas, DeleteRemovesTheRowFromTheCv)
{
    paginaTreinamento();
    TfraFormacao* f = formacao();
    f->grdTreinamento->Inclui();
    QApplication::processEvents();
    pressiona(f->btnPostTreinamento);
    const QString seq = QString::number(maiorSeq());
    const QStringList antes = linhasCv();
    TtkvDataSet& d = sessao->Principal().dstTreinamento;
    ASSERT_TRUE(d.Locate(u("NRO_ID_TARQ;SEQ_TREINAMENTO"), QVariant(QVariantList{kCv, seq})));
    f->grdTreinamento->AcaoLinha(TtkvAcaoLinha::Apagar);
    QApplication::processEvents();
    QStringList esperado = antes;
    // The colon in the prefix keeps sequence "1" from also matching a row "12".
    esperado.removeIf([&](const QString& l) { return l.startsWith(seq + ':'); });
    EXPECT_EQ(linhasCv(), esperado);
    // Confirms that exactly one row, the one acted on, left the CV.
    EXPECT_EQ(esperado.size(), antes.size() - 1);
    EXPECT_FALSE(f->PainelVisivel());
    EXPECT_FALSE(f->NovaLinha());
}

TEST_F(Paginas, ASelectionWithoutEitherFlagLeavesThePanelHiddenAndClearsTheYellowRow)
{
    paginaTreinamento();
    TfraFormacao* f = formacao();
    f->grdTreinamento->Inclui();
    QApplication::processEvents();
    pressiona(f->btnPostTreinamento);
    // After the confirm, neither flag is set, which is the case this test covers.
    ASSERT_FALSE(f->AbreNaSelecao());
    ASSERT_FALSE(f->NovaLinha());
    // Selecting the current row in this state must not open the panel, and it must leave no
    // selected key.
    f->grdTreinamento->SelecionaLinhaAtual();
    EXPECT_FALSE(f->PainelVisivel());
    EXPECT_TRUE(f->grdTreinamento->ChaveSelecionada().isEmpty());
}

TEST_F(Paginas, ShowingTheTrainingPageTwiceReversesTheOrder)
{
    paginaTreinamento();
    TfraFormacao* f = formacao();
    // Two rows of different levels, so the order shows.
    for (const char* nivel : {"1", "4"}) {
        f->grdTreinamento->Inclui();
        QApplication::processEvents();
        TtkvDataSet& d2 = sessao->Principal().dstTreinamento_2;
        // The level is set on the row being edited before the confirm, so the two saved rows
        // differ in level.
        d2.Edit();
        d2.FieldByName("COD_NIVEL_FORM").SetAsString(QString::fromLatin1(nivel));
        pressiona(f->btnPostTreinamento);
    }
    auto niveis = [&] {
        QStringList l;
        TtkvDataSet& d = sessao->Principal().dstTreinamento;
        for (d.First(); !d.Eof(); d.Next()) l << d.FieldByName("COD_NIVEL_FORM").AsString();
        return l;
    };
    // Leaving the page and coming back shows it again. The grid is read after each return, and the
    // second read must be the reverse of the first.
    pressiona(janela->btnAnterior);
    pressiona(janela->btnProxima);
    const QStringList primeira = niveis();
    pressiona(janela->btnAnterior);
    pressiona(janela->btnProxima);
    const QStringList segunda = niveis();
    QStringList invertida = primeira;
    std::reverse(invertida.begin(), invertida.end());
    EXPECT_EQ(segunda, invertida);
    // The two orders must differ, which holds only because the saved levels differ.
    EXPECT_NE(primeira, segunda);
}

// The area picker of the identification page: it opens on the degree's area and its choice
// changes the working store's highest-degree row only; the CV database is not touched.
TEST_F(Paginas, TheHighestDegreesAreaChangesTheWorkingStoreOnly)
{
    mostra();
    TfraInicio* f = inicio();
    TtkvAreaConhecButton* b = f->btnAreaConhecButtonFormacaoMaior;
    ASSERT_NE(b, nullptr);
    // The picker runs queries on the session's database, keyed by this professor's CV.
    EXPECT_EQ(b->dtbDatabase, &sessao->Banco());
    EXPECT_EQ(b->Identificador, kCv);
    plat::TClientDataSet& fm = sessao->Clones().cdsFormacaoMaxima;
    ASSERT_TRUE(b->OnClick);
    // Opening the picker sets its code to the highest degree's stored area.
    b->OnClick(*b);
    EXPECT_EQ(b->Codigo(), fm.FieldByName("COD_AREA_CONHEC").AsString());

    const QString cv = dump();
    const QString nome = sessao->Principal().NomeAreaConhecimento(u("11030001"));
    ASSERT_FALSE(nome.isEmpty());
    b->DefineCodigo(u(" 11030001 "));   // what the picker hands back on confirmation
    b->OnConfirm(*b);
    // The code is stored trimmed of the spaces the picker handed back, and the row is posted,
    // ending in browse state.
    EXPECT_EQ(fm.FieldByName("COD_AREA_CONHEC").AsString(), u("11030001"));
    EXPECT_EQ(fm.FieldByName("NME_AREA_CONHEC").AsString(), nome);
    EXPECT_EQ(fm.State(), plat::dsBrowse);
    EXPECT_EQ(f->edtArea->text(), nome);
    EXPECT_EQ(dump(), cv);
    // It reaches "Fl_Formacao_Maxima" with the next save.
    sessao->GravaTabelasSessao();
    auto salva = datamodtest::SessaoCv::sessao(u("Fl_Formacao_Maxima"));
    ASSERT_TRUE(salva->Active());
    EXPECT_EQ(salva->FieldByName("COD_AREA_CONHEC").AsString(), u("11030001"));
}

// The training page's area picker: the chosen area goes into the row being edited and, with
// "&Confirmar", into the CV.
TEST_F(Paginas, TheTrainingsAreaIsPostedWithTheRow)
{
    paginaTreinamento();
    TfraFormacao* f = formacao();
    f->grdTreinamento->Inclui();
    QApplication::processEvents();
    ASSERT_TRUE(f->PainelVisivel());
    // The new row was already written to the CV by the insert, so its sequence is the highest one.
    const QString seq = QString::number(maiorSeq());
    TtkvAreaConhecButton* b = f->btnAreaConhecButtonTreinamento;
    b->DefineCodigo(u("11030001"));
    // Confirming the picker puts the area code into the row being edited and shows its name. The
    // row itself is stored only by the confirm below.
    b->OnConfirm(*b);
    EXPECT_EQ(f->edtNomeArea->text(), sessao->Principal().NomeAreaConhecimento(u("11030001")));
    pressiona(f->btnPostTreinamento);
    // The area is read back from the CV table for this CV and sequence after the confirm.
    EXPECT_EQ(valor(u("SELECT COD_AREA_CONHEC FROM EN_TREINAMENTO WHERE NRO_ID_TARQ = '") + kCv
                    + u("' AND SEQ_TREINAMENTO = '") + seq + u("'"))
                  .toString(),
              u("11030001"));
}
