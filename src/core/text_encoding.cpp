#include "core/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "core/ansi.h"
#include "core/io/file_access.h"
#include "core/io/huge_pages.h"

namespace pdb {
namespace {

constexpr uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// The bytes a pass over the text goes through between two reports of its progress.
constexpr size_t kReportEvery = size_t(1) << 20;

// Tells `progress` how far pass `pass` (from 0) of `passes` over `size` bytes is; false
// once it is to stop.
class PassProgress {
public:
    PassProgress(const BytesProgress& progress, size_t size, size_t passes)
        : m_progress(progress), m_size(size), m_passes(passes) {}

    // `done` bytes of the pass are done; told every kReportEvery bytes.
    bool at(size_t pass, size_t done) {
        if (!m_progress || m_stopped || done < m_nextReport) return !m_stopped;
        m_nextReport = done + kReportEvery;
        m_stopped = !m_progress(pass * m_size + done, m_passes * m_size);
        return !m_stopped;
    }
    // A new pass begins.
    void begin() { m_nextReport = kReportEvery; }
    // Every pass is done, or not to be taken.
    void finish() {
        if (m_progress && !m_stopped) m_progress(m_passes * m_size, m_passes * m_size);
    }
    bool stopped() const { return m_stopped; }

private:
    const BytesProgress& m_progress;
    size_t m_size, m_passes;
    size_t m_nextReport = kReportEvery;
    bool m_stopped = false;
};

bool startsWithByteOrderMark(const uint8_t* bytes, size_t size) {
    return size >= 3 && bytes[0] == kByteOrderMark[0] && bytes[1] == kByteOrderMark[1] &&
           bytes[2] == kByteOrderMark[2];
}

// The number of ASCII bytes from `bytes` on, eight tested at once.
size_t asciiRun(const uint8_t* bytes, size_t size) {
    size_t n = 0;
    for (; n + 8 <= size; n += 8) {
        uint64_t v;
        std::memcpy(&v, bytes + n, sizeof v);
        if (v & 0x8080808080808080ull) break;
    }
    while (n < size && bytes[n] < 0x80) ++n;
    return n;
}

// Well-formed UTF-8 with at least one character beyond ASCII.
bool isUtf8BeyondAscii(const uint8_t* bytes, size_t size, PassProgress& progress) {
    bool beyondAscii = false;
    for (size_t i = 0; i < size;) {
        if (!progress.at(0, i)) return false;
        if (bytes[i] < 0x80) {
            i += asciiRun(bytes + i, std::min(size - i, kReportEvery));
            continue;
        }
        const ansi::Utf8Step step = ansi::decodeUtf8(bytes + i, size - i);
        if (step.ch == ansi::kIllFormedUtf8) return false;
        beyondAscii = true;
        i += step.length;
    }
    return beyondAscii;
}

// Turns the UTF-8 of `out.text` into its 1252 bytes where it stands: every character takes at
// least as many bytes as its 1252 byte, so what is written never overtakes what is read.
void readUtf8InPlace(Windows1252Text& out, PassProgress& progress) {
    out.readAs = TextEncoding::Utf8;
    uint8_t* const bytes = reinterpret_cast<uint8_t*>(out.text.data());
    const size_t size = out.text.size();
    size_t i = startsWithByteOrderMark(bytes, size) ? sizeof kByteOrderMark : 0;
    size_t o = 0;
    progress.begin();
    while (i < size) {
        if (!progress.at(1, i)) break;
        if (bytes[i] < 0x80) {
            const size_t run = asciiRun(bytes + i, std::min(size - i, kReportEvery));
            if (o != i) std::memmove(bytes + o, bytes + i, run);
            i += run;
            o += run;
            continue;
        }
        const ansi::Utf8Step step = ansi::decodeUtf8(bytes + i, size - i);
        const uint8_t byte = step.ch == ansi::kIllFormedUtf8 ? uint8_t('?') : ansi::fromUnicode(step.ch);
        if (byte == '?') ++out.replaced;
        bytes[o++] = byte;
        i += step.length;
    }
    out.text.resize(o);
}

}  // namespace

Windows1252Text toWindows1252(std::string bytes, TextEncoding encoding, const BytesProgress& progress) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    PassProgress passes(progress, size, 2);
    if (encoding == TextEncoding::Detect)
        encoding = startsWithByteOrderMark(data, size) || isUtf8BeyondAscii(data, size, passes)
                       ? TextEncoding::Utf8
                       : TextEncoding::Windows1252;
    Windows1252Text out;
    out.text = std::move(bytes);
    if (encoding == TextEncoding::Utf8 && !passes.stopped()) readUtf8InPlace(out, passes);
    passes.finish();
    return out;
}

Windows1252Text toWindows1252(const uint8_t* bytes, size_t size, TextEncoding encoding) {
    std::string copy;
    reserveLarge(copy, size);
    copy.assign(reinterpret_cast<const char*>(bytes), size);
    return toWindows1252(std::move(copy), encoding);
}

Result<Windows1252Text> readTextFile(const std::string& path, TextEncoding encoding, const BytesProgress& progress) {
    bool stopped = false;
    // Reading is the first of three parts, the two passes of the conversion the others.
    auto tell = [&](size_t part, size_t done, size_t all) {
        stopped = stopped || (progress && !progress(part * all + done, 3 * all));
        return !stopped;
    };
    Result<std::string> bytes =
        readWholeFileAsString(path, [&](size_t done, size_t all) { return tell(0, done, all); });
    if (!bytes) return bytes.error();
    if (stopped) return Windows1252Text{std::move(*bytes)};
    const size_t size = bytes->size();
    return toWindows1252(std::move(*bytes), encoding, [&](size_t done, size_t) { return tell(1, done, size); });
}

std::string replacedCharactersMessage(size_t replaced) {
    return std::to_string(replaced) +
           (replaced == 1 ? " character could not be stored in the document and was replaced by \"?\"."
                          : " characters could not be stored in the document and were replaced by \"?\".");
}

}  // namespace pdb
