#pragma once
// Language tags as a book's metadata holds them (BCP 47: "en", "fr-CA", "zh-Hant-TW",
// "sr-Latn-RS", "de-CH-1996", "x-klingon").

#include <string>

namespace convert {

// Whether `tag` is a well-formed language tag: language, then script, region, variants,
// extensions and a private use part, each in its place and of its length, in any letter
// case; or one of the irregular tags registered before that form ("i-klingon").
bool isLanguageTag(const std::string& tag);

}  // namespace convert
