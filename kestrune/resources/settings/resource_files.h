#pragma once
// Addresses under the local and persistent roots and the small-file operations of the facade.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrune::IO {
class TextEncoding;
}

namespace Kestrune::Resource {

enum class IOLocationType : int32_t { Persistent = 0, Local = 1 };

class ResourceFiles {
public:
    ResourceFiles() = delete;

    // Joins with "/" (none after a part already ending in "/" or "\"), then trims white space.
    static std::string JoinTrimmed(std::initializer_list<std::string_view> parts);

    static std::string GetLocalUrl(std::string_view path, bool withPlatform);
    static std::string GetPersistentUrl(std::string_view path);
    // Throws std::invalid_argument naming "type" for a value outside IOLocationType.
    static std::string GetLocation(IOLocationType type, std::string_view path);

    // Missing file: empty text. Null encoding: UTF-8; a leading byte-order mark is dropped.
    static std::string ReadText(IOLocationType type, std::string_view path,
                                const IO::TextEncoding* encoding = nullptr);
    // Empty text does nothing. Null encoding: UTF-8 with a byte-order mark. The file is replaced
    // whole (written beside it, then renamed); its folder is created when missing.
    static void WriteText(IOLocationType type, std::string_view path, std::string_view text,
                          const IO::TextEncoding* encoding = nullptr);
    static std::optional<std::vector<uint8_t>> ReadFile(IOLocationType type, std::string_view path);
    static void WriteFile(IOLocationType type, std::string_view path, const std::vector<uint8_t>& bytes);
    static void DeletFile(IOLocationType type, std::string_view path);

    // Whole-file helpers on full paths, shared with the list writers.
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& fullPath);
    // Creates the folder, writes beside the target and renames over it. Throws std::system_error.
    static void ReplaceFile(const std::string& fullPath, const void* data, size_t size);
    // UTF-8 text with a leading byte-order mark removed.
    static std::string_view StripBom(std::string_view text);
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace Kestrune::Resource
