#pragma once
// What the paths that write records share, windows or not: whether a record
// is still there, the refusal of a write whose record went meanwhile, what
// the records of a table are called in a message, and the key every copy
// gives one record. The editors' plumbing (editing/editing.h) offers them
// under its own names as well.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <stdexcept>

namespace records {

// What the records of a table are called in a message ("invitations",
// "guest parties").
QString recordsWord(const QString& table);
// "a copy of a wedding holds at most 999,999 guests, counting those
// deleted", for `what` the records word.
QString keysLimit(const QString& what);
// The data layer's refusal when a table's keys are spent, in the program's
// words (ado::setKeysFullText).
QString keysFullText(const QString& table);

// Whether the row of that key is still there (another window or copy may
// have deleted it while an editor had it open).
bool recordExists(const QString& table, qint64 key);

// Whether the row of that key is known to be gone: a read that fails (another
// program holds the file) proves nothing, and the save that follows is then
// refused with the usual message.
bool knownGone(const QString& table, qint64 key);

// What is said of a record of that table that is gone ("This event no
// longer exists.").
QString goneMessage(const QString& table);

// A write that must not go on because what it writes under changed
// meanwhile (another window or copy deleted a person, uninvited him). Thrown
// inside the steps of a save (editing::saveAll), it rolls the save back like
// any failure, and its text is shown alone: nothing was written.
struct Refused : std::runtime_error {
    explicit Refused(const QString& message, QWidget* box = nullptr)
        : std::runtime_error(message.toStdString()), box(box)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    // The box whose text was refused: once the message is read, its page is
    // shown and it takes the focus.
    QPointer<QWidget> box;
};
// Inside a save: throws Refused with goneMessage when the row of that key is
// gone, so the check and the write it guards are one transaction.
void requireRecord(const QString& table, qint64 key);

// The key every copy gives the same record (the one wedding row, an event
// made for a standard event), so that an exchange of replicas sees one
// record changed on both sides rather than two records. When this copy
// already holds that key, or the record of that key was deleted (a deleted
// key is never brought back), a new key of this copy's own range instead.
qint64 sharedKey(const QString& table, qint64 key);

}  // namespace records
