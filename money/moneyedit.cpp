#include "money/moneyedit.h"

#include "platform/ado/ignoring.h"
#include "platform/textorder.h"
#include "platform/ui/boxes.h"
#include "platform/ui/regional.h"
#include "records/modQVDatabase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QScreen>
#include <QTabBar>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace money {

void showColumns(ado::Recordset& rs, const BoxColumns& boxes)
{
    for (const BoxColumn& b : boxes) {
        const QVariant v = rs.value(b.column);
        if (!v.isNull())
            editing::setBoxText(b.box, regional::shownText(v));
    }
}

void storeColumns(ado::Recordset& rs, const BoxColumns& boxes)
{
    for (const BoxColumn& b : boxes)
        editing::storeBox(rs, b.column, b.box);
}

void fillBox(QComboBox* box, const QString& sql, const QString& listMode)
{
    QStringList items;
    if (!ado::ignoringErrors([&] { items = editing::columnTexts(sql); }))
        return;
    items.removeAll(QString());
    if (listMode.isEmpty())
        editing::fillListEmpty(box, items);
    else
        editing::fillList(box, items, true);
}

namespace {

const QString kPeople = QStringLiteral("SELECT SUBGUEST_ID, SUBGUEST_FNAME, SUBGUEST_LNAME FROM SUBGUEST ");

QString shownName(const ado::Row& r) { return r.text(1) + ' ' + r.text(2); }

// Everyone's key, by last and then first name in the language's order. The
// names are held while they are ordered as UTF-8 in one block per column:
// a million of them take megabytes, not a string each.
std::vector<qint64> keysByName()
{
    struct Column {
        QByteArray text;
        std::vector<int> ends;
        QByteArrayView at(int row) const
        {
            const int from = row ? ends[size_t(row - 1)] : 0;
            return QByteArrayView(text).sliced(from, ends[size_t(row)] - from);
        }
    } lasts, firsts;
    std::vector<qint64> keys;
    modQVDatabase::gConn.forEachRow(kPeople + "ORDER BY SUBGUEST_ID", {}, [&](const ado::Row& r) {
        keys.push_back(r.integer(0));
        for (auto [column, c] : {std::pair{&firsts, 1}, std::pair{&lasts, 2}}) {
            column->text += r.utf8(c);
            column->ends.push_back(int(column->text.size()));
        }
    });
    const std::vector<int> order = textorder::orderOf(int(keys.size()), 2, [&](int row, int key) {
        return (key == 0 ? lasts : firsts).at(row);
    });
    std::vector<qint64> ordered;
    ordered.reserve(order.size());
    for (const int row : order)
        ordered.push_back(keys[size_t(row)]);
    return ordered;
}

}  // namespace

void fillNameBox(QComboBox* box, NameOrder order)
{
    if (order == NameOrder::AsKept) {
        // Each page from the key after the last one shown, which the key's
        // index finds at once; an offset would walk every row before it.
        auto last = std::make_shared<qint64>(std::numeric_limits<qint64>::min());
        ui::fillPaged(box, [last](int, int count) {
            QStringList names;
            try {
                modQVDatabase::gConn.forEachRow(kPeople + "WHERE SUBGUEST_ID > ? ORDER BY SUBGUEST_ID LIMIT ?",
                                                {*last, count}, [&](const ado::Row& r) {
                                                    *last = r.integer(0);
                                                    names << shownName(r);
                                                });
            } catch (const ado::Error&) {
                ado::logIgnoredError();  // the names read so far are offered
            }
            return names;
        });
        return;
    }
    // Ordered once, when the first page is asked for: SQL would sort
    // everyone again for each page (ORDER BY ... COLLATE LOCALE LIMIT ...
    // OFFSET), which no index serves. Each page is then read by its keys; a
    // person deleted meanwhile is passed over.
    struct Ordered {
        std::optional<std::vector<qint64>> keys;
        size_t next = 0;
    };
    auto ordered = std::make_shared<Ordered>();
    ui::fillPaged(box, [ordered](int, int count) {
        QStringList names;
        try {
            if (!ordered->keys) {
                ordered->keys.emplace();
                *ordered->keys = keysByName();
            }
            const std::vector<qint64>& keys = *ordered->keys;
            while (names.size() < count && ordered->next < keys.size()) {
                const size_t end = std::min(keys.size(), ordered->next + size_t(count - names.size()));
                QStringList page;
                for (size_t i = ordered->next; i < end; ++i)
                    page << QString::number(keys[i]);
                QHash<qint64, QString> found;
                modQVDatabase::gConn.forEachRow(kPeople + "WHERE SUBGUEST_ID IN (SELECT value FROM json_each(?))",
                                                {'[' + page.join(',') + ']'},
                                                [&](const ado::Row& r) { found.insert(r.integer(0), shownName(r)); });
                for (size_t i = ordered->next; i < end; ++i)
                    if (const auto it = found.constFind(keys[i]); it != found.cend())
                        names << *it;
                ordered->next = end;
            }
        } catch (const ado::Error&) {
            ado::logIgnoredError();  // the names read so far are offered
        }
        return names;
    });
}

QTabBar* makeTabStrip(QWidget* parent, const QRect& at, const std::vector<std::pair<const char*, const char*>>& tabs)
{
    auto* strip = new QTabBar(parent);
    strip->setObjectName("TabStrip1");
    strip->setGeometry(at);
    strip->setExpanding(false);
    strip->setDrawBase(false);
    for (const auto& [caption, key] : tabs)
        strip->setTabData(strip->addTab(caption), QString(key));
    return strip;
}

QGroupBox* makePage(QWidget* parent, const QString& name, const QString& caption, const QRect& at)
{
    auto* page = new QGroupBox(caption, parent);
    page->setObjectName(name);
    page->setGeometry(at);
    return page;
}

void showPage(const std::vector<QGroupBox*>& pages, QGroupBox* shown)
{
    for (QGroupBox* page : pages)
        page->setVisible(page == shown);
    shown->raise();
}

void centredDialog(QWidget* window)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

editing::ShownBoxes shownIn(const BoxColumns& boxes)
{
    editing::ShownBoxes out;
    for (const BoxColumn& b : boxes)
        out.push_back({b.column, b.box});
    return out;
}

void refreshMain(records::MainList list)
{
    emit records::notices().rowsChanged(list);
}

}  // namespace money
