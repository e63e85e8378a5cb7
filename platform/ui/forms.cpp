#include "platform/ui/forms.h"

#include "platform/ado/ado.h"
#include "platform/ui/messages.h"
#include "platform/ui/textfit.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

QList<FormBase*>& registry()
{
    static QList<FormBase*> forms;
    return forms;
}

FormBase*& theMainForm()
{
    static FormBase* f = nullptr;
    return f;
}

FormBase::LoadWatch& loadWatch()
{
    static FormBase::LoadWatch watch;
    return watch;
}

}  // namespace

void showLabelsPlain(QWidget* window)
{
    // A label's text is read as markup only where the window asks for it:
    // names from the data (a party called "<b>Smith</b>") show as typed.
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->textFormat() == Qt::AutoText)
            l->setTextFormat(Qt::PlainText);
}

FormBase::FormBase(QString name) : name_(std::move(name)) { registry().push_back(this); }

FormBase::~FormBase()
{
    registry().removeAll(this);
    if (theMainForm() == this)
        theMainForm() = nullptr;
    QObject::disconnect(watching_);
    tellLoaded(false);
    if (widget_)
        delete widget_.data();
}

const QList<FormBase*>& FormBase::all() { return registry(); }

void FormBase::watchLoads(LoadWatch watch) { loadWatch() = std::move(watch); }

void FormBase::tellLoaded(bool loaded)
{
    if (toldLoaded_ == loaded)
        return;
    toldLoaded_ = loaded;
    if (loadWatch())
        loadWatch()(*this, loaded);
}

void FormBase::Load()
{
    if (isLoaded())
        return;
    QWidget* w = makeWidget(nullptr);
    w->setObjectName(name_);
    widget_ = w;
    // A window deleted with its owner's widget is gone without an unload.
    watching_ = QObject::connect(w, &QObject::destroyed, [this] { tellLoaded(false); });
    tellLoaded(true);
    createControls();
    showLabelsPlain(w);
    Form_Load();
    if (!isLoaded())
        return;
    showLabelsPlain(widget_);
    keepVariables();
    keepTextsWhole(widget_);
}

void FormBase::keepVariables()
{
    for (const Kept& k : kept_)
        k.take();
}

void FormBase::Show(int mode, FormBase* owner)
{
    if (isLoaded()) {
        // An open window keeps the record it was opened on, whatever the
        // new opener wrote.
        for (const Kept& k : kept_)
            k.putBack();
    }
    const bool wasOpen = isLoaded() && widget_->isVisible();
    Load();
    if (!isLoaded())
        return;  // Form_Load unloaded it again
    QWidget* w = widget_;
    if (wasOpen) {
        // Modal or not, the window stays as it is; taking it out of the
        // screen to make it modal would only lose the user's place.
        w->raise();
        w->activateWindow();
        return;
    }
    QWidget* ownerWidget = owner ? owner->widget() : nullptr;
    if (ownerWidget && w->parentWidget() != ownerWidget && ownerWidget != w) {
        const Qt::WindowFlags flags = w->windowFlags() | Qt::Window;
        w->setParent(ownerWidget, flags);
    }
    if (mode == vbModal) {
        modal_ = true;
        owner_ = owner;
        modal().runModal(*this, ownerWidget);
        modal_ = false;
        owner_ = nullptr;
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void FormBase::Hide()
{
    if (widget_)
        widget_->hide();
}

bool FormBase::Unload(int unloadMode)
{
    if (!isLoaded() || unloading_)
        return true;
    bool cancel = false;
    Form_QueryUnload(cancel, unloadMode);
    if (cancel)
        return false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    unloading_ = true;
    QPointer<QWidget> w = widget_;
    widget_ = nullptr;
    QObject::disconnect(watching_);
    tellLoaded(false);
    releaseControls();
    if (w) {
        w->hide();
        // Later, since the call may come from one of the window's own controls.
        w->deleteLater();
    }
    unloading_ = false;
    return true;
}

void FormBase::closeRequested(QCloseEvent* e)
{
    if (unloading_) {
        e->accept();
        return;
    }
    bool gone = false;
    guarded([&] { gone = Unload(vbFormControlMenu); });
    if (gone)
        e->accept();
    else
        e->ignore();
}

void FormBase::activated()
{
    guarded([&] { Form_Activate(); });
}

void FormBase::shown()
{
    QWidget* w = widget_;
    if (!w)
        return;
    fitToScreen(w);
    // A window manager puts its frame round the window a little later.
    QTimer::singleShot(250, w, [w] { fitToScreen(w); });
}

namespace {

// The size a window had before it was fitted into a scroll area.
constexpr char kDesignedSize[] = "nuptaroDesignedSize";

// The frame round a shown window; before a window is first shown, the one
// last seen round another.
QMargins frameOf(const QWidget* w)
{
    static QMargins seen;
    if (!w->isVisible())
        return seen;
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    const QMargins m(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
    if (!m.isNull())
        seen = m;
    return m.isNull() ? seen : m;
}

// The window's controls, at their places, moved into a scroll area that
// fills the window; the order of the Tab key and the focus stay. A window
// moved so before keeps its area.
QScrollArea* scrollContent(QWidget* w)
{
    if (auto* made = w->findChild<QScrollArea*>(QStringLiteral("screenFit"), Qt::FindDirectChildrenOnly))
        return made;
    QList<QWidget*> chain;
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain())
        chain << next;
    QPointer<QWidget> focused = w->focusWidget();
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("screenFit"));
    area->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control, not to the area; the area shows each.
    area->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("screenFitContent"));
    content->setFont(w->font());
    content->resize(w->size());
    if (QLayout* layout = w->layout()) {
        // A window laid out by a layout gives it to the content whole, which
        // then fills the area down to the least size of the layout.
        content->setLayout(layout);
        area->setWidgetResizable(true);
    } else {
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow())
                continue;
            const QRect at = c->geometry();
            const bool hidden = c->isHidden();
            c->setParent(content);
            c->setGeometry(at);
            c->setVisible(!hidden);
        }
        content->setFixedSize(w->size());
    }
    area->setWidget(content);
    area->setParent(w);
    area->setGeometry(w->rect());
    area->show();
    struct Follow : QObject {
        QScrollArea* area;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                area->setGeometry(static_cast<QWidget*>(o)->rect());
            return false;
        }
    };
    auto* follow = new Follow;
    follow->area = area;
    follow->setParent(area);
    w->installEventFilter(follow);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    if (focused)
        focused->setFocus();
    return area;
}

}  // namespace

void fitToScreen(QWidget* w)
{
    const QScreen* screen = w ? w->screen() : nullptr;
    if (!screen || w->isMaximized() || w->isFullScreen() || w->isMinimized())
        return;
    const QRect free = screen->availableGeometry();
    const QMargins frame = frameOf(w);
    const QSize room = free.size().shrunkBy(frame);
    if (w->width() > room.width() || w->height() > room.height()) {
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        const QSize smaller = w->size().boundedTo(room);
        if (w->minimumSize() != w->maximumSize() && least.width() <= smaller.width()
            && least.height() <= smaller.height()) {
            w->resize(smaller);
        } else {
            // Fitted again (the frame came late), the window is measured as
            // designed, not with the bars it was given.
            const QVariant before = w->property(kDesignedSize);
            const QSize designed = before.isValid() ? before.toSize() : w->size();
            w->setProperty(kDesignedSize, designed);
            QScrollArea* area = scrollContent(w);
            // Room for the scroll bar across the side that scrolls, as wide
            // as the area's own bar, so that only the side too long for the
            // screen scrolls; the other side shows no bar at all.
            const int across = area->verticalScrollBar()->sizeHint().width();
            const int along = area->horizontalScrollBar()->sizeHint().height();
            bool wide = designed.width() > room.width(), tall = designed.height() > room.height();
            wide = wide || (tall && designed.width() + across > room.width());
            tall = tall || (wide && designed.height() + along > room.height());
            area->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            area->setVerticalScrollBarPolicy(tall ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            w->setFixedSize(
                QSize(designed.width() + (tall ? across : 0), designed.height() + (wide ? along : 0)).boundedTo(room));
        }
    }
    // The frame moved as little as brings it onto the screen.
    QRect outer(w->pos(), w->size().grownBy(frame));
    outer.moveRight(std::min(outer.right(), free.right()));
    outer.moveBottom(std::min(outer.bottom(), free.bottom()));
    outer.moveLeft(std::max(outer.left(), free.left()));
    outer.moveTop(std::max(outer.top(), free.top()));
    if (outer.topLeft() != w->pos())
        w->move(outer.topLeft());
}

bool FormBase::unloadAll(FormBase* except, int unloadMode)
{
    bool all = true;
    const QList<FormBase*> forms = registry();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        FormBase* f = *it;
        if (f == except || !f->isLoaded())
            continue;
        bool gone = false;
        guarded([&] { gone = f->Unload(unloadMode); });
        all = all && gone;
    }
    return all;
}

FormBase* mainForm() { return theMainForm(); }
void setMainForm(FormBase* form) { theMainForm() = form; }

bool guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const ado::Error& e) {
        MsgBox(QString("Run-time error '%1':\n\n%2").arg(e.number()).arg(e.description()), vbCritical | vbOKOnly);
    } catch (const std::exception& e) {
        MsgBox(QString("Run-time error:\n\n%1").arg(QString::fromUtf8(e.what())), vbCritical | vbOKOnly);
    }
    return false;
}

// ---------------------------------------------------------------- modal service

class QtModal : public ModalService {
public:
    void runModal(FormBase& form, QWidget*) override
    {
        QPointer<QWidget> w = form.widget();
        if (!w)
            return;
        if (auto* d = qobject_cast<QDialog*>(w.data())) {
            d->setModal(true);
            d->exec();
            return;
        }
        // Any other window: modal until it is hidden or destroyed.
        w->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        struct Watch : QObject {
            QEventLoop* loop;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Hide)
                    loop->quit();
                return false;
            }
        } watch;
        watch.loop = &loop;
        w->installEventFilter(&watch);
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        w->show();
        if (w->isVisible())
            loop.exec();
        if (w) {
            w->removeEventFilter(&watch);
            w->setWindowModality(Qt::NonModal);
        }
    }
};

namespace {
std::unique_ptr<ModalService>& currentModal()
{
    static std::unique_ptr<ModalService> s = std::make_unique<QtModal>();
    return s;
}
}  // namespace

ModalService& modal() { return *currentModal(); }

void setModalService(std::unique_ptr<ModalService> service)
{
    currentModal() = service ? std::move(service) : std::make_unique<QtModal>();
}

void ScriptedModal::runModal(FormBase& form, QWidget*)
{
    shown.push_back(form.name());
    std::function<void(FormBase&)> action;
    auto q = queued.find(form.name());
    if (q != queued.end() && !q->second.isEmpty()) {
        action = q->second.takeFirst();
    } else {
        auto s = standing.find(form.name());
        if (s != standing.end())
            action = s->second;
    }
    if (QWidget* w = form.widget())
        w->show();
    if (action)
        action(form);
    // The modal loop ends here: the window is unloaded, or hidden when it
    // refuses to unload.
    if (form.isLoaded() && form.widget()->isVisible() && !form.Unload(vbFormControlMenu))
        form.Hide();
}

ScriptedModalGuard::ScriptedModalGuard()
{
    auto s = std::make_unique<ScriptedModal>();
    modal = s.get();
    setModalService(std::move(s));
}

ScriptedModalGuard::~ScriptedModalGuard() { setModalService(nullptr); }

}  // namespace ui
