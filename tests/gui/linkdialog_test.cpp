// The Link Setup dialog: the documents and bookmarks it offers, what it preselects, the
// document picked from a file, and how it closes.

#include "GuiTestSupport.h"
#include "InputEvents.h"
#include "core/document.h"
#include "forms/dialogs/frmLink.h"
#include "service/cRuroRAR.h"
#include "toolkit/twips.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Bookmarks = std::vector<pdb::Bookmark>;

// The message shown when OK is pressed with no bookmark chosen. The dialog then stays open.
const char* const kNoBookmark = "Select bookmark from list to link to and try again.";
// Always the last entry of the document list. Choosing it asks for a file.
const char* const kOther = "(Other Document...)";

// "caption@position" for each entry, in list order.
QStringList listed(const QListWidget& list) {
    QStringList entries;
    // The position is kept in the item's UserRole data. A bookmark "B" at position 10 gives
    // "B@10".
    for (int row = 0; row < list.count(); ++row)
        entries << QStringLiteral("%1@%2").arg(list.item(row)->text()).arg(list.item(row)->data(Qt::UserRole).toInt());
    return entries;
}

// Every entry text of the document list, in list order.
QStringList entries(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
    return texts;
}

// The text of the selected bookmark, empty when none is selected.
QString selectedBookmark(const QListWidget& list) {
    const auto selected = list.selectedItems();
    // The list is checked with at most one bookmark selected, so only the first selected item is
    // looked at.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void doubleClick(QListWidget& list, int row) {
    // Clicks once before the double click, so the row under the pointer is current when the double
    // click arrives. In the "double click" case, no row is chosen beforehand.
    const QPoint centre = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
}

class LinkDialogTest : public GuiTest {
protected:
    QString write(const QString& name, const Bookmarks& bookmarks) {
        // For example, write("Zeta", …) saves file("Zeta.pdb") with the given bookmarks, 200
        // characters of text and one link record. Writing the same name again replaces the file.
        const QString path = file(name + ".pdb");
        const pdb::Document doc{name.toStdString(), std::string(200, 'x'), bookmarks, {{0, 4, 0, "Elsewhere"}}};
        // Only an EXPECT: the path is still returned if writing fails, and later reads of it then
        // fail.
        EXPECT_TRUE(pdb::writeDocument(QFile::encodeName(path).toStdString(), doc).ok());
        return path;
    }

    // Reads document names and bookmarks from files for the dialog, through files().
    cRuroRAR service;

    // What the link command names: the document to preselect, the index of the one being
    // edited, the position to preselect.
    struct Call {
        QString currDoc;
        // -1 means no document is being edited, so no bookmarks in memory are merged into any
        // list.
        int currentEntry = -1;
        // -1 means no position is to be preselected.
        qint32 currLink = -1;
    };

    // The dialog as the link commands make it, from documents {name, path} and the
    // bookmarks of the one being edited, reading files through the file service.
    std::unique_ptr<frmLink> open(const Call& call, const std::vector<std::pair<QString, QString>>& documents,
                                  const Bookmarks& inMemory, const QString& linkText = QString()) {
        LinkSetupOffer offer;
        offer.linkText = linkText;
        for (const auto& [name, path] : documents) offer.documents.push_back({name, path});
        offer.editedDocument = call.currentEntry;
        offer.editedBookmarks = inMemory;
        offer.preselectedDocument = call.currDoc;
        offer.preselectedPosition = call.currLink;
        // Each test owns the dialog through the unique_ptr, so it is destroyed at the end of the
        // test even if never shown.
        return std::make_unique<frmLink>(offer, files());
    }

    // Both callables capture this, so they reach the fixture's service. A missing file is
    // therefore reported with that service's messages, such as one naming cRuroRAR.DocumentBM.
    LinkTargetFiles files() {
        return {[this](const QString& path) { return service.DocumentName(path); },
                [this](const QString& path) { return service.DocumentBM(path); }};
    }

    // Checks the last prompt shown was a single-file Open dialog with the document filter, the pdb
    // suffix and no starting path. Its ASSERTs return only from this helper.
    void expectFileDialog() {
        ASSERT_FALSE(prompts.shown().empty());
        const ScriptedPrompts::Shown& shown = prompts.shown().back();
        ASSERT_EQ(shown.kind, ScriptedPrompts::Open);
        EXPECT_EQ(shown.fileDialog.title, "Palm Database Files...");
        EXPECT_EQ(shown.fileDialog.filter, "Palm Database Files (*.pdb; *.prc)|*.pdb; *.prc");
        EXPECT_EQ(shown.fileDialog.defaultSuffix, "pdb");
        EXPECT_EQ(shown.fileDialog.initialPath, "");
        EXPECT_FALSE(shown.several);
    }
};

TEST_F(LinkDialogTest, ControlsSitWhereTheFormPutsThemAndNothingIsChosenYet) {
    // The link text holds HTML tags on purpose: with a plain text format, they must be shown as
    // written.
    const std::unique_ptr<frmLink> shown = open({}, {}, {}, "<b>the linked words</b>");
    frmLink& dialog = *shown;
    EXPECT_EQ(dialog.windowTitle(), "Link Setup...");
    EXPECT_EQ(dialog.size(), QSize(twips::toPixelsX(3690), twips::toPixelsY(5475)));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // For example, the two rules sit at 450 and 465 twips, one 15-twip line over the other. OK
    // spans 1380 to 2415 twips and Cancel starts at 2490, so there is a 75-twip gap between them.
    const struct {
        QWidget* control;
        int left, top, width, height;
    } places[] = {
        {dialog.lblLinkFrom, 60, 120, 3525, 195},    {dialog.ruleShadow, 60, 450, 3540, 15},
        {dialog.ruleHighlight, 60, 465, 3540, 15},   {dialog.lblDocument, 120, 660, 2115, 225},
        {dialog.cmbDocuments, 120, 960, 3405, 315},  {dialog.lblBookmark, 120, 1470, 2115, 225},
        {dialog.lstBookmarks, 120, 1770, 3405, 3180}, {dialog.cmdOk, 1380, 5100, 1035, 315},
        {dialog.cmdCancel, 2490, 5100, 1035, 315},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.control->metaObject()->className());
        EXPECT_EQ(p.control->geometry(), QRect(twips::toPixelsX(p.left), twips::toPixelsY(p.top),
                                               twips::toPixelsX(p.width), twips::toPixelsY(p.height)));
    }

    EXPECT_EQ(dialog.lblLinkFrom->text(), "<b>the linked words</b>");
    EXPECT_TRUE(dialog.lblLinkFrom->font().bold());
    EXPECT_EQ(dialog.lblLinkFrom->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.lblDocument->text(), "Document");
    EXPECT_EQ(dialog.lblBookmark->text(), "Bookmark");
    EXPECT_FALSE(dialog.cmbDocuments->isEditable());
    EXPECT_EQ(dialog.cmdOk->text(), "&OK");
    EXPECT_TRUE(dialog.cmdOk->isDefault());
    EXPECT_EQ(dialog.cmdCancel->text(), "&Cancel");

    // With no documents and nothing preselected, only "(Other Document...)" is listed. Nothing is
    // chosen, so there is no target.
    dialog.show();
    EXPECT_EQ(entries(*dialog.cmbDocuments), QStringList({kOther}));
    EXPECT_EQ(dialog.cmbDocuments->currentIndex(), -1);
    EXPECT_EQ(dialog.lstBookmarks->count(), 0);
    EXPECT_FALSE(dialog.target());
}

// Each entry hands out its own document's name and path, a document never saved an empty
// path (its bookmarks are the ones in memory).
TEST_F(LinkDialogTest, DocumentsAreListedInTheOrderGivenWithTheirPathsAndOtherDocumentLast) {
    const QString zeta = write("Zeta", {{"Z", 1}});
    const QString mid = write("Mid", {{"M", 2}});
    // No name is preselected, and entry 1, "Alpha", is the one being edited. Its empty path means
    // its list comes only from memory, which holds A at 3.
    const std::unique_ptr<frmLink> dialog =
        open({"", 1}, {{"Zeta", zeta}, {"Alpha", ""}, {"Mid", mid}}, {{"A", 3}});
    EXPECT_EQ(entries(*dialog->cmbDocuments), QStringList({"Zeta", "Alpha", "Mid", kOther}));
    EXPECT_EQ(dialog->cmbDocuments->currentIndex(), -1);

    const struct {
        int entry;
        QString name, path;
        qint32 position;
    } targets[] = {{0, "Zeta", zeta, 1}, {1, "Alpha", "", 3}, {2, "Mid", mid, 2}};
    // The same dialog is reused. Each pass chooses an entry, takes its first bookmark and presses
    // OK, then reads the name, path and position handed out.
    for (const auto& t : targets) {
        SCOPED_TRACE(t.entry);
        chooseEntry(*dialog->cmbDocuments, t.entry);
        dialog->lstBookmarks->setCurrentRow(0);
        dialog->cmdOk->click();
        const std::optional<LinkTarget> target = dialog->target();
        ASSERT_TRUE(target);
        EXPECT_EQ(target->document, t.name);
        EXPECT_EQ(target->file, t.path);
        EXPECT_EQ(target->position, t.position);
    }
    // No message and no file dialog appeared, so an empty path is never read as a file.
    EXPECT_TRUE(prompts.shown().empty());
}

// The document being edited lists its saved bookmarks in file order, then the ones in
// memory at a position no listed bookmark has.
TEST_F(LinkDialogTest, CurrentDocumentListsSavedBookmarksThenUnsavedOnesAtNewPositions) {
    const struct Case {
        const char* name;
        Bookmarks saved;
        Bookmarks inMemory;
        QStringList shown;
    } cases[] = {
        {"saved then unsaved", {{"B", 10}, {"A", 0}}, {{"A", 0}, {"B", 10}, {"C", 5}}, {"B@10", "A@0", "C@5"}},
        {"moved is listed twice", {{"A", 0}, {"B", 10}}, {{"A", 0}, {"B", 12}}, {"A@0", "B@10", "B@12"}},
        {"deleted is still listed", {{"A", 0}, {"B", 10}}, {{"A", 0}}, {"A@0", "B@10"}},
        {"renamed keeps the saved caption", {{"A", 0}}, {{"Renamed", 0}}, {"A@0"}},
        {"equal positions once", {{"A", 0}}, {{"X", 0}, {"Y", 7}, {"Z", 7}}, {"A@0", "Y@7"}},
        {"no saved bookmarks", {}, {{"P", 3}, {"Q", 1}}, {"P@3", "Q@1"}},
    };
    // Each pass rewrites both files, so every case reads only its own saved bookmarks.
    for (const Case& c : cases) {
        // In "equal positions once", the saved A@0 takes position 0, so X@0 is dropped. Y@7 is
        // added, and Z@7 is dropped because Y already holds 7. In "renamed", Renamed@0 is dropped
        // because A already holds 0.
        SCOPED_TRACE(c.name);
        const QString other = write("Other", {{"Far", 1}});
        const QString current = write("Current", c.saved);
        // "Current" is preselected at index 1, and it is also the edited entry, so its saved and
        // in-memory bookmarks are merged.
        const std::unique_ptr<frmLink> dialog = open({"Current", 1}, {{"Other", other}, {"Current", current}}, c.inMemory);
        EXPECT_EQ(dialog->cmbDocuments->currentIndex(), 1);
        EXPECT_EQ(listed(*dialog->lstBookmarks), c.shown);
        // No position was named, so no bookmark is selected.
        EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), "");
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(LinkDialogTest, CurrentDocumentNeverSavedListsItsBookmarksInMemoryWithoutAMessage) {
    const QString other = write("Other", {{"Far", 1}, {"Near", 2}});
    // "Other" is preselected and shows only its saved bookmarks. "New Document" is edited and has
    // no path, so choosing it lists Mine@4 from memory without reading any file.
    const std::unique_ptr<frmLink> dialog = open({"Other", 1}, {{"Other", other}, {"New Document", ""}}, {{"Mine", 4}});
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"Far@1", "Near@2"}));

    chooseEntry(*dialog->cmbDocuments, 1);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"Mine@4"}));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(LinkDialogTest, OtherDocumentsListTheirSavedBookmarksOnly) {
    const QString current = write("Current", {{"Saved", 0}});
    const QString other = write("Other", {{"Far", 1}, {"Farther", 9}});
    // Entry 0 is edited. "Other" lists its file only, and "Unsaved elsewhere" has no path and is
    // not edited, so it lists nothing.
    const std::unique_ptr<frmLink> dialog = open(
        {"Current", 0}, {{"Current", current}, {"Other", other}, {"Unsaved elsewhere", ""}}, {{"Unsaved", 5}});
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"Saved@0", "Unsaved@5"}));

    chooseEntry(*dialog->cmbDocuments, 1);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"Far@1", "Farther@9"}));
    chooseEntry(*dialog->cmbDocuments, 2);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList());
    // Going back to the edited entry merges its saved and in-memory bookmarks again.
    chooseEntry(*dialog->cmbDocuments, 0);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"Saved@0", "Unsaved@5"}));
    EXPECT_TRUE(prompts.shown().empty());
}

// A file that cannot be read is reported when its document is chosen, and lists nothing
// saved; the dialog stays usable.
TEST_F(LinkDialogTest, AnOpenDocumentWhoseFileIsGoneIsReportedAndListsItsUnsavedBookmarksOnly) {
    const QString current = write("Current", {{"Saved", 0}});
    const QString other = write("Other", {{"Far", 1}});
    // Nothing is preselected, so no file is read while the dialog opens. The files are removed
    // afterwards, so the reads that fail are the ones made when an entry is chosen.
    const std::unique_ptr<frmLink> dialog = open({"", 0}, {{"Current", current}, {"Other", other}}, {{"Unsaved", 5}});
    ASSERT_TRUE(QFile::remove(current));
    ASSERT_TRUE(QFile::remove(other));

    prompts.expect(ScriptedPrompts::Message).containing("cRuroRAR.DocumentBM");
    chooseEntry(*dialog->cmbDocuments, 1);
    // No expectation is left pending, so the expected message was shown.
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList());

    prompts.expect(ScriptedPrompts::Message).containing("cRuroRAR.DocumentBM");
    // The edited entry still lists its in-memory bookmark after the read of its file fails.
    chooseEntry(*dialog->cmbDocuments, 0);
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"Unsaved@5"}));
}

// Update link names the link's target to start from; the bookmarks in memory belong to the
// document being edited and stay out of the target's list.
TEST_F(LinkDialogTest, UpdateOfALinkIntoAnotherDocumentPreselectsItsTargetAmongItsSavedBookmarks) {
    const QString current = write("Current", {{"Here", 3}});
    const QString target = write("Target", {{"One", 1}, {"Two", 2}});
    // Target is preselected, entry 0 (Current) is edited, and position 2 is to be selected. "Also
    // at two" at 2 belongs to Current, so Target lists only its saved One and Two, and Two gets
    // selected.
    const std::unique_ptr<frmLink> dialog = open({"Target", 0, 2}, {{"Current", current}, {"Target", target}},
                                                 {{"Here", 3}, {"Also at two", 2}, {"Unsaved", 8}});
    EXPECT_EQ(dialog->cmbDocuments->currentIndex(), 1);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"One@1", "Two@2"}));
    EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), "Two");

    // Current merges Here@3 from its file with the memory list. Here@3 is dropped as already
    // listed. Nothing is selected, because position 2 was used up in Target.
    chooseEntry(*dialog->cmbDocuments, 0);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"Here@3", "Also at two@2", "Unsaved@8"}));
    EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), "");
}

// The position to start from is chosen in the first list that has it, and only there.
TEST_F(LinkDialogTest, ThePositionToStartFromIsChosenOnceWhereverItIsFirstFound) {
    const QString a = write("A", {{"A1", 1}, {"A2", 2}});
    const QString b = write("B", {{"B2", 2}, {"B7", 7}});
    // With position 2, A2 is selected at once, and B2 at 2 is not selected later. With 7, A has no
    // match, so B7 is selected when B is chosen. Returning to A selects nothing in every case.
    const struct Case {
        const char* name;
        qint32 currLink;
        QString firstSelected;
        QString nextSelected;
        QString backSelected;
    } cases[] = {
        {"found at once is used up", 2, "A2", "", ""},
        {"not found waits for the next document", 7, "", "B7", ""},
        {"none", -1, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No entry is edited, so neither list gains bookmarks from memory.
        const std::unique_ptr<frmLink> dialog = open({"A", -1, c.currLink}, {{"A", a}, {"B", b}}, {});
        EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), c.firstSelected);
        chooseEntry(*dialog->cmbDocuments, 1);
        EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), c.nextSelected);
        chooseEntry(*dialog->cmbDocuments, 0);
        EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), c.backSelected);
    }
}

TEST_F(LinkDialogTest, PreselectionTakesTheFirstDocumentOfTheNameAndOnlyAnExactName) {
    const QString first = write("First", {{"In first", 1}});
    const QString second = write("Second", {{"In second", 1}});
    const struct Case {
        const char* currDoc;
        int chosen;
    } cases[] = {{"Same", 0}, {"same", -1}, {"Same ", -1}, {"", -1}, {kOther, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currDoc);
        const std::unique_ptr<frmLink> dialog = open({c.currDoc, -1, 1}, {{"Same", first}, {"Same", second}}, {});
        EXPECT_EQ(dialog->cmbDocuments->currentIndex(), c.chosen);
        EXPECT_EQ(listed(*dialog->lstBookmarks), c.chosen < 0 ? QStringList() : QStringList({"In first@1"}));
    }
    EXPECT_TRUE(prompts.shown().empty());
}

// A document picked from a file comes in just before "(Other Document...)" and becomes the
// chosen one; each pick adds an entry, even of a name listed already.
TEST_F(LinkDialogTest, OtherDocumentFromAFileIsAddedBeforeItAndChosen) {
    const QString current = write("Current", {{"Here", 3}});
    const QString picked = write("Picked", {{"P1", 1}, {"P2", 20}});
    // Position 20 is to be selected. Current holds Here@3 and Unsaved@8, so the position is still
    // unused when a file is picked.
    const std::unique_ptr<frmLink> dialog = open({"Current", 0, 20}, {{"Current", current}}, {{"Unsaved", 8}});

    prompts.expect(ScriptedPrompts::Open).givingFiles({picked});
    // Index 1 is "(Other Document...)". The picked document is inserted before it and chosen, and
    // P2@20 is selected because position 20 was still waiting.
    chooseEntry(*dialog->cmbDocuments, 1);
    expectFileDialog();
    EXPECT_EQ(entries(*dialog->cmbDocuments), QStringList({"Current", "Picked", kOther}));
    EXPECT_EQ(dialog->cmbDocuments->currentIndex(), 1);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"P1@1", "P2@20"}));
    EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), "P2");

    prompts.expect(ScriptedPrompts::Open).givingFiles({picked});
    // "(Other Document...)" is now at index 2. A second pick of the same file adds another
    // "Picked" entry. Nothing is selected, because position 20 was used up by the first pick.
    chooseEntry(*dialog->cmbDocuments, 2);
    EXPECT_EQ(entries(*dialog->cmbDocuments), QStringList({"Current", "Picked", "Picked", kOther}));
    EXPECT_EQ(dialog->cmbDocuments->currentIndex(), 2);
    EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"P1@1", "P2@20"}));
    EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), "");

    dialog->lstBookmarks->setCurrentRow(0);
    dialog->show();
    dialog->cmdOk->click();
    // Closing with a bookmark chosen leaves Cancel false. The target names the picked document,
    // its path and P1's position.
    EXPECT_FALSE(dialog->Cancel);
    const std::optional<LinkTarget> target = dialog->target();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->document, "Picked");
    EXPECT_EQ(target->file, picked);
    EXPECT_EQ(target->position, 1);
}

// No document comes of a cancelled file dialog or a file that is no document: the entry
// of the document listed before is chosen again, its list and chosen bookmark as they were,
// and "(Other Document...)" can be chosen again, asking for a file again.
TEST_F(LinkDialogTest, OtherDocumentThatGivesNoDocumentGoesBackToTheDocumentListedBefore) {
    const QString current = write("Current", {{"Here", 3}, {"There", 9}});
    const QString picked = write("Picked", {{"P1", 1}});
    // A text file under a .pdb name gives a file that opens but is no document. QFile::copy
    // refuses to overwrite, so the check only confirms the file exists.
    QFile::copy(QStringLiteral(QUILLET_FIXTURES_DIR "/sample.txt"), file("plain.pdb"));
    ASSERT_TRUE(QFile::exists(file("plain.pdb")));
    const struct Case {
        const char* name;
        // Registers the prompts that choosing "(Other Document...)" must show. An Open expectation
        // with no files means the file dialog is cancelled.
        std::function<void(ScriptedPrompts&)> answer;
    } cases[] = {
        {"cancelled", [](ScriptedPrompts& p) { p.expect(ScriptedPrompts::Open); }},
        {"no document",
         [this](ScriptedPrompts& p) {
             p.expect(ScriptedPrompts::Open).givingFiles({file("plain.pdb")});
             p.expect(ScriptedPrompts::Message).exactly("This is not a recognized document file.");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<frmLink> dialog = open({"Current", 0}, {{"Current", current}}, {});
        // Row 1, "There", is chosen before the failed pick, so the check afterwards can show the
        // choice survived.
        dialog->lstBookmarks->setCurrentRow(1);
        dialog->show();

        c.answer(prompts);
        chooseEntry(*dialog->cmbDocuments, 1);
        EXPECT_EQ(prompts.pending(), 0u);
        // "(Other Document...)" is listed once still, nothing was added, and Current is chosen
        // again with its list and selection unchanged.
        EXPECT_EQ(entries(*dialog->cmbDocuments), QStringList({"Current", kOther}));
        EXPECT_EQ(dialog->cmbDocuments->currentIndex(), 0);
        EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"Here@3", "There@9"}));
        EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), "There");

        // "(Other Document...)" is still at index 1 and still asks for a file when chosen.
        prompts.expect(ScriptedPrompts::Open).givingFiles({picked});
        chooseEntry(*dialog->cmbDocuments, 1);
        EXPECT_EQ(prompts.pending(), 0u) << "the file dialog is asked again";
        EXPECT_EQ(dialog->cmbDocuments->currentText(), "Picked");
        EXPECT_EQ(listed(*dialog->lstBookmarks), QStringList({"P1@1"}));
    }
}

// With no document listed yet, nothing comes of "(Other Document...)" but the choice as
// it was: none, and nothing to link to.
TEST_F(LinkDialogTest, OtherDocumentThatGivesNoDocumentLeavesNothingChosenWhenNothingWas) {
    const QString current = write("Current", {{"Here", 3}});
    // Nothing is preselected, so a cancelled pick must leave index -1 and an empty list.
    const std::unique_ptr<frmLink> dialog = open({"", 0}, {{"Current", current}}, {});
    dialog->show();
    prompts.expect(ScriptedPrompts::Open);
    chooseEntry(*dialog->cmbDocuments, 1);
    EXPECT_EQ(dialog->cmbDocuments->currentIndex(), -1);
    EXPECT_EQ(dialog->lstBookmarks->count(), 0);

    // With no bookmark chosen, OK shows the message and leaves the dialog open with no target.
    prompts.expect(ScriptedPrompts::Message).exactly(kNoBookmark);
    dialog->cmdOk->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->target());
}

// Choosing the entry that is chosen already keeps its list and the bookmark chosen there.
TEST_F(LinkDialogTest, ChoosingTheDocumentShownAgainKeepsTheChosenBookmark) {
    const QString current = write("Current", {{"Here", 3}, {"There", 9}});
    const std::unique_ptr<frmLink> dialog = open({"Current", 0}, {{"Current", current}}, {});
    // Entry 0 is already chosen. Choosing it again must not rebuild the list, or "There" would
    // lose its selection.
    dialog->lstBookmarks->setCurrentRow(1);
    chooseEntry(*dialog->cmbDocuments, 0);
    EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), "There");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(LinkDialogTest, ClosesWithABookmarkChosenAndOtherwiseAsksOrCancels) {
    const QString current = write("Current", {{"Start", 0}, {"Middle", 50}});
    const struct Case {
        const char* name;
        int selectRow;    // -1 for none
        std::function<void(frmLink&)> close;
        bool message;
        bool stillOpen;
        bool cancel;
    } cases[] = {
        {"OK with a bookmark", 1, [](frmLink& d) { d.cmdOk->click(); }, false, false, false},
        {"OK without a bookmark", -1, [](frmLink& d) { d.cmdOk->click(); }, true, true, true},
        {"Enter with a bookmark", 1,
         [](frmLink& d) { QTest::keyClick(d.lstBookmarks, Qt::Key_Return); }, false, false, false},
        {"double click", -1, [](frmLink& d) { doubleClick(*d.lstBookmarks, 1); }, false, false, false},
        {"Cancel with a bookmark", 1, [](frmLink& d) { d.cmdCancel->click(); }, false, false, true},
        {"close box", 1, [](frmLink& d) { d.close(); }, false, false, true},
        {"Escape", 1, [](frmLink& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<frmLink> shown = open({"Current", 0}, {{"Current", current}}, {});
        frmLink& dialog = *shown;
        dialog.show();
        // The dialog must be exposed before key clicks, closing and double clicks reach it as they
        // would on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (c.selectRow >= 0) dialog.lstBookmarks->setCurrentRow(c.selectRow);
        // The message is expected before closing is tried, so that it is answered when shown.
        if (c.message) prompts.expect(ScriptedPrompts::Message).exactly(kNoBookmark);

        c.close(dialog);
        EXPECT_EQ(prompts.pending(), 0u);
        if (c.message) {
            // The message's title is "Quillet", with the information icon.
            EXPECT_EQ(prompts.shown().back().title, "Quillet");
            EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Information);
        }
        EXPECT_EQ(dialog.isVisible(), c.stillOpen);
        EXPECT_EQ(dialog.Cancel, c.cancel);
        const std::optional<LinkTarget> target = dialog.target();
        // A target exists exactly when the dialog was not cancelled. It is then Middle in Current
        // at position 50.
        EXPECT_EQ(bool(target), !c.cancel);
        if (target) {
            EXPECT_EQ(target->document, "Current");
            EXPECT_EQ(target->file, current);
            EXPECT_EQ(target->position, 50);
        }
    }
}

// With no bookmark chosen, tabbing into the list or the first Down chooses the first
// bookmark, a lone one too; a click gives the focus and chooses nothing, and once one is
// chosen Down moves on as usual.
TEST_F(LinkDialogTest, TheKeysChooseTheFirstBookmark) {
    const QString one = write("One", {{"Only", 5}});
    const QString two = write("Two", {{"First", 1}, {"Second", 9}});
    // Sends a synthetic FocusIn with the given reason straight to the list, without moving the
    // application's focus. The dialog reacts to the reason alone.
    auto focusIn = [](Qt::FocusReason reason) {
        return [reason](QListWidget& list) {
            QFocusEvent in(QEvent::FocusIn, reason);
            QApplication::sendEvent(&list, &in);
        };
    };
    // A lone bookmark stays chosen on a second Down. With two bookmarks, Tab chooses First and a
    // Down after it moves to Second.
    auto down = [](QListWidget& list) { sendKey(&list, Qt::Key_Down); };
    const struct Case {
        const char* name;
        QString path;
        std::vector<std::function<void(QListWidget&)>> keys;
        QString chosen;
    } cases[] = {
        {"Tab into a lone bookmark", one, {focusIn(Qt::TabFocusReason)}, "Only"},
        {"Down on a lone bookmark", one, {down}, "Only"},
        {"Down twice on a lone bookmark", one, {down, down}, "Only"},
        {"Shift+Tab into two", two, {focusIn(Qt::BacktabFocusReason)}, "First"},
        {"Down on two", two, {down}, "First"},
        {"Tab, then Down", two, {focusIn(Qt::TabFocusReason), down}, "Second"},
        {"a click's focus", two, {focusIn(Qt::MouseFocusReason)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preselected name is the file's base name. For example, ".../Two.pdb" gives "Two",
        // which matches the entry, so the list is filled at once.
        const QString name = QFileInfo(c.path).baseName();
        const std::unique_ptr<frmLink> dialog = open({name, 0}, {{name, c.path}}, {});
        dialog->show();
        for (const auto& key : c.keys) key(*dialog->lstBookmarks);
        EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), c.chosen);
    }
}

// By keys alone in the shown dialog: Tab from the document list into the bookmarks chooses
// the first, Down the next, Enter closes with it.
TEST_F(LinkDialogTest, ChosenByKeysAloneFromTheDocumentList) {
    const QString current = write("Current", {{"Start", 0}, {"Middle", 50}});
    const std::unique_ptr<frmLink> dialog = open({"Current", 0}, {{"Current", current}}, {});
    dialog->show();
    // Real Tab handling needs the window to be active, so this waits for activation before moving
    // focus.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->cmbDocuments->setFocus(Qt::OtherFocusReason);
    // Tab goes from the document list to the bookmark list, and that focus change chooses Start.
    // Down then moves to Middle, and Return closes with position 50.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog->lstBookmarks);
    EXPECT_EQ(selectedBookmark(*dialog->lstBookmarks), "Start");
    QTest::keyClick(dialog->lstBookmarks, Qt::Key_Down);
    QTest::keyClick(dialog->lstBookmarks, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    const std::optional<LinkTarget> target = dialog->target();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->position, 50);
}

TEST_F(LinkDialogTest, ShownModallyThroughPromptsAndReadAfterwards) {
    const QString current = write("Current", {{"Start", 0}});
    // Start@0 comes from the file and Later@30 from memory, so row 1 is Later.
    const std::unique_ptr<frmLink> dialog = open({"Current", 0}, {{"Current", current}}, {{"Later", 30}});
    prompts.expect(ScriptedPrompts::Modal).exactly("Link Setup...").running([](QDialog* shown) {
        auto* d = static_cast<frmLink*>(shown);
        d->lstBookmarks->setCurrentRow(1);
        d->cmdOk->click();
        return d->result();
    });
    // The target is read after the modal run has returned, so the choice outlives the dialog's
    // closing.
    EXPECT_EQ(Prompts::get().showModal(dialog.get()), QDialog::Accepted);
    const std::optional<LinkTarget> target = dialog->target();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->document, "Current");
    EXPECT_EQ(target->file, current);
    EXPECT_EQ(target->position, 30);
}

}  // namespace
