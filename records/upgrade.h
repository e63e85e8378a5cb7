#pragma once
// The version of a working database's schema, kept in the file's one-row
// table SCHEMA_VERSION (the file header's user_version holds the copy
// number, its application_id marks replicas). A file of a build before the
// version was kept has no such table and counts as version 0.
// modQVDatabase::UpgradeDatabase brings a file to kSchemaVersion one step at
// a time and refuses one of a later version.

#include "platform/ado/ado.h"

#include <functional>

namespace modQVDatabase {

// The version of data/schema.sql, which the template carries too. A later
// build that changes the schema raises it and adds the step that takes a
// file of the version before to it (records/upgrade.cpp).
inline constexpr int kSchemaVersion = 3;

// What start-up shows while a file of an earlier version is brought up to
// date: told how far the upgrade is, in thousandths (never less than
// before, 1000 at its end), again and again as it goes on, also inside the
// copy of a long table every few thousand rows, so that the window it shows
// can keep painting. Told from inside the database's statements: it must
// not use the connection. Unset, nothing is shown.
using UpgradeProgress = std::function<void(int permille)>;
void setUpgradeProgress(UpgradeProgress progress);

// What the exchange does to a file of an earlier build, inside the step's
// transaction; start-up hands it down (startup::wireFloors). An upgrade
// that needs a step not handed down fails, and the file stays as it was.
struct EarlierFileSteps {
    // As SYNCHRO_FIELD is made: versions kept by column.
    std::function<void(ado::Connection&)> versions;
    // As SYNCHRO_REPLICA is made: the marks an earlier build drew dropped.
    std::function<void(ado::Connection&)> marks;
    // 1 -> 2: every record told by its origin; it tells how far it is in
    // per cent once for each travelling table.
    std::function<void(ado::Connection&, const std::function<void(int percent)>&)> origins;
    // 2 -> 3: the lines the partner left kept as marks.
    std::function<void(ado::Connection&)> lines;
};
void setEarlierFileSteps(EarlierFileSteps steps);

// The version a file is of.
int schemaVersion(ado::Connection& c);

}  // namespace modQVDatabase
