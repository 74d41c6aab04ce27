// Randomized conditions and field lists, half grammar, half garbage, over a
// small table: nothing crashes, a find lands on the first record from the
// start that a reference matcher of this test accepts, or misses with the
// start position current again; a field-list write leaves every other record
// as it was, and the current one too when it fails. The sanitizer build runs
// it too.
#include "tablefixture.h"

#include "data/conditiontext.h"
#include "data/conversions.h"

#include <algorithm>
#include <random>

namespace {

// Each input goes through the text and find checks, and one in four also through a write check, so
// a full run makes 25000 field-list writes.
constexpr int kInputs = 100000;

QStringList listOf(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// The building blocks, converted once.
struct Pools {
    // Beside the six real names the pool holds an unknown one, an empty one, a mere prefix of a
    // real name and a quoted name, which matches its field once the quotes are removed.
    QStringList fields = listOf({"名称", "数值", "整数", "标志", "日期", "备注", "无此字段", "", "名", "'名称'"});
    QStringList operators = listOf({">=", "<=", "<>", ">", "<", "=", "＞＝", "＜＝", "＜＞", "＞", "＜", "＝"});
    // Several values sit on an edge of the matching rules: 2.00000005 lies within the 1e-7
    // tolerance of 2, "a=b" can make an operator occur twice, and "%$%$%$" is the marker that
    // stands in for a protected joiner.
    QStringList values = listOf({"1", "2", "-1", "1.5", "2.00000005", "abc", "真", "假", "1982-11-15", "0100-01-01",
                                 "x", "and", "'", "'and'", "a=b", ";", "%$%$%$", " ", "甲", "Sand and Co", "'x;y'", "",
                                 "1e400", "-"});
    // Splitting is case-sensitive, so the first three join two clauses. The others leave both in
    // one part, where an operator that both use occurs twice and makes the part ignored.
    QStringList joiners = listOf({"and", " and ", "  and", "AND", "an", "nd", ";"});
    QStringList garbage = listOf({"'", " ", ";", "=", "＝", "<", ">", "＜", "＞", "a", "n", "d", "and", "%$%$%$", "%$",
                                  "\t", "真", "名称", "数值", "1", ".", "-", "e"});
};

const Pools& pools()
{
    static const Pools p;
    return p;
}

const QString& pick(std::mt19937& rng, const QStringList& pool)
{
    // Both ends of the distribution are inclusive, hence the minus one, and the pool must not be
    // empty. The result refers into the pool, which therefore has to outlive it.
    return pool[std::uniform_int_distribution<qsizetype>(0, pool.size() - 1)(rng)];
}

int roll(std::mt19937& rng, int below)
{
    // Gives 0 to below - 1, so below must be at least 1.
    return std::uniform_int_distribution<int>(0, below - 1)(rng);
}

QString blanks(std::mt19937& rng)
{
    return QString(roll(rng, 3), u' ');
}

QString grammarCondition(std::mt19937& rng)
{
    QString text;
    const int parts = 1 + roll(rng, 3);
    for (int i = 0; i < parts; ++i) {
        if (i > 0)
            text += pick(rng, pools().joiners);
        QString value = pick(rng, pools().values);
        // Quoting a value that already has quotes is wanted too: 'and' becomes ''and'', where the
        // quotes pair up as two empty strings and leave the joiner between them unprotected.
        if (roll(rng, 4) == 0)
            value = u'\'' + value + u'\'';
        text += blanks(rng) + pick(rng, pools().fields) + blanks(rng) + pick(rng, pools().operators) + blanks(rng) + value +
                blanks(rng);
    }
    return text;
}

QString garbage(std::mt19937& rng)
{
    QString text;
    // Zero tokens are possible, and the empty condition they give takes the separate path in
    // checkFind.
    const int tokens = roll(rng, 16);
    for (int i = 0; i < tokens; ++i) {
        if (roll(rng, 6) == 0)
            text += QChar(char16_t(0x20 + roll(rng, 0xd7ff - 0x20)));  // any code unit short of the surrogates
        else
            text += pick(rng, pools().garbage);
    }
    return text;
}

QString mutate(std::mt19937& rng, QString text)
{
    const int edits = roll(rng, 4);
    for (int i = 0; i < edits; ++i) {
        // The empty text is handled apart because roll needs a positive bound. An edit can take
        // away one quote of a pair or half of an operator, which gives near misses that the
        // grammar alone would not.
        const qsizetype at = text.isEmpty() ? 0 : roll(rng, int(text.size()));
        if (roll(rng, 2) == 0)
            text.insert(at, pick(rng, pools().garbage));
        else if (!text.isEmpty())
            text.remove(at, 1);
    }
    return text;
}

QString randomCondition(std::mt19937& rng)
{
    // A quarter of the conditions are garbage, a quarter are grammar with up to three edits, and
    // half are left as the grammar built them.
    switch (roll(rng, 4)) {
    case 0: return garbage(rng);
    case 1: return mutate(rng, grammarCondition(rng));
    default: return grammarCondition(rng);
    }
}

QString randomList(std::mt19937& rng, bool names)
{
    QString text;
    // Names and values draw their counts independently, 0 to 3 each before any mutation, so lists
    // with too few and with too many values both turn up.
    const int items = roll(rng, 4);
    for (int i = 0; i < items; ++i) {
        if (i > 0)
            text += u';';
        QString item = names ? pick(rng, pools().fields) : pick(rng, pools().values);
        if (roll(rng, 5) == 0)
            item = u'\'' + item + u'\'';
        text += item;
    }
    return roll(rng, 4) == 0 ? mutate(rng, text) : text;
}

// The condition language read straight from its rules, sharing no code with
// the engine's search: quotes pair up in order and protect the joiner inside
// them, a part is split at the first operator of the operator list that it
// holds, and each field kind compares as the language says. Where the
// language leaves a case open, the program's choice: a part without an
// operator, or on a field the table lacks, never holds.
class ReferenceMatcher {
public:
    explicit ReferenceMatcher(const QString& condition)
    {
        if (condition.isEmpty())
            return;
        for (const QString& text : protect(condition).split(kJoiner))
            m_parts.push_back(parse(text));
    }

    bool matches(TableDatabase& db) const
    {
        // Both tests are needed: all_of is true for an empty list, and an ignored part holds
        // without reading a field, so it would otherwise match off the records.
        if (m_parts.empty() || db.isBeforeFirst() || db.isAfterLast())
            return false;
        return std::all_of(m_parts.begin(), m_parts.end(), [&db](const Clause& part) { return holds(db, part); });
    }

private:
    inline static const QString kJoiner = QStringLiteral("and");
    // A marker typed into a condition is also turned back into the joiner by parse, so S%$%$%$ is
    // compared as Sand.
    inline static const QString kMarker = QStringLiteral("%$%$%$");

    static QString protect(QString text)
    {
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = text.indexOf(u'\'', from);
            const qsizetype close = open < 0 ? -1 : text.indexOf(u'\'', open + 1);
            // A last quote without a partner protects nothing, so a joiner after it still splits
            // the condition.
            if (close < 0)
                return text;
            QString inside = text.mid(open + 1, close - open - 1);
            inside.replace(kJoiner, kMarker);
            text = text.left(open + 1) + inside + text.mid(close);
            // The marker is longer than the joiner, so the next search position comes from the
            // replaced text. For 'and' at position 0 the inside grows from 3 to 6 characters and
            // the search goes on at 0 + 1 + 6 + 1 = 8, just past the closing quote.
            from = open + 1 + inside.size() + 1;
        }
    }

    // One part, split once (splitting it again for every record gives the same).
    struct Clause {
        std::string op;  // empty: the part holds no operator
        bool ignored = false;
        QString field;
        QString value;
    };

    static Clause parse(const QString& part)
    {
        // The order decides the split. Two-character operators come before their own single
        // characters, so ">=" is not taken for ">". The whole ASCII set comes before the
        // full-width one, so "数值 ＞ a=b" is split at "=" and its field becomes "数值 ＞ a".
        static const char16_t* const operators[] = {u">=", u"<=", u"<>", u">", u"<", u"=",
                                                    u"＞＝", u"＜＝", u"＜＞", u"＞", u"＜", u"＝"};
        static const char* const meanings[] = {">=", "<=", "<>", ">", "<", "="};
        Clause parsed;
        for (int i = 0; i < 12; ++i) {
            const QString text = QString::fromUtf16(operators[i]);
            if (!part.contains(text))
                continue;
            // Both widths list their operators in the same order, so the remainder gives the
            // shared meaning: index 8, the full-width form, maps to 2, "<>". Reordering one half
            // would break this.
            parsed.op = meanings[i % 6];
            QStringList pieces = part.split(text);
            parsed.ignored = pieces.size() != 2;  // the operator occurs more than once
            if (!parsed.ignored) {
                // Markers are restored before quotes go, so removing a quote cannot join two
                // fragments into a new marker. Trimming comes last and therefore also drops blanks
                // that stood inside the quotes.
                for (QString& piece : pieces)
                    piece = piece.replace(kMarker, kJoiner).remove(u'\'').trimmed();
                parsed.field = pieces[0];
                parsed.value = pieces[1];
            }
            break;
        }
        return parsed;
    }

    static bool holds(TableDatabase& db, const Clause& part)
    {
        if (part.op.empty())
            return false;
        // This comes before the field lookup, so an ignored part holds even when it mentions a
        // field the table lacks.
        if (part.ignored)
            return true;
        const QString& field = part.field;
        const QString& value = part.value;
        const std::string& o = part.op;
        switch (db.fieldKind(field)) {
        case FieldKind::None:
            return false;
        case FieldKind::Byte:
        case FieldKind::Short:
        case FieldKind::Int:
        case FieldKind::Int64:
        case FieldKind::Float:
        case FieldKind::Double: {
            // Comparisons allow an absolute 1e-7. A stored 2.00000005 against 2 gives about 5e-8,
            // so "=", ">=" and "<=" hold while ">" and "<>" do not.
            const double d = db.readNumber(field) - textToNumber(value);
            if (o == ">") return d > 1e-7;
            if (o == "<") return d < -1e-7;
            if (o == "=") return std::abs(d) <= 1e-7;
            if (o == ">=") return d >= -1e-7;
            if (o == "<=") return d <= 1e-7;
            return std::abs(d) > 1e-7;
        }
        case FieldKind::Bool:
            // The operator plays no part here, so "<>" gives the same answer as "=". A value other
            // than exactly 真, the empty one included, asks for false.
            return db.readBool(field) == (value == QStringLiteral("真"));
        case FieldKind::DateTime: {
            // Both sides are clamped before an exact comparison, so a stored -700000 counts as
            // -657434 and equals the lowest date, just as 3000000 counts as 2958465.
            const double stored = std::clamp(db.readDateTime(field), -657434.0, 2958465.0);
            const double wanted = std::clamp(textToDateTime(value), -657434.0, 2958465.0);
            if (o == ">") return stored > wanted;
            if (o == "<") return stored < wanted;
            if (o == "=") return stored == wanted;
            if (o == ">=") return stored >= wanted;
            if (o == "<=") return stored <= wanted;
            return stored != wanted;
        }
        case FieldKind::Text:
            // Equality has to agree with the operator being "=". With "<=" and equal texts this is
            // true == false, so the part fails: each operator but "=" means "differs".
            return (db.readText(field) == value) == (o == "=");
        case FieldKind::SubroutinePointer:
        case FieldKind::Bytes:
        case FieldKind::Memo:
            return true;
        }
        return false;
    }

    std::vector<Clause> m_parts;
};

// All three members are compared, so ending off the records on the wrong side counts as a
// difference.
struct Position {
    int number;
    bool beforeFirst;
    bool afterLast;
    bool operator==(const Position&) const = default;
};

class ConditionFuzz : public TableFixture {
protected:
    void SetUp() override
    {
        const auto i = [](qint64 v) { return FieldValue::integer(v); };
        const auto d = [](double v) { return FieldValue::number(v); };
        const auto b = [](bool v) { return FieldValue::boolean(v); };
        const auto t = [](DateTime v) { return FieldValue::dateTime(v); };
        const auto memo = FieldValue(FieldKind::Memo, QStringLiteral("m"));
        // The rows mirror the value pool so that random conditions do hit: a number within the
        // tolerance, a text with an operator, an empty text and dates beyond both clamping limits.
        // The quoted text cannot be found with "=", since parsing strips quotes from the value.
        makeTable(QStringLiteral("fuzz.edb"),
                  {{u8("名称"), FieldKind::Text, 20},
                   {u8("数值"), FieldKind::Double, 8},
                   {u8("整数"), FieldKind::Int, 4},
                   {u8("标志"), FieldKind::Bool, 1},
                   {u8("日期"), FieldKind::DateTime, 8},
                   {u8("备注"), FieldKind::Memo, 0}},
                  {
                      {textValue("甲"), d(1), i(1), b(true), t(30270), memo},
                      {textValue("x"), d(2.00000005), i(2), b(false), t(-700000), memo},
                      {textValue("Sand and Co"), d(-1), i(-1), b(true), t(0), memo},
                      {textValue("a=b"), d(1.5), i(0), b(false), t(30270.5), memo},
                      {textValue(""), d(0), i(2), b(false), t(3000000), memo},
                      {textValue("'x;y'"), d(2), i(1), b(true), t(1), memo},
                  });
        m_fieldNames = m_db.fieldCount();
        for (int f = 1; f <= m_fieldNames; ++f)
            m_names.append(m_db.fieldName(f));
    }

    Position position() const { return {m_db.recordNumber(), m_db.isBeforeFirst(), m_db.isAfterLast()}; }

    void goToRandomPosition(std::mt19937& rng)
    {
        const int n = m_db.recordCount();
        const int at = roll(rng, n + 2);  // 0 before-first, n + 1 after-last
        if (at == 0) {
            m_db.first();
            m_db.skip(-1);
        } else if (at > n) {
            m_db.last();
            m_db.skip(1);
        } else {
            m_db.goTo(at);
        }
    }

    // Every field of the current record.
    std::vector<FieldValue::Data> snapshot()
    {
        std::vector<FieldValue::Data> values;
        values.reserve(std::size_t(m_fieldNames));
        for (const QString& name : m_names)
            values.push_back(m_db.read(name).data());
        return values;
    }

    void restore(const Position& p)
    {
        // The two ends are not records that goTo is given, so they are reached by stepping off the
        // first or last record, as in goToRandomPosition.
        if (p.beforeFirst) {
            m_db.first();
            m_db.skip(-1);
        } else if (p.afterLast) {
            m_db.last();
            m_db.skip(1);
        } else {
            m_db.goTo(p.number);
        }
    }

    // The parts that find splits a condition into.
    QStringList partsOf(const QString& condition)
    {
        if (condition.isEmpty())
            return {};
        QString text = condition;
        // Protection edits the text in place and must come before the split, or a quoted "and"
        // would cut its value in two.
        m_access.protectQuotedSeparators(text, QStringLiteral("and"));
        return text.split(QStringLiteral("and"));
    }

    void checkText(const QString& condition, const QStringList& parts)
    {
        for (const QString& separator : {QStringLiteral("and"), QStringLiteral(";")}) {
            QString text = condition;
            const bool replaced = m_access.protectQuotedSeparators(text, separator);
            // The return value must say exactly whether the text changed.
            ASSERT_EQ(replaced, text != condition) << qPrintable(condition);
            // without '%' no marker can come from the text's own characters
            if (!condition.contains(u'%')) {
                ASSERT_EQ(text.replace(conditiontext::separatorMarker(), separator), condition) << qPrintable(condition);
            }
        }
        // The list starts filled so that a part with code 0 can be shown to leave it untouched; an
        // empty list would not reveal that it had been cleared.
        const QStringList sentinel{QStringLiteral("sentinel")};
        for (const QString& part : parts) {
            QStringList pieces = sentinel;
            const int code = m_access.parseConditionPart(part, pieces, QStringLiteral("and"));
            ASSERT_TRUE(code >= 0 && code <= 6) << qPrintable(part);
            if (code == 0) {
                ASSERT_EQ(pieces, sentinel) << qPrintable(part);
                continue;
            }
            ASSERT_GE(pieces.size(), 2) << qPrintable(part);
            for (const QString& piece : pieces) {
                ASSERT_FALSE(piece.contains(u'\'')) << qPrintable(part);
                ASSERT_EQ(piece, piece.trimmed()) << qPrintable(part);
            }
        }
    }

    void checkFind(std::mt19937& rng, const QString& condition)
    {
        goToRandomPosition(rng);
        const Position before = position();
        Position start = before;  // where the scan starts; before-first means the first record
        if (condition.isEmpty()) {
            m_db.skip();  // find with no condition steps on first
            start = position();
        }
        // The first record from the start that the reference accepts, 0 for none.
        const ReferenceMatcher reference(condition);
        int expected = 0;
        // The start record itself is tested, before-first begins at record 1, and after-last skips
        // the loop so that a miss is expected.
        for (int r = start.beforeFirst ? 1 : start.number; !start.afterLast && r <= m_db.recordCount(); ++r) {
            m_db.goTo(r);
            if (reference.matches(m_db)) {
                expected = r;
                break;
            }
        }
        // The scan moved the current record. It goes back to before, not start, because find must
        // make the extra step for an empty condition itself.
        restore(before);

        const bool found = m_access.find(condition);
        const Position end = position();
        ASSERT_EQ(found, expected != 0) << qPrintable(condition) << " expected at " << expected;
        if (found)
            ASSERT_EQ(end, (Position{expected, false, false})) << qPrintable(condition);
        else
            ASSERT_EQ(end, start) << qPrintable(condition);
    }

    // Every field of every record, then the current record again.
    std::vector<std::vector<FieldValue::Data>> everyRecord()
    {
        const Position here = position();
        std::vector<std::vector<FieldValue::Data>> records;
        for (int r = 1; r <= m_db.recordCount(); ++r) {
            m_db.goTo(r);
            records.push_back(snapshot());
        }
        restore(here);
        return records;
    }

    void checkWrite(std::mt19937& rng)
    {
        const QString names = randomList(rng, true);
        const QString values = randomList(rng, false);
        // A write always starts on a real record. Its changes stay in the table for the rest of
        // the run, so later searches work on rewritten data, and the reference reads that same
        // data.
        m_db.goTo(1 + roll(rng, m_db.recordCount()));
        const Position here = position();
        const auto before = everyRecord();

        const bool written = m_access.writeFields(names, values);
        // The position must hold whether the write succeeds or fails.
        ASSERT_EQ(position(), here) << qPrintable(names) << " / " << qPrintable(values);
        const auto after = everyRecord();
        ASSERT_EQ(after.size(), before.size()) << qPrintable(names) << " / " << qPrintable(values);
        for (std::size_t r = 0; r < before.size(); ++r) {
            // Only a successful write excuses the current record from the comparison. The index
            // counts from 0 and record numbers from 1.
            if (written && int(r) + 1 == here.number)
                continue;
            ASSERT_EQ(after[r], before[r]) << qPrintable(names) << " / " << qPrintable(values) << " record " << r + 1;
        }
    }

    int m_fieldNames = 0;
    QStringList m_names;
};

TEST_F(ConditionFuzz, RandomConditionsAndFieldLists)
{
    // The fixed seed makes a failure repeatable with the same build. Another compiler or standard
    // library may draw different inputs, and adding or removing a draw changes all inputs after
    // it.
    std::mt19937 rng(20050301);
    for (int i = 0; i < kInputs; ++i) {
        const QString condition = randomCondition(rng);
        const QStringList parts = partsOf(condition);
        // A failed ASSERT inside a helper returns from that helper alone; this wrapper ends the
        // test at the first bad input.
        ASSERT_NO_FATAL_FAILURE(checkText(condition, parts));
        ASSERT_NO_FATAL_FAILURE(checkFind(rng, condition));
        if (i % 4 == 0) {
            ASSERT_NO_FATAL_FAILURE(checkWrite(rng));
        }
    }
}

}  // namespace
