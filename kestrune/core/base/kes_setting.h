/*
 * Collects the constants that describe the build: its identity, signing, upload targets, folder
 * layout and file names. Paths that contain the project, area or platform name are written out in
 * full, not assembled from the other constants. Changing one of those names therefore means
 * editing each path that repeats it. Nearly everything is fixed at compile time; FTP_URL and
 * LUA_SCRIPT_ENCRYPT are variables shared by the whole program.
 */
#pragma once
// The application's identity, build paths and file-name conventions. Per-build values (display
// title, social-network ids, FTP host) and the build secrets are empty in the client.
#include <string>
#include <string_view>

namespace Kestrune {

struct KesSetting {
    // Numbered apart from Config in game_setting.h: 0 to 2 correspond, but 3 is RELEASE_TEST here
    // and Review there, so do not cast between them.
    enum class EConfiguration { DEBUG = 0, QA = 1, RELEASE = 2, RELEASE_TEST = 3 };
    enum class EArea { CN = 0, HK = 1, TW = 2 };

    // Build identity
    static constexpr EConfiguration CONFIG = EConfiguration::RELEASE;
    static constexpr EArea AREA = EArea::TW;
    // The text form of AREA, kept in step by hand. "TW" is also written into BUNDLE_ICON_PATH,
    // FTP_URL and RESOURCES_REMOTE_URL.
    static constexpr std::string_view AREA_NAME = "TW";
    // Repeated in the path of RESOURCES_REMOTE_URL.
    static constexpr std::string_view PROJECT_NAME = "WBN";
    static constexpr std::string_view COMPANY_NAME = "Kestrune";
    static constexpr std::string_view FILE_SERVER_DOMAIN = "";
    static constexpr std::string_view BUNDLE_NAME = "";
    static constexpr std::string_view BUNDLE_VERSION = "1.0";
    static constexpr int BUNDLE_VERSION_CODE = 1;
    static constexpr std::string_view BUNDLE_ID = "";
    static constexpr std::string_view BUNDLE_URL = "";
    // Repeated in the icon path, the version file name, ASSETBUNDLE_PATH and the bundle and
    // package paths, which must change along with it.
    static constexpr std::string_view PLATFORM_NAME = "ANDROID";
    static constexpr std::string_view BUNDLE_ICON_PATH = "Assets/02.Art/AppIcon/TW/ANDROID/AppIcon.png";

    // Signing
    static constexpr std::string_view KEY_STORE_PATH = "/04.AndroidKey/kes.keystore";
    static constexpr std::string_view KEY_ALIAS_NAME = "kes";
    static constexpr std::string_view KEY_STORE_PASS = "";
    static constexpr std::string_view KEY_ALIAS_PASS = "";

    // Text and fonts
    static constexpr int MAX_TEXTURE_PIXEL = 5242880;
    // Ends in a slash, so DEFAULT_FONT_NAME can be appended directly.
    static constexpr std::string_view DEFAULT_FONT_PATH = "Assets/ResourcesAsset/Font/";
    static constexpr std::string_view DEFAULT_FONT_NAME = "DefaultFont.ttc";
    // A regular expression for digits between two at signs: it matches "@12@" but not "@@", since
    // at least one digit is required. The doubled backslash is C++ escaping for a single one.
    static constexpr std::string_view TEXT_REPLACE_PATTERN = "@\\d+@";

    // Upload
    static constexpr std::string_view FTP_USERNAME = "FTPUser";
    static constexpr std::string_view FTP_PASSWORD = "";
    // "ftp://" + the build's FTP host (empty in the client) + "//TW//".
    static inline std::string FTP_URL = "ftp:////TW//";

    // Resource folders
    static constexpr std::string_view RESOURCES_ASSET_PATH = "ResourcesAsset";
    static constexpr std::string_view RESOURCES_BINARY_PATH = "ResourcesBinary";
    static constexpr std::string_view RESOURCES_ATLAS_PATH = "Atlas";
    static constexpr std::string_view RESOURCES_UI_PATH = "UI";
    // The path part is PROJECT_NAME followed by AREA_NAME.
    static constexpr std::string_view RESOURCES_REMOTE_URL = "http:///WBN/TW/";
    // Made of "ResourceVersion_", PLATFORM_NAME and LIST_FILE_EXT.
    static constexpr std::string_view RESOURCES_VERSION_FILENAME = "ResourceVersion_ANDROID.dat";
    static constexpr std::string_view ASSETBUNDLE_PATH = "AssetBundles/ANDROID";
    static constexpr std::string_view BUILD_RESOURCES_PATH = "BuildResources";
    // BUNDLE_FTP_PATH and PACKAGE_FTP_PATH start with this same text, and BINARY_FTP_PATH and
    // LUA_FTP_PATH equal it.
    static constexpr std::string_view BUILD_FTP_PATH = "PRODUCT_1.0/";
    // The list file names below already include this extension, so it must not be appended to them
    // again.
    static constexpr std::string_view LIST_FILE_EXT = ".dat";

    // Bundles
    static constexpr std::string_view BUNDLE_FILE_PATH = "Bundles";
    static constexpr std::string_view BUNDLE_FILE_EXT = ".bundle";
    static constexpr std::string_view BUNDLE_LIST_FILENAME = "BundleList.dat";
    // BUILD_RESOURCES_PATH and PLATFORM_NAME, each followed by a slash.
    static constexpr std::string_view BUNDLE_LIST_PATH = "BuildResources/ANDROID/";
    // BUNDLE_LIST_PATH with the BUNDLE_FILE_PATH folder added, so the list lies one level above
    // the bundles.
    static constexpr std::string_view BUNDLE_BUILD_PATH = "BuildResources/ANDROID/Bundles/";
    static constexpr std::string_view BUNDLE_FTP_PATH = "PRODUCT_1.0//ANDROID/";

    // Packages
    static constexpr std::string_view PACKAGE_FILE_PATH = "Packages";
    static constexpr std::string_view PACKAGE_FILE_EXT = ".zfp";
    static constexpr std::string_view PACKAGE_LIST_FILENAME = "PackageList.dat";
    static constexpr std::string_view PACKAGE_LIST_PATH = "BuildResources/ANDROID/";
    // Follows the bundle layout: PACKAGE_LIST_PATH plus the PACKAGE_FILE_PATH folder.
    static constexpr std::string_view PACKAGE_BUILD_PATH = "BuildResources/ANDROID/Packages/";
    static constexpr std::string_view PACKAGE_FTP_PATH = "PRODUCT_1.0//ANDROID/";
    // Has no trailing slash, unlike the two package paths above; add a separator before appending
    // a name.
    static constexpr std::string_view PACKAGE_BUILD_CONTENT_PATH = "BuildResources/ANDROID/PackageInfo";
    // Equals 10 * 1024 * 1024.
    static constexpr int PACKAGE_FILE_SIZE = 10485760;
    static constexpr int PACKAGE_HEADER_SIZE = 10140;

    // Binaries
    static constexpr std::string_view BINARY_FILE_PATH = "Binaries";
    static constexpr std::string_view BINARY_FILE_EXT = ".bytes";
    static constexpr std::string_view BINARY_LIST_FILENAME = "BinaryList.dat";
    // Has no platform folder, unlike the bundle and package lists, so builds for different
    // platforms share this location.
    static constexpr std::string_view BINARY_LIST_PATH = "BuildResources/Binaries/";
    static constexpr std::string_view BINARY_FTP_PATH = "PRODUCT_1.0/";

    // Scripts
    static constexpr std::string_view LUA_FILE_PATH = "LuaScripts";
    static constexpr std::string_view LUA_BASE_FILE_PATH = "LuaBases";
    static constexpr std::string_view LUA_FILE_EXT = ".lua";
    static constexpr std::string_view LUA_LIST_FILENAME = "LuaScriptList.dat";
    static constexpr std::string_view LUA_LIST_PATH = "BuildResources/LuaScripts/";
    // LUA_LIST_PATH plus the LUA_FILE_PATH folder, which is why "LuaScripts" appears twice.
    static constexpr std::string_view LUA_BUILD_PATH = "BuildResources/LuaScripts/LuaScripts/";
    static constexpr std::string_view LUA_FTP_PATH = "PRODUCT_1.0/";
    static constexpr std::string_view LUA_HELPER_PATH = "Assets/03.Scripts/Lua/LuaHelper";
    // Not constexpr, so it can be switched while the program runs; it starts off.
    static inline bool LUA_SCRIPT_ENCRYPT = false;

    // Social network
    static constexpr std::string_view FACEBOOK_ID = "";
    static constexpr std::string_view FACEBOOK_NAME = "";
    static constexpr std::string_view FACEBOOK_SDK_PATH = "Assets/FacebookSDK/";
    // The iOS and Android files are both named here, whatever PLATFORM_NAME says.
    static constexpr std::string_view FACEBOOK_PLIST_PATH = "Assets/Plugins/iOS/FacebookInfo.plist";
    static constexpr std::string_view FACEBOOK_MANIFEST_PATH = "Assets/Plugins/Android/AndroidManifest.xml";

    // Other
    static constexpr std::string_view SLASH_MARK = "\\";
};

}  // namespace Kestrune
