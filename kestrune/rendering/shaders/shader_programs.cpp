/*
 * Computes the blur, bloom and channel-mix shaders on the CPU, one destination row at a time.
 * RegisterShaderPrograms gives the render device a lambda for each shader; at a blit it gathers
 * the parameters from the material, then the shader globals, then a default, and calls the pass
 * function. Passes sample through Bilinear, except the blur, which goes through FourTap and its
 * precomputed Taps. Both ways place the centre of texel i at i + 0.5, so they agree on where a
 * pixel reads.
 */
#include "kestrune/rendering/shaders/shader_programs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/blit_program.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace Kestrune::Rendering {
namespace {

using Engine::RenderTexture;
using Engine::TextureWrapMode;
using Engine::Vector4;

// Bilinear reads of one texture with its wrap mode, without per-read branching on the filter.
struct Bilinear {
    // Held by reference, so a reader must not outlive its texture; size and wrap mode are copied
    // once at construction.
    const RenderTexture& t;
    int w, h;
    bool repeat;
    explicit Bilinear(const RenderTexture& texture)
        : t(texture),
          w(texture.width()),
          h(texture.height()),
          repeat(texture.wrapMode == TextureWrapMode::Repeat) {}

    // Needs a size of at least 1. For size 4, Repeat turns 5 into 1, and -1 into 3: % keeps the
    // sign of the dividend, so a negative remainder is moved up by one size. Any other wrap mode
    // clamps, giving 0 for -1 and 3 for 5.
    int Wrap(int i, int size) const {
        if (!repeat) return i < 0 ? 0 : (i >= size ? size - 1 : i);
        const int m = i % size;
        return m < 0 ? m + size : m;
    }
    // At texel coordinates (fx, fy) = uv * size - 0.5.
    Vector4 At(float fx, float fy) const {
        // floor rather than a plain cast, so that coordinates below zero round down: -0.25 gives
        // texel -1 with weight 0.75, where a cast would give texel 0 and a negative weight.
        const float x0f = std::floor(fx), y0f = std::floor(fy);
        const float tx = fx - x0f, ty = fy - y0f;
        const int xi = static_cast<int>(x0f), yi = static_cast<int>(y0f);
        const int x0 = Wrap(xi, w), x1 = Wrap(xi + 1, w), y0 = Wrap(yi, h), y1 = Wrap(yi + 1, h);
        const Vector4* r0 = t.row(y0);
        const Vector4* r1 = t.row(y1);
        // The four weights sum to 1. With tx = 0.25 and ty = 0.5 they are 0.375, 0.125, 0.375 and
        // 0.125.
        const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
        const Vector4 a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
        return {a.x * w00 + b.x * w10 + c.x * w01 + d.x * w11, a.y * w00 + b.y * w10 + c.y * w01 + d.y * w11,
                a.z * w00 + b.z * w10 + c.z * w01 + d.z * w11, a.w * w00 + b.w * w10 + c.w * w01 + d.w * w11};
    }
    // The half texel moves from edge-based to centre-based coordinates: at width 4, u = 0.125
    // becomes 0, exactly the first texel.
    Vector4 Uv(float u, float v) const { return At(u * w - 0.5f, v * h - 0.5f); }
};

Vector4 Add(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Vector4 Scale(Vector4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}

// One axis of a bilinear read: the two texels and the weight of the second.
struct Tap {
    int i0, i1;
    float t;
};

// Follows the same floor and wrap rules as Bilinear, for one axis, so the result can be reused
// along a row or column. At size 4, f = 3.25 gives texels 3 and 3 when clamped but 3 and 0 when
// repeating, with weight 0.25 either way.
Tap TapAt(float f, int size, bool repeat) {
    const float f0 = std::floor(f);
    const int i = static_cast<int>(f0);
    auto wrap = [&](int k) {
        if (!repeat) return k < 0 ? 0 : (k >= size ? size - 1 : k);
        const int m = k % size;
        return m < 0 ? m + size : m;
    };
    return {wrap(i), wrap(i + 1), f - f0};
}

// The bilinear read of rows r0/r1 (vertical weight ty) at the columns of `c`.
inline void Accumulate(float* sum, const Vector4* r0, const Vector4* r1, float ty, const Tap& c) {
    const float w00 = (1 - c.t) * (1 - ty), w10 = c.t * (1 - ty), w01 = (1 - c.t) * ty, w11 = c.t * ty;
    // The channels are read as an array starting at x, which relies on Vector4 holding x, y, z and
    // w side by side as floats.
    const float* a = &r0[c.i0].x;
    const float* b = &r0[c.i1].x;
    const float* d = &r1[c.i0].x;
    const float* e = &r1[c.i1].x;
    // Adds to `sum` without clearing it, so the caller starts from zero and divides at the end.
    for (int k = 0; k < 4; ++k) sum[k] += a[k] * w00 + b[k] * w10 + d[k] * w01 + e[k] * w11;
}

// Mean of the four diagonal reads at `offset` source texels around each destination centre. The
// column taps are the same for every row, so they are computed once per blit (into memory the
// calling thread keeps), the row taps once per row.
void FourTap(const RenderTexture& source, RenderTexture& dest, float offset) {
    const int sw = source.width(), sh = source.height(), dw = dest.width();
    const bool repeat = source.wrapMode == TextureWrapMode::Repeat;
    // Source texels per destination pixel. From width 8 to 4, sx is 2 and pixel 0 is centred at
    // 0.5 * 2 - 0.5 = 0.5; an offset of 1 then reads at 1.5 and -0.5.
    const float sx = static_cast<float>(sw) / dw;
    const float sy = static_cast<float>(sh) / dest.height();
    thread_local std::vector<Tap> columns;
    // The buffer only grows. After a wider blit its tail holds old taps, so just the first 2 * dw
    // entries count.
    if (columns.size() < static_cast<size_t>(2 * dw)) columns.resize(2 * dw);
    for (int x = 0; x < dw; ++x) {
        const float fx = (x + 0.5f) * sx - 0.5f;
        // Each pixel owns two neighbouring entries: the even one lies at plus offset, the odd one
        // at minus offset.
        columns[2 * x] = TapAt(fx + offset, sw, repeat);
        columns[2 * x + 1] = TapAt(fx - offset, sw, repeat);
    }
    // Rows may run on other threads, where the name `columns` would mean that thread's own,
    // possibly empty, vector. The pointer keeps them on the calling thread's taps, and the vector
    // must not be resized until the rows are done.
    const Tap* cols = columns.data();
    Engine::ForEachRowOf(dest, [&](int y) {
        const float fy = (y + 0.5f) * sy - 0.5f;
        const Tap up = TapAt(fy + offset, sh, repeat), down = TapAt(fy - offset, sh, repeat);
        const Vector4 *u0 = source.row(up.i0), *u1 = source.row(up.i1);
        const Vector4 *d0 = source.row(down.i0), *d1 = source.row(down.i1);
        Vector4* out = dest.row(y);
        for (int x = 0; x < dw; ++x) {
            float sum[4] = {0, 0, 0, 0};
            const Tap& right = cols[2 * x];
            const Tap& left = cols[2 * x + 1];
            Accumulate(sum, u0, u1, up.t, right);
            Accumulate(sum, u0, u1, up.t, left);
            Accumulate(sum, d0, d1, down.t, right);
            Accumulate(sum, d0, d1, down.t, left);
            // Each of the four reads has weights summing to 1, so a quarter of the total keeps an
            // even colour unchanged.
            out[x] = {sum[0] * 0.25f, sum[1] * 0.25f, sum[2] * 0.25f, sum[3] * 0.25f};
        }
    });
}

// The test is for presence, not for the value, so a 0 set on the material still wins over the
// global.
float Number(const Engine::Material* m, int id, float fallback) {
    if (m)
        if (auto v = m->GetFloat(id)) return *v;
    if (auto v = Engine::Shader::GetGlobalFloat(id)) return *v;
    return fallback;
}

Vector4 VectorOf(const Engine::Material* m, int id, Vector4 fallback) {
    if (m)
        if (auto v = m->GetVector(id)) return *v;
    if (auto v = Engine::Shader::GetGlobalVector(id)) return *v;
    return fallback;
}

// A material texture that is not a RenderTexture is passed over in favour of the global one; null
// when neither fits.
const RenderTexture* TextureOf(const Engine::Material* m, int id) {
    if (m)
        if (auto* t = dynamic_cast<const RenderTexture*>(m->GetTexture(id))) return t;
    return dynamic_cast<const RenderTexture*>(Engine::Shader::GetGlobalTexture(id));
}

float ToSrgb(float c) {
    // The negated comparison also catches NaN, and keeps negative numbers away from pow, which
    // would return NaN for them.
    if (!(c > 0.0f)) return 0.0f;
    // Linear near black, a power curve above: 0.5 becomes about 0.735. Values over 1 are not
    // clamped.
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

void KawaseBlurPass(const RenderTexture& source, RenderTexture& dest, float offset) {
    FourTap(source, dest, offset);
}

void MobileBloomPass(const RenderTexture& source, RenderTexture& dest, int pass, const BloomInputs& in) {
    // The blur needs neither the bilinear reader nor the inverse sizes, so it leaves before they
    // are set up.
    if (pass == 1) {
        FourTap(source, dest, in.blurAmount);
        return;
    }
    const Bilinear src(source);
    const float iw = 1.0f / dest.width(), ih = 1.0f / dest.height();
    if (pass == 0) {
        Engine::ForEachRowOf(dest, [&](int y) {
            Vector4* out = dest.row(y);
            for (int x = 0; x < dest.width(); ++x) {
                const Vector4 c = src.Uv((x + 0.5f) * iw, (y + 0.5f) * ih);
                // The threshold is taken from each channel separately: (0.9, 0.5, 0.2) with 0.6
                // leaves (0.3, 0, 0), which can shift the hue. Alpha passes through.
                out[x] = {std::max(c.x - in.bloomThreshold, 0.0f), std::max(c.y - in.bloomThreshold, 0.0f),
                          std::max(c.z - in.bloomThreshold, 0.0f), c.w};
            }
        });
        return;
    }
    // Pass 2 (and any other): the composite.
    const Bilinear* bloom = nullptr;
    // Bilinear needs a texture to refer to even when none is given. `source` fills that place, and
    // the pointer the loop tests stays null, so this reader is not used then.
    Bilinear bloomReader(in.blurTex ? *in.blurTex : source);
    if (in.blurTex) bloom = &bloomReader;
    Bilinear bumpReader(in.bumpMask ? *in.bumpMask : source);
    const Bilinear* bump = in.bumpMask ? &bumpReader : nullptr;
    Engine::ForEachRowOf(dest, [&](int y) {
        Vector4* out = dest.row(y);
        for (int x = 0; x < dest.width(); ++x) {
            float u = (x + 0.5f) * iw, v = (y + 0.5f) * ih;
            if (bump) {
                const Vector4 n = bump->Uv(u, v);
                // Maps a mask value from 0..1 to -1..1: 0.5 means no shift, and 1 at intensity 1
                // moves the read by 0.02, a fiftieth of the image.
                u += (n.x * 2 - 1) * 0.02f * in.uvOffsetIntensity;
                v += (n.y * 2 - 1) * 0.02f * in.uvOffsetIntensity;
            }
            const Vector4 o = src.Uv(u, v);
            // Bloom is read at the unshifted pixel centre, so the mask bends only the original
            // image.
            const Vector4 b = bloom ? bloom->Uv((x + 0.5f) * iw, (y + 0.5f) * ih) : Vector4();
            out[x] = {o.x * in.origBlend + b.x * in.bloomAmount + in.bloomAdd,
                      o.y * in.origBlend + b.y * in.bloomAmount + in.bloomAdd,
                      o.z * in.origBlend + b.z * in.bloomAmount + in.bloomAdd, o.w};
        }
    });
}

void ChannelMixPass(const RenderTexture& source, RenderTexture& dest, Vector4 red, Vector4 green,
                    Vector4 blue, bool linearToSrgb) {
    // At equal sizes a bilinear read at the pixel centre falls wholly on one texel, so reading it
    // directly gives the same colour for less work.
    const bool sameSize = source.width() == dest.width() && source.height() == dest.height();
    const Bilinear src(source);
    const float iw = 1.0f / dest.width(), ih = 1.0f / dest.height();
    Engine::ForEachRowOf(dest, [&](int y) {
        Vector4* out = dest.row(y);
        for (int x = 0; x < dest.width(); ++x) {
            const Vector4 c = sameSize ? source.row(y)[x] : src.Uv((x + 0.5f) * iw, (y + 0.5f) * ih);
            // Each mix vector holds the weights of one output channel: red = (0, 1, 0) puts the
            // source green into the output red. Its w is not used.
            Vector4 m{red.x * c.x + red.y * c.y + red.z * c.z, green.x * c.x + green.y * c.y + green.z * c.z,
                      blue.x * c.x + blue.y * c.y + blue.z * c.z, c.w};
            // Encoding comes after mixing, so the weights act on the source values as read.
            if (linearToSrgb) m = {ToSrgb(m.x), ToSrgb(m.y), ToSrgb(m.z), m.w};
            out[x] = m;
        }
    });
}

void RegisterShaderPrograms() {
    // Being static, the ids are looked up once and the lambdas below can use them without
    // captures, even after this function has returned.
    static const int offset = Engine::Shader::PropertyToID("_offset");
    static const int blurAmount = Engine::Shader::PropertyToID("_BlurAmount");
    static const int bloomAmount = Engine::Shader::PropertyToID("_BloomAmount");
    static const int bloomThreshold = Engine::Shader::PropertyToID("_BloomThreshold");
    static const int bloomAdd = Engine::Shader::PropertyToID("_BloomAdd");
    static const int origBlend = Engine::Shader::PropertyToID("_OrigBlend");
    static const int uvOffset = Engine::Shader::PropertyToID("_UVOffsetIntensity");
    static const int blurTex = Engine::Shader::PropertyToID("_BlurTex");
    static const int bumpMask = Engine::Shader::PropertyToID("_BumpMask");
    static const int mixRed = Engine::Shader::PropertyToID("_ChannelMixerRed");
    static const int mixGreen = Engine::Shader::PropertyToID("_ChannelMixerGreen");
    static const int mixBlue = Engine::Shader::PropertyToID("_ChannelMixerBlue");

    // With no offset set, the four reads coincide and the blit is a plain bilinear resize.
    Engine::BlitPrograms::Register(kKawaseBlurShader, [](const Engine::BlitArgs& a) {
        KawaseBlurPass(a.source, a.dest, Number(a.material, offset, 0.0f));
    });
    Engine::BlitPrograms::Register(kMobileBloomShader, [](const Engine::BlitArgs& a) {
        BloomInputs in;
        in.blurAmount = Number(a.material, blurAmount, 1);
        in.bloomAmount = Number(a.material, bloomAmount, 1);
        in.bloomThreshold = Number(a.material, bloomThreshold, 0);
        in.bloomAdd = Number(a.material, bloomAdd, 0);
        in.origBlend = Number(a.material, origBlend, 1);
        in.uvOffsetIntensity = Number(a.material, uvOffset, 1);
        in.blurTex = TextureOf(a.material, blurTex);
        in.bumpMask = TextureOf(a.material, bumpMask);
        MobileBloomPass(a.source, a.dest, a.pass, in);
    });
    Engine::BlitPrograms::Register(kChannelMixerShader, [](const Engine::BlitArgs& a) {
        // The fallbacks are the unit vectors, so a material without mixer values passes the colour
        // through.
        ChannelMixPass(a.source, a.dest, VectorOf(a.material, mixRed, {1, 0, 0, 0}),
                       VectorOf(a.material, mixGreen, {0, 1, 0, 0}),
                       VectorOf(a.material, mixBlue, {0, 0, 1, 0}),
                       a.material->IsKeywordEnabled("_LINEAR_TO_SRGB_CONVERSION"));
    });
}

}  // namespace Kestrune::Rendering
