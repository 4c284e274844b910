#pragma once
// UIPatchManager: the patch screen. Shows the progress of the version check and the patches,
// and one reusable dialog that decides, for every version status and patch event, what the
// player is asked and what each button does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/tween/sequence.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/resources/patchscreen/patch_application.h"
#include "kestrune/resources/patchscreen/patch_widgets.h"
#include "kestrune/resources/patchscreen/ui_patch_text.h"
#include "kestrune/resources/settings/resource_status.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {

class UIPatchManager final : public MonoSingleton<UIPatchManager> {
public:
    static constexpr const char* AppStoreConfigName = "APPDownloadPath.dat";
    static constexpr int32_t SizeOfMB = 1048576;
    // The result ShowCheck reports for each button.
    static constexpr int kConfirm = 1;
    static constexpr int kCancel = 2;

    using ConnectFailHandler = std::function<void(bool confirmed, VersionStatus status)>;

    bool AppStoreConfigUseOriginalDownloadPath = false;

    // The application every patch screen uses (default: the client's own).
    static void SetApplication(std::shared_ptr<IPatchApplication> application);

    const ConnectFailHandler& OnConnectFail() const { return _OnConnectFail; }
    void SetOnConnectFail(ConnectFailHandler handler) { _OnConnectFail = std::move(handler); }

    // The facade's events.
    void OnVersionCheck(const std::string& remoteVersion, const std::string& localVersion, VersionStatus status);
    void OnBeginPatch();
    void OnDownloadSize(int64_t size);
    void OnProgressRate(const std::string& name, float done, float total);
    void OnPatchErrorCallback(PatcherStatus status, const std::string& target);
    void OnResourcePatched();
    void OnComplete();

    void ShowError(const std::string& titleID, const std::string& contextID, std::function<void()> onConfirm);
    void ShowCheck(const std::string& title, const std::string& context, std::function<void(int)> onResult,
                   bool showCancel);
    void AppVersionNotExist();
    std::string GetAppVersionStr();
    void ResetUI();
    // The server button's click.
    void OnClickCDN();

    // Finds the widgets (once); false when the UI root or its patch panel is missing.
    bool SetUp();
    const UICheck& uiCheck() const { return _uiCheck; }
    const UIPatch& uiPatch() const { return _uiPatch; }
    UIPatchText* patchText() const { return _PatchText.Get(); }
    bool DialogOpen() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct View {
        bool mask, dialog, panel;
    };
    IPatchApplication& App();
    std::string Text(const std::string& key) const;
    std::string FormattedText(const std::string& key) const;
    void BuildHourglass();
    void BringPanelBack();
    View CurrentView() const;
    void Restore(View view);
    void OpenDialog(const std::string& title, const std::string& content, bool showCancel);
    void CloseDialog();
    void BindConfirm(std::function<void()> onClick);
    void BindCancel(std::function<void()> onClick);
    // Step-5 error dialog: after start-up brings the panel back and restores it on confirm.
    void ShowErrorDialog(const std::string& titleID, const std::string& contextID, std::function<void()> onConfirm);
    void FetchStoreLink();
    void QuitApp();

    static inline std::shared_ptr<IPatchApplication> _application;
    UICheck _uiCheck;
    UIPatch _uiPatch;
    Engine::SequencePtr _HourglassSequence;
    Engine::Ref<UIPatchText> _PatchText;
    ConnectFailHandler _OnConnectFail;
    bool _setUp = false;
};

void RegisterUIPatchManagerTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Resource
