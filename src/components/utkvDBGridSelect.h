#pragma once
// TtkvDBGridSelect: the action grid of the ordered-list editor (TtkvGridOrder). Its bar and
// buttons are painted, not child widgets: the row bar over the data columns of the row under
// the pointer, the edit and delete buttons (22 pixels) just right of the columns while
// browsing, confirm and cancel in their place while the row is edited or inserted, and an
// 18-pixel new-item bar under the last row.
//
// A painted button shows a raised edge under the pointer and a sunken one while pressed; it
// fires when the button is released over it (the grid enabled), and a press on it never
// reaches the grid below. Each action fires its event first; unless the handler says it
// handled it, the grid does the standard thing:
//
//   new-item bar   evtOnInsertClick   append a row
//   edit           evtOnEditClick     edit (the row under the bar becomes current first)
//   delete         evtOnDeleteClick   delete the row (idem), when the table has one
//   confirm        evtOnConfirmClick  post when editing or inserting
//   cancel         evtOnCancelClick   cancel
//   row bar        evtOnSelectClick
//
// With bolCustomEdit, while a row is edited or inserted, each column's EditControl stands
// over the current row's cell inside a borderless cell panel ("pnlCelula" + column), the first
// one takes the focus and Tab no longer stops on the grid; in browse state they hide again.
#include "components/utkvDBGridModelo.h"

#include <QFrame>
#include <QTableView>

#include <functional>
#include <vector>

enum TtkvGridSelectMessageKind { gskInsert, gskSelect };

class TtkvDBGridSelect : public QTableView {
    Q_OBJECT
public:
    // The painted parts.
    enum class Parte { Nenhuma, Barra, Editar, Apagar, Confirmar, Cancelar, Novo };

    explicit TtkvDBGridSelect(QWidget* parent = nullptr);
    ~TtkvDBGridSelect() override;

    // ---- Data ----
    void SetDataSource(plat::TDataSource* fonte);
    plat::TDataSet* DataSet() const { return m_modelo.DataSetAtual(); }
    TtkvModeloDataSet& Modelo() { return m_modelo; }
    void SetColunas(std::vector<TtkvColunaGrade> colunas);
    int ColunaCount() const { return m_modelo.ColunaCount(); }
    TtkvColunaGrade& Coluna(int i) { return m_modelo.Coluna(i); }

    // ---- Published properties ----
    bool bolSizebleRows() const { return m_linhasRedimensionaveis; }
    void SetBolSizebleRows(bool v);
    int numMaxLinesInRow() const { return m_maxLinhas; }
    void SetNumMaxLinesInRow(int n);
    QString strDataField() const { return m_campoDica; }
    void SetStrDataField(const QString& campo) { m_campoDica = campo; }
    bool bolCustomEdit() const { return m_edicaoPropria; }
    void SetBolCustomEdit(bool v);
    bool bolDoHighlight() const { return m_realce; }
    void SetBolDoHighlight(bool v) { m_realce = v; viewport()->update(); }
    TtkvGridSelectMessageKind enmMessageKind() const { return m_tipoMensagem; }
    void SetEnmMessageKind(TtkvGridSelectMessageKind k) { m_tipoMensagem = k; viewport()->update(); }
    bool bolInsertButtonVisible() const { return m_verNovo; }
    void SetBolInsertButtonVisible(bool v);
    bool bolEditButtonVisible() const { return m_verEditar; }
    void SetBolEditButtonVisible(bool v) { m_verEditar = v; viewport()->update(); }
    bool bolDeleteButtonVisible() const { return m_verApagar; }
    void SetBolDeleteButtonVisible(bool v) { m_verApagar = v; viewport()->update(); }
    bool bolConfirmButtonVisible() const { return m_verConfirmar; }
    void SetBolConfirmButtonVisible(bool v) { m_verConfirmar = v; viewport()->update(); }
    bool bolCancelButtonVisible() const { return m_verCancelar; }
    void SetBolCancelButtonVisible(bool v) { m_verCancelar = v; viewport()->update(); }

    // ---- Events (set handled to stop the standard action) ----
    using TEventoClique = std::function<void(TtkvDBGridSelect&, bool& handled)>;
    TEventoClique evtOnSelectClick, evtOnInsertClick, evtOnEditClick, evtOnDeleteClick, evtOnConfirmClick,
        evtOnCancelClick;
    std::function<void(TtkvDBGridSelect&, const QRect& barra)> evtOnSelectMove;

    // ---- Painted parts ----
    Parte ParteEm(const QPoint& posViewport) const;
    QRect RetanguloParte(Parte p) const;     // viewport coordinates; empty when not shown
    int LinhaBarra() const { return m_linhaBarra; }
    // What releasing the mouse over a part does.
    void Aciona(Parte p);
    QString TextoNovo() const;
    // The panel that holds a column's edit control (null without one).
    QFrame* PainelCelula(int coluna) const;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TtkvDelegateSelect;
    void sincronizaLinhaAtual(int linha);
    void aoMudarEstado();
    void moveBarra(int linha);
    void posicionaControles();
    void carregaControles();
    void gravaControle(int coluna);
    void mostraErro(const QString& texto);
    void avisaErroPintura(const QString& texto);
    void ponteiroNaBarra();
    bool editando() const;
    int ultimaColunaVisivel() const;
    int primeiraColunaVisivel() const;
    QRect retanguloBarra(int linha) const;
    void pintaBotao(QPainter& p, const QRect& r, const QString& imagem, Parte parte) const;
    void aplicaAlturaLinhas();

    TtkvModeloDataSet m_modelo;
    int m_linhaBarra = -1;
    Parte m_sobre = Parte::Nenhuma;
    Parte m_pressionada = Parte::Nenhuma;
    bool m_linhasRedimensionaveis = false;
    int m_maxLinhas = 1;
    QString m_campoDica;
    bool m_edicaoPropria = true;
    bool m_realce = true;
    TtkvGridSelectMessageKind m_tipoMensagem = gskInsert;
    bool m_verNovo = true, m_verEditar = true, m_verApagar = true, m_verConfirmar = true, m_verCancelar = true;
    bool m_sincronizando = false;
    bool m_carregando = false;
    bool m_emAcao = false;
    std::vector<QFrame*> m_paineis;   // by column
    QString m_ultimoErroPintura;
};
