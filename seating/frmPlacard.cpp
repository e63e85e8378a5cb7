/*
 * Lays out, previews and prints one folded place card per table of the event chosen in Combo2.
 * Form_Load fills the events, sets the printer's paper and font, reads the first event's tables
 * into tablesRS and previews the first table's card. cardTexts works only from the page size, dpi,
 * font and texts. currentCard reads the name and guests of tablesRS's current row, replacing
 * guestsRS on each call, and drawCard draws what cardTexts returns, scaled. LoadTables must have
 * run before hasTables, currentCard, PrintPlacards or PreviewPlacards can find any table; each of
 * these moves tablesRS's current row.
 */
#include "seating/frmPlacard.h"

#include "editing/editing.h"
#include "platform/ado/ado.h"
#include "platform/ado/ignoring.h"
#include "platform/print/previewbox.h"
#include "platform/print/printer.h"
#include "platform/twips.h"
#include "platform/ui/boxes.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messages.h"
#include "records/modQVDatabase.h"
#include "seating/pagefit.h"
#include "seating/seatingdata.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

using ado::ignoringErrors;
using modQVDatabase::gConn;
using twips::rect;

namespace {

// std::nearbyint rounds in the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int whole(double v) { return int(std::nearbyint(v)); }

// A blank name is no name either.
QString cardName(const QVariant& stored)
{
    const QString name = seating::tableName(stored);
    // The name is tested trimmed but returned untrimmed. A name that is empty or only blanks gets
    // what tableName gives for a null value.
    return name.trimmed().isEmpty() ? seating::tableName(QVariant()) : name;
}

// Guest lines shrink down to this size; what still does not fit is left off.
constexpr double kLegiblePoints = 6;

QPoint wholePoint(double x, double y) { return QPoint(whole(x), whole(y)); }

// A name prints on one line: each line break in it (an imported one) a blank.
QString oneLine(QString text)
{
    // Built once and shared by every call; each run of CR and LF characters becomes one blank, so
    // "A\r\nB" becomes "A B".
    static const QRegularExpression kBreaks("[\\r\\n]+");
    return text.replace(kBreaks, " ");
}

// The resolution of an ordinary printer, at which the preview's card is laid out.
constexpr double kPaperDpi = 600;

}  // namespace

frmPlacard::~frmPlacard() = default;

frmPlacard::Card frmPlacard::cardTexts(QSizeF page, double dpi, const printing::TextFont& face, double points,
                                       const QString& name, const QStringList& guests)
{
    // With a page of 5100 x 6600 device units, the face spans xL = 600 to xR = 4500, and the fold
    // F is at 3300.
    const double W = page.width(), H = page.height();
    const double xL = W / 8.5;
    const double xR = W - W / 8.5;
    const double F = H / 2;
    const int h = whole(printing::TextFont::heightOf(points, dpi));
    // S is the line step of 1.2 character heights; h = 200 gives S = 240.
    const double S = h + h / 5.0;
    Card card;
    // The name nearest the fold, in letters twice the size, as large as the face is wide.
    printing::TextFont font = face;
    font.height = 2 * h;
    // Fitted to the face's width on a single line, starting from twice the guest height.
    const int nameHeight = whole(printing::fittingHeight(font, dpi, {name}, xR - xL, 1));
    const int faceWidth = whole(xR - xL);
    // The turned copy on the upper half is anchored at the right edge and the upright copy at the
    // left, each 0.2 F from the fold: 2640 and 3960 for F = 3300.
    card.texts.push_back({wholePoint(xR, F - 0.2 * F), name, true, nameHeight, faceWidth});
    card.texts.push_back({wholePoint(xL, F + 0.2 * F), name, false, nameHeight, faceWidth});
    // The guests outwards from three line steps beyond the name, a step (1.2
    // times their height) apart, the last one above the safe margin.
    const double first = 0.2 * F + 3 * S;  // from the fold
    font.height = h;
    // Height of n lines: n - 1 steps of 1.2 font heights plus one full line. No lines take no
    // height.
    const auto block = [dpi](const printing::TextFont& f, int n) {
        return n > 0 ? (n - 1) * 1.2 * f.height + printing::lineHeight(f, dpi) : 0.0;
    };
    const printing::FittedLines lines =
        printing::fitLines(font, dpi, guests, QSizeF(xR - xL, F - first - kSafeMargin * dpi),
                           printing::TextFont::heightOf(kLegiblePoints, dpi), block);
    // The step follows the fitted height, so shrunk lines also stand closer together.
    const double step = lines.height * 1.2;
    for (int k = 0; k < lines.texts.size(); ++k) {
        card.texts.push_back({wholePoint(xR, F - first - k * step), lines.texts[k], true, whole(lines.height), faceWidth});
        card.texts.push_back({wholePoint(xL, F + first + k * step), lines.texts[k], false, whole(lines.height), faceWidth});
    }
    // Carries whether fitLines reported lines left off; cmdPrint_Click reads it to warn before
    // printing.
    card.cut = lines.cut;
    return card;
}

void frmPlacard::createControls()
{
    QDialog* w = window();
    w->setWindowTitle(kCaption);
    w->setFixedSize(twips::toPixels(7008), twips::toPixels(6444));
    Label2 = editing::makeLabel(w, "Label2", "Event:", rect(360, 240, 1092, 252));
    Combo2 = new ui::ListBox(w);
    Combo2->setObjectName("Combo2");
    Combo2->setGeometry(rect(360, 480, 1812, 288));
    Combo2->setPlaceholderText("Choose Event");
    cmdFont = editing::makeButton(w, "cmdFont", "Choose Font", rect(2400, 360, 1332, 372), [this] { cmdFont_Click(); });
    Picture1 = new printing::PreviewBox(w);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(rect(360, 960, 4932, 5292));
    cmdPrint = editing::makeButton(w, "cmdPrint", "Print", rect(5880, 5280, 972, 372), [this] { cmdPrint_Click(); });
    cmdCancel =
        editing::makeButton(w, "cmdCancel", "Cancel", rect(5880, 5880, 972, 372), [this] { cmdCancel_Click(); });
    editing::chainTabOrder({Combo2, cmdFont, cmdPrint, cmdCancel});
    QObject::connect(Combo2, &QComboBox::currentIndexChanged, w, [this] { ui::guarded([this] { Combo2_Click(); }); });
}

void frmPlacard::releaseControls()
{
    Label2 = nullptr;
    Combo2 = nullptr;
    cmdFont = cmdPrint = cmdCancel = nullptr;
    Picture1 = nullptr;
}

void frmPlacard::Form_Load()
{
    // formLoaded stays false while FillEvents sets the list's index, so the Combo2_Click this
    // fires does not load or draw.
    formLoaded = false;
    curEvent = 0;
    previewScale = 0;
    tablesRS.reset();
    guestsRS.reset();
    FillEvents();
    textColor = Qt::black;
    printing::Printer& printer = printing::printer();
    // A card is a folded sheet of the paper at hand, not a label sheet.
    printing::setPaper(printer.device());
    printer.FontName = fonts::kDesignFace;
    printer.FontSize = 24;
    formLoaded = true;
    // With events, the first one's tables are read and its first card is previewed once the box
    // has been fitted.
    if (Combo2->count() > 0) {
        curEvent = Combo2->currentData().toLongLong();
        LoadTables(curEvent);
        // A scale of zero or less makes PreviewPlacards draw nothing.
        previewScale = printPreview::FitPreviewToPrinter(*Picture1);
        PreviewPlacards();
    } else {
        Picture1->resize(twips::toPixels(4932), twips::toPixels(5292));
        // The message says whether the list is empty or could not be read.
        ui::MsgBox(eventsRead_ ? kNoEvents : editing::kListUnread, ui::vbOKOnly, QString(), window());
    }
    window()->raise();
}

void frmPlacard::Form_Unload(bool&)
{
    tablesRS.reset();
    guestsRS.reset();
}

void frmPlacard::FillEvents()
{
    eventsRead_ = editing::fillKeyedList(Combo2, "SELECT EVENT_ID, EVENT_NAME FROM EVENT");
    // On an empty list, itemData(0) is an invalid QVariant, so curEvent becomes 0.
    curEvent = Combo2->itemData(0).toLongLong();
    Combo2->setCurrentIndex(0);
}

void frmPlacard::LoadTables(qint64 eventID)
{
    // Each call replaces the earlier recordset. tablesRead_ records whether this read succeeded,
    // and cmdPrint_Click refuses to print when it did not.
    tablesRS = std::make_unique<ado::Recordset>();
    tablesRead_ = editing::readList(
        [&] {
            tablesRS->Open("SELECT TABLE_ID, EVENT_ID, TABLE_NAME FROM TABLES WHERE EVENT_ID = ?", gConn,
                           ado::adOpenKeyset, ado::adLockReadOnly, {eventID});
        },
        window());
}

void frmPlacard::LoadTableGuests(qint64 tableID)
{
    guestsRS = std::make_unique<ado::Recordset>();
    // guestsRead_ is set afresh for every table's card. The check in cmdPrint_Click reads it after
    // each table.
    guestsRead_ = ignoringErrors([&] {
        guestsRS->Open("SELECT SUBGUEST.SUBGUEST_FNAME, SUBGUEST.SUBGUEST_LNAME, SEATING.TABLE_ID FROM (SUBGUEST "
                       "INNER JOIN SEATING ON SEATING.SUBGUEST_ID=SUBGUEST.SUBGUEST_ID) WHERE SEATING.TABLE_ID = ?",
                       gConn, ado::adOpenKeyset, ado::adLockReadOnly, {tableID});
    });
}

// False until LoadTables has opened a recordset holding at least one table.
bool frmPlacard::hasTables() const { return tablesRS && tablesRS->isOpen() && tablesRS->RecordCount() >= 1; }

frmPlacard::Card frmPlacard::currentCard(QSizeF page, double dpi)
{
    QString name;
    // This reads the current row of tablesRS and replaces guestsRS with that table's guests. An
    // error leaves the name as far as it got.
    ignoringErrors([&] {
        LoadTableGuests(tablesRS->value("TABLE_ID").toLongLong());
        name = oneLine(cardName(tablesRS->value("TABLE_NAME")));
    });
    QStringList guests;
    ignoringErrors([&] {
        // Guests come in the order the query returns them. If reading fails partway, the card
        // keeps the guests read so far.
        for (guestsRS->MoveFirst(); !guestsRS->EOF_(); guestsRS->MoveNext())
            guests << oneLine(
                seating::personName(guestsRS->value("SUBGUEST_FNAME"), guestsRS->value("SUBGUEST_LNAME")));
    });
    const printing::Printer& printer = printing::printer();
    // The font's height is not used; cardTexts sizes the text from the printer's point size.
    return cardTexts(page, dpi, printer.textFont(0), printer.FontSize, name, guests);
}

void frmPlacard::drawCard(printing::Surface& s, QSizeF page, double dpi, QSizeF shrink)
{
    const printing::Printer& printer = printing::printer();
    s.setColor(textColor);
    for (const CardText& t : currentCard(page, dpi).texts) {
        // Heights and y positions scale by the vertical factor, and x positions and widths by the
        // horizontal one.
        s.setFont(printer.textFont(whole(t.height * shrink.height())));
        s.text(QPointF(whole(t.at.x() * shrink.width()), whole(t.at.y() * shrink.height())), t.text, t.turned,
               t.width * shrink.width());
    }
}

void frmPlacard::PrintPlacards(printing::Surface& paper)
{
    if (!hasTables())
        return;
    // One page per table, with a new page before every table but the first; the loop stops when
    // the surface reports it has stopped.
    bool first = true;
    ignoringErrors([&] {
        for (tablesRS->MoveFirst(); !tablesRS->EOF_() && !paper.stopped(); tablesRS->MoveNext()) {
            if (!first)
                paper.newPage();
            first = false;
            drawCard(paper, paper.deviceSize(), paper.dpiY());
        }
    });
}

void frmPlacard::PreviewPlacards()
{
    const QSizeF page = printing::printer().pageInches();
    // Nothing is drawn without tables, without a fitted scale, or for a page of no size.
    if (!hasTables() || previewScale <= 0 || page.isEmpty())
        return;
    // The card as paper of an ordinary resolution has it, shrunk onto the
    // box, which the fit gave the paper's proportion: the same lines, in the
    // same places.
    const QSizeF inner = Picture1->innerPixels();
    ignoringErrors([&] {
        tablesRS->MoveFirst();
        Picture1->Cls();
        // The factor takes 600-dpi units to box pixels along each axis. For an 8.5 x 11 in. page
        // on a 400 x 518 box: 400 / 8.5 / 600 ≈ 0.0784 across and 518 / 11 / 600 ≈ 0.0785 down.
        drawCard(Picture1->surface(true), page * kPaperDpi, kPaperDpi,
                 QSizeF(inner.width() / page.width(), inner.height() / page.height()) / kPaperDpi);
    });
}

// ---------------------------------------------------------------- handlers

void frmPlacard::Combo2_Click()
{
    // curEvent follows the list even before loading finishes; only the reading and drawing wait
    // for formLoaded.
    curEvent = Combo2->currentData().toLongLong();
    if (!formLoaded)
        return;
    // Cleared first, so an event with no tables leaves an empty box.
    Picture1->Cls();
    LoadTables(curEvent);
    PreviewPlacards();
}

void frmPlacard::cmdFont_Click()
{
    // The preview is redrawn only when a font was chosen.
    if (printing::printer().chooseFont(textColor, ui::cdlCFPrinterFonts | ui::cdlCFEffects, window()))
        PreviewPlacards();
}

void frmPlacard::cmdPrint_Click()
{
    const auto refuse = [this](const char* why) { ui::MsgBox(why, ui::vbExclamation | ui::vbOKOnly, QString(), window()); };
    // Tried in order: the lists could not be read, there are no events, there are no tables.
    if (!eventsRead_ || !tablesRead_)
        return refuse(editing::kPrintUnread);
    if (Combo2->count() == 0)
        return refuse(kNoEvents);
    if (!hasTables())
        return refuse(kNoTables);
    // A table seating more than its card holds at the least size is said
    // before anything prints, on the paper chosen.
    const auto sayWhatIsLeftOff = [this] {
        bool cut = false, read = true;
        ignoringErrors([&] {
            for (tablesRS->MoveFirst(); !tablesRS->EOF_() && read; tablesRS->MoveNext()) {
                // The call comes before "|| cut", so every table's card is laid out even after one
                // has been cut.
                cut = currentCard(printing::printer().pageInches() * kPaperDpi, kPaperDpi).cut || cut;
                read = guestsRead_;
            }
        });
        if (!read) {
            ui::MsgBox(editing::kPrintUnread, ui::vbExclamation | ui::vbOKOnly, QString(), window());
            return false;
        }
        if (cut)
            ui::MsgBox(kGuestsLeftOff, ui::vbExclamation | ui::vbOKOnly, QString(), window());
        return true;
    };
    // Each copy is a print job of its own.
    printing::printer().printCopies(
        kDocument, window(),
        [this](printing::Document& doc, int copy) {
            // Copies are counted from 1; each one after the first starts a new job.
            if (copy > 1)
                doc.nextJob();
            PrintPlacards(doc.surface());
        },
        sayWhatIsLeftOff, tablesRS->RecordCount());
}

void frmPlacard::cmdCancel_Click() { Unload(); }
