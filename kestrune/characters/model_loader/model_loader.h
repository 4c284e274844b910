#pragma once
// ModelLoader: the game's answer to the cinematic player's model hooks and to the placement
// markers' loader. While the game runs it makes an empty model object and hands the building to
// the scripts ("Role.CreateNpcModel", "Role.CreatePlayerModel"); inside the editor, where no
// script runs, it builds NPC models itself from the development data tables. Main thread.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/script/lua_ref.h"
#include "kestrune/characters/grow_npc/grow_npc_loader.h"
#include "kestrune/characters/model_loader/model_tables.h"
#include "kestrune/cinematics/hooks/timeline_hooks.h"

namespace Kestrune::Character {

class ModelLoader : public GrowNpc::IGrowNpcLoader,
                    public Timeline::ITimelineNpcLoader,
                    public Timeline::ITimelinePlayerGetter,
                    public Timeline::ITimelineModelLoadCheck {
public:
    ModelLoader();

    // npcType 3: a machine, 1: an NPC, otherwise none.
    Engine::GameObject* LoadModel(int id, int npcType) override;
    // An object "Model" that gets a copy of the asset `npcName` when it arrives; the object stays
    // the asset's user until it is destroyed.
    Engine::GameObject* LoadModel(const std::string& npcName, int npcType) override;
    Engine::GameObject* LoadNpc(int id) override;
    Engine::GameObject* GetPlayer() override;
    bool CheckLoadCompelete(Engine::GameObject* modelObject) override;
    Engine::GameObject* LoadMachine(int id);

    // The attach point of a weapon kind for an avatar (avatar 0's points as the fallback).
    uint8_t GetWeaponPoint(uint8_t avatar, uint16_t weaponKind) const;

    static std::map<int32_t, uint8_t> GetNpcSingleData();
    static NpcCombineTable GetNpcCombimeData();

    // The folder the table paths are read under (the content project); the working directory
    // unless set.
    static std::filesystem::path& ProjectRoot();

    int32_t hideLayer = -1;
    Engine::Script::LuaFunction luaNpcLoader;
    Engine::Script::LuaFunction luaPlayerLoader;
    std::map<uint16_t, AppearanceData> appearanceDatas;
    std::map<uint16_t, NpcData> npcDatas;
    std::map<uint16_t, MachineData> machineDatas;
    WeaponPointTable weaponPointDatas;

private:
    // Looks up the script functions while playing, else reads the tables (once they hold records,
    // nothing). False, with the error logged, when a table cannot be read.
    bool Initialize();
    Engine::GameObject* MakeModelObject(const std::string& name) const;
    Engine::GameObject* BuildNpc(Engine::GameObject* object, const NpcData& npc, bool withLook);
    void CallScript(const Engine::Script::LuaFunction& function, const char* name, Engine::GameObject* object,
                    const int* id);
};

}  // namespace Kestrune::Character
