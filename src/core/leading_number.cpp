/*
 * Reads an optional sign and the leading digits of a UTF-16 text, clamping in 64-bit arithmetic
 * before narrowing to int.
 */
#include "core/leading_number.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int leadingNumber(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    // For a minus sign the limit is 2147483648, so negating gives exactly INT_MIN.
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text[i] - u'0'));
    return int(negative ? -value : value);
}
