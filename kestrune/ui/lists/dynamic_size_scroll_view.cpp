/*
 * Shows a long list through a few views by binding each visible row to one of them and taking it
 * back when the row leaves. Init builds the pool, SetCount sets how many rows are in use,
 * GetMessagesLayout measures them, and OnScroll does the binding from the content's position. A
 * layout must follow a change of count or heights and precede OnScroll, which searches the rows by
 * the offsets stored there. Row and view point at each other while bound, and BindUI and ReturnUI
 * change both ends together. The first poolCount entries of poolUIs are the free views, used as a
 * stack.
 */
#include "kestrune/ui/lists/dynamic_size_scroll_view.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/script/script_error.h"
#include "kestrune/core/algorithm/read_only_list_extensions.h"

namespace Kestrune::UI {

// Both are assigned near the end of Init, so an Init that threw on its first run also counts as
// not run.
void DynamicSizeScrollView::RequireInit(const char* member) const {
    if (!content || !viewport)
        throw std::logic_error(std::string("DynamicSizeScrollView.") + member + ": Init has not run");
}

void DynamicSizeScrollView::Init(int32_t capacity, int32_t poolCap, Engine::RectTransform* item,
                                 Engine::RectTransform* viewportArg, Engine::RectTransform* contentArg,
                                 float pivotY) {
    if (!item || !viewportArg || !contentArg)
        throw std::invalid_argument(
            "DynamicSizeScrollView.Init: the item, viewport and content must be rect transforms");
    if (capacity < 0 || poolCap < 1)
        throw std::invalid_argument(
            "DynamicSizeScrollView.Init: capacity must be >= 0 and poolCapacity >= 1");
    if (!onItemCreate.Valid())
        throw std::invalid_argument("DynamicSizeScrollView.Init: onItemCreate is not set");
    // Views keep raw pointers to these rows, so the vector gets its full capacity here and
    // SetCount merely moves dataCount within it.
    chatDatas.assign(static_cast<size_t>(capacity), Message{});
    poolUIOriginal.clear();
    poolUIs.assign(static_cast<size_t>(poolCap), nullptr);
    for (int i = 0; i < poolCap; ++i) {
        auto view = std::make_shared<UIMessage>();
        Engine::RectTransform* rt = item;
        if (i == 0) {
            item->transform()->SetParent(contentArg->transform(), true);
        } else {
            // Copies are taken after onItemCreate has run for view 0, so they start with whatever
            // the script did to the template.
            Engine::GameObject* copy =
                Engine::Instantiate(*item->gameObject(), contentArg->transform(), false);
            rt = copy->GetComponent<Engine::RectTransform>();
        }
        rt->anchoredPosition = Engine::Vector2::zero;
        view->rectTransform = rt;
        view->poolIndex = i;
        try {
            // The index passed here is the poolIndex that onItemSet later gets, which lets a
            // script find its own record of the view. A script error is logged and the view still
            // joins the pool.
            onItemCreate.Call(i, rt);
        } catch (const Engine::Script::ScriptError& e) {
            Engine::Debug::LogException(e);
        }
        poolUIs[static_cast<size_t>(i)] = view.get();
        poolUIOriginal.push_back(std::move(view));
    }
    // Hidden only after the loop, so that the copies are made before the template is switched off.
    for (const auto& v : poolUIOriginal)
        if (v->rectTransform) v->rectTransform->gameObject()->SetActive(false);
    viewport = viewportArg;
    content = contentArg;
    // Anchored at the bottom with its pivot on top, the content has a y equal to the height of its
    // top edge above the parent's bottom. It starts at the viewport height: with 800, a y of 900
    // means scrolled down by 100.
    content->anchorMin.y = content->anchorMax.y = 0;
    content->pivot.y = 1;
    content->anchoredPosition = Engine::Vector2(content->anchoredPosition.x, viewport->rect().height);
    messagePivotY = pivotY;
    poolCapacity = poolCap;
    poolCount = poolCap;
    dataCount = 0;
}

// A count outside the capacity is ignored. Rows cut off give back their views, which stay visible
// until the next OnScroll hides the free ones.
void DynamicSizeScrollView::SetCount(int32_t count) {
    if (count < 0 || count > static_cast<int32_t>(chatDatas.size())) return;
    for (int i = count; i < dataCount; ++i)
        if (chatDatas[static_cast<size_t>(i)].bindUI) ReturnUI(chatDatas[static_cast<size_t>(i)]);
    dataCount = count;
}

// Stacks the rows from the top and sizes the content to match. With top 10, bottom 20, spacing 5
// and heights 100 and 50, the rows start at 10 and 115 and the total is 185. A row whose height
// call fails counts as 0 high. Bound views move at the next OnScroll.
float DynamicSizeScrollView::GetMessagesLayout(float top, float bottom) {
    RequireInit("GetMessagesLayout");
    if (dataCount > 0 && !onGetHeight.Valid())
        throw std::logic_error("DynamicSizeScrollView.GetMessagesLayout: onGetHeight is not set");
    float posY = top, totalHeight = top + bottom;
    for (int idx = 0; idx < dataCount; ++idx) {
        Message& m = chatDatas[static_cast<size_t>(idx)];
        try {
            m.messageHeight = onGetHeight.Invoke<float>(idx);
        } catch (const Engine::Script::ScriptError& e) {
            Engine::Debug::LogException(e);
            m.messageHeight = 0;
        }
        m.basePosY = posY;
        // The position of the row's pivot, not of its edge: for start 115, height 50, pivot 0.5
        // and dirY -1 it is -140.
        m.posY = (posY + (1 - messagePivotY) * m.messageHeight) * static_cast<float>(dirY);
        totalHeight += m.messageHeight + (idx == 0 ? 0 : spaceSize);
        posY += m.messageHeight + spaceSize;
    }
    content->sizeDelta.y = totalHeight;
    return totalHeight;
}

// A bound row is merely repositioned while it scrolls, so a change in its content or height
// reaches the view through this flag. An unbound row is filled on binding anyway.
void DynamicSizeScrollView::SetDirty(int32_t index) {
    if (index >= 0 && index < dataCount) chatDatas[static_cast<size_t>(index)].dirty = true;
}

void DynamicSizeScrollView::SetAllDirty() {
    for (int i = 0; i < dataCount; ++i) chatDatas[static_cast<size_t>(i)].dirty = true;
}

// Clears both ends of the bindings directly and rebuilds the free stack from the owning list, so
// it does not depend on the stack's current state. The capacity and the views are kept.
void DynamicSizeScrollView::Reset() {
    for (Message& m : chatDatas) m.bindUI = nullptr;
    poolCount = poolCapacity;
    for (int i = 0; i < poolCapacity; ++i) {
        UIMessage* v = poolUIOriginal[static_cast<size_t>(i)].get();
        v->bindData = nullptr;
        poolUIs[static_cast<size_t>(i)] = v;
        if (v->rectTransform && v->rectTransform->gameObject()->activeSelf())
            v->rectTransform->gameObject()->SetActive(false);
    }
    dataCount = 0;
}

bool DynamicSizeScrollView::InRange(const Message& m, float baseY, float viewHeight, float offsetMax,
                                    float offsetMin) const {
    // Undoes the pivot to get the row's lower edge above the viewport's bottom. With dirY -1,
    // pivot 0.5, height 100, posY -350 and baseY 800 it is 400, so the row spans 400 to 500. A row
    // that just touches an edge counts as inside.
    const float b = baseY + m.posY + messagePivotY * static_cast<float>(dirY) * m.messageHeight;
    return b <= viewHeight + offsetMax && b + m.messageHeight >= offsetMin;
}

std::pair<int, int> DynamicSizeScrollView::GetFromTo(float posY, float viewHeight) {
    // With dirY -1 this is the distance scrolled from the top, the same measure as basePosY.
    toCompare.basePosY = (posY - viewHeight) * static_cast<float>(-dirY);
    // Limits the search to the rows in use; those past dataCount may hold offsets from an earlier
    // layout.
    struct Rows {
        const std::vector<Message>& rows;
        int count;
        size_t size() const { return static_cast<size_t>(count); }
        const Message& operator[](int i) const { return rows[static_cast<size_t>(i)]; }
    } rows{chatDatas, dataCount};
    const int found = Algorithm::Extensions::ReadOnlyListExtensions::BinarySearch(
        rows, toCompare, [this](const Message& d, const Message& v) { return comparer.Compare(d, v); });
    // A miss returns the complement of the insertion point, so one less is the last row that
    // starts above the target. For starts 0, 100, 200, 300 and target 250 that is row 2. The
    // window reaches one pool size either way, and its upper end is exclusive.
    const int a = found >= 0 ? found : ~found - 1;
    return {std::clamp(a - poolCapacity, 0, dataCount), std::clamp(a + poolCapacity, 0, dataCount)};
}

void DynamicSizeScrollView::OnScroll() {
    RequireInit("OnScroll");
    const float viewHeight = viewport->rect().height;
    const float posY = content->anchoredPosition.y;
    // Views are released before any are bound, or a full pool would have none to give to the rows
    // coming in.
    for (const auto& v : poolUIOriginal)
        if (v->bindData && !InRange(*v->bindData, posY, viewHeight, 0, 0)) ReturnUI(*v->bindData);
    const auto [from, to] = GetFromTo(posY, viewHeight);
    for (int i = from; i < to; ++i) {
        Message& m = chatDatas[static_cast<size_t>(i)];
        if (!InRange(m, posY, viewHeight, 0, 0)) continue;
        if (m.bindUI) {
            if (m.dirty) m.bindUI->SetData(i, m, *this);
        } else {
            BindUI(m);
            // The pool ran out, so the row stays unseen for now. Clearing its flag loses nothing,
            // because a later binding fills the view regardless.
            if (!m.bindUI) {
                m.dirty = false;
                continue;
            }
            m.bindUI->SetData(i, m, *this);
        }
        m.bindUI->SetPos(m, *this);
        m.dirty = false;
    }
    // Hiding waits until the end, so a view released and bound again in this pass is not switched
    // off and on.
    for (int i = 0; i < poolCount; ++i) {
        UIMessage* v = poolUIs[static_cast<size_t>(i)];
        if (v->rectTransform && v->rectTransform->gameObject()->activeSelf())
            v->rectTransform->gameObject()->SetActive(false);
    }
}

void DynamicSizeScrollView::BindUI(Message& message) {
    if (poolCount < 1) {
        Engine::Debug::LogError("DynamicSizeScroll: pool empty");
        return;
    }
    // Takes the view returned last. Its pointer stays in the array, but poolCount now marks it as
    // no longer free.
    UIMessage* v = poolUIs[static_cast<size_t>(--poolCount)];
    if (v->bindData) Engine::Debug::LogError("BindUI poolObj.bindData != null");
    message.bindUI = v;
    v->bindData = &message;
}

void DynamicSizeScrollView::ReturnUI(Message& message) {
    if (!message.bindUI) return;
    // A full stack has no slot left for the view, so the row stays bound and the problem is
    // logged.
    if (poolCount >= poolCapacity) {
        Engine::Debug::LogError("DynamicSizeScroll: not return ui");
        return;
    }
    UIMessage* v = message.bindUI;
    if (v->bindData != &message) Engine::Debug::LogError("ReturnUI message != message.bindUI.bindData");
    v->bindData = nullptr;
    poolUIs[static_cast<size_t>(poolCount++)] = v;
    message.bindUI = nullptr;
}

void DynamicSizeScrollView::UIMessage::SetData(int dataIdx, Message& message, DynamicSizeScrollView& sys) {
    if (!rectTransform) return;
    // Set before the script runs, so onItemSet finds the view at its row's height.
    rectTransform->sizeDelta.y = message.messageHeight;
    if (!sys.onItemSet.Valid())
        throw std::logic_error("DynamicSizeScrollView.OnScroll: onItemSet is not set");
    try {
        sys.onItemSet.Call(dataIdx, poolIndex);
    } catch (const Engine::Script::ScriptError& e) {
        Engine::Debug::LogException(e);
    }
    // Switched on after filling, so the view does not appear with its previous row's content. It
    // is shown even if the script failed.
    rectTransform->gameObject()->SetActive(true);
}

void DynamicSizeScrollView::UIMessage::SetPos(const Message& message, const DynamicSizeScrollView& sys) {
    if (rectTransform) rectTransform->anchoredPosition = Engine::Vector2(sys.itemBeginPosX, message.posY);
}

}  // namespace Kestrune::UI
