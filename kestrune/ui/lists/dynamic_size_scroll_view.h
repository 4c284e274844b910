#pragma once
// DynamicSizeScrollView: a virtualised vertical list of rows of differing heights for scripts.
// The script answers the height of row i (onGetHeight), the creation of each pooled view
// (onItemCreate) and the filling of a view with row i (onItemSet); only the rows that reach into
// the viewport are bound to the fixed pool of views made from one template. Created by scripts;
// main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/script/lua_ref.h"
#include "engine/ui/rect_transform.h"

namespace Kestrune::UI {

class DynamicSizeScrollView {
public:
    struct UIMessage;
    struct Message {
        UIMessage* bindUI = nullptr;
        float messageHeight = 0;
        float basePosY = 0;
        float posY = 0;
        bool dirty = false;
    };
    struct UIMessage {
        int32_t poolIndex = 0;
        Engine::Ref<Engine::RectTransform> rectTransform;
        Message* bindData = nullptr;
        void SetData(int dataIdx, Message& message, DynamicSizeScrollView& sys);
        void SetPos(const Message& message, const DynamicSizeScrollView& sys);
    };
    struct Comparer {
        int Compare(const Message& data, const Message& value) const {
            return data.basePosY < value.basePosY ? -1 : data.basePosY == value.basePosY ? 0 : 1;
        }
    };

    Engine::Script::LuaFunction onGetHeight;
    Engine::Script::LuaFunction onItemCreate;
    Engine::Script::LuaFunction onItemSet;
    float itemBeginPosX = 0;
    float spaceSize = 0;
    int32_t dirY = -1;
    Engine::Ref<Engine::RectTransform> viewport, content;
    float messagePivotY = 0;
    std::vector<Message> chatDatas;
    std::vector<UIMessage*> poolUIs;
    std::vector<std::shared_ptr<UIMessage>> poolUIOriginal;
    int32_t poolCount = 0, poolCapacity = 0, dataCount = 0;
    Message toCompare;
    Comparer comparer;

    // Throws std::invalid_argument for missing rect transforms, negative sizes or no onItemCreate.
    void Init(int32_t capacity, int32_t poolCapacity, Engine::RectTransform* item,
              Engine::RectTransform* viewport, Engine::RectTransform* content, float messagePivotY);
    void SetCount(int32_t count);
    // Throws std::logic_error without onGetHeight while there are rows.
    float GetMessagesLayout(float top, float bottom);
    void SetDirty(int32_t index);
    void SetAllDirty();
    void Reset();
    void OnScroll();

    bool InRange(const Message& message, float baseY, float viewHeight, float offsetMax,
                 float offsetMin) const;
    std::pair<int, int> GetFromTo(float posY, float viewHeight);
    void BindUI(Message& message);
    void ReturnUI(Message& message);

private:
    void RequireInit(const char* member) const;
};

}  // namespace Kestrune::UI
