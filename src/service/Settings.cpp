#include "service/Settings.h"

#include <QSettings>

namespace {

// Always the INI format, in the program and in the tests alike, whatever the default
// format of the platform. Opened for each access, so that a redirected path takes effect
// at once; Qt caches the parsed file, and the destructor writes changes back.
QSettings store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Quillet", "Quillet");
}

QString path(const QString& section, const QString& key) {
    return section + '/' + key;
}

} // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return store().value(path(section, key), defaultValue).toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    store().setValue(path(section, key), value);
}

void redirectSettings(const QString& folder) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
