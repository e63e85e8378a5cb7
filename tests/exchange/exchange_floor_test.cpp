// The exchange knows no window: it asks the data layer which windows hold
// records. Nothing it includes, itself or through the headers it includes,
// is of the window mechanism (platform/ui/).

#include "support/fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

TEST(ExchangeFloor, IncludesNothingOfTheWindows)
{
    const QString root = testsupport::sourcePath("");
    QHash<QString, QString> includedBy;  // each file reached, and the one that included it
    QStringList todo;
    for (const QString& name : QDir(root + "exchange").entryList({"*.h", "*.cpp"}, QDir::Files))
        todo << "exchange/" + name;
    ASSERT_GT(todo.size(), 5);
    static const QRegularExpression include(R"re(^\s*#\s*include\s*"([^"]+)")re",
                                            QRegularExpression::MultilineOption);
    while (!todo.isEmpty()) {
        const QString file = todo.takeLast();
        EXPECT_FALSE(file.startsWith("platform/ui/")) << file.toStdString() << " is included by "
                                                      << includedBy.value(file).toStdString();
        QFile f(root + file);
        if (!f.open(QIODevice::ReadOnly))
            continue;  // not ours (a library's header)
        for (const QRegularExpressionMatch& m : include.globalMatch(QString::fromUtf8(f.readAll()))) {
            if (includedBy.contains(m.captured(1)))
                continue;
            includedBy.insert(m.captured(1), file);
            todo << m.captured(1);
        }
    }
}

}  // namespace
