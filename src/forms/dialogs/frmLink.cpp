#include "forms/dialogs/frmLink.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "service/cRuroRAR.h"
#include "toolkit/Messages.h"
#include "forms/dialogs/DialogPlacement.h"

namespace {

const QString kOtherDocument = QStringLiteral("(Other Document...)");
constexpr int kOtherData = -1;

QFrame* ruleLine(QWidget* parent, QPalette::ColorRole colour, int top) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setBackgroundRole(colour);
    line->setAutoFillBackground(true);
    placeTwips(line, 60, top, 3540, 15);
    return line;
}

qint32 offsetOf(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).toInt();
}

void addBookmark(QListWidget* list, const QString& caption, qint32 offset) {
    auto* item = new QListWidgetItem(caption, list);
    item->setData(Qt::UserRole, offset);
}

// The first entry of `list` at `offset`, or -1.
int rowAt(const QListWidget* list, qint32 offset) {
    for (int row = 0; row < list->count(); ++row)
        if (offsetOf(list->item(row)) == offset) return row;
    return -1;
}

}  // namespace

frmLink::frmLink(QWidget* parent) : ModalForm(parent, "Link Setup...", 3690, 5475) {
    buildControls();
    connectSignals();
}

frmLink::~frmLink() = default;

void frmLink::buildControls() {
    lblLinkFrom = new QLabel("Link From", this);
    lblLinkFrom->setTextFormat(Qt::PlainText);
    QFont bold = lblLinkFrom->font();
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    lblLinkFrom->setFont(bold);
    placeTwips(lblLinkFrom, 60, 120, 3525, 195);

    Line1[0] = ruleLine(this, QPalette::Dark, 450);
    Line1[1] = ruleLine(this, QPalette::Light, 465);

    Label1 = new QLabel("Document", this);
    placeTwips(Label1, 120, 660, 2115, 225);
    cmbDocuments = new QComboBox(this);
    cmbDocuments->setEditable(false);
    placeTwips(cmbDocuments, 120, 960, 3405, 315);

    Label2 = new QLabel("Bookmark", this);
    placeTwips(Label2, 120, 1470, 2115, 225);
    lstBookmarks = new QListWidget(this);
    lstBookmarks->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(lstBookmarks, 120, 1770, 3405, 3180);
    lstCurrBM = new QListWidget(this);
    lstCurrBM->hide();

    placeTwips(createOkButton(), 1380, 5100, 1035, 315);
    placeTwips(createCancelButton(), 2490, 5100, 1035, 315);
}

void frmLink::connectSignals() {
    connect(cmbDocuments, &QComboBox::currentIndexChanged, this, &frmLink::cmbDocuments_Click);
    connect(lstBookmarks, &QListWidget::itemDoubleClicked, this, &frmLink::lstBookmarks_DblClick);
    lstBookmarks->installEventFilter(this);
}

void frmLink::AddDocument(const QString& docname, const QString& FileName) {
    // Document entries come first and in index order, so the new one's place is its index.
    const int index = int(m_docFileNames.size());
    m_docFileNames.append(FileName);
    insertEntry(index, docname, index);
}

void frmLink::AddCurrBookmark(const QString& BMName, qint32 offset) {
    addBookmark(lstCurrBM, BMName, offset);
}

void frmLink::DisplayForm() {
    insertEntry(cmbDocuments->count(), kOtherDocument, kOtherData);
    for (int entry = 0; entry < int(m_docFileNames.size()); ++entry) {
        if (cmbDocuments->itemText(entry) == CurrDoc) {
            cmbDocuments->setCurrentIndex(entry);
            return;
        }
    }
}

QString frmLink::FileName(int indx) const {
    return m_docFileNames.value(indx);
}

QString frmLink::targetDocument() const {
    return cmbDocuments->currentText();
}

QString frmLink::targetFile() const {
    return FileName(chosenDocument());
}

qint32 frmLink::targetOffset() const {
    const QListWidgetItem* bookmark = chosenBookmark();
    return bookmark ? offsetOf(bookmark) : -1;
}

void frmLink::cmdOk_Click() {
    if (!chosenBookmark()) {
        tellUser(this, "Select bookmark from list to link to and try again.", Prompts::Icon::Information);
        return;
    }
    ModalForm::cmdOk_Click();
}

bool frmLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lstBookmarks || lstBookmarks->count() == 0 || chosenBookmark())
        return ModalForm::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) lstBookmarks->setCurrentRow(0);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
               static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        lstBookmarks->setCurrentRow(0);
        return true;
    }
    return ModalForm::eventFilter(watched, event);
}

void frmLink::lstBookmarks_DblClick() {
    cmdOk_Click();
}

// Runs whenever an entry becomes the chosen one, by the user or by the program. When no
// document comes of "(Other Document...)" the list empties, so that no bookmark of the
// document shown before can be taken for one of "(Other Document...)".
void frmLink::cmbDocuments_Click() {
    if (cmbDocuments->currentIndex() < 0) return;
    const int document = cmbDocuments->currentData().toInt();
    if (document == kOtherData) {
        if (chooseOtherDocument()) return;
        lstBookmarks->clear();
    } else {
        listBookmarks(document);
    }
    preselectCurrLink();
}

// Adds and chooses the document of a file the user picks, which lists its bookmarks.
// False when the user cancelled or the file is no document (the service said so).
bool frmLink::chooseOtherDocument() {
    const QString path = BrowseForDocument();
    if (path.isEmpty()) return false;
    const QString name = service().DocumentName(path);
    if (name.isEmpty()) return false;
    AddDocument(name, path);
    cmbDocuments->setCurrentIndex(int(m_docFileNames.size()) - 1);
    return true;
}

QString frmLink::BrowseForDocument() {
    const QStringList chosen = Prompts::get().openFiles(this, palmDatabaseFilesDialog(StartFolder), false);
    return chosen.value(0);
}

// The saved bookmarks first, then for the document being edited its other ones. A
// document never saved has no file to read; one that cannot be read (reported by the
// service) lists no saved bookmarks.
void frmLink::listBookmarks(int document) {
    lstBookmarks->clear();
    const QString path = FileName(document);
    if (!path.isEmpty()) service().DocumentBM(path, lstBookmarks);
    if (document == CurrentEntry) mergeCurrentBookmarks();
}

// Only bookmarks at a position not listed yet: a saved bookmark and the first of several
// at one position stand for all of them.
void frmLink::mergeCurrentBookmarks() {
    for (int row = 0; row < lstCurrBM->count(); ++row) {
        const QListWidgetItem* bookmark = lstCurrBM->item(row);
        const qint32 offset = offsetOf(bookmark);
        if (rowAt(lstBookmarks, offset) < 0) addBookmark(lstBookmarks, bookmark->text(), offset);
    }
}

void frmLink::preselectCurrLink() {
    if (CurrLink < 0) return;
    const int row = rowAt(lstBookmarks, CurrLink);
    if (row < 0) return;
    lstBookmarks->setCurrentRow(row);
    lstBookmarks->scrollToItem(lstBookmarks->item(row));
    CurrLink = -1;
}

// Inserts an entry without making it the chosen one: the chosen entry stays as it was,
// none when none was chosen.
void frmLink::insertEntry(int position, const QString& text, int data) {
    const QSignalBlocker quiet(cmbDocuments);
    const int chosen = cmbDocuments->currentIndex();
    cmbDocuments->insertItem(position, text, data);
    cmbDocuments->setCurrentIndex(chosen >= position ? chosen + 1 : chosen);
}

// The item data of the chosen entry; -1 when none or "(Other Document...)" is chosen.
int frmLink::chosenDocument() const {
    return cmbDocuments->currentIndex() < 0 ? kOtherData : cmbDocuments->currentData().toInt();
}

QListWidgetItem* frmLink::chosenBookmark() const {
    const QList<QListWidgetItem*> selected = lstBookmarks->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

cRuroRAR& frmLink::service() {
    if (!m_service) m_service = std::make_unique<cRuroRAR>(this);
    return *m_service;
}
