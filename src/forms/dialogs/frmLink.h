#pragma once
// The Link Setup dialog: the target of a link, a document (one of the open documents or
// any Palm database file) and one of its bookmarks. It reads documents' names and
// bookmarks through its own file service and writes nothing.
//
// New link: the open documents go in in the order of the documents list, so the document
// being edited, on data row r of that list, is AddDocument index r - 1:
//
//     frmLink dialog(mainWindow);
//     dialog.lblLinkFrom->setText(selectedText);
//     dialog.CurrDoc = name of the document being edited;   // preselected
//     dialog.CurrentEntry = r - 1;                           // takes in its unsaved bookmarks
//     for (each open document) dialog.AddDocument(name, path);
//     for (each bookmark of the document being edited) dialog.AddCurrBookmark(caption, position);
//     dialog.DisplayForm();
//     Prompts::get().showModal(&dialog);
//     if (!dialog.Cancel) use targetDocument(), targetFile(), targetOffset();
//
// Update link: the same with the link's text in lblLinkFrom, CurrDoc = the link's target
// document and CurrLink = its target position. CurrentEntry stays the index of the
// document being edited, so a target in another document lists its saved bookmarks only.

#include <QStringList>
#include <memory>

#include "forms/dialogs/ModalForm.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class cRuroRAR;

class frmLink : public ModalForm {
    Q_OBJECT

public:
    explicit frmLink(QWidget* parent = nullptr);
    ~frmLink() override;

    // The link's own text, plain text on one line; "Link From" until the caller sets it.
    QLabel* lblLinkFrom;
    // An etched rule: Line1[0] in the button-shadow colour over Line1[1] in the highlight.
    QFrame* Line1[2];
    QLabel* Label1;
    // One entry per document, the document's name with its index into the file names as
    // item data; the last entry, "(Other Document...)" with item data -1, asks for a file.
    QComboBox* cmbDocuments;
    QLabel* Label2;
    // The chosen document's bookmarks, captions with their positions as item data.
    QListWidget* lstBookmarks;
    // Hidden: the current document's bookmarks as the caller hands them in.
    QListWidget* lstCurrBM;

    // The name of the document entry to preselect.
    QString CurrDoc;
    // A position to preselect among the bookmarks, or -1 for none; -1 once it was found.
    qint32 CurrLink = -1;
    // The AddDocument index (0 for the first call) of the document being edited, whose
    // list also takes in the bookmarks of lstCurrBM not saved yet; -1 for none.
    int CurrentEntry = -1;
    // The folder the file dialog of "(Other Document...)" starts in; empty for its own
    // choice.
    QString StartFolder;

    // Adds a document entry before "(Other Document...)".
    void AddDocument(const QString& docname, const QString& FileName);
    void AddCurrBookmark(const QString& BMName, qint32 offset);
    // Call once, after the documents and bookmarks were added: appends "(Other Document...)"
    // and chooses the first document entry named CurrDoc exactly, if any.
    void DisplayForm();
    // The path of the document entry whose item data is `indx`; empty for a new document
    // never saved and for an index out of range.
    QString FileName(int indx) const;

    // The choice, once the dialog closed with Cancel False: the chosen entry's name, its
    // path (empty for a document never saved) and the chosen bookmark's position.
    QString targetDocument() const;
    QString targetFile() const;
    qint32 targetOffset() const;

protected:
    // Closes only with a bookmark chosen; otherwise says so and stays open.
    void cmdOk_Click() override;
    // With no bookmark chosen, tabbing into the bookmark list or the first Down in it
    // chooses the first, so that a bookmark, even a lone one, can be chosen by keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectSignals();
    void cmbDocuments_Click();
    void lstBookmarks_DblClick();

    QString BrowseForDocument();
    bool chooseOtherDocument();
    void listBookmarks(int document);
    void mergeCurrentBookmarks();
    void preselectCurrLink();
    void insertEntry(int position, const QString& text, int data);
    int chosenDocument() const;
    QListWidgetItem* chosenBookmark() const;
    cRuroRAR& service();

    QStringList m_docFileNames;
    std::unique_ptr<cRuroRAR> m_service;
};
