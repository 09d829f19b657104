/*
 * Implements the Jet query functions (Mid, Left, InStr, Val, CInt, Format, Nz, InList and others)
 * as SQLite functions of a connection, plus the text tools that queries need: finding %macros and
 * :parameters outside quotes and comments, substituting macros and binding values by name.
 * registerJetFunctions installs each function with its arities, optionally replaces like() with
 * Jet's pattern rules, and checks that iif() exists. Each function reads its arguments through
 * textOf, integerArg, numericValue or dateValue and reports failures through jetError, so a
 * failing call makes the statement's step fail with "Function: message". Statement wraps one
 * prepared statement: macros are substituted before preparing, then bind, step and value are used
 * in that order.
 */
#include "cvdb/JetSql.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace jetsql {

namespace {

// ------------------------------------------------------------------ Jet run-time errors

const char* const kUsoInvalidoNulo = "Uso inválido de Nulo";
const char* const kArgumentoInvalido = "Chamada de procedimento ou argumento inválido";
const char* const kTiposIncompativeis = "Tipos incompatíveis";
const char* const kEstouro = "Estouro";

// The message is prefixed with the function's name, e.g. "Mid: Tipos incompatíveis"; SQLite copies
// the text, so the local buffer may go when the function returns.
void jetError(sqlite3_context* ctx, const char* function, const char* message)
{
    const QByteArray text = QByteArray(function) + ": " + message;
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

// ------------------------------------------------------------------ value helpers

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Whole finite numbers below 1e15 print as integers (3.0 gives "3"); others use 15 significant
// digits, so 0.1 gives "0.1", and the upper-casing turns an exponent into the "E+20" form.
QString textOfDouble(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    QString s = QString::number(d, 'g', 15);
    return s.toUpper();   // Jet writes 1E+20
}

// The text Jet would see for a value (numbers in their shortest decimal form).
QString textOf(sqlite3_value* v)
{
    // NULL gives an empty QString; text and any other type are read as the value's UTF-8 bytes.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return textOfDouble(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QString();
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QString::fromUtf8(p, sqlite3_value_bytes(v));
    }
    }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
// this function returns.
void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double d, bool integral)
{
    // The bound keeps the cast inside the int64 range (about 9.22e18); larger whole numbers stay
    // doubles.
    if (integral && std::fabs(d) < 9.2e18)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

// A whole number argument (count, position). Null is Jet's "invalid use of Null".
std::optional<qint64> integerArg(sqlite3_context* ctx, const char* fn, sqlite3_value* v)
{
    // Returns nullopt only after an error has been set, so every caller must return at once.
    // Floats are rounded with nearbyint (half to even in the default mode: 2.5 gives 2), and text
    // is trimmed and parsed, so "3.7" gives 4 and "abc" a type mismatch.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        jetError(ctx, fn, kUsoInvalidoNulo);
        return std::nullopt;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT:
        return qint64(std::nearbyint(sqlite3_value_double(v)));
    default: {
        bool ok = false;
        const double d = textOf(v).trimmed().toDouble(&ok);
        if (!ok) {
            jetError(ctx, fn, kTiposIncompativeis);
            return std::nullopt;
        }
        return qint64(std::nearbyint(d));
    }
    }
}

// Val's reading of a text: blanks, tabs and line feeds are ignored anywhere; a leading
// number (sign, digits, one point, exponent E or D) or &H / &O prefixed integer is taken
// and the rest ignored; no number gives 0.
double valOfText(const QString& raw, bool* integral)
{
    // White space is removed before anything is read, so "1 2 3" reads as 123.
    QString s;
    s.reserve(raw.size());
    for (QChar c : raw)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    *integral = true;
    // For &H and &O, digits are taken until the first one the base does not allow: "&H1G" gives 1
    // and "&O19" gives 1; "&X" is not a prefix and falls through to the decimal reading, which
    // finds no digits and gives 0.
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar k = s[1].toUpper();
        int base = k == u'H' ? 16 : (k == u'O' ? 8 : 0);
        if (base) {
            qint64 n = 0;
            for (int i = 2; i < s.size(); ++i) {
                const int d = s[i].isDigit() ? s[i].digitValue()
                            : (base == 16 && s[i].toUpper() >= u'A' && s[i].toUpper() <= u'F')
                                ? s[i].toUpper().unicode() - 'A' + 10 : -1;
                if (d < 0 || d >= base) break;
                n = n * base + d;
            }
            return double(n);
        }
    }
    int i = 0;
    QString number;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) number += s[i++];
    bool digits = false;
    // The ASCII check keeps digits of other scripts, which isDigit alone accepts, out of the
    // number.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { number += s[i++]; digits = true; }
    if (i < s.size() && s[i] == u'.') {
        number += s[i++];
        *integral = false;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { number += s[i++]; digits = true; }
    }
    // A sign or point without digits ("-", ".", "+.") reads as 0.
    if (!digits) { *integral = true; return 0.0; }
    // An exponent letter is kept only with digits after it: "12E" reads 12 and stays integral,
    // "1.5D2" reads 150.
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) { exp += s[j++]; expDigits = true; }
        if (expDigits) { number += exp; *integral = false; }
    }
    const double d = number.toDouble();
    // A reading that lands on a whole number counts as integral, so "1.50E1" gives 15 and Val
    // returns an integer.
    if (!*integral && d == std::floor(d) && std::fabs(d) < 9e15) *integral = true;
    return d;
}

// A number converted the way CInt / CLng / Format see it: numbers as they are, texts
// that hold a number (point or comma as decimal separator, &H / &O prefixes).
std::optional<double> numericValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return std::nullopt;
    default: break;
    }
    // Text is trimmed first and an empty text is no number; &-prefixed texts go through Val's
    // reading, so "&H" alone gives 0.
    QString s = textOf(v).trimmed();
    if (s.isEmpty()) return std::nullopt;
    if (s.startsWith(u'&')) {
        bool integral = true;
        return valOfText(s, &integral);
    }
    bool ok = false;
    double d = s.toDouble(&ok);
    // A single comma with no point is retried as a decimal comma: "3,5" gives 3.5, while "1,2,3"
    // is not retried and is no number.
    if (!ok && s.count(u',') == 1 && !s.contains(u'.')) {
        s.replace(u',', u'.');
        d = s.toDouble(&ok);
    }
    if (!ok) return std::nullopt;
    return d;
}

// ------------------------------------------------------------------ dates

struct JetDate {
    QDate date;
    QTime time;
    // hasTime records whether a time of day was given; generalDate uses it to choose between date,
    // time and both.
    bool hasTime = false;
};

// Serials count days from this date: 0 is 1899-12-30, 1 is 1899-12-31 and 2.5 is 1900-01-01 12:00.
const QDate kJetEpoch(1899, 12, 30);

std::optional<JetDate> dateFromSerial(double serial)
{
    // Non-finite serials and those beyond ±2958466 give no date.
    if (!std::isfinite(serial) || std::fabs(serial) > 2958466.0) return std::nullopt;
    // floor keeps the fraction non-negative: −0.25 gives day −1 (1899-12-29) with fraction 0.75,
    // i.e. 18:00.
    const double days = std::floor(serial);
    double fraction = serial - days;
    JetDate r;
    r.date = kJetEpoch.addDays(qint64(days));
    const int ms = int(std::llround(fraction * 86400000.0));
    // The clamp keeps a fraction that rounds to a full day at 23:59:59.999 instead of wrapping to
    // midnight of the same date.
    r.time = QTime(0, 0).addMSecs(std::min(ms, 86399999));
    r.hasTime = ms != 0;
    return r;
}

std::optional<JetDate> dateFromText(const QString& raw)
{
    const QString s = raw.trimmed();
    if (s.isEmpty()) return std::nullopt;
    // Formats are tried in order and the first valid one wins; slashed forms read day first, so
    // "05/01/2020" is 5 January. A parsed midnight counts as no time, so "2020-01-05 00:00" is a
    // date only.
    static const char* const dateTimeFormats[] = {
        "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
        "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm",
        "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy HH:mm:ss", "d/M/yyyy H:mm"};
    for (const char* f : dateTimeFormats) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid()) return JetDate{dt.date(), dt.time(), dt.time() != QTime(0, 0)};
    }
    static const char* const dateFormats[] = {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy"};
    for (const char* f : dateFormats) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) return JetDate{d, QTime(0, 0), false};
    }
    static const char* const timeFormats[] = {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"};
    for (const char* f : timeFormats) {
        const QTime t = QTime::fromString(s, QString::fromLatin1(f));
        // A time alone is placed on the serial-0 day with hasTime set, which generalDate prints as
        // the time only.
        if (t.isValid()) return JetDate{kJetEpoch, t, true};
    }
    return std::nullopt;
}

std::optional<JetDate> dateValue(sqlite3_value* v)
{
    // Numbers are read as serial dates and text is parsed; any other type goes through its text.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return dateFromSerial(double(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return dateFromSerial(sqlite3_value_double(v));
    case SQLITE_NULL: return std::nullopt;
    default: return dateFromText(textOf(v));
    }
}

// Month names are indexed by month − 1 and day names by Qt's dayOfWeek − 1, so both day lists
// start on Monday.
const char* const kMesesAbrev[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                   "jul", "ago", "set", "out", "nov", "dez"};
const char* const kMeses[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                              "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
const char* const kDiasAbrev[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
const char* const kDias[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                             "sexta-feira", "sábado", "domingo"};

// Pads to at least two digits: 5 gives "05", 123 stays "123".
QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

// Jet's date format letters: d dd ddd dddd, m mm mmm mmmm (minutes after h), yy yyyy,
// h hh, n nn, s ss; "quoted" and \escaped literals; other characters are copied.
QString formatDate(const JetDate& jd, const QString& fmt)
{
    // Letters are matched without case and in runs, the run's length choosing the form: "dd" gives
    // "05", "dddd" the day's name.
    QString out;
    const QDate& d = jd.date;
    const QTime& t = jd.time;
    bool lastWasHour = false;
    for (int i = 0; i < fmt.size();) {
        const QChar c = fmt[i];
        if (c == u'"') {
            // An unclosed quote copies the rest of the format as literal text.
            const int end = fmt.indexOf(u'"', i + 1);
            out += fmt.mid(i + 1, (end < 0 ? fmt.size() : end) - i - 1);
            i = end < 0 ? fmt.size() : end + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < fmt.size()) { out += fmt[i + 1]; i += 2; continue; }
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < fmt.size() && fmt[i + run].toLower() == lc) ++run;
        switch (lc.unicode()) {
        case 'd':
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += twoDigits(d.day());
            else if (run == 3) out += QString::fromUtf8(kDiasAbrev[d.dayOfWeek() - 1]);
            else out += QString::fromUtf8(kDias[d.dayOfWeek() - 1]);
            lastWasHour = false;
            break;
        case 'm':
            // lastWasHour survives separators, which go to the default case, so in "hh:mm" the
            // "mm" gives minutes, while in "dd/mm" the day resets it and "mm" gives the month.
            if (lastWasHour && run <= 2) {   // minutes right after hours
                out += run == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            } else if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += twoDigits(d.month());
            else if (run == 3) out += QString::fromUtf8(kMesesAbrev[d.month() - 1]);
            else out += QString::fromUtf8(kMeses[d.month() - 1]);
            lastWasHour = false;
            break;
        case 'y':
            // Three or more y's give the four-digit year ("yyy" included); one or two give the
            // last two digits, 2024 giving "24".
            out += run >= 3 ? QString::number(d.year()).rightJustified(4, u'0')
                            : twoDigits(d.year() % 100);
            lastWasHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(t.hour()) : twoDigits(t.hour());
            lastWasHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            lastWasHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(t.second()) : twoDigits(t.second());
            lastWasHour = false;
            break;
        default:
            // Any other character run is copied as it is and leaves lastWasHour unchanged.
            out += QString(run, c);
            break;
        }
        i += run;
    }
    return out;
}

QString generalDate(const JetDate& jd)
{
    // Serial 0.5 gives "12:00:00"; serial 0 has no time and gives "30/12/1899".
    if (jd.date == kJetEpoch && jd.hasTime) return formatDate(jd, QStringLiteral("hh:nn:ss"));
    if (!jd.hasTime) return formatDate(jd, QStringLiteral("dd/mm/yyyy"));
    return formatDate(jd, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
}

// Numeric format sections: 0 and # digit places, '.' decimal point, ',' thousands grouping,
// '%' percent; other characters are copied. Only the first section of "a;b;c" is used, with
// a leading minus sign for negative values.
QString formatNumber(double value, const QString& fmt)
{
    // For "#,##0.00" and 1234.5: digits "#,##0.00", intPart "#,##0" with grouping, one required
    // integer digit and two fraction places, giving "1,234.50".
    QString section = fmt.section(u';', 0, 0);
    const bool negative = value < 0;
    double v = std::fabs(value);
    // A '%' anywhere scales the value first, so "0.00%" with 0.125 gives "12.50%".
    if (section.contains(u'%')) v *= 100.0;
    int firstPlace = -1, lastPlace = -1, point = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // The scan finds the span of placeholders: it starts at the first 0, # or point and ends
        // at the last 0, #, comma or point, commas counting only after a placeholder; text before
        // the span is kept as a prefix and text after it as a suffix.
        if (c == u'0' || c == u'#' || (c == u',' && firstPlace >= 0) || (c == u'.' && point < 0)) {
            if (firstPlace < 0 && c != u',' && c != u'.') firstPlace = i;
            if (c == u'.' ) { point = i; if (firstPlace < 0) firstPlace = i; }
            lastPlace = i;
        }
    }
    // A section without placeholders is returned as literal text, with a minus sign for negative
    // values.
    if (firstPlace < 0) return (negative ? QStringLiteral("-") : QString()) + section;
    const QString digits = section.mid(firstPlace, lastPlace - firstPlace + 1);
    const int pointInDigits = digits.indexOf(u'.');
    const QString intPart = pointInDigits < 0 ? digits : digits.left(pointInDigits);
    const QString fracPart = pointInDigits < 0 ? QString() : digits.mid(pointInDigits + 1);
    const bool grouping = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int minFrac = int(fracPart.count(u'0'));
    const int maxFrac = int(fracPart.count(u'0') + fracPart.count(u'#'));

    // Rounding happens here to the greatest number of decimals; optional '#' places then lose
    // trailing zeros down to the '0' count, so "0.##" with 2.5 gives "2.50" and then "2.5".
    QString number = QString::number(v, 'f', maxFrac);
    QString ip = number.section(u'.', 0, 0);
    QString fp = maxFrac > 0 ? number.section(u'.', 1, 1) : QString();
    while (fp.size() > minFrac && fp.endsWith(u'0')) fp.chop(1);
    // Without a '0' in the integer part a zero integer is dropped: "#.00" with 0.5 gives ".50".
    if (ip == QLatin1String("0") && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(u'0');
    if (grouping && ip.size() > 3) {
        // Commas go in every three digits from the right: "1234567" gives "1,234,567".
        for (int pos = int(ip.size()) - 3; pos > 0; pos -= 3) ip.insert(pos, u',');
    }
    QString body = ip;
    // The point is written when fraction digits remain or are required; a format whose span ends
    // in a point with no places after it keeps the point, so "0." with 3 gives "3.".
    if (!fp.isEmpty() || (pointInDigits >= 0 && minFrac > 0)) body += u'.' + fp;
    else if (pointInDigits >= 0 && fracPart.isEmpty()) body += u'.';
    // "#" with 0 leaves nothing to print and gives "0".
    if (body.isEmpty()) body = QStringLiteral("0");
    QString out = section.left(firstPlace) + body + section.mid(lastPlace + 1);
    // The sign comes from the original value, but a zero (including a negative zero) gets none.
    return negative && v != 0.0 ? u'-' + out : out;
}

bool looksLikeDateFormat(const QString& fmt)
{
    // Any of d, m, y, h, n, s in either case makes the format a date format; "0.00" and "#,##0"
    // contain none.
    for (QChar c : fmt) {
        const QChar l = c.toLower();
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's') return true;
    }
    return false;
}

bool looksLikeIsoDate(const QString& s)
{
    // Only digits at positions 0, 5 and 8 and dashes at 4 and 7 are checked, so "2020-01-05" and
    // "2020-01-05 10:00" both pass.
    return s.size() >= 10 && s[4] == u'-' && s[7] == u'-' && s[0].isDigit() && s[5].isDigit()
        && s[8].isDigit();
}

// ------------------------------------------------------------------ Jet LIKE

bool charMatchesClass(QChar c, const QString& cls)
{
    bool negate = false;
    int i = 0;
    // A leading '!' negates the class; "a-z" is a range compared on case-folded one-character
    // texts, and a '-' that ends the class is a literal.
    if (!cls.isEmpty() && cls[0] == u'!') { negate = true; i = 1; }
    bool hit = false;
    const QString fc = QString(c).toCaseFolded();
    for (; i < cls.size(); ++i) {
        if (i + 2 < cls.size() && cls[i + 1] == u'-') {
            const QString lo = QString(cls[i]).toCaseFolded(), hi = QString(cls[i + 2]).toCaseFolded();
            if (fc >= lo && fc <= hi) hit = true;
            i += 2;
        } else if (QString(cls[i]).toCaseFolded() == fc) {
            hit = true;
        }
    }
    return hit != negate;
}

bool jetLikeMatch(const QString& text, int ti, const QString& pat, int pi)
{
    // * matches any run, ? one character, # one digit, [..] one character of a class, anything
    // else one character compared without case; the whole text must be used, so "A*#" matches
    // "abc1" but not "abc1x".
    while (pi < pat.size()) {
        const QChar p = pat[pi];
        if (p == u'*') {
            while (pi < pat.size() && pat[pi] == u'*') ++pi;
            if (pi == pat.size()) return true;
            for (int k = ti; k <= text.size(); ++k)
                if (jetLikeMatch(text, k, pat, pi)) return true;
            return false;
        }
        if (ti >= text.size()) return false;
        if (p == u'?') { ++ti; ++pi; continue; }
        if (p == u'#') {
            if (!text[ti].isDigit()) return false;
            ++ti; ++pi; continue;
        }
        if (p == u'[') {
            const int close = pat.indexOf(u']', pi + 1);
            // A '[' with no closing ']' is compared as a literal character.
            if (close > pi) {
                if (!charMatchesClass(text[ti], pat.mid(pi + 1, close - pi - 1))) return false;
                ++ti; pi = close + 1; continue;
            }
        }
        if (QString(text[ti]).toCaseFolded() != QString(p).toCaseFolded()) return false;
        ++ti; ++pi;
    }
    return ti == text.size();
}

// ------------------------------------------------------------------ the functions

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The position and length are checked before the text, so Mid(Null, 0) raises an invalid
    // argument instead of giving Null. Mid("abcdef", 3, 2) gives "cd"; a start past the end gives
    // "".
    auto start = integerArg(ctx, "Mid", argv[1]);
    if (!start) return;
    std::optional<qint64> len;
    if (argc > 2) { len = integerArg(ctx, "Mid", argv[2]); if (!len) return; }
    if (*start < 1 || (len && *len < 0)) { jetError(ctx, "Mid", kArgumentoInvalido); return; }
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const QString s = textOf(argv[0]);
    if (*start > s.size()) { resultText(ctx, QString()); return; }
    resultText(ctx, s.mid(int(*start - 1), len ? int(std::min<qint64>(*len, s.size())) : -1));
}

// The UTF-16 length of a text whose bytes decoding and encoding again would give back
// unchanged: well-formed UTF-8 that does not start with a byte order mark (the decoder
// drops one). -1 for any other text.
qint64 unitsIfUnchanged(const unsigned char* p, int n)
{
    // A leading byte order mark counts as changed. The ranges of each lead byte exclude overlong
    // forms (C0, C1, E0 below A0, F0 below 90), surrogates (ED above 9F) and code points above
    // U+10FFFF (F4 above 8F, F5 and up); "é" (C3 A9) counts 1 unit.
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return -1;
    qint64 units = 0;
    // cont tests that byte i exists and lies within lo..hi.
    auto cont = [&](int i, unsigned char lo, unsigned char hi) { return i < n && p[i] >= lo && p[i] <= hi; };
    for (int i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) { ++i; ++units; continue; }
        if (b >= 0xC2 && b <= 0xDF) {
            if (!cont(i + 1, 0x80, 0xBF)) return -1;
            i += 2;
            ++units;
        } else if (b >= 0xE0 && b <= 0xEF) {
            const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
            if (!cont(i + 1, lo, hi) || !cont(i + 2, 0x80, 0xBF)) return -1;
            i += 3;
            ++units;
        } else if (b >= 0xF0 && b <= 0xF4) {
            const unsigned char lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
            if (!cont(i + 1, lo, hi) || !cont(i + 2, 0x80, 0xBF) || !cont(i + 3, 0x80, 0xBF)) return -1;
            i += 4;
            units += 2;   // a surrogate pair
        } else {
            return -1;
        }
    }
    return units;
}

void fnLeftRight(sqlite3_context* ctx, sqlite3_value** argv, bool left)
{
    const char* fn = left ? "Left" : "Right";
    // The count is checked before the text, so Left(Null, -1) raises instead of giving Null.
    auto n = integerArg(ctx, fn, argv[1]);
    if (!n) return;
    if (*n < 0) { jetError(ctx, fn, kArgumentoInvalido); return; }
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // A text that fits is given back as it is, without the round trip through UTF-16
        // (most titles fit their column: a query may cut every row of a CV).
        const auto* p = sqlite3_value_text(argv[0]);
        if (!p) { sqlite3_result_error_nomem(ctx); return; }
        const qint64 units = unitsIfUnchanged(p, sqlite3_value_bytes(argv[0]));
        // sqlite3_result_value hands back the argument untouched when the whole text fits in n
        // UTF-16 units.
        if (units >= 0 && units <= *n) { sqlite3_result_value(ctx, argv[0]); return; }
    }
    // Other values are cut by UTF-16 units of their text form, so Left(12345, 2) gives "12" and
    // Right(3.0, 5) gives "3".
    const QString s = textOf(argv[0]);
    const int count = int(std::min<qint64>(*n, s.size()));
    resultText(ctx, left ? s.left(count) : s.right(count));
}
void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) { fnLeftRight(ctx, argv, true); }
void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) { fnLeftRight(ctx, argv, false); }

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // The count is in UTF-16 units of the text form, so Len(3.0) is 1.
    sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // With three or four arguments the first is the start; a fourth of 0 compares with case, any
    // other value without. The start is checked before Null, so InStr(Null, "a", "b") raises.
    qint64 start = 1;
    int first = 0;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;   // text comparison, as in queries
    if (argc >= 3) {
        auto s = integerArg(ctx, "InStr", argv[0]);
        if (!s) return;
        if (*s < 1) { jetError(ctx, "InStr", kArgumentoInvalido); return; }
        start = *s;
        first = 1;
        if (argc == 4) {
            auto compare = integerArg(ctx, "InStr", argv[3]);
            if (!compare) return;
            cs = *compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
        }
    }
    if (isNull(argv[first]) || isNull(argv[first + 1])) { sqlite3_result_null(ctx); return; }
    const QString s = textOf(argv[first]);
    const QString find = textOf(argv[first + 1]);
    // A start past the text gives 0 and an empty search text gives the start: InStr(2, "abc", "")
    // is 2. Positions are 1-based: InStr("abcb", "B") is 2.
    if (start > s.size()) { sqlite3_result_int64(ctx, 0); return; }
    if (find.isEmpty()) { sqlite3_result_int64(ctx, start); return; }
    const qsizetype pos = s.indexOf(find, qsizetype(start - 1), cs);
    sqlite3_result_int64(ctx, pos < 0 ? 0 : pos + 1);
}

void fnUCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textOf(argv[0]).toUpper());
}

void fnLCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textOf(argv[0]).toLower());
}

// Jet's Trim family removes blanks only (not tabs or line breaks).
void trimSpaces(sqlite3_context* ctx, sqlite3_value** argv, bool leading, bool trailing)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const QString s = textOf(argv[0]);
    int b = 0, e = int(s.size());
    // Only U+0020 is removed; a tab or line break ends the trim.
    if (leading) while (b < e && s[b] == u' ') ++b;
    if (trailing) while (e > b && s[e - 1] == u' ') --e;
    resultText(ctx, s.mid(b, e - b));
}
void fnTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { trimSpaces(ctx, argv, true, true); }
void fnLTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { trimSpaces(ctx, argv, true, false); }
void fnRTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { trimSpaces(ctx, argv, false, true); }

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Numbers pass unchanged and Null raises; text takes Val's reading, so Val("12abc") gives the
    // integer 12 and Val(" 1.5") gives 1.5.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: jetError(ctx, "Val", kUsoInvalidoNulo); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    default: break;
    }
    bool integral = true;
    const double d = valOfText(textOf(argv[0]), &integral);
    resultNumber(ctx, d, integral);
}

void convertInteger(sqlite3_context* ctx, sqlite3_value* v, const char* fn, qint64 lo, qint64 hi)
{
    // Null raises invalid use, a text that holds no number raises type mismatch; CInt("2,5") reads
    // 2.5 and rounds to 2, while CInt(32767.5) rounds to 32768 and raises overflow.
    if (isNull(v)) { jetError(ctx, fn, kUsoInvalidoNulo); return; }
    const auto d = numericValue(v);
    if (!d) { jetError(ctx, fn, kTiposIncompativeis); return; }
    const double r = std::nearbyint(*d);   // round half to even, as Jet does
    if (!std::isfinite(r) || r < double(lo) || r > double(hi)) { jetError(ctx, fn, kEstouro); return; }
    sqlite3_result_int64(ctx, qint64(r));
}
void fnCInt(sqlite3_context* ctx, int, sqlite3_value** argv) { convertInteger(ctx, argv[0], "CInt", -32768, 32767); }
void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    convertInteger(ctx, argv[0], "CLng", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) { jetError(ctx, "CStr", kUsoInvalidoNulo); return; }
    // Null raises; numbers take textOf's form, so CStr(3.0) is "3".
    resultText(ctx, textOf(argv[0]));
}

// A date column of Jet holds no empty text: a CV that has one there has no date.
bool isBlankText(sqlite3_value* v)
{
    // Only text counts; an empty text, or one of blanks and tabs, is blank.
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    const auto* p = sqlite3_value_text(v);
    for (int i = 0, n = sqlite3_value_bytes(v); i < n; ++i)
        if (p[i] != ' ' && p[i] != '\t') return false;
    return true;
}

void datePart(sqlite3_context* ctx, sqlite3_value* v, const char* fn, int part)
{
    // Null and blank text give Null; a value that is not a date raises type mismatch, so
    // Month("05/01/2020") is 1.
    if (isNull(v) || isBlankText(v)) { sqlite3_result_null(ctx); return; }
    const auto d = dateValue(v);
    if (!d) { jetError(ctx, fn, kTiposIncompativeis); return; }
    sqlite3_result_int(ctx, part == 0 ? d->date.year() : part == 1 ? d->date.month() : d->date.day());
}
void fnYear(sqlite3_context* ctx, int, sqlite3_value** argv) { datePart(ctx, argv[0], "Year", 0); }
void fnMonth(sqlite3_context* ctx, int, sqlite3_value** argv) { datePart(ctx, argv[0], "Month", 1); }
void fnDay(sqlite3_context* ctx, int, sqlite3_value** argv) { datePart(ctx, argv[0], "Day", 2); }

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // A missing or Null format means the general form. Named formats are compared trimmed and
    // without case and become patterns before the value is looked at.
    QString fmt = argc > 1 && !isNull(argv[1]) ? textOf(argv[1]) : QString();
    const int type = sqlite3_value_type(argv[0]);
    const QString text = textOf(argv[0]);
    const QString named = fmt.trimmed().toLower();
    if (named == QLatin1String("general date")) fmt.clear();
    else if (named == QLatin1String("long date") || named == QLatin1String("medium date")
             || named == QLatin1String("short date")) fmt = QStringLiteral("dd/mm/yyyy");
    else if (named == QLatin1String("long time") || named == QLatin1String("medium time"))
        fmt = QStringLiteral("hh:nn:ss");
    else if (named == QLatin1String("short time")) fmt = QStringLiteral("hh:nn");
    else if (named == QLatin1String("general number")) fmt.clear();
    else if (named == QLatin1String("fixed")) fmt = QStringLiteral("0.00");
    else if (named == QLatin1String("standard")) fmt = QStringLiteral("#,##0.00");
    else if (named == QLatin1String("percent")) fmt = QStringLiteral("0.00%");
    else if (named == QLatin1String("yes/no") || named == QLatin1String("true/false")
             || named == QLatin1String("on/off")) {
        const auto n = numericValue(argv[0]);
        if (!n) { resultText(ctx, text); return; }
        const bool on = *n != 0.0;
        const char* const words[3][2] = {{"Não", "Sim"}, {"Falso", "Verdadeiro"}, {"Desativado", "Ativado"}};
        // The first letter of the name picks the words: y for yes/no, t for true/false, anything
        // else on/off. A value that is not numeric is returned as its text.
        const int k = named.startsWith(u'y') ? 0 : named.startsWith(u't') ? 1 : 2;
        resultText(ctx, QString::fromUtf8(words[k][on ? 1 : 0]));
        return;
    }

    // Text that starts like an ISO date is never read as a number; with no format it prints as a
    // general date, "2020-01-05" giving "05/01/2020".
    const bool textIsDate = type == SQLITE_TEXT && looksLikeIsoDate(text.trimmed());
    if (fmt.isEmpty()) {
        if (textIsDate) {
            if (const auto d = dateFromText(text)) { resultText(ctx, generalDate(*d)); return; }
        }
        resultText(ctx, text);
        return;
    }
    const auto number = type == SQLITE_TEXT && textIsDate ? std::nullopt : numericValue(argv[0]);
    // Numbers use the pattern, or a date format as a serial; numeric text with a date format is
    // instead parsed as a date text: Format(45000, "dd/mm/yyyy") formats a serial, while
    // Format("45000", "dd/mm/yyyy") is returned unchanged.
    if (number && !(looksLikeDateFormat(fmt) && type == SQLITE_TEXT)) {
        if (looksLikeDateFormat(fmt)) {
            if (const auto d = dateFromSerial(*number)) { resultText(ctx, formatDate(*d, fmt)); return; }
        }
        // Format(1234.5, "#,##0.00") gives "1,234.50".
        resultText(ctx, formatNumber(*number, fmt));
        return;
    }
    if (const auto d = dateFromText(text)) { resultText(ctx, formatDate(*d, fmt)); return; }
    resultText(ctx, text);   // a text that is neither a number nor a date is left alone
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A non-null first argument is returned unchanged; otherwise the second is returned as it is,
    // even when it is Null too.
    if (!isNull(argv[0])) { sqlite3_result_value(ctx, argv[0]); return; }
    if (argc > 1) sqlite3_result_value(ctx, argv[1]);
    else sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);   // a query's Nz(Null) is ""
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0);   // Jet's True is -1
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Local time, written in the form bindParameter uses for QDateTime, so dateFromText reads it
    // back.
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Registered without the deterministic flags, like Now, because the value changes between
    // calls.
    resultText(ctx, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// The list of InList, parsed once per statement (SQLite keeps it with the constant argument).
// Items written as SQLite writes an integer (an optional '-', no leading zero) are kept by
// value, the others by their case-folded text: an integer column, the usual case (lists of
// production numbers as long as the CV), is then tested without making a text per row, and
// the answer is the one the texts would give.
// A list of numbers within a modest span (production numbers are) is kept as bits from its
// smallest number, a row then tested with a shift instead of a hash; a wider one as a set.
struct InListItems {
    QSet<qint64> numbers;               // used when span is 0
    QSet<QString> texts;
    qint64 base = 0;
    quint64 span = 0;                   // bits in use; 0 when the numbers are in the set
    std::vector<quint64> bits;

    // 2^20 bits is at most 16384 words, 128 KiB, per list.
    static constexpr quint64 kMaxSpan = quint64(1) << 20;

    // For {100, 105, 163}: base 100, span 64, one word with bits 0, 5 and 63 set.
    void keepNumbers(const std::vector<qint64>& list)
    {
        // An empty list leaves span 0 and an empty set, so hasNumber is false for every value.
        if (list.empty()) return;
        const auto [lo, hi] = std::minmax_element(list.cbegin(), list.cend());
        const quint64 extent = quint64(*hi) - quint64(*lo);   // exact in 64 bits
        // A span of 2^20 or more goes to the set; span stays 0, which tells hasNumber to use it.
        if (extent >= kMaxSpan) {
            numbers = QSet<qint64>(list.cbegin(), list.cend());
            return;
        }
        base = *lo;
        span = extent + 1;
        bits.assign(std::size_t((span + 63) / 64), 0);
        for (const qint64 n : list) {
            const quint64 off = quint64(n) - quint64(base);
            bits[std::size_t(off >> 6)] |= quint64(1) << (off & 63);
        }
    }

    bool hasNumber(qint64 v) const
    {
        // With base 100, v = 105 gives offset 5, bit 5 of word 0.
        if (span == 0) return numbers.contains(v);
        const quint64 off = quint64(v) - quint64(base);   // below the base wraps past the span
        return off < span && ((bits[std::size_t(off >> 6)] >> (off & 63)) & 1) != 0;
    }
};

std::optional<qint64> canonicalInteger(QStringView t)
{
    // Accepts only what SQLite writes for an int64: an optional '-', 1 to 19 digits, no leading
    // zero, no "-0", within range (toLongLong rejects "9999999999999999999"); "+5" and "007" stay
    // texts.
    const qsizetype sign = !t.isEmpty() && t[0] == u'-' ? 1 : 0;
    const qsizetype digits = t.size() - sign;
    if (digits <= 0 || digits > 19) return std::nullopt;
    if (t[sign] == u'0' && (digits > 1 || sign)) return std::nullopt;   // "007", "-0"
    for (qsizetype i = sign; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

InListItems* parseInList(sqlite3_value* list)
{
    // A Null list gives no numbers and no texts, so nothing is found. The caller owns the object
    // until SQLite is given it as auxdata.
    auto* items = new InListItems;
    if (isNull(list)) return items;
    const QString text = textOf(list);
    std::vector<qint64> numbers;
    // "10, 12,abc, 012" gives numbers {10, 12} and texts {"abc", "012"}; empty items between
    // commas are skipped.
    for (QStringView item : QStringView(text).tokenize(u',')) {
        item = item.trimmed();
        if (item.isEmpty()) continue;
        if (const auto n = canonicalInteger(item)) numbers.push_back(*n);
        else items->texts.insert(item.toString().toCaseFolded());
    }
    items->keepNumbers(numbers);
    return items;
}

void fnInList(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // A list SQLite kept from an earlier row is reused; otherwise it is parsed now.
    auto* items = static_cast<InListItems*>(sqlite3_get_auxdata(ctx, 1));
    const bool kept = items != nullptr;
    if (!kept) items = parseInList(argv[1]);
    bool found;
    // Integer values are tested by value; others are trimmed, folded and tested as a number when
    // canonical, so 12.0 (text "12") and " 12 " match the item 12, while "012" matches only the
    // text item "012".
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        found = items->hasNumber(sqlite3_value_int64(argv[0]));
    } else {
        const QString key = textOf(argv[0]).trimmed().toCaseFolded();
        const auto n = canonicalInteger(key);
        found = n ? items->hasNumber(*n) : items->texts.contains(key);
    }
    sqlite3_result_int(ctx, found ? 1 : 0);
    // SQLite may free it at once when the list is not a constant of the statement.
    if (!kept) sqlite3_set_auxdata(ctx, 1, items, [](void* p) { delete static_cast<InListItems*>(p); });
}

void fnJetLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQLite calls like(pattern, text) for "text LIKE pattern", so argv[0] is the pattern; Null on
    // either side gives Null.
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, jetLikeMatch(textOf(argv[1]), 0, textOf(argv[0]), 0) ? 1 : 0);
}

// ------------------------------------------------------------------ SQL text scanning

// Calls `visit(position, sigil)` for every '%' or ':' that starts a name outside quotes,
// brackets and comments.
template <typename Visit>
void scanSql(const QString& sql, Visit visit)
{
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    // A doubled quote inside a quoted text is an escaped quote, so 'it''s' stays
                    // one string.
                    if (i + 1 < n && sql[i + 1] == c) { ++i; continue; }
                    break;
                }
            }
        } else if (c == u'[') {
            while (i < n && sql[i] != u']') ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            // An unclosed comment runs to the end; for a closed one i lands on the '*' and the
            // loop's ++i steps past the '/'.
            i = end < 0 ? n : end + 1;
        } else if ((c == u'%' || c == u':') && i + 1 < n) {
            const QChar next = sql[i + 1];
            // A '%' right after a letter, digit or '_' is not a macro (as in a%b), a ':' after ':'
            // is not a parameter, and only ':' may take a digit first (":1").
            const bool prevIsName = i > 0 && (sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_');
            const bool startsName = next.isLetter() || next == u'_' || (c == u':' && next.isDigit());
            if (startsName && !(c == u'%' && prevIsName) && !(c == u':' && i > 0 && sql[i - 1] == u':'))
                visit(i, c);
        }
    }
}

int nameEnd(const QString& sql, int from)
{
    // Returns the first position after the run of letters, digits and '_' starting at from.
    int j = from;
    while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_')) ++j;
    return j;
}

QStringList namesWithSigil(const QString& sql, QChar sigil)
{
    // Names come in first-appearance order; repeats differing only in case are dropped, the first
    // spelling kept: ":Id … :ID" gives ["Id"].
    QStringList names;
    QSet<QString> seen;
    scanSql(sql, [&](int pos, QChar c) {
        if (c != sigil) return;
        const QString name = sql.mid(pos + 1, nameEnd(sql, pos + 1) - pos - 1);
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            names << name;
        }
    });
    return names;
}

QString sqliteMessage(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

} // namespace

// ------------------------------------------------------------------ public functions

void registerJetFunctions(sqlite3* db, const Options& options)
{
    using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
    struct Def { const char* name; int nArg; Fn fn; bool deterministic; };
    // Each arity is its own registration, so Mid takes 2 or 3 arguments and InStr 2 to 4.
    const Def defs[] = {
        {"Mid", 2, fnMid, true},     {"Mid", 3, fnMid, true},
        {"Left", 2, fnLeft, true},   {"Right", 2, fnRight, true},
        {"Len", 1, fnLen, true},
        {"InStr", 2, fnInStr, true}, {"InStr", 3, fnInStr, true}, {"InStr", 4, fnInStr, true},
        {"UCase", 1, fnUCase, true}, {"LCase", 1, fnLCase, true},
        {"Trim", 1, fnTrim, true},   {"LTrim", 1, fnLTrim, true}, {"RTrim", 1, fnRTrim, true},
        {"Val", 1, fnVal, true},     {"CInt", 1, fnCInt, true},   {"CLng", 1, fnCLng, true},
        {"CStr", 1, fnCStr, true},
        {"Year", 1, fnYear, true},   {"Month", 1, fnMonth, true}, {"Day", 1, fnDay, true},
        {"Format", 1, fnFormat, true}, {"Format", 2, fnFormat, true},
        {"Nz", 1, fnNz, true},       {"Nz", 2, fnNz, true},
        {"IsNull", 1, fnIsNull, true},
        {"Now", 0, fnNow, false},    {"Date", 0, fnDate, false},
        {"InList", 2, fnInList, true},
    };
    for (const Def& d : defs) {
        // Now and Date are registered without the deterministic flags because their result changes
        // between calls.
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
        // A failure throws, and the functions registered before it stay on the connection.
        if (sqlite3_create_function_v2(db, d.name, d.nArg, flags, nullptr, d.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw JetSqlError(QStringLiteral("Não foi possível registrar a função %1: %2")
                                  .arg(QString::fromLatin1(d.name), sqliteMessage(db)));
    }
    if (options.jetLike) {
        // Replacing like() changes the LIKE operator of this connection.
        if (sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                       nullptr, fnJetLike, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw JetSqlError(QStringLiteral("Não foi possível registrar LIKE: %1").arg(sqliteMessage(db)));
    }
    // IIf is SQLite's own iif(); older libraries lack it.
    sqlite3_stmt* probe = nullptr;
    // Preparing a statement that calls iif() fails when the function is missing; only the
    // preparation's result matters, and the probe is finalised either way.
    const int rc = sqlite3_prepare_v2(db, "SELECT iif(1, 1, 0)", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK)
        throw JetSqlError(QStringLiteral("A biblioteca SQLite não tem a função iif()."));
}

bool isIdentifier(const QString& text)
{
    // Only ASCII letters, '_' and digits after the first character: "Table1" passes, "1Table",
    // "dbo.T" and "" do not, so a macro value cannot carry spaces, quotes or punctuation into the
    // SQL.
    if (text.isEmpty()) return false;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (i > 0 && digit))) return false;
    }
    return true;
}

QStringList macroNames(const QString& sql) { return namesWithSigil(sql, u'%'); }
QStringList parameterNames(const QString& sql) { return namesWithSigil(sql, u':'); }

QString substituteMacros(const QString& sql, const QHash<QString, QString>& values)
{
    // Names are looked up without case.
    QHash<QString, QString> folded;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        folded.insert(it.key().toCaseFolded(), it.value());
    struct Hit { int pos, end; QString value; };
    QList<Hit> hits;
    // Every macro found must have a value that is an identifier, or the call throws before any
    // text changes. "SELECT * FROM %T" with T = CV gives "SELECT * FROM CV".
    scanSql(sql, [&](int pos, QChar c) {
        if (c != u'%') return;
        const int end = nameEnd(sql, pos + 1);
        const QString name = sql.mid(pos + 1, end - pos - 1);
        const auto it = folded.constFind(name.toCaseFolded());
        if (it == folded.cend())
            throw JetSqlError(QStringLiteral("Macro %%1 sem valor").arg(name));
        if (!isIdentifier(it.value()))
            throw JetSqlError(QStringLiteral("Valor inválido para a macro %%1: \"%2\"").arg(name, it.value()));
        hits.append({pos, end, it.value()});
    });
    QString out = sql;
    // Replacing from the last hit backwards keeps the positions of earlier hits valid while
    // lengths change.
    for (auto it = hits.crbegin(); it != hits.crend(); ++it)
        out.replace(it->pos, it->end - it->pos, it->value);
    return out;
}

int bindParameter(sqlite3_stmt* stmt, const QString& name, const QVariant& value)
{
    // The name may be given with or without ':'; it matches the statement's ':', '@' and '$'
    // parameters of that name without case, binding each one, and nameless '?' parameters are
    // skipped.
    const QString wanted = (name.startsWith(u':') ? name.mid(1) : name).toCaseFolded();
    int bound = 0;
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        if (!raw || (raw[0] != ':' && raw[0] != '@' && raw[0] != '$')) continue;
        if (QString::fromUtf8(raw + 1).toCaseFolded() != wanted) continue;
        int rc = SQLITE_OK;
        // Null and invalid values bind NULL; booleans bind Jet's -1 and 0.
        if (value.isNull() || !value.isValid()) {
            rc = sqlite3_bind_null(stmt, i);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, i, value.toBool() ? -1 : 0);
                break;
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
            case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
            case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, i, value.toLongLong());
                break;
            case QMetaType::Double: case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, i, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = value.toByteArray();
                rc = sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            // Dates and date-times are bound as text in forms dateFromText parses back.
            case QMetaType::QDate: {
                const QByteArray t = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
                rc = sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                const QByteArray t = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                rc = sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = value.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        // An error throws; parameters bound earlier in this loop stay bound.
        if (rc != SQLITE_OK)
            throw JetSqlError(QStringLiteral("Erro ao atribuir o parâmetro %1: %2")
                                  .arg(name, sqliteMessage(sqlite3_db_handle(stmt))));
        // Returns how many parameters were bound, 0 when the statement has none of that name.
        ++bound;
    }
    return bound;
}

bool hasParameter(sqlite3_stmt* stmt, const QString& name)
{
    const QString wanted = (name.startsWith(u':') ? name.mid(1) : name).toCaseFolded();
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        // The first character is dropped whatever it is, so any prefix matches.
        if (raw && raw[0] && QString::fromUtf8(raw + 1).toCaseFolded() == wanted) return true;
    }
    return false;
}

QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    // Integers come back as qlonglong, floats as double, NULL as an invalid QVariant, blobs as
    // QByteArray and text decoded from UTF-8.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, column)));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt, column)));
    }
    }
}

// ------------------------------------------------------------------ Statement

Statement::Statement(sqlite3* db, const QString& sql, const QHash<QString, QString>& macros)
    : m_db(db), m_sql(substituteMacros(sql, macros))
{
    // Macros are substituted in the initialiser, so a missing or bad macro value throws before
    // preparation.
    const QByteArray utf8 = m_sql.toUtf8();
    const char* tail = nullptr;
    // The message is read before finalising; m_stmt is left null so the destructor finalises
    // nothing.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK) {
        const QString message = sqliteMessage(db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw JetSqlError(message);
    }
    // A text of only white space or comments prepares without error but gives no statement.
    if (!m_stmt) throw JetSqlError(QStringLiteral("Comando SQL vazio"));
    // Only white space or a single ';' may follow the first statement, so "SELECT 1; SELECT 2" is
    // refused.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw JetSqlError(QStringLiteral("Mais de um comando SQL no mesmo texto"));
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(const QString& name, const QVariant& value)
{
    // Throws when the statement has no parameter of that name; bindIfPresent is the form that
    // allows none.
    if (bindParameter(m_stmt, name, value) == 0)
        throw JetSqlError(QStringLiteral("Parâmetro %1 não encontrado").arg(name));
}

int Statement::bindIfPresent(const QString& name, const QVariant& value)
{
    return bindParameter(m_stmt, name, value);
}

bool Statement::step()
{
    // Returns true while rows come, false at the end; an error resets the statement, with the
    // message read first, so it can run again after the throw.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const QString message = sqliteMessage(m_db);
    sqlite3_reset(m_stmt);
    throw JetSqlError(message);
}

void Statement::reset() { sqlite3_reset(m_stmt); }

int Statement::execute()
{
    // Rows are stepped through and discarded; the count is sqlite3_changes, the rows of the
    // connection's most recent completed INSERT, UPDATE or DELETE.
    while (step()) {}
    return sqlite3_changes(m_db);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(const QString& name) const
{
    // The first column whose name matches without case wins; -1 when none does.
    const QString wanted = name.toCaseFolded();
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).toCaseFolded() == wanted) return i;
    return -1;
}

QVariant Statement::value(int column) const { return columnValue(m_stmt, column); }

QVariant Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    // Unlike value(int), an unknown name throws instead of returning an empty value.
    if (i < 0) throw JetSqlError(QStringLiteral("Campo %1 não encontrado").arg(name));
    return value(i);
}

} // namespace jetsql
