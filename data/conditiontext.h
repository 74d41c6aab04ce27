#pragma once

#include <QString>
#include <QStringList>

// The text side of the condition language and of field lists: protecting a
// separator inside single quotes, splitting a condition into its parts and a
// part into field name and value. Pure text work with no table behind it;
// LocalDataAccess's operations of the same names forward here, and the record
// test itself lives with LocalDataAccess (conditions.cpp).
//
// A condition is parts joined by the letters "and" (found anywhere, case
// counts); a part is field name, operator, value. Quotes keep the joiner from
// splitting and are removed afterwards; nothing else is escaped.
namespace conditiontext {

// Stands in for a separator that lies inside quotes while a text is split.
// A literal marker in a text therefore reads as the separator afterwards.
QString separatorMarker();   // "%$%$%$"
QString joiner();            // "and"

// Replaces every separator that lies between a pair of single quotes (quotes
// pair in order: 1st with 2nd, 3rd with 4th, ...) by the marker; an unpaired
// last quote protects nothing. True when at least one was replaced. An empty
// separator changes nothing.
bool protectQuotedSeparators(QString& text, const QString& separator);

// Protects the joiner inside quotes and splits at every remaining "and"; the
// joiner itself is dropped. The empty condition gives no parts.
QStringList splitCondition(const QString& condition);

// Finds the part's operator: the first of >= <= <> > < = and then their
// full-width forms that occurs anywhere in the part (list order decides, not
// position). Without one, returns 0 and leaves pieces alone. Otherwise pieces
// becomes the part split at every occurrence of that operator, each with the
// marker turned back into the separator, single quotes removed and white
// space trimmed at both ends (QString::trimmed); the result is the operator's code (1 >, 2 <, 3 =,
// 4 >=, 5 <=, 6 <>). A well-formed part gives exactly two pieces.
int parseConditionPart(const QString& part, QStringList& pieces, const QString& separator);

}  // namespace conditiontext
