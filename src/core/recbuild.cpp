#include "core/recbuild.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/palm_values.h"

namespace pdb {
namespace {

constexpr size_t kMaxDistance = 2047;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 10;
constexpr size_t kMaxEscapedRun = 8;
// Earlier positions visited per chain: enough to find the longest matches of prose and,
// with the chains of six bytes, of texts of few distinct characters; a bound for texts
// made to defeat the search.
constexpr size_t kMaxChainSteps = 512;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte positions are counted from the low end of a load");
// Bytes past the input that the match search may load; they never count in a match.
constexpr size_t kLoadSlack = 16;
constexpr unsigned kHashBits = 13;

// Bytes that stand for themselves in the encoded stream. NUL decodes as itself too, but
// is escaped for readers that stop at it.
bool isPlain(uint8_t b) { return b >= 0x09 && b < 0x80; }
bool pairsWithBlank(uint8_t b) { return b >= 0x40 && b < 0x80; }

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
uint16_t load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The number of equal bytes at `a` and `b`, at most `limit` (at most kMaxMatch), eight
// bytes compared at once. Both may be read up to kLoadSlack bytes past `limit`.
size_t commonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    static_assert(kMaxMatch <= 10, "two loads cover a match");
    size_t len;
    if (const uint64_t x = load64(a) ^ load64(b))
        len = size_t(__builtin_ctzll(x)) / 8;
    else if (const unsigned y = unsigned(load16(a + 8) ^ load16(b + 8)))
        len = 8 + size_t(__builtin_ctz(y)) / 8;
    else
        len = 10;
    return std::min(len, limit);
}

struct Match {
    uint8_t length = 0;  // 0, or kMinMatch to kMaxMatch
    uint16_t distance = 0;
};

enum class Token : uint8_t { Literal, BlankPair, Match, EscapedRun };

struct Step {
    Token token = Token::Literal;
    uint8_t length = 1;  // input bytes covered
};

// Chains of earlier positions with the same hash of their first bytes, nearest first.
// Links are numbered from a base that each input moves past the links of the one
// before, so that the table needs no clearing between inputs: a link below the base is
// stale and ends a chain as the end of the window does.
struct Chains {
    std::vector<uint32_t> head;     // the last link of each hash
    std::vector<uint32_t> prev;     // by position: the link before it of the same hash

    void insert(uint32_t base, size_t i, unsigned hash) {
        prev[i] = head[hash];
        head[hash] = base + uint32_t(i);
    }
    // Improves `best` to the longest match at `in + i` among the positions of the chain
    // of `hash` within the window, from its nearest on, and stops at one of `enough`
    // bytes. Only a position that agrees with `in + i` at the byte past `best`, and at
    // byte `probeFloor` (the last byte of the key, which a hash collision may not share),
    // can make a longer match. False when the walk stopped at its bound before the end of
    // the chain.
    bool search(const uint8_t* in, uint32_t base, size_t i, unsigned hash, size_t limit, Match& best,
                size_t probeFloor, size_t enough) const {
        const uint32_t lowest = base + uint32_t(i > kMaxDistance ? i - kMaxDistance : 0);
        size_t steps = kMaxChainSteps;
        size_t probe = std::max<size_t>(best.length, probeFloor);
        for (uint32_t link = head[hash]; link >= lowest; link = prev[link - base]) {
            if (steps-- == 0) return false;
            const size_t j = link - base;
            if (in[j + probe] != in[i + probe]) continue;
            const size_t len = commonLength(in + j, in + i, limit);
            if (len > best.length && len >= kMinMatch) {
                best = {uint8_t(len), uint16_t(i - j)};
                if (len >= enough) break;
                probe = std::max(len, probeFloor);
            }
        }
        return true;
    }
};

// The buffers of one compress() call, kept per thread so that compressing a record
// allocates nothing once a thread has compressed its first one.
struct Workspace {
    std::vector<uint8_t> text;      // the input, then kLoadSlack zeros
    Chains short3, long4, long6;    // by the first 3, 4 and 6 bytes
    uint32_t base = 1;              // the link of position 0; links below it are stale
    std::vector<Match> matches;
    std::vector<uint32_t> cost;
    std::vector<Step> plan;

    void prepare(const uint8_t* in, size_t n) {
        text.resize(n + kLoadSlack);
        if (n > 0) std::memcpy(text.data(), in, n);
        std::memset(text.data() + n, 0, kLoadSlack);
        if (long4.head.empty() || base > UINT32_MAX - n - 1) {
            for (Chains* c : {&short3, &long4, &long6}) c->head.assign(size_t(1) << kHashBits, 0);
            base = 1;
        }
        for (Chains* c : {&short3, &long4, &long6}) c->prev.resize(n);
        matches.resize(n);
        cost.resize(n + 1);
        plan.resize(n);
    }
    // Makes the links of the input just compressed stale.
    void finish(size_t n) { base += uint32_t(n); }
};

constexpr size_t kLongKey = 6;

// Hashes of the first three and the first four bytes of `first4`, loaded at once.
unsigned hash3(uint32_t first4) { return ((first4 & 0xFFFFFF) * 2654435761u) >> (32 - kHashBits); }
unsigned hash4(uint32_t first4) { return (first4 * 2654435761u) >> (32 - kHashBits); }
unsigned hash6(const uint8_t* p) {
    return unsigned(((load64(p) << 16) * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
}

// The longest back-reference at every position. The chain of the first four bytes holds
// every match of four bytes or more, and far fewer positions that match less than the
// chain of three bytes does; that one is walked only where no longer match exists, up to
// the first three-byte match, since any one will do. When the chain of four bytes is too
// long to walk whole, as in texts of few distinct characters, the chain of the first
// kLongKey bytes, much shorter there, holds every longer match. That chain is built from
// the first time it is needed, so that texts that never need it do not pay for it. A
// match at i - 1 of length L and distance d leaves one of L - 1 at i, so the search there
// starts from it.
void findMatches(Workspace& w, size_t n) {
    const uint8_t* in = w.text.data();
    const size_t longKeys = n >= kLongKey ? n - kLongKey + 1 : 0;   // positions with kLongKey bytes
    size_t longChained = 0;     // positions on the chains of kLongKey bytes
    Match carried;
    for (size_t i = 0; i < n; ++i) {
        const size_t limit = std::min(kMaxMatch, n - i);
        Match best;
        if (limit >= kMinMatch) {
            const size_t d = carried.distance;
            const size_t kept = carried.length > kMinMatch ? commonLength(in + i - d, in + i, limit) : 0;
            best = {uint8_t(kept), uint16_t(d)};
            uint32_t first4;
            std::memcpy(&first4, in + i, sizeof first4);
            const unsigned h4 = hash4(first4);
            const bool whole =
                best.length == limit || w.long4.search(in, w.base, i, h4, limit, best, kMinMatch, limit);
            w.long4.insert(w.base, i, h4);
            const unsigned h3 = hash3(first4);
            if (best.length < kMinMatch) w.short3.search(in, w.base, i, h3, limit, best, 0, kMinMatch);
            w.short3.insert(w.base, i, h3);
            if (!whole || longChained > 0) {
                for (; longChained < std::min(i, longKeys); ++longChained)
                    w.long6.insert(w.base, longChained, hash6(in + longChained));
                if (i < longKeys) {
                    const unsigned h6 = hash6(in + i);
                    if (!whole && best.length < limit) w.long6.search(in, w.base, i, h6, limit, best, 0, limit);
                    w.long6.insert(w.base, i, h6);
                    longChained = i + 1;
                }
            }
            if (best.length < kMinMatch) best = Match{};
        }
        w.matches[i] = best;
        carried = best;
    }
}

// Shortest encoding by dynamic programming from the end of the input. An escaped run
// that starts at a plain byte costs as much as that byte as a literal followed by the
// rest of the run, so runs are tried only from bytes that need escaping.
void planEncoding(Workspace& w, size_t n) {
    const uint8_t* in = w.text.data();
    uint32_t* cost = w.cost.data();
    cost[n] = 0;
    size_t nextEscaped = SIZE_MAX;     // the nearest position from i on whose byte is not plain
    // cost[i + 1] and cost[i + 2], kept out of memory: each position's cost waits on them.
    uint32_t next1 = 0, next2 = 0;
    for (size_t i = n; i-- > 0;) {
        const uint8_t b = in[i];
        const size_t longestMatch = w.matches[i].length;
        // The cost of the rest never grows from one position to the next where the two
        // bytes after it are plain: its first code can always be cut by one byte at no
        // cost (a literal dropped, a blank pair or a three-byte match turned into
        // literals, a longer match shortened). So the longest match is as cheap as any
        // shorter one unless an escaped byte lies within it or just past it.
        if (isPlain(b) && i + longestMatch + 1 < nextEscaped) {
            // Literal, blank pair or the longest match, chosen without branches: which one
            // wins is as good as random in prose.
            const uint32_t literal = 1 + next1;
            const uint32_t noPair = uint32_t(b != ' ') | uint32_t(!pairsWithBlank(in[i + 1]));
            const uint32_t pair = (1 + next2) | (0 - noPair);
            const uint32_t match = (2 + cost[i + longestMatch]) | (0 - uint32_t(longestMatch == 0));
            uint32_t bestCost = literal;
            unsigned token = unsigned(Token::Literal), length = 1;
            token = pair < bestCost ? unsigned(Token::BlankPair) : token;
            length = pair < bestCost ? 2 : length;
            bestCost = std::min(bestCost, pair);
            token = match < bestCost ? unsigned(Token::Match) : token;
            length = match < bestCost ? unsigned(longestMatch) : length;
            bestCost = std::min(bestCost, match);
            cost[i] = bestCost;
            w.plan[i] = {Token(token), uint8_t(length)};
            next2 = next1;
            next1 = bestCost;
            continue;
        }
        uint32_t bestCost;
        Step step;
        if (isPlain(b)) {
            bestCost = 1 + cost[i + 1];
            step = {Token::Literal, 1};
            // in[n] is a zero of the slack, which pairs with nothing.
            if (b == ' ' && pairsWithBlank(in[i + 1]) && 1 + cost[i + 2] < bestCost) {
                bestCost = 1 + cost[i + 2];
                step = {Token::BlankPair, 2};
            }
        } else {
            bestCost = UINT32_MAX;
            const size_t longest = std::min(kMaxEscapedRun, n - i);
            for (size_t k = 1; k <= longest; ++k) {
                const uint32_t c = uint32_t(1 + k) + cost[i + k];
                if (c < bestCost) {
                    bestCost = c;
                    step = {Token::EscapedRun, uint8_t(k)};
                }
            }
        }
        for (size_t len = kMinMatch; len <= longestMatch; ++len) {
            const uint32_t c = 2 + cost[i + len];
            if (c < bestCost) {
                bestCost = c;
                step = {Token::Match, uint8_t(len)};
            }
        }
        cost[i] = bestCost;
        w.plan[i] = step;
        next2 = next1;
        next1 = bestCost;
        if (!isPlain(b)) nextEscaped = i;
    }
}

thread_local Workspace t_workspace;

// The PalmDOC decoder shared by every compressed version, and, with kWrite false, the
// same walk over the codes that only counts the bytes they stand for. While at least
// kFastInput bytes of the record and kFastOutput bytes of room are left no code can run
// past either, so only back-references need a check there; the bytes written past a
// code in that stretch lie within the room and are overwritten by the codes that follow.
constexpr size_t kFastInput = 9;     // the longest code: an escape and 8 bytes
constexpr size_t kFastOutput = 16;   // the widest store: two 8-byte copies

template <bool kWrite>
int decodePalmDoc(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity) {
    size_t i = 0, o = 0;
    if (recLen >= kFastInput && outCapacity >= kFastOutput) {
        const size_t inEnd = recLen - kFastInput, outEnd = outCapacity - kFastOutput;
        while (i <= inEnd && o <= outEnd) {
            const uint8_t c = rec[i];
            if (c >= 0x09 && c < 0x80) {  // literals, eight at a time while they last
                if (kWrite) std::memcpy(out + o, rec + i, 8);
                const uint64_t v = load64(rec + i);
                constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
                // Bytes below 0x09 or from 0x80 end the run of literals.
                const uint64_t stop = ((v - 9 * kOnes) | v) & kHigh;
                const size_t run = stop ? size_t(__builtin_ctzll(stop)) / 8 : 8;
                i += run;
                o += run;
            } else if (c >= 0xC0) {  // blank and a character
                if (kWrite) {
                    out[o] = ' ';
                    out[o + 1] = c ^ 0x80;
                }
                ++i;
                o += 2;
            } else if (c >= 0x80) {  // back-reference: 2 bits code, 11 bits distance, 3 bits length - 3
                const unsigned code = ((unsigned(c) << 8) | rec[i + 1]) & 0x3FFF;
                const size_t distance = code >> 3, length = (code & 7) + kMinMatch;
                if (distance == 0 || distance > o) return kDecodeCorrupt;
                if (kWrite) {
                    uint8_t* to = out + o;
                    const uint8_t* from = to - distance;
                    if (distance >= 8) {
                        std::memcpy(to, from, 8);
                        std::memcpy(to + 8, from + 8, 8);
                    } else {
                        for (size_t k = 0; k < length; ++k) to[k] = from[k];
                    }
                }
                i += 2;
                o += length;
            } else if (c == 0) {  // NUL, written plain by other writers
                if (kWrite) out[o] = 0;
                ++i;
                ++o;
            } else {  // escaped run of c bytes
                if (kWrite) std::memcpy(out + o, rec + i + 1, 8);
                i += 1 + c;
                o += c;
            }
        }
    }
    while (i < recLen) {
        const uint8_t c = rec[i++];
        if (c >= 0x01 && c <= 0x08) {  // escaped run of c bytes
            if (c > recLen - i) return kDecodeCorrupt;
            if (c > outCapacity - o) return kDecodeOutputFull;
            if (kWrite) std::memcpy(out + o, rec + i, c);
            i += c;
            o += c;
        } else if (c < 0x80) {  // literal
            if (o == outCapacity) return kDecodeOutputFull;
            if (kWrite) out[o] = c;
            ++o;
        } else if (c >= 0xC0) {  // blank and a character
            if (outCapacity - o < 2) return kDecodeOutputFull;
            if (kWrite) {
                out[o] = ' ';
                out[o + 1] = c ^ 0x80;
            }
            o += 2;
        } else {  // back-reference
            if (i == recLen) return kDecodeCorrupt;
            const unsigned code = ((unsigned(c) << 8) | rec[i++]) & 0x3FFF;
            const size_t distance = code >> 3, length = (code & 7) + kMinMatch;
            if (distance == 0 || distance > o) return kDecodeCorrupt;
            if (length > outCapacity - o) return kDecodeOutputFull;
            if (kWrite)
                for (size_t k = 0; k < length; ++k) out[o + k] = out[o + k - distance];
            o += length;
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
    Workspace& w = t_workspace;
    w.prepare(in, inLen);
    findMatches(w, inLen);
    w.finish(inLen);
    planEncoding(w, inLen);
    size_t o = 0;
    for (size_t i = 0; i < inLen;) {
        const Step step = w.plan[i];
        const size_t bytes = step.token == Token::Match ? 2 : step.token == Token::EscapedRun ? 1 + step.length : 1;
        if (bytes > outCapacity - o) return -1;
        switch (step.token) {
        case Token::Literal: out[o++] = in[i]; break;
        case Token::BlankPair: out[o++] = in[i + 1] ^ 0x80; break;
        case Token::EscapedRun:
            out[o++] = step.length;
            std::memcpy(out + o, in + i, step.length);
            o += step.length;
            break;
        case Token::Match: {
            const unsigned code = 0x8000 | unsigned(w.matches[i].distance) << 3 | unsigned(step.length - kMinMatch);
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
    return decodePalmDoc<true>(rec, recLen, out, outCapacity);
}
int uncompressV3(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity) {
    return decodePalmDoc<true>(rec, recLen, out, outCapacity);
}
int uncompressV4(const uint8_t* rec, size_t recLen, uint8_t* out, size_t outCapacity) {
    return decodePalmDoc<true>(rec, recLen, out, outCapacity);
}
int uncompressedLength(const uint8_t* rec, size_t recLen, size_t outCapacity) {
    return decodePalmDoc<false>(rec, recLen, nullptr, outCapacity);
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
