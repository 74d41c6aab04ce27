#pragma once

#include "data/tabledatabase.h"

#include <QDateTime>
#include <QString>

// The shared conversions every window uses. None depends on the locale.

// Leading blanks (ASCII white space and the ideographic space) skipped, then
// the longest leading decimal number (sign, digits, one point, an exponent
// only when digits follow it) read in the C locale; otherwise 0. A number
// beyond the range of a double reads as 0.
double textToNumber(const QString& text);

// At most 15 significant digits, no exponent, no thousands separator; whole
// numbers without a decimal point, no trailing zeros; -0, NaN and the
// infinities give "0".
QString numberToText(double value);

// Date-times as text: "yyyy-MM-dd hh:mm:ss", rounded to whole seconds, years
// 100 to 9999 (a day number outside shows the nearer end). textToDateTime
// reads that form back exactly, and also a date alone ("yyyy-MM-dd",
// "yyyy/M/d", "yyyy-M-d") with an optional time "h:mm" or "h:mm:ss" after a
// blank; blanks at both ends are ignored; anything else gives 0
// (1899-12-30 00:00:00).
QString dateTimeToText(DateTime value);
DateTime textToDateTime(const QString& text);

// Between OLE Automation day numbers and local calendar times (whole seconds).
DateTime toDateTime(const QDateTime& value);
QDateTime fromDateTime(DateTime value);
DateTime currentDateTime();

// "真" for true, "假" for false.
QString boolToText(bool value);

// Length of the text in bytes of the GBK code page.
int gbkByteLength(const QString& text);

// A number as a whole 32-bit number, the fraction cut off: truncatedOrZero
// gives 0 for NaN, the infinities and whole parts outside the range;
// truncatedClamped gives the nearer end for those outside (NaN the lower).
qint32 truncatedOrZero(double value);
qint32 truncatedClamped(double value);
