// The About box and the help window, and the help file installed beside the program.

#include "GuiTestSupport.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/widgets/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <functional>
#include <map>
#include <set>

namespace {

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips::toPixelsX(left), twips::toPixelsY(top), twips::toPixelsX(width), twips::toPixelsY(height));
}

class AboutTest : public GuiTest {};

TEST_F(AboutTest, EachOpeningShowsTheVersionTheCurrentYearAndTheStoredMaker) {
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
        if (opening.storedMaker) SaveSetting("Settings", "Maker", opening.storedMaker);
        frmAbout about;
        EXPECT_EQ(about.windowTitle(), "About - Quillet");
        for (QLabel* name : about.lblName) EXPECT_EQ(name->text(), "Quillet");
        for (QLabel* label : about.lblVersion) EXPECT_EQ(label->text(), version);
        EXPECT_EQ(about.lblCompany->text(), opening.makerLine);
        EXPECT_EQ(about.cmdCancel->text(), "&OK");
    }
}

TEST_F(AboutTest, PlacesItsControlsInTwipsOnAFixedDialog) {
    frmAbout about;
    EXPECT_EQ(about.size(), QSize(twips::toPixelsX(4980), twips::toPixelsY(2190)));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_FALSE(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    struct Place {
        const char* name;
        QWidget* control;
        QRect pixels;
    };
    const Place places[] = {
        {"lblName(0)", about.lblName[0], twipsRect(-30, 270, 4995, 375)},
        {"lblName(1)", about.lblName[1], twipsRect(0, 300, 4995, 375)},
        {"lblVersion(1)", about.lblVersion[1], twipsRect(270, 780, 4335, 375)},
        {"lblVersion(0)", about.lblVersion[0], twipsRect(300, 810, 4335, 375)},
        {"lblCompany", about.lblCompany, twipsRect(900, 1230, 3150, 315)},
        {"cmdCancel", about.cmdCancel, twipsRect(1815, 1680, 1300, 375)},
        {"Image1", about.Image1, twipsRect(30, 1680, 480, 480)},
    };
    for (const Place& place : places) EXPECT_EQ(place.control->geometry(), place.pixels) << place.name;
    EXPECT_FALSE(about.Image1->pixmap().isNull()) << "the program's icon";
}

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
        {"lblName(0)", about.lblName[0], darkBlue, 13.5, true},
        {"lblName(1)", about.lblName[1], Qt::white, 13.5, true},
        {"lblVersion(1)", about.lblVersion[1], darkBlue, 12, true},
        {"lblVersion(0)", about.lblVersion[0], Qt::white, 12, true},
        {"lblCompany", about.lblCompany, darkBlue, 9.75, false},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        EXPECT_EQ(look.label->palette().color(QPalette::WindowText), look.colour);
        EXPECT_DOUBLE_EQ(look.label->font().pointSizeF(), look.points);
        EXPECT_EQ(look.label->font().bold(), look.bold);
        EXPECT_TRUE(look.label->alignment() & Qt::AlignHCenter);
        EXPECT_FALSE(look.label->autoFillBackground());
    }
    // Later siblings lie on top: the dark blue texts must cover their white copies.
    const QObjectList& stack = about.children();
    EXPECT_GT(stack.indexOf(about.lblName[0]), stack.indexOf(about.lblName[1]));
    EXPECT_GT(stack.indexOf(about.lblVersion[1]), stack.indexOf(about.lblVersion[0]));
}

TEST_F(AboutTest, OpensCentredOnTheMainWindowAndOkHidesIt) {
    QWidget main;
    main.setGeometry(130, 90, 900, 640);
    main.show();
    frmAbout about(&main);
    prompts.expect(ScriptedPrompts::Modal).exactly("About - Quillet").running([&](QDialog* dialog) {
        dialog->show();
        const QPoint offset = dialog->frameGeometry().center() - main.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        about.cmdCancel->click();
        EXPECT_FALSE(dialog->isVisible());
        return dialog->result();
    });
    EXPECT_EQ(Prompts::get().showModal(&about), QDialog::Accepted);
}

void forEachFragment(const QTextDocument& document, const std::function<void(const QTextFragment&)>& visit) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) visit(it.fragment());
}

// The help window's browser, or nullptr when no help window is open.
QTextBrowser* helpBrowser() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "helpWindow" && window->isVisible())
            return window->findChild<QTextBrowser*>("helpBrowser");
    return nullptr;
}

int helpWindowCount() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) count += window->objectName() == "helpWindow";
    return count;
}

void click(QWidget* widget, QPoint at) {
    const QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

void clickLink(QTextBrowser& browser, const QString& href) {
    QPoint at(-1, -1);
    forEachFragment(*browser.document(), [&](const QTextFragment& fragment) {
        if (at.x() < 0 && fragment.charFormat().anchorHref() == href) {
            QTextCursor cursor(browser.document());
            cursor.setPosition(fragment.position() + 1);
            at = browser.cursorRect(cursor).center();
        }
    });
    ASSERT_GE(at.x(), 0) << "no link to " << href.toStdString();
    click(browser.viewport(), at);
}

QPushButton* helpButton(QTextBrowser& browser, const char* name) {
    return browser.window()->findChild<QPushButton*>(name);
}

// Each test owns the main window, so that the help window goes with it.
class HelpTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        main.show();
    }

    // A help file with a contents page and one menu page far below it.
    QString writeHelpFile() {
        QString filler;
        for (int i = 0; i < 80; ++i) filler += "<p>More help text.</p>";
        const QString html = "<html><body><h1><a name=\"contents\"></a>Contents</h1>"
                             "<p><a href=\"#edit\">The Edit menu</a></p>" +
                             filler + "<h2><a name=\"edit\"></a>The Edit menu</h2><p>Find finds.</p>" + filler +
                             "</body></html>";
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
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(helpFile));
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(helpButton(*browser, "cmdBack")->isEnabled());

    clickLink(*browser, "#edit");
    EXPECT_EQ(browser->source().fragment(), "edit");
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    ASSERT_TRUE(helpButton(*browser, "cmdBack")->isEnabled());

    helpButton(*browser, "cmdBack")->click();
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(helpFile));
    ASSERT_TRUE(helpButton(*browser, "cmdForward")->isEnabled());
    helpButton(*browser, "cmdForward")->click();
    EXPECT_EQ(browser->source().fragment(), "edit");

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
    browser->window()->hide();

    showHelpContents(&main, helpFile);
    EXPECT_EQ(helpWindowCount(), 1);
    EXPECT_EQ(helpBrowser(), browser);
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(helpFile));
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
}

TEST_F(HelpTest, SaysInTheWindowWhenTheFileCannotBeReadUntilItCanBe) {
    const QString helpFile = writeHelpFile();
    showHelpContents(&main, helpFile);
    ASSERT_TRUE(QFile::remove(helpFile));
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

    writeHelpFile();
    showHelpContents(&main, helpFile);
    EXPECT_TRUE(helpBrowser()->toPlainText().startsWith("Contents")) << "read again, not kept from before";
}

// The build directory: the nearest folder above the test program that holds CMakeCache.txt.
QDir buildDirectory() {
    QDir dir(QCoreApplication::applicationDirPath());
    while (!dir.exists("CMakeCache.txt") && dir.cdUp()) {
    }
    return dir;
}

// The help file cut into pages at its named anchors: each page's text and link targets.
struct HelpPage {
    QString text;
    std::set<QString> links;
};

struct HelpPages {
    QString first;
    std::map<QString, HelpPage> byName;
};

HelpPages helpPages(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    HelpPages pages;
    QString page;
    forEachFragment(document, [&](const QTextFragment& fragment) {
        const QStringList names = fragment.charFormat().anchorNames();
        if (!names.isEmpty()) page = names.first();
        if (pages.first.isEmpty()) pages.first = page;
        pages.byName[page].text += fragment.text() + ' ';
        const QString href = fragment.charFormat().anchorHref();
        if (!href.isEmpty()) pages.byName[page].links.insert(href);
    });
    return pages;
}

TEST(HelpFileTest, IsInstalledBesideTheProgramWithAContentsPageLinkingAPageForEachMenu) {
    QFile installed(buildDirectory().filePath("quillet.hlp"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << installed.fileName().toStdString();
    const HelpPages help = helpPages(QString::fromUtf8(installed.readAll()));
    const std::map<QString, HelpPage>& pages = help.byName;
    ASSERT_EQ(pages.count("contents"), 1u);
    EXPECT_EQ(help.first, "contents") << "the contents page comes first";

    struct Page {
        const char* anchor;
        QStringList mentions;  // the entries of its menu, or the topics it covers
    };
    const Page expected[] = {
        {"window", {"Bookmarks", "Links", "Documents", "Splitter bars", "Renaming in place"}},
        {"file", {"New", "Open...", "Close", "Load File...", "Save", "Save As...", "Recent files", "Exit"}},
        {"loadfile", {"Text File", "Directory", "Name", "Maximum Size"}},
        {"edit", {"Find...", "Find Next...", "Replace...", "Cut", "Copy", "Paste", "Undo",
                  "Remove Line Feed From Selection"}},
        {"bookmark", {"New...", "Make Selection Bookmark", "Set to Cursor Position", "Delete"}},
        {"link", {"New...", "Update...", "Delete"}},
        {"help", {"Contents", "About"}},
    };
    const HelpPage& contents = pages.at("contents");
    for (const Page& page : expected) {
        SCOPED_TRACE(page.anchor);
        EXPECT_EQ(contents.links.count(QString("#") + page.anchor), 1u) << "linked from the contents";
        ASSERT_EQ(pages.count(page.anchor), 1u);
        for (const QString& mention : page.mentions)
            EXPECT_TRUE(pages.at(page.anchor).text.contains(mention)) << mention.toStdString();
    }
    for (const auto& [name, page] : pages)
        for (const QString& link : page.links)
            EXPECT_EQ(pages.count(link.mid(1)), 1u) << "broken link " << link.toStdString() << " on " << name.toStdString();
}

}  // namespace
