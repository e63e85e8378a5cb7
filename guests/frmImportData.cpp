/*
 * Imports guests from a CSV file. The file is read into a csv::Table held in source_. One record
 * at a time is shown as entries the user links to guest fields, a table model previews records as
 * they will be stored, and Import hands the table and links to guestimport. Choosing a file or
 * changing the header option leads to OpenSourceFile, which reads the file, applies the character
 * set, drops title lines, shows the first position, fills the preview, clears the links and may
 * ask about the header. LinkMap holds, for each guest field 1..kFieldCount, the 1-based source
 * column linked to it, or 0 when nothing is linked. The preview reads source_ directly, so
 * dropSource empties it before source_ is reset or replaced.
 */
#include "guests/frmImportData.h"

#include "editing/editing.h"
#include "editing/notices.h"
#include "platform/ado/ignoring.h"
#include "platform/twips.h"
#include "platform/ui/boxes.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messages.h"
#include "records/modQVDatabase.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QAbstractTableModel>
#include <QTableView>

namespace {

// Shown for an empty value, so its entry can still be seen and linked.
const QString kBlank = QStringLiteral("<Blank>");

// The first selected item, or nullptr when nothing is selected.
QListWidgetItem* selectedEntry(QListWidget* list)
{
    const QList<QListWidgetItem*> sel = list->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

// The number kept in Qt::UserRole is what entryData reads back: a column number in lstSource, a
// field number in lstTarget and lstLink.
void addEntry(QListWidget* list, const QString& text, int data)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, data);
    list->addItem(item);
}

int entryData(const QListWidgetItem* item) { return item->data(Qt::UserRole).toInt(); }

}  // namespace

// The records shown before linking, as they will be stored: the first five,
// then every one whose letters the character set decides (a byte beyond
// plain ASCII), wherever it stands; each read from the file when shown. A
// title above the header stands above them, marked as such.
class frmImportData::PreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void show(const csv::Table* source, bool hasHeader)
    {
        beginResetModel();
        source_ = source;
        header_ = hasHeader;
        lines_.clear();
        // With a header the file needs a line beyond the names; without one, a single line is
        // enough.
        if (source_ && source_->lineCount() > (header_ ? 1 : 0)) {
            // Titles as -1, -2...; then lines of the file, as Table::line
            // counts them.
            for (int i = 0; i < source_->leadingLines(); ++i)
                lines_ << -1 - i;
            const int first = header_ ? 1 : 0;
            constexpr int kFirst = 5;
            for (int i = first; i < std::min(source_->lineCount(), first + kFirst); ++i)
                lines_ << i;
            // Lines below first + kFirst are skipped: they are either listed already or the names
            // line.
            for (int i : source_->linesBeyondAscii())
                if (i >= first + kFirst)
                    lines_ << i;
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(lines_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        constexpr int kMostColumns = 50;
        // At most 50 columns; zero while lines_ is empty, so a null source_ is never read.
        return parent.isValid() || lines_.isEmpty() ? 0 : std::min(source_->columnCount(), kMostColumns);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        const int l = lines_[index.row()];
        // -1 reads leadingLine(0), -2 reads leadingLine(1); value() gives an empty string past the
        // end of a short line.
        return guestimport::cleanText((l < 0 ? source_->leadingLine(-1 - l) : source_->line(l)).value(index.column()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // lines_.value returns 0 past the end, so only a stored negative marks a title.
        const bool title = o == Qt::Vertical && lines_.value(section) < 0;
        if (title && role == Qt::ToolTipRole)
            return QString("A title above the names of the columns: not imported while the file has a header.");
        if (role != Qt::DisplayRole)
            return QVariant();
        // Records numbered as the import counts them.
        if (o == Qt::Vertical)
            return title ? QVariant(QString("Title")) : QVariant(lines_.value(section) + (header_ ? 0 : 1));
        // Column captions are the cleaned names, or 1, 2, 3... when there is no header.
        return header_ ? guestimport::cleanText(source_->names().value(section), true) : QString::number(section + 1);
    }

private:
    const csv::Table* source_ = nullptr;
    bool header_ = true;
    QList<int> lines_;
};

void frmImportData::createControls()
{
    using editing::makeButton;
    using editing::makeLabel;
    using editing::makeList;
    using twips::rect;
    QDialog* w = window();
    w->setObjectName(name());
    w->setWindowTitle("Import Data");
    // Every position and size here is in twips and converted by rect.
    w->setFixedSize(rect(0, 0, 10560, 9090).size());

    Label1[0] = makeLabel(w, "Label1_0", "Import guest information from other programs into Nuptaro.",
                          rect(120, 120, 10320, 285));
    QFont bold = Label1[0]->font();
    bold.setBold(true);
    Label1[0]->setFont(bold);
    Label1[1] = makeLabel(w, "Label1_1",
                          "First export the data you wish into a CSV file format.  CSV stands for comma separated "
                          "values, and is a common export format in most contact software.  You will then select the "
                          "file, its format and click \"Import\" to complete the process.",
                          rect(120, 480, 10320, 750));
    Label1[2] = makeLabel(w, "Label1_2",
                          "Highlight a Source Content and then highlight a Guest Field (Nuptaro) that corresponds to "
                          "that field.  Then press  \"Link\" to link these fields together.",
                          rect(120, 1290, 10320, 450));
    for (QLabel* l : {Label1[1], Label1[2]}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    Command1 = makeButton(w, "Command1", "Select File", rect(120, 2040, 1680, 405), [this] { Command1_Click(); });
    Frame1 = new QGroupBox("Has Header", w);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(rect(120, 2580, 1680, 1020));
    Picture1 = new QWidget(Frame1);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(rect(120, 300, 1440, 630));
    Option1[0] = new QRadioButton("Yes", Picture1);
    Option1[0]->setObjectName("Option1_0");
    Option1[0]->setGeometry(rect(0, 0, 1440, 285));
    Option1[1] = new QRadioButton("No", Picture1);
    Option1[1]->setObjectName("Option1_1");
    Option1[1]->setGeometry(rect(0, 330, 1440, 285));
    // Checked before the toggled connections below are made, so no handler runs for it.
    Option1[0]->setChecked(true);
    Command3 = makeButton(w, "Command3", "Prev. Record", rect(120, 3780, 1680, 405), [this] { Command3_Click(); });
    Command2 = makeButton(w, "Command2", "Next Record", rect(120, 4290, 1680, 405), [this] { Command2_Click(); });

    Label2[0] = makeLabel(w, "Label2_0", "Source Contents:", rect(2040, 1800, 2640, 240));
    lstSource = makeList(w, "lstSource", rect(2040, 2040, 2640, 3360));
    Label2[2] = makeLabel(w, "Label2_2", "Record Count: 0", rect(2040, 5490, 2640, 285));
    Label2[1] = makeLabel(w, "Label2_1", "Guest Fields:", rect(4860, 1800, 2040, 240));
    lstTarget = makeList(w, "lstTarget", rect(4860, 2040, 2040, 3360));
    cmdLink = makeButton(w, "cmdLink", "Link", rect(7080, 2940, 960, 405), [this] { cmdLink_Click(); });
    cmdBreak = makeButton(w, "cmdBreak", "Break", rect(7080, 3450, 960, 405), [this] { cmdBreak_Click(); });
    Label2[3] = makeLabel(w, "Label2_3", "Created Links:", rect(8220, 1800, 2220, 240));
    lstLink = makeList(w, "lstLink", rect(8220, 2040, 2220, 3360));

    lblCharset = makeLabel(w, "lblCharset", "Character set:", rect(120, 5925, 1860, 285));
    auto* charsets = new ui::ListBox(w);
    charsets->setObjectName("cmbCharset");
    charsets->setGeometry(rect(2040, 5880, 4860, 330));
    for (const csv::Charset& c : csv::charsets())
        charsets->addItem(QString::fromLatin1(c.caption));
    // An index here is a position in csv::charsets(), compared directly with source_->charset();
    // nothing is chosen until a file is read.
    charsets->setCurrentIndex(-1);
    charsets->setEnabled(false);
    cmbCharset = charsets;
    // activated fires only on the user's choice; showCharset's own setCurrentIndex also has its
    // signals blocked.
    QObject::connect(cmbCharset, &QComboBox::activated, w, [this] { ui::guarded([this] { cmbCharset_Click(); }); });
    lblCharsetNote = makeLabel(w, "lblCharsetNote", QString(), rect(2040, 6255, 8400, 285));
    lblPreview = makeLabel(w, "lblPreview",
                           "The records as they will be stored: the first five, and every one with letters beyond "
                           "plain ASCII:",
                           rect(120, 6600, 10320, 240));
    grdPreview = new QTableView(w);
    grdPreview->setObjectName("grdPreview");
    grdPreview->setGeometry(rect(120, 6840, 10320, 1500));
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The first five records fit without scrolling.
    grdPreview->verticalHeader()->setDefaultSectionSize(grdPreview->fontMetrics().height() + 2);
    grdPreview->setWordWrap(false);
    preview_ = new PreviewModel(grdPreview);
    grdPreview->setModel(preview_);

    cmdImport = makeButton(w, "cmdImport", "Import", rect(8220, 8520, 1050, 405), [this] { cmdImport_Click(); });
    cmdCancel = makeButton(w, "cmdCancel", "Cancel", rect(9390, 8520, 1050, 405), [this] { cmdCancel_Click(); });

    // Only the button turning checked calls Option1_Click, so one change of option makes one call.
    for (int i = 0; i < 2; ++i) {
        QObject::connect(Option1[i], &QRadioButton::toggled, w, [this, i](bool checked) {
            if (checked)
                ui::guarded([this, i] { Option1_Click(i); });
        });
    }
}

// Forgets every control pointer, preview_ included, so later code cannot reach a widget through
// them.
void frmImportData::releaseControls()
{
    Label1 = {};
    Label2 = {};
    Option1 = {};
    Command1 = Command2 = Command3 = cmdLink = cmdBreak = cmdImport = cmdCancel = nullptr;
    Frame1 = nullptr;
    Picture1 = nullptr;
    lstSource = lstTarget = lstLink = nullptr;
    lblCharset = lblCharsetNote = lblPreview = nullptr;
    cmbCharset = nullptr;
    grdPreview = nullptr;
    preview_ = nullptr;
}

// Restores the state of a fresh dialog. TargetNames follows guestimport::fields() in order, so
// field i is TargetNames[i - 1].
void frmImportData::Form_Load()
{
    HasHeader = true;
    FileChosen = false;
    headerAsked_ = answeringHeader_ = false;
    CurRecord = 0;
    titles_ = 0;
    chosenCharset_ = -1;
    dropSource();
    lastFile_.clear();
    SourceFolder.clear();
    SourceValues.clear();
    TargetNames.clear();
    for (const guestimport::GuestField& f : guestimport::fields())
        TargetNames << QString::fromLatin1(f.name);
    ClearLinks();
    FillTargetList();
    window()->raise();
}

// Releases the table, then tells the People list its rows changed.
void frmImportData::Form_Unload(bool&)
{
    dropSource();
    emit records::notices().rowsChanged(records::MainList::People);
}

// The preview holds a pointer into source_, so it is emptied first.
void frmImportData::dropSource()
{
    // The preview reads the file it shows.
    if (preview_)
        preview_->show(nullptr, HasHeader);
    source_.reset();
}

// With a header the table's record count; without one every line counts.
int frmImportData::sourceRecords() const
{
    // Without a header the first line is a record too, in a file of one line
    // as well.
    return !source_ ? 0 : HasHeader ? source_->recordCount() : source_->lineCount();
}

// A file of one line without a header has a record count of 0 and still gives one position, its
// only line. With a header and no records there are none.
int frmImportData::positions() const
{
    // Without a header the first line is imported last and not browsed,
    // unless it is the only one.
    return !source_ ? 0 : HasHeader || source_->recordCount() > 0 ? source_->recordCount() : source_->lineCount();
}

// A new file is judged afresh: the header question may be asked again, and the proposed character
// set stands.
void frmImportData::Command1_Click()
{
    ui::FileRequest r;
    r.filter = "Comma Separated Values (*.csv)|*.csv";
    r.fileName = lastFile_;
    const QString chosen = ui::dialogs().fileDialog(r, window());
    // Cancel leaves the file shown, its character set and its links as they are.
    if (chosen.isEmpty())
        return;
    lastFile_ = chosen;
    SourceFolder = QFileInfo(lastFile_).absolutePath();
    FileChosen = true;
    headerAsked_ = false;
    chosenCharset_ = -1;
    OpenSourceFile();
}

// Ignored without a file, without a choice, or when the set shown is already the one read.
void frmImportData::cmbCharset_Click()
{
    if (!source_ || cmbCharset->currentIndex() < 0 || cmbCharset->currentIndex() == source_->charset())
        return;
    chosenCharset_ = cmbCharset->currentIndex();
    source_->setCharset(chosenCharset_);
    // The links stay: the columns are the same, only their letters change.
    QList<int> linked;
    for (int i = 0; i < lstLink->count(); ++i)
        linked << entryData(lstLink->item(i));
    // Copied because FillTargetList below zeroes LinkMap, and ShowSourceRecord clears lstLink.
    const guestimport::LinkMap kept = LinkMap;
    tellUnreadable(QFileInfo(lastFile_).fileName(), false);
    // Refills lstSource and SourceValues with the letters of the new set.
    if (positions() >= 1)
        ShowSourceRecord(CurRecord);
    FillTargetList();
    for (int t : linked) {
        const int k = kept[t];
        // A column beyond the record now shown is not linked again.
        if (k < 1 || k > SourceValues.size())
            continue;
        LinkMap[t] = k;
        addEntry(lstLink, SourceValues[k - 1] + '=' + TargetNames[t - 1], t);
        // The linked column and field leave their lists, so neither can be linked a second time.
        for (QListWidget* list : {lstSource, lstTarget})
            for (int i = list->count() - 1; i >= 0; --i)
                if (entryData(list->item(i)) == (list == lstSource ? k : t))
                    delete list->takeItem(i);
    }
    fillPreview();
}

void frmImportData::Option1_Click(int index)
{
    // Index 0 is Yes.
    HasHeader = index == 0;
    // An answer stands until the user changes the option.
    if (!answeringHeader_)
        headerAsked_ = false;
    if (FileChosen)
        OpenSourceFile();
}

void frmImportData::OpenSourceFile()
{
    dropSource();
    // Empty when no file was chosen; the read then gets an empty path.
    const QString fileName = lastFile_.isEmpty() ? QString() : QFileInfo(lastFile_).fileName();
    // A file refused leaves nothing of the one shown before.
    auto refuse = [&](const QString& why, int style = ui::vbOKOnly | ui::vbExclamation) {
        clearSource();
        ui::MsgBox(why, style);
    };
    if (fileName.contains(' ')) {
        refuse("Please edit the file name to have no spaces before importing it.", ui::vbOKOnly);
        return;
    }
    // Resets the field list and LinkMap before the read.
    FillTargetList();
    csv::Table t;
    {
        // Closed before any message.
        const std::unique_ptr<ui::Progress> bar =
            ui::dialogs().progress({"Import Data", QString("Reading %1...").arg(fileName), 1000}, window());
        // Each per-mille step moves the bar, and the bar's answer is returned to the reader.
        t = csv::Table::read(fileName.isEmpty() ? QString() : SourceFolder + '/' + fileName,
                             [&](int permille) { return bar->setValue(permille); });
    }
    if (t.status() == csv::Table::Status::Cancelled) {
        clearSource();
        return;
    }
    if (t.status() == csv::Table::Status::TooLarge) {
        // The limit is shown in whole MB: a limit of 10485760 bytes reads as 10.
        refuse(QString("The file %1 is larger than %2 MB and cannot be imported.")
                   .arg(fileName)
                   .arg(csv::kMaxFileBytes / (1024 * 1024)));
        return;
    }
    if (t.status() == csv::Table::Status::NotAFile) {
        refuse(QString("%1 cannot be imported: %2.  Select a guest file saved as comma-separated values.")
                   .arg(fileName, t.error()));
        return;
    }
    if (t.status() == csv::Table::Status::OpenQuote) {
        refuse(QString("The file %1 cannot be imported: the double quote that opens on line %2 is never closed.  "
                       "Correct the file and select it again.")
                   .arg(fileName)
                   .arg(t.openQuoteLine()));
        return;
    }
    // The set the user chose stands while the same file is read again.
    if (chosenCharset_ >= 0 && !t.charsetFixed())
        t.setCharset(chosenCharset_);
    // A title a spreadsheet put above the header is neither names nor a
    // record while the file has a header; without one every line is a record.
    titles_ = guestimport::titleLines(t);
    if (HasHeader)
        t.dropLeadingLines(titles_);
    // source_ is replaced only while the preview holds no pointer to the old table.
    dropSource();
    source_ = std::move(t);
    showCharset();
    // Told before anything is linked.
    tellUnreadable(fileName, true);
    // Position 1 is the names line when there is a header.
    CurRecord = 1;
    ShowSourceRecord(CurRecord);
    fillPreview();
    ClearLinks();
    // Asked last: a Yes checks the other option, which reads the file again through Option1_Click.
    askAboutHeader();
}

void frmImportData::showCharset()
{
    // The blocker keeps this change from reaching cmbCharset_Click.
    const QSignalBlocker quiet(cmbCharset);
    cmbCharset->setCurrentIndex(source_ ? source_->charset() : -1);
    cmbCharset->setEnabled(source_ && !source_->charsetFixed());
}

void frmImportData::tellUnreadable(const QString& fileName, bool withMessage)
{
    // Cleared first, so a set with no bad bytes leaves no old note behind.
    lblCharsetNote->clear();
    if (!source_)
        return;
    if (const int bad = source_->badCharacters(); bad > 0) {
        const bool one = bad == 1;
        // A stray byte in Unicode is read as the commonest 8-bit set has it.
        const QString what = source_->charset() == csv::kUnicode
                                 ? QString("%1 not Unicode: %2 read as %3")
                                       .arg(one ? "is" : "are", one ? "it is" : "they are", cmbCharset->itemText(1))
                                 : QString("%1 not in this character set: %2 as \"\uFFFD\"")
                                       .arg(one ? "is" : "are", one ? "it shows" : "they show");
        const QString note = QString("%1 of the file (%2 line %3) %4.")
                                 .arg(one ? QString("1 character") : QString("%1 characters").arg(bad),
                                      one ? "on" : "the first on")
                                 .arg(source_->firstBadLine())
                                 .arg(what);
        lblCharsetNote->setText(note);
        // The message comes only when the file is read, not when the set is changed.
        if (withMessage)
            ui::MsgBox(QString("The file %1 is read as %2.  %3  Choose the character set the file was saved in, or "
                               "check the records before importing them.")
                           .arg(fileName, cmbCharset->itemText(source_->charset()), note),
                       ui::vbOKOnly | ui::vbExclamation);
        return;
    }
    // Reached only when no byte is counted as bad.
    if (withMessage && source_->hasUnreadableCharacters())
        ui::MsgBox(QString("Some characters of the file %1 could not be read: it may not be a text file, or it was "
                           "saved in a character set this import does not know.  Check the records before importing "
                           "them.")
                       .arg(fileName),
                   ui::vbOKOnly | ui::vbExclamation);
}

void frmImportData::fillPreview()
{
    // Without a browsable position the preview is emptied.
    preview_->show(positions() >= 1 ? &*source_ : nullptr, HasHeader);
}

void frmImportData::askAboutHeader()
{
    // Judged on the first line, which is either the names or a record that
    // would be imported; once per reading, so a Yes that turns the option
    // and reads the file again is not asked the opposite.
    if (headerAsked_ || positions() < 1)
        return;
    // Any title line counts as a sign of a header.
    const bool guess = titles_ > 0 || guestimport::looksLikeHeader(*source_, 0);
    if (guess == HasHeader)
        return;
    // Set before asking, so a No is not asked again either.
    headerAsked_ = true;
    const QString question =
        guess ? "It appears that the data has header information.  Click Yes to confirm and proceed with header "
                "information."
              : "It appears that the data does not have header information.  Click Yes to confirm and proceed "
                "without header information.";
    if (ui::MsgBox(question, ui::vbYesNo) != ui::vbYes)
        return;
    // Keeps headerAsked_ set through the Option1_Click that setChecked triggers, so the re-read
    // does not ask again; the guard resets it afterwards.
    answeringHeader_ = true;
    const auto done = qScopeGuard([this] { answeringHeader_ = false; });
    Option1[guess ? 0 : 1]->setChecked(true);
}

void frmImportData::clearSource()
{
    dropSource();
    CurRecord = 0;
    SourceValues.clear();
    lstSource->clear();
    Label2[2]->setText("Record Count: 0");
    ClearLinks();
    FillTargetList();
    showCharset();
    lblCharsetNote->clear();
    fillPreview();
}

// r is CurRecord and wraps around: with 4 positions, Next from 4 gives 5, then 1; Prev from 1
// gives 0, then 4.
void frmImportData::ShowSourceRecord(int& r)
{
    const int n = positions();
    if (n < 1) {
        lstSource->clear();
        Label2[2]->setText("Record Count: 0");
        ui::MsgBox("The file selected has no records, or the records are of an unusable type.", ui::vbOKOnly);
        return;
    }
    if (r > n)
        r = 1;
    if (r < 1)
        r = n;
    // The position shown, out of the records an import stores.
    Label2[2]->setText(QString("Record Count: %1 of %2").arg(r).arg(sourceRecords()));
    lstSource->clear();
    // Links name entries of the record shown; each caller either clears LinkMap or restores it.
    lstLink->clear();
    const bool header = r == 1 && HasHeader;
    // With a header, position 1 shows the names and position r shows record(r - 1); a file with no
    // records shows its names line.
    const csv::Record shown = header || source_->recordCount() == 0 ? source_->names() : source_->record(r - 1);
    SourceValues.clear();
    for (int k = 1; k <= shown.size(); ++k) {
        // Shown as it would be stored; an empty column name shows like an
        // empty value, so the entry can be seen and linked.
        const QString value = guestimport::cleanText(shown[k - 1]);
        const QString text = value.isEmpty() ? kBlank : value;
        addEntry(lstSource, text, k);
        // SourceValues[k - 1] is column k's text, used again by cmdBreak_Click and
        // cmbCharset_Click.
        SourceValues << text;
    }
}

// Lists every field in order and unlinks them all in LinkMap; lstLink is left to the caller.
void frmImportData::FillTargetList()
{
    lstTarget->clear();
    for (int i = 1; i <= guestimport::kFieldCount; ++i)
        addEntry(lstTarget, TargetNames[i - 1], i);
    LinkMap.fill(0);
}

void frmImportData::ClearLinks()
{
    LinkMap.fill(0);
    lstLink->clear();
}

// Links are dropped before moving, since they name entries of the record left.
void frmImportData::browse(int step)
{
    ClearLinks();
    FillTargetList();
    if (positions() >= 1) {
        CurRecord += step;
        ShowSourceRecord(CurRecord);
    }
}

void frmImportData::Command2_Click() { browse(+1); }

void frmImportData::Command3_Click() { browse(-1); }

// Both items must be selected. The link entry reads "value=field" and carries the field number.
void frmImportData::cmdLink_Click()
{
    QListWidgetItem* source = selectedEntry(lstSource);
    if (!source) {
        ui::MsgBox("Please select a field in the Source Contents list to link.", ui::vbOKOnly);
        return;
    }
    QListWidgetItem* target = selectedEntry(lstTarget);
    if (!target) {
        ui::MsgBox("Please select a field in the Guest Fields list to link.", ui::vbOKOnly);
        return;
    }
    const int field = entryData(target);
    addEntry(lstLink, source->text() + '=' + target->text(), field);
    LinkMap[field] = entryData(source);
    // Both entries leave their lists, so each column and field is linked at most once.
    delete lstSource->takeItem(lstSource->row(source));
    delete lstTarget->takeItem(lstTarget->row(target));
    // Nothing stays chosen, so a second click cannot link a neighbour by accident.
    for (QListWidget* l : {lstSource, lstTarget}) {
        l->clearSelection();
        l->setCurrentItem(nullptr);
    }
}

// Puts the column and the field back at the ends of their lists.
void frmImportData::cmdBreak_Click()
{
    QListWidgetItem* link = selectedEntry(lstLink);
    if (!link) {
        ui::MsgBox("Please select a Created Link that you wish to break.", ui::vbOKOnly);
        return;
    }
    if (ui::MsgBox("Press Yes to break the selected link.", ui::vbYesNo) != ui::vbYes)
        return;
    const int t = entryData(link);
    const int k = LinkMap[t];
    // A column outside the record shown has no entry to put back.
    if (k >= 1 && k <= SourceValues.size())
        addEntry(lstSource, SourceValues[k - 1], k);
    addEntry(lstTarget, TargetNames[t - 1], t);
    LinkMap[t] = 0;
    delete lstLink->takeItem(lstLink->row(link));
    lstLink->clearSelection();
    lstLink->setCurrentItem(nullptr);
}

void frmImportData::cmdImport_Click()
{
    // Confirmation comes before the checks below.
    if (ui::MsgBox("Press Yes to Import the records.", ui::vbYesNo, "Import Records") != ui::vbYes)
        return;
    if (!FileChosen) {
        ui::MsgBox("Please select a valid source file to import.", ui::vbOKOnly);
        return;
    }
    if (sourceRecords() < 1) {
        ui::MsgBox("There are no records selected.", ui::vbOKOnly);
        return;
    }
    // Nothing linked would store one empty party and person per record.
    if (std::all_of(LinkMap.begin() + 1, LinkMap.end(), [](int k) { return k == 0; })) {
        ui::MsgBox("No Source Content is linked to a Guest Field, so nothing of the records would be stored.  Link "
                   "the fields to import, then press Import.",
                   ui::vbOKOnly | ui::vbExclamation);
        return;
    }
    const int records = sourceRecords();
    // Each record is a person, in a party of its name: a file larger than
    // the keys left would fail at its end, after the whole wait. Its
    // parties are counted only when the keys left could fall short.
    qint64 parties = records;
    ado::ignoringErrors([&] {
        if (modQVDatabase::gConn.keysLeft("GUEST") < records)
            parties = guestimport::newParties(*source_, HasHeader, LinkMap);
    });
    // Refused before anything is written when either table lacks the keys.
    if (!editing::roomFor("GUEST", parties, window()) || !editing::roomFor("SUBGUEST", records, window()))
        return;
    int count = 0;
    bool stored = false;
    try {
        // A long import shows its progress, and Cancel undoes all of it.
        std::unique_ptr<ui::Progress> bar =
            ui::dialogs().progress({"Import Records", "Importing the records...", records}, window());
        stored = editing::saveAll(
            [&] {
                // The bar closes before any message.
                const auto closeBar = qScopeGuard([&] { bar.reset(); });
                count = guestimport::addParties(*source_, HasHeader, LinkMap,
                                                [&](int done) { return bar->setValue(done); });
                if (count > 0)
                    guestimport::mergeDuplicateParties([&] { return bar->setValue(records); });
            },
            window(), "The records could not be imported; nothing was added.");
    } catch (const guestimport::Cancelled&) {
        ui::MsgBox("The import was cancelled; nothing was added.", ui::vbOKOnly);
        return;
    }
    // A failed save has shown its message already; nothing added leaves the dialog open.
    if (!stored || count < 1)
        return;
    ui::MsgBox(QString("Successfully added %1 records.").arg(count), ui::vbOKOnly);
    Unload();
}

void frmImportData::cmdCancel_Click()
{
    // Nothing is stored; Form_Unload still releases the file and refreshes the People list.
    Unload();
}
