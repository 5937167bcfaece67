// The About box and the help window, and the help file installed beside the program.

#include "GuiTestSupport.h"
#include "forms/dialogs/HelpWindow.h"
#include "forms/dialogs/frmAbout.h"
#include "toolkit/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <functional>
#include <map>
#include <set>

namespace {

// Converts a rectangle given in twips to pixels. Left and width go through twips::toPixelsX, and
// top and height through toPixelsY. Each of the four values is converted on its own, so the
// expected width is not derived from converted edges.
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips::toPixelsX(left), twips::toPixelsY(top), twips::toPixelsX(width), twips::toPixelsY(height));
}

// Adds nothing to GuiTest. It only groups the About box tests under their own name.
class AboutTest : public GuiTest {};

// A fresh frmAbout is built for each opening, after the maker setting has been stored or left
// alone. Nothing removes the stored setting between passes, so the case with no setting must stay
// first; otherwise it would read the maker stored by the case after it.
TEST_F(AboutTest, EachOpeningShowsTheVersionTheCurrentYearAndTheStoredMaker) {
    // The version comes from the build's numbers. For example, major 1, minor 4 and patch 0 give
    // "v1.4.0", and both version labels must show exactly that.
    const QString version = QStringLiteral("v%1.%2.%3").arg(QUILLET_VERSION_MAJOR).arg(QUILLET_VERSION_MINOR).arg(QUILLET_VERSION_PATCH);
    const QString year = QString::number(QDate::currentDate().year());
    struct Opening {
        const char* storedMaker;  // nullptr: no setting
        QString makerLine;
    };
    const Opening openings[] = {
        {nullptr, "© " + year + " the Quillet developers"},
        {"Ada Example", "© " + year + " Ada Example"},
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.makerLine.toStdString());
        // Only a non-null maker is saved; the null case relies on no "Maker" setting being
        // present.
        if (opening.storedMaker) SaveSetting("Settings", "Maker", opening.storedMaker);
        frmAbout about;
        EXPECT_EQ(about.windowTitle(), "About - Quillet");
        // The name label and its shadow must carry the same text, since one is drawn over the
        // other.
        for (QLabel* name : {about.lblName, about.lblNameShadow}) EXPECT_EQ(name->text(), "Quillet");
        for (QLabel* label : {about.lblVersion, about.lblVersionShadow}) EXPECT_EQ(label->text(), version);
        EXPECT_EQ(about.lblCompany->text(), opening.makerLine);
        EXPECT_EQ(about.cmdOk->text(), "&OK");
    }
}

TEST_F(AboutTest, PlacesItsControlsInTwipsOnAFixedDialog) {
    frmAbout about;
    // The size is 4980 by 2190 twips, converted per axis. Equal minimum and maximum sizes make the
    // dialog impossible to resize, and the minimize and maximize buttons must be absent.
    EXPECT_EQ(about.size(), QSize(twips::toPixelsX(4980), twips::toPixelsY(2190)));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_FALSE(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    struct Place {
        const char* name;
        QWidget* control;
        QRect pixels;
    };
    // Each text sits 30 twips left of and above its white copy. For example, lblName is at (-30,
    // 270) while lblNameShadow is at (0, 300), and lblVersion is at (270, 780) while its shadow is
    // at (300, 810). This offset makes the copy show as a shadow.
    const Place places[] = {
        {"lblName", about.lblName, twipsRect(-30, 270, 4995, 375)},
        {"lblNameShadow", about.lblNameShadow, twipsRect(0, 300, 4995, 375)},
        {"lblVersion", about.lblVersion, twipsRect(270, 780, 4335, 375)},
        {"lblVersionShadow", about.lblVersionShadow, twipsRect(300, 810, 4335, 375)},
        {"lblCompany", about.lblCompany, twipsRect(900, 1230, 3150, 315)},
        {"cmdOk", about.cmdOk, twipsRect(1815, 1680, 1300, 375)},
        {"imgIcon", about.imgIcon, twipsRect(30, 1680, 480, 480)},
    };
    // The control's name is streamed into the failure message, so a mismatch says which control
    // moved.
    for (const Place& place : places) EXPECT_EQ(place.control->geometry(), place.pixels) << place.name;
    EXPECT_FALSE(about.imgIcon->pixmap().isNull()) << "the program's icon";
}

// Each label is checked for colour, point size, weight, centring and an unfilled background. A
// filled background on the front label would paint over the white copy beneath it.
TEST_F(AboutTest, DrawsEachTextInDarkBlueOverAWhiteCopy) {
    frmAbout about;
    const QColor darkBlue(0, 0, 128);
    struct Look {
        const char* name;
        QLabel* label;
        QColor colour;
        double points;
        bool bold;
    };
    const Look looks[] = {
        {"lblName", about.lblName, darkBlue, 13.5, true},
        {"lblNameShadow", about.lblNameShadow, Qt::white, 13.5, true},
        {"lblVersion", about.lblVersion, darkBlue, 12, true},
        {"lblVersionShadow", about.lblVersionShadow, Qt::white, 12, true},
        {"lblCompany", about.lblCompany, darkBlue, 9.75, false},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        // WindowText is the palette role a QLabel uses for its text, so this is the colour the
        // text is drawn in.
        EXPECT_EQ(look.label->palette().color(QPalette::WindowText), look.colour);
        EXPECT_DOUBLE_EQ(look.label->font().pointSizeF(), look.points);
        EXPECT_EQ(look.label->font().bold(), look.bold);
        EXPECT_TRUE(look.label->alignment() & Qt::AlignHCenter);
        // With no auto-filled background, the label placed on top leaves its shadow visible around
        // the glyphs.
        EXPECT_FALSE(look.label->autoFillBackground());
    }
    // Later siblings lie on top: the dark blue texts must cover their white copies.
    const QObjectList& stack = about.children();
    EXPECT_GT(stack.indexOf(about.lblName), stack.indexOf(about.lblNameShadow));
    EXPECT_GT(stack.indexOf(about.lblVersion), stack.indexOf(about.lblVersionShadow));
}

TEST_F(AboutTest, OpensCentredOnTheMainWindowAndOkHidesIt) {
    // A visible parent with a known frame gives the dialog something to centre on. The parent's
    // centre is at (130 + 450, 90 + 320) before frame margins.
    QWidget main;
    main.setGeometry(130, 90, 900, 640);
    main.show();
    frmAbout about(&main);
    // The script for the modal prompt shows the dialog, checks its centring, clicks OK and returns
    // the dialog's result. showModal is expected to hand that result back as Accepted.
    prompts.expect(ScriptedPrompts::Modal).exactly("About - Quillet").running([&](QDialog* dialog) {
        dialog->show();
        const QPoint offset = dialog->frameGeometry().center() - main.frameGeometry().center();
        // The Manhattan length of the offset allows two pixels of rounding in total. An offset of
        // (1, 1) passes, while (2, 1) fails.
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        about.cmdOk->click();
        EXPECT_FALSE(dialog->isVisible());
        return dialog->result();
    });
    EXPECT_EQ(Prompts::get().showModal(&about), QDialog::Accepted);
}

// Visits every fragment of every block in document order. It is used both to find where a link is
// drawn and to gather a page's text, links, pictures and anchors.
void forEachFragment(const QTextDocument& document, const std::function<void(const QTextFragment&)>& visit) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) visit(it.fragment());
}

// The help window's browser, or nullptr when no help window is open.
QTextBrowser* helpBrowser() {
    // Only a visible window counts, so a help window that was hidden makes this return nullptr.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "helpWindow" && window->isVisible())
            return window->findChild<QTextBrowser*>("helpBrowser");
    return nullptr;
}

int helpWindowCount() {
    int count = 0;
    // Hidden help windows are counted too. The comparison adds 1 for each top-level widget named
    // "helpWindow" and 0 for any other.
    for (QWidget* window : QApplication::topLevelWidgets()) count += window->objectName() == "helpWindow";
    return count;
}

// Sends a left press and then a release straight to the widget, without queuing. The global
// position is mapped from the local one. The release reports no buttons still held, as a real
// release would.
void click(QWidget* widget, QPoint at) {
    const QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Finds where the link is drawn and clicks it there, so the browser's own link handling runs. The
// point stays at (-1, -1) until the first fragment whose href matches is found; later matches are
// ignored.
void clickLink(QTextBrowser& browser, const QString& href) {
    QPoint at(-1, -1);
    forEachFragment(*browser.document(), [&](const QTextFragment& fragment) {
        if (at.x() < 0 && fragment.charFormat().anchorHref() == href) {
            QTextCursor cursor(browser.document());
            // One character past the fragment's start puts the caret inside the link text, rather
            // than on its boundary with the text before it.
            cursor.setPosition(fragment.position() + 1);
            at = browser.cursorRect(cursor).center();
        }
    });
    // An ASSERT in a helper only returns from the helper, so the calling test goes on and fails on
    // its next checks.
    ASSERT_GE(at.x(), 0) << "no link to " << href.toStdString();
    click(browser.viewport(), at);
}

// Looks the button up by object name in the browser's top-level window. It gives nullptr if no
// such button exists, and the callers dereference the result directly.
QPushButton* helpButton(QTextBrowser& browser, const char* name) {
    return browser.window()->findChild<QPushButton*>(name);
}

// Each test owns the main window, so that the help window goes with it.
class HelpTest : public GuiTest {
protected:
    // The main window is shown before each test body runs, so showHelpContents always has a
    // visible owner.
    void SetUp() override {
        GuiTest::SetUp();
        main.show();
    }

    // A help file with a contents page and one menu page far below it.
    QString writeHelpFile() {
        // Eighty filler paragraphs before and after the Edit section make the page long enough
        // that jumping to #edit must scroll. The link test checks that the scroll value is above
        // 0.
        QString filler;
        for (int i = 0; i < 80; ++i) filler += "<p>More help text.</p>";
        const QString html = "<html><body><h1><a name=\"contents\"></a>Contents</h1>"
                             "<p><a href=\"#edit\">The Edit menu</a></p>" +
                             filler + "<h2><a name=\"edit\"></a>The Edit menu</h2><p>Find finds.</p>" + filler +
                             "</body></html>";
        // The QFile closes when it goes out of scope on return, so the HTML is on disk before the
        // caller opens it. Writing again replaces the file at the same path.
        QFile out(file("quillet.hlp"));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(html.toUtf8());
        return out.fileName();
    }

    QWidget main;
};

TEST_F(HelpTest, OpensTheContentsPageAndFollowsLinksBackAndForth) {
    const QString helpFile = writeHelpFile();
    showHelpContents(&main, helpFile);
    QTextBrowser* browser = helpBrowser();
    ASSERT_NE(browser, nullptr);
    // Lets queued events run before the source and scroll position are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(helpFile));
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
    // Nothing has been visited before the contents page, so there is no history to go back to.
    EXPECT_FALSE(helpButton(*browser, "cmdBack")->isEnabled());

    // Following the in-page link keeps the same file, sets the fragment to "edit" and scrolls down
    // to that anchor.
    clickLink(*browser, "#edit");
    EXPECT_EQ(browser->source().fragment(), "edit");
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    ASSERT_TRUE(helpButton(*browser, "cmdBack")->isEnabled());

    // Back and Forward move between the two history entries, the contents and then #edit.
    helpButton(*browser, "cmdBack")->click();
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(helpFile));
    ASSERT_TRUE(helpButton(*browser, "cmdForward")->isEnabled());
    helpButton(*browser, "cmdForward")->click();
    EXPECT_EQ(browser->source().fragment(), "edit");

    // The Contents button drops the fragment and returns to the top of the page.
    helpButton(*browser, "cmdContents")->click();
    EXPECT_FALSE(browser->source().hasFragment());
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
}

TEST_F(HelpTest, ReusesOneWindowAndReturnsItToTheContents) {
    const QString helpFile = writeHelpFile();
    showHelpContents(&main, helpFile);
    QTextBrowser* browser = helpBrowser();
    ASSERT_NE(browser, nullptr);
    QCoreApplication::processEvents();
    clickLink(*browser, "#edit");
    // Hiding the window rather than closing it lets the next call find and reuse the same window.
    // helpBrowser only sees visible windows, so the checks below also prove the window was shown
    // again.
    browser->window()->hide();

    showHelpContents(&main, helpFile);
    // A second call must neither add a window nor keep the #edit position. The same browser comes
    // back on the bare file, scrolled to 0.
    EXPECT_EQ(helpWindowCount(), 1);
    EXPECT_EQ(helpBrowser(), browser);
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(helpFile));
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
}

TEST_F(HelpTest, SaysInTheWindowWhenTheFileCannotBeReadUntilItCanBe) {
    const QString helpFile = writeHelpFile();
    // A readable file is shown first, so a help window already exists when the unreadable paths
    // are tried.
    showHelpContents(&main, helpFile);
    ASSERT_TRUE(QFile::remove(helpFile));
    // A removed file and a directory are both unreadable. The message must name each path with the
    // platform's separators, and Back must stay disabled.
    for (const QString& unreadable : {helpFile, temp.path()}) {
        SCOPED_TRACE(unreadable.toStdString());
        showHelpContents(&main, unreadable);
        QTextBrowser* browser = helpBrowser();
        ASSERT_NE(browser, nullptr);
        const QString shown = browser->toPlainText();
        EXPECT_TRUE(shown.contains("cannot be read")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(unreadable))) << shown.toStdString();
        EXPECT_FALSE(helpButton(*browser, "cmdBack")->isEnabled());
    }

    // The file is written to the same path again, so helpFile becomes readable once more. The next
    // call must read the file anew rather than show the earlier message.
    writeHelpFile();
    showHelpContents(&main, helpFile);
    EXPECT_TRUE(helpBrowser()->toPlainText().startsWith("Contents")) << "read again, not kept from before";
}

// The build directory: the nearest folder above the test program that holds CMakeCache.txt.
QDir buildDirectory() {
    QDir dir(QCoreApplication::applicationDirPath());
    // cdUp returns false at the root and ends the loop. If no CMakeCache.txt is found, the root is
    // returned, and the help paths built from it then fail the tests' checks.
    while (!dir.exists("CMakeCache.txt") && dir.cdUp()) {
    }
    return dir;
}

// One page of the installed help: its text, link targets, picture names and anchors.
struct HelpPage {
    // Fragment texts, each followed by a space, so words in neighbouring fragments never run
    // together. A mention split across two formats gains a space at the split.
    QString text;
    // Hrefs exactly as written in the page, usually relative, such as "../quillet.hlp".
    std::set<QString> links;
    std::set<QString> images;
    std::set<QString> anchors;
};

// A failed open is only an EXPECT, so reading goes on with empty HTML and gives a page with no
// text, links or anchors.
HelpPage readHelpPage(const QString& path) {
    QFile page(path);
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << path.toStdString();
    QTextDocument document;
    document.setHtml(QString::fromUtf8(page.readAll()));
    HelpPage read;
    forEachFragment(document, [&](const QTextFragment& fragment) {
        const QTextCharFormat format = fragment.charFormat();
        read.text += fragment.text() + ' ';
        if (!format.anchorHref().isEmpty()) read.links.insert(format.anchorHref());
        for (const QString& name : format.anchorNames()) read.anchors.insert(name);
        // An image fragment's name is its src as written, and it is resolved later against the
        // page's own path.
        if (format.isImageFormat()) read.images.insert(format.toImageFormat().name());
    });
    return read;
}

// The contents page "quillet.hlp" beside the program, and every page reached from it by
// its links, by absolute path.
std::map<QString, HelpPage> helpReachedFromTheContents() {
    const QString contents = buildDirectory().absoluteFilePath("quillet.hlp");
    std::map<QString, HelpPage> pages;
    // A stack of paths still to read, taken from the back, so the walk is depth first.
    std::vector<QString> toRead{contents};
    while (!toRead.empty()) {
        const QString path = toRead.back();
        toRead.pop_back();
        // A page already read is skipped. Links back to the contents, and "#…" links that resolve
        // to the same file, therefore end the walk instead of looping.
        if (pages.count(path)) continue;
        pages[path] = readHelpPage(path);
        for (const QString& link : pages[path].links) {
            // A link is resolved against the linking page's file URL. For example,
            // "../quillet.hlp" from help/edit.html resolves to quillet.hlp in the build directory.
            // Only existing local files are queued.
            const QUrl target = QUrl::fromLocalFile(path).resolved(QUrl(link));
            if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile())
                toRead.push_back(QFileInfo(target.toLocalFile()).absoluteFilePath());
        }
    }
    return pages;
}

TEST(HelpFileTest, EveryPageAndPictureIsReachableFromTheContentsWithNoBrokenLink) {
    const std::map<QString, HelpPage> pages = helpReachedFromTheContents();
    const QDir helpFolder(buildDirectory().filePath("help"));
    std::set<QString> picturesShown;
    // Every page reached from the contents has each of its links and pictures checked.
    for (const auto& [path, page] : pages) {
        SCOPED_TRACE(path.toStdString());
        for (const QString& link : page.links) {
            const QUrl target = QUrl::fromLocalFile(path).resolved(QUrl(link));
            const QString file = QFileInfo(target.toLocalFile()).absoluteFilePath();
            // Every existing local file was read during the walk, so a target missing from the map
            // either does not exist or lies outside the local files.
            if (!target.isLocalFile() || !pages.count(file)) {
                ADD_FAILURE() << "broken link, or one out of the help: " << link.toStdString();
                continue;
            }
            // A link with a fragment must also name an anchor that its target page defines.
            if (target.hasFragment()) {
                EXPECT_TRUE(pages.at(file).anchors.count(target.fragment())) << "broken link " << link.toStdString();
            }
        }
        for (const QString& image : page.images) {
            // A picture is resolved against its page's path. It must load and be at least 100
            // pixels wide.
            const QString file = QFileInfo(QUrl::fromLocalFile(path).resolved(QUrl(image)).toLocalFile()).absoluteFilePath();
            const QImage picture(file);
            EXPECT_FALSE(picture.isNull()) << "broken picture " << image.toStdString();
            EXPECT_GE(picture.width(), 100) << image.toStdString();
            picturesShown.insert(file);
        }
    }
    // Every HTML page in the help folder must have been reached from the contents.
    for (const QFileInfo& file : helpFolder.entryInfoList({"*.html"}, QDir::Files))
        EXPECT_TRUE(pages.count(file.absoluteFilePath())) << "not reached from the contents: " << file.fileName().toStdString();
    // Every PNG in the help folder must be shown by some reached page.
    for (const QFileInfo& file : helpFolder.entryInfoList({"*.png"}, QDir::Files))
        EXPECT_TRUE(picturesShown.count(file.absoluteFilePath())) << "never shown: " << file.fileName().toStdString();
}

TEST(HelpFileTest, TheContentsLeadToAPageForEachMenuTheToolbarBookmarksLinksAndLoadFile) {
    const std::map<QString, HelpPage> pages = helpReachedFromTheContents();
    const QString contentsPath = buildDirectory().absoluteFilePath("quillet.hlp");
    // The contents page is the start of the walk, so it is missing only if the walk never began
    // there.
    ASSERT_EQ(pages.count(contentsPath), 1u);
    const HelpPage& contents = pages.at(contentsPath);
    struct Page {
        const char* file;
        QStringList mentions;  // the entries of its menu, or the topics it covers
    };
    const Page expected[] = {
        {"help/window.html", {"Bookmarks", "Links", "Documents", "Splitter bars", "Renaming in place"}},
        {"help/toolbar.html", {"New Quillet file", "Open file(s)", "Save file", "Add new bookmark at cursor",
                               "Add new link using highlighted text", "Cut selected text to clipboard",
                               "Copy selected text to clipboard", "Paste text from clipboard",
                               "Find string within document", "Help"}},
        {"help/file.html", {"New", "Open...", "Close", "Load File...", "Save", "Save As...", "Recent files", "Exit"}},
        {"help/loadfile.html", {"Text File", "Directory", "Name", "Maximum Size", "5K", "90K", "Cancel"}},
        {"help/edit.html", {"Find...", "Find Next...", "Replace...", "Cut", "Copy", "Paste", "Undo",
                            "Remove Line Feed From Selection"}},
        {"help/bookmark.html", {"New...", "Make Selection Bookmark", "Set to Cursor Position", "Delete"}},
        {"help/link.html", {"New...", "Update...", "Delete", "Following a link"}},
        {"help/handheld.html", {"Quillet Link", "target position", "target document's name"}},
        {"help/help.html", {"Contents", "About"}},
    };
    for (const Page& page : expected) {
        SCOPED_TRACE(page.file);
        // The contents' links are compared as written, so the contents must use exactly this
        // relative form, such as "help/file.html".
        EXPECT_EQ(contents.links.count(page.file), 1u) << "linked from the contents";
        const QString path = buildDirectory().absoluteFilePath(page.file);
        ASSERT_EQ(pages.count(path), 1u);
        // Each page must link back with exactly "../quillet.hlp", which resolves to the contents
        // page from inside the help folder.
        EXPECT_EQ(pages.at(path).links.count("../quillet.hlp"), 1u) << "no way back to the contents";
        // A substring search in the page's joined text. A mention split by formatting would carry
        // an extra space and not be found.
        for (const QString& mention : page.mentions)
            EXPECT_TRUE(pages.at(path).text.contains(mention)) << mention.toStdString();
    }
}

// The installed help in the help window: its pictures load, and a page's link back to the
// contents shows the contents page, not its HTML source.
TEST_F(HelpTest, ShowsTheInstalledPagesWithTheirPictures) {
    const QString contents = buildDirectory().absoluteFilePath("quillet.hlp");
    showHelpContents(&main, contents);
    QTextBrowser* browser = helpBrowser();
    ASSERT_NE(browser, nullptr);
    QCoreApplication::processEvents();
    // The browser resolves a relative resource name against its current source. "help/window.png"
    // is found from the contents page, and "loadfile.png" from help/loadfile.html in the same
    // folder.
    auto picture = [browser](const char* name) {
        return QImage::fromData(browser->loadResource(QTextDocument::ImageResource, QUrl(name)).toByteArray());
    };
    EXPECT_GE(picture("help/window.png").width(), 100);

    clickLink(*browser, "help/loadfile.html");
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(buildDirectory().absoluteFilePath("help/loadfile.html")));
    EXPECT_TRUE(browser->toPlainText().contains("Maximum Size"));
    EXPECT_GE(picture("loadfile.png").width(), 100);

    // The contents page is reached through its .hlp name. It must be rendered as HTML, so its
    // plain text starts with the heading rather than with markup.
    clickLink(*browser, "../quillet.hlp");
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(contents));
    EXPECT_TRUE(browser->toPlainText().startsWith("Quillet Help")) << browser->toPlainText().left(80).toStdString();
}

}  // namespace
