/*
 * Fills a data folder with invented but consistent tables for benchmarks and crash rounds. The run
 * deletes old files, creates the delivered tables, then writes departments, categories, schemes,
 * employees and wages, and commits once at the end. The order matters: each step leaves codes, ids
 * or items in members that later steps pick from. All steps draw from one random generator with a
 * fixed seed, so adding, removing or moving a draw changes the data that follows it. A failing
 * step stores its text in m_error and returns false, which stops the run.
 */
#include "bench/workload.h"

#include "data/deliveredtables.h"
#include "data/tabledatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

namespace {

// The date the ages and seniorities of the workload are counted to.
const QDate kReferenceDate(2006, 1, 1);
// Months count up from January of this year. With 5,000 employees, 300,000 records make 60 months,
// which end in December 2005, just before the reference date.
const int kFirstWageYear = 2001;

const QString kDataFolder = QStringLiteral("数据库");
const QString kWageFile = QStringLiteral("工资2005.edb");
// Ties two steps together: the schemes put an item of this name first, and the wage table stores
// the sum of the other amounts in the column of this name.
const QString kNetPay = QStringLiteral("实发工资");

QStringList words(const char* text)
{
    // The literals are split across source lines and joined by the compiler, so each piece but the
    // last needs its trailing space or two names would fuse.
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const QStringList& topDepartmentNames()
{
    // Built on the first call and shared afterwards, like the other word lists here; a caller that
    // wants to reorder one has to copy it.
    static const QStringList names = words(
        "总经理办公室 财务部 人力资源部 技术研发中心 市场营销部 生产制造部 行政后勤部 采购部 "
        "质量管理部 信息中心 法务部 审计部 国际业务部 工程部 物流部 客户服务部 安全环保部 战略发展部");
    return names;
}

const QStringList& subDepartmentNames()
{
    static const QStringList names = words(
        "综合科 会计科 出纳组 预算科 招聘组 培训科 薪酬福利科 软件开发组 硬件研发组 测试组 "
        "华北销售处 华东销售处 华南销售处 西南销售处 一车间 二车间 三车间 装配班 机修班 仓储科 "
        "车队 食堂 保卫科 文印室 档案室 质检组 计量室 网络组 运维组 项目一组 项目二组 宣传科 "
        "党群工作组 设备科 工艺科 成本核算组 税务组 客户关系组 售后服务组 采购一组 采购二组");
    return names;
}

const QStringList& surnames()
{
    static const QStringList names = words(
        "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 "
        "彭 曾 肖 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 欧阳 司马");
    return names;
}

const QStringList& givenNameCharacters()
{
    static const QStringList names = words(
        "伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀 霞 平 刚 桂 英 华 建 国 文 辉 鑫 "
        "玉 兰 萍 红 宇 浩 凯 婷 雪 琳 晨 晓 东 海 波 斌 宁 峰 飞 鹏 慧 颖 倩 玲 彬 志 新 春 梅");
    return names;
}

const QStringList& cities()
{
    static const QStringList names = words(
        "北京市海淀区 上海市浦东新区 广州市天河区 深圳市南山区 杭州市西湖区 南京市鼓楼区 成都市武侯区 "
        "武汉市洪山区 西安市雁塔区 天津市和平区 重庆市渝中区 长沙市岳麓区 沈阳市和平区 济南市历下区");
    return names;
}

const QStringList& streets()
{
    static const QStringList names = words(
        "中山路 人民路 解放大道 建设路 和平街 友谊路 光明街 学院路 长江路 黄河路 文化路 新华街 胜利路");
    return names;
}

const QStringList& remarks()
{
    static const QStringList names = words(
        "工作认真负责 年度先进个人 试用期已满 已签订劳动合同 借调外单位 技术骨干 兼任工会委员 "
        "持有会计证 外语良好 曾获优秀员工称号");
    return names;
}

// The name goes into the category table and is the key under which the new record ids are kept.
// The employee step looks the ids up by the same texts, so a kind renamed only here would give
// employees the id 0.
struct CategoryKind {
    QString name;
    QStringList values;
};

const std::vector<CategoryKind>& categoryKinds()
{
    static const std::vector<CategoryKind> kinds = {
        {QStringLiteral("学历"), words("小学 初中 高中 中专 技校 大专 本科 硕士研究生 博士研究生 博士后 "
                                       "函授大专 函授本科 自考大专 自考本科 夜大 电大 职高 双学士 "
                                       "在职硕士 MBA")},
        {QStringLiteral("职务"), words("总经理 副总经理 总工程师 总会计师 部门经理 部门副经理 科长 副科长 "
                                       "主管 组长 工程师 助理工程师 技术员 会计 出纳 文员 业务员 操作工 "
                                       "司机 保安")},
        {QStringLiteral("籍贯"), words("北京 天津 河北 山西 内蒙古 辽宁 吉林 黑龙江 上海 江苏 浙江 安徽 "
                                       "福建 江西 山东 河南 湖北 湖南 广东 广西 海南 重庆 四川 贵州 云南 "
                                       "西藏 陕西 甘肃 青海 宁夏 新疆")},
        {QStringLiteral("银行名称"), words("中国工商银行 中国农业银行 中国银行 中国建设银行 交通银行 招商银行 "
                                           "中信银行 光大银行 华夏银行 民生银行 广发银行 平安银行 兴业银行 "
                                           "浦发银行 邮政储蓄银行 北京银行 上海银行 江苏银行 宁波银行 "
                                           "农村信用社")},
    };
    return kinds;
}

const QStringList& schemeNames()
{
    static const QStringList names = words(
        "管理人员工资 技术人员工资 生产工人工资 销售人员工资 临时工工资 退休人员工资 实习生工资 "
        "外派人员工资 计件工资 高管年薪 后勤人员工资 研发人员工资 客服人员工资 司机工资 "
        "返聘人员工资 项目奖金 季度奖金 年终奖 劳务派遣工资 兼职人员工资");
    return names;
}

const QStringList& itemNames()
{
    static const QStringList names = words(
        "基本工资 岗位工资 职务津贴 工龄工资 绩效奖金 加班费 交通补贴 通讯补贴 住房补贴 伙食补贴 "
        "养老保险 医疗保险 失业保险 住房公积金 个人所得税 病事假扣款 独生子女费 夜班津贴 高温补贴 "
        "书报费 出差补助 全勤奖 其他扣款 水电费 技术津贴 误餐补贴 取暖费 工会会费 降温费 计件工资");
    return names;
}

DateTime dayNumber(const QDate& date)
{
    // Days since 30 December 1899: 1 January 1900 becomes 2 and 1 January 2006 becomes 38718.
    return DateTime(QDate(1899, 12, 30).daysTo(date));
}

int fullYears(const QDate& from, const QDate& to)
{
    // The last year counts only once its day is reached: 15 June 1980 to 1 January 2006 gives 26,
    // less one, so 25. A start after the end gives 0.
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return std::max(0, years);
}

// A small 24-bit picture file, head and shoulders on a tinted ground, so the
// photo field holds bytes a picture box can show.
QByteArray photo(std::mt19937& rng)
{
    // The bitmap format pads rows to four bytes and the code below writes no padding. 16 pixels
    // make 48 bytes and need none; 15 would make 45 and need three more.
    const int width = 16;
    const int height = 20;
    const int rowBytes = width * 3;  // already a multiple of 4
    const int imageBytes = rowBytes * height;
    QByteArray file;
    // Both helpers write the lowest byte first, as the format requires. Negative values come out
    // in two's complement, so the height of -20 is stored as EC FF FF FF.
    auto put16 = [&file](int v) { file.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto put32 = [&file](qint64 v) {
        for (int k = 0; k < 4; ++k)
            file.append(char((v >> (8 * k)) & 0xff));
    };
    file.append("BM");
    // The two headers take 14 and 40 bytes and the pixels 48 * 20 = 960, so the file has 1014
    // bytes and its pixels start at byte 54.
    put32(14 + 40 + imageBytes);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(width);
    put32(-height);  // rows stored top first
    put16(1);
    put16(24);
    put32(0);
    put32(imageBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    // The ground stays between 150 and 249 and the cloth between 0 and 119, so the figure stands
    // out whatever is drawn.
    const int groundB = 150 + int(rng() % 100), groundG = 150 + int(rng() % 100), groundR = 150 + int(rng() % 100);
    const int clothB = int(rng() % 120), clothG = int(rng() % 120), clothR = int(rng() % 120);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - 8, dy = y - 7;
            int b = groundB, g = groundG, r = groundR;
            // The head is a disc of radius 4 around column 8, row 7. The shoulders start at row
            // 13, four pixels to either side, and widen by one with each row until they fill the
            // width.
            if (dx * dx + dy * dy <= 16) {
                b = 150; g = 190; r = 235;
            } else if (y >= 13 && std::abs(dx) <= (y - 9)) {
                b = clothB; g = clothG; r = clothR;
            }
            // A 24-bit bitmap stores blue first and red last.
            file.append(char(b)).append(char(g)).append(char(r));
        }
    }
    return file;
}

QString identityNumber(std::mt19937& rng, const QDate& birth)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    // Six digits of region, eight of birth date and three of sequence give the 17 digits the check
    // character is computed from. The region starts at 110101 and stays below 610101, so it keeps
    // its six digits.
    const QString body = QStringLiteral("%1%2%3")
                             .arg(110101 + int(rng() % 500000))
                             .arg(birth.toString(QStringLiteral("yyyyMMdd")))
                             .arg(int(rng() % 1000), 3, 10, QLatin1Char('0'));
    int sum = 0;
    for (int k = 0; k < 17; ++k)
        sum += (body.at(k).unicode() - '0') * weights[k];
    // The weighted sum modulo 11 picks the check character: remainder 0 gives 1, remainder 2 gives
    // X.
    return body + QLatin1Char(checks[sum % 11]);
}

// Returned as text because leading zeros are kept.
QString digits(std::mt19937& rng, int count)
{
    QString text;
    text.reserve(count);
    for (int k = 0; k < count; ++k)
        text.append(QLatin1Char(char('0' + rng() % 10)));
    return text;
}

// Both versions of pick() take the remainder by the list's size, so the list must not be empty;
// callers with a list that may be empty test it first.
template <typename T>
const T& pick(std::mt19937& rng, const std::vector<T>& from)
{
    return from[rng() % from.size()];
}

QString pick(std::mt19937& rng, const QStringList& from)
{
    return from.at(int(rng() % from.size()));
}

// Serves a single run: the collected lists start empty and are not cleared. One database object is
// used throughout, and append() writes to the table opened last, so each step opens its table
// before adding records.
class Layout {
public:
    Layout(const QString& dataFolder, const WorkloadSize& size)
        : m_folder(dataFolder), m_size(size), m_rng(20050101u)
    {
    }

    bool run(QString* error);

private:
    // Children are held as indexes into the list of all departments, since pointers would dangle
    // when that list grows.
    struct Department {
        QString code;
        int level = 1;
        int childCount = 0;
        std::vector<int> children;
    };
    // The scheme counts from 1, while the number is unique across all schemes.
    struct Item {
        int scheme = 0;
        int number = 0;
        QString name;
        double initialValue = 0;
    };

    QString path(const QString& fileName) const { return QDir(m_folder).filePath(fileName); }
    // Returns false so that a failed call can be turned into a stored error and a result in one
    // expression.
    bool fail(const QString& text)
    {
        m_error = text;
        return false;
    }
    bool open(const QString& fileName)
    {
        return m_db.open(path(fileName)) || fail(m_db.lastError());
    }
    bool append(const std::vector<FieldValue>& values) { return m_db.append(values) || fail(m_db.lastError()); }

    bool removeOldFiles();
    bool layOutDepartments();
    bool layOutCategories();
    bool layOutSchemes();
    bool layOutEmployees();
    bool layOutWages();

    QString m_folder;
    WorkloadSize m_size;
    std::mt19937 m_rng;
    TableDatabase m_db;
    QString m_error;

    // Lists handed from one step to the next: department codes, category record ids by kind, the
    // items of all schemes, and the scheme of each employee, where employee number e is at index e
    // - 1.
    std::vector<QString> m_departmentCodes;
    std::map<QString, std::vector<qint64>> m_categoryIds;
    std::vector<Item> m_items;
    std::vector<int> m_employeeSchemes;
};

bool Layout::removeOldFiles()
{
    // The wage table is added by hand, because the wage step creates it and not
    // createDeliveredTables().
    QStringList names{kWageFile};
    for (const TableLayout& table : deliveredTableLayouts())
        names.append(table.fileName);
    for (const QString& name : names) {
        // The side files go as well: SQLite could take a journal left beside a new database of the
        // same name for its own and play it back. Files that do not exist are passed over.
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString file = path(name + suffix);
            if (QFile::exists(file) && !QFile::remove(file))
                return fail(QStringLiteral("无法删除旧文件：") + file);
        }
    }
    return true;
}

bool Layout::layOutDepartments()
{
    const int wanted = std::max(0, m_size.departments);
    // At most ten levels of three digits each, so a code has no more than 30 characters.
    const int levels = std::clamp(m_size.departmentLevels, 1, 10);
    std::vector<Department> all;
    std::vector<int> topLevel;
    auto add = [&](int parent) {
        Department d;
        if (parent < 0) {
            d.code = QStringLiteral("%1").arg(int(topLevel.size()) + 1, 3, 10, QLatin1Char('0'));
            topLevel.push_back(int(all.size()));
        } else {
            // This reference points into the list that grows below, so it must not be used after
            // the push_back.
            Department& p = all[parent];
            // A child's code is its parent's code and its own three-digit place: the second child
            // of 001 is 001002.
            d.code = p.code + QStringLiteral("%1").arg(++p.childCount, 3, 10, QLatin1Char('0'));
            d.level = p.level + 1;
            p.children.push_back(int(all.size()));
        }
        all.push_back(d);
    };
    // A chain to the deepest level first, so every level is present.
    for (int level = 1; level <= levels && int(all.size()) < wanted; ++level)
        add(level == 1 ? -1 : int(all.size()) - 1);
    // About one department in forty is a top one: 300 give 7 and 30 give 1. The upper bound of 999
    // is what three digits can number.
    const int topCount = std::clamp(wanted / 40, 1, 999);
    while (int(topLevel.size()) < topCount && int(all.size()) < wanted)
        add(-1);
    while (int(all.size()) < wanted) {
        // The list is not empty here, since the chain above has added at least one department when
        // any is wanted. A parent on the deepest level or with 999 children is rejected and
        // another drawn.
        const int parent = int(m_rng() % all.size());
        if (all[parent].level < levels && all[parent].childCount < 999)
            add(parent);
        else if (levels == 1 && int(topLevel.size()) < 999)
            add(-1);
        else if (levels == 1)
            break;
    }

    if (!open(QStringLiteral("部门信息.edb")))
        return false;
    // Records in tree pre-order, as the department editor writes them.
    std::vector<int> stack(topLevel.rbegin(), topLevel.rend());
    // A stack in place of recursion. Top departments and children are pushed in reverse, so the
    // lowest code is popped first and the order is 001, 001001, 001002, 002.
    while (!stack.empty()) {
        const Department& d = all[stack.back()];
        stack.pop_back();
        const QString name = pick(m_rng, d.level == 1 ? topDepartmentNames() : subDepartmentNames());
        if (!append({FieldValue::text(name), FieldValue::text(d.code)}))
            return false;
        m_departmentCodes.push_back(d.code);
        stack.insert(stack.end(), d.children.rbegin(), d.children.rend());
    }
    return true;
}

bool Layout::layOutCategories()
{
    std::vector<std::pair<QString, QString>> entries;
    for (const CategoryKind& kind : categoryKinds()) {
        // Values repeat once the list is used up, so the same text can occur under several record
        // ids.
        for (int k = 0; k < m_size.categoryEntriesPerKind; ++k)
            entries.emplace_back(kind.name, kind.values.at(k % kind.values.size()));
    }
    // Mixes the kinds, so the ids of one kind are scattered over the table and not one block.
    std::shuffle(entries.begin(), entries.end(), m_rng);
    if (!open(QStringLiteral("员工信息类别.edb")))
        return false;
    for (const auto& [kind, value] : entries) {
        if (!append({FieldValue::text(kind), FieldValue::text(value)}))
            return false;
        // The id belongs to the record just appended, so it has to be read before the next append.
        m_categoryIds[kind].push_back(m_db.recordId());
    }
    return true;
}

bool Layout::layOutSchemes()
{
    if (!open(QStringLiteral("套帐名称.edb")))
        return false;
    for (int s = 1; s <= m_size.schemes; ++s) {
        std::vector<FieldValue> record;
        record.push_back(FieldValue::integer(s));
        record.push_back(FieldValue::text(schemeNames().at((s - 1) % schemeNames().size())));
        if (!append(record))
            return false;
    }

    if (!open(QStringLiteral("套帐项目列表.edb")))
        return false;
    // Runs on across the schemes, because formulas refer to items by number alone: with ten items
    // each, the second scheme starts at 11.
    int nextNumber = 1;
    for (int s = 1; s <= m_size.schemes; ++s) {
        if (m_size.itemsPerScheme < 1)
            break;
        std::vector<Item> scheme{{s, nextNumber++, kNetPay, 0}};
        // A copy, so shuffling leaves the shared list as it is. Each scheme thus gets its own
        // selection in its own order.
        QStringList names = itemNames();
        std::shuffle(names.begin(), names.end(), m_rng);
        // Starts at 1 because the net pay takes the first place. Initial values lie between 50 and
        // 5000.
        for (int k = 1; k < m_size.itemsPerScheme; ++k)
            scheme.push_back({s, nextNumber++, names.at((k - 1) % names.size()), double(50 + m_rng() % 4951)});

        for (std::size_t k = 0; k < scheme.size(); ++k) {
            const Item& item = scheme[k];
            // The same formula in two spellings: stored names items by number, as in
            // :g12@+:g15@*0.3, and shown uses their names. Operators and factors must be added to
            // both.
            QString stored, shown;
            if (k == 0) {
                // The net pay's formula refers to the item itself.
                stored = QStringLiteral(":g%1@").arg(item.number);
                shown = item.name;
            } else {
                // Three other items of the scheme; the net pay only when too few are left.
                std::vector<std::size_t> others;
                for (std::size_t j = 1; j < scheme.size(); ++j)
                    if (j != k)
                        others.push_back(j);
                // In a scheme of three items, the second has only the third to refer to, so the
                // net pay is added as well.
                if (others.size() < 3)
                    for (std::size_t j = 0; j < scheme.size(); ++j)
                        if (j != k && std::find(others.begin(), others.end(), j) == others.end())
                            others.push_back(j);
                if (others.empty())
                    others.push_back(k);
                std::shuffle(others.begin(), others.end(), m_rng);
                // Sums and differences of amounts, some scaled by a rate, so
                // the values stay in the range of real pay.
                for (int r = 0; r < 3; ++r) {
                    // The modulo reuses items when there are fewer than three: with two, the third
                    // term repeats the first.
                    const Item& ref = scheme[others[std::size_t(r) % others.size()]];
                    if (r > 0) {
                        // Plus is drawn twice as often as minus, which tends to keep results above
                        // zero.
                        const QString op = m_rng() % 3 ? QStringLiteral("+") : QStringLiteral("-");
                        stored += op;
                        shown += op;
                    }
                    stored += QStringLiteral(":g%1@").arg(ref.number);
                    shown += ref.name;
                    if (m_rng() % 3 == 0) {
                        const QString factor = QStringLiteral("*0.%1").arg(1 + m_rng() % 9);
                        stored += factor;
                        shown += factor;
                    }
                }
            }
            if (!append({FieldValue::integer(item.scheme), FieldValue::integer(item.number),
                         FieldValue::text(item.name), FieldValue::number(item.initialValue),
                         FieldValue::text(stored), FieldValue::text(shown)}))
                return false;
        }
        m_items.insert(m_items.end(), scheme.begin(), scheme.end());
    }
    return true;
}

bool Layout::layOutEmployees()
{
    if (!open(QStringLiteral("员工信息.edb")))
        return false;
    const QDate earliestBirth(1950, 1, 1);
    // Together with the + 1 in the draw below, both the first and the last day of the range can
    // come up.
    const int birthSpan = int(earliestBirth.daysTo(QDate(1985, 12, 31)));
    for (int e = 1; e <= m_size.employees; ++e) {
        // The wage step builds the same number again from the employee's index, so the two formats
        // have to stay alike.
        const QString number = QStringLiteral("YG%1").arg(e, 5, 10, QLatin1Char('0'));
        QString name = pick(m_rng, surnames()) + pick(m_rng, givenNameCharacters());
        if (m_rng() % 3 != 0)
            name += pick(m_rng, givenNameCharacters());
        const bool male = m_rng() % 2 == 0;
        const QDate birth = earliestBirth.addDays(m_rng() % (birthSpan + 1));
        const QDate started = birth.addYears(18 + int(m_rng() % 7)).addDays(m_rng() % 365);
        // Someone born late in the range can start work after the reference date, which would make
        // the difference negative. The minimum of 1 then puts joining on the starting day.
        // Otherwise joining falls before the reference date: a start on 1 January 2004 gives 731
        // days, so 31 December 2005 at the latest.
        const int sinceStart = std::max<qint64>(1, started.daysTo(kReferenceDate));
        const QDate joined = started.addDays(m_rng() % sinceStart);
        const int age = fullYears(birth, kReferenceDate);
        const QString department = m_departmentCodes.empty() ? QString() : pick(m_rng, m_departmentCodes);
        const QString address = pick(m_rng, cities()) + pick(m_rng, streets()) + QString::number(1 + m_rng() % 300)
            + QStringLiteral("号");
        const QString phone = m_rng() % 2 ? QStringLiteral("13") + digits(m_rng, 9)
                                          : QStringLiteral("0%1-%2").arg(10 + m_rng() % 90).arg(digits(m_rng, 8));
        // Gives the record id of a random entry of the kind, or 0 when the workload has no
        // entries.
        auto category = [this](const QString& kind) {
            const std::vector<qint64>& ids = m_categoryIds[kind];
            return ids.empty() ? qint64(0) : ids[m_rng() % ids.size()];
        };
        // Schemes count from 1, so 0 stands for no scheme.
        const int scheme = m_size.schemes > 0 ? 1 + int(m_rng() % m_size.schemes) : 0;
        m_employeeSchemes.push_back(scheme);
        // The values follow the column order of the employee table, so a column added there needs
        // its value at the same place here. A braced list is evaluated from left to right, which
        // fixes the order of the random draws inside it.
        if (!append({FieldValue::text(department), FieldValue::text(name), FieldValue::text(number),
                     FieldValue::boolean(male), FieldValue::integer(age), FieldValue::text(address),
                     FieldValue::text(QString::number(100000 + m_rng() % 900000)), FieldValue::text(phone),
                     FieldValue::text(QStringLiteral("yg%1@mail.velmora.example").arg(e, 5, 10, QLatin1Char('0'))),
                     FieldValue::text(identityNumber(m_rng, birth)), FieldValue::boolean(age > 24 && m_rng() % 4 != 0),
                     FieldValue::text(QStringLiteral("6222") + digits(m_rng, 15)), FieldValue::bytes(photo(m_rng)),
                     FieldValue::text(pick(m_rng, remarks())), FieldValue::integer(category(QStringLiteral("学历"))),
                     FieldValue::integer(category(QStringLiteral("籍贯"))),
                     FieldValue::integer(category(QStringLiteral("职务"))),
                     FieldValue::integer(category(QStringLiteral("银行名称"))), FieldValue::dateTime(dayNumber(birth)),
                     FieldValue::dateTime(dayNumber(joined)), FieldValue::dateTime(dayNumber(started)),
                     FieldValue::integer(fullYears(joined, kReferenceDate)),
                     FieldValue::integer(fullYears(started, kReferenceDate)), FieldValue::integer(scheme)}))
            return false;
    }
    return true;
}

bool Layout::layOutWages()
{
    // One column per distinct item name, the name met last first.
    QStringList distinct;
    for (const Item& item : m_items)
        if (!distinct.contains(item.name))
            distinct.append(item.name);
    // The net pay is the first item of the first scheme, so reversing makes it the last column.
    std::reverse(distinct.begin(), distinct.end());
    std::vector<FieldDescription> fields = {{QStringLiteral("员工编号"), FieldKind::Text, 20},
                                            {QStringLiteral("年份"), FieldKind::Text, 4},
                                            {QStringLiteral("月份"), FieldKind::Text, 2},
                                            {QStringLiteral("套帐类型"), FieldKind::Text, 2}};
    // Maps an item name to its column. The four fixed columns take 0 to 3, so items start at 4,
    // and the loop that clears the amounts relies on that.
    QHash<QString, int> column;
    for (const QString& name : distinct) {
        column.insert(name, int(fields.size()));
        fields.push_back({name, FieldKind::Double, 2});
    }
    if (!m_db.create(path(kWageFile), fields))
        return fail(m_db.lastError());
    if (!open(kWageFile))
        return false;

    // The columns each scheme fills, with the item's initial value as its base.
    std::vector<std::vector<std::pair<int, double>>> schemeColumns(std::size_t(m_size.schemes) + 1);
    // Indexed directly by scheme number. Slot 0 stays empty for employees without a scheme, which
    // is why the list has one entry more than there are schemes.
    for (const Item& item : m_items)
        schemeColumns[std::size_t(item.scheme)].emplace_back(column.value(item.name), item.initialValue);

    // The smaller of the records asked for and the employees times the months, multiplied in 64
    // bits so that large sizes do not overflow. Without employees it is 0, which the month loop
    // needs in order to end.
    const qint64 limit = std::min<qint64>(m_size.wageRecords, qint64(m_size.employees) * std::max(0, m_size.wageMonths));
    std::vector<FieldValue> values(fields.size(), FieldValue::number(0));
    const int netPayColumn = column.value(kNetPay, -1);
    qint64 written = 0;
    for (int month = 0; written < limit; ++month) {
        // Month 0 is January of the first year and month 14 is March of the second. Months are
        // written without a leading zero.
        values[1] = FieldValue::text(QString::number(kFirstWageYear + month / 12));
        values[2] = FieldValue::text(QString::number(month % 12 + 1));
        // The limit is tested here too, so the last month may cover only the first employees.
        for (int e = 0; e < m_size.employees && written < limit; ++e, ++written) {
            const int scheme = m_employeeSchemes[std::size_t(e)];
            values[0] = FieldValue::text(QStringLiteral("YG%1").arg(e + 1, 5, 10, QLatin1Char('0')));
            values[3] = FieldValue::text(QString::number(scheme));
            // The record is reused for the next employee, whose scheme may fill other columns;
            // without clearing, the previous amounts would remain in it.
            for (std::size_t f = 4; f < values.size(); ++f)
                values[f] = FieldValue::number(0);
            double net = 0;
            for (const auto& [col, base] : schemeColumns[std::size_t(scheme)]) {
                if (col == netPayColumn)
                    continue;
                // Between 90 and just under 110 percent of the initial value, cut to a whole
                // number: 1005 with a draw of 0 gives 904.5 and so 904.
                const double amount = double(qint64(base * (0.9 + double(m_rng() % 200) / 1000.0)));
                values[std::size_t(col)] = FieldValue::number(amount);
                net += amount;
            }
            // The net pay is the plain sum of the amounts above and does not follow the scheme's
            // formulas. Without items it stays 0.
            if (netPayColumn >= 0 && !schemeColumns[std::size_t(scheme)].empty())
                values[std::size_t(netPayColumn)] = FieldValue::number(net);
            if (!append(values))
                return false;
        }
    }
    return true;
}

bool Layout::run(QString* error)
{
    // Hands the stored text to the caller on failure; error may be null.
    auto finish = [&](bool ok) {
        if (!ok && error)
            *error = m_error;
        return ok;
    };
    if (!QDir().mkpath(m_folder))
        return finish(fail(QStringLiteral("无法创建数据文件夹：") + m_folder));
    if (!removeOldFiles())
        return finish(false);
    // Writes its error text straight into m_error, so no call of fail() is needed here.
    if (!createDeliveredTables(m_folder, QStringLiteral("Velmora"), QStringLiteral("888888"), m_db, nullptr,
                               &m_error))
        return finish(false);
    bool ok = layOutDepartments() && layOutCategories() && layOutSchemes() && layOutEmployees();
    // With no wage records wanted, the wage table is not created at all, and an old one is already
    // gone.
    if (ok && m_size.wageRecords > 0)
        ok = layOutWages();
    // The records of all steps are committed here together, and only if every step succeeded.
    if (ok && !m_db.commit())
        ok = fail(m_db.lastError());
    // Runs after a failed step as well, so the tables are closed before another program opens
    // them.
    m_db.closeAll();
    return finish(ok);
}

} // namespace

bool layOutWorkload(const QString& programFolder, const WorkloadSize& size, QString* error)
{
    // The caller names the program folder; the tables go into its data subfolder, which the run
    // creates if needed.
    Layout layout(QDir(programFolder).filePath(kDataFolder), size);
    return layout.run(error);
}
