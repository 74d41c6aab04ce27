#pragma once

#include "data/tabledatabase.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The data-access interface the windows reach the tables through.
//
// Every operation is virtual and, in this base class, touches no table and
// gives a fixed default answer: a plain DataAccess serves as the placeholder
// current object until the main window replaces it by a LocalDataAccess.
// The operations are declared in their fixed order; keep it.
// Objects hold no state: open tables, the current table and every table's
// current record belong to the table database.
class DataAccess {
public:
    DataAccess() = default;
    virtual ~DataAccess() = default;

    virtual void destroy();
    virtual std::unique_ptr<DataAccess> clone() const;
    virtual bool openTable(const QString& path, const QString& option = QString(), int reserved = 0,
                           const QString& alias = QString());
    virtual void closeTable(const QString& name = QString());
    virtual int recordCount();
    virtual double averageOf(const QString& field, const QString& condition = QString());
    virtual double sumOf(const QString& field, const QString& condition = QString());
    virtual double maximumOf(const QString& field, const QString& condition = QString());
    virtual double minimumOf(const QString& field, const QString& condition = QString());
    virtual bool appendBlankRecord();
    virtual bool deleteRecord();
    virtual double readNumber(const QString& field);
    virtual QString readText(const QString& field);
    virtual bool readBool(const QString& field);
    virtual DateTime readDateTime(const QString& field);
    virtual bool find(const QString& condition = QString());
    virtual void reservedOperation(int a = 0, int b = 0, int c = 0, int d = 0);
    virtual bool writeFields(const QString& names, const QString& values);
    virtual bool skip(int count = 0);
    virtual bool goToRecord(int recordNumber);
    virtual QString fieldName(int index);
    virtual int fieldTypeCode(int index = 0, const QString& name = QString());
    virtual int fieldCount();
    virtual int recordId(int reserved = 0);
    virtual int recordNumber();
    virtual bool isAfterLast();
    virtual bool isBeforeFirst();
    virtual QString currentTableName();
    virtual bool writeText(const QString& field, const QString& text);
    virtual bool writeNumber(const QString& field, double value);
    virtual bool writeBool(const QString& field, bool value);
    virtual bool writeDateTime(const QString& field, DateTime value);
    virtual bool writeBytes(const QString& field, const QByteArray& value);
    virtual int fieldSize(const QString& field);
    virtual bool first();
    virtual bool last();
    virtual bool selectTable(const QString& name);
    virtual bool probeName(const QString& text);
    virtual int findAll(const QString& condition, QList<int>& recordNumbers);
    virtual QByteArray readBytes(const QString& field);
    virtual bool removeAllRecords();
    virtual bool createTable(const QString& path, const QStringList& names, const QList<FieldKind>& kinds,
                             const QList<int>& sizes = QList<int>(), int reserved = 0);
};

// The ADO DataTypeEnum code of a field kind (0 for no such field).
int fieldTypeCodeOf(FieldKind kind);

// Whether a type code is one of the number kinds (byte to double).
bool isNumberTypeCode(int code);
