#pragma once
// TtkvDBGrid: the data grid of every list the professor edits in the wizard, and its caption
// bar TtkvDBGridCaption.
//
// The grid is driven by the pointer: the row under the pointer becomes the dataset's current
// record (pointer tracking), a flat bar marks it, small edit and delete buttons sit at its
// right end and a new-item bar below the last row adds a record. The grid never changes data
// on its own: each action fires an event (OnSelect, OnEdit, OnDelete, OnInsert, OnFilter)
// and the page decides. Keyboard use works alike: the arrows, page keys, home and end move
// the current record and the bar with it; Enter selects the current row (posts a row being
// edited), Escape cancels an edit, Ctrl+Delete is the delete button.
//
// The selected key is the CamposChaves values of the last selected row (a click on the bar
// or a row button, Enter, or any change of the dataset's state: post, cancel, the start of an
// edit or insert); with default drawing off and no drawing handler, the rows carrying it are
// painted in CorSelecao. Opening the data clears it.
//
//   TtkvDBGrid grid(pagina);
//   grid.setObjectName("grdProjetosPesquisa");
//   grid.SetDataSource(&dsrProjetos);
//   grid.SetColunas({TtkvColunaGrade::Campo("TXT_NOME_PROJETO", "Nome do projeto", 320)});
//   grid.SetCamposChaves("NRO_ID_TARQ;SEQ_ATIVIDADE;SEQ_FUNCAO_ATIV;SEQ_PROJETO");
//   grid.SetGridButtons(ggoEdit | ggoDelete | ggoInsert);
//   grid.OnEdit = [&](TtkvDBGrid&) { abreProjeto(); };
//   caption.SetGrid(&grid);        // TtkvDBGridCaption above it
//
// Child widgets (object names): the row bar "btnBarraLinha", the row buttons "btnEditar"
// and "btnApagar", the new-item bar "pnlNovoItem" with its button "btnNovoItem", the hint
// windows "dicaLinha" and "dicaCelula".
#include "components/utkvDBGridModelo.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

class TtkvDBGrid;
class TtkvDBGridCaption;
class TtkvDelegateGrade;

enum TtkvGridButton : unsigned { ggoEdit = 1, ggoDelete = 2, ggoInsert = 4, ggoFilter = 8 };
using TtkvGridButtons = unsigned;
enum TtkvGridMessageSelect { ggsInsert, ggsSelect };

// Options of the platform grid the pages set.
enum TtkvGridOption : unsigned {
    dgEditing = 1, dgTitles = 2, dgIndicator = 4, dgColumnResize = 8, dgColLines = 16,
    dgRowLines = 32, dgTabs = 64, dgRowSelect = 128, dgAlwaysShowSelection = 256,
    dgConfirmDelete = 512,   // kept for the pages' settings: deleting is the page's (OnDelete)
};
using TtkvGridOptions = unsigned;
inline constexpr TtkvGridOptions kOpcoesPadraoGrade =
    dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgConfirmDelete;

// The row actions of the bar and the two row buttons.
enum class TtkvAcaoLinha { Selecionar, Editar, Apagar };

// A field's edit mask as the cell editor's input mask. The field's form is "999\.999\.999\-99;0;_":
// 9 an optional digit, 0 a required one, L a letter, A a letter or digit, a backslash before a
// literal; then whether the literals are stored (0: no) and the blank character.
struct TMascaraEdicao {
    QString mascaraQt;          // QLineEdit::setInputMask
    bool gravaLiterais = true;
    bool Vazia() const { return mascaraQt.isEmpty(); }
    static TMascaraEdicao DaMascara(const QString& mascaraCampo);
    // The editor's text as the field stores it: without the literals when they are not stored.
    QString TextoGravado(const QString& textoEditor) const;
    QStringList posicoes;       // per position of the mask: "" for an input, else the literal
};

// The named pictures of the grids (BTNNOVO, BTNEDITA, BTNEXCLUI, BTNCONFIRMA, BTNCANCELA,
// BTNFILTRA, TTKVDBGRIDSELECT_*): the library's picture when it has one, else drawn here.
QPixmap GlyphGrade(const QString& nome);

// The new-item bar's flat button: the BTNNOVO glyph and a blue text, indented to the first
// data column.
class TtkvBotaoNovo : public QAbstractButton {
    Q_OBJECT
public:
    explicit TtkvBotaoNovo(QWidget* parent = nullptr);
    void SetRecuo(int pixels) { m_recuo = pixels; update(); }
    int Recuo() const { return m_recuo; }
protected:
    void paintEvent(QPaintEvent*) override;
private:
    int m_recuo = 0;
};

// The row bar: a flat, transparent button over the current row.
class TtkvBarraLinha : public QAbstractButton {
    Q_OBJECT
public:
    explicit TtkvBarraLinha(QWidget* parent = nullptr);
signals:
    void botaoDireito(const QPoint& posicao);   // a press of the right button alone
protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
};

class TtkvDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TtkvDBGrid(QWidget* parent = nullptr);
    ~TtkvDBGrid() override;

    // ---- Data ----
    void SetDataSource(plat::TDataSource* fonte);
    plat::TDataSource* DataSource() const { return m_modelo.DataSource(); }
    plat::TDataSet* DataSet() const { return m_modelo.DataSetAtual(); }
    TtkvModeloDataSet& Modelo() { return m_modelo; }
    void SetColunas(std::vector<TtkvColunaGrade> colunas);
    int ColunaCount() const { return m_modelo.ColunaCount(); }
    const TtkvColunaGrade& Coluna(int i) const { return m_modelo.Coluna(i); }
    TtkvColunaGrade& Coluna(int i) { return m_modelo.Coluna(i); }

    // ---- Published properties ----
    QString CamposChaves() const { return m_camposChaves.join(QLatin1Char(';')); }
    void SetCamposChaves(const QString& campos);
    QColor CorSelecao() const { return m_corSelecao; }
    void SetCorSelecao(const QColor& cor);
    TtkvGridButtons GridButtons() const { return m_botoes; }
    void SetGridButtons(TtkvGridButtons botoes);
    bool Habilitado() const { return m_habilitado; }
    void SetHabilitado(bool v);
    bool HasHighlight() const { return m_realce; }
    void SetHasHighlight(bool v);
    QWidget* Caption() const { return m_caption; }
    void SetCaption(QWidget* painel);          // a TtkvDBGridCaption links both ways
    QString CaptionNovo() const { return m_captionNovo; }
    void SetCaptionNovo(const QString& texto);
    TtkvGridMessageSelect enmMessageSelect() const { return m_mensagemNovo; }
    void SetEnmMessageSelect(TtkvGridMessageSelect m);
    bool EditaEmGrid() const { return m_editaEmGrid; }
    void SetEditaEmGrid(bool v);
    bool ShowColHint() const { return m_dicaColuna; }
    void SetShowColHint(bool v) { m_dicaColuna = v; if (!v) EscondeDicaCelula(); }
    bool ColHintAbaixo() const { return m_dicaAbaixo; }
    void SetColHintAbaixo(bool v) { m_dicaAbaixo = v; }
    QString MsgEmptyDataSet() const { return m_msgVazio; }
    void SetMsgEmptyDataSet(const QString& m) { m_msgVazio = m; }
    TtkvGridOptions Options() const { return m_opcoes; }
    void SetOptions(TtkvGridOptions o);
    bool DefaultDrawing() const { return m_desenhoPadrao; }
    void SetDefaultDrawing(bool v) { m_desenhoPadrao = v; viewport()->update(); }

    // ---- Events ----
    using TEvento = std::function<void(TtkvDBGrid&)>;
    TEvento OnEdit, OnDelete, OnSelect, OnInsert, OnFilter;
    TEvento OnChangeRecord;              // the selected key changed
    TEvento OnColWidthsChanged;
    // The row bar moved to another row: the bar, the keys held, the bar's top, the cell's left.
    std::function<void(TtkvDBGrid&, QAbstractButton* barra, Qt::KeyboardModifiers, int topo, int esquerda)>
        OnSelectChange;
    // The text of the row hint for a column (empty: no hint).
    std::function<void(TtkvDBGrid&, int coluna, QString& texto)> evtGridHintEvent;
    // A click on a column title (the page sorts; the grid does not).
    std::function<void(TtkvDBGrid&, int coluna)> OnTitleClick;
    // Drawing of a cell. With DefaultDrawing the grid draws first and the handler draws over;
    // without it only the handler draws (DefaultDrawColumnCell draws the standard cell).
    std::function<void(TtkvDBGrid&, QPainter&, const QRect&, int linha, int coluna, bool realcada)>
        OnDrawColumnCell;
    void DefaultDrawColumnCell(QPainter& p, const QRect& r, int linha, int coluna);

    // ---- Selection ----
    const QVariantList& ChaveSelecionada() const { return m_chave; }
    void LimpaSelecao();
    // The selected key := the current row's key; OnChangeRecord; repaint.
    void SelecionaLinhaAtual();
    // Whether a view row carries the selected key.
    bool LinhaSelecionada(int linha) const;

    // ---- Row actions ----
    // What a click on the bar (Selecionar), the edit or the delete button does, for the view
    // row `linha` and column `coluna` under the pointer (-1: the current ones).
    void AcaoLinha(TtkvAcaoLinha acao, int linha = -1, int coluna = -1);
    // A pending edit or insert is posted when any field of the row holds a value and
    // cancelled when all are empty (AutoInc numbers do not count).
    void AcertaEdicaoPendente();
    // The new-item bar's click.
    void Inclui();

    // ---- Row hint ----
    // The text laid out for a width: a line break before each character at which the line
    // would grow wider than `largura`; "\r" (and "\n") break too.
    static QString QuebraTextoDica(const QString& texto, const QFontMetrics& fm, int largura);
    // How long a hint of that (laid-out) text stays: characters x 30 + 2000 ms.
    static int DuracaoDica(const QString& textoQuebrado);
    void MostraDicaLinha(int coluna);
    void EscondeDicaLinha();
    void EscondeDicaCelula();

    // ---- Children (tests and pages) ----
    TtkvBarraLinha* BarraLinha() const { return m_barra; }
    QToolButton* BotaoEditar() const { return m_btnEditar; }
    QToolButton* BotaoApagar() const { return m_btnApagar; }
    QFrame* PainelNovo() const { return m_pnlNovo; }
    QAbstractButton* BotaoNovo() const { return m_btnNovo; }
    QLabel* DicaLinha() const { return m_dicaLinha; }
    QLabel* DicaCelula() const { return m_dicaCelula; }
    QTimer& TimerDicaLinha() { return m_timerDica; }
    // The pixel rectangle (viewport) of a view row over the data columns; empty when hidden.
    QRect RetanguloLinha(int linha) const;
    int LinhaEm(const QPoint& posViewport) const { return rowAt(posViewport.y()); }
    // Whole rows that fit above the new-item bar (the page of page up and page down).
    int LinhasPorPagina() const;

    // Recomputes bar, buttons and new-item bar (called on every change that moves them).
    void PosicionaControles();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
public:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
private:

private:
    friend class TtkvDBGridCaption;
    friend class TtkvDelegateGrade;
    void sincronizaLinhaAtual(int linha);
    void aoMudarEstado();
    void aoMudarAtivo(bool ativo);
    void moveParaLinha(int linha, bool peloTeclado);
    void rastreiaPonteiro(const QPoint& posViewport, Qt::KeyboardModifiers mods);
    void atualizaDicaCelula(const QPoint& posViewport);
    void aplicaEstiloBotoes();
    void mostraErro(const QString& texto);
    bool editando() const;
    bool carregando() const;
    int alturaLinha() const;
    int primeiraColunaVisivel() const;
    int ultimaColunaVisivel() const;
    int alturaNovo() const;
    void captionDestruida();
    void acompanhaCaption();
    void ponteiroParaLinha(int linha);
    void aplicaColunas();
    void fechaEditor(bool grava);
    int colunaEm(int xViewport) const;
    bool navega(QKeyEvent* e);

    TtkvModeloDataSet m_modelo;
    TtkvDelegateGrade* m_delegate = nullptr;
    TtkvBarraLinha* m_barra = nullptr;
    QToolButton* m_btnEditar = nullptr;
    QToolButton* m_btnApagar = nullptr;
    QFrame* m_pnlNovo = nullptr;
    TtkvBotaoNovo* m_btnNovo = nullptr;
    QLabel* m_dicaLinha = nullptr;
    QLabel* m_dicaCelula = nullptr;
    QTimer m_timerDica;
    QPersistentModelIndex m_celulaDica;
    QPointer<QWidget> m_editor;          // the open cell editor

    QStringList m_camposChaves;
    QColor m_corSelecao;
    TtkvGridButtons m_botoes = 0;
    bool m_habilitado = true;
    bool m_realce = true;
    QPointer<QWidget> m_caption;
    QString m_captionNovo;
    TtkvGridMessageSelect m_mensagemNovo = ggsInsert;
    bool m_editaEmGrid = false;
    bool m_dicaColuna = true;
    bool m_dicaAbaixo = false;
    QString m_msgVazio;
    TtkvGridOptions m_opcoes = kOpcoesPadraoGrade;
    bool m_desenhoPadrao = true;

    QVariantList m_chave;
    bool m_temChave = false;
    bool m_sincronizando = false;
    bool m_emAcao = false;
    bool m_movendoPeloTeclado = false;
    int m_linhaBarra = -1;
    bool m_estiloConfirma = false;
    bool m_aplicandoColunas = false;
};

// The caption bar above a grid: a bold caption and, while linked to a grid with ggoFilter,
// the filter button "btnFiltrar" at its right end that fires the grid's OnFilter.
class TtkvDBGridCaption : public QFrame {
    Q_OBJECT
public:
    explicit TtkvDBGridCaption(QWidget* parent = nullptr);
    ~TtkvDBGridCaption() override;

    QString Caption() const;
    void SetCaption(const QString& texto);
    TtkvDBGrid* Grid() const { return m_grid; }
    void SetGrid(TtkvDBGrid* grid);
    QLabel* Rotulo() const { return m_rotulo; }
    QToolButton* BotaoFiltro() const { return m_btnFiltro; }
    // Places the bar directly above its grid, with the grid's left and width (not when a
    // layout manages it), and shows the filter button when the grid asks for it.
    void Acompanha();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TtkvDBGrid;
    QLabel* m_rotulo = nullptr;
    QToolButton* m_btnFiltro = nullptr;
    QPointer<TtkvDBGrid> m_grid;
};
