/*
 * Turns a row store into a binary file image and back, checked end to end by two hashes. encode
 * lays out a payload of field definitions, index definitions, the next AutoInc number, the row
 * count and the columns; with the log flag it adds per-row statuses and the original values of
 * changed rows. It then fills the fixed header in front: the 8-byte mark, version, flags, header
 * and payload sizes, the payload hash and a hash of the header itself. decode checks the header
 * and hashes before parsing, bounds every count against the bytes left, and builds a new store
 * whose rows are slots 0..n-1 in natural order. writeBytes puts an image on disk in chunks.
 */
#include "platform/TableFile_p.h"
#include "platform/FileOps.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace plat::tablefile {

// When set, writeBytes calls it after each chunk with the total bytes written so far.
std::function<void(qint64)> g_writeProbe;

namespace {

// Column arrays are copied to and from the file as raw memory, so the file format is little-endian
// only because the host is.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the table file codec copies little-endian arrays directly");

const char kMagic[8] = {'\x89', 'D', 'E', 'X', 'C', 'D', 'S', '\n'};

constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t P3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t P4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t P5 = 0x27D4EB2F165667C5ULL;

inline std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
inline std::uint64_t read64(const unsigned char* p) { std::uint64_t v; std::memcpy(&v, p, 8); return v; }
inline std::uint32_t read32(const unsigned char* p) { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
// round64 mixes one 8-byte input into a lane; merge64 folds a finished lane into the total.
inline std::uint64_t round64(std::uint64_t acc, std::uint64_t input)
{
    acc += input * P2;
    acc = rotl(acc, 31);
    return acc * P1;
}
inline std::uint64_t merge64(std::uint64_t acc, std::uint64_t val)
{
    acc ^= round64(0, val);
    return acc * P1 + P4;
}

// ---- Writer ----------------------------------------------------------------------------------------

class Writer {
public:
    // The whole file image; put appends a value's bytes in host order.
    QByteArray buf;
    template <typename T> void put(T v) { buf.append(reinterpret_cast<const char*>(&v), sizeof(T)); }
    void raw(const void* p, std::size_t n) { buf.append(static_cast<const char*>(p), qsizetype(n)); }
    // UTF-8 with a 16-bit byte-length prefix; more than 65535 bytes raises EDatabaseError naming
    // the first 40 characters.
    void str16(const QString& s)
    {
        const QByteArray u = s.toUtf8();
        if (u.size() > 0xFFFF) throw EDatabaseError(QString::fromUtf8("Nome longo demais: %1").arg(s.left(40)));
        put<std::uint16_t>(std::uint16_t(u.size()));
        raw(u.constData(), std::size_t(u.size()));
    }
    // 32-bit length prefix with no bound check, used for the index definition strings.
    void str32(const QString& s)
    {
        const QByteArray u = s.toUtf8();
        put<std::uint32_t>(std::uint32_t(u.size()));
        raw(u.constData(), std::size_t(u.size()));
    }
};

// Writes each column of the given slots in order: a null bitmap, then the fixed-size values, or
// for text and bytes a length table, a total and the data. readColumns reads exactly this layout
// back.
void writeColumns(Writer& w, const TRowStore& st, const std::vector<std::uint32_t>& rowSlots)
{
    const std::size_t n = rowSlots.size();
    bool identity = true;
    // Identity means row i is slot i for every written row, which allows copying the first n cells
    // of a column as one block.
    for (std::size_t i = 0; i < n && identity; ++i) identity = rowSlots[i] == i;
    if (identity && n != st.slotCount()) identity = n <= st.slotCount();
    for (int c = 0; c < st.columnCount(); ++c) {
        const Column& col = st.column(c);
        // null bitmap
        const std::size_t bytes = (n + 7) / 8;
        // Bit i&7 of byte i>>3 marks row i null; for example row 10 is bit 2 of byte 1. Pointers
        // into buf are taken only after each resize and used before the next append, since growing
        // may move the data.
        const qsizetype at = w.buf.size();
        w.buf.resize(at + qsizetype(bytes));
        unsigned char* bm = reinterpret_cast<unsigned char*>(w.buf.data() + at);
        std::memset(bm, 0, bytes);
        for (std::size_t i = 0; i < n; ++i)
            if (col.nulls[rowSlots[i]]) bm[i >> 3] |= std::uint8_t(1u << (i & 7));
        switch (col.kind) {
        case ColumnKind::I32:
            // On the block path null cells go out with whatever value they hold; the per-slot path
            // writes zero for them.
            if (identity) w.raw(col.i32.data(), n * 4);
            else for (std::uint32_t s : rowSlots) w.put<std::int32_t>(col.nulls[s] ? 0 : col.i32[s]);
            break;
        case ColumnKind::I64:
            if (identity) w.raw(col.i64.data(), n * 8);
            else for (std::uint32_t s : rowSlots) w.put<std::int64_t>(col.nulls[s] ? 0 : col.i64[s]);
            break;
        case ColumnKind::F64:
            if (identity) w.raw(col.f64.data(), n * 8);
            else for (std::uint32_t s : rowSlots) w.put<double>(col.nulls[s] ? 0.0 : col.f64[s]);
            break;
        case ColumnKind::Text: case ColumnKind::Bytes: {
            // n 32-bit lengths (0 for nulls), then the 64-bit total, then all contents back to
            // back in row order. The length table is written through memcpy because its place in
            // buf need not be aligned.
            std::uint64_t total = 0;
            const qsizetype lenAt = w.buf.size();
            w.buf.resize(lenAt + qsizetype(n * 4));
            auto* lens = reinterpret_cast<std::uint32_t*>(w.buf.data() + lenAt);
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t s = rowSlots[i];
                const std::uint32_t len = col.nulls[s] ? 0 : col.len[s];
                std::memcpy(lens + i, &len, 4);
                total += len;
            }
            w.put<std::uint64_t>(total);
            // Text cells are UTF-16 code units, so lengths and offsets count units and the data
            // takes total * 2 bytes.
            const std::size_t unit = col.kind == ColumnKind::Text ? 2 : 1;
            const qsizetype dataAt = w.buf.size();
            w.buf.resize(dataAt + qsizetype(total * unit));
            char* out = w.buf.data() + dataAt;
            const char* base = col.kind == ColumnKind::Text ? reinterpret_cast<const char*>(col.text.data()) : col.bytes.data();
            for (std::uint32_t s : rowSlots) {
                if (col.nulls[s] || col.len[s] == 0) continue;
                const std::size_t sz = std::size_t(col.len[s]) * unit;
                std::memcpy(out, base + std::size_t(col.off[s]) * unit, sz);
                out += sz;
            }
            break;
        }
        }
    }
}

// ---- Reader ----------------------------------------------------------------------------------------

class Reader {
public:
    // Reads forward through a borrowed buffer; the source name is held by reference and must
    // outlive the reader. Every short read throws EUnreadableTableFile naming the source.
    Reader(const char* p, std::size_t n, const QString& src) : m_p(p), m_left(n), m_src(src) {}
    [[noreturn]] void fail(const QString& why) const
    {
        throw EUnreadableTableFile(QString::fromUtf8("Arquivo de tabela ilegível: %1 (%2)").arg(m_src, why));
    }
    void need(std::uint64_t n) const
    {
        if (n > m_left) fail(QStringLiteral("conteúdo incompleto"));
    }
    template <typename T> T get()
    {
        need(sizeof(T));
        T v;
        std::memcpy(&v, m_p, sizeof(T));
        m_p += sizeof(T);
        m_left -= sizeof(T);
        return v;
    }
    // Returns a pointer into the input buffer; nothing is copied.
    const char* take(std::uint64_t n)
    {
        need(n);
        const char* p = m_p;
        m_p += n;
        m_left -= std::size_t(n);
        return p;
    }
    QString str16() { const std::uint16_t n = get<std::uint16_t>(); return utf8(take(n), n); }
    QString str32() { const std::uint32_t n = get<std::uint32_t>(); return utf8(take(n), n); }
    std::size_t left() const { return m_left; }
private:
    QString utf8(const char* p, std::size_t n) const
    {
        return QString::fromUtf8(p, qsizetype(n));
    }
    const char* m_p;
    std::size_t m_left;
    const QString& m_src;
};

// Fills existing slots of the store from writeColumns' layout; the block path needs the column
// vectors sized for the first n slots, which decode's initRows provides.
void readColumns(Reader& r, TRowStore& st, const std::vector<std::uint32_t>& rowSlots)
{
    const std::size_t n = rowSlots.size();
    bool identity = true;
    for (std::size_t i = 0; i < n && identity; ++i) identity = rowSlots[i] == i;
    for (int c = 0; c < st.columnCount(); ++c) {
        Column& col = st.column(c);
        const auto* bm = reinterpret_cast<const unsigned char*>(r.take((n + 7) / 8));
        for (std::size_t i = 0; i < n; ++i) col.nulls[rowSlots[i]] = (bm[i >> 3] >> (i & 7)) & 1;
        switch (col.kind) {
        case ColumnKind::I32: {
            const char* p = r.take(std::uint64_t(n) * 4);
            if (identity && n) std::memcpy(col.i32.data(), p, n * 4);
            else for (std::size_t i = 0; i < n; ++i) std::memcpy(&col.i32[rowSlots[i]], p + i * 4, 4);
            // Boolean cells are normalised to 0 or 1 whatever non-zero value the file holds.
            if (col.type == ftBoolean)
                for (std::uint32_t s : rowSlots) col.i32[s] = col.i32[s] != 0;
            break;
        }
        case ColumnKind::I64: {
            const char* p = r.take(std::uint64_t(n) * 8);
            if (identity && n) std::memcpy(col.i64.data(), p, n * 8);
            else for (std::size_t i = 0; i < n; ++i) std::memcpy(&col.i64[rowSlots[i]], p + i * 8, 8);
            break;
        }
        case ColumnKind::F64: {
            const char* p = r.take(std::uint64_t(n) * 8);
            if (identity && n) std::memcpy(col.f64.data(), p, n * 8);
            else for (std::size_t i = 0; i < n; ++i) std::memcpy(&col.f64[rowSlots[i]], p + i * 8, 8);
            break;
        }
        case ColumnKind::Text: case ColumnKind::Bytes: {
            const char* lp = r.take(std::uint64_t(n) * 4);
            const std::uint64_t total = r.get<std::uint64_t>();
            const std::size_t unit = col.kind == ColumnKind::Text ? 2 : 1;
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t len;
                std::memcpy(&len, lp + i * 4, 4);
                // A null cell with a non-zero length, or lengths not summing to the stored total,
                // make the file unreadable.
                if (len && col.nulls[rowSlots[i]]) r.fail(QStringLiteral("valor nulo com conteúdo"));
                sum += len;
            }
            if (sum != total) r.fail(QStringLiteral("tamanhos de texto inconsistentes"));
            const std::size_t have = col.kind == ColumnKind::Text ? col.text.size() : col.bytes.size();
            // New text is appended after what the arena already holds, and offsets are 32-bit, so
            // arena size plus total must fit in uint32.
            if (total + have > std::numeric_limits<std::uint32_t>::max()) r.fail(QStringLiteral("texto grande demais"));
            const char* data = r.take(total * unit);
            // Offsets run on from the old arena end; for example with have = 5 and lengths 3, 0, 2
            // the slots get offsets 5, 8, 8.
            std::uint64_t off = have;
            if (col.kind == ColumnKind::Text) {
                col.text.resize(have + std::size_t(total));
                if (total) std::memcpy(col.text.data() + have, data, std::size_t(total) * 2);
            } else {
                col.bytes.resize(have + std::size_t(total));
                if (total) std::memcpy(col.bytes.data() + have, data, std::size_t(total));
            }
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t len;
                std::memcpy(&len, lp + i * 4, 4);
                col.off[rowSlots[i]] = std::uint32_t(off);
                col.len[rowSlots[i]] = len;
                off += len;
            }
            break;
        }
        }
    }
}

} // namespace

// Inputs of 32 bytes or more are consumed in 32-byte stripes by four lanes that are then merged;
// the rest is taken 8, 4 and 1 bytes at a time, and a final shift-and-multiply pass spreads the
// bits. Reads go through memcpy, so alignment does not matter. decode compares against stored
// hashes, so any change to this function makes existing files read as corrupted.
std::uint64_t xxh64(const void* data, std::size_t len, std::uint64_t seed)
{
    const auto* p = static_cast<const unsigned char*>(data);
    const unsigned char* end = p + len;
    std::uint64_t h;
    if (len >= 32) {
        std::uint64_t v1 = seed + P1 + P2, v2 = seed + P2, v3 = seed, v4 = seed - P1;
        const unsigned char* limit = end - 32;
        do {
            v1 = round64(v1, read64(p)); p += 8;
            v2 = round64(v2, read64(p)); p += 8;
            v3 = round64(v3, read64(p)); p += 8;
            v4 = round64(v4, read64(p)); p += 8;
        } while (p <= limit);
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge64(h, v1);
        h = merge64(h, v2);
        h = merge64(h, v3);
        h = merge64(h, v4);
    } else {
        h = seed + P5;
    }
    h += std::uint64_t(len);
    while (p + 8 <= end) {
        h ^= round64(0, read64(p));
        h = rotl(h, 27) * P1 + P4;
        p += 8;
    }
    if (p + 4 <= end) {
        h ^= std::uint64_t(read32(p)) * P1;
        h = rotl(h, 23) * P2 + P3;
        p += 4;
    }
    while (p < end) {
        h ^= (*p) * P5;
        h = rotl(h, 11) * P1;
        ++p;
    }
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

// withLog keeps deleted rows and adds statuses and originals; deltaOnly drops unmodified rows. The
// flags record both.
QByteArray encode(const TRowStore& st, bool withLog, bool deltaOnly)
{
    std::vector<std::uint32_t> rows;
    rows.reserve(st.natural().size());
    for (std::uint32_t s : st.natural()) {
        const TUpdateStatus status = st.status(s);
        if (!withLog && status == usDeleted) continue;
        if (deltaOnly && status == usUnmodified) continue;
        rows.push_back(s);
    }
    // A presizing guess only: a few bytes per row per column plus the text and byte arenas; buf
    // grows past it if needed.
    std::size_t estimate = 256;
    for (int c = 0; c < st.columnCount(); ++c) {
        const Column& col = st.column(c);
        estimate += rows.size() * 9 + col.text.size() * 2 + col.bytes.size();
    }
    Writer w;
    w.buf.reserve(qsizetype(estimate + kHeaderSize));
    // The header bytes are reserved now and filled last, because they hold the payload's size and
    // hash.
    w.buf.resize(kHeaderSize);   // header written last
    w.put<std::uint32_t>(std::uint32_t(st.columnCount()));
    for (int c = 0; c < st.columnCount(); ++c) {
        const TFieldDef& d = st.defs()[c];
        w.str16(d.Name);
        w.put<std::uint8_t>(std::uint8_t(d.DataType));
        w.put<std::int32_t>(d.Size);
        // Bit 0 is Required, bit 1 ReadOnly; decode reads the same bits.
        w.put<std::uint8_t>(std::uint8_t((d.Required ? 1 : 0) | (d.ReadOnly ? 2 : 0)));
    }
    w.put<std::uint32_t>(std::uint32_t(st.indexDefs().Count()));
    for (const TIndexDef& d : st.indexDefs()) {
        w.str32(d.Name);
        w.str32(d.Fields);
        w.str32(d.DescFields);
        w.str32(d.CaseInsFields);
        w.put<std::uint32_t>(d.Options);
    }
    w.put<std::int32_t>(st.nextAutoInc());
    w.put<std::uint32_t>(std::uint32_t(rows.size()));
    writeColumns(w, st, rows);
    if (withLog) {
        std::vector<std::uint32_t> origRowNo, origSlots;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            w.put<std::uint8_t>(std::uint8_t(st.status(rows[i])));
            if (st.original(rows[i]) != kNoSlot) {
                // The recorded numbers are positions among the written rows, not store slots, so
                // decode can link originals to its own slots 0..n-1.
                origRowNo.push_back(std::uint32_t(i));
                origSlots.push_back(st.original(rows[i]));
            }
        }
        w.put<std::uint32_t>(std::uint32_t(origRowNo.size()));
        w.raw(origRowNo.data(), origRowNo.size() * 4);
        writeColumns(w, st, origSlots);
    }
    // header
    const std::uint64_t payloadSize = std::uint64_t(w.buf.size() - kHeaderSize);
    // The payload hash covers everything after the header.
    const std::uint64_t payloadHash = xxh64(w.buf.constData() + kHeaderSize, std::size_t(payloadSize));
    char* h = w.buf.data();
    std::memcpy(h, kMagic, 8);
    const std::uint16_t version = kFormatVersion;
    const std::uint16_t flags = std::uint16_t((withLog ? kFlagPacket : 0) | (deltaOnly ? kFlagDelta : 0));
    const std::uint32_t headerSize = kHeaderSize;
    std::memcpy(h + 8, &version, 2);
    std::memcpy(h + 10, &flags, 2);
    std::memcpy(h + 12, &headerSize, 4);
    std::memcpy(h + 16, &payloadSize, 8);
    std::memcpy(h + 24, &payloadHash, 8);
    // The header hash covers bytes 0..31, including the payload size and hash, and is stored at
    // 32..39.
    const std::uint64_t headerHash = xxh64(h, 32);
    std::memcpy(h + 32, &headerHash, 8);
    return w.buf;
}

// Returns a fresh store and the header flags, or throws EUnreadableTableFile with a reason;
// nothing is built until the header and payload hashes match.
Decoded decode(const QByteArray& bytes, const QString& source)
{
    Reader hr(bytes.constData(), std::size_t(bytes.size()), source);
    // A file shorter than the 8-byte mark that matches its beginning, an empty file included, is
    // reported as truncated; any other mismatch is reported as not a table file.
    if (bytes.size() < 8 || std::memcmp(bytes.constData(), kMagic, 8) != 0)
        hr.fail(bytes.size() < 8 && std::memcmp(bytes.constData(), kMagic, std::size_t(bytes.size())) == 0
                    ? QStringLiteral("arquivo truncado")
                    : QString::fromUtf8("não é um arquivo de tabela"));
    if (bytes.size() < kHeaderSize) hr.fail(QStringLiteral("arquivo truncado"));
    const char* h = bytes.constData();
    std::uint16_t version, flags;
    std::uint32_t headerSize;
    std::uint64_t payloadSize, payloadHash, headerHash;
    std::memcpy(&version, h + 8, 2);
    std::memcpy(&flags, h + 10, 2);
    std::memcpy(&headerSize, h + 12, 4);
    std::memcpy(&payloadSize, h + 16, 8);
    std::memcpy(&payloadHash, h + 24, 8);
    std::memcpy(&headerHash, h + 32, 8);
    // The header hash is checked before any header field is trusted.
    if (xxh64(h, 32) != headerHash) hr.fail(QStringLiteral("cabeçalho corrompido"));
    if (version > kFormatVersion || version == 0)
        hr.fail(QString::fromUtf8("versão %1 do formato não suportada").arg(version));
    if (headerSize != kHeaderSize) hr.fail(QStringLiteral("cabeçalho corrompido"));
    // The payload must fill the rest of the file exactly: short is truncated, long has trailing
    // data.
    const std::uint64_t have = std::uint64_t(bytes.size()) - kHeaderSize;
    if (payloadSize > have) hr.fail(QStringLiteral("arquivo truncado"));
    if (payloadSize < have) hr.fail(QString::fromUtf8("dados a mais no fim do arquivo"));
    if (xxh64(h + kHeaderSize, std::size_t(payloadSize)) != payloadHash) hr.fail(QStringLiteral("conteúdo corrompido"));

    Reader r(h + kHeaderSize, std::size_t(payloadSize), source);
    const std::uint32_t colCount = r.get<std::uint32_t>();
    // Each field definition takes at least 8 bytes (2-byte name length, type, 4-byte size, flags),
    // so larger counts cannot fit.
    if (std::uint64_t(colCount) * 8 > r.left()) r.fail(QStringLiteral("estrutura inválida"));
    TFieldDefs defs;
    for (std::uint32_t c = 0; c < colCount; ++c) {
        const QString name = r.str16();
        const std::uint8_t type = r.get<std::uint8_t>();
        const std::int32_t size = r.get<std::int32_t>();
        const std::uint8_t fl = r.get<std::uint8_t>();
        if (type == ftUnknown || type >= kFieldTypeCount) r.fail(QString::fromUtf8("tipo de campo desconhecido (%1)").arg(type));
        if (name.trimmed().isEmpty() || defs.IndexOf(name) >= 0 || size < 0)
            r.fail(QString::fromUtf8("definição de campo inválida"));
        // Bit 0 of the flag byte is Required; AutoInc fields are always read-only, whatever bit 1
        // says.
        TFieldDef& d = defs.Add(name, TFieldType(type), size, fl & 1);
        d.ReadOnly = (fl & 2) || type == ftAutoInc;
    }
    TIndexDefs idx;
    const std::uint32_t idxCount = r.get<std::uint32_t>();
    // Each index definition takes at least 20 bytes: four 4-byte string lengths and 4-byte
    // options.
    if (std::uint64_t(idxCount) * 20 > r.left()) r.fail(QStringLiteral("estrutura inválida"));
    for (std::uint32_t i = 0; i < idxCount; ++i) {
        const QString name = r.str32(), fields = r.str32(), desc = r.str32(), ci = r.str32();
        const std::uint32_t options = r.get<std::uint32_t>();
        // An index rejected by TIndexDefs::Add becomes an unreadable-file error.
        try {
            idx.Add(name, fields, options, desc, ci);
        } catch (const EDatabaseError&) {
            r.fail(QString::fromUtf8("definição de índice inválida"));
        }
    }
    auto store = std::make_shared<TRowStore>(defs);
    store->indexDefs() = idx;
    store->setNextAutoInc(r.get<std::int32_t>());
    // Example: 3 columns with 100 bytes left allow at most 100 * 8 / 3 = 266 rows.
    const std::uint32_t rowCount = r.get<std::uint32_t>();
    // Each row takes at least one bit per column: refuse counts the payload cannot hold.
    if (colCount && std::uint64_t(rowCount) > r.left() * 8 / colCount) r.fail(QStringLiteral("número de linhas inválido"));
    // With no columns the bound above cannot be computed, so any non-zero row count is refused.
    if (!colCount && rowCount) r.fail(QStringLiteral("número de linhas inválido"));
    store->initRows(rowCount);
    std::vector<std::uint32_t> rowSlots(rowCount);
    for (std::uint32_t i = 0; i < rowCount; ++i) rowSlots[i] = i;
    readColumns(r, *store, rowSlots);
    // Log section: one status byte per row, then the originals' row numbers and their column data.
    if (flags & kFlagPacket) {
        const char* st = r.take(rowCount);
        for (std::uint32_t i = 0; i < rowCount; ++i)
            if (std::uint8_t(st[i]) > usDeleted) r.fail(QStringLiteral("estado de linha inválido"));
        const std::uint32_t origCount = r.get<std::uint32_t>();
        if (origCount > rowCount) r.fail(QStringLiteral("originais inválidos"));
        const char* rn = r.take(std::uint64_t(origCount) * 4);
        std::vector<std::uint32_t> origSlots(origCount), rowNos(origCount);
        for (std::uint32_t i = 0; i < origCount; ++i) {
            std::memcpy(&rowNos[i], rn + i * 4, 4);
            // Row numbers must be in range and strictly increasing, so each row has at most one
            // original.
            if (rowNos[i] >= rowCount || (i && rowNos[i] <= rowNos[i - 1])) r.fail(QStringLiteral("originais inválidos"));
            // Original values go into new empty slots after the rows, outside the natural order.
            origSlots[i] = store->appendEmptySlot();
        }
        readColumns(r, *store, origSlots);
        // Statuses are set only after the originals are read; the first pass clears the links, the
        // second links each listed row to its original slot while keeping its status.
        for (std::uint32_t i = 0; i < rowCount; ++i) store->setStatus(i, TUpdateStatus(std::uint8_t(st[i])), kNoSlot);
        for (std::uint32_t i = 0; i < origCount; ++i)
            store->setStatus(rowNos[i], store->status(rowNos[i]), origSlots[i]);
    }
    // Bytes left after the last section make the file unreadable even though the hashes matched.
    if (r.left() != 0) r.fail(QString::fromUtf8("dados a mais no fim do arquivo"));
    return {store, flags};
}

// Writes in 1 MiB chunks; with 2.5 MiB the probe sees 1048576, 2097152 and 2621440. An empty image
// writes nothing and never calls the probe before finish.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    FileWriter f(path);
    constexpr qint64 kChunk = 1 << 20;
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = std::min<qint64>(kChunk, bytes.size() - written);
        f.write(bytes.constData() + written, n);
        written += n;
        if (g_writeProbe) g_writeProbe(written);
    }
    f.finish();
}

} // namespace plat::tablefile
