// The PalmDOC codec: each kind of code on both sides, the output bound, and a decoder
// that stays inside its buffer whatever the record holds.

#include <algorithm>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "palmdoc_optimum.h"
#include "core/recbuild.h"
#include "test_support.h"
#include "core/text_records.h"

namespace {

using namespace coretest;

constexpr uint8_t kCanary = 0xA5;
constexpr size_t kCanaryBytes = 32;

struct Compressed {
    int result = 0;
    Bytes bytes;            // the result's bytes when it is a length
    bool canaryIntact = true;
};

// Compresses into a buffer of `capacity` bytes followed by canaries.
Compressed compressInto(const Bytes& in, size_t capacity) {
    Bytes out(capacity + kCanaryBytes, kCanary);
    Compressed c;
    c.result = pdb::compress(in.data(), in.size(), out.data(), capacity);
    for (size_t i = capacity; i < out.size(); ++i)
        c.canaryIntact = c.canaryIntact && out[i] == kCanary;
    if (c.result > 0)
        c.bytes.assign(out.begin(), out.begin() + c.result);
    return c;
}

using Decoder = int (*)(const uint8_t*, size_t, uint8_t*, size_t);

struct Decoded {
    int result = 0;
    Bytes bytes;            // what the decoder produced, when it succeeded
    bool canaryIntact = true;
};

Decoded decodeInto(const Bytes& record, size_t capacity, Decoder decoder = pdb::uncompressV2) {
    Bytes out(capacity + kCanaryBytes, kCanary);
    Decoded d;
    d.result = decoder(record.data(), record.size(), out.data(), capacity);
    for (size_t i = capacity; i < out.size(); ++i)
        d.canaryIntact = d.canaryIntact && out[i] == kCanary;
    if (d.result >= 0)
        d.bytes.assign(out.begin(), out.begin() + d.result + 1);
    return d;
}

// Compresses `in` into exactly compressBound() bytes and decodes it again into a record
// buffer; the first fault found is the failure.
::testing::AssertionResult roundTrips(const Bytes& in) {
    size_t bound = pdb::compressBound(in.size());
    Compressed c = compressInto(in, bound);
    if (c.result < 0 || size_t(c.result) > bound)
        return ::testing::AssertionFailure() << "compress gave " << c.result << " for " << in.size()
                                             << " bytes, bound " << bound;
    if (!c.canaryIntact)
        return ::testing::AssertionFailure() << "compress wrote past its capacity";
    Decoded d = decodeInto(c.bytes, pdb::kRecordBufferSize);
    if (d.result != int(in.size()) - 1)
        return ::testing::AssertionFailure() << "decode gave " << d.result << " for " << in.size() << " bytes";
    if (d.bytes != in) {
        size_t at = 0;
        while (at < in.size() && d.bytes[at] == in[at])
            ++at;
        return ::testing::AssertionFailure() << "decoded bytes differ from byte " << at;
    }
    return ::testing::AssertionSuccess();
}

const std::vector<Decoder>& allDecoders() {
    static const std::vector<Decoder> decoders{pdb::uncompressV2, pdb::uncompressV3, pdb::uncompressV4};
    return decoders;
}

Bytes repeat(const Bytes& part, int times) {
    Bytes all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ---------------------------------------------------------------- one case per kind of code

struct CodeCase {
    const char* name;
    Bytes input;
    Bytes encoding;     // the shortest PalmDOC encoding of the input
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class CodeKinds : public ::testing::TestWithParam<CodeCase> {};

// The decoder reads the hand-written encoding, and the compressor finds an encoding
// as short that decodes to the same bytes.
TEST_P(CodeKinds, DecodesTheFormatAndCompressesAsShort) {
    const CodeCase& c = GetParam();
    Decoded d = decodeInto(c.encoding, pdb::kRecordBufferSize);
    EXPECT_EQ(d.result, int(c.input.size()) - 1);
    EXPECT_EQ(d.bytes, c.input);

    Compressed z = compressInto(c.input, pdb::compressBound(c.input.size()));
    EXPECT_EQ(z.bytes.size(), c.encoding.size());
    EXPECT_TRUE(roundTrips(c.input));
}

Bytes highRun(int n) {
    Bytes b;
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(0x80 + i));
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Codec, CodeKinds,
    ::testing::Values(
        CodeCase{"plain byte", {'a'}, {'a'}},
        CodeCase{"plain bytes at the ends of the plain range", {0x09, 0x7F}, {0x09, 0x7F}},
        CodeCase{"escaped run of 1", {0x80}, {0x01, 0x80}},
        CodeCase{"escaped control byte", {0x05}, {0x01, 0x05}},
        CodeCase{"escaped run of 2 mixed", {0x01, 0xFF}, {0x02, 0x01, 0xFF}},
        CodeCase{"escaped run of 8", highRun(8), concat({{0x08}, highRun(8)})},
        CodeCase{"escaped run of 9 takes two codes", highRun(9), concat({{0x08}, highRun(8), {0x01, 0x88}})},
        CodeCase{"blank pair", {' ', 'a'}, {0xE1}},
        CodeCase{"blank pair lowest", {' ', 0x40}, {0xC0}},
        CodeCase{"blank pair highest", {' ', 0x7F}, {0xFF}},
        CodeCase{"blank before a byte below 0x40 stays plain", {' ', '?'}, {' ', '?'}},
        CodeCase{"two blanks stay plain", {' ', ' '}, {' ', ' '}},
        CodeCase{"blank before a high byte", {' ', 0xE9}, {' ', 0x01, 0xE9}},
        CodeCase{"match length 3 distance 3", toBytes("abcabc"), concat({toBytes("abc"), {0x80, 0x18}})},
        CodeCase{"match length 10", toBytes("abcdefghijabcdefghij"), concat({toBytes("abcdefghij"), {0x80, 0x57}})},
        CodeCase{"match distance 1 length 3", toBytes("aaaa"), {'a', 0x80, 0x08}},
        CodeCase{"match distance 1 length 10", toBytes("aaaaaaaaaaa"), {'a', 0x80, 0x0F}},
        CodeCase{"match of high bytes", concat({highRun(3), highRun(3)}), concat({{0x03}, highRun(3), {0x80, 0x18}})},
        CodeCase{"empty input", {}, {}}),
    [](const ::testing::TestParamInfo<CodeCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Codes that other writers use and our compressor does not.
TEST(Codec, DecodesCodesOfOtherWriters) {
    struct Case {
        Bytes record;
        Bytes text;
    } cases[] = {
        {{0x00}, {0x00}},                                   // NUL written plain
        {{0x02, 'a', 'b'}, {'a', 'b'}},                     // plain bytes escaped
        {{'a', 'b', 0x80, 0x10}, toBytes("ababa")},         // distance 2, overlapping
        {{'x', 0x80, 0x0F, 0x80, 0x0F}, Bytes(21, 'x')},    // matches in a row
    };
    for (const auto& c : cases) {
        for (Decoder decode : allDecoders()) {
            Decoded d = decodeInto(c.record, pdb::kRecordBufferSize, decode);
            EXPECT_EQ(d.bytes, c.text);
        }
    }
}

TEST(Codec, EmptyRecordHoldsNoText) {
    for (Decoder decode : allDecoders())
        EXPECT_EQ(decodeInto({}, pdb::kRecordBufferSize, decode).result, -1);
}

// The back-reference window ends at 2047: the input holds one repeat, at 2047 or 2048
// bytes distance, and nothing else that repeats.
TEST(Codec, BackReferenceAtTheEndOfTheWindow) {
    Bytes alphabet;
    for (int b = 0x21; b < 0x7F; ++b)
        if (b != 'X' && b != 'Y' && b != 'Z')
            alphabet.push_back(uint8_t(b));
    const Bytes xyz = toBytes("XYZ");

    Bytes filler2047 = withoutRepeats(alphabet, 2044);
    Bytes far = concat({xyz, filler2047, xyz});
    Compressed c = compressInto(far, pdb::compressBound(far.size()));
    EXPECT_EQ(c.bytes.size(), far.size() - 1) << "the repeat at distance 2047 should be a 2-byte match";
    EXPECT_TRUE(roundTrips(far));
    // distance 2047 = 0x7FF, length 3: 0x8000 | 0x7FF << 3
    EXPECT_EQ(decodeInto(concat({xyz, filler2047, {0xBF, 0xF8}}), pdb::kRecordBufferSize).bytes, far);

    Bytes tooFar = concat({xyz, withoutRepeats(alphabet, 2045), xyz});
    c = compressInto(tooFar, pdb::compressBound(tooFar.size()));
    EXPECT_EQ(c.bytes.size(), tooFar.size()) << "no match reaches 2048 bytes back";
    EXPECT_TRUE(roundTrips(tooFar));
}

// ---------------------------------------------------------------- bounds of compress

TEST(Codec, EveryInputOfUpToTwoBytesRoundTrips) {
    EXPECT_TRUE(roundTrips({}));
    for (int a = 0; a < 256; ++a) {
        ASSERT_TRUE(roundTrips({uint8_t(a)})) << "byte " << a;
        for (int b = 0; b < 256; ++b)
            ASSERT_TRUE(roundTrips({uint8_t(a), uint8_t(b)})) << "bytes " << a << ", " << b;
    }
}

// Every byte value in each place of a three-byte input, next to bytes at every code
// boundary.
TEST(Codec, ThreeByteInputsAtEveryCodeBoundaryRoundTrip) {
    const uint8_t edges[] = {0x00, 0x01, 0x08, 0x09, 0x20, 0x3F, 0x40, 'a', 0x7F, 0x80, 0xBF, 0xC0, 0xFF};
    for (int v = 0; v < 256; ++v) {
        const uint8_t a = uint8_t(v);
        ASSERT_TRUE(roundTrips({a, a, a})) << v;
        for (uint8_t b : edges)
            for (uint8_t c : edges)
                ASSERT_TRUE(roundTrips({a, b, c}) && roundTrips({b, a, c}) && roundTrips({b, c, a}))
                    << v << " with " << int(b) << ", " << int(c);
    }
}

TEST(Codec, AllByteValuesRoundTrip) {
    Bytes all;
    for (int b = 0; b < 256; ++b)
        all.push_back(uint8_t(b));
    EXPECT_TRUE(roundTrips(all));
    EXPECT_TRUE(roundTrips(repeat(all, 16)));   // a whole record, with repeats 256 back
}

// High bytes with no repeat: every byte needs its escape, one code per 8 bytes, which
// is exactly compressBound(); one byte less of room is refused without a write past it.
TEST(Codec, WorstCaseFillsTheBoundExactly) {
    Bytes high;
    for (int b = 0x80; b < 0x100; ++b)
        high.push_back(uint8_t(b));
    for (size_t n : {size_t(1), size_t(7), size_t(8), size_t(9), pdb::kTextChunkSize}) {
        SCOPED_TRACE(n);
        Bytes worst = withoutRepeats(high, n);
        size_t bound = pdb::compressBound(n);
        Compressed fits = compressInto(worst, bound);
        EXPECT_EQ(fits.result, int(bound));
        EXPECT_TRUE(roundTrips(worst));
        Compressed tight = compressInto(worst, bound - 1);
        EXPECT_EQ(tight.result, -1);
        EXPECT_TRUE(tight.canaryIntact);
    }
    EXPECT_LE(pdb::compressBound(pdb::kTextChunkSize), pdb::kRecordBufferSize);
}

TEST(Codec, CompressRefusesAnOutputTooSmall) {
    Compressed c = compressInto(toBytes("plain words"), 4);
    EXPECT_EQ(c.result, -1);
    EXPECT_TRUE(c.canaryIntact);
}

// ---------------------------------------------------------------- against the shortest encoding

Bytes randomFrom(const Bytes& alphabet, size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (uint8_t& c : b)
        c = alphabet[rng() % alphabet.size()];
    return b;
}

Bytes runsOf(const Bytes& alphabet, size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n)
        b.insert(b.end(), 1 + rng() % 60, alphabet[rng() % alphabet.size()]);
    b.resize(n);
    return b;
}

Bytes byteRange(int first, int end) {
    Bytes b;
    for (int v = first; v < end; ++v)
        b.push_back(uint8_t(v));
    return b;
}

Bytes randomInput(uint32_t seed);

struct OptimumCase {
    const char* name;
    Bytes input;
};

// The compressor searches a bounded number of earlier positions; on every kind of text
// its output stays within 0.2 % of the shortest encoding there is, and is never
// shorter, which would mean a code the exhaustive search does not allow.
TEST(Codec, CompressesWithinATenthOfAPercentOfTheShortestEncoding) {
    const size_t n = pdb::kTextChunkSize;
    const OptimumCase cases[] = {
        {"prose 1", toBytes(proseText(n, 1))},
        {"prose 2", toBytes(proseText(n, 2))},
        {"prose, short", toBytes(proseText(300, 3))},
        {"random bytes", toBytes(randomText(n, 4))},
        {"two letters", randomFrom(toBytes("ab"), n, 5)},
        {"three letters and a blank", randomFrom(toBytes("ab c"), n, 6)},
        {"one letter", Bytes(n, 'a')},
        {"long runs", runsOf(toBytes(" a.\n"), n, 7)},
        {"long runs of high bytes and NULs", runsOf({0x00, 0x80, 0xFF, 0x05, 'x'}, n, 8)},
        {"all byte values", byteRange(0, 256)},
        {"all byte values, repeated", repeat(byteRange(0, 256), 16)},
        {"all byte values with line ends", toBytes(allBytesText(n))},
        {"high bytes", randomFrom(byteRange(0x80, 0x100), n, 9)},
        {"few high bytes", randomFrom({0x80, 0x93, 0xE9}, n, 10)},
        {"NULs and letters", randomFrom({0x00, 0x00, 'a', 'b'}, n, 11)},
        {"NULs", Bytes(n, 0)},
        {"copies at every distance", randomInput(15)},
    };
    for (const OptimumCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t optimum = reference::shortestEncodingSize(c.input.data(), c.input.size());
        const Compressed z = compressInto(c.input, pdb::compressBound(c.input.size()));
        ASSERT_GE(z.result, 0);
        EXPECT_GE(size_t(z.result), optimum);
        EXPECT_LE(double(z.result), double(optimum) * 1.002) << "optimum " << optimum;
        EXPECT_TRUE(roundTrips(c.input));
    }
}

// The records of a text come out the same however many threads compress them.
TEST(Codec, CompressedTextHoldsEachChunkAsCompressAlone) {
    const std::string text = proseText(40 * pdb::kTextChunkSize, 3) + randomText(9000, 4) +
                             allBytesText(30 * pdb::kTextChunkSize + 77);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const pdb::CompressedText records(bytes, text.size());
    ASSERT_EQ(records.count(), (text.size() + pdb::kTextChunkSize - 1) / pdb::kTextChunkSize);
    for (size_t k = 0; k < records.count(); ++k) {
        const size_t start = k * pdb::kTextChunkSize;
        const Bytes chunk(bytes + start, bytes + std::min(text.size(), start + pdb::kTextChunkSize));
        const Compressed alone = compressInto(chunk, pdb::compressBound(chunk.size()));
        ASSERT_EQ(Bytes(records.record(k), records.record(k) + records.recordSize(k)), alone.bytes) << "record " << k;
    }
    EXPECT_EQ(pdb::CompressedText(bytes, 0).count(), 0u);
}

// Told on the calling thread, the compressed bytes grow and the records are those made
// without being told; stopped, the compression ends early and says so.
TEST(Codec, CompressedTextTellsItsProgressAndStops) {
    const std::string text = proseText(64 * pdb::kTextChunkSize + 100, 5);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const pdb::CompressedText untold(bytes, text.size());
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<size_t> told;
    const pdb::CompressedText records(bytes, text.size(), [&](size_t done, size_t all) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_EQ(all, text.size());
        told.push_back(done);
        return true;
    });
    EXPECT_TRUE(records.complete());
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_LE(told.back(), text.size());
    for (size_t k = 0; k < records.count(); ++k)
        ASSERT_EQ(Bytes(records.record(k), records.record(k) + records.recordSize(k)),
                  Bytes(untold.record(k), untold.record(k) + untold.recordSize(k)))
            << "record " << k;

    size_t calls = 0;
    const pdb::CompressedText stopped(bytes, text.size(), [&](size_t, size_t) { return ++calls < 2; });
    EXPECT_FALSE(stopped.complete());
    EXPECT_EQ(calls, 2u) << "told again after it answered stop";
}

// ---------------------------------------------------------------- seeded random round trips

// Inputs of a kind chosen by the seed: uniform bytes, prose, long runs, and text with
// copies of earlier stretches at every distance. mt19937's raw output is the same on
// every platform, so a seed names one input everywhere.
Bytes randomInput(uint32_t seed) {
    std::mt19937 rng(seed);
    size_t n = rng() % (pdb::kTextChunkSize + 1);
    switch (seed % 4) {
    case 0:
        return toBytes(randomText(n, seed));
    case 1:
        return toBytes(proseText(n, seed));
    case 2: {
        Bytes b;
        while (b.size() < n)
            b.insert(b.end(), 1 + rng() % 40, uint8_t("  a\x80\x01"[rng() % 5]));
        b.resize(n);
        return b;
    }
    default: {
        Bytes b = toBytes(randomText(std::min<size_t>(n, 64), seed));
        while (b.size() < n) {
            size_t distance = 1 + rng() % std::min<size_t>(b.size(), 3000);
            size_t length = 1 + rng() % 16;
            for (size_t i = 0; i < length; ++i)
                b.push_back(b[b.size() - distance]);
            if (rng() % 3 == 0)
                b.push_back(uint8_t(rng()));
        }
        b.resize(n);
        return b;
    }
    }
}

TEST(Codec, SeededRandomInputsRoundTrip) {
    for (uint32_t seed = 1; seed <= 400; ++seed)
        ASSERT_TRUE(roundTrips(randomInput(seed))) << "seed " << seed;
}

TEST(Codec, RecordDecodesIntoABufferOfExactlyItsTextLength) {
    Bytes text = toBytes(proseText(pdb::kTextChunkSize, 7));
    Compressed c = compressInto(text, pdb::compressBound(text.size()));
    for (Decoder decode : allDecoders()) {
        Decoded d = decodeInto(c.bytes, text.size(), decode);
        EXPECT_EQ(d.result, int(text.size()) - 1);
        EXPECT_EQ(d.bytes, text);
        EXPECT_TRUE(d.canaryIntact);
        EXPECT_EQ(decodeInto(c.bytes, text.size() - 1, decode).result, pdb::kDecodeOutputFull);
    }
}

// ---------------------------------------------------------------- decoder failures

struct BadRecord {
    const char* name;
    Bytes record;
    size_t capacity;
    int expected;
};

TEST(Codec, DecoderRejectsBadRecordsWithoutWritingPastItsBuffer) {
    const Bytes longMatches = concat({{'a'}, repeat({0x80, 0x0F}, 700)});  // 7001 bytes of text
    const BadRecord cases[] = {
        {"escape runs past the record", {0x03, 'a', 'b'}, 100, pdb::kDecodeCorrupt},
        {"escape code as the last byte", {'a', 0x01}, 100, pdb::kDecodeCorrupt},
        {"match code without its second byte", {'a', 'b', 'c', 0x80}, 100, pdb::kDecodeCorrupt},
        {"match at distance 0", {'a', 'b', 'c', 0x80, 0x00}, 100, pdb::kDecodeCorrupt},
        {"match before the start", {'a', 0x80, 0x10}, 100, pdb::kDecodeCorrupt},
        {"match as the first code", {0x80, 0x08}, 100, pdb::kDecodeCorrupt},
        {"match at distance 2047 after 3 bytes", {'a', 'b', 'c', 0xBF, 0xF8}, 6001, pdb::kDecodeCorrupt},
        {"plain bytes over capacity", toBytes("abcdef"), 5, pdb::kDecodeOutputFull},
        {"escaped run over capacity", {0x04, 0x80, 0x81, 0x82, 0x83}, 3, pdb::kDecodeOutputFull},
        {"blank pair with room for one byte", {'a', 'b', 'c', 'd', 0xE1}, 5, pdb::kDecodeOutputFull},
        {"match over capacity", {'a', 'b', 'c', 0x80, 0x1F}, 8, pdb::kDecodeOutputFull},
        {"record longer than the record buffer", longMatches, pdb::kRecordBufferSize, pdb::kDecodeOutputFull},
        {"text that fills the buffer exactly", toBytes("abcde"), 5, 4},
        {"matches that fill the buffer exactly", {'a', 0x80, 0x0F}, 11, 10},
    };
    for (const BadRecord& c : cases) {
        for (size_t v = 0; v < allDecoders().size(); ++v) {
            SCOPED_TRACE(std::string(c.name) + ", decoder version " + std::to_string(v + 2));
            Decoded d = decodeInto(c.record, c.capacity, allDecoders()[v]);
            EXPECT_EQ(d.result, c.expected);
            EXPECT_TRUE(d.canaryIntact) << "wrote past its capacity";
        }
        EXPECT_EQ(pdb::uncompressedLength(c.record.data(), c.record.size(), c.capacity), c.expected) << c.name;
    }
}

// Random records of every kind of code: the decoder ends with a length or a failure
// value and never writes past its capacity, and sizing the record alone gives the same.
TEST(Codec, DecoderSurvivesRandomRecords) {
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
        std::mt19937 rng(seed);
        Bytes record(rng() % 300);
        for (uint8_t& b : record)
            b = uint8_t(rng());
        size_t capacity = 1 + rng() % 400;
        Decoded d = decodeInto(record, capacity);
        ASSERT_TRUE(d.canaryIntact) << "seed " << seed;
        ASSERT_EQ(pdb::uncompressedLength(record.data(), record.size(), capacity), d.result) << "seed " << seed;
        ASSERT_TRUE(d.result == pdb::kDecodeCorrupt || d.result == pdb::kDecodeOutputFull ||
                    (d.result >= -1 && d.result < int(capacity)))
            << "seed " << seed << " gave " << d.result;
    }
}

}  // namespace
