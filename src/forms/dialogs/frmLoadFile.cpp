/*
 * Collects what loading a text file needs: the file, its encoding, an optional ready heading rule
 * for bookmarks, and the directory, name and maximum size of the new documents. The constructor
 * builds the controls, connects the two browse buttons and fills everything from the LoadFile
 * settings. The destructor writes the current values back, once, whether the dialog ended with OK
 * or Cancel. headingRule, maxSizeBytes and encoding turn the combo choices into values. The browse
 * buttons open a file prompt and a frmDirectory dialog and put the choice into the matching box.
 */
#include "forms/dialogs/frmLoadFile.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "service/Settings.h"
#include "toolkit/Prompts.h"
#include "forms/dialogs/DirectoryPaths.h"
#include "forms/dialogs/frmDirectory.h"
#include "toolkit/QtStrings.h"

namespace {

// Max Size stores the list index rather than its text, and Bookmarks stores a rule name, with
// empty data meaning "(None)".
const char* const kSection = "LoadFile";
const char* const kTextFile = "Text File";
const char* const kDirectory = "Directory";
const char* const kDocument = "Document";
const char* const kMaxSize = "Max Size";
const char* const kEncoding = "Encoding";
const char* const kBookmarks = "Bookmarks";

// maxSizeBytes reads each entry's leading number as kilobytes.
const char* const kSizes[] = {"5K", "10K", "20K", "30K", "40K", "50K", "60K", "70K", "80K", "90K"};
constexpr int kDefaultSize = 4;  // "40K"
// The longest name txtDocName accepts.
constexpr int kDocNameLength = 30;
// Pixels between rows of controls, and above and below them.
constexpr int kRowSpacing = 4;
// In the order of pdb::TextEncoding; the first is the default.
const char* const kEncodings[] = {"Detect", "UTF-8", "Windows-1252"};

// Keeps the style's side margins, with kRowSpacing above and below the rows.
void trimTopAndBottom(QLayout* layout) {
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), kRowSpacing, margins.right(), kRowSpacing);
}

QPushButton* browseButton(QWidget* parent) {
    auto* button = new QPushButton("...", parent);
    // The width is three times the width of the "..." text, so the button stays narrow beside its
    // box.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance("...") * 3);
    return button;
}

}  // namespace

// Form_Load fills the combo boxes, so the controls must be built first.
frmLoadFile::frmLoadFile(QWidget* parent) : ModalForm(parent, "Load File", 5220, 3300) {
    buildControls();
    connectSignals();
    Form_Load();
}

// Saves the current choices however the dialog was closed.
frmLoadFile::~frmLoadFile() {
    Form_Unload();
}

// The text file and its encoding on top, the new documents' group below them, the
// buttons at the bottom. The fixed height holds these five rows of controls at their
// full height only with rows closer together than the style's default spacing.
void frmLoadFile::buildControls() {
    txtFile = new QLineEdit(this);
    cmdFile = browseButton(this);
    cmbEncoding = new QComboBox(this);
    cmbEncoding->setEditable(false);
    auto* encodingLabel = new QLabel("&Encoding", this);
    encodingLabel->setBuddy(cmbEncoding);

    auto* fileGrid = new QGridLayout;
    fileGrid->setVerticalSpacing(kRowSpacing);
    fileGrid->addWidget(new QLabel("Text File", this), 0, 0);
    // The text box spans columns 1 and 2. Only column 2 stretches, so the encoding combo in column
    // 1 keeps its width while the box grows.
    fileGrid->addWidget(txtFile, 0, 1, 1, 2);
    fileGrid->addWidget(cmdFile, 0, 3);
    fileGrid->addWidget(encodingLabel, 1, 0);
    fileGrid->addWidget(cmbEncoding, 1, 1);
    cmbBookmarks = new QComboBox(this);
    cmbBookmarks->setEditable(false);
    auto* bookmarksLabel = new QLabel("&Bookmarks", this);
    bookmarksLabel->setBuddy(cmbBookmarks);
    fileGrid->addWidget(bookmarksLabel, 2, 0);
    // The bookmarks combo reaches across to the browse button's column.
    fileGrid->addWidget(cmbBookmarks, 2, 1, 1, 3);
    fileGrid->setColumnStretch(2, 1);

    QGroupBox* group = buildNewDocumentsGroup();

    createOkButton();
    createCancelButton();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    // The dialog's own layout. The trimmed margins and kRowSpacing let the five rows fit the fixed
    // height.
    auto* column = new QVBoxLayout(this);
    trimTopAndBottom(column);
    column->setSpacing(kRowSpacing);
    column->addLayout(fileGrid);
    column->addWidget(group);
    column->addStretch();
    column->addLayout(buttons);
}

QGroupBox* frmLoadFile::buildNewDocumentsGroup() {
    auto* group = new QGroupBox("New Document(s)", this);
    txtDirectory = new QLineEdit(group);
    cmdDirectory = browseButton(group);
    txtDocName = new QLineEdit(group);
    txtDocName->setMaxLength(kDocNameLength);
    cmbMaxSize = new QComboBox(group);
    cmbMaxSize->setEditable(false);

    // Same shape as the file rows: column 2 stretches, so the size combo keeps its width.
    auto* grid = new QGridLayout(group);
    trimTopAndBottom(grid);
    grid->setVerticalSpacing(kRowSpacing);
    grid->addWidget(new QLabel("Directory", group), 0, 0);
    grid->addWidget(txtDirectory, 0, 1, 1, 2);
    grid->addWidget(cmdDirectory, 0, 3);
    grid->addWidget(new QLabel("Name", group), 1, 0);
    grid->addWidget(txtDocName, 1, 1, 1, 3);
    grid->addWidget(new QLabel("Maximum Size", group), 2, 0);
    grid->addWidget(cmbMaxSize, 2, 1);
    grid->setColumnStretch(2, 1);
    return group;
}

void frmLoadFile::connectSignals() {
    connect(cmdFile, &QPushButton::clicked, this, &frmLoadFile::cmdFile_Click);
    connect(cmdDirectory, &QPushButton::clicked, this, &frmLoadFile::cmdDirectory_Click);
}

// The stored size index is guarded: anything outside the list falls back to "40K".
void frmLoadFile::Form_Load() {
    for (const char* size : kSizes) cmbMaxSize->addItem(size);
    cmbMaxSize->setCurrentIndex(kDefaultSize);
    txtFile->setText(GetSetting(kSection, kTextFile, ""));
    txtDirectory->setText(GetSetting(kSection, kDirectory, ""));
    txtDocName->setText(GetSetting(kSection, kDocument, ""));
    // The default is written as index text, "4". leadingNumber reads back whatever index was
    // stored.
    const int size = leadingNumber(GetSetting(kSection, kMaxSize, QString::number(kDefaultSize)));
    cmbMaxSize->setCurrentIndex(size >= 0 && size < cmbMaxSize->count() ? size : kDefaultSize);
    for (const char* name : kEncodings) cmbEncoding->addItem(name);
    const QString encoding = GetSetting(kSection, kEncoding, kEncodings[0]);
    // MatchFixedString ignores case. An unknown name gives -1, which max turns into 0, "Detect".
    cmbEncoding->setCurrentIndex(std::max(0, cmbEncoding->findText(encoding, Qt::MatchFixedString)));
    cmbBookmarks->addItem("(None)", QString());
    for (const pdb::ReadyHeadingRule& ready : pdb::readyHeadingRules())
        cmbBookmarks->addItem(QStringLiteral("From headings: ") + QString::fromUtf8(ready.description),
                              QLatin1String(ready.name));
    // An unknown stored rule name gives -1, which max turns into 0, "(None)".
    cmbBookmarks->setCurrentIndex(std::max(0, cmbBookmarks->findData(GetSetting(kSection, kBookmarks, ""))));
}

void frmLoadFile::Form_Unload() {
    // Guarded so the settings are written once, even if Form_Unload runs more than once.
    if (m_unloaded) return;
    m_unloaded = true;
    SaveSetting(kSection, kTextFile, txtFile->text());
    SaveSetting(kSection, kDirectory, txtDirectory->text());
    SaveSetting(kSection, kDocument, txtDocName->text());
    // Stored as the index, which Form_Load range-checks when it reads it back.
    SaveSetting(kSection, kMaxSize, QString::number(cmbMaxSize->currentIndex()));
    SaveSetting(kSection, kEncoding, cmbEncoding->currentText());
    SaveSetting(kSection, kBookmarks, cmbBookmarks->currentData().toString());
}

std::optional<pdb::HeadingRule> frmLoadFile::headingRule() const {
    // "(None)", and any name readyHeadingRule does not know, give no rule.
    const pdb::HeadingRule* ready = pdb::readyHeadingRule(cmbBookmarks->currentData().toString().toStdString());
    if (!ready) return std::nullopt;
    return *ready;
}

int frmLoadFile::maxSizeBytes() const {
    // For example, "40K" gives 40 * 1024 = 40960 bytes.
    return leadingNumber(cmbMaxSize->currentText()) * 1024;
}

pdb::TextEncoding frmLoadFile::encoding() const {
    // For example, index 2, "Windows-1252", becomes the third enumerator of pdb::TextEncoding.
    return pdb::TextEncoding(cmbEncoding->currentIndex());
}

void frmLoadFile::cmdFile_Click() {
    const QStringList chosen = Prompts::get().openFiles(
        this, {"Text Files...",
               "Text Files (*.txt)|*.txt; *.txt|Books (*.epub; *.html; *.htm; *.xhtml; *.md)|*.epub; *.html; *.htm; "
               "*.xhtml; *.md",
               "txt", ""}, false);
    // The first file picked replaces the box, written with native separators. Cancelling leaves
    // the box unchanged.
    if (!chosen.isEmpty()) txtFile->setText(QDir::toNativeSeparators(chosen.first()));
}

void frmLoadFile::cmdDirectory_Click() {
    // A local dialog shown modally, starting from the directory in the box.
    frmDirectory directory(this);
    directory.setWindowTitle("Document Directory");
    directory.setInitDir(txtDirectory->text());
    Prompts::get().showModal(&directory);
    // Cancel leaves the box as it was. Otherwise the dialog's directory, passed through
    // directoryBoxText, replaces it.
    if (!directory.Cancel) txtDirectory->setText(directoryBoxText(directory.Dir()));
}
