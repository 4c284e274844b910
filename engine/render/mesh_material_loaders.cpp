/*
 * Turns JSON documents into Mesh and Material objects. Read parses a file into a payload, and
 * Build, like the material loader's Dependencies, borrows the JSON from that payload instead of
 * copying it. Build refuses unknown members first, converts values through a Reader that carries
 * the document's address, and hands them to the object's setters; for meshes those setters enforce
 * the rules between arrays. A failure leaves Build as an exception, and the half-built object is
 * freed with its unique_ptr. The loaders have no fields, so the state of a build lives in its
 * locals and the payload.
 */
#include "engine/render/mesh_material_loaders.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"
#include "engine/content/scene_document.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace Engine {
namespace {

using nlohmann::json;

// Reads the members of one document; every fault names the document and the JSON pointer.
class Reader {
public:
    explicit Reader(const std::string& document) : document_(document) {}

    // Callers go on to use a value right after its failed test without a return of their own,
    // relying on this never coming back. The texture pointer in MaterialLoader::Build is one such
    // case.
    [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const {
        throw ContentError(document_, pointer, message);
    }
    float Number(const json& j, const std::string& pointer) const {
        if (!j.is_number()) Fail(pointer, "expected a number, found " + std::string(j.type_name()));
        const float v = j.get<float>();
        // JSON has no literal for infinity, but a number beyond the range of float, such as 1e39,
        // turns into infinity in the conversion and is refused here.
        if (!std::isfinite(v)) Fail(pointer, "expected a finite number");
        return v;
    }
    // Whole numbers written with a fraction, such as 2.0, are stored as floating point by the
    // parser and are refused too.
    int Integer(const json& j, const std::string& pointer) const {
        if (!j.is_number_integer()) Fail(pointer, "expected an integer, found " + j.dump());
        // Read in 64 bits first, so that 3000000000 is reported as out of range instead of
        // wrapping to a negative int.
        const int64_t v = j.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) Fail(pointer, "integer out of range");
        return static_cast<int>(v);
    }
    // Hands back its own argument, so a check can stand inside an expression; the reference lives
    // as long as the document it points into.
    const json& Array(const json& j, const std::string& pointer) const {
        if (!j.is_array()) Fail(pointer, "expected an array, found " + std::string(j.type_name()));
        return j;
    }
    const json& Object(const json& j, const std::string& pointer) const {
        if (!j.is_object()) Fail(pointer, "expected an object, found " + std::string(j.type_name()));
        return j;
    }
    // Checks the length before converting, so callers can index the result up to minCount without
    // a test. An element's fault carries its own position: a string as the second coordinate of
    // vertex 4 is reported at /vertices/4/1.
    std::vector<float> Numbers(const json& j, const std::string& pointer, size_t minCount,
                               size_t maxCount) const {
        Array(j, pointer);
        if (j.size() < minCount || j.size() > maxCount)
            Fail(pointer, minCount == maxCount ? "expected " + std::to_string(minCount) + " numbers"
                                               : "expected " + std::to_string(minCount) + " to " +
                                                     std::to_string(maxCount) + " numbers");
        std::vector<float> out;
        for (size_t i = 0; i < j.size(); ++i) out.push_back(Number(j[i], pointer + "/" + std::to_string(i)));
        return out;
    }
    // Converts each element of an array member with the given callable, which receives the element
    // and its pointer for error messages.
    template <class T, class F>
    std::vector<T> List(const json& doc, const char* member, F&& element) const {
        std::vector<T> out;
        // An absent member gives the same empty result as an empty array, which the mesh setters
        // accept as a channel not in use. The test must also come before doc[member], since
        // indexing a const json by a missing key is undefined.
        if (!doc.contains(member)) return out;
        const std::string pointer = std::string("/") + member;
        const json& list = Array(doc[member], pointer);
        out.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            out.push_back(element(list[i], pointer + "/" + std::to_string(i)));
        return out;
    }
    // Checks the type and int range of each index but not whether it fits the vertices or comes in
    // threes; the Mesh setters do that and their exception is translated in MeshLoader::Build.
    std::vector<int> Indices(const json& j, const std::string& pointer) const {
        Array(j, pointer);
        std::vector<int> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) out.push_back(Integer(j[i], pointer + "/" + std::to_string(i)));
        return out;
    }

private:
    const std::string& document_;
};

// Catches misspellings that would otherwise be ignored as absent optional members: "normal" fails
// at /normal. A newly supported member has to be added to the caller's list as well as read in
// Build, or documents using it are refused.
void CheckMembers(const Reader& r, const json& doc, std::initializer_list<const char*> known) {
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool found = it.key() == "kind" || it.key() == "name";
        for (const char* k : known) found = found || it.key() == k;
        if (!found) r.Fail("/" + it.key(), "unknown member");
    }
}

class MeshLoader final : public AssetLoader {
public:
    std::any Read(const AssetSource& source) const override {
        return ReadDocumentFile(source.path.string(), source.address, "mesh");
    }
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source,
                                  const AssetResolver&) const override {
        // A reference into the payload, so doc and everything taken from it by reference are valid
        // only while the payload holds its JSON.
        const json& doc = std::any_cast<const json&>(payload);
        const Reader r(source.address);
        CheckMembers(
            r, doc,
            {"vertices", "normals", "uv", "uv2", "boneWeights", "bindposes", "triangles", "submeshes"});
        // The empty pointer stands for the whole document, as there is no member to point at. An
        // empty "vertices" array passes this test.
        if (!doc.contains("vertices")) r.Fail("", "a mesh needs \"vertices\"");
        auto vec3 = [&](const json& j, const std::string& p) {
            const auto v = r.Numbers(j, p, 3, 3);
            return Vector3(v[0], v[1], v[2]);
        };
        auto vec2 = [&](const json& j, const std::string& p) {
            const auto v = r.Numbers(j, p, 2, 2);
            return Vector2(v[0], v[1]);
        };
        // One to four pairs of bone index and weight; unused slots keep the zeros of BoneWeight.
        // [3, 0.75, 7, 0.25] gives boneIndex0 = 3, weight0 = 0.75, boneIndex1 = 7, weight1 = 0.25.
        auto weight = [&](const json& j, const std::string& p) {
            const auto v = r.Numbers(j, p, 2, 8);
            if (v.size() % 2 != 0) r.Fail(p, "expected pairs of bone index and weight");
            BoneWeight w;
            int* index[] = {&w.boneIndex0, &w.boneIndex1, &w.boneIndex2, &w.boneIndex3};
            float* value[] = {&w.weight0, &w.weight1, &w.weight2, &w.weight3};
            // The bone index is read again from the JSON through Integer, so 1.5 is an error
            // rather than being truncated from the float in v.
            for (size_t k = 0; k < v.size() / 2; ++k) {
                *index[k] = r.Integer(j[k * 2], p + "/" + std::to_string(k * 2));
                *value[k] = v[k * 2 + 1];
            }
            return w;
        };
        auto matrix = [&](const json& j, const std::string& p) {
            const auto v = r.Numbers(j, p, 16, 16);
            Matrix4x4 m;
            float* rows[] = {&m.m00, &m.m01, &m.m02, &m.m03, &m.m10, &m.m11, &m.m12, &m.m13,
                             &m.m20, &m.m21, &m.m22, &m.m23, &m.m30, &m.m31, &m.m32, &m.m33};
            // Row by row: number 3 goes to m03 and number 4 to m10.
            for (size_t k = 0; k < 16; ++k) *rows[k] = v[k];
            return m;
        };
        auto mesh = std::make_unique<Mesh>();
        mesh->SetName(source.path.stem().string());
        // Names the member being applied, for the catch below. It must be updated before each
        // setter call, or a fault is reported at the wrong place.
        const char* member = "vertices";
        try {
            // Positions go in first because the other per-vertex channels and the triangles are
            // checked against the vertex count.
            mesh->SetVertices(r.List<Vector3>(doc, "vertices", vec3));
            member = "normals";
            mesh->SetNormals(r.List<Vector3>(doc, "normals", vec3));
            member = "uv";
            mesh->SetUv(r.List<Vector2>(doc, "uv", vec2));
            member = "uv2";
            mesh->SetUv2(r.List<Vector2>(doc, "uv2", vec2));
            member = "boneWeights";
            mesh->SetBoneWeights(r.List<BoneWeight>(doc, "boneWeights", weight));
            member = "bindposes";
            mesh->SetBindposes(r.List<Matrix4x4>(doc, "bindposes", matrix));
            // Both members fill the same index list, so one would overwrite the other. With
            // neither, the mesh keeps its single empty submesh.
            if (doc.contains("triangles") && doc.contains("submeshes"))
                r.Fail("/submeshes", "give \"triangles\" or \"submeshes\", not both");
            if (doc.contains("triangles")) {
                member = "triangles";
                mesh->SetTriangles(r.Indices(doc["triangles"], "/triangles"));
            } else if (doc.contains("submeshes")) {
                member = "submeshes";
                const auto lists = r.List<std::vector<int>>(
                    doc, "submeshes", [&](const json& j, const std::string& p) { return r.Indices(j, p); });
                // The submeshes must exist before their triangles are set. An empty "submeshes"
                // array asks for a count of 0, which the mesh refuses, and is reported at
                // /submeshes.
                mesh->SetSubMeshCount(static_cast<int>(lists.size()));
                for (size_t i = 0; i < lists.size(); ++i)
                    mesh->SetSubMeshTriangles(static_cast<int>(i), lists[i]);
            }
        } catch (const std::invalid_argument& e) {  // a channel that does not fit the vertices
            // With 4 vertices and 3 normals, SetNormals throws and the error points at /normals.
            r.Fail(std::string("/") + member, e.what());
        }
        // The setters leave the bounds alone, so they are computed here once the positions are in
        // place.
        mesh->RecalculateBounds();
        return mesh;
    }
};

class MaterialLoader final : public AssetLoader {
public:
    std::any Read(const AssetSource& source) const override {
        return ReadDocumentFile(source.path.string(), source.address, "material");
    }
    // Lists the texture addresses a material refers to. Null and malformed entries are skipped
    // silently here, because Build applies the same shape test and reports the malformed ones with
    // their pointer. An address used by two slots appears twice.
    std::vector<std::string> Dependencies(const std::any& payload) const override {
        std::vector<std::string> out;
        const json& doc = std::any_cast<const json&>(payload);
        if (auto it = doc.find("textures"); it != doc.end() && it->is_object())
            for (const auto& texture : *it)
                if (texture.is_object() && texture.size() == 1 && texture.contains("asset") &&
                    texture["asset"].is_string())
                    out.push_back(texture["asset"].get<std::string>());
        return out;
    }
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source,
                                  const AssetResolver& assets) const override {
        const json& doc = std::any_cast<const json&>(payload);
        const Reader r(source.address);
        CheckMembers(
            r, doc,
            {"shader", "passCount", "renderQueue", "textures", "colors", "vectors", "floats", "keywords"});
        if (!doc.contains("shader") || !doc["shader"].is_string())
            r.Fail("/shader", "a material needs a \"shader\" name");
        // Settled before the Material is made, since its constructor takes the pass count.
        int passes = 1;
        if (doc.contains("passCount")) {
            passes = r.Integer(doc["passCount"], "/passCount");
            if (passes < 1) r.Fail("/passCount", "expected at least 1");
        }
        auto material = std::make_unique<Material>(doc["shader"].get<std::string>(), passes);
        material->SetName(source.path.stem().string());
        // Assigned only when given, so otherwise the material keeps the queue it was constructed
        // with.
        if (doc.contains("renderQueue"))
            material->renderQueue = r.Integer(doc["renderQueue"], "/renderQueue");
        // Calls set with the name, value and pointer of every entry of an object member. An absent
        // member does nothing, while one of another type is an error.
        auto each = [&](const char* member, auto&& set) {
            if (!doc.contains(member)) return;
            const std::string pointer = std::string("/") + member;
            for (const auto& [name, value] : r.Object(doc[member], pointer).items())
                set(name, value, pointer + "/" + name);
        };
        each("textures", [&](const std::string& name, const json& v, const std::string& p) {
            // An explicit null sets the slot to no texture, unlike leaving the slot out, which
            // makes no call for it.
            if (v.is_null()) return material->SetTexture(name, nullptr);
            if (!v.is_object() || v.size() != 1 || !v.contains("asset") || !v["asset"].is_string())
                r.Fail(p, "expected null or {\"asset\": address}");
            // The cast gives null both when nothing was found and when the asset is not a Texture,
            // so the two cases share one message.
            auto* texture = dynamic_cast<Texture*>(assets.FindAsset(v["asset"].get<std::string>()));
            if (!texture) r.Fail(p, "texture \"" + v["asset"].get<std::string>() + "\" is not available");
            material->SetTexture(name, texture);
        });
        each("colors", [&](const std::string& name, const json& v, const std::string& p) {
            const auto c = r.Numbers(v, p, 4, 4);
            material->SetColor(name, Color(c[0], c[1], c[2], c[3]));
        });
        each("vectors", [&](const std::string& name, const json& v, const std::string& p) {
            const auto c = r.Numbers(v, p, 4, 4);
            material->SetVector(name, Vector4(c[0], c[1], c[2], c[3]));
        });
        each("floats", [&](const std::string& name, const json& v, const std::string& p) {
            material->SetFloat(name, r.Number(v, p));
        });
        if (doc.contains("keywords")) {
            const json& list = r.Array(doc["keywords"], "/keywords");
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i].is_string()) r.Fail("/keywords/" + std::to_string(i), "expected a string");
                material->EnableKeyword(list[i].get<std::string>());
            }
        }
        return material;
    }
};

}  // namespace

void RegisterMeshAndMaterialLoaders(AssetLoaderRegistry& loaders) {
    // Each kind is tested separately, so a loader already registered for one is kept and the other
    // is still added. One instance can serve every asset of its kind because the loaders hold no
    // state.
    if (!loaders.Find("mesh")) loaders.Register("mesh", std::make_shared<MeshLoader>(), {".mesh"});
    if (!loaders.Find("material"))
        loaders.Register("material", std::make_shared<MaterialLoader>(), {".material"});
}

}  // namespace Engine
