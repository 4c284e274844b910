/*
 * Measures and digests files on disk, and lets a digest gathered while the data arrived stand in
 * for a second read. A bundle check compares the length first, then takes the CRC from the stream
 * if that covers exactly this length, and otherwise reads the file; a binary check reads the file
 * for its MD5. Both CRC routes share one update routine, whose register starts as all ones and is
 * inverted only at the end, so the chunk boundaries do not affect the result. Mismatches are
 * thrown, while a failed length query is an empty optional.
 */
#include "kestrune/resources/patcher/file_check.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace Kestrune::Resource {
namespace fs = std::filesystem;
namespace {

constexpr size_t kChunk = 256 * 1024;

// Reads a whole file in chunks into a per-thread buffer.
template <class F>
void ReadChunks(const std::string& path, F&& consume) {
    // The next read overwrites these bytes, so `consume` must be done with them when it returns.
    thread_local std::unique_ptr<uint8_t[]> buffer = std::make_unique_for_overwrite<uint8_t[]>(kChunk);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + path);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kChunk);
        // A signal can interrupt the read before any data arrives; that is no failure, and the
        // read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            throw std::runtime_error("cannot read " + path);
        }
        if (n == 0) break;
        consume(buffer.get(), static_cast<size_t>(n));
    }
    ::close(fd);
}

// CRC-32 with the reflected polynomial 0xEDB88320, sixteen bytes per step (slicing by 16);
// the same digest as AssetUtility::CRC.
struct CrcTables {
    uint32_t t[16][256];
};

// Built once, on first use; the initialisation of a static local is thread-safe, so several
// workers may arrive here together.
const CrcTables& Tables() {
    static const CrcTables tables = [] {
        CrcTables c{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            c.t[0][i] = v;
        }
        // t[s][i] is the effect of byte i followed by s zero bytes, so each table is the previous
        // one advanced by one zero byte.
        for (uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 16; ++s) c.t[s][i] = (c.t[s - 1][i] >> 8) ^ c.t[0][c.t[s - 1][i] & 0xFF];
        return c;
    }();
    return tables;
}

// Assembles the word low byte first whatever the host's byte order, and needs no alignment of `p`.
uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

#if defined(__x86_64__)
__attribute__((target("sse2"))) inline __m128i load(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One lane moved 128 bits on and added to the next block.
__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), next), _mm_clmulepi64_si128(x, k, 0x00));
}

// Carry-less multiplication folding (four 16-byte lanes, then Barrett reduction) over a length
// of at least 64 bytes and a multiple of 16; the same register as the table form.
__attribute__((target("pclmul,sse4.1"))) uint32_t CrcFold(uint32_t v, const uint8_t* p, size_t n) {
    alignas(16) static const uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t poly[] = {0x01db710641, 0x01f7011641};
    // The running register is mixed into the first four data bytes, just as in the table form, so
    // a CRC can continue from one chunk to the next.
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(v)));
    __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    p += 64;
    n -= 64;
    while (n >= 64) {
        x1 = fold(x1, k, load(p));
        x2 = fold(x2, k, load(p + 16));
        x3 = fold(x3, k, load(p + 32));
        x4 = fold(x4, k, load(p + 48));
        p += 64;
        n -= 64;
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    // Folds the up to three blocks left by the 64-byte loop; nothing shorter than 16 bytes can
    // remain, as the length is a multiple of 16.
    while (n >= 16) {
        x1 = fold(x1, k, load(p));
        p += 16;
        n -= 16;
    }
    // 128 bits to 64, then Barrett reduction to 32.
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x3 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    __m128i x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, x3);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, x0, 0x00), x2);
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2 = _mm_and_si128(x1, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
    x2 = _mm_and_si128(x2, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

// CrcFold uses instructions that not every x86-64 processor has, so it may be called only when
// this is true.
bool HasFold() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

uint32_t CrcUpdate(uint32_t v, const uint8_t* p, size_t n) {
    const auto& t = Tables().t;
#if defined(__x86_64__)
    if (n >= 64 && HasFold()) {
        // Rounded down to a multiple of 16: of 1000 bytes, 992 are folded and the last 8 go
        // through the byte loop below.
        const size_t folded = n & ~size_t(15);
        v = CrcFold(v, p, folded);
        p += folded;
        n -= folded;
    }
#endif
    while (n >= 16) {
        // Only the first word takes in the old register, because sixteen bytes shift all of it
        // out. The first byte has fifteen more behind it and so uses t[15]; the last has none and
        // uses t[0].
        const uint32_t a = Load32(p) ^ v, b = Load32(p + 4), c = Load32(p + 8), d = Load32(p + 12);
        v = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
            t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
            t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
            t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
        p += 16;
        n -= 16;
    }
    while (n-- > 0) v = t[0][(v ^ *p++) & 0xFF] ^ (v >> 8);
    return v;
}

// The file's length, checked against `size` unless that is negative.
int64_t CheckSize(const std::string& path, int64_t size) {
    // FileLength gives none for any error, so a path that cannot be queried is also reported as
    // missing.
    const auto length = FileLength(path);
    if (!length) throw std::runtime_error("missing download " + path);
    if (size >= 0 && *length != size)
        throw std::runtime_error(fmt::format("size mismatch of {}: {} bytes, {} expected", path, *length, size));
    return *length;
}

}  // namespace

std::optional<int64_t> FileLength(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<int64_t>(size);
}

// After chunks of 100 bytes at 0 and 50 at 100, next_ is 150. A chunk at 200 would then set it to
// -1, and later chunks are ignored until one arrives at offset 0.
void StreamCrc::Add(int64_t offset, const uint8_t* data, size_t size) {
    if (offset == 0) {
        v_ = 0xFFFFFFFFu;
        next_ = 0;
    }
    if (next_ < 0 || offset != next_) {
        next_ = -1;
        return;
    }
    v_ = CrcUpdate(v_, data, size);
    next_ += static_cast<int64_t>(size);
}

// A download resumed past offset 0 never becomes known here, so it yields none and its file has to
// be read. The register itself is not changed, so more chunks may still follow.
std::optional<uint32_t> StreamCrc::Digest(int64_t length) const {
    if (next_ < 0 || next_ != length) return std::nullopt;
    return ~v_;
}

std::string FileCrcText(const std::string& path) {
    uint32_t v = 0xFFFFFFFFu;
    ReadChunks(path, [&](const uint8_t* data, size_t n) { v = CrcUpdate(v, data, n); });
    return std::to_string(~v);
}

std::string FileMD5(const std::string& path) {
    // The smart pointer frees the context also when ReadChunks throws.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 unavailable");
    ReadChunks(path, [&](const uint8_t* data, size_t n) { EVP_DigestUpdate(ctx.get(), data, n); });
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    std::string text;
    // The case of the digits matters, as the callers compare this text exactly.
    for (unsigned int i = 0; i < length; ++i) text += fmt::format("{:02X}", digest[i]);
    return text;
}

void VerifyBundleFile(const std::string& path, int64_t size, const std::string& crcText, const StreamCrc* stream) {
    const int64_t length = CheckSize(path, size);
    // The stream is asked for the length found on disk, not for `size`, so it is used only when it
    // saw as many bytes as the file holds.
    const std::optional<uint32_t> streamed = stream ? stream->Digest(length) : std::nullopt;
    const std::string actual = streamed ? std::to_string(*streamed) : FileCrcText(path);
    // Compared as plain decimal text without padding: a CRC of 0x0000000A has to be listed as
    // "10".
    if (actual != crcText)
        throw std::runtime_error(fmt::format("hash mismatch of {}: {}, {} expected", path, actual, crcText));
}

void VerifyBinaryFile(const std::string& path, int64_t size, const std::string& md5) {
    CheckSize(path, size);
    const std::string actual = FileMD5(path);
    if (actual != md5) throw std::runtime_error(fmt::format("MD5 mismatch of {}: {}, {} expected", path, actual, md5));
}

}  // namespace Kestrune::Resource
