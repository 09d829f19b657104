#pragma once
// XSD of the delivery file, written from the element table of uExpXMLCurriculo: element
// order and cardinality as the export writes them, attribute types, and the values that are
// fixed in the file. data/xsd/quorel_docente.xsd is this text; a test keeps the two equal.
#include <QByteArray>

namespace quorel {

QByteArray generateXsd();

} // namespace quorel
