#pragma once
// The program's own message boxes, titled "Quillet", shown through Prompts.

#include "toolkit/Prompts.h"

// A question with a question-mark icon and `buttons`; the button the user chose.
Prompts::Answer askQuestion(QWidget* parent, const QString& text, Prompts::Buttons buttons);

// A message with `icon` and an OK button alone.
void tellUser(QWidget* parent, const QString& text, Prompts::Icon icon);
