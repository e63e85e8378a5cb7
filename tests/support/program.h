#pragma once
// The built program started as a process, as a user starts it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// The built program started on a folder as a user starts it, with a home of
// its own (no setting of the user's is touched) and its messages written
// out rather than waiting for a button.
class Program {
public:
    Program(const QString& folder, const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("NUPTARO_UNATTENDED", "1");
        env.insert("LC_ALL", "C");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NUPTARO_PROGRAM_DIR) + "/nuptaro", {"--folder", folder});
        EXPECT_TRUE(p.waitForStarted(10000));
    }
    ~Program()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
    }
    QProcess p;
};

}  // namespace testsupport
