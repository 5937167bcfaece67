// The documents workspace: opening, switching with the save question, renaming, New,
// Close, Save and Save As, and the recent files.

#include <functional>

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QtTest/QTest>

#include "InputEvents.h"
#include "GridMarker.h"
#include "MainWindowTest.h"
#include "convert/book_export.h"
#include "convert/book_split.h"
#include "core/palm_values.h"
#include "core/splitter.h"
#include "forms/dialogs/frmLoadFile.h"
#include "toolkit/Grid.h"
#include "toolkit/RichEditor.h"
#include "toolkit/twips.h"

namespace {

class DocumentsTest : public MainWindowTest {
protected:
    // A document that lists by its name but whose text cannot be read: it claims a
    // compression that does not exist.
    QString writeUnreadable(const char* name, const std::string& docName) {
        auto bytes = *pdb::buildDocumentFile({docName, "some text", {}, {}});
        bytes[pdb::readU32(bytes.data() + 78) + 1] = 9;
        QFile out(file(QString::fromLatin1(name) + ".pdb"));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return out.fileName();
    }

    // A click on a row of the documents list, on its name cell or elsewhere.
    void clickRow(int row, int col = 0) {
        w->documentsList()->scrollToItem(w->documentsList()->item(row - 1, col));
        clickCell(w->documentsList(), row, col);
    }

    // Opens Alpha and Beta, whose one link points into Alpha; their paths.
    std::pair<QString, QString> openAlphaAndBetaLinkingIt() {
        const QString a = write("a", {"Alpha", "alpha", {}, {}});
        const QString b = write("b", {"Beta", "beta", {}, {{0, 4, 0, "Alpha"}}});
        open({a, b});
        return {a, b};
    }

    // Types `name` into the name cell of `row`, as a click on that cell opens it.
    void renameInPlace(int row, const QString& name) {
        clickRow(row, 1);
        documentNameEditor(*w)->setText(name);
    }

    void type(const std::string& text) {
        w->editor()->setSelStart(w->editor()->textLength());
        w->editor()->setSelAnsiText(text);
    }

    // Writes `text` as the file NAME of the test's folder; its path.
    QString writeTextFile(const char* name, const QByteArray& text) {
        QFile source(file(QString::fromLatin1(name)));
        EXPECT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(text);
        return source.fileName();
    }

    // Save as the File menu runs it: opening the menu commits a name being edited.
    void saveFromMenu(bool saveAs) {
        openAndClose(menuBarMenu(*w, "&File"));
        (saveAs ? w->actions().saveAsAction : w->actions().saveAction)->trigger();
    }

    int rowOf(const QString& name, int col = 1) const {
        for (int r = 1; r < w->documentsList()->Rows(); ++r)
            if (w->documentsList()->TextMatrix(r, col) == name) return r;
        return 0;
    }

    // Drags the handle of `splitter` with the mouse until its middle is at `to`, twips in
    // the client area.
    void drag(QSplitter* splitter, QPoint to) {
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint at = handle->mapFrom(w->centralWidget(), QPoint(twips::toPixelsX(to.x()), twips::toPixelsY(to.y())));
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
        QTest::mouseMove(handle, at);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    }

    QRect place(QWidget* pane) const { return w->twipsGeometry(pane); }

    int messagesShown() const {
        return int(std::count_if(prompts.shown().begin(), prompts.shown().end(),
                                 [](const ScriptedPrompts::Shown& s) { return s.kind == ScriptedPrompts::Message; }));
    }
};

TEST_F(DocumentsTest, OpeningListsInNameOrderAndShowsTheFirst) {
    const QString b = write("b", {"Beta", "beta text", {{"Mark", 2}}, {}});
    const QString a = write("a", {"Alpha", "alpha text", {}, {}});
    prompts.expect(ScriptedPrompts::Open).givingFiles({b, a, file("missing.pdb")});
    prompts.expect(ScriptedPrompts::Message).containing("missing.pdb\": it does not exist.");
    w->actions().openAction->trigger();
    ASSERT_EQ(w->documentsList()->Rows(), 3);
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 1), "Alpha");
    EXPECT_EQ(w->shownFile(), a);
    EXPECT_EQ(w->editor()->ansiText(), "alpha text");
    EXPECT_TRUE(showsMarker(*w->documentsList(), 1));
    EXPECT_TRUE(toolbarButton(*w, w->actions().saveAction)->isEnabled());
    EXPECT_EQ(GetSetting("Recent Files", "File 0"), a);

    // A second open with a document shown only adds rows.
    const QString c = write("c", {"Aardvark", "c", {}, {}});
    open({c, b});
    EXPECT_EQ(w->documentsList()->Rows(), 4);
    EXPECT_EQ(w->shownFile(), a);
    EXPECT_EQ(w->documentsList()->Row(), rowOf("Alpha"));
}

TEST_F(DocumentsTest, SwitchingAsksAboutChanges) {
    const QString a = write("a", {"Alpha", "alpha", {}, {}});
    const QString b = write("b", {"Beta", "beta", {}, {}});
    open({a, b});
    type(" edited");
    ASSERT_TRUE(w->documentChanged());

    prompts.expect(ScriptedPrompts::Message).exactly("Save changes to \"Alpha\"?").answering(Prompts::Answer::Cancel);
    clickRow(2);
    EXPECT_EQ(w->shownFile(), a);
    EXPECT_EQ(w->documentsList()->Row(), 1);
    EXPECT_TRUE(showsMarker(*w->documentsList(), 1));
    EXPECT_FALSE(showsMarker(*w->documentsList(), 2));

    prompts.expect(ScriptedPrompts::Message).answering(Prompts::Answer::Yes);
    clickRow(2);
    EXPECT_EQ(w->shownFile(), b);
    EXPECT_EQ(readBack(a).text, "alpha edited");
    EXPECT_FALSE(w->documentChanged());

    type("!");
    prompts.expect(ScriptedPrompts::Message).answering(Prompts::Answer::No);
    clickRow(1);
    EXPECT_EQ(w->shownFile(), a);
    EXPECT_EQ(readBack(b).text, "beta");
    EXPECT_EQ(w->editor()->ansiText(), "alpha edited");
}

// The marker marks the shown document: the keys move the list's selection without showing
// its document, and the marker stays; a document shown by a click or made new takes it.
TEST_F(DocumentsTest, TheMarkerStaysOnTheShownDocumentWhileTheKeysMoveTheSelection) {
    const QString a = write("a", {"Alpha", "alpha", {}, {}});
    const QString b = write("b", {"Beta", "beta", {}, {}});
    const QString c = write("c", {"Gamma", "gamma", {}, {}});
    open({a, b, c});
    Grid* list = w->documentsList();
    clickRow(1, 2);
    const struct {
        Qt::Key key;
        int selected;
    } keys[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.selected);
        sendKey(list, k.key);
        EXPECT_EQ(list->Row(), k.selected);
        EXPECT_EQ(markedRows(*list), std::vector<int>{1});
        EXPECT_EQ(w->shownFile(), a);
        EXPECT_EQ(w->editor()->ansiText(), "alpha");
    }

    clickRow(3);
    EXPECT_EQ(w->shownFile(), c);
    EXPECT_EQ(markedRows(*list), std::vector<int>{3});
    sendKey(list, Qt::Key_Up);
    EXPECT_EQ(markedRows(*list), std::vector<int>{3});

    w->actions().newAction->trigger();
    EXPECT_EQ(markedRows(*list), std::vector<int>{4});
}

TEST_F(DocumentsTest, YesThatDoesNotSaveKeepsTheDocument) {
    const QString a = write("a", {"Alpha", "alpha", {}, {}});
    open({a});
    w->actions().newAction->trigger();
    type("precious words");
    // Yes, then the Save As dialog is cancelled: nothing is written, nothing switches.
    prompts.expect(ScriptedPrompts::Message).containing("New Document").answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Save).giving(QString());
    clickRow(rowOf("Alpha"));
    EXPECT_TRUE(w->shownFile().isEmpty());
    EXPECT_EQ(w->editor()->ansiText(), "precious words");
    EXPECT_TRUE(w->documentChanged());
    EXPECT_EQ(w->documentsList()->Row(), rowOf("New Document"));

    prompts.expect(ScriptedPrompts::Message).answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Save).giving(QString());
    w->actions().exitAction->trigger();
    EXPECT_TRUE(w->isVisible());
}

TEST_F(DocumentsTest, AFailedSaveLeavesTheDocumentChanged) {
    const QString a = write("a", {"Alpha", "alpha", {}, {}});
    open({a});
    type(" more");
    QFile::setPermissions(a, QFile::ReadOwner);
    prompts.expect(ScriptedPrompts::Message).containing("Error Number: \t54");
    w->actions().saveAction->trigger();
    EXPECT_TRUE(w->documentChanged());
    EXPECT_EQ(readBack(a).text, "alpha");

    prompts.expect(ScriptedPrompts::Message).answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Message).containing("Error Number: \t54");
    w->actions().closeAction->trigger();
    EXPECT_EQ(w->documentsList()->Rows(), 2);
    EXPECT_EQ(w->editor()->ansiText(), "alpha more");
}

TEST_F(DocumentsTest, NewDocumentsAreSavedAsAndNeverRecent) {
    w->actions().newAction->trigger();
    ASSERT_EQ(w->documentsList()->Rows(), 2);
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 1), "New Document");
    EXPECT_TRUE(w->editor()->isEnabled());
    w->actions().newAction->trigger();  // one new document at a time
    EXPECT_EQ(w->documentsList()->Rows(), 2);
    type("fresh");
    const QString path = file("fresh.pdb");
    prompts.expect(ScriptedPrompts::Save).giving(path);
    w->actions().saveAction->trigger();
    EXPECT_EQ(prompts.shown().back().fileDialog.title, "Save Document As...");
    EXPECT_EQ(prompts.shown().back().fileDialog.initialPath, QString());
    EXPECT_EQ(readBack(path).text, "fresh");
    EXPECT_EQ(readBack(path).name, "New Document");
    EXPECT_EQ(w->shownFile(), path);
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 2), path);
    EXPECT_TRUE(GetSetting("Recent Files", "File 0").isEmpty());

    // Save As on the same path asks before overwriting.
    prompts.expect(ScriptedPrompts::Save).giving(path);
    prompts.expect(ScriptedPrompts::Message).exactly("Are you sure you want to overwrite this file?")
        .answering(Prompts::Answer::No);
    w->actions().saveAsAction->trigger();
}

// A new document that holds nothing, even after an edit undone by hand, is left without the
// save question.
TEST_F(DocumentsTest, AnEmptyNewDocumentHasNothingToSave) {
    w->actions().newAction->trigger();
    type("x");
    sendKey(w->editor(), Qt::Key_Backspace);
    ASSERT_TRUE(w->documentChanged());
    open({write("other", {"Other", "other text", {}, {}})});
    EXPECT_EQ(prompts.shown().size(), 1u);  // the Open dialog alone
    EXPECT_EQ(w->documentsList()->Rows(), 3);
}

TEST_F(DocumentsTest, AnEmptyNameCannotBeSaved) {
    open({write("a", {"Alpha", "alpha", {}, {}})});
    clickRow(1, 1);
    ASSERT_FALSE(documentNameEditor(*w)->isHidden());
    EXPECT_FALSE(w->documentChanged());
    documentNameEditor(*w)->clear();
    prompts.expect(ScriptedPrompts::Message).exactly("The document must have a caption.");
    saveFromMenu(false);
    EXPECT_EQ(readBack(file("a.pdb")).name, "Alpha");
}

TEST_F(DocumentsTest, RenamingRewritesLinksInOtherOpenDocuments) {
    const QString a = write("a", {"Alpha", "alpha text", {}, {{0, 5, 0, "Alpha"}}});
    const QString b = write("b", {"Beta", "beta text", {}, {{0, 4, 0, "ALPHA"}, {5, 4, 0, "Gamma"}}});
    open({a, b});
    renameInPlace(1, "Omega");
    prompts.expect(ScriptedPrompts::Message).containing("orphan links").answering(Prompts::Answer::Yes);
    saveFromMenu(false);
    EXPECT_EQ(readBack(a).name, "Omega");
    EXPECT_EQ(readBack(a).links[0].targetDocument, "Omega");
    EXPECT_EQ(readBack(b).links[0].targetDocument, "Omega");
    EXPECT_EQ(readBack(b).links[1].targetDocument, "Gamma");
    EXPECT_EQ(w->shownDocumentName(), "Omega");
    const size_t shown = prompts.shown().size();
    saveFromMenu(false);  // no second question
    EXPECT_EQ(prompts.shown().size(), shown);
}

// A renamed document whose save fails keeps its own links pointing at the name it had, in
// the window as on disk; the save that then works renames them with the file.
TEST_F(DocumentsTest, ASaveThatFailsLeavesTheDocumentsOwnLinksUnrenamed) {
    const QString a = write("a", {"Alpha", "alpha text", {}, {{0, 5, 6, "Alpha"}}});
    open({a});
    renameInPlace(1, "Omega");
    QFile::setPermissions(a, QFile::ReadOwner | QFile::ReadGroup);
    prompts.expect(ScriptedPrompts::Message).containing("orphan links").answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Message).containing("Error Number");
    saveFromMenu(false);
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(readBack(a).name, "Alpha");
    ASSERT_EQ(w->marks().links().size(), 1u);
    EXPECT_EQ(w->marks().links()[0].targetDocument, "Alpha");
    EXPECT_FALSE(linkRows(*w->linksPane()).join(' ').contains("Omega"));

    QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    prompts.expect(ScriptedPrompts::Message).containing("orphan links").answering(Prompts::Answer::Yes);
    saveFromMenu(false);
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(readBack(a).links[0].targetDocument, "Omega");
    EXPECT_EQ(w->marks().links()[0].targetDocument, "Omega");
}

// A document whose links cannot all be renamed renames none of them: the failure names
// the read-only file, goes to Error.log, and the document itself is still saved.
TEST_F(DocumentsTest, RenamingLinksIsAllOrNoneAndAFailureIsReported) {
    const QString a = write("a", {"Alpha", "alpha text", {}, {{0, 5, 0, "Gamma"}}});
    const QString b = write("b", {"Beta", "beta text", {}, {{0, 4, 0, "Gamma"}}});
    const QString c = write("c", {"Gamma", "gamma text", {}, {}});
    QFile::setPermissions(b, QFile::ReadOwner | QFile::ReadGroup);
    const pdb::Document aBefore = readBack(a), bBefore = readBack(b);
    open({a, b, c});
    clickRow(3, 1);
    ASSERT_EQ(w->shownFile(), c);
    documentNameEditor(*w)->setText("Omega");
    prompts.expect(ScriptedPrompts::Message).containing("orphan links").answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Message).containing("cRuroRAR.DocumentChgLinkName");
    saveFromMenu(false);
    const ScriptedPrompts::Shown& report = prompts.shown().back();
    EXPECT_EQ(report.title, "Error Handler");
    EXPECT_NE(report.text.indexOf(b), -1) << report.text.toStdString();
    EXPECT_EQ(readBack(a).links[0].targetDocument, "Gamma") << "a file before the failing one was changed";
    EXPECT_EQ(readBack(b).links[0].targetDocument, "Gamma");
    EXPECT_EQ(readBack(c).name, "Omega");
    QFile log(file("Error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString line = QString::fromLocal8Bit(log.readAll());
    EXPECT_NE(line.indexOf("cRuroRAR.DocumentChgLinkName"), -1) << line.toStdString();
    EXPECT_NE(line.indexOf(b), -1) << line.toStdString();
    EXPECT_NE(line.indexOf("No file was written."), -1) << line.toStdString();
}

// The rename reaches every document of the folder, open or not; a file there that cannot
// be read is passed over, named to the user and logged, and stops no other file.
TEST_F(DocumentsTest, RenamingPassesOverAFileOfTheFolderThatCannotBeReadAndSaysSo) {
    const QString alpha = write("alpha", {"Alpha", "alpha text", {}, {}});
    const QString beta = write("beta", {"Beta", "beta text", {}, {{0, 4, 0, "Alpha"}}});
    const QString empty = file("empty.pdb");
    QFile(empty).open(QIODevice::WriteOnly);
    open({alpha});
    renameInPlace(1, "Alpha2");
    prompts.expect(ScriptedPrompts::Message)
        .exactly("Changing the name will orphan links into this document\r\n\r\nUpdate links in the other "
                 "documents of its folder and in other open documents to reflect this name change?")
        .answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Message)
        .containing("1 file could not be read; any links in it to \"Alpha\" were left as they were:\r\n\r\n- \"" +
                    empty + "\": ");
    saveFromMenu(false);
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(readBack(alpha).name, "Alpha2");
    EXPECT_EQ(readBack(beta).links[0].targetDocument, "Alpha2");
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    QFile log(file("Error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_NE(lines[0].indexOf("cRuroRAR.DocumentChgLinkName"), -1) << lines[0].toStdString();
    EXPECT_NE(lines[0].indexOf(empty), -1) << lines[0].toStdString();
}

TEST_F(DocumentsTest, CancellingSaveAsLeavesOtherDocumentsAlone) {
    const auto [a, b] = openAlphaAndBetaLinkingIt();
    renameInPlace(1, "Omega");
    prompts.expect(ScriptedPrompts::Message).containing("orphan links").answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Save).giving(QString());
    saveFromMenu(true);
    EXPECT_EQ(readBack(b).links[0].targetDocument, "Alpha");
    EXPECT_EQ(readBack(a).name, "Alpha");
}

TEST_F(DocumentsTest, ClosingShowsTheNextOrEmptiesEverything) {
    open({write("a", {"Alpha", "alpha", {}, {}}), write("b", {"Beta", "beta", {{"M", 1}}, {}})});
    clickRow(2);
    w->actions().closeAction->trigger();
    ASSERT_EQ(w->documentsList()->Rows(), 2);
    EXPECT_EQ(w->editor()->ansiText(), "alpha");
    w->actions().closeAction->trigger();
    EXPECT_EQ(w->documentsList()->Rows(), 1);
    EXPECT_EQ(w->bookmarksPane()->Rows(), 1);
    EXPECT_EQ(w->editor()->textLength(), 0);
    EXPECT_FALSE(w->editor()->isEnabled());
    EXPECT_FALSE(toolbarButton(*w, w->actions().saveAction)->isEnabled());
}

TEST_F(DocumentsTest, CloseActsOnTheShownDocumentWhateverIsSelected) {
    open({write("a", {"Alpha", "alpha", {}, {}}), write("b", {"Beta", "beta", {}, {}})});
    type(" edited");
    w->documentsList()->setRow(2);  // the keys move the selection without switching
    prompts.expect(ScriptedPrompts::Message).exactly("Save changes to \"Alpha\"?").answering(Prompts::Answer::No);
    w->actions().closeAction->trigger();
    ASSERT_EQ(w->documentsList()->Rows(), 2);
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 1), "Beta");
    EXPECT_EQ(w->editor()->ansiText(), "beta");
    EXPECT_FALSE(w->documentChanged());
}

TEST_F(DocumentsTest, RecentFilesMoveAsUsed) {
    struct Case {
        QString open;
        QStringList before, after;
    };
    // Each name a document in the test's folder; "" no entry.
    const auto paths = [this](const QStringList& names) {
        QStringList all;
        for (const QString& name : names)
            all << (name.isEmpty() ? QString() : write(name.toLatin1().constData(), {"Doc", "text", {}, {}}));
        return all;
    };
    const QStringList six = {"p0", "p1", "p2", "p3", "p4", "p5"};
    const Case cases[] = {
        {"p0", six, six},
        {"P0", six, {"P0", "p0", "p1", "p2", "p3", "p4"}},  // another file where letter case counts
        {"p2", six, {"p2", "p0", "p1", "p3", "p4", "p5"}},
        {"new", six, {"new", "p0", "p1", "p2", "p3", "p4"}},
        {"x", {"a", "", "", "", "", ""}, {"x", "a", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const QStringList before = paths(c.before), after = paths(c.after);
        for (int k = 0; k < 6; ++k) SaveSetting("Recent Files", QStringLiteral("File %1").arg(k), before[k]);
        showNewWindow();
        open(paths({c.open}));
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(GetSetting("Recent Files", QStringLiteral("File %1").arg(k)), after[k])
                << c.open.toStdString() << " entry " << k;
    }
    const QStringList stored = {"e0", "e1", "", "e3", "", ""};
    for (int k = 0; k < 6; ++k) SaveSetting("Recent Files", QStringLiteral("File %1").arg(k), stored[k]);
    showNewWindow();  // the window lists the recent files as it starts
    EXPECT_TRUE(w->actions().recentFileActions[1]->isVisible());
    EXPECT_FALSE(w->actions().recentFileActions[2]->isVisible());
    EXPECT_TRUE(w->actions().recentFileActions[3]->isVisible());
}

TEST_F(DocumentsTest, ARecentEntryReopensASavedDocument) {
    const QString a = write("a", {"Alpha", "alpha", {}, {}});
    open({a});
    type(" saved");
    w->actions().saveAction->trigger();
    w->actions().closeAction->trigger();
    ASSERT_TRUE(w->actions().recentFileActions[0]->isVisible());
    w->actions().recentFileActions[0]->trigger();
    EXPECT_EQ(w->shownFile(), a);
    EXPECT_EQ(w->editor()->ansiText(), "alpha saved");
}

TEST_F(DocumentsTest, AVanishedFileIsReportedAndCannotBeOverwritten) {
    const QString a = write("a", {"Alpha", "alpha", {}, {}});
    const QString b = write("b", {"Beta", "beta", {}, {}});
    open({a, b});
    QFile::remove(b);
    prompts.expect(ScriptedPrompts::Message).containing("cRuroRAR.DocumentRead");
    clickRow(2);
    EXPECT_EQ(w->shownFile(), b);
    EXPECT_FALSE(w->editor()->isEnabled());
    prompts.expect(ScriptedPrompts::Message).containing("could not be read");
    w->actions().saveAction->trigger();
    EXPECT_FALSE(QFile::exists(b));
    clickRow(1);
    EXPECT_EQ(w->editor()->ansiText(), "alpha");
    EXPECT_TRUE(w->editor()->isEnabled());
}

TEST_F(DocumentsTest, PathsThatDifferOnlyInLetterCaseAreTwoDocuments) {
    const QString lower = write("book", {"Lower", "lower text", {}, {}});
    const QString upper = write("BOOK", {"Upper", "upper text", {}, {}});
    ASSERT_EQ(readBack(lower).name, "Lower") << "the test folder must tell letter case apart";
    open({lower, upper});
    ASSERT_EQ(w->documentsList()->Rows(), 3);
    // Each is shown, edited and saved; a question on the way would fail the test.
    for (const QString& path : {upper, lower}) {
        SCOPED_TRACE(path.toStdString());
        clickRow(rowOf(path, 2));
        ASSERT_EQ(w->shownFile(), path);
        type(" edited");
        w->actions().saveAction->trigger();
        EXPECT_FALSE(w->documentChanged());
        EXPECT_EQ(w->documentsList()->TextMatrix(rowOf(path, 2), 2), path);
        EXPECT_EQ(GetSetting("Recent Files", "File 0"), path);
    }
    EXPECT_EQ(readBack(lower).name, "Lower");
    EXPECT_EQ(readBack(lower).text, "lower text edited");
    EXPECT_EQ(readBack(upper).name, "Upper");
    EXPECT_EQ(readBack(upper).text, "upper text edited");
    EXPECT_EQ(GetSetting("Recent Files", "File 1"), upper);

    w->actions().closeAction->trigger();
    ASSERT_EQ(w->documentsList()->Rows(), 2);
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 2), upper);
    EXPECT_EQ(w->shownFile(), upper);
}

TEST_F(DocumentsTest, AFileThatCouldNotBeReadIsNotReadAgainByLaterOpens) {
    const QString bad = writeUnreadable("m", "Middle");
    prompts.expect(ScriptedPrompts::Open).givingFiles({bad});
    prompts.expect(ScriptedPrompts::Message).containing("cRuroRAR.DocumentRead");
    w->actions().openAction->trigger();
    ASSERT_EQ(w->shownFile(), bad);
    // Documents listed after it and before it: the failed one stays the one shown.
    const QString z = write("z", {"Zulu", "zulu", {}, {}});
    const QString a = write("a", {"Alpha", "alpha", {}, {}});
    open({z});
    open({a});
    EXPECT_EQ(messagesShown(), 1);
    EXPECT_EQ(w->documentsList()->Rows(), 4);
    EXPECT_EQ(w->shownFile(), bad);
    EXPECT_EQ(w->documentsList()->Row(), rowOf("Middle"));
    EXPECT_FALSE(w->editor()->isEnabled());

    // Closing another document shows row 1 by a new read, with a new report; closed as the
    // last document, it leaves an empty workspace in which the next Open shows one again.
    for (const char* name : {"Alpha", "Zulu"}) {
        clickRow(rowOf(name));
        prompts.expect(ScriptedPrompts::Message).containing("cRuroRAR.DocumentRead");
        w->actions().closeAction->trigger();
    }
    ASSERT_EQ(w->documentsList()->Rows(), 2);
    EXPECT_EQ(w->shownFile(), bad);
    w->actions().closeAction->trigger();
    ASSERT_EQ(w->documentsList()->Rows(), 1);
    open({a});
    EXPECT_EQ(w->shownFile(), a);
    EXPECT_EQ(w->editor()->ansiText(), "alpha");
}

// No to the save question drops a name edited in place with the other changes, so that a
// later rename asks about the links into the document again.
TEST_F(DocumentsTest, NoDropsANameEditedInPlace) {
    const auto [a, b] = openAlphaAndBetaLinkingIt();
    renameInPlace(1, "Omega");
    prompts.expect(ScriptedPrompts::Message).exactly("Save changes to \"Omega\"?").answering(Prompts::Answer::No);
    clickRow(2);
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 1), "Alpha");
    clickRow(1);
    EXPECT_EQ(w->shownDocumentName(), "Alpha");
    EXPECT_FALSE(w->documentChanged());

    renameInPlace(1, "Omega");
    prompts.expect(ScriptedPrompts::Message).containing("orphan links").answering(Prompts::Answer::Yes);
    saveFromMenu(false);
    EXPECT_EQ(readBack(a).name, "Omega");
    EXPECT_EQ(readBack(b).links[0].targetDocument, "Omega");
}

TEST_F(DocumentsTest, ANameEditedInPlaceFitsTheFile) {
    const QString a = write("a", {"Alpha", "alpha", {}, {}});
    open({a});
    clickRow(1, 1);
    ASSERT_FALSE(documentNameEditor(*w)->isHidden());
    documentNameEditor(*w)->selectAll();
    QTest::keyClicks(documentNameEditor(*w), QString(40, 'n'));
    prompts.expect(ScriptedPrompts::Message).containing("orphan links").answering(Prompts::Answer::No);
    saveFromMenu(false);
    EXPECT_EQ(readBack(a).name, std::string(31, 'n'));
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 1), QString(31, 'n'));
    EXPECT_EQ(w->shownDocumentName(), QString(31, 'n'));
}

TEST_F(DocumentsTest, AnInputMethodChangesTheDocumentOnlyByWhatItCommits) {
    open({write("a", {"Alpha", "alpha", {}, {}})});
    w->editor()->setSelStart(2);
    QInputMethodEvent preedit("n", {});
    QApplication::sendEvent(w->editor(), &preedit);
    QInputMethodEvent cancel;
    QApplication::sendEvent(w->editor(), &cancel);
    EXPECT_FALSE(w->documentChanged());
    EXPECT_EQ(w->editor()->ansiText(), "alpha");

    QApplication::sendEvent(w->editor(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString("n");
    QApplication::sendEvent(w->editor(), &commit);
    EXPECT_TRUE(w->documentChanged());
    EXPECT_EQ(w->editor()->ansiText(), "alnpha");
}

// Fills the Load File dialog and presses OK.
std::function<int(QDialog*)> loadFileAnswer(const QString& text, const QString& dir, const QString& name,
                                           const QString& size) {
    return [=](QDialog* d) {
        auto* dialog = qobject_cast<frmLoadFile*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(QDialog::Rejected);
        dialog->txtFile->setText(text);
        dialog->txtDirectory->setText(dir);
        dialog->txtDocName->setText(name);
        dialog->cmbMaxSize->setCurrentText(size);
        dialog->cmdOk->click();
        return int(QDialog::Accepted);
    };
}

TEST_F(DocumentsTest, LoadFileCutsATextAndOpensEveryPart) {
    QFile sample(QStringLiteral(QUILLET_FIXTURES_DIR "/sample.txt"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray chunk = sample.readAll();
    QByteArray text;
    for (int i = 0; text.size() < 1024 * 1024; ++i) text += chunk + QByteArray::number(i);  // about 1 MB
    QFile source(file("book.txt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(text);
    source.close();
    QDir().mkpath(file("parts"));

    prompts.expect(ScriptedPrompts::Modal).running(loadFileAnswer(file("book.txt"), file("parts") + "/", "Book", "40K"));
    w->actions().loadFileAction->trigger();
    const int parts = w->documentsList()->Rows() - 1;
    ASSERT_GT(parts, 1);
    std::string joined;
    for (int r = 1; r <= parts; ++r) {
        const QString path = w->documentsList()->TextMatrix(r, 2);
        EXPECT_LE(QFileInfo(path).size(), 40 * 1024) << path.toStdString();
        EXPECT_EQ(w->documentsList()->TextMatrix(r, 1), "Book " + QString(QChar('A' + r - 1)));
        joined += readBack(path).text;
    }
    EXPECT_EQ(joined, text.toStdString());
    EXPECT_EQ(w->documentsList()->Row(), 1);
    EXPECT_EQ(w->shownFile(), w->documentsList()->TextMatrix(1, 2));
    expectEditsMoveMarks(*w, prompts);
    EXPECT_EQ(GetSetting("LoadFile", "Document"), "Book");
    EXPECT_EQ(GetSetting("LoadFile", "Max Size"), "4");
}

// More than 26 parts, so that names run on from "AA", under the longest base names: the
// list holds exactly the files the cut wrote, whatever their names, in the series' order.
TEST_F(DocumentsTest, LoadFileListsExactlyThePartsItWrote) {
    QByteArray text;
    for (int line = 0; text.size() < 28 * 4096 + 100; ++line)
        text += "Line " + QByteArray::number(line) + " of the tale.\r\n";
    text.truncate(28 * 4096 + 100);  // 29 records of text, one per part at "5K"
    QFile source(file("long.txt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(text);
    source.close();

    int load = 0;
    for (const QString name : {"Thirty characters in this name", "Twenty-nine characters here.."}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(name.size(), 30 - load);
        const QString dir = file(QStringLiteral("load%1/").arg(++load));
        QDir().mkpath(dir);
        // A part left by an earlier cut under the same name is no part of this one.
        const QString stale = dir + name + " ZZ.pdb";
        ASSERT_TRUE(pdb::writeDocument(QFile::encodeName(stale).toStdString(), {"Stale", "old", {}, {}}).ok());

        prompts.expect(ScriptedPrompts::Modal).running(loadFileAnswer(file("long.txt"), dir, name, "5K"));
        w->actions().loadFileAction->trigger();
        QStringList listed;
        for (int r = 1; r < w->documentsList()->Rows(); ++r)
            if (w->documentsList()->TextMatrix(r, 2).startsWith(dir)) listed << w->documentsList()->TextMatrix(r, 2);

        // The same cut again writes the same files and says which.
        const auto cut = pdb::splitTextFile(QFile::encodeName(file("long.txt")).toStdString(),
                                            QFile::encodeName(dir).toStdString(), name.toStdString(), 5120);
        ASSERT_TRUE(cut.ok());
        QStringList written;
        for (const std::string& path : *cut) written << QFile::decodeName(path.c_str());
        ASSERT_EQ(written.size(), 29);
        EXPECT_EQ(listed, written) << "the list keeps the series in its order";
        listed.sort();
        written.sort();
        EXPECT_EQ(listed, written);

        QStringList onDisk;
        for (const QString& entry : QDir(dir).entryList({"*.pdb"}, QDir::Files)) onDisk << dir + entry;
        onDisk.removeOne(stale);
        onDisk.sort();
        EXPECT_EQ(listed, onDisk);
    }
}

// Lines of text that make `parts` parts at "5K": one record of text each.
QByteArray taleOfParts(int parts) {
    QByteArray text;
    for (int line = 0; text.size() < parts * 4096; ++line) text += "Line " + QByteArray::number(line) + " of the tale.\r\n";
    text.truncate(parts * 4096);
    return text;
}

// A cancellation by the bar's value once it is past `share` of its steps.
std::function<bool(int, int)> pastShare(double share) {
    return [share](int done, int steps) { return double(done) / steps > share; };
}

// The share of a book's Load File done before `stage`.
double shareBefore(convert::BookCutStage stage) {
    return double(convert::firstStepOf(stage)) / double(convert::kBookCutSteps);
}

// Cancel in the progress dialog, for a text and for an EPUB book: stopped before the
// documents are written, none is on disk or listed; stopped after the first is written,
// that one stays and is listed and shown. Either way no later part and no temporary file
// is on disk, the bar rose until then and nothing is told; a Load File after it makes the
// whole series, its bar rising to the end.
TEST_F(DocumentsTest, LoadFileCancelledKeepsTheDocumentsWrittenSoFarAndCanLoadAgain) {
    const QByteArray text = taleOfParts(3);
    writeTextFile("three.txt", text);
    convert::Book book;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        book.bookmarks.push_back({"Chapter " + std::to_string(chapter), int32_t(book.text.size())});
        book.text += "Chapter " + std::to_string(chapter) + "\n\n" + text.left(4000).toStdString() + "\n\n";
    }
    const auto epub = convert::buildEpub(book, {"Tale"});
    ASSERT_TRUE(epub);
    QFile bookFile(file("tale.epub"));
    ASSERT_TRUE(bookFile.open(QIODevice::WriteOnly));
    bookFile.write(reinterpret_cast<const char*>(epub->data()), qint64(epub->size()));
    bookFile.close();

    using convert::BookCutStage;
    const struct {
        const char* when;
        QString source;
        std::function<void(ScriptedPrompts&)> cancel;
        bool keepsFirst;
    } cases[] = {
        // Read, converted, three parts compressed, the first written.
        {"text, after the first document", file("three.txt"), [](ScriptedPrompts& p) { p.cancelProgressAfter(6); },
         true},
        {"book, at once", file("tale.epub"), [](ScriptedPrompts& p) { p.cancelProgressAfter(1); }, false},
        {"book, while the series is built", file("tale.epub"),
         [](ScriptedPrompts& p) { p.cancelProgressWhen(pastShare(shareBefore(BookCutStage::Building))); }, false},
        {"book, while its documents are made", file("tale.epub"),
         [](ScriptedPrompts& p) { p.cancelProgressWhen(pastShare(shareBefore(BookCutStage::Making))); }, false},
        {"book, after the first document", file("tale.epub"),
         [](ScriptedPrompts& p) { p.cancelProgressWhen(pastShare(shareBefore(BookCutStage::Writing))); }, true},
    };
    int load = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        showNewWindow();
        const QString dir = file(QStringLiteral("parts%1/").arg(++load));
        QDir().mkpath(dir);
        prompts.expect(ScriptedPrompts::Modal).running(loadFileAnswer(c.source, dir, "Tale", "5K"));
        c.cancel(prompts);
        const size_t shown = prompts.progresses().size();
        w->actions().loadFileAction->trigger();

        ASSERT_GT(prompts.progresses().size(), shown);
        const ScriptedPrompts::ProgressShown& cancelled = prompts.progresses()[shown];
        EXPECT_TRUE(cancelled.cancellable);
        EXPECT_EQ(cancelled.label, "Making documents from " + QFileInfo(c.source).fileName() + "...");
        ASSERT_FALSE(cancelled.values.empty());
        EXPECT_TRUE(std::is_sorted(cancelled.values.begin(), cancelled.values.end()));
        EXPECT_LT(cancelled.values.back(), cancelled.steps);
        const QStringList kept = c.keepsFirst ? QStringList{"Tale A.pdb"} : QStringList{};
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), kept);
        ASSERT_EQ(w->documentsList()->Rows(), 1 + kept.size());
        if (c.keepsFirst) {
            EXPECT_EQ(w->documentsList()->TextMatrix(1, 1), "Tale A");
            EXPECT_EQ(w->documentsList()->TextMatrix(1, 2), dir + "Tale A.pdb");
            EXPECT_EQ(w->shownFile(), dir + "Tale A.pdb");
            EXPECT_EQ(prompts.progresses().back().label, "Reading Tale A.pdb...");
        }
        EXPECT_FALSE(QFile::exists(file("Error.log")));

        prompts.expect(ScriptedPrompts::Modal).running(loadFileAnswer(c.source, dir, "Tale", "5K"));
        if (c.keepsFirst)
            prompts.expect(ScriptedPrompts::Message)
                .exactly("1 of the 3 files exists: Tale A.pdb. Replace it?")
                .answering(Prompts::Answer::Yes);
        const size_t shownAgain = prompts.progresses().size();
        w->actions().loadFileAction->trigger();
        ASSERT_GT(prompts.progresses().size(), shownAgain);
        // The question parts the progress in two; together they rise to the end.
        std::vector<int> whole;
        for (size_t i = shownAgain; i < prompts.progresses().size(); ++i)
            if (prompts.progresses()[i].label == prompts.progresses()[shownAgain].label)
                whole.insert(whole.end(), prompts.progresses()[i].values.begin(), prompts.progresses()[i].values.end());
        EXPECT_TRUE(std::is_sorted(whole.begin(), whole.end()));
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(whole.back(), prompts.progresses()[shownAgain].steps);
        EXPECT_TRUE(prompts.askedOverProgress().isEmpty());
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 3);
        EXPECT_EQ(w->documentsList()->Rows(), 4);
        EXPECT_EQ(w->shownFile(), dir + "Tale A.pdb");
    }
}

// Load File asks once before it writes over any file of a series, naming how many exist
// and the first of them, and warns of a part changed in the window: No writes nothing and
// leaves the window as it was, the changed part too; Yes replaces the series, and the open
// parts show what is on disk.
TEST_F(DocumentsTest, LoadFileAsksBeforeReplacingASeriesAndTheOpenPartsShowWhatIsOnDisk) {
    const QString dir = file("bn/");
    QDir().mkpath(dir);
    const auto load = loadFileAnswer(writeTextFile("bn.txt", taleOfParts(7)), dir, "BN", "5K");
    prompts.expect(ScriptedPrompts::Modal).running(load);
    w->actions().loadFileAction->trigger();
    ASSERT_EQ(w->documentsList()->Rows(), 8);

    const QString partB = dir + "BN B.pdb";
    clickRow(2);
    ASSERT_EQ(w->shownFile(), partB);
    prompts.expect(ScriptedPrompts::Input).giving("Saved");
    w->actions().newBookmarkAction->trigger();
    saveFromMenu(false);
    ASSERT_EQ(readBack(partB).bookmarks.size(), 1u);
    for (const char* gone : {"BN D.pdb", "BN E.pdb", "BN F.pdb", "BN G.pdb"}) QFile::remove(dir + gone);
    prompts.expect(ScriptedPrompts::Input).giving("Unsaved");
    w->actions().newBookmarkAction->trigger();
    const QString question = "3 of the 7 files exist: BN A.pdb, BN B.pdb, ... Replace them?\r\n\r\n"
                             "BN B.pdb is open with changes that are not saved: replacing it discards them.";

    prompts.expect(ScriptedPrompts::Modal).running(load);
    prompts.expect(ScriptedPrompts::Message).exactly(question).answering(Prompts::Answer::No);
    w->actions().loadFileAction->trigger();
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(readBack(partB).bookmarks.size(), 1u);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"BN A.pdb", "BN B.pdb", "BN C.pdb"}));
    EXPECT_EQ(w->shownFile(), partB);
    EXPECT_EQ(w->bookmarksPane()->Rows(), 3);
    EXPECT_TRUE(w->documentChanged());

    prompts.expect(ScriptedPrompts::Modal).running(load);
    prompts.expect(ScriptedPrompts::Message).exactly(question).answering(Prompts::Answer::Yes);
    w->actions().loadFileAction->trigger();
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 7);
    EXPECT_TRUE(readBack(partB).bookmarks.empty());
    EXPECT_EQ(w->documentsList()->Rows(), 8);
    EXPECT_EQ(w->shownFile(), partB);
    EXPECT_EQ(w->bookmarksPane()->Rows(), 1);
    EXPECT_TRUE(w->editor()->ansiText() == readBack(partB).text);
    EXPECT_FALSE(w->documentChanged());
    // The progress dialog is gone while the question is asked: it would hide it.
    EXPECT_TRUE(prompts.askedOverProgress().isEmpty()) << prompts.askedOverProgress().join("; ").toStdString();
}

// A text file that is not there is told in words, with a warning, and logged.
TEST_F(DocumentsTest, LoadFileWithAMissingTextReportsAndLosesNothing) {
    open({write("a", {"Alpha", "alpha", {}, {}})});
    type(" typed");
    const struct {
        QString textFile;
        QString message;
    } cases[] = {
        {file("none.txt"), "The text file \"" + file("none.txt") + "\" does not exist."},
        {file("gone/none.txt"), "The text file \"" + file("gone/none.txt") + "\" does not exist."},
        {"", "No text file was given."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textFile.toStdString());
        QFile::remove(file("Error.log"));
        prompts.expect(ScriptedPrompts::Modal).running(loadFileAnswer(c.textFile, file(""), "X", "5K"));
        prompts.expect(ScriptedPrompts::Message).exactly(c.message);
        w->actions().loadFileAction->trigger();
        EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Exclamation);
        EXPECT_EQ(prompts.shown().back().title, "Quillet");
        EXPECT_EQ(w->documentsList()->Rows(), 2);
        EXPECT_EQ(w->editor()->ansiText(), "alpha typed");
        EXPECT_TRUE(w->documentChanged());
        QFile log(file("Error.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("cRuroRAR.DocumentLoad"));
    }
}

// A UTF-8 text comes into the document as Windows-1252 in Detect and UTF-8 mode, with one
// message counting what 1252 cannot hold; Windows-1252 takes its bytes as they are. The
// choice is remembered for the next Load File.
TEST_F(DocumentsTest, LoadFileReadsTheTextInTheChosenEncoding) {
    // “Café” – naïve, 中 and 😀 outside 1252.
    const QByteArray utf8 = "\xEF\xBB\xBF\xE2\x80\x9C" "Caf\xC3\xA9\xE2\x80\x9D \xE2\x80\x93 na\xC3\xAFve \xE4\xB8\xAD"
                            "\xF0\x9F\x98\x80\r\n";
    const std::string ansi = "\x93" "Caf\xE9\x94 \x96 na\xEFve ??\r\n";
    QFile source(file("utf8.txt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(utf8);
    source.close();
    const struct {
        const char* encoding;
        std::string text;
        bool told;
    } cases[] = {
        {"Detect", ansi, true},
        {"Windows-1252", utf8.toStdString(), false},
        {"UTF-8", ansi, true},
    };
    QString remembered = "Detect";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        showNewWindow();
        const QString dir = file(QString(c.encoding) + "/");
        QDir().mkpath(dir);
        const auto fill = loadFileAnswer(file("utf8.txt"), dir, "Book", "40K");
        prompts.expect(ScriptedPrompts::Modal).running([&](QDialog* d) {
            auto* dialog = qobject_cast<frmLoadFile*>(d);
            EXPECT_EQ(dialog->cmbEncoding->currentText(), remembered);
            dialog->cmbEncoding->setCurrentText(c.encoding);
            return fill(d);
        });
        if (c.told)
            prompts.expect(ScriptedPrompts::Message)
                .exactly("2 characters could not be stored in the document and were replaced by \"?\".");
        w->actions().loadFileAction->trigger();
        EXPECT_EQ(prompts.pending(), 0u);
        ASSERT_EQ(w->documentsList()->Rows(), 2);
        EXPECT_EQ(w->shownFile(), dir + "Book A.pdb");
        EXPECT_TRUE(w->editor()->ansiText() == c.text);
        if (c.told) {
            EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Exclamation);
            EXPECT_EQ(w->editor()->toPlainText().left(6), QString::fromUtf8("\xE2\x80\x9C" "Caf\xC3\xA9\xE2\x80\x9D"));
        }
        remembered = c.encoding;
        EXPECT_EQ(GetSetting("LoadFile", "Encoding"), remembered);
    }
}

// Each handle moves the panes on its two sides and no other; what follows a drag today
// follows it: a name being edited is committed, the caption columns fit their grids.
TEST_F(DocumentsTest, SplitterHandlesResizeThePanes) {
    open({write("a", {"Alpha", "alpha", {{"Start", 0}}, {}})});
    const int clientHeight = twips::fromPixelsY(w->centralWidget()->height());
    const QRect editor = place(w->editor());
    const int filesHeight = w->documentsPaneHeight();
    const int bookmarksHeight = w->bookmarkPaneHeight();
    renameInPlace(1, "Renamed");
    drag(w->columnSplitter(), QPoint(3000, editor.center().y()));
    EXPECT_NEAR(w->leftColumnWidth(), 3000 - 30, 15);
    EXPECT_EQ(place(w->editor()).left(), w->leftColumnWidth() + 60);
    EXPECT_EQ(place(w->editor()).right(), editor.right());
    EXPECT_EQ(place(w->linksPane()).width(), w->leftColumnWidth());
    EXPECT_EQ(w->bookmarkPaneHeight(), bookmarksHeight);
    EXPECT_EQ(w->documentsPaneHeight(), filesHeight);
    for (Grid* grid : {w->bookmarksPane(), w->linksPane()})
        EXPECT_EQ(grid->ColWidth(1), grid->WidthTwips() - grid->CaptionRoom());
    EXPECT_TRUE(documentNameEditor(*w)->isHidden());
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 1), "Renamed");

    const int filesTop = place(w->documentsList()).top();
    drag(w->documentsSplitter(), QPoint(200, filesTop - 600));
    EXPECT_NEAR(place(w->documentsList()).top(), filesTop - 600 + 30, 15);
    EXPECT_EQ(place(w->documentsList()).top() + w->documentsPaneHeight(), clientHeight - 60);
    EXPECT_EQ(place(w->editor()).top() + place(w->editor()).height() + 60, place(w->documentsList()).top())
        << "the handle between them";
    EXPECT_EQ(w->bookmarkPaneHeight(), bookmarksHeight) << "the links pane gives the room";

    drag(w->marksSplitter(), QPoint(20, editor.top() + 600));
    EXPECT_NEAR(w->bookmarkPaneHeight(), 600 - 30, 15);
    EXPECT_EQ(place(w->linksPane()).top(), place(w->bookmarksPane()).top() + w->bookmarkPaneHeight() + 60);
    EXPECT_EQ(place(w->linksPane()).bottom(), place(w->editor()).bottom());
}

// A handle dragged past a pane's limit stops there: no pane is collapsed or squeezed
// below the room it needs.
TEST_F(DocumentsTest, SplitterHandlesStopAtThePanesLimits) {
    const auto leftColumn = [this] { return w->leftColumnWidth(); };
    const auto editorWidth = [this] { return place(w->editor()).width(); };
    const auto editorHeight = [this] { return place(w->editor()).height(); };
    const auto documents = [this] { return w->documentsPaneHeight(); };
    const auto bookmarks = [this] { return w->bookmarkPaneHeight(); };
    const auto links = [this] { return place(w->linksPane()).height(); };
    const struct {
        const char* what;
        QSplitter* (frmQuillet::*splitter)() const;
        QPoint to;
        std::function<int()> extent;
        int least;
    } cases[] = {
        {"left column", &frmQuillet::columnSplitter, {0, 2000}, leftColumn, 180},
        {"editor's width", &frmQuillet::columnSplitter, {20000, 2000}, editorWidth, 270},
        {"bookmarks and links above the documents", &frmQuillet::documentsSplitter, {200, 0}, editorHeight,
         470 + 60 + 110},
        {"documents", &frmQuillet::documentsSplitter, {200, 20000}, documents, 110},
        {"bookmarks", &frmQuillet::marksSplitter, {20, 0}, bookmarks, 470},
        {"links", &frmQuillet::marksSplitter, {20, 20000}, links, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showNewWindow();
        drag((w.get()->*c.splitter)(), c.to);
        EXPECT_NEAR(c.extent(), c.least, 15);
        for (QWidget* pane : {static_cast<QWidget*>(w->bookmarksPane()), static_cast<QWidget*>(w->linksPane()),
                              static_cast<QWidget*>(w->editor()), static_cast<QWidget*>(w->documentsList())})
            EXPECT_TRUE(pane->isVisible() && !pane->visibleRegion().isEmpty());
    }
}

// The Files column takes the rest of the list's width whatever the window's width and the
// rows, so that no horizontal scroll bar slides the row marker out of view; a drag of the
// documents bar keeps the current row in view.
TEST_F(DocumentsTest, TheDocumentsListFitsItsWidthAndKeepsTheCurrentRowInView) {
    Grid* list = w->documentsList();
    QStringList paths;
    for (char c = 'a'; c <= 'l'; ++c) {
        const std::string name(1, c);
        paths << write(name.c_str(), {"Doc " + name, "text", {}, {}});
    }
    for (const int width : {12000, 5000, 9000}) {
        SCOPED_TRACE(width);
        w->resize(twips::toPixelsX(width), w->height());
        if (list->Rows() == 1) open(paths);  // the rows come after the first resize
        QTest::qWait(0);
        ASSERT_TRUE(list->verticalScrollBar()->isVisible());
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(list->columnViewportPosition(2) + list->columnWidth(2), list->viewport()->width());
    }

    clickRow(list->Rows() - 1);
    ASSERT_TRUE(list->RowIsVisible(list->Row()));
    drag(w->documentsSplitter(), QPoint(200, place(w->documentsSplitter()->handle(1)).center().y() + 500));
    ASSERT_LT(w->documentsPaneHeight(), 1365 - 300);
    EXPECT_TRUE(list->RowIsVisible(list->Row()));
}

// Open starts in the shown document's folder, and with none shown in that of the document
// shown last.
TEST_F(DocumentsTest, OpenStartsInTheWorkingFolder) {
    auto openStartsIn = [this](const QString& folder) {
        open({});
        EXPECT_EQ(prompts.shown().back().fileDialog.initialPath, folder);
    };
    openStartsIn("");
    QDir().mkpath(file("books"));
    const QString a = file("books/a.pdb");
    ASSERT_TRUE(pdb::writeDocument(QFile::encodeName(a).toStdString(), {"Alpha", "alpha", {}, {}}).ok());
    open({a, write("b", {"Beta", "beta", {}, {}})});
    openStartsIn(file("books"));
    clickRow(2);
    openStartsIn(temp.path());
    w->actions().newAction->trigger();
    openStartsIn(temp.path());
    showNewWindow();
    openStartsIn(temp.path());
}

}  // namespace
