#pragma once
// The main window: the open documents, the current document's text, bookmarks and links,
// the toolbar and menus. One class; its implementation is split into files by concern.

#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

#include "core/mark_history.h"
#include "core/mark_model.h"
#include "forms/main/MainActions.h"

class Grid;
class MarkPanes;
class QAction;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class RichEditor;
class SearchForm;
class frmReplace;
class cGlobError;
class cRuroRAR;
struct LinkTarget;

class frmQuillet : public QMainWindow {
    Q_OBJECT
public:
    explicit frmQuillet(QWidget* parent = nullptr);
    ~frmQuillet() override;

    // The commands; a caller runs one as the user does: actions().saveAction->trigger().
    const MainActions& actions() const { return *m_actions; }
    // The text of the shown document, and the three lists.
    RichEditor* editor() const { return txtDoc; }
    Grid* documentsList() const { return grdFiles; }
    Grid* bookmarksPane() const { return grdBookmarks; }
    Grid* linksPane() const { return grdLinks; }
    // The shown document: its file (empty for a new document), the name it was read or
    // saved with, whether it changed since, and its bookmarks and links.
    QString shownFile() const { return CurrFile; }
    QString shownDocumentName() const { return CurrDocName; }
    bool documentChanged() const { return DocChanged; }
    const pdb::MarkModel& marks() const { return m_marks; }
    // Adds the files to the list as Open does with those chosen in its dialog, which come
    // here too, as do the files named on the command line and those dropped on the window;
    // a relative name counts from the current folder. An empty list does nothing.
    void openDocuments(const QStringList& files);
    // Brings `pos` into view, its line at the top of the view when enough text follows, and
    // puts the caret there with nothing selected.
    void JumpToPosition(qint32 pos);
    // The help file beside the program.
    QString helpFile() const { return m_helpFile; }

    // The pane parameters of the layout, in twips.
    int leftColumnWidth() const;
    int bookmarkPaneHeight() const;
    int documentsPaneHeight() const;
    // A control's place in the client area, in twips.
    QRect twipsGeometry(const QWidget* control) const;
    // The splitters: the documents list below the rest, the left column beside the
    // editor, the bookmarks above the links.
    QSplitter* documentsSplitter() const { return m_documentsSplitter; }
    QSplitter* columnSplitter() const { return m_columnSplitter; }
    QSplitter* marksSplitter() const { return m_marksSplitter; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QToolBar* tlbTools = nullptr;
    Grid* grdBookmarks = nullptr;
    Grid* grdLinks = nullptr;
    Grid* grdFiles = nullptr;
    RichEditor* txtDoc = nullptr;
    QLineEdit* txtEditBookmark = nullptr;
    QLineEdit* txtEditDoc = nullptr;
    QWidget* pctText = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* bookmarkMenu = nullptr;
    QMenu* linkMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QMenu* documentsMenu = nullptr;  // the context menu of the documents list
    QMenu* textMenu = nullptr;       // the editor's context menu

    // Workspace state.
    QString CurrFile;
    QString CurrDocName;
    bool DocChanged = false;
    bool Loading = false;
    bool SkipCellEvents = false;
    bool m_textMenuOpen = false;

    // The search state that every read of a document resets.
    qint32 FindStart = 0;
    bool FindWrapped = false;
    // The text and the options (SearchForm::WholeWord + SearchForm::MatchCase) of the last
    // Find or Replace, kept for the whole run.
    QString FindString;
    int FindOptions = 0;

    // The commands, one handler each.
    void newDocument();
    void open();
    void closeDocument();
    // `textFile`, when given, stands in the dialog's Text File box (a text file dropped on
    // the window, a book too long to import).
    void loadFile(const QString& textFile = QString());
    void save();
    void saveAs();
    void openRecentFile(const QString& path);
    void exitProgram();
    void find();
    void findNext();
    void replace();
    void cut();
    void copy();
    void paste();
    void undo();
    void removeLineFeeds();
    void newBookmark();
    void bookmarkFromSelection();
    void setBookmarkToCursor();
    void deleteBookmark();
    void newLink();
    void updateLink();
    void deleteLink();
    void showHelpContents();
    void importBook();
    void exportBook();
    void bookmarksFromHeadings();
    void insertTableOfContents();
    void checkLinks();
    void showAbout();

    // Shared across the window's files.
    // Sets every action's enabled state from the window's state.
    void updateActions();
    // Writes an open in-place edit of a caption or a document name into its row.
    void commitInPlaceEdits();
    void CommitDocEdit();
    void CommitBookmarkEdit();
    bool AskSaveChanges();
    void ShowRecentFiles();
    // Gives the shown document these marks, as reading it does: the panes show them, their
    // links are coloured, and no undo of the text reaches back past them.
    void setMarks(pdb::MarkModel marks);
    // Shows the text of every link in blue, and no other text.
    void showLinkColours();
    // Lays the blank panel pctText over the editor, or takes it away, so that the editor's
    // scrolling while a command moves it stays out of sight.
    void coverEditor(bool covered);

    // The open-documents list.
    void ShowDocument(int Row);
    void AddRecentFile(const QString& FileName);
    void OpenFiles(const QStringList& FileNames);
    void grdFiles_Click();
    void grdFiles_LeaveCell();
    void grdFiles_MouseDown(const QPoint& globalPos);

    // Links in the text.
    void txtDoc_Change(int position, int removed, int added);
    void txtDoc_Replaced(const pdb::TextChange& change);
    void txtDoc_Moved(int from, int length, int to);
    void txtDoc_Cutting(int from, int length);
    void txtDoc_CutPasted(int at, int length);
    void txtDoc_HistoryStepped(int undoSteps);
    void txtDoc_Click();
    void txtDoc_MouseDown(const QPoint& globalPos);

    // The bookmarks pane.
    void grdBookmarks_Click();
    void grdBookmarks_EnterCell();
    void grdBookmarks_LeaveCell();
    void grdBookmarks_GotFocus();
    void grdBookmarks_MouseDown(const QPoint& globalPos);

    // The links pane.
    void grdLinks_Click();
    void grdLinks_EnterCell();
    void grdLinks_LeaveCell();
    void grdLinks_GotFocus();
    void grdLinks_MouseDown(const QPoint& globalPos);

    // frmQuillet_frame.cpp
    void createControls();
    void Form_Load();
    void restoreFormPosition();
    void fitStoredOuterSize();
    void setUpGrids();
    void Form_Resize();
    void saveFormPosition();
    void place(QWidget* control, const QRect& twipsRect);
    int clientHeight() const;

    // frmQuillet_documents.cpp, frmQuillet_save.cpp, frmQuillet_open.cpp
    // The row of the shown document (CurrFile), wherever the list's selection stands: the
    // keys move the selection without showing its document. 0 when none is shown.
    int currentDocumentRow() const;
    // Puts the documents list's marker on the shown document's row, and on no other.
    void markShownDocument();
    void openDocNameEditor();
    // Save As when `choosePath`, or when the document has no file yet.
    bool saveDocument(bool choosePath);
    QString chooseSavePath(const QString& currentPath);
    // Once the shown document is written as `newName`: points the links to its old name in
    // the other documents of its file's folder and of the list at the new one.
    void renameLinksTo(const QString& newName);

    // frmQuillet_gridcells.cpp: the row marker and the in-place cell editors of the grids.
    void markEnteredRow(Grid* grid);
    // `commit` (may be null) writes a pending in-place edit into the row being left;
    // unmarkLeftRow also takes the marker off it.
    void unmarkLeftRow(Grid* grid, void (frmQuillet::*commit)());
    void leaveRow(Grid* grid, void (frmQuillet::*commit)());
    // The in-place editors edit column 1: they open over the current cell of that column,
    // and a commit writes their text into column 1 of the current row.
    void openCellEditor(Grid* grid, QLineEdit* editor, int widthCut, int maxLength);
    void commitCellEditor(Grid* grid, QLineEdit* editor);

    // frmQuillet_bookmarks.cpp, frmQuillet_links.cpp
    void connectBookmarkSignals();
    void openBookmarkEditor();
    void addBookmark(const QString& caption);
    // Tells the user when `caption` is one no bookmark can have; true then.
    bool refuseReservedCaption(const std::string& caption);
    void connectLinkSignals();
    // The target the user chose in Link Setup for the link `linkText`, starting from the
    // bookmark at `position` of `document`; nothing when the user cancelled.
    std::optional<LinkTarget> chooseLinkTarget(const QString& linkText, const QString& document, qint32 position);
    void addTargetDocument(const LinkTarget& target);
    // frmQuillet_text.cpp
    void connectTextSignals();
    // Moves the marks through a change of the text, as one more part of the editor's
    // latest undo step, and shows them.
    void followTextChange(const pdb::TextChange& change);
    void followLink(pdb::Link link);
    // frmQuillet_editing.cpp
    void readSearchInput(const SearchForm& dialog);
    QString selectedFirstLine() const;
    // find(FindString) with FindOptions, from `start` to the end of the text; -1: within
    // the selection when there is one, else in the whole text.
    qint32 findText(qint32 start);
    void showNotFound(const QString& title);
    bool replaceOnce(const frmReplace& dialog);
    void replaceEverywhere(const frmReplace& dialog);
    // Runs `command`; running out of memory ends it with a report naming `module`.
    void runGuarded(const QString& module, const std::function<void()>& command);

    // frmQuillet_books.cpp
    QString exportedBookName(bool wholeSeries) const;

    // frmQuillet_navigation.cpp
    // Sets the bookmark list as a whole, and shows it.
    void setBookmarkList(pdb::MarkModel::BookmarkList bookmarks);
    // The files of the listed documents, in list order: the order of a series.
    QStringList seriesFiles() const;
    // True when a listed document has a file: seriesFiles() is not empty.
    bool anyDocumentHasFile() const;
    void makeContentsDocument(const QStringList& series);
    // Shows `link` selected in the document of `path`, opened first when it is not shown.
    void showLinkIn(const QString& path, const pdb::Link& link);
    // Shows the document of `path`, opened first when it is not listed; false when it is
    // not shown in the end.
    bool showDocumentFile(const QString& path);
    // Before a save: asks whether the links of the other documents of the folder and the
    // list that point into the shown one are to follow the edits made since it was read or
    // saved (or since their last move failed); the files that hold them when the answer is
    // Yes, none otherwise, and nothing when the folder could not be looked through.
    std::optional<QStringList> filesFollowingEdits();

    // frmQuillet_open.cpp
    // The folder the dialogs that open documents start in: the shown document's, else that
    // of the document shown last (the first recent file); empty when there is none.
    QString openFolder() const;
    // After Load File wrote the files `written`: the listed documents among them show what
    // is on disk now, their names and, for the shown one, its text and marks.
    void showReplacedDocuments(const QStringList& written);
    // Files dragged from a file manager onto the window.
    void acceptFileDrops();
    void filesDropped(const QStringList& files);

    // frmQuillet_splitters.cpp
    void createSplitters();
    // Gives the panes their designed sizes in the client area as it is now.
    void seedPaneSizes();
    void connectSplitterSignals();

    // frmQuillet_commands.cpp
    void connectActions();
    void setupToolbar();
    void setupMenus();
    void setupPopupMenus();
    void connectSignals();
    void connectWorkspaceSignals();
    bool documentSelected() const;

    cGlobError& globError();
    cRuroRAR& ruroRAR();

    QWidget* m_client = nullptr;
    QSplitter* m_documentsSplitter = nullptr;
    QSplitter* m_columnSplitter = nullptr;
    QSplitter* m_marksSplitter = nullptr;
    std::unique_ptr<MainActions> m_actions;
    QString m_helpFile;
    bool m_closingByProgram = false;
    bool m_readFailed = false;  // the current document's file could not be read
    bool m_geometryPending = false;
    QRect m_storedOuter;
    std::unique_ptr<cGlobError> m_globError;
    std::unique_ptr<cRuroRAR> m_ruroRAR;
    pdb::MarkModel m_marks;
    pdb::MarkHistory m_markHistory;
    std::optional<pdb::MarkModel::Carried> m_cutMarks;  // the marks of the text last cut
    std::unique_ptr<MarkPanes> m_markPanes;
};
