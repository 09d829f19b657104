// The generation with its real windows: the save dialog as the professor gets it, ".xml"
// added before the overwrite question, the hidden generation window taking the packing's
// progress, and the mail dialog opened with the generated file.
#include "export/uDexGeraArquivoForm.h"

#include "mail/uDexEnvioMensagem.h"

#include "platform/FileOps.h"

#include "DeliveryTestSupport.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace deliverytest;

namespace {

// Builds a QString from UTF-8 bytes, so expected texts with accented letters compare equal to the
// ones the code produces.
QString u(const char* s) { return QString::fromUtf8(s); }

// The windows of the widget layer with a driver that writes the file it is given.
class JanelasReais {
public:
    // Swaps in the windows of the widget layer while keeping a driver that only writes a small
    // file and reports it as written.
    explicit JanelasReais(std::function<void(const QString&)> aoGerar = {})
    {
        // Keeps whatever actions were set before, so the destructor can restore them.
        m_anteriores = DefineAcoesGeraArquivo({});
        InstalaJanelasGeraArquivo();
        // Takes back the actions that InstalaJanelasGeraArquivo just set. Only GeraXML is
        // replaced, and the window hooks stay installed.
        TAcoesGeraArquivo a = DefineAcoesGeraArquivo({});
        a.GeraXML = [this, aoGerar](const QString& arquivo) {
            arquivos << arquivo;
            // The hook runs before the file is written, while the generation is still in progress,
            // so a test can inspect its windows at that point.
            if (aoGerar) aoGerar(arquivo);
            testsupport::writeFile(arquivo, "<quorel_docente/>");
            TResultadoExportacaoXML r;
            r.gravado = true;
            return r;
        };
        DefineAcoesGeraArquivo(std::move(a));
    }
    ~JanelasReais() { DefineAcoesGeraArquivo(std::move(m_anteriores)); }
    // Every path GeraXML received, in order. It stays empty when the generation stops before the
    // driver runs.
    QStringList arquivos;

private:
    TAcoesGeraArquivo m_anteriores;
};

// "Salvar": the dialog's own accept (protected in QFileDialog, public through QDialog).
void aceita(QFileDialog* d) { static_cast<QDialog*>(d)->accept(); }

// If the modal widget is not a file dialog, the test fails with that widget's class name and the
// function returns null, so callers just return.
QFileDialog* dialogoArquivo(QWidget* w)
{
    auto* d = qobject_cast<QFileDialog*>(w);
    EXPECT_NE(d, nullptr) << (w ? w->metaObject()->className() : "null");
    return d;
}

} // namespace

// Each "description|pattern" pair becomes one Qt filter. A ";" between patterns becomes a space,
// so "Tabelas|*.cds;*.dpc" gives "Tabelas (*.cds *.dpc)".
TEST(JanelasGeracao, FiltersOfTheSaveDialog)
{
    EXPECT_EQ(FiltrosDialogo(u("*.xml (arquivo para envio à pós-graduação)|*.xml")),
              QStringList{u("*.xml (arquivo para envio à pós-graduação) (*.xml)")});
    EXPECT_EQ(FiltrosDialogo(QStringLiteral("Tabelas|*.cds;*.dpc|Todos|*.*")),
              (QStringList{QStringLiteral("Tabelas (*.cds *.dpc)"), QStringLiteral("Todos (*.*)")}));
}

// Checks the save dialog as the generation opens it: save mode, no built-in overwrite prompt, an
// "xml" default suffix, the tables folder, and a name proposed from the session rather than left
// blank.
TEST(JanelasGeracao, TheSaveDialogProposesTheSessionFileAndAddsXml)
{
    Pastas p;
    Mensagens m;
    // The first answer, yes, goes to the question asked before the dialog. The second, no,
    // declines the mail offer, so no mail dialog opens.
    m.respostas = {mrYes, mrNo};
    JanelasReais janelas;
    bool visto = false;
    testsupport::whenModal([&](QWidget* w) {
        QFileDialog* d = dialogoArquivo(w);
        if (!d) return;
        visto = true;
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("xml"));
        EXPECT_EQ(d->nameFilters(), QStringList{u("*.xml (arquivo para envio à pós-graduação) (*.xml)")});
        // withSlash adds the trailing separator, so the dialog's folder compares equal to
        // p.tabelas().
        EXPECT_EQ(plat::withSlash(d->directory().absolutePath()), p.tabelas());
        ASSERT_FALSE(d->selectedFiles().isEmpty());
        EXPECT_EQ(QFileInfo(d->selectedFiles().first()).fileName(), QStringLiteral("MariaSILVA_31004016002P7_2003.xml"));
        testsupport::saveScreenshot(d, QStringLiteral("delivery_dlgSalvarArquivoCompacatado"));
        d->selectFile(QStringLiteral("Entrega"));
        aceita(d);
    });
    // The call returns true only once the driver has written the file.
    EXPECT_TRUE(GeraArquivoEnvio(QStringLiteral("marilia@uva.example.br")));
    EXPECT_TRUE(visto);
    EXPECT_EQ(janelas.arquivos, QStringList{p.tabelas() + QStringLiteral("Entrega.xml")});
    EXPECT_TRUE(QFile::exists(p.tabelas() + QStringLiteral("Entrega.xml")));
}

TEST(JanelasGeracao, TheOverwriteQuestionNamesTheFileWithItsExtensionAndNoReopensTheDialog)
{
    Pastas p;
    Mensagens m;
    const QString existente = p.tabelas() + QStringLiteral("Entrega.xml");
    // A file already exists under the name the dialog will produce, and its content is used to
    // prove it was not overwritten.
    testsupport::writeFile(existente, "anterior");
    m.respostas = {mrYes, mrNo};    // in press: yes; replace: no
    JanelasReais janelas;
    int aberturas = 0;
    // Handles the dialog when it opens a second time, after "no" to the replace question, and
    // rejects it to end the generation.
    std::function<void(QWidget*)> segunda = [&](QWidget* w) {
        QFileDialog* d = dialogoArquivo(w);
        if (!d) return;
        ++aberturas;
        // The dialog comes back in the folder and with the name of the refused file.
        EXPECT_EQ(QFileInfo(d->selectedFiles().value(0)).fileName(), QStringLiteral("Entrega.xml"));
        d->reject();
    };
    testsupport::whenModal([&](QWidget* w) {
        QFileDialog* d = dialogoArquivo(w);
        if (!d) return;
        ++aberturas;
        d->selectFile(QStringLiteral("Entrega"));
        // Registered before accepting, so the handler is in place when the refused overwrite
        // brings the dialog back.
        testsupport::whenModal(segunda);
        aceita(d);
    });
    EXPECT_FALSE(GeraArquivoEnvio(QStringLiteral("marilia@uva.example.br")));
    EXPECT_EQ(aberturas, 2);
    ASSERT_EQ(m.pedidos.size(), 2u);
    // The question names the full path including ".xml", the name that only exists after the
    // suffix is added.
    EXPECT_EQ(m.pedidos[1].texto, TextoSubstituiArquivo(existente));
    EXPECT_TRUE(janelas.arquivos.isEmpty());
    EXPECT_EQ(testsupport::readFile(existente), QByteArray("anterior"));
}

TEST(JanelasGeracao, TheHiddenGenerationWindowFollowsThePacking)
{
    Pastas p;
    Mensagens m;
    m.respostas = {mrYes, mrNo};
    // Two session files, so the packing has two steps. Maximum and value both end at 2, and the
    // label shows the last file packed.
    testsupport::writeFile(p.sessao() + QStringLiteral("En_A.cds"), "a");
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_B.cds"), "b");
    TfDexGeraArquivo* janela = nullptr;
    bool compactou = false;
    // Runs inside GeraXML, while the hidden generation window exists, so the packing reports its
    // progress to that window.
    JanelasReais janelas([&](const QString&) {
        janela = dynamic_cast<TfDexGeraArquivo*>(JanelaGeraArquivo());
        ASSERT_NE(janela, nullptr);
        compactou = CompactaArquivos(p.copiaSessao(), p.sessao());
        EXPECT_FALSE(janela->isVisible());
        EXPECT_EQ(janela->windowTitle(), QStringLiteral("Gerando arquivo para envio"));
        EXPECT_EQ(janela->size(), QSize(395, 107));
        EXPECT_FALSE(janela->pbaEvolucao->isVisible());
        EXPECT_EQ(janela->pbaEvolucao->maximum(), 2);
        EXPECT_EQ(janela->pbaEvolucao->value(), 2);
        EXPECT_EQ(janela->lblNomeArquivo->text(), QStringLiteral("Fl_B.cds"));
    });
    testsupport::whenModal([&](QWidget* w) {
        if (QFileDialog* d = dialogoArquivo(w)) aceita(d);
    });
    EXPECT_TRUE(GeraArquivoEnvio(QStringLiteral("marilia@uva.example.br")));
    EXPECT_TRUE(compactou);
    EXPECT_NE(janela, nullptr);
    // Once the generation ends, no generation window is registered any more. The captured pointer
    // is only checked for non-null and is never used again.
    EXPECT_EQ(JanelaGeraArquivo(), nullptr);
}

TEST(JanelasGeracao, YesToTheMailOfferOpensTheMailDialogWithTheFile)
{
    Pastas p;
    Mensagens m;
    m.respostas = {mrYes, mrYes};
    JanelasReais janelas;
    QStringList campos;
    testsupport::whenModal([&](QWidget* w) {
        QFileDialog* d = dialogoArquivo(w);
        if (!d) return;
        // The mail dialog opens after the save is accepted and both answers are yes. Its fields
        // are read before it is rejected.
        testsupport::whenModal([&](QWidget* c) {
            auto* correio = qobject_cast<TfDexEnvioMensagem*>(c);
            ASSERT_NE(correio, nullptr) << c->metaObject()->className();
            campos = {correio->edtDe->text(), correio->edtAssunto->text(), correio->edtAnexo->text(),
                      correio->mmoTexto->toPlainText()};
            correio->reject();
        });
        aceita(d);
    });
    EXPECT_TRUE(GeraArquivoEnvio(QStringLiteral("marilia@uva.example.br")));
    const QString arquivo = p.tabelas() + QStringLiteral("MariaSILVA_31004016002P7_2003.xml");
    // The sender is the address passed to GeraArquivoEnvio. The subject carries the professor's
    // name and the year, and both the attachment and the body hold the full path of the generated
    // file.
    EXPECT_EQ(campos, (QStringList{QStringLiteral("marilia@uva.example.br"),
                                   u("Arquivo do professor :Marília Conceição D'Ávila Prates- ano de 2003"), arquivo,
                                   arquivo}));
}
