/*
 * Tests the error reporter cGlobError. They cover the message text and icon it builds for each
 * error number, the epithet for programmer errors, the support line taken from the settings, the
 * tab-separated Error.log line and its escaping, the fallbacks when the log folder or file cannot
 * be written, and the display, log and clipboard switches. The fixture points each reporter's log
 * at the test's temporary folder before every test, so log() reads back what report() wrote.
 * Prompts are checked through ScriptedPrompts, whose expect() calls must be queued before the call
 * that shows the message.
 */
#include "GuiTestSupport.h"
#include "service/cGlobError.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace {

// The five texts the reporter may put before " programmer error."; both epithet tests accept a
// message only if it uses one of these exactly, trailing space included.
const QString Epithets[] = {"Puddin head ", "Cyber distracted ", "Perpetual insomniac ", "Brain dead ",
                            "Chronically overworked "};

// Each test gets a fresh reporter whose Error.log lands in the test's own temporary folder, so
// lines from other tests never show up in log().
class GlobErrorTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Set after GuiTest::SetUp so that temp already names the folder created for this test.
        reporter.setLogLocation(temp.path());
    }

    QByteArray log(const QString& folder) const {
        QFile file(folder + "/Error.log");
        // A missing or unreadable log gives an empty array, so a contains() check on it fails
        // instead of raising an error.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Reads the log from the folder set in SetUp.
    QByteArray log() const { return log(temp.path()); }

    // Reports a failure with every value given, as the program's callers do.
    int report(const QString& description, int number, bool display = true, bool log = true) {
        // The module "cRuroRAR.DocumentRead", the source "quillet" and the last error 0 are fixed
        // here, and the log and clipboard expectations below match these three fields.
        return reporter.GlobError(description, number, QString("cRuroRAR.DocumentRead"), QString("quillet"), 0,
                                  display, log);
    }

    cGlobError reporter;
};

// One row of the message table. A value left as nullopt omits its whole line from the message,
// while an empty string still writes the label. The icon is also what GlobError must return.
struct MessageCase {
    const char* name;
    std::optional<int> number;
    std::optional<QString> module;
    std::optional<QString> source;
    std::optional<int> lastError;
    QString expected; // without the e-mail line
    int icon;
};

// Numbers 52, 54, 57, 62, 68, 71 and 76 replace the description with a fixed text and a single
// line break. Numbers 5 and 1001 keep it after "Untrapped error: " and a blank line. Without a
// number the description stands alone. The last case shows that an empty module still adds its
// "Module:" line.
const MessageCase messageCases[] = {
    {"path", 76, "cRuroRAR.DocumentRead", "quillet", 2,
     "Selected path does't exist.\r\nError Number: \t76\r\nModule: \t\tcRuroRAR.DocumentRead\r\n"
     "Source: \t\tquillet\r\nLast DLL Error: \t2",
     48},
    {"untrapped", 5, "frmQuillet.Form_Load", "quillet", 0,
     "Untrapped error: Disk trouble\r\n\r\nError Number: \t5\r\nModule: \t\tfrmQuillet.Form_Load\r\n"
     "Source: \t\tquillet\r\nLast DLL Error: \t0",
     16},
    {"own number", 1001, std::nullopt, std::nullopt, std::nullopt,
     "Untrapped error: Disk trouble\r\n\r\nError Number: \t1001", 16},
    {"bad name", 52, "m", std::nullopt, std::nullopt,
     "Selected file name is invalid.\r\nError Number: \t52\r\nModule: \t\tm", 48},
    {"access", 54, std::nullopt, "s", std::nullopt,
     "Can't open file for selected type of access.\r\nVerify that file is not read only.\r\n"
     "Error Number: \t54\r\nSource: \t\ts",
     48},
    {"disk full", 57, std::nullopt, std::nullopt, -1, "Selected disk is full.\r\nError Number: \t57\r\nLast DLL Error: \t-1",
     48},
    {"end of file", 62, std::nullopt, std::nullopt, std::nullopt,
     "Selected file has a nonstandard end-of-file marker,or an attempt was made to read beyond the "
     "end-of-file marker.\r\nError Number: \t62",
     48},
    {"unavailable", 68, std::nullopt, std::nullopt, std::nullopt,
     "Selected drive or file is unavailable.\r\nError Number: \t68", 48},
    {"not ready", 71, std::nullopt, std::nullopt, std::nullopt, "Selected disk is not ready.\r\nError Number: \t71",
     48},
    {"no number", std::nullopt, "cRuroRAR.DocumentWrite", std::nullopt, std::nullopt,
     "Disk trouble\r\nModule: \t\tcRuroRAR.DocumentWrite", 64},
    {"description only", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Disk trouble", 64},
    {"empty module given", 71, QString(""), std::nullopt, std::nullopt,
     "Selected disk is not ready.\r\nError Number: \t71\r\nModule: \t\t", 48},
};

// For every row, the exact message is queued first; then the title, the icon and the lone OK
// button of the box it showed are checked.
TEST_F(GlobErrorTest, ShowsTheMessageForEachNumber) {
    for (const MessageCase& c : messageCases) {
        SCOPED_TRACE(c.name);
        prompts.expect(ScriptedPrompts::Message).exactly(c.expected);
        EXPECT_EQ(reporter.GlobError("Disk trouble", c.number, c.module, c.source, c.lastError), c.icon);
        ASSERT_FALSE(prompts.shown().empty());
        const ScriptedPrompts::Shown& box = prompts.shown().back();
        EXPECT_EQ(box.title, "Error Handler");
        EXPECT_EQ(int(box.icon), c.icon);
        EXPECT_EQ(box.buttons, Prompts::Buttons::Ok);
    }
}

// For numbers 3 and 20 the given description is dropped: the text is an epithet, " programmer
// error." and the number line, with no other fields because none were passed.
TEST_F(GlobErrorTest, ProgrammerErrorsGetAnEpithet) {
    for (int number : {3, 20}) {
        prompts.expect(ScriptedPrompts::Message);
        EXPECT_EQ(reporter.GlobError("Return without GoSub", number), 16);
        const QString text = prompts.shown().back().text;
        const QString rest = " programmer error.\r\nError Number: \t" + QString::number(number);
        EXPECT_TRUE(std::any_of(std::begin(Epithets), std::end(Epithets),
                                [&](const QString& epithet) { return text == epithet + rest; }))
            << text.toStdString();
    }
}

// Draws until all five have been seen, at most 500 times. If the draws were equally likely, the
// chance of still missing one would be below 5 × 0.8^500, so a failure points at a value that is
// never drawn.
TEST(GlobErrorEpithet, DrawsEachOfTheFive) {
    QStringList seen;
    for (int i = 0; i < 500 && seen.size() < 5; ++i) {
        const QString epithet = cGlobError::PickEpithet();
        // Each draw must be one of the listed epithets, checked before it is counted.
        ASSERT_TRUE(std::find(std::begin(Epithets), std::end(Epithets), epithet) != std::end(Epithets))
            << epithet.toStdString();
        if (!seen.contains(epithet)) seen << epithet;
    }
    EXPECT_EQ(seen.size(), 5);
}

// With no "Support Email" setting the message is the description alone; once the setting is saved,
// a blank line and a line asking for mail to that address follow.
TEST_F(GlobErrorTest, SupportAddressComesFromTheSettings) {
    prompts.expect(ScriptedPrompts::Message).exactly("Disk trouble");  // none set: no line asks for mail
    reporter.GlobError("Disk trouble");
    SaveSetting("Settings", "Support Email", "help@example.org");
    prompts.expect(ScriptedPrompts::Message)
        .exactly("Disk trouble\r\n\r\nPlease email help@example.org with this information");
    reporter.GlobError("Disk trouble");
}

// Two reports give two lines, and the log is checked field by field: time, number, description,
// module, source and last error.
TEST_F(GlobErrorTest, EachFailureAppendsOneLineToTheLog) {
    prompts.expect(ScriptedPrompts::Message);
    prompts.expect(ScriptedPrompts::Message);
    // The one-second margin on each side lets the seconds-only timestamp match even when the calls
    // straddle a second boundary.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    report("Path not found", 76);
    reporter.GlobError("Plain note");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    // Each line ends in "\r\n", so splitting on '\n' yields two lines, each keeping its '\r', plus
    // an empty tail.
    const QList<QByteArray> lines = log().split('\n');
    ASSERT_EQ(lines.size(), 3) << log().toStdString();
    EXPECT_TRUE(lines[2].isEmpty());
    const QStringList first = QString(lines[0]).split('\t');
    // The '\r' stays on the last field because only '\n' was split on.
    EXPECT_EQ(first.mid(1), QStringList({"76", "Path not found", "cRuroRAR.DocumentRead", "quillet", "0\r"}));
    // Dropping the time leaves a leading tab for the missing number, and three empty fields for
    // the missing module, source and last error.
    EXPECT_EQ(QString(lines[1]).section('\t', 1), "\tPlain note\t\t\t\r") << "values not given leave empty fields";

    const QDateTime stamp = QDateTime::fromString(first[0], "MM/dd/yyyy HH:mm:ss");
    ASSERT_TRUE(stamp.isValid()) << first[0].toStdString();
    // "MM/dd/yyyy HH:mm:ss" is zero padded: 10 characters for the date, a space and 8 for the time
    // make 19.
    EXPECT_EQ(first[0].size(), 19);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

// logLine is a pure function of its arguments. Month comes first and every part is padded, so 7
// March 2024 at 9:05:01 gives "03/07/2024 09:05:01". Missing values still keep all five tabs.
TEST_F(GlobErrorTest, LogLineFormat) {
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 1));
    EXPECT_EQ(cGlobError::logLine(when, "Disk full", 57, QString("m.r"), QString("src"), 112),
              "03/07/2024 09:05:01\t57\tDisk full\tm.r\tsrc\t112");
    EXPECT_EQ(cGlobError::logLine(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "x", std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt),
              "12/31/2024 23:59:59\t\tx\t\t\t");
}

// Texts that would break the line or add a field are escaped; the other fields stay.
TEST_F(GlobErrorTest, LogLineEscapesLineBreaksTabsAndBackslashes) {
    // A newline becomes "\n", a tab "\t", a carriage return "\r" and a backslash "\\". "C:\src" is
    // therefore written as "C:\\src", and each line keeps exactly five field tabs.
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 1));
    const struct {
        QString description, module, source, expected;
    } cases[] = {
        {"Cannot open 'a\nb\tc.pdb'", "m", "s", "03/07/2024 09:05:01\t53\tCannot open 'a\\nb\\tc.pdb'\tm\ts\t2"},
        {"x", "mod\r\nule", "C:\\src", "03/07/2024 09:05:01\t53\tx\tmod\\r\\nule\tC:\\\\src\t2"},
    };
    for (const auto& c : cases) {
        const QString line = cGlobError::logLine(when, c.description, 53, c.module, c.source, 2);
        EXPECT_EQ(line, c.expected);
        EXPECT_EQ(line.count('\t'), 5);
        EXPECT_FALSE(line.contains('\n') || line.contains('\r'));
    }
}

// An Error.log that is a named pipe, read or not, is never waited for nor written: the
// line goes to the per-user data folder instead.
TEST_F(GlobErrorTest, NamedPipeLogFallsBackToTheUserDataFolder) {
    // Run once with no one reading the pipe and once with a reader open, since either state could
    // make a write block.
    for (const bool withReader : {false, true}) {
        SCOPED_TRACE(withReader ? "with a reader" : "without a reader");
        // The pipe takes the place of Error.log in the test's log folder. It is removed at the end
        // of each pass so that mkfifo can create it again in the next one.
        const QByteArray pipe = QFile::encodeName(file("Error.log"));
        ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
        // O_NONBLOCK lets the read end open without waiting for a writer, and later reads return
        // at once.
        const int reader = withReader ? ::open(pipe.constData(), O_RDONLY | O_NONBLOCK) : -1;
        const QString description = withReader ? "Read pipe" : "Lone pipe";
        // The reporter still returns the icon for number 76 even though its log file is a pipe.
        EXPECT_EQ(report(description, 76, false), 48);
        if (reader >= 0) {
            char byte = 0;
            // 0 means no data came and no writer was left; -1 means nothing was waiting. A byte
            // read would mean the reporter wrote into the pipe.
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written to the pipe";
            ::close(reader);
        }
        // The line must be found in the per-user data folder, tagged with this pass's description.
        EXPECT_TRUE(log(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                        .contains("\t76\t" + description.toUtf8()));
        QFile::remove(file("Error.log"));
    }
}

// display=false shows no prompt at all, and log=false creates no Error.log; each switch is tested
// with the other left on.
TEST_F(GlobErrorTest, DisplayAndLogSwitches) {
    EXPECT_EQ(report("Path not found", 76, false, true), 48);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(log().contains("\t76\tPath not found\t"));

    // Removing the first log makes the existence check depend only on the second report.
    QFile::remove(file("Error.log"));
    prompts.expect(ScriptedPrompts::Message).containing("does't exist");
    EXPECT_EQ(report("Path not found", 76, true, false), 48);
    EXPECT_FALSE(QFile::exists(file("Error.log")));
}

// The clipboard is touched only while the control key is held; the first report, made without it,
// must leave "before" in place.
TEST_F(GlobErrorTest, ControlKeyPutsTheLogLineOnTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    report("Disk full", 57, false);
    EXPECT_EQ(clipboard->text(), "before");

    prompts.setControlKeyDown(true);
    // log=false shows that the clipboard copy does not depend on writing the file.
    report("Disk full", 57, false, false);
    const QString copied = clipboard->text();
    // Only the end is compared because the timestamp at the front changes; five tabs means exactly
    // six fields.
    EXPECT_TRUE(copied.endsWith("\t57\tDisk full\tcRuroRAR.DocumentRead\tquillet\t0")) << copied.toStdString();
    EXPECT_EQ(copied.count('\t'), 5);
}

// With an empty default, a fresh reporter has no location until its first report, which sets it to
// the program's folder plus '/' even though neither display nor logging is asked for.
TEST_F(GlobErrorTest, FirstReportLogsBesideTheProgram) {
    cGlobError::setDefaultLogLocation(QString());
    cGlobError fresh;
    EXPECT_TRUE(fresh.LogLocation().isEmpty());
    fresh.GlobError("x", 5, std::nullopt, std::nullopt, std::nullopt, false, false);
    // The default is put back to temp.path() before the check, so a failing check cannot leave
    // later reporters without one.
    cGlobError::setDefaultLogLocation(temp.path());
    EXPECT_EQ(fresh.LogLocation(), QCoreApplication::applicationDirPath() + '/');
}

// Expects the default log folder to be the test's temporary folder, so that a fresh reporter's
// first logged report is found by log().
TEST_F(GlobErrorTest, FirstReportLogsInTheDefaultLogFolder) {
    cGlobError fresh;
    fresh.GlobError("Disk full", 57, std::nullopt, std::nullopt, std::nullopt, false, true);
    EXPECT_EQ(fresh.LogLocation(), temp.path() + '/');
    EXPECT_TRUE(log().contains("\t57\tDisk full\t"));
}

// A location that already ends in '/' or '\' is stored as given; any other, including the empty
// string, gets a '/' appended.
TEST(GlobErrorLogLocation, EndsInASeparator) {
    const struct {
        const char* set;
        const char* stored;
    } cases[] = {
        {"/var/log/quillet", "/var/log/quillet/"},
        {"/var/log/quillet/", "/var/log/quillet/"},
        {"/", "/"},
        {"C:\\", "C:\\"},
        {"C:\\Quillet", "C:\\Quillet/"},
        {"", "/"},
    };
    for (const auto& c : cases) {
        cGlobError reporter;
        reporter.setLogLocation(c.set);
        EXPECT_EQ(reporter.LogLocation(), c.stored) << "set \"" << c.set << '"';
    }
}

// A plain file given as the log folder means Error.log cannot be created beneath it, so the line
// goes to the per-user data folder.
TEST_F(GlobErrorTest, UnwritableLogFolderFallsBackToTheUserDataFolder) {
    QFile blocker(file("afile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    reporter.setLogLocation(file("afile"));
    EXPECT_EQ(report("Path not found", 76, false), 48);
    EXPECT_TRUE(log(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).contains("\t76\tPath not found"));

    // Qt derives AppDataLocation from XDG_DATA_HOME on Linux, so pointing it under the same file
    // makes the fallback unwritable too. The report must still return normally.
    qputenv("XDG_DATA_HOME", file("afile/data").toLocal8Bit());
    EXPECT_EQ(report("Path not found", 76, false), 48) << "a log that cannot be written is passed over";
}

} // namespace
