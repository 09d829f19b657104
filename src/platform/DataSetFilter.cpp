// Dataset base: filters (text and OnFilterRecord) and searching (Locate, Lookup).
#include "platform/DataSetImpl_p.h"
#include "platform/FilterExpr_p.h"

namespace plat {

using namespace dsimpl;

// ---- Searching ----------------------------------------------------------------------------------

bool TDataSet::findRow(const std::vector<TField*>& fields, const QVariantList& values, TLocateOptions options,
                       int* viewIndexOut) const
{
    // Each key field pairs by position with one value, so a count mismatch raises before any row
    // is scanned.
    if (int(fields.size()) != values.size()) RaiseError(tr8("Número de valores diferente do número de campos"));
    const bool ci = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    std::vector<QVariant> keys;
    std::vector<QString> texts;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Each value is converted once with toCanonical for its field's type, so the row loop
        // compares like with like. Text fields also keep the converted key as a string for the
        // prefix and textEquals paths.
        keys.push_back(toCanonical(fields[i]->m_type, 0, values[int(i)], fields[i]->m_name));
        texts.push_back(IsTextType(fields[i]->m_type) ? keys.back().toString() : QString());
    }
    // The scan walks the current view in its order, after filter and range. The first matching row
    // wins, and its position in the view, not its store slot, goes to viewIndexOut.
    ensureView();
    const std::vector<std::uint32_t>& view = m_cursor->rows();
    const TRowStore& store = *m_store;
    // A raw pointer and a count are held instead of iterating the vector, so both can be refreshed
    // after a computed field is read below.
    const std::uint32_t* shown = view.data();
    std::size_t count = view.size();
    for (std::size_t vi = 0; vi < count; ++vi) {
        const std::uint32_t slot = shown[vi];
        bool ok = true;
        for (std::size_t i = 0; i < fields.size() && ok; ++i) {
            const TField* f = fields[i];
            const QVariant& key = keys[i];
            // Data fields that have a store column are compared straight from the column. Every
            // other field is read through valueAtSlot.
            if (f->m_kind == fkData && f->m_column >= 0) {
                const Column& col = store.column(f->m_column);
                // An invalid key matches only a null cell, and a valid key never matches a null
                // cell. For example, a null key against a null cell sets ok to true.
                if (!key.isValid()) { ok = col.nulls[slot] != 0; continue; }
                if (col.nulls[slot]) { ok = false; continue; }
                if (col.kind == ColumnKind::Text) {
                    const QStringView cell = col.textAt(slot);
                    // With loPartialKey a text cell matches when it begins with the key, so "Ab"
                    // matches "Abc". loCaseInsensitive applies to both the prefix test and the
                    // whole-text test. Non-text columns still need equality.
                    ok = partial ? cell.startsWith(texts[i], ci ? Qt::CaseInsensitive : Qt::CaseSensitive)
                                 : textEquals(cell, texts[i], ci);
                } else {
                    ok = compareCellToValue(col, slot, key, false) == 0;
                }
            } else {
                const QVariant v = valueAtSlot(*f, int(slot));
                // Computing a field runs handlers: read the view again.
                shown = view.data();
                count = view.size();
                // Invalid values match only each other, the same rule as the null-cell check for
                // stored columns.
                if (!key.isValid() || !v.isValid()) { ok = key.isValid() == v.isValid(); continue; }
                if (IsTextType(f->m_type)) {
                    const QString s = v.toString();
                    ok = partial ? s.startsWith(texts[i], ci ? Qt::CaseInsensitive : Qt::CaseSensitive)
                                 : textEquals(s, texts[i], ci);
                } else {
                    ok = compareValues(f->m_type, v, key, false) == 0;
                }
            }
        }
        // The inner loop stops at the first field that fails, so ok here means every field
        // matched.
        if (ok) {
            *viewIndexOut = int(vi);
            return true;
        }
    }
    // On no match viewIndexOut is left untouched, which is why both callers preset it to -1.
    return false;
}

static QVariantList asValueList(const QVariant& v, std::size_t count)
{
    // With more than one key field, or a value that is already a list, the variant is used as a
    // list. A single scalar is wrapped, so "Id" with 5 becomes {5}.
    if (count > 1 || v.metaType().id() == QMetaType::QVariantList) return v.toList();
    return QVariantList{v};
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    const std::vector<TField*> fields = fieldList(keyFields);
    int idx = -1;
    // A failed search returns false without moving. A hit moves through doScroll, so BeforeScroll,
    // AfterScroll and deDataSetChange all fire.
    if (!findRow(fields, asValueList(keyValues, fields.size()), options, &idx)) return false;
    doScroll([this, idx] {
        setCurrentByIndex(idx);
        // A located row lies inside the view, so neither end flag stays set.
        m_cursor->bof = m_cursor->eof = false;
    });
    return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    checkActive();
    const std::vector<TField*> fields = fieldList(keyFields);
    int idx = -1;
    // Lookup searches exactly and case-sensitively and never moves the cursor. No match gives an
    // invalid variant.
    if (!findRow(fields, asValueList(keyValues, fields.size()), 0, &idx)) return {};
    const std::vector<TField*> results = fieldList(resultFields);
    // idx is a position in the view, so it is mapped back to a store slot here.
    const std::uint32_t slot = m_cursor->rows()[std::size_t(idx)];
    // One result field gives its value alone. Several give a list in the order named, so
    // "Name;City" yields {name, city}.
    if (results.size() == 1) return valueAtSlot(*results[0], int(slot));
    QVariantList out;
    for (TField* f : results) out << valueAtSlot(*f, int(slot));
    return out;
}

// ---- Filters ------------------------------------------------------------------------------------

const QString& TDataSet::Filter() const { return m_cursor->settings.filterText; }
bool TDataSet::Filtered() const { return m_cursor->settings.filtered; }
TFilterOptions TDataSet::FilterOptions() const { return m_cursor->settings.filterOptions; }

void TDataSet::SetFilter(const QString& text)
{
    // Setting the same text does nothing: no compile, no rebuild, no scroll.
    if (text == m_cursor->settings.filterText) return;
    if (Active() && m_cursor->settings.filtered) {
        CheckBrowseMode();
        auto f = TFilterExpr::compile(text, *this, m_cursor->settings.filterOptions);   // raises: nothing changed
        // Once compiled, the text, the filter and the view change together, and the cursor returns
        // to the first row that passes.
        m_cursor->settings.filterText = text;
        m_cursor->filter = std::move(f);
        m_cursor->invalidate();
        First();
        return;
    }
    // An inactive dataset stores the text unchecked. An active but unfiltered one compiles it only
    // to validate it and then discards the result.
    if (Active()) (void)TFilterExpr::compile(text, *this, m_cursor->settings.filterOptions);   // bad text never waits silently
    m_cursor->settings.filterText = text;
}

void TDataSet::SetFiltered(bool v)
{
    if (v == m_cursor->settings.filtered) return;
    if (Active()) {
        CheckBrowseMode();
        // Turning filtering on compiles the stored text with the current options. Turning it off
        // drops the compiled filter, so filterPasses skips it.
        if (v) m_cursor->filter = TFilterExpr::compile(m_cursor->settings.filterText, *this, m_cursor->settings.filterOptions);
        else m_cursor->filter.reset();
        // The flag is set only after compiling, so a raising compile leaves filtering off.
        m_cursor->settings.filtered = v;
        m_cursor->invalidate();
        First();
        return;
    }
    // An inactive dataset only records the flag here, and no text is compiled.
    m_cursor->settings.filtered = v;
}

void TDataSet::SetFilterOptions(TFilterOptions o)
{
    if (o == m_cursor->settings.filterOptions) return;
    if (Active() && m_cursor->settings.filtered) {
        CheckBrowseMode();
        // Options change how the text compiles, so the filter is rebuilt with the new options
        // before they are stored. If the compile raises, the old options remain.
        auto f = TFilterExpr::compile(m_cursor->settings.filterText, *this, o);
        m_cursor->settings.filterOptions = o;
        m_cursor->filter = std::move(f);
        m_cursor->invalidate();
        First();
        return;
    }
    m_cursor->settings.filterOptions = o;
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler)
{
    // The handler is replaced before the rebuild so that the rebuild already uses it. filterPasses
    // calls it for each row only while filtering is on.
    OnFilterRecord = std::move(handler);
    if (Active() && m_cursor->settings.filtered) {
        CheckBrowseMode();
        m_cursor->invalidate();
        First();
    }
}

} // namespace plat
