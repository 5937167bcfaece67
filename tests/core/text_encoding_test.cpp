// Reading the bytes of a text file as Windows-1252 text: detection, UTF-8 conversion,
// replaced characters, and the split of a UTF-8 file.

#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/splitter.h"
#include "test_support.h"
#include "core/text_encoding.h"

namespace {

using namespace coretest;
using pdb::TextEncoding;

// Turns the mode into a label for SCOPED_TRACE and failure messages; a value outside the three
// named modes gives "?".
const char* encodingName(TextEncoding e) {
    switch (e) {
    case TextEncoding::Detect: return "Detect";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Windows1252: return "Windows-1252";
    }
    return "?";
}

// Hands the string's bytes to the core converter unchanged, so a test string can carry any byte
// value, high bytes and NUL included.
pdb::Windows1252Text convert(const std::string& bytes, TextEncoding encoding) {
    return pdb::toWindows1252(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), encoding);
}

// The UTF-8 byte-order mark. The cases below show it dropped at the start in Detect and UTF-8
// mode, kept as bytes in Windows-1252 mode, and replaced by "?" when it sits inside the text.
const std::string kBom = "\xEF\xBB\xBF";

// One row of the conversion table: `what` labels the trace, and `text`, `replaced` and `readAs`
// are the expected converted bytes, count of "?" substitutions and the mode the converter reports
// having used.
struct ConversionCase {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    std::string text;
    size_t replaced;
    TextEncoding readAs;
};

// Detect reads as UTF-8 only on a leading mark or bytes that are all well formed; one 1252 byte
// among UTF-8 makes it return the whole input unchanged as 1252, while after a mark ill-formed
// bytes are replaced instead. Replacement counts differ by fault: a truncated sequence such as E2
// 82 gives one "?", but an overlong form, surrogate or value past U+10FFFF gives one per byte,
// e.g. E0 80 AF gives three.
TEST(TextEncoding, ConvertsTheBytesOfATextFile) {
    const TextEncoding detect = TextEncoding::Detect, utf8 = TextEncoding::Utf8, ansi = TextEncoding::Windows1252;
    const ConversionCase cases[] = {
        {"empty", "", detect, "", 0, ansi},
        {"ASCII only", "Plain text, \"quoted\"? Yes.\r\n", detect, "Plain text, \"quoted\"? Yes.\r\n", 0, ansi},
        {"ASCII read as UTF-8", "abc\r\n", utf8, "abc\r\n", 0, utf8},
        {"byte-order mark", kBom + "abc", detect, "abc", 0, utf8},
        {"byte-order mark alone", kBom, detect, "", 0, utf8},
        {"byte-order mark in UTF-8 mode", kBom + "caf\xC3\xA9", utf8, "caf\xE9", 0, utf8},
        {"byte-order mark kept as 1252", kBom + "a", ansi, kBom + "a", 0, ansi},
        {"accents", "se\xC3\xB1or, na\xC3\xAFve, \xC3\x89T\xC3\x89", detect, "se\xF1or, na\xEFve, \xC9T\xC9", 0, utf8},
        {"curly quotes", "\xE2\x80\x9CHi\xE2\x80\x9D, \xE2\x80\x98it\xE2\x80\x99s\xE2\x80\x99", detect,
         "\x93Hi\x94, \x91it\x92s\x92", 0, utf8},
        {"euro, dash, ellipsis, \xC5\x92, \xC5\xB8",
         "\xE2\x82\xAC" "5 \xE2\x80\x94 \xE2\x80\xA6 \xC5\x92 \xC5\xB8 \xC2\xA0", detect, "\x80" "5 \x97 \x85 \x8C \x9F \xA0",
         0, utf8},
        {"characters outside 1252", "\xE4\xB8\xAD \xCE\xB1\xCE\xB2 \xC3\xA9", detect, "? ?? \xE9", 3, utf8},
        {"four-byte sequences", "a\xF0\x9F\x98\x80" "b\xF4\x8F\xBF\xBF", detect, "a?b?", 2, utf8},
        {"the undefined bytes' C1 controls", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", utf8, "\x81\x8D\x8F\x90\x9D", 0,
         utf8},
        {"C1 controls that 1252 gives other characters", "\xC2\x80\xC2\x9F", utf8, "??", 2, utf8},
        {"a mark inside the text", "a" + kBom + "b", utf8, "a?b", 1, utf8},
        {"1252 accents are not UTF-8", "caf\xE9 \x93quoted\x94", detect, "caf\xE9 \x93quoted\x94", 0, ansi},
        {"one 1252 byte among UTF-8", "caf\xC3\xA9 caf\xE9", detect, "caf\xC3\xA9 caf\xE9", 0, ansi},
        {"overlong form in Detect", "a\xC0\xAF", detect, "a\xC0\xAF", 0, ansi},
        {"UTF-8 in 1252 mode", "caf\xC3\xA9", ansi, "caf\xC3\xA9", 0, ansi},
        {"a lone 1252 byte", "caf\xE9!", utf8, "caf?!", 1, utf8},
        {"stray continuation bytes", "a\x80\xBF" "b", utf8, "a??b", 2, utf8},
        {"truncated sequence", "\xE2\x82x", utf8, "?x", 1, utf8},
        {"truncated at the end", "ab\xF0\x9F\x98", utf8, "ab?", 1, utf8},
        {"overlong two-byte form", "\xC0\xAF\xC1\xBF", utf8, "????", 4, utf8},
        {"overlong three-byte form", "\xE0\x80\xAF", utf8, "???", 3, utf8},
        {"overlong four-byte form", "\xF0\x80\x80\xAF", utf8, "????", 4, utf8},
        {"surrogate", "\xED\xA0\x80" "a", utf8, "???a", 3, utf8},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF5\x80", utf8, "??????", 6, utf8},
        {"byte-order mark before ill-formed bytes", kBom + "caf\xE9", detect, "caf?", 1, utf8},
    };
    // The trace names the row and mode so a failed expectation points to its case; the text check
    // prints what came out.
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in " + encodingName(c.encoding));
        const pdb::Windows1252Text out = convert(c.bytes, c.encoding);
        EXPECT_TRUE(out.text == c.text) << "got \"" << out.text << '"';
        EXPECT_EQ(out.replaced, c.replaced);
        EXPECT_EQ(out.readAs, c.readAs) << encodingName(out.readAs);
    }
}

// What the editor shows as UTF-8 (the ansi table) comes back byte for byte, the five
// undefined bytes included, in Detect and UTF-8 mode alike.
TEST(TextEncoding, EveryByteWrittenAsUtf8ComesBack) {
    // All 256 byte values in order, so NUL and the five bytes 1252 leaves undefined are covered as
    // well.
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    const std::string utf8 = pdb::ansi::toUtf8(all);
    // Windows-1252 mode is left out because it keeps the UTF-8 bytes as they are.
    for (const TextEncoding e : {TextEncoding::Detect, TextEncoding::Utf8}) {
        SCOPED_TRACE(encodingName(e));
        const pdb::Windows1252Text out = convert(utf8, e);
        EXPECT_TRUE(out.text == all);
        EXPECT_EQ(out.replaced, 0u);
    }
}

// The sentence switches between singular and plural wording with the count.
TEST(TextEncoding, ReplacedCharactersAreCountedInOneSentence) {
    EXPECT_EQ(pdb::replacedCharactersMessage(1),
              "1 character could not be stored in the document and was replaced by \"?\".");
    EXPECT_EQ(pdb::replacedCharactersMessage(3),
              "3 characters could not be stored in the document and were replaced by \"?\".");
}

TEST(TextEncoding, ReadsATextFile) {
    TempDir dir;
    // The mark and curly quotes convert, but the last character has no 1252 form, so the expected
    // text ends in "?" with one replacement.
    writeFile(dir.file("utf8.txt"), toBytes(kBom + "\xE2\x80\x9C" "a\xE2\x80\x9D \xE4\xB8\xAD"));
    const auto read = pdb::readTextFile(dir.file("utf8.txt"), TextEncoding::Detect);
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read->text, "\x93" "a\x94 ?");
    EXPECT_EQ(read->replaced, 1u);
    // A missing file is a failure with its own number, not an empty text.
    EXPECT_TRUE(failsWith(pdb::readTextFile(dir.file("missing.txt"), TextEncoding::Detect), pdb::errFileNotFound));
}

// The cut falls every 4096 bytes of the converted text: a UTF-8 file of 4096 two-byte
// letters makes one record, read as 1252 it makes two.
TEST(TextEncoding, SplitMeasuresTheConvertedText) {
    TempDir dir;
    std::string utf8;
    // 4096 letters: 4095 two-byte ones plus a three-byte one outside 1252 at index 7, so the file
    // is 8193 bytes.
    for (int i = 0; i < 4096; ++i) utf8 += i == 7 ? "\xE4\xB8\xAD" : "\xC3\xA9";
    writeFile(dir.file("book.txt"), toBytes(utf8));
    fs::create_directories(dir.file("out"));
    const struct {
        TextEncoding encoding;
        std::string text;
        size_t replaced;
    } cases[] = {
        {TextEncoding::Detect, std::string(7, '\xE9') + "?" + std::string(4088, '\xE9'), 1},
        {TextEncoding::Windows1252, utf8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(encodingName(c.encoding));
        // Starts at 99 so the test sees the split overwrite the count, with 0 as well as with 1.
        size_t replaced = 99;
        const auto paths = pdb::splitTextFile(dir.file("book.txt"), dir.file("out"), "Book", 90 * 1024, c.encoding,
                                              &replaced);
        ASSERT_TRUE(succeeded(paths));
        ASSERT_EQ(paths->size(), 1u);
        EXPECT_EQ(replaced, c.replaced);
        const auto read = pdb::readDocument(paths->front());
        ASSERT_TRUE(succeeded(read));
        EXPECT_TRUE(read->document.text == c.text);
        // Record 0 plus one record per started 4096 bytes: Detect gives 4096 bytes, so 1 + 1 = 2;
        // 1252 mode keeps 8193 bytes, so (8193 + 4095) / 4096 = 3 and the file has 4 records.
        EXPECT_EQ(recordCount(readFile(paths->front())), 1 + int(c.text.size() + 4095) / 4096);
    }
}

}  // namespace
