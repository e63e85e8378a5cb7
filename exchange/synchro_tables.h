#pragma once
// The replica's own tables, beside the records it carries (docs/exchange.md,
// Replicas): one definition that Prepare creates and fills them by and
// Inspect knows them by. Private to exchange/synchro*.cpp.

#include <QString>
#include <QStringList>
#include <QVector>

namespace synchro::detail {

struct ReplicaTable {
    QString name;
    QStringList columns;  // "NAME TYPE" in order; none: those of `from`
    QStringList key;      // its primary key (the table is then WITHOUT ROWID)
    QString from;         // the working file's table it is made from
    QString order;        // copied whole from it in this order ("": not whole)

    QStringList names() const;
    QString createSql(const QString& qualifiedName) const;
    QString copySql(const QString& qualifiedName) const;
};

// "Replicas", "Place", "PartnerReplicas", "Branches", "Base", "Copies",
// "Origins", "Versions", "Synchro", in the order a replica is written.
const QVector<ReplicaTable>& replicaSchema();
const ReplicaTable& replicaTable(const QString& name);

}  // namespace synchro::detail
