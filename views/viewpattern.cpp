/*
 * Applies a ViewDef to its target. ApplyView makes fresh recordsets for the view's members, opens
 * the lookups and binds them to list grids 2 to 4, and opens the main query. It then sets up the
 * grid in a fixed order: layout, binding, grouping, columns, refresh, current row, totals, redraw
 * and cards across. Each step runs through Steps, which lets a failure pass unless the view raises
 * its errors. RefreshGrid re-reads an open recordset and rebinds the grid that shows it.
 */
#include "views/viewpattern.h"

#include "editing/editing.h"
#include "platform/ado/ignoring.h"
#include "platform/grid/gridex.h"

namespace views {

namespace {

// Runs one step; a failure is passed over (and logged) unless the view
// raises its errors.
class Steps {
public:
    explicit Steps(bool raise) : raise_(raise) {}
    // where defaults to the call site in ApplyView, so an ignored failure is logged against that
    // step. When raise is set, the exception goes on to ApplyView's caller.
    template <class F>
    void operator()(F&& f, const std::source_location& where = std::source_location::current()) const
    {
        if (raise_)
            f();
        else
            ado::ignoringErrors(std::forward<F>(f), where);
    }

private:
    bool raise_;
};

}  // namespace

// Sets the total row, then the aggregate, total format and prefix of each column with a nonzero
// aggregate. For Expenses that is columns 5 and 6, with aggregate 2, format Currency and an empty
// prefix.
void ApplyTotals(const ViewDef& def, grid::GridEX& grid)
{
    grid.setTotalRow(def.totalRow);
    for (const ColumnDef& c : def.columns) {
        if (!c.aggregate)
            continue;
        grid.setColumnAggregate(c.number, c.aggregate);
        grid.setColumnTotalFormat(c.number, c.totalFormat);
        grid.setColumnTotalPrefix(c.number, c.totalPrefix);
    }
}

void ApplyView(const ViewDef& def, const ViewTarget& t)
{
    const Steps step(def.raisesErrors);

    step([&] {
        if (t.showTitle)
            t.showTitle(def);
    });

    // Fresh recordsets in every member the view fills.
    for (const LookupDef& l : def.lookups)
        t.member(l.member) = ado::Recordset::create();
    ado::RecordsetPtr& rows = t.member(def.member);
    rows = ado::Recordset::create();

    for (const LookupDef& l : def.lookups) {
        ado::RecordsetPtr rs = t.member(l.member);
        step([&] { rs->Open(l.sql, *t.conn, ado::adOpenKeyset, ado::adLockOptimistic); });
        // Only grids 2 to 4 serve as lists, and only when the target has one at that index.
        // Otherwise the lookup is still read but bound to no list.
        grid::GridEX* list = (l.grid >= 2 && l.grid <= 4) ? t.lists[l.grid] : nullptr;
        if (!list)
            continue;
        step([&] {
            list->bind(rs);
            list->setListMode(true);
            list->setListAutoHide(true);
            for (int c : l.hiddenColumns)
                list->setColumnHidden(c, true);
            list->setValueColumn(l.valueColumn);
        });
    }

    ado::RecordsetPtr rs = rows;
    const auto open = [&] { rs->Open(def.sql, *t.conn, def.cursor, def.lock, t.params); };
    // On failure it binds the unopened recordset, calls unread, then rethrows so that
    // editing::readList, which gets the grid's window, sees the failure.
    const auto openOrSayUnread = [&] {
        try {
            open();
        } catch (...) {
            // Before it is said (a message the user reads over the window):
            // no rows of the view before stand under this view's title.
            if (t.grid)
                ado::ignoringErrors([&] { t.grid->bind(rs); });
            if (t.unread)
                t.unread(def);
            throw;
        }
    };
    if (def.raisesErrors)
        open();
    else
        editing::readList(openOrSayUnread, t.grid ? t.grid->window() : nullptr);

    grid::GridEX* g = t.grid;
    if (!g)
        return;

    // Layout and card width are set before the bind. kGridWidth makes a card as wide as the grid
    // is now.
    step([&] {
        if (t.layoutStep && def.layout >= 0)
            g->setGridLayout(def.layout == 1 ? grid::Layout::Cards : grid::Layout::Rows);
        if (def.cardWidth == kGridWidth)
            g->setCardWidth(g->widthTwips());
        else if (def.cardWidth > 0)
            g->setCardWidth(def.cardWidth);
    });
    step([&] { g->bind(rs); });
    step([&] {
        if (def.s1)
            g->setSettingS1(*def.s1);
        if (def.s2)
            g->setSettingS2(*def.s2);
    });
    if (def.groupBy)
        step([&] { g->groupBy(def.groupBy); });

    // Each column is its own step, so in a view that does not raise its errors, one column's
    // failure leaves the others set.
    for (const ColumnDef& c : def.columns) {
        step([&] {
            if (c.hidden)
                g->setColumnHidden(c.number, true);
            if (c.width > 0)
                g->setColumnWidth(c.number, c.width);
            if (!c.format.isEmpty())
                g->setColumnFormat(c.number, c.format);
            if (c.editType >= 0)
                g->setColumnEditType(c.number, c.editType);
            if (c.dropDown >= 2 && c.dropDown <= 4 && t.lists[c.dropDown])
                g->setColumnDropDown(c.number, t.lists[c.dropDown]);
            if (c.cardCaption)
                g->setColumnCardCaption(c.number, true);
        });
    }

    if (def.refresh)
        step([&] { g->refresh(true); });
    if (def.currentRow1)
        step([&] { g->setCurrentRow(1); });
    if (def.totalRow >= 0)
        step([&] { ApplyTotals(def, *g); });
    if (def.redraw)
        step([&] { g->redraw(); });
    if (def.cardsAcross > 0)
        step([&] { g->setCardsAcross(def.cardsAcross); });
}

// Returns true only when rs is open and its Requery succeeds. The grid is rebound, or marked
// unread on failure, only when it shows this very recordset.
bool RefreshGrid(grid::GridEX* grid, const ado::RecordsetPtr& rs)
{
    if (!rs)
        return false;
    if (grid) {
        grid->setSettingS3(true);
        grid->operationR();
    }
    // A recordset that is not open (its view never opened it) is skipped.
    if (!rs->isOpen())
        return false;
    if (!editing::readList([&] { rs->Requery(); }, grid ? grid->window() : nullptr)) {
        // The rows of before stay in sight, but are not printed as if read.
        if (grid && grid->recordset() == rs)
            grid->setRowsUnread();
        return false;
    }
    if (grid && grid->recordset() == rs)
        grid->bind(rs);
    return true;
}

}  // namespace views
