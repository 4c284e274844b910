#pragma once
// The development data tables the model loader builds NPC models from inside the editor, and
// their readers. Every table is little-endian and starts with a 32-bit record count (below 1: no
// records). A count or length that runs past the end of the bytes, and a repeated key where the
// table forbids one, throw ModelTableError naming the table and the byte offset.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace Kestrune::Character {

struct ModelTableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ModelInfo {
    int32_t model = 0;
    uint8_t material = 0;
};

struct AppearanceData {
    uint8_t avatar = 0;
    float scale = 0;
    double height = 0;
    double radius = 0;
    uint8_t lockTargetBone = 0;
    ModelInfo combineModel;
    std::array<ModelInfo, 3> partModels{};
    int32_t faceExpression = 0;
    uint8_t flag = 0;
    std::array<Engine::Color, 11> colors{};
    uint16_t characterSound = 0;
};

struct AccessoryData {
    uint16_t modelId = 0;
    uint8_t textureId = 0;
};

struct NpcData {
    std::string name;
    AppearanceData appearance;
    uint16_t weaponKind = 0;
    std::array<AccessoryData, 2> accessoryDatas{};
};

struct MachineData {
    uint16_t id = 0;
    uint32_t nameNo = 0;
    uint16_t assetKey = 0;
};

struct WeaponPointData {
    uint8_t avatar = 0;
    uint16_t kind = 0;
    uint8_t point = 0;
};

struct NpcCombime {
    uint8_t avatar = 0;
    uint8_t part = 0;
    uint16_t partialModelId = 0;
};

using WeaponPointTable = std::map<uint8_t, std::map<uint16_t, WeaponPointData>>;
using NpcCombineTable = std::map<uint8_t, std::map<uint8_t, std::vector<uint16_t>>>;

namespace ModelTables {

inline constexpr const char* kAppearancePath = "Assets/ResourcesBinary/Data/NpcAppearanceData_C.dat";
inline constexpr const char* kNpcPath = "Assets/ResourcesBinary/Data/NpcData_C.dat";
inline constexpr const char* kMachinePath = "Assets/ResourcesBinary/Data/MachineData_C.dat";
inline constexpr const char* kWeaponPointPath = "Assets/ResourcesBinary/Data/WeaponPointData_C.dat";
inline constexpr const char* kNpcCombinePath = "Assets/Kestrune/Character/EditorData/NpcCombine_C.dat";
// The combine table's reader counts with 16 bits: larger counts are refused.
inline constexpr int32_t kMaxNpcCombineRecords = 65535;

// The first record of a repeated id wins.
std::map<uint16_t, AppearanceData> ReadAppearances(std::span<const uint8_t> bytes);
// A record whose appearance is absent logs the error and keeps an empty appearance; the first
// record of a repeated id wins.
std::map<uint16_t, NpcData> ReadNpcs(std::span<const uint8_t> bytes,
                                     const std::map<uint16_t, AppearanceData>& appearances);
std::map<uint16_t, MachineData> ReadMachines(std::span<const uint8_t> bytes);
WeaponPointTable ReadWeaponPoints(std::span<const uint8_t> bytes);
// A repeated (avatar, part, id) logs a warning and is dropped; every list ascending.
NpcCombineTable ReadNpcCombines(std::span<const uint8_t> bytes);

}  // namespace ModelTables

}  // namespace Kestrune::Character
