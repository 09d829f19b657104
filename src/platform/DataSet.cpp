#include "platform/DataSet.h"
#include "platform/FilterExpr_p.h"
#include "platform/RowStore_p.h"
#include "platform/TableRows.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

QString tr8(const char* s) { return QString::fromUtf8(s); }

QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(QLatin1Char(';'))) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

bool listContains(const QString& list, const QString& name)
{
    for (const QString& n : splitNames(list))
        if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

constexpr qint64 kDelphiEpochJulian = 2415019;  // 1899-12-30

// Delphi-style format patterns ("d/m/yyyy h:nn") to Qt's ("d/M/yyyy h:mm").
QString delphiDateFormatToQt(const QString& f)
{
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        qsizetype n = 1;
        while (i + n < f.size() && f[i + n].toLower() == c.toLower()) ++n;
        const QChar lc = c.toLower();
        if (lc == QLatin1Char('m')) {
            out += QString(afterHour ? QLatin1Char('m') : QLatin1Char('M')).repeated(std::min<qsizetype>(n, 4));
            afterHour = false;
        } else if (lc == QLatin1Char('n')) {
            out += QStringLiteral("mm").left(std::min<qsizetype>(n, 2));
        } else if (lc == QLatin1Char('h')) {
            out += QString(QLatin1Char('h')).repeated(std::min<qsizetype>(n, 2));
            afterHour = true;
        } else if (lc == QLatin1Char('d') || lc == QLatin1Char('y') || lc == QLatin1Char('s') || lc == QLatin1Char('z')) {
            out += QString(lc).repeated(n);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = f.indexOf(c, i + 1);
            const QString lit = f.mid(i + 1, close < 0 ? -1 : close - i - 1);
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            i = close < 0 ? f.size() : close + 1;
            continue;
        } else {
            out += QString(c).repeated(n);
        }
        i += n;
    }
    return out;
}

QString formatNumberPattern(double v, const QString& pattern)
{
    const QString p = pattern.section(QLatin1Char(';'), 0, 0);
    const qsizetype dot = p.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? p : p.left(dot);
    const QString decPart = dot < 0 ? QString() : p.mid(dot + 1);
    int maxDec = 0, minDec = 0, minInt = 0;
    for (QChar c : decPart) {
        if (c == QLatin1Char('0')) { ++maxDec; minDec = maxDec; }
        else if (c == QLatin1Char('#')) ++maxDec;
    }
    for (QChar c : intPart)
        if (c == QLatin1Char('0')) ++minInt;
    const bool group = intPart.contains(QLatin1Char(','));
    QString s = QString::number(std::fabs(v), 'f', maxDec);
    QString ip = s, dp;
    if (maxDec > 0) {
        ip = s.section(QLatin1Char('.'), 0, 0);
        dp = s.section(QLatin1Char('.'), 1);
        while (dp.size() > minDec && dp.endsWith(QLatin1Char('0'))) dp.chop(1);
    }
    if (ip == QLatin1String("0") && minInt == 0 && !dp.isEmpty()) ip.clear();
    while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
    QLocale loc;
    QChar dec = FormatSettings().decimalSeparator;
    if (dec.isNull()) dec = loc.decimalPoint().isEmpty() ? QLatin1Char('.') : loc.decimalPoint().at(0);
    if (group) {
        const QChar g = dec == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, g);
    }
    QString r = ip;
    if (!dp.isEmpty()) r += dec + dp;
    if (r.isEmpty()) r = QStringLiteral("0");
    const bool isZero = std::all_of(r.begin(), r.end(), [](QChar c) { return !c.isDigit() || c == QLatin1Char('0'); });
    if (v < 0 && !isZero) r.prepend(QLatin1Char('-'));
    return r;
}

// Saves and restores the temporary record a dataset reads while it computes a row.
struct TempRecordGuard {
    bool& useTemp;
    bool savedUse;
    TDataSetState& state;
    TDataSetState savedState;
    std::pair<int, QVariantList*> savedRec;
    int& slot;
    QVariantList*& buffer;
    TempRecordGuard(bool& u, TDataSetState& st, int& s, QVariantList*& b)
        : useTemp(u), savedUse(u), state(st), savedState(st), savedRec(s, b), slot(s), buffer(b) {}
    ~TempRecordGuard()
    {
        useTemp = savedUse;
        state = savedState;
        slot = savedRec.first;
        buffer = savedRec.second;
    }
};

struct OriginGuard {
    TRowStore& store;
    TDataSet* saved;
    OriginGuard(TRowStore& s, TDataSet* ds) : store(s), saved(s.changeOrigin()) { TDataSetAccess::setChangeOrigin(s, ds); }
    ~OriginGuard() { TDataSetAccess::setChangeOrigin(store, saved); }
};

} // namespace

// ---- Free functions -----------------------------------------------------------------------------

void Abort() { throw EAbort(QStringLiteral("Operação abortada")); }

TFormatSettings& FormatSettings()
{
    static TFormatSettings s;
    return s;
}

QString FieldTypeName(TFieldType t)
{
    static const char* const names[kFieldTypeCount] = {
        "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency",
        "Date", "Time", "DateTime", "AutoInc", "Largeint", "Memo", "Blob"};
    return unsigned(t) < unsigned(kFieldTypeCount) ? QString::fromLatin1(names[t]) : QStringLiteral("Unknown");
}

TFieldType FieldTypeFromName(const QString& name)
{
    for (int i = 1; i < kFieldTypeCount; ++i)
        if (FieldTypeName(TFieldType(i)).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return TFieldType(i);
    return ftUnknown;
}

bool IsTextType(TFieldType t) { return t == ftString || t == ftMemo; }
bool IsIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}
bool IsNumericType(TFieldType t) { return IsIntegerType(t) || t == ftFloat || t == ftCurrency; }
bool IsDateTimeType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

// ---- Definitions ----------------------------------------------------------------------------------

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    if (name.trimmed().isEmpty()) throw EDatabaseError(tr8("Nome de campo vazio"));
    if (IndexOf(name) >= 0) throw EDatabaseError(tr8("Campo '%1' duplicado").arg(name));
    if (type == ftUnknown || unsigned(type) >= unsigned(kFieldTypeCount))
        throw EDatabaseError(tr8("Tipo desconhecido para o campo '%1'").arg(name));
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = type == ftString ? size : 0;
    d.Required = required;
    d.ReadOnly = type == ftAutoInc;
    m_defs.push_back(d);
    return m_defs.back();
}

namespace {
// Field and index definitions are both looked up by name, ignoring case.
template <class Def>
int indexOfName(const std::vector<Def>& defs, const QString& name)
{
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}
} // namespace

int TFieldDefs::IndexOf(const QString& name) const { return indexOfName(m_defs, name); }

const TFieldDef* TFieldDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_defs[std::size_t(i)];
}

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

// ---- TField ---------------------------------------------------------------------------------------

TField::TField(TDataSet* ds, const QString& name, TFieldType type, int size, TFieldKind kind)
    : m_dataSet(ds), m_name(name), m_type(type), m_kind(kind), m_size(type == ftString ? size : 0)
{
}

TField::~TField()
{
    if (m_lookupDataSet) {
        auto& v = m_lookupDataSet->m_lookupClients;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

int TField::Index() const
{
    if (!m_dataSet) return -1;
    const auto& f = m_dataSet->m_fields;
    auto it = std::find(f.begin(), f.end(), this);
    return it == f.end() ? -1 : int(it - f.begin());
}

void TField::SetVisible(bool v)
{
    if (m_visible == v) return;
    m_visible = v;
    if (m_dataSet && m_dataSet->Active()) m_dataSet->DataEvent(deLayoutChange, this);
}

void TField::SetDisplayLabel(const QString& v)
{
    m_displayLabel = v;
    if (m_dataSet && m_dataSet->Active()) m_dataSet->DataEvent(deLayoutChange, this);
}

int TField::DisplayWidth() const
{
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

bool TField::IsNull() const { return !AsVariant().isValid(); }

QVariant TField::AsVariant() const
{
    if (m_validating) return m_validatingValue;
    if (!m_dataSet) return {};
    if (m_kind == fkAggregate) return m_dataSet->aggregateFieldValue(*this);
    return m_dataSet->fieldValue(*this);
}

QString TField::AsString() const { return canonicalToText(m_type, AsVariant()); }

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
    const std::int64_t n = AsLargeInt();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        throw EDatabaseError(tr8("Valor %1 do campo '%2' fora do intervalo de inteiros").arg(n).arg(m_name));
    return std::int32_t(n);
}

double TField::AsFloat() const
{
    const QVariant v = AsVariant();
    if (!v.isValid()) return 0;
    switch (m_type) {
    case ftBoolean: return v.toBool() ? 1 : 0;
    case ftString: case ftMemo: case ftBlob: {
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
    if (IsNumericType(m_type)) return v.toDouble() != 0;
    return toCanonical(ftBoolean, 0, v, m_name).toBool();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = AsVariant();
    if (!v.isValid()) return {};
    switch (m_type) {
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
    return AsString().toUtf8();
}

QString TField::formatValue(const QVariant& v, const QString& format) const
{
    if (!v.isValid()) return {};
    if (format.isEmpty()) return canonicalToText(m_type, v);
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
        return v.toBool() ? parts.value(0) : parts.value(1);
    }
    return canonicalToText(m_type, v);
}

QString TField::DisplayText() const
{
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
    return formatValue(AsVariant(), m_editFormat.isEmpty() && IsNumericType(m_type) ? QString() : m_editFormat);
}

void TField::setChecked(const QVariant& v, bool force)
{
    if (!m_dataSet) throw EDatabaseError(tr8("Campo '%1' sem conjunto de dados").arg(m_name));
    TDataSet& ds = *m_dataSet;
    if (m_kind == fkAggregate) throw EDatabaseError(tr8("O campo '%1' não pode ser modificado").arg(m_name));
    if (IsCalculated()) {
        if (!ds.m_inCalc) throw EDatabaseError(tr8("O campo '%1' não pode ser modificado").arg(m_name));
    } else {
        if (ds.m_state != dsEdit && ds.m_state != dsInsert)
            throw EDatabaseError(tr8("%1: o conjunto de dados não está em modo de edição ou inserção")
                                     .arg(ds.m_name.isEmpty() ? m_name : ds.m_name));
        if (!force && ReadOnly()) throw EDatabaseError(tr8("O campo '%1' não pode ser modificado").arg(m_name));
        if (m_column < 0) throw EDatabaseError(tr8("Campo '%1' não encontrado").arg(m_name));
    }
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

void TField::SetAsVariant(const QVariant& v) { setChecked(v, false); }
void TField::SetAsString(const QString& v) { setChecked(QVariant(v), false); }
void TField::SetAsInteger(std::int32_t v) { setChecked(QVariant(int(v)), false); }
void TField::SetAsLargeInt(std::int64_t v) { setChecked(QVariant(qlonglong(v)), false); }
void TField::SetAsFloat(double v) { setChecked(QVariant(v), false); }
void TField::SetAsBoolean(bool v) { setChecked(QVariant(v), false); }
void TField::SetAsDateTime(const QDateTime& v) { setChecked(v.isValid() ? QVariant(v) : QVariant(), false); }
void TField::SetAsDate(const QDate& v) { setChecked(v.isValid() ? QVariant(v) : QVariant(), false); }
void TField::SetAsTime(const QTime& v) { setChecked(v.isValid() ? QVariant(v) : QVariant(), false); }
void TField::SetAsBytes(const QByteArray& v) { setChecked(QVariant(v), false); }
void TField::Clear() { setChecked(QVariant(), false); }
void TField::ForceValue(const QVariant& v) { setChecked(v, true); }

void TField::SetText(const QString& v)
{
    if (OnSetText) OnSetText(*this, v);
    else SetAsString(v);
}

QVariant TField::OldValue() const
{
    if (!m_dataSet || !m_dataSet->Active()) return {};
    const TDataSet& ds = *m_dataSet;
    if (m_kind != fkData || m_column < 0) return AsVariant();
    int slot = -1;
    const auto rec = ds.activeRecord();
    if (rec.buffer) {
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
    return st.value(m_column, orig != kNoSlot ? orig : std::uint32_t(slot));
}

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
    return !ReadOnly() && m_dataSet && m_dataSet->CanModify() && (m_kind == fkData);
}

void TField::FocusControl()
{
    if (m_dataSet) m_dataSet->DataEvent(deFocusControl, this);
}

// ---- Data links ---------------------------------------------------------------------------------

TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* source)
{
    if (m_source == source) return;
    if (m_source) {
        auto& v = m_source->m_links;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_source = source;
    if (m_source) m_source->m_links.push_back(this);
    dataEvent(deUpdateState, nullptr, 0);
}

TDataSet* TDataLink::DataSet() const { return m_source ? m_source->DataSet() : nullptr; }

bool TDataLink::Active() const { return m_active; }

bool TDataLink::Editing() const { return m_editing; }

bool TDataLink::Edit()
{
    if (!m_readOnly && m_source) m_source->Edit();
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    m_updating = true;
    try {
        UpdateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void TDataLink::dataEvent(TDataEvent event, TField* field, int info)
{
    switch (event) {
    case deUpdateState: {
        TDataSet* ds = DataSet();
        const bool active = ds && ds->Active() && m_source && m_source->Enabled();
        if (active != m_active) {
            m_active = active;
            ActiveChanged();
        }
        const bool editing = active && (ds->State() == dsEdit || ds->State() == dsInsert);
        if (editing != m_editing) {
            m_editing = editing;
            EditingChanged();
        }
        break;
    }
    case deFieldChange: case deRecordChange:
        if (!m_updating) RecordChanged(field);
        break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(info); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(field); break;
    }
}

TDataSource::TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }

TDataSource::~TDataSource()
{
    SetDataSet(nullptr);
    const std::vector<TDataLink*> links = m_links;
    for (TDataLink* l : links) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ds)
{
    if (m_dataSet == ds) return;
    if (m_dataSet) {
        auto& v = m_dataSet->m_dataSources;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_dataSet = ds;
    if (ds) ds->m_dataSources.push_back(this);
    dataEvent(deUpdateState, nullptr, 0);
    notifyLinks(deDataSetChange, nullptr, 0);
}

void TDataSource::SetEnabled(bool v)
{
    if (m_enabled == v) return;
    m_enabled = v;
    dataEvent(deUpdateState, nullptr, 0);
}

TDataSetState TDataSource::State() const { return m_state; }

void TDataSource::Edit()
{
    if (m_autoEdit && m_dataSet && m_dataSet->State() == dsBrowse) m_dataSet->Edit();
}

void TDataSource::notifyLinks(TDataEvent event, TField* field, int info)
{
    const std::vector<TDataLink*> links = m_links;
    for (TDataLink* l : links)
        if (std::find(m_links.begin(), m_links.end(), l) != m_links.end()) l->dataEvent(event, field, info);
}

void TDataSource::dataEvent(TDataEvent event, TField* field, int info)
{
    if (event == deUpdateState) {
        const TDataSetState st = (m_enabled && m_dataSet) ? m_dataSet->State() : dsInactive;
        notifyLinks(deUpdateState, nullptr, 0);
        if (st != m_state) {
            m_state = st;
            if (OnStateChange) OnStateChange(*this);
        }
        return;
    }
    if (!m_enabled) return;
    notifyLinks(event, field, info);
    if (OnDataChange && (event == deFieldChange || event == deRecordChange || event == deDataSetChange
                         || event == deDataSetScroll || event == deLayoutChange))
        OnDataChange(*this, event == deFieldChange ? field : nullptr);
    if (event == deUpdateRecord && OnUpdateData) OnUpdateData(*this);
}

// ---- TDataSet: life -------------------------------------------------------------------------------

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // Silent teardown: no events, no virtual calls.
    if (m_store) m_store->detach(this);
    m_state = dsInactive;
    const std::vector<TDataSource*> sources = m_dataSources;
    for (TDataSource* s : sources) {
        s->m_dataSet = nullptr;
        s->dataEvent(deUpdateState, nullptr, 0);
    }
    m_dataSources.clear();
    notifyLookupClientsGone();
    m_fields.clear();
    m_aggFields.clear();
    m_dynamic.clear();
    m_declared.clear();
}

void TDataSet::notifyLookupClientsGone()
{
    const std::vector<TField*> clients = m_lookupClients;
    for (TField* f : clients) f->m_lookupDataSet = nullptr;
    m_lookupClients.clear();
}

void TDataSet::RaiseError(const QString& message) const
{
    throw EDatabaseError(m_name.isEmpty() ? message : m_name + QStringLiteral(": ") + message);
}

std::vector<const TField*> TDataSet::declaredDataFields() const
{
    std::vector<const TField*> out;
    for (const auto& f : m_declared)
        if (f->m_kind == fkData) out.push_back(f.get());
    return out;
}

void TDataSet::checkActive() const
{
    if (!Active()) RaiseError(tr8("Operação não permitida com o conjunto de dados fechado"));
}

void TDataSet::Open()
{
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    m_state = dsOpening;
    try {
        InternalOpen();
        if (!m_store) RaiseError(tr8("Faltando provedor de dados ou pacote de dados"));
        m_store->attach(this);
        bindFields();
        m_viewDirty = true;
        m_sortedValid = false;   // the rows may have changed while this cursor was closed
        m_hasCurRow = false;
        m_curIndex = -1;
        m_filter.reset();
        if (m_filtered) m_filter = TFilterExpr::compile(m_filterText, *this, m_filterOptions);
    } catch (...) {
        if (m_store) m_store->detach(this);
        unbindFields();
        m_state = dsInactive;
        throw;
    }
    m_state = dsBrowse;
    invalidateCalc();
    invalidateAggregates();
    ensureView();
    if (!m_view.empty()) setCurrentByIndex(0);
    m_bof = true;
    m_eof = m_view.empty();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterOpen) AfterOpen(*this);
    if (!IsEmpty() && AfterScroll) AfterScroll(*this);
}

void TDataSet::Close()
{
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    freeEditBuffer();
    m_state = dsInactive;
    if (m_store) m_store->detach(this);
    InternalClose();
    unbindFields();
    m_view.clear();
    m_viewDirty = true;
    m_curIndex = -1;
    m_hasCurRow = false;
    m_bof = m_eof = true;
    m_filter.reset();
    invalidateCalc();
    invalidateAggregates();
    DataEvent(deUpdateState);
    DataEvent(deLayoutChange);
    if (AfterClose) AfterClose(*this);
}

void TDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    if (BeforeRefresh) BeforeRefresh(*this);
    m_viewDirty = true;
    invalidateCalc();
    invalidateAggregates();
    ensureView();
    if (m_view.empty()) m_bof = m_eof = true;
    DataEvent(deDataSetChange);
    if (AfterRefresh) AfterRefresh(*this);
}

// ---- Stores ------------------------------------------------------------------------------------------

void TDataSet::CreateStore(const TFieldDefs& defs)
{
    m_sortedValid = false;
    if (m_store) m_store->detach(this);
    m_store = std::make_shared<TRowStore>(defs);
    if (Active() || m_state == dsOpening) m_store->attach(this);
    m_viewDirty = true;
}

void TDataSet::AttachStore(std::shared_ptr<TRowStore> store)
{
    m_sortedValid = false;
    if (m_store) m_store->detach(this);
    m_store = std::move(store);
    if (m_store && (Active() || m_state == dsOpening)) m_store->attach(this);
    m_viewDirty = true;
}

void TDataSet::DropStore()
{
    m_sortedValid = false;
    if (m_store) m_store->detach(this);
    m_store.reset();
    m_viewDirty = true;
}

void TDataSet::LoadStoredRows(TTableRows&& rows)
{
    if (m_state == dsEdit || m_state == dsInsert)
        RaiseError(tr8("Não é possível carregar linhas com uma edição pendente"));
    std::shared_ptr<TRowStore> store = rows.takeStore();
    const bool open = Active() && m_state != dsOpening;
    if (open && !(m_store && store->defs() == m_store->defs()))
        RaiseError(tr8("As linhas carregadas não têm a estrutura da tabela aberta"));
    if (m_store) m_store->detach(this);
    m_store = std::move(store);
    m_viewDirty = true;
    if (!Active()) return;
    m_store->attach(this);
    if (!open) return;   // Open shows the rows and tells the links
    m_curIndex = 0;
    m_hasCurRow = false;
    m_bof = true;
    m_eof = false;
    m_store->notifyReset();   // an empty view sets both ends
}

TBookmark TDataSet::AppendStoredRow(const QVariantList& values)
{
    if (!m_store) RaiseError(tr8("Tabela sem estrutura"));
    QVariantList conv;
    conv.reserve(m_store->columnCount());
    for (int c = 0; c < m_store->columnCount(); ++c) {
        const TFieldDef& d = m_store->defs()[c];
        conv << toCanonical(d.DataType, d.Size, c < values.size() ? values[c] : QVariant(), d.Name);
    }
    const std::uint32_t slot = m_store->appendLoaded(conv);
    for (int c = 0; c < m_store->columnCount(); ++c)
        if (m_store->defs()[c].DataType == ftAutoInc && conv[c].isValid()) m_store->noteAutoIncValue(conv[c].toInt());
    m_store->notifyReset();
    return {m_store->id(), m_store->rowKey(slot)};
}

void TDataSet::ClearStoredRows()
{
    if (m_store) m_store->empty();
}

const TFieldDefs& TDataSet::StoredFieldDefs() const
{
    static const TFieldDefs empty;
    return m_store ? m_store->defs() : empty;
}

QVariant TDataSet::StoredValue(const TBookmark& row, int column) const
{
    if (!m_store || row.store != m_store->id()) return {};
    const std::uint32_t slot = m_store->slotOf(row.row);
    if (slot == kNoSlot || column < 0 || column >= m_store->columnCount()) return {};
    return m_store->value(column, slot);
}

// ---- Fields -----------------------------------------------------------------------------------------

TField* TDataSet::makeField(const QString& name, TFieldType type, int size, TFieldKind kind, bool declared)
{
    auto f = std::unique_ptr<TField>(new TField(this, name, type, size, kind));
    f->m_declared = declared;
    TField* p = f.get();
    (declared ? m_declared : m_dynamic).push_back(std::move(f));
    return p;
}

TField& TDataSet::AddField(const QString& name, TFieldType type, int size, bool required)
{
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
    if (splitNames(keyFields).size() != splitNames(lookupKeyFields).size() || splitNames(keyFields).isEmpty())
        RaiseError(tr8("Campo de pesquisa '%1': listas de chaves de tamanhos diferentes").arg(name));
    TField* f = makeField(name, type, size, fkLookup, true);
    f->m_keyFields = keyFields;
    f->m_lookupKeyFields = lookupKeyFields;
    f->m_lookupResultField = lookupResultField;
    f->SetLookupDataSet(lookupDataSet);
    return *f;
}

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
    m_aggFields.clear();
    m_declared.clear();
}

void TDataSet::bindFields()
{
    m_fields.clear();
    m_dynamic.clear();
    const TFieldDefs& defs = m_store->defs();
    bool persistent = false;
    for (const auto& f : m_declared)
        if (f->m_kind == fkData) persistent = true;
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
                f->m_type = defs[c].DataType;
                f->m_size = defs[c].Size;
                f->m_required = f->m_required || defs[c].Required;
            }
            m_fields.push_back(f.get());
        }
    } else {
        for (int c = 0; c < defs.Count(); ++c) {
            const TFieldDef& d = defs[c];
            bool clash = false;
            for (const auto& f : m_declared)
                if (f->m_kind != fkAggregate && f->m_name.compare(d.Name, Qt::CaseInsensitive) == 0) clash = true;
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
    int calc = 0;
    for (TField* f : m_fields)
        if (f->IsCalculated()) f->m_calcSlot = calc++;
    m_calcValues.assign(std::size_t(calc), QVariant());
    // Aggregates: resolve the result type now, so a bad expression fails the open.
    for (TField* f : m_aggFields) {
        const QString e = f->m_expression.trimmed();
        const qsizetype open = e.indexOf(QLatin1Char('('));
        const QString fn = e.left(open).trimmed().toUpper();
        const QString arg = e.mid(open + 1, e.size() - open - 2).trimmed();
        if (open < 0 || !e.endsWith(QLatin1Char(')')) || fn.isEmpty())
            RaiseError(tr8("Expressão de agregado inválida: %1").arg(f->m_expression));
        const TField* src = arg == QLatin1String("*") ? nullptr : FindField(arg);
        if (fn == QLatin1String("COUNT")) f->m_type = ftInteger;
        else if (fn == QLatin1String("AVG")) f->m_type = ftFloat;
        else if (!src) RaiseError(tr8("Expressão de agregado inválida: %1").arg(f->m_expression));
        else if (fn == QLatin1String("SUM")) f->m_type = IsIntegerType(src->m_type) ? ftLargeint : ftFloat;
        else if (fn == QLatin1String("MAX") || fn == QLatin1String("MIN")) f->m_type = src->m_type;
        else RaiseError(tr8("Expressão de agregado inválida: %1").arg(f->m_expression));
        if (arg != QLatin1String("*") && !src) RaiseError(tr8("Campo '%1' não encontrado").arg(arg));
    }
    m_aggValues.assign(m_aggFields.size(), QVariant());
}

void TDataSet::unbindFields()
{
    for (const auto& f : m_declared) f->m_column = -1;
    m_fields.clear();
    m_dynamic.clear();
    m_calcValues.clear();
}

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
    for (const QString& n : splitNames(names)) out.push_back(&FieldByName(n));
    if (out.empty()) RaiseError(tr8("Lista de campos vazia"));
    return out;
}

QVariant TDataSet::FieldValues(const QString& names) const
{
    const std::vector<TField*> fs = fieldList(names);
    if (fs.size() == 1) return fs[0]->AsVariant();
    QVariantList l;
    for (TField* f : fs) l << f->AsVariant();
    return l;
}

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
    if (rec.buffer) return f.m_column < rec.buffer->size() ? (*rec.buffer)[f.m_column] : QVariant();
    if (rec.slot < 0) return {};
    return m_store->value(f.m_column, std::uint32_t(rec.slot));
}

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
    if (f.m_kind == fkLookup && !m_inCalc) {
        // Lookups are computed from the key fields each time; a value set in OnCalcFields wins.
        const QVariant v = lookupValueFor(f);
        return v;
    }
    if (m_inCalc) {
        if (f.m_kind == fkLookup && !m_calcValues[std::size_t(f.m_calcSlot)].isValid()) return lookupValueFor(f);
        return m_calcValues[std::size_t(f.m_calcSlot)];
    }
    ensureCalcFields();
    return f.m_calcSlot >= 0 && std::size_t(f.m_calcSlot) < m_calcValues.size() ? m_calcValues[std::size_t(f.m_calcSlot)] : QVariant();
}

void TDataSet::ensureCalcFields() const
{
    const ActiveRecord rec = activeRecord();
    const int key = rec.buffer ? -3 : rec.slot;
    if (m_calcValid && m_calcSlot == key) return;
    computeCalcFor(rec);
    m_calcSlot = key;
    m_calcValid = true;
}

void TDataSet::computeCalcFor(const ActiveRecord& rec) const
{
    auto* self = const_cast<TDataSet*>(this);
    std::fill(m_calcValues.begin(), m_calcValues.end(), QVariant());
    if (!OnCalcFields || (rec.slot < 0 && !rec.buffer)) return;
    TempRecordGuard g(self->m_useTemp, self->m_state, self->m_tempRecord.slot, self->m_tempRecord.buffer);
    self->m_useTemp = true;
    self->m_tempRecord = rec;
    self->m_state = dsCalcFields;
    m_inCalc = true;
    try {
        self->OnCalcFields(*self);
    } catch (...) {
        m_inCalc = false;
        throw;
    }
    m_inCalc = false;
}

QVariant TDataSet::lookupValueFor(const TField& f) const
{
    TDataSet* ds = f.m_lookupDataSet;
    if (!ds || !ds->Active()) return {};
    const QStringList keys = splitNames(f.m_keyFields);
    QVariantList values;
    for (const QString& k : keys) {
        const TField* kf = FindField(k);
        if (!kf) RaiseError(tr8("Campo '%1' não encontrado").arg(k));
        const QVariant v = kf->AsVariant();
        if (!v.isValid()) return {};
        values << v;
    }
    const QVariant r = ds->Lookup(f.m_lookupKeyFields, values.size() == 1 ? values[0] : QVariant(values),
                                  f.m_lookupResultField);
    if (!r.isValid()) return {};
    try {
        return toCanonical(f.m_type, f.m_size, r, f.m_name);
    } catch (const EDatabaseError&) {
        return r;
    }
}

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

// ---- View -------------------------------------------------------------------------------------------

bool TDataSet::rowPasses(std::uint32_t slot) const
{
    if (!m_store->isVisible(slot)) return false;
    if (m_filtered) {
        if (m_filter && !m_filter->matches(*this, slot)) return false;
        if (OnFilterRecord) {
            auto* self = const_cast<TDataSet*>(this);
            TempRecordGuard g(self->m_useTemp, self->m_state, self->m_tempRecord.slot, self->m_tempRecord.buffer);
            self->m_useTemp = true;
            self->m_tempRecord = {int(slot), nullptr};
            self->m_state = dsFilter;
            bool accept = true;
            self->OnFilterRecord(*self, accept);
            if (!accept) return false;
        }
    }
    if (m_hasRange) {
        const int n = std::min<int>(int(m_order.size()), int(std::max(m_rangeStart.size(), m_rangeEnd.size())));
        if (n > 0) {
            if (!m_rangeStart.isEmpty() && compareSlotToKey(slot, m_rangeStart, std::min<int>(n, int(m_rangeStart.size()))) < 0)
                return false;
            if (!m_rangeEnd.isEmpty() && compareSlotToKey(slot, m_rangeEnd, std::min<int>(n, int(m_rangeEnd.size()))) > 0)
                return false;
        }
    }
    return true;
}

int TDataSet::compareSlots(std::uint32_t a, std::uint32_t b) const
{
    for (const IndexKey& k : m_order) {
        const int r = compareCells(m_store->column(k.column), a, b, k.caseInsensitive);
        if (r) return k.descending ? -r : r;
    }
    const std::uint32_t ka = m_store->rowKey(a), kb = m_store->rowKey(b);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

int TDataSet::compareSlotToKey(std::uint32_t slot, const QVariantList& key, int keyCount) const
{
    for (int i = 0; i < keyCount && i < int(m_order.size()); ++i) {
        const IndexKey& k = m_order[std::size_t(i)];
        const int r = compareCellToValue(m_store->column(k.column), slot, key[i], k.caseInsensitive);
        if (r) return k.descending ? -r : r;
    }
    return 0;
}

void TDataSet::rebuildView() const
{
    m_view.clear();
    m_viewDirty = false;
    invalidateAggregates();
    if (!m_store) return;
    const auto& nat = m_store->natural();
    m_view.reserve(nat.size());
    const bool plain = !m_filtered && !m_hasRange && !m_store->deltaMode();
    if (!m_order.empty() && !m_store->deltaMode()) {
        // The order is a total one (row keys break ties), so filtering the rows already in
        // order gives the same view as sorting the rows that pass.
        if (!m_sortedValid) {
            m_sorted.clear();
            m_sorted.reserve(nat.size());
            for (std::uint32_t s : nat)
                if (!m_store->isDeleted(s)) m_sorted.push_back(s);
            std::sort(m_sorted.begin(), m_sorted.end(), [this](std::uint32_t a, std::uint32_t b) { return compareSlots(a, b) < 0; });
            m_sortedValid = true;
        }
        if (plain) {
            m_view = m_sorted;
        } else {
            // Rows are tested in their stored order (memory is read in sequence), then taken
            // in the active order.
            std::vector<std::uint8_t> passa(m_store->slotCount(), 0);
            for (std::uint32_t s : nat) passa[s] = rowPasses(s) ? 1 : 0;
            for (std::uint32_t s : m_sorted)
                if (passa[s]) m_view.push_back(s);
        }
        syncPosition();
        return;
    }
    for (std::uint32_t s : nat)
        if (plain ? !m_store->isDeleted(s) : rowPasses(s)) m_view.push_back(s);
    if (!m_order.empty())
        std::sort(m_view.begin(), m_view.end(), [this](std::uint32_t a, std::uint32_t b) { return compareSlots(a, b) < 0; });
    syncPosition();
}

void TDataSet::ensureView() const
{
    if (m_viewDirty) rebuildView();
}

int TDataSet::viewIndexOf(std::uint32_t slot) const
{
    ensureView();
    auto it = std::find(m_view.begin(), m_view.end(), slot);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

void TDataSet::syncPosition() const
{
    if (m_viewDirty) { rebuildView(); return; }
    if (m_view.empty()) {
        m_curIndex = -1;
        m_hasCurRow = false;
        return;
    }
    if (m_hasCurRow) {
        const std::uint32_t slot = m_store->slotOf(m_curRow);
        if (slot != kNoSlot) {
            if (m_curIndex >= 0 && m_curIndex < int(m_view.size()) && m_view[std::size_t(m_curIndex)] == slot) return;
            // Rows are mostly appended: the search starts at the end, so filling a table
            // row by row stays linear.
            auto it = std::find(m_view.rbegin(), m_view.rend(), slot);
            if (it != m_view.rend()) {
                m_curIndex = int(m_view.rend() - it) - 1;
                return;
            }
        }
    }
    m_curIndex = std::clamp(m_curIndex, 0, int(m_view.size()) - 1);
    m_curRow = m_store->rowKey(m_view[std::size_t(m_curIndex)]);
    m_hasCurRow = true;
}

void TDataSet::setCurrentByIndex(int index) const
{
    ensureView();
    if (m_view.empty()) {
        m_curIndex = -1;
        m_hasCurRow = false;
        return;
    }
    m_curIndex = std::clamp(index, 0, int(m_view.size()) - 1);
    m_curRow = m_store->rowKey(m_view[std::size_t(m_curIndex)]);
    m_hasCurRow = true;
    invalidateCalc();
}

int TDataSet::currentSlot() const
{
    if (!m_store) return -1;
    ensureView();
    if (m_curIndex < 0 || m_curIndex >= int(m_view.size())) return -1;
    return int(m_view[std::size_t(m_curIndex)]);
}

void TDataSet::storeChanged(StoreChange change, std::uint32_t slot)
{
    m_sortedValid = false;
    invalidateCalc();
    invalidateAggregates();
    if (!Active()) {
        m_viewDirty = true;
        return;
    }
    if (!m_viewDirty) {
        switch (change) {
        case StoreChange::Reset:
            m_viewDirty = true;
            break;
        case StoreChange::RowInserted:
            if (rowPasses(slot)) {
                if (!m_order.empty()) {
                    auto it = std::upper_bound(m_view.begin(), m_view.end(), slot,
                                               [this](std::uint32_t a, std::uint32_t b) { return compareSlots(a, b) < 0; });
                    m_view.insert(it, slot);
                } else if (!m_store->natural().empty() && m_store->natural().back() == slot) {
                    m_view.push_back(slot);
                } else {
                    m_viewDirty = true;
                }
            }
            break;
        case StoreChange::RowChanged:
        case StoreChange::RowDeleted: {
            // The changed row is usually the current one.
            auto it = (m_curIndex >= 0 && m_curIndex < int(m_view.size()) && m_view[std::size_t(m_curIndex)] == slot)
                ? m_view.begin() + m_curIndex
                : std::find(m_view.begin(), m_view.end(), slot);
            const bool passes = (change == StoreChange::RowChanged || m_store->deltaMode()) && rowPasses(slot);
            if (it != m_view.end()) {
                const int idx = int(it - m_view.begin());
                if (!passes || !m_order.empty()) {
                    m_view.erase(it);
                    if (idx < m_curIndex) --m_curIndex;
                }
                if (passes && !m_order.empty()) {
                    auto pos = std::upper_bound(m_view.begin(), m_view.end(), slot,
                                                [this](std::uint32_t a, std::uint32_t b) { return compareSlots(a, b) < 0; });
                    m_view.insert(pos, slot);
                }
            } else if (passes) {
                if (!m_order.empty()) {
                    auto pos = std::upper_bound(m_view.begin(), m_view.end(), slot,
                                                [this](std::uint32_t a, std::uint32_t b) { return compareSlots(a, b) < 0; });
                    m_view.insert(pos, slot);
                } else {
                    m_viewDirty = true;
                }
            }
            break;
        }
        }
    }
    syncPosition();
    if (m_view.empty() && !m_viewDirty) m_bof = m_eof = true;
    if (m_store->changeOrigin() != this) DataEvent(deDataSetChange);
}

void TDataSet::doScroll(const std::function<void()>& move)
{
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    move();
    invalidateCalc();
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int info)
{
    if (m_disableCount > 0) {
        if (event == deLayoutChange || (event == deUpdateState && !Active())) m_pendingLayout = true;
        return;
    }
    const std::vector<TDataSource*> sources = m_dataSources;
    for (TDataSource* s : sources)
        if (std::find(m_dataSources.begin(), m_dataSources.end(), s) != m_dataSources.end()) s->dataEvent(event, field, info);
}

void TDataSet::DisableControls()
{
    if (m_disableCount++ == 0) m_pendingLayout = false;
}

void TDataSet::EnableControls()
{
    if (m_disableCount == 0) return;
    if (--m_disableCount == 0) {
        const bool layout = m_pendingLayout;
        m_pendingLayout = false;
        DataEvent(deUpdateState);
        DataEvent(layout ? deLayoutChange : deDataSetChange);
    }
}

// ---- Navigation -----------------------------------------------------------------------------------

void TDataSet::First()
{
    doScroll([this] {
        ensureView();
        setCurrentByIndex(0);
        m_bof = true;
        m_eof = m_view.empty();
    });
}

void TDataSet::Last()
{
    doScroll([this] {
        ensureView();
        setCurrentByIndex(int(m_view.size()) - 1);
        m_eof = true;
        m_bof = m_view.empty();
    });
}

int TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    int moved = 0;
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        ensureView();
        m_bof = m_eof = false;
        if (m_view.empty()) {
            m_bof = m_eof = true;
        } else {
            const long long target = (long long)std::max(m_curIndex, 0) + distance;
            int t = int(std::clamp<long long>(target, 0, (long long)m_view.size() - 1));
            if (target >= (long long)m_view.size()) m_eof = true;
            if (target < 0) m_bof = true;
            moved = t - std::max(m_curIndex, 0);
            setCurrentByIndex(t);
        }
        invalidateCalc();
        DataEvent(deDataSetScroll, nullptr, moved);
        if (AfterScroll) AfterScroll(*this);
    }
    return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

bool TDataSet::IsEmpty() const
{
    if (!Active() || !m_store) return true;
    if (m_state == dsInsert) return false;
    ensureView();
    return m_view.empty();
}

int TDataSet::RecordCount() const
{
    checkActive();
    ensureView();
    return int(m_view.size());
}

int TDataSet::RecNo() const
{
    checkActive();
    if (m_state == dsInsert) return -1;
    ensureView();
    if (m_view.empty()) return 0;
    return m_curIndex + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    checkActive();
    ensureView();
    if (m_view.empty()) return;
    const int idx = std::clamp(recNo, 1, int(m_view.size())) - 1;
    if (idx == m_curIndex && m_state == dsBrowse) return;
    doScroll([this, idx] {
        setCurrentByIndex(idx);
        m_bof = m_eof = false;
    });
}

// ---- Bookmarks ----------------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || !m_store || m_state == dsInsert) return {};
    const int slot = currentSlot();
    if (slot < 0) return {};
    return {m_store->id(), m_store->rowKey(std::uint32_t(slot))};
}

bool TDataSet::BookmarkValid(const TBookmark& b) const
{
    if (!Active() || !m_store || b.IsNull() || b.store != m_store->id()) return false;
    const std::uint32_t slot = m_store->slotOf(b.row);
    return slot != kNoSlot && viewIndexOf(slot) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& b)
{
    checkActive();
    if (b.IsNull() || b.store != m_store->id()) RaiseError(tr8("Marcador inválido"));
    CheckBrowseMode();
    const std::uint32_t slot = m_store->slotOf(b.row);
    const int idx = slot == kNoSlot ? -1 : viewIndexOf(slot);
    if (idx < 0) RaiseError(tr8("Registro não encontrado"));
    doScroll([this, idx] {
        setCurrentByIndex(idx);
        m_bof = m_eof = false;
    });
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    if (!m_store) return 0;
    const std::uint32_t sa = m_store->slotOf(a.row), sb = m_store->slotOf(b.row);
    const int ia = sa == kNoSlot ? -1 : viewIndexOf(sa), ib = sb == kNoSlot ? -1 : viewIndexOf(sb);
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// ---- Editing ------------------------------------------------------------------------------------

void TDataSet::returnUnusedAutoInc()
{
    // A number the pending insert does not keep goes back when nothing took a later one,
    // so cancelled inserts and explicit numbers leave no gaps.
    for (const auto& [c, taken] : m_autoIncTaken) {
        const bool kept = c < m_editBuffer.size() && m_editBuffer[c].isValid() && m_editBuffer[c].toInt() == taken;
        if (!kept && m_store && m_store->nextAutoInc() == taken + 1) m_store->setNextAutoInc(taken);
    }
    m_autoIncTaken.clear();
}

void TDataSet::freeEditBuffer()
{
    m_autoIncTaken.clear();
    m_editBuffer.clear();
    m_editRow = 0;
    m_hasInsertBefore = false;
    m_insertViewIndex = -1;
    m_modified = false;
    invalidateCalc();
}

void TDataSet::Edit()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert) return;
    if (IsEmpty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (m_readOnly) RaiseError(tr8("Não é possível modificar um conjunto de dados somente leitura"));
    if (BeforeEdit) BeforeEdit(*this);
    const int slot = currentSlot();
    if (slot < 0) RaiseError(tr8("Registro não encontrado"));
    m_editRow = m_store->rowKey(std::uint32_t(slot));
    m_editBuffer.clear();
    m_editBuffer.reserve(m_store->columnCount());
    for (int c = 0; c < m_store->columnCount(); ++c) m_editBuffer << m_store->value(c, std::uint32_t(slot));
    m_state = dsEdit;
    m_modified = false;
    invalidateCalc();
    DataEvent(deUpdateState);
    DataEvent(deRecordChange);
    if (AfterEdit) AfterEdit(*this);
}

void TDataSet::beginInsertAppend(bool append)
{
    checkActive();
    CheckBrowseMode();
    if (m_readOnly) RaiseError(tr8("Não é possível modificar um conjunto de dados somente leitura"));
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    ensureView();
    m_editBuffer.clear();
    for (int c = 0; c < m_store->columnCount(); ++c) m_editBuffer << QVariant();
    for (int c = 0; c < m_store->columnCount(); ++c)
        if (m_store->defs()[c].DataType == ftAutoInc) {
            const std::int32_t n = m_store->takeAutoInc();
            m_editBuffer[c] = QVariant(int(n));
            m_autoIncTaken.emplace_back(c, n);
        }
    if (append || m_view.empty() || currentSlot() < 0) {
        m_hasInsertBefore = false;
        m_insertViewIndex = int(m_view.size());
    } else {
        m_hasInsertBefore = true;
        m_insertBefore = m_store->rowKey(std::uint32_t(currentSlot()));
        m_insertViewIndex = m_curIndex;
    }
    m_insertAppend = append;
    m_state = dsInsert;
    invalidateCalc();
    try {
        if (OnNewRecord) OnNewRecord(*this);
    } catch (...) {
        freeEditBuffer();
        m_state = dsBrowse;
        throw;
    }
    m_modified = false;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterInsert) AfterInsert(*this);
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::Insert() { beginInsertAppend(false); }
void TDataSet::Append() { beginInsertAppend(true); }

void TDataSet::UpdateRecord()
{
    if (m_state != dsEdit && m_state != dsInsert)
        RaiseError(tr8("O conjunto de dados não está em modo de edição ou inserção"));
    DataEvent(deUpdateRecord);
}

void TDataSet::checkRequiredFields()
{
    for (TField* f : m_fields) {
        if (f->m_kind != fkData || !f->m_required || f->m_type == ftAutoInc || f->m_column < 0) continue;
        if (!m_editBuffer[f->m_column].isValid()) {
            f->FocusControl();
            RaiseError(tr8("O campo '%1' deve ter um valor").arg(f->DisplayName()));
        }
    }
}

void TDataSet::checkUniqueIndexes(const QVariantList& values, int selfSlot) const
{
    for (const TIndexDef& d : m_store->indexDefs()) {
        if (!(d.Options & (ixUnique | ixPrimary))) continue;
        const std::vector<IndexKey> keys = KeysForFields(d.Fields, d.DescFields, d.CaseInsFields, d.Options);
        for (std::uint32_t s : m_store->natural()) {
            if (int(s) == selfSlot || m_store->isDeleted(s)) continue;
            bool same = true;
            for (const IndexKey& k : keys)
                if (compareCellToValue(m_store->column(k.column), s, values[k.column], k.caseInsensitive) != 0) {
                    same = false;
                    break;
                }
            if (same) RaiseError(tr8("Violação de chave no índice '%1'").arg(d.Name));
        }
    }
}

void TDataSet::Post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert) return;
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    if (BeforePost) BeforePost(*this);
    if (m_state != dsEdit && m_state != dsInsert) return;   // a handler settled it
    checkRequiredFields();
    const bool inserting = m_state == dsInsert;
    std::uint32_t slot = kNoSlot;
    if (!inserting) {
        slot = m_store->slotOf(m_editRow);
        if (slot == kNoSlot || m_store->isDeleted(slot))
            RaiseError(tr8("Registro não encontrado: foi excluído por outro cursor"));
    }
    checkUniqueIndexes(m_editBuffer, inserting ? -1 : int(slot));
    const TBookmark row = inserting ? TBookmark{} : TBookmark{m_store->id(), m_editRow};
    InternalWritePost(inserting, m_editBuffer, row);
    // The subclass may have adjusted values: keep them canonical.
    for (int c = 0; c < m_store->columnCount() && c < m_editBuffer.size(); ++c) {
        const TFieldDef& d = m_store->defs()[c];
        m_editBuffer[c] = toCanonical(d.DataType, d.Size, m_editBuffer[c], d.Name);
    }
    std::uint32_t key;
    {
        OriginGuard g(*m_store, this);
        if (inserting) {
            std::uint32_t before = kNoSlot;
            if (m_hasInsertBefore) before = m_store->slotOf(m_insertBefore);
            returnUnusedAutoInc();
            for (int c = 0; c < m_store->columnCount(); ++c)
                if (m_store->defs()[c].DataType == ftAutoInc && m_editBuffer[c].isValid())
                    m_store->noteAutoIncValue(m_editBuffer[c].toInt());
            key = m_store->insertRow(m_editBuffer, before);
        } else {
            m_store->updateRow(slot, m_editBuffer);
            key = m_editRow;
        }
    }
    freeEditBuffer();
    m_state = dsBrowse;
    m_curRow = key;
    m_hasCurRow = true;
    syncPosition();
    m_bof = m_eof = false;
    if (IsEmpty()) m_bof = m_eof = true;
    invalidateCalc();
    invalidateAggregates();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    if (BeforeCancel) BeforeCancel(*this);
    if (m_state == dsInsert) {
        m_editBuffer.clear();
        returnUnusedAutoInc();
    }
    freeEditBuffer();
    m_state = dsBrowse;
    syncPosition();
    if (IsEmpty()) m_bof = m_eof = true;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterCancel) AfterCancel(*this);
}

void TDataSet::Delete()
{
    checkActive();
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty()) RaiseError(tr8("Operação não aplicável a um conjunto de dados vazio"));
    if (m_readOnly) RaiseError(tr8("Não é possível modificar um conjunto de dados somente leitura"));
    DataEvent(deCheckBrowseMode);
    if (BeforeDelete) BeforeDelete(*this);
    if (BeforeScroll) BeforeScroll(*this);
    std::uint32_t slot = m_state == dsEdit ? m_store->slotOf(m_editRow) : std::uint32_t(currentSlot());
    if (slot == kNoSlot) RaiseError(tr8("Registro não encontrado"));
    InternalWriteDelete({m_store->id(), m_store->rowKey(slot)});
    const bool wasEditing = m_state == dsEdit;
    freeEditBuffer();
    m_state = dsBrowse;
    {
        OriginGuard g(*m_store, this);
        m_store->deleteRow(slot);
    }
    syncPosition();
    m_bof = m_eof = false;
    if (IsEmpty()) m_bof = m_eof = true;
    invalidateCalc();
    if (wasEditing) DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterDelete) AfterDelete(*this);
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::CheckBrowseMode()
{
    checkActive();
    DataEvent(deCheckBrowseMode);
    if (m_state == dsEdit || m_state == dsInsert) {
        UpdateRecord();
        if (m_modified) Post();
        else Cancel();
    }
}

static void setRecordValues(TDataSet& ds, const QVariantList& values)
{
    for (int i = 0; i < values.size() && i < ds.FieldCount(); ++i) {
        TField& f = ds.Fields(i);
        if (!values[i].isValid() || f.IsCalculated()) continue;
        if (f.DataType() == ftAutoInc) f.ForceValue(values[i]);
        else f.SetAsVariant(values[i]);
    }
}

void TDataSet::AppendRecord(const QVariantList& values)
{
    Append();
    try {
        setRecordValues(*this, values);
        Post();
    } catch (...) {
        if (m_state == dsInsert) Cancel();
        throw;
    }
}

void TDataSet::InsertRecord(const QVariantList& values)
{
    Insert();
    try {
        setRecordValues(*this, values);
        Post();
    } catch (...) {
        if (m_state == dsInsert) Cancel();
        throw;
    }
}

TUpdateStatus TDataSet::UpdateStatus() const
{
    if (!Active()) return usUnmodified;
    if (m_state == dsInsert) return usInserted;
    const int slot = currentSlot();
    return slot < 0 ? usUnmodified : m_store->status(std::uint32_t(slot));
}

// ---- Searching ------------------------------------------------------------------------------------

bool TDataSet::findRow(const std::vector<TField*>& fields, const QVariantList& values, TLocateOptions options,
                       int* viewIndexOut) const
{
    if (int(fields.size()) != values.size()) RaiseError(tr8("Número de valores diferente do número de campos"));
    const bool ci = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    std::vector<QVariant> keys;
    std::vector<QString> texts;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        keys.push_back(toCanonical(fields[i]->m_type, 0, values[int(i)], fields[i]->m_name));
        texts.push_back(IsTextType(fields[i]->m_type) ? keys.back().toString() : QString());
    }
    ensureView();
    for (std::size_t vi = 0; vi < m_view.size(); ++vi) {
        const std::uint32_t slot = m_view[vi];
        bool ok = true;
        for (std::size_t i = 0; i < fields.size() && ok; ++i) {
            const TField* f = fields[i];
            const QVariant& key = keys[i];
            if (f->m_kind == fkData && f->m_column >= 0) {
                const Column& col = m_store->column(f->m_column);
                if (!key.isValid()) { ok = col.nulls[slot] != 0; continue; }
                if (col.nulls[slot]) { ok = false; continue; }
                if (col.kind == ColumnKind::Text) {
                    const QStringView cell = col.textAt(slot);
                    ok = partial ? cell.startsWith(texts[i], ci ? Qt::CaseInsensitive : Qt::CaseSensitive)
                                 : textEquals(cell, texts[i], ci);
                } else {
                    ok = compareCellToValue(col, slot, key, false) == 0;
                }
            } else {
                const QVariant v = valueAtSlot(*f, int(slot));
                if (!key.isValid() || !v.isValid()) { ok = key.isValid() == v.isValid(); continue; }
                if (IsTextType(f->m_type)) {
                    const QString s = v.toString();
                    ok = partial ? s.startsWith(texts[i], ci ? Qt::CaseInsensitive : Qt::CaseSensitive)
                                 : textEquals(s, texts[i], ci);
                } else {
                    ok = compareValues(f->m_type, v, key, false) == 0;
                }
            }
        }
        if (ok) {
            *viewIndexOut = int(vi);
            return true;
        }
    }
    return false;
}

static QVariantList asValueList(const QVariant& v, std::size_t count)
{
    if (count > 1 || v.metaType().id() == QMetaType::QVariantList) return v.toList();
    return QVariantList{v};
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    const std::vector<TField*> fields = fieldList(keyFields);
    int idx = -1;
    if (!findRow(fields, asValueList(keyValues, fields.size()), options, &idx)) return false;
    doScroll([this, idx] {
        setCurrentByIndex(idx);
        m_bof = m_eof = false;
    });
    return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    checkActive();
    const std::vector<TField*> fields = fieldList(keyFields);
    int idx = -1;
    if (!findRow(fields, asValueList(keyValues, fields.size()), 0, &idx)) return {};
    const std::vector<TField*> results = fieldList(resultFields);
    const std::uint32_t slot = m_view[std::size_t(idx)];
    if (results.size() == 1) return valueAtSlot(*results[0], int(slot));
    QVariantList out;
    for (TField* f : results) out << valueAtSlot(*f, int(slot));
    return out;
}

// ---- Filters --------------------------------------------------------------------------------------

void TDataSet::SetFilter(const QString& text)
{
    if (text == m_filterText) return;
    if (Active() && m_filtered) {
        CheckBrowseMode();
        auto f = TFilterExpr::compile(text, *this, m_filterOptions);   // raises: nothing changed
        m_filterText = text;
        m_filter = std::move(f);
        m_viewDirty = true;
        First();
        return;
    }
    if (Active()) (void)TFilterExpr::compile(text, *this, m_filterOptions);   // bad text never waits silently
    m_filterText = text;
}

void TDataSet::SetFiltered(bool v)
{
    if (v == m_filtered) return;
    if (Active()) {
        CheckBrowseMode();
        if (v) m_filter = TFilterExpr::compile(m_filterText, *this, m_filterOptions);
        else m_filter.reset();
        m_filtered = v;
        m_viewDirty = true;
        First();
        return;
    }
    m_filtered = v;
}

void TDataSet::SetFilterOptions(TFilterOptions o)
{
    if (o == m_filterOptions) return;
    if (Active() && m_filtered) {
        CheckBrowseMode();
        auto f = TFilterExpr::compile(m_filterText, *this, o);
        m_filterOptions = o;
        m_filter = std::move(f);
        m_viewDirty = true;
        First();
        return;
    }
    m_filterOptions = o;
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler)
{
    OnFilterRecord = std::move(handler);
    if (Active() && m_filtered) {
        CheckBrowseMode();
        m_viewDirty = true;
        First();
    }
}

// ---- Order and range --------------------------------------------------------------------------------

std::vector<TDataSet::IndexKey> TDataSet::KeysForFields(const QString& fields, const QString& descFields,
                                                       const QString& caseInsFields, TIndexOptions options) const
{
    if (!m_store) RaiseError(tr8("Tabela sem estrutura"));
    std::vector<IndexKey> keys;
    for (const QString& n : splitNames(fields)) {
        const int c = m_store->defs().IndexOf(n);
        if (c < 0) {
            if (FindField(n)) RaiseError(tr8("O campo '%1' não pode ser usado num índice").arg(n));
            RaiseError(tr8("Campo '%1' não encontrado").arg(n));
        }
        IndexKey k;
        k.column = c;
        k.descending = (options & ixDescending) || listContains(descFields, n);
        k.caseInsensitive = (options & ixCaseInsensitive) || listContains(caseInsFields, n);
        keys.push_back(k);
    }
    return keys;
}

void TDataSet::SetOrdering(std::vector<IndexKey> keys)
{
    m_order = std::move(keys);
    m_sortedValid = false;
    m_viewDirty = true;
    // While opening, the fields are not bound yet: a record filter could not read them. The
    // view is built once the dataset is open.
    if (Active() && m_state != dsOpening) {
        ensureView();
        DataEvent(deDataSetChange);
    }
}

bool TDataSet::FindKeyValues(const QVariantList& values, bool nearest)
{
    checkActive();
    CheckBrowseMode();
    if (m_order.empty()) RaiseError(tr8("Nenhum índice ativo"));
    const int n = std::min<int>(int(values.size()), int(m_order.size()));
    QVariantList key;
    for (int i = 0; i < n; ++i) {
        const TFieldDef& d = m_store->defs()[m_order[std::size_t(i)].column];
        key << toCanonical(d.DataType, 0, values[i], d.Name);
    }
    ensureView();
    auto it = std::lower_bound(m_view.begin(), m_view.end(), 0u, [&](std::uint32_t slot, std::uint32_t) {
        return compareSlotToKey(slot, key, n) < 0;
    });
    int idx = int(it - m_view.begin());
    const bool found = it != m_view.end() && compareSlotToKey(*it, key, n) == 0;
    if (!found && !nearest) return false;
    if (m_view.empty()) return false;
    if (idx >= int(m_view.size())) idx = int(m_view.size()) - 1;
    doScroll([this, idx] {
        setCurrentByIndex(idx);
        m_bof = m_eof = false;
    });
    return found;
}

void TDataSet::SetRangeValues(const QVariantList& start, const QVariantList& end)
{
    checkActive();
    CheckBrowseMode();
    if (m_order.empty()) RaiseError(tr8("Nenhum índice ativo"));
    auto conv = [this](const QVariantList& in) {
        QVariantList out;
        for (int i = 0; i < in.size() && i < int(m_order.size()); ++i) {
            const TFieldDef& d = m_store->defs()[m_order[std::size_t(i)].column];
            out << toCanonical(d.DataType, 0, in[i], d.Name);
        }
        return out;
    };
    m_rangeStart = conv(start);
    m_rangeEnd = conv(end);
    m_hasRange = true;
    m_viewDirty = true;
    First();
}

void TDataSet::ClearRange()
{
    if (!m_hasRange) return;
    m_hasRange = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    m_viewDirty = true;
    if (Active()) First();
}

QVariant TDataSet::ComputeAggregate(const QString& expression) const
{
    const QString e = expression.trimmed();
    const qsizetype open = e.indexOf(QLatin1Char('('));
    if (open <= 0 || !e.endsWith(QLatin1Char(')'))) RaiseError(tr8("Expressão de agregado inválida: %1").arg(expression));
    const QString fn = e.left(open).trimmed().toUpper();
    const QString arg = e.mid(open + 1, e.size() - open - 2).trimmed();
    ensureView();
    if (fn == QLatin1String("COUNT") && arg == QLatin1String("*")) return QVariant(int(m_view.size()));
    const TField* f = FindField(arg);
    if (!f || f->m_kind == fkAggregate) RaiseError(tr8("Expressão de agregado inválida: %1").arg(expression));
    QVariant best;
    long double sum = 0;
    qint64 isum = 0;
    int count = 0;
    const bool intSum = IsIntegerType(f->m_type);
    for (std::uint32_t slot : m_view) {
        const QVariant v = valueAtSlot(*f, int(slot));
        if (!v.isValid()) continue;
        ++count;
        if (fn == QLatin1String("MAX")) {
            if (!best.isValid() || compareValues(f->m_type, v, best, false) > 0) best = v;
        } else if (fn == QLatin1String("MIN")) {
            if (!best.isValid() || compareValues(f->m_type, v, best, false) < 0) best = v;
        } else if (fn == QLatin1String("SUM") || fn == QLatin1String("AVG")) {
            if (intSum) isum += v.toLongLong();
            sum += v.toDouble();
        } else if (fn != QLatin1String("COUNT")) {
            RaiseError(tr8("Expressão de agregado inválida: %1").arg(expression));
        }
    }
    if (fn == QLatin1String("COUNT")) return QVariant(count);
    if (count == 0) return {};
    if (fn == QLatin1String("SUM")) return intSum ? QVariant(qlonglong(isum)) : QVariant(double(sum));
    if (fn == QLatin1String("AVG")) return QVariant(double(sum / count));
    return best;
}

QVariant TDataSet::aggregateFieldValue(const TField& f) const
{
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

void TDataSet::CopyCursorSettingsTo(TDataSet& other) const
{
    other.m_order = m_order;
    other.m_sortedValid = false;
    other.m_filterText = m_filterText;
    other.m_filterOptions = m_filterOptions;
    other.m_filtered = m_filtered;
    other.m_hasRange = m_hasRange;
    other.m_rangeStart = m_rangeStart;
    other.m_rangeEnd = m_rangeEnd;
    other.m_viewDirty = true;
}

void TDataSet::PositionLike(const TDataSet& other)
{
    if (!Active() || !other.Active() || !other.m_hasCurRow) return;
    m_curRow = other.m_curRow;
    m_hasCurRow = true;
    syncPosition();
    m_bof = m_eof = IsEmpty();
}

// ---- Rows for grids --------------------------------------------------------------------------------

int TDataSet::ViewRowCount() const
{
    if (!Active() || !m_store) return 0;
    ensureView();
    return int(m_view.size()) + (m_state == dsInsert ? 1 : 0);
}

int TDataSet::CurrentViewRow() const
{
    if (!Active() || !m_store) return -1;
    ensureView();
    if (m_state == dsInsert) return std::clamp(m_insertViewIndex, 0, int(m_view.size()));
    return m_curIndex;
}

static bool viewRowIsBuffer(const TDataSet& ds, int viewRow)
{
    return (ds.State() == dsInsert || ds.State() == dsEdit) && viewRow == ds.CurrentViewRow();
}

QVariant TDataSet::ViewValue(int viewRow, int fieldIndex) const
{
    if (viewRow < 0 || viewRow >= ViewRowCount()) return {};
    const TField& f = Fields(fieldIndex);
    if (viewRowIsBuffer(*this, viewRow)) return f.AsVariant();
    int idx = viewRow;
    if (m_state == dsInsert && viewRow > CurrentViewRow()) --idx;
    return valueAtSlot(f, int(m_view[std::size_t(idx)]));
}

QString TDataSet::ViewDisplayText(int viewRow, int fieldIndex) const
{
    if (viewRow < 0 || viewRow >= ViewRowCount()) return {};
    const TField& f = Fields(fieldIndex);
    if (viewRowIsBuffer(*this, viewRow)) return f.DisplayText();
    int idx = viewRow;
    if (m_state == dsInsert && viewRow > CurrentViewRow()) --idx;
    auto* self = const_cast<TDataSet*>(this);
    TempRecordGuard g(self->m_useTemp, self->m_state, self->m_tempRecord.slot, self->m_tempRecord.buffer);
    self->m_useTemp = true;
    self->m_tempRecord = {int(m_view[std::size_t(idx)]), nullptr};
    return f.DisplayText();
}

TUpdateStatus TDataSet::ViewUpdateStatus(int viewRow) const
{
    if (viewRow < 0 || viewRow >= ViewRowCount()) return usUnmodified;
    if (m_state == dsInsert && viewRow == CurrentViewRow()) return usInserted;
    int idx = viewRow;
    if (m_state == dsInsert && viewRow > CurrentViewRow()) --idx;
    return m_store->status(m_view[std::size_t(idx)]);
}

TBookmark TDataSet::ViewBookmark(int viewRow) const
{
    if (viewRow < 0 || viewRow >= ViewRowCount()) return {};
    if (m_state == dsInsert && viewRow == CurrentViewRow()) return {};
    int idx = viewRow;
    if (m_state == dsInsert && viewRow > CurrentViewRow()) --idx;
    return {m_store->id(), m_store->rowKey(m_view[std::size_t(idx)])};
}

void TDataSet::MoveToViewRow(int viewRow)
{
    checkActive();
    const TBookmark b = ViewBookmark(viewRow);
    if (b.IsNull()) return;
    if (m_state == dsBrowse && b == GetBookmark()) return;
    CheckBrowseMode();
    if (BookmarkValid(b)) GotoBookmark(b);
}

} // namespace plat
