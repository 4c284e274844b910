#pragma once
// CircleList: a carousel. Item views sit on an ellipse seen at an angle: the front item is the
// largest and drawn on top, the others shrink toward the back. Dragging turns the ring; it can
// also turn by itself, or ease the item nearest the front into the front and enlarge it.
// SetCount gives the ring 10 to 16 views that show any number of data entries: a view passing
// through the front region takes the next data index on its side. Slides and the fade run on
// the tween runner. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/script/lua_ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/rect_transform.h"

namespace Kestrune::UI {

class CircleList : public Engine::Behaviour,
                   public Engine::IDragHandler,
                   public Engine::IPointerDownHandler,
                   public Engine::IPointerUpHandler {
public:
    static constexpr float kPi = 3.1415927f;
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float SpeedArg = 0.005f;

    int32_t _maxObjCount = 16;
    int32_t _minObjCount = 10;
    float _dataSwitchArea = 0.15f;
    int32_t _slowRange = 50;

    // OnItemCreate(views), OnItemChange(dataIndex, itemIndex): script functions, called protected.
    Engine::Script::LuaFunction OnItemCreate;
    Engine::Script::LuaFunction OnItemChange;
    // Kept for scripts; the list does not use them.
    Engine::Ref<Engine::RectTransform> CenterObj;
    std::vector<Engine::Ref<Engine::RectTransform>> ObjItemList;
    float MoveXValue = 600;
    float MoveSce = 2;

    Engine::Ref<Engine::GameObject> ObjItem;
    Engine::Ref<Engine::RectTransform> ObjPointMask;
    float CenterX = 0, CenterY = 0;
    float RadiusX = 500, RadiusY = 500;
    float MinScale = 0.2f, MaxScale = 1;
    float Speed = 0.3f;
    float AdjustArg = 0.2f;
    float OriginalRotation = 0;
    bool IsAutoMove = false, IsOneMove = false, IsFocus = false;
    float AllowableValue = 0.01f;
    float FixedSlideY = 300;
    int32_t FixSpeed = 5, SlowFixSpeed = 1;
    int32_t MoveYRange = 600;
    float FocusTimes = 1.5f;

    // Throws std::logic_error without the template ObjItem (nothing changes then).
    void SetCount(int32_t count);
    float AddToRotateAngle(float delt);
    void SetSpeed(float ispeed) { Speed = ispeed > 0 ? ispeed : 0; }
    void PointerDown();
    void PointerUp() { _isDragging = false; }
    void ReSetItemPos();
    void SaveItemPos();
    void SetSlideIn(float distanceX, float sec);
    void SetSlideOut(float distanceX, float sec);
    void SetAlpha(float alphaVaule);
    void SetFadeOut(int32_t sec, Engine::Script::LuaFunction callback);
    void ItemCreate(const std::vector<Engine::RectTransform*>& dataList);
    void ItemChange(int32_t dataIndex, int32_t itemIndex);
    void RemoveItem();
    void InsertItem(int32_t index, Engine::RectTransform* item);
    void BatchAddItem(const std::vector<Engine::RectTransform*>& rectTransformList);

    std::vector<Engine::RectTransform*> ItemRectTransformList() const;
    void SetItemRectTransformList(const std::vector<Engine::RectTransform*>& items);
    const std::vector<int32_t>& itemDataIndexes() const { return _itemDataIndexList; }
    int32_t addDataIndex() const { return _addDataIndex; }
    int32_t subDataIndex() const { return _subDataIndex; }
    float rotateAngle() const { return _rotateAngle; }
    Engine::RectTransform* centerItem() const { return _centerItem.Get(); }
    bool isDragging() const { return _isDragging; }

    void Update() override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerDown(Engine::PointerEventData&) override { PointerDown(); }
    void OnPointerUp(Engine::PointerEventData&) override { PointerUp(); }
    void OnDestroy() override { KillItemMoveTween(); }

    // One layout pass: places, scales and re-stacks the items and switches data indexes.
    void SetPosiztionByDistance();

private:
    float GetCenterX();
    float GetXpos() const;
    float GetMaxScaleDiffVaule() const;
    bool CheckPos();
    void FixPos();
    void ReSetDataIndex();
    void AddItem();
    void KillItemMoveTween();
    void CompleteItemMoveTween();
    void StepDeltaAngle();
    // A data index wrapped into the data (unchanged without data).
    int32_t InData(int32_t index) const;
    Engine::CanvasGroup* _getCanvasGroup();

    float _saveCenterX = 0;
    std::vector<Engine::Ref<Engine::RectTransform>> _itemRectTransformList;
    std::vector<Engine::Ref<Engine::RectTransform>> _assistmItemTransformList;
    std::vector<Engine::Ref<Engine::RectTransform>> _saveDelItem;
    std::vector<int32_t> _itemDataIndexList;
    std::vector<Engine::Vector3> _saveItemPosList;
    std::vector<Engine::TweenPtr> _itemMoveCompleteList;
    float _rotateAngle = 0;
    float _deltaAngle = 0;
    bool _isDragging = false;
    int32_t _dataCount = 0;
    int32_t _addDataIndex = -1, _subDataIndex = -1;
    Engine::Ref<Engine::RectTransform> _centerItem;
    bool _isItemCreate = false;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::TweenPtr _fade;
};

}  // namespace Kestrune::UI
