// Dataset base: data links, data sources, and what a dataset does when its store changes.
#include "platform/DataSetImpl_p.h"

#include <algorithm>

namespace plat {

using namespace dsimpl;

// ---- Data links ---------------------------------------------------------------------------------

TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* source)
{
    // Reassigning the same source is a no-op and sends no deUpdateState.
    if (m_source == source) return;
    if (m_source) {
        auto& v = m_source->m_links;
        // The link leaves the old source's list before joining the new one, so it sits in at most
        // one list.
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_source = source;
    if (m_source) m_source->m_links.push_back(this);
    // Active and editing are recomputed against the new source. ActiveChanged and EditingChanged
    // fire only when a flag actually differs.
    dataEvent(deUpdateState, nullptr, 0);
}

TDataSet* TDataLink::DataSet() const { return m_source ? m_source->DataSet() : nullptr; }

bool TDataLink::Active() const { return m_active; }

bool TDataLink::Editing() const { return m_editing; }

bool TDataLink::Edit()
{
    // Only a writable link with a source asks for edit mode. The returned flag reflects whatever
    // deUpdateState the source's Edit delivered back to this link.
    if (!m_readOnly && m_source) m_source->Edit();
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    // While UpdateData writes values back, field and record change events skip RecordChanged. The
    // flag is cleared on both normal and exceptional exit.
    m_updating = true;
    try {
        UpdateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void TDataLink::dataEvent(TDataEvent event, TField* field, int info)
{
    switch (event) {
    case deUpdateState: {
        TDataSet* ds = DataSet();
        // A link is active only when its source is enabled and has an active dataset.
        const bool active = ds && ds->Active() && m_source && m_source->Enabled();
        if (active != m_active) {
            m_active = active;
            ActiveChanged();
        }
        const bool editing = active && (ds->State() == dsEdit || ds->State() == dsInsert);
        if (editing != m_editing) {
            m_editing = editing;
            EditingChanged();
        }
        break;
    }
    case deFieldChange: case deRecordChange:
        // These events are suppressed while UpdateRecord runs.
        if (!m_updating) RecordChanged(field);
        break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(info); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(field); break;
    }
}

// ---- Data sources -------------------------------------------------------------------------------

TDataSource::TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }

TDataSource::~TDataSource()
{
    // Detaching first sends deUpdateState and deDataSetChange, so links see the source as inactive
    // before they are cut loose.
    SetDataSet(nullptr);
    // The list is copied because each SetDataSource(nullptr) removes that link from m_links during
    // the loop.
    const std::vector<TDataLink*> links = m_links;
    for (TDataLink* l : links) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ds)
{
    if (m_dataSet == ds) return;
    if (m_dataSet) {
        auto& v = m_dataSet->m_dataSources;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_dataSet = ds;
    if (ds) ds->m_dataSources.push_back(this);
    dataEvent(deUpdateState, nullptr, 0);
    // After the state update, links receive deDataSetChange so they reload from the new dataset.
    notifyLinks(deDataSetChange, nullptr, 0);
}

void TDataSource::SetEnabled(bool v)
{
    if (m_enabled == v) return;
    m_enabled = v;
    dataEvent(deUpdateState, nullptr, 0);
}

TDataSetState TDataSource::State() const { return m_state; }

void TDataSource::Edit()
{
    // Edit mode starts only with autoEdit on and the dataset in dsBrowse.
    if (m_autoEdit && m_dataSet && m_dataSet->State() == dsBrowse) m_dataSet->Edit();
}

void TDataSource::notifyLinks(TDataEvent event, TField* field, int info)
{
    // A handler may remove links, so a snapshot is walked and each link is called only if it is
    // still registered.
    const std::vector<TDataLink*> links = m_links;
    for (TDataLink* l : links)
        if (std::find(m_links.begin(), m_links.end(), l) != m_links.end()) l->dataEvent(event, field, info);
}

void TDataSource::dataEvent(TDataEvent event, TField* field, int info)
{
    if (event == deUpdateState) {
        // A disabled source, or one without a dataset, reports dsInactive.
        const TDataSetState st = (m_enabled && m_dataSet) ? m_dataSet->State() : dsInactive;
        // Links are updated on every deUpdateState call. OnStateChange fires only when the
        // computed state differs.
        notifyLinks(deUpdateState, nullptr, 0);
        if (st != m_state) {
            m_state = st;
            if (OnStateChange) OnStateChange(*this);
        }
        return;
    }
    // A disabled source forwards nothing except deUpdateState.
    if (!m_enabled) return;
    notifyLinks(event, field, info);
    if (OnDataChange && (event == deFieldChange || event == deRecordChange || event == deDataSetChange
                         || event == deDataSetScroll || event == deLayoutChange))
        OnDataChange(*this, event == deFieldChange ? field : nullptr);
    if (event == deUpdateRecord && OnUpdateData) OnUpdateData(*this);
}

// ---- Notifications of a dataset -----------------------------------------------------------------

void TDataSet::storeChanged(StoreChange change, std::uint32_t slot)
{
    // Every store change clears calculated values, aggregates and the remembered sort, even while
    // the dataset is inactive.
    invalidateCalc();
    invalidateAggregates();
    TCursorState& c = *m_cursor;
    c.forgetSorted();
    if (!Active()) {
        c.invalidate();
        return;
    }
    // A stale view is left for syncPosition to rebuild. A current view is patched row by row.
    if (!c.stale()) {
        switch (change) {
        case StoreChange::Reset:
            c.invalidate();
            break;
        case StoreChange::RowInserted:
            // An inserted row joins the view only if it is visible, passes the filter and lies in
            // range.
            if (rowPasses(slot)) c.rowInserted(*m_store, slot);
            break;
        case StoreChange::RowChanged:
        case StoreChange::RowDeleted:
            // A changed row stays only if it still passes. A deleted row is re-tested only in
            // delta mode, and otherwise it is dropped.
            c.rowChanged(*m_store, slot, (change == StoreChange::RowChanged || m_store->deltaMode()) && rowPasses(slot));
            break;
        }
    }
    syncPosition();
    // An empty, up-to-date view sets both bof and eof.
    if (c.rowCount() == 0 && !c.stale()) c.bof = c.eof = true;
    // Changes this dataset made itself are not echoed to its own sources. Every other change sends
    // deDataSetChange.
    if (m_store->changeOrigin() != this) DataEvent(deDataSetChange);
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int info)
{
    // While controls are disabled, events are dropped. A layout change, or a state update while
    // inactive, is remembered so EnableControls sends deLayoutChange instead of deDataSetChange.
    if (m_disableCount > 0) {
        if (event == deLayoutChange || (event == deUpdateState && !Active())) m_pendingLayout = true;
        return;
    }
    const std::vector<TDataSource*> sources = m_dataSources;
    for (TDataSource* s : sources)
        if (std::find(m_dataSources.begin(), m_dataSources.end(), s) != m_dataSources.end()) s->dataEvent(event, field, info);
}

void TDataSet::DisableControls()
{
    // The counter nests, and only the first disable clears the pending flag.
    if (m_disableCount++ == 0) m_pendingLayout = false;
}

void TDataSet::EnableControls()
{
    // An unbalanced call is ignored, so the count never goes below zero.
    if (m_disableCount == 0) return;
    if (--m_disableCount == 0) {
        const bool layout = m_pendingLayout;
        m_pendingLayout = false;
        // On reaching zero, sources get one state update and then a single change event covering
        // everything skipped.
        DataEvent(deUpdateState);
        DataEvent(layout ? deLayoutChange : deDataSetChange);
    }
}

} // namespace plat
