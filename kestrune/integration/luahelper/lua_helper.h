#pragma once
// Small services that scripts call: build and platform queries, text and byte conversions,
// screen and colour utilities, meshes, materials and tweens.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/script/lua_ref.h"
#include "kestrune/resources/settings/resource_status.h"
#include "kestrune/core/io/text_encoding.h"

namespace Engine {
class Material;
class Mesh;
class RenderTexture;
class Texture;
class Tween;
}  // namespace Engine

namespace Kestrune {

class LuaHelper {
public:
    using Bytes = std::vector<uint8_t>;

    LuaHelper() = delete;

    // "TW", "RELEASE" and the defines of the engine features the client uses.
    static void InitAppDefine();
    static bool IfDefine(std::string_view define);  // exact, case-sensitive
    static const std::set<std::string>& defines();

    static bool IsIPhonePlatform() { return false; }
    static bool IsStandalone() { return false; }
    static bool IsMacOS() { return false; }
    static bool IsEditor() { return false; }
    static bool IsAndroidPlatform() { return true; }

    // The encoding of a Windows code page number. Throws std::invalid_argument for an unknown one.
    static IO::TextEncoding GetEncoding(int codepage);
    // Decoded with leading and trailing white space removed.
    static std::string GetString(const IO::TextEncoding& encoding, const Bytes& bytes);
    static Bytes StringToBytes(const IO::TextEncoding& encoding, std::string_view s);
    static Bytes FloatToBytes(float f);  // little-endian binary32

    // 8 little-endian bytes as decimal text; "0" for an absent or wrong-sized array.
    static std::string Int64ToString(const std::optional<Bytes>& bytes);
    static std::string UInt64ToString(const std::optional<Bytes>& bytes);
    // Decimal text to 8 little-endian bytes; throws std::invalid_argument when it does not parse.
    static Bytes StringToInt64(std::string_view s);
    static Bytes StringToUInt64(std::string_view s);
    // 16 bytes as two little-endian 64-bit halves in 16 upper-case hex digits each; "" for a wrong size.
    static std::string GuidToString(const std::optional<Bytes>& bytes);
    // The inverse; throws std::invalid_argument for a text shorter than 32 digits or not hex.
    static Bytes StringToGuid(std::string_view s);

    static std::string ToLowerCase(std::string_view s);
    static std::string ToUpperCase(std::string_view s);

    // (W - 2 max(L, R)) / W with R = W - (left + safeWidth).
    static float SafeAreaScale(float screenWidth, float safeLeft, float safeWidth);
    // Of the current screen; the headless screen's safe area is the whole screen.
    static float GetSafeAreaScale();

    static float Map(float s, float a1, float a2, float b1, float b2);
    static Engine::Color MixColor(Engine::Color brightest, Engine::Color darkest, float saturation, float brightness);
    static void InvokeDelegate(const std::function<void()>& action);

    // Meshes, materials and rendering.
    // quadrangleCount quads of 4 vertices, all at the origin with zero texture coordinates; quad k
    // is the triangles (4k, 4k+1, 4k+2) and (4k, 4k+2, 4k+3). Throws std::invalid_argument for a
    // negative count or one whose vertex indices do not fit an int.
    static std::unique_ptr<Engine::Mesh> GenerateMapMesh(int quadrangleCount);
    struct SpecialShareMaterials {
        std::vector<Engine::Material*> materials;               // one per shared material
        std::vector<std::unique_ptr<Engine::Material>> copies;  // the new ones among them
    };
    // Element 0, empty entries, materials named in exceptKey and those whose name contains
    // "(Clone)" stay shared; every other one is replaced by a copy named name + "(Clone)".
    // The caller owns the copies.
    static SpecialShareMaterials InstanceSpecialShareMaterials(const std::vector<Engine::Material*>& sharedMaterials,
                                                               const std::vector<std::string>& exceptKey);
    static void SetRefrectionUVOffsetIntensity(float value);
    // Copies `source` into `dest` through pass `pass` of `mat` (-1: every pass). Throws
    // std::invalid_argument for a missing texture or material, or a pass the material lacks.
    static void BlitRenderTexture(Engine::Texture* source, Engine::RenderTexture* dest, Engine::Material* mat, int pass);
    // New start and end values and duration of a float tween (it may be running). Throws
    // std::invalid_argument for a missing tween, one of another value type, or a duration that is
    // not a number >= 0.
    static void ChangeValuesForceFloat(Engine::Tween* tweener, float from, float to, float newDuration);

    // Version, content and patch screen.
    using ConnectFailHandler = std::function<void(bool confirmed, Resource::VersionStatus status)>;
    // The resource settings' application version ("" before they are loaded).
    static std::string AppVersion();
    // The patch screen's version line.
    static std::string GetAppVersion();
    // The Encrypt flag of the first patch entry named "Binary"; false when there is none.
    static bool NeedDecryptBinaryData();
    static std::string GetResourceRemoteUrl(const std::string& path, bool withVersion, bool withPlatform);
    // The text of `key` of the patch-text component on the scene object "KesUI" (found once and
    // kept); "" when the object, the component or the key is missing.
    static std::string GetUIPatchText(const std::string& key);
    static void ShowAppVersionNotExist();
    // The error dialog whose confirm quits the application.
    static void ShowInitializationError();
    static void ShowPatchUICheck(const std::string& title, const std::string& context,
                                 std::function<void(int)> onResult, bool showCancel);
    static ConnectFailHandler CheckVersionOnConnectFail();
    static void SetCheckVersionOnConnectFail(ConnectFailHandler handler);

    // Web content: callbackFun(text or texture, arg) on the main thread after a successful GET;
    // a failed request logs its error and calls nothing.
    static void GetText(const std::string& url, Engine::Script::LuaFunction callbackFun, Engine::Script::LuaRef arg);
    static void GetTexture(const std::string& url, Engine::Script::LuaFunction callbackFun, Engine::Script::LuaRef arg);

private:
    static std::optional<std::set<std::string>> defines_;
};

}  // namespace Kestrune
