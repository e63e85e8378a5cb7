/*
 * Keeps one process-wide list of holding windows in the order of their first hold. Each caption is
 * a function, called only when captions() is asked for.
 */
#include "records/holds.h"

#include <vector>

namespace records::holds {

namespace {

struct Held {
    Window window;
    std::function<QString()> caption;
};

std::vector<Held>& held()
{
    static std::vector<Held> windows;
    return windows;
}

}  // namespace

void hold(Window window, std::function<QString()> caption)
{
    for (Held& h : held())
        if (h.window == window) {
            h.caption = std::move(caption);
            return;
        }
    held().push_back({window, std::move(caption)});
}

void release(Window window)
{
    std::erase_if(held(), [window](const Held& h) { return h.window == window; });
}

QList<Window> holders()
{
    QList<Window> out;
    for (const Held& h : held())
        out << h.window;
    return out;
}

QStringList captions()
{
    QStringList out;
    // Each caption is computed now, so it shows the window as it currently is.
    for (const Held& h : held())
        out << h.caption();
    return out;
}

}  // namespace records::holds
