/*
 * Builds the controls the Find and Replace dialogs share, each placed at a rectangle in twips, and
 * keeps the two search options in the "Settings" section. The option boxes are ticked from
 * FindWhole and FindCase when they are created, and their state is written back only when
 * rememberOptions is called. options() turns the ticks into the WholeWord and MatchCase flags.
 * Every box made by createTextBox has the form as its event filter, and the form selects the box's
 * whole text when the box gains focus.
 */
#include "forms/dialogs/SearchForm.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "service/Settings.h"
#include "forms/dialogs/DialogPlacement.h"
#include "toolkit/QtStrings.h"
#include "toolkit/twips.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kWholeKey = QStringLiteral("FindWhole");
const QString kCaseKey = QStringLiteral("FindCase");

constexpr int kLeft = 120;
constexpr int kFirstBoxTop = 120;
constexpr int kOptionWidth = 3000;
constexpr int kOptionHeight = 255;
constexpr int kOptionSpacing = 330;
constexpr int kBoxHeight = 315;

QCheckBox* optionBox(QWidget* parent, const QString& caption, const QString& key, int top) {
    auto* box = new QCheckBox(caption, parent);
    // A box is ticked only when the stored value's leading number is 1; a key that is missing
    // reads as "0".
    box->setChecked(leadingNumber(GetSetting(kSection, key, QStringLiteral("0"))) == 1);
    placeTwips(box, kLeft, top, kOptionWidth, kOptionHeight);
    return box;
}

// The room the labels of the text boxes take: at least `designed` twips, and enough for
// the widest label in the dialog's font, so that the boxes of both search dialogs line up.
int labelRoom(const QWidget* dialog, int designed) {
    int widest = 0;
    for (const QString& label : {QStringLiteral("Find What:"), QStringLiteral("Replace With:")})
        widest = std::max(widest, dialog->fontMetrics().horizontalAdvance(label));
    // A few pixels to spare, as a label's frame takes them.
    return std::max(designed, twips::fromPixelsX(widest + 4));
}

QString state(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

SearchForm::SearchForm(QWidget* parent, const QString& caption, int widthTwips, int heightTwips)
    : ModalForm(parent, caption, widthTwips, heightTwips) {
    // This takes away the close box that makeFixedDialog gave the base form. Escape still cancels
    // through reject.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

int SearchForm::options() const {
    // Both options ticked give 2 + 4 = 6; neither ticked gives 0.
    return (chkWhole->isChecked() ? WholeWord : 0) + (chkCase->isChecked() ? MatchCase : 0);
}

void SearchForm::rememberOptions() const {
    SaveSetting(kSection, kWholeKey, state(chkWhole));
    SaveSetting(kSection, kCaseKey, state(chkCase));
}

QLineEdit* SearchForm::createTextBox(const QString& label, int top, int labelWidth, int boxRight) {
    auto* caption = new QLabel(label, this);
    const int room = labelRoom(this, labelWidth);
    // The label sits 45 twips below the top of its box, and the box starts 60 twips past the
    // label's room. With a room of 1000 twips, the box begins at 120 + 1000 + 60 = 1180 and is
    // boxRight - 1180 twips wide.
    placeTwips(caption, kLeft, top + 45, room, kOptionHeight);
    auto* box = new QLineEdit(this);
    const int boxLeft = kLeft + room + 60;
    placeTwips(box, boxLeft, top, boxRight - boxLeft, kBoxHeight);
    // The form watches the box so that eventFilter can select its text on focus.
    box->installEventFilter(this);
    return box;
}

void SearchForm::createFindBox(int labelWidth, int boxRight) {
    txtFind = createTextBox(QStringLiteral("Find What:"), kFirstBoxTop, labelWidth, boxRight);
    txtFind->setFocus();
}

void SearchForm::createOptions(int top) {
    chkWhole = optionBox(this, QStringLiteral("Find Whole Word &Only"), kWholeKey, top);
    // The second option box sits kOptionSpacing (330) twips below the first.
    chkCase = optionBox(this, QStringLiteral("Match Ca&se"), kCaseKey, top + kOptionSpacing);
}

bool SearchForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched)) box->selectAll();
    // The event is passed on, never consumed here, so the box still receives its focus.
    return ModalForm::eventFilter(watched, event);
}
