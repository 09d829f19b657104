/*
 * Compiles a filter text (comparisons, LIKE, IN, IS NULL and AND/OR/NOT over field names and
 * literals) into a tree of nodes once, then tests rows against it by slot. Parser first tokenizes
 * the whole text, then descends by precedence from OR through AND and NOT down to predicates.
 * While parsing it converts each literal to the category of the operand it meets, so evaluation
 * does no type conversion. Value nodes fill a Val, and condition nodes answer with three-valued
 * logic (1 true, 0 false, -1 unknown); a row matches only on 1. Data fields read the row store's
 * columns directly, while calculated and lookup fields ask the dataset for the slot's value.
 */
#include "platform/FilterExpr_p.h"
#include "platform/RowStore_p.h"

#include <QLocale>

#include <cmath>
#include <vector>

namespace plat {

namespace {

// Dates are multiplied by this factor, so date, time and date-time values all compare as integers
// on one millisecond scale.
constexpr std::int64_t kMsPerDay = 86400000;

enum class Cat : std::uint8_t { Null, Num, Text, Bool, Date };

// A value during evaluation. Texts read from the store are views into its arena.
struct Val {
    Cat cat = Cat::Null;
    bool isInt = true;       // Num: integer or double
    std::int64_t i = 0;      // Num (int), Bool, Date (milliseconds, dates at midnight)
    double d = 0;            // Num (double)
    QStringView s;           // Text
    QString owned;           // Text that is not in the store
    double num() const { return isInt ? double(i) : d; }
};

Cat categoryOf(TFieldType t)
{
    // Types in none of these groups map to Null, which parseOperand refuses for a filter field.
    if (IsTextType(t)) return Cat::Text;
    if (IsNumericType(t)) return Cat::Num;
    if (t == ftBoolean) return Cat::Bool;
    if (IsDateTimeType(t)) return Cat::Date;
    return Cat::Null;
}

void valFromCanonical(TFieldType type, const QVariant& v, Val& out)
{
    // Resets the value first, so an invalid (null) variant leaves a Null value and no stale text.
    out = Val();
    if (!v.isValid()) return;
    switch (type) {
    case ftString: case ftMemo:
        out.cat = Cat::Text;
        out.owned = v.toString();
        // s views this Val's own owned text, so any copy of a Val must point s at the copy's
        // owned, as ConstNode and InNode do.
        out.s = out.owned;
        break;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        out.cat = Cat::Num; out.isInt = true; out.i = v.toLongLong(); break;
    case ftFloat: case ftCurrency:
        out.cat = Cat::Num; out.isInt = false; out.d = v.toDouble(); break;
    case ftBoolean: out.cat = Cat::Bool; out.i = v.toBool() ? 1 : 0; break;
    case ftDate: out.cat = Cat::Date; out.i = v.toDate().toJulianDay() * kMsPerDay; break;
    case ftTime: out.cat = Cat::Date; out.i = v.toTime().msecsSinceStartOfDay(); break;
    case ftDateTime: out.cat = Cat::Date; out.i = dateTimeToCell(v.toDateTime()); break;
    // Values of any other type are compared as their text.
    default: out.cat = Cat::Text; out.owned = v.toString(); out.s = out.owned; break;
    }
}

// Everything a node needs to read one row: the dataset for computed fields, its store for data
// columns, and the row's slot.
struct Ctx {
    const TDataSet* ds;
    const TRowStore* store;
    std::uint32_t slot;
};

} // namespace

// Value nodes answer eval and condition nodes (isBool) answer test. A node asked for the other
// kind gets the defaults, which are Null and 0.
struct TFilterExpr::Node {
    virtual ~Node() = default;
    bool isBool = false;
    Cat cat = Cat::Null;                 // value nodes
    const TField* field = nullptr;       // field operands
    virtual void eval(const Ctx&, Val&) const {}
    virtual int test(const Ctx&) const { return 0; }   // 1 true, 0 false, -1 unknown
};

namespace {

using Node = TFilterExpr::Node;
using NodePtr = std::unique_ptr<Node>;

struct ConstNode : Node {
    Val v;
    void eval(const Ctx&, Val& out) const override
    {
        out = v;
        // After the copy, the view still points into v.owned. Pointing it at out.owned keeps it
        // valid for as long as out lives.
        if (v.cat == Cat::Text) out.s = v.owned;   // the copy owns its text
    }
};

struct FieldNode : Node {
    int column = -1;
    TFieldType type = ftUnknown;
    void eval(const Ctx& c, Val& out) const override
    {
        if (column < 0) {  // calculated and lookup fields: computed for the row
            valFromCanonical(type, TDataSetAccess::valueAtSlot(*c.ds, *field, int(c.slot)), out);
            return;
        }
        const Column& col = c.store->column(column);
        // owned is cleared because out may be reused from one row to the next. Text read here is a
        // view into the store's arena instead.
        out.owned.clear();
        if (col.nulls[c.slot]) { out.cat = Cat::Null; return; }
        switch (type) {
        case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
            out.cat = Cat::Num; out.isInt = true; out.i = col.i32[c.slot]; break;
        case ftLargeint: out.cat = Cat::Num; out.isInt = true; out.i = col.i64[c.slot]; break;
        // Currency is stored as a 64-bit integer scaled by 10000, so 12345 in the column reads as
        // 1.2345.
        case ftCurrency: out.cat = Cat::Num; out.isInt = false; out.d = double(col.i64[c.slot]) / 10000.0; break;
        case ftFloat: out.cat = Cat::Num; out.isInt = false; out.d = col.f64[c.slot]; break;
        case ftBoolean: out.cat = Cat::Bool; out.i = col.i32[c.slot] ? 1 : 0; break;
        // The value is widened to 64 bits before the multiplication by 86400000, which would
        // overflow a 32-bit int for any day number above 24.
        case ftDate: out.cat = Cat::Date; out.i = std::int64_t(col.i32[c.slot]) * kMsPerDay; break;
        case ftTime: out.cat = Cat::Date; out.i = col.i32[c.slot]; break;
        case ftDateTime: out.cat = Cat::Date; out.i = col.i64[c.slot]; break;
        case ftString: case ftMemo: out.cat = Cat::Text; out.s = col.textAt(c.slot); break;
        default: out.cat = Cat::Null; break;
        }
    }
};

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

int compareVals(const Val& a, const Val& b, bool ci)
{
    switch (a.cat) {
    case Cat::Num:
        // Two integers compare exactly, and any mix with a double compares as doubles. b is read
        // as having a's category; the parser makes the two categories agree before a comparison
        // runs.
        if (a.isInt && b.isInt) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
        return a.num() < b.num() ? -1 : (a.num() > b.num() ? 1 : 0);
    case Cat::Text: return collateText(a.s, b.s, ci);
    case Cat::Bool: case Cat::Date: return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    default: return 0;
    }
}

bool equalVals(const Val& a, const Val& b, bool ci)
{
    // Text equality has its own routine. Every other category is equal when compareVals gives 0.
    if (a.cat == Cat::Text) return textEquals(a.s, b.s, ci);
    return compareVals(a, b, ci) == 0;
}

struct CompareNode : Node {
    Op op;
    NodePtr l, r;
    bool ci = false;
    int test(const Ctx& c) const override
    {
        Val a, b;
        l->eval(c, a);
        // A null on either side makes the comparison unknown. The right side is not evaluated at
        // all when the left one is null.
        if (a.cat == Cat::Null) return -1;
        r->eval(c, b);
        if (b.cat == Cat::Null) return -1;
        switch (op) {
        case Op::Eq: return equalVals(a, b, ci) ? 1 : 0;
        case Op::Ne: return equalVals(a, b, ci) ? 0 : 1;
        default: break;
        }
        const int k = compareVals(a, b, ci);
        switch (op) {
        case Op::Lt: return k < 0;
        case Op::Gt: return k > 0;
        case Op::Le: return k <= 0;
        case Op::Ge: return k >= 0;
        default: return 0;
        }
    }
};

struct LikeNode : Node {
    NodePtr operand;
    QString pattern;
    bool ci = false;
    bool prefixOnly = false;   // 'abc%'
    QString prefix;
    int test(const Ctx& c) const override
    {
        Val a;
        operand->eval(c, a);
        if (a.cat == Cat::Null) return -1;
        // On a value that is not text, LIKE matches the value's text form. That is the field's
        // canonical text, or for a literal number its QString::number form, e.g. 2.5 becomes
        // "2.5".
        QString tmp;
        QStringView text = a.s;
        if (a.cat != Cat::Text) {
            tmp = operand->field ? canonicalToText(operand->field->DataType(),
                                                   TDataSetAccess::valueAtSlot(*c.ds, *operand->field, int(c.slot)))
                                 : QString::number(a.num());
            text = tmp;
        }
        if (prefixOnly) return text.startsWith(prefix, ci ? Qt::CaseInsensitive : Qt::CaseSensitive) ? 1 : 0;
        return likeMatch(text, pattern, ci) ? 1 : 0;
    }
};

struct InNode : Node {
    NodePtr operand;
    std::vector<Val> values;
    bool ci = false;
    int test(const Ctx& c) const override
    {
        Val a;
        operand->eval(c, a);
        if (a.cat == Cat::Null) return -1;
        bool unknown = false;
        for (const Val& v : values) {
            // A null in the list never matches, but it turns a non-match into unknown: 3 IN (1,
            // NULL) is unknown while 1 IN (1, NULL) is true.
            if (v.cat == Cat::Null) { unknown = true; continue; }
            Val b = v;
            // The copy's view must point at the copy's own text, not at the list entry's.
            if (b.cat == Cat::Text) b.s = v.owned;
            if (equalVals(a, b, ci)) return 1;
        }
        return unknown ? -1 : 0;
    }
};

struct IsNullNode : Node {
    NodePtr operand;
    bool negate = false;
    int test(const Ctx& c) const override
    {
        Val a;
        operand->eval(c, a);
        const bool isNull = a.cat == Cat::Null;
        // IS NULL is never unknown: it answers 1 or 0 even for a null operand, and negate flips
        // the answer for IS NOT NULL.
        return (isNull != negate) ? 1 : 0;
    }
};

struct BoolValueNode : Node {   // a boolean field used as a condition
    NodePtr operand;
    int test(const Ctx& c) const override
    {
        Val a;
        operand->eval(c, a);
        if (a.cat == Cat::Null) return -1;
        return a.i ? 1 : 0;
    }
};

struct AndNode : Node {
    NodePtr l, r;
    int test(const Ctx& c) const override
    {
        // Three-valued AND: a false on either side wins, two trues give true, and any other mix is
        // unknown. The right side is skipped when the left is false.
        const int a = l->test(c);
        if (a == 0) return 0;
        const int b = r->test(c);
        if (b == 0) return 0;
        return (a == 1 && b == 1) ? 1 : -1;
    }
};

struct OrNode : Node {
    NodePtr l, r;
    int test(const Ctx& c) const override
    {
        // Three-valued OR: a true on either side wins, two falses give false, and any other mix is
        // unknown. The right side is skipped when the left is true.
        const int a = l->test(c);
        if (a == 1) return 1;
        const int b = r->test(c);
        if (b == 1) return 1;
        return (a == 0 && b == 0) ? 0 : -1;
    }
};

struct NotNode : Node {
    NodePtr e;
    int test(const Ctx& c) const override
    {
        const int a = e->test(c);
        // Unknown stays unknown, while 1 and 0 swap.
        return a < 0 ? -1 : 1 - a;
    }
};

// ---- Tokenizer and parser ---------------------------------------------------------------------

enum class Tok { End, LParen, RParen, Comma, Op, String, Number, Ident, Minus };

// pos is the character offset in the filter text, reported 1-based in error messages.
struct Token {
    Tok kind = Tok::End;
    QString text;     // operator, string value, number spelling, identifier
    // A name written as [Name] is always a field name: keyword, TRUE, FALSE and NULL checks all
    // skip bracketed tokens.
    bool bracketed = false;
    qsizetype pos = 0;
};

class Parser {
public:
    Parser(const QString& text, const TDataSet& ds, TFilterOptions options)
        : m_text(text), m_ds(ds), m_ci(options & foCaseInsensitive) {}

    NodePtr parse()
    {
        tokenize();
        // Only the End token is present, so the text was empty or blank. A null root makes matches
        // accept every row.
        if (m_toks.size() == 1) return nullptr;   // empty filter
        NodePtr n = parseOr();
        // The whole text must be consumed, so in "a = 1 b" the stray token fails here.
        if (peek().kind != Tok::End) fail(QStringLiteral("texto inesperado '%1'").arg(describe(peek())));
        // A bare boolean field becomes a condition here; any other bare value fails.
        if (!n->isBool) n = asCondition(std::move(n));
        return n;
    }

    [[noreturn]] void fail(const QString& reason) const
    {
        throw EFilterError(QString::fromUtf8("Filtro inválido \"%1\": %2").arg(m_text, reason));
    }

private:
    static bool isKeyword(const Token& t, const char* kw)
    {
        return t.kind == Tok::Ident && !t.bracketed && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    QString describe(const Token& t) const
    {
        if (t.kind == Tok::End) return QStringLiteral("fim do texto");
        if (t.kind == Tok::String) return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        return t.text;
    }
    const Token& peek() const { return m_toks[m_pos]; }
    Token take() { return m_toks[m_pos++]; }

    void tokenize()
    {
        const QString& s = m_text;
        qsizetype i = 0;
        const qsizetype n = s.size();
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) { ++i; continue; }
            Token t;
            t.pos = i;
            if (c == QLatin1Char('(')) { t.kind = Tok::LParen; t.text = c; ++i; }
            else if (c == QLatin1Char(')')) { t.kind = Tok::RParen; t.text = c; ++i; }
            else if (c == QLatin1Char(',')) { t.kind = Tok::Comma; t.text = c; ++i; }
            else if (c == QLatin1Char('-')) { t.kind = Tok::Minus; t.text = c; ++i; }
            else if (c == QLatin1Char('=')) { t.kind = Tok::Op; t.text = c; ++i; }
            else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
                t.kind = Tok::Op;
                t.text = c;
                ++i;
                // <=, >= and <> are read as single tokens; otherwise the operator is a lone =, <
                // or >.
                if (i < n && (s[i] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i] == QLatin1Char('>')))) {
                    t.text += s[i];
                    ++i;
                }
            } else if (c == QLatin1Char('\'')) {
                t.kind = Tok::String;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (s[i] == QLatin1Char('\'')) {
                        // A doubled quote inside a string stands for one quote, so 'd''água' gives
                        // d'água.
                        if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) { t.text += QLatin1Char('\''); i += 2; continue; }
                        ++i;
                        closed = true;
                        break;
                    }
                    t.text += s[i++];
                }
                if (!closed) fail(QStringLiteral("texto entre aspas sem fechamento na posição %1").arg(t.pos + 1));
            } else if (c == QLatin1Char('[')) {
                t.kind = Tok::Ident;
                t.bracketed = true;
                const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
                if (close < 0) fail(QStringLiteral("nome de campo entre colchetes sem fechamento na posição %1").arg(i + 1));
                // A bracketed name may contain spaces or any character except ']'. The spaces
                // around it are trimmed, so "[ Nome ]" names Nome.
                t.text = s.mid(i + 1, close - i - 1).trimmed();
                if (t.text.isEmpty()) fail(QStringLiteral("nome de campo vazio na posição %1").arg(i + 1));
                i = close + 1;
            } else if (c.isDigit()) {
                t.kind = Tok::Number;
                while (i < n && s[i].isDigit()) t.text += s[i++];
                // A dot belongs to the number only when a digit follows it. In "1." the dot is
                // left over and then rejected as an unexpected character.
                if (i < n && s[i] == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit()) {
                    t.text += s[i++];
                    while (i < n && s[i].isDigit()) t.text += s[i++];
                }
                // An exponent is taken only when digits follow the e and its optional sign.
                // Otherwise the e is left behind and the check below rejects it as a letter stuck
                // to the number: "1e5" is one number, while "1e" fails.
                if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
                    qsizetype j = i + 1;
                    if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) ++j;
                    if (j < n && s[j].isDigit()) {
                        t.text += s.mid(i, j - i);
                        i = j;
                        while (i < n && s[i].isDigit()) t.text += s[i++];
                    }
                }
                if (i < n && (s[i].isLetter() || s[i] == QLatin1Char('_')))
                    fail(QStringLiteral("número malformado na posição %1").arg(t.pos + 1));
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                t.kind = Tok::Ident;
                while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i].isMark())) t.text += s[i++];
            } else {
                fail(QStringLiteral("caractere inesperado '%1' na posição %2").arg(c).arg(i + 1));
            }
            m_toks.push_back(t);
        }
        // The End token closes the list, so peek has a token to return once the text runs out.
        Token end;
        end.pos = n;
        m_toks.push_back(end);
    }

    // OR binds loosest, so "a AND b OR c" groups as (a AND b) OR c. A chain of ORs builds a
    // left-deep tree.
    NodePtr parseOr()
    {
        NodePtr l = parseAnd();
        while (isKeyword(peek(), "OR")) {
            take();
            auto n = std::make_unique<OrNode>();
            n->isBool = true;
            n->l = asCondition(std::move(l));
            n->r = asCondition(parseAnd());
            l = std::move(n);
        }
        return l;
    }

    NodePtr parseAnd()
    {
        NodePtr l = parseNot();
        while (isKeyword(peek(), "AND")) {
            take();
            auto n = std::make_unique<AndNode>();
            n->isBool = true;
            n->l = asCondition(std::move(l));
            n->r = asCondition(parseNot());
            l = std::move(n);
        }
        return l;
    }

    // NOT calls itself for its operand, so "NOT NOT x" is accepted.
    NodePtr parseNot()
    {
        if (isKeyword(peek(), "NOT")) {
            take();
            auto n = std::make_unique<NotNode>();
            n->isBool = true;
            n->e = asCondition(parseNot());
            return n;
        }
        return parsePredicate();
    }

    NodePtr asCondition(NodePtr n)
    {
        if (n->isBool) return n;
        // Only a boolean field can stand alone as a condition. TRUE or FALSE on its own is a
        // constant with no field and is refused.
        if (n->cat == Cat::Bool && n->field) {
            auto b = std::make_unique<BoolValueNode>();
            b->isBool = true;
            b->operand = std::move(n);
            return b;
        }
        // fail never returns, so no return statement is needed after it.
        fail(QStringLiteral("condição esperada"));
    }

    NodePtr parsePredicate()
    {
        NodePtr lhs;
        if (peek().kind == Tok::LParen) {
            take();
            lhs = parseOr();
            if (peek().kind != Tok::RParen) fail(QStringLiteral("')' esperado antes de %1").arg(describe(peek())));
            take();
            // A parenthesized condition is complete. A parenthesized value, as in "(Preco) > 3",
            // goes on to the operator checks below.
            if (lhs->isBool) return lhs;
        } else {
            lhs = parseOperand();
        }
        const Token& t = peek();
        if (t.kind == Tok::Op) {
            const QString op = take().text;
            // The right side may be parenthesized but is never a condition, so "a = (b > 1)" fails
            // when ')' is expected.
            NodePtr rhs = parseOperandOrParen();
            return makeCompare(op, std::move(lhs), std::move(rhs));
        }
        if (isKeyword(t, "LIKE")) {
            take();
            NodePtr pat = parseOperandOrParen();
            auto* pc = dynamic_cast<ConstNode*>(pat.get());
            // The pattern must be a quoted literal known at compile time; a field or a number is
            // refused.
            if (!pc || pc->v.cat != Cat::Text) fail(QStringLiteral("LIKE exige um texto entre aspas"));
            // Refuses a NULL literal on the left. A field may still be null in some row, which
            // test then reports as unknown.
            if (lhs->cat == Cat::Null && !lhs->field) fail(QStringLiteral("LIKE sobre valor nulo"));
            auto n = std::make_unique<LikeNode>();
            n->isBool = true;
            n->pattern = pc->v.owned;
            n->ci = m_ci;
            // 'abc%' is by far the most common pattern: test it as a prefix.
            const QString body = n->pattern.left(n->pattern.size() - 1);
            if (n->pattern.endsWith(QLatin1Char('%')) && !body.contains(QLatin1Char('%')) && !body.contains(QLatin1Char('_'))) {
                n->prefixOnly = true;
                n->prefix = body;
            }
            n->operand = std::move(lhs);
            return n;
        }
        if (isKeyword(t, "IN")) {
            take();
            if (peek().kind != Tok::LParen) fail(QStringLiteral("'(' esperado depois de IN"));
            take();
            auto n = std::make_unique<InNode>();
            n->isBool = true;
            n->ci = m_ci;
            for (;;) {
                NodePtr item = parseOperand();
                auto* ic = dynamic_cast<ConstNode*>(item.get());
                if (!ic) fail(QStringLiteral("a lista de IN aceita apenas valores"));
                Val v = ic->v;
                // Each list item is converted once, to the operand's category, so with an integer
                // field "[Idade] IN ('30', 31)" holds two integers.
                convertFor(*lhs, v);
                n->values.push_back(v);
                if (peek().kind == Tok::Comma) { take(); continue; }
                if (peek().kind == Tok::RParen) { take(); break; }
                fail(QStringLiteral("',' ou ')' esperado na lista de IN antes de %1").arg(describe(peek())));
            }
            n->operand = std::move(lhs);
            return n;
        }
        if (isKeyword(t, "IS")) {
            take();
            bool neg = false;
            if (isKeyword(peek(), "NOT")) { take(); neg = true; }
            // Only IS NULL and IS NOT NULL are accepted.
            if (!isKeyword(peek(), "NULL")) fail(QStringLiteral("NULL esperado depois de IS"));
            take();
            auto n = std::make_unique<IsNullNode>();
            n->isBool = true;
            n->negate = neg;
            n->operand = std::move(lhs);
            return n;
        }
        return lhs;   // a value; the caller turns a boolean field into a condition or fails
    }

    NodePtr parseOperandOrParen()
    {
        if (peek().kind == Tok::LParen) {
            take();
            NodePtr n = parseOperandOrParen();
            if (peek().kind != Tok::RParen) fail(QStringLiteral("')' esperado antes de %1").arg(describe(peek())));
            take();
            return n;
        }
        return parseOperand();
    }

    NodePtr parseOperand()
    {
        // The token is consumed whatever it is; anything that is not a value ends in fail below.
        Token t = take();
        auto c = std::make_unique<ConstNode>();
        switch (t.kind) {
        case Tok::String:
            c->cat = Cat::Text;
            c->v.cat = Cat::Text;
            c->v.owned = t.text;
            return c;
        case Tok::Minus: {
            if (peek().kind != Tok::Number) fail(QStringLiteral("número esperado depois de '-'"));
            Token num = take();
            // A minus is accepted only before a number and is folded into it, so "-5" is one
            // constant and "-[Campo]" fails.
            num.text.prepend(QLatin1Char('-'));
            return numberNode(num);
        }
        case Tok::Number:
            return numberNode(t);
        case Tok::Ident: {
            if (!t.bracketed) {
                // TRUE and FALSE are recognised only unbracketed, so a field named [True] can
                // still be used.
                if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
                    || t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                    c->cat = Cat::Bool;
                    c->v.cat = Cat::Bool;
                    c->v.i = t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
                    return c;
                }
                if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                    c->cat = Cat::Null;
                    return c;
                }
                // Reserved words are refused as bare names, so "a = AND" fails at once. A field
                // with such a name must be bracketed, e.g. [In].
                static const char* const reserved[] = {"AND", "OR", "NOT", "LIKE", "IN", "IS"};
                for (const char* r : reserved)
                    if (isKeyword(t, r)) fail(QStringLiteral("valor esperado antes de %1").arg(t.text));
            }
            const TField* f = m_ds.FindField(t.text);
            // Aggregate fields have no value per row and are refused like unknown names.
            if (!f || f->FieldKind() == fkAggregate)
                fail(QString::fromUtf8("campo '%1' não encontrado").arg(t.text));
            const Cat cat = categoryOf(f->DataType());
            if (cat == Cat::Null) fail(QString::fromUtf8("o campo '%1' não pode ser usado em filtros").arg(t.text));
            auto fn = std::make_unique<FieldNode>();
            fn->field = f;
            fn->cat = cat;
            fn->type = f->DataType();
            // Data fields read their store column directly. Other kinds get -1, which makes
            // FieldNode ask the dataset for each row.
            fn->column = (f->FieldKind() == fkData) ? TDataSetAccess::columnOf(*f) : -1;
            return fn;
        }
        default:
            fail(QStringLiteral("valor esperado antes de %1").arg(describe(t)));
        }
    }

    NodePtr numberNode(const Token& t)
    {
        auto c = std::make_unique<ConstNode>();
        c->cat = Cat::Num;
        c->v.cat = Cat::Num;
        c->v.owned = t.text;   // the spelling, for comparisons with text fields
        bool ok = false;
        // Integers that fit in 64 bits stay exact. Anything else, including an integer too large
        // for 64 bits, is read as a double in the C locale, where '.' is the decimal point.
        const qlonglong n = t.text.toLongLong(&ok);
        if (ok) {
            c->v.isInt = true;
            c->v.i = n;
        } else {
            c->v.isInt = false;
            c->v.d = QLocale::c().toDouble(t.text, &ok);
            if (!ok) fail(QStringLiteral("número inválido '%1'").arg(t.text));
        }
        return c;
    }

    // Converts a literal to the category of the operand it is compared with.
    void convertFor(const Node& other, Val& v)
    {
        if (v.cat == Cat::Null) return;
        if (other.field) {
            const TField& f = *other.field;
            const Cat fc = categoryOf(f.DataType());
            // The literal already has the field's category and is used as it is.
            if (fc == v.cat) {
                return;
            }
            if (fc == Cat::Num) {
                // Against a number field, TRUE is 1 and FALSE is 0, and i already holds that
                // value.
                if (v.cat == Cat::Bool) { v.cat = Cat::Num; v.isInt = true; return; }
                // Text and number literals are reparsed from their spelling: first as an integer,
                // then as a double, then as a double with a comma decimal. So '3,5' against a
                // number field becomes 3.5.
                const QString s = v.owned.trimmed();
                bool ok = false;
                const qlonglong n = s.toLongLong(&ok);
                if (ok) { v = Val(); v.cat = Cat::Num; v.isInt = true; v.i = n; return; }
                double d = QLocale::c().toDouble(s, &ok);
                if (!ok) {
                    QString t = s;
                    t.replace(QLatin1Char(','), QLatin1Char('.'));
                    d = QLocale::c().toDouble(t, &ok);
                }
                if (!ok) fail(QString::fromUtf8("'%1' não é um valor válido para o campo '%2'").arg(v.owned, f.FieldName()));
                v = Val(); v.cat = Cat::Num; v.isInt = false; v.d = d;
                return;
            }
            if (fc == Cat::Text) {
                QString s;
                // A number keeps its spelling, so 007 compared with a text field means '007'.
                // Booleans become True or False.
                if (v.cat == Cat::Num) s = v.owned;
                else if (v.cat == Cat::Bool) s = v.i ? QStringLiteral("True") : QStringLiteral("False");
                v = Val();
                v.cat = Cat::Text;
                v.owned = s;
                return;
            }
            // Boolean and date fields: the field's own conversion of the literal.
            QVariant lit = v.cat == Cat::Bool ? QVariant(bool(v.i)) : QVariant(v.owned);
            // A number compared with a boolean field goes in as a double, and the field's
            // toCanonical conversion decides what it means.
            if (v.cat == Cat::Num && fc == Cat::Bool) lit = QVariant(v.isInt ? double(v.i) : v.d);
            try {
                const QVariant canon = toCanonical(f.DataType(), 0, lit, f.FieldName());
                valFromCanonical(f.DataType(), canon, v);
            } catch (const EDatabaseError& e) {
                fail(e.message());
            }
            // A literal the field converts to nothing is refused instead of making every row
            // unknown.
            if (v.cat == Cat::Null) fail(QString::fromUtf8("valor vazio para o campo '%1'").arg(f.FieldName()));
            return;
        }
        // Literal against literal or a computed value.
        if (other.cat == v.cat || other.cat == Cat::Null) return;
        // Without a field, a text literal compared with a number must read as a number, so "5 =
        // '5.0'" compares 5 with 5.0.
        if (other.cat == Cat::Num && v.cat == Cat::Text) {
            bool ok = false;
            const double d = QLocale::c().toDouble(v.owned.trimmed(), &ok);
            if (!ok) fail(QString::fromUtf8("tipos incompatíveis: '%1'").arg(v.owned));
            v = Val(); v.cat = Cat::Num; v.isInt = false; v.d = d;
            return;
        }
        if (other.cat == Cat::Text && v.cat == Cat::Num) {
            const QString s = v.owned;
            v = Val(); v.cat = Cat::Text; v.owned = s;
            return;
        }
        fail(QStringLiteral("tipos incompatíveis na comparação"));
    }

    NodePtr makeCompare(const QString& op, NodePtr l, NodePtr r)
    {
        auto n = std::make_unique<CompareNode>();
        n->isBool = true;
        n->ci = m_ci;
        if (op == QLatin1String("=")) n->op = Op::Eq;
        else if (op == QLatin1String("<>")) n->op = Op::Ne;
        else if (op == QLatin1String("<")) n->op = Op::Lt;
        else if (op == QLatin1String(">")) n->op = Op::Gt;
        else if (op == QLatin1String("<=")) n->op = Op::Le;
        else if (op == QLatin1String(">=")) n->op = Op::Ge;
        else fail(QStringLiteral("operador desconhecido '%1'").arg(op));
        // Constants adapt to the side they meet. With one constant, it takes the other side's
        // category; with two, the right one takes the left's. Two non-constants must already
        // agree.
        auto* lc = dynamic_cast<ConstNode*>(l.get());
        auto* rc = dynamic_cast<ConstNode*>(r.get());
        // lc->cat is updated so that the category check below sees the converted literal.
        if (lc && !rc) { convertFor(*r, lc->v); lc->cat = lc->v.cat; }
        else if (rc && !lc) { convertFor(*l, rc->v); rc->cat = rc->v.cat; }
        else if (lc && rc) { convertFor(*l, rc->v); rc->cat = rc->v.cat; }
        else if (l->cat != r->cat)
            fail(QString::fromUtf8("tipos incompatíveis entre '%1' e '%2'")
                     .arg(l->field ? l->field->FieldName() : QString(), r->field ? r->field->FieldName() : QString()));
        // A NULL literal passes this check, but test then yields unknown for every row. So "x =
        // NULL" matches nothing, unlike "x IS NULL".
        if (l->cat != Cat::Null && r->cat != Cat::Null && l->cat != r->cat)
            fail(QStringLiteral("tipos incompatíveis na comparação"));
        n->l = std::move(l);
        n->r = std::move(r);
        return n;
    }

    // Only a reference to the text is kept. The Parser lives only inside compile, so the text
    // outlives it.
    const QString& m_text;
    const TDataSet& m_ds;
    bool m_ci;
    std::vector<Token> m_toks;
    std::size_t m_pos = 0;
};

} // namespace

TFilterExpr::~TFilterExpr() = default;

std::unique_ptr<TFilterExpr> TFilterExpr::compile(const QString& text, const TDataSet& ds, TFilterOptions options)
{
    std::unique_ptr<TFilterExpr> f(new TFilterExpr);
    Parser p(text, ds, options);
    // A parse error throws EFilterError out of compile, and the unique_ptr frees the half-built
    // filter.
    f->m_root = p.parse();
    return f;
}

bool TFilterExpr::matches(const TDataSet& ds, std::uint32_t slot) const
{
    // A filter compiled from an empty text accepts every row.
    if (!m_root) return true;
    Ctx c{&ds, TDataSetAccess::store(ds), slot};
    // Unknown (-1) counts as no match.
    return m_root->test(c) == 1;
}

// Matches greedily and backtracks to the last %: % takes any run of characters, the empty one
// included, and _ takes exactly one character. On a mismatch after a %, the % takes one more
// character and matching resumes. E.g. 'abxbc' against 'a%bc': b matches and then x fails against
// c, the % grows until x is covered, and 'bc' matches at the end.
bool likeMatch(QStringView text, QStringView pattern, bool ci)
{
    // Case-insensitive comparison folds the case of each character.
    auto eq = [ci](QChar a, QChar b) { return a == b || (ci && a.toCaseFolded() == b.toCaseFolded()); };
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    const qsizetype tn = text.size(), pn = pattern.size();
    while (t < tn) {
        if (p < pn && pattern[p] == QLatin1Char('%')) {
            starP = p++;
            starT = t;
        } else if (p < pn && (pattern[p] == QLatin1Char('_') || eq(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pn && pattern[p] == QLatin1Char('%')) ++p;
    // Any % left at the end of the pattern matches the empty rest, so 'abc' matches 'abc%%'.
    return p == pn;
}

} // namespace plat
