#pragma once
// The engine's own types as scripts see them, in the script table "Engine":
//   Engine.Object, GameObject, Component, Behaviour, Transform, Camera (+ CameraClearFlags),
//   Time, Application (+ RuntimePlatform), Screen, SleepTimeout, Debug, LayerMask,
//   Graphic, Image, RawImage, Text, Selectable, Button, Toggle, Slider, AudioClip, AudioSource,
//   Tween (+ Ease).
// The math value types (Vector2/3/4, Quaternion, Color) stay global.
namespace Engine {

class TypeRegistry;

// Registers the types above (and the math types when not yet bound). Idempotent.
void RegisterEngineScriptBindings(TypeRegistry& registry);

}  // namespace Engine
