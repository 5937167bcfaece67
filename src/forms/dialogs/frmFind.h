#pragma once
// The Find dialog. The caller puts the text to look for into txtFind, shows the dialog
// modally through Prompts, and when Cancel is False reads txtFind and options() and calls
// rememberOptions(). "&Find Next" is enabled only while txtFind holds text.

#include "forms/dialogs/SearchForm.h"

class QPushButton;

class frmFind : public SearchForm {
    Q_OBJECT

public:
    explicit frmFind(QWidget* parent = nullptr);

    // "&Find Next": hides the dialog with Cancel False.
    QPushButton* cmdFind;
};
