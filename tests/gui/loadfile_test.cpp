// The Load File dialog, its directory dialog, and the paths between them.

#include "GuiTestSupport.h"
#include "forms/dialogs/DirectoryPaths.h"
#include "forms/dialogs/frmDirectory.h"
#include "forms/dialogs/frmLoadFile.h"
#include "toolkit/twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QThread>
#include <QtTest/QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// Returns every entry's text, in list order.
QStringList items(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
    return texts;
}

// The row of the directory list named `name` ("..", or a folder of the shown directory),
// once the list has read it; an invalid index after `waitMs` milliseconds.
QModelIndex listEntry(const frmDirectory& dialog, const QString& name, int waitMs = 5000) {
    // The file system model fills its rows in the background, so the loop processes events, looks
    // for `name`, and sleeps 10 ms between tries. It assumes the list's model is a
    // QFileSystemModel. Because the loop is a do-while, a waitMs of 0 still makes one pass.
    const auto* model = qobject_cast<const QFileSystemModel*>(dialog.lstFolders->model());
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents();
        // The root is read again on each pass because the dialog may have moved the list since the
        // last one.
        const QModelIndex root = dialog.lstFolders->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            if (model->fileName(model->index(row, 0, root)) == name) return model->index(row, 0, root);
        QThread::msleep(10);
    } while (clock.elapsed() < waitMs);
    return {};
}

void doubleClick(frmDirectory& dialog, const QString& name) {
    const QModelIndex entry = listEntry(dialog, name);
    ASSERT_TRUE(entry.isValid()) << "no entry " << name.toStdString() << " in " << dialog.Dir().toStdString();
    // Emitting the signal runs the dialog's double-click handling without placing a mouse click on
    // the row.
    emit dialog.lstFolders->doubleClicked(entry);
}

class LoadFileTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Gives the directory dialog a folder, Books, to enter from Library.
        ASSERT_TRUE(QDir(temp.path()).mkpath("Library/Books"));
    }

    // The "(none)" default tells a missing setting from an empty one.
    QString setting(const char* key) const { return GetSetting("LoadFile", key, "(none)"); }
};

TEST_F(LoadFileTest, FirstRunShowsTheControlsWithEmptyBoxesAndFortyK) {
    frmLoadFile dialog;
    EXPECT_EQ(dialog.windowTitle(), "Load File");
    // Min and max sizes are equal, so the dialog cannot be resized, and it has no minimize or
    // maximize buttons.
    EXPECT_EQ(dialog.size(), QSize(twips::toPixelsX(5220), twips::toPixelsY(3300)));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(items(*dialog.cmbMaxSize),
              QStringList({"5K", "10K", "20K", "30K", "40K", "50K", "60K", "70K", "80K", "90K"}));
    EXPECT_FALSE(dialog.cmbMaxSize->isEditable());
    EXPECT_EQ(dialog.cmbMaxSize->currentText(), "40K");
    // The 40K entry gives 40 × 1024 = 40960 bytes.
    EXPECT_EQ(dialog.maxSizeBytes(), 40960);
    for (const QLineEdit* box : {dialog.txtFile, dialog.txtDirectory, dialog.txtDocName}) EXPECT_EQ(box->text(), "");
    EXPECT_EQ(dialog.txtDocName->maxLength(), 30);
    EXPECT_EQ(items(*dialog.cmbEncoding), QStringList({"Detect", "UTF-8", "Windows-1252"}));
    EXPECT_FALSE(dialog.cmbEncoding->isEditable());
    EXPECT_EQ(dialog.cmbEncoding->currentText(), "Detect");
    EXPECT_EQ(dialog.encoding(), pdb::TextEncoding::Detect);

    EXPECT_EQ(dialog.cmdFile->text(), "...");
    EXPECT_EQ(dialog.cmdDirectory->text(), "...");
    EXPECT_EQ(dialog.cmdOk->text(), "&OK");
    EXPECT_TRUE(dialog.cmdOk->isDefault());
    EXPECT_EQ(dialog.cmdCancel->text(), "&Cancel");
    EXPECT_TRUE(dialog.Cancel);
}

TEST_F(LoadFileTest, ChoicesAreStoredOnUnloadHoweverTheDialogClosesAndComeBackNextTime) {
    struct Closing {
        const char* name;
        std::function<void(frmLoadFile&)> close;
        bool cancel;
    };
    const Closing closings[] = {
        {"OK", [](frmLoadFile& d) { d.cmdOk->click(); }, false},
        {"Cancel", [](frmLoadFile& d) { d.cmdCancel->click(); }, true},
        {"close box", [](frmLoadFile& d) { d.close(); }, true},
    };
    // `size` rises by one each round, so Max Size is stored as index 1, 2, 3 and Encoding as index
    // 1, 2, 0, each round with values unlike the last.
    int size = 0;
    for (const Closing& closing : closings) {
        SCOPED_TRACE(closing.name);
        const QString name = QString("Book ") + closing.name;
        {
            frmLoadFile dialog;
            dialog.show();
            dialog.txtFile->setText(file("story.txt"));
            dialog.txtDirectory->setText(file("Library/"));
            dialog.txtDocName->setText(name);
            dialog.cmbMaxSize->setCurrentIndex(++size);
            dialog.cmbEncoding->setCurrentIndex(size % 3);
            closing.close(dialog);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.Cancel, closing.cancel);
        }
        EXPECT_EQ(setting("Text File"), file("story.txt"));
        EXPECT_EQ(setting("Directory"), file("Library/"));
        EXPECT_EQ(setting("Document"), name);
        // Max Size is stored as the list index; Encoding is stored by name.
        EXPECT_EQ(setting("Max Size"), QString::number(size));
        EXPECT_EQ(setting("Encoding"), QStringList({"Detect", "UTF-8", "Windows-1252"})[size % 3]);

        frmLoadFile next;
        EXPECT_EQ(next.txtFile->text(), file("story.txt"));
        EXPECT_EQ(next.txtDirectory->text(), file("Library/"));
        EXPECT_EQ(next.txtDocName->text(), name);
        EXPECT_EQ(next.cmbMaxSize->currentIndex(), size);
        EXPECT_EQ(next.cmbEncoding->currentIndex(), size % 3);
        next.Form_Unload();
    }
}

// The explicit Form_Unload stores "First", and the dialog's later destruction does not store
// again, so "Second" is never saved.
TEST_F(LoadFileTest, UnloadStoresTheChoicesOnlyOnce) {
    {
        frmLoadFile dialog;
        dialog.txtDocName->setText("First");
        dialog.Form_Unload();
        dialog.txtDocName->setText("Second");
    }
    EXPECT_EQ(setting("Document"), "First");
}

TEST_F(LoadFileTest, StoredMaxSizeIsReadByItsLeadingNumberAndGuarded) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"7", "70K"}, {"9 items", "90K"}, {"0", "5K"}, {"abc", "5K"},
                 {"10", "40K"}, {"-1", "40K"}, {"99999999999", "40K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SaveSetting("LoadFile", "Max Size", c.stored);
        frmLoadFile dialog;
        EXPECT_EQ(dialog.cmbMaxSize->currentText(), c.shown);
    }
}

TEST_F(LoadFileTest, StoredEncodingIsReadByNameAndGuarded) {
    const struct {
        const char* stored;
        pdb::TextEncoding encoding;
    } cases[] = {{"UTF-8", pdb::TextEncoding::Utf8},           {"windows-1252", pdb::TextEncoding::Windows1252},
                 {"Detect", pdb::TextEncoding::Detect},        {"1", pdb::TextEncoding::Detect},
                 {"Latin-9", pdb::TextEncoding::Detect},       {"", pdb::TextEncoding::Detect}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SaveSetting("LoadFile", "Encoding", c.stored);
        frmLoadFile dialog;
        EXPECT_EQ(dialog.encoding(), c.encoding);
    }
}

// The encoding row shares the dialog's fixed size with the rest: every control shows
// whole, inside the dialog and clear of the others, and Alt+E reaches the encoding.
TEST_F(LoadFileTest, ControlsFitTheFixedDialog) {
    frmLoadFile dialog;
    dialog.show();
    // Waiting until the window is exposed ensures the layout has placed the controls before their
    // positions are read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QList<QWidget*> controls = {dialog.txtFile,    dialog.cmdFile,    dialog.cmbEncoding, dialog.txtDirectory,
                                      dialog.cmdDirectory, dialog.txtDocName, dialog.cmbMaxSize, dialog.cmdOk,
                                      dialog.cmdCancel};
    QList<QRect> placed;
    for (QWidget* control : controls) {
        // Each control's rectangle is mapped into the dialog's coordinates and compared with every
        // one placed before, so any overlapping pair fails.
        const QRect r(control->mapTo(&dialog, QPoint(0, 0)), control->size());
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_TRUE(dialog.rect().contains(r));
        // A height below the control's minimum size hint would mean the control is squashed.
        EXPECT_GE(r.height(), control->minimumSizeHint().height());
        for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other));
        placed << r;
    }
    const auto labels = dialog.findChildren<QLabel*>();
    // The encoding label is found through its buddy; Alt+E reaches the combo box only through that
    // buddy link and the "&" in the label's text.
    const auto encodingLabel =
        std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->buddy() == dialog.cmbEncoding; });
    ASSERT_NE(encodingLabel, labels.end());
    EXPECT_EQ((*encodingLabel)->text(), "&Encoding");
    dialog.txtFile->setFocus();
    QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(dialog.cmbEncoding->hasFocus());
    dialog.close();
}

TEST_F(LoadFileTest, SizesBecomeBytes) {
    const int kilobytes[] = {5, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    frmLoadFile dialog;
    for (int i = 0; i < 10; ++i) {
        dialog.cmbMaxSize->setCurrentIndex(i);
        // Index i gives kilobytes[i] × 1024, for example index 0 gives 5120.
        EXPECT_EQ(dialog.maxSizeBytes(), kilobytes[i] * 1024) << dialog.cmbMaxSize->currentText().toStdString();
    }
}

TEST_F(LoadFileTest, TextFileComesFromTheOpenDialogAndCancelLeavesTheBox) {
    frmLoadFile dialog;
    prompts.expect(ScriptedPrompts::Open).exactly("Text Files...").givingFiles({file("story.txt")});
    dialog.cmdFile->click();
    EXPECT_EQ(dialog.txtFile->text(), file("story.txt"));

    ASSERT_EQ(prompts.shown().size(), 1u);
    const Prompts::FileDialog& shown = prompts.shown()[0].fileDialog;
    // The filter alternates descriptions and patterns, separated by "|".
    EXPECT_EQ(shown.filter, "Text Files (*.txt)|*.txt; *.txt|Books (*.epub; *.html; *.htm; *.xhtml; *.md)|*.epub; "
                            "*.html; *.htm; *.xhtml; *.md");
    EXPECT_EQ(shown.defaultSuffix, "txt");
    // An empty initial path on first use means the dialog opens with no starting folder given.
    EXPECT_EQ(shown.initialPath, "");
    EXPECT_FALSE(prompts.shown()[0].several);

    // An empty list of files is a cancelled Open dialog, and the box keeps its previous path.
    prompts.expect(ScriptedPrompts::Open).givingFiles({});
    dialog.cmdFile->click();
    EXPECT_EQ(dialog.txtFile->text(), file("story.txt"));
}

// The directory dialog opens where the box points; a folder chosen in it comes back in
// its own letter case, ending in the separator; Cancel or the close box leave the box.
TEST_F(LoadFileTest, DirectoryComesFromTheDirectoryDialog) {
    struct Choice {
        const char* name;
        QString box;
        std::function<void(frmDirectory&)> choose;
        QString result;
    };
    // Each case starts from a new Load File dialog. "Library" without a separator comes back with
    // one. A folder that does not exist yet opens at its nearest existing parent, Library/Books,
    // which OK returns. An empty box opens the current directory.
    const Choice choices[] = {
        {"folder entered", file("Library/"),
         [](frmDirectory& d) {
             doubleClick(d, "Books");
             d.cmdOk->click();
         },
         file("Library/Books/")},
        {"OK at once", file("Library"), [](frmDirectory& d) { d.cmdOk->click(); }, file("Library/")},
        {"folder not made yet", file("Library/Books/new"), [](frmDirectory& d) { d.cmdOk->click(); },
         file("Library/Books/")},
        {"empty box", "", [](frmDirectory& d) { d.cmdOk->click(); }, QDir::currentPath() + '/'},
        {"Cancel", file("Library/"),
         [](frmDirectory& d) {
             doubleClick(d, "Books");
             d.cmdCancel->click();
         },
         file("Library/")},
        {"close box", file("Library/"),
         [](frmDirectory& d) {
             d.show();
             d.close();
         },
         file("Library/")},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        frmLoadFile dialog;
        dialog.txtDirectory->setText(choice.box);
        // The runner checks that the directory dialog got the box's text unchanged, then returns
        // the dialog's own result, so Cancel and the close box give Rejected and leave the box as
        // it was.
        prompts.expect(ScriptedPrompts::Modal).exactly("Document Directory").running([&](QDialog* shown) {
            auto* directory = qobject_cast<frmDirectory*>(shown);
            EXPECT_EQ(directory->InitDir(), choice.box);
            choice.choose(*directory);
            return directory->result();
        });
        dialog.cmdDirectory->click();
        EXPECT_EQ(dialog.txtDirectory->text(), choice.result);
        // No frmDirectory is left as a child of the Load File dialog once the click has returned.
        EXPECT_TRUE(dialog.findChildren<frmDirectory*>().isEmpty());
        dialog.Form_Unload();
    }
}

TEST_F(LoadFileTest, DialogsOpenCentredOnTheMainWindow) {
    QWidget main;
    main.setGeometry(100, 80, 900, 700);
    main.show();
    frmLoadFile load(&main);
    load.show();
    frmDirectory directory(&load);
    directory.show();
    for (const QWidget* dialog : {static_cast<QWidget*>(&load), static_cast<QWidget*>(&directory)}) {
        const QPoint offset = dialog->frameGeometry().center() - main.frameGeometry().center();
        // Each dialog's frame centre must lie within 2 pixels of the main window's, counted as
        // horizontal plus vertical distance. The directory dialog is checked too, though its
        // parent is the Load File dialog.
        EXPECT_LE(offset.manhattanLength(), 2) << dialog->windowTitle().toStdString();
    }
    directory.close();
    load.close();
}

class DirectoryTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(QDir(temp.path()).mkpath("Books/Novels"));
    }
};

TEST_F(DirectoryTest, StartsInTheCurrentDirectoryAndInitDirMovesTheList) {
    frmDirectory dialog;
    EXPECT_EQ(dialog.windowTitle(), "Select Directory");
    EXPECT_EQ(dialog.size(), QSize(twips::toPixelsX(4680), twips::toPixelsY(2985)));
    // Dir reports the path with native separators.
    EXPECT_EQ(dialog.Dir(), QDir::toNativeSeparators(QDir::currentPath()));
    EXPECT_TRUE(items(*dialog.cmbDrive).contains(QDir::toNativeSeparators(QDir::rootPath())));

    // Applied one after another to the same dialog.
    const struct {
        QString initDir;
        QString dir;
    } steps[] = {
        {"", QDir::currentPath()},
        {file("Books/"), file("Books")},
        {file("Books/Novels"), file("Books/Novels")},
        {file("Books/Novels/../"), file("Books")},
        {file("Missing/"), temp.path()},
        {file("Books/file.txt"), file("Books")},
        {file("Books/Novels/new/deeper"), file("Books/Novels")},
    };
    QFile plain(file("Books/file.txt"));
    // The file must exist for the "Books/file.txt" step to test a path naming a file, not a
    // missing folder.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.initDir.toStdString());
        dialog.setInitDir(step.initDir);
        EXPECT_EQ(dialog.InitDir(), step.initDir);
        EXPECT_EQ(dialog.Dir(), QDir::toNativeSeparators(step.dir));
        // The drive list must show the root that driveOf picks for the listed directory.
        EXPECT_EQ(QDir::fromNativeSeparators(dialog.cmbDrive->currentText()),
                  driveOf(QDir::fromNativeSeparators(dialog.Dir()), driveRoots()));
    }
}

TEST_F(DirectoryTest, DoubleClickEntersAFolderAndDotDotGoesBackUp) {
    frmDirectory dialog;
    dialog.setInitDir(file("Books"));
    doubleClick(dialog, "Novels");
    EXPECT_EQ(dialog.Dir(), QDir::toNativeSeparators(file("Books/Novels")));
    doubleClick(dialog, "..");
    EXPECT_EQ(dialog.Dir(), QDir::toNativeSeparators(file("Books")));
}

TEST_F(DirectoryTest, TheDriveRootOffersNoWayUp) {
    frmDirectory dialog;
    dialog.setInitDir(QDir::rootPath());
    ASSERT_EQ(dialog.Dir(), QDir::toNativeSeparators(QDir::rootPath()));
    // Section 1 of the temp path is its first folder under the root, for example "tmp" in
    // "/tmp/x". Finding it shows the root listing has been read before ".." is checked with no
    // wait.
    const QString topFolder = QDir::fromNativeSeparators(temp.path()).section('/', 1, 1);
    ASSERT_TRUE(listEntry(dialog, topFolder).isValid()) << topFolder.toStdString();
    EXPECT_FALSE(listEntry(dialog, "..", 0).isValid());
}

TEST_F(DirectoryTest, ADriveThatCannotBeListedIsReportedAndTheDriveListPutBack) {
    frmDirectory dialog;
    dialog.setInitDir(file("Books"));
    const int before = dialog.cmbDrive->currentIndex();
    // A folder that does not exist, chosen as a drive, cannot be listed.
    dialog.cmbDrive->addItem(QDir::toNativeSeparators(file("Unplugged")));
    // The message is the system's text for "no such file or directory".
    prompts.expect(ScriptedPrompts::Message).exactly(QString::fromLocal8Bit(std::strerror(ENOENT)));
    dialog.cmbDrive->setCurrentIndex(dialog.cmbDrive->count() - 1);

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Quillet");
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::None);
    EXPECT_EQ(prompts.shown()[0].buttons, Prompts::Buttons::Ok);
    // After the message, the drive list is back on its earlier entry and the listed directory is
    // unchanged.
    EXPECT_EQ(dialog.cmbDrive->currentIndex(), before);
    EXPECT_EQ(dialog.Dir(), QDir::toNativeSeparators(file("Books")));
}

// Cancel is true until OK clears it; Cancel and the close box both leave it true.
TEST_F(DirectoryTest, OnlyOkClearsCancel) {
    const struct {
        const char* name;
        std::function<void(frmDirectory&)> close;
        bool cancel;
    } closings[] = {
        {"OK", [](frmDirectory& d) { d.cmdOk->click(); }, false},
        {"Cancel", [](frmDirectory& d) { d.cmdCancel->click(); }, true},
        {"close box", [](frmDirectory& d) { d.close(); }, true},
    };
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.name);
        frmDirectory dialog;
        EXPECT_TRUE(dialog.cmdOk->isDefault());
        dialog.show();
        closing.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Cancel, closing.cancel);
    }
}

TEST(DirectoryPathsTest, ThePathBelongsToTheLongestRootHoldingIt) {
    const QStringList roots = {"/", "/media/usb", "/media/usb2"};
    const struct {
        const char* path;
        const char* drive;
    } cases[] = {{"/home/ann", "/"},       {"/media/usb", "/media/usb"}, {"/media/usb/books", "/media/usb"},
                 {"/media/usb2/a", "/media/usb2"}, {"/media/usbx", "/"},        {"relative/path", ""}};
    for (const auto& c : cases) EXPECT_EQ(driveOf(c.path, roots), c.drive) << c.path;
}

TEST(DirectoryPathsTest, TheBoxGetsTheDirectoryWithOneTrailingSeparatorAndItsCase) {
    const struct {
        const char* dir;
        const char* box;
    } cases[] = {{"/home/Ann/Books", "/home/Ann/Books/"}, {"/", "/"}, {"/Data/", "/Data/"}};
    for (const auto& c : cases)
        EXPECT_EQ(directoryBoxText(QDir::toNativeSeparators(c.dir)), QDir::toNativeSeparators(c.box)) << c.dir;
}

}  // namespace
