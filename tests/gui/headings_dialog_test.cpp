// The dialogs of navigation at book scale: From Headings lists what a rule finds before
// anything is made, and remembers the choice.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
        EXPECT_EQ(listed(*dialog.findChild<QTreeWidget*>("found")), c.found) << c.rule;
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
    QTRY_VERIFY(!dialog.findChild<QLabel*>("count")->text().contains("found"));
    EXPECT_FALSE(dialog.findChild<QLabel*>("count")->text().isEmpty());
    EXPECT_FALSE(dialog.cmdOk->isEnabled());
    EXPECT_TRUE(dialog.headings().empty());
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
