#pragma once
// Bookmark > From Headings: finds the headings of a text by a ready rule or a pattern of
// the user's, lists them before anything is made, and hands out the bookmarks and whether
// they take the place of the document's own. The caller shows it modally through Prompts
// and, when Cancel is False, reads headings() and replacesBookmarks().
//
// The matching runs off the GUI thread, so that typing a pattern on a long text keeps the
// dialog responsive: each search has a number, a newer one stops the older, and the found
// headings are shown only when they are the latest search's.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/headings.h"
#include "core/marks.h"
#include "forms/dialogs/ModalForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class QTreeWidget;

class frmHeadings : public ModalForm {
    Q_OBJECT

public:
    // `text`: the document's text as stored (Windows-1252 bytes).
    frmHeadings(QWidget* parent, std::string text);
    ~frmHeadings() override;

    // The bookmarks the rule found, in text order.
    const std::vector<pdb::Bookmark>& headings() const { return m_headings; }
    // True when the found bookmarks replace the document's; else they are added.
    bool replacesBookmarks() const;

protected:
    void cmdOk_Click() override;

private:
    void buildControls();
    void ruleChosen(int index);
    // The rule the controls show.
    pdb::HeadingRule ruleShown() const;
    // Makes any search under way stale and returns the number of a new one.
    quint64 newSearch();
    // Starts finding the headings by the rule shown; they are listed when found.
    void findHeadings();
    // Finds the headings by the rule shown on this thread and lists them.
    void findHeadingsNow();
    // Lists what search `search` found, unless a newer search has been asked for.
    void showFound(quint64 search, const pdb::Result<std::vector<pdb::Bookmark>>& found);

    std::shared_ptr<const std::string> m_text;
    // The number of the latest search; shared with the searches under way, which stop
    // once it is no longer theirs.
    std::shared_ptr<std::atomic<quint64>> m_latestSearch;
    quint64 m_shownSearch = 0;  // the search whose headings are listed
    std::vector<pdb::Bookmark> m_headings;
    QComboBox* m_rules = nullptr;
    QLineEdit* m_pattern = nullptr;
    QTreeWidget* m_found = nullptr;
    QLabel* m_count = nullptr;
    QRadioButton* m_add = nullptr;
    QRadioButton* m_replace = nullptr;
    QTimer* m_typing = nullptr;
};
