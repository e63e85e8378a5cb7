/*
 * Builds SQL fragments that mirror the version and origin rules written in C++ in the header.
 * Every argument is column text, an expression or a parameter, substituted unquoted, so callers
 * pass SQL, not values.
 */
#include "records/exchange_rules.h"

namespace exchange {

QString newerSql(const QString& stamp, const QString& copy, const QString& thanStamp, const QString& thanCopy)
{
    // For example, newerSql("a.S", "a.C", "?1", "?2") gives "(a.S > ?1 OR (a.S = ?1 AND a.C >
    // ?2))", the same order as newer().
    return QString("(%1 > %3 OR (%1 = %3 AND %2 > %4))").arg(stamp, copy, thanStamp, thanCopy);
}

QString sameSql(const QString& stamp, const QString& copy, const QString& otherStamp, const QString& otherCopy)
{
    return QString("(%1 = %3 AND %2 = %4)").arg(stamp, copy, otherStamp, otherCopy);
}

QString newestFirstSql(const QString& stamp, const QString& copy)
{
    return QString("%1 DESC, %2 DESC").arg(stamp, copy);
}

QString isOwnOriginSql(const QString& key)
{
    // The upper bound kKeyRange - 1 with BETWEEN matches isOwnOrigin's key < kKeyRange.
    return QString("%1 BETWEEN 1 AND %2").arg(key, QString::number(ado::Connection::kKeyRange - 1));
}

QString originOfSql(const QString& key, const QString& otherwise)
{
    return QString("CASE WHEN %1 THEN %2 ELSE %3 END").arg(isOwnOriginSql(key), key, otherwise);
}

QString deletedHereSql(const QString& table, const QString& key)
{
    // A deletion is the row with an empty FIELD_COLUMN and FIELD_DELETED = 1, as deletionSql
    // writes it.
    return QString("EXISTS (SELECT 1 FROM main.SYNCHRO_FIELD d WHERE d.FIELD_TABLE = %1 AND d.FIELD_RECORDID = %2 AND "
                   "d.FIELD_COLUMN = '' AND d.FIELD_DELETED = 1)")
        .arg(table, key);
}

QString deletionSql(const QString& table, const QString& key, const QString& stamp, const QString& copy,
                    const QString& epochs)
{
    // `epochs` must supply two comma-separated values, for FIELD_SEQ and FIELD_FROMSEQ. OR REPLACE
    // overwrites a row that clashes on a unique constraint.
    return QString("INSERT OR REPLACE INTO main.SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, "
                   "FIELD_COPY, FIELD_SEQ, FIELD_FROMSEQ, FIELD_DELETED) SELECT %1, %2, '', %3, %4, %5, 1")
        .arg(table, key, stamp, copy, epochs);
}

}  // namespace exchange
