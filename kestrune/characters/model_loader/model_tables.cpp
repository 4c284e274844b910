/*
 * Decodes the five binary tables into maps, each through its own function and a bounds-checked
 * Reader that moves one offset forward. A function first asks Count whether the promised records
 * can fit, then reads the fields strictly in file order, so a field read too early, too late or
 * not at all shifts everything behind it. NPCs take a copy of their appearance, which is why
 * ReadAppearances has to run before ReadNpcs. A ModelTableError leaves the function before its map
 * is returned, so the caller gets a complete table or none.
 */
#include "kestrune/characters/model_loader/model_tables.h"

#include <algorithm>
#include <cstring>

#include "engine/log/debug.h"
#include "engine/text/format.h"
#include "engine/text/utf.h"

namespace Kestrune::Character::ModelTables {
namespace {

// Bounds-checked little-endian reads over one table's bytes.
class Reader {
public:
    Reader(std::span<const uint8_t> bytes, const char* table) : bytes_(bytes), table_(table) {}

    template <class T>
    T Read() {
        // The check comes before the first byte is copied, so a failed read leaves the offset at
        // the start of the value and the error names that position. Copying byte by byte also
        // means the value need not be aligned in the table.
        Need(sizeof(T));
        T value{};
        for (size_t i = 0; i < sizeof(T); ++i)
            reinterpret_cast<uint8_t*>(&value)[i] = bytes_[offset_ + i];  // the host is little-endian
        offset_ += sizeof(T);
        return value;
    }
    float ReadFloat() {
        const uint32_t bits = Read<uint32_t>();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Returns a view into the caller's bytes, not a copy, so it is valid only as long as they are.
    std::span<const uint8_t> Take(size_t n) {
        Need(n);
        auto out = bytes_.subspan(offset_, n);
        offset_ += n;
        return out;
    }
    void Skip(size_t n) { Take(n); }
    // The record count; none below 1. A count whose smallest records cannot fit is refused.
    int32_t Count(size_t smallestRecord) {
        const int32_t count = Read<int32_t>();
        if (count < 1) return 0;
        // The product is taken in 64 bits so that a huge count cannot wrap and pass. With 8-byte
        // records and 20 bytes left, a count of 2 needs 16 and passes, while 3 needs 24 and fails
        // before any record is read.
        if (static_cast<uint64_t>(count) * smallestRecord > bytes_.size() - offset_)
            Fail("a count of " + std::to_string(count) + " runs past the end");
        return count;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw ModelTableError(std::string(table_) + ": " + what + " at byte " + std::to_string(offset_));
    }

private:
    void Need(size_t n) const {
        // The offset never passes the size, so the subtraction cannot wrap. Writing it as offset_
        // + n > size could overflow for a large n.
        if (n > bytes_.size() - offset_) Fail("the data ends early");
    }
    std::span<const uint8_t> bytes_;
    const char* table_;
    size_t offset_ = 0;
};

// The sum follows the record's fields in order, the 2-byte id first, and comes to 159 bytes. It
// has to change together with ReadAppearance.
constexpr size_t kAppearanceRecord = 2 + 1 + 2 + 2 + 2 + 1 + 3 + 9 + 2 + 1 + 11 * 12 + 2;
// Everything but the variable name: 19 bytes of id, name length, skipped and kept fields up to the
// accessories, then 34 skipped bytes. An NPC with an empty name is exactly this long.
constexpr size_t kNpcRecordWithoutName = 53;

// Reads what follows the id, which the caller has already taken.
AppearanceData ReadAppearance(Reader& r) {
    AppearanceData a;
    a.avatar = r.Read<uint8_t>();
    // Stored as fixed point: a raw 10000 becomes a scale of 1.0, and below a raw 180 becomes a
    // height of 1.8.
    a.scale = static_cast<float>(r.Read<uint16_t>() * 0.0001);
    a.height = r.Read<uint16_t>() * 0.01;
    a.radius = r.Read<uint16_t>() * 0.01;
    a.lockTargetBone = r.Read<uint8_t>();
    a.combineModel.model = r.Read<uint16_t>();
    a.combineModel.material = r.Read<uint8_t>();
    for (ModelInfo& part : a.partModels) {
        part.model = r.Read<uint16_t>();
        part.material = r.Read<uint8_t>();
    }
    a.faceExpression = r.Read<uint16_t>();
    a.flag = r.Read<uint8_t>();
    for (Engine::Color& c : a.colors) {
        c.r = r.ReadFloat();
        c.g = r.ReadFloat();
        c.b = r.ReadFloat();
        // The table holds three floats per color and no alpha, so every color is made opaque.
        c.a = 1.0f;
    }
    a.characterSound = r.Read<uint16_t>();
    return a;
}

std::string Utf16ToUtf8(std::span<const uint8_t> bytes) {
    std::u16string units;
    // Units are joined low byte first. An odd trailing byte is ignored, so 5 bytes give 2 units.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return Engine::Strings::Utf16ToUtf8(units);
}

}  // namespace

std::map<uint16_t, AppearanceData> ReadAppearances(std::span<const uint8_t> bytes) {
    Reader r(bytes, "NpcAppearanceData_C.dat");
    std::map<uint16_t, AppearanceData> out;
    const int32_t count = r.Count(kAppearanceRecord);
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t id = r.Read<uint16_t>();
        AppearanceData a = ReadAppearance(r);
        out.emplace(id, a);  // the first record of an id wins
    }
    return out;
}

std::map<uint16_t, NpcData> ReadNpcs(std::span<const uint8_t> bytes,
                                     const std::map<uint16_t, AppearanceData>& appearances) {
    Reader r(bytes, "NpcData_C.dat");
    std::map<uint16_t, NpcData> out;
    const int32_t count = r.Count(kNpcRecordWithoutName);
    for (int32_t i = 0; i < count; ++i) {
        NpcData npc;
        const uint16_t id = r.Read<uint16_t>();
        const uint16_t nameLength = r.Read<uint16_t>();
        // The length counts bytes, not characters: a name of 4 UTF-16 units is stored with length
        // 8.
        npc.name = Utf16ToUtf8(r.Take(nameLength));
        r.Skip(4);
        const uint16_t appearanceId = r.Read<uint16_t>();
        r.Skip(1);
        npc.weaponKind = r.Read<uint16_t>();
        for (AccessoryData& acc : npc.accessoryDatas) {
            acc.modelId = r.Read<uint16_t>();
            acc.textureId = r.Read<uint8_t>();
        }
        // These bytes are not used here but must be stepped over to reach the next record's id.
        r.Skip(5 + 15 + 6 + 4 + 4);
        if (auto it = appearances.find(appearanceId); it != appearances.end())
            npc.appearance = it->second;
        else
            Engine::Debug::Write(Engine::LogType::Error,
                                 "Npc No:" + std::to_string(id) +
                                     " Appearence ID:" + std::to_string(appearanceId) + " is null",
                                 "Model");
        // The appearance lookup above runs before this insertion, so a repeated id that is dropped
        // here can still log a missing appearance.
        out.emplace(id, std::move(npc));
    }
    return out;
}

std::map<uint16_t, MachineData> ReadMachines(std::span<const uint8_t> bytes) {
    Reader r(bytes, "MachineData_C.dat");
    std::map<uint16_t, MachineData> out;
    const int32_t count = r.Count(8);
    for (int32_t i = 0; i < count; ++i) {
        MachineData m;
        m.id = r.Read<uint16_t>();
        m.nameNo = r.Read<uint32_t>();
        m.assetKey = r.Read<uint16_t>();
        // The offset in this error lies just behind the repeated record: if the second record
        // repeats the first, it is 4 + 2 * 8 = 20.
        if (!out.emplace(m.id, m).second) r.Fail("machine " + std::to_string(m.id) + " is repeated");
    }
    return out;
}

WeaponPointTable ReadWeaponPoints(std::span<const uint8_t> bytes) {
    Reader r(bytes, "WeaponPointData_C.dat");
    WeaponPointTable out;
    const int32_t count = r.Count(4);
    for (int32_t i = 0; i < count; ++i) {
        WeaponPointData w;
        w.avatar = r.Read<uint8_t>();
        w.kind = r.Read<uint16_t>();
        w.point = r.Read<uint8_t>();
        // Only the pair must be unique; the same kind may appear under several avatars.
        if (!out[w.avatar].emplace(w.kind, w).second)
            r.Fail("avatar " + std::to_string(w.avatar) + " kind " + std::to_string(w.kind) + " is repeated");
    }
    return out;
}

NpcCombineTable ReadNpcCombines(std::span<const uint8_t> bytes) {
    Reader r(bytes, "NpcCombine_C.dat");
    NpcCombineTable out;
    const int32_t count = r.Count(4);
    if (count > kMaxNpcCombineRecords) r.Fail("a count of " + std::to_string(count) + " is more than 65535");
    for (int32_t i = 0; i < count; ++i) {
        NpcCombime c;
        c.avatar = r.Read<uint8_t>();
        c.part = r.Read<uint8_t>();
        c.partialModelId = r.Read<uint16_t>();
        auto& ids = out[c.avatar][c.part];
        // Finds the first id not below the new one, which serves both as the duplicate test and as
        // the insertion place. With 5 and 9 stored, 7 lands before 9, giving 5, 7, 9; a second 7
        // finds itself and is skipped.
        const auto at = std::lower_bound(ids.begin(), ids.end(), c.partialModelId);
        if (at != ids.end() && *at == c.partialModelId) {
            Engine::Debug::LogWarning(
                Engine::Strings::Format("NpcCombine 表資料重複: avatar={0}, part={1},", c.avatar, c.part) +
                Engine::Strings::Format(" partialModelId={0}", c.partialModelId));
            continue;
        }
        ids.insert(at, c.partialModelId);
    }
    return out;
}

}  // namespace Kestrune::Character::ModelTables
