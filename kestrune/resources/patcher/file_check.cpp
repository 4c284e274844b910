#include "kestrune/resources/patcher/file_check.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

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
    thread_local std::unique_ptr<uint8_t[]> buffer = std::make_unique_for_overwrite<uint8_t[]>(kChunk);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + path);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kChunk);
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

const CrcTables& Tables() {
    static const CrcTables tables = [] {
        CrcTables c{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            c.t[0][i] = v;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 16; ++s) c.t[s][i] = (c.t[s - 1][i] >> 8) ^ c.t[0][c.t[s - 1][i] & 0xFF];
        return c;
    }();
    return tables;
}

uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t CrcUpdate(uint32_t v, const uint8_t* p, size_t n) {
    const auto& t = Tables().t;
    while (n >= 16) {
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

void CheckSize(const std::string& path, int64_t size) {
    const auto length = FileLength(path);
    if (!length) throw std::runtime_error("missing download " + path);
    if (size >= 0 && *length != size)
        throw std::runtime_error(fmt::format("size mismatch of {}: {} bytes, {} expected", path, *length, size));
}

}  // namespace

std::optional<int64_t> FileLength(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<int64_t>(size);
}

std::string FileCrcText(const std::string& path) {
    uint32_t v = 0xFFFFFFFFu;
    ReadChunks(path, [&](const uint8_t* data, size_t n) { v = CrcUpdate(v, data, n); });
    return std::to_string(~v);
}

std::string FileMD5(const std::string& path) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 unavailable");
    ReadChunks(path, [&](const uint8_t* data, size_t n) { EVP_DigestUpdate(ctx.get(), data, n); });
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    std::string text;
    for (unsigned int i = 0; i < length; ++i) text += fmt::format("{:02X}", digest[i]);
    return text;
}

void VerifyBundleFile(const std::string& path, int64_t size, const std::string& crcText) {
    CheckSize(path, size);
    const std::string actual = FileCrcText(path);
    if (actual != crcText)
        throw std::runtime_error(fmt::format("hash mismatch of {}: {}, {} expected", path, actual, crcText));
}

void VerifyBinaryFile(const std::string& path, int64_t size, const std::string& md5) {
    CheckSize(path, size);
    const std::string actual = FileMD5(path);
    if (actual != md5) throw std::runtime_error(fmt::format("MD5 mismatch of {}: {}, {} expected", path, actual, md5));
}

}  // namespace Kestrune::Resource
