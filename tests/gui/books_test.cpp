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
#include "convert/zip_archive.h"
#include "service/cRuroRAR.h"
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

// Imports the fixture book.md as an unsaved new document, exports it as EPUB, and reads that file
// back with convert::importBook rather than through the window. The comparison therefore checks
// what the file holds: the same text, the same bookmarks, and each link's offset and target
// position in the same order.
TEST_F(BooksTest, AnImportedBookIsANewDocumentWithItsHeadingsAndLinksThatExportReadsBack) {
    importBook(QStringLiteral(QUILLET_FIXTURES_DIR "/convert/book.md"), "replaced");  // the Greek letters
    // An imported book is not tied to any file yet, so no file is shown while the document still
    // counts as changed and must be saved to keep it.
    EXPECT_EQ(w->shownFile(), QString());
    EXPECT_TRUE(w->documentChanged());
    const QStringList bookmarks = bookmarkRows(*w->bookmarksPane());
    ASSERT_GE(bookmarks.size(), 3);
    EXPECT_TRUE(bookmarks[0].startsWith("Fixture Notes@0")) << bookmarks[0].toStdString();
    ASSERT_FALSE(w->marks().links().empty());
    // Each link of the imported book points into the book itself, so its target document is the
    // document's own name.
    for (const pdb::Link& link : w->marks().links()) EXPECT_EQ(link.targetDocument, w->marks().ownName());

    prompts.expect(ScriptedPrompts::Save).giving(file("notes.epub"));
    w->actions().exportAction->trigger();
    // The path goes through QFile::encodeName so the importer gets the name in the file system's
    // encoding.
    auto book = convert::importBook(QFile::encodeName(file("notes.epub")).toStdString(), convert::BookFormat::Epub);
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book->text, w->editor()->ansiText());
    EXPECT_EQ(book->bookmarks, w->marks().bookmarks());
    ASSERT_EQ(book->links.size(), w->marks().links().size());
    // Links are compared index by index, so export must keep their order; the book's `target`
    // matches the window's `targetPosition`.
    for (size_t i = 0; i < book->links.size(); ++i) {
        EXPECT_EQ(book->links[i].offset, w->marks().links()[i].offset);
        EXPECT_EQ(book->links[i].target, w->marks().links()[i].targetPosition);
    }
}

// An EPUB 2 book whose package files write every element with a prefix imports as the
// same book written with default namespaces.
TEST_F(BooksTest, APrefixedPackageImportsAsTheSameBook) {
    // Holds the text and marks of each import: index 0 for the book with default namespaces, index
    // 1 for the prefixed one.
    std::vector<std::pair<std::string, pdb::MarkModel>> imported;
    for (const char* name : {"book-ncx.epub", "book-prefixed.epub"}) {
        SCOPED_TRACE(name);
        // Each book gets a fresh window, so the second import cannot find or reuse the document of
        // the first.
        showNewWindow();
        importBook(QStringLiteral(QUILLET_FIXTURES_DIR "/convert/") + name, "replaced");  // Greek and Japanese
        // Both queued prompts must have been answered, the Open dialog and the message, before the
        // results are compared.
        ASSERT_EQ(prompts.pending(), 0u);
        imported.push_back({w->editor()->ansiText(), w->marks()});
    }
    EXPECT_EQ(imported[1].first, imported[0].first);
    EXPECT_EQ(imported[1].second.bookmarks(), imported[0].second.bookmarks());
    EXPECT_EQ(imported[1].second.links(), imported[0].second.links());
    // The fixed counts of 4 bookmarks and 6 links make sure the two imports read real content and
    // did not just agree on nothing.
    EXPECT_EQ(imported[1].second.bookmarks().size(), 4u);
    EXPECT_EQ(imported[1].second.links().size(), 6u);
}

// Import reads behind a progress dialog; its Cancel leaves the window as it was, and
// the next Import reads the book.
TEST_F(BooksTest, ImportCancelledAtItsProgressOpensNothingAndTheNextImportReads) {
    const QString book = QStringLiteral(QUILLET_FIXTURES_DIR "/convert/book-ncx.epub");
    // Only the Open answer is queued and the progress is scripted to cancel. No
    // replaced-characters message is expected, so that message must not be shown either.
    prompts.cancelProgressAfter(1);
    prompts.expect(ScriptedPrompts::Open).givingFiles({book});
    w->actions().importAction->trigger();
    EXPECT_EQ(prompts.pending(), 0u);
    // Exactly one progress dialog is recorded; it offered Cancel and was closed by the time the
    // action returned.
    ASSERT_EQ(prompts.progresses().size(), 1u);
    EXPECT_TRUE(prompts.progresses().front().cancellable);
    EXPECT_FALSE(prompts.progresses().front().open);
    EXPECT_EQ(w->shownDocumentName(), QString());
    EXPECT_FALSE(w->documentChanged());
    // Row 1 is the first document row of the list, since all loops over it start at 1; an empty
    // name there means nothing was listed.
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 1), QString());

    // The same book imported again without cancelling, showing that the cancelled run left nothing
    // that blocks the next import.
    importBook(book, "replaced");
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_FALSE(w->shownDocumentName().isEmpty());
    EXPECT_FALSE(w->editor()->ansiText().empty());
}

// With two documents open, Export asks whether to write them as one book. Yes proposes "Novel", No
// proposes the shown document's name, both in the folder of the files and without a suffix. The
// Save dialog is answered with an empty path, which cancels it, so the loop can repeat with
// nothing written.
TEST_F(BooksTest, ExportProposesTheSeriesNameOrTheDocumentsBesideTheFiles) {
    // The braced document is name, text, bookmarks and links, the field order pdb documents use
    // throughout these tests.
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
        // The Save dialog was the last prompt shown, so its initial path is the proposal.
        EXPECT_EQ(prompts.shown().back().fileDialog.initialPath, QDir(folder).filePath(c.proposed));
    }
}

// The file type chosen in Export's dialog writes that type, its suffix added to a name
// without one.
TEST_F(BooksTest, ExportWritesTheChosenFileTypeUnderItsSuffix) {
    // A single document with one bookmark, "Top", at offset 0.
    open({write("notes", {"Notes", "Some notes.", {{"Top", 0}}, {}})});
    const struct {
        const char* filter;
        const char* written;
        const char* startsWith;
    } cases[] = {{"HTML Page (*.html)", "notes.html", "<!DOCTYPE html>"}, {"EPUB Book (*.epub)", "notes.epub", "PK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // The name is given without a suffix; the chosen filter decides both the type written and
        // the suffix added.
        prompts.expect(ScriptedPrompts::Save).giving(file("notes")).choosingFilter(c.filter);
        w->actions().exportAction->trigger();
        ASSERT_EQ(prompts.pending(), 0u);
        // No file is left under the bare name without a suffix.
        EXPECT_FALSE(QFileInfo::exists(file("notes")));
        QFile written(file(c.written));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith(c.startsWith));
    }
}

// Export names each link it cannot carry, with its document, offset and text, and why.
TEST_F(BooksTest, ExportNamesEachLinkItCannotCarryAndWhy) {
    // The text "See the far end, or Beta." is 25 characters long. The link at 4, length 11, covers
    // "the far end" but targets offset 4000 in "Alpha", past that end. The link at 20, length 4,
    // covers "Beta" and targets a document that is not exported. Both are reported in the message
    // below.
    open({write("alpha", {"Alpha", "See the far end, or Beta.", {}, {{4, 11, 4000, "Alpha"}, {20, 4, 0, "Beta"}}})});
    prompts.expect(ScriptedPrompts::Save).giving(file("alpha.epub"));
    // Each entry gives the source document, the link's offset, its text and the reason, with CRLF
    // line breaks.
    prompts.expect(ScriptedPrompts::Message)
        .exactly("2 links could not be carried into the book and were written as plain text:\r\n\r\n"
                 "- \"Alpha\" at 4, \"the far end\": its target lies past the end of the text of its document "
                 "(\"Alpha\" at 4000).\r\n"
                 "- \"Alpha\" at 20, \"Beta\": its target document \"Beta\" was not exported.");
    w->actions().exportAction->trigger();
    ASSERT_EQ(prompts.pending(), 0u);
    // An information icon, because the export still went through with the two links written as
    // plain text.
    EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Information);
    EXPECT_TRUE(QFileInfo::exists(file("alpha.epub")));
}

// Lowers the longest text the window takes while it lives.
class TextLimit {
public:
    // Saves the process-wide MaxTextLength before lowering it, so the destructor can put it back
    // and later tests see the usual limit.
    explicit TextLimit(int characters) : m_was(cRuroRAR::MaxTextLength) { cRuroRAR::MaxTextLength = characters; }
    ~TextLimit() { cRuroRAR::MaxTextLength = m_was; }
    // Copying is deleted, so exactly one object restores the saved limit.
    TextLimit(const TextLimit&) = delete;
    TextLimit& operator=(const TextLimit&) = delete;

private:
    // The limit that was in force before this object lowered it.
    int m_was;
};

// A book too long for one document is not imported: the user is asked whether to cut it
// into a series instead, and logged. Yes opens Load File with the book as its file, and
// the parts it makes are listed beside the shown document; No leaves the window as it was.
TEST_F(BooksTest, ABookTooLongForOneDocumentOffersLoadFileInstead) {
    // With the limit at 4096 characters, a book of at least 10000 characters is more than twice
    // too long for one document.
    TextLimit limit(4096);
    std::string text = "# Long Tale\n\n";
    while (text.size() < 10000) text += "A line of the long tale, and another.\n\n";
    // The name contains a space, and it is quoted back unchanged in the question.
    QFile book(file("long tale.md"));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write(text.data(), qint64(text.size()));
    book.close();
    // A plain document is shown first, so the test can check that it is still shown whatever the
    // answer.
    const QString plain = write("plain", {"Plain", "some text", {}, {}});
    QDir().mkpath(file("parts"));
    // No runs first, then Yes, each in a fresh window that shows only the plain document.
    for (const Prompts::Answer answer : {Prompts::Answer::No, Prompts::Answer::Yes}) {
        SCOPED_TRACE(answer == Prompts::Answer::Yes ? "Yes" : "No");
        showNewWindow();
        open({plain});
        // Error.log is removed so the check at the end sees only what this run logged.
        QFile::remove(file("Error.log"));
        prompts.expect(ScriptedPrompts::Open).givingFiles({file("long tale.md")});
        prompts.expect(ScriptedPrompts::Message)
            .exactly("The book \"long tale.md\" is too long for one document. Cut it into a series of documents "
                     "with Load File?")
            .answering(answer);
        // Only a Yes answer opens Load File. The handler checks that the dialog came preset with
        // the book, then sends three 5K parts named "Tale" into parts/.
        if (answer == Prompts::Answer::Yes)
            prompts.expect(ScriptedPrompts::Modal).exactly("Load File").running([&](QDialog* d) {
                auto* dialog = qobject_cast<frmLoadFile*>(d);
                EXPECT_EQ(dialog->txtFile->text(), file("long tale.md"));
                dialog->txtDirectory->setText(file("parts/"));
                dialog->txtDocName->setText("Tale");
                dialog->cmbMaxSize->setCurrentText("5K");
                dialog->cmdOk->click();
                return int(QDialog::Accepted);
            });
        w->actions().importAction->trigger();

        EXPECT_EQ(prompts.pending(), 0u);
        // On Yes the Load File modal is shown after the question, so the question is second to
        // last; on No it is the last prompt.
        const ScriptedPrompts::Shown& question = prompts.shown()[prompts.shown().size() - (answer == Prompts::Answer::Yes ? 2 : 1)];
        EXPECT_EQ(question.icon, Prompts::Icon::Question);
        EXPECT_EQ(question.buttons, Prompts::Buttons::YesNo);
        // Either way the plain document stays shown and unchanged; the parts made on Yes are only
        // listed.
        EXPECT_EQ(w->shownFile(), plain);
        EXPECT_EQ(w->editor()->ansiText(), "some text");
        EXPECT_FALSE(w->documentChanged());
        QStringList listed;
        // Column 1 holds each listed document's name.
        for (int r = 1; r < w->documentsList()->Rows(); ++r) listed << w->documentsList()->TextMatrix(r, 1);
        EXPECT_EQ(listed, answer == Prompts::Answer::Yes ? QStringList({"Plain", "Tale A", "Tale B", "Tale C"})
                                                         : QStringList({"Plain"}));
        QFile log(file("Error.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        // Both answers log the refusal under the BookRead module.
        EXPECT_TRUE(log.readAll().contains("cRuroRAR.BookRead"));
    }
}

// A file that is not a valid EPUB is refused with a message naming the file. The list keeps its
// two rows (the header and "Plain"), and the shown text is unchanged.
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
    // The lambda captures its arguments by value, so it stays valid after loadAnswer returns and
    // runs later, when the modal opens.
    return [=](QDialog* d) {
        auto* dialog = qobject_cast<frmLoadFile*>(d);
        EXPECT_NE(dialog, nullptr);
        // When the modal is not a Load File dialog, the test fails and the dialog is rejected, so
        // no null pointer is touched.
        if (!dialog) return int(QDialog::Rejected);
        dialog->txtFile->setText(source);
        dialog->txtDirectory->setText(dir);
        dialog->txtDocName->setText("Part");
        dialog->cmbMaxSize->setCurrentText("5K");
        // findData gives -1 when no entry carries `rule`; std::max turns that into index 0.
        dialog->cmbBookmarks->setCurrentIndex(std::max(0, dialog->cmbBookmarks->findData(rule)));
        dialog->cmdOk->click();
        return int(QDialog::Accepted);
    };
}

// The bookmarks of every listed document, "caption@position" with the document's name.
QStringList seriesBookmarks(const frmQuillet& w) {
    // Column 2 gives what readBack reads each part from. An entry looks like "Part A:Fixture
    // Notes@0".
    QStringList all;
    for (int r = 1; r < w.documentsList()->Rows(); ++r)
        for (const pdb::Bookmark& b : readBack(w.documentsList()->TextMatrix(r, 2)).bookmarks)
            all << w.documentsList()->TextMatrix(r, 1) + ":" + QString::fromStdString(b.caption) + "@" +
                       QString::number(b.position);
    return all;
}

// A book whose spine names a page it lacks, whether Import or Load File reads it: a
// warning that says why, logged; nothing in the window is lost.
TEST_F(BooksTest, ARefusedBookIsAWarningThatSaysWhyAndIsLogged) {
    // A minimal EPUB 2: the container points at package.opf, whose manifest and spine name
    // one.xhtml and two.xhtml. The archive built below holds only one.xhtml.
    const std::string container =
        "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
        "<rootfiles><rootfile full-path=\"package.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
        "</container>";
    const std::string package =
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\"><manifest>"
        "<item id=\"one\" href=\"one.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"two\" href=\"two.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
        "<spine><itemref idref=\"one\"/><itemref idref=\"two\"/></spine></package>";
    // The mimetype entry comes first, as the EPUB container expects.
    const pdb::Result<pdb::Bytes> epub = convert::buildZip({{"mimetype", "application/epub+zip", false},
                                                            {"META-INF/container.xml", container},
                                                            {"package.opf", package},
                                                            {"one.xhtml", "<p>One</p>"}});
    ASSERT_TRUE(epub);
    const QString book = file("gap.epub");
    QFile out(book);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(epub->data()), qint64(epub->size()));
    out.close();
    // The message quotes the path with native separators and gives the reason after a blank CRLF
    // line.
    const QString told = "The book \"" + QDir::toNativeSeparators(book) +
                         "\" cannot be read.\r\n\r\nThe book lacks the page \"two.xhtml\" that its spine names.";

    const QString plain = write("plain", {"Plain", "some text", {}, {}});
    open({plain});
    const struct {
        const char* command;
        const char* module;
    } cases[] = {{"Import", "cRuroRAR.BookRead"}, {"Load File", "cRuroRAR.DocumentLoad"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QFile::remove(file("Error.log"));
        // Comparing with std::string compares the text, not the pointers.
        if (c.module == std::string("cRuroRAR.BookRead")) {
            prompts.expect(ScriptedPrompts::Open).givingFiles({book});
        } else {
            // Load File gets the book as its source, the test folder as its output and no bookmark
            // rule.
            prompts.expect(ScriptedPrompts::Modal).running(loadAnswer(book, file(""), QString()));
        }
        prompts.expect(ScriptedPrompts::Message).exactly(told);
        (c.module == std::string("cRuroRAR.BookRead") ? w->actions().importAction : w->actions().loadFileAction)
            ->trigger();
        ASSERT_EQ(prompts.pending(), 0u);
        // A refusal is a warning with the program's title, unlike the information message export
        // shows.
        EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Exclamation);
        EXPECT_EQ(prompts.shown().back().title, "Quillet");
        EXPECT_EQ(w->documentsList()->Rows(), 2);
        EXPECT_EQ(w->shownFile(), plain);
        EXPECT_EQ(w->editor()->ansiText(), "some text");
        QFile log(file("Error.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        // The log line's fields are tab separated: a number, the reason, then the module that
        // refused the book.
        EXPECT_TRUE(logged.contains(QStringLiteral("\t1003\tThe book lacks the page \"two.xhtml\" that its spine names.\t") +
                                    c.module))
            << logged.toStdString();
    }
}

// Three chapters, each a "Chapter n" line followed by 3000 letters, give about 9000 characters, so
// 5K parts split them across several parts. With the "chapter" rule, each heading must become a
// bookmark in the part that holds it, at an offset counted from that part's start.
TEST_F(BooksTest, LoadFileGivesEachPartTheBookmarksOfItsOwnHeadings) {
    std::string text;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        text += "Chapter " + std::to_string(chapter) + "\n";
        // char('a' + chapter) gives 'b', 'c' and 'd', a different letter for each chapter.
        text += std::string(3000, char('a' + chapter)) + "\n";
    }
    QFile source(file("novel.txt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(text.data(), qint64(text.size()));
    source.close();
    QDir().mkpath(file("parts"));
    prompts.expect(ScriptedPrompts::Modal).running(loadAnswer(file("novel.txt"), file("parts") + "/", "chapter"));
    w->actions().loadFileAction->trigger();
    // At least three rows means the header plus two or more parts.
    ASSERT_GE(w->documentsList()->Rows(), 3) << "several parts";
    QStringList captions;
    for (int r = 1; r < w->documentsList()->Rows(); ++r) {
        const pdb::Document part = readBack(w->documentsList()->TextMatrix(r, 2));
        for (const pdb::Bookmark& b : part.bookmarks) {
            // The caption must be found at the bookmark's own position in its part's text, so
            // bookmark positions are local to each part.
            EXPECT_EQ(part.text.substr(size_t(b.position), b.caption.size()), b.caption) << part.name;
            captions << QString::fromStdString(b.caption);
        }
    }
    EXPECT_EQ(captions, (QStringList{"Chapter 1", "Chapter 2", "Chapter 3"}));
}

// Cuts book.md into parts with Load File and no rule. The book's own headings still bookmark the
// first part at 0, and at least one part keeps links.
TEST_F(BooksTest, LoadFileCutsABookWithItsBookmarksAndLinksAcrossTheParts) {
    QDir().mkpath(file("parts"));
    prompts.expect(ScriptedPrompts::Modal)
        .running(loadAnswer(QStringLiteral(QUILLET_FIXTURES_DIR "/convert/book.md"), file("parts") + "/", ""));
    // Load File tells the user about replaced characters just as Import does.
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
