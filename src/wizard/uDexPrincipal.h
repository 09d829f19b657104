#pragma once
// TfDexPrincipal: the wizard in which the professor reviews and completes the session's data
// before the delivery file is generated.
//
// A header with who, which programme and which year; the step tree beside a page control
// without tabs holding one frame per step (identification, training, other activities,
// production, co-authors, summary; the projects page stays in the window, invisible and last,
// without a tree item); a button bar that moves between steps, previews the data (the viewer
// library), brings back the errors window and gives help and tips.
//
// The window ends with OK only through "&Gerar arquivo" when the check finds no error; every
// other way out ("Sair") is a cancellation. A check that cannot run counts as errors present:
// the window stays open and shows the failure with its details. After the run, EncerraSessao
// packs the session folder into its backup (the old backup is replaced only by a complete new
// one) and removes the folder.
//
// The window reads and edits the session only through the session object it is given; the run
// creates it behind the opening window and frees it in the cleanup (it is not freed on close).
#include "framework/uTelarAppEdicaoPastaArvore.h"
#include "validation/uDexErrosAvisos.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class TDexQuadroAssistente;
class TModulosSessao;

// One row of the production totals of the summary (the indicator query).
struct TLinhaIndicador {
    QString nivel2, nivel3;   // empty when null
    QString tipo;             // TPO_Producao
    double total = 0;         // Total (the query gives a floating-point count)
};

// The summary's lines, the empty first line included. Counts are rounded to the nearest
// integer before they are written.
QStringList LinhasSumario(int colaboradores, const QString& ano, int selecionadas, const QList<TLinhaIndicador>& indicadores);
// Format("Produção intelectual de %s selecionada ", [ano]).
QString TituloProducaoSelecionada(const QString& ano);

class TfDexPrincipal : public TfTelarAppEdicaoPastaArvore {
    Q_OBJECT
public:
    // `sessao` may be null only for windows that never show data (the tree and buttons alone).
    explicit TfDexPrincipal(TModulosSessao* sessao, QWidget* parent = nullptr);
    ~TfDexPrincipal() override;

    // ---- Header ----
    QFrame* pnlConteudoTela = nullptr;
    QLabel* imgNORVA = nullptr;
    QLabel *lblNomePesquisador = nullptr, *lblNomeAno = nullptr, *lblNomeInstituicao = nullptr, *lblNomePrograma = nullptr;
    QLabel *lblNumeroVersaoVitrum = nullptr, *lblVersaoVitrum = nullptr;
    QLabel *lblNumeroVersaoProQuorel = nullptr, *lblVersaoProQuorel = nullptr;
    QSplitter* splArvore_Pastas = nullptr;

    // ---- Pages (tbsInicio and tbsFim come from the base) ----
    QWidget* tbsTreinamento = nullptr;
    QWidget* tbsProjetoPesquisa = nullptr;
    QWidget* tbsOutrasAtuacoes = nullptr;
    QWidget* tbsProducaoSelecionada = nullptr;
    QWidget* tbsDadosAutores = nullptr;
    // The frame of each page (null when the page has none).
    TDexQuadroAssistente* Quadro(QWidget* pagina) const;

    // ---- Summary page ----
    QLabel* lblTituloSumario = nullptr;
    QPlainTextEdit* mmoSumario = nullptr;
    QLabel* lblAtencao = nullptr;
    QLabel* lblGerarArquivo = nullptr;
    QLabel* lblSair = nullptr;

    // ---- Bar and status ----
    TtkvButton* btnVisualizar = nullptr;
    TtkvButton* btnVerErros = nullptr;
    QFrame* pnlStatus = nullptr;
    QStatusBar* stbPrincipal = nullptr;
    QLabel* stbPainel0 = nullptr;     // panel 0
    QLabel* stbPainel1 = nullptr;     // panel 1: the hints
    QFrame* pnlEsqStatus = nullptr;
    QTimer timPanelHint;

    // ---- Operations ----
    // The session close: the whole session saved, the tables folder's shared tables deleted,
    // the session folder packed into its backup and, when that succeeded, removed. True when
    // the backup was written.
    bool EncerraSessao(QString* motivo = nullptr);
    // The professor's contact address handed to the file generation: the identification
    // page's e-mail field (the CV's TXT_EMAIL).
    QString EmailProfessor() const;
    // The errors window while it exists.
    TfDexErrosAvisos* JanelaErros() const { return m_janelaErros; }
    // Whether the last completed check found errors (or could not run).
    bool ErrosEncontrados() const { return m_errosEncontrados; }
    // The help keyword of the current page ("FraInicio"...).
    QString PalavraChaveAjuda() const override { return m_chaveAjuda; }
    // Writes an application hint into status panel 1 (what the hint machinery calls).
    void MostraDica(const QString& dica);
    // The page order of a page (its place among the visible steps; the projects page 6).
    int OrdemPagina(QWidget* pagina) const;

    // The viewer call (ChamaVisualizador by default); tests replace it.
    std::function<void(bool MostraResultado)> Visualizador;

    // ---- Handlers ----
    void btnConfirmarClick(QObject* sender) override;   // "&Gerar arquivo"
    void btnDesistirClick(QObject* sender) override;    // "Sair"
    void btnConfirmaClick(QObject* sender) override;    // "&Concluir"
    void btnVisualizarClick();
    void btnVerErrosClick();
    void AjudaF1() override;

protected:
    void FormShow() override;
    void AposMudarPagina(int indice) override;
    void FimMostrado() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void criaCabecalho();
    void criaPaginas();
    void criaQuadros();
    void criaPaginaFinal();
    void criaStatus();
    void configuraArvore();
    void removePassoProjetos();
    void montaSumario();
    void acoesDaPagina(QWidget* pagina);
    void restauraCorStatus();
    plat::TDataSet* tabelaDoModulo(const QString& nome) const;

    TModulosSessao* m_sessao = nullptr;
    QList<QPair<QWidget*, TDexQuadroAssistente*>> m_quadros;
    QPointer<TfDexErrosAvisos> m_janelaErros;
    TNavegacaoErrosPadrao m_navegacao;
    bool m_errosEncontrados = false;
    bool m_projetosRemovidos = false;
    QPointer<QWidget> m_paginaAnterior;
    QString m_chaveAjuda;
    QString m_listaCoautores;   // the selection the co-authors were last read for
    QColor m_corStatus;
};

// The module-wide reference: the wizard while it exists.
extern TfDexPrincipal* fDexPrincipal;
