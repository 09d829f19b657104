/*
 * Checks XML against an XSD schema with libxml2 and returns the problems as readable strings; an
 * empty list means the document is valid. Every call compiles the schema again. While a call runs,
 * libxml's global error function is pointed at a local Collector, and the parser and validator
 * contexts report to that same Collector. A schema that cannot be read or compiled throws
 * plat::Exception, while a bad document only comes back as messages.
 */
#include "export/XsdValidation.h"

#include "platform/Exceptions.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace xsd {

namespace {

struct Collector {
    QStringList errors;
};

// Messages are trimmed and get a "line N:" prefix only when libxml gave a positive line number.
QString describe(const xmlError* error)
{
    QString text = QString::fromUtf8(error->message ? error->message : "").trimmed();
    if (error->line > 0)
        return QStringLiteral("line %1: %2").arg(error->line).arg(text);
    return text;
}

// Warnings below XML_ERR_ERROR are dropped; `data` must point to a Collector.
void collect(void* data, xmlErrorPtr error)
{
    if (error && error->level >= XML_ERR_ERROR)
        static_cast<Collector*>(data)->errors << describe(error);
}

// Routes the parser's messages to `collector` for the life of the object (and keeps them off
// the standard error stream).
class ScopedErrorHandler {
public:
    explicit ScopedErrorHandler(Collector* collector)
        : m_previous(xmlStructuredError), m_previousContext(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(collector, collect);
    }
    ~ScopedErrorHandler() { xmlSetStructuredErrorFunc(m_previousContext, m_previous); }
    ScopedErrorHandler(const ScopedErrorHandler&) = delete;
    ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

private:
    xmlStructuredErrorFunc m_previous;
    void* m_previousContext;
};

struct SchemaDeleter {
    void operator()(xmlSchemaPtr p) const { xmlSchemaFree(p); }
};
struct DocDeleter {
    void operator()(xmlDocPtr p) const { xmlFreeDoc(p); }
};

std::unique_ptr<xmlSchema, SchemaDeleter> compileSchema(const QString& xsdPath)
{
    QFile file(xsdPath);
    if (!file.open(QIODevice::ReadOnly))
        throw plat::Exception(QStringLiteral("Cannot read the schema %1: %2").arg(xsdPath, file.errorString()));
    const QByteArray bytes = file.readAll();
    xmlInitParser();
    Collector problems;
    // The global handler catches messages that do not go through the context callback set below,
    // so those also reach the exception text.
    ScopedErrorHandler handler(&problems);
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(bytes.constData(), int(bytes.size()));
    if (!parser)
        throw plat::Exception(QStringLiteral("Cannot compile the schema %1").arg(xsdPath));
    xmlSchemaSetParserStructuredErrors(parser, collect, &problems);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    // The context is freed before the null check so that throwing does not leak it.
    xmlSchemaFreeParserCtxt(parser);
    if (!schema)
        throw plat::Exception(QStringLiteral("Cannot compile the schema %1: %2")
                                  .arg(xsdPath, problems.errors.join(QLatin1String("; "))));
    return std::unique_ptr<xmlSchema, SchemaDeleter>(schema);
}

} // namespace

QStringList validateBytes(const QByteArray& xml, const QString& xsdPath)
{
    auto schema = compileSchema(xsdPath);

    Collector problems;
    std::unique_ptr<xmlDoc, DocDeleter> doc;
    {
        // The handler lives only while parsing, and XML_PARSE_NONET stops the parser from fetching
        // anything over the network.
        ScopedErrorHandler handler(&problems);
        doc.reset(xmlReadMemory(xml.constData(), int(xml.size()), "document.xml", nullptr, XML_PARSE_NONET));
    }
    if (!doc) {
        // A parse that fails without any message still returns a non-empty list, so callers never
        // mistake it for success.
        if (problems.errors.isEmpty())
            problems.errors << QStringLiteral("the document cannot be parsed");
        return problems.errors;
    }

    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema.get());
    if (!validator)
        throw plat::Exception(QStringLiteral("Cannot create a validator for %1").arg(xsdPath));
    xmlSchemaSetValidStructuredErrors(validator, collect, &problems);
    const int result = xmlSchemaValidateDoc(validator, doc.get());
    xmlSchemaFreeValidCtxt(validator);
    // Likewise, a nonzero result with nothing collected still yields one message that carries the
    // code.
    if (result != 0 && problems.errors.isEmpty())
        problems.errors << QStringLiteral("validation failed (code %1)").arg(result);
    return problems.errors;
}

QStringList validateFile(const QString& xmlPath, const QString& xsdPath)
{
    QFile file(xmlPath);
    if (!file.open(QIODevice::ReadOnly)) {
        // A broken schema throws here instead of being hidden behind the read error.
        compileSchema(xsdPath);  // a broken schema is still reported as such
        return {QStringLiteral("cannot read %1: %2").arg(xmlPath, file.errorString())};
    }
    return validateBytes(file.readAll(), xsdPath);
}

QString quorelDocenteXsdPath()
{
    return QStringLiteral(DEX_QUOREL_DOCENTE_XSD);
}

QStringList validateDeliveryFile(const QString& xmlPath)
{
    return validateFile(xmlPath, quorelDocenteXsdPath());
}

QStringList validateDeliveryBytes(const QByteArray& xml)
{
    return validateBytes(xml, quorelDocenteXsdPath());
}

} // namespace xsd
