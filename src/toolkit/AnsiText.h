#pragma once
// Document text between its stored Windows-1252 bytes and the editor, so that an editor
// position is always the byte index of the stored text. The editor would merge "\r\n"
// into one line break and drop a lone "\r"; each "\r" is therefore shown as one mark
// character of its own. Every other byte, NUL and the other control bytes included, is
// one character of the editor's text.

#include <QString>
#include <string>

namespace ansitext {

constexpr char16_t kCarriageReturnMark = u'\u21B5';

// Bytes as text: one character per byte.
QString toQString(const std::string& bytes);
// Text as bytes: one byte per UTF-16 unit; '?' for a character 1252 cannot hold.
std::string fromQString(const QString& text);

// Bytes as editor text: as toQString, with each "\r" shown as the mark.
QString toEditorText(const std::string& bytes);
// The editor's raw text (QTextDocument::toRawText or QTextCursor::selectedText) back to
// bytes: paragraph and line separators become "\n", the mark "\r".
std::string fromEditorText(QStringView rawText);
// The same, appended to `bytes`.
void appendFromEditorText(QStringView rawText, std::string& bytes);

// Text pasted, dropped or typed in the editor's form, as the user sees it: every line
// break ("\r\n", "\r", "\n", U+0085 and the line and paragraph separators) becomes the
// document's "\n", and a character 1252 cannot hold becomes one '?' (a character outside
// the Basic Multilingual Plane included, and the mark character itself), so the editor
// shows what will be stored. `replaced`, when given, receives the number of such characters.
QString externalToEditorText(const QString& text, int* replaced = nullptr);
// True when `text` holds a character that externalToEditorText replaces by '?'.
bool holdsForeignCharacters(const QString& text);

}  // namespace ansitext
