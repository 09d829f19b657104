// Dataset base: field and index definitions, fields and their values (calculated, lookup and
// aggregate fields included).
#include "platform/DataSetImpl_p.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

using namespace dsimpl;

namespace {

// Date and date-time values convert to and from whole day counts relative to this Julian day:
// AsLargeInt and AsFloat subtract it, and AsDateTime adds it back to place a bare time on that
// date.
constexpr qint64 kDelphiEpochJulian = 2415019;  // 1899-12-30

// Delphi-style format patterns ("d/m/yyyy h:nn") to Qt's ("d/M/yyyy h:mm").
QString delphiDateFormatToQt(const QString& f)
{
    // Reads the pattern one run of same letters at a time, ignoring case, and emits the matching
    // Qt run. For example "d/m/yyyy h:nn" gives "d/M/yyyy h:mm".
    QString out;
    // An 'm' run is a minute only right after an hour run. The flag stays set across separators
    // such as ':' and is cleared by the next 'm' run, so in "h:m" the 'm' becomes minutes, while
    // in "m/d" it becomes the month "M".
    bool afterHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        qsizetype n = 1;
        while (i + n < f.size() && f[i + n].toLower() == c.toLower()) ++n;
        const QChar lc = c.toLower();
        if (lc == QLatin1Char('m')) {
            // Month and minute runs are capped at four letters; a run of five 'm' still yields
            // "MMMM".
            out += QString(afterHour ? QLatin1Char('m') : QLatin1Char('M')).repeated(std::min<qsizetype>(n, 4));
            afterHour = false;
        } else if (lc == QLatin1Char('n')) {
            // 'n' is always minutes and at most two letters. It does not touch afterHour, so an
            // 'm' after "h:nn" is still read as minutes.
            out += QStringLiteral("mm").left(std::min<qsizetype>(n, 2));
        } else if (lc == QLatin1Char('h')) {
            // Hours are capped at two letters. The flag then makes the next 'm' run mean minutes.
            out += QString(QLatin1Char('h')).repeated(std::min<qsizetype>(n, 2));
            afterHour = true;
        } else if (lc == QLatin1Char('d') || lc == QLatin1Char('y') || lc == QLatin1Char('s') || lc == QLatin1Char('z')) {
            // Day, year, second and millisecond letters carry over as lower case with the same run
            // length.
            out += QString(lc).repeated(n);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text is copied between single quotes, which Qt treats as literal. An
            // unmatched quote takes the rest of the pattern as literal and ends the loop.
            const qsizetype close = f.indexOf(c, i + 1);
            const QString lit = f.mid(i + 1, close < 0 ? -1 : close - i - 1);
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            i = close < 0 ? f.size() : close + 1;
            continue;
        } else {
            // Any other character, such as '/', ':' or a space, is copied with its whole run.
            out += QString(c).repeated(n);
        }
        // Skips the whole run; the quote branch has already moved i itself and continues.
        i += n;
    }
    return out;
}

// Formats a number with a pattern such as "#,##0.00". Only the first ';' section is used, so the
// sign comes from v rather than from a negative section.
QString formatNumberPattern(double v, const QString& pattern)
{
    const QString p = pattern.section(QLatin1Char(';'), 0, 0);
    const qsizetype dot = p.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? p : p.left(dot);
    const QString decPart = dot < 0 ? QString() : p.mid(dot + 1);
    // maxDec counts every '0' and '#' after the point. minDec is the position of the last '0'
    // there, so "0.0#" gives maxDec 2 and minDec 1. minInt counts the '0's before the point.
    int maxDec = 0, minDec = 0, minInt = 0;
    for (QChar c : decPart) {
        if (c == QLatin1Char('0')) { ++maxDec; minDec = maxDec; }
        else if (c == QLatin1Char('#')) ++maxDec;
    }
    for (QChar c : intPart)
        if (c == QLatin1Char('0')) ++minInt;
    // Any comma in the integer part turns on thousands grouping, wherever it sits.
    const bool group = intPart.contains(QLatin1Char(','));
    // Rounds the magnitude to maxDec decimals; the sign is added back at the end. For 1234.5 with
    // "#,##0.00", s is "1234.50".
    QString s = QString::number(std::fabs(v), 'f', maxDec);
    QString ip = s, dp;
    if (maxDec > 0) {
        ip = s.section(QLatin1Char('.'), 0, 0);
        dp = s.section(QLatin1Char('.'), 1);
        while (dp.size() > minDec && dp.endsWith(QLatin1Char('0'))) dp.chop(1);
    }
    // With no required integer digit, a leading zero is dropped, so ".##" formats 0.5 as ".5".
    if (ip == QLatin1String("0") && minInt == 0 && !dp.isEmpty()) ip.clear();
    while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
    QLocale loc;
    // The shared settings' decimal separator wins. When it is null, the locale's decimal point is
    // used, and '.' when the locale gives none.
    QChar dec = FormatSettings().decimalSeparator;
    if (dec.isNull()) dec = loc.decimalPoint().isEmpty() ? QLatin1Char('.') : loc.decimalPoint().at(0);
    if (group) {
        // The group separator is ',' unless the decimal separator is ',', in which case it is '.'.
        const QChar g = dec == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        // Inserts a separator every three digits counting from the right. "1234" becomes "1,234",
        // so the example gives "1,234.50".
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, g);
    }
    QString r = ip;
    if (!dp.isEmpty()) r += dec + dp;
    // An empty result, from a pattern with no digits before or after the point and a value of
    // zero, prints as "0".
    if (r.isEmpty()) r = QStringLiteral("0");
    // A result made only of zero digits and separators is treated as zero. This keeps -0.004 with
    // "0.##" from printing "-0".
    const bool isZero = std::all_of(r.begin(), r.end(), [](QChar c) { return !c.isDigit() || c == QLatin1Char('0'); });
    if (v < 0 && !isZero) r.prepend(QLatin1Char('-'));
    return r;
}

} // namespace

// ---- Field types and text formats ---------------------------------------------------------------

TFormatSettings& FormatSettings()
{
    // One instance is shared process-wide and is created on first call. Callers change it through
    // the returned reference, and every later formatNumberPattern call sees the change.
    static TFormatSettings s;
    return s;
}

// Maps a type to its name by indexing the table with the enum value. Any value outside the table
// gives "Unknown".
QString FieldTypeName(TFieldType t)
{
    // The table order must match TFieldType's numeric values, since the enum value is used
    // directly as the index.
    static const char* const names[kFieldTypeCount] = {
        "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency",
        "Date", "Time", "DateTime", "AutoInc", "Largeint", "Memo", "Blob"};
    return unsigned(t) < unsigned(kFieldTypeCount) ? QString::fromLatin1(names[t]) : QStringLiteral("Unknown");
}

// Starts at 1, so the name "Unknown" is never matched directly but still yields ftUnknown through
// the fallback. Surrounding spaces and case are ignored, so " integer " gives ftInteger.
TFieldType FieldTypeFromName(const QString& name)
{
    for (int i = 1; i < kFieldTypeCount; ++i)
        if (FieldTypeName(TFieldType(i)).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return TFieldType(i);
    return ftUnknown;
}

// Only String and Memo count as text. Blob is not text for these tests or for bindFields' type
// matching.
bool IsTextType(TFieldType t) { return t == ftString || t == ftMemo; }
bool IsIntegerType(TFieldType t)
{
    // AutoInc is in the integer family, so a declared Integer field can bind to an AutoInc column.
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}
bool IsNumericType(TFieldType t) { return IsIntegerType(t) || t == ftFloat || t == ftCurrency; }
bool IsDateTimeType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

// ---- Definitions --------------------------------------------------------------------------------

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    // Rejects blank names, duplicates by case-insensitive name, and ftUnknown or out-of-range
    // types, each with EDatabaseError.
    if (name.trimmed().isEmpty()) throw EDatabaseError(tr8("Nome de campo vazio"));
    if (IndexOf(name) >= 0) throw EDatabaseError(tr8("Campo '%1' duplicado").arg(name));
    if (type == ftUnknown || unsigned(type) >= unsigned(kFieldTypeCount))
        throw EDatabaseError(tr8("Tipo desconhecido para o campo '%1'").arg(name));
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    // Size is kept only for strings; any other type stores 0 whatever size was passed.
    d.Size = type == ftString ? size : 0;
    d.Required = required;
    // AutoInc columns start read-only. bindFields copies this flag onto dynamic fields.
    d.ReadOnly = type == ftAutoInc;
    m_defs.push_back(d);
    // The returned reference points into the vector, so a later Add can move the element and leave
    // the reference dangling.
    return m_defs.back();
}

namespace {
// Field and index definitions are both looked up by name, ignoring case.
template <class Def>
int indexOfName(const std::vector<Def>& defs, const QString& name)
{
    // Linear scan that returns the first match, or -1 when there is none.
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}
} // namespace

int TFieldDefs::IndexOf(const QString& name) const { return indexOfName(m_defs, name); }

const TFieldDef* TFieldDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    // The pointer points into the vector, so it is valid only until the next Add.
    return i < 0 ? nullptr : &m_defs[std::size_t(i)];
}

// Equality depends on order, and names are compared case-sensitively, unlike IndexOf. Two lists
// with the same fields in another order are different.
bool TFieldDefs::operator==(const TFieldDefs& o) const
{
    if (m_defs.size() != o.m_defs.size()) return false;
    for (std::size_t i = 0; i < m_defs.size(); ++i) {
        const TFieldDef &a = m_defs[i], &b = o.m_defs[i];
        if (a.Name != b.Name || a.DataType != b.DataType || a.Size != b.Size || a.Required != b.Required
            || a.ReadOnly != b.ReadOnly)
            return false;
    }
    return true;
}

TIndexDef& TIndexDefs::Add(const QString& name, const QString& fields, TIndexOptions options,
                           const QString& descFields, const QString& caseInsFields)
{
    // Index names are unique ignoring case. The field list must name at least one field, but the
    // names are not checked against any field definitions here.
    if (IndexOf(name) >= 0) throw EDatabaseError(tr8("Índice '%1' duplicado").arg(name));
    if (splitNames(fields).isEmpty()) throw EDatabaseError(tr8("Índice '%1' sem campos").arg(name));
    TIndexDef d;
    d.Name = name;
    d.Fields = fields;
    d.Options = options;
    d.DescFields = descFields;
    d.CaseInsFields = caseInsFields;
    m_defs.push_back(d);
    return m_defs.back();
}

int TIndexDefs::IndexOf(const QString& name) const { return indexOfName(m_defs, name); }

const TIndexDef* TIndexDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_defs[std::size_t(i)];
}

// ---- TField -------------------------------------------------------------------------------------

TField::TField(TDataSet* ds, const QString& name, TFieldType type, int size, TFieldKind kind)
    : m_dataSet(ds), m_name(name), m_type(type), m_kind(kind), m_size(type == ftString ? size : 0)
{
}

// Removes this field from its lookup dataset's client list, so that dataset is not left holding a
// pointer to a destroyed field.
TField::~TField()
{
    if (m_lookupDataSet) {
        auto& v = m_lookupDataSet->m_lookupClients;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

// Position among the bound fields, found by linear search. Aggregate fields and fields of a closed
// dataset are not in that list and give -1.
int TField::Index() const
{
    if (!m_dataSet) return -1;
    const auto& f = m_dataSet->m_fields;
    auto it = std::find(f.begin(), f.end(), this);
    return it == f.end() ? -1 : int(it - f.begin());
}

void TField::SetVisible(bool v)
{
    // A real change triggers a layout event only while the dataset is open. Setting the same value
    // again is silent.
    if (m_visible == v) return;
    m_visible = v;
    if (m_dataSet && m_dataSet->Active()) m_dataSet->DataEvent(deLayoutChange, this);
}

void TField::SetDisplayLabel(const QString& v)
{
    // Unlike SetVisible, this notifies even when the label is unchanged.
    m_displayLabel = v;
    if (m_dataSet && m_dataSet->Active()) m_dataSet->DataEvent(deLayoutChange, this);
}

int TField::DisplayWidth() const
{
    // A negative width means use the default for the type. For example, a String field with size 0
    // gets 20.
    if (m_displayWidth >= 0) return m_displayWidth;
    switch (m_type) {
    case ftString: return m_size > 0 ? m_size : 20;
    case ftMemo: case ftBlob: return 10;
    case ftBoolean: return 5;
    case ftDate: return 10;
    case ftTime: return 8;
    case ftDateTime: return 18;
    case ftSmallint: case ftWord: return 6;
    case ftFloat: case ftCurrency: return 10;
    default: return 10;
    }
}

void TField::SetDisplayWidth(int v)
{
    m_displayWidth = v;
    if (m_dataSet && m_dataSet->Active()) m_dataSet->DataEvent(deLayoutChange, this);
}

// Keeps the lookup dataset's client list in step. The field leaves the old dataset's list and
// joins the new one, so each field appears at most once in the list of its current lookup dataset.
void TField::SetLookupDataSet(TDataSet* ds)
{
    if (m_lookupDataSet == ds) return;
    if (m_lookupDataSet) {
        auto& v = m_lookupDataSet->m_lookupClients;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_lookupDataSet = ds;
    if (ds) ds->m_lookupClients.push_back(this);
}

// A null value is an invalid QVariant, so every typed getter below treats that case first.
bool TField::IsNull() const { return !AsVariant().isValid(); }

QVariant TField::AsVariant() const
{
    // While OnValidate runs, the field reports the pending converted value instead of the stored
    // one, so the handler can inspect what is about to be written.
    if (m_validating) return m_validatingValue;
    if (!m_dataSet) return {};
    if (m_kind == fkAggregate) return m_dataSet->aggregateFieldValue(*this);
    return m_dataSet->fieldValue(*this);
}

// Fast read path for text columns that avoids building a QVariant. It returns false when
// unavailable, such as during validation, for non-data fields, or while an edit buffer is active;
// the caller must then use AsVariant.
bool TField::StoredText(QStringView& text, bool& null) const
{
    if (m_validating || !m_dataSet || m_kind != fkData || (m_type != ftString && m_type != ftMemo)) return false;
    return m_dataSet->storedText(*this, text, null);
}

QString TField::AsString() const { return canonicalToText(m_type, AsVariant()); }

// Null gives 0. Floats are rounded half away from zero, so 2.5 gives 3 and -2.5 gives -3. Dates
// give their day count from the epoch day, text is parsed after trimming, and a bare time gives 0.
std::int64_t TField::AsLargeInt() const
{
    const QVariant v = AsVariant();
    if (!v.isValid()) return 0;
    switch (m_type) {
    case ftFloat: case ftCurrency: return std::llround(v.toDouble());
    case ftBoolean: return v.toBool() ? 1 : 0;
    case ftString: case ftMemo: case ftBlob: {
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        // Text that is not a whole number throws instead of returning 0.
        if (!ok) throw EDatabaseError(tr8("'%1' não é um valor inteiro válido (campo '%2')").arg(v.toString(), m_name));
        return n;
    }
    case ftDate: case ftDateTime:
        return v.toDateTime().date().toJulianDay() - kDelphiEpochJulian;
    case ftTime: return 0;
    default: return v.toLongLong();
    }
}

std::int32_t TField::AsInteger() const
{
    // Reuses AsLargeInt and throws when the result does not fit in 32 bits, for example
    // 3000000000.
    const std::int64_t n = AsLargeInt();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        throw EDatabaseError(tr8("Valor %1 do campo '%2' fora do intervalo de inteiros").arg(n).arg(m_name));
    return std::int32_t(n);
}

double TField::AsFloat() const
{
    const QVariant v = AsVariant();
    if (!v.isValid()) return 0;
    // Dates become days plus the fraction of a day, so 06:00 on the day after the epoch gives
    // 1.25. A bare time gives only the fraction, 0.25.
    switch (m_type) {
    case ftBoolean: return v.toBool() ? 1 : 0;
    case ftString: case ftMemo: case ftBlob: {
        // Text goes through the same conversion used for writing a Float field, so parsing rules
        // match and bad text throws.
        const QVariant c = toCanonical(ftFloat, 0, QVariant(v.toString()), m_name);
        return c.toDouble();
    }
    case ftDate: case ftDateTime: {
        const QDateTime dt = v.toDateTime();
        return double(dt.date().toJulianDay() - kDelphiEpochJulian) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case ftTime: return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    default: return v.toDouble();
    }
}

bool TField::AsBoolean() const
{
    const QVariant v = AsVariant();
    if (!v.isValid()) return false;
    if (m_type == ftBoolean) return v.toBool();
    // For numeric types any non-zero value, including 0.1, is true.
    if (IsNumericType(m_type)) return v.toDouble() != 0;
    // Other types go through the Boolean write conversion, which may throw for text it does not
    // accept.
    return toCanonical(ftBoolean, 0, v, m_name).toBool();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = AsVariant();
    if (!v.isValid()) return {};
    switch (m_type) {
    // A date becomes midnight of that day, and a bare time is placed on the epoch day.
    case ftDate: return QDateTime(v.toDate(), QTime(0, 0));
    case ftTime: return QDateTime(QDate::fromJulianDay(kDelphiEpochJulian), v.toTime());
    case ftDateTime: return v.toDateTime();
    default: return toCanonical(ftDateTime, 0, v, m_name).toDateTime();
    }
}

QDate TField::AsDate() const
{
    const QVariant v = AsVariant();
    if (!v.isValid()) return {};
    if (m_type == ftDate) return v.toDate();
    if (m_type == ftDateTime) return v.toDateTime().date();
    // Other types go through AsDateTime, which reads AsVariant a second time.
    return AsDateTime().date();
}

QTime TField::AsTime() const
{
    const QVariant v = AsVariant();
    if (!v.isValid()) return {};
    if (m_type == ftTime) return v.toTime();
    if (m_type == ftDateTime) return v.toDateTime().time();
    return AsDateTime().time();
}

QByteArray TField::AsBytes() const
{
    const QVariant v = AsVariant();
    if (!v.isValid()) return {};
    if (m_type == ftBlob) return v.toByteArray();
    // Non-blob fields give the UTF-8 bytes of their AsString text.
    return AsString().toUtf8();
}

// Null always formats as an empty string. An empty format, or a type without pattern support,
// falls back to canonical text.
QString TField::formatValue(const QVariant& v, const QString& format) const
{
    if (!v.isValid()) return {};
    if (format.isEmpty()) return canonicalToText(m_type, v);
    // Numeric types use the '#'/'0' pattern rules, and integers are formatted as doubles.
    if (IsNumericType(m_type)) return formatNumberPattern(v.toDouble(), format);
    if (m_type == ftDate) return v.toDate().toString(delphiDateFormatToQt(format));
    if (m_type == ftTime) return v.toTime().toString(delphiDateFormatToQt(format));
    if (m_type == ftDateTime) {
        // Formatted as UTC so that local-time gaps cannot shift the text.
        const QDateTime dt = v.toDateTime();
        return QDateTime(dt.date(), dt.time(), Qt::UTC).toString(delphiDateFormatToQt(format));
    }
    if (m_type == ftBoolean) {
        const QStringList parts = format.split(QLatin1Char(';'));
        // Boolean formats are "true text;false text". A missing second part gives an empty string
        // for false.
        return v.toBool() ? parts.value(0) : parts.value(1);
    }
    return canonicalToText(m_type, v);
}

QString TField::DisplayText() const
{
    // An OnGetText handler replaces all formatting. The flag tells it whether display text (true)
    // or edit text (false) is wanted.
    if (OnGetText) {
        QString t;
        OnGetText(const_cast<TField&>(*this), t, true);
        return t;
    }
    return formatValue(AsVariant(), m_displayFormat);
}

QString TField::Text() const
{
    if (OnGetText) {
        QString t;
        OnGetText(const_cast<TField&>(*this), t, false);
        return t;
    }
    // Edit text uses the edit format only; the display format does not apply here.
    return formatValue(AsVariant(), m_editFormat.isEmpty() && IsNumericType(m_type) ? QString() : m_editFormat);
}

// Every setter funnels through here. It checks the field may be written, converts v to the field's
// canonical form, runs OnValidate, then stores. Any throw before the store leaves the record
// unchanged.
void TField::setChecked(const QVariant& v, bool force)
{
    if (!m_dataSet) throw EDatabaseError(tr8("Campo '%1' sem conjunto de dados").arg(m_name));
    TDataSet& ds = *m_dataSet;
    if (m_kind == fkAggregate) throw EDatabaseError(tr8("O campo '%1' não pode ser modificado").arg(m_name));
    // Calculated fields accept writes only while OnCalcFields is running, and they skip
    // OnValidate.
    if (IsCalculated()) {
        if (!ds.m_inCalc) throw EDatabaseError(tr8("O campo '%1' não pode ser modificado").arg(m_name));
    } else {
        if (ds.m_state != dsEdit && ds.m_state != dsInsert)
            throw EDatabaseError(tr8("%1: o conjunto de dados não está em modo de edição ou inserção")
                                     .arg(ds.m_name.isEmpty() ? m_name : ds.m_name));
        // force skips only the read-only check; the edit-state and column checks still apply.
        if (!force && ReadOnly()) throw EDatabaseError(tr8("O campo '%1' não pode ser modificado").arg(m_name));
        if (m_column < 0) throw EDatabaseError(tr8("Campo '%1' não encontrado").arg(m_name));
    }
    // Conversion happens before validation, so a bad value throws before OnValidate is called, and
    // the handler only ever sees converted values.
    const QVariant converted = toCanonical(m_type, m_size, v, m_name);
    if (OnValidate && !IsCalculated()) {
        m_validating = true;
        m_validatingValue = converted;
        try {
            OnValidate(*this);
        } catch (...) {
            m_validating = false;
            m_validatingValue = QVariant();
            throw;
        }
        m_validating = false;
        m_validatingValue = QVariant();
    }
    ds.setFieldValue(*this, converted);
}

void TField::SetAsString(const QString& v) { setChecked(QVariant(v), false); }
void TField::SetAsInteger(std::int32_t v) { setChecked(QVariant(int(v)), false); }
void TField::SetAsLargeInt(std::int64_t v) { setChecked(QVariant(qlonglong(v)), false); }
void TField::SetAsFloat(double v) { setChecked(QVariant(v), false); }
void TField::SetAsBoolean(bool v) { setChecked(QVariant(v), false); }
// Invalid date and time values are stored as null rather than as an invalid date.
void TField::SetAsDateTime(const QDateTime& v) { setChecked(v.isValid() ? QVariant(v) : QVariant(), false); }
void TField::SetAsDate(const QDate& v) { setChecked(v.isValid() ? QVariant(v) : QVariant(), false); }
void TField::SetAsTime(const QTime& v) { setChecked(v.isValid() ? QVariant(v) : QVariant(), false); }
void TField::SetAsBytes(const QByteArray& v) { setChecked(QVariant(v), false); }
void TField::Clear() { setChecked(QVariant(), false); }
// Writes even to read-only fields such as AutoInc, but only in edit or insert state.
void TField::ForceValue(const QVariant& v) { setChecked(v, true); }

void TField::SetText(const QString& v)
{
    // An OnSetText handler takes over completely; the text is not also stored through SetAsString.
    if (OnSetText) OnSetText(*this, v);
    else SetAsString(v);
}

// Value before the pending or saved change. While an edit buffer is active it reads the stored row
// being edited; rows being inserted, and inserted rows in the store, have no old value.
QVariant TField::OldValue() const
{
    if (!m_dataSet || !m_dataSet->Active()) return {};
    const TDataSet& ds = *m_dataSet;
    // Calculated, lookup and aggregate fields have no stored history, so the current value is
    // returned.
    if (m_kind != fkData || m_column < 0) return AsVariant();
    int slot = -1;
    const auto rec = ds.activeRecord();
    if (rec.buffer) {
        // In insert state there is no stored row behind the buffer, so the result is null.
        if (ds.m_state != dsEdit) return {};
        const std::uint32_t s = ds.m_store->slotOf(ds.m_editRow);
        if (s == kNoSlot) return {};
        slot = int(s);
    } else {
        slot = rec.slot;
    }
    if (slot < 0) return {};
    const TRowStore& st = *ds.m_store;
    if (st.status(std::uint32_t(slot)) == usInserted) return {};
    const std::uint32_t orig = st.original(std::uint32_t(slot));
    // A modified row keeps a link to its original slot. Without one, the row is unchanged and its
    // own slot holds the old value.
    return st.value(m_column, orig != kNoSlot ? orig : std::uint32_t(slot));
}

// Value after the change for the current stored row: null for a deleted row, and null for a
// modified row whose cell and nullness still equal the original, meaning this field did not
// change.
QVariant TField::NewValue() const
{
    if (!m_dataSet || !m_dataSet->Active()) return {};
    const TDataSet& ds = *m_dataSet;
    if (m_kind != fkData || m_column < 0) return AsVariant();
    const auto rec = ds.activeRecord();
    if (rec.buffer || rec.slot < 0) return AsVariant();
    const TRowStore& st = *ds.m_store;
    const std::uint32_t slot = std::uint32_t(rec.slot);
    switch (st.status(slot)) {
    case usDeleted: return {};
    case usModified: {
        const std::uint32_t orig = st.original(slot);
        if (orig == kNoSlot) return AsVariant();
        const Column& col = st.column(m_column);
        if (compareCells(col, slot, orig, false) == 0 && col.nulls[slot] == col.nulls[orig]) return {};
        return st.value(m_column, slot);
    }
    default: return AsVariant();
    }
}

bool TField::CanModify() const
{
    // Only plain data fields can be edited, and only when neither the field nor the dataset
    // forbids it.
    return !ReadOnly() && m_dataSet && m_dataSet->CanModify() && (m_kind == fkData);
}

void TField::FocusControl()
{
    if (m_dataSet) m_dataSet->DataEvent(deFocusControl, this);
}

// ---- Fields of a dataset ------------------------------------------------------------------------

TField* TDataSet::makeField(const QString& name, TFieldType type, int size, TFieldKind kind, bool declared)
{
    // Declared fields live in m_declared across open and close. Dynamic fields live in m_dynamic
    // and are discarded by bindFields and unbindFields. The returned raw pointer stays valid only
    // while its owning list keeps the field.
    auto f = std::unique_ptr<TField>(new TField(this, name, type, size, kind));
    f->m_declared = declared;
    TField* p = f.get();
    (declared ? m_declared : m_dynamic).push_back(std::move(f));
    return p;
}

TField& TDataSet::AddField(const QString& name, TFieldType type, int size, bool required)
{
    // Field declarations change binding, so they are refused while open. Duplicate names are
    // checked, ignoring case, only against other declared fields; clashes with store columns are
    // found at bind time.
    if (Active()) RaiseError(tr8("Não é possível declarar campos com o conjunto de dados aberto"));
    for (const auto& f : m_declared)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) RaiseError(tr8("Campo '%1' duplicado").arg(name));
    TField* f = makeField(name, type, size, fkData, true);
    f->m_required = required;
    return *f;
}

TField& TDataSet::AddCalcField(const QString& name, TFieldType type, int size)
{
    if (Active()) RaiseError(tr8("Não é possível declarar campos com o conjunto de dados aberto"));
    for (const auto& f : m_declared)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) RaiseError(tr8("Campo '%1' duplicado").arg(name));
    return *makeField(name, type, size, fkCalculated, true);
}

TField& TDataSet::AddLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                                 TDataSet* lookupDataSet, const QString& lookupKeyFields,
                                 const QString& lookupResultField)
{
    if (Active()) RaiseError(tr8("Não é possível declarar campos com o conjunto de dados aberto"));
    for (const auto& f : m_declared)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) RaiseError(tr8("Campo '%1' duplicado").arg(name));
    // Both key lists must name the same number of fields, at least one, because key values are
    // paired by position in lookupValueFor.
    if (splitNames(keyFields).size() != splitNames(lookupKeyFields).size() || splitNames(keyFields).isEmpty())
        RaiseError(tr8("Campo de pesquisa '%1': listas de chaves de tamanhos diferentes").arg(name));
    TField* f = makeField(name, type, size, fkLookup, true);
    f->m_keyFields = keyFields;
    f->m_lookupKeyFields = lookupKeyFields;
    f->m_lookupResultField = lookupResultField;
    f->SetLookupDataSet(lookupDataSet);
    return *f;
}

// Unlike the other declarations this is allowed while open. The result type stays ftUnknown until
// bindFields resolves it, and cached aggregate values are invalidated.
TField& TDataSet::AddAggregateField(const QString& name, const QString& expression)
{
    for (const auto& f : m_declared)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) RaiseError(tr8("Campo '%1' duplicado").arg(name));
    TField* f = makeField(name, ftUnknown, 0, fkAggregate, true);
    f->m_expression = expression;
    m_aggFields.push_back(f);
    invalidateAggregates();
    return *f;
}

void TDataSet::RemoveDeclaredFields()
{
    if (Active()) RaiseError(tr8("Não é possível remover campos com o conjunto de dados aberto"));
    // m_aggFields holds raw pointers to fields owned by m_declared, so both lists are emptied
    // together. Lookup fields unregister from their lookup datasets as they are destroyed.
    m_aggFields.clear();
    m_declared.clear();
}

// Builds the bound field list from the store's definitions. If any declared data field exists,
// only declared fields are used, each matched to a column by name. Otherwise one dynamic field is
// made per column and the declared calculated and lookup fields are appended after them.
void TDataSet::bindFields()
{
    m_fields.clear();
    m_dynamic.clear();
    const TFieldDefs& defs = m_store->defs();
    bool persistent = false;
    for (const auto& f : m_declared)
        if (f->m_kind == fkData) persistent = true;
    // Declared and stored types only need the same family, so Integer binds to a Largeint column
    // but Float does not bind to Integer.
    auto sameFamily = [](TFieldType a, TFieldType b) {
        if (a == b) return true;
        if (IsTextType(a) && IsTextType(b)) return true;
        if (IsIntegerType(a) && IsIntegerType(b)) return true;
        if ((a == ftFloat || a == ftCurrency) && (b == ftFloat || b == ftCurrency)) return true;
        return false;
    };
    if (persistent) {
        for (const auto& f : m_declared) {
            if (f->m_kind == fkAggregate) continue;
            if (f->m_kind == fkData) {
                const int c = defs.IndexOf(f->m_name);
                if (c < 0) RaiseError(tr8("Campo '%1' não encontrado").arg(f->m_name));
                if (!sameFamily(f->m_type, defs[c].DataType))
                    RaiseError(tr8("Tipo incompatível no campo '%1': esperado %2, encontrado %3")
                                   .arg(f->m_name, FieldTypeName(f->m_type), FieldTypeName(defs[c].DataType)));
                f->m_column = c;
                // A bound field takes the column's exact type and size. Required stays true if
                // either the declaration or the column requires it.
                f->m_type = defs[c].DataType;
                f->m_size = defs[c].Size;
                f->m_required = f->m_required || defs[c].Required;
            }
            // Calculated and lookup fields keep their declared position among the data fields in
            // this mode.
            m_fields.push_back(f.get());
        }
    } else {
        for (int c = 0; c < defs.Count(); ++c) {
            const TFieldDef& d = defs[c];
            bool clash = false;
            for (const auto& f : m_declared)
                if (f->m_kind != fkAggregate && f->m_name.compare(d.Name, Qt::CaseInsensitive) == 0) clash = true;
            // A declared calculated or lookup field may not share a column's name, since FindField
            // would then reach only one of them.
            if (clash) RaiseError(tr8("Campo '%1' duplicado").arg(d.Name));
            TField* f = makeField(d.Name, d.DataType, d.Size, fkData, false);
            f->m_required = d.Required;
            f->m_readOnly = d.ReadOnly;
            f->m_column = c;
            m_fields.push_back(f);
        }
        for (const auto& f : m_declared)
            if (f->m_kind == fkCalculated || f->m_kind == fkLookup) m_fields.push_back(f.get());
    }
    // Each field whose IsCalculated() is true gets a slot in m_calcValues, numbered in bound
    // order. For example, fields A(data), B(calc), C(lookup) give B slot 0 and C slot 1.
    int calc = 0;
    for (TField* f : m_fields)
        if (f->IsCalculated()) f->m_calcSlot = calc++;
    m_calcValues.assign(std::size_t(calc), QVariant());
    // Aggregates: resolve the result type now, so a bad expression fails the open.
    for (TField* f : m_aggFields) {
        const QString e = f->m_expression.trimmed();
        const qsizetype open = e.indexOf(QLatin1Char('('));
        const QString fn = e.left(open).trimmed().toUpper();
        // Splits "SUM(Price)" into fn "SUM" and arg "Price". When there is no '(' the pieces are
        // meaningless, but the next check rejects the expression.
        const QString arg = e.mid(open + 1, e.size() - open - 2).trimmed();
        if (open < 0 || !e.endsWith(QLatin1Char(')')) || fn.isEmpty())
            RaiseError(tr8("Expressão de agregado inválida: %1").arg(f->m_expression));
        const TField* src = arg == QLatin1String("*") ? nullptr : FindField(arg);
        // COUNT and AVG have fixed result types and AVG does not need a source type. SUM of
        // integers gives Largeint and otherwise Float, while MAX and MIN take the source field's
        // type.
        if (fn == QLatin1String("COUNT")) f->m_type = ftInteger;
        else if (fn == QLatin1String("AVG")) f->m_type = ftFloat;
        else if (!src) RaiseError(tr8("Expressão de agregado inválida: %1").arg(f->m_expression));
        else if (fn == QLatin1String("SUM")) f->m_type = IsIntegerType(src->m_type) ? ftLargeint : ftFloat;
        else if (fn == QLatin1String("MAX") || fn == QLatin1String("MIN")) f->m_type = src->m_type;
        else RaiseError(tr8("Expressão de agregado inválida: %1").arg(f->m_expression));
        // Any argument other than "*" must name a field bound by now, so COUNT(Foo) and AVG(*)
        // fail here.
        if (arg != QLatin1String("*") && !src) RaiseError(tr8("Campo '%1' não encontrado").arg(arg));
    }
    m_aggValues.assign(m_aggFields.size(), QVariant());
}

void TDataSet::unbindFields()
{
    // Declared fields are kept but lose their column, so FindField on a closed dataset returns
    // them unbound.
    for (const auto& f : m_declared) f->m_column = -1;
    m_fields.clear();
    m_dynamic.clear();
    m_calcValues.clear();
}

// Searches bound fields first, then aggregates, then declared fields, the last only while closed.
// The first match ignoring case wins.
TField* TDataSet::FindField(const QString& name) const
{
    for (TField* f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) return f;
    for (TField* f : m_aggFields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) return f;
    if (!Active())
        for (const auto& f : m_declared)
            if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f) RaiseError(tr8("Campo '%1' não encontrado").arg(name));
    return *f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList out;
    for (TField* f : m_fields) out << f->m_name;
    return out;
}

std::vector<TField*> TDataSet::fieldList(const QString& names) const
{
    std::vector<TField*> out;
    // Names are split by splitNames. An unknown name throws, and so does a list with no names.
    for (const QString& n : splitNames(names)) out.push_back(&FieldByName(n));
    if (out.empty()) RaiseError(tr8("Lista de campos vazia"));
    return out;
}

QVariant TDataSet::FieldValues(const QString& names) const
{
    const std::vector<TField*> fs = fieldList(names);
    // A single name gives the bare value; several give a list in the order named.
    if (fs.size() == 1) return fs[0]->AsVariant();
    QVariantList l;
    for (TField* f : fs) l << f->AsVariant();
    return l;
}

// The record that field reads use, in priority order: a temporary record set for calculation or
// per-row evaluation, then the edit buffer during edit or insert, then the cursor's current row.
TDataSet::ActiveRecord TDataSet::activeRecord() const
{
    if (m_useTemp) return m_tempRecord;
    if (m_state == dsEdit || m_state == dsInsert) return {-1, const_cast<QVariantList*>(&m_editBuffer)};
    return {currentSlot(), nullptr};
}

QVariant TDataSet::fieldValue(const TField& f) const
{
    if (!Active() || !m_store) return {};
    if (f.IsCalculated()) return computedValue(f);
    if (f.m_column < 0) return {};
    const ActiveRecord rec = activeRecord();
    // A buffer shorter than the column index reads as null instead of out of range.
    if (rec.buffer) return f.m_column < rec.buffer->size() ? (*rec.buffer)[f.m_column] : QVariant();
    if (rec.slot < 0) return {};
    return m_store->value(f.m_column, std::uint32_t(rec.slot));
}

bool TDataSet::storedText(const TField& f, QStringView& text, bool& null) const
{
    if (!Active() || !m_store || f.m_column < 0) return false;
    const ActiveRecord rec = activeRecord();
    if (rec.buffer) return false;
    const Column& col = m_store->column(f.m_column);
    if (col.kind != ColumnKind::Text) return false;
    text = QStringView();
    // A negative slot, meaning no current row, reports null with empty text.
    null = rec.slot < 0 || col.nulls[std::size_t(rec.slot)] != 0;
    if (!null) text = col.textAt(std::uint32_t(rec.slot));
    return true;
}

// Calculated writes only fill the cache and raise no events. Data writes go to the edit buffer,
// mark the record modified, drop cached calculated values, then run OnChange and a field-change
// event, in that order.
void TDataSet::setFieldValue(TField& f, const QVariant& converted)
{
    if (f.IsCalculated()) {
        if (f.m_calcSlot >= 0 && std::size_t(f.m_calcSlot) < m_calcValues.size()) m_calcValues[std::size_t(f.m_calcSlot)] = converted;
        return;
    }
    m_editBuffer[f.m_column] = converted;
    m_modified = true;
    invalidateCalc();
    if (f.OnChange) f.OnChange(f);
    DataEvent(deFieldChange, &f);
}

QVariant TDataSet::computedValue(const TField& f) const
{
    // Outside OnCalcFields a lookup runs a fresh search on every read and is not cached.
    if (f.m_kind == fkLookup && !m_inCalc) {
        // Lookups are computed from the key fields each time; a value set in OnCalcFields wins.
        const QVariant v = lookupValueFor(f);
        return v;
    }
    // Inside OnCalcFields, reads return the cache being filled. A lookup not yet assigned by the
    // handler falls back to a live search.
    if (m_inCalc) {
        if (f.m_kind == fkLookup && !m_calcValues[std::size_t(f.m_calcSlot)].isValid()) return lookupValueFor(f);
        return m_calcValues[std::size_t(f.m_calcSlot)];
    }
    // Other calculated fields read from the per-record cache, which is refilled when the active
    // record changes.
    ensureCalcFields();
    return f.m_calcSlot >= 0 && std::size_t(f.m_calcSlot) < m_calcValues.size() ? m_calcValues[std::size_t(f.m_calcSlot)] : QVariant();
}

void TDataSet::ensureCalcFields() const
{
    const ActiveRecord rec = activeRecord();
    // Slot records are cached by slot. Every buffered record shares one key, so setFieldValue must
    // invalidate the cache after each buffered write.
    const int key = rec.buffer ? -3 : rec.slot;
    if (m_calcValid && m_calcSlot == key) return;
    computeCalcFor(rec);
    m_calcSlot = key;
    m_calcValid = true;
}

void TDataSet::computeCalcFor(const ActiveRecord& rec) const
{
    auto* self = const_cast<TDataSet*>(this);
    // Values are cleared first, so with no handler or no record every calculated field reads as
    // null.
    std::fill(m_calcValues.begin(), m_calcValues.end(), QVariant());
    if (!OnCalcFields || (rec.slot < 0 && !rec.buffer)) return;
    // The guard takes the four temporary-record and state members before they are overwritten.
    // Inside the handler, reads see rec and the dsCalcFields state lets setChecked accept
    // calculated writes.
    TempRecordGuard g(self->m_useTemp, self->m_state, self->m_tempRecord.slot, self->m_tempRecord.buffer);
    self->m_useTemp = true;
    self->m_tempRecord = rec;
    self->m_state = dsCalcFields;
    m_inCalc = true;
    try {
        self->OnCalcFields(*self);
    } catch (...) {
        // m_inCalc is reset on the error path as well; otherwise later reads would stay in the
        // in-calculation branch of computedValue.
        m_inCalc = false;
        throw;
    }
    m_inCalc = false;
}

// Reads this dataset's key field values and searches the lookup dataset's key fields for them. A
// closed or missing lookup dataset, a null key, or no match gives null.
QVariant TDataSet::lookupValueFor(const TField& f) const
{
    TDataSet* ds = f.m_lookupDataSet;
    if (!ds || !ds->Active()) return {};
    const QStringList keys = splitNames(f.m_keyFields);
    QVariantList values;
    for (const QString& k : keys) {
        const TField* kf = FindField(k);
        // A key name that no longer resolves throws instead of returning null.
        if (!kf) RaiseError(tr8("Campo '%1' não encontrado").arg(k));
        const QVariant v = kf->AsVariant();
        if (!v.isValid()) return {};
        values << v;
    }
    // One key is passed as a bare value and several as a list in key order, so the lists must line
    // up by position.
    const QVariant r = ds->Lookup(f.m_lookupKeyFields, values.size() == 1 ? values[0] : QVariant(values),
                                  f.m_lookupResultField);
    if (!r.isValid()) return {};
    try {
        // The result is converted to the lookup field's type. If the conversion throws, the raw
        // result is returned instead.
        return toCanonical(f.m_type, f.m_size, r, f.m_name);
    } catch (const EDatabaseError&) {
        return r;
    }
}

// Evaluates a field for any row without moving the cursor. Data columns are read directly;
// calculated and lookup fields point the temporary record at the slot and go through
// computedValue.
QVariant TDataSet::valueAtSlot(const TField& f, int slot) const
{
    if (slot < 0 || !m_store) return {};
    if (f.m_kind == fkData && f.m_column >= 0) return m_store->value(f.m_column, std::uint32_t(slot));
    if (f.m_kind == fkAggregate) return f.AsVariant();
    auto* self = const_cast<TDataSet*>(this);
    TempRecordGuard g(self->m_useTemp, self->m_state, self->m_tempRecord.slot, self->m_tempRecord.buffer);
    self->m_useTemp = true;
    self->m_tempRecord = {slot, nullptr};
    const bool wasInCalc = m_inCalc;
    // Clearing m_inCalc makes computedValue use the calculation cache for this slot, even when
    // called from inside OnCalcFields, and the earlier value is restored afterwards.
    m_inCalc = false;
    QVariant v;
    try {
        v = computedValue(f);
    } catch (...) {
        m_inCalc = wasInCalc;
        throw;
    }
    m_inCalc = wasInCalc;
    return v;
}

// ---- Aggregates ---------------------------------------------------------------------------------

QVariant TDataSet::ComputeAggregate(const QString& expression) const
{
    const QString e = expression.trimmed();
    const qsizetype open = e.indexOf(QLatin1Char('('));
    // Needs a function name before '(' and a closing ')', so "(x)" and "SUM x" are rejected.
    if (open <= 0 || !e.endsWith(QLatin1Char(')'))) RaiseError(tr8("Expressão de agregado inválida: %1").arg(expression));
    const QString fn = e.left(open).trimmed().toUpper();
    const QString arg = e.mid(open + 1, e.size() - open - 2).trimmed();
    ensureView();
    // COUNT(*) is the number of rows in the current view, nulls included.
    if (fn == QLatin1String("COUNT") && arg == QLatin1String("*")) return QVariant(int(m_cursor->rows().size()));
    const TField* f = FindField(arg);
    if (!f || f->m_kind == fkAggregate) RaiseError(tr8("Expressão de agregado inválida: %1").arg(expression));
    QVariant best;
    long double sum = 0;
    qint64 isum = 0;
    int count = 0;
    const bool intSum = IsIntegerType(f->m_type);
    // Null values are skipped. For values 2, null, 5: COUNT gives 2, SUM 7, AVG 3.5, MIN 2 and MAX
    // 5.
    for (std::uint32_t slot : m_cursor->rows()) {
        const QVariant v = valueAtSlot(*f, int(slot));
        if (!v.isValid()) continue;
        ++count;
        if (fn == QLatin1String("MAX")) {
            if (!best.isValid() || compareValues(f->m_type, v, best, false) > 0) best = v;
        } else if (fn == QLatin1String("MIN")) {
            if (!best.isValid() || compareValues(f->m_type, v, best, false) < 0) best = v;
        } else if (fn == QLatin1String("SUM") || fn == QLatin1String("AVG")) {
            // Integer sums are kept exactly in 64 bits for SUM. The long double sum is always kept
            // as well, because AVG uses it.
            if (intSum) isum += v.toLongLong();
            sum += v.toDouble();
        } else if (fn != QLatin1String("COUNT")) {
            RaiseError(tr8("Expressão de agregado inválida: %1").arg(expression));
        }
    }
    if (fn == QLatin1String("COUNT")) return QVariant(count);
    // Over no non-null values every function except COUNT gives null, while COUNT gives 0.
    if (count == 0) return {};
    if (fn == QLatin1String("SUM")) return intSum ? QVariant(qlonglong(isum)) : QVariant(double(sum));
    if (fn == QLatin1String("AVG")) return QVariant(double(sum / count));
    return best;
}

// Values are computed lazily. The first read after invalidation computes every aggregate field at
// once, and later reads use the cached values until something invalidates them.
QVariant TDataSet::aggregateFieldValue(const TField& f) const
{
    // Aggregates read as null while closed or while aggregate evaluation is switched off.
    if (!Active() || !m_aggregatesActive) return {};
    const auto it = std::find(m_aggFields.begin(), m_aggFields.end(), &f);
    if (it == m_aggFields.end()) return {};
    const std::size_t i = std::size_t(it - m_aggFields.begin());
    ensureView();
    if (!m_aggValid) {
        for (std::size_t k = 0; k < m_aggFields.size(); ++k) m_aggValues[k] = ComputeAggregate(m_aggFields[k]->m_expression);
        m_aggValid = true;
    }
    return m_aggValues[i];
}

} // namespace plat
