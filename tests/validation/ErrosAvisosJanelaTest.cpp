// The window "Verificação de Erros" over a session with errors, and the navigation to an
// error's place in a stand-in of the wizard built of the named widgets the catalogue names.
#include "VerificacaoFixture.h"
#include "validation/uDexErrosAvisos.h"
#include "components/utkvDialogs.h"
#include "support/GuiSupport.h"
#include "support/MensagensTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using verificacao::Verificacao;

namespace {

// What the wizard shows: the page control with its pages, the other-activities frame with
// its controls, and the table behind the frame's grid.
struct AssistenteFalso {
    QWidget janela;
    QTabWidget* pasta;
    QLineEdit* entidade;
    QLineEdit* atividade;
    // Session table that the navigation's data-module lookup hands out for "cdsOutraAtuacao"; each
    // test loads it from the session file itself.
    plat::TClientDataSet outraAtuacao;
    AssistenteFalso()
    {
        // These object names match the names a TDestinoErro carries (janela, pasta, quadro,
        // campoFoco); the navigation finds the widgets by them, so a name changed on either side
        // stops the lookup.
        janela.setObjectName("fDexPrincipal");
        auto* l = new QVBoxLayout(&janela);
        pasta = new QTabWidget(&janela);
        pasta->setObjectName("pgePasta");
        l->addWidget(pasta);
        // Tabs are added in this order, so fraOutrasAtuacoes is page 2, the index the tests expect
        // after navigating.
        for (const char* nome : {"fraInicio", "fraFormacao", "fraOutrasAtuacoes", "fraProducao"}) {
            auto* quadro = new QWidget;
            quadro->setObjectName(nome);
            pasta->addTab(quadro, nome);
        }
        QWidget* outras = janela.findChild<QWidget*>("fraOutrasAtuacoes");
        auto* lo = new QVBoxLayout(outras);
        // The controls are children of the frame, so they are found by name under both the frame
        // and the window.
        entidade = new QLineEdit(outras);
        entidade->setObjectName("edtEntidade");
        atividade = new QLineEdit(outras);
        atividade->setObjectName("edtAtividade");
        lo->addWidget(entidade);
        lo->addWidget(atividade);
    }
};

using Mensagens = testsupport::GravadorMensagens;

// Reuses the Verificacao fixture, so each window test starts from the sample session and the
// installed catalogue.
class JanelaErros : public Verificacao {};

// An error's place in the wizard's page control.
TDestinoErro destino(const char* quadro, int pagina, const char* campoFoco = "", const char* mensagem = "")
{
    // Names the fake wizard's window and page control; campoFoco and mensagem default to empty,
    // and mensagem is read as UTF-8.
    TDestinoErro d;
    d.janela = "fDexPrincipal";
    d.quadro = quadro;
    d.pasta = "pgePasta";
    d.pagina = pagina;
    d.campoFoco = campoFoco;
    d.mensagem = QString::fromUtf8(mensagem);
    return d;
}

} // namespace

TEST_F(JanelaErros, TreeOfSectionsRecordsAndErrorsAndNavigationToTheFrame)
{
    // The second record lacks IdLocal_Atividade, which gives the one error the window reports
    // (Erro 6); the first record is complete.
    grava("Fl_Outra_Atuacao", [](TClientDataSet& t) {
        outraAtuacao(t, "Banca completa", "01", "02", "BRA");
        outraAtuacao(t, "Parecerista", nullptr, "03", "BRA");
    });
    AssistenteFalso assistente;
    assistente.outraAtuacao.Close();
    ASSERT_TRUE(CarregaTabela(assistente.outraAtuacao, "Fl_Outra_Atuacao", mbSessao, false));
    assistente.janela.show();
    // Only the catalogue's module name "cdsOutraAtuacao" resolves to the fake table; any other
    // name gives nullptr.
    TNavegacaoErrosPadrao navegacao(&assistente.janela, [&](const QString& modulo) -> plat::TDataSet* {
        return modulo == "cdsOutraAtuacao" ? &assistente.outraAtuacao : nullptr;
    });
    // Built before the window, so every message the window raises is recorded and answered with
    // mrOk instead of being shown.
    Mensagens mensagens;
    TdtmDexModuloErrosAvisos modulo;
    TfDexErrosAvisos janela(modulo, &navegacao);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), QString::fromUtf8("Verificação de Erros"));
    EXPECT_EQ(janela.lblTotalErros->text(), "  Total de erros encontrados: 1");
    EXPECT_TRUE(janela.chkVerificaModulo->isChecked());
    QTreeWidget* arvore = janela.tvwErros;
    // One top-level node per section, in the order Formacao, OutraAtuacao, Treinamento,
    // ProducaoIntelectual, so index 1 is Outras atuações; below it the record node, titled by its
    // Comentário, and below that the error node.
    ASSERT_EQ(arvore->topLevelItemCount(), 4);
    QTreeWidgetItem* secao = arvore->topLevelItem(1);
    EXPECT_EQ(secao->text(0), QString::fromUtf8("Outras atuações"));
    ASSERT_EQ(secao->childCount(), 1);
    EXPECT_EQ(secao->child(0)->text(0), "Parecerista");
    QTreeWidgetItem* erro = secao->child(0)->child(0);
    EXPECT_EQ(erro->text(0), "Erro 6: Indique a entidade em que a atividade foi exercida.");
    testsupport::saveScreenshot(&janela, "validation_TfDexErrosAvisos");

    // Section nodes tell their state.
    janela.AtivaNo(arvore->topLevelItem(0));
    janela.AtivaNo(secao);
    // Each of the two section activations above shows one message: the clean first section says
    // "Sem Erros", the section with errors says "Clique sobre os erros".
    EXPECT_EQ(mensagens.textos(), (QStringList{"Sem Erros", "Clique sobre os erros"}));

    // An error node takes the professor to the page, the record and the control.
    assistente.outraAtuacao.First();
    // The cursor is on the first record (Banca completa) before this, so finding "Parecerista"
    // afterwards shows the navigation moved to the erring record.
    janela.AtivaNo(erro);
    EXPECT_EQ(assistente.pasta->currentIndex(), 2);
    EXPECT_EQ(assistente.outraAtuacao.FieldByName(QString::fromUtf8("Comentário")).AsString(), "Parecerista");
    // Error 6 focuses edtEntidade, which is marked with a red base and the error text, without its
    // "Erro 6:" prefix, as its hint.
    EXPECT_EQ(navegacao.UltimoControle(), assistente.entidade);
    EXPECT_EQ(assistente.entidade->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(assistente.entidade->toolTip(), "Indique a entidade em que a atividade foi exercida.");
    EXPECT_TRUE(modulo.Erro(1).visitado);
    // Visited errors are shown in italics in the tree.
    EXPECT_TRUE(erro->font(0).italic());
    testsupport::saveScreenshot(&assistente.janela, "validation_navegacao");
}

TEST_F(JanelaErros, TheMarkedControlGetsItsColourAndHintBack)
{
    AssistenteFalso assistente;
    // A green base and a hint of its own give values that differ from the red mark and from an
    // empty hint, so restoring them can be seen.
    QPalette verde = assistente.atividade->palette();
    verde.setColor(QPalette::Base, Qt::green);
    assistente.atividade->setPalette(verde);
    assistente.atividade->setToolTip("Atividade exercida");
    const QColor corEntidade = assistente.entidade->palette().color(QPalette::Base);
    assistente.janela.show();
    // No data-module lookup is given; the destinations built by destino carry no record keys.
    TNavegacaoErrosPadrao navegacao(&assistente.janela, nullptr);
    TDestinoErro d = destino("fraOutrasAtuacoes", 2, "edtAtividade", "Indique a atividade.");
    navegacao.MostraNoAssistente(d);
    EXPECT_EQ(assistente.atividade->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(assistente.atividade->toolTip(), "Indique a atividade.");

    // Another error: the first control is as it was, the second one marked.
    d.campoFoco = "edtEntidade";
    d.mensagem = "Indique a entidade.";
    navegacao.MostraNoAssistente(d);
    EXPECT_EQ(assistente.atividade->palette().color(QPalette::Base), QColor(Qt::green));
    EXPECT_EQ(assistente.atividade->toolTip(), "Atividade exercida");
    EXPECT_EQ(assistente.entidade->palette().color(QPalette::Base), QColor(Qt::red));

    // "Ver erros": focus and former colour; the hint still tells the error.
    assistente.atividade->setFocus();
    // Focus was first moved to atividade, so the checks below show that VerErros refocuses the
    // last marked control and gives back its colour while keeping the error hint.
    navegacao.VerErros();
    EXPECT_EQ(assistente.entidade->palette().color(QPalette::Base), corEntidade);
    EXPECT_EQ(assistente.entidade->toolTip(), "Indique a entidade.");
    EXPECT_EQ(assistente.janela.focusWidget(), assistente.entidade);
    EXPECT_EQ(navegacao.UltimoControle(), assistente.entidade);

    // The same error again, then the errors gone: colour and hint are the control's own.
    navegacao.MostraNoAssistente(d);
    // Marking the same control twice must not save red as its own colour: Esquece then returns the
    // colour from before the first mark, and the empty hint entidade had.
    navegacao.MostraNoAssistente(d);
    EXPECT_EQ(assistente.entidade->palette().color(QPalette::Base), QColor(Qt::red));
    navegacao.Esquece();
    EXPECT_EQ(assistente.entidade->palette().color(QPalette::Base), corEntidade);
    EXPECT_EQ(assistente.entidade->toolTip(), "");
    EXPECT_EQ(navegacao.UltimoControle(), nullptr);
}

TEST_F(JanelaErros, NavigationWithAMissingFrameOrControlChangesNothing)
{
    AssistenteFalso assistente;
    TNavegacaoErrosPadrao navegacao(&assistente.janela, nullptr);
    TDestinoErro d = destino("fraQueNaoExiste", 3);
    navegacao.MostraNoAssistente(d);
    // A frame that cannot be found leaves the page control on its first page.
    EXPECT_EQ(assistente.pasta->currentIndex(), 0);
    d.quadro = "fraOutrasAtuacoes";
    d.pagina = 9;            // a page that does not exist
    d.campoFoco = "edtNada"; // nor this control
    // A page index past the last tab and an unknown control neither change the page nor leave a
    // last marked control.
    navegacao.MostraNoAssistente(d);
    EXPECT_EQ(assistente.pasta->currentIndex(), 0);
    EXPECT_EQ(navegacao.UltimoControle(), nullptr);
}

TEST_F(JanelaErros, ErrorsOfAnotherWindowOpenItByItsClassName)
{
    // Stands in for the navigation and only records each destination, to show which path
    // IrParaErro takes for each error.
    struct Gravador : INavegacaoErros {
        std::vector<TDestinoErro> janelas, assistente;
        void AbreJanela(const TDestinoErro& d) override { janelas.push_back(d); }
        void MostraNoAssistente(const TDestinoErro& d) override { assistente.push_back(d); }
    } gravador;
    {   // one rule of the catalogue points to a dialog of its own
        TClientDataSet c;
        ASSERT_TRUE(CarregaTabela(c, "Fl_MensagensErros", mbTabelas, false));
        ASSERT_TRUE(c.Locate("SEQ_MSG", 6));
        c.Edit();
        // Giving rule 6 a form name of its own sends its errors to AbreJanela; rules without one
        // stay in the wizard.
        c.SetFieldValue("NME_FORM", "fDexProjetoPesquisa");
        c.Post();
        SalvaTabela(c, "Fl_MensagensErros", false);
    }
    grava("Fl_Outra_Atuacao", [](TClientDataSet& t) {
        // The record lacks both the place and the country, giving error 6 (its own dialog) and
        // error 8 (the wizard): two in all.
        outraAtuacao(t, "Sem entidade nem país", nullptr, "03", nullptr);
    });
    TdtmDexModuloErrosAvisos modulo;
    TfDexErrosAvisos janela(modulo, &gravador);
    ASSERT_EQ(janela.TotalErros(), 2);
    janela.IrParaErro(1);
    janela.IrParaErro(2);
    // Errors are numbered from 1; a number past the last is ignored.
    janela.IrParaErro(99);   // no such error: nothing
    ASSERT_EQ(gravador.janelas.size(), 1u);
    EXPECT_EQ(gravador.janelas[0].janela, "fDexProjetoPesquisa");
    // legenda holds the whole error text, number prefix included.
    EXPECT_EQ(gravador.janelas[0].legenda, "Erro 6: Indique a entidade em que a atividade foi exercida.");
    ASSERT_EQ(gravador.assistente.size(), 1u);
    EXPECT_EQ(gravador.assistente[0].quadro, "fraOutrasAtuacoes");
    EXPECT_EQ(gravador.assistente[0].pagina, 2);
    // Error 8 focuses lucPaisOutra and finds its record by the Seq_OutraAtuacao key.
    EXPECT_EQ(gravador.assistente[0].campoFoco, "lucPaisOutra");
    EXPECT_EQ(gravador.assistente[0].camposChave, QStringList{"Seq_OutraAtuacao"});
}
