// The programme dialog on a private copy of the sample CV: its picture, the year limits, the
// remembered choice checked and shown at once, the check of the professor's activity at the
// institution, the choice through the chooser, and what confirmation stores.
#include "SessaoTestSupport.h"

#include "components/utkvLookupCombo.h"
#include "cvdb/DaoDatabase.h"
#include "cvdb/uvitDatabaseServ.h"
#include "module/uDexExportaCursoPG.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <memory>
#include <gtest/gtest.h>

using namespace sessaotest;

namespace {

// Each test gets a fresh private installation with its own settings root and CV copy, a database
// object over that copy, a host that records what it is told, and a message recorder. `inst` is
// declared first because `SetUp` opens `inst.cv`.
class Programa : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The private copy is opened and handed to `db`. The release balances the reference this
        // call obtained, and `db` keeps using the handle afterwards.
        VitDatabase* vit = dao::OpenDatabaseObject(inst.cv, false);
        ASSERT_NE(vit, nullptr);
        db.AttachHandle(vit);
        vit->base.vtbl->release(&vit->base);
        // `db` becomes the service database, so the dialog's chooser works on the private copy, as
        // `LayoutChooserSettingsAndYearLimits` checks through `objDatabase`. The configuration is
        // started for `kCv` with the host version the recording host reports.
        CriaServicoInstituicao();
        DefineDatabaseServico(&db);
        IniciaConfiguracao(kCv, "1.6.2.0", "120");
    }
    void TearDown() override
    {
        // Cleanup runs in the reverse order of `SetUp`: the service database is cleared before the
        // institution service is released.
        DefineDatabaseServico(nullptr);
        LiberaServicoInstituicao();
    }
    // Stores the institution and course codes under the per-user key as the remembered choice.
    // Tests call it before constructing the dialog.
    void lembra(const QString& inst, const QString& curso)
    {
        GravaRegistro(Ambiente().chaveConfigUsuario, "UltimaInstProQuorel", inst, trString);
        GravaRegistro(Ambiente().chaveConfigUsuario, "UltimoCursoProQuorel", curso, trString);
    }
    QString lembrado(const char* valor)
    {
        // Reads back one remembered value, so a test can see what confirmation stored.
        return LeRegistro(Ambiente().chaveConfigUsuario, QString::fromLatin1(valor), trString).toString();
    }

    Instalacao inst;
    TDAODatabase db;
    HostGravador host;
    // Message boxes are answered from `respostas` in order, and each request is appended to
    // `pedidos`.
    Mensagens msg;
};

// The text the institution field shows: acronym, a dash, then the name. The session keeps the
// acronym and the name separately.
const QString kUfvanTexto = QStringLiteral("UFVAN - Universidade Federal do Vale das Anhumas");

} // namespace

TEST_F(Programa, WithoutItsPictureTheDialogIsNotCreated)
{
    // Without the opening picture the constructor throws, and the exception message names the
    // missing file.
    QFile::remove(inst.modulo + "Imagens/LogoAberturaDex.bmp");
    try {
        TfDexExportaCursoPG dlg(nullptr, &host);
        FAIL() << "the dialog was created";
    } catch (const plat::Exception& e) {
        EXPECT_TRUE(e.message().contains("LogoAberturaDex.bmp")) << e.message().toStdString();
    }
}

TEST_F(Programa, LayoutChooserSettingsAndYearLimits)
{
    TfDexExportaCursoPG dlg(nullptr, &host);
    EXPECT_EQ(dlg.objectName(), "fDexExportaCursoPG");
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Indicação do Programa de Pós-Graduação"));
    EXPECT_EQ(dlg.size(), QSize(399, 352));
    EXPECT_FALSE(dlg.imgLogo->pixmap().isNull());
    EXPECT_EQ(dlg.lblPrograma->text(), QString::fromUtf8(" Programa de pós-graduação a ser avaliado "));
    EXPECT_TRUE(dlg.edtInstituicao->isReadOnly());
    EXPECT_TRUE(dlg.edtCurso->isReadOnly());
    EXPECT_EQ(dlg.btnInstituicao->enmEstilo(), ieaInstituicaoCurso);
    EXPECT_EQ(dlg.btnInstituicao->strGrauCurso, "MD");
    EXPECT_FALSE(dlg.btnInstituicao->bolUsarTabelaOutra);
    EXPECT_EQ(dlg.btnInstituicao->Text(), QString::fromUtf8("Instituição"));
    EXPECT_EQ(dlg.btnInstituicao->objDatabase(), &db);
    EXPECT_EQ(dlg.edtAno->value(), 2003);
    // `dado` is the year typed and `fica` the year the spin box keeps. For example, 1999 rises to
    // 2001 and 2011 falls to 2010, while the bounds 2001 and 2010 stay as typed.
    struct Caso { int dado, fica; };
    for (const Caso c : {Caso{1999, 2001}, Caso{2001, 2001}, Caso{2007, 2007}, Caso{2010, 2010}, Caso{2011, 2010}}) {
        dlg.edtAno->setValue(c.dado);
        EXPECT_EQ(dlg.edtAno->value(), c.fica) << c.dado;
    }
}

TEST_F(Programa, ConfirmWithoutAChoiceInformsAndKeepsTheDialogOpen)
{
    TfDexExportaCursoPG dlg(nullptr, &host);
    // The first answer closes the information box raised by Confirm, and the second says Yes to
    // the cancel question.
    msg.respostas = {mrOk, mrYes};
    bool visivelAposConfirmar = false;
    testsupport::whenModal([&](QWidget* w) {
        EXPECT_EQ(dlg.edtInstituicao->text(), "");
        dlg.btnConfirma->press();
        // Still visible after Confirm means a missing choice does not close the dialog.
        visivelAposConfirmar = w->isVisible();
        dlg.btnCancelar->press();   // "Tem certeza de que deseja cancelar?" -> Yes
    });
    EXPECT_EQ(dlg.exec(), mrCancel);
    EXPECT_TRUE(visivelAposConfirmar);
    ASSERT_GE(msg.pedidos.size(), 1);
    EXPECT_EQ(msg.pedidos[0].texto, TfDexExportaCursoPG::TextoEscolhaPrograma());
    EXPECT_EQ(msg.pedidos[0].tipo, tmInformation);
    // With no choice made, nothing reaches the host and no session value is set.
    EXPECT_TRUE(host.cursos.isEmpty());
    EXPECT_FALSE(DadosSessao[sesCodInstituicao].isValid());
}

TEST_F(Programa, RememberedChoiceIsCheckedShownAndStoredOnConfirmation)
{
    lembra("000000008841", "31004016");
    TfDexExportaCursoPG dlg(nullptr, &host);
    QString instituicao, curso;
    testsupport::whenModal([&](QWidget* w) {
        instituicao = dlg.edtInstituicao->text();
        curso = dlg.edtCurso->text();
        testsupport::saveScreenshot(w, "module_programa_dialogo");
        // A year other than the default 2003 shows that the stored year comes from the spin box.
        dlg.edtAno->setValue(2005);
        dlg.btnConfirma->press();
    });
    ASSERT_EQ(dlg.exec(), mrOk);
    EXPECT_EQ(instituicao, kUfvanTexto);
    EXPECT_EQ(curso, QString::fromUtf8("Ciência da Computação"));
    ASSERT_FALSE(host.cursos.isEmpty());
    // The host may be told the course more than once, so every report is checked to be the same
    // pair.
    for (const auto& c : host.cursos) EXPECT_EQ(c, (QPair<QString, QString>{"000000008841", "31004016"}));
    // No message at all means the remembered institution passed the activity check.
    EXPECT_TRUE(msg.pedidos.isEmpty());
    EXPECT_EQ(DadosSessao[sesAnoBase].toString(), "2005");
    EXPECT_EQ(DadosSessao[sesCodInstituicao].toString(), "000000008841");
    EXPECT_EQ(DadosSessao[sesCodCurso].toString(), "31004016");
    EXPECT_EQ(DadosSessao[sesNomeInstituicao].toString(), "Universidade Federal do Vale das Anhumas");
    EXPECT_EQ(DadosSessao[sesSiglaInstituicao].toString(), "UFVAN");
    EXPECT_EQ(DadosSessao[sesNomeCurso].toString(), QString::fromUtf8("Ciência da Computação"));
    EXPECT_EQ(lembrado("UltimaInstProQuorel"), "000000008841");
    EXPECT_EQ(lembrado("UltimoCursoProQuorel"), "31004016");
    // The settings went to the per-user key of the open CV.
    EXPECT_EQ(Ambiente().chaveConfigUsuario, Instalacao::chaveUsuario());
}

TEST_F(Programa, RememberedInstitutionWithoutActivityIsReportedOnceAndCleared)
{
    lembra("000000005127", "");   // she never worked at this university
    TfDexExportaCursoPG dlg(nullptr, &host);
    // `mrOk` closes the error about missing activity, and `mrYes` confirms the cancel.
    msg.respostas = {mrOk, mrYes};
    QString instituicao = "?";
    QString codigo = "?";
    testsupport::whenModal([&](QWidget*) {
        instituicao = dlg.edtInstituicao->text();
        codigo = dlg.btnInstituicao->CodigoSelecionado();
        dlg.btnCancelar->press();
    });
    EXPECT_EQ(dlg.exec(), mrCancel);
    // Both the shown text and the chooser's selected code are cleared after the failed check.
    EXPECT_EQ(instituicao, "");
    EXPECT_EQ(codigo, "");
    EXPECT_EQ(msg.conta(TfDexExportaCursoPG::TextoSemAtuacao()), 1);
    EXPECT_EQ(msg.pedidos[0].tipo, tmError);
    ASSERT_FALSE(host.cursos.isEmpty());
    EXPECT_EQ(host.cursos[0].first, "000000005127");   // the host is told before the check
}

// The chooser's handler must be registered before the click, because the click opens the chooser
// modally and blocks until it closes.
TEST_F(Programa, ChoiceThroughTheChooserOpenedFromTheCourseField)
{
    TfDexExportaCursoPG dlg(nullptr, &host);
    QString instituicao, curso;
    testsupport::whenModal([&](QWidget*) {
        // The chooser's dialog opens modally on top: pick there, then confirm both.
        testsupport::whenModalNamed("tkvConInstituicao", [&](QWidget* seletor) {
            // Only reference entries: the chooser's identifier is no researcher's.
            auto* sigla = seletor->findChild<TtkvLookupCombo*>("lucSigla");
            ASSERT_NE(sigla, nullptr);
            // An entry outside the reference list has no key in the acronym combo.
            EXPECT_FALSE(sigla->ChaveDoTexto("COOPTEC").isValid());
            EXPECT_TRUE(sigla->DefineTexto("UFVAN"));
            auto* cursos = seletor->findChild<TtkvLookupCombo*>("lucCurso");
            EXPECT_TRUE(cursos->DefineTexto(QString::fromUtf8("Ciência da Computação")));
            seletor->findChild<TtkvButton*>("btnConfirma")->press();
        });
        testsupport::clickCentre(dlg.edtCurso);
        instituicao = dlg.edtInstituicao->text();
        curso = dlg.edtCurso->text();
        dlg.btnConfirma->press();
    });
    ASSERT_EQ(dlg.exec(), mrOk);
    EXPECT_EQ(instituicao, kUfvanTexto);
    EXPECT_EQ(curso, QString::fromUtf8("Ciência da Computação"));
    EXPECT_EQ(host.cursos.last(), (QPair<QString, QString>{"000000008841", "31004016"}));
    EXPECT_EQ(DadosSessao[sesCodInstituicao].toString(), "000000008841");
    // The year was never touched, so the default 2003 is stored.
    EXPECT_EQ(DadosSessao[sesAnoBase].toString(), "2003");

    // Opened again, the remembered choice comes back and is the same session identity.
    host.cursos.clear();
    // A new dialog reads the choice saved by the previous confirmation, with no call to `lembra`.
    TfDexExportaCursoPG outra(nullptr, &host);
    testsupport::whenModal([&](QWidget*) {
        instituicao = outra.edtInstituicao->text();
        outra.btnConfirma->press();
    });
    ASSERT_EQ(outra.exec(), mrOk);
    EXPECT_EQ(instituicao, kUfvanTexto);
    EXPECT_EQ(DadosSessao[sesCodInstituicao].toString(), "000000008841");
}
