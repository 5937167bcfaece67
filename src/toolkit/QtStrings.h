#pragma once
// The core's text rules for Qt strings: the core reads UTF-16 views, which a QString is.

#include <QString>

#include <string_view>

#include "core/leading_number.h"
#include "core/path_case.h"

inline std::u16string_view utf16(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

inline int leadingNumber(const QString& text) { return leadingNumber(utf16(text)); }

inline constexpr Qt::CaseSensitivity kPathCase = kPathsIgnoreLetterCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
inline bool samePath(const QString& a, const QString& b) { return samePath(utf16(a), utf16(b)); }
