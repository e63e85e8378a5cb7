#pragma once
// The windows that hold records of the wedding open, as they may write them
// later (an editor, a designer): a merge of a replica waits until none
// does. The data layer knows them only by their address and a caption;
// start-up has the windows tell it as they load and unload.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace records::holds {

using Window = const void*;

// `window` holds records until it lets go; `caption` names it in a message
// as it is then. Holding again only renews the caption.
void hold(Window window, std::function<QString()> caption);
void release(Window window);

// Those holding records, in the order they took hold, and their captions.
QList<Window> holders();
QStringList captions();

}  // namespace records::holds
