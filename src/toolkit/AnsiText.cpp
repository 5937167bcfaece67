/*
 * Converts between stored Windows-1252 bytes and Qt text at one character per byte. The editor
 * forms swap each "\r" for the mark, and separators for "\n". External text is normalised first:
 * every line break becomes "\n" and each character 1252 cannot hold becomes '?'. It then goes
 * through toEditorText, so editor positions still equal byte indices.
 */
#include "toolkit/AnsiText.h"

#include "core/ansi.h"

namespace ansitext {
namespace {

QChar charFor(char byte) {
    // The byte is made unsigned first, so bytes above 127 reach toUnicode as 128 to 255 rather
    // than as negative values.
    return QChar(char16_t(pdb::ansi::toUnicode(uint8_t(byte))));
}

char byteFor(QChar ch) {
    return char(pdb::ansi::fromUnicode(ch.unicode()));
}

bool isSeparator(QChar ch) {
    return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator;
}

bool isLineBreak(QChar ch) {
    return ch == u'\n' || ch == u'\r' || ch == u'\u0085' || isSeparator(ch);
}

}  // namespace

QString toQString(const std::string& bytes) {
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) *out++ = charFor(byte);
    return text;
}

std::string fromQString(const QString& text) {
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (QChar ch : text) bytes += byteFor(ch);
    return bytes;
}

QString toEditorText(const std::string& bytes) {
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) *out++ = byte == '\r' ? QChar(kCarriageReturnMark) : charFor(byte);
    return text;
}

std::string fromEditorText(QStringView rawText) {
    std::string bytes;
    appendFromEditorText(rawText, bytes);
    return bytes;
}

void appendFromEditorText(QStringView rawText, std::string& bytes) {
    const size_t start = bytes.size();
    // Resizing once and writing through a pointer gives exactly one byte per UTF-16 unit.
    bytes.resize(start + size_t(rawText.size()));
    char* out = bytes.data() + start;
    for (QChar ch : rawText) *out++ = isSeparator(ch) ? '\n' : ch == kCarriageReturnMark ? '\r' : byteFor(ch);
}

QString externalToEditorText(const QString& text, int* replaced) {
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // The "\r" of a "\r\n" pair is dropped, and the "\n" after it gives the single break.
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;  // one line break
        // ch stays the high half, so a pair yields one byte and is counted once.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;  // one character
        const char byte = isLineBreak(ch) ? '\n' : byteFor(ch);
        if (byte == '?' && ch != u'?') ++count;
        bytes += byte;
    }
    if (replaced) *replaced = count;
    return toEditorText(bytes);
}

bool holdsForeignCharacters(const QString& text) {
    int replaced = 0;
    externalToEditorText(text, &replaced);
    return replaced > 0;
}

}  // namespace ansitext
