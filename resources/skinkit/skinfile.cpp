/*
 * Reads a skin file's bytes into a SkinFile and lays its colours over a palette. parseSkinFile
 * decodes the text, checks the first line and reads one directive per line until the first block
 * marker; from there lines are collected as style sheet text. The first error stops the parse with
 * a reason and no value, so a caller gets a whole skin or none. The colour entries are only stored
 * then, and palette applies them later.
 */
#include "skinfile.h"

#include <QMetaEnum>
#include <QStringDecoder>
#include <QStringList>

namespace {

const QString kFirstLine = QStringLiteral("velmora-skin 1");

bool fail(QString* error, const QString& reason, int lineNumber)
{
    if (error)
        *error = QStringLiteral("line %1: %2").arg(lineNumber).arg(reason);
    return false;
}

// "Role" or "Group:Role" by QPalette's own enumerator names.
bool parseColorKey(const QString& key, SkinFile::ColorEntry& entry)
{
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const QMetaEnum groups = QMetaEnum::fromType<QPalette::ColorGroup>();
    QString roleName = key;
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        // "Disabled:Text" sets the group to Disabled and leaves "Text" as the role; plain
        // "Highlight" skips this part and keeps allGroups true.
        const int group = groups.keyToValue(key.left(colon).toLatin1().constData(), &ok);
        // QPalette's enumeration also names values such as All and NColorGroups, which are not
        // groups a skin may set.
        if (!ok || (group != QPalette::Active && group != QPalette::Inactive && group != QPalette::Disabled))
            return false;
        entry.allGroups = false;
        entry.group = QPalette::ColorGroup(group);
        roleName = key.mid(colon + 1);
    }
    bool ok = false;
    const int role = roles.keyToValue(roleName.toLatin1().constData(), &ok);
    // NColorRoles and NoRole are valid enumerator names too, so a successful lookup alone does not
    // prove a usable role.
    if (!ok || role < 0 || role >= QPalette::NColorRoles || role == QPalette::NoRole)
        return false;
    entry.role = QPalette::ColorRole(role);
    return true;
}

// Splits a header line into its directive and the rest, blanks trimmed.
std::pair<QString, QString> splitDirective(const QString& line)
{
    // Only the first blank splits: "color Disabled:Text #808080" gives "color" and "Disabled:Text
    // #808080", and the colour branch splits that rest once more.
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {line, QString()};
    return {line.left(blank), line.mid(blank + 1).trimmed()};
}

bool parseFont(const QString& rest, SkinFile& skin)
{
    if (!rest.startsWith(QLatin1Char('"')))
        return false;
    const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
    // Covers both a missing closing quote (-1) and an empty family (1).
    if (close <= 1)
        return false;
    bool ok = false;
    const int points = rest.mid(close + 1).trimmed().toInt(&ok);
    if (!ok || points < 6 || points > 72)
        return false;
    // Stored only after every check has passed, so a bad font line changes nothing in skin.
    skin.fontFamily = rest.mid(1, close - 1);
    skin.fontPoints = points;
    return true;
}

} // namespace

QPalette SkinFile::palette(const QPalette& base) const
{
    QPalette result = base;
    // Later entries win. Text followed by Disabled:Text keeps the special disabled colour; in the
    // opposite order the plain entry overwrites it.
    for (const ColorEntry& entry : colors) {
        if (entry.allGroups)
            result.setColor(entry.role, entry.color);
        else
            result.setColor(entry.group, entry.role, entry.color);
    }
    return result;
}

std::optional<SkinFile> parseSkinFile(const QByteArray& bytes, QString* error)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        fail(error, QStringLiteral("not UTF-8 text"), 0);
        return std::nullopt;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();  // the end of the last line, not a line of its own
    for (QString& line : lines) {
        // Files with CRLF line ends leave a carriage return after the split, which would otherwise
        // get into the style sheets.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (lines.isEmpty() || lines.first().trimmed() != kFirstLine) {
        fail(error, QStringLiteral("no skin header"), 1);
        return std::nullopt;
    }

    SkinFile skin;
    // Points into skin, and being non-null is what marks the header as finished.
    QString* block = nullptr;  // the style sheet being read, once past the header
    bool sawStyle = false;
    bool sawAero = false;
    // Starts behind the header line. Messages use i + 1 because lines are counted from 1.
    for (int i = 1; i < lines.size(); ++i) {
        const QString& raw = lines.at(i);
        const QString line = raw.trimmed();
        // Tested before the block branch, so a marker inside one block ends it and starts the
        // other.
        if (line == QStringLiteral("@style") || line == QStringLiteral("@aero")) {
            const bool style = line == QStringLiteral("@style");
            bool& seen = style ? sawStyle : sawAero;
            if (seen) {
                fail(error, QStringLiteral("block given twice"), i + 1);
                return std::nullopt;
            }
            seen = true;
            block = style ? &skin.styleSheet : &skin.aeroStyleSheet;
            continue;
        }
        if (block) {
            // The untrimmed line goes in, and before the comment test below: in a style sheet a
            // leading # is a selector, not a comment.
            block->append(raw);
            block->append(QLatin1Char('\n'));
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;

        const auto [directive, rest] = splitDirective(line);
        if (directive == QStringLiteral("name")) {
            skin.name = rest;
        } else if (directive == QStringLiteral("widget-style")) {
            if (rest.isEmpty()) {
                fail(error, QStringLiteral("widget-style without a name"), i + 1);
                return std::nullopt;
            }
            skin.widgetStyle = rest;
        } else if (directive == QStringLiteral("font")) {
            if (!parseFont(rest, skin)) {
                fail(error, QStringLiteral("bad font"), i + 1);
                return std::nullopt;
            }
        } else if (directive == QStringLiteral("color")) {
            const auto [key, value] = splitDirective(rest);
            SkinFile::ColorEntry entry;
            entry.color = QColor::fromString(value);
            // QColor also understands names such as "red", so the # is required separately.
            if (!parseColorKey(key, entry) || !value.startsWith(QLatin1Char('#')) || !entry.color.isValid()) {
                fail(error, QStringLiteral("bad color entry"), i + 1);
                return std::nullopt;
            }
            skin.colors.append(entry);
        } else {
            fail(error, QStringLiteral("unknown directive"), i + 1);
            return std::nullopt;
        }
    }
    // Blank lines under @style do not count as a style sheet.
    if (!sawStyle || skin.styleSheet.trimmed().isEmpty()) {
        fail(error, QStringLiteral("no style sheet"), int(lines.size()));
        return std::nullopt;
    }
    return skin;
}
