/*
 * Builds the program's input boxes on Qt widgets. ListBox widens its pop-up to fit the longest
 * entry and, once typing ends, swaps a typed text for the list entry it matches. PagedList is a
 * model that QComboBox's view grows through canFetchMore and fetchMore. MomentBox treats the box
 * as typed whenever its text differs from shownText(); it takes that text on leaving the box, on
 * Enter, or before the calendar opens. DateBox builds its calendar pop-up at the first opening,
 * and enterTakesFramedDay hooks a filter onto the calendar's inner days view.
 */
#include "platform/ui/boxes.h"

#include "platform/ado/ado.h"
#include "platform/ui/messages.h"
#include "platform/ui/regional.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStandardItemModel>
#include <QSignalBlocker>
#include <QPainter>
#include <QPolygonF>
#include <QVBoxLayout>

namespace ui {

void showBeginningWhenSet(QLineEdit* box)
{
    // Setting the text clears the box's modified flag; typing sets it.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        // The modified flag is clear when the program set the text, so only then does the cursor
        // go back to 0 and show the start.
        if (!box->isModified())
            box->setCursorPosition(0);
    });
}

// ---------------------------------------------------------------- list box

ListBox::ListBox(QWidget* parent, bool editable) : QComboBox(parent)
{
    if (!editable)
        return;
    setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the list as a new entry.
    setInsertPolicy(QComboBox::NoInsert);
    // The completer an editable box gets would finish "Dr" as "Dr.".
    setCompleter(nullptr);
    showBeginningWhenSet(lineEdit());
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // entryOf tries letter case as typed first, so "attending" becomes "Attending" while an
        // exact entry is left alone.
        const int i = entryOf(currentText());
        if (i >= 0 && itemText(i) != currentText())
            setEditText(itemText(i));
    });
}

int ListBox::entryOf(const QString& text) const
{
    const int exact = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // MatchFixedString alone ignores letter case; asking case-sensitively first means that when
    // the list holds both "Dr" and "DR", typing "DR" names "DR" and not the first of the two.
    return exact >= 0 ? exact : findText(text, Qt::MatchFixedString);
}

void ListBox::showPopup()
{
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    // When the view is not in a window of its own, resizing that window would resize the box's own
    // window.
    if (!popup || popup == window())
        return;
    // Frames and a scroll bar come on top of the longest entry.
    const int need = view()->sizeHintForColumn(0) + popup->width() - view()->viewport()->width();
    if (popup->width() >= need)
        return;
    QRect at = popup->geometry();
    at.setWidth(need);
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        // The right edge is moved first and the left edge last, so a pop-up wider than the screen
        // starts at its left edge.
        if (at.right() > room.right())
            at.moveRight(room.right());
        if (at.left() < room.left())
            at.moveLeft(room.left());
    }
    popup->setGeometry(at);
}

namespace {

class PagedList : public QStandardItemModel {
public:
    static constexpr int kPage = 256;

    PagedList(std::function<QStringList(int, int)> page, QObject* parent)
        : QStandardItemModel(parent), page_(std::move(page))
    {
        const auto refilled = [this] {
            // Rows removed or a reset that fetchMore did not cause mean the list was refilled by
            // other code, so paging stops for good.
            if (!fetching_)
                done_ = true;
        };
        connect(this, &QAbstractItemModel::rowsRemoved, this, refilled);
        connect(this, &QAbstractItemModel::modelReset, this, refilled);
    }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && !done_; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid() || done_)
            return;
        fetching_ = true;
        // The offset is the number of rows already held. Example: 600 entries come as 256, 256 and
        // 88, and the short last page sets done_.
        const QStringList entries = page_(rowCount(), kPage);
        QList<QStandardItem*> rows;
        rows.reserve(entries.size());
        for (const QString& e : entries)
            rows << new QStandardItem(e);
        invisibleRootItem()->appendRows(rows);
        // When the entries are an exact multiple of the page size, one more call returns an empty
        // page and ends the paging.
        done_ = entries.size() < kPage;
        fetching_ = false;
    }

private:
    std::function<QStringList(int, int)> page_;
    bool done_ = false;
    bool fetching_ = false;
};

}  // namespace

void fillPaged(QComboBox* box, std::function<QStringList(int offset, int count)> page)
{
    if (!box)
        return;
    // The box deletes the list it held before, its child as this one is.
    auto* list = new PagedList(std::move(page), box);
    box->setModel(list);
    // The view asks for later pages through canFetchMore and fetchMore as it scrolls to its end.
    list->fetchMore({});
    // The first page's first entry is not selected, so the box starts with nothing chosen.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(QString());
}

// ---------------------------------------------------------------- moment box

MomentBox::MomentBox(QWidget* parent) : QLineEdit(parent) {}

void MomentBox::setEmptyAllowed(bool allowed)
{
    emptyAllowed_ = allowed;
}

void MomentBox::showValue()
{
    setText(shownText());
}

void MomentBox::showUnreadable(const QString& stored)
{
    // An empty stored text changes nothing; the box keeps what it shows.
    if (stored.isEmpty())
        return;
    unreadable_ = stored;
    if (!mark_) {
        mark_ = addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::LeadingPosition);
        mark_->setObjectName("unreadableMark");
    }
    const QString why = note();
    mark_->setToolTip(why);
    mark_->setVisible(true);
    setToolTip(why);
    // shownText() now returns the stored text, so that text is what the box shows.
    showValue();
}

QString MomentBox::note() const
{
    if (unreadable_.isEmpty())
        return QString();
    return QStringLiteral("\"%1\" is not %2. It is kept as it is unless you type %2 here.")
        .arg(unreadable_, valueWord());
}

void MomentBox::dropUnreadable()
{
    if (unreadable_.isEmpty())
        return;
    unreadable_.clear();
    mark_->setVisible(false);
    setToolTip(QString());
}

bool MomentBox::commit()
{
    // An untyped box counts as taken, so leaving it or pressing Enter costs nothing.
    if (!typedSince())
        return true;
    const QString typed = text().trimmed();
    const QString before = shownText();
    if (take(typed)) {
        showValue();
        // No signal when the shown text is unchanged. Example: "8/14/27" typed over 8/14/2027
        // parses to the same date.
        if (shownText() != before)
            emit valueChanged();
        return true;
    }
    // The value comes back before the message, which takes the focus away.
    showValue();
    MsgBox(refusal(typed), vbExclamation | vbOKOnly, QString(), window());
    return false;
}

void MomentBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    const Qt::FocusReason why = e->reason();
    // A click takes the whole value when the button comes up.
    if (why != Qt::MouseFocusReason && why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason
        && !typedSince())
        selectAll();
}

void MomentBox::focusOutEvent(QFocusEvent* e)
{
    const Qt::FocusReason why = e->reason();
    QLineEdit::focusOutEvent(e);
    // A pop-up or another window taking the focus is not leaving the box.
    if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
        commit();
}

void MomentBox::mousePressEvent(QMouseEvent* e)
{
    // The select is armed only for a left press while nothing typed is pending, so a click into a
    // half-typed text just moves the cursor.
    selectOnRelease_ = e->button() == Qt::LeftButton && !typedSince();
    QLineEdit::mousePressEvent(e);
}

void MomentBox::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    // A click, not a drag over part of the text, takes in the whole value.
    if (selectOnRelease_ && e->button() == Qt::LeftButton && !hasSelectedText())
        selectAll();
    // The flag is cleared so a later drag does not select all.
    selectOnRelease_ = false;
}

void MomentBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A text refused stays to be mended: Enter goes no further (to a
        // window's Save).
        if (!commit())
            return;
    } else if (e->key() == Qt::Key_Escape && typedSince()) {
        // Dropping what was typed is all this Escape does: the window stays.
        showValue();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- date box

DateBox::DateBox(QWidget* parent) : ValueBox(parent)
{
    // An empty box shows the form it asks for.
    setPlaceholderText(regional::dateForm());
    // The button shows the arrow of a drop-down list.
    QPixmap arrow(12, 12);
    // The transparent fill leaves only the downward triangle drawn.
    arrow.fill(Qt::transparent);
    {
        QPainter p(&arrow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Text));
        p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    }
    QAction* open = addAction(QIcon(arrow), QLineEdit::TrailingPosition);
    open->setObjectName("openCalendar");
    open->setToolTip(QStringLiteral("Choose a date (F4)"));
    connect(open, &QAction::triggered, this, [this] { showPopup(); });
}

QDateTime DateBox::dateTime() const
{
    const QDate d = date();
    // An invalid date gives a null QDateTime, whatever time of day is held.
    return d.isValid() ? ado::convert::wallClock(d, time_) : QDateTime();
}

void DateBox::setDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    // Milliseconds are dropped; an invalid time becomes midnight.
    time_ = t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
    setDate(dt.date());
}

bool DateBox::read(const QString& text, QDate& out) const
{
    return regional::readDate(text, out);
}

QString DateBox::write(const QDate& d) const
{
    return regional::dateText(d);
}

QString DateBox::refusal(const QString& typed) const
{
    return regional::notADate(typed);
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F4 || ((e->modifiers() & Qt::AltModifier) && e->key() == Qt::Key_Down)) {
        showPopup();
        return;
    }
    MomentBox::keyPressEvent(e);
}

void DateBox::showPopup()
{
    // Committing first makes typed text the held date that the calendar opens on; a refused text
    // opens nothing.
    if (!commit())
        return;
    if (!popup_) {
        // Qt::Popup makes the frame close when the user clicks outside it.
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName("calendarPopup");
        popup_->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setObjectName("calendar");
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        enterTakesFramedDay(calendar_);
        layout->addWidget(calendar_);
        // A click on a day, or Enter on the day chosen by the arrow keys.
        connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate d) { picked(d); });
        connect(calendar_, &QCalendarWidget::activated, this, [this](QDate d) { picked(d); });
    }
    calendar_->setSelectedDate(held().isValid() ? held() : QDate::currentDate());
    popup_->adjustSize();
    QRect at(mapToGlobal(QPoint(0, height())), popup_->size());
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        // When there is no room below, the pop-up's bottom goes to the box's top, so it opens
        // above the box.
        if (at.bottom() > room.bottom())
            at.moveBottom(mapToGlobal(QPoint(0, 0)).y());
        if (at.right() > room.right())
            at.moveRight(room.right());
        if (at.left() < room.left())
            at.moveLeft(room.left());
    }
    popup_->move(at.topLeft());
    popup_->show();
    // The focus goes to the calendar so its arrow keys work at once.
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateBox::picked(const QDate& d)
{
    popup_->hide();
    // PopupFocusReason keeps focusInEvent from selecting; selectAll runs on its own after the date
    // is set.
    setFocus(Qt::PopupFocusReason);
    // The change is judged before setDate replaces the held date.
    const bool changed = d != held();
    setDate(d);
    selectAll();
    if (changed)
        emit valueChanged();
}

// ---------------------------------------------------------------- time box

TimeBox::TimeBox(QWidget* parent) : ValueBox(parent)
{
    setPlaceholderText(regional::timeForm());
    setTime(QTime(0, 0));
}

void TimeBox::setTime(const QTime& t)
{
    // Seconds are kept and milliseconds dropped, so every stored time has whole seconds.
    assign(t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime());
}

bool TimeBox::read(const QString& text, QTime& out) const
{
    return regional::readTime(text, out);
}

QString TimeBox::write(const QTime& t) const
{
    return regional::timeText(t);
}

QString TimeBox::refusal(const QString& typed) const
{
    return regional::notATime(typed);
}

// ---------------------------------------------------------------- month calendar

namespace {

// The day a calendar's days view frames (its current cell), invalid when none.
QDate framedDay(const QCalendarWidget* calendar, const QAbstractItemView* days)
{
    const QModelIndex cell = days->currentIndex();
    const int shownDay = cell.data(Qt::DisplayRole).toInt();
    // A header row or column turns the bool into 1, which is taken off the cell's place.
    const int row = cell.row() - (calendar->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader);
    const int column = cell.column() - (calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader);
    if (!cell.isValid() || shownDay < 1 || row < 0 || column < 0)
        return {};
    // The page begins on the first day of the week before the 1st, or the
    // week before that: the one whose cell shows the framed day's number.
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    // Example: a Wednesday 1st (3) in weeks starting Monday (1) gives lead 2, so row 0, column 0
    // is two days before the 1st.
    const int lead = (first.dayOfWeek() - calendar->firstDayOfWeek() + 7) % 7;
    // The page may start a full week earlier than lead, so both starts are tried and the one whose
    // date shows the cell's number wins.
    for (const int before : {lead, lead + 7}) {
        const QDate d = first.addDays(7 * row + column - before);
        if (d.day() == shownDay)
            return d;
    }
    return {};
}

class FramedDayOnEnter : public QObject {
public:
    // The filter's parent is the days view, so it is deleted along with it.
    FramedDayOnEnter(QCalendarWidget* calendar, QAbstractItemView* days) : QObject(days), calendar_(calendar), days_(days)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        const QDate framed = framedDay(calendar_, days_);
        if (framed.isValid() && framed != calendar_->selectedDate()) {
            // Chosen quietly: the Enter that follows tells it, once.
            const QSignalBlocker quiet(calendar_);
            calendar_->setSelectedDate(framed);
        }
        // The key is always passed on, so the calendar still handles Enter and emits activated
        // once, for the day now selected.
        return false;
    }

private:
    QCalendarWidget* calendar_;
    QAbstractItemView* days_;
};

}  // namespace

void enterTakesFramedDay(QCalendarWidget* calendar)
{
    // The days view is found by Qt's internal object name; when none is found, no filter is
    // installed and Enter behaves as Qt's does.
    auto* days = calendar ? calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview")) : nullptr;
    if (days)
        days->installEventFilter(new FramedDayOnEnter(calendar, days));
}

}  // namespace ui
