#pragma once
// The per-user settings store of the application "Quillet". Values are texts; a missing
// key reads as the default given.

#include <QString>

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& section, const QString& key, const QString& value);

// The leading decimal number of a stored text, 0 when it begins with none. Leading blanks
// and tabs are skipped and one sign is allowed ("  -12px" is -12, "+7" is 7, "abc" and "- 3"
// are 0); reading stops at the first character that is not a digit. Values beyond the
// 32-bit range are clamped to it.
int leadingNumber(const QString& text);

// The settings store in the INI format under the per-user configuration folder; tests
// point it at a temporary folder with redirectSettings() before touching it.
void redirectSettings(const QString& folder);

// Removes every stored key, so that tests start from an empty store.
void clearSettings();
