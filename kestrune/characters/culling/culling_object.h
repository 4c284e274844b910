#pragma once
// ICullingObject: what the culling service needs of a culled object: its bounding-sphere slot
// (-1 when not registered), a visibility notice and a distance-band notice. An implementation
// that is also an engine object stops receiving notices once it is destroyed.
namespace Kestrune::Culling {

class ICullingObject {
public:
    virtual ~ICullingObject() = default;

    virtual int boundingSphereIndex() const = 0;
    virtual void SetBoundingSphereIndex(int index) = 0;
    virtual void UpdateCullingVisible(bool isVisible) = 0;
    virtual void UpdateCullingDistance(int distance) = 0;
};

}  // namespace Kestrune::Culling
