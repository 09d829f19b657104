/*
 * Loads query results into in-memory datasets and writes edits back to a single base table.
 * TDAODataSet::InternalOpen prepares the SQL on its TDAODatabase, reads every row into per-column
 * RawColumn buffers while holding the connection mutex, noting what kinds of values appeared, then
 * picks each field type from the declared type and those values and hands whole columns to the row
 * store at once. Posting and deleting build INSERT, UPDATE or DELETE statements on the base table,
 * finding rows by the key columns the query exposes, each inside its own transaction level.
 * TDAOParam converts bound values to its kind; TDAOQuery adds SQL text, parameters, macros and a
 * sort order; TDAOTable selects a whole table ordered by an index.
 */
#include "cvdb/DaoQuery.h"
#include "platform/Texto.h"

#include "platform/TableRows.h"

#include <QDateTime>
#include <QSet>
#include <QStringDecoder>
#include <sqlite3.h>

#include <cstring>

#include <algorithm>
#include <limits>
#include <memory>

using namespace plat;

namespace {

using plat::tr8;

// Doubles every embedded quote and wraps the name: a"b becomes "a""b".
QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// ---- Column types ----------------------------------------------------------------------------

// What the declared type of a column says, before the values are seen.
struct DeclaredType {
    TFieldType type = ftUnknown;   // ftUnknown: computed column, typed by its values
    int size = 0;
};

// Uppercases the declaration, takes the first number in parentheses as the size, and tests
// substrings in a fixed order where the first match wins: SMALLINT and BIGINT come before INT, so
// they are not read as ftInteger. Example: VARCHAR(40) gives ftString size 40; CHAR without a size
// gets 255.
DeclaredType declaredType(const char* decl)
{
    if (!decl || !*decl) return {};
    const QString d = QString::fromUtf8(decl).trimmed().toUpper();
    int size = 0;
    const int open = d.indexOf(QLatin1Char('('));
    if (open >= 0) {
        const int close = d.indexOf(QLatin1Char(')'), open);
        // section keeps the first number only: DECIMAL(10,2) gives 10. With no closing parenthesis
        // the length is negative and mid takes the rest.
        size = d.mid(open + 1, close - open - 1).section(QLatin1Char(','), 0, 0).trimmed().toInt();
    }
    const QString base = (open >= 0 ? d.left(open) : d).trimmed();
    auto has = [&](const char* s) { return base.contains(QLatin1String(s)); };
    if (has("CHAR") || base == QLatin1String("STRING")) return {ftString, size > 0 ? size : 255};
    if (has("TEXT") || has("CLOB") || has("MEMO")) return {ftMemo, 0};
    if (has("SMALLINT") || has("TINYINT")) return {ftSmallint, 0};
    if (has("BIGINT")) return {ftLargeint, 0};
    // LONG and COUNTER match only as whole names, not as substrings.
    if (has("INT") || base == QLatin1String("LONG") || base == QLatin1String("COUNTER")) return {ftInteger, 0};
    if (has("DOUBLE") || has("REAL") || has("FLOAT") || has("NUMERIC") || has("DECIMAL") || has("CURRENCY")
        || has("SINGLE"))
        return {ftFloat, 0};
    if (has("DATE") || has("TIME")) return {ftDateTime, 0};
    if (has("BOOL") || base == QLatin1String("BIT") || base == QLatin1String("YESNO")) return {ftBoolean, 0};
    if (has("BLOB") || has("BINARY") || has("IMAGE")) return {ftBlob, 0};
    // An empty or unrecognised declaration leaves ftUnknown, so fieldDefFor types the column from
    // its values.
    return {};
}

// Dates of the CV database are ISO text; anything else is not a date.
bool parseIsoDateTime(const QString& s, QDateTime* out, bool* withTime)
{
    // Accepts yyyy-MM-dd alone (midnight, withTime false) or followed by a space or T and a time
    // with milliseconds, with seconds or with minutes only; any other shape returns false and
    // leaves out untouched.
    const QString t = s.trimmed();
    if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-')) return false;
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return false;
    if (t.size() == 10) {
        *out = QDateTime(d, QTime(0, 0));
        *withTime = false;
        return true;
    }
    if (t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T')) return false;
    const QString rest = t.mid(11);
    QTime tm;
    // Formats are tried longest first; the first valid parse wins.
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        tm = QTime::fromString(rest, QString::fromLatin1(f));
        if (tm.isValid()) break;
    }
    if (!tm.isValid()) return false;
    *out = QDateTime(d, tm);
    *withTime = true;
    return true;
}

// Fast form of the ISO dates of the CV database ("YYYY-MM-DD", optionally " HH:MM[:SS]"),
// on UTF-16 text. False when the text is not such a date.
bool parseIsoCell(const char16_t* p, std::size_t n, std::int64_t* cell, bool* withTime)
{
    // Reads count decimal digits starting at at; any non-digit fails the whole parse.
    auto digits = [&](std::size_t at, int count, int* out) {
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = p[at + std::size_t(i)];
            if (c < u'0' || c > u'9') return false;
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    while (n > 0 && p[n - 1] == u' ') --n;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    // The length is checked before any digit is read, so positions 0 to 9 are in range.
    if (n < 10 || p[4] != u'-' || p[7] != u'-' || !digits(0, 4, &y) || !digits(5, 2, &mo) || !digits(8, 2, &d)) return false;
    const QDate date(y, mo, d);
    if (!date.isValid()) return false;
    *withTime = false;
    if (n > 10) {
        // A time needs at least 16 units (HH:MM) and exactly 19 with seconds; milliseconds fail
        // here, unlike parseIsoDateTime. Example: 2020-01-05 13:45 gives withTime true with
        // seconds 0; an 18-unit text fails.
        if ((p[10] != u' ' && p[10] != u'T') || n < 16 || p[13] != u':' || !digits(11, 2, &h) || !digits(14, 2, &mi))
            return false;
        if (n > 16) {
            if (n != 19 || p[16] != u':' || !digits(17, 2, &se)) return false;
        }
        if (h > 23 || mi > 59 || se > 59) return false;
        *withTime = true;
    }
    *cell = dateTimeToCell(QDateTime(date, QTime(h, mi, se)));
    return true;
}

// Length of the leading run of ASCII bytes, eight at a time.
int asciiPrefix(const char* p, int n)
{
    // A word with any top bit set stops the fast loop; the byte loop then finds the exact
    // position. Example: 11 bytes with the first non-ASCII at index 9: the word pass reaches 8,
    // the byte loop stops at 9.
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL) break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

// Decodes well-formed UTF-8 into UTF-16 at out (never more units than bytes); -1 at the first
// sequence that is not well-formed (the caller's decoder then deals with the whole text).
qsizetype decodeWellFormed(const unsigned char* p, qsizetype n, char16_t* out)
{
    char16_t* o = out;
    // Checks that position i is inside the text and its byte lies in [lo, hi].
    auto cont = [&](qsizetype i, unsigned char lo, unsigned char hi) { return i < n && p[i] >= lo && p[i] <= hi; };
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF) {
            if (!cont(i + 1, 0x80, 0xBF)) return -1;
            *o++ = char16_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // After E0 the second byte must be at least A0 (no overlong forms); after ED at most
            // 9F (no encoded surrogates).
            const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
            if (!cont(i + 1, lo, hi) || !cont(i + 2, 0x80, 0xBF)) return -1;
            *o++ = char16_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // After F0 the second byte must be at least 90 (no overlong forms); after F4 at most
            // 8F (nothing beyond U+10FFFF). Four bytes become a surrogate pair of two units.
            const unsigned char lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
            if (!cont(i + 1, lo, hi) || !cont(i + 2, 0x80, 0xBF) || !cont(i + 3, 0x80, 0xBF)) return -1;
            const char32_t c = (char32_t(b & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12)
                | (char32_t(p[i + 2] & 0x3F) << 6) | char32_t(p[i + 3] & 0x3F);
            *o++ = QChar::highSurrogate(c);
            *o++ = QChar::lowSurrogate(c);
            i += 4;
        } else {
            // Stray continuation bytes and F5 to FF fail here.
            return -1;
        }
    }
    return o - out;
}

// The cells of one result column as they were read, before the column's field type is known:
// a tag per cell and one 64-bit payload (integer, the bits of a double, or the offset of a
// text in a UTF-16 arena / of a blob in a byte arena). Text is decoded once; the arena is the
// one the row store then keeps.
bool isBlank(const char* p, int n)
{
    // Only spaces and tabs count; an empty text is blank.
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != '\t') return false;
    return true;
}

struct RawColumn {
    enum : std::uint8_t { Null, Int, Real, Text, Blob };
    struct Cell {
        std::int64_t val;
        // Text length in UTF-16 units, or blob size in bytes; 0 for the other tags.
        std::uint32_t len;
        std::uint8_t tag;
    };
    // Cells in fixed blocks: growing never copies what was read.
    static constexpr std::size_t kBlock = 4096;
    // Cell i lives in block i / kBlock at position i % kBlock.
    std::vector<std::unique_ptr<Cell[]>> blocks;
    std::size_t count = 0;
    std::vector<char16_t> text;
    std::vector<char> bytes;
    // Set from the declared type before reading; they make blank texts read as null.
    bool declaredDate = false;
    bool declaredNumber = false;
    // what the values looked like
    bool sawInt = false, sawReal = false, sawText = false, sawBlob = false;
    // Some integer fell outside the signed 16- or 32-bit range; fieldDefFor widens the type on
    // these.
    bool beyond16 = false, beyond32 = false;
    // badDate: some text in a declared date column was not an ISO date; dateWithTime: some date
    // carried a time.
    bool badDate = false, dateWithTime = false;
    // Longest text in UTF-16 units, used for field sizes.
    int maxLen = 0;

    // Called with the connection's mutex held (ConnectionLock), which makes the column's
    // value safe to read through the sqlite3_value_* calls: one locked call per cell.
    void read(sqlite3_stmt* s, int c, QStringDecoder& utf8, std::vector<char16_t>& scratch)
    {
        sqlite3_value* value = sqlite3_column_value(s, c);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_value_int64(value);
            sawInt = true;
            // Example: 40000 sets beyond16 only; 3000000000 sets both.
            if (v < -32768 || v > 32767) beyond16 = true;
            if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) beyond32 = true;
            push(Int, v, 0);
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(value);
            std::int64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            sawReal = true;
            push(Real, bits, 0);
            break;
        }
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const int n = sqlite3_value_bytes(value);
            // A null pointer for a TEXT value means the engine could not allocate the text.
            if (!p) throw EDatabaseError(tr8("Memória insuficiente para ler o resultado"));
            // A number or date column of Jet holds no empty text; a CV that has one there
            // means "no value" (it must not turn the whole column into text).
            if ((declaredDate || declaredNumber) && isBlank(p, n)) {
                push(Null, 0, 0);
                break;
            }
            // Decoded into a scratch buffer, then appended: the arena grows without a zero fill.
            // UTF-16 never needs more units than UTF-8 bytes.
            if (scratch.size() < std::size_t(n)) scratch.resize(std::size_t(n));
            char16_t* out = scratch.data();
            int i = asciiPrefix(p, n);
            // The ASCII prefix is widened byte by byte; only the rest needs decoding.
            for (int k = 0; k < i; ++k) out[k] = char16_t(static_cast<unsigned char>(p[k]));
            std::size_t units = std::size_t(n);
            if (i < n) {
                // Well-formed text (every CV's) is decoded here; anything else by Qt's decoder,
                // which puts U+FFFD for what it cannot read.
                const qsizetype w = decodeWellFormed(reinterpret_cast<const unsigned char*>(p) + i, n - i, out + i);
                if (w >= 0) {
                    units = std::size_t(i + w);
                } else {
                    // One decoder serves every cell, so state left by the previous cell is cleared
                    // first.
                    utf8.resetState();
                    QChar* end = utf8.appendToBuffer(reinterpret_cast<QChar*>(out + i), QByteArrayView(p + i, n - i));
                    units = std::size_t(reinterpret_cast<char16_t*>(end) - out);
                }
            }
            const std::size_t at = text.size();
            // Offsets are 32-bit, so the arena may not pass UINT32_MAX units.
            if (at + units > std::numeric_limits<std::uint32_t>::max())
                throw EDatabaseError(QString::fromUtf8("Resultado grande demais"));
            text.insert(text.end(), out, out + units);
            sawText = true;
            if (int(units) > maxLen) maxLen = int(units);
            // Once one date is bad, later texts are not parsed.
            if (declaredDate && !badDate) {
                std::int64_t cell = 0;
                bool withTime = false;
                if (!parseIsoCell(out, units, &cell, &withTime)) badDate = true;
                else if (withTime) dateWithTime = true;
            }
            push(Text, std::int64_t(at), std::uint32_t(units));
            break;
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_value_blob(value));
            const int n = sqlite3_value_bytes(value);
            const std::size_t at = bytes.size();
            // Blob bytes go to the byte arena; the cell keeps offset and size.
            bytes.insert(bytes.end(), p, p + n);
            sawBlob = true;
            push(Blob, std::int64_t(at), std::uint32_t(n));
            break;
        }
        default:
            push(Null, 0, 0);
            break;
        }
    }
    void push(std::uint8_t t, std::int64_t v, std::uint32_t l)
    {
        // A new block is allocated whenever count reaches a multiple of kBlock, the first cell
        // included.
        if (count % kBlock == 0) blocks.emplace_back(new Cell[kBlock]);
        blocks.back()[count % kBlock] = {v, l, t};
        ++count;
    }
    const Cell& cell(std::size_t i) const { return blocks[i / kBlock][i % kBlock]; }
    std::uint8_t tag(std::size_t i) const { return cell(i).tag; }
    double real(std::size_t i) const
    {
        double d;
        std::memcpy(&d, &cell(i).val, sizeof d);
        return d;
    }
    QString textAt(std::size_t i) const
    {
        return QString(reinterpret_cast<const QChar*>(text.data() + cell(i).val), qsizetype(cell(i).len));
    }
};

// Holds the mutex of a statement's connection (none when SQLite runs without mutexes).
class ConnectionLock {
public:
    // sqlite3_db_mutex gives null when SQLite runs without mutexes, and entering or leaving a null
    // mutex does nothing.
    explicit ConnectionLock(sqlite3_stmt* s) : m_mutex(sqlite3_db_mutex(sqlite3_db_handle(s))) { sqlite3_mutex_enter(m_mutex); }
    ~ConnectionLock() { sqlite3_mutex_leave(m_mutex); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* m_mutex;
};

// Moves a raw column into the cells of its field type (the engine's cell encodings).
TColumnCells columnCells(RawColumn& raw, const TFieldDef& def)
{
    // Every column of one result has the same count, since read runs for each column on every row.
    const std::size_t n = raw.count;
    TColumnCells col = TColumnCells::ForType(def.DataType, std::uint32_t(n));
    // The null mask is filled first, whatever the kind.
    for (std::size_t i = 0; i < n; ++i) col.nulls[i] = raw.tag(i) == RawColumn::Null ? 1 : 0;
    switch (CellKindOf(def.DataType)) {
    case TCellKind::Text: {
        // A text column holding only text and nulls keeps the arena as read: offsets and lengths
        // carry over and the arena is moved, not copied.
        bool onlyText = true;
        for (std::size_t i = 0; i < n && onlyText; ++i)
            onlyText = raw.tag(i) == RawColumn::Text || raw.tag(i) == RawColumn::Null;
        if (onlyText) {
            for (std::size_t i = 0; i < n; ++i) {
                col.off[i] = raw.tag(i) == RawColumn::Text ? std::uint32_t(raw.cell(i).val) : 0;
                col.len[i] = raw.tag(i) == RawColumn::Text ? raw.cell(i).len : 0;
            }
            col.text = std::move(raw.text);
            return col;
        }
        // Numbers and texts mixed in a text column: every value as text.
        std::vector<char16_t> arena;
        // About four extra units per cell leave room for numbers written as text.
        arena.reserve(raw.text.size() + n * 4);
        for (std::size_t i = 0; i < n; ++i) {
            QString t;
            switch (raw.tag(i)) {
            case RawColumn::Int: t = QString::number(raw.cell(i).val); break;
            // Reals are written by canonicalToText as ftFloat, integers by QString::number, blobs
            // decoded as UTF-8; nulls keep offset and length 0.
            case RawColumn::Real: t = canonicalToText(ftFloat, QVariant(raw.real(i))); break;
            case RawColumn::Text: t = raw.textAt(i); break;
            case RawColumn::Blob: t = QString::fromUtf8(raw.bytes.data() + raw.cell(i).val, qsizetype(raw.cell(i).len)); break;
            default: col.off[i] = 0; col.len[i] = 0; continue;
            }
            col.off[i] = std::uint32_t(arena.size());
            col.len[i] = std::uint32_t(t.size());
            const auto* p = reinterpret_cast<const char16_t*>(t.utf16());
            arena.insert(arena.end(), p, p + t.size());
        }
        col.text = std::move(arena);
        return col;
    }
    case TCellKind::Bytes:
        for (std::size_t i = 0; i < n; ++i) {
            col.off[i] = raw.tag(i) == RawColumn::Blob ? std::uint32_t(raw.cell(i).val) : 0;
            col.len[i] = raw.tag(i) == RawColumn::Blob ? raw.cell(i).len : 0;
        }
        col.bytes = std::move(raw.bytes);
        return col;
    case TCellKind::F64:
        for (std::size_t i = 0; i < n; ++i)
            col.f64[i] = raw.tag(i) == RawColumn::Real ? raw.real(i) : double(raw.cell(i).val);
        return col;
    case TCellKind::I64:
        for (std::size_t i = 0; i < n; ++i) {
            if (raw.tag(i) == RawColumn::Null) continue;
            // fieldDefFor gives ftDateTime to a declared date column only when every text parsed
            // and no number appeared; a text that fails here becomes null.
            if (def.DataType == ftDateTime) {
                std::int64_t cell = 0;
                bool withTime = false;
                if (parseIsoCell(raw.text.data() + raw.cell(i).val, raw.cell(i).len, &cell, &withTime)) col.i64[i] = cell;
                else col.nulls[i] = 1;
            } else {
                // Reals round to the nearest integer: 2.5 gives 3.
                col.i64[i] = raw.tag(i) == RawColumn::Real ? std::llround(raw.real(i)) : raw.cell(i).val;
            }
        }
        return col;
    case TCellKind::I32:
        for (std::size_t i = 0; i < n; ++i) {
            if (raw.tag(i) == RawColumn::Null) continue;
            const std::int64_t v = raw.tag(i) == RawColumn::Real ? std::llround(raw.real(i)) : raw.cell(i).val;
            // Booleans store 1 for any nonzero value, so a stored -1 reads as 1.
            col.i32[i] = def.DataType == ftBoolean ? (v != 0 ? 1 : 0) : std::int32_t(v);
        }
        return col;
    }
    return col;
}

// The field type of a column from its declared type and its values.
TFieldDef fieldDefFor(const QString& name, const DeclaredType& decl, const RawColumn& st)
{
    TFieldDef d;
    d.Name = name;
    // Texts over 255 units make a memo; otherwise a string sized at least minimum and at least 1.
    // Example: longest text 12 with minimum 20 gives ftString size 20; longest 300 gives ftMemo.
    auto asText = [&](int minimum) {
        if (st.maxLen > 255) { d.DataType = ftMemo; d.Size = 0; }
        else { d.DataType = ftString; d.Size = std::max(minimum, std::max(st.maxLen, 1)); }
    };
    // Any blob in the column outranks the declared type.
    if (st.sawBlob) { d.DataType = ftBlob; return d; }
    switch (decl.type) {
    case ftString:
        d.DataType = ftString;
        // The declared size grows to the longest value read, so no stored text is cut.
        d.Size = std::max(decl.size, st.maxLen);   // never cut what the database holds
        return d;
    case ftMemo:
        d.DataType = ftMemo;
        return d;
    case ftSmallint: case ftInteger: case ftLargeint:
        // A text in a declared integer column turns it to text, a real to float; otherwise the
        // type widens on overflow: SMALLINT holding 70000 becomes ftInteger, and past 32 bits
        // ftLargeint.
        if (st.sawText) { asText(20); return d; }
        if (st.sawReal) { d.DataType = ftFloat; return d; }
        d.DataType = decl.type;
        if (d.DataType == ftSmallint && st.beyond16) d.DataType = ftInteger;
        if (d.DataType == ftInteger && st.beyond32) d.DataType = ftLargeint;
        return d;
    case ftFloat:
        if (st.sawText) { asText(20); return d; }
        d.DataType = ftFloat;
        return d;
    case ftDateTime:
        // A text that is not a date, or any number, turns a declared date column into text.
        if (st.badDate || st.sawInt || st.sawReal) { asText(19); return d; }
        d.DataType = ftDateTime;
        return d;
    case ftBoolean:
        // Integers are accepted in a boolean column; texts or reals turn it into text.
        if (st.sawText || st.sawReal) { asText(5); return d; }
        d.DataType = ftBoolean;
        return d;
    default:
        break;
    }
    // Computed column: typed by its values, as Jet types an expression.
    if (st.sawText) { asText(255); return d; }
    if (st.sawReal) { d.DataType = ftFloat; return d; }
    if (st.sawInt) { d.DataType = st.beyond32 ? ftLargeint : ftInteger; return d; }
    d.DataType = ftString;
    d.Size = 255;
    return d;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two invalid values are equal; an invalid value never equals a valid one.
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    return a == b;
}

} // namespace

// ==== TDAODataSet ==================================================================================

TDAODataSet::TDAODataSet() = default;

TDAODataSet::~TDAODataSet()
{
    // unregisterAttached also drops this dataset from the open list.
    if (m_database) {
        m_database->unregisterAttached(this);
        m_database = nullptr;
    }
}

void TDAODataSet::SetDatabase(TDAODatabase* db)
{
    // The same database does nothing; changing it while active raises; registration moves so that
    // only the new database's destructor calls back.
    if (db == m_database) return;
    if (Active()) RaiseError(tr8("Não é possível trocar o banco de dados com o conjunto de dados aberto"));
    if (m_database) m_database->unregisterAttached(this);
    m_database = db;
    if (m_database) m_database->registerAttached(this);
}

// Called from the database's destructor: errors from Close are ignored and the pointer cleared, so
// later calls find no database.
void TDAODataSet::databaseGone()
{
    try {
        Close();
    } catch (...) {
    }
    m_database = nullptr;
}

void TDAODataSet::SetBaseTable(const QString& table, const QStringList& keyColumns)
{
    if (Active()) RaiseError(tr8("Não é possível trocar a tabela base com o conjunto de dados aberto"));
    AssignBaseTable(table, keyColumns);
}

void TDAODataSet::AssignBaseTable(const QString& table, const QStringList& keyColumns)
{
    // An empty name clears the base table and its key; any other name must be an identifier.
    if (!table.isEmpty() && !jetsql::isIdentifier(table))
        RaiseError(tr8("Nome de tabela inválido: %1").arg(table));
    m_baseTable = table;
    m_baseKey = table.isEmpty() ? QStringList() : keyColumns;
}

QString TDAODataSet::BaseColumnOf(const QString& fieldName) const
{
    const int c = StoredFieldDefs().IndexOf(fieldName);
    // A field past the result columns has no base column and gives an empty name.
    if (c < 0 || std::size_t(c) >= m_columns.size()) return {};
    return m_columns[std::size_t(c)].baseColumn;
}

void TDAODataSet::CheckDatabase() const
{
    if (!m_database) RaiseError(tr8("Database não está setado"));
    // A missing database raises through RaiseError; one without a connection raises EDAOError
    // directly.
    if (!m_database->Connected()) throw EDAOError(tr8("Database não conectado"));
}

void TDAODataSet::RaiseDatabaseError(const std::exception& e) const
{
    // RaiseEngineError always throws, so the line after it runs only without a database.
    if (m_database) m_database->RaiseEngineError(e);
    throw EDAOError(plat::exceptionText(e));
}

void TDAODataSet::InternalOpen()
{
    CheckDatabase();
    std::unique_ptr<jetsql::Statement> st = m_database->Prepare(SelectSql(), SelectParams());
    sqlite3_stmt* s = st->handle();
    const int n = sqlite3_column_count(s);

    // Column names, unique: a repeated name gets a suffix so that every column is a field.
    QStringList names;
    QSet<QString> seen;
    auto declared = std::vector<DeclaredType>(std::size_t(n));
    auto columns = std::vector<ColumnInfo>(std::size_t(n));
    QSet<QString> claimed;
    for (int c = 0; c < n; ++c) {
        QString name = QString::fromUtf8(sqlite3_column_name(s, c));
        QString unique = name;
        // Names compare case-folded: a second Nome becomes Nome_1 and a third Nome_2, skipping any
        // suffix already in use.
        for (int k = 1; seen.contains(unique.toCaseFolded()); ++k) unique = name + QLatin1Char('_') + QString::number(k);
        seen.insert(unique.toCaseFolded());
        names << unique;
        declared[std::size_t(c)] = declaredType(sqlite3_column_decltype(s, c));
        const char* table = sqlite3_column_table_name(s, c);
        const char* origin = sqlite3_column_origin_name(s, c);
        // A result column maps back to a base column only when the engine reports its source table
        // and column and that table is the base table, in any case; expressions report none and
        // stay unmapped.
        if (table && origin && !m_baseTable.isEmpty()
            && QString::fromUtf8(table).compare(m_baseTable, Qt::CaseInsensitive) == 0) {
            const QString col = QString::fromUtf8(origin);
            // The first column showing a base column owns it; aliases change in memory only.
            if (!claimed.contains(col.toCaseFolded())) {
                claimed.insert(col.toCaseFolded());
                columns[std::size_t(c)].baseColumn = col;
            }
        }
    }

    // Read every row into column buffers, noting what each column holds.
    auto raw = std::vector<RawColumn>(std::size_t(n));
    for (int c = 0; c < n; ++c) {
        const TFieldType t = declared[std::size_t(c)].type;
        raw[std::size_t(c)].declaredDate = t == ftDateTime;
        // Booleans count as numbers here, so a blank text in them reads as null.
        raw[std::size_t(c)].declaredNumber = IsNumericType(t) || t == ftBoolean;
    }
    // A statement opened again usually brings about as much text as the last time: reserving
    // that much spares the arenas their growing copies.
    static QHash<QString, std::vector<std::size_t>> textoAnterior;
    const QString chaveTexto = SelectSql();
    if (const auto it = textoAnterior.constFind(chaveTexto); it != textoAnterior.cend() && int(it->size()) == n)
        for (int c = 0; c < n; ++c) raw[std::size_t(c)].text.reserve((*it)[std::size_t(c)] + (*it)[std::size_t(c)] / 8);
    // A U+FEFF is text like any other (the decoder would drop one that starts what it decodes,
    // which here is wherever the first non-ASCII character of a text stands).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    std::vector<char16_t> scratch;
    std::uint32_t rows = 0;
    try {
        // The connection's mutex held over the whole read: every column call of the loop
        // would otherwise take and release it (a third of the read on a serialized build).
        const ConnectionLock lock(s);
        // Rows are counted as read; passing kMaxRows raises.
        while (st->step()) {
            for (int c = 0; c < n; ++c) raw[std::size_t(c)].read(s, c, utf8, scratch);
            if (++rows > TTableRows::kMaxRows) throw EDatabaseError(tr8("Resultado grande demais"));
        }
    } catch (const std::exception& e) {
        // Engine errors and the row limit both come here; the statement is freed by its unique_ptr
        // as the exception leaves.
        RaiseDatabaseError(e);
    }
    // The statement is destroyed as soon as reading ends, before the typing work.
    st.reset();
    {
        auto tamanhos = std::vector<std::size_t>(std::size_t(n));
        for (int c = 0; c < n; ++c) tamanhos[std::size_t(c)] = raw[std::size_t(c)].text.size();
        // Past 256 remembered statements the whole cache is cleared before this one is stored.
        if (textoAnterior.size() > 256) textoAnterior.clear();
        textoAnterior.insert(chaveTexto, std::move(tamanhos));
    }

    TFieldDefs defs;
    for (int c = 0; c < n; ++c) {
        const RawColumn& rc = raw[std::size_t(c)];
        TFieldDef d = fieldDefFor(names[c], declared[std::size_t(c)], rc);
        // A computed column that held only nulls has no type of its own (Year() of a CV
        // without a birth date): the field the dataset declares for it decides.
        if (declared[std::size_t(c)].type == ftUnknown && !rc.sawText && !rc.sawReal && !rc.sawInt && !rc.sawBlob)
            for (const TField* f : declaredDataFields())
                if (f->FieldName().compare(d.Name, Qt::CaseInsensitive) == 0) {
                    // The last matching declared field wins; a column with a declared type or with
                    // any value keeps its own type.
                    d.DataType = f->DataType();
                    d.Size = f->Size();
                }
        defs.Add(d.Name, d.DataType, d.Size, false);
        // Remembered per column so ToDatabaseValue writes times back for columns that held them.
        if (d.DataType == ftDateTime) columns[std::size_t(c)].withTime = rc.dateWithTime;
    }
    // The columns go to the dataset as they are: no row by row append, one notification.
    std::vector<TColumnCells> cells;
    cells.reserve(std::size_t(n));
    // columnCells moves the arenas out of each raw column.
    for (int c = 0; c < n; ++c) cells.push_back(columnCells(raw[std::size_t(c)], defs[c]));
    raw.clear();
    TTableRows loaded(defs);
    loaded.SetColumns(rows, std::move(cells));
    LoadStoredRows(std::move(loaded));
    m_columns = std::move(columns);
    m_rowsRead = int(rows);
    AfterRowsLoaded();
    // Registered as open only after loading succeeded, so a failed open leaves nothing for
    // CloseDataSets.
    m_database->registerOpen(this);
}

void TDAODataSet::InternalClose()
{
    if (m_database) m_database->unregisterOpen(this);
    DropStore();
    m_columns.clear();
}

QVariantList TDAODataSet::StoredRow(const TBookmark& row) const
{
    QVariantList values;
    const int n = StoredFieldDefs().Count();
    values.reserve(n);
    for (int c = 0; c < n; ++c) values << StoredValue(row, c);
    return values;
}

void TDAODataSet::requireBase(const char* operation) const
{
    CheckDatabase();
    // Writing needs a database, a base table and a key to locate rows; each missing part raises
    // its own message.
    if (m_baseTable.isEmpty())
        RaiseError(tr8("Não é possível %1: a consulta não tem tabela para gravar").arg(tr8(operation)));
    if (m_baseKey.isEmpty()) RaiseError(tr8("A tabela %1 não tem chave para localizar as linhas").arg(m_baseTable));
}

std::vector<int> TDAODataSet::KeyColumns() const
{
    std::vector<int> cols;
    // Each key column must be shown by a result column mapped to it; the first such column is
    // taken. Example: key [Id] with result columns Nome, Id gives [1].
    for (const QString& k : m_baseKey) {
        int found = -1;
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].baseColumn.compare(k, Qt::CaseInsensitive) == 0) { found = int(c); break; }
        if (found < 0)
            RaiseError(tr8("A consulta não traz a coluna %1 da chave da tabela %2").arg(k, m_baseTable));
        cols.push_back(found);
    }
    return cols;
}

QVariant TDAODataSet::ToDatabaseValue(int column, const QVariant& v) const
{
    // An invalid value writes null.
    if (!v.isValid()) return {};
    const TFieldDef& d = StoredFieldDefs()[column];
    switch (d.DataType) {
    case ftDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date gets its time when the column held times when read or the value's time is
        // nonzero: midnight in a date-only column writes just yyyy-MM-dd.
        const bool withTime = (std::size_t(column) < m_columns.size() && m_columns[std::size_t(column)].withTime)
                              || dt.time().msecsSinceStartOfDay() != 0;
        return QVariant(dt.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd")));
    }
    case ftDate: return QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case ftTime: return QVariant(v.toTime().toString(QStringLiteral("HH:mm:ss")));
    // true is written as -1 and false as 0.
    case ftBoolean: return QVariant(qlonglong(v.toBool() ? -1 : 0));
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return QVariant(qlonglong(v.toLongLong()));
    case ftFloat: case ftCurrency: return QVariant(v.toDouble());
    case ftBlob: return QVariant(v.toByteArray());
    default: return QVariant(v.toString());
    }
}

void TDAODataSet::InternalWritePost(bool inserting, QVariantList& values, const TBookmark& row)
{
    // Without write-through, posting changes only memory.
    if (!m_writeThrough) return;
    requireBase(inserting ? "incluir" : "alterar");
    // Key columns are resolved up front, so a query that does not show its key raises before any
    // statement runs, for inserts too.
    const std::vector<int> keyCols = KeyColumns();
    const QString table = quoteIdent(m_baseTable);

    if (inserting) {
        QStringList cols, marks;
        TDAOParamValues params;
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            // Only mapped columns with valid values are inserted; the others take the table's
            // defaults.
            if (m_columns[c].baseColumn.isEmpty() || int(c) >= values.size() || !values[int(c)].isValid()) continue;
            const QString p = QStringLiteral(":v%1").arg(c);
            cols << quoteIdent(m_columns[c].baseColumn);
            marks << p;
            params << qMakePair(p, ToDatabaseValue(int(c), values[int(c)]));
        }
        // With no columns, DEFAULT VALUES still inserts one row.
        const QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        // Insert and reread share one level; any exception before Commit leaves t to roll the
        // insert back.
        TDAOTransaction t(*m_database);
        const int changed = m_database->ExecSQL(sql, params);
        if (changed != 1) RaiseError(tr8("A inclusão na tabela %1 não gravou a linha").arg(m_baseTable));
        // Defaults and conversions of the database become the row's values.
        rereadInserted(values, sqlite3_last_insert_rowid(m_database->Connection()));
        t.Commit();
        RowWritten(true, {}, values, {});
        return;
    }

    const QVariantList before = StoredRow(row);
    QStringList sets;
    TDAOParamValues params;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].baseColumn.isEmpty() || int(c) >= values.size()) continue;
        // Only columns that differ from the stored row are set, so an unchanged post runs no
        // statement but still reports RowWritten.
        if (sameValue(values[int(c)], before[int(c)])) continue;
        const QString p = QStringLiteral(":v%1").arg(c);
        sets << quoteIdent(m_columns[c].baseColumn) + QLatin1Char('=') + p;
        params << qMakePair(p, ToDatabaseValue(int(c), values[int(c)]));
    }
    if (!sets.isEmpty()) {
        QStringList where;
        for (std::size_t k = 0; k < keyCols.size(); ++k) {
            const int c = keyCols[k];
            const QString col = quoteIdent(m_columns[std::size_t(c)].baseColumn);
            // A null key value needs IS NULL, since = never matches null.
            if (!before[c].isValid()) { where << col + QStringLiteral(" IS NULL"); continue; }
            const QString p = QStringLiteral(":k%1").arg(k);
            where << col + QLatin1Char('=') + p;
            params << qMakePair(p, ToDatabaseValue(c, before[c]));
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(table, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND ")));
        TDAOTransaction t(*m_database);
        const int changed = m_database->ExecSQL(sql, params);
        // No row changed means the row is gone or its key changed; more than one means the key is
        // not unique. Both raise inside the level, so the destructor of t rolls the update back.
        if (changed == 0)
            RaiseError(tr8("A linha não foi encontrada na tabela %1: foi alterada ou excluída por outro meio").arg(m_baseTable));
        if (changed > 1)
            RaiseError(tr8("A chave da tabela %1 não identifica uma única linha; nada foi gravado").arg(m_baseTable));
        t.Commit();
    }
    RowWritten(false, before, values, row);
}

void TDAODataSet::rereadInserted(QVariantList& values, qint64 rowid)
{
    QStringList cols;
    std::vector<int> which;
    // Every mapped column is reread; without any there is nothing to query.
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].baseColumn.isEmpty()) continue;
        cols << quoteIdent(m_columns[c].baseColumn);
        which.push_back(int(c));
    }
    if (cols.isEmpty()) return;
    std::unique_ptr<jetsql::Statement> st;
    try {
        st = m_database->Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=:r")
                                     .arg(cols.join(QLatin1Char(',')), quoteIdent(m_baseTable)),
                                 {qMakePair(QStringLiteral(":r"), QVariant(qlonglong(rowid)))});
    } catch (const EDAOError&) {
        return;   // a table without rowid: the values posted stand
    }
    try {
        // No row found: the posted values stand.
        if (!st->step()) return;
        for (std::size_t i = 0; i < which.size(); ++i) {
            const int c = which[i];
            QVariant v = st->value(int(i));
            // Dates come back as ISO text and are parsed into QDateTime; a text that does not
            // parse stays text.
            if (StoredFieldDefs()[c].DataType == ftDateTime && v.typeId() == QMetaType::QString) {
                QDateTime dt;
                bool withTime = false;
                if (parseIsoDateTime(v.toString(), &dt, &withTime)) v = QVariant(dt);
            }
            while (values.size() <= c) values << QVariant();
            values[c] = v;
        }
        st->reset();
    } catch (const std::exception& e) {
        RaiseDatabaseError(e);
    }
}

void TDAODataSet::InternalWriteDelete(const TBookmark& row)
{
    if (!m_writeThrough) return;
    requireBase("excluir");
    const std::vector<int> keyCols = KeyColumns();
    // The stored row, not the edited one, supplies the key values that locate the row.
    const QVariantList before = StoredRow(row);
    QStringList where;
    TDAOParamValues params;
    for (std::size_t k = 0; k < keyCols.size(); ++k) {
        const int c = keyCols[k];
        const QString col = quoteIdent(m_columns[std::size_t(c)].baseColumn);
        if (!before[c].isValid()) { where << col + QStringLiteral(" IS NULL"); continue; }
        const QString p = QStringLiteral(":k%1").arg(k);
        where << col + QLatin1Char('=') + p;
        params << qMakePair(p, ToDatabaseValue(c, before[c]));
    }
    TDAOTransaction t(*m_database);
    const int changed = m_database->ExecSQL(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(m_baseTable), where.join(QStringLiteral(" AND "))), params);
    // As with updates, a count other than 1 raises inside the level and the delete is rolled back.
    if (changed == 0)
        RaiseError(tr8("A linha não foi encontrada na tabela %1: foi alterada ou excluída por outro meio").arg(m_baseTable));
    if (changed > 1)
        RaiseError(tr8("A chave da tabela %1 não identifica uma única linha; nada foi excluído").arg(m_baseTable));
    t.Commit();
    RowDeleted(before, row);
}

// ==== TDAOParam ====================================================================================

void TDAOParam::SetAsString(const QString& v)
{
    // The first setter fixes the type only while it is unknown; a null QString is stored as empty
    // text, so it binds as '' rather than null.
    if (m_type == ptUnknown) m_type = ptString;
    m_value = QVariant(v.isNull() ? QString(QLatin1String("")) : v);
    m_bound = true;
}

void TDAOParam::SetAsInteger(qint64 v)
{
    if (m_type == ptUnknown) m_type = ptInteger;
    m_value = QVariant(qlonglong(v));
    m_bound = true;
}

void TDAOParam::SetAsFloat(double v)
{
    if (m_type == ptUnknown) m_type = ptFloat;
    m_value = QVariant(v);
    m_bound = true;
}

void TDAOParam::SetValue(const QVariant& v)
{
    // Leaves the type as it is; BindValue converts to it.
    m_value = v;
    m_bound = true;
}

void TDAOParam::Clear()
{
    // A cleared parameter counts as bound and binds null.
    m_value = {};
    m_bound = true;
}

QVariant TDAOParam::BindValue() const
{
    // An invalid or null value binds null whatever the type.
    if (!m_value.isValid() || m_value.isNull()) return {};
    switch (m_type) {
    case ptString:
        return QVariant(m_value.toString());
    case ptInteger: {
        bool ok = false;
        // Text is trimmed, then parsed: ' 42 ' gives 42 and 'abc' raises naming the parameter.
        const qlonglong n = m_value.typeId() == QMetaType::QString ? m_value.toString().trimmed().toLongLong(&ok)
                                                                  : m_value.toLongLong(&ok);
        if (!ok) throw EDAOError(tr8("Valor inválido para o parâmetro %1: %2").arg(m_name, m_value.toString()));
        return QVariant(n);
    }
    case ptFloat: {
        bool ok = false;
        const double d = m_value.toDouble(&ok);
        if (!ok) throw EDAOError(tr8("Valor inválido para o parâmetro %1: %2").arg(m_name, m_value.toString()));
        return QVariant(d);
    }
    default:
        // Other types pass the value through unchanged.
        return m_value;
    }
}

// ==== TDAOQuery ====================================================================================

TDAOQuery::TDAOQuery() = default;

TDAOQuery::~TDAOQuery()
{
    try {
        Close();
    } catch (...) {
    }
}

void TDAOQuery::SetSQL(const QString& sql)
{
    if (Active()) RaiseError(tr8("Não é possível trocar o texto SQL com a consulta aberta"));
    m_sql = sql;
    // A new text forgets the catalogue unit and query name; same-named parameters keep their
    // values through rebuildParams.
    m_unit.clear();
    m_queryName.clear();
    rebuildParams(nullptr);
}

// Parameters follow the order parameterNames gives; one already present under the same case-folded
// name keeps its value, type and bound state. Declared types then override: Int gives ptInteger,
// Real ptFloat, any other ptString.
void TDAOQuery::rebuildParams(const QList<jetsql::SqlParam>* declared)
{
    std::vector<TDAOParam> params;
    for (const QString& name : jetsql::parameterNames(m_sql)) {
        const QString folded = name.toCaseFolded();
        TDAOParam p;
        bool kept = false;
        for (const TDAOParam& old : m_params)
            if (old.Name().toCaseFolded() == folded) { p = old; kept = true; break; }
        if (!kept) p = TDAOParam(name, TDAOParam::ptUnknown);
        if (declared) {
            for (const jetsql::SqlParam& d : *declared) {
                if (d.name.toCaseFolded() != folded) continue;
                p.SetDataType(d.type == jetsql::SqlParam::Type::Int ? TDAOParam::ptInteger
                              : d.type == jetsql::SqlParam::Type::Real ? TDAOParam::ptFloat
                                                                       : TDAOParam::ptString);
            }
        }
        params.push_back(p);
    }
    m_params = std::move(params);
}

void TDAOQuery::LoadQuery(const jetsql::SqlQuery& q)
{
    if (Active()) RaiseError(tr8("Não é possível trocar o texto SQL com a consulta aberta"));
    m_sql = q.sql;
    rebuildParams(&q.params);
    m_unit = q.unit;
    m_queryName = q.name;
    // Also sets the base table and key, so a catalogue query can write back.
    SetBaseTable(q.baseTable, q.baseKey);
    // The query's name becomes the component's name only when it has none.
    if (Name().isEmpty()) SetName(q.name);
}

void TDAOQuery::LoadQuery(const QString& unit, const QString& name)
{
    try {
        // Catalogue errors other than EDAOError are rewrapped with their message.
        LoadQuery(jetsql::SqlCatalogue::embedded().query(unit, name));
    } catch (const EDAOError&) {
        throw;
    } catch (const plat::Exception& e) {
        throw EDAOError(e.message());
    }
}

TDAOParam* TDAOQuery::FindParam(const QString& name)
{
    // A leading ':' is dropped and names compare case-folded.
    const QString folded = (name.startsWith(QLatin1Char(':')) ? name.mid(1) : name).toCaseFolded();
    for (TDAOParam& p : m_params)
        if (p.Name().toCaseFolded() == folded) return &p;
    return nullptr;
}

TDAOParam& TDAOQuery::ParamByName(const QString& name)
{
    TDAOParam* p = FindParam(name);
    if (!p) RaiseError(tr8("Parâmetro '%1' não encontrado").arg(name));
    return *p;
}

void TDAOQuery::SetMacro(const QString& name, const QString& value)
{
    // Macro values are pasted into the SQL, so only identifiers are accepted; keys are stored
    // case-folded.
    if (!jetsql::isIdentifier(value))
        RaiseError(tr8("Valor inválido para a macro %1: %2").arg(name, value));
    m_macros.insert(name.toCaseFolded(), value);
}

QString TDAOQuery::Macro(const QString& name) const
{
    return m_macros.value(name.toCaseFolded());
}

QString TDAOQuery::ExpandedSql() const
{
    try {
        // Errors from the substitution are rewrapped as EDAOError.
        return jetsql::substituteMacros(m_sql, m_macros);
    } catch (const plat::Exception& e) {
        throw EDAOError(e.message());
    }
}

TDAOParamValues TDAOQuery::SelectParams() const
{
    TDAOParamValues values;
    // BindValue may raise here for an integer or float parameter whose value does not convert.
    for (const TDAOParam& p : m_params) values << qMakePair(p.Name(), p.BindValue());
    return values;
}

void TDAOQuery::InternalOpen()
{
    if (m_sql.trimmed().isEmpty()) RaiseError(tr8("A consulta não tem texto SQL"));
    // Every unbound parameter is named in one message.
    QStringList missing;
    for (const TDAOParam& p : m_params)
        if (!p.IsBound()) missing << p.Name();
    if (!missing.isEmpty())
        RaiseError(tr8("Parâmetros insuficientes: falta o valor de %1").arg(missing.join(QStringLiteral(", "))));
    TDAODataSet::InternalOpen();
    // A snapshot turns write-through off after loading, so later posts stay in memory.
    if (m_openType == dbOpenSnapshot) SetWriteThrough(false);
}

void TDAOQuery::AfterRowsLoaded()
{
    // The sort clause: "A asc, B desc"; names may be bracketed or quoted.
    QStringList fields, desc;
    // Example: '[Ano] desc, Nome' gives fields Ano and Nome, with Ano descending.
    for (QString part : m_sortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        bool descending = false;
        // The last space splits off the direction; a final word other than asc or desc stays part
        // of the name.
        const int sp = part.lastIndexOf(QLatin1Char(' '));
        if (sp > 0) {
            const QString dir = part.mid(sp + 1).trimmed();
            if (dir.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0) { descending = true; part = part.left(sp).trimmed(); }
            else if (dir.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0) part = part.left(sp).trimmed();
        }
        if ((part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']')))
            || (part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"'))))
            part = part.mid(1, part.size() - 2);
        if (part.isEmpty()) continue;
        fields << part;
        if (descending) desc << part;
    }
    if (fields.isEmpty()) {
        SetOrdering({});
        return;
    }
    SetOrdering(KeysForFields(fields.join(QLatin1Char(';')), desc.join(QLatin1Char(';')),
                              fields.join(QLatin1Char(';')), 0));
}

// ==== TDAOTable ====================================================================================

TDAOTable::TDAOTable() = default;

TDAOTable::~TDAOTable()
{
    try {
        Close();
    } catch (...) {
    }
}

void TDAOTable::SetTableName(const QString& name)
{
    if (Active()) RaiseError(tr8("Não é possível trocar a tabela com o conjunto de dados aberto"));
    // Only identifiers are accepted, since SelectSql pastes the name between quotes as it is.
    if (!jetsql::isIdentifier(name)) RaiseError(tr8("Nome de tabela inválido: %1").arg(name));
    m_tableName = name;
}

void TDAOTable::SetIndexName(const QString& name)
{
    if (Active()) RaiseError(tr8("Não é possível trocar o índice com a tabela aberta"));
    m_indexName = name;
}

QString TDAOTable::SelectSql() const
{
    return QStringLiteral("SELECT * FROM \"%1\"").arg(m_tableName);
}

void TDAOTable::InternalOpen()
{
    CheckDatabase();
    if (m_tableName.isEmpty()) RaiseError(tr8("Nome da tabela não definido"));
    // The primary key is always read and TableKeyFields raises when it is empty, so a table
    // without one cannot be opened; a named index also supplies the ordering fields.
    const QStringList pk = Database()->TableKeyFields(m_tableName, QStringLiteral("PrimaryKey"));
    m_indexFields = m_indexName.isEmpty() ? QStringList() : Database()->TableKeyFields(m_tableName, m_indexName);
    // The primary key becomes the base key, which makes the table writable.
    AssignBaseTable(m_tableName, pk);
    TDAODataSet::InternalOpen();
}

void TDAOTable::AfterRowsLoaded()
{
    // Without an index the rows keep no ordering.
    if (m_indexFields.isEmpty()) {
        SetOrdering({});
        return;
    }
    const QString fields = m_indexFields.join(QLatin1Char(';'));
    SetOrdering(KeysForFields(fields, QString(), fields, 0));
}

bool TDAOTable::FindKey(const QVariantList& values)
{
    return FindKeyValues(values, false);
}
