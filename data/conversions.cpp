#include "data/conversions.h"

#include <QDate>
#include <QStringEncoder>
#include <QTime>

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr qint64 secondsPerDay = 86400;
// Day numbers of 0100-01-01 and 9999-12-31, the range the tables and texts cover.
constexpr qint64 firstDay = -657434;
constexpr qint64 lastDay = 2958465;

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Blanks before a number: the ASCII white space an edit box can hold, and the
// ideographic space a Chinese input method types in full-width mode.
bool isLeadingBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\x3000';
}

QDate dayZero() { return QDate(1899, 12, 30); }

// A date-time as seconds from 1899-12-30 00:00:00 on a straight time line.
// Before day 0 the day counts back while its fraction still counts forward
// (-1.25 is 1899-12-29 06:00:00), so the fraction's sign is dropped first.
qint64 toLinearSeconds(DateTime value)
{
    if (std::isnan(value))
        return 0;
    const double limit = double(lastDay + 1) * secondsPerDay;
    const double day = std::trunc(value);
    double seconds = day * secondsPerDay + std::fabs(value - day) * secondsPerDay;
    seconds = std::round(seconds);
    if (seconds < double(firstDay) * secondsPerDay)
        return firstDay * secondsPerDay;
    if (seconds >= limit)
        return (lastDay + 1) * secondsPerDay - 1;
    return qint64(seconds);
}

DateTime fromParts(qint64 day, int secondOfDay)
{
    const double fraction = double(secondOfDay) / secondsPerDay;
    return day < 0 ? double(day) - fraction : double(day) + fraction;
}

struct Split {
    QDate date;
    QTime time;
};

Split split(DateTime value)
{
    const qint64 seconds = toLinearSeconds(value);
    qint64 day = seconds / secondsPerDay;
    qint64 rest = seconds % secondsPerDay;
    if (rest < 0) {
        rest += secondsPerDay;
        --day;
    }
    return {dayZero().addDays(day), QTime(0, 0).addSecs(int(rest))};
}

DateTime fromDateAndTime(const QDate& date, const QTime& time)
{
    const qint64 day = dayZero().daysTo(date);
    return fromParts(day, time.hour() * 3600 + time.minute() * 60 + time.second());
}

// Reads 1 to maxDigits ASCII digits at pos; -1 when there are none.
int readDigits(const QString& text, qsizetype& pos, int minDigits, int maxDigits)
{
    int value = 0;
    int count = 0;
    while (pos < text.size() && count < maxDigits && isAsciiDigit(text.at(pos))) {
        value = value * 10 + (text.at(pos).unicode() - u'0');
        ++pos;
        ++count;
    }
    if (count < minDigits || (pos < text.size() && isAsciiDigit(text.at(pos))))
        return -1;
    return value;
}

}  // namespace

double textToNumber(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && isLeadingBlank(text.at(pos)))
        ++pos;

    std::string number;  // ASCII only, as from_chars wants it
    if (pos < text.size() && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
        if (text.at(pos) == u'-')
            number += '-';
        ++pos;
    }
    int mantissaDigits = 0;
    while (pos < text.size() && isAsciiDigit(text.at(pos))) {
        number += char(text.at(pos).unicode());
        ++pos;
        ++mantissaDigits;
    }
    if (pos < text.size() && text.at(pos) == u'.') {
        number += '.';
        ++pos;
        while (pos < text.size() && isAsciiDigit(text.at(pos))) {
            number += char(text.at(pos).unicode());
            ++pos;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0;

    // An exponent counts only when digits follow it: "1e" reads 1.
    if (pos < text.size() && (text.at(pos) == u'e' || text.at(pos) == u'E')) {
        qsizetype at = pos + 1;
        std::string exponent = "e";
        if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-')) {
            exponent += char(text.at(at).unicode());
            ++at;
        }
        if (at < text.size() && isAsciiDigit(text.at(at))) {
            while (at < text.size() && isAsciiDigit(text.at(at))) {
                exponent += char(text.at(at).unicode());
                ++at;
            }
            number += exponent;
        }
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // Beyond the range of a double: too large reads as unreadable (0), too small is 0 anyway.
    if (error != std::errc())
        return 0;
    return value;
}

QString numberToText(double value)
{
    // No caller can show an infinity or a NaN in a field or an edit box.
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // Whole numbers below 10^15, the usual case, are exact: no rounding to do.
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));

    // Round to 15 significant digits; to_chars ignores the locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);

    const bool negative = scientific.front() == '-';
    const std::size_t ePos = scientific.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // digits d1 d2 d3 ... stand for d1.d2d3... x 10^exponent.
    std::string out;
    const int digitCount = int(digits.size());
    if (exponent < 0) {
        out = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= digitCount) {
        out = digits + std::string(std::size_t(exponent + 1 - digitCount), '0');
    } else {
        out = digits.substr(0, std::size_t(exponent + 1)) + '.' + digits.substr(std::size_t(exponent + 1));
    }
    if (negative && out != "0")
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString dateTimeToText(DateTime value)
{
    const Split parts = split(value);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(parts.date.year(), 4, 10, QLatin1Char('0'))
        .arg(parts.date.month(), 2, 10, QLatin1Char('0'))
        .arg(parts.date.day(), 2, 10, QLatin1Char('0'))
        .arg(parts.time.hour(), 2, 10, QLatin1Char('0'))
        .arg(parts.time.minute(), 2, 10, QLatin1Char('0'))
        .arg(parts.time.second(), 2, 10, QLatin1Char('0'));
}

DateTime textToDateTime(const QString& input)
{
    const QString text = input.trimmed();
    qsizetype pos = 0;

    const int year = readDigits(text, pos, 4, 4);
    if (year < 0 || pos >= text.size())
        return 0;
    const QChar separator = text.at(pos);
    if (separator != u'-' && separator != u'/')
        return 0;
    ++pos;
    const int month = readDigits(text, pos, 1, 2);
    if (month < 0 || pos >= text.size() || text.at(pos) != separator)
        return 0;
    ++pos;
    const int day = readDigits(text, pos, 1, 2);
    if (day < 0)
        return 0;
    const QDate date(year, month, day);
    if (!date.isValid() || year < 100 || year > 9999)
        return 0;

    int hour = 0;
    int minute = 0;
    int second = 0;
    if (pos < text.size()) {
        if (text.at(pos) != u' ')
            return 0;
        while (pos < text.size() && text.at(pos) == u' ')
            ++pos;
        hour = readDigits(text, pos, 1, 2);
        if (hour < 0 || pos >= text.size() || text.at(pos) != u':')
            return 0;
        ++pos;
        minute = readDigits(text, pos, 2, 2);
        if (minute < 0)
            return 0;
        if (pos < text.size()) {
            if (text.at(pos) != u':')
                return 0;
            ++pos;
            second = readDigits(text, pos, 2, 2);
            if (second < 0 || pos != text.size())
                return 0;
        }
        if (hour > 23 || minute > 59 || second > 59)
            return 0;
    }
    return fromDateAndTime(date, QTime(hour, minute, second));
}

DateTime toDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return 0;
    const QDateTime local = value.toLocalTime();
    const QTime time = local.time();
    // Whole seconds: the milliseconds of the clock are dropped.
    return fromDateAndTime(local.date(), QTime(time.hour(), time.minute(), time.second()));
}

QDateTime fromDateTime(DateTime value)
{
    const Split parts = split(value);
    return QDateTime(parts.date, parts.time);
}

DateTime currentDateTime()
{
    return toDateTime(QDateTime::currentDateTime());
}

QString boolToText(bool value)
{
    return value ? QStringLiteral("真") : QStringLiteral("假");
}

int gbkByteLength(const QString& text)
{
    QStringEncoder encoder("GBK");
    const QByteArray whole = encoder.encode(text);
    if (!encoder.hasError())
        return int(whole.size());

    // Some character has no GBK code (it came out as '?'): count each one
    // with the four bytes GB18030 gives it, so no text is undercounted.
    int length = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype width = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            width = 2;
        QStringEncoder single("GBK");
        const QByteArray bytes = single.encode(QStringView(text).mid(i, width));
        length += single.hasError() ? 4 : int(bytes.size());
        i += width;
    }
    return length;
}

qint32 truncatedOrZero(double value)
{
    const double whole = std::trunc(value);
    if (!(whole > -2147483649.0 && whole < 2147483648.0))
        return 0;
    return qint32(whole);
}

qint32 truncatedClamped(double value)
{
    const double whole = std::trunc(value);
    if (!(whole > -2147483649.0))
        return -2147483647 - 1;
    return whole < 2147483648.0 ? qint32(whole) : 2147483647;
}
