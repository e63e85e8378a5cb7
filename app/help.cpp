/*
 * Shows the program's help in a modeless help window and opens the planning web page in the
 * browser. ShowHelpContents picks the help file by kind, falling back to the copy built into the
 * program when the file is not on disk, and hands the page to the single frmHelp instance through
 * its source field. When the help window is not yet loaded, Form_Load shows that source.
 * HelpBrowser rewrites each HTML page as it loads, so the page names the data folder actually in
 * use.
 */
#include "app/help.h"

#include "platform/ui/desktop.h"
#include "platform/ui/messages.h"
#include "records/modQVDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Qt's Q_INIT_RESOURCE macro cannot be used inside a namespace, so it is wrapped in a function at
// file scope.
static void initHelpResources() { Q_INIT_RESOURCE(help); }

namespace {

// The help names the folder the wedding is kept in as it is here
// ($XDG_DATA_HOME, --folder), not the usual one the page names.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Only HTML pages are rewritten; images and other resources pass through unchanged. A page can
    // arrive either as bytes or as a string, and both are read as text. If the sentence is not
    // found, the page is left as it was.
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QVariant page = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource)
            return page;
        QString html = page.typeId() == QMetaType::QByteArray ? QString::fromUtf8(page.toByteArray()) : page.toString();
        const QString folder = QDir::toNativeSeparators(modQVDatabase::dataFolder());
        html.replace(QStringLiteral("<tt>.local/share/Nuptaro</tt> in your home folder"),
                     "<tt>" + folder.toHtmlEscaped() + "</tt>");
        return html;
    }
};

}  // namespace

namespace HTMLHelp {

QString GetHelpFile(short kind)
{
    if (kind == 1)
        return modQVDatabase::programFile(kHelpFile);
    return QString();
}

void ShowHelpContents(short kind)
{
    const QString file = GetHelpFile(kind);
    if (file.isEmpty()) {
        ui::MsgBox("There is no help file for this topic.", ui::vbExclamation | ui::vbOKOnly);
        return;
    }
    frmHelp& help = frmHelp::instance();
    // A missing file on disk falls back to the help built into the program rather than showing an
    // error.
    help.source = QFileInfo(file).isFile() ? QUrl::fromLocalFile(file) : QUrl(kBuiltInHelp);
    // An already loaded window is pointed at the page directly, instead of relying on Form_Load to
    // read source.
    if (help.isLoaded())
        help.txtContents->setSource(help.source);
    help.Show(ui::vbModeless);
}

}  // namespace HTMLHelp

namespace webhelp {

void OpenPlanningPage(QWidget* owner)
{
    ui::MsgBox(QString("Now attempting to connect to at ") + kSiteName, ui::vbOKOnly, QString(), owner);
    // The first message always appears, even when the browser then fails to open the page.
    if (!ui::desktop().openUrl(QUrl(kPlanningPage)))
        ui::MsgBox(QString("The planning page could not be opened.  Please visit %1 in your web browser.")
                       .arg(kPlanningPage),
                   ui::vbExclamation | ui::vbOKOnly, QString(), owner);
}

}  // namespace webhelp

void frmHelp::createControls()
{
    initHelpResources();
    QDialog* w = window();
    w->setWindowTitle("Nuptaro Help");
    w->setWindowFlags(w->windowFlags() | Qt::WindowMinMaxButtonsHint);
    w->resize(640, 560);
    txtContents = new HelpBrowser(w);
    txtContents->setObjectName("txtContents");
    // Links to the web go to the browser; the help's own anchors stay here.
    txtContents->setOpenExternalLinks(true);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(txtContents);
}

void frmHelp::Form_Load()
{
    // An empty source means no page was chosen, so the built-in help is shown.
    if (source.isEmpty())
        source = QUrl(HTMLHelp::kBuiltInHelp);
    txtContents->setSource(source);
}
