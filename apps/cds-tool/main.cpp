// cds-tool: reads and writes the table files (*.cds) of the working store.
//   cds-tool dump FILE.cds          prints a table as readable source text (UTF-8)
//   cds-tool build SOURCE OUT.cds   builds a table file from readable source text
// dump prints exactly the format build reads, so dump | build reproduces a table.
#include "platform/ClientDataSet.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <cstdio>

using namespace plat;

namespace {

// The same text goes to standard output for --help and to standard error for wrong usage. It
// describes the format that parseRecords, parseHeaderCell, parseIndex and parseValue accept and
// that dump writes.
const char* const kHelp = R"HELP(Usage:
  cds-tool dump FILE.cds          print the table as source text (the format below)
  cds-tool build SOURCE OUT.cds   build a table file from source text
  cds-tool --help

Source text (UTF-8; a leading byte-order mark is ignored):

  # a comment line
  !index NAME FIELDS [desc=FIELDS] [caseins=FIELDS] [unique] [primary] [descending] [caseinsensitive]
  !autoinc N
  Codigo:String(2)!;Descricao:String(40);Sequencia:AutoInc
  99;Não Informado;
  "AC";"AFRICA DO SUL";

Lines before the header may be comments (#), directives (!) or blank. The header lists the
fields in order as Name:Type, separated by ';'. Types: String(n), Smallint, Integer, Word,
AutoInc, Largeint, Boolean, Float, Currency, Date, Time, DateTime, Memo, Blob. A '!' after
the type marks a required field. A name holding ';', '"' or ':' is written inside double
quotes together with its type ("Nome;x:String(5)").

Every following line is one row with one value per field, separated by ';'.
  - An empty value without quotes is NULL; "" is the empty text.
  - Double quotes keep ';', line breaks, leading or trailing blanks and a leading '#' or
    '!'; a quote inside quotes is written twice ("O""Brien").
  - Integers and AutoInc in decimal digits; an empty AutoInc is numbered by the table.
  - Float and Currency with '.' as the decimal point (NAN, INF, -INF allowed for Float).
  - Boolean: True/False (also 1/0, S/N, T/F), ignoring case.
  - Date yyyy-MM-dd (also dd/MM/yyyy); Time hh:mm[:ss[.zzz]];
    DateTime yyyy-MM-ddThh:mm[:ss[.zzz]] (also with a blank instead of T, or a date alone).
  - Blob in hexadecimal digits.
  - Texts longer than a String field's size are an error, not cut.
After the header, lines starting with '#' are comments; blank lines are skipped, except
in a table of one field, where a blank line is a row whose value is NULL.
!autoinc N sets the number the next inserted row gets (default: one past the highest).
!index options: desc= and caseins= name fields of the index (';'-separated) sorted
descending or compared ignoring case.

Exit status: 0 done, 1 error (message on standard error), 2 wrong usage.
)HELP";

// Carries a finished message up to main, which prints it and exits with 1. Library Exceptions are
// turned into ToolError at each library call so they get a line number.
struct ToolError {
    QString message;
};

// The "linha N: " prefix is added only for a positive line, so file-level errors pass 0 and keep
// the bare message.
[[noreturn]] void fail(int line, const QString& msg)
{
    throw ToolError{line > 0 ? QStringLiteral("linha %1: %2").arg(line).arg(msg) : msg};
}

// Writes the UTF-8 bytes with fwrite, so the text reaches stdout as UTF-8 whatever the console's
// encoding.
void out(const QString& s)
{
    const QByteArray b = s.toUtf8();
    std::fwrite(b.constData(), 1, std::size_t(b.size()), stdout);
}

// ---- Source text ---------------------------------------------------------------------------------

struct Cell {
    // The text of a value without its quotes, with each doubled quote already reduced to one.
    QString text;
    // Tells "" (the empty text) apart from an empty unquoted value, which parseValue returns as
    // NULL.
    bool quoted = false;
};

struct Record {
    // The first physical line of the record. A quoted value spanning line breaks raises the number
    // of the records after it.
    int line = 0;
    QList<Cell> cells;
    // An empty line, or one holding only "\r". build uses it as a NULL row only in a table of one
    // field.
    bool blank = false;
    // A line starting with '!'. Its text is kept in raw and is not split into cells.
    bool directive = false;
    QString raw;   // the directive line
};

// Walks the text once. Each iteration first looks at the physical line as a whole to spot
// comments, directives and blank lines, then reads ';'-separated cells. A quoted cell may run past
// the line break. A final newline adds no record. Example: `99;Não Informado;` gives three cells,
// the last empty and unquoted.
QList<Record> parseRecords(const QString& s, bool* sawHeader)
{
    (void)sawHeader;
    QList<Record> records;
    qsizetype i = 0;
    const qsizetype n = s.size();
    int line = 1;
    while (i < n) {
        Record r;
        r.line = line;
        // whole-line forms: comments, directives, blank lines
        const qsizetype eol = s.indexOf(QLatin1Char('\n'), i);
        // Only the first physical line decides the record's form. A record starting with '"' is
        // never a comment, directive or blank line, which is how quoted values starting with '#'
        // or '!' survive.
        QString whole = s.mid(i, (eol < 0 ? n : eol) - i);
        if (whole.endsWith(QLatin1Char('\r'))) whole.chop(1);
        // Comments are dropped anywhere in the text, including after the header, and add no
        // record.
        if (whole.startsWith(QLatin1Char('#'))) {
            i = eol < 0 ? n : eol + 1;
            ++line;
            continue;
        }
        if (whole.startsWith(QLatin1Char('!'))) {
            r.directive = true;
            r.raw = whole;
            records << r;
            i = eol < 0 ? n : eol + 1;
            ++line;
            continue;
        }
        if (whole.isEmpty()) {
            r.blank = true;
            records << r;
            i = eol < 0 ? n : eol + 1;
            ++line;
            continue;
        }
        // Each iteration reads one cell. A ';' goes on to the next cell, while a newline or the
        // end of the text ends the record.
        for (;;) {
            Cell c;
            if (i < n && s[i] == QLatin1Char('"')) {
                c.quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (s[i] == QLatin1Char('"')) {
                        // Two quotes inside quotes give one quote character. A single quote closes
                        // the value.
                        if (i + 1 < n && s[i + 1] == QLatin1Char('"')) { c.text += QLatin1Char('"'); i += 2; continue; }
                        ++i;
                        closed = true;
                        break;
                    }
                    // Line breaks inside quotes stay in the value and advance the count used by
                    // later records and errors.
                    if (s[i] == QLatin1Char('\n')) ++line;
                    c.text += s[i++];
                }
                if (!closed) fail(r.line, QStringLiteral("aspas sem fechamento"));
                // Skips the "\r" of a CRLF right after the closing quote, so Windows line ends do
                // not count as text after the quotes.
                if (i < n && s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n')) ++i;
                // After the closing quote only ';', a newline or the end of the text may follow.
                // For example, `"ab"c` is rejected.
                if (i < n && s[i] != QLatin1Char(';') && s[i] != QLatin1Char('\n'))
                    fail(line, QStringLiteral("texto depois das aspas de fechamento"));
            } else {
                while (i < n && s[i] != QLatin1Char(';') && s[i] != QLatin1Char('\n')) c.text += s[i++];
                // Removes the "\r" a CRLF leaves before the newline in an unquoted cell.
                if (c.text.endsWith(QLatin1Char('\r'))) c.text.chop(1);
            }
            r.cells << c;
            if (i < n && s[i] == QLatin1Char(';')) { ++i; continue; }
            if (i < n && s[i] == QLatin1Char('\n')) { ++i; ++line; }
            break;
        }
        records << r;
    }
    return records;
}

// Turns one cell into the value for field d. An empty unquoted cell is NULL for every type. Any
// other text is checked against the type, and a failure throws ToolError naming the field and the
// text.
QVariant parseValue(const TFieldDef& d, const Cell& c, int line)
{
    if (c.text.isEmpty() && !c.quoted) return {};
    const QString& t = c.text;
    // fail never returns. The QVariant return type only lets the cases write `return bad(...)`.
    auto bad = [&](const QString& why) -> QVariant {
        fail(line, QStringLiteral("campo %1: %2 '%3'").arg(d.Name, why, t));
    };
    switch (d.DataType) {
    case ftString:
        // The limit counts QString characters, which are UTF-16 units. Longer text is an error and
        // is not cut.
        if (d.Size > 0 && t.size() > d.Size) bad(QStringLiteral("texto maior que %1 caracteres:").arg(d.Size));
        return QVariant(t);
    case ftMemo:
        return QVariant(t);
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
        bool ok = false;
        // All integer types are read as decimal qlonglong with blanks trimmed. A range check for
        // the narrower types is not done here.
        const qlonglong v = t.trimmed().toLongLong(&ok);
        if (!ok) return bad(QStringLiteral("número inteiro inválido"));
        return QVariant(v);
    }
    case ftBoolean: {
        // For example, " S " trims and lowers to "s", which gives true.
        const QString v = t.trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("s") || v == QLatin1String("t"))
            return QVariant(true);
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("n") || v == QLatin1String("f"))
            return QVariant(false);
        return bad(QStringLiteral("valor lógico inválido"));
    }
    case ftFloat: case ftCurrency: {
        const QString v = t.trimmed();
        if (d.DataType == ftFloat) {
            if (v.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0) return QVariant(std::nan(""));
            if (v.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0) return QVariant(HUGE_VAL);
            if (v.compare(QLatin1String("-INF"), Qt::CaseInsensitive) == 0) return QVariant(-HUGE_VAL);
        }
        bool ok = false;
        // The C locale always reads '.' as the decimal point, whatever the system locale. NAN and
        // INF are only accepted for Float.
        const double x = QLocale::c().toDouble(v, &ok);
        if (!ok) return bad(QStringLiteral("número inválido"));
        return QVariant(x);
    }
    case ftDate: {
        QDate dt = QDate::fromString(t.trimmed(), QStringLiteral("yyyy-MM-dd"));
        // Tries the ISO form first; dd/MM/yyyy is the fallback.
        if (!dt.isValid()) dt = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!dt.isValid()) return bad(QStringLiteral("data inválida"));
        return QVariant(dt);
    }
    case ftTime: {
        // Tries the longest pattern first, since each pattern requires its exact shape. For
        // example, "14:30" only matches "hh:mm".
        for (const char* f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm"}) {
            const QTime tm = QTime::fromString(t.trimmed(), QString::fromLatin1(f));
            if (tm.isValid()) return QVariant(tm);
        }
        return bad(QStringLiteral("hora inválida"));
    }
    case ftDateTime: {
        QString v = t.trimmed();
        // A blank separator becomes 'T', so both forms split the same way. Everything after the
        // first 'T' is the time part.
        v.replace(QLatin1Char(' '), QLatin1Char('T'));
        const QString datePart = v.section(QLatin1Char('T'), 0, 0);
        const QString timePart = v.section(QLatin1Char('T'), 1);
        const QDate dt = QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd"));
        // A date alone keeps midnight. A time part that is present must match one of the three
        // patterns.
        QTime tm(0, 0);
        if (!timePart.isEmpty()) {
            tm = QTime();
            for (const char* f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm"}) {
                tm = QTime::fromString(timePart, QString::fromLatin1(f));
                if (tm.isValid()) break;
            }
        }
        if (!dt.isValid() || !tm.isValid()) return bad(QStringLiteral("data e hora inválidas"));
        return QVariant(QDateTime(dt, tm));
    }
    case ftBlob: {
        // Requires an even number of hex digits. An empty quoted value matches and gives an empty
        // blob.
        static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
        if (!hex.match(t.trimmed()).hasMatch()) return bad(QStringLiteral("hexadecimal inválido"));
        return QVariant(QByteArray::fromHex(t.trimmed().toLatin1()));
    }
    default:
        return bad(QStringLiteral("tipo sem suporte"));
    }
}

// Splits the cell at its last ':', so the name may itself contain ':'; for example, "a:b:Integer"
// names the field "a:b". The regex takes "String(40)!" as type "String", size 40 and required.
// Only String takes a size, and it must be positive. Errors from FieldDefs Add are reported with
// the header's line.
void parseHeaderCell(const Cell& c, int line, TFieldDefs& defs)
{
    const qsizetype colon = c.text.lastIndexOf(QLatin1Char(':'));
    // Rejects both a missing colon and an empty name before it.
    if (colon <= 0) fail(line, QStringLiteral("cabeçalho: esperado Nome:Tipo em '%1'").arg(c.text));
    const QString name = c.text.left(colon).trimmed();
    const QString spec = c.text.mid(colon + 1).trimmed();
    static const QRegularExpression rx(QStringLiteral("^([A-Za-z]+)(?:\\((\\d+)\\))?(!)?$"));
    const auto m = rx.match(spec);
    if (!m.hasMatch()) fail(line, QStringLiteral("cabeçalho: tipo inválido '%1'").arg(spec));
    const TFieldType type = FieldTypeFromName(m.captured(1));
    if (type == ftUnknown) fail(line, QStringLiteral("cabeçalho: tipo desconhecido '%1'").arg(m.captured(1)));
    const bool hasSize = !m.captured(2).isEmpty();
    if (type == ftString && !hasSize) fail(line, QStringLiteral("cabeçalho: String precisa de tamanho: %1").arg(name));
    if (type != ftString && hasSize) fail(line, QStringLiteral("cabeçalho: %1 não tem tamanho").arg(m.captured(1)));
    const int size = m.captured(2).toInt();
    if (type == ftString && size <= 0) fail(line, QStringLiteral("cabeçalho: tamanho inválido em %1").arg(name));
    try {
        defs.Add(name, type, size, !m.captured(3).isEmpty());
    } catch (const Exception& e) {
        fail(line, e.message());
    }
}

struct IndexDirective {
    TIndexDef def;
    int line;
};

IndexDirective parseIndex(const QString& raw, int line)
{
    // Options are split on blanks, so field lists in FIELDS, desc= and caseins= must not contain
    // spaces. Their fields are separated by ';'.
    const QStringList parts = raw.mid(QStringLiteral("!index").size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2) fail(line, QStringLiteral("!index precisa de nome e campos"));
    IndexDirective d{{}, line};
    d.def.Name = parts[0];
    d.def.Fields = parts[1];
    for (int i = 2; i < parts.size(); ++i) {
        const QString p = parts[i];
        // The option names are matched without regard to case. An unknown option stops the build.
        if (p.startsWith(QLatin1String("desc="), Qt::CaseInsensitive)) d.def.DescFields = p.mid(5);
        else if (p.startsWith(QLatin1String("caseins="), Qt::CaseInsensitive)) d.def.CaseInsFields = p.mid(8);
        else if (p.compare(QLatin1String("unique"), Qt::CaseInsensitive) == 0) d.def.Options |= ixUnique;
        else if (p.compare(QLatin1String("primary"), Qt::CaseInsensitive) == 0) d.def.Options |= ixPrimary;
        else if (p.compare(QLatin1String("descending"), Qt::CaseInsensitive) == 0) d.def.Options |= ixDescending;
        else if (p.compare(QLatin1String("caseinsensitive"), Qt::CaseInsensitive) == 0) d.def.Options |= ixCaseInsensitive;
        else fail(line, QStringLiteral("!index: opção desconhecida '%1'").arg(p));
    }
    return d;
}

// Reads the file, decodes it and parses it. Directives and blank lines come first, then the
// header, then the rows. Fields are defined before indexes, and indexes before CreateDataSet. On
// any error nothing is written, because SaveToFile is the last step.
int build(const QString& source, const QString& target)
{
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) throw ToolError{QStringLiteral("%1: %2").arg(source, f.errorString())};
    QByteArray bytes = f.readAll();
    // Removes a UTF-8 byte-order mark before decoding, so it does not end up in the first field
    // name.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dec.decode(bytes);
    // Invalid UTF-8 stops the build instead of being replaced.
    if (dec.hasError()) throw ToolError{QStringLiteral("%1: o texto não está em UTF-8").arg(source)};

    const QList<Record> records = parseRecords(text, nullptr);
    std::vector<IndexDirective> indexes;
    bool autoIncSet = false;
    qint32 autoInc = 0;
    int r = 0;
    for (; r < records.size(); ++r) {
        const Record& rec = records[r];
        if (rec.blank) continue;
        if (!rec.directive) break;
        // The trailing blank is part of each match, so a bare "!index" is reported as an unknown
        // directive.
        if (rec.raw.startsWith(QLatin1String("!index "))) {
            indexes.push_back(parseIndex(rec.raw, rec.line));
        } else if (rec.raw.startsWith(QLatin1String("!autoinc "))) {
            bool ok = false;
            autoInc = rec.raw.mid(9).trimmed().toInt(&ok);
            if (!ok) fail(rec.line, QStringLiteral("!autoinc precisa de um número"));
            autoIncSet = true;
        } else {
            fail(rec.line, QStringLiteral("diretiva desconhecida '%1'").arg(rec.raw));
        }
    }
    // The loop only stops early at the first record that is neither blank nor a directive, and
    // that record is the header.
    if (r >= records.size()) throw ToolError{QStringLiteral("%1: falta o cabeçalho com os campos").arg(source)};
    TClientDataSet t;
    const Record& header = records[r];
    // All header cells share the header's line number in errors.
    for (const Cell& c : header.cells) parseHeaderCell(c, header.line, t.FieldDefs());
    for (const IndexDirective& d : indexes) {
        try {
            for (const QString& fld : d.def.Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (t.FieldDefs().IndexOf(fld) < 0) fail(d.line, QStringLiteral("!index: campo '%1' não existe").arg(fld));
            t.IndexDefs().Add(d.def.Name, d.def.Fields, d.def.Options, d.def.DescFields, d.def.CaseInsFields);
        } catch (const Exception& e) {
            fail(d.line, e.message());
        }
    }
    t.SetLogChanges(false);
    t.CreateDataSet();
    // This must come after CreateDataSet, which creates the table the value applies to.
    if (autoIncSet) t.SetNextAutoIncValue(autoInc);   // empty AutoInc values count from here
    const int nf = t.FieldDefs().Count();
    for (++r; r < records.size(); ++r) {
        const Record& rec = records[r];
        if (rec.directive) fail(rec.line, QStringLiteral("diretiva depois do cabeçalho (use aspas para um valor que começa com '!')"));
        QList<Cell> cells = rec.cells;
        // In a table of one field a blank line stands for one NULL value. Otherwise it is skipped.
        if (rec.blank) {
            if (nf != 1) continue;
            cells = {Cell{}};
        }
        if (cells.size() != nf)
            fail(rec.line, QStringLiteral("esperados %1 valores, encontrados %2").arg(nf).arg(cells.size()));
        // Each row is appended, filled and posted. A library Exception cancels the row before the
        // build stops.
        t.Append();
        try {
            for (int c = 0; c < nf; ++c) {
                const TFieldDef& d = t.FieldDefs()[c];
                const QVariant v = parseValue(d, cells[c], rec.line);
                // An empty AutoInc is left unset, so the table numbers the row itself.
                if (d.DataType == ftAutoInc && !v.isValid()) continue;
                t.FieldByName(d.Name).ForceValue(v);
            }
            t.Post();
        } catch (const Exception& e) {
            t.Cancel();
            fail(rec.line, e.message());
        }
    }
    t.SaveToFile(target);
    // The row count goes to standard error. build writes nothing to standard output.
    std::fprintf(stderr, "%s: %d linhas\n", qPrintable(target), t.RecordCount());
    return 0;
}

// ---- Dump --------------------------------------------------------------------------------------

QString quoteIfNeeded(const QString& s, bool force)
{
    // Adds quotes when s is empty, holds ';', '"' or a line break, has blanks at either end, or
    // starts with '#', '!' or '"'. The empty case must be quoted so that "" reads back as empty
    // text and not as NULL. It also keeps front() and back() off an empty string.
    bool need = force || s.isEmpty();
    if (!need) {
        for (QChar c : s)
            if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                need = true;
                break;
            }
        if (s.front().isSpace() || s.back().isSpace() || s.front() == QLatin1Char('#') || s.front() == QLatin1Char('!')
            || s.front() == QLatin1Char('"'))
            need = true;
    }
    if (!need) return s;
    QString q = s;
    // Quotes inside are doubled. For example, O"Brien becomes "O""Brien".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString valueText(const TField& f)
{
    // Writes a field's value in the form parseValue reads back. NULL becomes an empty unquoted
    // cell. Only String and Memo text is quoted.
    const QVariant v = f.AsVariant();
    if (!v.isValid()) return {};
    switch (f.DataType()) {
    case ftString: case ftMemo: return quoteIfNeeded(v.toString(), false);
    case ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: {
        const double d = v.toDouble();
        if (std::isnan(d)) return QStringLiteral("NAN");
        if (std::isinf(d)) return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
        // 17 significant digits reproduce any double exactly when read back.
        return QString::number(d, 'g', 17);
    }
    case ftCurrency: {
        // Trims trailing zeros and then a bare point: 12.5 gives "12.5000" and then "12.5", and 0
        // gives "0.0000", then "0.", then "0".
        QString s = QString::number(v.toDouble(), 'f', 4);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        return s;
    }
    case ftDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Milliseconds are written only when they are not zero, which matches the patterns parseValue
    // tries.
    case ftTime: return v.toTime().toString(v.toTime().msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    case ftDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T')
             + dt.time().toString(dt.time().msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    }
    // Hex digits come out in lower case, which parseValue accepts.
    case ftBlob: return QString::fromLatin1(v.toByteArray().toHex());
    default: return v.toString();
    }
}

// Writes the table in the order build expects: a comment, the !index lines, !autoinc, the header
// and the rows. The first line starts with '#', so build skips it.
int dump(const QString& path)
{
    TClientDataSet t;
    t.LoadFromFile(path);
    out(QStringLiteral("# %1: %2 linhas\n").arg(path).arg(t.RecordCount()));
    for (const TIndexDef& d : t.IndexDefs()) {
        QString line = QStringLiteral("!index %1 %2").arg(d.Name, d.Fields);
        if (!d.DescFields.isEmpty()) line += QStringLiteral(" desc=") + d.DescFields;
        if (!d.CaseInsFields.isEmpty()) line += QStringLiteral(" caseins=") + d.CaseInsFields;
        if (d.Options & ixUnique) line += QStringLiteral(" unique");
        if (d.Options & ixPrimary) line += QStringLiteral(" primary");
        if (d.Options & ixDescending) line += QStringLiteral(" descending");
        if (d.Options & ixCaseInsensitive) line += QStringLiteral(" caseinsensitive");
        out(line + QLatin1Char('\n'));
    }
    bool hasAutoInc = false;
    QStringList header;
    for (const TFieldDef& d : t.FieldDefs()) {
        hasAutoInc = hasAutoInc || d.DataType == ftAutoInc;
        QString spec = d.Name + QLatin1Char(':') + FieldTypeName(d.DataType);
        if (d.DataType == ftString) spec += QStringLiteral("(%1)").arg(d.Size);
        if (d.Required) spec += QLatin1Char('!');
        const bool quote = d.Name.contains(QLatin1Char(';')) || d.Name.contains(QLatin1Char('"'))
                        || d.Name.startsWith(QLatin1Char('#')) || d.Name.startsWith(QLatin1Char('!'));
        header << quoteIfNeeded(spec, quote);
    }
    // Writing the next AutoInc value lets a rebuilt table keep numbering where this one stopped.
    if (hasAutoInc) out(QStringLiteral("!autoinc %1\n").arg(t.NextAutoIncValue()));
    out(header.join(QLatin1Char(';')) + QLatin1Char('\n'));
    // Each row is joined with ';'. Only valueText's quoting protects separators inside values.
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList cells;
        for (int i = 0; i < t.FieldCount(); ++i) cells << valueText(t.Fields(i));
        out(cells.join(QLatin1Char(';')) + QLatin1Char('\n'));
    }
    return 0;
}

} // namespace

// The help flags only count as the sole argument. The other command forms need exact argument
// counts, and anything else prints the help to standard error with exit status 2.
int main(int argc, char** argv)
{
    // QCoreApplication is built first so arguments() returns the command line as QStrings.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    try {
        // A matching command returns from inside the try block. Only unmatched arguments reach the
        // usage message below.
        if (args.size() == 2 && args[0] == QLatin1String("dump")) return dump(args[1]);
        if (args.size() == 3 && args[0] == QLatin1String("build")) return build(args[1], args[2]);
    } catch (const ToolError& e) {
        std::fprintf(stderr, "cds-tool: %s\n", qPrintable(e.message));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cds-tool: %s\n", e.what());
        return 1;
    }
    std::fputs(kHelp, stderr);
    return 2;
}
