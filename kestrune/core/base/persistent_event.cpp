/*
 * Reads, writes, copies and runs the calls an event carries as content. The codec turns a JSON
 * array into PersistentCall values through ReadCall, and Invoke later hands each call to one
 * process-wide runner that the script host installs. Without a runner the calls are skipped, while
 * handlers added in code still run. Those handlers are never written, read or copied; they belong
 * to the one event object they were added to.
 */
#include "kestrune/core/base/persistent_event.h"

#include <exception>
#include <string>

#include "engine/log/debug.h"

namespace Kestrune {
namespace {

// A function-local static is built on first use, so a runner can be installed even during static
// initialisation elsewhere.
PersistentCallRunner& Runner() {
    static PersistentCallRunner runner;
    return runner;
}

std::string TypeName(const nlohmann::json& j) {
    return j.type_name();
}

// Accepts the members in any order and checks the required ones only after the loop, so a missing
// target or method is caught as well as an empty one. An absent argument stays std::monostate,
// which means a call without arguments.
PersistentCall ReadCall(const nlohmann::json& j, Engine::ReadContext& ctx) {
    if (!j.is_object()) throw Engine::FieldError("", "expected an object, found " + TypeName(j));
    PersistentCall call;
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "target") {
                call.target = Engine::FieldDetail::ReadReference(value, ctx);
            } else if (key == "method") {
                if (!value.is_string())
                    throw Engine::FieldError("", "expected a string, found " + TypeName(value));
                call.method = value.get<std::string>();
            } else if (key == "argument") {
                // The JSON type picks the variant alternative: false gives a bool, 5 gives the
                // double 5.0, "a" a string, and anything else is read as an object reference.
                // Integers beyond 2^53 may lose precision as doubles.
                if (value.is_boolean())
                    call.argument = value.get<bool>();
                else if (value.is_number())
                    call.argument = value.get<double>();
                else if (value.is_string())
                    call.argument = value.get<std::string>();
                else
                    call.argument =
                        Engine::Ref<Engine::Object>(Engine::FieldDetail::ReadReference(value, ctx));
            } else {
                throw Engine::FieldError("", "unknown member \"" + key + "\"");
            }
        } catch (const Engine::FieldError& e) {
            // Errors inside a known member get its key as path prefix; the error for an unknown
            // member already names the key in its text.
            throw key == "target" || key == "method" || key == "argument" ? e.Prefixed(key) : e;
        }
    }
    if (!call.target) throw Engine::FieldError("/target", "a persistent call needs a target object");
    if (call.method.empty()) throw Engine::FieldError("/method", "a persistent call needs a method name");
    return call;
}

}  // namespace

void SetPersistentCallRunner(PersistentCallRunner runner) {
    Runner() = std::move(runner);
}

void PersistentEvent::Invoke() const {
    if (!calls.empty()) {
        // Iterating over a copy keeps the loop valid; calls added or removed meanwhile count from
        // the next Invoke.
        const std::vector<PersistentCall> snapshot = calls;  // a call may change the list
        for (const PersistentCall& call : snapshot) {
            if (!call.target) continue;
            if (!Runner()) {
                Engine::Debug::LogWarning("no script host runs: the call of '" + call.method + "' on " +
                                          call.target->name() + " is skipped");
                continue;
            }
            try {
                Runner()(call);
            } catch (...) {
                // Catches every exception type, so one failing call cannot stop the later calls or
                // the code handlers below.
                Engine::Debug::LogException(std::current_exception());
            }
        }
    }
    runtime_.Invoke();
}

}  // namespace Kestrune

namespace Engine {

nlohmann::json FieldCodec<Kestrune::PersistentEvent>::Write(const Kestrune::PersistentEvent& v,
                                                            WriteContext& ctx) {
    nlohmann::json out = nlohmann::json::array();
    for (const Kestrune::PersistentCall& call : v.calls) {
        // Pairs that start with a string make the JSON library build an object here, not a nested
        // array.
        nlohmann::json j{{"target", FieldDetail::WriteReference(call.target.Get(), ctx)},
                         {"method", call.method}};
        std::visit(
            [&](const auto& a) {
                using A = std::decay_t<decltype(a)>;
                // A call without an argument gets no "argument" member, so reading it back gives
                // std::monostate again.
                if constexpr (std::is_same_v<A, Ref<Object>>)
                    j["argument"] = FieldDetail::WriteReference(a.Get(), ctx);
                else if constexpr (!std::is_same_v<A, std::monostate>)
                    j["argument"] = a;
            },
            call.argument);
        out.push_back(std::move(j));
    }
    return out;
}

void FieldCodec<Kestrune::PersistentEvent>::Read(const nlohmann::json& j, Kestrune::PersistentEvent& v,
                                                 ReadContext& ctx) {
    if (!j.is_array()) throw FieldError("", std::string("expected an array, found ") + j.type_name());
    // Calls are gathered in a local list and moved into the event only at the end, so an error in
    // any entry leaves the old list intact. A bad method in the third entry is prefixed first with
    // "method", then with "2".
    std::vector<Kestrune::PersistentCall> calls;
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            calls.push_back(Kestrune::ReadCall(j[i], ctx));
        } catch (const FieldError& e) {
            throw e.Prefixed(std::to_string(i));
        }
    }
    v.calls = std::move(calls);
}

void FieldCodec<Kestrune::PersistentEvent>::Copy(const Kestrune::PersistentEvent& src,
                                                 Kestrune::PersistentEvent& dst, const RefRemap& remap) {
    dst.calls = src.calls;  // the copy keeps its own code-added handlers
    for (Kestrune::PersistentCall& call : dst.calls) {
        // Both the target and an object argument must go through the remap; otherwise the copy
        // would still refer to the source's objects.
        call.target = remap(call.target.Get());
        if (auto* object = std::get_if<Ref<Object>>(&call.argument)) *object = remap(object->Get());
    }
}

}  // namespace Engine
