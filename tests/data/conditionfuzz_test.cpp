// Randomized conditions and field lists, half grammar, half garbage, over a
// small table: nothing crashes, a find either lands on a record that matches
// and that no earlier record from the start beats, or misses with the start
// position current again; a field-list write touches only the current record,
// and nothing at all when it fails. The sanitizer build runs it too.
#include "tablefixture.h"

#include "data/conditiontext.h"

#include <random>

namespace {

constexpr int kInputs = 100000;

const char* const kFields[] = {"名称", "数值", "整数", "标志", "日期", "备注", "无此字段", "", "名", "'名称'"};
const char* const kOperators[] = {">=", "<=", "<>", ">", "<", "=", "＞＝", "＜＝", "＜＞", "＞", "＜", "＝"};
const char* const kValues[] = {"1",          "2",     "-1",  "1.5",  "2.00000005", "abc", "真", "假",
                               "1982-11-15", "0100-01-01", "x", "and", "'",    "'and'", "a=b", ";",
                               "%$%$%$",     " ",     "甲",  "Sand and Co", "'x;y'", "", "1e400", "-"};
const char* const kJoiners[] = {"and", " and ", "  and", "AND", "an", "nd", ";"};
const char* const kGarbage[] = {"'", " ", ";", "=", "＝", "<", ">", "＜", "＞", "a", "n", "d", "and",
                                "%$%$%$", "%$", "\t", "真", "名称", "数值", "1", ".", "-", "e"};

template <typename T, std::size_t N>
QString pick(std::mt19937& rng, const T (&pool)[N])
{
    return QString::fromUtf8(pool[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)]);
}

int roll(std::mt19937& rng, int below)
{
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
            text += pick(rng, kJoiners);
        QString value = pick(rng, kValues);
        if (roll(rng, 4) == 0)
            value = u'\'' + value + u'\'';
        text += blanks(rng) + pick(rng, kFields) + blanks(rng) + pick(rng, kOperators) + blanks(rng) + value +
                blanks(rng);
    }
    return text;
}

QString garbage(std::mt19937& rng)
{
    QString text;
    const int tokens = roll(rng, 16);
    for (int i = 0; i < tokens; ++i) {
        if (roll(rng, 6) == 0)
            text += QChar(char16_t(0x20 + roll(rng, 0xd7ff - 0x20)));  // any code unit short of the surrogates
        else
            text += pick(rng, kGarbage);
    }
    return text;
}

QString mutate(std::mt19937& rng, QString text)
{
    const int edits = roll(rng, 4);
    for (int i = 0; i < edits; ++i) {
        const qsizetype at = text.isEmpty() ? 0 : roll(rng, int(text.size()));
        if (roll(rng, 2) == 0)
            text.insert(at, pick(rng, kGarbage));
        else if (!text.isEmpty())
            text.remove(at, 1);
    }
    return text;
}

QString randomCondition(std::mt19937& rng)
{
    switch (roll(rng, 4)) {
    case 0: return garbage(rng);
    case 1: return mutate(rng, grammarCondition(rng));
    default: return grammarCondition(rng);
    }
}

QString randomList(std::mt19937& rng, bool names)
{
    QString text;
    const int items = roll(rng, 4);
    for (int i = 0; i < items; ++i) {
        if (i > 0)
            text += u';';
        QString item = names ? pick(rng, kFields) : pick(rng, kValues);
        if (roll(rng, 5) == 0)
            item = u'\'' + item + u'\'';
        text += item;
    }
    return roll(rng, 4) == 0 ? mutate(rng, text) : text;
}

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

    void checkText(const QString& condition)
    {
        for (const QString& separator : {u8("and"), u8(";")}) {
            QString text = condition;
            const bool replaced = m_access.protectQuotedSeparators(text, separator);
            ASSERT_EQ(replaced, text != condition) << qPrintable(condition);
            // without '%' no marker can come from the text's own characters
            if (!condition.contains(u'%')) {
                ASSERT_EQ(text.replace(conditiontext::separatorMarker(), separator), condition) << qPrintable(condition);
            }
        }
        QString protectedText = condition;
        m_access.protectQuotedSeparators(protectedText, u8("and"));
        const QStringList sentinel{u8("sentinel")};
        for (const QString& part : protectedText.split(u8("and"))) {
            QStringList pieces = sentinel;
            const int code = m_access.parseConditionPart(part, pieces, u8("and"));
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

    // Thorough: also that no record between the start and the outcome matches.
    void checkFind(std::mt19937& rng, const QString& condition, bool thorough)
    {
        goToRandomPosition(rng);
        const Position before = position();
        Position start = before;  // where the scan starts; before-first means the first record
        if (condition.isEmpty()) {
            m_db.skip();  // find with no condition steps on first
            start = position();
            restore(before);
        }
        QString protectedText = condition;
        m_access.protectQuotedSeparators(protectedText, u8("and"));
        const QStringList parts = condition.isEmpty() ? QStringList() : protectedText.split(u8("and"));

        const bool found = m_access.find(condition);
        const Position end = position();
        const int from = start.beforeFirst ? 1 : start.number;
        const int to = found ? end.number - 1 : m_db.recordCount();
        if (found) {
            ASSERT_FALSE(end.beforeFirst || end.afterLast) << qPrintable(condition);
            ASSERT_GE(end.number, from) << qPrintable(condition);
            ASSERT_TRUE(m_access.recordMatches(parts, u8("and"))) << qPrintable(condition);
        } else {
            ASSERT_EQ(end, start) << qPrintable(condition);
        }
        if (!thorough || start.afterLast)
            return;
        for (int r = from; r <= to; ++r) {
            m_db.goTo(r);
            ASSERT_FALSE(m_access.recordMatches(parts, u8("and"))) << qPrintable(condition) << " at " << r;
        }
        restore(end);
    }

    void checkWrite(std::mt19937& rng)
    {
        const QString names = randomList(rng, true);
        const QString values = randomList(rng, false);
        m_db.goTo(1 + roll(rng, m_db.recordCount()));
        const Position here = position();
        const std::vector<FieldValue::Data> before = snapshot();
        const int count = m_db.recordCount();

        const bool written = m_access.writeFields(names, values);
        ASSERT_EQ(position(), here) << qPrintable(names) << " / " << qPrintable(values);
        ASSERT_EQ(m_db.recordCount(), count) << qPrintable(names) << " / " << qPrintable(values);
        if (!written) {
            ASSERT_EQ(snapshot(), before) << qPrintable(names) << " / " << qPrintable(values);
        }
    }

    int m_fieldNames = 0;
    QStringList m_names;
};

TEST_F(ConditionFuzz, RandomConditionsAndFieldLists)
{
    std::mt19937 rng(20050301);
    for (int i = 0; i < kInputs; ++i) {
        const QString condition = randomCondition(rng);
        ASSERT_NO_FATAL_FAILURE(checkText(condition));
        ASSERT_NO_FATAL_FAILURE(checkFind(rng, condition, i % 4 == 1));
        if (i % 4 == 0) {
            ASSERT_NO_FATAL_FAILURE(checkWrite(rng));
        }
    }
}

}  // namespace
