#pragma once
// The one place where failures are shown to the user and written to Error.log.

#include <QString>
#include <optional>

class QWidget;

class cGlobError {
public:
    explicit cGlobError(QWidget* parent = nullptr) : m_parent(parent) {}

    // Shows the message for `Number` (see messageText) in a box titled "Error Handler",
    // appends the tab-separated log line to Error.log in LogLocation(), and puts the line on
    // the clipboard when the Ctrl key is down. Returns the icon style: 16, 48 or 64.
    int GlobError(const QString& description, std::optional<int> Number = std::nullopt,
                  std::optional<QString> Module = std::nullopt, std::optional<QString> Source = std::nullopt,
                  std::optional<int> LastDLLError = std::nullopt, bool Display = true, bool Log = true);

    // The folder of Error.log, always ending in a separator once set.
    QString LogLocation() const { return m_logLocation; }
    void setLogLocation(const QString& folder);

    // One of the five epithets, drawn at random.
    static QString PickEpithet();

    // The message text and icon style for a failure.
    static QString messageText(const QString& description, std::optional<int> number, std::optional<QString> module,
                               std::optional<QString> source, std::optional<int> lastDLLError);
    static int iconStyle(std::optional<int> number);

private:
    QWidget* m_parent;
    QString m_logLocation;
};
