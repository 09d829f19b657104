/*
 * Converts between Windows-1252 bytes and UTF-16 text. Bytes 0x80..0x9F go through kAlto, and
 * every other byte equals its code point. Slots the table leaves at 0 pass through unchanged in
 * both directions. ParaWindows1252 replaces characters it cannot map with a caller-supplied byte.
 */
#include "platform/Windows1252.h"

#include <array>

namespace plat {

namespace {
// Characters of the bytes 0x80..0x9F; 0 marks the bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> kAlto = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
} // namespace

char16_t CaractereWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kAlto[byte - 0x80] != 0) return kAlto[byte - 0x80];
    return char16_t(byte);
}

int ByteWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    // Only undefined slots map back to themselves; a defined slot's own code point in this range
    // has no byte.
    if (c >= 0x80 && c <= 0x9F) return kAlto[c - 0x80] == 0 ? int(c) : -1;
    // Other code points are found by a linear search of the 32 entries.
    for (int i = 0; i < 32; ++i)
        if (kAlto[std::size_t(i)] != 0 && kAlto[std::size_t(i)] == c) return 0x80 + i;
    return -1;
}

QString DeWindows1252(const QByteArray& bytes)
{
    // Each byte becomes exactly one QChar, so the lengths match.
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* d = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) d[i] = QChar(CaractereWindows1252(static_cast<unsigned char>(bytes[i])));
    return s;
}

QByteArray ParaWindows1252(const QString& texto, char substituto)
{
    QByteArray b;
    b.reserve(texto.size());
    // Iteration is per UTF-16 unit, so a character outside the BMP is looked up as two separate
    // units.
    for (QChar c : texto) {
        const int byte = ByteWindows1252(c.unicode());
        b += byte >= 0 ? char(byte) : substituto;
    }
    return b;
}

} // namespace plat
