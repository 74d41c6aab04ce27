// The text side of the condition language: quote protection, splitting a
// condition into parts and a part into field and value.
#include "data/conditiontext.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

struct ProtectCase {
    const char* text;
    const char* separator;
    const char* expected;
    bool replaced;
};

TEST(ConditionText, ProtectQuotedSeparators)
{
    const ProtectCase cases[] = {
        {"", "and", "", false},
        {"a=1 and b=2", "and", "a=1 and b=2", false},
        {"套帐名称 ＝'x and y'", "and", "套帐名称 ＝'x %$%$%$ y'", true},
        {"'andand'", "and", "'%$%$%$%$%$%$'", true},
        // two stretches, the joiner between them untouched
        {"a='1and2' and b='3and4'", "and", "a='1%$%$%$2' and b='3%$%$%$4'", true},
        // an unpaired last quote protects nothing
        {"a='x and y", "and", "a='x and y", false},
        {"'and' and 'and", "and", "'%$%$%$' and 'and", true},
        {"and'and'and", "and", "and'%$%$%$'and", true},
        {"''and", "and", "''and", false},
        // case counts
        {"'AND'", "and", "'AND'", false},
        {"'a;b';'c'", ";", "'a%$%$%$b';'c'", true},
        {"a;'b;c;d';e", ";", "a;'b%$%$%$c%$%$%$d';e", true},
        {"'x'", "", "'x'", false},
    };
    for (const ProtectCase& c : cases) {
        QString text = u8(c.text);
        const bool replaced = conditiontext::protectQuotedSeparators(text, u8(c.separator));
        EXPECT_EQ(text, u8(c.expected)) << c.text;
        EXPECT_EQ(replaced, c.replaced) << c.text;
    }
}

struct SplitCase {
    const char* condition;
    QStringList parts;
};

TEST(ConditionText, SplitCondition)
{
    const SplitCase cases[] = {
        {"", {}},
        {"员工编号 = 7", {u8("员工编号 = 7")}},
        {"a=1 and b=2", {u8("a=1 "), u8(" b=2")}},
        {"a=1andb=2", {u8("a=1"), u8("b=2")}},
        {"a=1 AND b=2", {u8("a=1 AND b=2")}},
        // the joiner is found inside words too
        {"名字=Brandon", {u8("名字=Br"), u8("on")}},
        {"a=1and", {u8("a=1"), QString()}},
        {"套帐名称 ＝'Sand and Co'", {u8("套帐名称 ＝'S%$%$%$ %$%$%$ Co'")}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(conditiontext::splitCondition(u8(c.condition)), c.parts) << c.condition;
}

struct PartCase {
    const char* part;
    int code;
    QStringList pieces;
};

TEST(ConditionText, ParseConditionPart)
{
    const QStringList untouched{u8("untouched")};
    const PartCase cases[] = {
        {"员工编号 = 5", 3, {u8("员工编号"), u8("5")}},
        {"员工编号=5", 3, {u8("员工编号"), u8("5")}},
        {"  a\t>  5 ", 1, {u8("a"), u8("5")}},
        {"a<5", 2, {u8("a"), u8("5")}},
        // two-character operators before the one-character ones they hold
        {"a >= 5", 4, {u8("a"), u8("5")}},
        {"a<=5", 5, {u8("a"), u8("5")}},
        {"a<>5", 6, {u8("a"), u8("5")}},
        {"a ＞ 5", 1, {u8("a"), u8("5")}},
        {"a＜5", 2, {u8("a"), u8("5")}},
        {"a＝5", 3, {u8("a"), u8("5")}},
        {"a ＞＝ 5", 4, {u8("a"), u8("5")}},
        {"a＜＝5", 5, {u8("a"), u8("5")}},
        {"a＜＞5", 6, {u8("a"), u8("5")}},
        // the list order decides, not the position in the part
        {"a=1<2", 2, {u8("a=1"), u8("2")}},
        {"a=5＝6", 3, {u8("a"), u8("5＝6")}},
        {"a=>5", 1, {u8("a="), u8("5")}},
        // a part that ends with its operator has the empty value
        {"a=", 3, {u8("a"), QString()}},
        {"a = ", 3, {u8("a"), QString()}},
        // the operator again: three pieces
        {"a=5=6", 3, {u8("a"), u8("5"), u8("6")}},
        {"a==", 3, {u8("a"), QString(), QString()}},
        // marker back to the separator, quotes removed, then trimmed
        {"套帐名称 ＝' x %$%$%$ y '", 3, {u8("套帐名称"), u8("x and y")}},
        {"a = 'it''s'", 3, {u8("a"), u8("its")}},
        {"'a' = 1", 3, {u8("a"), u8("1")}},
        {"abc", 0, untouched},
        {"", 0, untouched},
    };
    for (const PartCase& c : cases) {
        QStringList pieces = untouched;
        EXPECT_EQ(conditiontext::parseConditionPart(u8(c.part), pieces, u8("and")), c.code) << c.part;
        EXPECT_EQ(pieces, c.pieces) << c.part;
    }
}

TEST(ConditionText, MarkerTurnsIntoTheGivenSeparator)
{
    QStringList pieces;
    EXPECT_EQ(conditiontext::parseConditionPart(u8("a=x%$%$%$y"), pieces, u8(";")), 3);
    EXPECT_EQ(pieces, (QStringList{u8("a"), u8("x;y")}));
}

}  // namespace
