#pragma once
// Bookmark > From Headings: finds the headings of a text by a ready rule or a pattern of
// the user's, lists them before anything is made, and hands out the bookmarks and whether
// they take the place of the document's own. The caller shows it modally through Prompts
// and, when Cancel is False, reads headings() and replacesBookmarks().

#include <string>
#include <vector>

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

    // The bookmarks the rule found, in text order.
    const std::vector<pdb::Bookmark>& headings() const { return m_headings; }
    // True when the found bookmarks replace the document's; else they are added.
    bool replacesBookmarks() const;

protected:
    void cmdOk_Click() override;

private:
    void buildControls();
    void ruleChosen(int index);
    // Finds the headings by the rule shown and lists them.
    void findHeadings();

    std::string m_text;
    std::vector<pdb::Bookmark> m_headings;
    QComboBox* m_rules = nullptr;
    QLineEdit* m_pattern = nullptr;
    QTreeWidget* m_found = nullptr;
    QLabel* m_count = nullptr;
    QRadioButton* m_add = nullptr;
    QRadioButton* m_replace = nullptr;
    QTimer* m_typing = nullptr;
};
