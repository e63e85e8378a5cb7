/*
 * Builds the month panel: a seven-week span starting on a Sunday is chosen around a date, titled,
 * cleared, and filled from the APPOINTMENT rows that overlap it. Each appointment adds one line of
 * text to every day it touches. Whether that read succeeded is kept in monthRead_, which the month
 * print checks first. Clicks on the month panel and on the small month view move curDate and
 * refill the panels through ChangeDate and ChangeCalendar. fitMonthPicker narrows Qt's own month
 * picker by finding its parts through their object names.
 */
#include "views/calendar_view.h"

#include "editing/editing.h"
#include "platform/ado/ignoring.h"
#include "platform/ui/messages.h"
#include "records/modQVDatabase.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProxyStyle>
#include <QTableView>
#include <QToolButton>

namespace views {

QDate CalendarPanels::monthSpanFirst(const QDate& d)
{
    // Sunday of the week before the date's week; a Sunday counts as the end
    // of its week, so it starts two weeks back.
    const int dow = d.dayOfWeek();              // Monday 1 .. Sunday 7
    // Sunday-first numbering makes wd + 6 the distance back: a Wednesday (dow 3) gives wd 4 and
    // goes back 10 days to the Sunday of the previous week; a Sunday gives wd 8 and goes back 14.
    const int wd = dow == 7 ? 8 : dow + 1;      // Sunday-first numbering, Sunday as 8
    return d.addDays(-(wd + 6));
}

QString CalendarPanels::monthTitle(const QDate& first, const QDate& last)
{
    // The C locale keeps the month abbreviations the same whatever the system locale; the year is
    // written once when both ends share it, and on both ends when the span crosses a year's end.
    const QLocale c = QLocale::c();
    if (first.year() == last.year())
        return c.toString(first, QStringLiteral("MMM")) + " - " + c.toString(last, QStringLiteral("MMM, yyyy"));
    return c.toString(first, QStringLiteral("MMM, yyyy")) + " - " + c.toString(last, QStringLiteral("MMM, yyyy"));
}

QList<QDate> CalendarPanels::daysTouched(const QDateTime& startIn, const QDateTime& endIn)
{
    QList<QDate> days;
    const QDateTime start = ado::convert::wallClock(startIn);
    if (!start.isValid())
        return days;
    const QDateTime endAt = ado::convert::wallClock(endIn);
    // A missing end, or one not after the start, makes the appointment an instant at its start, so
    // it lands on the start day alone.
    QDateTime end = endAt.isValid() && endAt > start ? endAt : start;
    // An end at a midnight does not reach into the day it opens.
    if (end > start && end.time() == QTime(0, 0))
        end = end.addSecs(-1);
    // For example, 22:00 on one day to 00:00 two days later lists only the two days before that
    // midnight; an instant at midnight keeps its day, since the end must be after the start.
    for (QDate d = start.date(); d <= end.date(); d = d.addDays(1))
        days << d;
    return days;
}

void CalendarPanels::ChangeCalendar(QDateTime& whichDate)
{
    ado::ignoringErrors([&] {
        setLabel(controls.lblMode, QStringLiteral("Month Calendar"));
        curDataMode = DataMode::Month;
    });
    // whichDate is passed by reference and comes back as midnight of its day; the const overload
    // hides that from its callers.
    whichDate = ado::convert::wallClock(whichDate.date());
    const QDate first = monthSpanFirst(whichDate.date());
    // 48 days on gives 49 days, seven whole weeks, so last is always a Saturday.
    const QDate last = first.addDays(48);
    calendar::MonthCalendar* cal = controls.Calendar1;
    ado::ignoringErrors([&] {
        if (!cal)
            return;
        cal->setSpan(calendar::MonthCalendar::dayNumber(first), calendar::MonthCalendar::dayNumber(last));
        cal->setCurrentDay(calendar::MonthCalendar::dayNumber(whichDate.date()));
        // The fill below appends to each day's text, so the old texts must go first.
        cal->clearTexts();
    });
    const QDateTime lower = ado::convert::wallClock(first);
    const QDateTime upper = ado::convert::wallClock(last.addDays(1));
    ado::ignoringErrors([&] { setLabel(controls.lblMonth, monthTitle(first, last)); });
    monthRead_ = editing::readList([&] {
        auto rs = ado::Recordset::create();
        // Rows that start before the day after the span and either end after its first midnight or
        // start inside it; the second test keeps appointments whose end is missing or too early.
        // Ordering by start, then ID, fixes the order of lines within a day.
        rs->Open("SELECT * FROM APPOINTMENT WHERE APPOINTMENT_START < ? AND "
                 "(APPOINTMENT_END > ? OR APPOINTMENT_START >= ?) ORDER BY APPOINTMENT_START, APPOINTMENT_ID",
                 modQVDatabase::gConn, ado::adOpenKeyset, ado::adLockOptimistic,
                 {ado::convert::isoDateTime(upper), ado::convert::isoDateTime(lower),
                  ado::convert::isoDateTime(lower)});
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            // One entry a line: a text of several lines is one appointment.
            const QString line = rs->value("APPOINTMENT_TEXT").toString().simplified() + "\r\n";
            for (const QDate& d : daysTouched(rs->value("APPOINTMENT_START").toDateTime(),
                                              rs->value("APPOINTMENT_END").toDateTime())) {
                // daysTouched runs from the appointment's start day, so a long appointment reaches
                // days outside the span, which are skipped.
                if (d < first || d > last || !cal)
                    continue;
                const int n = calendar::MonthCalendar::dayNumber(d);
                cal->setDayText(n, cal->dayText(n) + line);
            }
        }
        rs->Close();
    }, cal ? cal->window() : nullptr);
}

void CalendarPanels::Calendar1_MouseUp(int button, int, int, int)
{
    // Button 2 opens the Calendar menu through its hook; every mouse-up, whatever the button, then
    // moves curDate to the calendar's current day.
    if (button == 2 && hooks.popupCalendarMenu)
        hooks.popupCalendarMenu();
    if (calendar::MonthCalendar* cal = controls.Calendar1)
        curDate = ado::convert::wallClock(calendar::MonthCalendar::dateOf(cal->currentDay()));
}

void CalendarPanels::Calendar1_DayClick(int dayNumber)
{
    if (hooks.showDayPanel)
        hooks.showDayPanel();
    ChangeDate(ado::convert::wallClock(calendar::MonthCalendar::dateOf(dayNumber)));
}

void CalendarPanels::MonthView1_DateClick(const QDate& d)
{
    // Both panels are refilled; the one on screen last, so that the view key
    // and caption name what the user sees.
    const QDateTime when = ado::convert::wallClock(d);
    const bool dayShown = hooks.dayPanelShown ? hooks.dayPanelShown() : false;
    if (dayShown) {
        ChangeCalendar(when);
        ChangeDate(when);
    } else {
        ChangeDate(when);
        ChangeCalendar(when);
    }
}

void CalendarPanels::PrintMonthCalendar()
{
    // The month is printed only when the month panel was the last one filled, and only when its
    // appointments were read.
    if (curDataMode != DataMode::Month) {
        ui::MsgBox(QString::fromLatin1(kPrintMonthFirst));
        return;
    }
    if (refusedUnread(monthRead_))
        return;
    calendar::MonthCalendar* cal = controls.Calendar1;
    if (!cal)
        return;
    cal->setPrintTitle("Nuptaro Schedule for: " + (controls.lblMonth ? controls.lblMonth->text() : QString()));
    cal->setPrintRange(cal->firstDay(), cal->lastDay());
    // The print callback may run after the calendar is gone; the guard turns that into a failed
    // print instead of a call through a dangling pointer.
    QPointer<calendar::MonthCalendar> guard(cal);
    doPrint([guard](printing::Pages& pages) { return guard && guard->print(pages); });
}

}  // namespace views

namespace {

// Day cells keep a one-pixel margin around their numbers.
class ThinCells : public QProxyStyle {
public:
    explicit ThinCells(QObject* owner) { setParent(owner); }
    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override
    {
        // Only the horizontal focus-frame margin drops to zero; every other metric comes from the
        // base style.
        return m == PM_FocusFrameHMargin ? 0 : QProxyStyle::pixelMetric(m, o, w);
    }
};

}  // namespace

void views::fitMonthPicker(QCalendarWidget* picker)
{
    if (!picker)
        return;
    // A part not found under these names is left as it is.
    auto* month = picker->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    auto* year = picker->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    if (month)
        month->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 1px; } "
                                            "QToolButton::menu-indicator { image: none; width: 0px; }"));
    if (year)
        year->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 1px; }"));
    for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
        if (auto* b = picker->findChild<QToolButton*>(QLatin1String(name))) {
            b->setIconSize(QSize(12, 12));
            b->setFixedWidth(18);
        }
    if (auto* days = picker->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        days->horizontalHeader()->setMinimumSectionSize(10);
        days->verticalHeader()->setMinimumSectionSize(10);
        days->setStyle(new ThinCells(days));
    }
    // The picker names the month in full whenever it turns a page.
    const auto shortName = [picker, month](int, int m) {
        if (month)
            month->setText(picker->locale().standaloneMonthName(m, QLocale::ShortFormat));
    };
    // The picker is also the connection's context, so the connection ends with it; the immediate
    // call shortens the name of the page already shown.
    QObject::connect(picker, &QCalendarWidget::currentPageChanged, picker, shortName);
    shortName(picker->yearShown(), picker->monthShown());
}
