/*
 * Message boxes go through a replaceable service: MsgBox fills in a Message, using the program's
 * title when none is given, and hands it to messages(). By default that is a Qt box placed over
 * messageParent's window. setMessageService swaps in another service, such as ScriptedMessages,
 * which records each message and answers from a queue.
 */
#include "platform/ui/messages.h"

#include "platform/ui/forms.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

namespace {

class QtMessages : public MessageService {
public:
    int show(const Message& m, QWidget* owner) override
    {
        QMessageBox box(messageParent(owner));
        box.setWindowTitle(m.title.isEmpty() ? appTitle() : m.title);
        // Names from the data are shown as typed, never read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(m.text);
        // The icon and the button set come from separate bits of the style, so one icon choice
        // combines with any button choice; a style naming no known button set gets a single OK.
        switch (m.style & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct B { QMessageBox::StandardButton b; int r; };
        QList<B> buttons;
        switch (m.style & 0x7) {
        case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbAbortRetryIgnore:
            buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
            break;
        case vbYesNoCancel:
            buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
        case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
        default: buttons = {{QMessageBox::Ok, vbOK}}; break;
        }
        QMessageBox::StandardButtons all;
        for (const B& b : buttons)
            all |= b.b;
        box.setStandardButtons(all);
        // exec gives back the standard button pressed, which is mapped back to the program's
        // answer value; a box closed without a button falls through to the rules below.
        const int pressed = box.exec();
        for (const B& b : buttons)
            if (pressed == b.b)
                return b.r;
        // The close box answers Cancel where there is one, else the only button.
        for (const B& b : buttons)
            if (b.r == vbCancel)
                return vbCancel;
        // Reached only when there is no Cancel button, so a one-button box answers with that
        // button, and any other answers vbCancel.
        return buttons.size() == 1 ? buttons.front().r : vbCancel;
    }
};

std::unique_ptr<MessageService>& current()
{
    static std::unique_ptr<MessageService> s = std::make_unique<QtMessages>();
    return s;
}

}  // namespace

MessageService& messages() { return *current(); }

QWidget* messageParent(QWidget* owner)
{
    // The owner's window comes first, then the active window, then the main window, each only
    // while visible; with none of them the box has no parent.
    if (owner && owner->window()->isVisible())
        return owner->window();
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    QWidget* main = mainForm() ? mainForm()->widget() : nullptr;
    return main && main->isVisible() ? main : nullptr;
}

void setMessageService(std::unique_ptr<MessageService> service)
{
    current() = service ? std::move(service) : std::make_unique<QtMessages>();
}

int MsgBox(const QString& text, int style, const QString& title, QWidget* owner)
{
    return messages().show({text, style, title.isEmpty() ? appTitle() : title}, owner);
}

QString appTitle() { return QStringLiteral("Nuptaro"); }

QString RefusedSaveText(const QString& why, const QString& failure)
{
    const QString what = failure.isEmpty() ? QStringLiteral("The changes could not be saved.") : failure;
    return why.isEmpty() ? what : what + "\n\n" + why;
}

void RefusedSave(const QString& why, QWidget* owner, const QString& failure)
{
    MsgBox(RefusedSaveText(why, failure), vbExclamation | vbOKOnly, QString(), owner);
}

int ScriptedMessages::show(const Message& m, QWidget*)
{
    shown.push_back(m);
    // Scripted answers are used in order, one per message; once they run out, every message gets
    // defaultAnswer.
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultAnswer;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const Message& m : shown)
        out << m.text;
    return out;
}

}  // namespace ui
