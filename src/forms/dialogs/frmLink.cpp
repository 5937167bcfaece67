#include "forms/dialogs/frmLink.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "forms/dialogs/DialogPlacement.h"
#include "toolkit/AnsiText.h"
#include "toolkit/Messages.h"

namespace {

const QString kOtherDocument = QStringLiteral("(Other Document...)");
constexpr int kOtherData = -1;

QFrame* ruleLine(QWidget* parent, QPalette::ColorRole colour) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setBackgroundRole(colour);
    line->setAutoFillBackground(true);
    return line;
}

QLabel* boldPlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

qint32 positionOf(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).toInt();
}

void addBookmark(QListWidget* list, const pdb::Bookmark& bookmark) {
    auto* item = new QListWidgetItem(ansitext::toQString(bookmark.caption), list);
    item->setData(Qt::UserRole, bookmark.position);
}

// The first entry of `list` at `position`, or -1.
int rowAt(const QListWidget* list, qint32 position) {
    for (int row = 0; row < list->count(); ++row)
        if (positionOf(list->item(row)) == position) return row;
    return -1;
}

}  // namespace

frmLink::frmLink(const LinkSetupOffer& offer, LinkTargetFiles files, QWidget* parent)
    : ModalForm(parent, "Link Setup...", 3690, 5475),
      lblLinkFrom(boldPlainLabel(offer.linkText, this)),
      ruleShadow(ruleLine(this, QPalette::Dark)),
      ruleHighlight(ruleLine(this, QPalette::Light)),
      lblDocument(new QLabel("Document", this)),
      cmbDocuments(new QComboBox(this)),
      lblBookmark(new QLabel("Bookmark", this)),
      lstBookmarks(new QListWidget(this)),
      m_editedDocument(offer.editedDocument),
      m_editedBookmarks(offer.editedBookmarks),
      m_preselectedPosition(offer.preselectedPosition),
      m_startFolder(offer.startFolder),
      m_files(std::move(files)) {
    cmbDocuments->setEditable(false);
    lstBookmarks->setSelectionMode(QAbstractItemView::SingleSelection);
    placeControls();
    for (const LinkSetupOffer::Document& document : offer.documents) addDocument(document);
    insertEntry(cmbDocuments->count(), kOtherDocument, kOtherData);
    connectSignals();
    chooseDocumentNamed(offer.preselectedDocument);
}

void frmLink::placeControls() {
    placeTwips(lblLinkFrom, 60, 120, 3525, 195);
    placeTwips(ruleShadow, 60, 450, 3540, 15);
    placeTwips(ruleHighlight, 60, 465, 3540, 15);
    placeTwips(lblDocument, 120, 660, 2115, 225);
    placeTwips(cmbDocuments, 120, 960, 3405, 315);
    placeTwips(lblBookmark, 120, 1470, 2115, 225);
    placeTwips(lstBookmarks, 120, 1770, 3405, 3180);
    placeTwips(createOkButton(), 1380, 5100, 1035, 315);
    placeTwips(createCancelButton(), 2490, 5100, 1035, 315);
}

void frmLink::connectSignals() {
    connect(cmbDocuments, &QComboBox::activated, this, &frmLink::cmbDocuments_Click);
    connect(lstBookmarks, &QListWidget::itemDoubleClicked, this, &frmLink::lstBookmarks_DblClick);
    lstBookmarks->installEventFilter(this);
}

// Document entries come first and in the order of m_documents, so the new one's place is
// its index.
void frmLink::addDocument(const LinkSetupOffer::Document& document) {
    const int index = int(m_documents.size());
    m_documents.push_back(document);
    insertEntry(index, document.name, index);
}

void frmLink::chooseDocumentNamed(const QString& name) {
    for (int entry = 0; entry < int(m_documents.size()); ++entry) {
        if (m_documents[size_t(entry)].name == name) {
            cmbDocuments->setCurrentIndex(entry);
            listChosenDocument();
            return;
        }
    }
}

std::optional<LinkTarget> frmLink::target() const {
    const QListWidgetItem* bookmark = chosenBookmark();
    const int document = chosenDocument();
    if (Cancel || !bookmark || document == kOtherData) return std::nullopt;
    return LinkTarget{cmbDocuments->currentText(), m_documents[size_t(document)].file, positionOf(bookmark)};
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

// The user chose an entry, perhaps the one chosen already, which keeps its list as it is.
// When no document comes of "(Other Document...)", the entry of the document listed before
// is chosen again, so that its bookmarks stand under their own document's name.
void frmLink::cmbDocuments_Click() {
    if (cmbDocuments->currentData().toInt() == kOtherData && !chooseOtherDocument()) {
        cmbDocuments->setCurrentIndex(m_listedDocument);
        return;
    }
    if (chosenDocument() != m_listedDocument) listChosenDocument();
}

// Adds and chooses the document of a file the user picks. False when the user cancelled or
// the file is no document.
bool frmLink::chooseOtherDocument() {
    const QString file = Prompts::get().openFiles(this, palmDatabaseFilesDialog(m_startFolder), false).value(0);
    if (file.isEmpty()) return false;
    const QString name = m_files.documentName(file);
    if (name.isEmpty()) return false;
    addDocument({name, file});
    cmbDocuments->setCurrentIndex(int(m_documents.size()) - 1);
    return true;
}

void frmLink::listChosenDocument() {
    m_listedDocument = chosenDocument();
    listBookmarks(m_listedDocument);
    preselectBookmark();
}

// The saved bookmarks first, then for the document being edited its other ones. A
// document never saved has no file to read; one that cannot be read lists no saved
// bookmarks.
void frmLink::listBookmarks(int document) {
    lstBookmarks->clear();
    const QString& file = m_documents[size_t(document)].file;
    if (!file.isEmpty())
        if (const auto saved = m_files.savedBookmarks(file))
            for (const pdb::Bookmark& bookmark : *saved) addBookmark(lstBookmarks, bookmark);
    if (document == m_editedDocument) listEditedBookmarks();
}

// Only bookmarks at a position not listed yet: a saved bookmark and the first of several
// at one position stand for all of them.
void frmLink::listEditedBookmarks() {
    for (const pdb::Bookmark& bookmark : m_editedBookmarks)
        if (rowAt(lstBookmarks, bookmark.position) < 0) addBookmark(lstBookmarks, bookmark);
}

void frmLink::preselectBookmark() {
    if (m_preselectedPosition < 0) return;
    const int row = rowAt(lstBookmarks, m_preselectedPosition);
    if (row < 0) return;
    lstBookmarks->setCurrentRow(row);
    lstBookmarks->scrollToItem(lstBookmarks->item(row));
    m_preselectedPosition = -1;
}

// Inserts an entry without making it the chosen one: the chosen entry stays as it was,
// none when none was chosen.
void frmLink::insertEntry(int position, const QString& text, int data) {
    const QSignalBlocker quiet(cmbDocuments);
    const int chosen = cmbDocuments->currentIndex();
    cmbDocuments->insertItem(position, text, data);
    cmbDocuments->setCurrentIndex(chosen >= position ? chosen + 1 : chosen);
}

// The index into m_documents of the chosen entry; -1 when none or "(Other Document...)"
// is chosen.
int frmLink::chosenDocument() const {
    return cmbDocuments->currentIndex() < 0 ? kOtherData : cmbDocuments->currentData().toInt();
}

QListWidgetItem* frmLink::chosenBookmark() const {
    const QList<QListWidgetItem*> selected = lstBookmarks->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}
