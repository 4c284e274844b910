#pragma once

#include "engine/math/vector3.h"

namespace Kestrune::Algorithm {

// Quadratic and cubic Bezier points and first derivatives.
struct Bezier {
    // t clamped to 0..1.
    static Engine::Vector3 GetPoint(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2, float t);
    // t not clamped.
    static Engine::Vector3 GetFirstDerivative(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                              float t);
    // t clamped to 0..1.
    static Engine::Vector3 GetPoint(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                    Engine::Vector3 p3, float t);
    // t clamped to 0..1.
    static Engine::Vector3 GetFirstDerivative(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                              Engine::Vector3 p3, float t);
};

}  // namespace Kestrune::Algorithm
