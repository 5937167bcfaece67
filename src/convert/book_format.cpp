/*
 * Maps a file path's extension, or a format's name, to a BookFormat through two fixed lookup
 * tables; both kinds of key are lowered to ASCII lower case before the lookup.
 */
#include "convert/book_format.h"

#include <filesystem>
#include <map>


namespace convert {
namespace {

std::string lowerAscii(std::string s) {
    // Only A to Z are lowered; bytes outside ASCII pass through unchanged.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

BookFormat formatOfPath(const std::string& path) {
    static const std::map<std::string, BookFormat> kExtensions = {
        {".epub", BookFormat::Epub},     {".html", BookFormat::Html},         {".htm", BookFormat::Html},
        {".xhtml", BookFormat::Html},    {".md", BookFormat::Markdown},       {".markdown", BookFormat::Markdown},
    };
    // extension() keeps the dot, so "Book.EPUB" gives ".EPUB", which is lowered to ".epub"; a path
    // without an extension gives "", which matches no key.
    const auto found = kExtensions.find(lowerAscii(std::filesystem::path(path).extension().string()));
    // An unknown extension falls back to Text rather than failing.
    return found == kExtensions.end() ? BookFormat::Text : found->second;
}

std::optional<BookFormat> formatNamed(const std::string& name) {
    static const std::map<std::string, BookFormat> kNames = {
        {"epub", BookFormat::Epub}, {"html", BookFormat::Html},
        {"markdown", BookFormat::Markdown}, {"text", BookFormat::Text},
    };
    const auto found = kNames.find(lowerAscii(name));
    if (found == kNames.end()) return std::nullopt;
    return found->second;
}

}  // namespace convert
