// kes-navmesh-builder INPUT.obj OUTPUT.bin [--cell-size M] [--cell-height M] [--agent-height M]
//     [--agent-radius M] [--agent-climb M] [--agent-slope DEG] [--tile-size CELLS] [--max-layers N]
//     [--max-obstacles N]
// Builds the navigation-mesh file of the walkable surface of a triangle mesh (docs/NAVIGATION.md).
// Exit codes: 0 written, 1 refused (the reason on stderr, nothing written), 2 bad arguments.
#include <cstdio>
#include <exception>
#include <string>

#include "kestrune/characters/navmesh_builder/navmesh_builder.h"

using namespace Kestrune::Navigation;

namespace {

// The 2 is returned so that main can pass it on as its exit code.
int Usage() {
    std::fprintf(
        stderr,
        "usage: kes-navmesh-builder INPUT.obj OUTPUT.bin [--cell-size M] [--cell-height M] "
        "[--agent-height M] [--agent-radius M] [--agent-climb M] [--agent-slope DEG] [--tile-size CELLS] "
        "[--max-layers N] [--max-obstacles N]\n");
    return 2;
}

// std::stof stops at the first character that does not fit, so the count of characters used must
// equal the length: "0.3m" uses 3 of 4 and is refused. It throws when there is no number or the
// value is out of range, which also becomes false. After a false result, out may already have been
// overwritten.
bool ParseNumber(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// The same check for whole numbers: "12.5" stops at the point after 2 of 4 characters and is
// refused.
bool ParseCount(const std::string& text, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    // Options that are not given keep the defaults of this struct.
    NavMeshBuildSettings s;
    // Options come in pairs of name and value, hence the step of two.
    for (int i = 3; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[i + 1];
        // Stays false when no name matches, so an unknown option and an unreadable value end in
        // the same message.
        bool ok = false;
        if (option == "--cell-size")
            ok = ParseNumber(value, s.cellSize);
        else if (option == "--cell-height")
            ok = ParseNumber(value, s.cellHeight);
        else if (option == "--agent-height")
            ok = ParseNumber(value, s.agentHeight);
        else if (option == "--agent-radius")
            ok = ParseNumber(value, s.agentRadius);
        else if (option == "--agent-climb")
            ok = ParseNumber(value, s.agentMaxClimb);
        else if (option == "--agent-slope")
            ok = ParseNumber(value, s.agentMaxSlope);
        else if (option == "--tile-size")
            ok = ParseCount(value, s.tileSize);
        else if (option == "--max-layers")
            ok = ParseCount(value, s.maxLayers);
        else if (option == "--max-obstacles")
            ok = ParseCount(value, s.maxObstacles);
        if (!ok) {
            std::fprintf(stderr, "kes-navmesh-builder: bad option %s %s\n", option.c_str(), value.c_str());
            return Usage();
        }
    }
    try {
        // Reading and building both finish before the output path is used. If either throws, the
        // save is skipped and the reason goes to stderr.
        const NavMeshFile file = BuildNavMesh(ReadObjFile(argv[1]), s);
        SaveNavMeshFile(file, argv[2]);
        std::printf("%s: %zu layers in %d x %d tiles\n", argv[2], file.layers.size(), file.params.tilesX,
                    file.params.tilesZ);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kes-navmesh-builder: %s\n", e.what());
        return 1;
    }
}
