/*
 * Turns one angle, _rotateAngle, into the place, size, draw order and data index of each view on
 * the ring. Automatic turning, dragging and easing to the front all change the angle through
 * AddToRotateAngle and then run SetPosiztionByDistance, which redoes the layout. The scale left on
 * a view's transform is the memory between passes: the next pass compares it with the new scale to
 * see which views crossed the switch threshold. SetCount therefore lays the views out before
 * ReSetDataIndex, which reads those scales. The item and data index lists run in parallel by slot,
 * while the assist list holds the same views in draw order.
 */
#include "kestrune/ui/lists/circle_list.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/tween/tween_runner.h"
#include "engine/tween/tweener.h"

namespace Kestrune::UI {

namespace {

using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;

// An unset function is skipped and anything thrown is logged here, so a failing script cannot
// break off a layout pass halfway through the ring.
template <class... A>
void CallLogged(const Engine::Script::LuaFunction& f, A&&... args) {
    if (!f.Valid()) return;
    try {
        f.Call(std::forward<A>(args)...);
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

// Reads x alone because the list scales its views uniformly. A missing view counts as 0, which
// sorts it as the smallest and keeps it from being picked as the front item in ReSetDataIndex.
float ScaleOf(const RectTransform* rt) {
    return rt ? rt->transform()->localScale().x : 0;
}

}  // namespace

// The remainder in C++ keeps the sign of the dividend, hence the second addition: with 5 entries,
// -1 gives -1, then 4, and stays 4.
int32_t CircleList::InData(int32_t index) const {
    return _dataCount > 0 ? ((index % _dataCount) + _dataCount) % _dataCount : index;
}

// Keeps the angle within one turn for negative steps too: -0.5 has a floor of -1 turn and becomes
// about 5.78. SetPosiztionByDistance relies on this, as it takes off at most one turn per item.
float CircleList::AddToRotateAngle(float delt) {
    float angle = _rotateAngle + delt;
    angle -= kTwoPi * std::floor(angle / kTwoPi);
    _rotateAngle = angle;
    return angle;
}

// Zero in _saveCenterX means not computed yet. Once it is non-zero the value stays, so later
// changes to CenterX or OriginalRotation do not reach it. With CenterX 100 and a rotation of a
// quarter turn the result is 125.
float CircleList::GetCenterX() {
    if (_saveCenterX == 0) _saveCenterX = CenterX * (OriginalRotation / kTwoPi + 1);
    return _saveCenterX;
}

// Has to run after each change in the number of items, or the ring would keep the old spacing. Ten
// views stand 36 degrees apart.
void CircleList::StepDeltaAngle() {
    const size_t n = _itemRectTransformList.size();
    _deltaAngle = n > 0 ? kTwoPi / static_cast<float>(n) : 0;
}

void CircleList::SetPosiztionByDistance() {
    if (_itemRectTransformList.empty()) return;
    // The data list follows the item list (views added or removed by hand get a slot).
    _itemDataIndexList.resize(_itemRectTransformList.size(), 0);
    // AdjustArg bends the even spacing: below 1 it crowds the views near angle 0, the back, and
    // spreads them near pi, the front. With 0.2, a quarter turn (pi/2) becomes pi/2 * (0.2 + 0.8 *
    // 0.5) = 0.3 pi. The ends 0 and pi stay put, so the order of the views is kept.
    const float k = AdjustArg;
    const float r = OriginalRotation;
    RectTransform* center = nullptr;
    float centerScale = 0;
    for (size_t i = 0; i < _itemRectTransformList.size(); ++i) {
        RectTransform* item = _itemRectTransformList[i].Get();
        if (!item) continue;
        float theta = _rotateAngle + _deltaAngle * static_cast<float>(i);
        if (theta > kTwoPi) theta -= kTwoPi;
        float phi;
        if (theta < kPi) {
            phi = theta * (k + (1 - k) * theta / kPi);
        } else {
            // The second half mirrors the first by measuring back from a full turn, so both sides
            // of the ring look alike.
            const float u = kTwoPi - theta;
            phi = kTwoPi - u * (k + (1 - k) * u / kPi);
        }
        // Taken before the move, as the direction of travel decides below which data index is
        // used.
        const float oldX = item->anchoredPosition.x;
        const Vector2 e(RadiusX * std::sin(phi), RadiusY * std::cos(phi));
        item->anchoredPosition = Vector2(CenterX + e.x * std::cos(r) + e.y * std::sin(r),
                                         CenterY + e.y * std::cos(r) - e.x * std::sin(r));
        // Distance from the back, 0 to pi, on either side. It drives the scale linearly: at 0.3 pi
        // with scales 0.2 to 1 the view gets 0.2 + 0.3 * 0.8 = 0.44.
        const float d = phi < kPi ? phi : kTwoPi - phi;
        float s = MinScale + d * (MaxScale - MinScale) / kPi;
        if (!center || s > centerScale) center = item, centerScale = s;

        // Still the scale of the previous pass, so it must be read before SetLocalScale below.
        // Otherwise no crossing of _dataSwitchArea would be seen.
        const float oldScale = ScaleOf(item);
        const bool movingLeft = item->anchoredPosition.x < oldX;
        const int32_t idx = static_cast<int32_t>(i);
        int32_t& data = _itemDataIndexList[i];
        // A view that sinks below the threshold leaves its data index as the next one to show on
        // that side. If the ring turns back, the view coming in again moves the opposite way and
        // picks up that same index.
        if (oldScale >= _dataSwitchArea && s < _dataSwitchArea) {
            if (movingLeft)
                _subDataIndex = data;
            else
                _addDataIndex = data;
        } else if (oldScale < _dataSwitchArea && s >= _dataSwitchArea) {
            // Entering leftward counts down through the data and entering rightward counts up,
            // each wrapping at the ends. With 40 entries, the index after 39 is 0 going up, and
            // the one after 0 is 39 going down.
            if (movingLeft) {
                data = InData(_addDataIndex);
                ItemChange(data, idx);
                if (--_addDataIndex < 0) _addDataIndex = _dataCount - 1;
            } else {
                data = InData(_subDataIndex);
                ItemChange(data, idx);
                if (++_subDataIndex >= _dataCount) _subDataIndex = 0;
            }
        }
        // Tiny scales snap to MinScale. With MinScale 0 such a view gets scale 0, and the slides
        // then pass over it.
        if (s < 0.1f) s = MinScale;
        item->transform()->SetLocalScale(Vector3(s, s, s));
    }
    _centerItem = center;
    // A stable insertion sort: a handful of views, and no buffer to allocate each frame.
    auto& order = _assistmItemTransformList;
    // Smallest scale first. The order barely changes between passes, so few swaps are needed.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && ScaleOf(order[j].Get()) < ScaleOf(order[j - 1].Get()); --j)
            std::swap(order[j], order[j - 1]);
    // Each call moves a view behind those already moved in the sibling order, so the largest ends
    // up drawn last, on top. The mask follows and covers them all.
    for (const auto& view : _assistmItemTransformList)
        if (view) view->transform()->SetAsLastSibling();
    if (RectTransform* mask = ObjPointMask.Get()) mask->transform()->SetAsLastSibling();
}

// Automatic turning wins over easing to the front, and a drag suspends both. Unscaled time keeps
// the ring moving when the game's time scale is 0.
void CircleList::Update() {
    const float dt = static_cast<float>(Engine::Time::unscaledDeltaTime());
    if (IsAutoMove && !_isDragging) {
        AddToRotateAngle(dt * -Speed);
        SetPosiztionByDistance();
    } else if (IsOneMove && !_isDragging && CheckPos()) {
        FixPos();
    }
}

float CircleList::GetMaxScaleDiffVaule() const {
    return std::abs(ScaleOf(_centerItem.Get()) - MaxScale);
}

// True while the front item still has to travel. Once its scale is within AllowableValue of
// MaxScale it is enlarged if IsFocus is set, and _centerItem is cleared. Clearing makes this
// happen once: the enlarged scale would otherwise read as a new deviation on the next frame. The
// next layout pass picks a front item again.
bool CircleList::CheckPos() {
    RectTransform* center = _centerItem.Get();
    if (!center) return false;
    if (GetMaxScaleDiffVaule() > AllowableValue) return true;
    if (IsFocus) center->transform()->SetLocalScale(Vector3(FocusTimes, FocusTimes, FocusTimes));
    _centerItem = nullptr;
    return false;
}

// Gives a signed speed, not a position. With the defaults it is 5 when the front item is more than
// 50 units from the centre and 1 nearer in, so the ring slows before it settles.
float CircleList::GetXpos() const {
    const RectTransform* center = _centerItem.Get();
    if (!center) return 0;
    const float x = center->anchoredPosition.x;
    const float c = _saveCenterX != 0 ? _saveCenterX : CenterX * (OriginalRotation / kTwoPi + 1);
    const float magnitude =
        static_cast<float>(std::abs(x - c) > static_cast<float>(_slowRange) ? FixSpeed : SlowFixSpeed);
    // An item right of the centre sits before the front (angle below pi): turning forward brings
    // it there. Turning the other way would carry it off and swing the ring between two items.
    return x > c ? magnitude : -magnitude;
}

// GetCenterX is called for its effect of filling the cache that GetXpos, being const, can only
// read. At the default Speed of 0.3 the ring turns 1.5 radians a second, or 0.3 close to the
// centre.
void CircleList::FixPos() {
    GetCenterX();
    AddToRotateAngle(Speed * GetXpos() * static_cast<float>(Engine::Time::unscaledDeltaTime()));
    SetPosiztionByDistance();
}

void CircleList::OnDrag(Engine::PointerEventData& eventData) {
    RectTransform* own = gameObject()->GetComponent<RectTransform>();
    if (!own) return;
    const Vector2 point = own->ScreenPointToLocal(eventData.position);
    // A non-finite value would get into _rotateAngle and stay there, since each later angle is
    // built on the last.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    const float dx = point.x - CenterX;
    // Projects the drag onto a direction that tilts with the pointer's distance from the centre.
    // At dx 400 and FixedSlideY 300 the length is 500 and the direction (0.6, -0.8), so a drag of
    // 10 to the right gives 6 * 0.3 * 0.005 = 0.009 radians.
    const float m = std::sqrt(FixedSlideY * FixedSlideY + dx * dx);
    const Vector2 n = m > 0.00001f ? Vector2(FixedSlideY / m, -dx / m) : Vector2::zero;
    AddToRotateAngle((n.x * eventData.delta.x + n.y * eventData.delta.y) * Speed * SpeedArg);
    SetPosiztionByDistance();
}

// The tweens are ended before the saved positions go back, so the reset has the last word and a
// slide cannot leave views displaced under the finger.
void CircleList::PointerDown() {
    CompleteItemMoveTween();
    ReSetItemPos();
    _isDragging = true;
}

// An odd count is lowered by one, then held between the two limits: 7 entries give 10 views, 13
// give 12 and 40 give 16. Views are added but not taken away, so a smaller count keeps the
// existing ring and only changes how the data wraps.
void CircleList::SetCount(int32_t count) {
    if (!ObjItem) throw std::logic_error("CircleList.SetCount: the template ObjItem is not set");
    _dataCount = count;
    int32_t n = count;
    if (count > 0 && count % 2 != 0) --n;
    n = std::max(std::min(n, _maxObjCount), _minObjCount);
    while (static_cast<int32_t>(_itemRectTransformList.size()) < n) AddItem();
    const bool oneMove = IsOneMove;
    IsOneMove = false;
    SetPosiztionByDistance();
    // On the first call the layout pass above reports no item changes, because ItemChange stays
    // silent until this has run. The script thus learns of the views before it is asked to fill
    // them.
    ItemCreate(ItemRectTransformList());
    ReSetDataIndex();
    IsOneMove = oneMove;
}

// Finds a view in order of cost: the template itself for an empty ring, then a view put aside by
// RemoveItem, then a new copy. Placing it is left to the caller's layout pass.
void CircleList::AddItem() {
    RectTransform* view = nullptr;
    if (_itemRectTransformList.empty()) {
        view = ObjItem->GetComponent<RectTransform>();
    }
    // Views destroyed while set aside come out as null and are dropped until a live one turns up.
    while (!view && !_saveDelItem.empty()) {
        view = _saveDelItem.front().Get();
        _saveDelItem.erase(_saveDelItem.begin());
    }
    if (!view) view = Engine::Instantiate(*ObjItem)->GetComponent<RectTransform>();
    if (!view) throw std::logic_error("CircleList.SetCount: the template ObjItem has no RectTransform");
    view->gameObject()->SetName("CircleItem_" + std::to_string(_itemRectTransformList.size()));
    view->transform()->SetParent(transform(), true);
    view->transform()->SetLocalPosition(Vector3::zero);
    view->gameObject()->SetActive(true);
    _itemDataIndexList.resize(_itemRectTransformList.size(), 0);
    // The new slot starts with its own position as data index, so this must come before the view
    // joins the item list.
    _itemDataIndexList.push_back(static_cast<int32_t>(_itemRectTransformList.size()));
    _itemRectTransformList.emplace_back(view);
    _assistmItemTransformList.emplace_back(view);
    StepDeltaAngle();
}

// Deals the data out afresh from the front item, which gets entry 0. Slots after it count up until
// one lies below the threshold, and the remaining slots count down from the end of the data. With
// 10 views, front slot 3, 40 entries and the first small view 4 slots on, slots 4 to 7 get 1 to 4,
// and slots 2, 1, 0, 9, 8 get 39 down to 35.
void CircleList::ReSetDataIndex() {
    _addDataIndex = _subDataIndex = -1;
    const int32_t n = static_cast<int32_t>(_itemRectTransformList.size());
    if (n == 0) return;
    _itemDataIndexList.resize(static_cast<size_t>(n), 0);
    auto scale = [&](int32_t i) { return ScaleOf(_itemRectTransformList[static_cast<size_t>(i)].Get()); };
    auto assign = [&](int32_t item, int32_t data) {
        _itemDataIndexList[static_cast<size_t>(item)] = InData(data);
        ItemChange(InData(data), item);
    };
    int32_t c = 0;
    float best = 0;
    for (int32_t i = 0; i < n; ++i)
        if (scale(i) > best) best = scale(i), c = i;
    assign(c, 0);
    int32_t s0 = -1;
    int32_t i = 1;
    for (; i < n && s0 < 0; ++i) {
        const int32_t k = (c + i) % n;
        assign(k, i);
        if (scale(k) < _dataSwitchArea) _subDataIndex = InData(i), s0 = i;
    }
    for (; i < n; ++i) {
        // At i = s0 + 1 this is the slot just before the front one, and each further step goes one
        // slot back.
        const int32_t k = (((c + s0 - i) % n) + n) % n;
        const int32_t data = _dataCount - (i - s0);
        assign(k, data);
        if (scale(k) < _dataSwitchArea && _addDataIndex < 0) _addDataIndex = InData(data);
    }
    // With no view below the threshold on the way back, both sides share one index. With none at
    // all they start from half the number of views.
    if (_addDataIndex < 0) {
        if (_subDataIndex >= 0)
            _addDataIndex = _subDataIndex;
        else
            _addDataIndex = _subDataIndex = n / 2;
    } else if (_subDataIndex < 0) {
        _subDataIndex = _addDataIndex;
    }
}

// Reports the views once in the life of the list, and the flag is set even without a script
// function. Views added later are not announced through it.
void CircleList::ItemCreate(const std::vector<RectTransform*>& dataList) {
    if (!_isItemCreate) CallLogged(OnItemCreate, dataList);
    _isItemCreate = true;
}

void CircleList::ItemChange(int32_t dataIndex, int32_t itemIndex) {
    if (_isItemCreate) CallLogged(OnItemChange, dataIndex, itemIndex);
}

// Takes the last slot, so the indexes of the others stay valid. The view is hidden and kept for
// AddItem, and the rest spread out over the full ring.
void CircleList::RemoveItem() {
    if (_itemRectTransformList.empty()) return;
    Engine::Ref<RectTransform> last = _itemRectTransformList.back();
    _itemRectTransformList.pop_back();
    if (_itemDataIndexList.size() > _itemRectTransformList.size())
        _itemDataIndexList.resize(_itemRectTransformList.size());
    std::erase(_assistmItemTransformList, last);
    if (last) {
        _saveDelItem.push_back(last);
        last->gameObject()->SetActive(false);
    }
    StepDeltaAngle();
    SetPosiztionByDistance();
}

void CircleList::InsertItem(int32_t index, RectTransform* item) {
    if (!item) return;
    // The size itself is allowed and means append: index 12 with 10 items becomes 10.
    const int32_t at = std::clamp(index, 0, static_cast<int32_t>(_itemRectTransformList.size()));
    item->transform()->SetParent(transform(), true);
    _itemDataIndexList.resize(_itemRectTransformList.size(), 0);
    _itemRectTransformList.insert(_itemRectTransformList.begin() + at, Engine::Ref<RectTransform>(item));
    // Neighbours keep their data indexes; the newcomer takes the one matching its slot, wrapped
    // into the data. The resize above makes this position valid in both lists.
    _itemDataIndexList.insert(_itemDataIndexList.begin() + at, InData(at));
    _assistmItemTransformList.emplace_back(item);
    StepDeltaAngle();
    SetPosiztionByDistance();
}

// Spacing and layout are done once after the loop, not per view. Null entries are skipped and take
// no slot.
void CircleList::BatchAddItem(const std::vector<RectTransform*>& rectTransformList) {
    _itemDataIndexList.resize(_itemRectTransformList.size(), 0);
    for (RectTransform* item : rectTransformList) {
        if (!item) continue;
        item->transform()->SetParent(transform(), true);
        _itemDataIndexList.push_back(InData(static_cast<int32_t>(_itemRectTransformList.size())));
        _itemRectTransformList.emplace_back(item);
        _assistmItemTransformList.emplace_back(item);
    }
    StepDeltaAngle();
    SetPosiztionByDistance();
}

// Missing views stay in the result as null, so positions match the itemIndex given to
// OnItemChange.
std::vector<RectTransform*> CircleList::ItemRectTransformList() const {
    std::vector<RectTransform*> out;
    out.reserve(_itemRectTransformList.size());
    for (const auto& i : _itemRectTransformList) out.push_back(i.Get());
    return out;
}

// Replaces the ring's views without moving them, changing their parent or dealing out data. They
// take their places at the next layout pass.
void CircleList::SetItemRectTransformList(const std::vector<RectTransform*>& items) {
    _itemRectTransformList.assign(items.begin(), items.end());
    _assistmItemTransformList.assign(items.begin(), items.end());
    StepDeltaAngle();
}

// Pairs positions with views by slot, up to the shorter list. The positions are used up here, so a
// second call does nothing until SaveItemPos runs again.
void CircleList::ReSetItemPos() {
    for (size_t i = 0; i < _saveItemPosList.size() && i < _itemRectTransformList.size(); ++i)
        if (RectTransform* item = _itemRectTransformList[i].Get())
            item->transform()->SetPosition(_saveItemPosList[i]);
    _saveItemPosList.clear();
}

void CircleList::SaveItemPos() {
    _saveItemPosList.clear();
    // A missing view still stores a zero, or the positions after it would shift by one slot.
    for (const auto& item : _itemRectTransformList)
        _saveItemPosList.push_back(item ? item->transform()->position() : Vector3::zero);
}

void CircleList::KillItemMoveTween() {
    for (const auto& t : _itemMoveCompleteList)
        if (t) t->Kill(false);
    _itemMoveCompleteList.clear();
}

void CircleList::CompleteItemMoveTween() {
    for (const auto& t : _itemMoveCompleteList)
        if (t) t->Kill(true);
    _itemMoveCompleteList.clear();
}

// Stop, restore, then save: an interrupted slide leaves views midway, and saving those places
// would make them the new home. Each view then jumps out to its own side and travels back to its
// saved position.
void CircleList::SetSlideIn(float distanceX, float sec) {
    KillItemMoveTween();
    ReSetItemPos();
    SaveItemPos();
    for (size_t i = 0; i < _itemRectTransformList.size(); ++i) {
        RectTransform* item = _itemRectTransformList[i].Get();
        if (!item || ScaleOf(item) == 0) continue;
        const float side = item->anchoredPosition.x < CenterX ? -distanceX : distanceX;
        // A generator seeded from the clock for each item, as items set up together share it.
        const auto tick = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
        std::mt19937 random(static_cast<uint32_t>(tick));
        int32_t offset = 0;
        // The distribution needs a lower bound no greater than the upper, hence the guard. A range
        // of 600 gives offsets from -600 to 599.
        if (MoveYRange > 0)
            offset = std::uniform_int_distribution<int32_t>(-MoveYRange, MoveYRange - 1)(random);
        const Vector3 saved = _saveItemPosList[i];
        item->transform()->SetPosition(saved + Vector3(side, static_cast<float>(offset), 0));
        _itemMoveCompleteList.push_back(Engine::Tweens::Move(*item->transform(), saved, sec));
    }
}

// The saved positions remain after the views have left, so a later slide or a press can bring them
// back.
void CircleList::SetSlideOut(float distanceX, float sec) {
    KillItemMoveTween();
    ReSetItemPos();
    SaveItemPos();
    for (const auto& ref : _itemRectTransformList) {
        RectTransform* item = ref.Get();
        if (!item || ScaleOf(item) == 0) continue;
        const float side = item->anchoredPosition.x < CenterX ? -distanceX : distanceX;
        _itemMoveCompleteList.push_back(Engine::Tweens::Move(
            *item->transform(), item->transform()->position() + Vector3(side, 0, 0), sec));
    }
}

Engine::CanvasGroup* CircleList::_getCanvasGroup() {
    if (!_canvasGroup) {
        Engine::CanvasGroup* group = gameObject()->GetComponent<Engine::CanvasGroup>();
        if (!group) group = gameObject()->AddComponent<Engine::CanvasGroup>();
        _canvasGroup = group;
    }
    return _canvasGroup.Get();
}

void CircleList::SetAlpha(float alphaVaule) {
    _getCanvasGroup()->alpha = alphaVaule;
}

void CircleList::SetFadeOut(int32_t sec, Engine::Script::LuaFunction callback) {
    Engine::CanvasGroup* group = _getCanvasGroup();
    group->alpha = 1;
    if (_fade) _fade->Kill(false);
    // The tween holds a Ref instead of the raw pointer, so a step after the group is gone reads 0
    // and writes nothing.
    Engine::Ref<Engine::CanvasGroup> ref(group);
    _fade = Engine::Tweens::To([ref] { return ref ? ref->alpha : 0.0f; },
                               [ref](float a) {
                                   if (Engine::CanvasGroup* g = ref.Get()) g->alpha = a;
                               },
                               0.0f, static_cast<float>(sec));
    _fade->SetLink(group);
    // The tween owns the callback from here on, and CallLogged keeps its errors out of the tween
    // runner.
    _fade->OnComplete([callback = std::move(callback)] { CallLogged(callback); });
}

}  // namespace Kestrune::UI
