/*
 * Checks the department codes, in which every three characters stand for one level, and the tree
 * built from them. The first tests call the code functions on plain strings; the later ones write
 * a real table through the fixture, load it and compare the tree in text form. What ties the parts
 * together is the record position, counted from 1: a name item carries it as its value, and the
 * code list holds that record's code at the position less one. findParentTreeItem relies on this
 * link, so its tree and list have to come from the same load.
 */
#include "tests/personnel/departmentfixture.h"

namespace {

// With the unit "001", the number of repeats is the level of the resulting code.
QString repeated(const char* unit, int times)
{
    return QString::fromLatin1(unit).repeated(times);
}

// Keeps record order and includes codes that no tree shows, since the loader's list has to contain
// those too.
QStringList codesOf(const QList<DepartmentRecord>& records)
{
    QStringList codes;
    for (const DepartmentRecord& r : records)
        codes.append(r.code);
    return codes;
}

}  // namespace

// The level is 0 for an empty code, a length that is no multiple of three, or more than ten
// levels. Parent and number do not depend on a valid level: the parent is the code without its
// last three characters and the number is read from those three. So "0011" gives level 0, parent
// "0" and number 11, while "001a2b" has level 2 but number 0, because "a2b" is not numeric.
TEST(DepartmentCode, LevelsParentsAndNumbers)
{
    struct Case {
        QString code;
        int level;
        QString parent;
        int number;
    };
    const std::vector<Case> cases = {
        {QString(), 0, QString(), 0},
        {QStringLiteral("001"), 1, QString(), 1},
        {QStringLiteral("001999"), 2, QStringLiteral("001"), 999},
        {QStringLiteral("0011"), 0, QStringLiteral("0"), 11},
        {QStringLiteral("001a2b"), 2, QStringLiteral("001"), 0},
        {repeated("001", 10), 10, repeated("001", 9), 1},
        {repeated("001", 11), 0, repeated("001", 10), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(departmentLevel(c.code), c.level);
        EXPECT_EQ(parentDepartmentCode(c.code), c.parent);
        EXPECT_EQ(departmentNumber(c.code), c.number);
    }
    // The number is padded to three digits, so 3 under "001" gives "001003". An empty parent gives
    // a top-level code.
    EXPECT_EQ(childDepartmentCode(QStringLiteral("001"), 3), QStringLiteral("001003"));
    EXPECT_EQ(childDepartmentCode(QString(), 12), QStringLiteral("012"));
    EXPECT_EQ(childDepartmentCode(QString(), 999), QStringLiteral("999"));
}

TEST(DepartmentCode, SmallestFreeNumber)
{
    // Every number a three-digit part can give, 0 excluded.
    QList<int> full;
    for (int n = 1; n <= 999; ++n)
        full.append(n);
    QList<int> allButLast = full;
    allButLast.removeLast();
    struct Case {
        const char* name;
        QList<int> used;
        // 0 reports that no number is free; it cannot be mistaken for a result because the numbers
        // start at 1.
        int expected;
    };
    const std::vector<Case> cases = {
        {"none used", {}, 1},
        {"a gap", {1, 2, 4}, 3},
        {"no gap", {4, 2, 3, 1}, 5},
        {"numbers no code gives are ignored", {0, 1000, -5, 1}, 2},
        {"only 999 left", allButLast, 999},
        {"all taken", full, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(smallestFreeDepartmentNumber(c.used), c.expected);
    }
}

// A department belongs to its own subtree. The comparison is literal: case and blanks count, and
// the prefix need not be a multiple of three long, as "部门" shows.
TEST(DepartmentCode, SubtreeIsAnExactPrefix)
{
    struct Case {
        QString code;
        QString prefix;
        bool inside;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("001"), QStringLiteral("001"), true},
        {QStringLiteral("001002003"), QStringLiteral("001"), true},
        {QStringLiteral("001002003"), QStringLiteral("001002"), true},
        {QStringLiteral("002001"), QStringLiteral("001"), false},
        {QStringLiteral("00"), QStringLiteral("001"), false},
        {QStringLiteral(" 001002"), QStringLiteral("001"), false},
        {QStringLiteral("001 "), QStringLiteral("001 "), true},
        {QStringLiteral("A01"), QStringLiteral("a01"), false},
        {QStringLiteral("部门01"), QStringLiteral("部门"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.code + QStringLiteral(" in ") + c.prefix).toStdString());
        EXPECT_EQ(isInDepartmentSubtree(c.code, c.prefix), c.inside);
    }
}

class DepartmentTreeTest : public DepartmentTest {};

TEST_F(DepartmentTreeTest, LoadsEveryShownDepartmentUnderItsParentInRecordOrder)
{
    struct Case {
        const char* name;
        QList<DepartmentRecord> records;
        // Depth counts from 1, the parent is an item index or -1 at the top, and the value is the
        // record position. Items are numbered with each subtree directly after its root, so
        // "一科/2/0/1" is a second-level item below item 0 that comes from the first record.
        QStringList expected;  // name tree as text/depth/parent/value
    };
    // An orphan and its subtree follow the regular top-level items, even when stored earlier: 孤 is
    // record 2 but comes after 乙, record 4. Records without a valid level get no item yet still
    // use up a position, which is why 乙 has the value 5 in the case with hidden codes.
    const std::vector<Case> cases = {
        {"a child stored before its parent",
         {{QStringLiteral("一科"), QStringLiteral("001002")}, {QStringLiteral("总部"), QStringLiteral("001")}},
         {QStringLiteral("总部/1/-1/2"), QStringLiteral("一科/2/0/1")}},
        {"siblings keep record order, not code order",
         {{QStringLiteral("乙"), QStringLiteral("002")}, {QStringLiteral("甲"), QStringLiteral("001")},
          {QStringLiteral("甲二"), QStringLiteral("001002")}, {QStringLiteral("甲一"), QStringLiteral("001001")}},
         {QStringLiteral("乙/1/-1/1"), QStringLiteral("甲/1/-1/2"), QStringLiteral("甲二/2/1/3"),
          QStringLiteral("甲一/2/1/4")}},
        {"codes no tree shows keep their positions",
         {{QStringLiteral("甲"), QStringLiteral("001")}, {QStringLiteral("四位"), QStringLiteral("0011")},
          {QStringLiteral("空"), QString()}, {QStringLiteral("太长"), repeated("001", 11)},
          {QStringLiteral("乙"), QStringLiteral("002")}, {QStringLiteral("甲一"), QStringLiteral("001001")}},
         {QStringLiteral("甲/1/-1/1"), QStringLiteral("甲一/2/0/6"), QStringLiteral("乙/1/-1/5")}},
        {"two records with one code: children hang under the first",
         {{QStringLiteral("甲"), QStringLiteral("001")}, {QStringLiteral("又甲"), QStringLiteral("001")},
          {QStringLiteral("子"), QStringLiteral("001001")}},
         {QStringLiteral("甲/1/-1/1"), QStringLiteral("子/2/0/3"), QStringLiteral("又甲/1/-1/2")}},
        {"an orphan is shown at the top level with its subtree",
         {{QStringLiteral("甲"), QStringLiteral("001")}, {QStringLiteral("孤"), QStringLiteral("005001")},
          {QStringLiteral("孤子"), QStringLiteral("005001001")}, {QStringLiteral("乙"), QStringLiteral("002")}},
         {QStringLiteral("甲/1/-1/1"), QStringLiteral("乙/1/-1/4"), QStringLiteral("孤/1/-1/2"),
          QStringLiteral("孤子/2/2/3")}},
        {"ten levels",
         {{QStringLiteral("十"), repeated("001", 10)}, {QStringLiteral("九"), repeated("001", 9)},
          {QStringLiteral("一"), QStringLiteral("001")}, {QStringLiteral("二"), repeated("001", 2)},
          {QStringLiteral("三"), repeated("001", 3)}, {QStringLiteral("四"), repeated("001", 4)},
          {QStringLiteral("五"), repeated("001", 5)}, {QStringLiteral("六"), repeated("001", 6)},
          {QStringLiteral("七"), repeated("001", 7)}, {QStringLiteral("八"), repeated("001", 8)}},
         {QStringLiteral("一/1/-1/3"), QStringLiteral("二/2/0/4"), QStringLiteral("三/3/1/5"),
          QStringLiteral("四/4/2/6"), QStringLiteral("五/5/3/7"), QStringLiteral("六/6/4/8"),
          QStringLiteral("七/7/5/9"), QStringLiteral("八/8/6/10"), QStringLiteral("九/9/7/2"),
          QStringLiteral("十/10/8/1")}},
        {"an empty table", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeDepartments(c.records);
        ui::TreeView names;
        ui::TreeView codes;
        // Leftovers from an earlier load; they have to be gone afterwards, also when the table is
        // empty.
        names.addItem(-1, QStringLiteral("上次的"));
        codes.addItem(-1, QStringLiteral("上次的"));
        QStringList list = {QStringLiteral("上次的")};

        // The first flag asks for the code tree to be filled, the last one for the code list.
        loadDepartmentTree(&names, departmentTablePath(), &codes, true, list, true);

        EXPECT_EQ(describeTree(names), c.expected);
        EXPECT_EQ(list, codesOf(c.records));
        // Item i of the code tree holds the code of item i of the name tree.
        ASSERT_EQ(codes.count(), names.count());
        for (int i = 0; i < names.count(); ++i) {
            // Follows the link from item to record: an item with value 5 has its code at list
            // index 4.
            EXPECT_EQ(codes.itemText(i), list.value(names.itemValue(i) - 1)) << i;
            EXPECT_EQ(codes.parentItem(i), names.parentItem(i)) << i;
            EXPECT_EQ(codes.itemValue(i), 0) << i;
        }
        // Only the first item starts out expanded. An empty table has no item 0 to ask about.
        if (names.count() > 0) {
            EXPECT_TRUE(names.isItemExpanded(0));
            EXPECT_TRUE(codes.isItemExpanded(0));
            for (int i = 1; i < names.count(); ++i)
                EXPECT_FALSE(names.isItemExpanded(i)) << i;
        }
        // The table is left current, past its last record.
        EXPECT_EQ(db.currentPath(), QDir::cleanPath(departmentTablePath()));
        EXPECT_TRUE(db.isAfterLast());
        db.close(departmentTablePath());
    }
}

TEST_F(DepartmentTreeTest, FlagsLeaveTheCodeListAndTheCodeTreeAlone)
{
    makeDepartments({{QStringLiteral("甲"), QStringLiteral("001")}, {QStringLiteral("乙"), QStringLiteral("002")}});
    ui::TreeView names;
    ui::TreeView codes;
    codes.addItem(-1, QStringLiteral("留着"));
    // Three entries against two records, so a refill could not go unnoticed by its length.
    const QStringList before = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    QStringList list = before;

    loadDepartmentTree(&names, departmentTablePath(), &codes, false, list, false);

    EXPECT_EQ(describeTree(names), (QStringList{QStringLiteral("甲/1/-1/1"), QStringLiteral("乙/1/-1/2")}));
    EXPECT_EQ(list, before);
    EXPECT_EQ(describeTree(codes), QStringList{QStringLiteral("留着/1/-1/0")});

    // No code tree at all is fine too.
    loadDepartmentTree(&names, departmentTablePath(), nullptr, true, list, true);
    // Still 2, not 4: loading again replaces the items instead of adding to them.
    EXPECT_EQ(names.count(), 2);
    EXPECT_EQ(list, (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
}

TEST_F(DepartmentTreeTest, ATableThatCannotBeOpenedLeavesEverythingEmpty)
{
    // Another table is current: its records must not fill the tree.
    const QString other = gRunDirectory + QStringLiteral("数据库/其他.edb");
    ASSERT_TRUE(db.create(other, departmentFields()));
    ASSERT_TRUE(db.open(other));
    // The code is a valid top-level one, so this record would appear as an item if the loader went
    // on reading whichever table is current. The department table itself is never created in this
    // test.
    ASSERT_TRUE(db.append({FieldValue::text(QStringLiteral("别的表")), FieldValue::text(QStringLiteral("001"))}));

    ui::TreeView names;
    ui::TreeView codes;
    names.addItem(-1, QStringLiteral("上次的"));
    codes.addItem(-1, QStringLiteral("上次的"));
    QStringList list = {QStringLiteral("上次的")};

    loadDepartmentTree(&names, departmentTablePath(), &codes, true, list, true);

    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(codes.count(), 0);
    EXPECT_TRUE(list.isEmpty());
}

// Gives the index of the item under which a code belongs, -1 for the top level, or -2 when the
// parent has no item.
TEST_F(DepartmentTreeTest, FindParentTreeItem)
{
    makeDepartments({{QStringLiteral("甲"), QStringLiteral("001")}, {QStringLiteral("乙"), QStringLiteral("002")},
                     {QStringLiteral("乙一"), QStringLiteral("002001")}, {QStringLiteral("四位"), QStringLiteral("0021")}});
    ui::TreeView names;
    QStringList list;
    // The code tree is not needed for the lookup, but the list is, so only the last flag is set.
    loadDepartmentTree(&names, departmentTablePath(), nullptr, false, list, true);
    ASSERT_EQ(describeTree(names), (QStringList{QStringLiteral("甲/1/-1/1"), QStringLiteral("乙/1/-1/2"),
                                                QStringLiteral("乙一/2/1/3")}));
    struct Case {
        QString code;
        int expected;
    };
    // For "002007" the parent "002" stands at list index 1, hence record 2, and the item with
    // value 2 is item 1. For "0021001" the parent "0021" is found as record 4, but its four
    // characters kept it out of the tree, so no item has the value 4.
    const std::vector<Case> cases = {
        {QStringLiteral("003"), -1},
        {QStringLiteral("002007"), 1},
        {QStringLiteral("002001001"), 2},
        {QStringLiteral("009001"), -2},     // the parent code is in no record
        {QStringLiteral("0021001"), -2},    // its record is in no item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(findParentTreeItem(&names, c.code, list), c.expected);
    }
}
