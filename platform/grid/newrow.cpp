/*
 * Adds an input line for a new record to the grid, set into a strip that GridHeader reserves at
 * the bottom of the table's horizontal header. The line is a one-row view over NewRowModel.
 * NewRowLine keeps its column widths, hidden columns and scroll position in step with the main
 * table, and watches focus and clicks to track whether the line is the current row.
 * GridEX::commitNewRow stores any open editor, writes the typed values into the recordset inside a
 * transaction, then clears the line on success or reports the error. CustomEditWatch maps keys and
 * focus loss on a custom editor control onto GridEX::endCustomEdit.
 */
#include "platform/grid/newrow.h"

#include "platform/ado/ignoring.h"
#include "platform/grid/griddelegate.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/boxes.h"
#include "platform/ui/messages.h"

#include <QApplication>

#include <algorithm>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace grid {

namespace {

// Dynamic property that marks the widgets made by makeCustomStandIn; isCustomStandIn tests for it.
constexpr char kStandInProperty[] = "nuptaroCustomStandIn";

// A value counts as typed only when it is valid, not null and has a non-empty string form. An
// empty QString is not typed, while an int 0 gives "0" and is.
bool isTypedValue(const QVariant& v)
{
    return v.isValid() && !v.isNull() && !v.toString().isEmpty();
}

// The line's own view: Enter stores the row also when no cell is being edited.
class NewRowView : public QTableView {
public:
    // Keeps the grid pointer for commitNewRow; the view does not own the grid.
    NewRowView(GridEX* g, QWidget* parent) : QTableView(parent), g_(g) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // With no editor open, Enter stores the whole line. While a cell is being edited, the key
        // is left to the base view and its editor.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
            g_->commitNewRow();
            return;
        }
        QTableView::keyPressEvent(e);
    }
    // A click always starts typing in the cell, at once: the line is for input.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The base handler runs first so the current index is already on the clicked cell when its
        // editor opens; a release outside any cell gives an invalid index and opens nothing.
        QTableView::mouseReleaseEvent(e);
        const QModelIndex i = indexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && i.isValid() && state() != EditingState)
            edit(i);
    }

private:
    GridEX* g_;
};

// Watches the owner's control of custom columns: Enter stores (and stores
// the new row when the edit was on the new-row line), Tab and Shift+Tab
// store and go on to the next or previous cell, Escape drops, and leaving
// the control stores.
class CustomEditWatch : public QObject {
public:
    // Parented to the grid, so it is deleted with it.
    CustomEditWatch(GridEX* g) : QObject(g), g_(g) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // ending_ blocks re-entry: ending the edit closes the control, which can send it a
        // FocusOut that would otherwise end the edit a second time.
        if (ending_ || !g_->customEditOpen())
            return false;
        // Only QWidget controls are watched (see setCustomEditControl); moment is null for any
        // control that is not a MomentBox.
        auto* control = static_cast<QWidget*>(watched);
        auto* moment = qobject_cast<ui::MomentBox*>(control);
        if (e->type() == QEvent::KeyPress) {
            using Hint = QAbstractItemDelegate::EndEditHint;
            const int key = static_cast<QKeyEvent*>(e)->key();
            const bool onNewRow = g_->currentRow() == GridEX::kNewRowLine;
            Hint then = QAbstractItemDelegate::NoHint;
            // On the new-row line, Enter closes with SubmitModelCache. The view answers that hint
            // by calling the model's submit, which is NewRowModel::submit and so commitNewRow. On
            // stored rows Enter just stores the cell.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                then = onNewRow ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::NoHint;
            else if (key == Qt::Key_Tab)
                then = QAbstractItemDelegate::EditNextItem;
            else if (key == Qt::Key_Backtab)
                then = QAbstractItemDelegate::EditPreviousItem;
            else if (key != Qt::Key_Escape)
                return false;
            // Restores ending_ when the block ends, even if endCustomEdit returns early.
            const QScopedValueRollback<bool> guard(ending_, true);
            if (key == Qt::Key_Escape) {
                // What was typed goes without a word, before the focus leaves.
                if (moment)
                    moment->revert();
                g_->endCustomEdit(false);
            } else if (!moment || moment->commit()) {
                g_->endCustomEdit(true, then);
            }
            // Consumed so the control does not also act on Enter, Tab or Escape.
            return true;
        } else if (e->type() == QEvent::FocusOut) {
            // Its own pop-up, or a message over the window, is not leaving it.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why == Qt::PopupFocusReason || why == Qt::ActiveWindowFocusReason)
                return false;
            QWidget* now = QApplication::focusWidget();
            // Focus that moved to the control itself or to one of its children stays inside the
            // edit.
            if (now && (now == control || control->isAncestorOf(now)))
                return false;
            const QScopedValueRollback<bool> guard(ending_, true);
            // Losing focus stores with no hint, so focus is not moved on to another cell.
            g_->endCustomEdit(true);
        }
        return false;
    }

private:
    GridEX* g_;
    bool ending_ = false;
};

}  // namespace

// ---------------------------------------------------------------- header

GridHeader::GridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

// Attaching a widget reserves height for it below the captions; a null widget removes the strip
// entirely.
void GridHeader::setLine(QWidget* line, int height)
{
    line_ = line;
    lineHeight_ = line ? height : 0;
    placeLine();
    // updateGeometry and geometriesChanged make the table lay out its viewport again for the
    // header's new height, which sizeHint reports.
    updateGeometry();
    emit geometriesChanged();
    viewport()->update();
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // The reserved strip is added to the base height, so the table gives the header room for both
    // captions and line.
    s.rheight() += lineHeight_;
    return s;
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Captions are painted above the strip only, leaving the strip's area to the line widget.
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -lineHeight_), logicalIndex);
}

void GridHeader::resizeEvent(QResizeEvent* e)
{
    QHeaderView::resizeEvent(e);
    placeLine();
}

void GridHeader::placeLine()
{
    if (!line_)
        return;
    // The strip spans the full width at the bottom; raise keeps the line above the header's own
    // viewport.
    line_->setGeometry(0, height() - lineHeight_, width(), lineHeight_);
    line_->raise();
    line_->show();
}

// ---------------------------------------------------------------- stand-in

QWidget* makeCustomStandIn(QWidget* parent, QWidget* control)
{
    // Owned by parent. The widget ignores the mouse so clicks reach what lies below it, and a
    // focus proxy passes any focus it gets on to the control.
    auto* w = new QWidget(parent);
    w->setProperty(kStandInProperty, true);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (control)
        w->setFocusProxy(control);
    return w;
}

bool isCustomStandIn(const QWidget* w)
{
    return w && w->property(kStandInProperty).toBool();
}

// ---------------------------------------------------------------- new-row model

NewRowModel::NewRowModel(GridEX* g, QObject* parent) : QAbstractTableModel(parent), g_(g)
{
    // One slot per grid column. The public columns are 1-based and map to values_[column - 1].
    values_.resize(g_->columnCount());
}

QVariant NewRowModel::value(int column) const
{
    // Out-of-range columns read as an invalid QVariant; for example column 1 gives values_[0].
    return column >= 1 && column <= values_.size() ? values_[column - 1] : QVariant();
}

void NewRowModel::setValue(int column, const QVariant& v)
{
    if (column < 1 || column > values_.size())
        return;
    // An empty string is stored as an invalid QVariant, so emptying a cell makes it untyped again
    // for anyTyped and commitNewRow.
    values_[column - 1] = v.typeId() == QMetaType::QString && v.toString().isEmpty() ? QVariant() : v;
    emit dataChanged(index(0, column - 1), index(0, column - 1));
}

bool NewRowModel::anyTyped() const
{
    return std::any_of(values_.begin(), values_.end(), isTypedValue);
}

void NewRowModel::clear()
{
    for (QVariant& v : values_)
        v = QVariant();
    // Skipped with no columns, where index(0, -1) would make the range invalid.
    if (!values_.isEmpty())
        emit dataChanged(index(0, 0), index(0, int(values_.size()) - 1));
}

// The reset makes attached views drop their editors and read the column count again; every typed
// value is lost.
void NewRowModel::resetColumns()
{
    beginResetModel();
    values_ = QVector<QVariant>(g_->columnCount());
    endResetModel();
}

int NewRowModel::rowCount(const QModelIndex& parent) const
{
    // Exactly one row, and no children under any index.
    return parent.isValid() ? 0 : 1;
}

int NewRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(values_.size());
}

QVariant NewRowModel::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid())
        return {};
    // Model columns are 0-based and grid columns 1-based, hence the + 1.
    const QVariant v = value(idx.column() + 1);
    if (role == Qt::DisplayRole)
        return formatValue(v, g_->columnFormat(idx.column() + 1));
    if (role == Qt::EditRole)
        return formatValue(v, QString());
    return {};
}

bool NewRowModel::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    // Only EditRole writes are taken.
    if (!idx.isValid() || role != Qt::EditRole)
        return false;
    setValue(idx.column() + 1, value);
    return true;
}

Qt::ItemFlags NewRowModel::flags(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable exactly when the grid reports its column as editable.
    return g_->isColumnEditable(idx.column() + 1) ? f | Qt::ItemIsEditable : f;
}

bool NewRowModel::submit()
{
    // Reached through the view when an editor closes with SubmitModelCache. It reports success
    // whatever commitNewRow returns.
    g_->commitNewRow();
    return true;
}

// ---------------------------------------------------------------- new-row line

NewRowLine::NewRowLine(GridEX* g) : QObject(g), g_(g)
{
    // Model and delegate are children of this line and are deleted with it.
    model_ = new NewRowModel(g, this);
    delegate_ = new GridDelegate(g);
    delegate_->setParent(this);
    // The static_cast requires the table's horizontal header to be a GridHeader.
    auto* header = static_cast<GridHeader*>(g->table_->horizontalHeader());
    // Parented to the header so it sits inside the header's reserved strip, not in the table's
    // viewport.
    auto* v = new NewRowView(g, header);
    v->setObjectName("newRowLine");
    v->setModel(model_);
    v->setItemDelegate(delegate_);
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    // Both scroll bars are hidden; the horizontal position follows the table's through the
    // connection below.
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setHorizontalScrollMode(g->table_->horizontalScrollMode());
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens an editor whenever a cell becomes current, so makeCurrent puts the line
    // straight into typing.
    v->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                       | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    v->setWordWrap(false);
    v->setFrameShape(QFrame::NoFrame);
    v->setTabKeyNavigation(true);
    // Typed as the rows are shown, not in the captions' smaller font.
    v->setFont(g->table_->font());
    // Rows in the line are as tall as the table's rows; the strip is one pixel taller than that.
    const int rowHeight = g->table_->verticalHeader()->defaultSectionSize();
    v->verticalHeader()->setDefaultSectionSize(rowHeight);
    // A tint tells the line for typing from the rows stored.
    QPalette pal = v->palette();
    // The line's background takes the palette's alternate-row color.
    pal.setColor(QPalette::Base, pal.color(QPalette::AlternateBase));
    v->setPalette(pal);
    view_ = v;
    header->setLine(v, rowHeight + 1);

    // Each caption resize is copied to the same column of the line; sections beyond the model's
    // columns are ignored.
    connect(header, &QHeaderView::sectionResized, v, [this](int logical, int, int size) {
        if (view_ && logical < model_->columnCount())
            view_->setColumnWidth(logical, size);
    });
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { syncColumns(); });
    // One-way: the table's scroll position drives the line's, never the reverse.
    connect(g->table_->horizontalScrollBar(), &QScrollBar::valueChanged, v->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(g->model_, &QAbstractItemModel::modelReset, this, [this] { modelReset(); });
    // A click on a stored row makes it the current line again.
    connect(g->table_, &QAbstractItemView::pressed, this, [this] { g_->emitCurrentRow(); });
    // These filters track the current line; see eventFilter.
    v->installEventFilter(this);
    g->table_->installEventFilter(this);
    g->table_->viewport()->installEventFilter(this);
    // Remembered so modelReset can tell a different recordset from a rebuild of the same one.
    boundTo_ = g->rs_.get();
    // Kept apart from the grid so the destructor can check them before detaching.
    table_ = g->table_;
    viewport_ = g->table_->viewport();
    syncColumns();
}

NewRowLine::~NewRowLine()
{
    // The table goes before this line when the whole grid closes.
    if (table_) {
        // Filters and the header strip are removed only while the table still exists.
        table_->removeEventFilter(this);
        if (viewport_)
            viewport_->removeEventFilter(this);
        if (auto* header = dynamic_cast<GridHeader*>(table_->horizontalHeader()))
            header->setLine(nullptr, 0);
    }
    // The view is parented to the header, not to this object, so it has to be deleted here.
    delete view_.data();
}

void NewRowLine::modelReset()
{
    // A new recordset (or another field set) starts the line afresh; a
    // rebuild of the same rows keeps what was typed.
    if (g_->rs_.get() != boundTo_ || model_->columnCount() != g_->columnCount()) {
        boundTo_ = g_->rs_.get();
        // The open editor is dropped without storing, before the columns it belongs to are
        // rebuilt.
        closeEditor(false);
        model_->resetColumns();
    }
    syncColumns();
}

void NewRowLine::syncColumns()
{
    if (!view_)
        return;
    QHeaderView* h = g_->table_->horizontalHeader();
    // Assumes the line's column i matches the table's header section i; hidden state and width are
    // copied for each column.
    for (int i = 0; i < model_->columnCount(); ++i) {
        view_->setColumnHidden(i, h->isSectionHidden(i));
        view_->setColumnWidth(i, h->sectionSize(i));
    }
    view_->horizontalScrollBar()->setValue(g_->table_->horizontalScrollBar()->value());
}

int NewRowLine::firstEditableColumn() const
{
    // Returns a 1-based column, or 0 when none is editable. If column 1 is read-only and column 2
    // editable, it gives 2, which makeCurrent turns into model index (0, 1).
    for (int c = 1; c <= g_->columnCount(); ++c)
        if (g_->isColumnEditable(c))
            return c;
    return 0;
}

void NewRowLine::makeCurrent()
{
    current_ = true;
    // The table's selection is cleared so only one row appears current.
    g_->table_->selectionModel()->clearSelection();
    // A cell that is already current is kept, so coming back to the line returns to the last cell
    // used.
    if (view_ && !view_->currentIndex().isValid()) {
        const int c = firstEditableColumn();
        if (c > 0)
            view_->setCurrentIndex(model_->index(0, c - 1));
    }
    g_->emitCurrentRow();
}

void NewRowLine::leave()
{
    current_ = false;
    // Clears only the selection; the current cell stays for the next makeCurrent.
    if (view_)
        view_->clearSelection();
}

bool NewRowLine::setValue(int column, const QVariant& v)
{
    // Returns false for a column outside 1..columnCount, so callers can tell the value was not
    // taken.
    if (column < 1 || column > model_->columnCount())
        return false;
    model_->setValue(column, v);
    return true;
}

void NewRowLine::closeEditor(bool store)
{
    QWidget* ed = delegate_->openEditor();
    if (!ed)
        return;
    // commitData comes first so the view writes the editor's text into the model before the editor
    // closes; without storing, the close asks for a revert.
    if (store)
        emit delegate_->commitData(ed);
    emit delegate_->closeEditor(ed, store ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

// Watched objects are compared by address only: the filter also hears the
// table while it is being destroyed, when its members may no longer be called.
bool NewRowLine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == view_) {
        makeCurrent();
    } else if (watched == g_->table_ && event->type() == QEvent::FocusIn) {
        if (current_) {
            leave();
            g_->emitCurrentRow();
        }
    } else if (watched == viewport_ && event->type() == QEvent::MouseButtonPress) {
        leave();
    }
    // Events are never consumed here.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- GridEX

void GridEX::setNewRowLine(bool on)
{
    // Asking for the state that is already set does nothing.
    if (on == (newRow_ != nullptr))
        return;
    if (on) {
        newRow_ = new NewRowLine(this);
    } else {
        // Deleting the line also detaches its view and filters (see ~NewRowLine).
        delete newRow_;
        newRow_ = nullptr;
    }
}

QTableView* GridEX::newRowView() const
{
    return newRow_ ? newRow_->view() : nullptr;
}

bool GridEX::setCurrentValue(int column, const QVariant& v)
{
    const int row = currentRow();
    // When the new-row line is current, the value goes into it; this gives false if the line is
    // off or the column is out of range.
    if (row == kNewRowLine)
        return newRow_ && newRow_->setValue(column, v);
    return editCell(row, column, v);
}

bool GridEX::commitNewRow()
{
    if (!newRow_ || !rs_ || !rs_->isOpen())
        return false;
    // An editor still open is stored first, so the text being typed counts.
    newRow_->closeEditor(true);
    // A line with nothing typed adds no record and returns false.
    if (!newRow_->anyTyped())
        return false;
    // writeGuard_ is optional; when set, it can refuse the write.
    if (writeGuard_ && !writeGuard_())
        return false;
    // The line is made current before FillNewRow, and the recordset is checked again after it,
    // since the signal's handlers may have closed it.
    newRow_->makeCurrent();
    emit FillNewRow();
    if (!rs_ || !rs_->isOpen())
        return false;
    // Record count before the insert, compared after a failure to see whether a row was left in
    // the recordset.
    const int before = rs_->RecordCount();
    QString why;
    try {
        ado::Connection* conn = rs_->connection();
        if (!conn)
            return false;
        ado::Transaction t(*conn);
        rs_->AddNew();
        for (int c = 1; c <= columnCount(); ++c) {
            const QVariant v = newRow_->value(c);
            // Untyped cells and columns with an empty fieldOrigin are not written; c - 1 is the
            // recordset's 0-based field index.
            if (!isTypedValue(v) || rs_->fieldOrigin(c - 1).isEmpty())
                continue;
            // A text that does not convert leaves its column empty; the rest is stored.
            QVariant typed;
            if (!typedValue(c, v, typed) || !rs_->setValue(c - 1, typed))
                emit editRejected(kNewRowLine, c, v.toString());
        }
        // Any ado::Error thrown from AddNew through commit ends up in the catch below.
        rs_->Update();
        t.commit();
    } catch (const ado::Error& e) {
        why = e.description();
    }
    // why is set only in the catch, so a null string means every step succeeded.
    if (!why.isNull()) {
        // A pending AddNew is cancelled before the recordset is read again.
        if (rs_->editMode() != ado::Recordset::EditMode::None)
            rs_->CancelUpdate();
        // The row undone in the database leaves the recordset too.
        if (rs_->RecordCount() != before)
            ado::ignoringErrors([&] { rs_->Requery(); });
        // On failure the typed values stay in the line so they can be corrected and stored again.
        newRow_->makeCurrent();
        ui::MsgBox("The new row could not be saved.\n\n" + why, ui::vbExclamation | ui::vbOKOnly, QString(), this);
        return false;
    }
    // Only after a successful save is the line emptied, staying current for the next record.
    newRow_->clear();
    newRow_->makeCurrent();
    return true;
}

void GridEX::setCustomEditControl(QWidget* control)
{
    // Only one control is watched at a time; the previous one loses the filter.
    if (customControl_ && customWatch_)
        customControl_->removeEventFilter(customWatch_);
    customControl_ = control;
    // One watcher is made on first use and reused for each later control; a null control just
    // detaches the old one.
    if (!customWatch_)
        customWatch_ = new CustomEditWatch(this);
    if (control)
        control->installEventFilter(customWatch_);
}

bool GridEX::customEditOpen() const
{
    // True when an editor of either the grid's delegate or the line's delegate is open.
    return delegate_->customEditOpen() || (newRow_ && newRow_->delegate()->customEditOpen());
}

void GridEX::endCustomEdit(bool store, QAbstractItemDelegate::EndEditHint then)
{
    // The grid's delegate is checked before the line's; with neither open, nothing happens.
    GridDelegate* d = delegate_->customEditOpen() ? delegate_
                      : newRow_ && newRow_->delegate()->customEditOpen() ? newRow_->delegate()
                                                                           : nullptr;
    if (!d)
        return;
    QWidget* ed = d->openEditor();
    if (store)
        emit d->commitData(ed);
    // A stored edit closes with the caller's hint, for example EditNextItem for Tab; a dropped
    // edit always asks for a revert.
    emit d->closeEditor(ed, store ? then : QAbstractItemDelegate::RevertModelCache);
}

}  // namespace grid
