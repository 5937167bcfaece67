// Books in the window: File > Import reads a book as a new document with its bookmarks and
// links, File > Export writes the shown document as a book that reads back the same.

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "MainWindowTest.h"
#include "forms/dialogs/frmLoadFile.h"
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

TEST_F(BooksTest, ExportProposesTheSeriesNameOrTheDocumentsBesideTheFiles) {
    const QString a = write("Novel A", {"Novel A", "one", {}, {}});
    const QString b = write("Novel B", {"Novel B", "two", {}, {}});
    open({a, b});
    const QString folder = QFileInfo(a).absolutePath();
    const struct {
        ScriptedPrompts::Answer whole;
        QString proposed;
    } cases[] = {{ScriptedPrompts::Answer::Yes, "Novel"}, {ScriptedPrompts::Answer::No, w->shownDocumentName()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        prompts.expect(ScriptedPrompts::Message).containing("as one book").answering(c.whole);
        prompts.expect(ScriptedPrompts::Save).giving(QString());  // cancelled
        w->actions().exportAction->trigger();
        ASSERT_EQ(prompts.pending(), 0u);
        EXPECT_EQ(prompts.shown().back().fileDialog.initialPath, QDir(folder).filePath(c.proposed));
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

namespace {

// Answers the Load File dialog: `source` cut into "Part" documents of at most 5K in the
// test's folder, with bookmarks by the ready rule `rule` (none when empty).
std::function<int(QDialog*)> loadAnswer(const QString& source, const QString& dir, const QString& rule) {
    return [=](QDialog* d) {
        auto* dialog = qobject_cast<frmLoadFile*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(QDialog::Rejected);
        dialog->txtFile->setText(source);
        dialog->txtDirectory->setText(dir);
        dialog->txtDocName->setText("Part");
        dialog->cmbMaxSize->setCurrentText("5K");
        dialog->cmbBookmarks->setCurrentIndex(std::max(0, dialog->cmbBookmarks->findData(rule)));
        dialog->cmdOk->click();
        return int(QDialog::Accepted);
    };
}

// The bookmarks of every listed document, "caption@position" with the document's name.
QStringList seriesBookmarks(const frmQuillet& w) {
    QStringList all;
    for (int r = 1; r < w.documentsList()->Rows(); ++r)
        for (const pdb::Bookmark& b : readBack(w.documentsList()->TextMatrix(r, 2)).bookmarks)
            all << w.documentsList()->TextMatrix(r, 1) + ":" + QString::fromStdString(b.caption) + "@" +
                       QString::number(b.position);
    return all;
}

TEST_F(BooksTest, LoadFileGivesEachPartTheBookmarksOfItsOwnHeadings) {
    std::string text;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        text += "Chapter " + std::to_string(chapter) + "\n";
        text += std::string(3000, char('a' + chapter)) + "\n";
    }
    QFile source(file("novel.txt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(text.data(), qint64(text.size()));
    source.close();
    QDir().mkpath(file("parts"));
    prompts.expect(ScriptedPrompts::Modal).running(loadAnswer(file("novel.txt"), file("parts") + "/", "chapter"));
    w->actions().loadFileAction->trigger();
    ASSERT_GE(w->documentsList()->Rows(), 3) << "several parts";
    QStringList captions;
    for (int r = 1; r < w->documentsList()->Rows(); ++r) {
        const pdb::Document part = readBack(w->documentsList()->TextMatrix(r, 2));
        for (const pdb::Bookmark& b : part.bookmarks) {
            EXPECT_EQ(part.text.substr(size_t(b.position), b.caption.size()), b.caption) << part.name;
            captions << QString::fromStdString(b.caption);
        }
    }
    EXPECT_EQ(captions, (QStringList{"Chapter 1", "Chapter 2", "Chapter 3"}));
}

TEST_F(BooksTest, LoadFileCutsABookWithItsBookmarksAndLinksAcrossTheParts) {
    QDir().mkpath(file("parts"));
    prompts.expect(ScriptedPrompts::Modal)
        .running(loadAnswer(QStringLiteral(QUILLET_FIXTURES_DIR "/convert/book.md"), file("parts") + "/", ""));
    prompts.expect(ScriptedPrompts::Message).containing("replaced");  // the Greek letters
    w->actions().loadFileAction->trigger();
    ASSERT_GE(w->documentsList()->Rows(), 2);
    EXPECT_TRUE(seriesBookmarks(*w).first().startsWith("Part A:Fixture Notes@0"));
    bool linked = false;
    for (int r = 1; r < w->documentsList()->Rows(); ++r)
        linked |= !readBack(w->documentsList()->TextMatrix(r, 2)).links.empty();
    EXPECT_TRUE(linked);
}

}  // namespace
