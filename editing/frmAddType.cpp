/*
 * Edits one lookup list in a fixed-size dialog. createControls builds the controls at twip
 * positions and routes Add (the button or Enter in the text box), Delete and Close through
 * ui::guarded. Form_Load copies curMode and fromForm into mode_ and from_, so writes an opener
 * makes while the window is open change neither. LoadList refills the list widget and keys_
 * together, so a row index is also an index into keys_. Add and Delete each save through
 * editing::saveAll and then reload the whole list. Unloading emits lookupListClosed with the
 * copied opener and list.
 */
#include "editing/frmAddType.h"

#include "editing/editing.h"
#include "editing/notices.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

// The list's width as designed, in twips.
constexpr int kListWidth = 1692;

// Twips to pixels.
QRect twips(int left, int top, int width, int height)
{
    // Integer division truncates, so 1452 twips gives 96 px (1452 / 15 = 96.8).
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

}  // namespace

void frmAddType::createControls()
{
    QDialog* w = window();
    w->setWindowTitle("Modify Types");
    // The design places in twips, a little roomier where today's fonts need it.
    w->setFixedSize(4710 / 15, 2280 / 15);
    txtItem = new QLineEdit(w);
    txtItem->setObjectName("txtItem");
    txtItem->setMaxLength(editing::kWholeColumn);
    txtItem->setGeometry(twips(120, 120, 1452, 288));
    cmdAdd = new QPushButton("Add >>", w);
    cmdAdd->setObjectName("cmdAdd");
    cmdAdd->setGeometry(twips(1800, 120, 1040, 372));
    Command1 = new QPushButton("<< Delete", w);
    Command1->setObjectName("Command1");
    Command1->setGeometry(twips(1800, 600, 1040, 372));
    cmdClose = new QPushButton("Close", w);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(twips(1800, 1320, 1040, 372));
    // With no button auto-default, Enter in the text box adds only through returnPressed, and
    // cannot also press Delete or Close.
    for (QPushButton* b : {cmdAdd, Command1, cmdClose})
        b->setAutoDefault(false);
    lstItems = editing::makeList(w, "lstItems", twips(2900, 120, kListWidth, 2040));
    Label1 = new QLabel("Enter the addition above and press add.  Highlight item to the right and  press delete.", w);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(twips(120, 600, 1560, 1600));

    // Each handler runs under ui::guarded, and the connection uses the window as its context, so
    // it ends when the window is destroyed.
    QObject::connect(cmdAdd, &QPushButton::clicked, w, [this] { ui::guarded([this] { cmdAdd_Click(); }); });
    QObject::connect(txtItem, &QLineEdit::returnPressed, w, [this] { ui::guarded([this] { cmdAdd_Click(); }); });
    QObject::connect(Command1, &QPushButton::clicked, w, [this] { ui::guarded([this] { Command1_Click(); }); });
    QObject::connect(cmdClose, &QPushButton::clicked, w, [this] { ui::guarded([this] { cmdClose_Click(); }); });
}

// The widgets belong to the window and go with it, so the pointers are cleared; keys_ goes too, so
// no key outlives the rows it paired with.
void frmAddType::releaseControls()
{
    txtItem = nullptr;
    cmdAdd = nullptr;
    Command1 = nullptr;
    cmdClose = nullptr;
    lstItems = nullptr;
    Label1 = nullptr;
    keys_.clear();
}

void frmAddType::Form_Load()
{
    mode_ = curMode;
    from_ = fromForm;
    LoadList();
    // A request to show the window while it is already open brings it to the front.
    window()->raise();
}

void frmAddType::LoadList()
{
    // Rows and keys are cleared together, so both stay the same length.
    lstItems->clear();
    keys_.clear();
    const records::LookupList& list = records::lookupList(mode_);
    window()->setWindowTitle(QString::fromLatin1(list.caption));
    // Each row is pushed with its key, so if loading stops partway the rows added so far still
    // match their keys.
    editing::readList(
        [&] {
            for (const records::LookupEntry& e : records::loadLookupEntries(list)) {
                lstItems->addItem(e.display());
                keys_.push_back(e.key);
            }
        },
        window());
    fitListToEntries();
}

void frmAddType::fitListToEntries()
{
    // The list grows to the right as wide as its widest entry, the window
    // with it, up to its screen; an entry wider still wraps onto more lines.
    QWidget* w = window();
    // 1692 / 15 = 112 px, the narrowest the list may become.
    const int designed = twips(0, 0, kListWidth, 0).width();
    // The list's border is its outer width minus its viewport width.
    const int frame = lstItems->width() - lstItems->viewport()->width();
    // Example: widest entry 150 px, border 4 px, scroll bar 17 px gives 171; max(112, 171) = 171.
    const int need = std::max(designed, lstItems->sizeHintForColumn(0) + frame
                                            + lstItems->verticalScrollBar()->sizeHint().width());
    // grow is negative when the entries have narrowed since the last fill, so the list shrinks
    // back, never below its designed width.
    int grow = need - lstItems->width();
    if (const QScreen* screen = w->screen())
        grow = std::min(grow, screen->availableGeometry().width() - w->frameGeometry().width());
    // Width already right: nothing to resize.
    if (grow == 0)
        return;
    lstItems->resize(lstItems->width() + grow, lstItems->height());
    // The window changes by the same amount, so the list keeps its right margin.
    w->setFixedSize(w->width() + grow, w->height());
}

void frmAddType::cmdAdd_Click()
{
    const QString text = txtItem->text();
    // Empty text saves nothing but still clears the box and reloads the list.
    if (!text.isEmpty()) {
        // A refused entry stays typed for another try.
        if (!editing::saveAll([&] { records::addLookupEntry(records::lookupList(mode_), text); }, window()))
            return;
    }
    txtItem->clear();
    LoadList();
}

void frmAddType::Command1_Click()
{
    const int row = lstItems->currentRow();
    // currentRow is -1 with no current row, and a row can be current without being selected; both
    // cases delete nothing.
    if (row >= 0 && row < keys_.size() && lstItems->item(row)->isSelected())
        editing::saveAll([&] { records::deleteLookupEntry(records::lookupList(mode_), keys_[row]); }, window());
    // The list is reloaded whether or not a delete was attempted or saved.
    LoadList();
}

void frmAddType::cmdClose_Click()
{
    Unload();
}

// Uses the copies taken at load, so only the window that opened this one is told.
void frmAddType::Form_Unload(bool&)
{
    // The opener fills its lists again; one that is closed fills them
    // afresh when it next loads.
    emit records::notices().lookupListClosed(from_, mode_);
}
