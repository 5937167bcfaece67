#include "recbuild.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "palm_values.h"

namespace pdb {
namespace {

constexpr size_t kMaxDistance = 2047;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 10;
constexpr size_t kMaxEscapedRun = 8;
// Earlier positions tried per match search: enough for prose to find its longest
// matches, a bound for texts of very few distinct characters.
constexpr size_t kMaxChainTries = 64;

// Bytes that stand for themselves in the encoded stream. NUL decodes as itself too, but
// is escaped for readers that stop at it.
bool isPlain(uint8_t b) { return b >= 0x09 && b < 0x80; }
bool pairsWithBlank(uint8_t b) { return b >= 0x40 && b < 0x80; }

struct Match {
    uint16_t length = 0;  // 0, or kMinMatch to kMaxMatch
    uint16_t distance = 0;
};

// The longest back-reference at every position, found through chains of earlier
// positions with the same three leading bytes.
std::vector<Match> findMatches(const uint8_t* in, size_t n) {
    std::vector<Match> best(n);
    if (n < kMinMatch) return best;
    constexpr size_t kHashSize = 1 << 12;
    std::vector<int32_t> head(kHashSize, -1), prev(n, -1);
    auto hashAt = [in](size_t i) { return ((in[i] << 8) ^ (in[i + 1] << 4) ^ in[i + 2]) & (kHashSize - 1); };
    for (size_t i = 0; i + kMinMatch <= n; ++i) {
        const size_t h = hashAt(i);
        const size_t limit = std::min(kMaxMatch, n - i);
        size_t tries = kMaxChainTries;
        for (int32_t j = head[h]; j >= 0 && i - size_t(j) <= kMaxDistance && tries-- > 0; j = prev[j]) {
            size_t len = 0;
            while (len < limit && in[j + len] == in[i + len]) ++len;
            if (len >= kMinMatch && len > best[i].length) {
                best[i] = {uint16_t(len), uint16_t(i - j)};
                if (len == limit) break;
            }
        }
        prev[i] = head[h];
        head[h] = int32_t(i);
    }
    return best;
}

enum class Token : uint8_t { Literal, BlankPair, Match, EscapedRun };

struct Step {
    Token token = Token::Literal;
    uint16_t length = 1;  // input bytes covered
};

// Shortest encoding by dynamic programming from the end of the input.
std::vector<Step> planEncoding(const uint8_t* in, size_t n, const std::vector<Match>& matches) {
    std::vector<size_t> cost(n + 1, 0);
    std::vector<Step> plan(n);
    for (size_t i = n; i-- > 0;) {
        size_t bestCost = SIZE_MAX;
        auto consider = [&](Token token, size_t covered, size_t bytes) {
            const size_t c = bytes + cost[i + covered];
            if (c < bestCost) {
                bestCost = c;
                plan[i] = {token, uint16_t(covered)};
            }
        };
        if (isPlain(in[i])) consider(Token::Literal, 1, 1);
        if (in[i] == ' ' && i + 1 < n && pairsWithBlank(in[i + 1])) consider(Token::BlankPair, 2, 1);
        for (size_t len = kMinMatch; len <= matches[i].length; ++len) consider(Token::Match, len, 2);
        for (size_t k = 1; k <= kMaxEscapedRun && i + k <= n; ++k) consider(Token::EscapedRun, k, 1 + k);
        cost[i] = bestCost;
    }
    return plan;
}

// The PalmDOC decoder shared by every compressed version.
int decodePalmDoc(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity) {
    size_t i = 0, o = 0;
    while (i < recLen) {
        const uint8_t c = rec[i++];
        if (c >= 0x01 && c <= 0x08) {  // escaped run of c bytes
            if (c > recLen - i) return kDecodeCorrupt;
            if (c > outCapacity - o) return kDecodeOutputFull;
            std::memcpy(out + o, rec + i, c);
            i += c;
            o += c;
        } else if (c < 0x80) {  // literal
            if (o == outCapacity) return kDecodeOutputFull;
            out[o++] = c;
        } else if (c >= 0xC0) {  // blank and a character
            if (outCapacity - o < 2) return kDecodeOutputFull;
            out[o++] = ' ';
            out[o++] = c ^ 0x80;
        } else {  // back-reference: 2 bits code, 11 bits distance, 3 bits length - 3
            if (i == recLen) return kDecodeCorrupt;
            const unsigned code = ((unsigned(c) << 8) | rec[i++]) & 0x3FFF;
            const size_t distance = code >> 3, length = (code & 7) + kMinMatch;
            if (distance == 0 || distance > o) return kDecodeCorrupt;
            if (length > outCapacity - o) return kDecodeOutputFull;
            for (size_t k = 0; k < length; ++k, ++o) out[o] = out[o - distance];
        }
    }
    return int(o) - 1;
}

// Seconds since 1 January 1904, the Palm OS epoch.
uint32_t palmNow() {
    constexpr uint32_t kEpochDifference = 2082844800u;  // 1904-01-01 to 1970-01-01
    return uint32_t(uint64_t(std::time(nullptr)) + kEpochDifference);
}

constexpr uint8_t kRecordAttributes = 0x40;
constexpr uint32_t kFirstUniqueId = 0x6F8000;

// Copies a NUL-ended text into a zeroed field, at most `maxChars` characters.
void putField(uint8_t* field, const uint8_t* text, size_t maxChars) {
    for (size_t i = 0; i < maxChars && text[i] != 0; ++i) field[i] = text[i];
}

}  // namespace

int compress(const uint8_t* in, size_t inLen, uint8_t* out, size_t outCapacity) {
    const std::vector<Match> matches = findMatches(in, inLen);
    const std::vector<Step> plan = planEncoding(in, inLen, matches);
    size_t o = 0;
    for (size_t i = 0; i < inLen;) {
        const Step step = plan[i];
        const size_t bytes = step.token == Token::Match ? 2 : step.token == Token::EscapedRun ? 1 + step.length : 1;
        if (bytes > outCapacity - o) return -1;
        switch (step.token) {
        case Token::Literal: out[o++] = in[i]; break;
        case Token::BlankPair: out[o++] = in[i + 1] ^ 0x80; break;
        case Token::EscapedRun:
            out[o++] = uint8_t(step.length);
            std::memcpy(out + o, in + i, step.length);
            o += step.length;
            break;
        case Token::Match: {
            const unsigned code = 0x8000 | unsigned(matches[i].distance) << 3 | unsigned(step.length - kMinMatch);
            out[o++] = uint8_t(code >> 8);
            out[o++] = uint8_t(code);
            break;
        }
        }
        i += step.length;
    }
    return int(o);
}

int uncompressV2(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity) {
    return decodePalmDoc(rec, recLen, out, outCapacity);
}
int uncompressV3(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity) {
    return decodePalmDoc(rec, recLen, out, outCapacity);
}
int uncompressV4(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity) {
    return decodePalmDoc(rec, recLen, out, outCapacity);
}

int newpdbheader(const uint8_t* name, int recordCount, uint8_t* out) {
    std::memset(out, 0, kPdbHeaderSize);
    if (recordCount < 0 || recordCount > kMaxRecordCount) return kBuildOutOfRange;
    putField(out, name, kNameFieldSize - 1);               //  0-31 name, NUL-ended
    const uint32_t now = palmNow();
    writeU32(out + 36, now);                                // 36-39 creation date
    writeU32(out + 40, now);                                // 40-43 modification date
    std::memcpy(out + 60, "TEXt", 4);                       // 60-63 type
    std::memcpy(out + 64, "REAd", 4);                       // 64-67 creator
    writeU32(out + 68, kFirstUniqueId + uint32_t(recordCount));  // 68-71 unique ID seed
    writeU16(out + 76, uint16_t(recordCount));              // 76-77 number of records
    return kBuilt;
}

int newdocheader(uint32_t textLength, int textRecordCount, uint8_t* out) {
    std::memset(out, 0, kDocHeaderSize);
    if (textRecordCount < 0 || textRecordCount > kMaxRecordCount) return kBuildOutOfRange;
    writeU16(out + 0, kPalmDocCompression);                 //  0-1  compression
    writeU32(out + 4, textLength);                          //  4-7  text length
    writeU16(out + 8, uint16_t(textRecordCount));           //  8-9  text records
    writeU16(out + 10, uint16_t(kTextChunkSize));           // 10-11 record size
    return kBuilt;
}

void newbookmark(const uint8_t* caption, int32_t position, uint8_t* out) {
    std::memset(out, 0, kBookmarkRecordSize);
    putField(out, caption, kCaptionFieldSize);              //  0-15 caption
    writeU32(out + 16, uint32_t(position));                 // 16-19 position
}

void newlink(const uint8_t* marker, int32_t offset, int32_t length, int32_t targetPosition,
             const uint8_t* targetName, uint8_t* out) {
    std::memset(out, 0, kLinkRecordSize);
    putField(out, marker, kCaptionFieldSize);               //  0-15 marker
    writeU32(out + 16, uint32_t(offset));                   // 16-19 offset
    writeU32(out + 20, uint32_t(length));                   // 20-23 length
    writeU32(out + 24, uint32_t(targetPosition));           // 24-27 target position
    putField(out + 28, targetName, kNameFieldSize);         // 28-59 target document
}

void newrecdesc(int32_t offset, int index, uint8_t* out) {
    writeU32(out + 0, uint32_t(offset));                    // 0-3 offset
    out[4] = kRecordAttributes;                             // 4   attributes, category 0
    const uint32_t id = kFirstUniqueId + uint32_t(index);   // 5-7 unique ID
    out[5] = uint8_t(id >> 16);
    out[6] = uint8_t(id >> 8);
    out[7] = uint8_t(id);
}

}  // namespace pdb
