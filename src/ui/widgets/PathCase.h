#pragma once
// How this platform tells file paths apart: Windows ignores letter case; elsewhere
// "book.pdb" and "BOOK.pdb" are two files.

#include <QString>

#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// True when `a` and `b` spell the same path by the platform's rule.
inline bool samePath(const QString& a, const QString& b) { return a.compare(b, kPathCase) == 0; }
