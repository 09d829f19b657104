#pragma once
// Validation of XML documents against an XSD with libxml2.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xsd {

// Problems found in the document, one text per problem ("line N: message"), including the
// reasons it cannot be read or parsed; empty when the document is valid. Raises
// plat::Exception when the XSD itself cannot be read or compiled.
QStringList validateFile(const QString& xmlPath, const QString& xsdPath);
QStringList validateBytes(const QByteArray& xml, const QString& xsdPath);

// The delivery file's schema (data/xsd/quorel_docente.xsd of the source tree).
QString quorelDocenteXsdPath();
QStringList validateDeliveryFile(const QString& xmlPath);
QStringList validateDeliveryBytes(const QByteArray& xml);

} // namespace xsd
