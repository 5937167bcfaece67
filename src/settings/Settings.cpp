#include "settings/Settings.h"

#include <QSettings>

#include <limits>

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

bool isBlank(QChar c) {
    return c == ' ' || c == '\t';
}

} // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return store().value(path(section, key), defaultValue).toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    store().setValue(path(section, key), value);
}

int leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        value = std::min(limit, value * 10 + text[i].digitValue());
    return int(negative ? -value : value);
}

void redirectSettings(const QString& folder) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void clearSettings() {
    store().clear();
}
