// Feeds arbitrary bytes to the navigation-mesh file loader as the module loads a file: parse and
// validate, build the tile cache and the mesh, then query the result. The checksum is made to
// match first, so the fuzzer reaches the checks behind it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kestrune/characters/navigation_module/navmesh_state.h"
#include "kestrune/characters/navmesh_file/crc32.h"
#include "kestrune/characters/navmesh_file/navmesh_file.h"

using namespace Kestrune::Navigation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 4) {
        const uint32_t crc = Crc32(std::span<const uint8_t>(bytes.data(), bytes.size() - 4));
        std::memcpy(bytes.data() + bytes.size() - 4, &crc, 4);
    }
    try {
        const NavMeshFile file = ReadNavMeshFile(bytes);
        std::unique_ptr<NavMeshState> state = NavMeshState::Build(file);
        const NavMeshParams& p = file.params;
        const float centre[3] = {p.origin[0] + p.tilesX * p.tileSize * p.cellSize * 0.5f, p.origin[1],
                                 p.origin[2] + p.tilesZ * p.tileSize * p.cellSize * 0.5f};
        dtPolyRef ref = 0;
        float nearest[3];
        state->query().findNearestPoly(centre, NavMeshState::kQueryExtents, &state->filter(), &ref, nearest);
        if (ref) {
            const float far[3] = {centre[0] + 50, centre[1], centre[2] + 50};
            float t = 0, normal[3];
            dtPolyRef visited[64];
            int count = 0;
            state->query().raycast(ref, nearest, far, &state->filter(), &t, normal, visited, &count, 64);
        }
    } catch (const NavMeshFileError&) {
    }
    return 0;
}
