#pragma once
// PersistentEvent: an event whose listeners come from content as well as from code. A persistent
// call names a target object and one of its script-visible methods, called with no argument or
// with the one argument it gives; the script host runs them (SetPersistentCallRunner).
//
// Content form: [{"target": {"ref": 5}, "method": "SetActive", "argument": false}, ...], the
// argument a boolean, a number, a text or an object reference, or absent.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/types/field_codec.h"

namespace Kestrune {

struct PersistentCall {
    using Argument = std::variant<std::monostate, bool, double, std::string, Engine::Ref<Engine::Object>>;
    Engine::Ref<Engine::Object> target;
    std::string method;
    Argument argument;
};

// Runs one persistent call; throws when it fails. None is installed while no script host runs.
using PersistentCallRunner = std::function<void(const PersistentCall&)>;
void SetPersistentCallRunner(PersistentCallRunner runner);

class PersistentEvent {
public:
    using Token = Engine::Event<>::Token;

    Token Add(std::function<void()> handler) { return runtime_.Add(std::move(handler)); }
    bool Remove(Token token) { return runtime_.Remove(token); }

    // The persistent calls in order, then the handlers added in code. A failing call is logged
    // and the others still run; calls on a destroyed target, or while no script host runs, are
    // skipped (the latter with a warning).
    void Invoke() const;

    std::vector<PersistentCall> calls;

private:
    Engine::Event<> runtime_;
};

}  // namespace Kestrune

template <>
struct Engine::FieldCodec<Kestrune::PersistentEvent> {
    static nlohmann::json Write(const Kestrune::PersistentEvent& v, WriteContext& ctx);
    static void Read(const nlohmann::json& j, Kestrune::PersistentEvent& v, ReadContext& ctx);
    static void Copy(const Kestrune::PersistentEvent& src, Kestrune::PersistentEvent& dst,
                     const RefRemap& remap);
};
