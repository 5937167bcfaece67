/*
 * Shows the program's questions and messages through whichever Prompts implementation get()
 * returns, each captioned with the one title below.
 */
#include "toolkit/Messages.h"

namespace {

const QString kTitle = QStringLiteral("Quillet");

}  // namespace

Prompts::Answer askQuestion(QWidget* parent, const QString& text, Prompts::Buttons buttons) {
    return Prompts::get().message(parent, text, kTitle, Prompts::Icon::Question, buttons);
}

void tellUser(QWidget* parent, const QString& text, Prompts::Icon icon) {
    Prompts::get().message(parent, text, kTitle, icon, Prompts::Buttons::Ok);
}
