#pragma once
// The per-user settings store of the application "Quillet". Values are texts; a missing
// key reads as the default given.

#include <QString>

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& section, const QString& key, const QString& value);

// The settings store in the INI format under the per-user configuration folder; tests
// point it at a temporary folder with redirectSettings() before touching it.
void redirectSettings(const QString& folder);
