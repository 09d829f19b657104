/*
 * Stores table rows column by column: each column keeps a null flag per slot and either a typed
 * vector (32-bit, 64-bit or double) or an offset and length into an append-only arena of UTF-16
 * units or bytes. Rows live in numbered slots; m_natural lists the visible slots in order, and row
 * keys, which are never reused, map to slots through m_slotOfKey. With change logging on, the
 * first update copies the row into a shadow slot linked by m_orig, and a delete only marks the
 * row; mergeChangeLog, cancelUpdates and revertRow then keep or restore those rows. Freed slots
 * are marked dead until compact rebuilds the columns, and every change is announced to attached
 * cursors through notify. The free functions turn incoming values into canonical QVariants per
 * field type, format them as text and compare cells.
 */
#include "platform/RowStore_p.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace plat {

namespace {

// Store ids start at 1 and are taken with an atomic increment, so stores built on different
// threads still get different ids.
std::atomic<std::uint64_t> g_nextStoreId{1};
// DateTime cells hold Julian day × kMsPerDay + milliseconds since midnight, so one 64-bit number
// orders by day first, then by time.
constexpr std::int64_t kMsPerDay = 86400000;

QString dbText(const char* s) { return QString::fromUtf8(s); }

// Shows the value's text when it converts to QString, otherwise its type name, so the message
// never shows an empty value for a type that has no text form.
[[noreturn]] void conversionError(const QVariant& v, TFieldType type, const QString& fieldName)
{
    const QString shown = v.canConvert<QString>() ? v.toString() : QString::fromLatin1(v.typeName());
    throw EDatabaseError(dbText("'%1' não é um valor válido para o campo '%2' (%3)")
                             .arg(shown, fieldName, FieldTypeName(type)));
}

// Used after a number parsed but fell outside the field's range; lo and hi are the bounds chosen
// in toCanonical.
[[noreturn]] void rangeError(const QVariant& v, const QString& fieldName, qint64 lo, qint64 hi)
{
    throw EDatabaseError(dbText("'%1' não é um valor válido para o campo '%2'. O intervalo permitido é de %3 a %4")
                             .arg(v.toString(), fieldName).arg(lo).arg(hi));
}

// Only built-in integer and floating meta types count; Bool, QString and QChar do not, so callers
// test Bool and text on their own.
bool isNumberVariant(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Integral numbers can be read with toLongLong without rounding; Double and Float take the
// rounding path instead.
bool isIntegralVariant(const QVariant& v)
{
    return isNumberVariant(v) && v.metaType().id() != QMetaType::Double && v.metaType().id() != QMetaType::Float;
}

// The C locale is tried first; on failure a text with commas and no dot has them turned into dots,
// so "3,5" becomes "3.5" and parses as 3.5. A text with both signs is not rewritten. On failure
// *out is left untouched.
bool parseDouble(QString s, double* out)
{
    s = s.trimmed();
    bool ok = false;
    double d = QLocale::c().toDouble(s, &ok);
    if (!ok && s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('.'))) {
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        d = QLocale::c().toDouble(s, &ok);
    }
    if (ok) *out = d;
    return ok;
}

// Writes 15 significant digits and reshapes the exponent: "1e+20" becomes "1E20" and "1.5e-07"
// becomes "1.5E-7". NAN and INF return before the decimal-separator step, so they never carry a
// locale separator.
QString formatFloat(double d)
{
    if (std::isnan(d)) return QStringLiteral("NAN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString s = QString::number(d, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        bool neg = exp.startsWith(QLatin1Char('-'));
        if (exp.startsWith(QLatin1Char('+')) || neg) exp.remove(0, 1);
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0'))) exp.remove(0, 1);
        s = mant + QLatin1Char('E') + (neg ? QStringLiteral("-") : QString()) + exp;
    }
    // The separator comes from FormatSettings; when that is unset, the system locale's first
    // decimal-point character is used, or '.' if it has none. With ',' the text "1.5E-7" becomes
    // "1,5E-7".
    QChar sep = FormatSettings().decimalSeparator;
    if (sep.isNull()) sep = QLocale().decimalPoint().isEmpty() ? QLatin1Char('.') : QLocale().decimalPoint().at(0);
    if (sep != QLatin1Char('.')) s.replace(QLatin1Char('.'), sep);
    return s;
}

// Cell number of a canonical value for the I32 and I64 column kinds.
std::int64_t canonicalToI64(TFieldType type, const QVariant& v)
{
    // Currency is scaled by 10000 and rounded, so 12.34 becomes 123400; dates become Julian day
    // numbers and times become milliseconds since midnight.
    switch (type) {
    case ftBoolean: return v.toBool() ? 1 : 0;
    case ftDate: return v.toDate().toJulianDay();
    case ftTime: return v.toTime().msecsSinceStartOfDay();
    case ftDateTime: return dateTimeToCell(v.toDateTime());
    case ftCurrency: return std::llround(v.toDouble() * 10000.0);
    default: return v.toLongLong();
    }
}

// Built once on first use. Each code unit below 0x250 that is a letter maps to the first character
// of its decomposition when that is a letter, then to uppercase. 'é' decomposes to 'e' plus a
// combining accent and weighs as 'E'. Units that are not letters weigh as themselves.
const std::array<char16_t, 0x250>& primaryTable()
{
    static const std::array<char16_t, 0x250> table = [] {
        std::array<char16_t, 0x250> t{};
        for (unsigned c = 0; c < t.size(); ++c) {
            const QChar ch{char16_t(c)};
            char16_t base = char16_t(c);
            if (ch.isLetter()) {
                const QString d = ch.decomposition();
                if (!d.isEmpty() && d.at(0).isLetter()) base = d.at(0).unicode();
                base = QChar(base).toUpper().unicode();
            }
            t[c] = base;
        }
        return t;
    }();
    return table;
}

inline char16_t primaryWeight(char16_t c)
{
    // Above the table only uppercase folding applies and accents are not removed.
    return c < 0x250 ? primaryTable()[c] : QChar(c).toUpper().unicode();
}

} // namespace

// ---- Column ---------------------------------------------------------------------------------

TCellKind CellKindOf(TFieldType t)
{
    // Every type not listed here (smallint, integer, word, autoinc, boolean, date, time) is stored
    // in a 32-bit cell.
    switch (t) {
    case ftLargeint: case ftCurrency: case ftDateTime: return TCellKind::I64;
    case ftFloat: return TCellKind::F64;
    case ftString: case ftMemo: return TCellKind::Text;
    case ftBlob: return TCellKind::Bytes;
    default: return TCellKind::I32;
    }
}

void Column::resize(std::size_t n)
{
    // New slots start null (flag 1) with zero values, and text or byte cells get offset 0 and
    // length 0, so an unset cell reads as null.
    nulls.resize(n, 1);
    switch (kind) {
    case ColumnKind::I32: i32.resize(n, 0); break;
    case ColumnKind::I64: i64.resize(n, 0); break;
    case ColumnKind::F64: f64.resize(n, 0.0); break;
    case ColumnKind::Text: case ColumnKind::Bytes: off.resize(n, 0); len.resize(n, 0); break;
    }
}

void Column::reserve(std::size_t n)
{
    // Only grows capacity; the row count and the null flags are unchanged.
    nulls.reserve(n);
    switch (kind) {
    case ColumnKind::I32: i32.reserve(n); break;
    case ColumnKind::I64: i64.reserve(n); break;
    case ColumnKind::F64: f64.reserve(n); break;
    case ColumnKind::Text: case ColumnKind::Bytes: off.reserve(n); len.reserve(n); break;
    }
}

// ---- Store ----------------------------------------------------------------------------------

TRowStore::TRowStore(const TFieldDefs& defs) : m_id(g_nextStoreId++), m_defs(defs)
{
    // One column per field definition, each taking the field's type, its storage kind and its
    // declared size.
    m_cols.resize(std::size_t(defs.Count()));
    for (int i = 0; i < defs.Count(); ++i) {
        Column& c = m_cols[std::size_t(i)];
        c.type = defs[i].DataType;
        c.kind = columnKindOf(c.type);
        c.size = defs[i].Size;
    }
}

TRowStore::~TRowStore() = default;

QVariant TRowStore::value(int c, std::uint32_t slot) const
{
    const Column& col = m_cols[std::size_t(c)];
    // A null cell reads as an invalid QVariant, whatever the column type.
    if (col.nulls[slot]) return {};
    switch (col.type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return QVariant(int(col.i32[slot]));
    case ftBoolean: return QVariant(col.i32[slot] != 0);
    case ftDate: return QVariant(QDate::fromJulianDay(col.i32[slot]));
    case ftTime: return QVariant(QTime::fromMSecsSinceStartOfDay(col.i32[slot]));
    case ftLargeint: return QVariant(qlonglong(col.i64[slot]));
    // The cell holds ten-thousandths: 123400 reads back as 12.34.
    case ftCurrency: return QVariant(double(col.i64[slot]) / 10000.0);
    case ftDateTime: return QVariant(cellToDateTime(col.i64[slot]));
    case ftFloat: return QVariant(col.f64[slot]);
    case ftString: case ftMemo: return QVariant(col.textAt(slot).toString());
    case ftBlob: return QVariant(QByteArray(col.bytes.data() + col.off[slot], qsizetype(col.len[slot])));
    default: return {};
    }
}

// Expects v to be canonical for the column, as toCanonical produces it; 32-bit and 64-bit cells go
// through canonicalToI64. An invalid v makes the cell null. For text and byte cells the old run is
// counted as waste and the length is set to zero.
void TRowStore::setValue(int c, std::uint32_t slot, const QVariant& v)
{
    Column& col = m_cols[std::size_t(c)];
    if (!v.isValid()) {
        if (!col.nulls[slot] && (col.kind == ColumnKind::Text || col.kind == ColumnKind::Bytes))
            m_textWaste += col.len[slot];
        col.nulls[slot] = 1;
        if (col.kind == ColumnKind::Text || col.kind == ColumnKind::Bytes) col.len[slot] = 0;
        return;
    }
    switch (col.kind) {
    // Only the low 32 bits are kept; toCanonical has already limited such types to 32-bit ranges.
    case ColumnKind::I32: col.i32[slot] = std::int32_t(canonicalToI64(col.type, v)); break;
    case ColumnKind::I64: col.i64[slot] = canonicalToI64(col.type, v); break;
    case ColumnKind::F64: col.f64[slot] = v.toDouble(); break;
    case ColumnKind::Text: {
        const QString s = v.toString();
        if (!col.nulls[slot] && col.len[slot] == std::uint32_t(s.size())
            && std::memcmp(col.text.data() + col.off[slot], s.utf16(), std::size_t(s.size()) * 2) == 0)
            return;  // unchanged: keep the arena from growing
        // The old run stays in the arena but can no longer be reached; m_textWaste adds it up for
        // maybeCompact.
        if (!col.nulls[slot]) m_textWaste += col.len[slot];
        // Offsets are 32-bit, so an arena may hold at most 2^32−1 units; the check throws before
        // any field of the cell changes.
        if (col.text.size() + std::size_t(s.size()) > std::numeric_limits<std::uint32_t>::max())
            throw EDatabaseError(dbText("Tabela grande demais"));
        col.off[slot] = std::uint32_t(col.text.size());
        col.len[slot] = std::uint32_t(s.size());
        // The QString's UTF-16 units are copied unchanged, which is what textAt and collateText
        // read back.
        const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
        col.text.insert(col.text.end(), p, p + s.size());
        break;
    }
    case ColumnKind::Bytes: {
        const QByteArray b = v.toByteArray();
        if (!col.nulls[slot] && col.len[slot] == std::uint32_t(b.size())
            && std::memcmp(col.bytes.data() + col.off[slot], b.constData(), std::size_t(b.size())) == 0)
            return;
        if (!col.nulls[slot]) m_textWaste += col.len[slot];
        if (col.bytes.size() + std::size_t(b.size()) > std::numeric_limits<std::uint32_t>::max())
            throw EDatabaseError(dbText("Tabela grande demais"));
        col.off[slot] = std::uint32_t(col.bytes.size());
        col.len[slot] = std::uint32_t(b.size());
        col.bytes.insert(col.bytes.end(), b.constData(), b.constData() + b.size());
        break;
    }
    }
    // Reached only after a value was stored, so the cell is marked non-null only on success.
    col.nulls[slot] = 0;
}

void TRowStore::copyCell(int c, std::uint32_t from, std::uint32_t to)
{
    Column& col = m_cols[std::size_t(c)];
    col.nulls[to] = col.nulls[from];
    switch (col.kind) {
    case ColumnKind::I32: col.i32[to] = col.i32[from]; break;
    case ColumnKind::I64: col.i64[to] = col.i64[from]; break;
    case ColumnKind::F64: col.f64[to] = col.f64[from]; break;
    case ColumnKind::Text: case ColumnKind::Bytes:  // the arena is append-only: sharing is safe
        col.off[to] = col.off[from];
        col.len[to] = col.len[from];
        break;
    }
}

void TRowStore::copyRow(std::uint32_t from, std::uint32_t to)
{
    // Copies cells only; status, row key and shadow link of the target are left as they were.
    for (int c = 0; c < columnCount(); ++c) copyCell(c, from, to);
}

std::uint32_t TRowStore::liveRowCount() const
{
    // Rows marked deleted stay in m_natural until a merge or cancel, so they are skipped here.
    std::uint32_t n = 0;
    for (std::uint32_t s : m_natural)
        if (!isDeleted(s)) ++n;
    return n;
}

std::uint32_t TRowStore::appendEmptySlot()
{
    // kNoSlot is the "no slot" sentinel, so the slot count has to stay below it.
    const std::size_t n = m_status.size() + 1;
    if (n >= kNoSlot) throw EDatabaseError(dbText("Tabela grande demais"));
    // The new slot is null in every column, has no key, is unmodified and has no shadow; it is not
    // added to m_natural, which is left to the caller.
    for (Column& c : m_cols) c.resize(n);
    m_rowKey.push_back(kNoSlot);
    m_status.push_back(usUnmodified);
    m_orig.push_back(kNoSlot);
    return std::uint32_t(n - 1);
}

void TRowStore::initRows(std::uint32_t n)
{
    // Allowed only on an empty store; each column gets n null cells and each slot gets a fresh
    // key.
    if (slotCount() != 0) throw EDatabaseError(dbText("Tabela já preenchida"));
    for (Column& c : m_cols) c.resize(n);
    initRowBookkeeping(n);
}

void TRowStore::resetAutoIncFromRows()
{
    // Resets the counter and passes each non-null autoinc value of every slot in m_natural,
    // including rows marked deleted, to noteAutoIncValue.
    m_nextAutoInc = 1;
    for (std::size_t c = 0; c < m_cols.size(); ++c) {
        const Column& col = m_cols[c];
        if (col.type != ftAutoInc) continue;
        for (std::uint32_t s : m_natural)
            if (!col.nulls[s]) noteAutoIncValue(col.i32[s]);
    }
}

void TRowStore::reserveRows(std::uint32_t n)
{
    for (Column& c : m_cols) c.reserve(n);
    m_rowKey.reserve(n);
    m_status.reserve(n);
    m_orig.reserve(n);
    m_natural.reserve(n);
    m_slotOfKey.reserve(n);
}

void TRowStore::adoptColumns(std::uint32_t n, std::vector<TColumnCells>&& cells)
{
    if (slotCount() != 0) throw EDatabaseError(dbText("Tabela já preenchida"));
    // Only the cell part of each column is replaced, so type, kind and size stay. cells must have
    // one entry per column, and n is taken as the row count.
    for (std::size_t c = 0; c < m_cols.size(); ++c) static_cast<TColumnCells&>(m_cols[c]) = std::move(cells[c]);
    initRowBookkeeping(n);
}

void TRowStore::initRowBookkeeping(std::uint32_t n)
{
    // Slots 0 to n−1 become the natural order. Each gets the next unused key, which after empty()
    // continues from the old keys instead of starting at 0.
    m_rowKey.resize(n);
    m_status.assign(n, usUnmodified);
    m_orig.assign(n, kNoSlot);
    m_natural.resize(n);
    m_slotOfKey.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        m_natural[i] = i;
        newRowKey(i);
    }
}

std::uint32_t TRowStore::newRowKey(std::uint32_t slot)
{
    // A key is its index in m_slotOfKey, so keys only grow. Reaching kNoSlot throws because that
    // value means "no key".
    const std::uint32_t key = std::uint32_t(m_slotOfKey.size());
    if (key == kNoSlot) throw EDatabaseError(dbText("Tabela grande demais"));
    m_slotOfKey.push_back(slot);
    m_rowKey[slot] = key;
    return key;
}

void TRowStore::setStatus(std::uint32_t slot, TUpdateStatus s, std::uint32_t orig)
{
    // Only the bits inside kStatusMask change; flag bits kept in the same byte survive. The
    // original slot, if any, is marked as a shadow only.
    m_status[slot] = std::uint8_t((m_status[slot] & ~kStatusMask) | s);
    m_orig[slot] = orig;
    if (orig != kNoSlot) m_status[orig] = kShadowFlag;
}

std::uint32_t TRowStore::appendLoaded(const QVariantList& values)
{
    // Loaded rows stay unmodified and cause no notification or compaction. Values past the column
    // count are ignored; missing ones leave cells null.
    const std::uint32_t slot = appendEmptySlot();
    newRowKey(slot);
    const int n = std::min(int(values.size()), columnCount());
    for (int c = 0; c < n; ++c) setValue(c, slot, values[c]);
    m_natural.push_back(slot);
    return slot;
}

// Returns the new row's key, not its slot. The row counts as inserted only while changes are
// logged.
std::uint32_t TRowStore::insertRow(const QVariantList& values, std::uint32_t beforeSlot)
{
    const std::uint32_t slot = appendEmptySlot();
    const std::uint32_t key = newRowKey(slot);
    const int n = std::min(int(values.size()), columnCount());
    for (int c = 0; c < n; ++c) setValue(c, slot, values[c]);
    m_status[slot] = m_logChanges ? usInserted : usUnmodified;
    if (beforeSlot == kNoSlot) {
        m_natural.push_back(slot);
    } else {
        // If beforeSlot is not in the natural order, find returns end and the row is appended.
        auto it = std::find(m_natural.begin(), m_natural.end(), beforeSlot);
        m_natural.insert(it, slot);
    }
    // Change code 0 tells cursors a row was inserted at this slot.
    notify(0, slot);
    maybeCompact();
    return key;
}

// The first logged update of an unmodified row copies it into a shadow slot, flagged kShadowFlag
// and kept out of m_natural, and links it through m_orig so cancelUpdates and revertRow can
// restore it. An inserted row keeps its status and gets no shadow. Without logging the values are
// overwritten in place.
void TRowStore::updateRow(std::uint32_t slot, const QVariantList& values)
{
    if (m_logChanges && status(slot) == usUnmodified && m_orig[slot] == kNoSlot) {
        const std::uint32_t shadow = appendEmptySlot();
        copyRow(slot, shadow);
        m_status[shadow] = kShadowFlag;
        m_orig[slot] = shadow;
        m_status[slot] = std::uint8_t((m_status[slot] & ~kStatusMask) | usModified);
    } else if (m_logChanges && status(slot) == usUnmodified) {
        m_status[slot] = std::uint8_t((m_status[slot] & ~kStatusMask) | usModified);
    }
    const int n = std::min(int(values.size()), columnCount());
    for (int c = 0; c < n; ++c) setValue(c, slot, values[c]);
    notify(1, slot);
    maybeCompact();
}

void TRowStore::deleteRow(std::uint32_t slot)
{
    const TUpdateStatus st = status(slot);
    // Without logging, or for a row inserted since the last merge, the row and its shadow are
    // dropped at once. Cursors are told first, while the slot is still in the natural order.
    if (!m_logChanges || st == usInserted) {
        notify(2, slot);
        eraseFromNatural(slot);
        if (m_orig[slot] != kNoSlot) killSlot(m_orig[slot]);
        killSlot(slot);
    } else {
        // A logged delete only marks the row; it stays in m_natural until mergeChangeLog removes
        // it or cancelUpdates brings it back.
        m_status[slot] = std::uint8_t((m_status[slot] & ~kStatusMask) | usDeleted);
        notify(2, slot);
    }
    maybeCompact();
}

void TRowStore::eraseFromNatural(std::uint32_t slot)
{
    // Linear search; a slot not in the order is ignored.
    auto it = std::find(m_natural.begin(), m_natural.end(), slot);
    if (it != m_natural.end()) m_natural.erase(it);
}

void TRowStore::killSlot(std::uint32_t slot)
{
    // Repeated kills do nothing, so the dead count is not raised twice.
    if (m_status[slot] & kDeadFlag) return;
    m_status[slot] = kDeadFlag;
    const std::uint32_t key = m_rowKey[slot];
    // The key now maps to kNoSlot, so a bookmark holding it no longer finds a row. The slot's
    // space comes back only through compact.
    if (key != kNoSlot && key < m_slotOfKey.size()) m_slotOfKey[key] = kNoSlot;
    m_rowKey[slot] = kNoSlot;
    m_orig[slot] = kNoSlot;
    ++m_deadSlots;
}

void TRowStore::empty()
{
    // Each column loses all cells and arena data but keeps its type, kind and size.
    for (Column& c : m_cols) {
        const ColumnKind k = c.kind;
        const TFieldType t = c.type;
        const int sz = c.size;
        c = Column();
        c.kind = k;
        c.type = t;
        c.size = sz;
    }
    // Row keys are never reused: bookmarks of the emptied rows stay invalid.
    std::fill(m_slotOfKey.begin(), m_slotOfKey.end(), kNoSlot);
    m_rowKey.clear();
    m_status.clear();
    m_orig.clear();
    m_natural.clear();
    m_deadSlots = 0;
    m_textWaste = 0;
    notify(3, 0);
}

void TRowStore::notifyReset() { notify(3, 0); }

// Counts inserted, modified and deleted rows in the natural order; shadow slots are outside it and
// never counted.
int TRowStore::changeCount() const
{
    int n = 0;
    for (std::uint32_t s : m_natural)
        if (status(s) != usUnmodified) ++n;
    return n;
}

// Accepts all logged changes: shadows are killed, rows marked deleted are killed and left out of
// the new order, and the rest become unmodified. Cursors get a reset (code 3) only if something
// changed.
void TRowStore::mergeChangeLog()
{
    std::vector<std::uint32_t> keep;
    keep.reserve(m_natural.size());
    bool changed = false;
    for (std::uint32_t s : m_natural) {
        const TUpdateStatus st = status(s);
        // The comma operator runs both the kill and the flag inside the if.
        if (m_orig[s] != kNoSlot) killSlot(m_orig[s]), changed = true;
        m_orig[s] = kNoSlot;
        if (st == usDeleted) {
            killSlot(s);
            changed = true;
            continue;
        }
        if (st != usUnmodified) changed = true;
        m_status[s] = usUnmodified;
        keep.push_back(s);
    }
    m_natural.swap(keep);
    m_deltaMode = false;
    if (changed) notify(3, 0);
    maybeCompact();
}

// Undoes all logged changes. Inserted rows and their shadows are killed, and rows with a shadow
// get their original cells copied back. A row deleted without an earlier update has no shadow and
// simply becomes unmodified again.
void TRowStore::cancelUpdates()
{
    std::vector<std::uint32_t> keep;
    keep.reserve(m_natural.size());
    bool changed = false;
    for (std::uint32_t s : m_natural) {
        const TUpdateStatus st = status(s);
        if (st == usInserted) {
            if (m_orig[s] != kNoSlot) killSlot(m_orig[s]);
            killSlot(s);
            changed = true;
            continue;
        }
        if (m_orig[s] != kNoSlot) {
            copyRow(m_orig[s], s);
            killSlot(m_orig[s]);
            m_orig[s] = kNoSlot;
        }
        if (st != usUnmodified) changed = true;
        m_status[s] = usUnmodified;
        keep.push_back(s);
    }
    m_natural.swap(keep);
    if (changed) notify(3, 0);
    maybeCompact();
}

// Undoes one row: an inserted row is removed (code 2, sent before removal). A modified or deleted
// row is restored from its shadow when it has one, unmarked, and announced with a full reset.
void TRowStore::revertRow(std::uint32_t slot)
{
    const TUpdateStatus st = status(slot);
    if (st == usUnmodified) return;
    if (st == usInserted) {
        notify(2, slot);
        eraseFromNatural(slot);
        if (m_orig[slot] != kNoSlot) killSlot(m_orig[slot]);
        killSlot(slot);
    } else {
        if (m_orig[slot] != kNoSlot) {
            copyRow(m_orig[slot], slot);
            killSlot(m_orig[slot]);
            m_orig[slot] = kNoSlot;
        }
        m_status[slot] = usUnmodified;
        notify(3, 0);
    }
    maybeCompact();
}

void TRowStore::attach(TDataSet* ds)
{
    // A cursor is listed once, however often it attaches.
    if (std::find(m_cursors.begin(), m_cursors.end(), ds) == m_cursors.end()) m_cursors.push_back(ds);
}

void TRowStore::detach(TDataSet* ds)
{
    // Removes every entry of the cursor.
    m_cursors.erase(std::remove(m_cursors.begin(), m_cursors.end(), ds), m_cursors.end());
}

void TRowStore::notify(int change, std::uint32_t slot)
{
    // Iterates over a copy, so a cursor that attaches or detaches inside storeChanged does not
    // break the loop. This file sends 0 after an insert, 1 after an update, 2 before a removal and
    // 3 for a reset.
    const std::vector<TDataSet*> cursors = m_cursors;
    for (TDataSet* ds : cursors) ds->storeChanged(TDataSet::StoreChange(change), slot);
}

void TRowStore::maybeCompact()
{
    // Compacts when more than 1024 slots are dead and they outnumber the live rows (2000 dead with
    // 1500 live compacts, 2000 with 3000 does not), or when waste exceeds 2^20 units and is over
    // half of all arena data. Numeric columns have empty byte arenas and add nothing.
    const std::size_t live = m_natural.size();
    std::size_t arena = 0;
    for (const Column& c : m_cols) arena += c.kind == ColumnKind::Text ? c.text.size() : c.bytes.size();
    if ((m_deadSlots > 1024 && m_deadSlots > live) || (m_textWaste > (1u << 20) && m_textWaste * 2 > arena))
        compact();
}

// The new slot order is the natural rows in order, then their shadows; dead slots are dropped.
// With natural order [5,2] and a shadow 7 for slot 2, the order is [5,2,7], so 5→0, 2→1, 7→2,
// m_natural becomes [0,1], the shadow link becomes 2, and each key's m_slotOfKey entry follows its
// row.
void TRowStore::compact()
{
    const std::uint32_t oldCount = slotCount();
    std::vector<std::uint32_t> order;
    order.reserve(m_natural.size() * 2);
    for (std::uint32_t s : m_natural) order.push_back(s);
    for (std::uint32_t s : m_natural)
        if (m_orig[s] != kNoSlot) order.push_back(m_orig[s]);
    std::vector<std::uint32_t> remap(oldCount, kNoSlot);
    for (std::uint32_t i = 0; i < order.size(); ++i) remap[order[i]] = i;

    std::vector<Column> cols(m_cols.size());
    for (std::size_t c = 0; c < m_cols.size(); ++c) {
        const Column& src = m_cols[c];
        Column& dst = cols[c];
        dst.type = src.type;
        dst.kind = src.kind;
        dst.size = src.size;
        dst.resize(order.size());
        std::size_t units = 0;
        if (src.kind == ColumnKind::Text || src.kind == ColumnKind::Bytes)
            for (std::uint32_t s : order) units += src.nulls[s] ? 0 : src.len[s];
        if (src.kind == ColumnKind::Text) dst.text.reserve(units);
        if (src.kind == ColumnKind::Bytes) dst.bytes.reserve(units);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::uint32_t s = order[i];
            dst.nulls[i] = src.nulls[s];
            switch (src.kind) {
            case ColumnKind::I32: dst.i32[i] = src.i32[s]; break;
            case ColumnKind::I64: dst.i64[i] = src.i64[s]; break;
            case ColumnKind::F64: dst.f64[i] = src.f64[s]; break;
            case ColumnKind::Text:
                dst.off[i] = std::uint32_t(dst.text.size());
                dst.len[i] = src.nulls[s] ? 0 : src.len[s];
                // Null cells copy nothing and get length 0.
                dst.text.insert(dst.text.end(), src.text.begin() + src.off[s], src.text.begin() + src.off[s] + dst.len[i]);
                break;
            case ColumnKind::Bytes:
                dst.off[i] = std::uint32_t(dst.bytes.size());
                dst.len[i] = src.nulls[s] ? 0 : src.len[s];
                dst.bytes.insert(dst.bytes.end(), src.bytes.begin() + src.off[s], src.bytes.begin() + src.off[s] + dst.len[i]);
                break;
            }
        }
    }
    std::vector<std::uint32_t> rowKey(order.size()), orig(order.size());
    std::vector<std::uint8_t> status(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t s = order[i];
        rowKey[i] = m_rowKey[s];
        status[i] = m_status[s];
        orig[i] = m_orig[s] == kNoSlot ? kNoSlot : remap[m_orig[s]];
        if (rowKey[i] != kNoSlot) m_slotOfKey[rowKey[i]] = std::uint32_t(i);
    }
    for (std::uint32_t& s : m_natural) s = remap[s];
    m_cols.swap(cols);
    m_rowKey.swap(rowKey);
    m_status.swap(status);
    m_orig.swap(orig);
    m_deadSlots = 0;
    m_textWaste = 0;
    // Every slot number has changed, so cursors get a full reset.
    notify(3, 0);
}

// ---- Values ----------------------------------------------------------------------------------

std::int64_t dateTimeToCell(const QDateTime& dt)
{
    // Julian day 2451545 at noon gives 2451545 × 86400000 + 43200000 = 211813531200000.
    return dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime cellToDateTime(std::int64_t v)
{
    // Day and time of day without multiplying back: a cell near the ends of the 64-bit range
    // (a damaged file) must not overflow.
    std::int64_t day = v / kMsPerDay;
    // For v = −1 division truncates to day 0 and ms −1, which the correction turns into day −1 at
    // 86399999 ms.
    std::int64_t ms = v % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// Tries day-first formats, then ISO ones, in the listed order, and returns the first full match.
// Date-only formats give midnight. A text that matches none sets *ok to false and returns an
// invalid QDateTime.
QDateTime parseDateTimeText(const QString& text, bool* ok)
{
    const QString s = text.trimmed();
    static const char* const formats[] = {
        "dd/MM/yyyy hh:mm:ss.zzz", "dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy",
        "d/M/yyyy h:mm:ss", "d/M/yyyy h:mm", "d/M/yyyy",
        "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-ddThh:mm", "yyyy-MM-dd hh:mm:ss.zzz",
        "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd",
    };
    for (const char* f : formats) {
        const QString fmt = QString::fromLatin1(f);
        if (!fmt.contains(QLatin1Char('h'))) {
            const QDate d = QDate::fromString(s, fmt);
            if (d.isValid()) { *ok = true; return QDateTime(d, QTime(0, 0)); }
            continue;
        }
        // Date and time apart, so that local-time gaps cannot shift the value.
        const qsizetype sp = s.indexOf(fmt.contains(QLatin1Char('T')) ? QLatin1Char('T') : QLatin1Char(' '));
        const qsizetype fsp = fmt.indexOf(fmt.contains(QLatin1Char('T')) ? QLatin1Char('T') : QLatin1Char(' '));
        if (sp < 0) continue;
        const QDate d = QDate::fromString(s.left(sp), fmt.left(fsp));
        const QTime t = QTime::fromString(s.mid(sp + 1), fmt.mid(fsp + 1));
        if (d.isValid() && t.isValid()) { *ok = true; return QDateTime(d, t); }
    }
    *ok = false;
    return {};
}

QVariant toCanonical(TFieldType type, int size, const QVariant& v, const QString& fieldName)
{
    // An invalid or null-pointer value becomes null for every type.
    if (!v.isValid() || v.metaType().id() == QMetaType::Nullptr) return {};
    const int id = v.metaType().id();
    const bool isText = id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
    // A blank text is null for any field that is neither text nor blob, so an empty number or date
    // cell stays empty instead of failing.
    if (isText && !IsTextType(type) && type != ftBlob && v.toString().trimmed().isEmpty()) return {};

    switch (type) {
    case ftString: case ftMemo: {
        QString s;
        if (id == QMetaType::QString) s = v.toString();
        else if (id == QMetaType::QByteArray) s = QString::fromUtf8(v.toByteArray());
        else if (id == QMetaType::Double || id == QMetaType::Float) s = formatFloat(v.toDouble());
        else if (id == QMetaType::Bool) s = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (id == QMetaType::QDate) s = canonicalToText(ftDate, v);
        else if (id == QMetaType::QTime) s = canonicalToText(ftTime, v);
        else if (id == QMetaType::QDateTime) s = canonicalToText(ftDateTime, v);
        else if (v.canConvert<QString>()) s = v.toString();
        else conversionError(v, type, fieldName);
        // Only ftString with a positive size is cut to that size; memo text keeps its length.
        if (type == ftString && size > 0 && s.size() > size) s.truncate(size);
        return QVariant(s);
    }
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
        qint64 n = 0;
        if (id == QMetaType::Bool) {
            n = v.toBool() ? 1 : 0;
        } else if (isIntegralVariant(v)) {
            // An unsigned value above the int64 maximum is rejected before toLongLong could wrap
            // it.
            if (id == QMetaType::ULongLong && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                conversionError(v, type, fieldName);
            n = v.toLongLong();
        } else if (isNumberVariant(v)) {
            const double d = v.toDouble();
            // Doubles are rounded half away from zero (2.5 becomes 3); the 9.2e18 limit keeps the
            // result inside int64.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) conversionError(v, type, fieldName);
            n = std::llround(d);
        } else if (isText) {
            bool ok = false;
            // Text must be a whole number: "3.0" fails here, while the double 3.0 is accepted
            // above.
            n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) conversionError(v, type, fieldName);
        } else {
            conversionError(v, type, fieldName);
        }
        // Integer and autoinc use the int32 range, smallint −32768..32767 and word 0..65535;
        // largeint returns without a range check.
        qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        if (type == ftSmallint) lo = -32768, hi = 32767;
        else if (type == ftWord) lo = 0, hi = 65535;
        else if (type == ftLargeint) return QVariant(qlonglong(n));
        if (n < lo || n > hi) rangeError(QVariant(qlonglong(n)), fieldName, lo, hi);
        return QVariant(int(n));
    }
    case ftBoolean: {
        if (id == QMetaType::Bool) return QVariant(v.toBool());
        // Any non-zero number is true.
        if (isNumberVariant(v)) return QVariant(v.toDouble() != 0.0);
        if (isText) {
            // Text is trimmed and lowercased first, so " Sim " is true; a word in neither list
            // fails.
            const QString s = v.toString().trimmed().toLower();
            static const QStringList yes = {QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("1"),
                                            QStringLiteral("s"), QStringLiteral("sim"), QStringLiteral("yes"),
                                            QStringLiteral("y")};
            static const QStringList no = {QStringLiteral("false"), QStringLiteral("f"), QStringLiteral("0"),
                                           QStringLiteral("n"), QStringLiteral("não"), QStringLiteral("nao"),
                                           QStringLiteral("no")};
            if (yes.contains(s)) return QVariant(true);
            if (no.contains(s)) return QVariant(false);
        }
        conversionError(v, type, fieldName);
    }
    case ftFloat: case ftCurrency: {
        double d = 0;
        if (id == QMetaType::Bool) d = v.toBool() ? 1 : 0;
        else if (isNumberVariant(v)) d = v.toDouble();
        else if (isText) { if (!parseDouble(v.toString(), &d)) conversionError(v, type, fieldName); }
        else conversionError(v, type, fieldName);
        if (type == ftCurrency) {
            // The ±9.2e14 limit keeps the value times 10000 inside int64. Rounding to four places
            // turns 1.23456 into 1.2346, the same value the 64-bit currency cell will hold.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e14) conversionError(v, type, fieldName);
            d = double(std::llround(d * 10000.0)) / 10000.0;
        }
        return QVariant(d);
    }
    case ftDate: case ftTime: case ftDateTime: {
        QDateTime dt;
        if (id == QMetaType::QDateTime) dt = v.toDateTime();
        else if (id == QMetaType::QDate) dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (id == QMetaType::QTime) {
            // A bare time is accepted only for a time field.
            if (type != ftTime) conversionError(v, type, fieldName);
            return v.toTime().isValid() ? QVariant(v.toTime()) : QVariant();
        } else if (isText) {
            bool ok = false;
            const QString s = v.toString();
            // Text for a time field tries the time formats first; if they fail, the time part of a
            // full date-time text is used.
            if (type == ftTime) {
                for (const char* f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm", "h:mm:ss", "h:mm"}) {
                    const QTime t = QTime::fromString(s.trimmed(), QString::fromLatin1(f));
                    if (t.isValid()) return QVariant(t);
                }
            }
            dt = parseDateTimeText(s, &ok);
            if (!ok) conversionError(v, type, fieldName);
        } else {
            conversionError(v, type, fieldName);
        }
        // A value with no valid date becomes null.
        if (!dt.date().isValid()) return {};
        if (type == ftDate) {
            // A date must fit the 32-bit cell of its column, so its Julian day has to be within
            // int32.
            if (dt.date().toJulianDay() > std::numeric_limits<qint32>::max()
                || dt.date().toJulianDay() < std::numeric_limits<qint32>::min())
                conversionError(v, type, fieldName);
            return QVariant(dt.date());
        }
        if (type == ftTime) return QVariant(dt.time());
        // A date-time with no valid time gets midnight.
        if (!dt.time().isValid()) dt = QDateTime(dt.date(), QTime(0, 0));
        return QVariant(QDateTime(dt.date(), dt.time()));
    }
    case ftBlob:
        // Text is stored as its UTF-8 bytes; any other type fails.
        if (id == QMetaType::QByteArray) return v;
        if (id == QMetaType::QString) return QVariant(v.toString().toUtf8());
        conversionError(v, type, fieldName);
    default:
        conversionError(v, type, fieldName);
    }
}

// An invalid value gives an empty text. Dates and times use the FormatSettings formats, and a
// date-time at exactly midnight prints only its date.
QString canonicalToText(TFieldType type, const QVariant& v)
{
    if (!v.isValid()) return {};
    switch (type) {
    case ftString: case ftMemo: return v.toString();
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return QString::number(v.toLongLong());
    case ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: case ftCurrency: return formatFloat(v.toDouble());
    case ftDate: return v.toDate().toString(FormatSettings().shortDateFormat);
    case ftTime: return v.toTime().toString(FormatSettings().longTimeFormat);
    case ftDateTime: {
        const QDateTime dt = v.toDateTime();
        const QString d = dt.date().toString(FormatSettings().shortDateFormat);
        if (dt.time().msecsSinceStartOfDay() == 0) return d;
        return d + QLatin1Char(' ') + dt.time().toString(FormatSettings().longTimeFormat);
    }
    // Blob bytes are read as Latin-1, so every byte becomes one character.
    case ftBlob: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

// ---- Comparisons ---------------------------------------------------------------------------------

int collateText(QStringView a, QStringView b, bool caseInsensitive)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.data());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.data());
    // Equal units weigh the same in every pass: the common start is skipped four units at a
    // time (sorted texts often share long starts), and the later passes begin where it ends.
    qsizetype first = 0;
    for (; first + 4 <= n; first += 4) {
        std::uint64_t x, y;
        // Each 64-bit load holds four UTF-16 units; memcpy avoids an unaligned read.
        std::memcpy(&x, pa + first, sizeof x);
        std::memcpy(&y, pb + first, sizeof y);
        if (x != y) break;
    }
    while (first < n && pa[first] == pb[first]) ++first;
    for (qsizetype i = first; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        const char16_t wa = primaryWeight(pa[i]), wb = primaryWeight(pb[i]);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    // Length decides only after all primary weights of the common part are equal.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = first; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        const char16_t fa = QChar::toLower(pa[i]), fb = QChar::toLower(pb[i]);
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    if (caseInsensitive) return 0;
    for (qsizetype i = first; i < n; ++i)
        if (pa[i] != pb[i]) return QChar::isLower(pa[i]) ? -1 : 1;
    return 0;
}

bool textEquals(QStringView a, QStringView b, bool caseInsensitive)
{
    // A case-insensitive compare may not skip on length, since folding can change it; accents are
    // not folded here, unlike collateText.
    if (a.size() != b.size() && !caseInsensitive) return false;
    return caseInsensitive ? a.compare(b, Qt::CaseInsensitive) == 0 : a == b;
}

// Uses only <, so two NaNs, or a NaN and a number, compare equal.
template <typename T> static int cmp3(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

int compareCells(const Column& col, std::uint32_t a, std::uint32_t b, bool caseInsensitive)
{
    const bool na = col.nulls[a], nb = col.nulls[b];
    // Nulls sort before every value and equal each other.
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (col.kind) {
    case ColumnKind::I32: return cmp3(col.i32[a], col.i32[b]);
    case ColumnKind::I64: return cmp3(col.i64[a], col.i64[b]);
    case ColumnKind::F64: return cmp3(col.f64[a], col.f64[b]);
    case ColumnKind::Text: return collateText(col.textAt(a), col.textAt(b), caseInsensitive);
    case ColumnKind::Bytes: {
        // Bytes compare over the common prefix, then the shorter run sorts first.
        const std::uint32_t n = std::min(col.len[a], col.len[b]);
        const int r = std::memcmp(col.bytes.data() + col.off[a], col.bytes.data() + col.off[b], n);
        if (r) return r < 0 ? -1 : 1;
        return cmp3(col.len[a], col.len[b]);
    }
    }
    return 0;
}

int compareCellToValue(const Column& col, std::uint32_t slot, const QVariant& v, bool caseInsensitive)
{
    const bool na = col.nulls[slot], nb = !v.isValid();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (col.kind) {
    // v must be canonical for the column; canonicalToI64 turns dates, times and currency into cell
    // units so they compare with the stored number.
    case ColumnKind::I32: return cmp3(std::int64_t(col.i32[slot]), canonicalToI64(col.type, v));
    case ColumnKind::I64: return cmp3(col.i64[slot], canonicalToI64(col.type, v));
    case ColumnKind::F64: return cmp3(col.f64[slot], v.toDouble());
    case ColumnKind::Text: {
        const QString s = v.toString();
        return collateText(col.textAt(slot), s, caseInsensitive);
    }
    case ColumnKind::Bytes: {
        const QByteArray b = v.toByteArray();
        const std::uint32_t n = std::min(col.len[slot], std::uint32_t(b.size()));
        const int r = std::memcmp(col.bytes.data() + col.off[slot], b.constData(), n);
        if (r) return r < 0 ? -1 : 1;
        return cmp3(col.len[slot], std::uint32_t(b.size()));
    }
    }
    return 0;
}

int compareValues(TFieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    // Both values are compared by the storage kind of the field type, the same rules as the cell
    // comparisons.
    switch (columnKindOf(type)) {
    case ColumnKind::I32: case ColumnKind::I64: return cmp3(canonicalToI64(type, a), canonicalToI64(type, b));
    case ColumnKind::F64: return cmp3(a.toDouble(), b.toDouble());
    case ColumnKind::Text: return collateText(a.toString(), b.toString(), caseInsensitive);
    case ColumnKind::Bytes: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
    return 0;
}

} // namespace plat
