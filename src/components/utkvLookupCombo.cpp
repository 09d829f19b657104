/*
 * Implements a data-aware lookup combo and the parts it is built from. TtkvDBLookupControl holds a
 * key value, which it reads from and writes to a field through its data link, and finds the text
 * to show by scanning the list dataset's rows for that key. TtkvSearchBox shows the list dataset
 * in a table through TtkvModeloLista and narrows it with a search filter on the shown field as
 * keys are typed; TtkvPopupDataList is that box as a popup window. TtkvLookupCombo paints the text
 * and button and opens the popup on its current row. On closing it either selects the chosen row's
 * key or, when typed text names no row, posts a request for a new entry, which it handles through
 * its inline editor.
 */
#include "components/utkvLookupCombo.h"

#include "components/utkvRecursos.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

using namespace plat;

namespace {

// Splits on ";", trims each name and drops blanks; for example, " Nome ; ;Cod" gives ["Nome",
// "Cod"].
QStringList nomesCampos(const QString& campos)
{
    QStringList out;
    for (const QString& c : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = c.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// An invalid key and a null key both count as "no key" and so equal each other; any other keys
// compare by their string form, so the integer 5 and the string "5" are the same key.
bool mesmaChave(const QVariant& a, const QVariant& b)
{
    const bool va = a.isValid() && !a.isNull(), vb = b.isValid() && !b.isNull();
    if (va != vb) return false;
    return !va || a.toString() == b.toString();
}

// Returns -1 when the dataset is missing or inactive, the name is empty, or no field has that
// name.
int indiceCampo(const TDataSet* ds, const QString& nome)
{
    if (!ds || !ds->Active() || nome.isEmpty()) return -1;
    const TField* f = ds->FindField(nome);
    return f ? f->Index() : -1;
}

// The confirm glyph of the editor: the picture of the libraries, or a drawn check mark.
QIcon iconeConfirma()
{
    // When the resource has no picture, a 16x16 green check mark is drawn instead.
    QPixmap pm = RecursoImagem(QStringLiteral("BTNCONFIRMA"));
    if (pm.isNull()) {
        pm = QPixmap(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 128, 0), 2.2));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    }
    // Two states: the normal glyph and its disabled (grey) form.
    QIcon icone(pm);
    return icone;
}

// Accepts only unmodified or Shift-modified keys (the keypad flag is ignored) whose text is
// non-empty and all printable. Ctrl or Alt combinations, and keys with no text such as arrows, are
// refused.
bool printavel(const QString& texto, Qt::KeyboardModifiers mods)
{
    const Qt::KeyboardModifiers m = mods & ~Qt::KeypadModifier;
    if (m != Qt::NoModifier && m != Qt::ShiftModifier) return false;
    if (texto.isEmpty()) return false;
    for (const QChar c : texto)
        if (!c.isPrint()) return false;
    return true;
}

} // namespace

// ==== The rows of a dataset, read through its cursor =================================================

void TtkvModeloLista::Define(TDataSet* ds, QList<int> campos, QStringList titulos)
{
    // A full reset makes attached views ask again for rows, columns and headers.
    beginResetModel();
    m_ds = ds;
    m_campos = std::move(campos);
    m_titulos = std::move(titulos);
    endResetModel();
}

// Resets without changing the dataset or columns, so views re-read the current rows.
void TtkvModeloLista::Recarrega()
{
    beginResetModel();
    endResetModel();
}

int TtkvModeloLista::rowCount(const QModelIndex& pai) const
{
    // A flat table: an index with a parent has no rows, and a list with no columns shows no rows
    // either.
    if (pai.isValid() || !m_ds || !m_ds->Active() || m_campos.isEmpty()) return 0;
    return m_ds->ViewRowCount();
}

int TtkvModeloLista::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(m_campos.size());
}

// Column i shows the dataset field whose index is m_campos[i]; the tooltip repeats the display
// text.
QVariant TtkvModeloLista::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || !m_ds || !m_ds->Active() || i.column() >= m_campos.size()) return {};
    if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole) return {};
    // Rows are read live from the dataset, which can hold fewer rows than the view last saw.
    if (i.row() >= m_ds->ViewRowCount()) return {};
    return m_ds->ViewDisplayText(i.row(), m_campos[i.column()]);
}

QVariant TtkvModeloLista::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < m_titulos.size()) return m_titulos[secao];
    return QAbstractTableModel::headerData(secao, o, papel);
}

// ==== Data links ===================================================================================

void TtkvDataSourceLink::ActiveChanged() { m_controle->DataLinkRecordChanged(); }
void TtkvDataSourceLink::DataSetChanged() { m_controle->DataLinkRecordChanged(); }
// A null field means the whole record changed; otherwise only the bound field, matched by name
// ignoring case, triggers a refresh.
void TtkvDataSourceLink::RecordChanged(TField* field)
{
    if (!field || field->FieldName().compare(m_controle->DataField(), Qt::CaseInsensitive) == 0)
        m_controle->DataLinkRecordChanged();
}
void TtkvDataSourceLink::FocusControl(TField* field)
{
    // Focus moves only to a control that is enabled and visible.
    if (field && field->FieldName().compare(m_controle->DataField(), Qt::CaseInsensitive) == 0 &&
        m_controle->isEnabled() && m_controle->isVisible())
        m_controle->setFocus();
}

void TtkvListSourceLink::ActiveChanged() { m_controle->ListLinkDataChanged(); }
void TtkvListSourceLink::DataSetChanged() { m_controle->ListLinkDataChanged(); }
// Scrolling moves the current row without changing data, so the control only re-syncs its
// position.
void TtkvListSourceLink::DataSetScrolled(int) { m_controle->ListLinkScrolled(); }
void TtkvListSourceLink::LayoutChanged() { m_controle->ListLinkDataChanged(); }

// ==== TtkvDBLookupControl ============================================================================

TtkvDBLookupControl::TtkvDBLookupControl(QWidget* parent) : QFrame(parent)
{
    // The data link must allow edits, because SelecionaChave writes the chosen key into the bound
    // field.
    m_dataLink.SetReadOnly(false);
}

// Both links are detached before the control is torn down, so a later change in a dataset does not
// reach it.
TtkvDBLookupControl::~TtkvDBLookupControl()
{
    // The links go first, while the control can still be told nothing.
    m_dataLink.SetDataSource(nullptr);
    m_listLink.SetDataSource(nullptr);
}

void TtkvDBLookupControl::SetDataSource(TDataSource* source)
{
    m_dataLink.SetDataSource(source);
    // The key is read again from the new source.
    DataLinkRecordChanged();
}

void TtkvDBLookupControl::SetDataField(const QString& campo)
{
    m_dataField = campo;
    DataLinkRecordChanged();
}

TField* TtkvDBLookupControl::CampoDados() const
{
    TDataSet* ds = m_dataLink.DataSet();
    if (!ds || !ds->Active() || m_dataField.isEmpty()) return nullptr;
    return ds->FindField(m_dataField);
}

void TtkvDBLookupControl::SetListSource(TDataSource* source)
{
    m_listLink.SetDataSource(source);
    ListLinkDataChanged();
}

void TtkvDBLookupControl::SetKeyField(const QString& campo)
{
    m_keyField = campo;
    // Changing the key field leaves the key value as it is and only looks up the text again.
    AtualizaTexto();
}

void TtkvDBLookupControl::SetListField(const QString& campos)
{
    m_listField = campos;
    ListLinkDataChanged();
}

void TtkvDBLookupControl::SetListFieldIndex(int indice)
{
    // Negative indexes are clamped to 0.
    m_listFieldIndex = qMax(0, indice);
    ListLinkDataChanged();
}

// Picks one of the list fields by m_listFieldIndex, capped at the last one: "Nome;Cod" with index
// 5 gives "Cod". With no list fields the key field itself is shown.
QString TtkvDBLookupControl::CampoMostrado() const
{
    const QStringList c = nomesCampos(m_listField);
    if (c.isEmpty()) return m_keyField;
    return c.value(qMin(m_listFieldIndex, int(c.size()) - 1));
}

// Returns the list fields with the shown one moved first: "Cod;Nome;UF" with index 1 gives [Nome,
// Cod, UF].
QStringList TtkvDBLookupControl::CamposLista() const
{
    QStringList c = nomesCampos(m_listField);
    if (c.isEmpty()) return {m_keyField};
    const QString mostrado = CampoMostrado();
    c.removeAll(mostrado);
    c.prepend(mostrado);
    return c;
}

bool TtkvDBLookupControl::ListaAtiva() const
{
    const TDataSet* ds = ListDataSet();
    return ds && ds->Active();
}

void TtkvDBLookupControl::DataLinkRecordChanged()
{
    // When bound, the key always follows the field, and an inactive dataset or a missing field
    // gives an invalid key. When unbound, the key keeps whatever SetKeyValue or SelecionaChave
    // set.
    if (m_dataLink.DataSource() == nullptr) return;   // unbound: the control keeps its key
    const TField* f = CampoDados();
    m_keyValue = f ? f->AsVariant() : QVariant();
    AtualizaTexto();
}

void TtkvDBLookupControl::ListLinkDataChanged()
{
    AtualizaTexto();
}

// Scans the list rows in order and compares string forms with the key; the first row that matches
// supplies the text. For example, key 7 matches a row whose key field reads "7". With no match, or
// no usable key or fields, the text is empty. TextoAlterado fires only when the text actually
// changes.
void TtkvDBLookupControl::AtualizaTexto()
{
    QString t;
    TDataSet* ds = ListDataSet();
    if (ds && ds->Active() && m_keyValue.isValid() && !m_keyValue.isNull() && !m_keyField.isEmpty()) {
        const int k = indiceCampo(ds, m_keyField), c = indiceCampo(ds, CampoMostrado());
        if (k >= 0 && c >= 0) {
            const QString alvo = m_keyValue.toString();
            const int n = ds->ViewRowCount();
            for (int r = 0; r < n; ++r) {
                if (ds->ViewValue(r, k).toString() == alvo) {
                    t = ds->ViewValue(r, c).toString();
                    break;
                }
            }
        }
    }
    if (t != m_texto) {
        m_texto = t;
        TextoAlterado();
    }
}

void TtkvDBLookupControl::SetKeyValue(const QVariant& chave)
{
    // Sets the key without writing the bound field and without raising OnChange or chaveAlterada.
    m_keyValue = chave;
    AtualizaTexto();
    update();
}

void TtkvDBLookupControl::SelecionaChave(const QVariant& chave)
{
    // A read-only control ignores selections.
    if (m_readOnly) return;
    const bool mudou = !mesmaChave(chave, m_keyValue);
    // When bound, the field is written only if it holds a different key, and the dataset is put
    // into edit mode through the link first. A missing field or a refused Edit aborts the whole
    // selection, so key and field stay in step. An empty key clears the field.
    if (m_dataLink.DataSource()) {
        TField* f = CampoDados();
        if (!f) return;
        if (!mesmaChave(chave, f->AsVariant())) {
            if (!m_dataLink.Edit()) return;
            if (chave.isValid() && !chave.isNull()) f->SetAsVariant(chave);
            else f->Clear();
        }
    }
    m_keyValue = chave;
    AtualizaTexto();
    update();
    // Listeners hear only of a real change from the previous key; choosing the same key again
    // still refreshes text and painting.
    if (mudou) {
        if (OnChange) OnChange(*this);
        emit chaveAlterada();
    }
}

// Returns the key of the list dataset's current record; an empty or inactive list gives an invalid
// key.
QVariant TtkvDBLookupControl::ChaveLinhaAtual() const
{
    TDataSet* ds = ListDataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    const TField* f = ds->FindField(m_keyField);
    return f ? f->AsVariant() : QVariant();
}

QString TtkvDBLookupControl::TextoLinhaAtual() const
{
    TDataSet* ds = ListDataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    const TField* f = ds->FindField(CampoMostrado());
    return f ? f->AsString() : QString();
}

// Finds the first row whose shown text equals the given text after both pass through
// TextoComparavel. It returns its key, or an invalid variant, which callers read as "no such row".
QVariant TtkvDBLookupControl::ChaveDoTexto(const QString& texto) const
{
    TDataSet* ds = ListDataSet();
    const int k = indiceCampo(ds, m_keyField), c = indiceCampo(ds, CampoMostrado());
    if (k < 0 || c < 0) return {};
    const QString alvo = TextoComparavel(texto);
    const int n = ds->ViewRowCount();
    for (int r = 0; r < n; ++r)
        if (TextoComparavel(ds->ViewValue(r, c).toString()) == alvo) return ds->ViewValue(r, k);
    return {};
}

// ==== TtkvSearchBox ==================================================================================

TtkvSearchBox::TtkvSearchBox(QWidget* parent) : TtkvDBLookupControl(parent)
{
    setFrameShape(QFrame::Box);
    // The grid never takes focus, so every key reaches the box and its search; the fixed row
    // height keeps LinhasVisiveis in step with what is drawn.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("grdLista"));
    m_modelo = new TtkvModeloLista(m_grade);
    m_grade->setModel(m_modelo);
    m_grade->setFrameShape(QFrame::NoFrame);
    m_grade->horizontalHeader()->hide();
    m_grade->verticalHeader()->hide();
    m_grade->setShowGrid(false);
    m_grade->setWordWrap(false);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setFocusPolicy(Qt::NoFocus);
    m_grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grade->verticalHeader()->setDefaultSectionSize(AlturaLinha());
    layout->addWidget(m_grade);
    connect(m_grade, &QTableView::clicked, this, [this](const QModelIndex& i) {
        TDataSet* ds = ListDataSet();
        if (!ds || !ds->Active() || !i.isValid()) return;
        // Moving the dataset raises a scroll notification; m_sincronizando makes mostraLinhaAtual
        // ignore it while the grid already shows the clicked row. m_navegou then tells a closing
        // combo to take this row rather than the typed text.
        m_sincronizando = true;
        ds->MoveToViewRow(i.row());
        m_sincronizando = false;
        m_navegou = true;
        if (OnClique) OnClique(*this);
    });
}

TtkvSearchBox::~TtkvSearchBox()
{
    // A destructor must not throw, so any failure while removing the search is swallowed.
    try {
        TerminaBusca();
    } catch (...) {
    }
}

void TtkvSearchBox::SetRowCount(int n)
{
    // At least one row.
    m_rowCount = qMax(1, n);
}

int TtkvSearchBox::AlturaLinha() const
{
    // Four pixels above the font height, used both for the grid rows and for the popup height.
    return fontMetrics().height() + 4;
}

int TtkvSearchBox::LinhasVisiveis() const
{
    const int h = m_grade->viewport()->height();
    // Before layout the viewport height is 0, so the configured row count is used instead.
    return h > 0 ? qMax(1, h / AlturaLinha()) : m_rowCount;
}

void TtkvSearchBox::IniciaBusca()
{
    m_busca.clear();
    m_navegou = false;
    // Starts an empty search and installs the filter on the shown field of the list dataset.
    if (TDataSet* ds = ListDataSet()) m_filtro.Instala(*ds, CampoMostrado());
}

void TtkvSearchBox::TerminaBusca()
{
    if (m_filtro.Instalado()) m_filtro.Remove();
}

void TtkvSearchBox::DefineBusca(const QString& texto)
{
    // Leading blanks are never part of the search.
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == QLatin1Char(' ')) ++i;
    // Only leading blanks are dropped: "  ana" is searched as "ana".
    m_busca = texto.mid(i);
    m_navegou = false;
    // Without an installed filter, only the text is recorded. Otherwise the filtered list is put
    // on its first row.
    if (!m_filtro.Instalado()) return;
    m_filtro.DefineBusca(m_busca);
    TDataSet* ds = ListDataSet();
    if (ds && ds->Active() && !ds->IsEmpty()) ds->First();
}

// Returns true when the key was consumed. Navigation keys are consumed even on an empty list and
// mark the row as chosen by navigation. Alt+Up and Alt+Down are left to the caller. Page keys move
// one row less than a page: with 8 visible rows, PageDown moves 7, so one row stays in view.
// Backspace removes the last searched character and is consumed even when the search is empty.
bool TtkvSearchBox::TeclaBusca(int tecla, Qt::KeyboardModifiers mods, const QString& texto)
{
    TDataSet* ds = ListDataSet();
    const bool alt = mods & Qt::AltModifier;
    auto move = [&](const std::function<void(TDataSet&)>& passo) {
        if (ds && ds->Active() && !ds->IsEmpty()) passo(*ds);
        m_navegou = true;
        return true;
    };
    switch (tecla) {
    case Qt::Key_Up:
        if (alt) return false;
        return move([](TDataSet& d) { d.Prior(); });
    case Qt::Key_Down:
        if (alt) return false;
        return move([](TDataSet& d) { d.Next(); });
    case Qt::Key_PageUp:
        return move([this](TDataSet& d) { d.MoveBy(-(LinhasVisiveis() - 1)); });
    case Qt::Key_PageDown:
        return move([this](TDataSet& d) { d.MoveBy(LinhasVisiveis() - 1); });
    case Qt::Key_Home:
        return move([](TDataSet& d) { d.First(); });
    case Qt::Key_End:
        return move([](TDataSet& d) { d.Last(); });
    case Qt::Key_Backspace:
        if (!m_busca.isEmpty()) DefineBusca(m_busca.chopped(1));
        return true;
    default:
        break;
    }
    // A printable key extends the search: "an" plus "a" searches "ana".
    if (printavel(texto, mods)) {
        DefineBusca(m_busca + texto);
        return true;
    }
    return false;
}

void TtkvSearchBox::keyPressEvent(QKeyEvent* e)
{
    if (TeclaBusca(e->key(), e->modifiers(), e->text())) {
        e->accept();
        return;
    }
    TtkvDBLookupControl::keyPressEvent(e);
}

void TtkvSearchBox::ListLinkDataChanged()
{
    TDataSet* ds = ListDataSet();
    // A list that went away takes the search with it.
    if (m_filtro.Instalado() && m_filtro.DataSet() != ds) m_filtro.Esquece();
    QList<int> campos;
    for (const QString& n : CamposLista()) {
        const int i = indiceCampo(ds, n);
        // List fields the dataset does not have are skipped, so the columns hold only real fields.
        if (i >= 0) campos << i;
    }
    m_modelo->Define(ds, campos);
    mostraLinhaAtual();
}

void TtkvSearchBox::ListLinkScrolled()
{
    mostraLinhaAtual();
}

void TtkvSearchBox::mostraLinhaAtual()
{
    // While a click moves the dataset, the grid already shows the row. When there is no current
    // row, or it lies past the model's rows, the selection is cleared; otherwise the whole row is
    // selected and scrolled into view.
    if (m_sincronizando) return;
    TDataSet* ds = ListDataSet();
    const int r = ds && ds->Active() ? ds->CurrentViewRow() : -1;
    if (r < 0 || r >= m_modelo->rowCount(QModelIndex())) {
        m_grade->clearSelection();
        return;
    }
    const QModelIndex i = m_modelo->index(r, 0);
    m_grade->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grade->scrollTo(i);
}

// ==== TtkvPopupDataList ==============================================================================

TtkvPopupDataList::TtkvPopupDataList(QWidget* parent) : TtkvSearchBox(parent)
{
    // As a Qt popup it grabs input and hides itself on a click outside it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // A click on the combo that closed the list must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setFrameShape(QFrame::Box);
}

void TtkvPopupDataList::keyPressEvent(QKeyEvent* e)
{
    // The owner sees each key first; the combo routes them through its TrataTecla.
    if (AoTeclar && AoTeclar(e)) {
        e->accept();
        return;
    }
    TtkvSearchBox::keyPressEvent(e);
}

void TtkvPopupDataList::hideEvent(QHideEvent* e)
{
    TtkvSearchBox::hideEvent(e);
    // Runs after every hide, including hides done by the combo itself; the combo tells them apart
    // with m_fechando.
    if (AoFecharSozinha) AoFecharSozinha();
}

// ==== TtkvLookupCombo ================================================================================

TtkvLookupCombo::TtkvLookupCombo(QWidget* parent) : TtkvDBLookupControl(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking lets mouseMoveEvent show the full-text tip while hovering without a button
    // pressed.
    setMouseTracking(true);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    resize(145, 21);

    m_lista = new TtkvPopupDataList(this);
    m_lista->setObjectName(QStringLiteral("lstPopup"));
    m_lista->hide();
    // Keys in the open popup go through the combo's own handling, a click on a row accepts it, and
    // a popup closed by Qt (for example by a click outside) cancels while its search is active.
    m_lista->AoTeclar = [this](QKeyEvent* e) { return TrataTecla(e); };
    m_lista->OnClique = [this](TtkvSearchBox&) { CloseUp(true); };
    m_lista->AoFecharSozinha = [this] {
        if (!m_fechando && m_lista->BuscaAtiva()) CloseUp(false);
    };

    m_editor = new QLineEdit(this);
    m_editor->setObjectName(QStringLiteral("edtEditor"));
    m_editor->setFrame(false);
    m_editor->hide();
    // The combo filters the editor's keys so Enter confirms and Escape cancels the editor.
    m_editor->installEventFilter(this);
    m_confirma = new QToolButton(this);
    m_confirma->setObjectName(QStringLiteral("btnConfirmaEditor"));
    m_confirma->setAutoRaise(true);
    m_confirma->setIcon(iconeConfirma());
    m_confirma->setFocusPolicy(Qt::NoFocus);
    m_confirma->hide();
    connect(m_confirma, &QToolButton::clicked, this, [this] { ConfirmaEditor(); });

    // A tooltip-style label that shows the whole text when it does not fit in the combo.
    m_dica = new QLabel(this, Qt::ToolTip);
    m_dica->setObjectName(QStringLiteral("lblDica"));
    m_dica->setPalette(QToolTip::palette());
    m_dica->setAutoFillBackground(true);
    m_dica->setFrameShape(QFrame::Box);
    m_dica->setMargin(2);
    m_dica->hide();
}

TtkvLookupCombo::~TtkvLookupCombo()
{
    // The popup is a child destroyed after this destructor, so its callbacks into this combo are
    // cleared first and ending its search cannot reach a half-destroyed combo.
    m_lista->AoFecharSozinha = nullptr;
    m_lista->AoTeclar = nullptr;
    m_lista->OnClique = nullptr;
    try {
        m_lista->TerminaBusca();
    } catch (...) {
    }
}

QColor TtkvLookupCombo::Color() const { return palette().color(QPalette::Base); }

// Both roles are set because painting uses Base when enabled and Window when disabled.
void TtkvLookupCombo::SetColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

// Height is at least 21 pixels, or the font height plus 8 when that is larger.
QSize TtkvLookupCombo::sizeHint() const { return {145, qMax(21, fontMetrics().height() + 8)}; }
QSize TtkvLookupCombo::minimumSizeHint() const { return {40, qMax(21, fontMetrics().height() + 8)}; }

QRect TtkvLookupCombo::areaBotao() const
{
    // A button strip as wide as a scroll bar at the right of the contents; right() is inclusive,
    // hence the +1.
    const QRect c = contentsRect();
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QRect(c.right() - w + 1, c.top(), w, c.height());
}

bool TtkvLookupCombo::ListaAberta() const { return m_lista->isVisible(); }

void TtkvLookupCombo::ListLinkDataChanged()
{
    // While the search filters the list, the text shown stays that of the chosen row.
    if (m_lista->BuscaAtiva()) return;
    TtkvDBLookupControl::ListLinkDataChanged();
    update();
}

void TtkvLookupCombo::DropDown()
{
    // Nothing happens if the list is already open, the list dataset is inactive or the combo is
    // disabled. ListaAtiva is checked again because OnDropDown may close the list dataset.
    if (ListaAberta() || !ListaAtiva() || !isEnabled()) return;
    if (OnDropDown) OnDropDown(*this);
    if (!ListaAtiva()) return;
    // Opening cancels a posted request for a new entry that has not run yet.
    m_pedidoNovo = false;
    escondeDica();
    QPalette p = m_lista->palette();
    p.setColor(QPalette::Base, Color());
    m_lista->setPalette(p);
    m_lista->setFont(font());
    // The popup is set up afresh each time from the combo's source, key and fields, with the shown
    // field first and as its own shown field.
    m_lista->SetListSource(ListSource());
    m_lista->SetKeyField(KeyField());
    m_lista->SetListField(CamposLista().join(QLatin1Char(';')));
    m_lista->SetListFieldIndex(0);
    m_lista->SetRowCount(m_dropDownRows);
    m_lista->IniciaBusca();
    // The list opens on the chosen row.
    TDataSet* ds = ListDataSet();
    // ds cannot be null here because ListaAtiva just passed.
    if (KeyValue().isValid() && !KeyValue().isNull() && !KeyField().isEmpty()) ds->Locate(KeyField(), KeyValue());
    posicionaLista();
    m_lista->show();
    m_lista->setFocus();
    update();
}

// Width is m_dropDownWidth when set, otherwise the combo's width. Height is rows times row height
// plus both frames: 8 rows of 17 px with a 1 px frame give 138. When the list would pass the
// bottom of the available screen, it opens above the combo.
void TtkvLookupCombo::posicionaLista()
{
    const int largura = m_dropDownWidth > 0 ? m_dropDownWidth : width();
    const int altura = m_dropDownRows * m_lista->AlturaLinha() + 2 * m_lista->frameWidth();
    const QPoint base = mapToGlobal(QPoint(0, 0));
    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 4096, 4096);
    TtkvDropDownAlign alinha = m_align;
    // Right-to-left reading mirrors the alignment.
    if (layoutDirection() == Qt::RightToLeft) {
        // Left and right swap under right-to-left layout; centred stays centred.
        if (alinha == daLeft) alinha = daRight;
        else if (alinha == daRight) alinha = daLeft;
    }
    int x = base.x();
    if (alinha == daRight) x = base.x() + width() - largura;
    else if (alinha == daCenter) x = base.x() + (width() - largura) / 2;
    int y = base.y() + height();
    if (y + altura > tela.bottom() + 1) y = base.y() - altura;
    m_lista->setGeometry(x, y, largura, altura);
}

void TtkvLookupCombo::CloseUp(bool aceita)
{
    if (!ListaAberta()) return;
    // m_fechando makes the popup's hide callback ignore this hide, so CloseUp does not re-enter
    // itself.
    m_fechando = true;
    m_lista->hide();
    m_fechando = false;
    const QString texto = m_lista->SearchText();
    m_busca = texto;
    bool novo = false;
    QVariant chave;
    if (aceita) {
        // Typed text with no arrow or click afterwards is taken as a name. For example, "Joa" with
        // no row shown as "Joa" gives no key and becomes a new-entry request. After navigation, or
        // with blank text, the current row's key is taken. A cancel picks nothing.
        if (!texto.trimmed().isEmpty() && !m_lista->Navegou()) {
            // The typed words stand for a name: the row of that name, or a new entry.
            chave = m_lista->ChaveDoTexto(texto);
            novo = !chave.isValid();
        } else {
            chave = m_lista->ChaveLinhaAtual();
        }
    }
    // The search ends before the key is set, so the combo is no longer muted and picks up list
    // changes again.
    m_lista->TerminaBusca();
    if (novo) postaPedidoNovo(texto);
    else if (aceita && chave.isValid() && !ReadOnly()) SelecionaChave(chave);
    AtualizaTexto();
    update();
    if (OnCloseUp) OnCloseUp(*this);
}

void TtkvLookupCombo::postaPedidoNovo(const QString& texto)
{
    // The flag lets DropDown cancel the request and stops teclaEnter from firing OnVKEnter for the
    // same Enter.
    m_pedidoNovo = true;
    m_busca = texto;
    // Posted: the list has closed and the key handling has ended before the request runs.
    QMetaObject::invokeMethod(this, [this] { trataPedidoNovo(); }, Qt::QueuedConnection);
}

void TtkvLookupCombo::trataPedidoNovo()
{
    // Runs only if no DropDown cancelled the request after it was posted.
    if (!m_pedidoNovo) return;
    m_pedidoNovo = false;
    // The editor opens holding the typed words. The OnNewRecord handler can add the row, and if
    // the editor is still up afterwards it is confirmed, so the row is chosen by that name.
    if (m_editorEnabled) {
        ShowEditor(true);
        m_editor->setText(m_busca);
        m_editor->selectAll();
    }
    if (OnNewRecord) OnNewRecord(*this);
    if (m_editorEnabled && EditorVisivel()) ConfirmaEditor();
}

void TtkvLookupCombo::teclaEnter()
{
    if (ListaAberta()) {
        CloseUp(true);
    } else {
        // A list that holds one row gives it without opening.
        TDataSet* ds = ListDataSet();
        // A closed list with exactly one record selects it directly; the key is read from view row
        // 0.
        if (ds && ds->Active() && ds->RecordCount() == 1 && !ReadOnly()) {
            const int k = indiceCampo(ds, KeyField());
            if (k >= 0) SelecionaChave(ds->ViewValue(0, k));
        }
    }
    // OnVKEnter is held back while a new-entry request is pending.
    if (!m_pedidoNovo && OnVKEnter) OnVKEnter(*this);
}

bool TtkvLookupCombo::TrataTecla(QKeyEvent* e)
{
    // While the editor is up, its own keys are left to it.
    if (EditorVisivel()) return false;
    const int tecla = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool alt = mods & Qt::AltModifier;
    if (alt && (tecla == Qt::Key_Up || tecla == Qt::Key_Down)) {
        if (ListaAberta()) CloseUp(true);
        else DropDown();
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        teclaEnter();
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        if (!ListaAberta()) return false;
        CloseUp(false);
        return true;
    }
    // With the list open, every other key goes to the search; keys the search does not use return
    // false.
    if (ListaAberta()) return m_lista->TeclaBusca(tecla, mods, e->text());
    if ((tecla == Qt::Key_Up || tecla == Qt::Key_Down) && !ReadOnly()) {
        // Closed: the arrows walk the list and take its row.
        TDataSet* ds = ListDataSet();
        if (!ds || !ds->Active() || ds->IsEmpty()) return true;
        // With no key, or a key not found in the list, the arrows start at the first row;
        // otherwise they step from the chosen row.
        if (!KeyValue().isValid() || KeyValue().isNull() || !ds->Locate(KeyField(), KeyValue())) ds->First();
        else if (tecla == Qt::Key_Up) ds->Prior();
        else ds->Next();
        SelecionaChave(ChaveLinhaAtual());
        return true;
    }
    if (printavel(e->text(), mods) && !ReadOnly()) {
        DropDown();
        // The key that opened the list becomes the first character of its search.
        if (ListaAberta()) m_lista->TeclaBusca(tecla, mods, e->text());
        return true;
    }
    return false;
}

void TtkvLookupCombo::keyPressEvent(QKeyEvent* e)
{
    if (TrataTecla(e)) {
        e->accept();
        return;
    }
    TtkvDBLookupControl::keyPressEvent(e);
}

void TtkvLookupCombo::mousePressEvent(QMouseEvent* e)
{
    // A left click toggles the list, and closing it this way cancels; with the editor up, clicks
    // go to the base class.
    if (e->button() == Qt::LeftButton && !EditorVisivel()) {
        setFocus(Qt::MouseFocusReason);
        if (ListaAberta()) CloseUp(false);
        else DropDown();
        e->accept();
        return;
    }
    TtkvDBLookupControl::mousePressEvent(e);
}

bool TtkvLookupCombo::TextoCabe() const
{
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The text fits if it is no wider than the combo minus the button strip.
    return fontMetrics().horizontalAdvance(Text()) <= width() - barra;
}

void TtkvLookupCombo::mouseMoveEvent(QMouseEvent* e)
{
    TtkvDBLookupControl::mouseMoveEvent(e);
    if (ListaAberta() || EditorVisivel() || Text().isEmpty() || TextoCabe()) {
        escondeDica();
        return;
    }
    m_dica->setFont(font());
    m_dica->setText(Text());
    m_dica->adjustSize();
    // The tip is placed at the combo's top-left corner so its text covers the truncated one.
    m_dica->move(mapToGlobal(QPoint(0, 0)));
    m_dica->show();
}

void TtkvLookupCombo::leaveEvent(QEvent* e)
{
    escondeDica();
    TtkvDBLookupControl::leaveEvent(e);
}

void TtkvLookupCombo::escondeDica()
{
    if (m_dica->isVisible()) m_dica->hide();
}

void TtkvLookupCombo::focusInEvent(QFocusEvent* e)
{
    TtkvDBLookupControl::focusInEvent(e);
    // Focus changes repaint because the focused, closed combo draws its text on a highlight band.
    update();
}

void TtkvLookupCombo::focusOutEvent(QFocusEvent* e)
{
    TtkvDBLookupControl::focusOutEvent(e);
    update();
}

void TtkvLookupCombo::resizeEvent(QResizeEvent* e)
{
    TtkvDBLookupControl::resizeEvent(e);
    // The editor and confirm button are laid out again for the new size.
    if (EditorVisivel()) ShowEditor(true);
}

void TtkvLookupCombo::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect c = contentsRect();
    const QRect botao = areaBotao();
    // The text area stops short of the button; an empty text shows m_captionNew in the placeholder
    // colour.
    QRect texto = c.adjusted(2, 0, -botao.width() - 1, 0);
    p.fillRect(c.adjusted(0, 0, -botao.width(), 0), palette().color(isEnabled() ? QPalette::Base : QPalette::Window));
    const bool vazio = Text().isEmpty();
    const QString mostrado = vazio ? m_captionNew : Text();
    // The highlight band appears only when focused with neither the list nor the editor open.
    if (hasFocus() && !EditorVisivel() && !ListaAberta()) {
        const QRect marca = texto.adjusted(-1, 1, 0, -1);
        p.fillRect(marca, palette().color(QPalette::Highlight));
        p.setPen(palette().color(QPalette::HighlightedText));
    } else {
        p.setPen(palette().color(isEnabled() && !vazio ? QPalette::Text : QPalette::PlaceholderText));
    }
    p.drawText(texto, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, mostrado);
    // The drop-down button.
    QStyleOption o;
    o.initFrom(this);
    o.rect = botao;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &p, this);
    o.rect = botao.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &p, this);
}

// ---- Editor mode ------------------------------------------------------------------------------------

bool TtkvLookupCombo::EditorVisivel() const { return m_editor->isVisible(); }

void TtkvLookupCombo::ShowEditor(bool mostra)
{
    if (mostra) {
        const QRect c = contentsRect();
        // The confirm button is a square as tall as the contents, and the editor fills the width
        // to its left.
        const int lado = c.height();
        m_confirma->setGeometry(c.right() - lado + 1, c.top(), lado, lado);
        m_editor->setGeometry(c.left(), c.top(), c.width() - lado, c.height());
        // Text and focus policy are captured only when the editor first appears, so a repeat call
        // from resizeEvent does not save NoFocus as the policy to restore.
        if (!m_editor->isVisible()) {
            m_editor->setText(Text());
            m_editor->selectAll();
            m_focoAntesEditor = focusPolicy();
            // The combo leaves the tab order while its editor is up.
            setFocusPolicy(Qt::NoFocus);
        }
        m_editor->show();
        m_confirma->show();
        m_editor->setFocus();
        escondeDica();
        return;
    }
    if (!m_editor->isVisible()) return;
    m_editor->hide();
    m_confirma->hide();
    // Hiding restores the saved focus policy and gives focus back to the combo if it is shown.
    setFocusPolicy(m_focoAntesEditor);
    if (isVisible()) setFocus();
}

bool TtkvLookupCombo::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_editor && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ConfirmaEditor();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            ShowEditor(false);
            return true;
        }
    }
    return TtkvDBLookupControl::eventFilter(o, e);
}

void TtkvLookupCombo::ConfirmaEditor()
{
    // Blank text or no active list only raises OnConfirm and closes the editor.
    const QString texto = m_editor->text().trimmed();
    TDataSet* ds = ListDataSet();
    if (!ds || !ds->Active() || texto.isEmpty()) {
        if (OnConfirm) OnConfirm(*this);
        ShowEditor(false);
        return;
    }
    QVariant chave;
    QString guardado;
    bool vazia = false;
    {
        // A local filter narrows the list to the typed text on the shown field and is removed
        // before anything is selected or written, so the list is whole again afterwards. guardado
        // holds the matched row's stored text, used to see whether the typed spelling differs.
        TtkvFiltroPalavras filtro;
        filtro.Instala(*ds, CampoMostrado());
        filtro.DefineBusca(texto);
        vazia = ds->IsEmpty();
        if (!vazia) {
            chave = ChaveDoTexto(texto);
            if (chave.isValid() && ds->Locate(KeyField(), chave)) guardado = TextoLinhaAtual();
        }
        filtro.Remove();
    }
    // If nothing in the list passes the filter, it is treated like blank text.
    if (vazia) {
        if (OnConfirm) OnConfirm(*this);
        ShowEditor(false);
        return;
    }
    if (chave.isValid()) {
        SelecionaChave(chave);
        // Another spelling of the row (letter case, say) is written into the list only where
        // the list's owner allows it: a reference entry is never renamed by typing.
        if (guardado != texto && m_permiteEditarLista && !ds->ReadOnly() && ds->Locate(KeyField(), chave)) {
            TField* f = ds->FindField(CampoMostrado());
            if (f && !f->ReadOnly()) {
                ds->Edit();
                f->SetAsString(texto);
                ds->Post();
                AtualizaTexto();
            }
        }
        ShowEditor(false);
        return;
    }
    // Text that passes the filter but names no row opens the list already searching for it.
    ShowEditor(false);
    DropDown();
    if (ListaAberta()) m_lista->DefineBusca(texto);
}

// Returns false and keeps the current key when no row shows that text.
bool TtkvLookupCombo::DefineTexto(const QString& texto)
{
    const QVariant chave = ChaveDoTexto(texto);
    if (!chave.isValid()) return false;
    SelecionaChave(chave);
    return true;
}
