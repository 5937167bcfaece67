// The input is one text record for the three decoders, each with an output buffer of
// kRecordBufferSize bytes: every result is a length within the buffer or a failure value,
// and versions 3 and 4 decode exactly as version 2. An input of at most one text chunk
// is also compressed, and must decompress back to itself.

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "recbuild.h"

namespace {

using Decoder = int (*)(const uint8_t*, size_t, uint8_t*, size_t);

void checkDecoders(const uint8_t* data, size_t size) {
    std::vector<uint8_t> v2(pdb::kRecordBufferSize);
    const int r2 = pdb::uncompressV2(data, size, v2.data(), v2.size());
    FUZZ_CHECK(r2 == pdb::kDecodeCorrupt || r2 == pdb::kDecodeOutputFull ||
               (r2 >= -1 && r2 < int(v2.size())));
    for (Decoder decode : {pdb::uncompressV3, pdb::uncompressV4}) {
        std::vector<uint8_t> out(pdb::kRecordBufferSize);
        FUZZ_CHECK(decode(data, size, out.data(), out.size()) == r2);
        if (r2 >= 0)
            FUZZ_CHECK(std::memcmp(out.data(), v2.data(), size_t(r2) + 1) == 0);
    }
}

void checkRoundTrip(const uint8_t* data, size_t size) {
    std::vector<uint8_t> packed(pdb::kRecordBufferSize);
    const int n = pdb::compress(data, size, packed.data(), packed.size());
    FUZZ_CHECK(n >= 0 && size_t(n) <= pdb::compressBound(size) && (n == 0) == (size == 0));
    std::vector<uint8_t> back(pdb::kRecordBufferSize);
    FUZZ_CHECK(pdb::uncompressV2(packed.data(), size_t(n), back.data(), back.size()) == int(size) - 1);
    FUZZ_CHECK(size == 0 || std::memcmp(back.data(), data, size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkDecoders(data, size);
    if (size <= pdb::kTextChunkSize)
        checkRoundTrip(data, size);
    return 0;
}
