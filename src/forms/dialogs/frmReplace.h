#pragma once
// The Replace dialog. The caller puts the text to look for into txtFind and shows the
// dialog modally through Prompts, as often as it needs before destroying it; the boxes
// keep their contents between showings. After each showing: Cancel True means the user
// cancelled; otherwise Replace or ReplaceAll tells which button hid the dialog, neither
// meaning "&Find Next". "&Replace" and "Replace &All" are enabled only while txtFind holds
// text.

#include "forms/dialogs/SearchForm.h"

class QPushButton;

class frmReplace : public SearchForm {
    Q_OBJECT

public:
    explicit frmReplace(QWidget* parent = nullptr);

    QLineEdit* txtReplace;
    QPushButton* cmdFindNext;
    QPushButton* cmdReplace;
    QPushButton* cmdReplaceAll;

    bool Replace = false;
    bool ReplaceAll = false;

protected:
    // "&Find Next".
    void cmdOk_Click() override;

private:
    void hideFor(bool replace, bool replaceAll);
};
