// The value decoders of the file format and the Windows-1252 table.

#include <optional>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/palm_values.h"
#include "test_support.h"

namespace {

using namespace coretest;

// Each case is read big-endian, first byte high. For example, {127, 255} gives 127 * 256 + 255 =
// 32767, the largest value accepted. Any first byte of 128 or more must fail with errOverflow
// rather than come back as a negative number.
TEST(PalmValues, IntIsSixteenBitSignedAndOverflowsFromByte128) {
    struct Case {
        uint8_t bytes[2];
        int expected;   // -1: overflow
    } cases[] = {
        {{0, 0}, 0},
        {{0, 1}, 1},
        {{1, 0}, 256},
        {{127, 255}, 32767},
        {{128, 0}, -1},
        {{255, 255}, -1},
    };
    // The trace names both bytes, so a failing case shows which pair it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes[0]) + ", " + std::to_string(c.bytes[1]));
        auto r = pdb::palmInt(c.bytes);
        if (c.expected < 0) {
            EXPECT_TRUE(failsWith(r, pdb::errOverflow));
        } else {
            ASSERT_TRUE(succeeded(r));
            EXPECT_EQ(*r, c.expected);
        }
    }
}

// The same rule holds at four bytes: {127, 255, 255, 255} is 2147483647 and is accepted, while
// {128, 0, 0, 0} must fail. {0, 0, 0x10, 0x00} checks that the third byte counts 256: 0x10 * 256 =
// 4096.
TEST(PalmValues, LongIsThirtyTwoBitSignedAndOverflowsFromByte128) {
    struct Case {
        uint8_t bytes[4];
        int64_t expected;   // -1: overflow
    } cases[] = {
        {{0, 0, 0, 0}, 0},
        {{1, 2, 3, 4}, 0x01020304},
        {{0, 0, 0x10, 0x00}, 4096},
        {{127, 255, 255, 255}, 2147483647},
        {{128, 0, 0, 0}, -1},
        {{255, 255, 255, 255}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto r = pdb::palmLong(c.bytes);
        if (c.expected < 0) {
            EXPECT_TRUE(failsWith(r, pdb::errOverflow));
        } else {
            ASSERT_TRUE(succeeded(r));
            EXPECT_EQ(*r, c.expected);
        }
    }
}

// Unlike the signed readers, three bytes have no error case: all 255s give 2^24 - 1 = 16777215, so
// the result is compared directly.
TEST(PalmValues, MidIsTwentyFourBitUnsigned) {
    const uint8_t max[] = {255, 255, 255}, mixed[] = {1, 2, 3}, zero[] = {0, 0, 0};
    EXPECT_EQ(pdb::palmMid(max), 16777215);
    EXPECT_EQ(pdb::palmMid(mixed), 0x010203);
    EXPECT_EQ(pdb::palmMid(zero), 0);
}

// The field is given by pointer and size, and the result stops at the first NUL or at the field's
// end. Bytes after the NUL, even blanks, are dropped, and nothing before it is trimmed.
TEST(PalmValues, StringIsTheFieldUpToItsFirstNul) {
    struct Case {
        Bytes field;
        std::string expected;
    } cases[] = {
        {toBytes(std::string("abc\0def", 7)), "abc"},
        {toBytes(std::string("abc\0   ", 7)), "abc"},                    // blanks after the NUL
        {toBytes(std::string("\0abcdef", 7)), ""},
        {toBytes("abcdefg"), "abcdefg"},                                 // no NUL: the whole field
        {toBytes(" pad  \xe9"), " pad  \xe9"},                           // not trimmed
        {field("Sixteen chars!!!", 16), "Sixteen chars!!!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pdb::palmString(c.field.data(), c.field.size()), c.expected);
}

// The cases cover leap days in 2024 and 2000 and the last year the seven year bits hold (1904 +
// 127 = 2031). They also cover impossible days and months that the packing can still express.
TEST(PalmValues, DateUnpacksValidDatesAndRejectsImpossibleOnes) {
    // byte 0: (year - 1904) << 1 | month >> 3; byte 1: (month & 7) << 5 | day
    auto pack = [](int year, int month, int day) {
        // For 2024-02-29 this gives byte 0 = 120 << 1 | 0 = 240 and byte 1 = 2 << 5 | 29 = 93. For
        // December, 12 >> 3 = 1 lands in byte 0 and 12 & 7 = 4 goes to byte 1.
        return Bytes{uint8_t((year - 1904) << 1 | month >> 3), uint8_t((month & 7) << 5 | day)};
    };
    struct Case {
        int year, month, day;
        bool valid;
    } cases[] = {
        {1904, 1, 1, true},   {2024, 2, 29, true},  {2000, 2, 29, true}, {2031, 12, 31, true},
        {2023, 2, 29, false}, {2023, 4, 31, false}, {2023, 1, 0, false}, {2023, 0, 10, false},
        {2023, 13, 1, false}, {2023, 15, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        Bytes packed = pack(c.year, c.month, c.day);
        std::optional<pdb::PalmDate> d = pdb::palmDate(packed.data());
        // ASSERT stops the case before an absent date is dereferenced. Months 13 and 15 fit the
        // four month bits and day 0 fits the five day bits, so only the decoder's own check can
        // reject them.
        ASSERT_EQ(d.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(d->year, c.year);
            EXPECT_EQ(d->month, c.month);
            EXPECT_EQ(d->day, c.day);
        }
    }
}

// 86399 is the last second of the first day, 951782400 is the leap day of 2000, and 2147483647 is
// the largest count below bit 31.
TEST(PalmValues, DateTimeCountsSecondsFrom1970) {
    struct Case {
        uint32_t seconds;
        pdb::PalmDateTime expected;
    } cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {1, {1970, 1, 1, 0, 0, 1}},
        {86399, {1970, 1, 1, 23, 59, 59}},
        {951782400, {2000, 2, 29, 0, 0, 0}},
        {2147483647, {2038, 1, 19, 3, 14, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Bytes b = be32Bytes(c.seconds);
        auto t = pdb::palmDateTime(b.data());
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(std::vector<int>({t->year, t->month, t->day, t->hour, t->minute, t->second}),
                  std::vector<int>({c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                                    c.expected.minute, c.expected.second}));
    }
    // With bit 31 set, the count must give no date at all, the same signed limit palmLong keeps.
    Bytes overflow = be32Bytes(0x80000000u);
    EXPECT_FALSE(pdb::palmDateTime(overflow.data()).has_value());
}

// ---------------------------------------------------------------- Windows-1252

TEST(Ansi, EveryByteSurvivesTheRoundTrip) {
    // All 256 bytes must map to a code point and back unchanged, the ones the table leaves
    // undefined included. This is checked one at a time and through a one-byte UTF-8 string.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(pdb::ansi::fromUnicode(pdb::ansi::toUnicode(uint8_t(b))), b) << b;
        std::string one(1, char(b));
        EXPECT_EQ(pdb::ansi::fromUtf8(pdb::ansi::toUtf8(one)), one) << b;
    }
}

// The undefined bytes 0x81 and 0x8D map to the code point of the same number, which is what lets
// them survive the round trip.
TEST(Ansi, MapsTheWindowsCharactersAndUndefinedBytes) {
    struct Case {
        uint8_t byte;
        char32_t ch;
    } cases[] = {
        {0x41, U'A'},      {0x80, U'\u20AC'}, {0x81, U'\u0081'}, {0x8D, U'\u008D'}, {0x93, U'\u201C'},
        {0x9F, U'\u0178'}, {0xA0, U'\u00A0'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'}, {0x0D, U'\r'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pdb::ansi::toUnicode(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(pdb::ansi::fromUnicode(c.ch), c.byte) << int(c.byte);
    }
    // A code point the table lacks becomes '?', whether inside or beyond the Basic Multilingual
    // Plane.
    EXPECT_EQ(pdb::ansi::fromUnicode(U'\u4E2D'), '?');
    EXPECT_EQ(pdb::ansi::fromUnicode(U'\U0001F600'), '?');
    EXPECT_EQ(pdb::ansi::toUtf8("\x80"), "\xE2\x82\xAC");
    // A well-formed three-byte UTF-8 character becomes a single '?'. Each byte of malformed input
    // below becomes its own '?', so the two bytes of the overlong sequence give two.
    EXPECT_EQ(pdb::ansi::fromUtf8("a\xE4\xB8\xAD" "b"), "a?b");
    EXPECT_EQ(pdb::ansi::fromUtf8("a\xFF" "b"), "a?b");         // malformed UTF-8
    EXPECT_EQ(pdb::ansi::fromUtf8("a\xC0\x80" "b"), "a??b");    // an overlong NUL is no NUL
}

// Only case is ignored, letters above 0x7F included, so a missing blank or an extra character
// makes the strings unequal.
TEST(Ansi, ComparesWithoutCaseAndTrimsOnlyBlanks) {
    EXPECT_TRUE(pdb::ansi::equalsIgnoreCase("Quillet Link", "qUILLET lINK"));
    EXPECT_TRUE(pdb::ansi::equalsIgnoreCase("\xC9t\xC9", "\xE9T\xE9"));    // ÉtÉ, éTé
    EXPECT_FALSE(pdb::ansi::equalsIgnoreCase("abc", "abcd"));
    EXPECT_FALSE(pdb::ansi::equalsIgnoreCase("a b", "ab"));
    EXPECT_EQ(pdb::ansi::trimBlanks("  a b  "), "a b");
    // Only the space counts as a blank: tabs stay, and a string of spaces alone trims to empty.
    EXPECT_EQ(pdb::ansi::trimBlanks("\ta\t"), "\ta\t");
    EXPECT_EQ(pdb::ansi::trimBlanks("    "), "");
}

}  // namespace
