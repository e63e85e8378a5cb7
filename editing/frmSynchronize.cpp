/*
 * Makes a replica of the open database and merges one received from the other copy, through
 * exchange/synchro. busy wraps each job: it disables Prepare and Synchronize, relabels Close as
 * Cancel, and restores them when the job ends or throws. showProgress updates the label and bar,
 * pumps events so Cancel and the close box are heard, and returns false once cancelled_ is set.
 * Synchronize first closes the windows holding records, asks for a file through chooseFile or a
 * file dialog, merges, and then emits replicaMerged. Form_QueryUnload keeps the window open while
 * a job runs.
 */
#include "editing/frmSynchronize.h"

#include "editing/notices.h"
#include "exchange/synchro.h"
#include "platform/ui/messages.h"
#include "records/holds.h"
#include "records/modQVDatabase.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

namespace {
// 15 twips to the pixel.
int px(int twips) { return (twips + 7) / 15; }

// px rounds to the nearest pixel: 372 twips gives (372 + 7) / 15 = 25 px, and 360 gives 24.
void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(px(left), px(top), px(width), px(height)); }

// A text that wraps within its place, from its top left.
QLabel* instruction(const char* name, const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(label, left, top, width, height);
    return label;
}

// Each filter is written as "display|pattern", and askWithDialog passes only the display part to
// the dialog.
const char* kFilterSave = "Nuptaro Data (*.qvd)|*qvd";
const char* kFilterOpen = "Nuptaro Data (*.qvd)|*.qvd";
}  // namespace

frmSynchronize::frmSynchronize() : Form("frmSynchronize") {}

void frmSynchronize::createControls()
{
    QDialog* self = window();
    self->setObjectName("frmSynchronize");
    self->setWindowTitle("Synchronize Databases");
    // 5652 and 4380 twips give 377 by 292 px before fitTexts enlarges the window.
    self->setFixedSize(px(5652), px(4380));

    Label1 = instruction(
        "Label1",
        "If your data needs to be synchronized with another user, prepare the database to be sent.  Select the "
        "location to save the copy of the database.  Once the database is saved, you need to send it via e-mail or "
        "copy it to a removable media to be physically sent to the other user.  ",
        self, 360, 360, 3492, 1332);

    cmdPrepare = new QPushButton("Prepare", self);
    cmdPrepare->setObjectName("cmdPrepare");
    place(cmdPrepare, 4200, 360, 1092, 372);

    // The exchange is between two copies; a third copy's replica is refused.
    Label3 = instruction("Label3",
                         "A wedding is kept in step between two copies: this one and the one it exchanges replicas "
                         "with.  A replica from a third copy is refused.",
                         self, 360, 1812, 3612, 348);

    Label2 = instruction(
        "Label2",
        "If you have received another database to be synchronized with your data, press synchronize.  You will be "
        "asked for the location of the database file which you have received from the other user.",
        self, 360, 2280, 3612, 972);

    cmdSynchronize = new QPushButton("Synchronize", self);
    cmdSynchronize->setObjectName("cmdSynchronize");
    place(cmdSynchronize, 4200, 2280, 1092, 372);

    lblProgress = new QLabel(self);
    lblProgress->setObjectName("lblProgress");
    place(lblProgress, 600, 3480, 3132, 252);

    ProgressBar1 = new QProgressBar(self);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    place(ProgressBar1, 600, 3720, 3252, 252);

    cmdCancel = new QPushButton("Close", self);
    cmdCancel->setObjectName("cmdCancel");
    place(cmdCancel, 4320, 3600, 972, 372);

    QObject::connect(cmdPrepare, &QPushButton::clicked, self, [this] { cmdPrepare_Click(); });
    QObject::connect(cmdSynchronize, &QPushButton::clicked, self, [this] { cmdSynchronize_Click(); });
    QObject::connect(cmdCancel, &QPushButton::clicked, self, [this] { cmdCancel_Click(); });
    // Must run after every control is placed, since it moves the ones below a grown label.
    fitTexts();
}

void frmSynchronize::fitTexts()
{
    // The places were drawn for a smaller font than today's. A label grows
    // down to its text and what stands below it moves down as much; a
    // button grows to its caption; the window grows with them.
    QDialog* self = window();
    const QList<QWidget*> all = {Label1, cmdPrepare, Label3, Label2, cmdSynchronize, lblProgress, ProgressBar1,
                                 cmdCancel};
    int grownBy = 0;
    for (QLabel* label : {Label1, Label3, Label2}) {
        // The height the wrapped text needs at the label's current width.
        const int need = label->heightForWidth(label->width());
        if (need <= label->height())
            continue;
        // Taken before the resize, so only widgets lying wholly below the label's old bottom move.
        const int bottom = label->geometry().bottom();
        const int more = need - label->height();
        label->resize(label->width(), need);
        // Example: Label1 sits at 24 px with height 89, so its bottom is 112; if it needs 100,
        // more is 11, cmdPrepare at 24 stays put and Label3 moves from 121 to 132.
        for (QWidget* w : all)
            if (w->y() > bottom)
                w->move(w->x(), w->y() + more);
        // The window grows by the total amount the labels grew.
        grownBy += more;
    }
    int width = self->width();
    // Each button widens to its caption, and the window stays wide enough to keep a 24 px margin
    // to the right of it.
    for (QPushButton* b : {cmdPrepare, cmdSynchronize, cmdCancel}) {
        const QSize hint = b->sizeHint();
        b->resize(qMax(b->width(), hint.width()), qMax(b->height(), hint.height()));
        width = qMax(width, b->geometry().right() + px(360));
    }
    self->setFixedSize(width, self->height() + grownBy);
}

void frmSynchronize::releaseControls()
{
    // Cleared with the window; busy's cleanup checks cmdCancel before touching the buttons.
    Label1 = Label2 = Label3 = lblProgress = nullptr;
    cmdPrepare = cmdSynchronize = cmdCancel = nullptr;
    ProgressBar1 = nullptr;
}

void frmSynchronize::Show()
{
    FormBase::Show(ui::vbModal, ui::mainForm());
}

void frmSynchronize::Form_Load()
{
    // The progress display stays hidden until a job starts; failure handlers call this again to
    // hide it.
    lblProgress->hide();
    ProgressBar1->hide();
}

void frmSynchronize::cmdCancel_Click()
{
    // During a job the button reads Cancel, and pressing it only sets the flag; the job stops when
    // showProgress next returns false.
    if (busy_) {
        cancelled_ = true;
        return;
    }
    Unload();
}

void frmSynchronize::Form_QueryUnload(bool& cancel, int)
{
    // The close box during the work cancels it; the window closes after.
    if (busy_) {
        cancelled_ = true;
        // Keeps the window open; the job sees the flag and ends, after which the window can be
        // closed.
        cancel = true;
    }
}

bool frmSynchronize::showProgress(const QString& text, int percent)
{
    // An empty text keeps the current label, which is how the merge reports only percentages.
    if (!text.isEmpty())
        lblProgress->setText(text);
    ProgressBar1->setValue(percent);
    // Cancel is heard while the work goes on.
    QCoreApplication::processEvents();
    return !cancelled_;
}

void frmSynchronize::busy(const std::function<void()>& work)
{
    busy_ = true;
    cancelled_ = false;
    cmdPrepare->setEnabled(false);
    cmdSynchronize->setEnabled(false);
    cmdCancel->setText("Cancel");
    // Done's destructor runs during stack unwinding too, so a job ending in synchro::Failure still
    // restores the buttons; they are touched only while the controls still exist.
    struct Done {
        frmSynchronize* f;
        ~Done()
        {
            f->busy_ = false;
            if (f->cmdCancel) {
                f->cmdCancel->setText("Close");
                f->cmdPrepare->setEnabled(true);
                f->cmdSynchronize->setEnabled(true);
            }
        }
    } done{this};
    work();
}

QString frmSynchronize::askWithDialog(const FileRequest& r, QWidget* owner)
{
    // The filter's display part carries its pattern in parentheses.
    const QString filter = r.filter.section('|', 0, 0);
    if (r.save) {
        // An empty folder falls back to the home folder; the proposed path is folder, '/', and
        // file name.
        const QString folder = r.folder.isEmpty() ? QDir::homePath() : r.folder;
        return QFileDialog::getSaveFileName(owner, QString(), folder + '/' + r.fileName, filter);
    }
    return QFileDialog::getOpenFileName(owner, QString(), r.folder, filter);
}

QString frmSynchronize::ask(const FileRequest& r)
{
    // A set chooseFile takes the place of the dialog.
    return chooseFile ? chooseFile(r) : askWithDialog(r, window());
}

void frmSynchronize::cmdPrepare_Click()
{
    lblProgress->setText(QString());
    lblProgress->show();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    try {
        // The callback returns false after Cancel, which is how Prepare learns to stop.
        busy([this] {
            synchro::Prepare(modQVDatabase::gConn, [this](const QString& t, int p) { return showProgress(t, p); });
        });
    } catch (const synchro::Failure& f) {
        // Reused here to hide the label and bar again.
        Form_Load();
        ui::MsgBox(f.message(), ui::vbExclamation | ui::vbOKOnly, QString(), window());
        return;
    }
    lblProgress->hide();
    ProgressBar1->hide();
    // Saving follows a successful prepare only; cancelling the file choice saves nothing and shows
    // no message.
    SaveReplicaAs();
}

void frmSynchronize::SaveReplicaAs()
{
    // The home folder stands in for "My Computer".
    const QString chosen = ask({true, QDir::homePath(), kFilterSave, "synchro.qvd"});
    if (chosen.isEmpty())
        return;
    try {
        synchro::SaveReplica(modQVDatabase::gConn, chosen);
    } catch (const synchro::Failure& f) {
        ui::MsgBox(f.message(), ui::vbExclamation | ui::vbOKOnly, QString(), window());
        return;
    }
    ui::MsgBox("The replica of the database has been created.  Send it to the user to synchronize.",
               ui::vbInformation, "Information", window());
}

namespace {

// The windows that hold records of the wedding, in the order they took hold.
QList<ui::FormBase*> holdingWindows()
{
    // Follows the order of holders(); a holder not among FormBase::all() is left out.
    QList<ui::FormBase*> out;
    for (records::holds::Window held : records::holds::holders())
        for (ui::FormBase* f : ui::FormBase::all())
            if (f == held)
                out << f;
    return out;
}

}  // namespace

bool frmSynchronize::closeEditingWindows()
{
    const QStringList open = records::holds::captions();
    // No open windows hold records, so the merge can go ahead.
    if (open.isEmpty())
        return true;
    const QString question = QString("These windows are open on records of the wedding: %1.\n\nThey are closed before "
                                     "the replica is merged, each asking whether to save what was typed there.  Close "
                                     "them now?")
                                 .arg(open.join(", "));
    // Any answer but Yes stops the merge before a file is asked for.
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion, QString(), window()) != ui::vbYes)
        return false;
    for (ui::FormBase* f : holdingWindows())
        if (!f->Unload(ui::vbFormCode))
            return false;
    // Checked again because closing the windows found here may still leave a holder.
    return records::holds::holders().isEmpty();
}

void frmSynchronize::cmdSynchronize_Click()
{
    if (!closeEditingWindows())
        return;
    // An open request with no folder and no file name proposed.
    const QString chosen = ask({false, QString(), kFilterOpen, QString()});
    if (chosen.isEmpty())
        return;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    synchro::Merged merged;
    try {
        busy([&] {
            // Progress passes an empty text, so only the bar moves; the merge's questions become
            // Yes/No boxes, with Yes as true.
            merged = synchro::Synchronize(
                modQVDatabase::gConn, chosen, [this](const QString&, int p) { return showProgress(QString(), p); },
                [this](const QString& question) {
                    return ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion, QString(), window()) == ui::vbYes;
                });
        });
    } catch (const synchro::Failure& f) {
        Form_Load();
        ui::MsgBox(f.message(), ui::vbExclamation | ui::vbOKOnly, QString(), window());
        return;
    }
    ProgressBar1->hide();
    // Example: 3 added, 2 changed and 1 deleted reports 6 items.
    lblProgress->setText(QString("Successfully synchronized %1 items.").arg(merged.added + merged.changed + merged.deleted));
    lblProgress->show();
    // What the main window shows may have changed under it.
    emit records::notices().replicaMerged();
    const QString summary = synchro::mergeSummary(merged);
    // An empty summary leaves only the completion line.
    ui::MsgBox(summary.isEmpty() ? QString("Synchronization complete.") : "Synchronization complete.\n\n" + summary,
               ui::vbOKOnly, QString(), window());
}
