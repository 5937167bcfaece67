#pragma once
// The Link Setup dialog: the target of a link, a document (one of the open documents or
// any Palm database file) and one of its bookmarks. The caller hands in what it offers and
// how to read document files; the dialog writes nothing and hands back the choice:
//
//     LinkSetupOffer offer;
//     offer.linkText = the link's own text;
//     offer.documents = the open documents, in the order of the documents list;
//     offer.editedDocument = the index there of the document being edited;
//     offer.editedBookmarks = its bookmarks as they stand, saved or not;
//     offer.preselectedDocument, offer.preselectedPosition = the target to start from;
//     frmLink dialog(offer, files, mainWindow);
//     Prompts::get().showModal(&dialog);
//     if (const std::optional<LinkTarget> target = dialog.target()) use *target;

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/document.h"
#include "forms/dialogs/ModalForm.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;

// A document and one of its bookmarks, as chosen.
struct LinkTarget {
    QString document;      // the document's name
    QString file;          // its path; empty for a document never saved
    qint32 position = -1;  // the bookmark's position
};

struct LinkSetupOffer {
    struct Document {
        QString name;
        QString file;  // empty for a document never saved
    };

    // Shown as plain text on one line.
    QString linkText;
    std::vector<Document> documents;
    // The index into `documents` of the document being edited, whose list also takes in
    // the bookmarks of `editedBookmarks` not saved yet; -1 for none.
    int editedDocument = -1;
    std::vector<pdb::Bookmark> editedBookmarks;
    // The first document named exactly so is chosen when the dialog opens.
    QString preselectedDocument;
    // The first bookmark at this position is chosen in the first list that has one; -1
    // for none.
    qint32 preselectedPosition = -1;
    // Where the file dialog of "(Other Document...)" starts; empty for its own choice.
    QString startFolder;
};

// How the dialog reads a document file. Each reports its own failure to the user.
struct LinkTargetFiles {
    // The name of the document in `file`; empty when it holds none.
    std::function<QString(const QString& file)> documentName;
    // The bookmarks saved in `file`, in file order; nothing when it cannot be read.
    std::function<std::optional<std::vector<pdb::Bookmark>>(const QString& file)> savedBookmarks;
};

class frmLink : public ModalForm {
    Q_OBJECT

public:
    frmLink(const LinkSetupOffer& offer, LinkTargetFiles files, QWidget* parent = nullptr);

    // The choice, once the dialog closed with OK; nothing otherwise.
    std::optional<LinkTarget> target() const;

    // The link's own text, bold.
    QLabel* const lblLinkFrom;
    // An etched rule under it: a line in the button-shadow colour over one in the
    // highlight.
    QFrame* const ruleShadow;
    QFrame* const ruleHighlight;
    QLabel* const lblDocument;
    // One entry per document, then "(Other Document...)", which asks for a file and adds
    // the document of the file picked before itself; with none picked, the entry chosen
    // before is chosen again.
    QComboBox* const cmbDocuments;
    QLabel* const lblBookmark;
    // The chosen document's bookmarks, captions with their positions as item data.
    QListWidget* const lstBookmarks;

protected:
    // Closes only with a bookmark chosen; otherwise says so and stays open.
    void cmdOk_Click() override;
    // With no bookmark chosen, tabbing into the bookmark list or the first Down in it
    // chooses the first, so that a bookmark, even a lone one, can be chosen by keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();
    void connectSignals();
    void cmbDocuments_Click();
    void lstBookmarks_DblClick();

    void addDocument(const LinkSetupOffer::Document& document);
    void chooseDocumentNamed(const QString& name);
    bool chooseOtherDocument();
    // Lists the bookmarks of the chosen document, which must be one.
    void listChosenDocument();
    void listBookmarks(int document);
    void listEditedBookmarks();
    void preselectBookmark();
    void insertEntry(int position, const QString& text, int data);
    int chosenDocument() const;
    QListWidgetItem* chosenBookmark() const;

    std::vector<LinkSetupOffer::Document> m_documents;
    int m_editedDocument;
    std::vector<pdb::Bookmark> m_editedBookmarks;
    // Used up once found.
    qint32 m_preselectedPosition;
    // The index into m_documents of the document whose bookmarks are listed; -1 for none.
    int m_listedDocument = -1;
    QString m_startFolder;
    LinkTargetFiles m_files;
};
