/*
 * Shows print previews in one widget with two surfaces: a scrolling page view for reports laid out
 * from a grid's rows, and Qt's print preview for documents drawn by a page renderer. Setting a
 * grid or a renderer picks the mode, and whether pages_ is set decides which surface each later
 * step (zoom, page count, painting, printing) uses. In grid mode, model changes are gathered into
 * one deferred re-layout. The laid-out report is kept until printing on different paper or margins
 * lays it out again. Print and page set-up go through the print dialog on the widget's own
 * printer.
 */
#include "views/printpreview.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/messages.h"
#include "platform/grid/gridmodel.h"
#include "views/report.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace report {

// Laid-out pages one under the other on a grey ground, at a zoom; a page is
// drawn only while it is on screen.
class PageView : public QAbstractScrollArea {
public:
    explicit PageView(QWidget* parent) : QAbstractScrollArea(parent)
    {
        viewport()->setAutoFillBackground(true);
        QPalette pal = viewport()->palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        viewport()->setPalette(pal);
    }
    void setPages(std::shared_ptr<const PagedReport> r)
    {
        report_ = std::move(r);
        updateBars();
        viewport()->update();
    }
    void zoomBy(double factor)
    {
        // The zoom starts from the scale now shown, so leaving a fit mode zooms from what is on
        // screen; the scale is pixels per twip, held to 0.005..1.0.
        zoom_ = std::clamp(scale() * factor, 0.005, 1.0);
        fit_ = Fit::None;
        updateBars();
        viewport()->update();
    }
    void fitWholePage()
    {
        fit_ = Fit::Page;
        updateBars();
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (!report_)
            return;
        QPainter p(viewport());
        const double s = scale();
        const int pw = pagePixels().width(), ph = pagePixels().height();
        // A page narrower than the viewport is centred, a wider one starts at the gap; both move
        // with the horizontal bar.
        const int x0 = std::max(kGap, (viewport()->width() - pw) / 2) - horizontalScrollBar()->value();
        const int top = verticalScrollBar()->value();
        // The first page that can reach the top: with top 500, page height 300 and gap 10, (500 -
        // 10) / 310 gives page 1, at -180..120 on screen, while page 0 ends at -190.
        const int first = std::max(0, (top - kGap) / (ph + kGap));
        for (int i = first; i < report_->pageCount(); ++i) {
            const int y = kGap + i * (ph + kGap) - top;
            // Pages are stacked downwards, so the first one starting below the viewport ends the
            // loop.
            if (y > viewport()->height())
                break;
            const QRect page(x0, y, pw, ph);
            if (!page.intersects(e->rect()))
                continue;
            p.fillRect(page, Qt::white);
            p.save();
            // The clip keeps a page's drawing on its paper, and the scale turns twips into pixels.
            p.setClipRect(page);
            p.translate(x0, y);
            p.scale(s, s);
            paintPage(p, report_->page(i));
            p.restore();
        }
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        updateBars();
    }
    // paintEvent takes positions from the bars' values each time, so scrolling only needs a
    // repaint.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    enum class Fit { Width, Page, None };
    static constexpr int kGap = 10;

    QSize paperTwips() const
    {
        if (!report_)
            return QSize(12240, 15840);
        const PageSpec& page = report_->frame().page;
        return QSize(page.widthTwips, page.heightTwips);
    }
    double scale() const
    {
        const QSize paper = paperTwips();
        // For example, a viewport of 800 x 600 and paper of 12240 x 15840 give 780 / 12240 ≈ 0.064
        // by width and 580 / 15840 ≈ 0.037 by height, so width fit uses 0.064 and whole-page fit
        // 0.037.
        const double byWidth = double(viewport()->width() - 2 * kGap) / paper.width();
        switch (fit_) {
        case Fit::Width:
            return std::max(0.005, byWidth);
        case Fit::Page:
            return std::max(0.005, std::min(byWidth, double(viewport()->height() - 2 * kGap) / paper.height()));
        case Fit::None:
            break;
        }
        return zoom_;
    }
    QSize pagePixels() const
    {
        const double s = scale();
        return QSize(int(std::lround(paperTwips().width() * s)), int(std::lround(paperTwips().height() * s)));
    }
    void updateBars()
    {
        const QSize page = pagePixels();
        const int pages = report_ ? report_->pageCount() : 0;
        // The content is one gap above each page plus one below: three pages of 580 pixels give 10
        // + 3 × 590 = 1780, so with a 600-pixel viewport the bar runs 0..1180.
        const int height = kGap + pages * (page.height() + kGap);
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(std::max(1, page.height() / 20));
        horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * kGap - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }

    std::shared_ptr<const PagedReport> report_;
    Fit fit_ = Fit::Width;
    double zoom_ = 0.05;
};

GridPreview::GridPreview(QWidget* parent) : QWidget(parent), printer_(QPrinter::HighResolution)
{
    setObjectName("gridPreview");
    // The paper is set before the first layout reads it from printer_.
    printing::setPaper(printer_);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    auto button = [&](const QString& text) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    btnPrint_ = button(tr("Print..."));
    btnSetup_ = button(tr("Page Setup..."));
    QToolButton* zoomIn = button(tr("Zoom In"));
    QToolButton* zoomOut = button(tr("Zoom Out"));
    QToolButton* fit = button(tr("Whole Page"));
    bar->addStretch(1);
    btnClose_ = button(tr("Close"));
    v->addLayout(bar);

    stack_ = new QStackedWidget(this);
    pageView_ = new PageView(stack_);
    preview_ = new QPrintPreviewWidget(&printer_, stack_);
    // The page view is the surface for grid reports, the Qt preview the one for renderer pages;
    // refresh switches between them.
    stack_->addWidget(pageView_);
    stack_->addWidget(preview_);
    v->addWidget(stack_, 1);

    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &GridPreview::paintRequested);
    connect(btnPrint_, &QToolButton::clicked, this, [this] { print(); });
    connect(btnSetup_, &QToolButton::clicked, this, &GridPreview::printerSetup);
    connect(btnClose_, &QToolButton::clicked, this, &GridPreview::closePreview);
    connect(zoomIn, &QToolButton::clicked, this, [this] {
        pages_ ? preview_->zoomIn() : pageView_->zoomBy(1.25);
    });
    connect(zoomOut, &QToolButton::clicked, this, [this] {
        pages_ ? preview_->zoomOut() : pageView_->zoomBy(1 / 1.25);
    });
    connect(fit, &QToolButton::clicked, this, [this] { pages_ ? preview_->fitInView() : pageView_->fitWholePage(); });
}

GridPreview::~GridPreview() = default;

void GridPreview::setSource(grid::GridEX* g)
{
    // Connections to an earlier grid are dropped first, so its changes no longer re-lay out this
    // preview.
    for (const QMetaObject::Connection& c : sourceWatch_)
        disconnect(c);
    sourceWatch_.clear();
    source_ = g;
    pages_ = nullptr;
    if (g) {
        // The pages read the grid's rows when they are shown: rows changed
        // meanwhile (an editor saved) are planned onto pages again.
        const auto changed = [this] { refreshSoon(); };
        const QAbstractItemModel* m = g->model();
        sourceWatch_ << connect(m, &QAbstractItemModel::modelReset, this, changed)
                     << connect(m, &QAbstractItemModel::layoutChanged, this, changed)
                     << connect(m, &QAbstractItemModel::rowsInserted, this, changed)
                     << connect(m, &QAbstractItemModel::rowsRemoved, this, changed)
                     << connect(m, &QAbstractItemModel::dataChanged, this, changed)
                     << connect(g, &QObject::destroyed, this, changed);
    }
    refresh();
}

void GridPreview::refreshSoon()
{
    // A burst of signals, such as a reset followed by row changes, gives one refresh on the next
    // turn of the event loop.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        // The grid connections outlive setPages, so once renderer pages have taken over the queued
        // refresh does nothing.
        if (!pages_)
            refresh();
    });
}

void GridPreview::setPages(PageRenderer render)
{
    source_ = nullptr;
    pages_ = std::move(render);
    refresh();
}

void GridPreview::refresh()
{
    if (pages_) {
        // The grid report and the page view's hold on it are released while the Qt preview shows
        // the renderer's pages.
        report_.reset();
        pageView_->setPages(nullptr);
        stack_->setCurrentWidget(preview_);
        preview_->updatePreview();
        return;
    }
    layOut(printer_);
    stack_->setCurrentWidget(pageView_);
}

namespace {

// Our layout measures from the paper's corner, not from a printer's margins.
void fromCorner(QPagedPaintDevice& device)
{
    // Only a QPrinter has a full-page setting; other devices are used as they are.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
}

}  // namespace

void GridPreview::layOut(QPagedPaintDevice& printer)
{
    // The rows stay in the grid and are read as the pages are laid out; a
    // grid gone since it was shown leaves a blank page rather than a crash.
    report_.reset();
    pageView_->setPages(nullptr);
    grid::ReportModel m = source_ ? source_->reportModel(true) : grid::ReportModel{};
    fromCorner(printer);
    // The margins are kept so that laidOutFor can build the same page spec for another device and
    // compare.
    layoutMargins_[0] = m.leftMarginTwips;
    layoutMargins_[1] = m.rightMarginTwips;
    const PageSpec page = pageSpecFor(printer, m);
    report_ = std::make_shared<PagedReport>(std::move(m), page);
    pageView_->setPages(report_);
}

int GridPreview::pageCount() const
{
    if (pages_)
        return preview_->pageCount();
    return report_ ? report_->pageCount() : 0;
}

bool GridPreview::laidOutFor(QPagedPaintDevice& printer) const
{
    if (!report_)
        return false;
    grid::ReportModel margins;
    margins.leftMarginTwips = layoutMargins_[0];
    margins.rightMarginTwips = layoutMargins_[1];
    fromCorner(printer);
    const PageSpec spec = pageSpecFor(printer, margins);
    const PageSpec& laid = report_->frame().page;
    // The layout fits when the paper size and both margins match; any other difference, such as a
    // turned page, needs a new layout.
    return spec.widthTwips == laid.widthTwips && spec.heightTwips == laid.heightTwips
           && spec.leftMargin == laid.leftMargin && spec.rightMargin == laid.rightMargin;
}

bool GridPreview::paint(printing::Pages& pages)
{
    if (pages_)
        return pages_(pages);
    // The pages shown are printed; on other paper they are laid out for it
    // first, in place of the old ones (a large report is held once), and the
    // preview then shows them.
    if (!laidOutFor(pages.device()))
        layOut(pages.device());
    // After the check or a new layout report_ is set, so it is used here without a test.
    return renderPages(*report_, pages);
}

void GridPreview::paintRequested(QPrinter* printer)
{
    printing::DevicePages pages(*printer);
    paint(pages);
}

bool GridPreview::print()
{
    // A cancelled print dialog prints nothing and returns false.
    if (!ui::ChoosePrinter(printer_, this))
        return false;
    const bool ok = printing::printOn(printer_, [this](printing::Pages& p) { return paint(p); }, this);
    // The chosen paper may differ from the previewed one.
    if (pages_ || !laidOutFor(printer_))
        refresh();
    return ok;
}

void GridPreview::printerSetup()
{
    PrinterSetupArgs args;
    emit PrinterSetup(&args);
    // Set-up goes on only when a receiver of PrinterSetup set Accept during the emit.
    if (!args.Accept)
        return;
    // The print dialog carries the paper, orientation and printer choice.
    if (ui::ChoosePrinter(printer_, this))
        refresh();
}

void GridPreview::closePreview()
{
    emit Close();
}

void PrintPreview(grid::GridEX& grid, GridPreview* surface)
{
    if (surface)
        surface->setSource(&grid);
}

}  // namespace report
