/*
 * Provides the shared editing layer for record windows: reading a record into its boxes, saving it
 * back inside one transaction, and moving text between widgets and recordset columns.
 * RecordAsRead::read keeps each column's name, kind and value as read, and takeBoxes snapshots the
 * boxes so touched can tell which columns the user changed. saveChanges rereads the stored row,
 * runs the caller's write callback on it only to learn the new values, compares read, stored and
 * typed values, asks about clashes, then writes just the changed columns. While write runs,
 * gSaving points at the record so storeBox skips untouched columns. BoxesAsSaved separately tracks
 * unsaved edits for mayClose, and the remaining helpers fill lists, convert moments for pickers,
 * build widgets and give a window its opening focus.
 */
#include "editing/editing.h"

#include "editing/frmAddType.h"
#include "editing/notices.h"
#include "platform/ado/ignoring.h"
#include "platform/ui/boxes.h"
#include "platform/ui/forms.h"
#include "platform/ui/messages.h"
#include "platform/ui/regional.h"
#include "records/modQVDatabase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace editing {

using modQVDatabase::gConn;

namespace {

// Shows the refusal as a warning over owner and, when the refusal names a box, brings that box
// into view and focus so the user lands on the value that was refused.
void tellRefused(const Refused& e, QWidget* owner)
{
    ui::MsgBox(e.message(), ui::vbExclamation | ui::vbOKOnly, QString(), owner);
    if (e.box)
        revealBox(e.box);
}

// What a box a user types into or chooses in holds; false for any other widget.
bool boxState(const QWidget* w, QString& state)
{
    // A read-only line edit yields an empty state, so text the program puts there is not counted
    // as a user change. A checkable button reads "1" or "0"; a plain push button falls through to
    // false.
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        state = e->isReadOnly() ? QString() : e->text();
    else if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        state = p->toPlainText();
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        state = c->currentText();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
        state = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    else
        return false;
    return true;
}

// The record a save is reading its boxes for, while it does.
const RecordAsRead* gSaving = nullptr;

}  // namespace

// commit is reached only when steps returns without throwing. Refused is handled ahead of the
// other cases, so it shows its own text and box. ado::Error and std::exception both end in
// RefusedSave with the failure text.
bool saveAll(const std::function<void()>& steps, QWidget* owner, const QString& failure)
{
    QString why;
    try {
        ado::Transaction t(gConn);
        steps();
        t.commit();
        return true;
    } catch (const Refused& e) {
        tellRefused(e, owner);
        return false;
    } catch (const ado::Error& e) {
        why = e.description();
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    ui::RefusedSave(why, owner, failure);
    return false;
}

namespace {

// The English locale fixes the grouping regardless of the user's settings: 12345 becomes "12,345".
QString groupedNumber(qint64 n) { return QLocale(QLocale::English).toString(n); }

}  // namespace

bool roomFor(const QString& table, qint64 count, QWidget* owner)
{
    qint64 left = count;
    // If the query fails, left keeps the value count, the test below passes and the addition goes
    // ahead unchecked.
    ado::ignoringErrors([&] { left = gConn.keysLeft(table); });
    if (left >= count)
        return true;
    const QString what = recordsWord(table);
    // With 5 records to add and 3 keys left, the text reads "5 <records> were to be added, but
    // there is room for only 3 more"; with none left the table's own full-keys text is used
    // instead.
    ui::MsgBox((left == 0 ? ado::keysFullText(table)
                          : QString("%1 %2 were to be added, but there is room for only %3 more: %4.")
                                .arg(groupedNumber(count), what, groupedNumber(left), records::keysLimit(what)))
                   + " Nothing was added.",
               ui::vbExclamation | ui::vbOKOnly, QString(), owner);
    return false;
}

bool ownerStillThere(const QString& table, qint64 key, QWidget* parent)
{
    // A key of 0 is treated like a record known to be gone, so the user gets the same message.
    if (key != 0 && !knownGone(table, key))
        return true;
    ui::MsgBox(goneMessage(table), ui::vbExclamation | ui::vbOKOnly, QString(), parent);
    return false;
}

SaveOutcome addRecord(const QString& table, const std::function<void(ado::Recordset&)>& write, QWidget* owner,
                      qint64* newKey)
{
    qint64 stored = 0;
    const bool ok = saveAll(
        [&] {
            ado::Recordset rs;
            // The condition matches no row, so the keyset holds the table's columns without
            // fetching data, and AddNew gets a blank row to write into.
            rs.Open("SELECT * FROM " + table + " WHERE 0 = 1", gConn, ado::adOpenKeyset, ado::adLockOptimistic);
            rs.AddNew();
            write(rs);
            // The key is taken after write has filled the row and before Update stores it. newKey
            // is set only once the transaction has committed.
            stored = rs.value(gConn.keyColumn(table)).toLongLong();
            rs.Update();
        },
        owner);
    if (!ok)
        return SaveOutcome::Refused;
    if (newKey)
        *newKey = stored;
    return SaveOutcome::Saved;
}

SaveOutcome saveRecord(RecordAsRead& record, const QString& table, bool adding,
                       const std::function<void(ado::Recordset&)>& write, QWidget* owner, qint64* newKey)
{
    if (adding)
        return addRecord(table, write, owner, newKey);
    // For an existing record newKey is set before the save runs, so it holds the key even when the
    // save is refused.
    if (newKey)
        *newKey = record.key();
    return saveChanges(record, write, owner);
}

RecordAsRead::Read RecordAsRead::read(const QString& table, qint64 key,
                                     const std::function<void(ado::Recordset&)>& show, QString* why)
{
    // Clears the previous snapshot first, so a missing or failed read keeps no columns from an
    // earlier one.
    forget();
    ado::Connection& c = gConn;
    try {
        ado::Recordset rs;
        rs.Open("SELECT * FROM " + table + " WHERE " + c.keyColumn(table) + " = ?", c, ado::adOpenKeyset,
                ado::adLockReadOnly, {QVariant(key)});
        // A key with no row is reported as Missing, not as a failure.
        if (rs.EOF_())
            return Read::Missing;
        QStringList names;
        QVector<ado::ColumnKind> kinds;
        QVector<QVariant> values;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            names << rs.fieldName(i);
            kinds << rs.fieldKind(i);
            values << rs.value(i);
        }
        // The snapshot is taken before show runs, and the members are assigned only after show
        // returns. If show throws ado::Error, nothing of this read is kept.
        show(rs);
        table_ = table;
        key_ = key;
        names_ = names;
        kinds_ = kinds;
        values_ = values;
        return Read::Shown;
    } catch (const ado::Error& e) {
        // The error is logged and only its description goes back, through why, for openRecord to
        // show.
        ado::logIgnoredError();
        if (why)
            *why = e.description();
        return Read::Failed;
    }
}

// Drops the read values and the box baseline; table_ and key_ are left as they were.
void RecordAsRead::forget()
{
    names_.clear();
    kinds_.clear();
    values_.clear();
    shown_.clear();
    marked_.clear();
    written_.clear();
}

void RecordAsRead::takeBoxes()
{
    shown_.clear();
    marked_.clear();
    // A record not yet stored takes its boxes too: what the user changed of
    // them is what a shared addition versions.
    if (!boxes)
        return;
    // Each box's present state becomes the baseline touched compares against. Columns are
    // upper-cased so the comparison ignores case.
    for (const ShownIn& s : boxes()) {
        QString state;
        if (boxState(s.box, state))
            shown_.push_back({s.column.toUpper(), s.box, state});
    }
}

// A column counts as touched when it was marked, or when any box showing it now holds something
// other than its baseline. A box that reads as no box is skipped.
bool RecordAsRead::touched(const QString& column) const
{
    const QString name = column.toUpper();
    if (marked_.contains(name))
        return true;
    for (const Shown& s : shown_) {
        QString now;
        if (s.column == name && s.box && boxState(s.box, now) && now != s.state)
            return true;
    }
    return false;
}

bool openRecord(RecordAsRead& record, const QString& table, qint64 key,
                const std::function<void(ado::Recordset&)>& show, QWidget* owner)
{
    QString why;
    // Missing and Failed both return false after a message; only Failed adds the error text.
    switch (record.read(table, key, show, &why)) {
    case RecordAsRead::Read::Shown:
        return true;
    case RecordAsRead::Read::Missing:
        ui::MsgBox(goneMessage(table), ui::vbExclamation | ui::vbOKOnly, QString(), owner);
        return false;
    case RecordAsRead::Read::Failed:
        break;
    }
    ui::MsgBox(QString(kRecordUnread) + "\n\n" + why, ui::vbExclamation | ui::vbOKOnly, QString(), owner);
    return false;
}

// Null, invalid and empty-string values all mean "no value": any two of them match, and none
// matches a real value.
bool sameValue(ado::ColumnKind kind, const QVariant& a, const QVariant& b)
{
    const bool noA = a.isNull() || !a.isValid() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool noB = b.isNull() || !b.isValid() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (noA || noB)
        return noA == noB;
    const auto number = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int;
    };
    if ((kind == ado::ColumnKind::Currency || kind == ado::ColumnKind::Real) && number(a) && number(b)) {
        // Two readings of one stored amount may differ in their last binary digit.
        const double x = a.toDouble(), y = b.toDouble();
        // The tolerance is relative to the larger magnitude, with a floor of 1. For 0.1 and
        // 0.1000000001 the gap 1e-10 is within 1e-9 × 1, so they count as the same amount.
        return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    // Falls back to comparing stored text, so an integer and a string that storedText renders
    // alike count as equal.
    return a == b || storedText(a) == storedText(b);
}

QString captionOf(const QWidget* box)
{
    // A box without a parent has no window to search, so it gets no caption.
    if (!box || !box->parentWidget())
        return QString();
    const QWidget* window = box->window();
    const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
    const QLabel* best = nullptr;
    int bestGap = 0;
    for (const QLabel* l : window->findChildren<QLabel*>()) {
        // A buddy label wins at once; otherwise the closest candidate by gap is kept.
        if (l->buddy() == box) {
            best = l;
            break;
        }
        // The label on the box's line, left of it; else the one just above it.
        const QRect r(l->mapTo(window, QPoint(0, 0)), l->size());
        int gap = -1;
        // Same line means the label's vertical centre lies within the box and its right edge is at
        // most 2 px past the box's left. A label ending at x=100 before a box at x=108 gets gap 8.
        if (r.center().y() >= at.top() && r.center().y() <= at.bottom() && r.right() <= at.left() + 2)
            gap = at.left() - r.right();
        else if (r.bottom() <= at.top() + 2 && at.top() - r.bottom() < 2 * r.height() && r.left() < at.right()
                 && r.right() > at.left())
            gap = 10000 + at.top() - r.bottom();
        if (gap >= 0 && (!best || gap < bestGap)) {
            best = l;
            bestGap = gap;
        }
    }
    if (!best)
        return QString();
    // Mnemonic ampersands and trailing colons or periods go: "&Name:" becomes "Name".
    QString caption = best->text().remove('&').trimmed();
    while (caption.endsWith(':') || caption.endsWith('.'))
        caption.chop(1);
    return caption;
}

namespace {

// A column named as a user reads it when no box names it: "GUEST_CITY" is "City".
QString columnCaption(const QString& column)
{
    // A column without an underscore keeps its whole name: "NOTES" becomes "Notes", and
    // "GUEST_FIRST_NAME" becomes "First name".
    QString words = column.mid(column.indexOf('_') + 1).toLower().replace('_', ' ');
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

// A value as the question shows it: short, on one line.
QString questionText(const QVariant& v)
{
    QString t = regional::shownText(v).simplified();
    if (t.isEmpty())
        return QStringLiteral("(empty)");
    constexpr int kLongest = 60;
    // Text longer than 60 characters keeps 59 plus an ellipsis, so the result is 60 long before
    // the quotes are added.
    if (t.size() > kLongest)
        t = t.left(kLongest - 1) + QChar(0x2026);
    return QChar(0x201C) + t + QChar(0x201D);
}

}  // namespace

// Runs in two passes. The first pass reads the stored row and learns what write would set without
// keeping it. The second pass, inside saveAll, checks that the row is unchanged since, then writes
// only the chosen columns and runs alsoSteps in the same transaction.
SaveOutcome saveChanges(RecordAsRead& record, const std::function<void(ado::Recordset&)>& write, QWidget* owner,
                        const std::function<void()>& alsoSteps)
{
    // Without a completed read there is no snapshot to compare against, so the save is refused
    // outright.
    if (!record.isRead()) {
        ui::MsgBox(kRecordUnread, ui::vbExclamation | ui::vbOKOnly, QString(), owner);
        return SaveOutcome::Refused;
    }
    const QString& table = record.table_;
    QString keyColumn, sql;
    const int n = record.names_.size();
    // What the boxes make of the record as it is stored now.
    QVector<QVariant> now(n), mine(n);
    bool gone = false;
    try {
        keyColumn = gConn.keyColumn(table);
        sql = "SELECT * FROM " + table + " WHERE " + keyColumn + " = ?";
        ado::Recordset rs;
        rs.Open(sql, gConn, ado::adOpenKeyset, ado::adLockOptimistic, {QVariant(record.key_)});
        gone = rs.EOF_();
        if (!gone) {
            for (int i = 0; i < n; ++i)
                now[i] = rs.value(record.names_[i]);
            // Pointing gSaving at this record lets storeBox skip untouched columns. The rollback
            // restores the old pointer even when write throws.
            const QScopedValueRollback<const RecordAsRead*> saving(gSaving, &record);
            write(rs);
            for (int i = 0; i < n; ++i)
                mine[i] = rs.value(record.names_[i]);
            // Discards what write set; this pass only wanted the values in mine.
            rs.CancelUpdate();
        }
    } catch (const Refused& e) {
        tellRefused(e, owner);
        return SaveOutcome::Refused;
    } catch (const ado::Error& e) {
        ui::RefusedSave(e.description(), owner);
        return SaveOutcome::Refused;
    }
    if (gone) {
        ui::MsgBox(kRecordGone, ui::vbExclamation | ui::vbOKOnly, QString(), owner);
        return SaveOutcome::Gone;
    }

    // Only a column whose box the user changed; and not when the box gives
    // back what was read (typed over with the same value) or what is stored.
    QVector<int> changes, clashes;
    for (int i = 0; i < n; ++i) {
        const ado::ColumnKind kind = record.kinds_[i];
        // Read "A", stored now "B", typed "C" is a change and a clash. Typed "B" is skipped, since
        // it matches what is stored; typed "A" is skipped too, since it is what was read.
        if (record.names_[i].compare(keyColumn, Qt::CaseInsensitive) == 0 || !record.touched(record.names_[i])
            || sameValue(kind, mine[i], record.values_[i]) || sameValue(kind, mine[i], now[i]))
            continue;
        changes << i;
        if (!sameValue(kind, now[i], record.values_[i]))
            clashes << i;
    }
    if (!clashes.isEmpty()) {
        // Captions come from the first box for the column that has one. Without a box, the
        // column's own name is shaped by columnCaption.
        const ShownBoxes shown = record.boxes ? record.boxes() : ShownBoxes();
        QStringList lines;
        for (int i : clashes) {
            QString caption;
            for (const ShownIn& s : shown)
                if (s.column.compare(record.names_[i], Qt::CaseInsensitive) == 0 && caption.isEmpty())
                    caption = captionOf(s.box);
            if (caption.isEmpty())
                caption = columnCaption(record.names_[i]);
            lines << QString("%1: now %2, typed here %3").arg(caption, questionText(now[i]), questionText(mine[i]));
        }
        const int answer =
            ui::MsgBox("While this window was open, this record was changed elsewhere (in another window, or by "
                       "changes taken from the other copy):\n\n"
                           + lines.join('\n')
                           + "\n\nPress Yes to save what is typed here over those changes, No to keep those changes "
                             "and save the rest of yours, or Cancel to save nothing yet.",
                       ui::vbYesNoCancel | ui::vbExclamation, QString(), owner);
        if (answer == ui::vbCancel)
            return SaveOutcome::Refused;
        // Cancel writes nothing; Yes keeps every change. No, or any other answer, drops the
        // clashing columns so the values stored elsewhere stay.
        if (answer != ui::vbYes)
            for (int i : clashes)
                changes.removeAll(i);
    }

    // The columns this save writes, and nothing else.
    QStringList written;
    for (int i : changes)
        written << record.names_[i];
    const bool ok = saveAll(
        [&] {
            // With nothing to write, the row is not reopened, but alsoSteps still runs inside the
            // transaction.
            if (!written.isEmpty()) {
                ado::Recordset rs;
                rs.Open(sql, gConn, ado::adOpenKeyset, ado::adLockOptimistic, {QVariant(record.key_)});
                if (rs.EOF_()) {
                    // Returning normally lets the transaction commit with nothing written; the
                    // Gone outcome is reported after saveAll.
                    gone = true;
                    return;
                }
                // Another writer may have changed a column between the two passes. Any changed
                // column that no longer matches now throws Refused, so nothing commits and the
                // user is asked to save again.
                for (int i : changes)
                    if (!sameValue(record.kinds_[i], rs.value(record.names_[i]), now[i]))
                        throw Refused("This record was changed again elsewhere just now. Please press Save again to "
                                      "see what changed.");
                for (int i : changes)
                    if (!rs.setValue(record.names_[i], mine[i]))
                        throw ado::Error(13, QString("The value for %1 does not fit its column.").arg(record.names_[i]));
                rs.Update();
            }
            if (alsoSteps)
                alsoSteps();
        },
        owner);
    if (!ok)
        return SaveOutcome::Refused;
    if (gone) {
        ui::MsgBox(kRecordGone, ui::vbExclamation | ui::vbOKOnly, QString(), owner);
        return SaveOutcome::Gone;
    }
    // The record as it is stored now, and the boxes as they are, are the
    // ones the window goes on from.
    for (int i : changes)
        now[i] = mine[i];
    record.values_ = now;
    record.written_ = written;
    record.takeBoxes();
    return SaveOutcome::Saved;
}

// ado::Error and std::exception are logged at where, and only the ado error adds its description
// to the message. Any other exception type passes on to the caller.
bool readList(const std::function<void()>& read, QWidget* owner, const std::source_location& where)
{
    QString why;
    try {
        read();
        return true;
    } catch (const ado::Error& e) {
        ado::logIgnoredError(where);
        why = "\n\n" + e.description();
    } catch (const std::exception&) {
        ado::logIgnoredError(where);
    }
    ui::MsgBox(kListUnread + why, ui::vbExclamation | ui::vbOKOnly, QString(), owner);
    return false;
}

void BoxesAsSaved::take(const QWidget* window)
{
    // Snapshots the window's boxes so changed can later tell whether anything is unsaved.
    forget();
    if (!window)
        return;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // A box shown only while it is used (a cell's picker), and the parts
        // of grids and lists (whose cells are stored as they are typed).
        bool part = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
        for (const QWidget* p = w->parentWidget(); p && p != window && !part; p = p->parentWidget())
            part = qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p);
        QString state;
        if (!part && boxState(w, state))
            states_.emplace_back(w, state);
    }
}

bool BoxesAsSaved::changed() const
{
    // A set other_ counts as a change whatever the boxes hold.
    if (other_)
        return true;
    for (const auto& [box, state] : states_) {
        QString now;
        if (box && boxState(box, now) && now != state)
            return true;
    }
    return false;
}

bool mayClose(BoxesAsSaved& boxes, QWidget* window, const std::function<bool()>& save)
{
    if (!boxes.changed())
        return true;
    // No closes without saving. Yes closes only when save succeeds, and Cancel keeps the window
    // open.
    const int answer = ui::MsgBox(kSaveChanges, ui::vbYesNoCancel | ui::vbQuestion, QString(), window);
    if (answer == ui::vbCancel)
        return false;
    if (answer == ui::vbYes && !save())
        return false;
    // The snapshot is dropped so later checks on this window find nothing changed.
    boxes.forget();
    return true;
}

void editLookupList(ui::FormBase& opener, records::Lookup list, bool modeless)
{
    // The one frmAddType instance learns its opener and list before it shows. Shown modally, it is
    // parented to the opener.
    frmAddType& t = frmAddType::instance();
    t.fromForm = &opener;
    t.curMode = list;
    if (modeless)
        t.Show(ui::vbModeless);
    else
        t.Show(ui::vbModal, &opener);
}

namespace {
// The property name under which setBoxText records the line end of the text a plain-text box was
// given.
constexpr char kLineEnd[] = "nuptaroLineEnd";
}  // namespace

QString boxText(const QWidget* box)
{
    if (auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(box)) {
        // Lines end as they did in the text the box was given.
        QString text = p->toPlainText();
        const QString end = p->property(kLineEnd).toString();
        // Given "a\r\nb", the box shows "a\nb", and boxText returns "a\r\nb" again.
        if (!end.isEmpty() && end != "\n")
            text.replace('\n', end);
        return text;
    }
    if (auto* c = qobject_cast<const QComboBox*>(box))
        return c->currentText();
    // Labels give their text too, so storeBox can store a value shown read-only in a label.
    if (auto* l = qobject_cast<const QLabel*>(box))
        return l->text();
    return QString();
}

void setBoxText(QWidget* box, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
        // The box ends every line with a line feed; the text's own line end
        // (CR LF, as other programs write) comes back with boxText.
        p->setProperty(kLineEnd, text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n")
                                 : text.contains('\r')                  ? QStringLiteral("\r")
                                                                         : QStringLiteral("\n"));
        p->setPlainText(text);
    }
    else if (auto* c = qobject_cast<QComboBox*>(box)) {
        // The stored text is shown whether or not the list holds it.
        const int at = c->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (at >= 0)
            c->setCurrentIndex(at);
        else if (c->isEditable())
            c->setEditText(text);
    } else if (auto* l = qobject_cast<QLabel*>(box))
        l->setText(text);
}

bool assignText(ado::Recordset& rs, const QString& column, const QString& text)
{
    const int i = rs.fieldIndex(column);
    // An unknown column raises code 3265 instead of writing nothing silently.
    if (i < 0)
        throw ado::Error(3265, QString("Item cannot be found in the collection (field %1).").arg(column));
    const ado::ColumnKind kind = rs.fieldKind(i);
    if (kind == ado::ColumnKind::Text)
        return rs.setValue(i, text);
    // For other kinds a blank box leaves the column as it is and returns false.
    if (text.trimmed().isEmpty())
        return false;
    // Typed in the user's forms; a text that reads as no value refuses the
    // save rather than leaving the column as it was without a word.
    QVariant v;
    if (!regional::readValue(kind, text, v) || !rs.setValue(i, v))
        throw ado::Error(13, regional::refusal(kind, text));
    return true;
}

void storeBox(ado::Recordset& rs, const QString& column, QWidget* box)
{
    // A box the user left alone may hold what it cannot read (an amount
    // column's words): its column is not written, so it is not read.
    if (gSaving && !gSaving->touched(column))
        return;
    try {
        assignText(rs, column, boxText(box));
    } catch (const ado::Error& e) {
        const QString caption = captionOf(box);
        // The ado error becomes a Refused carrying the box, with the box's caption in front when
        // it has one, for example "Price: <reason>". This lets the save reveal the box.
        throw Refused(ui::RefusedSaveText(caption.isEmpty() ? e.description() : caption + ": " + e.description()),
                      box);
    }
}

void revealBox(QWidget* box)
{
    if (!box)
        return;
    // Pages are boxes captioned as their tabs; the tab brings its page.
    for (QWidget* p = box->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto* page = qobject_cast<QGroupBox*>(p);
        // Only a hidden group box with a title counts as a page. Every tab bar in the window
        // showing that title switches to it, then the search continues up the parents.
        if (!page || page->isVisible() || page->title().isEmpty())
            continue;
        for (QTabBar* tabs : box->window()->findChildren<QTabBar*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == page->title())
                    tabs->setCurrentIndex(i);
    }
    box->setFocus();
    // Selecting the whole line lets the user retype the refused value at once.
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
}

QString storedText(const QVariant& v) { return ado::convert::valueText(v); }

QStringList columnTexts(const QString& sql, const ado::Params& params)
{
    ado::Recordset rs;
    rs.Open(sql, gConn, ado::adOpenStatic, ado::adLockReadOnly, params);
    QStringList out;
    // Reads the first column of every row by position, nulls included; fieldTexts below skips
    // nulls.
    for (int r = 0; r < rs.RecordCount(); ++r) {
        const QVariant v = rs.cell(r, 0);
        out << storedText(v);
    }
    return out;
}

QStringList fieldTexts(const QString& sql, const QString& field, const ado::Params& params)
{
    ado::Recordset rs;
    rs.Open(sql, gConn, ado::adOpenStatic, ado::adLockReadOnly, params);
    QStringList out;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QVariant v = rs.value(field);
        if (!v.isNull())
            out << storedText(v);
    }
    return out;
}

void fillList(QComboBox* box, const QStringList& items, bool keepText, const QStringList& leading)
{
    if (!box)
        return;
    const QString shown = box->currentText();
    // An entry the list held and no longer holds was deleted: the box stops
    // showing it. Any other text stays, also one the list never held.
    bool wasEntry = false;
    for (int i = 0; i < box->count() && !wasEntry; ++i)
        wasEntry = box->itemText(i) == shown;
    // The text is dropped only when it was one of the entries and now appears in neither leading
    // nor items. A box showing the entry "Red" when items become ["Blue"] loses it, while a typed
    // "Rd" that was never an entry stays.
    const bool keep = keepText && !(wasEntry && !leading.contains(shown) && !items.contains(shown));
    box->clear();
    box->addItems(leading + items);
    if (keep) {
        setBoxText(box, shown);
    } else if (keepText && leading.isEmpty()) {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
    } else if (box->count() > 0) {
        box->setCurrentIndex(0);
    }
}

void fillListFrom(QComboBox* box, const QString& sql, bool keepText, const QStringList& leading)
{
    QStringList items;
    // A failed query leaves items empty, and fillList still runs, so the box keeps only its
    // leading entries.
    ado::ignoringErrors([&] { items = columnTexts(sql); });
    fillList(box, items, keepText, leading);
}

bool fillKeyedList(QComboBox* box, const QString& sql, const ado::Params& params)
{
    // Signals are blocked so the box's handlers do not fire for each clear and add.
    const QSignalBlocker quiet(box);
    box->clear();
    const bool read = ado::ignoringErrors([&] {
        gConn.forEachRow(sql, params,
                         [box](const ado::Row& row) { box->addItem(row.text(1), QVariant(row.integer(0))); });
    });
    // A query failing part way leaves no partial list behind. The box ends with nothing chosen,
    // and the return value tells whether the read succeeded.
    if (!read)
        box->clear();
    box->setCurrentIndex(-1);
    return read;
}

void refillLookupBox(QComboBox* box, const QString& sql, const QString& field)
{
    QStringList items;
    ado::ignoringErrors([&] { items = fieldTexts(sql, field); });
    fillList(box, items, true);
}

// Fills the list and leaves nothing chosen, the edit text cleared too.
void fillListEmpty(QComboBox* box, const QStringList& items)
{
    if (!box)
        return;
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(QString());
}

bool storedMoment(const QVariant& stored, QDateTime& out)
{
    // Null stores no moment; a string or a date value that cannot be read also gives false with
    // out untouched.
    if (stored.isNull())
        return false;
    // Stored text is read as the wall clock it is, never through the local zone.
    QDateTime dt;
    if (stored.typeId() == QMetaType::QString) {
        if (!ado::convert::parseDateTime(stored.toString(), dt))
            return false;
    } else {
        dt = ado::convert::wallClock(stored.toDateTime());
        if (!dt.isValid())
            return false;
    }
    out = dt;
    return true;
}

bool toPickers(const QVariant& stored, ui::DateBox* date, ui::TimeBox* time)
{
    QDateTime dt;
    if (!storedMoment(stored, dt)) {
        // An unreadable stored text shows on the date picker, or on the time picker when there is
        // no date picker. When both exist, the time is cleared.
        if (const QString text = storedText(stored); !text.isEmpty()) {
            // A text that is no moment shows as it stands, never as another moment.
            if (date)
                date->showUnreadable(text);
            else if (time)
                time->showUnreadable(text);
            if (date && time)
                time->setTime(QTime());
            return false;
        }
        // An empty value clears the pickers only when the date picker accepts emptiness. Otherwise
        // it returns false and leaves them as they were.
        if (!date || !date->emptyAllowed())
            return false;
        date->setDate(QDate());
        if (time && time->emptyAllowed())
            time->setTime(QTime());
        return true;
    }
    // A date picker without a time picker takes the whole moment, so its time of day survives for
    // momentOf and storeDate.
    if (date && !time)
        date->setDateTime(dt);
    else if (date)
        date->setDate(dt.date());
    if (time)
        time->setTime(dt.time());
    return true;
}

void allowEmptyMoment(ui::DateBox* date, ui::TimeBox* time)
{
    if (date)
        date->setEmptyAllowed(true);
    if (time)
        time->setEmptyAllowed(true);
}

QVariant momentOf(const ui::DateBox* date, const ui::TimeBox* time, bool wholeMinutes)
{
    const QDate day = date ? date->date() : QDate();
    // A date picker alone keeps the time of day of the moment it shows.
    const QTime at = time ? time->time() : date ? date->timeOfDay() : QTime();
    // A time with no date throws, since a moment needs its day; with neither, the column gets a
    // null value.
    if (!day.isValid()) {
        if (time && at.isValid())
            throw ado::Error(0, QStringLiteral("The time %1 has no date. Please type its date as well, or clear the "
                                               "time.")
                                    .arg(time->text().trimmed()));
        return QVariant();
    }
    // No time gives midnight. wholeMinutes turns 14:35:27 into 14:35:00.
    return fromPickers(day, !at.isValid() ? QTime(0, 0) : wholeMinutes ? QTime(at.hour(), at.minute()) : at);
}

QString fromPickers(const QDate& date, const QTime& time)
{
    // Milliseconds are dropped and an invalid time becomes 00:00:00, giving text such as
    // "yyyy-MM-dd 14:35:27".
    const QTime t = time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0);
    return date.toString("yyyy-MM-dd") + ' ' + t.toString("HH:mm:ss");
}

QString fromPickers(const ui::DateBox* date, const ui::TimeBox* time)
{
    // Without a date picker, a fixed base day stands in, and a missing time picker gives midnight.
    return fromPickers(date ? date->date() : QDate(1899, 12, 30), time ? time->time() : QTime(0, 0));
}

void storeDate(ado::Recordset& rs, const QString& column, const ui::DateBox* date)
{
    const QDate day = date->date();
    // An empty date stores null; otherwise the date goes with the picker's own time of day.
    rs.setValue(column, day.isValid() ? fromPickers(day, date->timeOfDay()) : QVariant());
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* l = new QLabel(text, parent);
    // The name is optional; a label without one keeps Qt's empty object name.
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setGeometry(at);
    return l;
}

QWidget* makeTextBox(QWidget* parent, const QString& name, bool multiLine, const QRect& at)
{
    QWidget* box;
    if (multiLine) {
        auto* p = new QPlainTextEdit(parent);
        // Tab moves to the next box instead of typing a tab into the text.
        p->setTabChangesFocus(true);
        box = p;
    } else {
        auto* line = new QLineEdit(parent);
        // A single line is capped at kWholeColumn characters.
        line->setMaxLength(kWholeColumn);
        ui::showBeginningWhenSet(line);
        box = line;
    }
    box->setObjectName(name);
    box->setGeometry(at);
    return box;
}

QComboBox* makeListBox(QWidget* parent, const QString& name, const QRect& at)
{
    auto* c = new ui::ListBox(parent, true);
    // The edit line takes no more than kWholeColumn characters, like a single-line text box.
    c->lineEdit()->setMaxLength(kWholeColumn);
    c->setObjectName(name);
    c->setGeometry(at);
    return c;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& at,
                        std::function<void()> onClick)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(at);
    // With auto-default off, Return does not press whichever button has the focus; saveOnReturn
    // chooses the button Return presses.
    b->setAutoDefault(false);
    if (onClick)
        QObject::connect(b, &QPushButton::clicked, b, [f = std::move(onClick)] { ui::guarded(f); });
    return b;
}

void saveOnReturn(QPushButton* save) { save->setDefault(true); }

QListWidget* makeList(QWidget* parent, const QString& name, const QRect& at, bool multiSelect)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSelectionMode(multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    // Unsorted, so entries stay in the order they were added.
    l->setSortingEnabled(false);
    // An entry wider than the list takes another line, never cut at its edge.
    l->setWordWrap(true);
    l->setTextElideMode(Qt::ElideNone);
    l->setResizeMode(QListView::Adjust);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setGeometry(at);
    return l;
}

ui::DateBox* makeDatePicker(QWidget* parent, const QString& name, const QRect& at)
{
    auto* d = new ui::DateBox(parent);
    d->setObjectName(name);
    d->setGeometry(at);
    return d;
}

ui::TimeBox* makeTimePicker(QWidget* parent, const QString& name, const QRect& at)
{
    auto* t = new ui::TimeBox(parent);
    t->setObjectName(name);
    t->setGeometry(at);
    return t;
}

void chainTabOrder(const QList<QWidget*>& order)
{
    // Links each widget to the next in the list's order.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The first entry that is neither null nor a button gets the focus when the window opens.
    const auto box = std::find_if(order.begin(), order.end(),
                                  [](QWidget* w) { return w && !qobject_cast<QAbstractButton*>(w); });
    if (box != order.end())
        opensOn(*box);
}

void opensOn(QWidget* box)
{
    if (!box)
        return;
    // Given once the window shows: a dialog hands the focus it is shown with
    // to its focus widget as though tabbed into, which selects a text (its
    // beginning scrolled away) and makes a list box count as chosen. Given
    // by the program, the box is not chosen: the wheel passes it by.
    struct OnShow : QObject {
        QPointer<QWidget> box;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show) {
                // Deferred to the next turn of the event loop so the dialog's own focus handling
                // runs first and this setting replaces it. The box is held by QPointer, so one
                // destroyed meanwhile is skipped.
                QTimer::singleShot(0, box, [b = box] {
                    if (!b || !b->isVisible())
                        return;
                    b->setFocus(Qt::OtherFocusReason);
                    // What the box shows is taken in whole, its beginning in
                    // sight: typing replaces it (an amount's 0 too).
                    auto* line = qobject_cast<QLineEdit*>(b.data());
                    if (auto* list = qobject_cast<QComboBox*>(b.data()))
                        line = list->lineEdit();
                    if (line)
                        line->setSelection(int(line->text().size()), -int(line->text().size()));
                });
                // The filter deletes itself after the first show, so later showings keep whatever
                // focus the user had.
                deleteLater();
            }
            return false;
        }
    };
    // Each window keeps one filter: a previous "opensOn" child is deleted first, so the last call
    // wins.
    QWidget* window = box->window();
    delete window->findChild<QObject*>(QStringLiteral("opensOn"), Qt::FindDirectChildrenOnly);
    auto* onShow = new OnShow;
    onShow->setObjectName(QStringLiteral("opensOn"));
    onShow->box = box;
    onShow->setParent(window);
    window->installEventFilter(onShow);
}

namespace {
std::function<QDateTime()>& clockInUse()
{
    // Empty until setClock installs one.
    static std::function<QDateTime()> clock;
    return clock;
}
}  // namespace

QDateTime now()
{
    const auto& clock = clockInUse();
    // Uses the installed clock when there is one, else the database layer's own time.
    return clock ? clock() : ado::convert::now();
}

// Passing an empty function restores the default clock.
void setClock(std::function<QDateTime()> clock) { clockInUse() = std::move(clock); }

double daysBetween(const QDate& fromDay, const QTime& fromTime, const QDate& toDay, const QTime& toTime)
{
    constexpr double kMsPerDay = 86400000.0;
    const QTime from = fromTime.isValid() ? fromTime : QTime(0, 0);
    const QTime to = toTime.isValid() ? toTime : QTime(0, 0);
    // Fractional days, with invalid times read as midnight. From 18:00 on one day to 06:00 the
    // next: 1 + (−43200000 / 86400000) = 0.5.
    return double(fromDay.daysTo(toDay)) + double(from.msecsTo(to)) / kMsPerDay;
}

void refillAfterLookupEdits(ui::FormBase& form, std::function<void(records::Lookup list)> refill)
{
    // Answers only while the form is loaded, and refills only for lookup lists whose opener is
    // this form.
    records::answerWhileLoaded(form, &records::Notices::lookupListClosed,
                               [&form, refill = std::move(refill)](const ui::FormBase* opener, records::Lookup list) {
                                   if (opener == &form)
                                       refill(list);
                               });
}

}  // namespace editing
