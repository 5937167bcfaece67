// The main window's frame: start-up, the layout rule, closing, the toolbar and menus.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QtTest/QTest>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "core/document.h"
#include "forms/main/ToolbarIcons.h"
#include "forms/main/frmQuillet.h"
#include "toolkit/Grid.h"
#include "toolkit/QtStrings.h"
#include "toolkit/RichEditor.h"
#include "toolkit/twips.h"

namespace {

QRect outerTwips(const QWidget& w) {
    const QRect f = w.frameGeometry();
    return QRect(twips::fromPixelsX(f.x()), twips::fromPixelsY(f.y()), twips::fromPixelsX(f.width()),
                 twips::fromPixelsY(f.height()));
}

// Twips read back from pixels are exact only to within one pixel.
void expectNear(int actual, int expected, const char* what) {
    // A twip is 1/1440 inch, so at 96 dots per inch one pixel is 15 twips; a tolerance of 15
    // allows one pixel of rounding either way.
    EXPECT_LE(std::abs(actual - expected), 15) << what << ": " << actual << " vs " << expected;
}

// Each test builds its own window through start(); windows are destroyed when their unique_ptr
// goes out of scope.
class FrameTest : public GuiTest {
protected:
    // Waiting until the window is exposed lets the window system settle its frame geometry before
    // a test reads it; the EXPECT lets the test go on and report later checks even when exposure
    // times out.
    std::unique_ptr<frmQuillet> start() {
        auto window = std::make_unique<frmQuillet>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Opens a small document of our own in the window.
    void openDocument(frmQuillet& w, const char* name) {
        // An ASSERT failing inside this void helper returns only from the helper, so the calling
        // test goes on without the document opened.
        const QString path = file(QString::fromLatin1(name) + ".pdb");
        ASSERT_TRUE(pdb::writeDocument(QFile::encodeName(path).toStdString(), {name, "Some text.", {}, {}}).ok());
        w.openDocuments({path});
    }
};

// With no stored position, the window must open at the design size and be centred horizontally on
// the primary screen to within 2 pixels.
TEST_F(FrameTest, FirstRunOpensAtDesignSizeCentred) {
    auto w = start();
    const QRect outer = outerTwips(*w);
    expectNear(outer.width(), 7605, "width");
    expectNear(outer.height(), 5760, "height");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(w->frameGeometry().center().x() - screen.center().x()), 2);
    EXPECT_EQ(w->leftColumnWidth(), 1755);
    EXPECT_EQ(w->documentsPaneHeight(), 1365);
    EXPECT_EQ(w->windowTitle(), "Quillet");
    EXPECT_EQ(w->bookmarksPane()->TextMatrix(0, 1), "Bookmarks");
    EXPECT_EQ(w->linksPane()->TextMatrix(0, 1), "Links");
    EXPECT_EQ(w->documentsList()->TextMatrix(0, 1), "Documents");
    EXPECT_EQ(w->documentsList()->TextMatrix(0, 2), "Files");
    // The bookmarks' caption column is the left column's width less 300 twips, so 1455 twips.
    EXPECT_EQ(w->bookmarksPane()->ColWidth(1), 1755 - 300);
    EXPECT_EQ(w->linksPane()->Cols(), 6);
    // Links columns 2 to 5 exist but are kept at zero width, so column 1 is the only one with
    // width.
    for (int c = 2; c <= 5; ++c) EXPECT_EQ(w->linksPane()->ColWidth(c), 0);
    EXPECT_TRUE(w->helpFile().endsWith("/quillet.hlp"));
}

// Bookmarks, a handle and links on the left, a handle and the editor beside them, a
// handle under both, then the documents list, 60 twips above the bottom edge. A change of
// the window's height goes to the links pane, a change of its width to the editor.
TEST_F(FrameTest, PanesTileTheClientArea) {
    auto w = start();
    const int bookmarksHeight = w->bookmarkPaneHeight();
    // Both sizes change width and height at once, so each check must hold whichever dimension
    // moved.
    for (const QSize size : {QSize(9000, 7000), QSize(12000, 6000)}) {
        SCOPED_TRACE(size.width());
        w->resize(twips::toPixelsX(size.width()), twips::toPixelsY(size.height()));
        // A zero wait runs the pending resize and layout events, so the geometries read below are
        // the new ones.
        QTest::qWait(0);
        const QRect bm = w->twipsGeometry(w->bookmarksPane()), ln = w->twipsGeometry(w->linksPane());
        const QRect ed = w->twipsGeometry(w->editor()), fl = w->twipsGeometry(w->documentsList());
        const QRect bar0 = w->twipsGeometry(w->columnSplitter()->handle(1));
        const QRect bar1 = w->twipsGeometry(w->documentsSplitter()->handle(1));
        const QRect bar2 = w->twipsGeometry(w->marksSplitter()->handle(1));
        const int T = bm.top();
        const int H = twips::fromPixelsY(w->centralWidget()->height());
        const int W = twips::fromPixelsX(w->centralWidget()->width());
        EXPECT_EQ(T, 420);
        EXPECT_EQ(bm.height(), bookmarksHeight);
        EXPECT_EQ(bm.width(), 1755);
        EXPECT_EQ(fl.height(), 1365);
        EXPECT_EQ(bar2.top(), T + bm.height());
        EXPECT_EQ(ln.top(), bar2.top() + 60);
        // The links pane takes what is left: from the top, bookmarks, a 60-twip handle, links, a
        // 60-twip handle, the documents list and a 60-twip bottom margin, which gives H - T -
        // bookmarks - documents - 180.
        EXPECT_EQ(ln.height(), H - T - fl.height() - bm.height() - 180);
        EXPECT_EQ(bar0.left(), bm.width());
        EXPECT_EQ(ed.left(), bm.width() + 60);
        EXPECT_EQ(ed.width(), W - bm.width() - 60);
        // The editor runs from the bookmarks' top to the links' bottom, so it also spans the
        // 60-twip handle between them.
        EXPECT_EQ(ed.height(), bm.height() + ln.height() + 60);
        EXPECT_EQ(bar1.top(), ed.top() + ed.height());
        EXPECT_EQ(bar1.width(), W);
        EXPECT_EQ(fl.top(), ln.top() + ln.height() + 60);
        EXPECT_EQ(fl.top() + fl.height(), H - 60);
        EXPECT_EQ(fl.width(), W);
    }
}

// Stored Left, Top, Width and Height are in twips and refer to the outer frame, window decorations
// included.
TEST_F(FrameTest, RestoresStoredGeometryAndEnforcesTheMinimum) {
    SaveSetting("FormPosition", "Left", "1500");
    SaveSetting("FormPosition", "Top", "900");
    SaveSetting("FormPosition", "Width", "9000");
    SaveSetting("FormPosition", "Height", "6000");
    {
        auto w = start();
        const QRect outer = outerTwips(*w);
        expectNear(outer.x(), 1500, "left");
        expectNear(outer.y(), 900, "top");
        expectNear(outer.width(), 9000, "width");
        expectNear(outer.height(), 6000, "height");
    }
    // Non-numeric and empty values must not be used as given: Left falls back to 0, and the size
    // must still reach the 3000 by 1000 twip minimum, less one pixel of rounding.
    SaveSetting("FormPosition", "Left", "abc");
    SaveSetting("FormPosition", "Width", "");
    SaveSetting("FormPosition", "Height", "x");
    auto w = start();
    QTest::qWait(0);
    const QRect outer = outerTwips(*w);
    expectNear(outer.x(), 0, "left");
    EXPECT_GE(outer.width(), 3000 - 15);
    EXPECT_GE(outer.height(), 1000 - 15);
}

TEST_F(FrameTest, ClosingStoresTheGeometryOnlyInTheNormalState) {
    {
        auto w = start();
        w->move(twips::toPixelsX(3000), twips::toPixelsY(1500));
        w->close();
    }
    // The first close, in the normal state, stores the moved left edge and the design width.
    expectNear(leadingNumber(GetSetting("FormPosition", "Left")), 3000, "stored left");
    expectNear(leadingNumber(GetSetting("FormPosition", "Width")), 7605, "stored width");
    {
        auto w = start();
        w->showMaximized();
        w->close();
    }
    // Closing while maximised must leave the width stored by the first close, not the maximised
    // one.
    expectNear(leadingNumber(GetSetting("FormPosition", "Width")), 7605, "width after maximised close");
}

TEST_F(FrameTest, CloseAsksAboutChangesAndExitAsksOnce) {
    auto w = start();
    // A new document plus one typed key makes it changed, so closing has something to ask about.
    w->actions().newAction->trigger();
    QTest::keyClicks(w->editor(), "x");
    prompts.expect(ScriptedPrompts::Message).containing("Save changes to").answering(Prompts::Answer::Cancel);
    // Cancel at the prompt makes close() return false and keeps the window open.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    prompts.expect(ScriptedPrompts::Message).containing("Save changes to").answering(Prompts::Answer::No);
    w->actions().exitAction->trigger();
    EXPECT_FALSE(w->isVisible());
    // Exactly two prompts: one from the cancelled close and one from Exit, so Exit does not ask
    // again when the window then closes.
    EXPECT_EQ(prompts.shown().size(), 2u);
}

TEST_F(FrameTest, AToolbarButtonCommitsANameBeingEdited) {
    auto w = start();
    openDocument(*w, "Before");
    Grid* list = w->documentsList();
    // Clicking the name cell of the opened document opens the inline name editor over it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 1)).center());
    QLineEdit* name = documentNameEditor(*w);
    ASSERT_FALSE(name->isHidden());
    name->setText("After");
    prompts.expect(ScriptedPrompts::Help);
    // The toolbar click must commit the edit before help opens; the new name lands in row 1,
    // beneath the header row.
    toolbarButton(*w, w->actions().helpContentsAction)->click();
    EXPECT_TRUE(name->isHidden());
    EXPECT_EQ(w->documentsList()->TextMatrix(1, 1), "After");
    EXPECT_TRUE(prompts.shown().back().text.endsWith("quillet.hlp"));
}

TEST_F(FrameTest, HelpAndAboutOpen) {
    auto w = start();
    prompts.expect(ScriptedPrompts::Help);
    w->actions().helpContentsAction->trigger();
    prompts.expect(ScriptedPrompts::Modal);
    w->actions().aboutAction->trigger();
    // Help is shown first, so the About dialog is the second prompt recorded.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, "About - Quillet");
}

// Every button's picture exists at 16 and 24 pixels, each also drawn at double density,
// and is the one the toolbar shows.
TEST_F(FrameTest, ToolbarPicturesComeAtSixteenAndTwentyFourPixelsAndDoubleDensity) {
    auto w = start();
    const MainActions& a = w->actions();
    const std::pair<const char*, QAction*> buttons[] = {
        {"new", a.newAction},   {"open", a.openAction},         {"save", a.saveAction},
        {"bookmark", a.newBookmarkAction}, {"link", a.newLinkAction}, {"cut", a.cutAction},
        {"copy", a.copyAction}, {"paste", a.pasteAction},       {"find", a.findAction},
        {"help", a.helpContentsAction},
    };
    for (const auto& [key, action] : buttons) {
        SCOPED_TRACE(key);
        const QIcon icon = toolbarIcon(key);
        const QList<QSize> sizes = icon.availableSizes();
        // The sizes 32 and 48 are the double-density drawings of 16 and 24.
        for (int size : {16, 24, 32, 48}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
        for (int size : {16, 24}) {
            // Asking for a pixmap at device pixel ratio 2 must return an image of twice the size
            // in pixels.
            const QImage sharp = icon.pixmap(QSize(size, size), 2.0).toImage();
            EXPECT_EQ(sharp.size(), QSize(2 * size, 2 * size));
            int drawn = 0;
            for (int y = 0; y < sharp.height(); ++y)
                for (int x = 0; x < sharp.width(); ++x) drawn += qAlpha(sharp.pixel(x, y)) > 128;
            // At 16 pixels the image is 32 by 32, and at least 33 of its 1024 pixels must be
            // drawn; 16*16/8 is 32.
            EXPECT_GT(drawn, size * size / 8) << "an empty picture at " << size;
        }
        // Identical size lists show that the button carries the icon from toolbarIcon rather than
        // a single-size copy.
        EXPECT_EQ(toolbarButton(*w, action)->icon().availableSizes(), sizes);
    }
    // A key with no picture gives a null icon.
    EXPECT_TRUE(toolbarIcon("nothing").isNull());
}

}  // namespace
