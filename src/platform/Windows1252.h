#pragma once
// Windows-1252, the single-byte code page of the files this system shares with its users
// (tips, logs, report pages, archive names). Texts are UTF-16 in memory; these are the edges.
#include <QByteArray>
#include <QString>

namespace plat {

// The character of a byte. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) give the C1 control of the same number, as Windows does.
char16_t CaractereWindows1252(unsigned char byte);
// The byte of a character, or -1 when the code page has none for it.
int ByteWindows1252(char32_t caractere);

QString DeWindows1252(const QByteArray& bytes);
// Characters the code page lacks become `substituto`.
QByteArray ParaWindows1252(const QString& texto, char substituto = '?');

} // namespace plat
