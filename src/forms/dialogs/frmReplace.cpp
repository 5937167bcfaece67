/*
 * Builds the Replace dialog on SearchForm's find box and options, adding a Replace With box and a
 * column of four buttons to the right. Each button that hides the dialog first records in Replace
 * and ReplaceAll which one it was, so the caller can read them once the modal showing ends.
 */
#include "forms/dialogs/frmReplace.h"

#include <QLineEdit>
#include <QPushButton>

#include "forms/dialogs/DialogPlacement.h"

namespace {

constexpr int kLabelWidth = 1050;
constexpr int kBoxRight = 4455;
constexpr int kButtonLeft = 4575;
constexpr int kButtonWidth = 1335;
constexpr int kButtonHeight = 375;

}  // namespace

// The constructor builds every control, so txtFind, txtReplace and the four buttons exist before
// any signal is connected.
frmReplace::frmReplace(QWidget* parent) : SearchForm(parent, QStringLiteral("Replace"), 6045, 1830) {
    createFindBox(kLabelWidth, kBoxRight);
    txtReplace = createTextBox(QStringLiteral("Replace With:"), 540, kLabelWidth, kBoxRight);
    createOptions(1020);
    cmdFindNext = createOkButton(QStringLiteral("&Find Next"));
    cmdReplace = new QPushButton(QStringLiteral("&Replace"), this);
    cmdReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    // The buttons stand 435 apart from 120 down: tops 120, 555, 990 and 1425, each 375 high, which
    // leaves a gap of 60 between them.
    int top = 120;
    for (QPushButton* button : {cmdFindNext, cmdReplace, cmdReplaceAll, createCancelButton()}) {
        placeTwips(button, kButtonLeft, top, kButtonWidth, kButtonHeight);
        top += 435;
    }
    // Both start disabled; the textChanged connection below enables them whenever the caller or
    // the user fills txtFind.
    cmdReplace->setEnabled(false);
    cmdReplaceAll->setEnabled(false);
    connect(txtFind, &QLineEdit::textChanged, this, [this](const QString& text) {
        cmdReplace->setEnabled(!text.isEmpty());
        cmdReplaceAll->setEnabled(!text.isEmpty());
    });
    connect(cmdReplace, &QPushButton::clicked, this, [this] { hideFor(true, false); });
    connect(cmdReplaceAll, &QPushButton::clicked, this, [this] { hideFor(false, true); });
}

void frmReplace::cmdOk_Click() {
    hideFor(false, false);
}

// Both flags are set on every hide, so each showing replaces the last one's answer; Find Next
// passes false, false.
void frmReplace::hideFor(bool replace, bool replaceAll) {
    Replace = replace;
    ReplaceAll = replaceAll;
    ModalForm::cmdOk_Click();
}
