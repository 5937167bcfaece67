#pragma once
// The one place where failures are shown to the user and written to Error.log.

#include <QString>
#include <optional>

class QDateTime;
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

    // The folder of Error.log, always ending in a separator once set; empty until the first
    // report, which sets it to the default log folder (the program's folder unless
    // setDefaultLogLocation() named another). Setting stores `folder` unchanged when
    // it ends in '/' or '\\', and with '/' added otherwise.
    QString LogLocation() const { return m_logLocation; }
    void setLogLocation(const QString& folder);

    // The folder that every reporter's first report takes, for the whole process; empty
    // restores the program's folder. Tests keep their logs in their own folders with it.
    static void setDefaultLogLocation(const QString& folder);

    // One of the five epithets, drawn at random.
    static QString PickEpithet();

    // The message text and icon style for a failure.
    static QString messageText(const QString& description, std::optional<int> number, std::optional<QString> module,
                               std::optional<QString> source, std::optional<int> lastDLLError);
    static int iconStyle(std::optional<int> number);

    // The log line: `when` as "MM/dd/yyyy hh:mm:ss", then number, description, module,
    // source and last error, each after a tab; a value not given leaves its field empty.
    // A backslash, tab, carriage return or line feed in a text is written as \\, \t, \r
    // or \n, so that the line is one line of six fields.
    static QString logLine(const QDateTime& when, const QString& description, std::optional<int> number,
                           std::optional<QString> module, std::optional<QString> source,
                           std::optional<int> lastDLLError);


private:
    // Appends the line to Error.log in LogLocation(), or in the per-user data folder when
    // that cannot be written or its Error.log is not a regular file (a named pipe, a
    // device); a log that cannot be written at all is passed over. Never waits for a
    // reader.
    void writeLog(const QString& line) const;

    QWidget* m_parent;
    QString m_logLocation;
};
