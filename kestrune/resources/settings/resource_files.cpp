/*
 * Builds full paths from a location type and a relative path, then reads, replaces or deletes the
 * file found there. The text operations add encoding and byte-order-mark handling on top of the
 * same whole-file helpers that the byte operations use. The roots are read from ResourcePaths at
 * each call, so they have to be filled first; an empty root is skipped and leaves a path with
 * nothing in front.
 */
#include "kestrune/resources/settings/resource_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/log/debug.h"
#include "kestrune/core/io/text_encoding.h"
#include "kestrune/resources/settings/resource_paths.h"

namespace Kestrune::Resource {
namespace fs = std::filesystem;

namespace {

std::string_view Trim(std::string_view s) {
    const auto ws = " \t\r\n\f\v";
    const size_t b = s.find_first_not_of(ws);
    // White space alone has to end here: substr throws std::out_of_range when the start is npos.
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

std::string ResourceFiles::JoinTrimmed(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        // A part that starts with "/" brings its own separator: "/data" with "a.txt" and "/data"
        // with "/a.txt" both give "/data/a.txt".
        if (!out.empty() && out.back() != '/' && out.back() != '\\' && part.front() != '/') out += '/';
        out += part;
    }
    return std::string(Trim(out));
}

std::string ResourceFiles::GetLocalUrl(std::string_view path, bool withPlatform) {
    if (withPlatform) return JoinTrimmed({ResourcePaths::LocalURL, ResourcePaths::PlatformName, path});
    return JoinTrimmed({ResourcePaths::LocalURL, path});
}

std::string ResourceFiles::GetPersistentUrl(std::string_view path) {
    return JoinTrimmed({ResourcePaths::PersistentDataPath, path});
}

std::string ResourceFiles::GetLocation(IOLocationType type, std::string_view path) {
    switch (type) {
        case IOLocationType::Local: return GetLocalUrl(path, false);
        case IOLocationType::Persistent: return GetPersistentUrl(path);
    }
    throw std::invalid_argument("type");
}

std::string_view ResourceFiles::StripBom(std::string_view text) {
    // substr clamps the length, so text shorter than the mark compares unequal and is returned
    // whole.
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
    return text;
}

std::optional<std::vector<uint8_t>> ResourceFiles::ReadAllBytes(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::system_error(errno, std::generic_category(), "cannot read \"" + fullPath + "\"");
    return bytes;
}

void ResourceFiles::ReplaceFile(const std::string& fullPath, const void* data, size_t size) {
    const fs::path target(fullPath);
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    const std::string temp = fullPath + ".writing";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot write \"" + fullPath + "\"");
    const auto* p = static_cast<const char*>(data);
    size_t left = size;
    int error = 0;
    // write may accept fewer bytes than asked, so the loop moves on by what was taken: 10000 bytes
    // with 4096 accepted leave 5904. An interrupted call is repeated from the same position. Size
    // 0 skips the loop and produces an empty file.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // close can report a write error that came late; an earlier error is kept because it tells the
    // real cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    // The rename waits until writing and closing have succeeded, so a failure before it leaves the
    // old target as it was.
    if (error == 0 && ::rename(temp.c_str(), fullPath.c_str()) != 0) error = errno;
    // The code saved in error is thrown, since unlink may overwrite errno.
    if (error != 0) {
        ::unlink(temp.c_str());
        throw std::system_error(error, std::generic_category(), "cannot write \"" + fullPath + "\"");
    }
}

std::string ResourceFiles::ReadText(IOLocationType type, std::string_view path, const IO::TextEncoding* encoding) {
    const std::string full = GetLocation(type, path);
    Engine::Debug::Log("載入 " + full);
    auto bytes = ReadAllBytes(full);
    // An absent file and an empty one look the same to the caller; ReadFile keeps them apart.
    if (!bytes) return {};
    if (!encoding) {
        std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        return std::string(StripBom(text));
    }
    // The buffer holds one unit per byte plus one, so 10 bytes get 11 units, and is then cut to
    // the count Decode returns.
    std::u16string units(bytes->size() + 1, u'\0');
    units.resize(encoding->Decode(*bytes, units));
    if (!units.empty() && units.front() == u'\xFEFF') units.erase(0, 1);
    return IO::Utf16ToUtf8(units);
}

void ResourceFiles::WriteText(IOLocationType type, std::string_view path, std::string_view text,
                              const IO::TextEncoding* encoding) {
    if (text.empty()) return;
    const std::string full = GetLocation(type, path);
    Engine::Debug::Log("儲存 " + full);
    if (!encoding) {
        std::string out;
        out.reserve(kUtf8Bom.size() + text.size());
        out.append(kUtf8Bom).append(text);
        ReplaceFile(full, out.data(), out.size());
        return;
    }
    std::u16string units;
    IO::Utf8ToUtf16(text, units);
    // Room for four bytes per unit plus four, so 10 units get 44 bytes, before the cut to the
    // encoded size.
    std::vector<uint8_t> out(units.size() * 4 + 4);
    out.resize(encoding->Encode(units, out));
    ReplaceFile(full, out.data(), out.size());
}

std::optional<std::vector<uint8_t>> ResourceFiles::ReadFile(IOLocationType type, std::string_view path) {
    const std::string full = GetLocation(type, path);
    Engine::Debug::Log("載入 " + full);
    return ReadAllBytes(full);
}

void ResourceFiles::WriteFile(IOLocationType type, std::string_view path, const std::vector<uint8_t>& bytes) {
    const std::string full = GetLocation(type, path);
    Engine::Debug::Log("儲存 " + full);
    ReplaceFile(full, bytes.data(), bytes.size());
}

void ResourceFiles::DeletFile(IOLocationType type, std::string_view path) {
    const std::string full = GetLocation(type, path);
    Engine::Debug::Log("刪除 " + full);
    std::error_code ec;
    fs::remove(full, ec);
    // Deleting a file that is already gone counts as success.
    if (ec && ec != std::errc::no_such_file_or_directory) throw std::system_error(ec, "cannot delete \"" + full + "\"");
}

}  // namespace Kestrune::Resource
