/*
 * Turns an authored controller definition, which refers to states and parameters by name, into
 * index and hash tables an animator can use without comparing strings. Compile validates the whole
 * definition into local tables and publishes them only at the end; ParameterIndex then searches
 * the published hashes. AnimatorStringToHash is the one hash used for building and lookup, so both
 * sides agree. Compiled layers, states and parameters keep the order of the definition, which lets
 * one index address both forms.
 */
#include "engine/animation/animator_controller.h"

#include <array>
#include <stdexcept>

namespace Engine {
namespace {

// Entry i is the CRC of the single byte i, worked out bit by bit with the reflected CRC-32
// polynomial. Being constexpr, the table is built at compile time.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

int AnimatorStringToHash(std::string_view text) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : text) c = kCrcTable[(c ^ ch) & 0xFF] ^ (c >> 8);
    // The final inversion is part of CRC-32. Hashes with the top bit set come out negative, so a
    // negative hash is a normal value and not an error.
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

// A match is unique because Compile refuses equal hashes. The hashes follow the order of
// parameters, so the position is the parameter's index.
int AnimatorController::ParameterIndex(int nameHash) const {
    for (size_t i = 0; i < parameterHashes_.size(); ++i)
        if (parameterHashes_[i] == nameHash) return static_cast<int>(i);
    return -1;
}

void AnimatorController::Compile() {
    // Cleared first, so a throw anywhere below leaves the controller marked as not compiled, and
    // Animator::controller() then returns null for it.
    compiled_ = false;
    std::vector<int> hashes;
    for (const auto& p : parameters) {
        if (p.name.empty()) throw std::invalid_argument("a parameter has no name");
        const int h = AnimatorStringToHash(p.name);
        // Compares hashes, so two different names that happen to collide are refused as well;
        // lookup by hash could not tell them apart.
        for (int other : hashes)
            if (other == h) throw std::invalid_argument("parameter \"" + p.name + "\" is declared twice");
        hashes.push_back(h);
    }
    auto paramIndex = [&](const std::string& name) {
        const int h = AnimatorStringToHash(name);
        for (size_t i = 0; i < hashes.size(); ++i)
            if (hashes[i] == h) return static_cast<int>(i);
        throw std::invalid_argument("unknown parameter \"" + name + "\"");
    };

    std::vector<Layer> layersOut;
    for (const auto& layer : layers) {
        Layer out;
        auto stateIndex = [&](const std::string& name, const char* what) {
            for (size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == name) return static_cast<int>(i);
            throw std::invalid_argument("layer \"" + layer.name + "\": unknown " + what + " \"" + name +
                                        "\"");
        };
        auto transitions = [&](const std::vector<AnimatorStateTransition>& list) {
            std::vector<Transition> result;
            for (const auto& t : list) {
                Transition c{stateIndex(t.destination, "destination state"),
                             t.duration,
                             t.hasExitTime,
                             t.exitTime,
                             {}};
                for (const auto& cond : t.conditions) {
                    const int p = paramIndex(cond.parameter);
                    const auto type = parameters[static_cast<size_t>(p)].type;
                    const bool flag =
                        cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
                    const bool isFlag = type == AnimatorControllerParameterType::Bool ||
                                        type == AnimatorControllerParameterType::Trigger;
                    const bool compare = cond.mode == AnimatorConditionMode::Greater ||
                                         cond.mode == AnimatorConditionMode::Less;
                    // If and IfNot need a bool or trigger, Greater and Less a float or int, Equals
                    // and NotEqual an int. Equals on a float passes the first test, as neither
                    // side is a flag, and is refused by the last. ConditionsHold relies on this
                    // and checks no kinds itself.
                    if (flag != isFlag ||
                        (compare && !(type == AnimatorControllerParameterType::Float ||
                                      type == AnimatorControllerParameterType::Int)) ||
                        (!flag && !compare && type != AnimatorControllerParameterType::Int))
                        throw std::invalid_argument("condition on \"" + cond.parameter +
                                                    "\" does not fit its kind");
                    c.conditions.push_back({p, cond.mode, cond.threshold});
                }
                result.push_back(std::move(c));
            }
            return result;
        };
        // Animator::Rebind puts every layer into a default state, so a layer must have at least
        // one.
        if (layer.states.empty()) throw std::invalid_argument("layer \"" + layer.name + "\" has no state");
        for (size_t i = 0; i < layer.states.size(); ++i) {
            const auto& s = layer.states[i];
            for (size_t j = 0; j < i; ++j)
                if (layer.states[j].name == s.name)
                    throw std::invalid_argument("layer \"" + layer.name + "\": state \"" + s.name +
                                                "\" is declared twice");
            // Pushed in definition order, so index i means the same state here and in
            // layer.states; Animator::StateDef depends on that.
            out.states.push_back({AnimatorStringToHash(s.name),
                                  AnimatorStringToHash(layer.name + "." + s.name),
                                  AnimatorStringToHash(s.tag),
                                  {}});
        }
        for (size_t i = 0; i < layer.states.size(); ++i)
            out.states[i].transitions = transitions(layer.states[i].transitions);
        out.anyState = transitions(layer.anyStateTransitions);
        out.defaultState = layer.defaultState.empty() ? 0 : stateIndex(layer.defaultState, "default state");
        layersOut.push_back(std::move(out));
    }
    // Unlike other names, a root motion parameter that is missing or not a float is no error: the
    // index stays -1 and Animator::Step produces no root motion.
    int rootMotion = -1;
    if (!rootMotionParameter.empty()) {
        const int h = AnimatorStringToHash(rootMotionParameter);
        for (size_t i = 0; i < hashes.size(); ++i)
            if (hashes[i] == h && parameters[i].type == AnimatorControllerParameterType::Float)
                rootMotion = static_cast<int>(i);
    }
    // Reached only when everything resolved, so the published tables always come from one complete
    // compile.
    parameterHashes_ = std::move(hashes);
    compiledLayers_ = std::move(layersOut);
    rootMotionIndex_ = rootMotion;
    compiled_ = true;
}

}  // namespace Engine
