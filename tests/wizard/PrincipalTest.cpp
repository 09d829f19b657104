// The wizard window on a session of the sample CV: navigation as a table of cases, the
// summary against a golden text, the generation gate with the errors window, the preview
// call's parameters through a recording library, and the session close with a packing that
// succeeds and one that fails.
#include "WizardTestSupport.h"

#include "components/utkvButton.h"
#include "components/utkvCompress.h"
#include "components/utkvDBGrid.h"
#include "framework/utkvWizardTree.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "wizard/uDexQuadroAssistente.h"
#include "platform/FileOps.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexDataModuloProducao.h"
#include "store/uDexDataModuloClones.h"
#include "validation/uDexErrosAvisos.h"
#include "wizard/uDexChamaVisualizador.h"

#include <QDate>
#include <QLineEdit>
#include <QStatusBar>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace wizardtest;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A rule of the error catalogue.
struct Regra {
    int seq;
    const char* mensagem;
    const char* secao;
    const char* campo;
    const char* foco;
};

// Replaces the installation's error catalogue by these rules (highest-degree section).
void catalogo(const QString& tabelas, const std::vector<Regra>& regras)
{
    plat::TClientDataSet t;
    dexcat::CriaTabela(t, QStringLiteral("Fl_MensagensErros"));
    for (const Regra& r : regras) {
        t.Append();
        t.SetFieldValue("COD_MSG", r.seq);
        t.SetFieldValue("SEQ_MSG", r.seq);
        t.SetFieldValue("NME_MSG_SIST", u(r.mensagem));
        t.SetFieldValue("NME_FORM", "fDexPrincipal");
        t.SetFieldValue("NME_PASTA", "pgePasta");
        t.SetFieldValue("NRO_PAGINA", 0);
        t.SetFieldValue("NME_CAMPO_FOCUS", u(r.foco));
        t.SetFieldValue("NME_TABELA", u(r.secao));
        t.SetFieldValue("NME_CAMPO", u(r.campo));
        t.SetFieldValue("NME_CHAVES", "NRO_ID_TARQ;Seq_Form;");
        t.SetFieldValue("NME_CAMPO_TITULO", "Nme_Pesquisador");
        t.SetFieldValue("MODULO", "cdsFormacaoMaxima");
        t.SetFieldValue("REGRA", "fraInicio");
        t.Post();
    }
    t.SaveToFile(tabelas + QStringLiteral("Fl_MensagensErros.cds"));
}

// The area of the highest degree, as the identification page's area picker sets it.
void areaFormacaoMaxima(plat::TClientDataSet& f, const QVariant& codigo)
{
    ASSERT_TRUE(f.Active());
    ASSERT_FALSE(f.IsEmpty());
    f.First();
    f.Edit();
    f.SetFieldValue("COD_AREA_CONHEC", codigo);
    f.Post();
}

// Limits the size of files this process writes while alive (a packing that fails midway).
class LimiteArquivo {
public:
    explicit LimiteArquivo(rlim_t bytes)
    {
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_antes);
        rlimit novo = m_antes;
        novo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    ~LimiteArquivo()
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }
    LimiteArquivo(const LimiteArquivo&) = delete;
    LimiteArquivo& operator=(const LimiteArquivo&) = delete;

private:
    rlimit m_antes{};
    void (*m_sinal)(int) = nullptr;
};

QByteArray aleatorios(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(7);
    for (char& c : b) c = char(g.bounded(256));
    return b;
}

QStringList nomesNoArquivo(const QString& arquivo)
{
    QStringList l;
    for (const TEntradaCompactada& e : TtkvCompress::Lista(arquivo)) l << e.nome;
    l.sort();
    return l;
}

} // namespace

// ---- Navigation ---------------------------------------------------------------------------

TEST_F(Assistente, TheShowRemovesTheProjectsStepAndFillsTheHeader)
{
    mostra();
    EXPECT_EQ(janela->wztArvoreAcompanhamento->Items(),
              (QStringList{u("Dados curriculares"), u("Atividades de formação"), u("Outras Atuações"),
                           u("Produção intelectual"), u("Colaboradores"), u("Fim")}));
    QStringList paginas;
    for (int i = 0; i < janela->pgePasta->count(); ++i) paginas << janela->pgePasta->widget(i)->objectName();
    EXPECT_EQ(paginas, (QStringList{"tbsInicio", "tbsTreinamento", "tbsOutrasAtuacoes", "tbsProducaoSelecionada",
                                    "tbsDadosAutores", "tbsFim", "tbsProjetoPesquisa"}));
    EXPECT_FALSE(janela->pgePasta->isTabVisible(6));
    EXPECT_EQ(janela->pgePasta->tabText(2), u("Outras Atuações"));
    // Each page holds the container of its frame, named after it.
    for (const auto& [pagina, quadro] : std::vector<std::pair<QWidget*, const char*>>{
             {janela->tbsInicio, "fraInicio"}, {janela->tbsTreinamento, "fraFormacao"},
             {janela->tbsOutrasAtuacoes, "fraOutrasAtuacoes"}, {janela->tbsProducaoSelecionada, "fraProducao"},
             {janela->tbsDadosAutores, "fraAutores"}, {janela->tbsProjetoPesquisa, "fraProjeto"}}) {
        ASSERT_NE(janela->Quadro(pagina), nullptr) << quadro;
        EXPECT_EQ(janela->Quadro(pagina)->objectName(), QString::fromLatin1(quadro));
    }
    EXPECT_EQ(janela->windowTitle(), u("Pró-Quorel Professor"));
    EXPECT_EQ(janela->lblNomePesquisador->text(), u("Nome : Marília Conceição D'Ávila Prates"));
    EXPECT_EQ(janela->lblNomeAno->text(), u("Ano : 2003"));
    EXPECT_EQ(janela->lblNomeInstituicao->text(), u("Instituição : Universidade Federal do Vale das Anhumas"));
    EXPECT_EQ(janela->lblNomePrograma->text(), u("Programa : Ciência da Computação"));
    EXPECT_FALSE(janela->imgNORVA->pixmap().isNull());
    EXPECT_FALSE(janela->btnCancelar->isVisible());
    EXPECT_FALSE(janela->btnConfirma->isVisible());
    EXPECT_FALSE(janela->btnVerErros->isVisible());
    EXPECT_EQ(janela->btnConfirmar->Text(), u("&Gerar arquivo"));
    EXPECT_EQ(janela->btnDesistir->Text(), u("Sair"));
    EXPECT_EQ(janela->btnDesistir->Glyph().toImage(), janela->btnConfirma->Glyph().toImage());
    EXPECT_EQ(janela->PalavraChaveAjuda(), "FraInicio");
    // The first show loaded the production and the highest degree.
    EXPECT_TRUE(sessao->Producao().cdsProducoesSelecionadas.Active());
    EXPECT_TRUE(sessao->Clones().cdsFormacaoMaxima.Active());
    testsupport::saveScreenshot(janela, QStringLiteral("wizard_principal_inicio"));
}

TEST_F(Assistente, NavigationAsATable)
{
    mostra();
    enum Acao { Avancar, Retornar, Concluir, Arvore };
    struct Caso {
        int inicio;
        Acao acao;
        int item;                // tree item for Arvore
        const char* pagina;
        bool retornar, avancar;  // enabled
        bool concluir;           // "&Concluir" visible and enabled
        const char* padrao;      // default button
        const char* chaveAjuda;
    };
    const Caso casos[] = {
        {0, Avancar, 0, "tbsTreinamento", true, true, true, "btnProxima", "FraFormacao"},
        {1, Avancar, 0, "tbsOutrasAtuacoes", true, true, true, "btnProxima", "FraOutrasAtuacoes"},
        {3, Avancar, 0, "tbsDadosAutores", true, true, true, "btnProxima", "FraAutores"},
        {4, Avancar, 0, "tbsFim", true, false, false, "btnConfirmar", "FimAssistente"},
        {1, Retornar, 0, "tbsInicio", false, true, true, "btnProxima", "FraInicio"},
        {5, Retornar, 0, "tbsDadosAutores", true, true, true, "btnProxima", "FraAutores"},
        {0, Concluir, 0, "tbsFim", true, false, false, "btnConfirmar", "FimAssistente"},
        {2, Concluir, 0, "tbsFim", true, false, false, "btnConfirmar", "FimAssistente"},
        {0, Arvore, 3, "tbsProducaoSelecionada", true, true, true, "btnProxima", "FraProducao"},
        {5, Arvore, 0, "tbsInicio", false, true, true, "btnProxima", "FraInicio"},
        {0, Arvore, 5, "tbsFim", true, false, false, "btnConfirmar", "FimAssistente"},
        {3, Arvore, 1, "tbsTreinamento", true, true, true, "btnProxima", "FraFormacao"},
    };
    for (const Caso& c : casos) {
        const std::string nome = std::to_string(c.inicio) + "/" + std::to_string(int(c.acao)) + "/" + c.pagina;
        janela->SelecionaPagina(c.inicio);
        QApplication::processEvents();
        switch (c.acao) {
        case Avancar: pressiona(janela->btnProxima); break;
        case Retornar: pressiona(janela->btnAnterior); break;
        case Concluir: pressiona(janela->btnConfirma); break;
        case Arvore: {
            TtkvWizardTree* t = janela->wztArvoreAcompanhamento;
            QTest::mouseClick(t, Qt::LeftButton, Qt::NoModifier, t->RetanguloItem(c.item).center());
            QApplication::processEvents();
            break;
        }
        }
        QWidget* atual = janela->pgePasta->currentWidget();
        ASSERT_EQ(atual->objectName().toStdString(), std::string(c.pagina)) << nome;
        const int ordem = janela->OrdemPagina(atual);
        EXPECT_EQ(janela->wztArvoreAcompanhamento->ItemIndex(), ordem) << nome;
        EXPECT_EQ(janela->btnAnterior->isEnabled(), c.retornar) << nome;
        EXPECT_EQ(janela->btnProxima->isEnabled(), c.avancar) << nome;
        // "&Concluir" is visible from the first page change on and enabled as "A&vançar".
        EXPECT_TRUE(janela->btnConfirma->isVisible()) << nome;
        EXPECT_EQ(janela->btnConfirma->isEnabled(), c.concluir) << nome;
        EXPECT_FALSE(janela->btnCancelar->isVisible()) << nome;
        const bool padraoProxima = std::string(c.padrao) == "btnProxima";
        EXPECT_EQ(janela->btnProxima->Default(), padraoProxima) << nome;
        EXPECT_EQ(janela->btnConfirmar->Default(), !padraoProxima) << nome;
        // The help key of the page (the summary page has its own, whichever page came
        // before); the tips key is the class name with the page order above 0 (every page
        // has its tip).
        EXPECT_EQ(janela->PalavraChaveAjuda().toStdString(), std::string(c.chaveAjuda)) << nome;
        EXPECT_EQ(janela->PalavraChave(), ordem > 0 ? QStringLiteral("TfDexPrincipal%1").arg(ordem) : u("TfDexPrincipal"))
            << nome;
    }
    // Every step was current at some point: all are marked visited.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(janela->wztArvoreAcompanhamento->Visitado(i)) << i;
    // Each page, as the professor sees it.
    for (int i = 0; i < 6; ++i) {
        janela->SelecionaPagina(i);
        QApplication::processEvents();
        testsupport::saveScreenshot(janela, QStringLiteral("wizard_principal_pagina%1_%2").arg(i).arg(janela->pgePasta->widget(i)->objectName()));
    }
}

TEST_F(Assistente, VisitedMarksStartEmptyAndFollowTheSteps)
{
    mostra();
    TtkvWizardTree* t = janela->wztArvoreAcompanhamento;
    EXPECT_TRUE(t->Visitado(0));
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(t->Visitado(i)) << i;
    pressiona(janela->btnProxima);
    pressiona(janela->btnConfirma);
    EXPECT_TRUE(t->Visitado(1));
    EXPECT_TRUE(t->Visitado(5));
    EXPECT_FALSE(t->Visitado(2));
    EXPECT_FALSE(t->Visitado(3));
}

TEST_F(Assistente, TipsOpenWithThePageAndTheTipsButtonComesBackWhenTheyClose)
{
    mostra();
    // Every key of the wizard has a tip that is to be shown: it opens by itself and the
    // tips button hides meanwhile; the tips window's message 6125 brings the button back.
    EXPECT_FALSE(janela->btnDicas->isVisible());
    QApplication::postEvent(janela, new QEvent(QEvent::Type(kMsgDicasFechada)));
    QApplication::processEvents();
    EXPECT_TRUE(janela->btnDicas->isVisible());
    pressiona(janela->btnProxima);
    EXPECT_FALSE(janela->btnDicas->isVisible());
}

TEST_F(Assistente, StatusBarShowsHintsInYellowUntilTheTimerRuns)
{
    mostra();
    const QColor antes = janela->stbPrincipal->palette().color(QPalette::Window);
    janela->MostraDica(u("Escolher Instituição"));
    EXPECT_EQ(janela->stbPainel1->text(), u("Escolher Instituição"));
    EXPECT_EQ(janela->stbPrincipal->palette().color(QPalette::Window), QColor(253, 255, 215));
    EXPECT_TRUE(janela->timPanelHint.isActive());
    EXPECT_EQ(janela->timPanelHint.interval(), 1200);
    QTest::qWait(1500);
    EXPECT_EQ(janela->stbPrincipal->palette().color(QPalette::Window), antes);
    janela->MostraDica(u("outra"));
    janela->MostraDica(QString());
    EXPECT_EQ(janela->stbPrincipal->palette().color(QPalette::Window), antes);
    EXPECT_FALSE(janela->timPanelHint.isActive());
}

TEST_F(Assistente, SairClosesWithCancelAndClearsTheHelpFile)
{
    mostra();
    plat::Application::setHelpFile(QStringLiteral("ajuda.html"));
    vaiParaFim();
    pressiona(janela->btnDesistir);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(janela->result(), mrCancel);
    EXPECT_TRUE(plat::Application::helpFile().isEmpty());
    EXPECT_TRUE(visualizacoes.isEmpty());
    // The wizard is not freed on close: the run's cleanup frees it.
    EXPECT_EQ(fDexPrincipal, janela);
}

// ---- Summary ------------------------------------------------------------------------------

TEST(Sumario, LinesAgainstTheGoldenText)
{
    const QList<TLinhaIndicador> linhas = {
        {u(""), u(""), u("Produção bibliográfica"), 12.0},
        {u("11"), u(""), u("Artigos"), 2.9999999},
        {u("11"), u("111"), u("Artigo completo em periódico"), 2.5},
        {u("12"), u("121"), u("Nome de um tipo de produção bem mais comprido que quarenta"), 0.49},
    };
    const QString esperado = u("\n"
                               "Colaboradores                                 =   7\n"
                               "\n"
                               "Produção intelectual de 2003 selecionada      =  15\n"
                               "  Produção bibliográfica                         ... 12\n"
                               "    Artigos                                      ...  3\n"
                               "      Artigo completo em periódico               ...  3\n"
                               "      Nome de um tipo de produção bem mais comprido que quarenta   ...  0");
    EXPECT_EQ(LinhasSumario(7, u("2003"), 15, linhas).join('\n'), esperado);
    // A third-level kind: six spaces, its " ..." after 48 characters, the count in 53 to 55.
    const QString terceiro = LinhasSumario(0, u("2003"), 0, {{u("1"), u("2"), u("Tipo"), 1234.0}}).last();
    EXPECT_TRUE(terceiro.startsWith(u("      Tipo ")));
    EXPECT_EQ(terceiro.indexOf(u(" ...")), 48);
    EXPECT_EQ(terceiro.mid(52), u("1234"));
}

TEST_F(Assistente, SummaryPageCountsWhatWillBeSent)
{
    mostra();
    vaiParaFim();
    ASSERT_EQ(janela->pgePasta->currentWidget(), janela->tbsFim);
    const QStringList linhas = janela->mmoSumario->toPlainText().split('\n');
    ASSERT_GE(linhas.size(), 4);
    EXPECT_EQ(linhas[0], QString());
    EXPECT_EQ(linhas[1], u("Colaboradores").leftJustified(45) + u(" = ")
                              + QString::number(sessao->Producao().cdsAutoresDocumento.RecordCount()).rightJustified(3));
    EXPECT_EQ(linhas[3], u("Produção intelectual de 2003 selecionada ").leftJustified(45) + u(" = ")
                              + QString::number(sessao->Producao().TotalSelecionadas()).rightJustified(3));
    // The kinds of the year, each with the number the CV holds.
    int soma = 0;
    for (int i = 4; i < linhas.size(); ++i) soma += linhas[i].mid(linhas[i].lastIndexOf(u("...")) + 3).trimmed().toInt();
    EXPECT_EQ(soma, valor(u("SELECT count(*) FROM EN_PRODUCAO_CIENTIF_TECNOL P JOIN EN_TIPO_PRODUCAO T "
                             "ON T.COD_TIPO_PRODUCAO = P.COD_TIPO_PRODUCAO WHERE P.NRO_ID_TARQ = '7730512946813827' "
                             "AND P.ANO_PRODUCAO = '2003' AND T.GRP_PRODUCAO NOT IN ('4','5')"))
                        .toInt());
    EXPECT_FALSE(sessao->Producao().dstDataSetIndicadores.Active());
    testsupport::saveScreenshot(janela, QStringLiteral("wizard_principal_sumario"));
}

// ---- Generation gate ----------------------------------------------------------------------

TEST_F(Assistente, AFailingRuleKeepsTheWizardOpenUntilItIsFixed)
{
    // The rule points at the area's edit box (the picker beside it takes no focus, so it
    // would not be marked).
    catalogo(pastas.tabelas(), {{1, "Indique a área do conhecimento da formação de maior nível.", "Formacao",
                                 "COD_AREA_CONHEC", "edtArea"}});
    mostra();
    const QString antes = valor(u("SELECT DTA_ATUALIZACAO_CURRICULO FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ = '7730512946813827'")).toString();
    areaFormacaoMaxima(sessao->Clones().cdsFormacaoMaxima, QVariant());
    vaiParaFim();
    pressiona(janela->btnConfirmar);

    // The errors window is open beside the wizard, which stays.
    QPointer<TfDexErrosAvisos> erros = janela->JanelaErros();
    ASSERT_TRUE(erros);
    EXPECT_TRUE(erros->isVisible());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(erros->TotalErros(), 1);
    EXPECT_TRUE(janela->ErrosEncontrados());
    EXPECT_TRUE(janela->btnVerErros->isVisible());
    EXPECT_TRUE(visualizacoes.isEmpty());
    testsupport::saveScreenshot(erros, QStringLiteral("wizard_principal_erros"));

    // Pressed again while the errors window exists: the same window, no new check.
    pressiona(janela->btnConfirmar);
    EXPECT_EQ(janela->JanelaErros(), erros.data());
    EXPECT_TRUE(janela->isVisible());

    // The error's place: the area picker turns red with the error as its hint.
    QWidget* area = janela->findChild<QWidget*>(u("edtArea"));
    ASSERT_TRUE(area);
    const QColor corAntes = area->palette().color(QPalette::Base);
    const bool preenchiaAntes = area->autoFillBackground();
    const QString dicaAntes = area->toolTip();
    ASSERT_NE(corAntes, QColor(Qt::red));
    janela->SelecionaPagina(2);
    erros->IrParaErro(1);
    EXPECT_EQ(janela->pgePasta->currentWidget(), janela->tbsInicio);
    EXPECT_EQ(area->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(area->toolTip(), u("Indique a área do conhecimento da formação de maior nível."));
    // "Ver erros" from another page: back on the control, with its own colour again.
    janela->SelecionaPagina(2);
    pressiona(janela->btnVerErros);
    EXPECT_EQ(janela->pgePasta->currentWidget(), janela->tbsInicio);
    EXPECT_EQ(area->palette().color(QPalette::Base), corAntes);
    EXPECT_EQ(area->autoFillBackground(), preenchiaAntes);
    // Shown twice: the colour remembered is still the control's own, never the red.
    erros->IrParaErro(1);
    erros->IrParaErro(1);
    EXPECT_EQ(area->palette().color(QPalette::Base), QColor(Qt::red));
    pressiona(janela->btnVerErros);
    EXPECT_EQ(area->palette().color(QPalette::Base), corAntes);
    erros->IrParaErro(1);

    // Fixed and the errors window closed: nothing stays marked, and the next press checks
    // again and ends with OK.
    areaFormacaoMaxima(sessao->Clones().cdsFormacaoMaxima, u("10300007"));
    pressiona(erros->btnFechar);
    QApplication::processEvents();
    EXPECT_FALSE(erros);
    EXPECT_EQ(area->palette().color(QPalette::Base), corAntes);
    EXPECT_EQ(area->autoFillBackground(), preenchiaAntes);
    EXPECT_EQ(area->toolTip(), dicaAntes);
    EXPECT_FALSE(janela->btnVerErros->isVisible());
    pressiona(janela->btnConfirmar);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(janela->result(), mrOk);
    EXPECT_FALSE(janela->ErrosEncontrados());
    EXPECT_EQ(visualizacoes, QList<bool>{false});
    // The CV's update date was stamped.
    const QString depois = valor(u("SELECT DTA_ATUALIZACAO_CURRICULO FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ = '7730512946813827'")).toString();
    EXPECT_NE(depois, antes);
    EXPECT_TRUE(depois.startsWith(QDate::currentDate().toString(Qt::ISODate))) << depois.toStdString();
}

TEST_F(Assistente, ACheckThatCannotRunCountsAsErrorsPresent)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* detalhe;   // in the errors window or the message
    };
    const QString tabelas = pastas.tabelas();
    const Caso casos[] = {
        {"rule naming a missing field",
         [&] { catalogo(tabelas, {{1, "Regra com campo inexistente", "Formacao", "CAMPO_QUE_NAO_EXISTE", "edtArea"}}); },
         "CAMPO_QUE_NAO_EXISTE"},
        {"damaged session table",
         [&] {
             catalogo(tabelas, {{1, "Indique o nível.", "Formacao", "COD_NIVEL_FORM", "edtTitulacao"}});
             sessao->Erros().GravaSessao = [this] {
                 testsupport::writeFile(pastas.sessao() + "Fl_Formacao_Maxima.cds", "isto não é uma tabela");
             };
         },
         "Fl_Formacao_Maxima"},
        {"session that cannot be saved",
         [&] { sessao->Erros().GravaSessao = [] { throw plat::Exception(u("disco cheio")); }; }, "disco cheio"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        mensagens.pedidos.clear();
        visualizacoes.clear();
        mostra();
        pressiona(janela->btnConfirma);
        pressiona(janela->btnConfirmar);
        EXPECT_TRUE(janela->isVisible());
        EXPECT_TRUE(janela->ErrosEncontrados());
        EXPECT_TRUE(visualizacoes.isEmpty());
        // The failure is shown with its details: listed in the errors window or in a message.
        QString mostrado = mensagens.detalhes().join('\n') + mensagens.textos().join('\n');
        if (TfDexErrosAvisos* e = janela->JanelaErros()) {
            for (QTreeWidgetItemIterator it(e->tvwErros); *it; ++it) mostrado += (*it)->text(0) + '\n';
            e->close();
            QApplication::processEvents();
        }
        EXPECT_TRUE(mostrado.contains(QString::fromUtf8(c.detalhe))) << mostrado.toStdString();
        sessao->Erros().GravaSessao = [this] { sessao->GravaTabelasSessao(); };
    }
}

// ---- Preview ------------------------------------------------------------------------------

TEST_F(Assistente, ThePreviewCallsTheViewerWithTheSessionsParameters)
{
    const QString bibliotecas = pastas.raiz() + QStringLiteral("/Bibliotecas/");
    QDir().mkpath(bibliotecas);
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEX_VIEWER_GRAVADOR), bibliotecas + QStringLiteral("libVitrumExpNorvaViewer.so")));
    Ambiente().pastaBibliotecas = bibliotecas;
    const QString registro = pastas.raiz() + QStringLiteral("/chamadas.txt");
    qputenv("DEX_GRAVADOR_VISUALIZADOR", QFile::encodeName(registro));
    janela->Visualizador = [](bool mostra) { ChamaVisualizador(mostra); };
    catalogo(pastas.tabelas(), {});
    mostra();
    plat::Application::setMainWindow(janela);

    pressiona(janela->btnVisualizar);
    // The preview saved the whole session first.
    EXPECT_TRUE(existeNaSessao(u("Fl_Producoes_Selecionadas")));
    EXPECT_TRUE(existeNaSessao(u("Fl_Formacao_Maxima")));
    vaiParaFim();
    pressiona(janela->btnConfirmar);
    plat::Application::setMainWindow(nullptr);
    qunsetenv("DEX_GRAVADOR_VISUALIZADOR");

    const QStringList chamadas = QString::fromUtf8(testsupport::readFile(registro)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(chamadas.size(), 2);
    const QString dono = QString::asprintf("%p", static_cast<void*>(static_cast<QObject*>(janela)));
    const QString comum = u("|7730512946813827|31004016002P7|000000008841|2003|2|") + pastas.tabelas() + '|' + pastas.sessao() + '|';
    EXPECT_EQ(chamadas[0], dono + comum + '1');   // "&Visualizar": shows the result
    EXPECT_EQ(chamadas[1], dono + comum + '0');   // "&Gerar arquivo": writes the page only
    EXPECT_EQ(janela->result(), mrOk);
}

// ---- Session close ------------------------------------------------------------------------

TEST_F(Assistente, TheSessionCloseReplacesTheBackupOnlyByACompleteOne)
{
    mostra();
    sessao->GravaTabelasSessao();
    const QString backup = pastas.tabelas() + QDir(pastas.sessao()).dirName() + QStringLiteral(".b1");
    Ambiente().arquivoBackupSessao = backup;
    Ambiente().nomePastaSessao = QDir(pastas.sessao()).dirName();
    const QStringList tabelasSessao = QDir(pastas.sessao()).entryList({"*.cds"}, QDir::Files, QDir::Name);
    ASSERT_GT(tabelasSessao.size(), 10);

    // A packing that succeeds: the backup holds the session's tables, the folder is gone.
    ASSERT_TRUE(janela->EncerraSessao());
    EXPECT_FALSE(QFileInfo::exists(pastas.sessao()));
    QStringList esperados = tabelasSessao;
    esperados.sort();
    EXPECT_EQ(nomesNoArquivo(backup), esperados);
    const QByteArray antigo = testsupport::readFile(backup);

    // A packing that fails midway: the old backup stays as it was, the folder is kept.
    QDir().mkpath(pastas.sessao());
    testsupport::writeFile(pastas.sessao() + "Fl_Anexo.cds", aleatorios(600000));
    testsupport::writeFile(pastas.sessao() + "Visualizador.htm", "<html/>");
    {
        LimiteArquivo limite(16384);
        EXPECT_FALSE(janela->EncerraSessao());
    }
    EXPECT_EQ(testsupport::readFile(backup), antigo);
    EXPECT_TRUE(QFileInfo::exists(pastas.sessao() + "Fl_Anexo.cds"));
    EXPECT_TRUE(QFileInfo::exists(pastas.sessao() + "Visualizador.htm"));
}

// The co-author page reads the co-authors again when the selection changed since they were
// read, and only then.
TEST_F(Assistente, TheCoAuthorPageFollowsTheSelection)
{
    mostra();
    TdtmDexModuloProducao& p = sessao->Producao();
    const QString enCoautor = pastas.sessao() + "En_CoAutor.cds";
    auto linhas = [&] {
        plat::TClientDataSet c;
        c.LoadFromFile(enCoautor);
        return c.RecordCount();
    };
    ASSERT_TRUE(QFileInfo::exists(enCoautor));
    ASSERT_GT(linhas(), 0);

    // Unchanged selection: nothing is read or written again.
    QFile::remove(enCoautor);
    janela->SelecionaPagina(janela->OrdemPagina(janela->tbsDadosAutores));
    QApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(enCoautor));

    // The selection is emptied: the co-authors are read again on the next showing (none).
    janela->SelecionaPagina(janela->OrdemPagina(janela->tbsProducaoSelecionada));
    QApplication::processEvents();
    plat::TClientDataSet& s = p.cdsProducoesSelecionadas;
    s.First();
    while (!s.Eof()) s.Delete();
    janela->SelecionaPagina(janela->OrdemPagina(janela->tbsDadosAutores));
    QApplication::processEvents();
    ASSERT_TRUE(QFileInfo::exists(enCoautor));
    EXPECT_EQ(linhas(), 0);
}

// A co-author's document still in the grid's cell editor is stored whichever way the professor
// goes: to another page, to the preview, out of the wizard.
TEST_F(Assistente, ACoAuthorDocumentBeingTypedIsStoredOnEveryWayOut)
{
    mostra();
    fechaDicas();
    janela->SelecionaPagina(janela->OrdemPagina(janela->tbsDadosAutores));
    QApplication::processEvents();
    plat::TClientDataSet& t = sessao->Producao().cdsAutoresDocumento;
    ASSERT_TRUE(t.Active());
    ASSERT_GE(t.RecordCount(), 3);
    auto* grade = janela->findChild<TtkvDBGrid*>(u("grdOutrosAutores"));
    ASSERT_TRUE(grade);
    QStringList nomes;
    for (t.First(); !t.Eof() && nomes.size() < 3; t.Next()) nomes << t.FieldByName("NME_COAUTOR").AsString();
    // Types the number into the cell editor of that co-author (born in Argentina) and stays there.
    auto digita = [&](const QString& nome, const QString& numero) {
        ASSERT_TRUE(t.Locate("NME_COAUTOR", nome));
        t.Edit();
        t.FieldByName("Dsc_PaisNascimento").SetAsString(u("Argentina"));
        const QModelIndex celula = grade->Modelo().index(t.CurrentViewRow(), 2);
        grade->setCurrentIndex(celula);
        grade->edit(celula);
        // The editor shown (closed ones wait for their deletion).
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grade->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, numero);
    };
    auto noArquivo = [&](const QString& nome, const QString& pasta) {
        plat::TClientDataSet a;
        a.LoadFromFile(pasta + "Fl_CoAutor_Documento.cds");
        return a.Locate("NME_COAUTOR", nome) ? a.FieldByName("Num_Documento").AsString() : QString();
    };
    const QString sessaoPasta = pastas.sessao();

    digita(nomes[0], u("AR-101"));
    janela->SelecionaPagina(janela->OrdemPagina(janela->tbsProducaoSelecionada));
    QApplication::processEvents();
    EXPECT_EQ(noArquivo(nomes[0], sessaoPasta), u("AR-101"));

    janela->SelecionaPagina(janela->OrdemPagina(janela->tbsDadosAutores));
    QApplication::processEvents();
    digita(nomes[1], u("AR-202"));
    pressiona(janela->btnVisualizar);
    EXPECT_EQ(visualizacoes, QList<bool>{true});
    EXPECT_EQ(noArquivo(nomes[1], sessaoPasta), u("AR-202"));

    // The session closed: its tables are packed into the backup the next session opens.
    digita(nomes[2], u("AR-303"));
    const QString backup = pastas.tabelas() + QDir(sessaoPasta).dirName() + QStringLiteral(".b1");
    Ambiente().arquivoBackupSessao = backup;
    Ambiente().nomePastaSessao = QDir(sessaoPasta).dirName();
    ASSERT_TRUE(janela->EncerraSessao());
    const QString aberto = pastas.raiz() + QStringLiteral("/aberto/");
    ASSERT_GT(ExpandeArquivoCompactado(backup, aberto, true), 0);
    EXPECT_EQ(noArquivo(nomes[0], aberto), u("AR-101"));
    EXPECT_EQ(noArquivo(nomes[1], aberto), u("AR-202"));
    EXPECT_EQ(noArquivo(nomes[2], aberto), u("AR-303"));
}
