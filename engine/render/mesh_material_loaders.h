#pragma once
// The content kinds of meshes and materials: "mesh" (".mesh") and "material" (".material") documents.
//   {"kind": "mesh", "vertices": [[x, y, z], ...], "normals": [...], "uv": [[u, v], ...], "uv2": [...],
//    "boneWeights": [[bone, weight, ...up to four pairs], ...], "bindposes": [[16 numbers, row by row], ...],
//    "triangles": [i, ...] or "submeshes": [[i, ...], ...]}
//   {"kind": "material", "shader": "name", "passCount": 1, "renderQueue": 2000,
//    "textures": {"_MainTex": {"asset": "address"}}, "colors": {"_Color": [r, g, b, a]},
//    "vectors": {"_V": [x, y, z, w]}, "floats": {"_F": 1}, "keywords": ["_K"]}
// Every member but "vertices" (mesh) and "shader" (material) is optional. The asset is named after
// its file. Values of the wrong shape are content errors naming the document and JSON pointer.
namespace Engine {

class AssetLoaderRegistry;

// Idempotent.
void RegisterMeshAndMaterialLoaders(AssetLoaderRegistry& loaders);

}  // namespace Engine
