// The desktop's ways in: files named on the command line, files dropped on the window, the
// access keys of the menus and the keys of the File commands.

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest/QTest>

#include <algorithm>
#include <set>

#include "MainWindowTest.h"
#include "core/palm_values.h"
#include "forms/dialogs/frmLoadFile.h"
#include "toolkit/RichEditor.h"

namespace {

// Fixture for input that reaches the window from outside, built on MainWindowTest: its tests drive
// the window `w` and queue answers on `prompts` before each action, then check rows, the shown
// file and the prompts actually shown.
class DesktopTest : public MainWindowTest {
protected:
    // Drags `files` in from a file manager and drops them on the middle of `target`: the
    // events go where Qt sends them, to the widget there or its nearest parent that takes
    // drops. The data also carries the paths as text, as file managers' drags do. Returns the
    // action the window accepted, then lets the work the drop queued run.
    Qt::DropAction dropFiles(QWidget* target, const QStringList& files,
                             Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files) urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        data.setText(files.join('\n'));
        // The target's centre is mapped into window coordinates so that childAt finds the topmost
        // widget there, which may be a child of `target` rather than `target` itself.
        const QPoint at = target->mapTo(w.get(), target->rect().center());
        // Walks up from that widget to the first one that takes drops, stopping at the window;
        // this mirrors how Qt picks the receiver of a real drop.
        QWidget* receiver = w->childAt(at);
        while (receiver && receiver != w.get() && !receiver->acceptDrops()) receiver = receiver->parentWidget();
        // With no widget taking drops, Qt would send no events, so none are sent here and the drag
        // counts as ignored.
        if (!receiver || !receiver->acceptDrops()) return Qt::IgnoreAction;
        const QPoint local = receiver->mapFrom(w.get(), at);
        QDragEnterEvent enter(local, offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(receiver, &enter);
        // A drop only follows an accepted drag-enter, as in a real drag; a refused enter ends the
        // drag with IgnoreAction.
        if (!enter.isAccepted()) return Qt::IgnoreAction;
        QDropEvent drop(local, offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(receiver, &drop);
        // Without this, work the drop handler queued would still be pending when the test checks
        // the list and the editor.
        QCoreApplication::processEvents();
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    // "name|path" for each row of the documents list.
    QStringList listed() const {
        QStringList rows;
        // Row 0 is the header, so an empty list has Rows() == 1 and yields no entries; column 1
        // holds the name and column 2 the path.
        for (int r = 1; r < w->documentsList()->Rows(); ++r)
            rows << w->documentsList()->TextMatrix(r, 1) + "|" + w->documentsList()->TextMatrix(r, 2);
        return rows;
    }

    // A file that is no Palm text document, though named like one.
    QString writeNotADocument() {
        QFile out(file("notes.pdb"));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // 100 bytes of 'x' under a .pdb name give a file whose content is not a document, unlike a
        // missing file.
        out.write(QByteArray(100, 'x'));
        return out.fileName();
    }

    // A document that lists by its name but whose text claims a compression that does not
    // exist.
    QString writeUnreadable() {
        // The build is assumed to succeed; the text is then spoiled by changing one byte of the
        // built file.
        auto bytes = *pdb::buildDocumentFile({"Broken", "some text", {}, {}});
        bytes[pdb::readU32(bytes.data() + 78) + 1] = 9;
        QFile out(file("broken.pdb"));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return out.fileName();
    }
};

// Files from the command line or a drop open exactly as the same files chosen in the Open
// dialog: the same rows, the same document shown, the same messages.
TEST_F(DesktopTest, FilesFromOutsideOpenAsTheOpenDialogWouldOpenThem) {
    // One set of outside files, run through all three ways and compared.
    struct Case {
        const char* what;
        QStringList files;
        const char* message;  // a part of the one message shown, or none
    };
    const Case cases[] = {
        {"two documents", {write("b", {"Beta", "beta", {}, {}}), write("a", {"Alpha", "alpha", {}, {}})}, nullptr},
        {"a missing file", {file("missing.pdb")}, "1 file was not opened"},
        {"no document", {writeNotADocument()}, "1 file was not opened"},
        {"an unreadable text", {writeUnreadable()}, "cRuroRAR.DocumentRead"},
        {"a folder", {temp.path()}, "1 file was not opened"},
    };
    // The values index `results`, so OpenDialog must stay 0, the value the other two ways are
    // compared against.
    enum Way { OpenDialog, CommandLine, Drop };
    for (const Case& c : cases) {
        const QStringList& files = c.files;
        QStringList results[3];
        for (Way way : {OpenDialog, CommandLine, Drop}) {
            SCOPED_TRACE(std::string(c.what) + ", way " + std::to_string(way));
            // A fresh window for each way keeps rows opened by an earlier way out of this way's
            // result.
            showNewWindow();
            // Messages are counted only from this point, so prompts shown by earlier ways do not
            // count here.
            const std::size_t before = prompts.shown().size();
            // Expectations are queued before the action runs; the Open dialog is answered with the
            // case's files.
            if (way == OpenDialog) prompts.expect(ScriptedPrompts::Open).givingFiles(files);
            if (c.message) prompts.expect(ScriptedPrompts::Message).containing(c.message);
            if (way == OpenDialog) w->actions().openAction->trigger();
            if (way == CommandLine) w->openDocuments(files);
            if (way == Drop) {
                EXPECT_EQ(dropFiles(w->documentsList(), files), Qt::CopyAction);
            }
            // Zero pending means every prompt queued for this way, including the expected message,
            // was actually shown.
            EXPECT_EQ(prompts.pending(), 0u);
            const auto messages = std::count_if(prompts.shown().begin() + before, prompts.shown().end(),
                                                [](const auto& s) { return s.kind == ScriptedPrompts::Message; });
            // Rows, then the shown file, then the message count: comparing two lists compares all
            // three at once.
            results[way] = listed() << w->shownFile() << QString::number(messages);
        }
        EXPECT_EQ(results[CommandLine], results[OpenDialog]) << c.what;
        EXPECT_EQ(results[Drop], results[OpenDialog]) << c.what;
    }
    // This runs after the last case, the folder, so it checks the window left by the folder's
    // drop.
    EXPECT_EQ(listed(), QStringList()) << "the folder adds nothing";
}

TEST_F(DesktopTest, ARelativeNameOnTheCommandLineCountsFromTheCurrentFolder) {
    const QString path = write("a", {"Alpha", "alpha", {}, {}});
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    // Both names resolve to the same file from the current folder; the single row expected below
    // shows that the duplicate is merged.
    w->openDocuments({"./a.pdb", "a.pdb"});
    // The current folder is restored before the checks, so a failing check cannot leave it changed
    // for later tests.
    QDir::setCurrent(previous);
    EXPECT_EQ(listed(), QStringList{"Alpha|" + path});
    EXPECT_EQ(w->shownFile(), path);
    EXPECT_EQ(w->editor()->ansiText(), "alpha");
}

TEST_F(DesktopTest, ADocumentDroppedOnTheTextOpensAndLeavesTheTextAlone) {
    open({write("a", {"Alpha", "alpha", {}, {}})});
    const QString beta = write("b", {"Beta", "beta", {}, {}});
    // A drop on the editor's viewport adds Beta to the list but keeps Alpha shown and unchanged.
    EXPECT_EQ(dropFiles(w->editor()->viewport(), {beta}), Qt::CopyAction);
    EXPECT_EQ(listed(), QStringList({"Alpha|" + file("a.pdb"), "Beta|" + beta}));
    EXPECT_EQ(w->shownFile(), file("a.pdb"));
    EXPECT_EQ(w->editor()->ansiText(), "alpha");
    EXPECT_FALSE(w->documentChanged());
}

TEST_F(DesktopTest, ADragThatCanOnlyMoveTheFilesIsRefused) {
    const QString alpha = write("a", {"Alpha", "alpha", {}, {}});
    // Only a move is offered, and the drop is refused: the list keeps just its header row and the
    // file stays on disk.
    EXPECT_EQ(dropFiles(w->documentsList(), {alpha}, Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_EQ(w->documentsList()->Rows(), 1);
    EXPECT_TRUE(QFile::exists(alpha));
}

TEST_F(DesktopTest, DroppedTextFilesStartLoadFileWithTheTextFileBoxFilled) {
    const QString alpha = write("a", {"Alpha", "alpha", {}, {}});
    QStringList boxes;
    // Records what each Load File dialog shows in its text-file box, then cancels it.
    auto cancel = [&boxes](QDialog* shown) {
        auto* dialog = qobject_cast<frmLoadFile*>(shown);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(QDialog::Rejected);
        boxes << dialog->txtFile->text();
        dialog->cmdCancel->click();
        return int(QDialog::Rejected);
    };
    prompts.expect(ScriptedPrompts::Modal).exactly("Load File").running(cancel);
    prompts.expect(ScriptedPrompts::Modal).exactly("Load File").running(cancel);
    // The .txt names, whatever their letter case, each start a Load File; the .pdb between them is
    // opened as a document.
    EXPECT_EQ(dropFiles(w->editor()->viewport(), {file("one.txt"), alpha, file("TWO.TXT")}), Qt::CopyAction);
    EXPECT_EQ(boxes, QStringList({file("one.txt"), file("TWO.TXT")}));
    EXPECT_EQ(listed(), QStringList{"Alpha|" + alpha}) << "the document opens first";
    EXPECT_EQ(w->editor()->ansiText(), "alpha");
}

// Each caption's access key: the letter after its single "&".
QChar accessKey(const QAction* action) {
    const QString text = action->text();
    QChar key;
    int keys = 0;
    // Stopping one before the end ignores a trailing '&' that has no letter after it.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') {
            key = text[i + 1].toUpper();
            ++keys;
        }
        ++i;
    }
    return keys == 1 ? key : QChar();
}

TEST_F(DesktopTest, EveryMenuEntryHasItsOwnAccessKey) {
    // Recent paths containing '&' check that their captions escape it, as shown by "b&&1.pdb"
    // below.
    for (int k = 0; k < 6; ++k) SaveSetting("Recent Files", QStringLiteral("File %1").arg(k), file(QString("b&%1.pdb").arg(k)));
    showNewWindow();  // the recent files are listed as the window starts
    QList<QMenu*> menus;
    for (const char* title : {"&File", "&Edit", "&Bookmark", "&Link", "&Help"}) menus << menuBarMenu(*w, title);
    menus << contextMenuTitled(*w, "PopFile") << contextMenuTitled(*w, "TextPop");
    QList<QAction*> bar;
    // The menu bar's own entries form one group, whose keys must differ from each other.
    for (QMenu* menu : menus.mid(0, 5)) bar << menu->menuAction();
    QList<QList<QAction*>> groups{bar};
    for (QMenu* menu : menus) groups << menu->actions();
    // Keys are checked within each group only, so the same letter may serve in two different
    // menus.
    for (const QList<QAction*>& group : groups) {
        std::set<QChar> used;
        for (const QAction* action : group) {
            if (action->isSeparator()) continue;
            const QChar key = accessKey(action);
            EXPECT_FALSE(key.isNull()) << action->text().toStdString();
            // insert() returns false in .second when the key was already used in this group.
            EXPECT_TRUE(used.insert(key).second) << "a second " << QString(key).toStdString() << ": "
                                                 << action->text().toStdString();
        }
    }
    // Recent entries are numbered from 1, so index 1 carries "&2".
    EXPECT_EQ(w->actions().recentFileActions[1]->text(), "&2 " + file("b&&1.pdb"));
    EXPECT_EQ(w->actions().copyAction->text(), "C&opy");
    EXPECT_EQ(w->actions().copyAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(w->actions().removeLineFeedsAction->text(), "Remove &Line Feed From Selection");
}

TEST_F(DesktopTest, AccessKeysRunTheirEntries) {
    // Bravo, opened before, is the second recent file once Alpha is open.
    SaveSetting("Recent Files", "File 0", write("b", {"Bravo", "bravo", {}, {}}));
    showNewWindow();
    open({write("a", {"Alpha", "alpha beta", {}, {}})});
    struct Case {
        Qt::Key menu;
        Qt::Key entry;
        QAction* action;
    };
    const Case cases[] = {
        {Qt::Key_F, Qt::Key_O, w->actions().openAction},    {Qt::Key_F, Qt::Key_2, w->actions().recentFileActions[1]},
        {Qt::Key_E, Qt::Key_O, w->actions().copyAction},    {Qt::Key_E, Qt::Key_L, w->actions().removeLineFeedsAction},
        {Qt::Key_B, Qt::Key_M, w->actions().bookmarkFromSelectionAction}, {Qt::Key_H, Qt::Key_A, w->actions().aboutAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action->text().toStdString());
        // Open and About each show a prompt, so the answer is queued before the key is pressed.
        if (c.action == w->actions().openAction) prompts.expect(ScriptedPrompts::Open);
        if (c.action == w->actions().aboutAction) prompts.expect(ScriptedPrompts::Modal).exactly("About - Quillet");
        QSignalSpy triggered(c.action, &QAction::triggered);
        w->editor()->setFocus();
        // A five-character selection gives the entries that act on a selection something to act
        // on.
        w->editor()->setSelStart(0);
        w->editor()->setSelLength(5);
        // Alt plus the menu's key opens its popup; the entry key is then sent to that popup.
        QTest::keyClick(w.get(), c.menu, Qt::AltModifier);
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, c.entry);
        EXPECT_EQ(triggered.count(), 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // Any popup left open is closed so that a failure here does not carry over into the next
        // case.
        if (QWidget* left = QApplication::activePopupWidget()) left->close();
        EXPECT_EQ(prompts.pending(), 0u);
    }
}

TEST_F(DesktopTest, CtrlNCtrlOAndCtrlSRunNewOpenAndSave) {
    // Without a document only New and Open run.
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(prompts.shown().empty());
    const QString alpha = write("a", {"Alpha", "alpha", {}, {}});
    prompts.expect(ScriptedPrompts::Open).givingFiles({alpha});
    QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w->shownFile(), alpha);

    // Ctrl+S from the name being edited in place stores the name first.
    clickCell(w->documentsList(), 1, 1);
    QLineEdit* name = documentNameEditor(*w);
    ASSERT_FALSE(name->isHidden());
    name->setText("Renamed");
    // Renaming asks about orphaned links; No saves the new name without changing links elsewhere.
    prompts.expect(ScriptedPrompts::Message).containing("orphan links").answering(Prompts::Answer::No);
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBack(alpha).name, "Renamed");
    EXPECT_FALSE(w->documentChanged());

    // Ctrl+N pressed inside the editor must add a document and type nothing.
    QTest::keyClick(w->editor(), Qt::Key_N, Qt::ControlModifier);
    // The new document has no path until it is saved, so its path cell is empty.
    EXPECT_EQ(listed(), QStringList({"Renamed|" + alpha, "New Document|"}));
    EXPECT_TRUE(w->editor()->ansiText().empty()) << "the key typed nothing";
    EXPECT_EQ(prompts.pending(), 0u);
}

}  // namespace
