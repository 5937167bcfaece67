/*
 * Builds the Find dialog from SearchForm's find box and options, with "&Find Next" as its OK
 * button and Cancel below it, and keeps Find Next enabled only while the box holds text.
 */
#include "forms/dialogs/frmFind.h"

#include <QLineEdit>
#include <QPushButton>

#include "forms/dialogs/DialogPlacement.h"

frmFind::frmFind(QWidget* parent) : SearchForm(parent, QStringLiteral("Find "), 6045, 1350) {
    createFindBox(900, 4455);
    createOptions(600);
    cmdFind = createOkButton(QStringLiteral("&Find Next"));
    placeTwips(cmdFind, 4575, 120, 1335, 375);
    placeTwips(createCancelButton(), 4575, 555, 1335, 375);
    cmdFind->setEnabled(false);
    connect(txtFind, &QLineEdit::textChanged, this, [this](const QString& text) { cmdFind->setEnabled(!text.isEmpty()); });
}
