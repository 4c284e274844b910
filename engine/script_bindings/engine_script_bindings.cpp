/*
 * Exposes the engine's objects, services, UI, audio, tweens and meshes to Lua scripts.
 * RegisterEngineScriptBindings registers the C++ types first, then runs the Bind functions, which
 * add script members to the registry's entries; binding is skipped for a registry that already has
 * them. LogText and LayerNames are argument types whose Stack specializations read values of mixed
 * type or a varying number of names, so they stand ahead of the lambdas that take them. Bad
 * arguments found here are thrown as ArgError, which the binding layer turns into a script error.
 */
#include "engine/script_bindings/engine_script_bindings.h"

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <lua.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register_types.h"
#include "engine/content/settings_asset.h"
#include "engine/core/application.h"
#include "engine/core/core_types.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/register_types.h"
#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/script/script_math.h"
#include "engine/tween/ease.h"
#include "engine/tween/register_types.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "engine/types/serialized_type.h"
#include "engine/types/type_registry.h"
#include "engine/ui/button.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/register_types.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Engine::ScriptBindings {

// Any script value as log text: strings and numbers as they are, nil, booleans, else type:address.
struct LogText {
    // An owned copy, so the text does not depend on the Lua value it was read from.
    std::string text;
};

// Every argument from its index on, each a layer name.
struct LayerNames {
    // In argument order with duplicates kept; empty when the call gives no names.
    std::vector<std::string> names;
};

// Tag type of the static-only script class Engine.Debug.
struct DebugClass {};

}  // namespace Engine::ScriptBindings

namespace Engine::Script {

// There is no Push, so LogText works as a parameter but not as a result. Is accepts whatever it
// finds, and Get turns even an absent argument into "nil", so logging does not fail on the type of
// a value. The specialization has to be declared before the first binding that uses it.
template <>
struct Stack<ScriptBindings::LogText> {
    static bool Is(lua_State*, int) { return true; }
    static ScriptBindings::LogText Get(lua_State* L, int i) {
        switch (lua_type(L, i)) {
            case LUA_TSTRING:
            case LUA_TNUMBER: {
                size_t n = 0;
                // lua_tolstring converts a number to a string in its own stack slot. Building the
                // copy with n keeps whatever follows a NUL inside the text.
                const char* s = lua_tolstring(L, i, &n);
                return {std::string(s, n)};
            }
            case LUA_TNONE:
            case LUA_TNIL: return {"nil"};
            case LUA_TBOOLEAN: return {lua_toboolean(L, i) ? "true" : "false"};
            // Covers tables, functions, userdata and the like, giving text such as "table: 0x..."
            // from the type and address. A __tostring metamethod is not called, so logging a value
            // runs no script code.
            default: return {fmt::format("{}: {}", luaL_typename(L, i), lua_topointer(L, i))};
        }
    }
};

// kRest makes this a RestParameter, and both functions loop from first to the top of the stack, so
// no parameter can usefully follow it. With no arguments left the loops do not run: Is returns
// true and Get returns an empty list.
template <>
struct Stack<ScriptBindings::LayerNames> {
    static constexpr bool kRest = true;
    static bool Is(lua_State* L, int first) {
        // The test is for strings alone: a number is refused here, although a std::string
        // parameter would take it and convert it.
        for (int i = first; i <= lua_gettop(L); ++i)
            if (lua_type(L, i) != LUA_TSTRING) return false;
        return true;
    }
    static ScriptBindings::LayerNames Get(lua_State* L, int first) {
        ScriptBindings::LayerNames out;
        for (int i = first; i <= lua_gettop(L); ++i) {
            // Repeats the test of Is, so Get also holds when it is called without it. Passing i
            // instead of first makes the error name the exact argument that is wrong.
            if (lua_type(L, i) != LUA_TSTRING) ThrowArgError(L, i, "string");
            size_t n = 0;
            const char* s = lua_tolstring(L, i, &n);
            out.names.emplace_back(s, n);
        }
        return out;
    }
};

}  // namespace Engine::Script

namespace Engine {
namespace {

using Script::ArgError;
using Script::Bind;
using ScriptBindings::LayerNames;
using ScriptBindings::LogText;

// Searches the script members added to the type so far; RegisterEngineScriptBindings uses it to
// notice an earlier run.
bool HasMember(const TypeInfo& type, std::string_view name) {
    for (const ScriptMember& m : type.script.members)
        if (m.name == name) return true;
    return false;
}

// The registered engine object type named `name` (full or unique short name).
const TypeInfo& ComponentType(const TypeRegistry& registry, const std::string& name, std::string_view member) {
    const TypeInfo* type = registry.Find(name);
    // A name that is registered but is not an engine object gets the same error as an unknown one.
    // member only starts the message, so that the script author sees which call failed, as in
    // "GameObject.AddComponent: unknown component type 'Foo'".
    if (type == nullptr || !type->isObject)
        throw ArgError(fmt::format("{}: unknown component type '{}'", member, name));
    return *type;
}

void BindObjectModel(TypeRegistry& r) {
    // The lambdas below copy this pointer and look type names up when a script calls them. The
    // registry must therefore outlive the bindings, and a component type registered after this
    // function has run can still be found by name.
    const TypeRegistry* types = &r;

    Bind<Object>(r)
        .Property("name", &Object::name, &Object::SetName)
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Static("Destroy", [](Object* o) {
            // A null object is ignored here, so destroying one is not an error for the script.
            if (o) Destroy(o);
        })
        .Static("DestroyImmediate", [](Object* o) {
            if (o) DestroyImmediate(o);
        })
        .Static("DontDestroyOnLoad", [](Object* o) { DontDestroyOnLoad(o); })
        .Static("Instantiate", [](GameObject& original) { return Instantiate(original); })
        .Static("Instantiate", [](GameObject& original, Transform* parent) { return Instantiate(original, parent); })
        .Static("Instantiate", [](GameObject& original, Transform* parent, bool worldPositionStays) {
            // The choices of Instantiate are separate overloads because a C++ function's default
            // arguments are not part of its type and cannot be seen through a lambda. Scripts pick
            // one by the number and types of their arguments: a Transform second means a parent, a
            // Vector3 second means a position.
            return Instantiate(original, parent, worldPositionStays);
        })
        .Static("Instantiate", [](GameObject& original, Vector3 position, Quaternion rotation) {
            return Instantiate(original, position, rotation);
        })
        .Static("Instantiate", [](GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
            return Instantiate(original, position, rotation, parent);
        })
        .Static("Instantiate", [](Component& original) { return Instantiate<Component>(original); })
        .Static("Instantiate", [](Component& original, Transform* parent) {
            return Instantiate<Component>(original, parent);
        })
        .Static("Instantiate", [](Component& original, Transform* parent, bool worldPositionStays) {
            return Instantiate<Component>(original, parent, worldPositionStays);
        });

    Bind<GameObject>(r)
        .Ctor([] { return GameObject::Create(); })
        .Ctor([](const std::string& name) { return GameObject::Create(name); })
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Method("SetActive", &GameObject::SetActive)
        .Property("layer", &GameObject::layer, &GameObject::SetLayer)
        .Property("tag", &GameObject::tag, &GameObject::SetTag)
        .Method("CompareTag", [](const GameObject& g, std::string_view tag) { return g.CompareTag(tag); })
        .Method("GetComponent", [types](const GameObject& g, const std::string& type) {
            // The type name is resolved before the search, so a misspelled name raises an error
            // that names it instead of looking like a component that is not there.
            return g.GetComponent(ComponentType(*types, type, "GameObject.GetComponent"));
        })
        .Method("GetComponentInChildren", [types](const GameObject& g, const std::string& type) {
            return g.GetComponentInChildren(ComponentType(*types, type, "GameObject.GetComponentInChildren"));
        })
        .Method("GetComponentInChildren", [types](const GameObject& g, const std::string& type, bool includeInactive) {
            // Only this overload passes includeInactive on; the one above leaves that choice to
            // the engine function.
            return g.GetComponentInChildren(ComponentType(*types, type, "GameObject.GetComponentInChildren"),
                                            includeInactive);
        })
        .Method("AddComponent", [types](GameObject& g, const std::string& type) {
            return g.AddComponent(ComponentType(*types, type, "GameObject.AddComponent"));
        });

    // A component's name is its game object's.
    Bind<Component>(r)
        .Property(
            "name", [](const Component& c) { return c.gameObject() ? c.gameObject()->name() : c.name(); },
            [](Component& c, std::string name) {
                // Renaming a component renames its game object, and so changes the name read
                // through its other components too. The component's own name is used only while it
                // has no game object. Just one branch runs, so name is moved once.
                if (c.gameObject()) c.gameObject()->SetName(std::move(name));
                else c.SetName(std::move(name));
            })
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Method("GetComponent", [types](const Component& c, const std::string& type) {
            return c.GetComponent(ComponentType(*types, type, "Component.GetComponent"));
        });

    Bind<Behaviour>(r)
        .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);

    // Settings assets are seen with their registered fields, whatever their type.
    Bind<SettingsAsset>(r).DerivedVisible();
    // What a settings asset names as an implementation type.
    r.Register<SerializedType>("Engine.SerializedType");
    // Lua compares two userdata by identity unless they have __eq, so without that operator two
    // separately made values with equal contents would count as different. __tostring gives Lua's
    // tostring the C++ text instead of an address.
    Bind<SerializedType>(r, ScriptHolding::Value)
        .Ctor<std::string, std::string>()
        .Property("AssemblyName", &SerializedType::AssemblyName)
        .Property("ClassName", &SerializedType::ClassName)
        .Operator("__eq", [](const SerializedType& a, const SerializedType& b) { return a == b; })
        .Operator("__tostring", [](const SerializedType& t) { return t.ToString(); });

    // Assigning parent and calling SetParent with one argument do the same thing and leave
    // worldPositionStays to the engine; only the two-argument form lets a script choose it.
    // lossyScale, forward, right, up, root and childCount are given a getter and no setter.
    Bind<Transform>(r)
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("rotation", &Transform::rotation, &Transform::SetRotation)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("forward", &Transform::forward)
        .Property("right", &Transform::right)
        .Property("up", &Transform::up)
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p); })
        .Property("root", &Transform::root)
        .Property("childCount", &Transform::childCount)
        .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p); })
        .Method("SetParent", [](Transform& t, Transform* p, bool worldPositionStays) { t.SetParent(p, worldPositionStays); })
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", [](const Transform& t, std::string_view path) { return t.Find(path); })
        .Method("IsChildOf", [](const Transform& t, Transform& ancestor) { return t.IsChildOf(ancestor); })
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
        .Method("TransformDirection", &Transform::TransformDirection)
        .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
        .Method("Translate", &Transform::Translate)
        .Method("SetPositionAndRotation", &Transform::SetPositionAndRotation);
}

// These classes have only static members, so scripts need no instance of them. Each type is
// registered just before it is bound. A second function makes a property writable, as for
// timeScale, fixedDeltaTime, targetFrameRate and sleepTimeout; the others have only a getter.
void BindStatics(TypeRegistry& r) {
    r.Register<Time>("Engine.Time");
    Bind<Time>(r)
        .StaticProperty("time", [] { return Time::time(); })
        .StaticProperty("deltaTime", [] { return Time::deltaTime(); })
        .StaticProperty("unscaledTime", [] { return Time::unscaledTime(); })
        .StaticProperty("unscaledDeltaTime", [] { return Time::unscaledDeltaTime(); })
        .StaticProperty("realtimeSinceStartup", [] { return Time::realtimeSinceStartup(); })
        .StaticProperty("fixedTime", [] { return Time::fixedTime(); })
        .StaticProperty("frameCount", [] { return Time::frameCount(); })
        .StaticProperty("timeScale", [] { return Time::timeScale(); }, [](double s) { Time::SetTimeScale(s); })
        .StaticProperty("fixedDeltaTime", [] { return Time::fixedDeltaTime(); },
                        [](double s) { Time::SetFixedDeltaTime(s); });

    // An enum registered with its values accepts only those from scripts, so a new platform must
    // be added here before it can be passed as an argument. The values are registered before
    // BindEnum shows the enum to scripts.
    r.RegisterEnum<RuntimePlatform>("Engine.RuntimePlatform")
        .Value("LinuxPlayer", RuntimePlatform::LinuxPlayer)
        .Value("LinuxEditor", RuntimePlatform::LinuxEditor);
    Script::BindEnum<RuntimePlatform>(r);
    r.Register<Application>("Engine.Application");
    Bind<Application>(r)
        .StaticProperty("platform", [] { return Application::platform(); })
        .StaticProperty("persistentDataPath", [] { return Application::persistentDataPath(); })
        .StaticProperty("dataPath", [] { return Application::dataPath(); })
        .StaticProperty("isPlaying", [] { return Application::isPlaying(); })
        .StaticProperty("isFocused", [] { return Application::isFocused(); })
        .StaticProperty("targetFrameRate", [] { return Application::targetFrameRate(); },
                        [](int fps) { Application::SetTargetFrameRate(fps); })
        .Static("Quit", [] { Application::Quit(); });

    r.Register<Screen>("Engine.Screen");
    Bind<Screen>(r)
        .StaticProperty("width", [] { return Screen::width(); })
        .StaticProperty("height", [] { return Screen::height(); })
        .StaticProperty("fullScreen", [] { return Screen::fullScreen(); })
        .StaticProperty("sleepTimeout", [] { return Screen::sleepTimeout(); }, [](int v) { Screen::SetSleepTimeout(v); })
        .Static("SetResolution", [](int w, int h, bool fullScreen) {
            // Both sides are tested before the engine is called, so a refused size leaves the
            // screen unchanged: 0 by 600 fails with "the size 0x600 is not positive".
            if (w <= 0 || h <= 0)
                throw ArgError(fmt::format("Screen.SetResolution: the size {}x{} is not positive", w, h));
            Screen::SetResolution(w, h, fullScreen);
        });
    r.Register<SleepTimeout>("Engine.SleepTimeout");
    Bind<SleepTimeout>(r)
        .StaticProperty("NeverSleep", [] { return SleepTimeout::NeverSleep; })
        .StaticProperty("SystemSetting", [] { return SleepTimeout::SystemSetting; });

    r.Register<ScriptBindings::DebugClass>("Engine.Debug");
    // Taking LogText instead of a string lets scripts log nil, booleans and tables without
    // converting them first. The three functions differ only in the Debug call they pass the text
    // to.
    Bind<ScriptBindings::DebugClass>(r)
        .Static("Log", [](LogText m) { Debug::Log(m.text); })
        .Static("LogWarning", [](LogText m) { Debug::LogWarning(m.text); })
        .Static("LogError", [](LogText m) { Debug::LogError(m.text); });

    r.Register<LayerMask>("Engine.LayerMask");
    Bind<LayerMask>(r)
        .Static("NameToLayer", [](std::string_view name) { return LayerMask::NameToLayer(name); })
        .Static("LayerToName", [](int layer) { return LayerMask::LayerToName(layer); })
        .Static("GetMask", [](const LayerNames& layers) {
            int32_t mask = 0;
            // Each name is looked up alone and its bits are merged, so order and duplicates do not
            // matter: results of 8 and 32 give 40. No names give 0. The view passed on points into
            // layers, which outlives the call.
            for (const std::string& name : layers.names) mask |= LayerMask::GetMask({std::string_view(name)});
            return mask;
        });
}

void BindCameraAndUi(TypeRegistry& r) {
    // Bound before Camera, whose registered clearFlags field is visible to scripts.
    Script::BindEnum<CameraClearFlags>(r);
    // Registered fields (clearFlags, depth, color, fontSize, interactable, ...) are seen as they are.
    Bind<Camera>(r).StaticProperty("main", [] { return Camera::main(); });

    // The braces matter: as a statement of its own, Bind<Graphic>(r); would declare a variable
    // named r instead of binding the type. Where a member call follows, as for Camera, the line is
    // an expression and parentheses work. These types get no extra members here and show their
    // registered fields.
    Bind<Graphic>{r};
    Bind<Image>{r};
    Bind<RawImage>{r};
    // Binding the accessor pair sends a script's assignment through SetText instead of straight
    // into a field; Toggle and Slider below do the same for their values.
    Bind<Text>(r).Property("text", &Text::text, &Text::SetText);
    Bind<Selectable>{r};
    Bind<Button>{r};
    Bind<Toggle>(r).Property("isOn", &Toggle::isOn, &Toggle::SetIsOn);
    Bind<Slider>(r)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue);
}

void BindAudio(TypeRegistry& r) {
    Bind<AudioClip>(r).Property("length", &AudioClip::length);
    // isPlaying has no setter: scripts change playback through Play, Stop, Pause and UnPause. The
    // other properties pair a getter with a setter, so assignments go through AudioSource's own
    // functions.
    Bind<AudioSource>(r)
        .Property("clip", &AudioSource::clip, &AudioSource::SetClip)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .Property("loop", &AudioSource::loop, &AudioSource::SetLoop)
        .Property("mute", &AudioSource::mute, &AudioSource::SetMute)
        .Property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake)
        .Property("time", &AudioSource::time, &AudioSource::SetTime)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

float CheckedDuration(float seconds, std::string_view member) {
    // Written as a negated >= so that NaN, for which every such comparison is false, is refused
    // along with negative values; seconds < 0 would let it through. Zero is accepted. The value
    // comes back unchanged, so the check can sit inside the argument list of a call.
    if (!(seconds >= 0)) throw ArgError(fmt::format("{}: the duration {} is not a number >= 0", member, seconds));
    return seconds;
}

void BindTweens(TypeRegistry& r) {
    // Scripts can pass only the values listed here. InOutCubic also serves as the upper bound in
    // SetEase below, so an ease added after it needs both a line here and a new bound there.
    r.RegisterEnum<Ease>("Engine.Ease")
        .Value("Linear", Ease::Linear)
        .Value("InSine", Ease::InSine)
        .Value("OutSine", Ease::OutSine)
        .Value("InOutSine", Ease::InOutSine)
        .Value("InQuad", Ease::InQuad)
        .Value("OutQuad", Ease::OutQuad)
        .Value("InOutQuad", Ease::InOutQuad)
        .Value("InCubic", Ease::InCubic)
        .Value("OutCubic", Ease::OutCubic)
        .Value("InOutCubic", Ease::InOutCubic);
    Script::BindEnum<Ease>(r);
    r.Register<Tween>("Engine.Tween");
    // Setters return the tween for chaining: tween:SetDelay(1):SetEase(Engine.Ease.Linear).
    auto self = [](Tween& t) { return t.shared_from_this(); };
    // self makes the returned value share ownership with the pointers that already hold the tween,
    // which a plain Tween& could not do. It needs a tween owned by a shared_ptr; otherwise
    // shared_from_this throws. The lambdas capture self by copy because the local is gone once
    // this function returns.
    Bind<Tween>(r)
        .Method("SetDelay", [self](Tween& t, float s) { return self(t.SetDelay(s)); })
        .Method("SetEase", [self](Tween& t, Ease e) {
            // Compares against the ends of the range, so it relies on the Ease values running from
            // 0 to InOutCubic without gaps. The cast to int lets a negative value be tested and
            // shown as a number.
            if (static_cast<int>(e) < 0 || e > Ease::InOutCubic)
                throw ArgError(fmt::format("Tween.SetEase: {} is not an Engine.Ease", static_cast<int>(e)));
            return self(t.SetEase(e));
        })
        .Method("SetLoops", [self](Tween& t, int loops) { return self(t.SetLoops(loops)); })
        .Method("SetUpdate", [self](Tween& t, bool unscaled) { return self(t.SetUpdate(unscaled)); })
        .Method("SetLink", [self](Tween& t, Object* o) { return self(t.SetLink(o)); })
        .Method("OnComplete", [self](Tween& t, std::function<void()> fn) { return self(t.OnComplete(std::move(fn))); })
        .Method("Pause", &Tween::Pause)
        .Method("Play", &Tween::Play)
        .Method("Kill", [](Tween& t) { t.Kill(); })
        .Method("Kill", [](Tween& t, bool complete) { t.Kill(complete); })
        .Method("IsActive", &Tween::IsActive)
        .Method("IsPlaying", &Tween::IsPlaying)
        .Property("duration", &Tween::Duration)
        .Static("Move", [](Transform& t, Vector3 end, float duration) -> TweenPtr {
            // Arguments are evaluated before the call, so a bad duration throws before a tween is
            // made.
            return Tweens::Move(t, end, CheckedDuration(duration, "Tween.Move"));
        })
        .Static("To", [](std::function<float()> get, std::function<void(float)> set, float end, float duration) -> TweenPtr {
            // A nil argument reads as an empty std::function and passes the type check, so it has
            // to be refused here. Otherwise the first call of the empty function would throw
            // std::bad_function_call, away from the script line that caused it.
            if (!get || !set) throw ArgError("Tween.To: the getter and the setter must be functions");
            return Tweens::To(std::move(get), std::move(set), end, CheckedDuration(duration, "Tween.To"));
        })
        .Static("To", [](std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                         float duration) -> TweenPtr {
            // The three forms of To cannot be told apart by their callbacks, because the check for
            // a std::function only sees that the value is a function. The type of end decides: a
            // number, a Vector3 or a Color.
            if (!get || !set) throw ArgError("Tween.To: the getter and the setter must be functions");
            return Tweens::To(std::move(get), std::move(set), end, CheckedDuration(duration, "Tween.To"));
        })
        .Static("To", [](std::function<Color()> get, std::function<void(Color)> set, Color end,
                         float duration) -> TweenPtr {
            if (!get || !set) throw ArgError("Tween.To: the getter and the setter must be functions");
            return Tweens::To(std::move(get), std::move(set), end, CheckedDuration(duration, "Tween.To"));
        })
        .Static("KillAll", [] { TweenRunner::Instance().KillAll(); })
        .Static("KillAll", [](bool complete) { TweenRunner::Instance().KillAll(complete); });
}

// Render objects: materials by name; meshes filled as whole arrays.
void BindRender(TypeRegistry& r) {
    Bind<Material>{r};
    // The arrays cross as Lua tables built by copying, so changing an element of mesh.vertices in
    // a script changes only that table until it is assigned back. Tables start at 1, but the
    // numbers stored in triangles pass through unchanged.
    Bind<Mesh>(r)
        .Property("vertices", &Mesh::vertices, &Mesh::SetVertices)
        .Property("uv", &Mesh::uv, &Mesh::SetUv)
        .Property("triangles", &Mesh::triangles, &Mesh::SetTriangles)
        .Property("vertexCount", &Mesh::vertexCount);
}

}  // namespace

void RegisterEngineScriptBindings(TypeRegistry& registry) {
    // These calls come before the check for an earlier run, so they are repeated each time this
    // function is called. They must also come first because that check reads the entry of
    // GameObject.
    RegisterCoreTypes(registry);
    RegisterUiTypes(registry);
    RegisterAudioTypes(registry);
    RegisterTweenTypes(registry);
    RegisterRenderTypes(registry);
    // SetActive stands for the whole set: BindObjectModel adds it, so its presence means that the
    // bindings were made. Renaming or removing that method would disable this check, and a second
    // call would append the members again.
    if (HasMember(registry.Get<GameObject>(), "SetActive")) return;  // members are appended: bind once
    // Vector3 stands for all the script math types. They are set up only if it is unregistered or
    // registered without a script holding, so a registry that already has them does not get them
    // twice. This comes before the bindings whose members take or return vectors.
    if (const TypeInfo* v = registry.Of<Vector3>(); v == nullptr || v->script.holding == ScriptHolding::None)
        Script::RegisterScriptMathTypes(registry);
    BindObjectModel(registry);
    BindStatics(registry);
    BindCameraAndUi(registry);
    BindAudio(registry);
    BindTweens(registry);
    BindRender(registry);
}

}  // namespace Engine
