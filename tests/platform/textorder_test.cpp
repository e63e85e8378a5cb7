// Many rows ordered once by their texts, as the user's language orders them.

#include "platform/textorder.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

// The last name first, then the first name; letter case counts only between
// texts otherwise equal; equal rows stay as they were given.
TEST(TextOrder, RowsOrderByEachTextInTurnAsTheLanguageDoes)
{
    const QStringList last = {"Öztürk", "Ozan", "ozan", "Åberg", "Ozan", "Irmak", "İnci", "Ozan"};
    const QStringList first = {"Ali", "Cem", "Ada", "Eva", "Ada", "Can", "Ece", "Ada"};
    const struct {
        const char* locale;
        std::vector<int> rows;
    } cases[] = {
        {"de_DE", {3, 6, 5, 4, 7, 1, 2, 0}},
        {"tr_TR", {3, 5, 6, 4, 7, 1, 2, 0}},
        {"sv_SE", {6, 5, 4, 7, 1, 2, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(c.locale));
        EXPECT_EQ(textorder::orderOf(int(last.size()), 2, [&](int row, int key) {
                      return key == 0 ? last[row] : first[row];
                  }),
                  c.rows);
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
