#pragma once
// How deeply a page's elements will nest once the HTML5 rules have built its tree, told
// from its tags before the parser builds it: the parser's time grows with the square of
// the depth.

#include <cstddef>
#include <string>

namespace convert {

// A page is read only when its elements nest at most this deep.
constexpr size_t kMaxNestingDepth = 4000;

// Whether the elements of `markup` will nest deeper than `limit`. The tags are followed
// as the parser follows them: void elements never hold anything, a self-closing tag
// closes only in SVG and MathML, an end tag closes only an element that is open (and not
// past an element that bars it), and the elements that close themselves (p, li, td and
// their kin) close their open namesakes. Comments and the text of script, style, title
// and textarea are no tags.
bool nestsDeeperThan(const std::string& markup, size_t limit);

}  // namespace convert
