// The links pane: New, Update and Delete link with the Link Setup dialog, the Link menu's
// enabling, showing a link's own text, and bookmarks and links kept through a save.

#include <QHeaderView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <functional>

#include "GridMarker.h"
#include "InputEvents.h"
#include "MainWindowTest.h"
#include "forms/dialogs/frmLink.h"
#include "toolkit/AnsiText.h"
#include "toolkit/RichEditor.h"

namespace {

// Alpha's text holds a CR LF pair and a tab, and offsets count each of them as one character:
// offset 16, length 6 is "fox\r\nj", 27 is "over", 41 is "dog". The tests use this to check that
// linked text and bookmark captions keep such characters.
const std::string kAlphaText = "The quick brown fox\r\njumps over\tthe lazy dog. And then some more words.";
// The colour the editor gives linked text; blue() compares each character's colour against it.
const QColor kBlue(0, 0, 255);

// What the Link Setup dialog offered when it was shown.
struct Offered {
    QString linkFrom;
    QString document;
    QStringList bookmarks;  // "caption@position"
    QString chosenBookmark;
};

// Reads what the dialog shows: the link-from label, the current document entry, and each bookmark
// row as its caption, "@", and the position kept in the item's Qt::UserRole data. If no row is
// selected, chosenBookmark stays empty; if several are, the last one wins.
Offered offeredBy(const frmLink& dialog) {
    Offered offered{dialog.lblLinkFrom->text(), dialog.cmbDocuments->currentText(), {}, {}};
    for (int row = 0; row < dialog.lstBookmarks->count(); ++row) {
        const QListWidgetItem* item = dialog.lstBookmarks->item(row);
        offered.bookmarks << item->text() + "@" + QString::number(item->data(Qt::UserRole).toInt());
        if (item->isSelected()) offered.chosenBookmark = item->text();
    }
    return offered;
}

// Answers the Link Setup dialog as a user does: picks the document entry `document` (for
// "(Other Document...)" the test queues the file dialog's answer), the bookmark at
// `position`, and OK. What the dialog offered first goes to `offered`.
std::function<int(QDialog*)> choose(const QString& document, qint32 position, Offered* offered = nullptr) {
    // The lambda captures by value, so it can run after choose has returned; `offered`, when
    // given, must still be alive when the dialog is shown.
    return [=](QDialog* shown) {
        auto* dialog = qobject_cast<frmLink*>(shown);
        EXPECT_NE(dialog, nullptr);
        // A dialog of another type is answered with Rejected rather than dereferenced; EXPECT_NE
        // has already recorded the failure.
        if (!dialog) return int(QDialog::Rejected);
        if (offered) *offered = offeredBy(*dialog);
        // The bookmark rows are searched only after any document switch, so `position` is matched
        // against the chosen document's bookmarks.
        if (dialog->cmbDocuments->currentText() != document)
            chooseEntry(*dialog->cmbDocuments, dialog->cmbDocuments->findText(document));
        // If no row holds `position`, the dialog's own current row stays; if several do, the last
        // one is made current.
        for (int row = 0; row < dialog->lstBookmarks->count(); ++row)
            if (dialog->lstBookmarks->item(row)->data(Qt::UserRole).toInt() == position)
                dialog->lstBookmarks->setCurrentRow(row);
        dialog->cmdOk->click();
        // The answer follows the dialog's Cancel flag after OK, so a dialog that refuses OK
        // reports Rejected.
        return int(dialog->Cancel ? QDialog::Rejected : QDialog::Accepted);
    };
}

// Unlike choose, this assumes the shown dialog is a frmLink.
int cancelDialog(QDialog* shown) {
    static_cast<frmLink*>(shown)->cmdCancel->click();
    return QDialog::Rejected;
}

class LinksTest : public MainWindowTest {
protected:
    // Alpha is shown, changed by an unsaved bookmark "Fresh"; Beta is open; Gamma and GAMMA
    // are files that are not.
    void SetUp() override {
        // After SetUp, Alpha holds two saved links, so the links pane has 3 rows; row 0 is the
        // header, and tests that check documentChanged first call saveAlpha.
        MainWindowTest::SetUp();
        // Bookmarks are caption and position; links are offset, length, target position and target
        // document. For example, "brown" at 10, length 5, leads to Beta's bookmark B1 at 3.
        alpha = write("alpha", {"Alpha", kAlphaText, {{"Top", 0}, {"Dog", 41}}, {{10, 5, 3, "Beta"}, {41, 3, 0, "Alpha"}}});
        beta = write("beta", {"Beta", "beta text here", {{"B1", 3}, {"B2", 8}}, {}});
        gamma = write("gamma", {"Gamma", "gamma", {{"G1", 2}}, {}});
        // Differs from Gamma only in letter case, for the test that such names are matched as one
        // document.
        gammaUpper = write("gamma2", {"GAMMA", "other gamma", {{"g", 1}}, {}});
        open({alpha, beta});
        // An empty selection at 27 puts the new bookmark "Fresh" on "over", after the saved ones
        // in Alpha's list.
        select(27, 0);
        prompts.expect(ScriptedPrompts::Input).giving("Fresh");
        w->actions().newBookmarkAction->trigger();
        ASSERT_TRUE(w->documentChanged());
    }

    // Saves Alpha, so that a command's change shows.
    void saveAlpha() {
        w->actions().saveAction->trigger();
        ASSERT_FALSE(w->documentChanged());
    }

    void select(int start, int length) {
        w->editor()->setSelStart(start);
        w->editor()->setSelLength(length);
    }

    // Make Selection Bookmark, chosen once the selection is shown.
    void makeSelectionBookmark() {
        // Processing events first lets the selection reach the window before the action reads it.
        QCoreApplication::processEvents();
        w->actions().bookmarkFromSelectionAction->trigger();
    }

    // The dialog's answer, and the file chosen for "(Other Document...)" if it picks that.
    void expectDialog(std::function<int(QDialog*)> answer, const QString& otherFile) {
        // The modal answer is queued ahead of the Open answer because the file dialog is only
        // asked for from inside the Link Setup dialog.
        prompts.expect(ScriptedPrompts::Modal).running(std::move(answer));
        if (!otherFile.isEmpty()) prompts.expect(ScriptedPrompts::Open).givingFiles({otherFile});
    }

    void newLink(std::function<int(QDialog*)> answer, const QString& otherFile = QString()) {
        expectDialog(std::move(answer), otherFile);
        w->actions().newLinkAction->trigger();
    }

    void updateLink(int row, std::function<int(QDialog*)> answer, const QString& otherFile = QString()) {
        // Clicking the row makes it the current link, which Update works on; link rows count from
        // 1.
        clickCell(w->linksPane(), row, 1);
        expectDialog(std::move(answer), otherFile);
        w->actions().updateLinkAction->trigger();
    }

    bool blue(int position) const { return w->editor()->colourAt(position) == kBlue; }

    QString alpha, beta, gamma, gammaUpper;
};

// With nothing selected, the action only shows the message: the pane keeps its header and two
// links, and the saved Alpha stays unchanged.
TEST_F(LinksTest, NewLinkWithoutASelectionSaysSoAndAddsNothing) {
    saveAlpha();
    select(12, 0);
    prompts.expect(ScriptedPrompts::Message).exactly("Highlight the text to assign the link to and try again.");
    w->actions().newLinkAction->trigger();
    EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Information);
    EXPECT_EQ(prompts.shown().back().title, "Quillet");
    EXPECT_EQ(w->linksPane()->Rows(), 3);
    EXPECT_FALSE(w->documentChanged());
}

TEST_F(LinksTest, NewLinkIsAppendedLastColouredAndKeepsTheSelection) {
    select(4, 5);
    Offered offered;
    newLink(choose("Alpha", 27, &offered));
    EXPECT_EQ(offered.linkFrom, "quick");
    EXPECT_EQ(offered.document, "Alpha");
    // The offered order is not by position: Fresh at 27 comes after Dog at 41.
    EXPECT_EQ(offered.bookmarks, (QStringList{"Top@0", "Dog@41", "Fresh@27"})) << "saved ones first, then unsaved";
    EXPECT_EQ(linkRows(*w->linksPane()),
              (QStringList{"brown|10|5|3|Beta", "dog|41|3|0|Alpha", "quick|4|5|27|Alpha"}));
    EXPECT_TRUE(w->documentChanged());
    for (int p = 4; p < 9; ++p) EXPECT_TRUE(blue(p)) << p;
    EXPECT_FALSE(blue(3));
    EXPECT_FALSE(blue(9));
    EXPECT_EQ(w->editor()->selStart(), 4);
    EXPECT_EQ(w->editor()->selLength(), 5);
    // The documents list holds a header, Alpha and Beta, and row 1 (Alpha) stays selected.
    EXPECT_EQ(w->documentsList()->Rows(), 3);
    EXPECT_EQ(w->documentsList()->Row(), 1);
    EXPECT_EQ(w->shownFile(), alpha);
}

TEST_F(LinksTest, LinkedTextIsTheSelectionAsItStands) {
    struct Case {
        int start, length;
    };
    // Each case crosses a CR LF, a tab or a leading space, and column 1 must hold exactly that
    // slice of Alpha's text.
    const Case cases[] = {{16, 6}, {27, 6}, {45, 4}};  // "fox\r\nj", "over\tt", " And"
    saveAlpha();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        select(c.start, c.length);
        newLink(choose("Beta", 8));
        // A new link is always the last row, as the previous test shows.
        const int row = w->linksPane()->Rows() - 1;
        EXPECT_EQ(w->linksPane()->TextMatrix(row, 1), ansitext::toQString(kAlphaText.substr(c.start, c.length)));
        EXPECT_EQ(w->linksPane()->NumberMatrix(row, 2), c.start);
        EXPECT_EQ(w->linksPane()->NumberMatrix(row, 3), c.length);
        EXPECT_EQ(w->linksPane()->TextMatrix(row, 4), "8");
        EXPECT_EQ(w->linksPane()->TextMatrix(row, 5), "Beta");
        EXPECT_TRUE(w->documentChanged());
    }
}

// The chosen file is added to the documents list as row 3, holding its name and path, but Alpha
// stays shown, unchanged, with no marker on the new row.
TEST_F(LinksTest, ATargetFromAnotherFileIsListedButNotShown) {
    select(4, 5);
    newLink(choose("(Other Document...)", 2), gamma);
    EXPECT_EQ(linkRows(*w->linksPane()).last(), "quick|4|5|2|Gamma");
    ASSERT_EQ(w->documentsList()->Rows(), 4);
    EXPECT_EQ(w->documentsList()->TextMatrix(3, 1), "Gamma");
    EXPECT_EQ(w->documentsList()->TextMatrix(3, 2), gamma);
    EXPECT_EQ(w->documentsList()->Row(), 1);
    EXPECT_FALSE(showsMarker(*w->documentsList(), 3));
    EXPECT_EQ(w->shownFile(), alpha);
    EXPECT_EQ(w->editor()->ansiText(), kAlphaText);
    ASSERT_EQ(prompts.shown().back().kind, ScriptedPrompts::Open);
    EXPECT_EQ(prompts.shown().back().fileDialog.initialPath, temp.path()) << "the shown document's folder";

    // A document of the same name in other letters is taken for the one listed.
    select(10, 5);
    // GAMMA's file is taken for the listed Gamma, so the list stays at four rows; the link keeps
    // the name "GAMMA".
    newLink(choose("(Other Document...)", 1), gammaUpper);
    EXPECT_EQ(linkRows(*w->linksPane()).last(), "brown|10|5|1|GAMMA");
    EXPECT_EQ(w->documentsList()->Rows(), 4);
}

// Cancelling either New or Update leaves the saved Alpha unchanged and colours nothing.
TEST_F(LinksTest, ACancelledDialogChangesNothing) {
    saveAlpha();
    select(4, 5);
    newLink(cancelDialog);
    EXPECT_EQ(w->linksPane()->Rows(), 3);
    EXPECT_FALSE(w->documentChanged());
    EXPECT_FALSE(blue(4));

    updateLink(1, cancelDialog);
    EXPECT_EQ(linkRows(*w->linksPane()), (QStringList{"brown|10|5|3|Beta", "dog|41|3|0|Alpha"}));
    EXPECT_FALSE(w->documentChanged());
}

TEST_F(LinksTest, UpdateChangesTheTargetOnly) {
    saveAlpha();
    Offered offered;
    // The dialog opens on the link's own target: Beta, with B1 (position 3) selected, and lists
    // only Beta's bookmarks.
    updateLink(1, choose("Beta", 8, &offered));
    EXPECT_EQ(offered.linkFrom, "brown");
    EXPECT_EQ(offered.document, "Beta");
    EXPECT_EQ(offered.chosenBookmark, "B1");
    EXPECT_EQ(offered.bookmarks, (QStringList{"B1@3", "B2@8"})) << "another document lists its own bookmarks only";
    EXPECT_EQ(linkRows(*w->linksPane()), (QStringList{"brown|10|5|8|Beta", "dog|41|3|0|Alpha"}));
    EXPECT_TRUE(w->documentChanged());

    updateLink(1, choose("Alpha", 27, &offered));
    EXPECT_EQ(linkRows(*w->linksPane()), (QStringList{"brown|10|5|27|Alpha", "dog|41|3|0|Alpha"}));
    // Changing the target keeps the link's text range coloured.
    for (int p = 10; p < 15; ++p) EXPECT_TRUE(blue(p)) << p;

    updateLink(2, choose("(Other Document...)", 2), gamma);
    EXPECT_EQ(linkRows(*w->linksPane()).last(), "dog|41|3|2|Gamma");
    EXPECT_EQ(w->documentsList()->Rows(), 4);
    EXPECT_EQ(w->documentsList()->TextMatrix(3, 1), "Gamma");
    EXPECT_EQ(w->documentsList()->Row(), 1);
}

TEST_F(LinksTest, TheShownDocumentIsOfferedWhateverDocumentRowIsSelected) {
    // Row 2 is Beta; the dialog must still offer the shown Alpha and its bookmarks.
    w->documentsList()->setRow(2);  // the keys move the selection without switching
    select(4, 5);
    Offered offered;
    newLink(choose("Alpha", 27, &offered));
    EXPECT_EQ(offered.document, "Alpha");
    EXPECT_EQ(offered.bookmarks, (QStringList{"Top@0", "Dog@41", "Fresh@27"}));
    EXPECT_EQ(linkRows(*w->linksPane()).last(), "quick|4|5|27|Alpha");
}

TEST_F(LinksTest, DeleteKeepsTheSelectionAndLeavesNoCurrentLink) {
    saveAlpha();
    // With no current link, Delete does nothing and leaves the document unchanged.
    w->actions().deleteLinkAction->trigger();  // no current link
    EXPECT_EQ(w->linksPane()->Rows(), 3);
    EXPECT_FALSE(w->documentChanged());

    clickCell(w->linksPane(), 1, 1);
    select(2, 3);
    w->actions().deleteLinkAction->trigger();
    EXPECT_EQ(linkRows(*w->linksPane()), QStringList{"dog|41|3|0|Alpha"});
    // Afterwards row 0 is current, which means no current link, so Update and Delete have nothing
    // to work on.
    EXPECT_EQ(w->linksPane()->Row(), 0);
    EXPECT_FALSE(showsMarker(*w->linksPane(), 1));
    EXPECT_TRUE(w->documentChanged());
    EXPECT_FALSE(blue(10));
    EXPECT_TRUE(blue(41));
    // Events are processed before the selection is read, so any queued selection change has taken
    // place.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->editor()->selStart(), 2);
    EXPECT_EQ(w->editor()->selLength(), 3);

    // A click on column 0 also makes the row current.
    clickCell(w->linksPane(), 1, 0);
    w->actions().deleteLinkAction->trigger();
    EXPECT_EQ(w->linksPane()->Rows(), 1);
    EXPECT_FALSE(blue(41));
}

TEST_F(LinksTest, ClickingALinkRowShowsItsOwnText) {
    // Clicking the link to "dog" puts the caret at its offset 41 with no selection, in Alpha.
    clickCell(w->linksPane(), 2, 1);
    EXPECT_EQ(w->editor()->selStart(), 41);
    EXPECT_EQ(w->editor()->selLength(), 0);
    EXPECT_EQ(w->shownFile(), alpha);
    EXPECT_TRUE(showsMarker(*w->linksPane(), 2));

    // The header row is no link.
    select(7, 0);
    QHeaderView* header = w->linksPane()->horizontalHeader();
    // A click on the header's column 1 must leave the caret at 7.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(w->editor()->selStart(), 7);
}

TEST_F(LinksTest, TheMenuEnablesWhatCanRun) {
    struct Case {
        const char* state;
        bool document, current;
    };
    const Case cases[] = {{"no document", false, false}, {"no current link", true, false}, {"current link", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case starts from a fresh window, so no link stays current from the case before.
        showNewWindow();
        if (c.document) open({alpha});
        if (c.current) clickCell(w->linksPane(), 1, 0);
        // The enabling is checked after the menu has been opened and closed, which is when the
        // test expects it to be set.
        openAndClose(menuBarMenu(*w, "&Link"));
        EXPECT_EQ(w->actions().newLinkAction->isEnabled(), c.document);
        EXPECT_EQ(w->actions().updateLinkAction->isEnabled(), c.current);
        EXPECT_EQ(w->actions().deleteLinkAction->isEnabled(), c.current);
    }
    // A right-click in the links pane pops up the Link menu itself, with Delete enabled.
    QTest::mousePress(w->linksPane()->viewport(), Qt::RightButton, {},
                      w->linksPane()->visualItemRect(w->linksPane()->item(0, 1)).center());
    QMenu* menu = menuBarMenu(*w, "&Link");
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    EXPECT_TRUE(w->actions().deleteLinkAction->isEnabled());
    menu->hide();
}

TEST_F(LinksTest, BookmarksAndLinksSurviveASaveAndAReread) {
    // The new bookmark comes from the selection "\r\nju", so its caption keeps the CR LF.
    select(19, 4);  // "\r\nju"
    makeSelectionBookmark();
    select(4, 5);
    newLink(choose("Alpha", 27));
    updateLink(2, choose("Beta", 8));
    const QStringList bookmarks = bookmarkRows(*w->bookmarksPane());
    const QStringList links = linkRows(*w->linksPane());
    // The pane lists bookmarks by position, unlike the dialog, which lists saved ones first.
    ASSERT_EQ(bookmarks, (QStringList{"Top@0", "\r\nju@19", "Fresh@27", "Dog@41"}));

    w->actions().saveAction->trigger();
    EXPECT_FALSE(w->documentChanged());
    // Once saved, the file holds bookmarks and links in the panes' order.
    const pdb::Document stored = readBack(alpha);
    ASSERT_EQ(stored.bookmarks.size(), size_t(bookmarks.size()));
    for (size_t i = 0; i < stored.bookmarks.size(); ++i)
        EXPECT_EQ(ansitext::toQString(stored.bookmarks[i].caption) + "@" + QString::number(stored.bookmarks[i].position),
                  bookmarks[int(i)]);
    ASSERT_EQ(stored.links.size(), size_t(links.size()));
    for (size_t i = 0; i < stored.links.size(); ++i) {
        const pdb::Link& l = stored.links[i];
        // The file keeps no link text, so column 1 is rebuilt from Alpha's text at the stored
        // offset and length.
        EXPECT_EQ(QStringList({ansitext::toQString(kAlphaText.substr(size_t(l.offset), size_t(l.length))),
                               QString::number(l.offset), QString::number(l.length), QString::number(l.targetPosition),
                               ansitext::toQString(l.targetDocument)})
                      .join('|'),
                  links[int(i)]);
    }

    // The two closes close Alpha and Beta, so reopening Alpha reads it from the file.
    w->actions().closeAction->trigger();
    w->actions().closeAction->trigger();
    open({alpha});
    EXPECT_EQ(bookmarkRows(*w->bookmarksPane()), bookmarks);
    QStringList byOffset = links;
    // The links before saving were brown at 10, dog at 41 and quick at 4; after the read, quick
    // comes first. The stable sort keeps equal offsets in their saved order.
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const QString& a, const QString& b) { return a.section('|', 1, 1).toInt() < b.section('|', 1, 1).toInt(); });
    EXPECT_EQ(linkRows(*w->linksPane()), byOffset) << "a read sorts the links by offset";
}

}  // namespace
