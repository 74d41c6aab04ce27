#include "personnel/departmenttree.h"

#include "state/globals.h"
#include "ui/treeview.h"

#include <QHash>

#include <vector>

QString departmentTablePath(const QString& runDirectory)
{
    return runDirectory + kDepartmentTableFile;
}

QString departmentTablePath()
{
    return departmentTablePath(gRunDirectory);
}

bool selectDepartmentTable(DataAccess& access)
{
    return access.selectTable(departmentTablePath());
}

QList<DepartmentRecord> readDepartmentRecords(DataAccess& access)
{
    QList<DepartmentRecord> records;
    access.first();
    const int n = access.recordCount();
    records.reserve(n);
    for (int k = 0; k < n; ++k) {
        records.append({access.readText(kDepartmentNameField), access.readText(kDepartmentCodeField)});
        access.skip(1);
    }
    return records;
}

int departmentLevel(const QString& code)
{
    const qsizetype length = code.size();
    if (length == 0 || length % kDepartmentCodeStep != 0 || length > kDepartmentCodeStep * kDepartmentMaxLevel)
        return 0;
    return int(length / kDepartmentCodeStep);
}

QString parentDepartmentCode(const QString& code)
{
    return code.size() <= kDepartmentCodeStep ? QString() : code.first(code.size() - kDepartmentCodeStep);
}

int departmentNumber(const QString& code)
{
    if (code.size() < kDepartmentCodeStep)
        return 0;
    int number = 0;
    for (const QChar c : code.last(kDepartmentCodeStep)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

QString childDepartmentCode(const QString& parentCode, int number)
{
    return parentCode + QStringLiteral("%1").arg(number, kDepartmentCodeStep, 10, QLatin1Char('0'));
}

int smallestFreeDepartmentNumber(const QList<int>& used)
{
    std::vector<bool> taken(kDepartmentMaxNumber + 1, false);
    for (const int n : used) {
        if (n >= 1 && n <= kDepartmentMaxNumber)
            taken[size_t(n)] = true;
    }
    for (int n = 1; n <= kDepartmentMaxNumber; ++n) {
        if (!taken[size_t(n)])
            return n;
    }
    return 0;
}

// A prefix of code units: for texts the GBK code page holds this is the
// byte-wise prefix test of their GBK bytes, without encoding every record.
bool isInDepartmentSubtree(const QString& code, const QString& prefix)
{
    return code.startsWith(prefix, Qt::CaseSensitive);
}

int findParentTreeItem(ui::TreeView* tree, const QString& code, const QStringList& codes)
{
    if (code.size() == kDepartmentCodeStep)
        return -1;
    const QString parentCode = parentDepartmentCode(code);
    const int position = int(codes.indexOf(parentCode)) + 1;  // 0: none
    const int count = tree ? tree->count() : 0;
    for (int i = 0; i < count; ++i) {
        if (tree->itemValue(i) == position)
            return i;
    }
    return -2;
}

namespace {

// The shown departments as a forest over record positions (0-based), the
// children of each in the order the level-by-level insertion gives them.
struct DepartmentForest {
    std::vector<int> roots;
    std::vector<std::vector<int>> children;  // per record
};

DepartmentForest buildForest(const QStringList& codes)
{
    const int n = int(codes.size());
    DepartmentForest forest;
    forest.children.resize(size_t(n));
    // The first record of each code: children hang under it.
    QHash<QString, int> firstOfCode;
    firstOfCode.reserve(n);
    for (int k = n - 1; k >= 0; --k)
        firstOfCode.insert(codes[k], k);

    std::vector<std::vector<int>> byLevel(kDepartmentMaxLevel + 1);
    for (int k = 0; k < n; ++k)
        byLevel[size_t(departmentLevel(codes[k]))].push_back(k);

    // Every department of a level is in place before the next level, so a
    // child finds its parent wherever its record stands; siblings keep record
    // order because each is appended as its parent's last child.
    for (int level = 1; level <= kDepartmentMaxLevel; ++level) {
        for (const int k : byLevel[size_t(level)]) {
            const auto parent = level == 1 ? firstOfCode.constEnd()
                                           : firstOfCode.constFind(parentDepartmentCode(codes[k]));
            if (parent == firstOfCode.constEnd())
                forest.roots.push_back(k);  // top level, or an orphan kept visible there
            else
                forest.children[size_t(*parent)].push_back(k);
        }
    }
    return forest;
}

void addSubtree(const DepartmentForest& forest, int record, int parentItem, const QStringList& names,
                const QStringList& codes, ui::TreeView* nameTree, ui::TreeView* codeTree)
{
    const int item = nameTree->addItem(parentItem, names[record], record + 1);
    if (codeTree)
        codeTree->addItem(parentItem, codes[record]);
    for (const int child : forest.children[size_t(record)])
        addSubtree(forest, child, item, names, codes, nameTree, codeTree);
}

}  // namespace

void loadDepartmentTree(ui::TreeView* nameTree, const QString& tablePath, ui::TreeView* codeTree,
                        bool withCodeTree, QStringList& codes, bool wantCodes)
{
    if (gDataAccess) {
        loadDepartmentTree(*gDataAccess, nameTree, tablePath, codeTree, withCodeTree, codes, wantCodes);
    } else {
        DataAccess none;
        loadDepartmentTree(none, nameTree, tablePath, codeTree, withCodeTree, codes, wantCodes);
    }
}

void loadDepartmentTree(DataAccess& access, ui::TreeView* nameTree, const QString& tablePath,
                        ui::TreeView* codeTree, bool withCodeTree, QStringList& codes, bool wantCodes)
{
    if (!withCodeTree)
        codeTree = nullptr;
    // Another table's records must never fill the trees.
    const bool ready = access.openTable(tablePath) && access.selectTable(tablePath);

    if (nameTree)
        nameTree->removeAll();
    if (codeTree)
        codeTree->removeAll();
    if (wantCodes)
        codes.clear();
    if (!ready || !nameTree)
        return;

    QStringList names;
    QStringList loaded;
    for (const DepartmentRecord& record : readDepartmentRecords(access)) {
        names.append(record.name);
        loaded.append(record.code);
    }

    // Items are added in their final pre-order, each one the last of its
    // tree; the result is that of inserting level by level.
    const DepartmentForest forest = buildForest(loaded);
    for (const int root : forest.roots)
        addSubtree(forest, root, -1, names, loaded, nameTree, codeTree);

    if (codeTree)
        codeTree->expandItem(0);
    if (wantCodes)
        codes = loaded;
    nameTree->expandItem(0);
}
