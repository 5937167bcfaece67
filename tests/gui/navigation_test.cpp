// Navigation at book scale in the window: bookmarks from headings, tables of contents, the
// link check, and links in other documents that follow a saved document's edits.

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "InputEvents.h"
#include "MainWindowTest.h"
#include "WriteFault.h"
#include "forms/dialogs/frmCheckLinks.h"
#include "HeadingsDialog.h"
#include "toolkit/RichEditor.h"

namespace {

const std::string kBook =
    "Chapter 1\nIt was a dark night.\n\nCHAPTER TWO\nRain.\n\nNOTES\n\n# Afterword\nThe end.\n";
constexpr int kChapterTwo = 32;  // where "CHAPTER TWO" starts

class NavigationTest : public MainWindowTest {
protected:
    // Answers the From Headings dialog with the ready rule `rule`.
    void fromHeadings(const QString& rule, bool replace) {
        prompts.expect(ScriptedPrompts::Modal).running([rule, replace](QDialog* d) {
            auto& dialog = *static_cast<frmHeadings*>(d);
            chooseRule(dialog, rule);
            dialog.findChild<QRadioButton*>("replace")->setChecked(replace);
            dialog.cmdOk->click();
            return QDialog::Accepted;
        });
        w->actions().bookmarksFromHeadingsAction->trigger();
    }
};

TEST_F(NavigationTest, BookmarksFromHeadingsAreAddedOrReplaceAndUndoTakesThemBackAtOnce) {
    const QString path = write("book", {"Book", kBook, {{"Mine", 20}}, {}});
    open({path});
    fromHeadings("chapter", false);
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), (QStringList{"Chapter 1@0", "Mine@20", "CHAPTER TWO@32"}));
    EXPECT_TRUE(w->documentChanged());

    w->editor()->setFocus();  // Undo acts on the text box that has the focus
    w->actions().undoAction->trigger();
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{"Mine@20"});

    fromHeadings("chapter", true);
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), (QStringList{"Chapter 1@0", "CHAPTER TWO@32"}));
    // An edit after the command moves the new bookmarks; undoing both gives the old list.
    w->editor()->setFocus();
    w->editor()->setSelStart(0);
    QTest::keyClicks(w->editor(), "xy");
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), (QStringList{"Chapter 1@0", "CHAPTER TWO@34"}));
    w->actions().undoAction->trigger();
    w->editor()->setFocus();  // Undo acts on the text box that has the focus
    w->actions().undoAction->trigger();
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{"Mine@20"});

    fromHeadings("chapter", false);
    w->actions().saveAction->trigger();
    const pdb::Document saved = readBack(path);
    ASSERT_EQ(saved.bookmarks.size(), 3u);
    EXPECT_EQ(saved.bookmarks[2].caption, "CHAPTER TWO");
    EXPECT_EQ(saved.bookmarks[2].position, kChapterTwo);
}

// Bookmarks that From Headings keeps or that its undo gives back are the same bookmarks:
// the undo of a move made before the command still takes them back with the moved text.
TEST_F(NavigationTest, UndoingAMoveMadeBeforeFromHeadingsTakesItsBookmarkBack) {
    const QString path = write("book", {"Book", kBook, {{"Mine", 20}}, {}});
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacing" : "adding");
        showNewWindow();
        open({path});
        w->editor()->setFocus();
        w->editor()->setSelStart(19);
        w->editor()->setSelLength(4);  // "dark", the bookmark on its "a"
        dropSelectionAt(*w->editor(), int(kBook.size()), Qt::MoveAction);
        const QString moved = QString("Mine@%1").arg(kBook.size() - 3);
        ASSERT_TRUE(bookmarkRows(*w->bookmarksPane()).contains(moved));

        fromHeadings("chapter", replace);
        w->editor()->setFocus();
        w->actions().undoAction->trigger();  // From Headings
        EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{moved});
        w->actions().undoAction->trigger();  // the move
        EXPECT_EQ(w->editor()->ansiText(), kBook);
        EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), QStringList{"Mine@20"});
    }
}

TEST_F(NavigationTest, ATableOfContentsAtTheCaretLinksEachLineToItsBookmark) {
    const QString path = write("book", {"Book", kBook, {{"Start", 0}, {"Two", kChapterTwo}}, {}});
    open({path});
    w->editor()->setSelStart(10);
    w->actions().insertContentsAction->trigger();
    w->actions().saveAction->trigger();

    const pdb::Document saved = readBack(path);
    ASSERT_EQ(saved.links.size(), 2u);
    for (size_t i = 0; i < saved.links.size(); ++i) {
        const pdb::Link& link = saved.links[i];
        EXPECT_EQ(saved.text.substr(size_t(link.offset), size_t(link.length)), saved.bookmarks[i].caption);
        EXPECT_EQ(link.targetDocument, "Book");
        EXPECT_EQ(link.targetPosition, saved.bookmarks[i].position);
    }
    EXPECT_EQ(saved.bookmarks[1].position, kChapterTwo + int(std::string("Start\nTwo\n\n").size()));
}

// Wherever the table goes in, each link lies over its caption and lands where its bookmark
// stands after the text went in: behind the caret a bookmark moves, at it one stays, and
// one in a replaced selection stays or goes with its character.
TEST_F(NavigationTest, ATableOfContentsLinksToTheBookmarksWhereTheTextLeftThem) {
    struct Case {
        const char* where;
        int start, length;
        std::vector<std::string> bookmarks;  // as saved
    };
    // The table reads "Start\nMid\nGone\nTwo\n": 19 characters.
    const Case cases[] = {
        {"at the first bookmark", 0, 0, {"Start", "Mid", "Gone", "Two"}},
        {"at a bookmark", 12, 0, {"Start", "Mid", "Gone", "Two"}},
        {"over a bookmark the table replaces", 2, 20, {"Start", "Mid", "Gone", "Two"}},
        {"over a bookmark the table does not reach", 2, 30, {"Start", "Mid", "Two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        showNewWindow();
        const QString path = write("book", {"Book", kBook, {{"Start", 0}, {"Mid", 12}, {"Gone", 22}, {"Two", 32}}, {}});
        open({path});
        w->editor()->setSelStart(c.start);
        w->editor()->setSelLength(c.length);
        w->actions().insertContentsAction->trigger();
        w->actions().saveAction->trigger();

        const pdb::Document saved = readBack(path);
        std::vector<std::string> captions;
        for (const pdb::Bookmark& b : saved.bookmarks) captions.push_back(b.caption);
        EXPECT_EQ(captions, c.bookmarks);
        ASSERT_EQ(saved.links.size(), saved.bookmarks.size());
        for (size_t i = 0; i < saved.links.size(); ++i) {
            const pdb::Link& link = saved.links[i];
            EXPECT_EQ(saved.text.substr(size_t(link.offset), size_t(link.length)), saved.bookmarks[i].caption);
            EXPECT_EQ(link.targetPosition, saved.bookmarks[i].position);
        }
    }
}

// A table put in at a bookmark belongs before the text there: the bookmark, the links that
// lead to it and a link that starts there stay with that text, behind the table and the
// blank line that ends it. Undo takes the whole command back at once; Redo does it again.
TEST_F(NavigationTest, ATableOfContentsAtABookmarkLeavesTheMarksThereOnTheTextAfterIt) {
    const std::string text = "Chapter One\nIt begins.\nSee chapter one, and again chapter one.\nChapter Two\nThe end.\n";
    const pdb::Document book{"Book", text, {{"Chapter One", 0}, {"Chapter Two", 63}},
                             {{0, 11, 0, "Other"}, {27, 11, 0, "Book"}, {50, 11, 0, "Book"}}};
    const QString path = write("book", book);
    // Another document leads to both headings: its links follow them at each save.
    const QString other = write("other", {"Other", "one two", {}, {{0, 3, 0, "Book"}, {4, 3, 63, "Book"}}});
    open({path, other});
    ASSERT_EQ(w->shownFile(), path);
    const auto marksOf = [](const std::vector<pdb::Bookmark>& bookmarks, std::vector<pdb::Link> links) {
        QStringList described;
        for (const pdb::Bookmark& b : bookmarks) described << QString("%1@%2").arg(b.caption.c_str()).arg(b.position);
        std::stable_sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
        for (const pdb::Link& l : links)
            described << QString("[%1,%2)->%3@%4").arg(l.offset).arg(l.offset + l.length).arg(l.targetPosition).arg(l.targetDocument.c_str());
        return described;
    };
    const std::string table = "Chapter One\nChapter Two\n\n";
    const QStringList inserted = {"Chapter One@25", "Chapter Two@88",  "[0,11)->25@Book", "[12,23)->88@Book",
                                  "[25,36)->0@Other", "[52,63)->25@Book", "[75,86)->25@Book"};
    const auto expectSaved = [&](const std::string& savedText, const QStringList& marks, const QStringList& otherLinks) {
        prompts.expect(ScriptedPrompts::Message).containing("Move them with the changes").answering(Prompts::Answer::Yes);
        w->actions().saveAction->trigger();
        const pdb::Document saved = readBack(path);
        EXPECT_EQ(saved.text, savedText);
        EXPECT_EQ(marksOf(saved.bookmarks, saved.links), marks);
        EXPECT_EQ(marksOf({}, readBack(other).links), otherLinks);
    };
    const QStringList otherToTable = {"[0,3)->25@Book", "[4,7)->88@Book"};
    const QStringList otherToText = {"[0,3)->0@Book", "[4,7)->63@Book"};

    w->editor()->setSelStart(0);
    prompts.expect(ScriptedPrompts::Message).containing("Make a contents document").answering(Prompts::Answer::No);
    w->actions().insertContentsAction->trigger();
    expectSaved(table + text, inserted, otherToTable);

    w->editor()->setFocus();  // Undo acts on the text box that has the focus
    w->actions().undoAction->trigger();
    EXPECT_EQ(w->editor()->ansiText(), text);
    EXPECT_EQ(marksOf(w->marks().bookmarks(), w->marks().links()), marksOf(book.bookmarks, book.links));
    EXPECT_EQ(linkRows(*w->linksPane()).size(), 3);
    expectSaved(text, marksOf(book.bookmarks, book.links), otherToText);

    sendKey(w->editor(), Qt::Key_Y, {}, Qt::ControlModifier);
    EXPECT_EQ(marksOf(w->marks().bookmarks(), w->marks().links()), inserted);
    expectSaved(table + text, inserted, otherToTable);
}

TEST_F(NavigationTest, AContentsDocumentForTheOpenSeriesLinksAcrossDocuments) {
    const QString a = write("part A", {"Part A", "Chapter 1\nx\n", {{"Chapter 1", 0}}, {}});
    const QString b = write("part B", {"Part B", "y\nChapter 2\n", {{"Chapter 2", 2}}, {}});
    open({a, b});
    prompts.expect(ScriptedPrompts::Message).containing("contents document for the 2 open documents").answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Input).giving("Contents");
    prompts.expect(ScriptedPrompts::Save).giving(file("contents.pdb"));
    w->actions().insertContentsAction->trigger();

    EXPECT_EQ(w->shownFile(), file("contents.pdb"));
    const pdb::Document contents = readBack(file("contents.pdb"));
    EXPECT_EQ(contents.name, "Contents");
    EXPECT_EQ(contents.text, "Chapter 1\nChapter 2\n");
    ASSERT_EQ(contents.links.size(), 2u);
    EXPECT_EQ(contents.links[0].targetDocument, "Part A");
    EXPECT_EQ(contents.links[0].targetPosition, 0);
    EXPECT_EQ(contents.links[1].targetDocument, "Part B");
    EXPECT_EQ(contents.links[1].targetPosition, 2);
}

TEST_F(NavigationTest, CheckLinksListsTheBrokenOnesFirstAndShowsTheChosenLink) {
    const QString target = write("target", {"Target", "0123456789", {{"Five", 5}}, {}});
    const QString from = write("from", {"From", "good bad gone", {}, {{0, 4, 5, "Target"}, {5, 3, 99, "Target"},
                                                                        {9, 4, 0, "Missing"}}});
    open({target});
    prompts.expect(ScriptedPrompts::Modal).running([](QDialog* d) {
        auto* links = d->findChild<QTreeWidget*>("links");
        EXPECT_EQ(links->topLevelItemCount(), 3);
        EXPECT_TRUE(d->findChild<QLabel*>("summary")->text().startsWith("2 of 3 links are broken."));
        EXPECT_EQ(links->topLevelItem(2)->text(3), "fine");
        links->setCurrentItem(links->topLevelItem(0));
        static_cast<ModalForm*>(d)->cmdOk->click();
        return QDialog::Accepted;
    });
    w->actions().checkLinksAction->trigger();
    EXPECT_EQ(w->shownFile(), from);
    EXPECT_EQ(w->editor()->selStart(), 5);
    EXPECT_EQ(w->editor()->selLength(), 3);
}

// The check reads the folder of every open document once, with the documents there that
// are not open, and an open document whose file has an ending the folder's listing passes over.
TEST_F(NavigationTest, CheckLinksReadsEachFolderOfTheOpenDocumentsOnce) {
    ASSERT_TRUE(QDir().mkpath(file("other")));
    const QString a = write("a", {"A", "to b", {}, {{0, 4, 0, "B"}}});
    const QString b = write("b", {"B", "0123", {{"Zero", 0}}, {}});
    const QString c = write("other/c", {"C", "to a", {}, {{0, 4, 0, "A"}}});
    write("closed", {"Closed", "to c", {}, {{0, 4, 0, "C"}}});
    const QString d = file("other/d.bin");
    ASSERT_TRUE(pdb::writeDocument(QFile::encodeName(d).toStdString(), {"D", "to a", {}, {{0, 4, 0, "A"}}}).ok());
    open({a, b, c, d});
    prompts.expect(ScriptedPrompts::Modal).running([](QDialog* d) {
        auto* links = d->findChild<QTreeWidget*>("links");
        QStringList documents;
        for (int i = 0; i < links->topLevelItemCount(); ++i) documents << links->topLevelItem(i)->text(0);
        documents.sort();
        EXPECT_EQ(documents, (QStringList{"A", "C", "Closed", "D"}));
        return QDialog::Rejected;
    });
    w->actions().checkLinksAction->trigger();
    EXPECT_EQ(prompts.pending(), 0u);
}

class FollowTargetsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        target = write("target", {"Target", "Chapter one\nChapter two\n", {{"Two", 12}}, {}});
        linking = write("linking", {"Linking", "see two, see one", {}, {{0, 7, 12, "Target"}, {9, 7, 0, "Target"}}});
        open({target});
    }
    std::vector<int32_t> targets() {
        std::vector<int32_t> positions;
        for (const pdb::Link& link : readBack(linking).links) positions.push_back(link.targetPosition);
        return positions;
    }
    QString target, linking;
};

TEST_F(FollowTargetsTest, SavingMovesTheLinksOfOtherDocumentsWithTheEditsWhenTheUserSaysYes) {
    w->editor()->setSelStart(0);
    QTest::keyClicks(w->editor(), "The ");
    w->editor()->setSelStart(12 + 4);
    w->editor()->setSelLength(8);  // "Chapter " of the second line goes
    QTest::keyClick(w->editor(), Qt::Key_Delete);
    prompts.expect(ScriptedPrompts::Message).containing("point into \"Target\"").answering(Prompts::Answer::Yes);
    w->actions().saveAction->trigger();
    EXPECT_EQ(targets(), (std::vector<int32_t>{16, 0}));

    // Saved again with no edit since: nothing to ask.
    w->actions().saveAction->trigger();
    EXPECT_EQ(targets(), (std::vector<int32_t>{16, 0}));
}

// A file of the folder that cannot be read stops no save: it is passed over, and only the
// log tells of it.
TEST_F(FollowTargetsTest, AFileThatCannotBeReadIsPassedOverAndLogged) {
    const QString damaged = file("damaged.pdb");
    QFile bytes(damaged);
    ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
    bytes.write("no Palm database");
    bytes.close();
    w->editor()->setSelStart(0);
    QTest::keyClicks(w->editor(), "The ");
    prompts.expect(ScriptedPrompts::Message).containing("Links in 1 other document point into \"Target\"").answering(Prompts::Answer::Yes);
    w->actions().saveAction->trigger();
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(targets(), (std::vector<int32_t>{16, 0}));
    QFile log(file("Error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_NE(lines[0].indexOf("cRuroRAR.DocumentsLinkingTo"), -1) << lines[0].toStdString();
    EXPECT_NE(lines[0].indexOf(damaged), -1) << lines[0].toStdString();
}

// The links of other documents follow only an edit that is on disk: a save that fails
// moves none, and the save that then succeeds moves them once, by every edit since.
TEST_F(FollowTargetsTest, AFailedSaveMovesNoLinkAndTheNextSaveMovesThemOnce) {
    w->editor()->setSelStart(0);
    QTest::keyClicks(w->editor(), "The ");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup);
    prompts.expect(ScriptedPrompts::Message).containing("point into \"Target\"").answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Message).containing("Error Number: \t54");
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(targets(), (std::vector<int32_t>{12, 0}));
    EXPECT_EQ(readBack(target).text, "Chapter one\nChapter two\n");
    EXPECT_TRUE(w->documentChanged());

    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    prompts.expect(ScriptedPrompts::Message).containing("point into \"Target\"").answering(Prompts::Answer::Yes);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(targets(), (std::vector<int32_t>{16, 0}));
    EXPECT_EQ(readBack(target).text, "The Chapter one\nChapter two\n");
}

// A move that fails after the document is written is tried again by the next save, with
// the edits it missed and those made since.
TEST_F(FollowTargetsTest, AFailedMoveOfTheLinksIsTriedAgainByTheNextSave) {
    w->editor()->setSelStart(0);
    QTest::keyClicks(w->editor(), "The ");
    QFile::setPermissions(linking, QFile::ReadOwner | QFile::ReadGroup);
    prompts.expect(ScriptedPrompts::Message).containing("point into \"Target\"").answering(Prompts::Answer::Yes);
    prompts.expect(ScriptedPrompts::Message).containing("Module: \t\tcRuroRAR.DocumentMoveLinkTargets");
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(readBack(target).text, "The Chapter one\nChapter two\n");
    EXPECT_EQ(targets(), (std::vector<int32_t>{12, 0}));
    EXPECT_TRUE(w->documentChanged());  // closing it asks, rather than dropping the edits to follow

    QFile::setPermissions(linking, QFile::ReadOwner | QFile::WriteOwner);
    w->editor()->setSelStart(0);
    QTest::keyClicks(w->editor(), "So ");
    prompts.expect(ScriptedPrompts::Message).containing("point into \"Target\"").answering(Prompts::Answer::Yes);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(targets(), (std::vector<int32_t>{19, 0}));
}

// A folder that cannot be looked through for links is reported; the edits are kept to
// follow, and the save once the folder can be read moves the links.
TEST_F(FollowTargetsTest, AFolderThatCannotBeListedKeepsTheEditsForTheNextSave) {
    const QString folder = QFileInfo(target).absolutePath();
    w->editor()->setSelStart(0);
    QTest::keyClicks(w->editor(), "The ");
    {
        const ListingFault unlistable(QFile::encodeName(folder).constData());
        ASSERT_TRUE(unlistable.armed());
        prompts.expect(ScriptedPrompts::Message).containing("Module: \t\tcRuroRAR.DocumentsLinkingTo");
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    }
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(readBack(target).text, "The Chapter one\nChapter two\n");
    EXPECT_TRUE(w->documentChanged());

    prompts.expect(ScriptedPrompts::Message).containing("point into \"Target\"").answering(Prompts::Answer::Yes);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(targets(), (std::vector<int32_t>{16, 0}));
    EXPECT_FALSE(w->documentChanged());
}

TEST_F(FollowTargetsTest, NoLeavesTheOtherDocumentsAsTheyWere) {
    w->editor()->setSelStart(0);
    QTest::keyClicks(w->editor(), "The ");
    prompts.expect(ScriptedPrompts::Message).containing("point into \"Target\"").answering(Prompts::Answer::No);
    w->actions().saveAction->trigger();
    EXPECT_EQ(targets(), (std::vector<int32_t>{12, 0}));
    EXPECT_EQ(readBack(target).text, "The Chapter one\nChapter two\n");
}

}  // namespace
