#pragma once
// Data-aware lookup controls: the professor picks a row of a list (countries, states,
// institutions, courses, areas) by typing any words of its name, in order; a typed name
// that matches no row is a request to register a new entry.
//
//   TtkvDBLookupControl   base: the key stored into a field of a record (DataSource /
//                         DataField, or kept by the control when no record is bound), the
//                         list it comes from (ListSource, KeyField, ListField "A;B",
//                         ListFieldIndex), the text shown and the text typed.
//   TtkvSearchBox         a list box over the list dataset that filters it by the typed
//                         words (TtkvFiltroPalavras) and reads its rows through the cursor.
//   TtkvPopupDataList     the search box as the drop-down of a combo.
//   TtkvLookupCombo       the combo: shows the chosen row's text (or CaptionNew), drops the
//                         list down on typing, stores the chosen key, posts the new-entry
//                         request, and offers an editor mode with a confirm button.
//
//   TtkvLookupCombo* luc = new TtkvLookupCombo(painel);
//   luc->setObjectName("lucInstituicao");
//   luc->SetListSource(&dtsInstituicao);          // a plat::TDataSource on the list
//   luc->SetKeyField("COD_INST");
//   luc->SetListField("NME_INST");
//   luc->OnChange = [&](TtkvLookupCombo& c) { ... c.KeyValue() ... };
//   luc->OnNewRecord = [&](TtkvLookupCombo& c) { ... c.SearchText() ... };
//
// Keys: a printable key opens the list and starts the search text; Backspace shortens it;
// arrows, Page Up/Down, Home and End move the list's row; Enter takes the row (or, when
// the typed words were not moved away from and no row's text equals them, asks for a new
// entry); Escape closes without a choice; Alt+Up / Alt+Down open and close the list.
#include "components/utkvBuscaNomes.h"
#include "platform/DataSet.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class TtkvDBLookupControl;

// The rows a dataset shows, as a read-only table model read through the dataset's cursor
// (nothing is copied); Recarrega after the dataset changed.
class TtkvModeloLista : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The dataset and the fields shown, by field index; titles of the columns.
    void Define(plat::TDataSet* ds, QList<int> campos, QStringList titulos = {});
    void Recarrega();
    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

private:
    plat::TDataSet* m_ds = nullptr;
    QList<int> m_campos;
    QStringList m_titulos;
};

// The record and field that receive the key.
class TtkvDataSourceLink : public plat::TDataLink {
public:
    explicit TtkvDataSourceLink(TtkvDBLookupControl* controle) : m_controle(controle) {}
protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RecordChanged(plat::TField* field) override;
    void FocusControl(plat::TField* field) override;
private:
    TtkvDBLookupControl* m_controle;
};

// The list dataset.
class TtkvListSourceLink : public plat::TDataLink {
public:
    explicit TtkvListSourceLink(TtkvDBLookupControl* controle) : m_controle(controle) {}
protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
private:
    TtkvDBLookupControl* m_controle;
};

class TtkvDBLookupControl : public QFrame {
    Q_OBJECT
public:
    explicit TtkvDBLookupControl(QWidget* parent = nullptr);
    ~TtkvDBLookupControl() override;

    // ---- Where the key goes ----
    plat::TDataSource* DataSource() const { return m_dataLink.DataSource(); }
    void SetDataSource(plat::TDataSource* source);
    const QString& DataField() const { return m_dataField; }
    void SetDataField(const QString& campo);
    // The field of the bound record (null when no record is bound or it is closed).
    plat::TField* CampoDados() const;

    // ---- The list ----
    plat::TDataSource* ListSource() const { return m_listLink.DataSource(); }
    void SetListSource(plat::TDataSource* source);
    plat::TDataSet* ListDataSet() const { return m_listLink.DataSet(); }
    const QString& KeyField() const { return m_keyField; }
    void SetKeyField(const QString& campo);
    const QString& ListField() const { return m_listField; }
    void SetListField(const QString& campos);     // "SGL_UF;DSC_UF"
    int ListFieldIndex() const { return m_listFieldIndex; }
    void SetListFieldIndex(int indice);
    // The list field that is shown and searched.
    QString CampoMostrado() const;
    // The list fields in list order, the shown one first.
    QStringList CamposLista() const;
    bool ListaAtiva() const;

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool r) { m_readOnly = r; }

    // ---- State ----
    QVariant KeyValue() const { return m_keyValue; }
    // Shows the row of this key without storing it anywhere.
    void SetKeyValue(const QVariant& chave);
    // "Select key value": stores the key into the bound record's field (the record goes into
    // edit state) or keeps it, and shows its row's text. Raises OnChange when it changed.
    void SelecionaChave(const QVariant& chave);
    // The text shown: the shown list field of the key's row.
    QString Text() const { return m_texto; }
    // The text typed in the last search.
    QString SearchText() const { return m_busca; }

    // The key of the list's current row (invalid when the list is empty or closed).
    QVariant ChaveLinhaAtual() const;
    QString TextoLinhaAtual() const;
    // The row whose shown text equals the text (without case, accents and outer blanks),
    // searched in the rows the list shows; invalid when none.
    QVariant ChaveDoTexto(const QString& texto) const;

    // Raised when the key changed by the professor's choice.
    std::function<void(TtkvDBLookupControl&)> OnChange;

signals:
    void chaveAlterada();

protected:
    friend class TtkvDataSourceLink;
    friend class TtkvListSourceLink;
    // The bound record changed: the key follows the field.
    virtual void DataLinkRecordChanged();
    // The list changed (opened, closed, filtered, scrolled).
    virtual void ListLinkDataChanged();
    virtual void ListLinkScrolled() { ListLinkDataChanged(); }
    virtual void TextoAlterado() { update(); }
    // The text of the key's row, looked up in the list.
    void AtualizaTexto();

    QString m_busca;

private:
    TtkvDataSourceLink m_dataLink{this};
    TtkvListSourceLink m_listLink{this};
    QString m_dataField;
    QString m_keyField;
    QString m_listField;
    int m_listFieldIndex = 0;
    bool m_readOnly = false;
    QVariant m_keyValue;
    QString m_texto;
};

// The list box of the search: rows of the list dataset, read through its cursor.
class TtkvSearchBox : public TtkvDBLookupControl {
    Q_OBJECT
public:
    explicit TtkvSearchBox(QWidget* parent = nullptr);
    ~TtkvSearchBox() override;

    int RowCount() const { return m_rowCount; }
    void SetRowCount(int n);
    // Frame around the rows (QFrame shapes).
    int BorderStyle() const { return frameShape(); }
    void SetBorderStyle(int estilo) { setFrameShape(QFrame::Shape(estilo)); }

    // The search: installed on the list while the box is in use.
    void IniciaBusca();
    void TerminaBusca();
    bool BuscaAtiva() const { return m_filtro.Instalado(); }
    void DefineBusca(const QString& texto);
    // A key of the search (typed character, Backspace, moves); true when it was used.
    bool TeclaBusca(int tecla, Qt::KeyboardModifiers mods, const QString& texto);
    // True after the professor moved in the list (arrows, pages, a click) since the last typing.
    bool Navegou() const { return m_navegou; }

    QTableView* Grade() const { return m_grade; }
    int LinhasVisiveis() const;
    int AlturaLinha() const;

    // A row was clicked.
    std::function<void(TtkvSearchBox&)> OnClique;

protected:
    void ListLinkDataChanged() override;
    void ListLinkScrolled() override;
    void keyPressEvent(QKeyEvent* e) override;
    void mostraLinhaAtual();

    TtkvFiltroPalavras m_filtro;
    QTableView* m_grade = nullptr;
    TtkvModeloLista* m_modelo = nullptr;
    int m_rowCount = 7;
    bool m_navegou = false;
    bool m_sincronizando = false;
};

// The search box as the drop-down window of a lookup combo.
class TtkvPopupDataList : public TtkvSearchBox {
    Q_OBJECT
public:
    explicit TtkvPopupDataList(QWidget* parent = nullptr);
    // Keys reach the combo that owns the list.
    std::function<bool(QKeyEvent*)> AoTeclar;
    std::function<void()> AoFecharSozinha;   // closed by a click outside

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

enum TtkvDropDownAlign { daLeft, daRight, daCenter };

class TtkvLookupCombo : public TtkvDBLookupControl {
    Q_OBJECT
    // The window scripts and tests set the choice by the text shown.
    Q_PROPERTY(QString Texto READ Text WRITE DefineTexto USER true)
public:
    using TEvento = std::function<void(TtkvLookupCombo&)>;

    explicit TtkvLookupCombo(QWidget* parent = nullptr);
    ~TtkvLookupCombo() override;

    // ---- Properties ----
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int n) { m_dropDownRows = qMax(1, n); }
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int w) { m_dropDownWidth = w; }
    TtkvDropDownAlign DropDownAlign() const { return m_align; }
    void SetDropDownAlign(TtkvDropDownAlign a) { m_align = a; }
    QString CaptionNew() const { return m_captionNew; }
    void SetCaptionNew(const QString& t) { m_captionNew = t; update(); }
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool e) { m_editorEnabled = e; }
    QColor Color() const;
    void SetColor(const QColor& c);
    // Whether the editor may write a typed text into the list row it matched (another
    // letter case, say). Off by default: reference lists are never renamed by typing.
    bool PermiteEditarLista() const { return m_permiteEditarLista; }
    void SetPermiteEditarLista(bool p) { m_permiteEditarLista = p; }

    // ---- Events ----
    TEvento OnDropDown;
    TEvento OnCloseUp;
    TEvento OnNewRecord;
    TEvento OnVKEnter;
    TEvento OnConfirm;

    // ---- The list ----
    bool ListaAberta() const;
    void DropDown();
    // Closes the list; aceita: the current row becomes the choice.
    void CloseUp(bool aceita);
    TtkvPopupDataList* Lista() const { return m_lista; }
    // A new-entry request posted and not yet handled.
    bool PedidoNovoPendente() const { return m_pedidoNovo; }

    // ---- Editor mode ----
    void ShowEditor(bool mostra);
    bool EditorVisivel() const;
    QLineEdit* Editor() const { return m_editor; }
    QToolButton* BotaoConfirma() const { return m_confirma; }
    // The editor's confirm action (the confirm button, Enter in the edit box).
    void ConfirmaEditor();

    // Chooses the row whose shown text equals the text (scripts); false when none does.
    bool DefineTexto(const QString& texto);
    // A key as the combo handles it (also when the list is open); true when used.
    bool TrataTecla(QKeyEvent* e);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The whole text in a hint over the combo, when it does not fit.
    QLabel* JanelaDica() const { return m_dica; }
    bool TextoCabe() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void ListLinkDataChanged() override;

private:
    void teclaEnter();
    void posicionaLista();
    void postaPedidoNovo(const QString& texto);
    void trataPedidoNovo();
    void escondeDica();
    QRect areaBotao() const;

    TtkvPopupDataList* m_lista = nullptr;
    QLineEdit* m_editor = nullptr;
    QToolButton* m_confirma = nullptr;
    QLabel* m_dica = nullptr;
    int m_dropDownRows = 7;
    int m_dropDownWidth = 0;
    TtkvDropDownAlign m_align = daLeft;
    QString m_captionNew;
    bool m_editorEnabled = false;
    bool m_permiteEditarLista = false;
    bool m_pedidoNovo = false;
    bool m_fechando = false;
    Qt::FocusPolicy m_focoAntesEditor = Qt::StrongFocus;
};
