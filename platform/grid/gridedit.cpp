/*
 * Writes typed cell values into the bound recordset and drives the open cell editor from outside.
 * editCell checks that the row holds a record and the column is editable, converts typed text
 * through typedValue, then calls setCell, recording a message and emitting editRejected on any
 * refusal. writeCurrentRow commits the open editor with reportingWrite_ set, so no queued message
 * box appears, and keeps the editor open when the write fails.
 */
#include "platform/grid/gridex.h"

#include "platform/grid/griddelegate.h"
#include "platform/ui/messages.h"
#include "platform/ui/regional.h"

#include <QScopedValueRollback>

namespace grid {

// ------------------------------------------------------------------ editing

bool GridEX::editCell(int row, int column, const QVariant& v)
{
    lastEditError_.clear();
    lastEditUnread_ = false;
    // recordOfRow gives -1 for group headers and other non-record rows, so those cells always
    // refuse.
    const int record = recordOfRow(row);
    if (record < 0 || !isColumnEditable(column)) {
        emit editRejected(row, column, v.toString());
        return false;
    }
    // A guard that refuses returns false without emitting editRejected.
    if (writeGuard_ && !writeGuard_())
        return false;
    QVariant in;
    if (!typedValue(column, v, in)) {
        // The cell shows its value again; the message comes once the editor
        // has closed, and not at all when the caller reports the failure.
        lastEditError_ = regional::refusal(rs_->fieldKind(column - 1), v.toString());
        lastEditUnread_ = true;
        emit editRejected(row, column, v.toString());
        if (!reportingWrite_ && !editorWriting_)
            QMetaObject::invokeMethod(
                this, [this, why = lastEditError_] { ui::MsgBox(why, ui::vbExclamation | ui::vbOKOnly, QString(), window()); },
                Qt::QueuedConnection);
        return false;
    }
    bool ok = false;
    // While inEdit_ is set, scheduleRebuild defers a regrouping to the event loop instead of
    // rebuilding during the write.
    inEdit_ = true;
    try {
        ok = rs_->setCell(record, column - 1, in);
    } catch (const ado::Error& e) {
        ok = false;
        lastEditError_ = e.description();
    }
    inEdit_ = false;
    if (!ok) {
        emit editRejected(row, column, v.toString());
        return false;
    }
    return true;
}

bool GridEX::typedValue(int column, const QVariant& v, QVariant& out) const
{
    const ado::ColumnKind kind = rs_->fieldKind(column - 1);
    // Non-string values and Text columns pass unchanged; typed text such as "  " in a number
    // column becomes NULL below.
    if (v.typeId() != QMetaType::QString || kind == ado::ColumnKind::Text) {
        out = v;
        return true;
    }
    // A cleared cell of a typed column stores NULL.
    if (v.toString().trimmed().isEmpty()) {
        out = QVariant();
        return true;
    }
    return regional::readValue(kind, v.toString(), out);
}

bool GridEX::editPending() const
{
    return delegate_->openEditor() && delegate_->editorModified();
}

bool GridEX::writeCurrentRow()
{
    QWidget* ed = delegate_->openEditor();
    if (!ed)
        return true;
    {
        const QScopedValueRollback<bool> reporting(reportingWrite_, true);
        emit delegate_->commitData(ed);
    }
    // The caller tells of a refusal, and the editor stays as it is.
    delegate_->takeRefused();
    const bool ok = delegate_->lastWriteOk();
    // NoHint keeps the current cell rather than moving on.
    if (ok)
        emit delegate_->closeEditor(ed, QAbstractItemDelegate::NoHint);
    return ok;
}

void GridEX::cancelEdit()
{
    if (QWidget* ed = delegate_->openEditor())
        emit delegate_->closeEditor(ed, QAbstractItemDelegate::RevertModelCache);
}

}  // namespace grid
