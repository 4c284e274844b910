#pragma once
// Plays sequences of named textures on raw images at a fixed interval, a number of times or
// endlessly, then calls back. Additions and removals are queued and applied at the start of the
// next Update; the timing of every sequence runs as one parallel job scheduled in Update and
// completed in LateUpdate, over arrays rebuilt only when membership changes.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/ui/flipbook/flipbook_job.h"
#include "kestrune/ui/textures/ui_raw_image.h"

namespace Kestrune::UI {

class UIRawImageAutoSetTextureManager : public MonoSingleton<UIRawImageAutoSetTextureManager> {
public:
    struct Data {
        std::string name;
        std::vector<std::string> textureNames;
        JobData_Static static_data;
        JobData_Mutable mutable_data;
        Engine::Ref<UIRawImage> rawImage;
        std::function<void()> callBack;
    };

    // `playCount` full cycles (negative: endless). Nothing when a running sequence has the name
    // (and is not queued for removal). Throws std::invalid_argument for no widget or no textures.
    static void Add(const std::string& name, std::vector<std::string> textureNames, float interval,
                    UIRawImage* image, int playCount, std::function<void()> callBack = {});
    // Removes the first sequence of that name at the next Update (its callback runs); a sequence
    // of that name still queued to join is dropped instead.
    static void Remove(const std::string& name);

    void AddData(const std::string& name, std::vector<std::string> textureNames, float interval,
                 UIRawImage* image, int playCount, std::function<void()> callBack);
    void RemoveData(const std::string& name);

    const std::vector<Data>& Members() const { return members; }
    // How a sequence shows a texture (tests replace it); the widget's SetTexture by default.
    static inline std::function<void(UIRawImage&, const std::string&)> TextureSetter;

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CopyBack();
    void Rebuild();
    void Show(Data& member, int32_t index);
    static void Call(const std::function<void()>& callBack);

    std::vector<Data> members;
    std::vector<JobData_Static> sData_array;
    FlipbookResultArray result_array;
    ChangeJob Job;
    FlipbookJobHandle jobHandle;
    bool isJobProcess = false;
    std::vector<std::string> removeList;
    std::vector<Data> addList;
};

// Plays the authored sequence on the raw image of its object while enabled, endlessly.
class UIRawImageAutoSetTexture : public Engine::Behaviour {
public:
    std::vector<std::string> textureNames;
    float interval = 0;

    // The member key: the object's name made unique per component.
    std::string Key() const;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Kestrune::UI
