#pragma once
// Two-dimensional gradient (Perlin) noise with values in 0..1: smooth, equal to 0.5 at integer
// lattice points, repeating every 256 units.
namespace Engine::Noise {

float Perlin(float x, float y);

}  // namespace Engine::Noise
