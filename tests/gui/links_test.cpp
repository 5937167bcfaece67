// The links pane: New, Update and Delete link with the Link Setup dialog, the Link menu's
// enabling, showing a link's own text, and bookmarks and links kept through a save.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <functional>

#include "GridMarker.h"
#include "MainWindowTest.h"
#include "forms/dialogs/frmLink.h"
#include "toolkit/AnsiText.h"
#include "toolkit/RichEditor.h"

namespace {

const std::string kAlphaText = "The quick brown fox\r\njumps over\tthe lazy dog. And then some more words.";
const QColor kBlue(0, 0, 255);

// What the Link Setup dialog offered when it was shown.
struct Offered {
    QString linkFrom;
    QString document;
    QStringList bookmarks;  // "caption@position"
    QString chosenBookmark;
};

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
    return [=](QDialog* shown) {
        auto* dialog = qobject_cast<frmLink*>(shown);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(QDialog::Rejected);
        if (offered) *offered = offeredBy(*dialog);
        if (dialog->cmbDocuments->currentText() != document)
            dialog->cmbDocuments->setCurrentIndex(dialog->cmbDocuments->findText(document));
        for (int row = 0; row < dialog->lstBookmarks->count(); ++row)
            if (dialog->lstBookmarks->item(row)->data(Qt::UserRole).toInt() == position)
                dialog->lstBookmarks->setCurrentRow(row);
        dialog->cmdOk->click();
        return int(dialog->Cancel ? QDialog::Rejected : QDialog::Accepted);
    };
}

int cancelDialog(QDialog* shown) {
    static_cast<frmLink*>(shown)->cmdCancel->click();
    return QDialog::Rejected;
}

class LinksTest : public MainWindowTest {
protected:
    // Alpha is shown, with an unsaved bookmark "Fresh"; Beta is open; Gamma and GAMMA are
    // files that are not.
    void SetUp() override {
        MainWindowTest::SetUp();
        alpha = write("alpha", {"Alpha", kAlphaText, {{"Top", 0}, {"Dog", 41}}, {{10, 5, 3, "Beta"}, {41, 3, 0, "Alpha"}}});
        beta = write("beta", {"Beta", "beta text here", {{"B1", 3}, {"B2", 8}}, {}});
        gamma = write("gamma", {"Gamma", "gamma", {{"G1", 2}}, {}});
        gammaUpper = write("gamma2", {"GAMMA", "other gamma", {{"g", 1}}, {}});
        open({alpha, beta});
        select(27, 0);
        prompts.expect(ScriptedPrompts::Input).giving("Fresh");
        w->mnuBookmarkNew_Click();
        w->DocChanged = false;
    }

    void select(int start, int length) {
        w->txtDoc->setSelStart(start);
        w->txtDoc->setSelLength(length);
    }

    // The dialog's answer, and the file chosen for "(Other Document...)" if it picks that.
    void expectDialog(std::function<int(QDialog*)> answer, const QString& otherFile) {
        prompts.expect(ScriptedPrompts::Modal).running(std::move(answer));
        if (!otherFile.isEmpty()) prompts.expect(ScriptedPrompts::Open).givingFiles({otherFile});
    }

    void newLink(std::function<int(QDialog*)> answer, const QString& otherFile = QString()) {
        expectDialog(std::move(answer), otherFile);
        w->mnuLinkNew_Click();
    }

    void updateLink(int row, std::function<int(QDialog*)> answer, const QString& otherFile = QString()) {
        clickCell(w->grdLinks, row, 1);
        expectDialog(std::move(answer), otherFile);
        w->mnuLinkUpdate_Click();
    }

    bool blue(int position) const { return w->txtDoc->colourAt(position) == kBlue; }

    QString alpha, beta, gamma, gammaUpper;
};

TEST_F(LinksTest, NewLinkWithoutASelectionSaysSoAndAddsNothing) {
    select(12, 0);
    prompts.expect(ScriptedPrompts::Message).exactly("Highlight the text to assign the link to and try again.");
    w->mnuLinkNew_Click();
    EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::Information);
    EXPECT_EQ(prompts.shown().back().title, "Quillet");
    EXPECT_EQ(w->grdLinks->Rows(), 3);
    EXPECT_FALSE(w->DocChanged);
}

TEST_F(LinksTest, NewLinkIsAppendedLastColouredAndKeepsTheSelection) {
    select(4, 5);
    Offered offered;
    newLink(choose("Alpha", 27, &offered));
    EXPECT_EQ(offered.linkFrom, "quick");
    EXPECT_EQ(offered.document, "Alpha");
    EXPECT_EQ(offered.bookmarks, (QStringList{"Top@0", "Dog@41", "Fresh@27"})) << "saved ones first, then unsaved";
    EXPECT_EQ(linkRows(*w->grdLinks),
              (QStringList{"brown|10|5|3|Beta", "dog|41|3|0|Alpha", "quick|4|5|27|Alpha"}));
    EXPECT_TRUE(w->DocChanged);
    for (int p = 4; p < 9; ++p) EXPECT_TRUE(blue(p)) << p;
    EXPECT_FALSE(blue(3));
    EXPECT_FALSE(blue(9));
    EXPECT_EQ(w->txtDoc->selStart(), 4);
    EXPECT_EQ(w->txtDoc->selLength(), 5);
    EXPECT_EQ(w->grdFiles->Rows(), 3);
    EXPECT_EQ(w->grdFiles->Row(), 1);
    EXPECT_EQ(w->CurrFile, alpha);
}

TEST_F(LinksTest, LinkedTextIsTheSelectionAsItStands) {
    struct Case {
        int start, length;
    };
    const Case cases[] = {{16, 6}, {27, 6}, {45, 4}};  // "fox\r\nj", "over\tt", " And"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        select(c.start, c.length);
        newLink(choose("Beta", 8));
        const int row = w->grdLinks->Rows() - 1;
        EXPECT_EQ(w->grdLinks->TextMatrix(row, 1), ansitext::toQString(kAlphaText.substr(c.start, c.length)));
        EXPECT_EQ(w->grdLinks->NumberMatrix(row, 2), c.start);
        EXPECT_EQ(w->grdLinks->NumberMatrix(row, 3), c.length);
        EXPECT_EQ(w->grdLinks->TextMatrix(row, 4), "8");
        EXPECT_EQ(w->grdLinks->TextMatrix(row, 5), "Beta");
    }
}

TEST_F(LinksTest, ATargetFromAnotherFileIsListedButNotShown) {
    select(4, 5);
    newLink(choose("(Other Document...)", 2), gamma);
    EXPECT_EQ(linkRows(*w->grdLinks).last(), "quick|4|5|2|Gamma");
    ASSERT_EQ(w->grdFiles->Rows(), 4);
    EXPECT_EQ(w->grdFiles->TextMatrix(3, 1), "Gamma");
    EXPECT_EQ(w->grdFiles->TextMatrix(3, 2), gamma);
    EXPECT_EQ(w->grdFiles->Row(), 1);
    EXPECT_FALSE(showsMarker(*w->grdFiles, 3));
    EXPECT_EQ(w->CurrFile, alpha);
    EXPECT_EQ(w->txtDoc->ansiText(), kAlphaText);
    ASSERT_EQ(prompts.shown().back().kind, ScriptedPrompts::Open);
    EXPECT_EQ(prompts.shown().back().fileDialog.initialPath, temp.path()) << "the shown document's folder";

    // A document of the same name in other letters is taken for the one listed.
    select(10, 5);
    newLink(choose("(Other Document...)", 1), gammaUpper);
    EXPECT_EQ(linkRows(*w->grdLinks).last(), "brown|10|5|1|GAMMA");
    EXPECT_EQ(w->grdFiles->Rows(), 4);
}

TEST_F(LinksTest, ACancelledDialogChangesNothing) {
    select(4, 5);
    newLink(cancelDialog);
    EXPECT_EQ(w->grdLinks->Rows(), 3);
    EXPECT_FALSE(w->DocChanged);
    EXPECT_FALSE(blue(4));

    updateLink(1, cancelDialog);
    EXPECT_EQ(linkRows(*w->grdLinks), (QStringList{"brown|10|5|3|Beta", "dog|41|3|0|Alpha"}));
    EXPECT_FALSE(w->DocChanged);
}

TEST_F(LinksTest, UpdateChangesTheTargetOnly) {
    Offered offered;
    updateLink(1, choose("Beta", 8, &offered));
    EXPECT_EQ(offered.linkFrom, "brown");
    EXPECT_EQ(offered.document, "Beta");
    EXPECT_EQ(offered.chosenBookmark, "B1");
    EXPECT_EQ(offered.bookmarks, (QStringList{"B1@3", "B2@8"})) << "another document lists its own bookmarks only";
    EXPECT_EQ(linkRows(*w->grdLinks), (QStringList{"brown|10|5|8|Beta", "dog|41|3|0|Alpha"}));
    EXPECT_TRUE(w->DocChanged);

    updateLink(1, choose("Alpha", 27, &offered));
    EXPECT_EQ(linkRows(*w->grdLinks), (QStringList{"brown|10|5|27|Alpha", "dog|41|3|0|Alpha"}));
    for (int p = 10; p < 15; ++p) EXPECT_TRUE(blue(p)) << p;

    updateLink(2, choose("(Other Document...)", 2), gamma);
    EXPECT_EQ(linkRows(*w->grdLinks).last(), "dog|41|3|2|Gamma");
    EXPECT_EQ(w->grdFiles->Rows(), 4);
    EXPECT_EQ(w->grdFiles->TextMatrix(3, 1), "Gamma");
    EXPECT_EQ(w->grdFiles->Row(), 1);
}

TEST_F(LinksTest, TheShownDocumentIsOfferedWhateverDocumentRowIsSelected) {
    w->grdFiles->setRow(2);  // the keys move the selection without switching
    select(4, 5);
    Offered offered;
    newLink(choose("Alpha", 27, &offered));
    EXPECT_EQ(offered.document, "Alpha");
    EXPECT_EQ(offered.bookmarks, (QStringList{"Top@0", "Dog@41", "Fresh@27"}));
    EXPECT_EQ(linkRows(*w->grdLinks).last(), "quick|4|5|27|Alpha");
}

TEST_F(LinksTest, DeleteKeepsTheSelectionAndLeavesNoCurrentLink) {
    w->mnuLinkDelete_Click();  // no current link
    EXPECT_EQ(w->grdLinks->Rows(), 3);
    EXPECT_FALSE(w->DocChanged);

    clickCell(w->grdLinks, 1, 1);
    select(2, 3);
    w->mnuLinkDelete_Click();
    EXPECT_EQ(linkRows(*w->grdLinks), QStringList{"dog|41|3|0|Alpha"});
    EXPECT_EQ(w->grdLinks->Row(), 0);
    EXPECT_FALSE(showsMarker(*w->grdLinks, 1));
    EXPECT_TRUE(w->DocChanged);
    EXPECT_FALSE(blue(10));
    EXPECT_TRUE(blue(41));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtDoc->selStart(), 2);
    EXPECT_EQ(w->txtDoc->selLength(), 3);

    clickCell(w->grdLinks, 1, 0);
    w->mnuLinkDelete_Click();
    EXPECT_EQ(w->grdLinks->Rows(), 1);
    EXPECT_FALSE(blue(41));
}

TEST_F(LinksTest, ClickingALinkRowShowsItsOwnText) {
    clickCell(w->grdLinks, 2, 1);
    EXPECT_EQ(w->txtDoc->selStart(), 41);
    EXPECT_EQ(w->txtDoc->selLength(), 0);
    EXPECT_EQ(w->CurrFile, alpha);
    EXPECT_TRUE(showsMarker(*w->grdLinks, 2));

    select(7, 0);
    w->grdLinks->setRow(0);
    w->grdLinks_Click();
    EXPECT_EQ(w->txtDoc->selStart(), 7);
}

TEST_F(LinksTest, TheMenuEnablesWhatCanRun) {
    struct Case {
        const char* state;
        bool document, current;
    };
    const Case cases[] = {{"no document", false, false}, {"no current link", true, false}, {"current link", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        showNewWindow();
        if (c.document) open({alpha});
        if (c.current) clickCell(w->grdLinks, 1, 0);
        emit w->mnuLink->aboutToShow();
        EXPECT_EQ(w->mnuLinkNew->isEnabled(), c.document);
        EXPECT_EQ(w->mnuLinkUpdate->isEnabled(), c.current);
        EXPECT_EQ(w->mnuLinkDelete->isEnabled(), c.current);
    }
    QTest::mousePress(w->grdLinks->viewport(), Qt::RightButton, {},
                      w->grdLinks->visualItemRect(w->grdLinks->item(0, 1)).center());
    EXPECT_TRUE(w->mnuLink->isVisible());
    EXPECT_TRUE(w->mnuLinkDelete->isEnabled());
    w->mnuLink->hide();
}

TEST_F(LinksTest, BookmarksAndLinksSurviveASaveAndAReread) {
    select(19, 4);  // "\r\nju"
    w->mnuBookmarkSelNew_Click();
    select(4, 5);
    newLink(choose("Alpha", 27));
    updateLink(2, choose("Beta", 8));
    const QStringList bookmarks = bookmarkRows(*w->grdBookmarks);
    const QStringList links = linkRows(*w->grdLinks);
    ASSERT_EQ(bookmarks, (QStringList{"Top@0", "\r\nju@19", "Fresh@27", "Dog@41"}));

    w->mnuFileSave_Click(0);
    EXPECT_FALSE(w->DocChanged);
    const pdb::Document stored = readBack(alpha);
    ASSERT_EQ(stored.bookmarks.size(), size_t(bookmarks.size()));
    for (size_t i = 0; i < stored.bookmarks.size(); ++i)
        EXPECT_EQ(ansitext::toQString(stored.bookmarks[i].caption) + "@" + QString::number(stored.bookmarks[i].position),
                  bookmarks[int(i)]);
    ASSERT_EQ(stored.links.size(), size_t(links.size()));
    for (size_t i = 0; i < stored.links.size(); ++i) {
        const pdb::Link& l = stored.links[i];
        EXPECT_EQ(QStringList({ansitext::toQString(kAlphaText.substr(size_t(l.offset), size_t(l.length))),
                               QString::number(l.offset), QString::number(l.length), QString::number(l.targetPosition),
                               ansitext::toQString(l.targetDocument)})
                      .join('|'),
                  links[int(i)]);
    }

    w->mnuFileClose_Click();
    w->mnuFileClose_Click();
    open({alpha});
    EXPECT_EQ(bookmarkRows(*w->grdBookmarks), bookmarks);
    QStringList byOffset = links;
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const QString& a, const QString& b) { return a.section('|', 1, 1).toInt() < b.section('|', 1, 1).toInt(); });
    EXPECT_EQ(linkRows(*w->grdLinks), byOffset) << "a read sorts the links by offset";
}

}  // namespace
