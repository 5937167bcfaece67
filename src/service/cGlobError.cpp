#include "service/cGlobError.h"

#include "service/Settings.h"
#include "toolkit/Prompts.h"

#include "core/io/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

const QString CrLf = "\r\n";

// The main text of the message for a numbered failure.
QString mainText(const QString& description, int number) {
    switch (number) {
    case 3:
    case 20: return cGlobError::PickEpithet() + " programmer error.";
    case 52: return "Selected file name is invalid.";
    case 54: return "Can't open file for selected type of access." + CrLf + "Verify that file is not read only.";
    case 57: return "Selected disk is full.";
    case 62:
        return "Selected file has a nonstandard end-of-file marker,"
               "or an attempt was made to read beyond "
               "the end-of-file marker.";
    case 68: return "Selected drive or file is unavailable.";
    case 71: return "Selected disk is not ready.";
    case 76: return "Selected path does't exist.";
    default: return "Untrapped error: " + description + CrLf;
    }
}

QString optionalNumber(std::optional<int> value) {
    return value ? QString::number(*value) : QString();
}

// Appends `line` to Error.log in `folder`; false when the file cannot be opened or written.
// Only a regular file is written: the open does not wait for a reader of a named pipe,
// and a pipe or a device found there is left alone.
bool appendLine(const QString& folder, const QString& line) {
    const QByteArray path = QFile::encodeName(folder + "Error.log");
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const pdb::FileHandle log(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const QByteArray bytes = (line + CrLf).toUtf8();
    return pdb::writeAll(fd, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

// `text` as one field of a log line: a backslash, a tab and a line break written as
// \\, \t, \r and \n, so that each report stays one line of six fields.
QString logField(const QString& text) {
    QString field;
    field.reserve(text.size());
    for (const QChar c : text) {
        if (c == '\\') field += "\\\\";
        else if (c == '\t') field += "\\t";
        else if (c == '\r') field += "\\r";
        else if (c == '\n') field += "\\n";
        else field += c;
    }
    return field;
}

// The per-user data folder, created if needed, ending in a separator; empty when there is
// none.
QString userDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) return QString();
    return folder + '/';
}

QString& defaultLogLocation() {
    static QString folder;
    return folder;
}

} // namespace

int cGlobError::GlobError(const QString& description, std::optional<int> Number, std::optional<QString> Module,
                          std::optional<QString> Source, std::optional<int> LastDLLError, bool Display, bool Log) {
    if (m_logLocation.isEmpty())
        setLogLocation(defaultLogLocation().isEmpty() ? QCoreApplication::applicationDirPath() : defaultLogLocation());
    const int icon = iconStyle(Number);
    if (Display)
        Prompts::get().message(m_parent, messageText(description, Number, Module, Source, LastDLLError),
                               "Error Handler", Prompts::Icon(icon), Prompts::Buttons::Ok);
    QCoreApplication::processEvents();
    const QString line =
        logLine(QDateTime::currentDateTime(), description, Number, Module, Source, LastDLLError);
    if (Log) writeLog(line);
    if (Prompts::get().controlKeyDown()) QGuiApplication::clipboard()->setText(line);
    return icon;
}

void cGlobError::setLogLocation(const QString& folder) {
    const bool endsInSeparator = folder.endsWith('/') || folder.endsWith('\\');
    m_logLocation = endsInSeparator ? folder : folder + '/';
}

void cGlobError::setDefaultLogLocation(const QString& folder) { defaultLogLocation() = folder; }

QString cGlobError::PickEpithet() {
    static const QString epithets[] = {"Puddin head ", "Cyber distracted ", "Perpetual insomniac ", "Brain dead ",
                                       "Chronically overworked "};
    return epithets[QRandomGenerator::global()->bounded(5)];
}

QString cGlobError::messageText(const QString& description, std::optional<int> number,
                                std::optional<QString> module, std::optional<QString> source,
                                std::optional<int> lastDLLError) {
    QString text = number ? mainText(description, *number) + CrLf + "Error Number: \t" + QString::number(*number)
                          : description;
    if (module) text += CrLf + "Module: \t\t" + *module;
    if (source) text += CrLf + "Source: \t\t" + *source;
    if (lastDLLError) text += CrLf + "Last DLL Error: \t" + QString::number(*lastDLLError);
    // No line asks the user to write while no support address is set.
    const QString address = GetSetting("Settings", "Support Email", QString()).trimmed();
    if (address.isEmpty()) return text;
    return text + CrLf + CrLf + "Please email " + address + " with this information";
}

int cGlobError::iconStyle(std::optional<int> number) {
    if (!number) return 64;
    switch (*number) {
    case 52:
    case 54:
    case 57:
    case 62:
    case 68:
    case 71:
    case 76: return 48;
    default: return 16;
    }
}

QString cGlobError::logLine(const QDateTime& when, const QString& description, std::optional<int> number,
                            std::optional<QString> module, std::optional<QString> source,
                            std::optional<int> lastDLLError) {
    const QStringList fields = {when.toString("MM/dd/yyyy HH:mm:ss"), optionalNumber(number), logField(description),
                                logField(module.value_or(QString())), logField(source.value_or(QString())),
                                optionalNumber(lastDLLError)};
    return fields.join('\t');
}

void cGlobError::writeLog(const QString& line) const {
    if (appendLine(m_logLocation, line)) return;
    const QString fallback = userDataFolder();
    if (!fallback.isEmpty()) appendLine(fallback, line);
}
