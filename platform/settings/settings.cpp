#include "platform/settings/settings.h"

#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace settings {

namespace {

QString& overridePath()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> open(const QString& app)
{
    // QSettings reads what lies at its name whole, and would wait for ever
    // on a named pipe.
    const QFileInfo file(overridePath().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                                        + '/' + app + '/' + app + ".ini"
                                                  : overridePath());
    if (file.exists() && !file.isFile())
        throw Error(QString("The settings file %1 is not a file (a folder, a named pipe or a device).  Remove it or "
                            "move it elsewhere, and start %2 again; it is then made afresh with the usual settings.")
                        .arg(file.filePath(), app));
    if (!overridePath().isEmpty())
        return std::make_unique<QSettings>(overridePath(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, app, app);
}

// Whether the store's file holds something that is no settings file:
// QSettings reads past much of that (bytes of another file, a line that is
// no setting) without a word, and would write over it.
bool damagedFile(const QSettings& s)
{
    if (s.status() == QSettings::FormatError)
        return true;
    QFile f(s.fileName());
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.read(1 << 20);
    if (bytes.contains('\0'))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return true;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') || line.contains(u'='))
            continue;
        if (!line.startsWith(u'[') || !line.endsWith(u']'))
            return true;
    }
    return false;
}

// A settings file that cannot be read: said so, naming it, with what to do.
// It is left as it is.
void refuseDamaged(const QSettings& s, const QString& app)
{
    if (damagedFile(s))
        throw Error(QString("The settings file %1 is damaged: it cannot be read as a settings file. Delete it, or "
                            "move it elsewhere, and start %2 again; it is then made afresh with the usual settings.")
                        .arg(s.fileName(), app));
}

}  // namespace

QString GetSetting(const QString& app, const QString& section, const QString& key)
{
    auto s = open(app);
    const QString value = s->value(section + '/' + key).toString();
    refuseDamaged(*s, app);
    return value;
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    auto s = open(app);
    refuseDamaged(*s, app);
    const QString file = s->fileName();
    const auto failed = [&](const QString& why) {
        return Error(QString("The setting %1/%2 could not be saved to %3 (%4).").arg(section, key, file, why));
    };
    // QSettings trusts a last write that failed (a full disk) and would put
    // a cut file in place of this one: the settings are written to a draft
    // beside it, read back under a name it has not seen (so from the disk),
    // and only then put in place.
    QMap<QString, QVariant> all;
    for (const QString& k : s->allKeys())
        all.insert(k, s->value(k));
    all.insert(section + '/' + key, value);
    s.reset();
    const QString draft = QString("%1.%2").arg(file).arg(QRandomGenerator::global()->generate(), 0, 36);
    const QString checked = draft + ".checked";
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(draft);
        QFile::remove(checked);
    });
    {
        QSettings d(draft, QSettings::IniFormat);
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            d.setValue(it.key(), it.value());
        d.sync();
        if (d.status() != QSettings::NoError)
            throw failed("the file cannot be written");
    }
    if (!QFile::rename(draft, checked))
        throw failed("the file cannot be written");
    {
        QSettings c(checked, QSettings::IniFormat);
        bool same = c.status() == QSettings::NoError && c.allKeys().size() == all.size();
        for (auto it = all.cbegin(); same && it != all.cend(); ++it)
            same = c.value(it.key()) == it.value();
        if (!same)
            throw failed("the disk may be full");
    }
    if (!files::syncToDisk(checked))
        throw failed("the file cannot be written");
    QString why;
    if (!files::putInPlace(checked, file, &why))
        throw failed(why);
}

SetAside setAsideDamaged(const QString& app)
{
    auto s = open(app);
    if (!damagedFile(*s))
        return {};
    const QString file = s->fileName();
    s.reset();
    const QByteArray from = QFile::encodeName(file);
    for (int n = 1; n < 1000; ++n) {
        const QString aside = file + (n == 1 ? QString(".damaged") : QString(".damaged-%1").arg(n));
        const QByteArray to = QFile::encodeName(aside);
        // Never over a file of that name: an earlier one set aside stays.
        int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {  // a file system that cannot refuse to replace
            rc = ::link(from.constData(), to.constData());
            if (rc == 0 && ::unlink(from.constData()) != 0) {
                const int error = errno;
                ::unlink(to.constData());
                errno = error;
                rc = -1;
            }
        }
        if (rc == 0)
            return {file, aside};
        if (errno != EEXIST)
            throw Error(QString("The settings file %1 is damaged: it cannot be read as a settings file, and it could "
                                "not be moved aside (%2).  Delete it, or move it elsewhere, and start %3 again; it is "
                                "then made afresh with the usual settings.")
                            .arg(file, qt_error_string(errno), app));
    }
    throw Error(QString("The settings file %1 is damaged: it cannot be read as a settings file.  Delete it, or move "
                        "it elsewhere, and start %2 again; it is then made afresh with the usual settings.")
                    .arg(file, app));
}

void useFile(const QString& iniPath) { overridePath() = iniPath; }

}  // namespace settings
