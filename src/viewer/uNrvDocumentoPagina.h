#pragma once
// The report page as a Qt rich-text document: reading the page file, the two repairs
// Qt's HTML reader needs, and printing page by page (to a printer or a PDF file).
//
// The page file keeps the bytes the builder writes. Browsers accept two of its
// constructs that Qt's reader does not: a cell written directly inside a table without
// a row (Qt then nests every later table inside that cell, and layout time grows without
// bound) and "&nbsp" without its semicolon (shown literally). Both are repaired in memory.
#include <QString>

#include <memory>

class QTextDocument;
class QPagedPaintDevice;

// Wraps row-less cells in a row and completes "&nbsp"; everything else stays as it is.
// Tags are read with their quoted attribute values, so markup inside a value is skipped.
QString NormalizaPaginaParaQt(const QString& html);

// Reads a page file (Windows-1252) and returns its repaired HTML; raises plat::Exception
// naming the file when it cannot be read.
QString LePaginaParaQt(const QString& caminho);

// Print margins on every side, in millimetres.
inline constexpr double kMargemImpressaoMm = 20.0;

// Prints every page of the document with cell backgrounds (the device's page layout gets
// the print margins). Needs a QGuiApplication.
void ImprimeDocumento(const QTextDocument& documento, QPagedPaintDevice& dispositivo);

// Renders a page file to a PDF file (A4), written atomically. Needs a QGuiApplication
// (the offscreen platform serves when there is no display).
void ImprimePaginaPdf(const QString& arquivoPagina, const QString& arquivoPdf);

// A document holding the page with the display defaults (Times New Roman, Courier New).
std::unique_ptr<QTextDocument> CriaDocumentoPagina(const QString& html);
