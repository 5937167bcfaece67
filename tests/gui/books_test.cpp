// Books in the window: File > Import reads a book as a new document with its bookmarks and
// links, File > Export writes the shown document as a book that reads back the same.

#include "MainWindowTest.h"
#include "convert/book_import.h"
#include "toolkit/RichEditor.h"

namespace {

class BooksTest : public MainWindowTest {
protected:
    // Imports `path`; the user is then told something that contains `told`.
    void importBook(const QString& path, const QString& told) {
        prompts.expect(ScriptedPrompts::Open).givingFiles({path});
        prompts.expect(ScriptedPrompts::Message).containing(told);
        w->actions().importAction->trigger();
    }
};

TEST_F(BooksTest, AnImportedBookIsANewDocumentWithItsHeadingsAndLinksThatExportReadsBack) {
    importBook(QStringLiteral(QUILLET_FIXTURES_DIR "/convert/book.md"), "replaced");  // the Greek letters
    EXPECT_EQ(w->shownFile(), QString());
    EXPECT_TRUE(w->documentChanged());
    const QStringList bookmarks = bookmarkRows(*w->bookmarksPane());
    ASSERT_GE(bookmarks.size(), 3);
    EXPECT_TRUE(bookmarks[0].startsWith("Fixture Notes@0")) << bookmarks[0].toStdString();
    ASSERT_FALSE(w->marks().links().empty());
    for (const pdb::Link& link : w->marks().links()) EXPECT_EQ(link.targetDocument, w->marks().ownName());

    prompts.expect(ScriptedPrompts::Save).giving(file("notes.epub"));
    w->actions().exportAction->trigger();
    auto book = convert::importBook(QFile::encodeName(file("notes.epub")).toStdString(), convert::BookFormat::Epub);
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book->text, w->editor()->ansiText());
    EXPECT_EQ(book->bookmarks, w->marks().bookmarks());
    ASSERT_EQ(book->links.size(), w->marks().links().size());
    for (size_t i = 0; i < book->links.size(); ++i) {
        EXPECT_EQ(book->links[i].offset, w->marks().links()[i].offset);
        EXPECT_EQ(book->links[i].target, w->marks().links()[i].targetPosition);
    }
}

TEST_F(BooksTest, ABrokenBookIsRefusedWithAMessageAndTheWindowStaysAsItWas) {
    const QString plain = write("plain", {"Plain", "some text", {}, {}});
    open({plain});
    importBook(QStringLiteral(QUILLET_FIXTURES_DIR "/convert/not-an-epub.epub"), "not-an-epub.epub");
    EXPECT_EQ(w->shownFile(), plain);
    EXPECT_EQ(w->documentsList()->Rows(), 2);
    EXPECT_EQ(w->editor()->ansiText(), "some text");
}

}  // namespace
