#pragma once
// The per-user settings store, addressed by application, section and key.
// A missing value reads as "".

#include <QString>

#include <stdexcept>

namespace settings {

// A setting that could not be written; the text is meant for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// Both throw settings::Error when the store's file is damaged (it cannot
// be parsed); SaveSetting also when it cannot be written.
QString GetSetting(const QString& app, const QString& section, const QString& key);
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);

// At start: a settings file that cannot be read as one (damaged) is moved
// aside, beside it under a name no file has, so that the program starts
// with the usual settings; only preferences are lost, and nothing of the
// file. Returns the names it had and has now; empty when it was whole or
// absent. Throws settings::Error when it is no file or cannot be moved.
struct SetAside {
    QString from, to;
};
SetAside setAsideDamaged(const QString& app);

// Keeps the store in this INI file instead of the user's own (tests).
void useFile(const QString& iniPath);

}  // namespace settings
