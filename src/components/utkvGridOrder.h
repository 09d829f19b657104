#pragma once
// TtkvGridOrder: the ordered-list editor (a frame), base of the project-team editor. A list
// kept by the reference-data service (data kind + key, e.g. kind 1 and the project's key for
// a project team) is read into the in-memory table dstCGridData, edited in the action grid
// dbgCGridSelect and written back through uptCGridData (TtkvUpdateSQL) in one transaction:
//
//   TtkvGridOrder equipe(janela);
//   equipe.SetTitulo(" Equipe");
//   equipe.dbgCGridSelect()->SetColunas({...});     // column i shows field i after a load
//   equipe.SetTipoDados(1);
//   equipe.SetChave({nroId, seqAtividade, seqFuncao, seqProjeto});
//   equipe.Carrega();                                 // ListaElementos of the service
//   ...                                               // edits in the grid
//   equipe.Confirma();   // GravaElemento for each changed row, all or nothing
//   equipe.Descarta();   // or: every change since the last load or confirm undone
//
// The list's first field is the order field (1, 2, 3, ... as shown, renumbered after a load
// and after each delete) and "CODE" identifies an item. Up and down swap the current item
// with its neighbour.
//
// Children (object names): pnlCTitulo, pnlCLateral with btnCSobe and btnCDesce,
// dbgCGridSelect.
#include "components/utkvDBGridSelect.h"
#include "cvdb/utkvUpdateSQL.h"
#include "platform/ClientDataSet.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVariantList>

class TtkvGridOrder : public QFrame {
    Q_OBJECT
public:
    explicit TtkvGridOrder(QWidget* parent = nullptr);
    ~TtkvGridOrder() override;

    // ---- Parts ----
    QLabel* pnlCTitulo() const { return m_titulo; }
    QFrame* pnlCLateral() const { return m_lateral; }
    QToolButton* btnCSobe() const { return m_sobe; }
    QToolButton* btnCDesce() const { return m_desce; }
    TtkvDBGridSelect* dbgCGridSelect() const { return m_grade; }
    plat::TClientDataSet& dstCGridData() { return m_dados; }
    plat::TDataSource& dsrCGridData() { return m_fonte; }
    TtkvUpdateSQL& uptCGridData() { return m_atualiza; }

    // ---- Properties ----
    QString Titulo() const { return m_titulo->text(); }
    void SetTitulo(const QString& t) { m_titulo->setText(t); }
    int TipoDados() const { return m_tipo; }
    void SetTipoDados(int tipo) { m_tipo = tipo; }
    const QVariantList& Chave() const { return m_chave; }
    void SetChave(const QVariantList& chave) { m_chave = chave; }
    int numMaxElements() const { return m_maximo; }
    void SetNumMaxElements(int n) { m_maximo = std::max(0, n); }
    // The team editor has no up and down buttons.
    void SetBotoesOrdemVisiveis(bool v) { m_lateral->setVisible(v); }
    // The order value of the last item (after a load, a renumbering or an addition).
    int UltimoNumero() const { return m_ultimo; }
    QString CampoOrdem() const;

    // ---- Operations ----
    // Reads the list (nothing when the table is already open). Raises "Faltando instância da
    // camada de acesso a base" without the service, "Faltando associar database a camada de
    // acesso a base" without its database, "Coluna do grid sem campo associado" when the
    // list has fewer fields than the grid has columns; any error leaves the table empty.
    virtual void Carrega();
    // Gives the order field 1, 2, 3, ... in the shown order; stores only rows that change.
    void Renumera();
    // Posts a pending edit and applies the changes through uptCGridData (maximum 0 errors:
    // the first failure rolls everything back and reaches the caller), then merges them.
    // Raises "O conjunto de dados não está ativo" when the table is closed.
    virtual void Confirma();
    // Posts a pending edit and undoes every change since the last merge (same check).
    virtual void Descarta();
    // Empties and closes the table; up and down are disabled until the next load.
    virtual void Limpa();
    // Adds the item of that value (the service fills a one-row table with order number
    // UltimoNumero() + 1): an item with the same CODE takes the new values of every field
    // but the order field; otherwise the row is appended with its order number.
    void AdicionaItem(const QVariant& valor);
    void AdicionaItens(const QVariantList& valores);
    // Swap the current item's order with the previous / next one.
    void Sobe();
    void Desce();

protected:
    // One changed record of the change packet, applied inside the transaction. The default
    // hands it to the service (GravaElemento with the data kind and key).
    virtual void AplicaRegistro(plat::TDataSet& delta, plat::TUpdateKind tipo);
    void checaAtivo();

private:
    void esvazia();
    void troca(int passo);
    void habilitaOrdem(bool v);

    QLabel* m_titulo = nullptr;
    QFrame* m_lateral = nullptr;
    QToolButton* m_sobe = nullptr;
    QToolButton* m_desce = nullptr;
    TtkvDBGridSelect* m_grade = nullptr;
    plat::TClientDataSet m_dados;
    plat::TDataSource m_fonte;
    TtkvUpdateSQL m_atualiza;
    int m_tipo = -1;
    QVariantList m_chave;
    int m_maximo = 0;
    int m_ultimo = 0;
    bool m_renumerando = false;
};
