#include "core/name_order.h"

#include <string_view>
#include <tuple>

#include "core/recbuild.h"

namespace pdb {
namespace {

// The characters before the letters that a series name keeps with three letters and the
// blank (over 18,000 parts).
constexpr size_t kKeptStemChars = kNameFieldSize - 1 - 1 - 3;

// How many series letters end `name`: the capitals after its last blank; 0 when the last
// word is not capitals alone.
size_t seriesLettersLength(std::string_view name) {
    size_t letters = 0;
    while (letters < name.size() && name[name.size() - 1 - letters] >= 'A' && name[name.size() - 1 - letters] <= 'Z')
        ++letters;
    return letters < name.size() && name[name.size() - 1 - letters] == ' ' ? letters : 0;
}

// The sort key: the kept part before the letters, the letters as the series runs (shorter
// first), and then the whole name, so that names equal in the rest keep byte order.
auto sortKey(std::string_view name) {
    const size_t letters = seriesLettersLength(name);
    const std::string_view stem = name.substr(0, name.size() - letters).substr(0, kKeptStemChars);
    return std::make_tuple(stem, letters, name.substr(name.size() - letters), name);
}

}  // namespace

// std::string_view compares its characters as unsigned bytes.
bool documentNameLess(const std::string& a, const std::string& b) { return sortKey(a) < sortKey(b); }

}  // namespace pdb
