#pragma once
// What the Find and Replace dialogs share: no close box, the Find What box, the two search
// options remembered in the settings, and text boxes that select all their text whenever
// they take the focus. The Find What box has the focus when the dialog opens; a dialog
// shown again keeps the focus where it was.

#include "forms/dialogs/ModalForm.h"

class QCheckBox;
class QLineEdit;

class SearchForm : public ModalForm {
    Q_OBJECT

public:
    // The option flags: only whole words, letter case must match.
    static constexpr int WholeWord = 2;
    static constexpr int MatchCase = 4;

    QLineEdit* txtFind = nullptr;
    QCheckBox* chkWhole = nullptr;
    QCheckBox* chkCase = nullptr;

    // The sum of the flags of the ticked options.
    int options() const;
    // Stores the state of the two options, for the next Find or Replace dialog.
    void rememberOptions() const;

protected:
    SearchForm(QWidget* parent, const QString& caption, int widthTwips, int heightTwips);

    // A labelled text box at `top` (twips), its label left of it, the box reaching to
    // `boxRight`.
    QLineEdit* createTextBox(const QString& label, int top, int labelWidth, int boxRight);
    // The Find What box, on top, with the focus.
    void createFindBox(int labelWidth, int boxRight);
    // The two option check boxes, one below the other from `top`, ticked as last stored.
    void createOptions(int top);

    bool eventFilter(QObject* watched, QEvent* event) override;
};
