// Condition language, record search, aggregates and field-list writes.
// Placeholder bodies until the condition language lands.
#include "data/localdataaccess.h"

double LocalDataAccess::averageOf(const QString&, const QString&) { return 0; }
double LocalDataAccess::sumOf(const QString&, const QString&) { return 0; }
double LocalDataAccess::maximumOf(const QString&, const QString&) { return 0; }
double LocalDataAccess::minimumOf(const QString&, const QString&) { return 0; }
bool LocalDataAccess::find(const QString&) { return false; }
bool LocalDataAccess::writeFields(const QString&, const QString&) { return false; }
int LocalDataAccess::findAll(const QString&, QList<int>&) { return 0; }
bool LocalDataAccess::collectValues(const QString&, const QString&, QList<double>&) { return true; }
int LocalDataAccess::parseConditionPart(const QString&, QStringList&, const QString&) { return 0; }
bool LocalDataAccess::recordMatches(const QStringList&, const QString&) { return false; }
bool LocalDataAccess::protectQuotedSeparators(QString&, const QString&) { return false; }
