#pragma once
// How deeply a page's elements will nest once the HTML5 rules have built its tree, told
// from its tags before the parser builds it: the parser's time grows with the square of
// the depth.

#include <cstddef>
#include <string>

namespace convert {

// A page is read only when its elements nest at most this deep.
constexpr size_t kMaxNestingDepth = 4000;

// The steps the parser may take to follow the nesting of a page: for each start tag it
// looks through the open elements, and for each end tag through those above the one it
// closes. A page may take this many for each of its bytes, and this many more.
constexpr size_t kNestingStepsPerPageByte = 32;
constexpr size_t kNestingStepsPerPage = size_t(32) << 20;

enum class Nesting {
    Readable,
    TooDeep,        // deeper than the limit
    TooTangled,     // more steps to follow than the page's size allows
};

// How the elements of `markup` will nest, against a depth of `limit` and the steps
// that the page's size allows. The tags are followed
// as the parser follows them: void elements never hold anything, a self-closing tag
// closes only in SVG and MathML, an end tag closes only an element that is open (and not
// past an element that bars it), and the elements that close themselves (p, li, td and
// their kin) close their open namesakes. Comments and the text of script, style, title
// and textarea are no tags.
Nesting nestingOf(const std::string& markup, size_t limit);

}  // namespace convert
