/*
 * Runs the version check as a coroutine that yields while each request is pending. CheckVersion
 * stops any earlier check and starts DoCheck, which first settles the delivery network, then tries
 * the remote configuration, then looks up the app version in the version file. Each outcome goes
 * through Answer, which clears the running state, applies the configuration and calls the handler.
 */
#include "kestrune/resources/versioncheck/version_checker.h"

#include <exception>

#include "engine/log/debug.h"
#include "kestrune/core/base/kes_coroutine.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "kestrune/resources/versioncheck/remote_files.h"
#include "kestrune/resources/versioncheck/text_request.h"

namespace Kestrune::Resource {

void VersionChecker::CheckVersion(VersionCheckedHandler onCheckedHandler) {
    if (current_) {
        current_->Stop();
        current_.reset();
    }
    // The coroutine keeps its own copy of this pointer, so the new allocation cannot share its
    // address and comparing pointers tells an old check from the new one.
    generation_ = std::make_shared<int>(0);
    auto info = KesCoroutine::Start(DoCheck(std::move(onCheckedHandler), generation_));
    // A check that is already over when Start returns is not kept, or IsChecking() would stay
    // true.
    if (info && info->IsRunning()) current_ = std::move(info);
}

void VersionChecker::Answer(const VersionCheckedHandler& handler, const std::string& version, VersionStatus status) {
    // Cleared before the handler runs, so a handler that calls CheckVersion starts afresh and its
    // new state is not wiped here.
    current_.reset();
    generation_.reset();
    if (ResourceSettings* settings = ResourceSettings::Loaded()) ApplyRemoteConfig(*settings, Remote());
    if (handler) handler(version, status);
}

Enumerator VersionChecker::DoCheck(VersionCheckedHandler handler, std::shared_ptr<int> generation) {
    // A replaced check stops at its next step; this guards the step that is running.
    auto replaced = [this, generation] { return generation_ != generation; };
    ResourceSettings* settings = ResourceSettings::Loaded();
    if (!settings) {
        Answer(handler, "", VersionStatus::FileServerConnectionError);
        co_return;
    }
    if (settings->UseCDN()) {
        auto request = TextRequest::Send(KesResource::GetRemoteOriginalUrl(settings->CDNInfoFile(), false),
                                         settings->CDNCheckTimeout());
        while (!request->Done()) co_yield nullptr;
        // Tested after every wait, before the shared settings or config_ are touched.
        if (replaced()) co_return;
        if (request->Failed()) {
            Answer(handler, "", VersionStatus::OriginalFileServerConnectionError);
            co_return;
        }
        const auto list = ParseCDNList(request->Body());
        if (!list) {
            Answer(handler, "", VersionStatus::CDNListError);
            co_return;
        }
        settings->SetCDNList(*list);
        settings->ResetCDNState();
        const std::string saved = settings->LoadCDN();
        if (saved.empty()) {
            settings->SetCDN(settings->DefaultCDN(), true);
        } else {
            settings->SetCDN(saved, false);
            // If the saved name did not take effect, for example because the new list lacks it,
            // the default is chosen instead.
            if (settings->CDNName() != saved) settings->SetCDN(settings->DefaultCDN(), true);
        }
    }
    {
        const std::string url = KesResource::GetRemoteOriginalUrl(settings->ConfigFile(), false);
        Engine::Debug::Log("下載設定檔 : " + url);
        auto request = TextRequest::Send(url, settings->ConfigCheckTimeout());
        while (!request->Done()) co_yield nullptr;
        if (replaced()) co_return;
        // Unlike the other two requests, a failed one here does not end the check.
        if (!request->Failed()) {
            try {
                config_ = ParseRemoteConfig(request->Body());
            } catch (const std::exception&) {
                // an unreadable configuration leaves the earlier one in force
            }
        }
    }
    const std::string url = KesResource::GetRemoteOriginalUrl(settings->VersionFile(), false);
    Engine::Debug::Log("檢查資源版本 : " + url);
    auto request = TextRequest::Send(url, settings->VersionCheckTimeout());
    while (!request->Done()) co_yield nullptr;
    if (replaced()) co_return;
    if (request->Failed()) {
        Answer(handler, "", VersionStatus::FileServerConnectionError);
        co_return;
    }
    const auto versions = ParseVersionFile(request->Body());
    if (!versions) {
        Answer(handler, "", VersionStatus::VersionFileError);
        co_return;
    }
    // The first match wins: with entries 1.0/5 and 1.1/7, app version 1.1 answers "7".
    for (const auto& info : *versions) {
        if (info.AppVersion == settings->AppVersion()) {
            Answer(handler, info.ResourceVersion, VersionStatus::ResourcesMatch);
            co_return;
        }
    }
    Answer(handler, "", VersionStatus::AppVersionNotExist);
}

}  // namespace Kestrune::Resource
