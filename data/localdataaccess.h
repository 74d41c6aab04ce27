#pragma once

#include "data/dataaccess.h"
#include "data/recordlookup.h"

// DataAccess over the local table files.
//
// Works on the table database's current table and current record; the object
// itself keeps nothing but the database it talks to, so every copy behaves
// the same and replacing the current object changes nothing in the tables.
// Overrides every operation of DataAccess except reservedOperation and
// appends ten of its own, in their fixed order.
class LocalDataAccess : public DataAccess {
public:
    explicit LocalDataAccess(TableDatabase& database = TableDatabase::instance());

    TableDatabase& database() const { return *m_database; }

    void destroy() override;
    std::unique_ptr<DataAccess> clone() const override;
    bool openTable(const QString& path, const QString& option = QString(), int reserved = 0,
                   const QString& alias = QString()) override;
    void closeTable(const QString& name = QString()) override;
    int recordCount() override;
    double averageOf(const QString& field, const QString& condition = QString()) override;
    double sumOf(const QString& field, const QString& condition = QString()) override;
    double maximumOf(const QString& field, const QString& condition = QString()) override;
    double minimumOf(const QString& field, const QString& condition = QString()) override;
    bool appendBlankRecord() override;
    bool deleteRecord() override;
    double readNumber(const QString& field) override;
    QString readText(const QString& field) override;
    bool readBool(const QString& field) override;
    DateTime readDateTime(const QString& field) override;
    bool find(const QString& condition = QString()) override;
    bool writeFields(const QString& names, const QString& values) override;
    bool skip(int count = 0) override;
    bool goToRecord(int recordNumber) override;
    QString fieldName(int index) override;
    int fieldTypeCode(int index = 0, const QString& name = QString()) override;
    int fieldCount() override;
    int recordId(int reserved = 0) override;
    int recordNumber() override;
    bool isAfterLast() override;
    bool isBeforeFirst() override;
    QString currentTableName() override;
    bool writeText(const QString& field, const QString& text) override;
    bool writeNumber(const QString& field, double value) override;
    bool writeBool(const QString& field, bool value) override;
    bool writeDateTime(const QString& field, DateTime value) override;
    bool writeBytes(const QString& field, const QByteArray& value) override;
    int fieldSize(const QString& field) override;
    bool first() override;
    bool last() override;
    bool selectTable(const QString& name) override;
    bool probeName(const QString& text) override;
    int findAll(const QString& condition, QList<int>& recordNumbers) override;
    QByteArray readBytes(const QString& field) override;
    bool removeAllRecords() override;
    bool createTable(const QString& path, const QStringList& names, const QList<FieldKind>& kinds,
                     const QList<int>& sizes = QList<int>(), int reserved = 0) override;

    // The ten operations of our own, in their fixed order.
    void closeByName(const QString& name);
    void closeAll();
    bool collectValues(const QString& field, const QString& condition, QList<double>& values);
    int parseConditionPart(const QString& part, QStringList& pieces, const QString& separator);
    bool recordMatches(const QStringList& parts, const QString& separator);
    bool protectQuotedSeparators(QString& text, const QString& separator);
    bool purgeDeleted();
    QString readAsText(const QString& field);
    bool markDeleted();
    bool isOpen(const QString& name);

    // Not one of the interface's operations: find with a condition built in
    // code (see recordlookup.h); the values are taken as they are.
    bool findWhere(const QList<ConditionPart>& parts);

private:
    TableDatabase* m_database;
};

// The table database behind an access object, for the commands that only the
// database itself offers: the local object's own, otherwise the program's.
TableDatabase& tableDatabaseOf(DataAccess& access);
