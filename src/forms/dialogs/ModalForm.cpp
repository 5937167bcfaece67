/*
 * Gives the small modal forms their fixed caption and size, OK and Cancel buttons that set Cancel
 * before hiding the form, and centring on every show.
 */
#include "forms/dialogs/ModalForm.h"

#include <QPushButton>

#include "forms/dialogs/DialogPlacement.h"

ModalForm::ModalForm(QWidget* parent, const QString& caption, int widthTwips, int heightTwips) : QDialog(parent) {
    setWindowTitle(caption);
    makeFixedDialog(*this, widthTwips, heightTwips);
}

QPushButton* ModalForm::createOkButton(const QString& caption) {
    cmdOk = new QPushButton(caption, this);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &ModalForm::cmdOk_Click);
    return cmdOk;
}

QPushButton* ModalForm::createCancelButton() {
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(cmdCancel, &QPushButton::clicked, this, &ModalForm::cmdCancel_Click);
    return cmdCancel;
}

void ModalForm::cmdOk_Click() {
    Cancel = false;
    QDialog::accept();
}

void ModalForm::cmdCancel_Click() {
    Cancel = true;
    QDialog::reject();
}

// Escape and the close box both arrive here. Routing them through cmdCancel_Click sets Cancel as
// the button does and reaches any override of it.
void ModalForm::reject() {
    cmdCancel_Click();
}

void ModalForm::showEvent(QShowEvent* event) {
    // This runs on every show, so a form shown again after the main window has moved is centred
    // anew.
    centreOnMainWindow(*this);
    QDialog::showEvent(event);
}
