// The printed report as data: header on every page, columns within the
// margins, group and total rows, cards across and pagination; then the same
// report from a real grid written to a PDF file.

#include "support/datamode.h"
#include "support/fixture.h"
#include "support/pdf.h"
#include "views/report.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

using report::ItemKind;

namespace {

// Every seventh record of a tall model has a note long enough to wrap.
grid::ReportModel rowsModel(int records, QVector<int> widths, bool groups = false, bool total = false,
                            bool tall = false)
{
    grid::ReportModel m;
    m.pageHeader = "Expense Report for Our Wedding";
    // Both margins are 1152 twips, 0.8 inch at 1440 twips an inch, the figure the width tests
    // subtract from the page.
    m.leftMarginTwips = m.rightMarginTwips = 1152;
    for (int k = 0; k < widths.size(); ++k)
        m.columns << grid::ReportColumn{k + 1, QString("Col%1").arg(k + 1), widths[k], k == widths.size() - 1};
    for (int r = 0; r < records; ++r) {
        // A group header comes before records 0, 10, 20 and so on, so 120 records give 12 of them;
        // its count text is always "(10)", even for a shorter last group.
        if (groups && r % 10 == 0) {
            grid::ReportRow h;
            h.kind = grid::RowKind::GroupHeader;
            h.headerText = QString("Event: E%1 (10)").arg(r / 10);
            // One empty text per column keeps the group row as wide as a record row.
            h.texts = QStringList(QVector<QString>(widths.size()).toList());
            m.rows << h;
        }
        grid::ReportRow row;
        row.record = r;
        for (int k = 0; k < widths.size(); ++k)
            row.texts << QString("r%1c%2").arg(r).arg(k);
        // Records 3, 10, 17 and so on get the florist sentence three times over in their first
        // column, long enough to wrap.
        if (tall && r % 7 == 3)
            row.texts[0] += QString(" — call the florist about the centrepieces and the ribbons").repeated(3);
        m.rows << row;
    }
    // The total row, when asked for, always comes last; only its last column has text.
    if (total) {
        grid::ReportRow t;
        t.kind = grid::RowKind::Total;
        for (int k = 0; k < widths.size(); ++k)
            t.texts << (k == widths.size() - 1 ? "$1,200.00" : "");
        m.rows << t;
    }
    return m;
}

// The comparison adds 1 for each item of kind k, so the result counts those items on one page.
int countKind(const report::Page& p, ItemKind k)
{
    int n = 0;
    for (const auto& it : p.items)
        n += it.kind == k;
    return n;
}

}  // namespace

// Each data mode with a report gets its own title; "Month" and an unknown name get an empty title.
TEST(ReportLayout, TitlesByView)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DueTasks", "Due Tasks for Our Wedding"},
        {"Expenses", "Expense Report for Our Wedding"},
        {"Addresses", "Guest-Address Report for Our Wedding"},
        {"FemaleMeasurement", "Female Measurements Report for Our Wedding"},
        {"Budget", "Budget Report for Our Wedding"},
        {"Attire", "Attire Report for Our Wedding"},
        {"RSVP", "RSVP Report for Our Wedding"},
        {"Month", ""},
        {"", ""},
    };
    // Streaming the mode into the check names the failing case.
    for (const auto& [mode, title] : cases)
        EXPECT_EQ(report::reportTitle(testsupport::dataModeNamed(mode)), QString(title)) << mode;
}

TEST(ReportLayout, ColumnsAtTrueWidthOrShrunkWithinMargins)
{
    // The width tests take this default page as 12240 twips wide, so the printable width is 12240
    // - 2304 = 9936.
    const report::PageSpec page;   // Letter, 1152 twips each side
    const int printable = page.widthTwips - 2 * 1152;
    // Scale is the factor applied to every width when their sum exceeds the printable width: for
    // {6000, 6000} it is 9936 / 12000, about 0.828.
    struct Case {
        QVector<int> widths;
        double scale;
    } cases[] = {
        {{2400, 1500, 1500}, 1.0},
        {{printable}, 1.0},
        {{6000, 6000}, double(printable) / 12000},
        {{20000, 0, 1000}, double(printable) / 21000},
    };
    for (const Case& c : cases) {
        const report::Layout l = report::layoutReport(rowsModel(3, c.widths), page);
        ASSERT_EQ(l.columnWidth.size(), c.widths.size());
        EXPECT_DOUBLE_EQ(l.columnScale, c.scale);
        // The first column starts at the left margin.
        EXPECT_EQ(l.columnLeft.front(), 1152);
        for (int k = 0; k < c.widths.size(); ++k) {
            // Only unscaled widths are checked one by one; shrunk ones are checked through
            // adjacency and the right-margin bound.
            if (c.scale == 1.0) {
                EXPECT_EQ(l.columnWidth[k], c.widths[k]);
            }
            if (k > 0) {
                // Columns abut with no gap: each starts where the one before ends.
                EXPECT_EQ(l.columnLeft[k], l.columnLeft[k - 1] + l.columnWidth[k - 1]);
            }
        }
        EXPECT_LE(l.columnLeft.back() + l.columnWidth.back(), page.widthTwips - 1152);
        // A cell must lie inside the printable area unless it has no width, as the 0-wide column
        // of the last case does.
        for (const auto& it : l.pages[0].items)
            for (const auto& cell : it.cells)
                EXPECT_TRUE(l.printable.contains(cell.rect) || cell.rect.width() == 0);
    }
}

TEST(ReportLayout, HeaderOnEveryPageGroupsTotalAndPagination)
{
    const report::PageSpec page;
    // 120 records in groups of ten give 12 group rows and one total, enough for more than two
    // pages.
    const grid::ReportModel m = rowsModel(120, {3000, 2000, 1500}, true, true);
    const report::Layout l = report::layoutReport(m, page);
    ASSERT_GT(l.pages.size(), 2);

    int records = 0, groups = 0, totals = 0, last = -1;
    for (int p = 0; p < l.pages.size(); ++p) {
        const auto& items = l.pages[p].items;
        // A page needs at least its title, its column header and one row of its own.
        ASSERT_GE(items.size(), 3);
        EXPECT_EQ(items[0].kind, ItemKind::Title);
        EXPECT_EQ(items[0].text, "Expense Report for Our Wedding");
        EXPECT_EQ(items[1].kind, ItemKind::ColumnHeader);
        EXPECT_EQ(items[1].cells[0].text, "Col1");
        EXPECT_EQ(countKind(l.pages[p], ItemKind::Title), 1);
        // Bottom is the first free y. A QRect's bottom is inclusive, so the next item may start at
        // bottom() + 1 but not above it.
        int bottom = 0;
        for (const auto& it : items) {
            EXPECT_GE(it.rect.top(), bottom) << "items overlap on page " << p;
            bottom = it.rect.bottom() + 1;
            EXPECT_LE(it.rect.bottom(), l.printable.bottom()) << "page " << p;
            if (it.kind == ItemKind::Record) {
                // Record numbers must run 0, 1, 2 and so on across all pages, starting after last
                // = -1.
                EXPECT_EQ(it.record, last + 1);   // nothing lost or repeated across pages
                last = it.record;
            }
        }
        records += countKind(l.pages[p], ItemKind::Record);
        groups += countKind(l.pages[p], ItemKind::GroupRow);
        totals += countKind(l.pages[p], ItemKind::Total);
    }
    EXPECT_EQ(records, 120);
    EXPECT_EQ(groups, 12);
    EXPECT_EQ(totals, 1);
    // The total is the very last item of the last page, with its figure in the right-aligned last
    // cell.
    const auto& lastItems = l.pages.back().items;
    EXPECT_EQ(lastItems.back().kind, ItemKind::Total);
    EXPECT_EQ(lastItems.back().cells.back().text, "$1,200.00");
    EXPECT_TRUE(lastItems.back().cells.back().rightAligned);

    // The rows per page follow from the page height.
    const int body = l.printable.height() - report::kTitleHeight - report::kHeaderGap - report::kLineHeight;
    // With one column, no groups, no total and no wrapped notes, the first page holds floor(body /
    // line height) records: a body of 10.5 lines takes 10.
    const report::Layout plain = report::layoutReport(rowsModel(200, {3000}), page);
    EXPECT_EQ(countKind(plain.pages[0], ItemKind::Record), body / report::kLineHeight);
}

TEST(ReportLayout, HeadersStayWithTheirFirstRecordAndTheTotalWithTheLast)
{
    // Every count of records around a page break, rows of one line and rows
    // grown by wrapped notes: no page without a record, no header at a
    // page's foot, no total alone, nothing past the margin.
    for (bool tall : {false, true})
    for (int records = 30; records <= 110; ++records) {
        // Sweeping 30 to 110 records moves the page break across every spot relative to group
        // headers and the total, with and without taller rows.
        const report::Layout l = report::layoutReport(rowsModel(records, {3000, 2000}, true, true, tall), {});
        for (int p = 0; p < l.pages.size(); ++p) {
            const auto& items = l.pages[p].items;
            EXPECT_LE(items.back().rect.bottom(), l.printable.bottom());
            EXPECT_GT(countKind(l.pages[p], ItemKind::Record), 0) << records << " records, page " << p + 1;
            // A group header never ends a page: it moves on with its first record.
            EXPECT_NE(items.back().kind, ItemKind::GroupRow) << records << " records, page " << p + 1;
            if (items.back().kind == ItemKind::Total) {
                // A total at a page's foot follows a record on the same page, never only the
                // column header.
                EXPECT_EQ(items[items.size() - 2].kind, ItemKind::Record) << records << " records";
            }
        }
    }
}

TEST(ReportLayout, LongValuesWrapWithinTheirColumnAndTheRowGrows)
{
    const QFont font = report::fontFor(ItemKind::Record);
    // Each wrapped line past the first adds this spacing to the row's height.
    const int spacing = QFontMetrics(font).lineSpacing();
    struct Case {
        QString text;
        int width;       // twips
        // Wraps is the expected result, but it is asserted only for widths up to 1800 twips, since
        // narrower fonts may fit the wider cases.
        bool wraps;
    } cases[] = {
        {"Friend of the Bride", 800, true},
        {"Family of the Groom", 1300, false},   // ... where the font is narrow enough
        {"reservations.team@lakeside-pavilion-weddings.com", 1800, true},   // no blank to break at
        {"Confirm the final menu, seating chart and delivery times with the caterer", 3400, true},
        {"Groom", 1300, false},
        {"Zoë Ñúñez-Castellano", 900, true},
        {"", 800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        grid::ReportModel m;
        // The second column is a right-aligned amount whose cell must span the grown row.
        m.columns << grid::ReportColumn{2, "Note", c.width, false} << grid::ReportColumn{3, "Amount", 1200, true};
        grid::ReportRow row;
        row.record = 0;
        row.texts << c.text << "$1,250.50";
        m.rows << row;
        const report::Layout l = report::layoutReport(m, {});
        const report::Item& it = l.pages[0].items.back();
        ASSERT_EQ(it.kind, ItemKind::Record);
        // No text may be cut off: the long address with no blank still prints whole, broken
        // mid-word.
        EXPECT_EQ(report::cutTexts(it), QStringList());
        const QStringList lines = it.cells[0].printedLines();
        // Wrapping is expected exactly when the text's measured advance exceeds the column width
        // less 60.
        const bool wide = QFontMetrics(font).horizontalAdvance(c.text) > c.width - 60;
        EXPECT_EQ(lines.size() > 1, wide);
        if (c.wraps && c.width <= 1800) {
            EXPECT_GT(lines.size(), 1);
        }
        // With blanks removed, the printed lines rejoin to the original text, so wrapping drops
        // and repeats no character.
        EXPECT_EQ(QString(lines.join(' ')).remove(' '), QString(c.text).remove(' '));
        // The row grows by a line for each further line; every cell spans it.
        EXPECT_EQ(it.rect.height(), report::kLineHeight + (lines.size() - 1) * spacing);
        // The amount cell grows with the row even though its text stays on one line.
        EXPECT_EQ(it.cells[1].rect.height(), it.rect.height());
        EXPECT_EQ(it.cells[1].printedLines(), QStringList({"$1,250.50"}));
    }
}

// Every page as printed: each item's kind, place and lines, and its cells'.
QStringList printedPages(const report::Layout& l)
{
    // A rect prints as "x,y wxh", so two layouts compare as plain strings and a failure shows the
    // differing item.
    const auto place = [](const QRect& r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList out;
    for (int p = 0; p < l.pages.size(); ++p)
        for (const report::Item& it : l.pages[p].items) {
            // One line per item: page, kind as a number, place, record and its lines joined by
            // '|', then each cell's place, alignment, caption and lines.
            QString line = QString("%1 %2 %3 %4 [%5]")
                               .arg(p)
                               .arg(int(it.kind))
                               .arg(place(it.rect))
                               .arg(it.record)
                               .arg(it.printedLines().join('|'));
            for (const report::Cell& c : it.cells)
                line += QString(" {%1 %2%3 %4}")
                            .arg(place(c.rect))
                            .arg(c.rightAligned)
                            .arg(c.caption)
                            .arg(c.printedLines().join('|'));
            out << line;
        }
    return out;
}

TEST(ReportLayout, PagesMadeWhenAskedForAreThePagesOfTheWholeReport)
{
    // The preview reads a grid's rows as it lays them out: planning reads
    // each row once, a page made later reads its own rows alone, and the
    // pages come out as those of the rows held whole, asked for in any
    // order: wrapped notes, headers kept with their records, the total with
    // the last.
    grid::ReportModel cards = rowsModel(25, {1500, 1500});
    cards.layout = grid::Layout::Cards;
    // The models are 260 grouped tall records with a total, 97 in narrow columns, a total with no
    // records, and 25 cards.
    const grid::ReportModel models[] = {
        rowsModel(260, {3000, 2000, 1500}, true, true, true),
        rowsModel(97, {1100, 700}, true, true, true),
        rowsModel(0, {2000}, false, true),
        cards,
    };
    for (const grid::ReportModel& m : models) {
        const QStringList whole = printedPages(report::layoutReport(m, {}));
        int reads = 0;
        // The copy keeps everything but its rows, which it supplies only through rowAt. The
        // callback holds its own copy of the rows and counts each read.
        grid::ReportModel asked = m;
        asked.rows.clear();
        asked.rowCount = int(m.rows.size());
        asked.rowAt = [&reads, rows = m.rows](int i) {
            ++reads;
            return rows[i];
        };
        const report::PagedReport paged(asked, {});
        // Planning the pages must read every row exactly once.
        EXPECT_EQ(reads, m.rows.size()) << "planned";
        report::Layout l = paged.frame();
        l.pages.resize(paged.pageCount());
        // Pages are made last to first, to show any order gives the same result.
        for (int p = paged.pageCount() - 1; p >= 0; --p) {
            reads = 0;
            l.pages[p] = paged.page(p);
            int own = 0;
            for (const report::Item& it : l.pages[p].items)
                own += it.kind != ItemKind::Title && it.kind != ItemKind::ColumnHeader;
            EXPECT_EQ(reads, own) << "page " << p + 1;
        }
        EXPECT_EQ(printedPages(l), whole);
        reads = 0;
        // Page 0 was the last one made, so asking for it again must read nothing.
        paged.page(0);
        EXPECT_EQ(reads, 0) << "a page just shown is kept";
    }
}

TEST(ReportLayout, FiguresStandClearOfTheTextOfTheNextColumn)
{
    // "Amt Due" and "Due Date": a right-aligned column, then a left-aligned one.
    grid::ReportModel m;
    // A right-aligned figure column of 1200 twips, then a left-aligned one of 1400 whose left edge
    // is the border.
    m.columns << grid::ReportColumn{6, "Amt Due", 1200, true} << grid::ReportColumn{7, "Due Date", 1400, false};
    for (const char* amount : {"$12,345.67", "$999.99", "$0.00"}) {
        grid::ReportRow row;
        // Record numbers follow the row count: 0, 1, 2.
        row.record = int(m.rows.size());
        row.texts << amount << "9/10/2026";
        m.rows << row;
    }
    const report::Layout l = report::layoutReport(m, {});
    // 1440 twips an inch times 0.1 gives 144 dots an inch, so a 12240-twip page paints 1224 pixels
    // wide.
    constexpr double kScale = 0.1;   // 144 dots an inch
    QImage page(int(l.page.widthTwips * kScale), int(l.page.heightTwips * kScale), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.scale(kScale, kScale);
    report::paintPage(p, l, 0);
    p.end();
    // Ink left of the border belongs to the figures, ink from it on to the date column.
    const int border = l.columnLeft[1];
    for (const report::Item& it : l.pages[0].items) {
        // At least a twelfth of an inch of paper between the ink of the two
        // columns on the first line of each row and of the captions.
        const int top = int((it.rect.top() + 40) * kScale), bottom = int((it.rect.top() + 260) * kScale);
        // The band runs 40 to 260 twips below each item's top, its first line. The scan goes from
        // the first column's left to the end of the second.
        int lastInk = -1, firstInk = -1;
        for (int x = int(l.columnLeft[0] * kScale); x < int((border + 1400) * kScale); ++x)
            for (int y = top; y <= bottom; ++y)
                if (qGray(page.pixel(x, y)) < 160) {
                    // A gray below 160 counts as ink. x rises, so lastInk ends as the rightmost
                    // figure pixel and firstInk keeps the leftmost pixel of the next column.
                    if (x < border * kScale)
                        lastInk = x;
                    else if (firstInk < 0)
                        firstInk = x;
                }
        ASSERT_GE(lastInk, 0);
        ASSERT_GE(firstInk, 0);
        // Pixels divided by 0.1 give twips: a 12-pixel gap is 120 twips, a twelfth of an inch.
        EXPECT_GE((firstInk - lastInk) / kScale, 120) << it.cells[0].text.toStdString();
    }
}

TEST(ReportLayout, EmptyReportsAndHeaderlessViews)
{
    // With no records and no page header, the single page holds nothing but the column header.
    grid::ReportModel m = rowsModel(0, {2000});
    m.pageHeader.clear();
    report::Layout l = report::layoutReport(m, {});
    ASSERT_EQ(l.pages.size(), 1);
    ASSERT_EQ(l.pages[0].items.size(), 1);   // the column header only
    EXPECT_EQ(l.pages[0].items[0].kind, ItemKind::ColumnHeader);

    // A card report with no header, columns or rows still has one page, and it is empty.
    grid::ReportModel none;
    none.layout = grid::Layout::Cards;
    l = report::layoutReport(none, {});
    EXPECT_EQ(l.pages.size(), 1);
    EXPECT_TRUE(l.pages[0].items.isEmpty());
}

TEST(ReportLayout, CardsAcrossThePage)
{
    grid::ReportModel m;
    m.layout = grid::Layout::Cards;
    m.pageHeader = "Guest-Address Report for Our Wedding";
    m.cardWidthTwips = 3000;
    // Field ids run 3 to 6, four fields of 1500 twips each.
    m.cardCaptionColumn = 2;
    m.leftMarginTwips = m.rightMarginTwips = 1152;
    for (int k = 0; k < 4; ++k)
        m.columns << grid::ReportColumn{k + 3, QString("F%1").arg(k), 1500, false};
    for (int r = 0; r < 40; ++r) {
        grid::ReportRow row;
        row.record = r;
        // A row's header text becomes its card's text. Row 5 gets a very long address to show a
        // huge card still stays within the page.
        row.headerText = QString("Party %1").arg(r);
        // An address of 40,000 characters prints a few lines: its card stays on the page.
        row.texts = QStringList{r == 5 ? QString("12 Rue de la Paix ").repeated(2300) : "a", "b", "c", "d"};
        m.rows << row;
    }
    // Printable width is 9936 twips. Three 3000-twip cards fit with their gaps, so 0 (as many as
    // fit) gives 3, and 4 shrinks each card to (9936 - 3 gaps) / 4.
    struct Case {
        int across;
        int expectAcross;
        int expectWidth;
    } cases[] = {
        {3, 3, 3000},
        {1, 1, 3000},
        {0, 3, 3000},                                       // as many as fit
        {4, 4, (12240 - 2304 - 3 * report::kCardGap) / 4},  // shrunk to fit
    };
    for (const Case& c : cases) {
        m.cardsAcross = c.across;
        const report::Layout l = report::layoutReport(m, {});
        EXPECT_EQ(l.cardsAcross, c.expectAcross);
        EXPECT_EQ(l.cardWidth, c.expectWidth);
        int cards = 0;
        for (const auto& p : l.pages) {
            // Cards print a title on each page but no column header.
            EXPECT_EQ(p.items.front().kind, ItemKind::Title);
            EXPECT_EQ(countKind(p, ItemKind::ColumnHeader), 0);
            for (const auto& it : p.items) {
                if (it.kind != ItemKind::Card)
                    continue;
                EXPECT_TRUE(l.printable.contains(it.rect)) << c.across;
                EXPECT_EQ(it.text, QString("Party %1").arg(it.record));
                // Each of the four fields gives a caption cell ending in a colon and a value cell.
                EXPECT_EQ(it.cells.size(), 8);   // caption and value per field
                EXPECT_EQ(it.cells[0].text, "F0:");
                ++cards;
            }
        }
        EXPECT_EQ(cards, 40);
        // The first row holds `across` cards side by side.
        const auto& items = l.pages[0].items;
        // items[0] is the title, so items[1] onward are the first row of cards. Each starts at the
        // last one's inclusive right + 1 plus the gap, on the same top.
        for (int k = 1; k < std::min<int>(c.expectAcross, 40); ++k) {
            EXPECT_EQ(items[k + 1].rect.top(), items[1].rect.top());
            EXPECT_EQ(items[k + 1].rect.left(), items[k].rect.right() + 1 + report::kCardGap);
        }
    }
}

class ReportPdfTest : public testsupport::DbTest {};

TEST_F(ReportPdfTest, ExpenseReportFromTheGridWrittenToPdf)
{
    // Even i goes to Ceremony and odd i to Reception, 35 each, which is the count the group row
    // prints.
    for (int i = 0; i < 70; ++i)
        db().Execute("INSERT INTO EXPENSES (EXPENSE_TEXT, EXPENSE_EVENT, EXPENSE_AMTPAID) VALUES (?, ?, ?)",
                     {QString("Item %1").arg(i), i % 2 ? "Reception" : "Ceremony", 10.5 * i});
    auto rs = ado::Recordset::create();
    rs->Open("SELECT EXPENSE_ID, EXPENSE_TEXT AS [Item], EXPENSE_EVENT AS [Event], EXPENSE_AMTPAID AS [Amt Paid] "
             "FROM EXPENSES ORDER BY EXPENSE_ID",
             db(), ado::adOpenKeyset, ado::adLockOptimistic);
    // A small on-screen grid whose width is checked after printing, so printing the report must
    // not resize it.
    grid::GridEX g;
    g.resize(300, 200);
    g.bind(rs);
    // Column 1 is the id and stays hidden; columns 2 to 4 are Item, Event and Amt Paid.
    g.setColumnHidden(1);
    g.setColumnWidth(2, 3000);
    g.setColumnWidth(3, 2000);
    g.setColumnWidth(4, 1800);
    g.setColumnFormat(4, "Currency");
    g.groupBy(3);
    g.setTotalRow(2);
    // The Amt Paid column's total is a sum, printed as currency like its cells.
    g.setColumnAggregate(4, grid::agSum);
    g.setColumnTotalFormat(4, "Currency");
    g.setPageMargins(1152, 1152);
    g.setPageHeader(report::reportTitle(views::DataMode::Expenses));
    const int widthBefore = g.width();

    const grid::ReportModel m = g.reportModel();
    const report::Layout l = report::layoutReport(m, {});
    // 70 records, 2 group rows and the total fill exactly two pages.
    EXPECT_EQ(l.pages.size(), 2);

    // The temporary directory and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath("expenses.pdf");
    ASSERT_TRUE(report::writeReportPdf(m, file));
    EXPECT_EQ(g.width(), widthBefore);   // the report leaves the grid on screen alone

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with "%PDF".
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    const QString info = testsupport::pdfInfo(file);
    // A null info result is accepted, and then the page count goes unchecked; the text checks
    // below are skipped the same way.
    EXPECT_TRUE(info.isNull() || info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
    const QString out = testsupport::pdfText(file);
    if (!out.isNull()) {
        // The title is printed once on each of the two pages.
        EXPECT_EQ(out.count("Expense Report for Our Wedding"), 2);
        EXPECT_TRUE(out.contains("Event: Ceremony (35)")) << out.toStdString();
        EXPECT_TRUE(out.contains("Item 69"));
    }
    // Setting this variable copies the PDF out of the temporary directory before it is removed.
    if (qEnvironmentVariableIsSet("NUPTARO_KEEP_PDF"))
        QFile::copy(file, qEnvironmentVariable("NUPTARO_KEEP_PDF") + "/expenses.pdf");
}
