/*
 * Makes the build and path settings of KesSetting readable from Lua as static members of one type.
 * RegisterSettingScriptBindings opens the binding and passes it to two functions, one for identity
 * and text values and one for resource paths. Nearly every entry goes through Constant, which
 * stores the value at registration. FTP_URL and LUA_SCRIPT_ENCRYPT are the exceptions, bound by
 * address as static fields.
 */
#include <string>
#include <string_view>

#include "kestrune/core/base/kes_setting.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/bindings/core_bindings.h"

namespace Kestrune::Bindings {
namespace {
using Engine::Script::Bind;
using S = KesSetting;

// A read-only constant.
template <class V>
void Constant(Bind<S>& b, std::string_view name, V value) {
    // V is deduced without const, so string_view constants match here. Their text is copied into a
    // std::string owned by the lambda, and each read returns a copy of it; other types are
    // captured as they are. In both cases the value is fixed at registration, so a later change to
    // the setting would not reach scripts.
    if constexpr (std::is_same_v<V, std::string_view>)
        b.StaticProperty(name, [v = std::string(value)] { return v; });
    else
        b.StaticProperty(name, [value] { return value; });
}

// The order of entries has no effect, but each quoted name is what scripts look up and must stay
// in step with them. Anything added to this list becomes readable by scripts, so secrets must stay
// off it.
void BindIdentityAndText(Bind<S>& b) {
    Constant(b, "CONFIG", S::CONFIG);
    Constant(b, "AREA", S::AREA);
    Constant(b, "AREA_NAME", S::AREA_NAME);
    Constant(b, "PROJECT_NAME", S::PROJECT_NAME);
    Constant(b, "COMPANY_NAME", S::COMPANY_NAME);
    Constant(b, "FILE_SERVER_DOMAIN", S::FILE_SERVER_DOMAIN);
    Constant(b, "BUNDLE_NAME", S::BUNDLE_NAME);
    Constant(b, "BUNDLE_VERSION", S::BUNDLE_VERSION);
    Constant(b, "BUNDLE_VERSION_CODE", S::BUNDLE_VERSION_CODE);
    Constant(b, "BUNDLE_ID", S::BUNDLE_ID);
    Constant(b, "BUNDLE_URL", S::BUNDLE_URL);
    Constant(b, "PLATFORM_NAME", S::PLATFORM_NAME);
    Constant(b, "BUNDLE_ICON_PATH", S::BUNDLE_ICON_PATH);
    Constant(b, "KEY_STORE_PATH", S::KEY_STORE_PATH);
    Constant(b, "KEY_ALIAS_NAME", S::KEY_ALIAS_NAME);
    Constant(b, "MAX_TEXTURE_PIXEL", S::MAX_TEXTURE_PIXEL);
    Constant(b, "DEFAULT_FONT_PATH", S::DEFAULT_FONT_PATH);
    Constant(b, "DEFAULT_FONT_NAME", S::DEFAULT_FONT_NAME);
    Constant(b, "TEXT_REPLACE_PATTERN", S::TEXT_REPLACE_PATTERN);
    Constant(b, "FTP_USERNAME", S::FTP_USERNAME);
    // Bound by address, not through Constant, so the binding refers to the variable itself and not
    // to a snapshot taken at registration.
    b.StaticField("FTP_URL", &S::FTP_URL);
    Constant(b, "SLASH_MARK", S::SLASH_MARK);
    Constant(b, "FACEBOOK_ID", S::FACEBOOK_ID);
    Constant(b, "FACEBOOK_NAME", S::FACEBOOK_NAME);
    Constant(b, "FACEBOOK_SDK_PATH", S::FACEBOOK_SDK_PATH);
    Constant(b, "FACEBOOK_PLIST_PATH", S::FACEBOOK_PLIST_PATH);
    Constant(b, "FACEBOOK_MANIFEST_PATH", S::FACEBOOK_MANIFEST_PATH);
}

// The same pattern for the asset, bundle, package, binary and Lua script locations. The values are
// passed on exactly as KesSetting defines them; no path is joined or checked here.
void BindResourcePaths(Bind<S>& b) {
    Constant(b, "RESOURCES_ASSET_PATH", S::RESOURCES_ASSET_PATH);
    Constant(b, "RESOURCES_BINARY_PATH", S::RESOURCES_BINARY_PATH);
    Constant(b, "RESOURCES_ATLAS_PATH", S::RESOURCES_ATLAS_PATH);
    Constant(b, "RESOURCES_UI_PATH", S::RESOURCES_UI_PATH);
    Constant(b, "RESOURCES_REMOTE_URL", S::RESOURCES_REMOTE_URL);
    Constant(b, "RESOURCES_VERSION_FILENAME", S::RESOURCES_VERSION_FILENAME);
    Constant(b, "ASSETBUNDLE_PATH", S::ASSETBUNDLE_PATH);
    Constant(b, "BUILD_RESOURCES_PATH", S::BUILD_RESOURCES_PATH);
    Constant(b, "BUILD_FTP_PATH", S::BUILD_FTP_PATH);
    Constant(b, "LIST_FILE_EXT", S::LIST_FILE_EXT);
    Constant(b, "BUNDLE_FILE_PATH", S::BUNDLE_FILE_PATH);
    Constant(b, "BUNDLE_FILE_EXT", S::BUNDLE_FILE_EXT);
    Constant(b, "BUNDLE_LIST_FILENAME", S::BUNDLE_LIST_FILENAME);
    Constant(b, "BUNDLE_LIST_PATH", S::BUNDLE_LIST_PATH);
    Constant(b, "BUNDLE_BUILD_PATH", S::BUNDLE_BUILD_PATH);
    Constant(b, "BUNDLE_FTP_PATH", S::BUNDLE_FTP_PATH);
    Constant(b, "PACKAGE_FILE_PATH", S::PACKAGE_FILE_PATH);
    Constant(b, "PACKAGE_FILE_EXT", S::PACKAGE_FILE_EXT);
    Constant(b, "PACKAGE_LIST_FILENAME", S::PACKAGE_LIST_FILENAME);
    Constant(b, "PACKAGE_LIST_PATH", S::PACKAGE_LIST_PATH);
    Constant(b, "PACKAGE_BUILD_PATH", S::PACKAGE_BUILD_PATH);
    Constant(b, "PACKAGE_FTP_PATH", S::PACKAGE_FTP_PATH);
    Constant(b, "PACKAGE_BUILD_CONTENT_PATH", S::PACKAGE_BUILD_CONTENT_PATH);
    Constant(b, "PACKAGE_FILE_SIZE", S::PACKAGE_FILE_SIZE);
    Constant(b, "PACKAGE_HEADER_SIZE", S::PACKAGE_HEADER_SIZE);
    Constant(b, "BINARY_FILE_PATH", S::BINARY_FILE_PATH);
    Constant(b, "BINARY_FILE_EXT", S::BINARY_FILE_EXT);
    Constant(b, "BINARY_LIST_FILENAME", S::BINARY_LIST_FILENAME);
    Constant(b, "BINARY_LIST_PATH", S::BINARY_LIST_PATH);
    Constant(b, "BINARY_FTP_PATH", S::BINARY_FTP_PATH);
    Constant(b, "LUA_FILE_PATH", S::LUA_FILE_PATH);
    Constant(b, "LUA_BASE_FILE_PATH", S::LUA_BASE_FILE_PATH);
    Constant(b, "LUA_FILE_EXT", S::LUA_FILE_EXT);
    Constant(b, "LUA_LIST_FILENAME", S::LUA_LIST_FILENAME);
    Constant(b, "LUA_LIST_PATH", S::LUA_LIST_PATH);
    Constant(b, "LUA_BUILD_PATH", S::LUA_BUILD_PATH);
    Constant(b, "LUA_FTP_PATH", S::LUA_FTP_PATH);
    Constant(b, "LUA_HELPER_PATH", S::LUA_HELPER_PATH);
    // Goes by address like FTP_URL. Constant would freeze the flag at the value it has when the
    // bindings are registered.
    b.StaticField("LUA_SCRIPT_ENCRYPT", &S::LUA_SCRIPT_ENCRYPT);
}

}  // namespace

// The build secrets are not bound.
void RegisterSettingScriptBindings(Engine::TypeRegistry& registry) {
    // The script name has no namespace prefix, unlike "Kestrune.KesErrorHandler", so scripts
    // depend on this exact form. When BeginBinding returns false, no constants are added.
    if (!BeginBinding<S>(registry, "KesSetting")) return;
    // StaticOnly suffices, since each member bound below is static and no KesSetting object is
    // needed.
    Bind<S> b(registry, Engine::ScriptHolding::StaticOnly);
    BindIdentityAndText(b);
    BindResourcePaths(b);
}

}  // namespace Kestrune::Bindings
