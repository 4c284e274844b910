/*
 * Gives the patch screen tests a complete screen whose surroundings they control. A test sets the
 * answers in the application's public fields, calls the screen or presses one of its buttons, and
 * then reads the dialog state and the list of recorded actions. SetUp installs the application
 * before it builds the UI tree and creates the screen last, so the screen finds both in place.
 * TearDown takes the application out of the screen's static again.
 */
#pragma once
// A patch screen on a UI tree built like the main scene's, driven through a recording
// application.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/log_capture.h"
#include "kestrune/resources/patchscreen/ui_patch_manager.h"
#include "kestrune/ui/events/ui_event.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/textures/ui_raw_image.h"
#include "kestrune/ui/widgets/ui_dropdown.h"
#include "kestrune/ui/widgets/ui_slider.h"

namespace Kestrune::Tests {

// Requests and log messages are added to actions in the order they arrive, while plain queries
// leave no trace. Tests can therefore compare the whole list.
class FakePatchApplication final : public Resource::IPatchApplication {
public:
    std::vector<std::string> actions;
    bool initialized = false;
    bool versionChecked = true;
    bool patched = false;
    // Plenty of room by default, so only tests that lower it see the disk space message.
    int32_t freeMB = 100000;
    std::string patchName = "AssetsList.dat";
    std::vector<Resource::PatchSettings> patches;
    std::optional<std::string> storeFile;  // the answer to the store-link GET; none: failure
    bool useCDN = true;
    std::vector<std::string> cdns = {"East", "West"};
    // The second of the two names, so a dropdown showing index 1 has really looked up the saved
    // server and not just taken the first.
    std::string savedCDN = "West";

    void Quit() override { actions.push_back("quit"); }
    void OpenURL(const std::string& url) override { actions.push_back("open " + url); }
    void RestartStartup() override { actions.push_back("restart"); }
    void ContinuePatch() override { actions.push_back("continue"); }
    bool ResourcesInitialized() override { return initialized; }
    bool VersionChecked() override { return versionChecked; }
    bool ResourcePatched() override { return patched; }
    int32_t FreeMegabytes() override { return freeMB; }
    void Get(const std::string& url, std::function<void(std::optional<std::string>)> done) override {
        actions.push_back("get " + url);
        // Answers before Get returns, so everything that follows from the answer has already
        // happened when a button press returns.
        done(storeFile);
    }
    void LogError(const std::string& message) override { actions.push_back("error " + message); }
    void Log(const std::string& message) override { actions.push_back("log " + message); }
    // With false, the app version dialog uses the text WrongAppVersionContent and not the PC one.
    bool IsWindowsPlayer() override { return false; }
    std::string AppVersion() override { return "1.2.3"; }
    std::string LocalVersion() override { return "7"; }
    std::string CurrentPatchName() override { return patchName; }
    std::vector<Resource::PatchSettings> Patches() override { return patches; }
    // Written in lower case, while the store records in the tests use other spellings, so a match
    // has to ignore case.
    std::string StoreKey() override { return "linux"; }
    std::string StoreLinkUrl(const std::string& fileName, bool) override { return "http://cdn.test/" + fileName; }
    bool UseCDN() override { return useCDN; }
    std::vector<std::string> CDNNames() override { return cdns; }
    std::string LoadCDN() override { return savedCDN; }
    void SetCDN(const std::string& name) override { actions.push_back("set cdn " + name); }
};

class PatchScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_shared<FakePatchApplication>();
        Resource::UIPatchManager::SetApplication(app);
        Engine::GameObject* root = Engine::GameObject::Create("KesUI");
        // The tree is built while inactive and switched on as a whole, after the texts are loaded
        // and all the parts exist.
        root->SetActive(false);
        root->AddComponent<Resource::UIPatchText>()->Load(kTexts);
        Engine::GameObject* panel = Child(root, "UIPatch");
        Engine::GameObject* mask = Child(panel, "Image_Mask");
        Child(mask, "Text_Message")->AddComponent<UI::UIText>();
        Child(mask, "Text_Tip")->AddComponent<UI::UIText>();
        Child(panel, "Hourglass");
        Child(panel, "Text_Progress")->AddComponent<UI::UIText>();
        Child(panel, "Text_AppVersion")->AddComponent<UI::UIText>();
        Child(panel, "Slider_Progress")->AddComponent<UI::UISlider>();
        Button(panel, "ButtonCDN");
        // Six backgrounds, numbered 0 to 5.
        for (int i = 0; i <= 5; ++i) Child(panel, "RawImage_BG" + std::to_string(i))->AddComponent<UI::UIRawImage>();
        Engine::GameObject* check = Child(root, "UICheck");
        Child(check, "Text_Title")->AddComponent<UI::UIText>();
        Child(check, "Text_Content")->AddComponent<UI::UIText>();
        Child(check, "Dropdown_CDN")->AddComponent<UI::UIDropdown>();
        Button(check, "ButtonConfirm");
        Button(check, "ButtonCancel");
        // The dialog has to start closed.
        check->SetActive(false);
        root->SetActive(true);
        screen = Engine::GameObject::Create("UIPatchManager")->AddComponent<Resource::UIPatchManager>();
        // SetUp of the screen takes no reference to the tree, so the object names and nesting
        // above must stay as they are. A failure here keeps the test body from running.
        ASSERT_TRUE(screen->SetUp());
    }
    void TearDown() override { Resource::UIPatchManager::SetApplication(nullptr); }

    static Engine::GameObject* Child(Engine::GameObject* parent, const std::string& name) {
        Engine::GameObject* child = Engine::GameObject::Create(name);
        child->transform()->SetParent(parent->transform());
        return child;
    }
    // The event component sits on the button itself, but its label lies two levels below, under
    // CommonButton.
    static void Button(Engine::GameObject* parent, const std::string& name) {
        Engine::GameObject* button = Child(parent, name);
        button->AddComponent<UI::UIEvent>();
        Child(Child(button, "CommonButton"), "Text_Button")->AddComponent<UI::UIText>();
    }

    // What the player sees of the dialog.
    struct Dialog {
        bool open;
        std::string title, content;
        bool confirm, cancel;
    };
    Dialog Seen() const {
        const auto& c = screen->uiCheck();
        // activeSelf is a button's own flag, whether or not the dialog around it is shown. A
        // closed dialog can therefore still report both buttons as true, along with its last
        // texts.
        return {screen->DialogOpen(), c.Title->text(), c.Content->text(), c.ButtonConfirm->gameObject()->activeSelf(),
                c.ButtonCancel->gameObject()->activeSelf()};
    }
    // Calls the click handler directly, so it works on a hidden button too. The action list is
    // emptied first and the result holds only what this press caused; earlier actions must be
    // checked before pressing.
    std::vector<std::string> Press(const Engine::Ref<UI::UILuaEvent>& button) {
        app->actions.clear();
        button->CallEventDelegate(UI::UIEventTrigger::PointerClick);
        return app->actions;
    }
    std::vector<std::string> Confirm() { return Press(screen->uiCheck().ButtonConfirm); }
    std::vector<std::string> Cancel() { return Press(screen->uiCheck().ButtonCancel); }

    // {0} and the like are filled in by the screen. Doubled braces become single ones in texts
    // that are formatted, such as "Patch {{now}}?", while the store text is shown as written.
    // "Broken" holds a number on purpose, to make loading report an error.
    static constexpr const char* kTexts = R"({
        "Confirm": "OK", "Cancel": "Back", "ButtonCDN": "Servers",
        "AppVersion": "v{0} {1} {2} res {3}",
        "ContentAssets": "assets", "ContentData": "data",
        "Downloading": "Downloading {0}", "Checking": "Checking {0}", "CheckFinished": "Done",
        "DownloadTitle": "Download {0}", "DownloadContent": "Get {0}?", "AvailibleDiskSpaceNotEnough": "Need room for {0}",
        "DownloadErrorTitle": "Download error", "ConnectErrorTitle": "Connect error",
        "FileServerConnectionError": "no file server", "NoInternetConnection": "no internet",
        "OriginalFileServerConnectionError": "no original server", "CDNListError": "bad server list",
        "VersionFileError": "bad version file", "DownloadResourceFailContext": "download failed",
        "NeedPatchTitle": "New content", "NeedPatchContent": "Patch {{now}}?",
        "WrongResourceVersionTitle": "Content changed", "WrongResourceVersionContent": "Restart {{please}}",
        "WrongAppVersionTitle": "Update the app", "WrongAppVersionContent": "Store {{link}}",
        "WrongAppVersionContentPC": "Download the installer",
        "GetAppStoreInfoError": "no store link", "SelectCDNTitle": "Choose", "SelectCDNContent": "A server",
        "UIManagerDefaultMessages": "Welcome", "InitializationErrorTitle": "Init error",
        "InitializationErrorContent": "Scripts failed", "Broken": 5
    })";

    Engine::Runtime runtime;
    // As a member it is already capturing when SetUp loads the texts, so tests can find errors
    // logged during loading.
    Engine::LogCapture log;
    std::shared_ptr<FakePatchApplication> app;
    Resource::UIPatchManager* screen = nullptr;
};

}  // namespace Kestrune::Tests
