/*
 * Resolves references between a book's files to a root-relative path and a fragment. An href is
 * trimmed, and external forms are refused. The fragment and query are split off, and the rest is
 * percent-decoded, joined to the base file's folder and normalised.
 */
#include "convert/href.h"

#include <vector>

namespace convert {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%41" becomes one byte of value 0x41; a '%' without two hex digits after it is kept as it
// stands.
std::string percentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A scheme is a letter, then letters, digits, '+', '-' or '.' up to a ':'. So "mailto:x" has one,
// while "1a:b" and "a/b:c" do not.
bool hasScheme(const std::string& href) {
    for (size_t i = 0; i < href.size(); ++i) {
        const char c = href[i];
        if (c == ':') return i > 0;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
    }
    return false;
}

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n\f");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t\r\n\f") - first + 1);
}

}  // namespace

std::optional<std::string> normalisePath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The `<=` bound handles the part after the last slash too. Empty and "." parts are dropped,
    // so "a//./b/" gives "a/b".
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            // More ".." parts than folders climb above the root, and the path is refused.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

std::optional<HrefTarget> resolveHref(const std::string& basePath, const std::string& rawHref) {
    const std::string href = trimmed(rawHref);
    if (href.empty() || href[0] == '/' || hasScheme(href)) return std::nullopt;
    const size_t hash = href.find('#');
    const std::string fragment = hash == std::string::npos ? std::string() : percentDecoded(href.substr(hash + 1));
    std::string file = href.substr(0, hash);
    // The query is dropped: "p.xhtml?x=1#f" gives file "p.xhtml" and fragment "f".
    if (const size_t query = file.find('?'); query != std::string::npos) file.erase(query);
    if (file.empty()) return HrefTarget{basePath, fragment};
    const size_t slash = basePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : basePath.substr(0, slash + 1);
    // Decoding after the split keeps an encoded "%23" inside the file name. For example, base
    // "OEBPS/Text/a.xhtml" with "../Img/b.xhtml" gives "OEBPS/Img/b.xhtml".
    const std::optional<std::string> path = normalisePath(folder + percentDecoded(file));
    // A file part that normalises to nothing, such as "./", is refused.
    if (!path || path->empty()) return std::nullopt;
    return HrefTarget{*path, fragment};
}

}  // namespace convert
