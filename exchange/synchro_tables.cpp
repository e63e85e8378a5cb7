/*
 * Defines, in one static list, each table a replica holds beside its records, in the order they
 * are written, and turns an entry into SQL. createSql makes the table empty, and copySql then
 * fills it from the working file's `from` table in the entry's order. replicaTable finds an entry
 * by name.
 */
#include "exchange/synchro_tables.h"

#include <stdexcept>

namespace synchro::detail {

const QVector<ReplicaTable>& replicaSchema()
{
    // Built once on first call and returned by reference, so references that callers keep stay
    // valid.
    static const QVector<ReplicaTable> tables = {
        // The sender's line, and where it was prepared.
        {"Replicas", {"REPLICA_MARK INTEGER", "REPLICA_SEQ INTEGER", "REPLICA_STAMP TEXT"}, {}, "SYNCHRO_REPLICA",
         "REPLICA_SEQ"},
        {"Place", {"PLACE_COMPUTER TEXT", "PLACE_FOLDER TEXT"}, {}, "", ""},
        // The receiver's line as the sender took it, and the marks it owes or refused.
        {"PartnerReplicas",
         {"REPLICA_MARK INTEGER", "REPLICA_SEQ INTEGER", "REPLICA_COMPUTER TEXT", "REPLICA_FOLDER TEXT",
          "REPLICA_WHOLE INTEGER"},
         {},
         "SYNCHRO_PARTNER_REPLICA",
         "rowid"},
        {"Branches", {"BRANCH_MARK INTEGER", "BRANCH_KIND INTEGER"}, {}, "SYNCHRO_BRANCH", "rowid"},
        {"Base", {"BASE_MARK INTEGER"}, {}, "", ""},
        // The sender's earlier numbers.
        {"Copies", {"COPY_NUMBER INTEGER"}, {}, "SYNCHRO_COPY", "COPY_NUMBER"},
        {"Origins",
         {"ORIGIN_TABLE TEXT", "ORIGIN_RECORDID INTEGER", "ORIGIN_MARK INTEGER"},
         {"ORIGIN_TABLE", "ORIGIN_RECORDID"},
         "",
         ""},
        {"Versions",
         {"VERSION_TABLE TEXT", "VERSION_RECORDID INTEGER", "VERSION_COLUMN TEXT", "VERSION_STAMP TEXT",
          "VERSION_COPY INTEGER", "VERSION_SEQ INTEGER", "VERSION_DELETED INTEGER"},
         {"VERSION_TABLE", "VERSION_RECORDID", "VERSION_COLUMN"},
         "",
         ""},
        // The log rows of the records carried, with the columns of the log.
        {"Synchro", {}, {}, "SYNCHRO", ""},
    };
    return tables;
}

const ReplicaTable& replicaTable(const QString& name)
{
    for (const ReplicaTable& t : replicaSchema())
        if (t.name == name)
            return t;
    // An unknown name throws, since there is no entry a reference could point to.
    throw std::logic_error("no replica table " + name.toStdString());
}

QStringList ReplicaTable::names() const
{
    QStringList out;
    // Keeps the text before the first space: "REPLICA_MARK INTEGER" gives "REPLICA_MARK".
    for (const QString& c : columns)
        out << c.section(' ', 0, 0);
    return out;
}

QString ReplicaTable::createSql(const QString& qualifiedName) const
{
    // "WHERE 0" selects no rows, so the table takes the column names of `from` but stays empty.
    if (columns.isEmpty())
        return QString("CREATE TABLE %1 AS SELECT * FROM main.%2 WHERE 0").arg(qualifiedName, from);
    if (key.isEmpty())
        return QString("CREATE TABLE %1 (%2)").arg(qualifiedName, columns.join(", "));
    // For Origins this gives PRIMARY KEY (ORIGIN_TABLE, ORIGIN_RECORDID), so there is one row per
    // record of a table.
    return QString("CREATE TABLE %1 (%2, PRIMARY KEY (%3)) WITHOUT ROWID")
        .arg(qualifiedName, columns.join(", "), key.join(", "));
}

QString ReplicaTable::copySql(const QString& qualifiedName) const
{
    // The INSERT names no target columns, so the selected columns must come in the created order.
    // For Copies this gives: SELECT COPY_NUMBER FROM main.SYNCHRO_COPY ORDER BY COPY_NUMBER.
    return QString("INSERT INTO %1 SELECT %2 FROM main.%3 ORDER BY %4")
        .arg(qualifiedName, names().join(", "), from, order);
}

}  // namespace synchro::detail
