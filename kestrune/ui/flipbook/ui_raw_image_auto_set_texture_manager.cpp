/*
 * Runs named texture sequences on raw images and reports when each one ends. Add and Remove only
 * fill two queues; Update applies them, shows the switches found by the previous run and starts
 * the next timing job, and LateUpdate waits for it and drops finished sequences. While sequences
 * run, the current timing lives in result_array, so it is copied back to the members before
 * membership changes and the arrays are rebuilt afterwards. The two share indices, which is why
 * they must change together.
 */
#include "kestrune/ui/flipbook/ui_raw_image_auto_set_texture_manager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace Kestrune::UI {

void UIRawImageAutoSetTextureManager::Add(const std::string& name, std::vector<std::string> textureNames,
                                          float interval, UIRawImage* image, int playCount,
                                          std::function<void()> callBack) {
    if (!image || image->IsDestroyRequested())
        throw std::invalid_argument("UIRawImageAutoSetTextureManager.Add: the raw image is none");
    if (textureNames.empty())
        throw std::invalid_argument("UIRawImageAutoSetTextureManager.Add: the sequence \"" + name +
                                    "\" has no textures");
    Instance()->AddData(name, std::move(textureNames), interval, image, playCount, std::move(callBack));
}

void UIRawImageAutoSetTextureManager::Remove(const std::string& name) {
    // Without a current manager there is nothing to remove, and the call has no effect.
    if (auto* manager = Current()) manager->RemoveData(name);
}

void UIRawImageAutoSetTextureManager::AddData(const std::string& name, std::vector<std::string> textureNames,
                                              float interval, UIRawImage* image, int playCount,
                                              std::function<void()> callBack) {
    if (!image || textureNames.empty()) return;
    const bool playing =
        std::any_of(members.begin(), members.end(), [&](const Data& d) { return d.name == name; });
    // A playing name that is queued for removal may be added again: Update handles removals before
    // additions, so the old sequence leaves before the new one joins.
    const bool leaving = std::find(removeList.begin(), removeList.end(), name) != removeList.end();
    if (playing && !leaving) return;
    Data data;
    data.name = name;
    data.static_data = {interval, static_cast<int32_t>(textureNames.size())};
    data.mutable_data = {0, 0, playCount, false};
    data.textureNames = std::move(textureNames);
    data.rawImage = image;
    data.callBack = std::move(callBack);
    // The first texture appears at once; the job only reports later switches, the first of them a
    // full interval away.
    Show(data, 0);
    addList.push_back(std::move(data));
}

void UIRawImageAutoSetTextureManager::RemoveData(const std::string& name) {
    // Enabled and disabled within one frame: the sequence never joins.
    for (auto it = addList.rbegin(); it != addList.rend(); ++it)
        if (it->name == name) {
            // Moved out before the erase, so the callback outlives its entry and may itself add or
            // remove sequences.
            std::function<void()> callBack = std::move(it->callBack);
            // A reverse iterator's base() points one element further on, so it is advanced first
            // to erase the element that was found.
            addList.erase(std::next(it).base());
            Call(callBack);
            return;
        }
    // Queued even if no member has the name; Update skips names it cannot find.
    removeList.push_back(name);
}

void UIRawImageAutoSetTextureManager::Call(const std::function<void()>& callBack) {
    if (!callBack) return;
    try {
        callBack();
    } catch (const std::exception& error) {
        Engine::Debug::LogException(error);
    }
}

void UIRawImageAutoSetTextureManager::Show(Data& member, int32_t index) {
    UIRawImage* image = member.rawImage.Get();
    // A sequence whose image is gone keeps its timing but shows nothing.
    if (!image || image->IsDestroyRequested() || index < 0 ||
        index >= static_cast<int32_t>(member.textureNames.size()))
        return;
    try {
        if (TextureSetter)
            TextureSetter(*image, member.textureNames[static_cast<size_t>(index)]);
        else
            image->SetTexture(member.textureNames[static_cast<size_t>(index)], {});
    } catch (const std::exception& error) {
        Engine::Debug::LogException(error);
    }
}

// Must run while members and result_array still match by index, thus before the first insertion or
// erasure. changeFlag is left out because Rebuild clears it.
void UIRawImageAutoSetTextureManager::CopyBack() {
    for (size_t i = 0; i < members.size() && i < result_array.size(); ++i) {
        members[i].mutable_data.nowTime = result_array[i].nowTime;
        members[i].mutable_data.index = result_array[i].index;
        members[i].mutable_data.playTimes = result_array[i].playTimes;
    }
}

void UIRawImageAutoSetTextureManager::Rebuild() {
    sData_array.assign(members.size(), JobData_Static{});
    result_array.assign(members.size(), JobData_Mutable{});
    for (size_t i = 0; i < members.size(); ++i) {
        sData_array[i] = members[i].static_data;
        result_array[i] = members[i].mutable_data;
        result_array[i].changeFlag = false;
    }
    // The assignments above may move the arrays' storage, so the job's spans are taken anew. No
    // job may be running at this point.
    Job = ChangeJob{sData_array, result_array, static_cast<float>(Engine::Time::deltaTime())};
}

void UIRawImageAutoSetTextureManager::Update() {
    jobHandle.Complete();  // never left running across frames
    if (!removeList.empty() || !addList.empty()) {
        CopyBack();
        // Taken out of the member first, because callbacks may queue more: a further removal waits
        // for the next Update, while an addition still joins below.
        std::vector<std::string> removals = std::move(removeList);
        removeList.clear();
        for (const std::string& name : removals) {
            auto it =
                std::find_if(members.begin(), members.end(), [&](const Data& d) { return d.name == name; });
            if (it == members.end()) continue;
            std::function<void()> callBack = std::move(it->callBack);
            members.erase(it);
            Call(callBack);
        }
        std::vector<Data> additions = std::move(addList);
        addList.clear();
        for (Data& data : additions) members.push_back(std::move(data));
        Rebuild();
    }
    if (members.empty()) {
        isJobProcess = false;
        return;
    }
    isJobProcess = true;
    // The flags come from the run completed in the last LateUpdate. They are used before Schedule,
    // since the new run overwrites them.
    for (size_t i = 0; i < members.size(); ++i)
        if (result_array[i].changeFlag) Show(members[i], result_array[i].index);
    Job.deltaTime = static_cast<float>(Engine::Time::deltaTime());
    jobHandle.Schedule(Job);
}

void UIRawImageAutoSetTextureManager::LateUpdate() {
    if (!isJobProcess) return;
    jobHandle.Complete();
    bool copied = false, removed = false;
    // Going backwards keeps the indices still to be visited valid after an erase. A play count of
    // 0 given to Add ends here after the first run.
    for (size_t i = members.size(); i-- > 0;) {
        if (result_array[i].playTimes != 0) continue;
        if (!copied) {
            // Once is enough, and only before the first erase, while the indices still match;
            // Rebuild later reads the timing from the members.
            CopyBack();
            copied = true;
        }
        std::function<void()> callBack = std::move(members[i].callBack);
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
        result_array.erase(result_array.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
        // Since a finished sequence leaves before the next Update, its wrap to index 0 is never
        // shown.
        Call(callBack);
    }
    // sData_array still has the old layout until this call.
    if (removed) Rebuild();
}

void UIRawImageAutoSetTextureManager::OnDestroy() {
    // The workers write into this object's arrays, so they must finish before it is torn down.
    jobHandle.Complete();
    MonoSingleton::OnDestroy();
}

std::string UIRawImageAutoSetTexture::Key() const {
    return gameObject()->name() + "#" + std::to_string(GetInstanceID());
}

void UIRawImageAutoSetTexture::OnEnable() {
    try {
        // The count of -1 plays endlessly. Add throws for a missing image or an empty sequence,
        // which is logged here rather than passed to the caller.
        UIRawImageAutoSetTextureManager::Add(Key(), textureNames, interval,
                                             gameObject()->GetComponent<UIRawImage>(), -1);
    } catch (const std::exception& error) {
        Engine::Debug::LogError("UIRawImageAutoSetTexture on " + gameObject()->name() + ": " + error.what());
    }
}

void UIRawImageAutoSetTexture::OnDisable() {
    // Key reads the object's name, so the object must still exist.
    if (gameObject() && !gameObject()->IsDestroyRequested()) UIRawImageAutoSetTextureManager::Remove(Key());
}

}  // namespace Kestrune::UI
