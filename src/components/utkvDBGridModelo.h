#pragma once
// The table model of the data grids: one adapter over any plat::TDataSet, so a query on the
// CV database (TtkvDataSet, with its change log) and a working-store table
// (plat::TClientDataSet) show and edit alike.
//
// The model keeps no rows: every cell is read through the dataset's cursor (ViewValue,
// ViewDisplayText), and every edit goes to the dataset's current record (the row is made
// current first, then Edit and the field's SetText). It follows the dataset through a
// data link:
//
//   scroll (MoveBy)                 -> linhaAtualMudou, the old and new rows repainted
//   field or record change          -> dataChanged of the current row
//   edit / insert begins or ends    -> estadoMudou (the row indicator follows)
//   insert or append begins         -> rowsInserted at the new row's place
//   insert cancelled                -> rowsRemoved there
//   current row deleted             -> rowsRemoved there
//   post, filter, order, range,     -> the row count is compared with the one the views
//   refresh, other cursors             know: a different count resets the model, the same
//                                      count repaints every row (the order may differ)
//   open, close, new fields         -> reset, columns bound anew
//
// While the dataset's controls are disabled it sends nothing; EnableControls brings the
// views up to date in one step.
//
//   TtkvModeloDataSet modelo;
//   modelo.SetDataSource(&dsrProjetos);
//   modelo.SetColunas({TtkvColunaGrade::Campo("TXT_NOME_PROJETO", "Nome do projeto", 300)});
//   tableView.setModel(&modelo);
#include "platform/DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <vector>

// One column of a data grid: the field it shows and how.
struct TtkvColunaGrade {
    QString FieldName;
    QString Title;             // empty: the field's display label
    int Width = -1;            // pixels; -1: from the field's display width
    bool Visible = true;
    bool ReadOnly = false;
    QStringList PickList;      // a non-empty list edits the cell with a drop-down list
    // Check-box column: drawn as a check box, ticked when the value equals ValueChecked;
    // editing it stores ValueChecked or ValueUnchecked.
    bool CheckColumn = false;
    QString ValueChecked = QStringLiteral("S");
    QString ValueUnchecked = QStringLiteral("N");
    // A control that edits the column over the edited row (action grid with bolCustomEdit).
    // With EditControlVinculado the grid moves the field's value into the control and back.
    QPointer<QWidget> EditControl;
    bool EditControlVinculado = true;

    static TtkvColunaGrade Campo(const QString& campo, const QString& titulo = {}, int largura = -1)
    {
        TtkvColunaGrade c;
        c.FieldName = campo;
        c.Title = titulo;
        c.Width = largura;
        return c;
    }
};

class TtkvModeloDataSet : public QAbstractTableModel, public plat::TDataLink {
    Q_OBJECT
public:
    // Roles beyond Qt's: the row's update status (plat::TUpdateStatus) and whether the row is
    // the dataset's current record.
    enum { StatusRole = Qt::UserRole + 1, LinhaAtualRole };

    explicit TtkvModeloDataSet(QObject* parent = nullptr);
    ~TtkvModeloDataSet() override;

    plat::TDataSet* DataSetAtual() const;   // the dataset behind the data source, or null

    // Declared columns; without any, one column per visible field of the open dataset.
    void SetColunas(std::vector<TtkvColunaGrade> colunas);
    bool ColunasPadrao() const { return !m_declaradas; }
    // The columns shown (declared or default), in order. Changes to a declared column stay;
    // default columns are made anew whenever the dataset's fields change.
    int ColunaCount() const { return int(m_colunas.size()); }
    const TtkvColunaGrade& Coluna(int i) const { return m_colunas.at(std::size_t(i)); }
    TtkvColunaGrade& Coluna(int i) { return m_colunas.at(std::size_t(i)); }
    // The field a column shows (null when the dataset is closed or lacks it).
    plat::TField* CampoDaColuna(int coluna) const;
    // A width the user gave a column; it stays across resets (reopening, inserts, deletes).
    void DefineLargura(int coluna, int largura);
    // The column that shows a field (-1 when none).
    int ColunaDoCampo(const QString& campo) const;

    // The dataset's current row in view numbering (-1 when none); the pending insert counts.
    int LinhaAtual() const;
    // Values of some fields of a view row ("A;B" names), read through the cursor.
    QVariantList ValoresDaLinha(int linha, const QStringList& campos) const;
    // True while rows are being inserted, removed or reset for the views: their own moves of
    // the current row then are no request to move the dataset.
    bool Reorganizando() const { return m_reorganizando; }
    // Whether the row is the dataset's pending edit or insert.
    bool LinhaEmEdicao(int linha) const;

    // Errors of edits made through setData (a refused value, a failed post) go here; the
    // grids show them. Without a handler they are dropped.
    std::function<void(const QString& mensagem)> OnErro;
    // A cell that cannot be read (a field's text handler failing) shows empty; its error
    // goes here (the action grid tells it once). Without a handler it is dropped.
    std::function<void(const QString& mensagem)> OnErroLeitura;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void linhaAtualMudou(int linha);
    void estadoMudou();
    void ativoMudou(bool ativo);
    // After any change the views must lay out again (rows, order, columns).
    void dadosMudaram();

protected:
    // plat::TDataLink
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(plat::TField* field) override;
    void EditingChanged() override;
    void LayoutChanged() override;

private:
    void reinicia();
    void lembraEstado();
    void vinculaColunas();
    void sincroniza();
    void avisaLinhaAtual();
    int indiceDoCampo(int coluna) const;
    QVariant valor(int linha, int coluna, int role) const;

    bool m_declaradas = false;
    std::vector<TtkvColunaGrade> m_colunas;
    QHash<QString, int> m_largurasPadrao;   // widths given to default columns, by field (folded)
    mutable std::vector<int> m_indices;   // field index of each column (-1 none)
    int m_linhas = 0;                     // rows the views know
    int m_linhaAtual = -1;
    bool m_ativo = false;
    // What the views were last told: the dataset's state and current row's bookmark.
    plat::TDataSetState m_estado = plat::dsInactive;
    plat::TBookmark m_marca;
    bool m_reorganizando = false;
};
