// The error report window: its layout, the report it shows and its place in the module's
// export entry.
#include "ExportFixture.h"

#include "components/utkvButton.h"
#include "export/uDexErrosXML.h"
#include "environment/uDexGlobal.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace exportfixture;

namespace {

// A run with errors whose report shows markup characters and the empty-value placeholder.
TResultadoExportacaoXML execucaoComErros(Sessao& s)
{
    // Setting the mandatory flag on kind 1's url rule gives production 111, which sets no url, an
    // empty-mandatory entry. The letters in "2oo3" give production 241 a non-numeric entry, so the
    // run has two entries.
    for (Regra& r : s.regras())
        if (r.tipo == 1 && r.atributo == QLatin1String("url")) r.obrigatorio = QStringLiteral("S");
    // The title holds <, >, & and double quotes: the report has to escape them, and the window has
    // to show them as typed.
    s.producao(QStringLiteral("111"), {{"TXT_TITULO_PRODUCAO", QString::fromUtf8("Grafos <planares> & \"árvores\"")}});
    s.producao(QStringLiteral("241"), {{"TXT_TITULO_PRODUCAO", QString::fromUtf8("Consultoria à prefeitura")},
                                       {"ANO_PRODUCAO", "2oo3"}});
    s.grava();
    return s.exporta();
}

TEST(ErrosXMLWindow, LayoutAndReport)
{
    Sessao s;
    const TResultadoExportacaoXML r = execucaoComErros(s);
    ASSERT_EQ(r.erros, 2);

    TfDexErrosXML janela;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Erros no arquivo XML"));
    // The fixed size and button bar height pin the layout that the screenshot below records.
    EXPECT_EQ(janela.size(), QSize(586, 402));
    EXPECT_EQ(janela.pnlBarraBotoes->height(), 52);
    EXPECT_EQ(janela.btnImprimir->Text(), QStringLiteral("&Imprimir"));
    EXPECT_TRUE(janela.btnImprimir->Default());
    EXPECT_EQ(janela.btnConfirma->Text(), QStringLiteral("&Fechar"));
    // Before any entries are added, the text is the report header alone.
    EXPECT_EQ(janela.TextoHTML(), CabecalhoRelatorioErrosXML());

    // The entries go in before the first show, so the show can close the text with the footer.
    janela.AdicionaLinhaErroXML(r.entradas);
    janela.show();
    QApplication::processEvents();
    // Shown: the text is closed once and is the run's report.
    EXPECT_EQ(janela.TextoHTML(), r.relatorio);
    // Hiding and showing again must not add a second footer: the text stays equal to the run's
    // report.
    janela.hide();
    janela.show();
    EXPECT_EQ(janela.TextoHTML(), r.relatorio);

    // Plain text is what a reader sees, with the escaped characters decoded back.
    const QString visto = janela.textoErroXML->toPlainText();
    EXPECT_TRUE(visto.contains(QString::fromUtf8("Grafos <planares> & \"árvores\""))) << visto.toStdString();
    EXPECT_TRUE(visto.contains(QStringLiteral("Valor: <vazio>"))) << visto.toStdString();
    EXPECT_TRUE(visto.contains(QStringLiteral("Valor: 2oo3")));
    // The second entry comes from production 241's year, so it carries the non-numeric category.
    EXPECT_TRUE(visto.contains(QStringLiteral("2) ") + MensagemCategoria(TCategoriaErro::NaoNumerico)));
    testsupport::saveScreenshot(&janela, QStringLiteral("export_TfDexErrosXML"));
}

TEST(ErrosXMLWindow, PrintsEveryPage)
{
    Sessao s;
    const TResultadoExportacaoXML r = execucaoComErros(s);
    TfDexErrosXML janela;
    janela.AdicionaLinhaErroXML(r.entradas);
    janela.show();
    QTemporaryDir dir;
    QPrinter impressora;
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(dir.path() + QStringLiteral("/erros.pdf"));
    // Imprime renders the report into the printer. With PDF output the file has to begin with the
    // PDF signature.
    janela.Imprime(impressora);
    const QByteArray pdf = testsupport::readFile(dir.path() + QStringLiteral("/erros.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
}

TEST(ErrosXMLWindow, TheModuleEntryShowsItAndCloses)
{
    Sessao s;
    for (Regra& r : s.regras())
        if (r.tipo == 1 && r.atributo == QLatin1String("url")) r.obrigatorio = QStringLiteral("S");
    s.producao(QStringLiteral("111"));
    s.grava();
    // Ambiente is global, so the copy taken here is put back after the presenter is reset, and
    // later tests see the old folders.
    const TDexAmbiente anterior = Ambiente();
    Ambiente().pastaSessao = s.pastaSessao();
    Ambiente().pastaTabelas = s.pastaTabelas();
    Ambiente().pastaModulo = s.raiz() + QStringLiteral("/modulo/");
    // This installs the window as the error presenter, so a run with errors opens it modally.
    InstalaJanelaErrosXML();

    QString mostrado;
    // The callback runs once the modal window appears. It records the text and clicks Fechar,
    // which lets GerarArquivoXML return.
    testsupport::whenModal([&](QWidget* w) {
        auto* janela = qobject_cast<TfDexErrosXML*>(w);
        ASSERT_NE(janela, nullptr);
        mostrado = janela->TextoHTML();
        testsupport::clickCentre(janela->btnConfirma->face());
    });
    const TResultadoExportacaoXML r = GerarArquivoXML(s.arquivoSaida());
    EXPECT_EQ(r.erros, 1);
    EXPECT_EQ(mostrado, r.relatorio);
    // One error is enough to keep the delivery file from being written.
    EXPECT_FALSE(QFile::exists(s.arquivoSaida()));

    // An empty presenter keeps later tests from opening the window.
    DefineApresentadorErrosXML({});
    Ambiente() = anterior;
}

} // namespace
