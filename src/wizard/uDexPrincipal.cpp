/*
 * Runs the main wizard window of the professor's session. Around the base folder-and-tree screen
 * it builds a header with the researcher's data and version labels, a splitter holding the step
 * tree beside the pages, a final summary page and a status bar. Each page's TDexQuadroAssistente
 * frame is recorded in m_quadros; on every page change the frame left gets PaginaDeixada and the
 * frame shown gets PaginaMostrada, with extra refreshes for the production and co-author pages.
 * "&Gerar arquivo" opens an errors window that runs the check, and the window closes with mrOk
 * only when no error is found; "Sair" closes with mrCancel. EncerraSessao stores pending page data
 * and the session tables before the session files are packed.
 */
#include "wizard/uDexPrincipal.h"

#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "components/utkvInterfaceVisual.h"
#include "cvdb/utkvDataSet.h"
#include "environment/uDexGlobal.h"
#include "export/uDexGeraArquivo.h"
#include "framework/utkvWizardTree.h"
#include "platform/Application.h"
#include "platform/ControlesSuspensos.h"
#include "platform/Exceptions.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexModulosSessao.h"
#include "store/uDexArmazem.h"
#include "store/uDexDataModuloClones.h"
#include "wizard/uDexChamaVisualizador.h"
#include "wizard/uDexFraAutores.h"
#include "wizard/uDexFraFormacao.h"
#include "wizard/uDexFraInicio.h"
#include "wizard/uDexFraOutrasAtuacoes.h"
#include "wizard/uDexFraProducao.h"
#include "wizard/uDexFraProjeto.h"
#include "wizard/uDexQuadroAssistente.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

// Set by the constructor. The destructor clears it only while it still points at that instance.
TfDexPrincipal* fDexPrincipal = nullptr;

namespace {

// Name of the dynamic property that holds each page's help key; AposMudarPagina copies it into
// m_chaveAjuda.
const char* const kPropChaveAjuda = "ChaveAjuda";
const QColor kCorArvore(220, 234, 219);
const QColor kCorDica(253, 255, 215);

// Truncation is off, so a text longer than the width is kept whole and pushes later columns right:
// esquerda("ab", 4) gives "ab  ".
QString esquerda(const QString& s, int largura) { return s.leftJustified(largura, QLatin1Char(' '), false); }
// direita(7, 3) gives "  7"; a number wider than the width, such as 1234, is kept whole.
QString direita(qint64 n, int largura) { return QString::number(n).rightJustified(largura, QLatin1Char(' '), false); }

// Format("%-45s = %3d", [texto, n]).
QString linhaTotal(const QString& texto, qint64 n) { return esquerda(texto, 45) + QStringLiteral(" = ") + direita(n, 3); }

// The parent takes ownership of the label, and the object name lets findChild locate it.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// The step tree's pictures: a tick for visited steps, an empty box for the others, an arrow
// for the current one.
QPixmap imagemPasso(int tipo)
{
    // 24 by 24 matches the BoxWidth and BoxHeight set in configuraArvore.
    QPixmap p(24, 24);
    // Any tipo other than 0 or 2 returns this transparent picture with nothing drawn on it.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (tipo == 0) {   // visited
        g.setPen(QPen(QColor(0, 110, 0), 3));
        g.drawPolyline(QPolygon({QPoint(5, 12), QPoint(10, 18), QPoint(19, 6)}));
    } else if (tipo == 2) {   // current
        g.setBrush(QColor(0, 0, 128));
        g.setPen(Qt::NoPen);
        g.drawPolygon(QPolygon({QPoint(7, 5), QPoint(18, 12), QPoint(7, 19)}));
    }
    return p;
}

} // namespace

// Shared by the summary line and the production page's caption, so both read the same: for year
// "X" it gives "Produção intelectual de X selecionada " with a trailing space.
QString TituloProducaoSelecionada(const QString& ano)
{
    return QStringLiteral("Produção intelectual de %1 selecionada ").arg(ano);
}

// Lines in order: a blank line (prepended at the end), the collaborators total, a blank line, the
// selected production total, then one line per indicator row in query order.
QStringList LinhasSumario(int colaboradores, const QString& ano, int selecionadas, const QList<TLinhaIndicador>& indicadores)
{
    QStringList l;
    l << linhaTotal(QStringLiteral("Colaboradores"), colaboradores) << QString()
      << linhaTotal(TituloProducaoSelecionada(ano), selecionadas);
    for (const TLinhaIndicador& i : indicadores) {
        // Indent and gap add up to 8, so the counts line up for kind names of up to 40.
        const bool n2 = !i.nivel2.isEmpty(), n3 = !i.nivel3.isEmpty();
        // Level 1 only gives indent 2 and gap 6, level 2 gives 4 and 4, level 3 gives 6 and 2. A
        // row with nivel3 set but nivel2 empty gets indent 6 and gap 6, which is 12.
        const int recuo = n3 ? 6 : (n2 ? 4 : 2);
        const int espaco = !n2 ? 6 : (!n3 ? 4 : 2);
        // The query counts in floating point: the count is rounded, never truncated.
        const qint64 total = std::llround(i.total);
        // A level-1 line is 2 spaces, the kind padded to 40, 6 spaces, " ..." and the count
        // right-aligned in 3: 55 characters in all.
        l << QString(recuo, QLatin1Char(' ')) + esquerda(i.tipo, 40) + QString(espaco, QLatin1Char(' ')) + QStringLiteral(" ...")
                + direita(total, 3);
    }
    // Added after the loop so the memo opens with an empty line above the collaborators total.
    l.prepend(QString());
    return l;
}

// The navigation gets a lookup that turns a table name from an error into a dataset through
// tabelaDoModulo.
TfDexPrincipal::TfDexPrincipal(TModulosSessao* sessao, QWidget* parent)
    : TfTelarAppEdicaoPastaArvore(parent),
      m_sessao(sessao),
      m_navegacao(this, [this](const QString& nome) { return tabelaDoModulo(nome); })
{
    DefineNomeClasse(QStringLiteral("TfDexPrincipal"));
    setWindowTitle(QStringLiteral("Pró-Quorel Professor"));
    // Single border, no caption-bar buttons; freed by the run's cleanup, not on close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    DefineLiberaAoFechar(false);
    DefineRedimensionavelModal(false);
    DefineReexibeCancelar(false);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    // The viewer callback: btnVisualizarClick calls it with true, and a check with no errors calls
    // it with false before closing.
    Visualizador = [](bool mostra) { ChamaVisualizador(mostra); };

    // The order matters. The header is inserted at the top of the window layout and the status bar
    // appended at the bottom. criaPaginas gives each page the layout that criaQuadros fills.
    // criaPaginaFinal must run before anything shows the final panel's buttons.
    criaCabecalho();
    configuraArvore();
    criaPaginas();
    criaPaginaFinal();
    criaQuadros();
    criaStatus();

    btnVisualizar = CriaBotaoBarra(QStringLiteral("btnVisualizar"), QStringLiteral("&Visualizar"), QStringLiteral("btn_detalhes"), 54);
    // Both bar buttons run their handlers through TrataErros.
    btnVisualizar->OnClick = [this](QObject*) { TrataErros([this] { btnVisualizarClick(); }); };
    InsereNaBarraEsquerda(btnVisualizar);
    btnVerErros = CriaBotaoBarra(QStringLiteral("btnVerErros"), QStringLiteral("Ver erros"), QStringLiteral("btn_No"), 54);
    btnVerErros->OnClick = [this](QObject*) { TrataErros([this] { btnVerErrosClick(); }); };
    InsereNaBarraEsquerda(btnVerErros);
    // Hidden until an errors window exists; btnConfirmarClick, FormShow and changeEvent set it
    // again.
    btnVerErros->setVisible(false);

    resize(779, 544);
    // m_paginaAnterior is set after this selection, so the next page change treats the start page
    // as the page left.
    SelecionaPagina(0);
    m_paginaAnterior = tbsInicio;
    // The help key starts as the start page's key, before any page change updates it.
    m_chaveAjuda = tbsInicio->property(kPropChaveAjuda).toString();
    // A hint tints the status bar for 1.2 s. Each new hint restarts the single shot, so the colour
    // reverts 1.2 s after the latest one.
    timPanelHint.setInterval(1200);
    timPanelHint.setSingleShot(true);
    connect(&timPanelHint, &QTimer::timeout, this, [this] { restauraCorStatus(); });
    // Installed on the whole application so that Enter events of every child control reach
    // eventFilter; the destructor removes it.
    QCoreApplication::instance()->installEventFilter(this);
    fDexPrincipal = this;
}

TfDexPrincipal::~TfDexPrincipal()
{
    // The errors window goes first, while what its closing touches (the button, the
    // navigation) is still here.
    delete m_janelaErros.data();
    // Removed so that the application stops sending events to an object being destroyed.
    QCoreApplication::instance()->removeEventFilter(this);
    // Another instance may have taken the global since, and it is left untouched.
    if (fDexPrincipal == this) fDexPrincipal = nullptr;
}

void TfDexPrincipal::criaCabecalho()
{
    // A fixed 88 px sunken panel. The static_cast requires the window's layout to be a
    // QVBoxLayout; index 0 puts the panel above the existing content.
    pnlConteudoTela = new QFrame(this);
    pnlConteudoTela->setObjectName(QStringLiteral("pnlConteudoTela"));
    pnlConteudoTela->setFixedHeight(88);
    pnlConteudoTela->setFrameShape(QFrame::Panel);
    pnlConteudoTela->setFrameShadow(QFrame::Sunken);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, pnlConteudoTela);

    imgNORVA = new QLabel(pnlConteudoTela);
    imgNORVA->setObjectName(QStringLiteral("imgNORVA"));
    imgNORVA->setScaledContents(true);
    imgNORVA->setAlignment(Qt::AlignCenter);

    auto* grade = new QGridLayout(pnlConteudoTela);
    grade->setContentsMargins(12, 6, 12, 6);
    // The picture spans rows 0 to 3 and columns 0 to 2, the same cells as the labels. The
    // translucent label backgrounds let it show behind the text.
    grade->addWidget(imgNORVA, 0, 0, 4, 3);
    QFont arial10(QStringLiteral("Arial"));
    arial10.setPointSize(10);
    QFont arial8(QStringLiteral("Arial"));
    arial8.setPointSize(8);
    auto destaque = [&](QLabel* l) {
        l->setFont(arial10);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        l->setPalette(p);
        l->setAttribute(Qt::WA_TranslucentBackground);
    };
    auto versao = [&](QLabel* l) {
        l->setFont(arial8);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
        l->setAttribute(Qt::WA_TranslucentBackground);
    };
    lblNomePesquisador = rotulo(pnlConteudoTela, "lblNomePesquisador", QStringLiteral("Nome : "));
    lblNomeAno = rotulo(pnlConteudoTela, "lblNomeAno", QStringLiteral("Ano : "));
    lblNomeInstituicao = rotulo(pnlConteudoTela, "lblNomeInstituicao", QStringLiteral("Instituição : "));
    lblNomePrograma = rotulo(pnlConteudoTela, "lblNomePrograma", QStringLiteral("Programa : "));
    for (QLabel* l : {lblNomePesquisador, lblNomeAno, lblNomeInstituicao, lblNomePrograma}) destaque(l);
    lblNumeroVersaoVitrum = rotulo(pnlConteudoTela, "lblNumeroVersaoVitrum", QStringLiteral("Versão do Sistema de Currículos Vitrum = "));
    lblVersaoVitrum = rotulo(pnlConteudoTela, "lblVersaoVitrum", QString());
    lblNumeroVersaoProQuorel = rotulo(pnlConteudoTela, "lblNumeroVersaoProQuorel", QStringLiteral("Versão do Sistema = "));
    lblVersaoProQuorel = rotulo(pnlConteudoTela, "lblVersaoProQuorel", QString());
    for (QLabel* l : {lblNumeroVersaoVitrum, lblVersaoVitrum, lblNumeroVersaoProQuorel, lblVersaoProQuorel}) versao(l);

    grade->addWidget(lblNomePesquisador, 0, 0, 1, 2);
    grade->addWidget(lblNomeAno, 0, 2, Qt::AlignRight);
    grade->addWidget(lblNomeInstituicao, 1, 0, 1, 3);
    grade->addWidget(lblNomePrograma, 2, 0, 1, 3);
    auto* versoes = new QHBoxLayout;
    versoes->addWidget(lblNumeroVersaoVitrum);
    versoes->addWidget(lblVersaoVitrum);
    versoes->addSpacing(24);
    versoes->addWidget(lblNumeroVersaoProQuorel);
    versoes->addWidget(lblVersaoProQuorel);
    versoes->addStretch(1);
    grade->addLayout(versoes, 3, 0, 1, 3);
    // Only column 1 stretches, which keeps the year label pushed to the right edge.
    grade->setColumnStretch(1, 1);
}

void TfDexPrincipal::configuraArvore()
{
    TtkvWizardTree* t = wztArvoreAcompanhamento;
    t->setCor(kCorArvore);
    t->BoxColor = kCorArvore;
    t->SelectedBoxColor = kCorArvore;
    t->LineColor = Qt::black;
    t->HorizontalSpace = 3;
    t->VerticalSpace = 4;
    t->BoxWidth = 24;
    t->BoxHeight = 24;
    t->LeftMargin = 0;
    t->TopMargin = 4;
    // One picture per step (an image is drawn only where the list holds one of its index);
    // the current step's list has a single picture, used for every step.
    for (int i = 0; i < 7; ++i) {
        t->ilsChecked << imagemPasso(0);
        t->ilsUnChecked << imagemPasso(1);
    }
    t->ilsNormal = {imagemPasso(2)};
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    t->setFont(f);
    // The stored font colour; the show makes it black.
    t->setCorFonte(QColor(0, 0, 0x80).lighter(150));
    t->setFixedWidth(214);

    // The tree and the pages side by side with a splitter between them.
    auto* lay = static_cast<QHBoxLayout*>(pnlLocalJanelas->layout());
    lay->removeWidget(t);
    lay->removeWidget(pgePasta);
    splArvore_Pastas = new QSplitter(Qt::Horizontal, pnlLocalJanelas);
    splArvore_Pastas->setObjectName(QStringLiteral("splArvore_Pastas"));
    splArvore_Pastas->setChildrenCollapsible(false);
    // setFixedWidth(214) had set both the minimum and the maximum. These two calls lift that, so
    // the splitter can resize the tree from 120 px up.
    t->setMinimumWidth(120);
    t->setMaximumWidth(QWIDGETSIZE_MAX);
    splArvore_Pastas->addWidget(t);
    splArvore_Pastas->addWidget(pgePasta);
    splArvore_Pastas->setStretchFactor(1, 1);
    // 214 plus 565 equals the window's initial width of 779.
    splArvore_Pastas->setSizes({214, 779 - 214});
    lay->addWidget(splArvore_Pastas);
}

void TfDexPrincipal::criaPaginas()
{
    pgePasta->setUsesScrollButtons(false);
    // The tree's items match pages by position, because the tree index is set from
    // pgePasta->indexOf (OrdemPagina).
    tbsTreinamento = AdicionaPagina(QStringLiteral("tbsTreinamento"), QStringLiteral("Treinamento"));
    tbsProjetoPesquisa = AdicionaPagina(QStringLiteral("tbsProjetoPesquisa"), QStringLiteral("Projetos de pesquisa"));
    tbsOutrasAtuacoes = AdicionaPagina(QStringLiteral("tbsOutrasAtuacoes"), QStringLiteral("Outras Atuações"));
    tbsProducaoSelecionada = AdicionaPagina(QStringLiteral("tbsProducaoSelecionada"), QStringLiteral("Produção Selecionada"));
    tbsDadosAutores = AdicionaPagina(QStringLiteral("tbsDadosAutores"), QStringLiteral("Dados Autores"));
    // The stored layout: the projects step third; the show removes it.
    wztArvoreAcompanhamento->setItems({QStringLiteral("Dados curriculares"), QStringLiteral("Atividades de formação"),
                                       QStringLiteral("Coordenação de projetos"), QStringLiteral("Outras Atuações"),
                                       QStringLiteral("Produção intelectual"), QStringLiteral("Colaboradores"),
                                       QStringLiteral("Fim")});
    // Help keys for the six framed pages; tbsFim gets its own key in criaPaginaFinal.
    const std::pair<QWidget*, const char*> chaves[] = {
        {tbsInicio, "FraInicio"},          {tbsTreinamento, "FraFormacao"},         {tbsProjetoPesquisa, "FraProjeto"},
        {tbsOutrasAtuacoes, "FraOutrasAtuacoes"}, {tbsProducaoSelecionada, "FraProducao"}, {tbsDadosAutores, "FraAutores"},
    };
    for (const auto& [pagina, chave] : chaves) {
        pagina->setProperty(kPropChaveAjuda, QString::fromLatin1(chave));
        // An empty, margin-free layout that criaQuadros relies on when it adds each page's frame.
        auto* lay = new QVBoxLayout(pagina);
        lay->setContentsMargins(0, 0, 0, 0);
    }
}

// The frames of the pages, one line per page: this is the only place where a page gets its
// frame. A page whose frame is not built yet holds an empty container named after the frame.
void TfDexPrincipal::criaQuadros()
{
    // Adding the frame to the page layout parents it to the page. The pair is recorded so that
    // Quadro can find the frame from the page.
    auto poe = [this](QWidget* pagina, TDexQuadroAssistente* quadro) {
        pagina->layout()->addWidget(quadro);
        m_quadros.append({pagina, quadro});
    };
    poe(tbsInicio, new TfraInicio);
    poe(tbsTreinamento, new TfraFormacao);
    poe(tbsProjetoPesquisa, new TfraProjeto());
    poe(tbsOutrasAtuacoes, new TfraOutrasAtuacoes());
    poe(tbsProducaoSelecionada, new TfraProducao());
    poe(tbsDadosAutores, new TfraAutores());
}

// A linear search. It returns nullptr for a page without a frame, such as tbsFim, and every caller
// checks for that.
TDexQuadroAssistente* TfDexPrincipal::Quadro(QWidget* pagina) const
{
    for (const auto& [p, q] : m_quadros)
        if (p == pagina) return q;
    return nullptr;
}

void TfDexPrincipal::criaPaginaFinal()
{
    // The summary page has its own section in the guide (what "&Gerar arquivo" and "Sair" do).
    tbsFim->setProperty(kPropChaveAjuda, QStringLiteral("FimAssistente"));
    auto* lay = new QVBoxLayout(tbsFim);
    lay->setContentsMargins(4, 4, 4, 4);
    lblTituloSumario = rotulo(tbsFim, "lblTituloSumario", QStringLiteral("SUMÁRIO DAS INFORMAÇÕES A SEREM ENVIADAS AO PROGRAMA"));
    QFont negrito = lblTituloSumario->font();
    negrito.setBold(true);
    lblTituloSumario->setFont(negrito);
    lblTituloSumario->setAlignment(Qt::AlignCenter);
    lay->addWidget(lblTituloSumario);

    mmoSumario = new QPlainTextEdit(tbsFim);
    mmoSumario->setObjectName(QStringLiteral("mmoSumario"));
    mmoSumario->setReadOnly(true);
    mmoSumario->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoSumario->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(9);
    mmoSumario->setFont(mono);
    QPalette p = mmoSumario->palette();
    // The memo's background takes the palette's Light shade instead of the default base colour.
    p.setColor(QPalette::Base, p.color(QPalette::Light));
    mmoSumario->setPalette(p);
    lay->addWidget(mmoSumario, 1);

    // The final panel takes the page's width below the memo.
    delete pnlPaginaFinal->layout();
    pnlPaginaFinal->setParent(tbsFim);
    lay->addWidget(pnlPaginaFinal);
    auto* g = new QGridLayout(pnlPaginaFinal);
    lblAtencao = rotulo(pnlPaginaFinal, "lblAtencao", QStringLiteral("Atenção:"));
    lblAtencao->setFont(negrito);
    g->addWidget(lblAtencao, 0, 0, 1, 2);
    // The base's btnConfirmar becomes the page's "&Gerar arquivo", which runs btnConfirmarClick.
    btnConfirmar->setText(QStringLiteral("&Gerar arquivo"));
    AjustaBotaoBarra(btnConfirmar, 54);
    lblGerarArquivo = rotulo(pnlPaginaFinal, "lblGerarArquivo",
                             QStringLiteral("Com o botão GERAR ARQUIVO, você estará pronto para criar o arquivo a ser entregue ao "
                                            "Coordenador de seu Programa de Pós-Graduação."));
    btnDesistir->setText(QStringLiteral("Sair"));
    AjustaBotaoBarra(btnDesistir, 54);
    lblSair = rotulo(pnlPaginaFinal, "lblSair",
                     QStringLiteral("Ao SAIR, você deverá retornar mais tarde, para enviar as informações ao Coordenador do "
                                    "Programa de Pós-Graduação em que atua."));
    for (QLabel* l : {lblGerarArquivo, lblSair}) l->setWordWrap(true);
    g->addWidget(btnConfirmar, 1, 0);
    g->addWidget(lblGerarArquivo, 1, 1);
    g->addWidget(btnDesistir, 2, 0);
    g->addWidget(lblSair, 2, 1);
    g->setColumnStretch(1, 1);
}

void TfDexPrincipal::criaStatus()
{
    pnlStatus = new QFrame(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    auto* lay = new QHBoxLayout(pnlStatus);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    pnlEsqStatus = new QFrame(pnlStatus);
    pnlEsqStatus->setObjectName(QStringLiteral("pnlEsqStatus"));
    // A fixed 16 px panel to the left of the status bar.
    pnlEsqStatus->setFixedWidth(16);
    lay->addWidget(pnlEsqStatus);
    stbPrincipal = new QStatusBar(pnlStatus);
    stbPrincipal->setObjectName(QStringLiteral("stbPrincipal"));
    stbPrincipal->setSizeGripEnabled(false);
    stbPainel0 = new QLabel(stbPrincipal);
    stbPainel0->setObjectName(QStringLiteral("stbPainel0"));
    stbPainel0->setFixedWidth(120);
    stbPainel1 = new QLabel(stbPrincipal);
    stbPainel1->setObjectName(QStringLiteral("stbPainel1"));
    stbPrincipal->addWidget(stbPainel0);
    stbPrincipal->addWidget(stbPainel1, 1);
    // Without auto-fill, the Window colour that MostraDica and restauraCorStatus set on the
    // palette would not be painted.
    stbPrincipal->setAutoFillBackground(true);
    // The bar's original colour, which restauraCorStatus puts back after a hint.
    m_corStatus = stbPrincipal->palette().color(QPalette::Window);
    lay->addWidget(stbPrincipal, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(pnlStatus);
}

void TfDexPrincipal::removePassoProjetos()
{
    // The guard makes repeated shows remove the step only once. Without it, each FormShow would
    // drop another tree item.
    if (m_projetosRemovidos) return;
    m_projetosRemovidos = true;
    QStringList itens = wztArvoreAcompanhamento->Items();
    // Index 2 is "Coordenação de projetos", which leaves six items.
    itens.removeAt(2);
    wztArvoreAcompanhamento->setItems(itens);
    // The page stays (its data are still loaded and saved), invisible and last.
    const int i = pgePasta->indexOf(tbsProjetoPesquisa);
    const QString legenda = pgePasta->tabText(i);
    // Blocks currentChanged during the removal and re-adding, so AposMudarPagina never sees the
    // intermediate selections.
    const QSignalBlocker bloqueio(pgePasta);
    QWidget* atual = pgePasta->currentWidget();
    pgePasta->removeTab(i);
    // Moved to the end so the tab indices of the remaining pages match the six tree items one for
    // one.
    pgePasta->addTab(tbsProjetoPesquisa, legenda);
    pgePasta->setTabVisible(pgePasta->indexOf(tbsProjetoPesquisa), false);
    // If the projects page was current, the start page takes its place.
    pgePasta->setCurrentWidget(atual == tbsProjetoPesquisa ? tbsInicio : atual);
    wztArvoreAcompanhamento->setItemIndex(OrdemPagina(pgePasta->currentWidget()));
}

int TfDexPrincipal::OrdemPagina(QWidget* pagina) const { return pgePasta->indexOf(pagina); }

void TfDexPrincipal::FormShow()
{
    // The base show runs first. The step removal follows it, and the tree still holds seven items
    // until then.
    TfTelarAppEdicaoPastaArvore::FormShow();
    plat::HourGlass ampulheta;
    removePassoProjetos();
    // Visit marks from an earlier show are cleared.
    wztArvoreAcompanhamento->LimpaVisitados();
    const QString ano = DadosSessao[sesAnoBase].toString();
    if (m_sessao) {
        // The production data and the highest degree (its errors are not essential here).
        m_sessao->PrimeiraExibicao();
        // The first show read the co-authors of the selection it loaded.
        m_listaCoautores = m_sessao->Producao().ListaSelecionadas();
        // Each frame prepares with the session before anything is shown.
        for (const auto& [pagina, quadro] : m_quadros) quadro->PreparaExibicao(*m_sessao);
    }
    // These two frames get " em " and the base year added to their captions.
    for (QWidget* pagina : {tbsTreinamento, tbsProjetoPesquisa})
        if (TDexQuadroAssistente* q = Quadro(pagina)) q->AcrescentaLegenda(QStringLiteral(" em ") + ano);

    lblNomePesquisador->setText(QStringLiteral("Nome : ") + DadosSessao[sesNomeProfessor].toString());
    lblNomeAno->setText(QStringLiteral("Ano : ") + ano);
    lblNomeInstituicao->setText(QStringLiteral("Instituição : ") + DadosSessao[sesNomeInstituicao].toString());
    lblNomePrograma->setText(QStringLiteral("Programa : ") + DadosSessao[sesNomeCurso].toString());
    lblVersaoVitrum->setText(DadosSessao[sesVersaoHost].toString());
    lblVersaoProQuorel->setText(DadosSessao[sesVersaoModulo].toString());

    // Sair takes btnConfirma's glyph before btnConfirma is hidden and disabled.
    btnDesistir->setGlyph(btnConfirma->Glyph());
    btnCancelar->setVisible(false);
    btnCancelar->setButtonEnabled(false);
    btnConfirma->setVisible(false);
    btnConfirma->setButtonEnabled(false);
    wztArvoreAcompanhamento->setCorFonte(Qt::black);

    // A missing picture leaves the header without one.
    const QPixmap logo(Ambiente().pastaImagens + QStringLiteral("LogoTelaPrincipalDex.bmp"));
    if (!logo.isNull()) imgNORVA->setPixmap(logo);
    // The window is centred each time it is shown.
    CentralizaJanela(this, 0, 0);
    // The button reflects an errors window that may still exist from before this show.
    btnVerErros->setVisible(bool(m_janelaErros));
    // acoesDaPagina does nothing while the window is hidden, so the current page's actions are run
    // here.
    acoesDaPagina(pgePasta->currentWidget());
}

void TfDexPrincipal::AposMudarPagina(int indice)
{
    QWidget* pagina = pgePasta->widget(indice);
    // Also covers calls made during construction, before btnConfirmar exists.
    if (!pagina || !btnConfirmar) return;
    QWidget* anterior = m_paginaAnterior;
    m_paginaAnterior = pagina;
    // Only a real change notifies the frame that was left; reselecting the same page does not.
    if (anterior && anterior != pagina) {
        if (TDexQuadroAssistente* q = Quadro(anterior)) q->PaginaDeixada();
        // The co-authors' documents typed on the page are kept when it is left.
        if (anterior == tbsDadosAutores && m_sessao && m_sessao->Existe(TModulosSessao::TModulo::Producao))
            m_sessao->Producao().GuardaDocumentoCoautores();
    }
    TfTelarAppEdicaoPastaArvore::AposMudarPagina(indice);
    // The step tree shows the projects page's order only as far as it has items.
    const QVariant chave = pagina->property(kPropChaveAjuda);
    // A page without the property keeps the previous help key.
    if (chave.isValid()) m_chaveAjuda = chave.toString();
    // The final page is excluded here; FimMostrado builds its summary instead.
    if (pagina != tbsFim) acoesDaPagina(pagina);
}

void TfDexPrincipal::acoesDaPagina(QWidget* pagina)
{
    // Skipped while the window is hidden; FormShow runs it again for the current page.
    if (!pagina || !isVisible()) return;
    const QString ano = DadosSessao[sesAnoBase].toString();
    if (m_sessao && m_sessao->Existe(TModulosSessao::TModulo::Producao)) {
        TdtmDexModuloProducao& producao = m_sessao->Producao();
        // The production caption shows the current total of selected productions each time the
        // page is shown.
        if (pagina == tbsProducaoSelecionada) {
            if (TDexQuadroAssistente* q = Quadro(pagina))
                q->DefineLegenda(TituloProducaoSelecionada(ano) + QStringLiteral(" (total=")
                                 + QString::number(producao.TotalSelecionadas()) + QLatin1Char(')'));
        } else if (pagina == tbsDadosAutores) {
            plat::HourGlass ampulheta;
            // The co-authors follow the selection: they are read again when the selection
            // changed since the last time (on 10,000 productions a refresh takes 0.2 s).
            const QString lista = producao.ListaSelecionadas();
            // Refreshes when the selection changed since the last read, or when the co-author
            // table is not open.
            if (lista != m_listaCoautores || !producao.cdsAutoresDocumento.Active()) {
                // The co-author grid shows nothing while its table is rebuilt.
                plat::TControlesSuspensos suspensos(producao.cdsAutoresDocumento);
                producao.AtualizaCoautores();
                m_listaCoautores = lista;
            }
            if (producao.cdsAutoresDocumento.Active())
                AlternaOrdemIndice(producao.cdsAutoresDocumento, QStringLiteral("NME_COAUTOR"));
            if (TDexQuadroAssistente* q = Quadro(pagina))
                q->DefineLegenda(QStringLiteral("Informações dos colaboradores (total=") + QString::number(producao.TotalAutores())
                                 + QLatin1Char(')'));
        }
    }
    // The frame is told it is shown after its caption has been updated.
    if (TDexQuadroAssistente* q = Quadro(pagina)) q->PaginaMostrada();
}

void TfDexPrincipal::FimMostrado()
{
    // Returns early while the window is hidden, so no summary is built.
    if (!isVisible()) return;
    montaSumario();
}

void TfDexPrincipal::montaSumario()
{
    plat::HourGlass ampulheta;
    // With an errors window open, this first goes to the page holding the last error's control and
    // brings the window to the front.
    if (m_janelaErros) btnVerErrosClick();
    // The memo is cleared first, so without a production module the page stays empty.
    mmoSumario->clear();
    if (!m_sessao || !m_sessao->Existe(TModulosSessao::TModulo::Producao)) return;
    TdtmDexModuloProducao& producao = m_sessao->Producao();
    QList<TLinhaIndicador> indicadores;
    TtkvDataSet& ind = producao.dstDataSetIndicadores;
    // Opens the indicators query with the session's id and year filters.
    AbreConsultaSessao(ind, csNROID | csAno, 1);
    // Closes the query on every exit, including an exception thrown while reading a field.
    struct Fecha {
        TtkvDataSet& d;
        ~Fecha() { d.Close(); }
    } fecha{ind};
    for (ind.First(); !ind.Eof(); ind.Next()) {
        TLinhaIndicador l;
        l.nivel2 = ind.FieldByName(QStringLiteral("Nivel2")).AsString();
        l.nivel3 = ind.FieldByName(QStringLiteral("Nivel3")).AsString();
        l.tipo = ind.FieldByName(QStringLiteral("TPO_Producao")).AsString();
        l.total = ind.FieldByName(QStringLiteral("Total")).AsVariant().toDouble();
        indicadores << l;
    }
    // With the co-author table closed, the collaborators count is 0.
    const int colaboradores = producao.cdsAutoresDocumento.Active() ? producao.cdsAutoresDocumento.RecordCount() : 0;
    mmoSumario->setPlainText(
        LinhasSumario(colaboradores, DadosSessao[sesAnoBase].toString(), producao.TotalSelecionadas(), indicadores)
            .join(QLatin1Char('\n')));
}

// Searches the main module's queries, then the clones, then the production tables. Names compare
// case-insensitively, the first match wins, and nullptr means none was found.
plat::TDataSet* TfDexPrincipal::tabelaDoModulo(const QString& nome) const
{
    if (!m_sessao) return nullptr;
    for (TtkvDataSet* c : m_sessao->Principal().Consultas())
        if (c->Name().compare(nome, Qt::CaseInsensitive) == 0) return c;
    if (m_sessao->Existe(TModulosSessao::TModulo::Clones))
        if (plat::TClientDataSet* t = m_sessao->Clones().TabelaPorNome(nome)) return t;
    if (m_sessao->Existe(TModulosSessao::TModulo::Producao))
        for (plat::TClientDataSet* t : m_sessao->Producao().Tabelas())
            if (t->Name().compare(nome, Qt::CaseInsensitive) == 0) return t;
    return nullptr;
}

void TfDexPrincipal::btnConfirmaClick(QObject*)
{
    // Jumps to the final page instead of closing.
    SelecionaPagina(pgePasta->indexOf(tbsFim));
}

void TfDexPrincipal::btnConfirmarClick(QObject*)
{
    if (m_janelaErros) {
        // Only one errors window: while it exists it is brought to the front.
        m_janelaErros->show();
        m_janelaErros->raise();
        m_janelaErros->activateWindow();
        return;
    }
    try {
        if (!m_sessao) throw plat::Exception(QStringLiteral("A sessão não está aberta."));
        // Creating the window loads the catalogue afresh, saves the session and runs the check.
        m_sessao->Erros().cdsMensagemErros.Close();
        auto* janela = new TfDexErrosAvisos(m_sessao->Erros(), &m_navegacao, this);
        // The window deletes itself when closed. Its destroyed handler then hides "Ver erros" and
        // clears the marked controls.
        janela->setAttribute(Qt::WA_DeleteOnClose);
        m_janelaErros = janela;
        connect(janela, &QObject::destroyed, this, [this] {
            btnVerErros->setVisible(false);
            // Without the errors window no control stays marked as an error's place.
            m_navegacao.Esquece();
        });
        janela->show();
        // Only a check that ran and found no errors leaves m_errosEncontrados false.
        m_errosEncontrados = janela->TotalErros() > 0;
    } catch (...) {
        // A check that cannot run is never taken as "no errors".
        m_errosEncontrados = true;
        MensagemDlgDetalhes(QStringLiteral("Não foi possível verificar os erros das informações. O arquivo não será gerado."),
                            tmError, {bmOK}, 0, plat::currentExceptionText(std::current_exception()), false);
    }
    if (!m_errosEncontrados) {
        // Closing it also deletes it, which runs the destroyed handler before the window ends with
        // mrOk.
        if (m_janelaErros) m_janelaErros->close();
        // The report page in the session folder matches the file about to be written.
        if (Visualizador) Visualizador(false);
        if (m_sessao) m_sessao->Principal().AtualizaDataCurriculo();
        FechaComResultado(mrOk);
        return;
    }
    // With errors, the button is shown and the errors window stays in front for the professor to
    // work through.
    btnVerErros->setVisible(bool(m_janelaErros));
    if (m_janelaErros) {
        m_janelaErros->raise();
        m_janelaErros->activateWindow();
    }
}

void TfDexPrincipal::btnDesistirClick(QObject*)
{
    // The help file is cleared before the wizard closes with mrCancel.
    plat::Application::setHelpFile(QString());
    FechaComResultado(mrCancel);
}

void TfDexPrincipal::btnVisualizarClick()
{
    // The current frame's unsaved edits are stored first, so the viewer sees them.
    if (TDexQuadroAssistente* q = Quadro(pgePasta->currentWidget())) q->GuardaPendencias();
    if (m_sessao) {
        plat::HourGlass ampulheta;
        // Co-authors are refreshed and the tables written, so the viewer reads current data.
        m_sessao->Producao().AtualizaCoautores();
        m_sessao->GravaTabelasSessao();
    }
    if (Visualizador) Visualizador(true);
}

void TfDexPrincipal::btnVerErrosClick()
{
    if (QWidget* controle = m_navegacao.UltimoControle()) {
        // Finds the page that contains the last error's control and switches to it, so the control
        // is visible before VerErros runs.
        for (int i = 0; i < pgePasta->count(); ++i)
            if (pgePasta->widget(i)->isAncestorOf(controle)) {
                if (pgePasta->currentIndex() != i) SelecionaPagina(i);
                break;
            }
        m_navegacao.VerErros();
    }
    if (m_janelaErros) {
        m_janelaErros->show();
        m_janelaErros->raise();
        m_janelaErros->activateWindow();
    }
}

void TfDexPrincipal::AjudaF1()
{
    // The key is consumed; the focus goes to the current page.
    if (QWidget* p = pgePasta->currentWidget()) p->setFocus(Qt::OtherFocusReason);
    // AjudaPalavraChave runs after the focus moves to the current page.
    AjudaPalavraChave();
}

bool TfDexPrincipal::EncerraSessao(QString* motivo)
{
    // The hourglass stays up until the saving and the packing are done.
    plat::HourGlass ampulheta;
    // Whatever way the wizard ended, what the professor did is in the session's files before
    // they are packed: "Sair" promises he can come back to it.
    if (m_sessao) {
        try {
            if (TDexQuadroAssistente* q = Quadro(pgePasta->currentWidget())) q->GuardaPendencias();
        } catch (...) {
            // A row the page could not store stays out; the rest is saved.
        }
        try {
            m_sessao->GravaTabelasSessao();
        } catch (...) {
            // The tables already on disk are packed all the same.
        }
    }
    // The old backup is replaced only by a complete new one; a failed packing keeps the
    // session folder as it is.
    return EncerraArquivosSessao(motivo);
}

QString TfDexPrincipal::EmailProfessor() const
{
    // A line edit named edtEmail anywhere in the window wins, so typed text is used even if it is
    // not saved yet.
    if (auto* e = findChild<QLineEdit*>(QStringLiteral("edtEmail"))) return e->text();
    if (!m_sessao) return QString();
    TtkvDataSet& p = m_sessao->Principal().dstPesquisador;
    // A closed or empty researcher table, or one without TXT_EMAIL, gives an empty address.
    if (!p.Active() || p.IsEmpty()) return QString();
    const plat::TField* f = p.FindField(QStringLiteral("TXT_EMAIL"));
    return f ? f->AsString() : QString();
}

void TfDexPrincipal::MostraDica(const QString& dica)
{
    stbPainel1->setText(dica);
    // An empty hint stops the timer and restores the bar's colour at once.
    if (dica.isEmpty()) {
        timPanelHint.stop();
        restauraCorStatus();
        return;
    }
    QPalette p = stbPrincipal->palette();
    p.setColor(QPalette::Window, kCorDica);
    stbPrincipal->setPalette(p);
    // Restarting the single shot keeps the tint for 1.2 s after this hint.
    timPanelHint.start();
}

void TfDexPrincipal::restauraCorStatus()
{
    QPalette p = stbPrincipal->palette();
    p.setColor(QPalette::Window, m_corStatus);
    stbPrincipal->setPalette(p);
}

bool TfDexPrincipal::eventFilter(QObject* o, QEvent* e)
{
    // While this window is active, the hint of the control under the pointer goes to the
    // status bar (a control without one passes on its parent's).
    if (e->type() == QEvent::Enter && isActiveWindow()) {
        // Only widgets of this window count; Enter events from other windows are ignored.
        if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == this) {
            QString dica;
            // Walks up the parents until one has a tooltip or the window is reached. An empty
            // result clears the hint.
            for (QWidget* c = w; c && c != this && dica.isEmpty(); c = c->parentWidget()) dica = c->toolTip();
            MostraDica(dica);
        }
    }
    // The event is always passed on, so the filter never consumes it.
    return TfTelarAppEdicaoPastaArvore::eventFilter(o, e);
}

void TfDexPrincipal::changeEvent(QEvent* e)
{
    // "Ver erros" is there only while the errors window exists.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && btnVerErros) btnVerErros->setVisible(bool(m_janelaErros));
    TfTelarAppEdicaoPastaArvore::changeEvent(e);
}
