/*
 * Holds the single Notices object that windows emit through, and maps each deletion kind to the
 * main-window list it changes, if any.
 */
#include "editing/notices.h"

namespace records {

Notices& Notices::instance()
{
    // Made on first use and never destroyed, as the windows that answer.
    static Notices* n = new Notices;
    return *n;
}

std::optional<MainList> mainListOf(DeleteKind kind)
{
    using L = MainList;
    // Guests and SubguestFromMain both change People, and both measurement kinds change
    // Measurements.
    switch (kind) {
    case DeleteKind::Event: return L::Events;
    case DeleteKind::Guests:
    case DeleteKind::SubguestFromMain: return L::People;
    case DeleteKind::Vendor: return L::Vendors;
    case DeleteKind::Gift: return L::Gifts;
    case DeleteKind::Task: return L::Tasks;
    case DeleteKind::Quote: return L::Quotes;
    case DeleteKind::Expense: return L::Expenses;
    case DeleteKind::Budget: return L::Budget;
    case DeleteKind::Registry: return L::Registry;
    case DeleteKind::FemaleMeasurement:
    case DeleteKind::MaleMeasurement: return L::Measurements;
    case DeleteKind::Attire: return L::Attire;
    case DeleteKind::SubguestFromDetail:
    case DeleteKind::Table:
    case DeleteKind::None: break;
    }
    // Reached from SubguestFromDetail, Table and None, and from any value outside the listed
    // kinds.
    return std::nullopt;
}

}  // namespace records
