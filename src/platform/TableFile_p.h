#pragma once
// Binary table files (*.cds) and packets of the table engine (internal; the format is
// described in ClientDataSet.h).
#include "platform/RowStore_p.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace plat::tablefile {

constexpr std::uint16_t kFormatVersion = 1;
constexpr std::uint16_t kFlagPacket = 1;   // statuses and original values follow the rows
constexpr std::uint16_t kFlagDelta = 2;    // only changed rows (a delta packet)
constexpr int kHeaderSize = 40;

// XXH64 (the published 64-bit xxHash algorithm).
std::uint64_t xxh64(const void* data, std::size_t len, std::uint64_t seed = 0);

// Serialises the rows in their natural order. Without the log, deleted rows are left out
// and every row is written as unmodified (merged).
QByteArray encode(const TRowStore& store, bool withLog, bool deltaOnly);

struct Decoded {
    std::shared_ptr<TRowStore> store;
    std::uint16_t flags = 0;
};
// Raises EUnreadableTableFile naming `source` for anything that is not an intact table file.
Decoded decode(const QByteArray& bytes, const QString& source);

// Writes bytes to a file in chunks (for atomicWriteWith); raises plat::Exception on failure.
void writeBytes(const QString& path, const QByteArray& bytes);
// Test seam: when set, writeBytes calls it after each chunk with the bytes written so far;
// it may raise to simulate a failing disk.
extern std::function<void(qint64 written)> g_writeProbe;

} // namespace plat::tablefile
