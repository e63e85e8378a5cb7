/*
 * Sends drawn pages either to the selected printer or, for a file printer, to a PDF written
 * through files::WholeFile, with a progress dialog whose Cancel stops paging. A process-wide
 * Printer keeps a QPrinter, the chosen font settings and the paper choice. Its beginDocument
 * returns a Document. While a RecordingPrinterGuard exists, the pages are recorded into
 * RecordingSurfaces kept in the guard. Otherwise they are drawn through Output. Output has to be
 * opened, then drawn on with nextPage between pages, then finished once, which sends, keeps or
 * drops the output and reports failures in message boxes. paintPages, printOn and printPages run
 * the same sequence for callers that count and paint pages themselves.
 */
#include "platform/print/printer.h"

#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace printing {

namespace {

// Slot for the guard now in effect, set by RecordingPrinterGuard's constructor and cleared by its
// destructor.
RecordingPrinterGuard*& recorder()
{
    static RecordingPrinterGuard* r = nullptr;
    return r;
}

class PrinterDocument : public Document {
public:
    PrinterDocument(QPrinter& printer, QWidget* owner) : printer_(printer), out_(printer, owner, kCannotPrint) {}
    // False, told, when nothing can be printed.
    bool start()
    {
        // When Output cannot open, it has already shown its message.
        if (!out_.open())
            return false;
        surface_ = std::make_unique<PainterSurface>(out_.device(), &out_);
        return surface_->active();
    }
    Surface& surface() override { return *surface_; }
    void nextJob() override
    {
        // For file output, each further job is just another page of the same PDF. On a native
        // printer the current painter is ended and a new one begun on the same device.
        if (printer_.outputFormat() != QPrinter::NativeFormat) {
            surface_->newPage();
            return;
        }
        // end() is written first so it always runs; once ok_ turns false, it stays false.
        ok_ = surface_->end() && ok_;
        surface_ = std::make_unique<PainterSurface>(out_.device(), &out_);
        ok_ = surface_->active() && ok_;
    }
    void setPageCount(int pages) override { out_.setPageCount(pages); }
    // Output::finish is told whether every job was drawn and ended without failure; with no
    // surface, that is false.
    bool end() override { return out_.finish(surface_ && surface_->end() && ok_); }

private:
    QPrinter& printer_;
    Output out_;
    std::unique_ptr<PainterSurface> surface_;
    bool ok_ = true;
};

class RecordedDocument : public Document {
public:
    RecordedDocument(RecordingPrinterGuard& r, QString name, QSizeF inches)
        : r_(r), name_(std::move(name)), inches_(inches)
    {
        start();
    }
    // Drawing goes to the newest recorded job.
    Surface& surface() override { return *r_.jobs.back().surface; }
    void nextJob() override
    {
        r_.jobs.back().ended = true;
        start();
    }
    bool end() override
    {
        r_.jobs.back().ended = true;
        return true;
    }

private:
    void start()
    {
        // Each job gets a surface of the page size in pixels at the guard's dpi; for example 8.5 ×
        // 11 inches at 100 dpi gives 850 × 1100.
        r_.jobs.push_back({name_, std::make_shared<RecordingSurface>(inches_ * r_.dpi, r_.dpi, r_.dpi), false});
    }
    RecordingPrinterGuard& r_;
    QString name_;
    QSizeF inches_;
};

}  // namespace

Printer::Printer() : device_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The label sheets are made for Letter paper; place cards take the
    // region's when their window opens. Stationery is laid out from the
    // paper's corner, as its preview shows it.
    setPaper(*device_, QPageSize(QPageSize::Letter));
}

Printer::~Printer() = default;

// Copies the output format, printer name (native only), file name and page layout; the copy count
// is not copied, since printDialog resets it anyway.
void Printer::recover()
{
    // A printer that failed to begin stays busy for good; one made afresh
    // with the same choices takes the next document.
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fresh->setOutputFormat(device_->outputFormat());
    if (device_->outputFormat() == QPrinter::NativeFormat)
        fresh->setPrinterName(device_->printerName());
    fresh->setOutputFileName(device_->outputFileName());
    fresh->setPageLayout(device_->pageLayout());
    fresh->setFullPage(true);
    device_ = std::move(fresh);
}

Printer& printer()
{
    // Made on first use and never destroyed, so it stays usable during static destruction.
    static Printer* p = new Printer;
    return *p;
}

QPageSize regionPaper()
{
    // As the Unicode locale data lists the countries of Letter paper.
    static const QLocale::Territory kLetter[] = {
        QLocale::UnitedStates, QLocale::Canada,     QLocale::Mexico,  QLocale::Belize,     QLocale::Chile,
        QLocale::Colombia,     QLocale::CostaRica,  QLocale::ElSalvador, QLocale::Guatemala, QLocale::Nicaragua,
        QLocale::Panama,       QLocale::Philippines, QLocale::PuertoRico, QLocale::Venezuela,
    };
    // The paper's own setting first, as the C library orders them (LC_ALL
    // over LC_PAPER): a desktop of English language and German region sets
    // LC_PAPER alone. A setting without a territory ("C") names no paper.
    QLocale::Territory here = QLocale::AnyTerritory;
    // The first non-empty variable wins. With LC_ALL unset and LC_PAPER set to "de_DE", the
    // territory is Germany and the paper is A4.
    for (const char* setting : {"LC_ALL", "LC_PAPER"}) {
        const QString name = qEnvironmentVariable(setting);
        if (!name.isEmpty()) {
            here = QLocale(name).territory();
            break;
        }
    }
    // With neither variable naming a territory, the default locale decides.
    if (here == QLocale::AnyTerritory)
        here = QLocale().territory();
    return QPageSize(std::find(std::begin(kLetter), std::end(kLetter), here) != std::end(kLetter) ? QPageSize::Letter
                                                                                                    : QPageSize::A4);
}

QPageSize paperFor(const QPrinter& printer)
{
    // A native printer's own default paper is used when it reports a valid one; file output always
    // follows the region.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QPrinterInfo info(printer);
        if (!info.isNull() && info.defaultPageSize().isValid())
            return info.defaultPageSize();
    }
    return regionPaper();
}

void setPaper(QPrinter& printer)
{
    setPaper(printer, paperFor(printer));
}

void setPaper(QPrinter& printer, const QPageSize& paper)
{
    // Portrait with zero margins in full-page mode, so coordinates start at the paper's corner.
    printer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
}

QSizeF Printer::pageTwips() const
{
    // Points times 20 give twips: Letter's 612 × 792 points becomes 12240 × 15840.
    return device_->pageLayout().fullRect(QPageLayout::Point).size() * 20.0;
}

TextFont Printer::textFont(double height, bool withEffects) const
{
    TextFont f;
    f.name = FontName;
    f.height = height;
    // Without effects, the style flags keep TextFont's defaults and only the name and height are
    // set.
    if (withEffects) {
        f.bold = FontBold;
        f.italic = FontItalic;
        f.underline = FontUnderline;
        f.strikeOut = FontStrikethru;
    }
    return f;
}

int Printer::printDialog(QWidget* owner)
{
    // The dialog always opens showing one copy.
    device_->setCopyCount(1);
    if (!ui::ChoosePrinter(*device_, owner))
        return 0;
    // A cancelled dialog gives 0; otherwise at least 1.
    const int copies = qMax(1, device_->copyCount());
    // A driver asked for copies would print each of the caller's copies again.
    device_->setCopyCount(1);
    return copies;
}

bool Printer::chooseFont(QColor& color, int flags, QWidget* owner)
{
    // color is in and out; the settings change only when the dialog is accepted.
    ui::FontChoice f{FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru, color};
    if (!ui::ChooseFont(f, flags, owner))
        return false;
    FontName = f.name;
    FontSize = f.size;
    FontBold = f.bold;
    FontItalic = f.italic;
    FontUnderline = f.underline;
    FontStrikethru = f.strikethru;
    color = f.color;
    return true;
}

std::unique_ptr<Document> Printer::beginDocument(const QString& name, QWidget* owner)
{
    // While a guard is active, documents are recorded and the printer is not touched.
    if (RecordingPrinterGuard* r = recorder())
        return std::make_unique<RecordedDocument>(*r, name, pageInches());
    device_->setDocName(name);
    auto doc = std::make_unique<PrinterDocument>(*device_, owner);
    if (!doc->start()) {
        // end() shows any message not already shown by open. The document holds a reference to
        // device_, so it is destroyed before recover replaces the printer.
        doc->end();
        doc.reset();
        recover();
        return nullptr;
    }
    return doc;
}

bool Printer::printCopies(const QString& name, QWidget* owner, const std::function<void(Document&, int)>& draw,
                          const std::function<bool()>& chosen, int pagesPerCopy)
{
    const int copies = printDialog(owner);
    // chosen, when given, can still refuse after the dialog.
    if (copies < 1 || (chosen && !chosen()))
        return false;
    std::unique_ptr<Document> doc = beginDocument(name, owner);
    if (!doc)
        return false;
    // Total for the progress bar: 2 pages per copy and 3 copies gives 6.
    doc->setPageCount(pagesPerCopy * copies);
    // Drawing stops early once the surface reports it stopped, for example after Cancel.
    for (int copy = 1; copy <= copies && !doc->surface().stopped(); ++copy)
        draw(*doc, copy);
    return doc->end();
}

RecordingPrinterGuard::RecordingPrinterGuard(double dpi) : dpi(dpi) { recorder() = this; }

RecordingPrinterGuard::~RecordingPrinterGuard() { recorder() = nullptr; }

bool DevicePages::nextPage() { return device_.newPage(); }

bool paintPages(Pages& pages, const std::function<int(QPainter&, const QRectF&)>& count,
                const std::function<void(QPainter&, const QRectF&, int)>& paint)
{
    QPagedPaintDevice& device = pages.device();
    QPainter p;
    if (!p.begin(&device))
        return false;
    const QRectF page(0, 0, device.width(), device.height());
    // count measures with the real painter and page rect before any page is painted.
    const int n = count(p, page);
    pages.setPageCount(n);
    for (int i = 0; i < n; ++i) {
        // A new page comes only between pages; a failed new page (Cancel or write failure) ends
        // the painter and gives false.
        if (i > 0 && !pages.nextPage()) {
            p.end();
            return false;
        }
        paint(p, page, i);
    }
    return p.end();
}

Output::Output(QPrinter& printer, QWidget* owner, QString cannotPrint)
    : printer_(printer), owner_(owner), cannotPrint_(std::move(cannotPrint))
{
}

Output::~Output()
{
    // An unfinished output drops the writer before its file, so no partial file is kept.
    if (!finished_) {
        pdf_.reset();
        if (save_)
            save_->cancel();
    }
}

bool Output::open()
{
    // cannot marks the output finished, so a later finish shows no second message.
    const auto cannot = [this] {
        finished_ = true;
        ui::MsgBox(cannotPrint_, ui::vbExclamation | ui::vbOKOnly, QString(), owner_);
        return false;
    };
    if (printer_.outputFormat() == QPrinter::NativeFormat)
        return printer_.isValid() ? true : cannot();
    file_ = printer_.outputFileName();
    if (file_.isEmpty())
        return cannot();
    save_ = std::make_unique<files::WholeFile>(file_);
    if (!save_->open()) {
        finished_ = true;
        ui::MsgBox(QString(kFileNotWritten).arg(QDir::toNativeSeparators(file_), save_->errorString()),
                   ui::vbExclamation | ui::vbOKOnly, QString(), owner_);
        return false;
    }
    // The printer's paper, resolution and name, on a writer of our own file.
    pdf_ = std::make_unique<QPdfWriter>(save_.get());
    QPageLayout layout = printer_.pageLayout();
    // A full-page printer gets zero margins on the PDF as well.
    if (printer_.fullPage())
        layout = QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0));
    layout.setMode(QPageLayout::FullPageMode);
    pdf_->setPageLayout(layout);
    pdf_->setResolution(printer_.resolution());
    pdf_->setTitle(printer_.docName());
    pdf_->setCreator(printer_.creator());
    return true;
}

QPagedPaintDevice& Output::device()
{
    if (pdf_)
        return *pdf_;
    return printer_;
}

void Output::setPageCount(int pages)
{
    // Negative counts become 0.
    pageCount_ = std::max(0, pages);
    showProgress();
}

void Output::showProgress()
{
    // The dialog is made only once; later calls keep the first page count.
    if (progress_)
        return;
    const QString what = file_.isEmpty() ? printer_.docName() : QFileInfo(file_).fileName();
    progress_ = ui::dialogs().progress({printer_.docName().isEmpty() ? QString("Print") : printer_.docName(),
                                        QString("Printing %1...").arg(what), pageCount_},
                                       owner_);
}

bool Output::failedWrite() const { return save_ && save_->failed(); }

bool Output::nextPage()
{
    if (cancelled_ || failedWrite())
        return false;
    showProgress();
    // The progress value counts pages begun, so the first new page shows 1; false from setValue
    // means Cancel was pressed.
    if (!progress_->setValue(++pagesDone_)) {
        cancelled_ = true;
        // What the printer took of it is not sent.
        if (!pdf_)
            printer_.abort();
        return false;
    }
    return device().newPage();
}

bool Output::finish(bool drawn)
{
    // A second call returns false and does nothing.
    if (finished_)
        return false;
    finished_ = true;
    // A Cancel pressed while the last page was drawn is seen before the
    // print is sent or its file put in place.
    if (drawn && !cancelled_ && progress_ && !progress_->setValue(std::max(pageCount_, pagesDone_ + 1))) {
        cancelled_ = true;
        if (!save_)
            printer_.abort();
    }
    progress_.reset();
    if (!save_) {
        // On a printer, a message is shown only for a failure that was not a cancel.
        if (!drawn && !cancelled_)
            ui::MsgBox(cannotPrint_, ui::vbExclamation | ui::vbOKOnly, QString(), owner_);
        return drawn && !cancelled_;
    }
    // The writer is closed first so all of its output reaches the file before commit or cancel.
    pdf_.reset();
    // A cancel, or a drawing failure without a write failure, drops the file; a failed write
    // instead goes on to the commit below.
    if (cancelled_ || (!drawn && !failedWrite())) {
        save_->cancel();
        if (!cancelled_)
            ui::MsgBox(cannotPrint_, ui::vbExclamation | ui::vbOKOnly, QString(), owner_);
        return false;
    }
    // A write that failed fails the commit too, which drops the file and
    // names the reason.
    if (!failedWrite() && save_->commit())
        return true;
    ui::MsgBox(QString(kFileNotWritten).arg(QDir::toNativeSeparators(file_), save_->errorString()),
               ui::vbExclamation | ui::vbOKOnly, QString(), owner_);
    return false;
}

bool printOn(QPrinter& printer, const PageRenderer& render, QWidget* owner)
{
    // Prints on the printer exactly as it is set, with no dialog.
    Output out(printer, owner, kReportNotPrinted);
    if (!out.open())
        return false;
    const bool drawn = render(out);
    return out.finish(drawn);
}

bool printPages(QPrinter& printer, const PageRenderer& render, QWidget* owner)
{
    // A cancelled dialog returns false and shows no message.
    if (!ui::ChoosePrinter(printer, owner))
        return false;
    return printOn(printer, render, owner);
}

}  // namespace printing
