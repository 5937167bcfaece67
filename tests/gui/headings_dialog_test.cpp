// The dialogs of navigation at book scale: From Headings lists what a rule finds before
// anything is made, and remembers the choice.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QTreeWidget>

#include "GuiTestSupport.h"
#include "HeadingsDialog.h"

#include <QTest>

namespace {

const std::string kBook =
    "Chapter 1\nIt was a dark night.\n\nCHAPTER TWO\nRain.\n\nNOTES\n\n# Afterword\nThe end.\n";

QStringList listed(const QTreeWidget& tree) {
    QStringList rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        rows << tree.topLevelItem(i)->text(0) + "@" + tree.topLevelItem(i)->text(1);
    return rows;
}

class HeadingsDialogTest : public GuiTest {};

TEST_F(HeadingsDialogTest, ListsWhatEachRuleFindsBeforeAnythingIsMade) {
    const struct {
        const char* rule;
        QStringList found;
    } cases[] = {
        {"chapter", {"Chapter 1@0", "CHAPTER TWO@32"}},
        {"capitals", {"NOTES@51"}},  // "CHAPTER TWO" has text right below it
        {"markdown", {"Afterword@58"}},
    };
    for (const auto& c : cases) {
        frmHeadings dialog(nullptr, kBook);
        chooseRule(dialog, c.rule);
        QTRY_COMPARE(listed(*dialog.findChild<QTreeWidget*>("found")), c.found);
        EXPECT_TRUE(dialog.cmdOk->isEnabled()) << c.rule;
    }
}

TEST_F(HeadingsDialogTest, APatternOfTheUsersOwnIsMatchedOnceTypingPauses) {
    frmHeadings dialog(nullptr, kBook);
    auto* pattern = dialog.findChild<QLineEdit*>("pattern");
    pattern->setFocus();
    pattern->selectAll();
    QTest::keyClicks(pattern, "^Rain");
    EXPECT_EQ(dialog.findChild<QComboBox*>("rules")->currentData().toString(), "pattern");
    QTRY_COMPARE(listed(*dialog.findChild<QTreeWidget*>("found")), QStringList{"Rain.@44"});
}

TEST_F(HeadingsDialogTest, ABadPatternSaysWhyAndMakesNothing) {
    frmHeadings dialog(nullptr, kBook);
    auto* pattern = dialog.findChild<QLineEdit*>("pattern");
    pattern->setText("(unclosed");
    emit pattern->textEdited(pattern->text());
    QTRY_VERIFY(dialog.findChild<QLabel*>("count")->text().startsWith("The heading pattern \"(unclosed\""));
    EXPECT_FALSE(dialog.cmdOk->isEnabled());
    EXPECT_TRUE(dialog.headings().empty());
}

// A book of about 5 MB: paragraphs of prose, a chapter heading every hundred lines.
std::string largeBook(int& chapters) {
    std::string book;
    chapters = 0;
    for (int line = 0; book.size() < (size_t(5) << 20); ++line) {
        if (line % 100 == 0)
            book += "Chapter " + std::to_string(++chapters) + "\n";
        else
            book += std::string(300, 'a') + " the end of a line of prose.\n";
    }
    return book;
}

// The matching is done away from the window: a rule chosen on a long book shows that it
// is looking, the dialog goes on taking keys, and the headings are listed once found.
TEST_F(HeadingsDialogTest, MatchingALongBookLeavesTheDialogFreeAndListsTheHeadingsWhenDone) {
    int chapters = 0;
    frmHeadings dialog(nullptr, largeBook(chapters));
    auto* count = dialog.findChild<QLabel*>("count");
    auto* found = dialog.findChild<QTreeWidget*>("found");
    chooseRule(dialog, "markdown");
    EXPECT_EQ(count->text(), "Looking for headings...");
    auto* pattern = dialog.findChild<QLineEdit*>("pattern");
    pattern->setFocus();
    pattern->selectAll();
    QTest::keyClicks(pattern, "^Chapter [0-9]*0$");
    EXPECT_EQ(pattern->text(), "^Chapter [0-9]*0$");
    QTRY_COMPARE_WITH_TIMEOUT(found->topLevelItemCount(), chapters / 10, 20000);
    EXPECT_EQ(found->topLevelItem(0)->text(0), "Chapter 10");
    EXPECT_EQ(count->text(), QStringLiteral("%1 headings found.").arg(chapters / 10));
    EXPECT_TRUE(dialog.cmdOk->isEnabled());
}

// What an earlier rule finds, or the nothing it found when it was stopped, is never shown
// once a pattern has been typed after it: the latest search wins.
TEST_F(HeadingsDialogTest, APatternTypedWhileAnEarlierSearchRunsWins) {
    frmHeadings dialog(nullptr, kBook);
    auto* found = dialog.findChild<QTreeWidget*>("found");
    auto* count = dialog.findChild<QLabel*>("count");
    QStringList shown;
    QObject::connect(found->model(), &QAbstractItemModel::rowsInserted, &dialog,
                     [&] { shown << listed(*found).join("|"); });
    chooseRule(dialog, "chapter");  // finds two headings, or none once stopped
    auto* pattern = dialog.findChild<QLineEdit*>("pattern");
    pattern->setFocus();
    pattern->selectAll();
    QTest::keyClicks(pattern, "^Rain");
    QThreadPool::globalInstance()->waitForDone();  // the earlier searches are done, their results on their way
    QCoreApplication::processEvents();
    EXPECT_NE(count->text(), "2 headings found.");
    EXPECT_NE(count->text(), "No line of the document is a heading by this rule.");
    QTRY_COMPARE(listed(*found), QStringList{"Rain.@44"});
    EXPECT_EQ(shown, QStringList{"Rain.@44"});
    EXPECT_EQ(count->text(), "1 heading found.");
}

// OK pressed before the search is done takes the headings of the rule shown.
TEST_F(HeadingsDialogTest, OkBeforeTheSearchIsDoneTakesTheRuleShown) {
    frmHeadings dialog(nullptr, kBook);
    auto* pattern = dialog.findChild<QLineEdit*>("pattern");
    pattern->setFocus();
    pattern->selectAll();
    QTest::keyClicks(pattern, "^Rain");
    dialog.cmdOk->click();
    EXPECT_FALSE(dialog.Cancel);
    ASSERT_EQ(dialog.headings().size(), 1u);
    EXPECT_EQ(dialog.headings()[0].caption, "Rain.");
}

TEST_F(HeadingsDialogTest, TheChoiceIsRememberedForTheNextTime) {
    {
        frmHeadings dialog(nullptr, kBook);
        chooseRule(dialog, "markdown");
        dialog.cmdOk->click();
        EXPECT_FALSE(dialog.Cancel);
    }
    frmHeadings again(nullptr, kBook);
    EXPECT_EQ(again.findChild<QComboBox*>("rules")->currentData().toString(), "markdown");
}

}  // namespace
