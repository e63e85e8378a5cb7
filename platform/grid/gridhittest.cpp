/*
 * Finds what lies under a point in whichever layout is shown, and which displayed row and column
 * it names, and turns the views' keys and mouse events into the grid's signals. Points arrive in
 * this widget's coordinates and are mapped into the shown view's viewport before that view's
 * indexAt is asked. Model rows count from 0 and displayed rows from 1, so each answer adds 1.
 */
#include "platform/grid/gridex.h"

#include "platform/grid/cardview.h"
#include "platform/grid/gridmodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

namespace grid {

// ----------------------------------------------------------------- hit-test

QPoint GridEX::toViewport(const QPoint& pos) const
{
    QWidget* vp = layout_ == Layout::Cards ? cards_->viewport() : table_->viewport();
    return vp->mapFrom(this, pos);
}

int GridEX::hitTest(const QPoint& pos) const
{
    if (layout_ == Layout::Rows) {
        QHeaderView* h = table_->horizontalHeader();
        // The header lies outside the viewport, so it is tested in the table's own coordinates
        // before the viewport test would answer haNothing.
        if (h->isVisible() && h->geometry().contains(table_->mapFrom(this, pos)))
            return haColumnHeader;
    }
    const QPoint p = toViewport(pos);
    QAbstractItemView* v = layout_ == Layout::Cards ? cardView() : table_;
    if (!v->viewport()->rect().contains(p))
        return haNothing;
    const QModelIndex idx = v->indexAt(p);
    if (!idx.isValid())
        return haNothing;
    // Model row 0 is displayed row 1; the total row, one past the gathered rows, gives Total.
    switch (rowKind(idx.row() + 1)) {
    case RowKind::GroupHeader:
        return haGroupHeader;
    case RowKind::Total:
        return haTotalRow;
    case RowKind::Record:
        return haCell;
    default:
        return haNothing;
    }
}

int GridEX::columnAt(const QPoint& pos) const
{
    // A card is one item with no columns, so no column is named.
    if (layout_ == Layout::Cards)
        return 0;
    const QPoint p = table_->viewport()->mapFrom(this, pos);
    const int c = table_->columnAt(p.x());
    // The table answers -1 past the last section; that becomes 0, otherwise the 0-based section
    // becomes the 1-based column.
    return c < 0 ? 0 : c + 1;
}

int GridEX::rowAt(const QPoint& pos) const
{
    QAbstractItemView* v = layout_ == Layout::Cards ? cardView() : table_;
    const QPoint p = toViewport(pos);
    if (!v->viewport()->rect().contains(p))
        return 0;
    const QModelIndex idx = v->indexAt(p);
    // The total row's model index equals rowCount(), since displayed rows exclude it, so a point
    // on it gives 0.
    if (!idx.isValid() || idx.row() >= rowCount())
        return 0;
    return idx.row() + 1;
}

QPoint GridEX::cellCenter(int row, int column) const
{
    QAbstractItemView* v = layout_ == Layout::Cards ? cardView() : table_;
    // In cards a record is the single item of column 0, so the column asked for is ignored; a row
    // off the model gives an invalid rect and (-1, -1).
    const QRect r = v->visualRect(model_->index(row - 1, layout_ == Layout::Cards ? 0 : column - 1));
    if (!r.isValid())
        return QPoint(-1, -1);
    return v->viewport()->mapTo(this, r.center());
}

void GridEX::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool GridEX::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::Resize && watched == table_->viewport())
        updateSpans();
    if (t == QEvent::KeyPress && watched == table_) {
        // In a list that cannot be edited, Enter and Space open the row
        // chosen, as a double-click does.
        const auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        bool opens = (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                     && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // opens stays true only while every shown column is read-only; one editable shown column
        // leaves Enter and Space to the editor.
        for (int c = 1; c <= columnCount() && opens; ++c)
            opens = isColumnHidden(c) || !isColumnEditable(c);
        if (opens && rowKind(currentRow()) == RowKind::Record) {
            emit doubleClicked();
            return true;
        }
    }
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = static_cast<QWidget*>(watched);
        // The watched widget may be the table, its viewport or a header's viewport, so the
        // position is mapped from it into this widget before rowAt and columnAt use it.
        const QPoint pos = w->mapTo(this, me->position().toPoint());
        if (t == QEvent::MouseButtonPress) {
            emit mouseDown(me->button(), pos);
            if (me->button() == Qt::RightButton) {
                emit rightClicked(me->globalPosition().toPoint(), rowAt(pos), columnAt(pos));
                return true;  // a right click leaves the current row where it is
            }
        } else if (t == QEvent::MouseButtonRelease) {
            emit mouseUp(me->button(), pos);
            // The release is swallowed as the press was, so the view sees neither half of a right
            // click.
            if (me->button() == Qt::RightButton)
                return true;
        } else if (me->button() == Qt::LeftButton && watched != table_->horizontalHeader()->viewport()) {
            emit doubleClicked();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace grid
