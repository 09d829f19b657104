#pragma once
// Helpers shared by the sources of the dataset base (internal to the table engine): DataSet.cpp
// (life and stores), DataSetFields.cpp, DataSetView.cpp (cursor, navigation, order, range, rows
// for grids), DataSetEditing.cpp, DataSetFilter.cpp (filters and searching) and
// DataSetNotify.cpp (data links, data sources, store notifications).
#include "platform/CursorState_p.h"
#include "platform/DataSet.h"
#include "platform/FilterExpr_p.h"
#include "platform/RowStore_p.h"
#include "platform/Texto.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace plat::dsimpl {

inline QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(QLatin1Char(';'))) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

inline bool listContains(const QString& list, const QString& name)
{
    for (const QString& n : splitNames(list))
        if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Saves and restores the temporary record a dataset reads while it computes a row.
struct TempRecordGuard {
    bool& useTemp;
    bool savedUse;
    TDataSetState& state;
    TDataSetState savedState;
    std::pair<int, QVariantList*> savedRec;
    int& slot;
    QVariantList*& buffer;
    TempRecordGuard(bool& u, TDataSetState& st, int& s, QVariantList*& b)
        : useTemp(u), savedUse(u), state(st), savedState(st), savedRec(s, b), slot(s), buffer(b) {}
    ~TempRecordGuard()
    {
        useTemp = savedUse;
        state = savedState;
        slot = savedRec.first;
        buffer = savedRec.second;
    }
};

struct OriginGuard {
    TRowStore& store;
    TDataSet* saved;
    OriginGuard(TRowStore& s, TDataSet* ds) : store(s), saved(s.changeOrigin()) { TDataSetAccess::setChangeOrigin(s, ds); }
    ~OriginGuard() { TDataSetAccess::setChangeOrigin(store, saved); }
};

} // namespace plat::dsimpl

namespace plat {

// The dataset's small hot paths (declared inline in DataSet.h): every post, scroll and store
// notification passes here.

inline void TDataSet::ensureView() const
{
    if (m_cursor->stale()) rebuildView();
}

inline void TDataSet::syncPosition() const
{
    if (m_cursor->stale()) rebuildView();
    else m_cursor->sync(*m_store);
}

inline int TDataSet::currentSlot() const
{
    if (!m_store) return -1;
    ensureView();
    return m_cursor->currentSlot();
}

inline bool TDataSet::viewEmpty() const
{
    ensureView();
    return m_cursor->rowCount() == 0;
}

inline bool TDataSet::filterPasses(std::uint32_t slot) const
{
    const TCursorState& c = *m_cursor;
    if (c.filter && !c.filter->matches(*this, slot)) return false;
    if (OnFilterRecord) {
        auto* self = const_cast<TDataSet*>(this);
        dsimpl::TempRecordGuard g(self->m_useTemp, self->m_state, self->m_tempRecord.slot, self->m_tempRecord.buffer);
        self->m_useTemp = true;
        self->m_tempRecord = {int(slot), nullptr};
        self->m_state = dsFilter;
        bool accept = true;
        self->OnFilterRecord(*self, accept);
        if (!accept) return false;
    }
    return true;
}

inline bool TDataSet::rowPasses(std::uint32_t slot) const
{
    return m_store->isVisible(slot) && (!m_cursor->settings.filtered || filterPasses(slot))
        && m_cursor->inRange(*m_store, slot);
}

} // namespace plat
