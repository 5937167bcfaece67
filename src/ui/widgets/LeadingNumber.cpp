/*
 * Reads a text's leading signed decimal number after spaces and tabs, stopping at the first
 * character that is not an ASCII digit; gives 0 when there is none.
 */
#include "ui/widgets/LeadingNumber.h"

#include <algorithm>
#include <limits>

namespace {

bool isBlank(QChar c) {
    return c == ' ' || c == '\t';
}

}  // namespace

int leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // A negative value may reach 2147483648, whose negation is int's minimum; the clamp also keeps
    // value * 10 far from overflowing.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        value = std::min(limit, value * 10 + text[i].digitValue());
    return int(negative ? -value : value);
}
