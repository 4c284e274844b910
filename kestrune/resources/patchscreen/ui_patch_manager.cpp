/*
 * Drives the patch screen: facade events update the message, bar and percentage, or open the one
 * shared dialog whose buttons decide what happens next. The event methods call SetUp, which finds
 * the widgets once and returns false while the UI root is missing, so an early event is dropped
 * and a later one tries again. A dialog is made by OpenDialog and then BindConfirm and, where
 * cancel is shown, BindCancel; a new dialog replaces the one before. Many cases split on whether
 * the resources are initialized, that is, on whether start-up is over.
 */
#include "kestrune/resources/patchscreen/ui_patch_manager.h"

#include <random>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_runner.h"
#include "engine/types/type_registry.h"
#include "kestrune/resources/patchscreen/app_download_info.h"
#include "kestrune/resources/patchscreen/content_kind.h"
#include "kestrune/resources/patchscreen/download_space.h"
#include "kestrune/resources/patchscreen/patch_format.h"
#include "kestrune/ui/events/ui_lua_event.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/textures/ui_raw_image.h"
#include "kestrune/ui/widgets/ui_dropdown.h"
#include "kestrune/ui/widgets/ui_slider.h"

namespace Kestrune::Resource {
namespace {

// Does nothing on an empty reference, as do the helpers below. The widget references are empty
// until SetUp succeeds, so ResetUI and DialogOpen can be called before that.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* o = object.Get()) o->SetActive(active);
}

bool IsActive(const Engine::Ref<Engine::GameObject>& object) {
    const Engine::GameObject* o = object.Get();
    return o && o->activeSelf();
}

template <class T>
void SetText(const Engine::Ref<T>& widget, std::string text) {
    if (T* w = widget.Get()) w->SetText(std::move(text));
}

void SetButtonVisible(const Engine::Ref<UI::UILuaEvent>& button, bool visible) {
    if (UI::UILuaEvent* b = button.Get()) b->gameObject()->SetActive(visible);
}

void Bind(const Engine::Ref<UI::UILuaEvent>& button, std::function<void()> onClick, const void* identity) {
    UI::UILuaEvent* b = button.Get();
    if (!b) return;
    // The dialog's buttons are reused, so the previous action is cleared first; otherwise one
    // click could run the handlers of two dialogs.
    b->ClearListener();
    b->SetListener(UI::UIEventTrigger::PointerClick,
                   UI::EventDelegate([onClick = std::move(onClick)](UI::UILuaEvent*) { onClick(); }, identity));
}

}  // namespace

void UIPatchManager::SetApplication(std::shared_ptr<IPatchApplication> application) {
    _application = std::move(application);
}

IPatchApplication& UIPatchManager::App() {
    if (!_application) _application = std::make_shared<ClientPatchApplication>();
    return *_application;
}

std::string UIPatchManager::Text(const std::string& key) const {
    const UIPatchText* text = _PatchText.Get();
    return text ? text->Get(key) : std::string();
}

// Formatting without arguments still resolves escapes, so a doubled brace becomes a single one. A
// text that expects arguments comes back as stored.
std::string UIPatchManager::FormattedText(const std::string& key) const {
    const std::string text = Text(key);
    return PatchFormat(text, {});
}

// Can be called repeatedly: after the first success it returns at once. A false result leaves the
// flag unset and the next call searches again, while a missing widget below an existing panel
// throws.
bool UIPatchManager::SetUp() {
    if (_setUp) return true;
    Engine::GameObject* root = nullptr;
    Engine::SceneManager& scenes = Engine::Runtime::Current().scenes();
    for (int i = 0; i < scenes.sceneCount() && !root; ++i)
        for (Engine::GameObject* object : scenes.GetSceneAt(i)->GetRootGameObjects())
            if (object->name() == "KesUI") {
                root = object;
                break;
            }
    // The survivor scene is searched only when none of the listed scenes has the root.
    if (!root)
        for (Engine::GameObject* object : scenes.survivorScene().GetRootGameObjects())
            if (object->name() == "KesUI") root = object;
    if (!root) return false;
    _PatchText = root->GetComponent<UIPatchText>();
    // The root can exist before its content does. The text component has already been taken by
    // then, so Text can work although the widgets are not there yet.
    if (root->transform()->childCount() == 0) return false;
    Engine::GameObject* panel = FindDescendant(root, "UIPatch");
    if (!panel) return false;
    _uiPatch = FindUIPatch(panel);
    _uiCheck = FindUICheck(root);
    // Set only after both searches have returned; if either throws, the next call starts over.
    _setUp = true;

    SetText(_uiPatch.Tip, "");
    Bind(_uiPatch.ButtonCDN, [this] { OnClickCDN(); }, this);
    SetButtonVisible(_uiPatch.ButtonCDN, false);
    if (UI::UILuaEvent* cdn = _uiPatch.ButtonCDN.Get()) {
        Engine::Transform* caption = cdn->transform()->Find("CommonButton/Text_Button");
        if (UI::UIText* t = caption ? caption->gameObject()->GetComponent<UI::UIText>() : nullptr)
            t->SetText(Text("ButtonCDN"));
    }
    static std::mt19937 random{std::random_device{}()};
    // The range starts at 1, so background 0 is never the one shown. A draw of 3 enables
    // RawImage_BG3 and disables the other five.
    const int shown = std::uniform_int_distribution<int>(1, 5)(random);
    for (size_t i = 0; i < _uiPatch.Backgrounds.size(); ++i)
        if (UI::UIRawImage* image = _uiPatch.Backgrounds[i].Get()) image->SetEnabled(static_cast<int>(i) == shown);
    BuildHourglass();
    SetText(_uiPatch.AppVersion, GetAppVersionStr());
    return true;
}

// Builds an endless turn from two half turns of two seconds, 0 to 180 and 180 to 360 degrees.
// Since 360 looks the same as 0, the loop restarts without a visible jump.
void UIPatchManager::BuildHourglass() {
    Engine::GameObject* hourglass = _uiPatch.Hourglass.Get();
    if (!hourglass) return;
    Engine::Ref<Engine::GameObject> ref(hourglass);
    auto turn = [ref](float from) {
        // The getter and the setter share this angle, so the tween reads back the value it wrote
        // rather than Euler angles from the transform. Shared ownership keeps it alive after this
        // function returns.
        auto angle = std::make_shared<float>(from);
        auto tween = Engine::Tweens::To(
            [angle] { return *angle; },
            [ref, angle](float v) {
                *angle = v;
                if (Engine::GameObject* o = ref.Get()) o->transform()->SetLocalEulerAngles({0, 0, v});
            },
            from + 180.0f, 2.0f);
        tween->SetLink(ref.Get());
        return tween;
    };
    _HourglassSequence = Engine::Tweens::NewSequence();
    _HourglassSequence->Append(turn(0)).Append(turn(180));
    _HourglassSequence->SetLoops(-1);
    _HourglassSequence->SetLink(hourglass);
    // OnEnable may have run before the sequence existed, so its state is matched to the component
    // here; OnEnable resumes it later.
    if (!isActiveAndEnabled()) _HourglassSequence->Pause();
}

void UIPatchManager::Start() {
    try {
        // A false result needs no handling, because the event methods call SetUp again. An
        // exception for a missing widget is logged.
        SetUp();
    } catch (const std::exception& error) {
        App().LogError(error.what());
    }
}

void UIPatchManager::OnEnable() {
    if (_HourglassSequence) _HourglassSequence->Play();
}

void UIPatchManager::OnDisable() {
    if (_HourglassSequence) _HourglassSequence->Pause();
}

void UIPatchManager::OnDestroy() {
    // The sequence loops without end and would not finish by itself.
    if (_HourglassSequence) _HourglassSequence->Kill();
    MonoSingleton<UIPatchManager>::OnDestroy();
}

bool UIPatchManager::DialogOpen() const { return IsActive(_uiCheck.UICheckRoot); }

std::string UIPatchManager::GetAppVersionStr() {
    // The argument order is a contract with the stored text: {0} is the app version, {1} the
    // platform, {2} the build kind and {3} the local resource version.
    return PatchFormat(Text("AppVersion"), {App().AppVersion(), "ANDROID", "RELEASE", App().LocalVersion()});
}

void UIPatchManager::ResetUI() {
    SetActive(_uiPatch.Root, true);
    SetActive(_uiPatch.Mask, true);
    SetActive(_uiCheck.UICheckRoot, false);
    // Dialogs with one button hide cancel, so it is made visible again here.
    SetButtonVisible(_uiCheck.ButtonCancel, true);
}

// Shows the bare panel, without mask or dialog. It overwrites the current state, so a caller that
// wants to undo it must take CurrentView first.
void UIPatchManager::BringPanelBack() {
    SetActive(_uiPatch.Mask, false);
    SetActive(_uiCheck.UICheckRoot, false);
    SetActive(_uiPatch.Root, true);
}

UIPatchManager::View UIPatchManager::CurrentView() const {
    return {IsActive(_uiPatch.Mask), IsActive(_uiCheck.UICheckRoot), IsActive(_uiPatch.Root)};
}

void UIPatchManager::Restore(View view) {
    SetActive(_uiPatch.Mask, view.mask);
    SetActive(_uiCheck.UICheckRoot, view.dialog);
    SetActive(_uiPatch.Root, view.panel);
}

// Sets all the shared parts, because the previous dialog may have left other captions, a hidden
// cancel button or the server list. The listeners are not touched: callers must bind the visible
// buttons afterwards, or the former actions remain.
void UIPatchManager::OpenDialog(const std::string& title, const std::string& content, bool showCancel) {
    SetText(_uiCheck.Title, title);
    SetText(_uiCheck.Content, content);
    SetText(_uiCheck.ButtonConfirmText, Text("Confirm"));
    SetText(_uiCheck.ButtonCancelText, Text("Cancel"));
    if (UI::UIDropdown* list = _uiCheck.CDNList.Get()) list->gameObject()->SetActive(false);
    SetButtonVisible(_uiCheck.ButtonConfirm, true);
    SetButtonVisible(_uiCheck.ButtonCancel, showCancel);
    SetActive(_uiCheck.UICheckRoot, true);
}

void UIPatchManager::CloseDialog() { SetActive(_uiCheck.UICheckRoot, false); }

void UIPatchManager::BindConfirm(std::function<void()> onClick) { Bind(_uiCheck.ButtonConfirm, std::move(onClick), this); }
void UIPatchManager::BindCancel(std::function<void()> onClick) { Bind(_uiCheck.ButtonCancel, std::move(onClick), this); }

void UIPatchManager::QuitApp() { App().Quit(); }

void UIPatchManager::ShowErrorDialog(const std::string& titleID, const std::string& contextID,
                                     std::function<void()> onConfirm) {
    // Kept for the confirm handler, so that it undoes exactly what was done here even if
    // initialization finishes while the dialog is open.
    const bool afterStartup = App().ResourcesInitialized();
    // Must be read before BringPanelBack changes it. If the dialog was closed at this point,
    // Restore closes it again on confirm.
    const View view = CurrentView();
    if (afterStartup) BringPanelBack();
    OpenDialog(Text(titleID), FormattedText(contextID), false);
    BindConfirm([this, afterStartup, view, onConfirm = std::move(onConfirm)] {
        if (afterStartup) Restore(view);
        if (onConfirm) onConfirm();
    });
}

// Unlike ShowErrorDialog, confirming neither restores the earlier view nor closes the dialog; what
// follows is left to onConfirm.
void UIPatchManager::ShowError(const std::string& titleID, const std::string& contextID, std::function<void()> onConfirm) {
    if (!SetUp()) return;
    if (App().ResourcesInitialized()) BringPanelBack();
    OpenDialog(Text(titleID), FormattedText(contextID), false);
    BindConfirm([onConfirm = std::move(onConfirm)] {
        if (onConfirm) onConfirm();
    });
}

// Takes finished texts, not keys as ShowError does. Both buttons close the dialog before
// reporting, so onResult can open another dialog without it being closed right after.
void UIPatchManager::ShowCheck(const std::string& title, const std::string& context, std::function<void(int)> onResult,
                               bool showCancel) {
    if (!SetUp()) return;
    OpenDialog(title, context, showCancel);
    BindConfirm([this, onResult] {
        CloseDialog();
        if (onResult) onResult(kConfirm);
    });
    BindCancel([this, onResult] {
        CloseDialog();
        if (onResult) onResult(kCancel);
    });
}

// The two version strings are not used; the status alone decides. Matching resources or an unused
// check leave the screen as it is.
void UIPatchManager::OnVersionCheck(const std::string&, const std::string&, VersionStatus status) {
    if (!SetUp()) return;
    const bool afterStartup = App().ResourcesInitialized();
    switch (status) {
        case VersionStatus::ResourcesMatch:
        case VersionStatus::VersionCheckNotUsed:
            return;
        case VersionStatus::FileServerConnectionError:
        case VersionStatus::NoInternetConnection:
        case VersionStatus::OriginalFileServerConnectionError:
        case VersionStatus::CDNListError:
        case VersionStatus::VersionFileError:
            if (!afterStartup) {
                // The status name doubles as the text key of the dialog's content, so a new status
                // in this group needs a text under that name.
                ShowErrorDialog("DownloadErrorTitle", StatusName(status), [this] { QuitApp(); });
                return;
            }
            // After start-up the handler hears of a failure twice: with false at once, and with
            // true when the player confirms. The second call reads the handler at click time, so
            // one set in between is the one called.
            if (_OnConnectFail) _OnConnectFail(false, status);
            ShowErrorDialog("ConnectErrorTitle", StatusName(status), [this, status] {
                if (_OnConnectFail) _OnConnectFail(true, status);
            });
            return;
        case VersionStatus::ResourceVersionDoesNotMatch:
            // Before start-up the player can still patch by running start-up again, or quit. Once
            // resources are initialized, quitting is the only choice offered.
            if (!afterStartup) {
                SetActive(_uiPatch.Root, true);
                SetActive(_uiPatch.Mask, false);
                OpenDialog(Text("NeedPatchTitle"), FormattedText("NeedPatchContent"), true);
                BindConfirm([this] {
                    CloseDialog();
                    App().RestartStartup();
                });
                BindCancel([this] { QuitApp(); });
                return;
            }
            BringPanelBack();
            OpenDialog(Text("WrongResourceVersionTitle"), FormattedText("WrongResourceVersionContent"), false);
            BindConfirm([this] { QuitApp(); });
            return;
        case VersionStatus::AppVersionNotExist:
            AppVersionNotExist();
            return;
    }
}

// The only way on is to the store: confirming closes the dialog and fetches the link, and a dialog
// appears again only if that fails.
void UIPatchManager::AppVersionNotExist() {
    if (!SetUp()) return;
    if (App().ResourcesInitialized()) BringPanelBack();
    const char* content = App().IsWindowsPlayer() ? "WrongAppVersionContentPC" : "WrongAppVersionContent";
    OpenDialog(Text("WrongAppVersionTitle"), Text(content), false);
    BindConfirm([this] {
        CloseDialog();
        FetchStoreLink();
    });
}

// Downloads the store-link file, picks the entry for this client's store key, opens it and quits.
// A URL that cannot be made, a failed download, an unreadable file and a missing entry all end in
// the same error dialog, whose confirm button quits.
void UIPatchManager::FetchStoreLink() {
    auto fail = [this] { ShowErrorDialog("DownloadErrorTitle", "GetAppStoreInfoError", [this] { QuitApp(); }); };
    std::string url;
    try {
        url = App().StoreLinkUrl(AppStoreConfigName, AppStoreConfigUseOriginalDownloadPath);
    } catch (const std::exception& error) {
        App().LogError(error.what());
        fail();
        return;
    }
    // The answer can arrive after this object is destroyed. The fail lambda holds a plain this, so
    // it may run in the callback only after this reference has been checked.
    Engine::Ref<UIPatchManager> self(this);
    App().Get(url, [self, fail](std::optional<std::string> text) {
        UIPatchManager* manager = self.Get();
        if (!manager) return;
        if (!text) {
            fail();
            return;
        }
        std::optional<std::string> store;
        try {
            store = FindStoreUrl(ParseAppDownloadInfo(*text), manager->App().StoreKey());
        } catch (const std::exception& error) {
            // Logged but not returned from: store stays empty, and the check below handles this
            // together with a file that lacks the key.
            manager->App().LogError(error.what());
        }
        if (!store) {
            fail();
            return;
        }
        manager->App().OpenURL(*store);
        manager->QuitApp();
    });
}

void UIPatchManager::OnDownloadSize(int64_t size) {
    if (!SetUp()) return;
    const ContentKind kind = ContentKindOf(App().CurrentPatchName(), App().Patches());
    const std::string kindText = Text(kind.isAssets ? "ContentAssets" : "ContentData");
    // Nothing to download means no question to the player; ContinuePatch is not called on this
    // path.
    if (size == 0) return;
    const int64_t freeMB = App().FreeMegabytes();
    const std::string title = PatchFormat(Text("DownloadTitle"), {kindText});
    const std::string sizeText = DownloadSizeText(size);
    // Too little space leaves only quitting. Otherwise the patch waits for the answer: confirm
    // continues it, cancel quits.
    if (!EnoughSpace(freeMB, size)) {
        OpenDialog(title, PatchFormat(Text("AvailibleDiskSpaceNotEnough"), {sizeText}), false);
        BindConfirm([this] { QuitApp(); });
        return;
    }
    OpenDialog(title, PatchFormat(Text("DownloadContent"), {sizeText}), true);
    BindConfirm([this] {
        CloseDialog();
        App().ContinuePatch();
    });
    BindCancel([this] { QuitApp(); });
}

void UIPatchManager::OnProgressRate(const std::string& name, float done, float total) {
    if (!SetUp()) return;
    const ContentKind kind = ContentKindOf(name, App().Patches());
    const std::string kindText = Text(kind.isAssets ? "ContentAssets" : "ContentData");
    // A total of zero is shown as checking, even for a kind that downloads.
    const bool downloading = total != 0 && kind.isDownloading;
    SetText(_uiPatch.Message, PatchFormat(Text(downloading ? "Downloading" : "Checking"), {kindText}));
    UI::UISlider* slider = _uiPatch.SliderProgress.Get();
    if (total != 0) {
        // With 3 of 8 done the ratio is 0.375: the slider gets that value and the text shows 37.50
        // percent. The branch on total keeps a zero from being divided by.
        const float ratio = done / total;
        if (slider) slider->SetValue(ratio);
        SetText(_uiPatch.Progress, PercentText(ratio));
    } else {
        if (slider) slider->SetValue(0);
        SetText(_uiPatch.Progress, "0%");
    }
}

void UIPatchManager::OnPatchErrorCallback(PatcherStatus status, const std::string&) {
    // Logged before the checks below, so the error is recorded even without a UI. An open dialog
    // is kept, because a second one would replace its text and buttons.
    App().LogError(PatcherStatusName(status));
    if (!SetUp() || DialogOpen()) return;
    ShowError("DownloadErrorTitle", "DownloadResourceFailContext", [this] { QuitApp(); });
}

// The server button is hidden by SetUp and appears only now, if the settings use a CDN;
// OnResourcePatched hides it again.
void UIPatchManager::OnBeginPatch() {
    if (!SetUp()) return;
    if (App().UseCDN()) SetButtonVisible(_uiPatch.ButtonCDN, true);
}

void UIPatchManager::OnResourcePatched() {
    if (!SetUp()) return;
    SetButtonVisible(_uiPatch.ButtonCDN, false);
    // Also closes a server selection still open, since the choice is no longer offered after
    // patching.
    CloseDialog();
}

void UIPatchManager::OnComplete() {
    App().Log("KesResource Initialized.");
    if (!SetUp()) return;
    SetText(_uiPatch.Message, Text("CheckFinished"));
    // Slider and text are set separately and must agree; both stop at 95 percent here.
    if (UI::UISlider* slider = _uiPatch.SliderProgress.Get()) slider->SetValue(0.95f);
    SetText(_uiPatch.Progress, "95%");
    // Read again because patching can have changed the local version.
    SetText(_uiPatch.AppVersion, GetAppVersionStr());
}

void UIPatchManager::OnClickCDN() {
    // A server can be chosen only between the version check and the end of patching, and not over
    // another dialog, whose buttons would be rebound.
    if (!SetUp() || DialogOpen() || !App().VersionChecked() || App().ResourcePatched()) return;
    OpenDialog(Text("SelectCDNTitle"), FormattedText("SelectCDNContent"), true);
    const std::vector<std::string> names = App().CDNNames();
    if (UI::UIDropdown* list = _uiCheck.CDNList.Get()) {
        // Must follow OpenDialog, which hides the list.
        list->gameObject()->SetActive(true);
        std::vector<Engine::OptionData> options;
        int selected = -1;
        const std::string saved = App().LoadCDN();
        for (size_t i = 0; i < names.size(); ++i) {
            options.push_back({names[i]});
            // The first match wins if a name occurs twice. With names A, B, C and B saved,
            // selected becomes 1; an unknown saved name leaves -1.
            if (selected < 0 && names[i] == saved) selected = static_cast<int>(i);
        }
        list->SetOptions(std::move(options));
        list->SetValueWithoutNotify(selected);
    }
    BindCancel([this] { CloseDialog(); });
    // The names are copied into the handler, so the index refers to the list the player saw even
    // if the application's list changes meanwhile.
    BindConfirm([this, names] {
        const UI::UIDropdown* list = _uiCheck.CDNList.Get();
        const int index = list ? list->value() : -1;
        // A valid choice is passed on before quitting, also when it is the server already saved.
        // An index outside the list, such as -1 for no selection, just closes the dialog.
        if (index >= 0 && static_cast<size_t>(index) < names.size()) {
            App().SetCDN(names[static_cast<size_t>(index)]);
            QuitApp();
            return;
        }
        CloseDialog();
    });
}

void RegisterUIPatchManagerTypes(Engine::TypeRegistry& registry) {
    RegisterUIPatchTextTypes(registry);
    // Makes a repeated call harmless for this type; the text types are registered by their own
    // function first.
    if (registry.Of<UIPatchManager>()) return;
    registry.Register<UIPatchManager, Engine::Behaviour>("Kestrune.Resource.UIPatchManager")
        .Field("AppStoreConfigUseOriginalDownloadPath", &UIPatchManager::AppStoreConfigUseOriginalDownloadPath);
}

}  // namespace Kestrune::Resource
