// The input is one text record, up to the longest record a file can hold (32767 bytes),
// for the three decoders. Each decodes into a buffer that ends exactly at the capacity it
// is given, so that the address sanitizer sees any write past it. Every result is a
// length within the buffer or a failure value; versions 3 and 4 decode exactly as
// version 2; a text that decodes also decodes into a buffer of exactly its length, and
// reports a full buffer with one byte less. An input of at most one text chunk is also
// compressed, into a buffer of exactly compressBound() bytes, and must decompress back
// to itself; one byte less room than the encoding needs is refused.

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "core/recbuild.h"

namespace {

using Decoder = int (*)(const uint8_t*, size_t, uint8_t*, size_t);

// The result of decoding into a fresh buffer of exactly `capacity` bytes.
int decodeInto(Decoder decode, const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t capacity) {
    out.assign(capacity, 0);
    out.shrink_to_fit();
    return decode(data, size, out.data(), out.size());
}

void checkDecoders(const uint8_t* data, size_t size) {
    std::vector<uint8_t> v2;
    const int r2 = decodeInto(pdb::uncompressV2, data, size, v2, pdb::kRecordBufferSize);
    FUZZ_CHECK(r2 == pdb::kDecodeCorrupt || r2 == pdb::kDecodeOutputFull ||
               (r2 >= -1 && r2 < int(v2.size())));
    std::vector<uint8_t> out;
    for (Decoder decode : {pdb::uncompressV3, pdb::uncompressV4}) {
        FUZZ_CHECK(decodeInto(decode, data, size, out, pdb::kRecordBufferSize) == r2);
        if (r2 >= 0)
            FUZZ_CHECK(std::memcmp(out.data(), v2.data(), size_t(r2) + 1) == 0);
    }
    if (r2 < -1)
        return;
    const size_t length = size_t(r2 + 1);
    FUZZ_CHECK(decodeInto(pdb::uncompressV2, data, size, out, length) == r2);
    FUZZ_CHECK(length == 0 || std::memcmp(out.data(), v2.data(), length) == 0);
    if (length > 0)
        FUZZ_CHECK(decodeInto(pdb::uncompressV2, data, size, out, length - 1) == pdb::kDecodeOutputFull);
}

void checkRoundTrip(const uint8_t* data, size_t size) {
    std::vector<uint8_t> packed(pdb::compressBound(size));
    const int n = pdb::compress(data, size, packed.data(), packed.size());
    FUZZ_CHECK(n >= 0 && size_t(n) <= packed.size() && (n == 0) == (size == 0));
    std::vector<uint8_t> back(size);
    FUZZ_CHECK(pdb::uncompressV2(packed.data(), size_t(n), back.data(), back.size()) == int(size) - 1);
    FUZZ_CHECK(size == 0 || std::memcmp(back.data(), data, size) == 0);
    if (n > 0) {
        std::vector<uint8_t> tooSmall(size_t(n) - 1);
        FUZZ_CHECK(pdb::compress(data, size, tooSmall.data(), tooSmall.size()) == -1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkDecoders(data, size);
    if (size <= pdb::kTextChunkSize)
        checkRoundTrip(data, size);
    return 0;
}
