#pragma once

#include <string_view>

// The leading decimal number of a text, 0 when it begins with none. Leading blanks and
// tabs are skipped and one sign is allowed ("  -12px" is -12, "+7" is 7, "abc" and "- 3"
// are 0); reading stops at the first character that is not a digit. Values beyond the
// 32-bit range are clamped to it.
int leadingNumber(std::u16string_view text);
