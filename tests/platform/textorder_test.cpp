// Rows ordered once by their texts in turn (a last name, then a first name)
// as the user's language orders them; letter case only between texts
// otherwise equal; equal rows as given.

#include "platform/textorder.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

TEST(TextOrder, RowsOrderByEachTextInTurnAsTheLanguageDoes)
{
    const QStringList last = {"Öztürk", "Ozan", "ozan", "Åberg", "Ozan", "Irmak", "İnci", "Ozan"};
    const QStringList first = {"Ali", "Cem", "Ada", "Eva", "Ada", "Can", "Ece", "Ada"};
    for (const auto& [locale, rows] : {std::pair{"de_DE", std::vector{3, 6, 5, 4, 7, 1, 2, 0}},
                                       std::pair{"sv_SE", std::vector{6, 5, 4, 7, 1, 2, 3, 0}}}) {
        QLocale::setDefault(QLocale(locale));
        QList<QByteArray> utf8;
        for (const QString& t : last + first)
            utf8 << t.toUtf8();
        EXPECT_EQ(textorder::orderOf(8, 2, [&](int row, int key) { return QByteArrayView(utf8[key * 8 + row]); }), rows)
            << locale;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
