#pragma once
// Named pictures of the libraries (button glyphs, message icons, module icons), looked up
// by name without regard to case. A name without a picture gives a null pixmap.
#include <QPixmap>
#include <QByteArray>
#include <QString>

QPixmap RecursoImagem(const QString& nome);
// The picture as PNG bytes (for pictures that cross the host boundary).
QByteArray RecursoImagemPNG(const QString& nome);
