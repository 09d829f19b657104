// Dataset base: life (open, close, refresh) and the stores behind the rows.
#include "platform/DataSetImpl_p.h"
#include "platform/FilterExpr_p.h"
#include "platform/TableRows.h"

namespace plat {

using namespace dsimpl;

void Abort() { throw EAbort(QStringLiteral("Operação abortada")); }

// ---- Life ---------------------------------------------------------------------------------------

TDataSet::TDataSet() : m_cursor(std::make_unique<TCursorState>()) {}

// Detaching first means the store sends no more notifications to this dataset while it is being
// torn down.
TDataSet::~TDataSet()
{
    // Silent teardown: no events, no virtual calls.
    if (m_store) m_store->detach(this);
    m_state = dsInactive;
    // The loop walks a copy, so a source that unlinks itself during the event cannot invalidate
    // the iteration.
    const std::vector<TDataSource*> sources = m_dataSources;
    for (TDataSource* s : sources) {
        // The source loses its dataset before it is told, so it sees no dataset when it handles
        // the state event.
        s->m_dataSet = nullptr;
        s->dataEvent(deUpdateState, nullptr, 0);
    }
    m_dataSources.clear();
    notifyLookupClientsGone();
    m_fields.clear();
    m_aggFields.clear();
    m_dynamic.clear();
    m_declared.clear();
}

void TDataSet::notifyLookupClientsGone()
{
    // Lookup fields of other datasets drop their pointer to this one, so none of them refers to it
    // after it is gone.
    const std::vector<TField*> clients = m_lookupClients;
    for (TField* f : clients) f->m_lookupDataSet = nullptr;
    m_lookupClients.clear();
}

void TDataSet::RaiseError(const QString& message) const
{
    // Messages name the dataset when it has a name, as in "cdsX: message".
    throw EDatabaseError(m_name.isEmpty() ? message : m_name + QStringLiteral(": ") + message);
}

std::vector<const TField*> TDataSet::declaredDataFields() const
{
    std::vector<const TField*> out;
    for (const auto& f : m_declared)
        if (f->m_kind == fkData) out.push_back(f.get());
    return out;
}

void TDataSet::checkActive() const
{
    if (!Active()) RaiseError(tr8("Operação não permitida com o conjunto de dados fechado"));
}

void TDataSet::Open()
{
    // Active() is true in dsOpening as well, so a nested Open from InternalOpen returns here.
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    // dsOpening counts as active, so a store that InternalOpen creates, attaches or loads gets
    // attached to this dataset.
    m_state = dsOpening;
    try {
        InternalOpen();
        if (!m_store) RaiseError(tr8("Faltando provedor de dados ou pacote de dados"));
        m_store->attach(this);
        bindFields();
        TCursorState& c = *m_cursor;
        c.invalidateRows();   // the rows may have changed while this cursor was closed
        c.forgetRow();
        c.setIndex(-1);
        c.filter.reset();
        if (c.settings.filtered) c.filter = TFilterExpr::compile(c.settings.filterText, *this, c.settings.filterOptions);
    } catch (...) {
        if (m_store) m_store->detach(this);
        unbindFields();
        m_state = dsInactive;
        throw;
    }
    m_state = dsBrowse;
    invalidateCalc();
    invalidateAggregates();
    ensureView();
    // The first shown row becomes current; Bof is then set, and Eof only when no row is shown.
    if (m_cursor->rowCount() > 0) setCurrentByIndex(0);
    m_cursor->bof = true;
    m_cursor->eof = m_cursor->rowCount() == 0;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterOpen) AfterOpen(*this);
    // AfterScroll runs only when there is a current row.
    if (!IsEmpty() && AfterScroll) AfterScroll(*this);
}

void TDataSet::Close()
{
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    // Close does not post. A pending edit or insert is dropped with its buffer.
    freeEditBuffer();
    m_state = dsInactive;
    if (m_store) m_store->detach(this);
    InternalClose();
    unbindFields();
    // The view and the position are cleared, but the cursor settings stay for the next Open.
    m_cursor->reset();
    m_cursor->filter.reset();
    invalidateCalc();
    invalidateAggregates();
    DataEvent(deUpdateState);
    DataEvent(deLayoutChange);
    if (AfterClose) AfterClose(*this);
}

void TDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    if (BeforeRefresh) BeforeRefresh(*this);
    // Only the view goes stale; the rows kept in order are reused. The view is rebuilt and sync
    // puts the cursor back on the same row by its key.
    m_cursor->invalidate();
    invalidateCalc();
    invalidateAggregates();
    ensureView();
    if (m_cursor->rowCount() == 0) m_cursor->bof = m_cursor->eof = true;
    DataEvent(deDataSetChange);
    if (AfterRefresh) AfterRefresh(*this);
}

// ---- Stores -------------------------------------------------------------------------------------

void TDataSet::CreateStore(const TFieldDefs& defs)
{
    if (m_store) m_store->detach(this);
    m_store = std::make_shared<TRowStore>(defs);
    // A store created from InternalOpen is attached at once, because the state is already
    // dsOpening.
    if (Active() || m_state == dsOpening) m_store->attach(this);
    m_cursor->invalidateRows();
}

void TDataSet::AttachStore(std::shared_ptr<TRowStore> store)
{
    if (m_store) m_store->detach(this);
    m_store = std::move(store);
    if (m_store && (Active() || m_state == dsOpening)) m_store->attach(this);
    m_cursor->invalidateRows();
}

void TDataSet::DropStore()
{
    if (m_store) m_store->detach(this);
    m_store.reset();
    m_cursor->invalidateRows();
}

void TDataSet::LoadStoredRows(TTableRows&& rows)
{
    if (m_state == dsEdit || m_state == dsInsert)
        RaiseError(tr8("Não é possível carregar linhas com uma edição pendente"));
    std::shared_ptr<TRowStore> store = rows.takeStore();
    // Loads made from InternalOpen count as not open; Open finishes that work itself.
    const bool open = Active() && m_state != dsOpening;
    // On an open dataset the new rows must have exactly the stored definitions.
    if (open && !(m_store && store->defs() == m_store->defs()))
        RaiseError(tr8("As linhas carregadas não têm a estrutura da tabela aberta"));
    if (m_store) m_store->detach(this);
    m_store = std::move(store);
    m_cursor->invalidateRows();
    // An inactive dataset only keeps the store; Open attaches it.
    if (!Active()) return;
    m_store->attach(this);
    if (!open) return;   // Open shows the rows and tells the links
    // With no current row and index 0, the next sync lands on the first shown row.
    m_cursor->setIndex(0);
    m_cursor->forgetRow();
    m_cursor->bof = true;
    m_cursor->eof = false;
    m_store->notifyReset();   // an empty view sets both ends
}

TBookmark TDataSet::AppendStoredRow(const QVariantList& values)
{
    if (!m_store) RaiseError(tr8("Tabela sem estrutura"));
    QVariantList conv;
    conv.reserve(m_store->columnCount());
    for (int c = 0; c < m_store->columnCount(); ++c) {
        const TFieldDef& d = m_store->defs()[c];
        // Missing trailing values become invalid QVariants: with 3 columns and 2 values, the third
        // column is converted from QVariant().
        conv << toCanonical(d.DataType, d.Size, c < values.size() ? values[c] : QVariant(), d.Name);
    }
    const std::uint32_t slot = m_store->appendLoaded(conv);
    for (int c = 0; c < m_store->columnCount(); ++c)
        if (m_store->defs()[c].DataType == ftAutoInc && conv[c].isValid()) m_store->noteAutoIncValue(conv[c].toInt());
    m_store->notifyReset();
    // The returned bookmark pairs the store id with the new row's key.
    return {m_store->id(), m_store->rowKey(slot)};
}

void TDataSet::ClearStoredRows()
{
    if (m_store) m_store->empty();
}

const TFieldDefs& TDataSet::StoredFieldDefs() const
{
    static const TFieldDefs empty;
    // A static empty set keeps the returned reference valid when there is no store.
    return m_store ? m_store->defs() : empty;
}

QVariant TDataSet::StoredValue(const TBookmark& row, int column) const
{
    // An invalid QVariant is returned for a bookmark of another store, a row that no longer
    // exists, or a column out of range.
    if (!m_store || row.store != m_store->id()) return {};
    const std::uint32_t slot = m_store->slotOf(row.row);
    if (slot == kNoSlot || column < 0 || column >= m_store->columnCount()) return {};
    return m_store->value(column, slot);
}

} // namespace plat
