/*
 * Creates model objects for NPCs, the player and machines, along two paths. While the application
 * is playing, NPC and player objects are handed to script functions that fill them; otherwise they
 * are built here from binary tables, which Initialize reads once and keeps. Machines and models
 * loaded by name are copies of resource templates that arrive through a callback, so the returned
 * object can still be empty. ModelAssetUser ties each such resource to the life of its object.
 */
#include "kestrune/characters/model_loader/model_loader.h"

#include <fstream>
#include <iterator>

#include "engine/content/template_asset.h"
#include "engine/core/application.h"
#include "engine/core/instantiate.h"
#include "engine/core/layer_mask.h"
#include "engine/log/debug.h"
#include "engine/script/script_error.h"
#include "engine/text/format.h"
#include "kestrune/characters/appearance/kes_character.h"
#include "kestrune/characters/model_controller/model_controller.h"
#include "kestrune/characters/model_loader/model_asset_user.h"
#include "kestrune/core/lua/kes_lua.h"
#include "kestrune/resources/facade/kes_resource.h"

namespace Kestrune::Character {

using Engine::GameObject;
using Resource::KesResource;
using Resource::ResourceArgs;
using Resource::ResourceRef;
using Resource::ResourceUser;

namespace {

// Reads the whole file into memory. A file that cannot be opened raises ModelTableError, the same
// type the callers catch for table errors, so one handler covers both.
std::vector<uint8_t> ReadTable(const char* relative) {
    const std::filesystem::path path = ModelLoader::ProjectRoot() / relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ModelTableError("cannot open \"" + path.string() + "\"");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of a loaded template (a template asset or a game object) under `parent`.
void CopyUnder(Engine::Object* asset, Engine::Transform* parent) {
    // Both casts yield null for a missing asset or one of another kind, and then no copy is made.
    const GameObject* root = dynamic_cast<GameObject*>(asset);
    if (auto* tpl = dynamic_cast<Engine::TemplateAsset*>(asset)) root = tpl->root();
    if (!root || !parent) return;
    Engine::Instantiate(*root, parent, false);
}

// Loads `name` with the object as its user (and argument); the copy goes under the object.
void LoadCopyInto(GameObject* object, const std::string& name) {
    // The component is added before the load starts, so destroying the object while the load is
    // pending still gives the asset back.
    object->AddComponent<ModelAssetUser>()->assetName = name;
    Engine::Ref<GameObject> target(object);
    KesResource::Load(name, ResourceUser(static_cast<const void*>(object)),
                      [target](const ResourceRef& resource, const ResourceArgs&) {
                          // The object may have been destroyed before the resource arrived; the
                          // Ref then yields null and the copy is dropped.
                          GameObject* into = target.Get();
                          if (!into || !resource.info || !resource.info->Resource) return;
                          CopyUnder(resource.info->Resource.Get(), into->transform());
                      });
}

}  // namespace

void ModelAssetUser::OnDestroy() {
    if (assetName.empty() || !KesResource::Current() || !KesResource::Current()->Loader()) return;
    // The user key is the game object's address, the same one LoadCopyInto passed to Load; a
    // different key would not match that use.
    KesResource::Unload(assetName, ResourceUser(static_cast<const void*>(gameObject())));
}

std::filesystem::path& ModelLoader::ProjectRoot() {
    // Returned by reference so that a caller can assign another root; it starts as the working
    // directory and applies to every later table read.
    static std::filesystem::path root = ".";
    return root;
}

ModelLoader::ModelLoader() : hideLayer(Engine::LayerMask::NameToLayer("Hide")) {}

bool ModelLoader::Initialize() {
    // One filled table is enough proof of a complete read, because a failure below empties all
    // four.
    if (!npcDatas.empty() || !machineDatas.empty()) return true;
    if (Engine::Application::isPlaying()) {
        luaNpcLoader = KesLua::GetFunction("Role.CreateNpcModel");
        luaPlayerLoader = KesLua::GetFunction("Role.CreatePlayerModel");
        return true;
    }
    try {
        appearanceDatas = ModelTables::ReadAppearances(ReadTable(ModelTables::kAppearancePath));
        // NPC entries are built with the appearances, so that table has to be read first.
        npcDatas = ModelTables::ReadNpcs(ReadTable(ModelTables::kNpcPath), appearanceDatas);
        machineDatas = ModelTables::ReadMachines(ReadTable(ModelTables::kMachinePath));
        weaponPointDatas = ModelTables::ReadWeaponPoints(ReadTable(ModelTables::kWeaponPointPath));
        return true;
    } catch (const ModelTableError& e) {
        Engine::Debug::LogError(std::string("ModelLoader: ") + e.what());
        // Tables read before the error are dropped too; no half-filled set remains, and the next
        // call tries again.
        appearanceDatas.clear();
        npcDatas.clear();
        machineDatas.clear();
        weaponPointDatas.clear();
        return false;
    }
}

GameObject* ModelLoader::MakeModelObject(const std::string& name) const {
    return GameObject::Create(name);
}

// With an id the script gets (id, object, true), without one (object, true). Script errors are
// logged and not passed on, so the caller still returns its object.
void ModelLoader::CallScript(const Engine::Script::LuaFunction& function, const char* name,
                             GameObject* object, const int* id) {
    if (!function) {  // the scripts have no such function: the object stays empty
        Engine::Debug::LogWarning(std::string("ModelLoader: the script function \"") + name +
                                  "\" is missing");
        return;
    }
    try {
        if (id)
            function.Call(*id, object, true);
        else
            function.Call(object, true);
    } catch (const Engine::Script::ScriptError& e) {
        Engine::Debug::LogError(std::string(name) + ": " + e.Message() + "\n" + e.Traceback());
    }
}

GameObject* ModelLoader::LoadNpc(int id) {
    const bool ready = Initialize();
    GameObject* object = MakeModelObject("Model");
    if (Engine::Application::isPlaying()) {
        // A negative layer number means there is no layer to use, and the object stays on its own.
        if (hideLayer >= 0) object->SetLayer(hideLayer);
        CallScript(luaNpcLoader, "Role.CreateNpcModel", object, &id);
        return object;
    }
    const auto it = npcDatas.find(static_cast<uint16_t>(id));
    // The key above is cut to 16 bits, so id 65537 would find entry 1; the range test on the full
    // id rejects it.
    if (!ready || id < 0 || id > 0xFFFF || it == npcDatas.end()) return nullptr;
    return BuildNpc(object, it->second, true);
}

GameObject* ModelLoader::GetPlayer() {
    const bool ready = Initialize();
    GameObject* object = MakeModelObject("Model");
    if (Engine::Application::isPlaying()) {
        if (hideLayer >= 0) object->SetLayer(hideLayer);
        CallScript(luaPlayerLoader, "Role.CreatePlayerModel", object, nullptr);
        return object;
    }
    // Outside play the player is NPC entry 1, built without that entry's colours and scale.
    const auto it = npcDatas.find(1);
    if (!ready || it == npcDatas.end()) return nullptr;
    return BuildNpc(object, it->second, false);
}

// Sets every part on the model first and calls Update once afterwards. With withLook false,
// colours and scale are left out.
GameObject* ModelLoader::BuildNpc(GameObject* object, const NpcData& npc, bool withLook) {
    const AppearanceData& look = npc.appearance;
    auto model = KesCharacter::GetCharacterModel(object->transform(), nullptr);
    model->SetAvatar(look.avatar, npc.weaponKind);
    model->SetCombine(look.combineModel.model, look.combineModel.material);
    for (int i = 0; i < 3; ++i) model->SetPart(i, look.partModels[i].model, look.partModels[i].material);
    model->SetExpression(look.faceExpression);
    const uint8_t point = GetWeaponPoint(look.avatar, npc.weaponKind);
    for (int i = 0; i < 2; ++i)
        model->SetAccessory(i, npc.accessoryDatas[i].modelId, npc.accessoryDatas[i].textureId, point);
    // Only bit 0 of flag decides on the colours: flag 3 applies them, flag 2 does not.
    if (withLook && (look.flag & 1))
        for (int i = 0; i < 11; ++i) model->SetColor(i, look.colors[i]);
    model->Update();
    if (withLook) object->transform()->SetLocalScale(object->transform()->localScale() * look.scale);
    // The controller takes over the model, so destroying the object disposes it, and
    // CheckLoadCompelete finds it through this component.
    object->AddComponent<ModelController>()->SetModel(model);
    return object;
}

// Complete means that the model has no unapplied changes and no running loads. An object without a
// ModelController, such as one fresh from LoadMachine, counts as not complete.
bool ModelLoader::CheckLoadCompelete(GameObject* modelObject) {
    if (!modelObject || modelObject->IsDestroyRequested()) return false;
    auto* controller = modelObject->GetComponent<ModelController>();
    if (!controller || !controller->model()) return false;
    const CharacterModel& model = *controller->model();
    return !model.IsDirty() && !model.IsLoading();
}

// Type 3 selects a machine and type 1 an NPC; any other type returns null without creating an
// object.
GameObject* ModelLoader::LoadModel(int id, int npcType) {
    if (npcType == 3) return LoadMachine(id);
    if (npcType == 1) return LoadNpc(id);
    return nullptr;
}

GameObject* ModelLoader::LoadMachine(int id) {
    Initialize();
    GameObject* object = MakeModelObject("Model_" + std::to_string(id));
    if (Engine::Application::isPlaying()) return object;
    const auto it = machineDatas.find(static_cast<uint16_t>(id));
    // Unlike LoadNpc, an unknown or out-of-range id still returns the object, just with nothing
    // loaded into it.
    if (id < 0 || id > 0xFFFF || it == machineDatas.end()) return object;
    LoadCopyInto(object, Engine::Strings::Format("Machine_{0:00000}", it->second.assetKey));
    return object;
}

GameObject* ModelLoader::LoadModel(const std::string& npcName, int /*npcType*/) {
    GameObject* object = MakeModelObject("Model");
    LoadCopyInto(object, npcName);
    return object;
}

uint8_t ModelLoader::GetWeaponPoint(uint8_t avatar, uint16_t weaponKind) const {
    auto group = weaponPointDatas.find(avatar);
    // An avatar without its own group uses group 0; if that is absent as well, the point is 0.
    if (group == weaponPointDatas.end()) group = weaponPointDatas.find(0);
    if (group == weaponPointDatas.end()) return 0;
    uint16_t key = weaponKind;
    // Kinds 500 to 6499 fall into twelve blocks of 500, each mapped to one key: 5200 gives (5200 -
    // 500) / 500 = 9, hence key 14. Kinds outside that range are looked up unchanged. The upper
    // bound keeps the index at 11 or less.
    if (weaponKind >= 500 && weaponKind < 6500) {
        static constexpr uint16_t kKeys[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 9, 12};
        key = kKeys[(weaponKind - 500) / 500];
    }
    const auto it = group->second.find(key);
    return it == group->second.end() ? 0 : it->second.point;
}

std::map<int32_t, uint8_t> ModelLoader::GetNpcSingleData() {
    std::map<int32_t, uint8_t> out;
    try {
        // Reads the file afresh, so it works without Initialize. If several appearances share a
        // combine model, emplace keeps the avatar of the first one met.
        for (const auto& [id, a] : ModelTables::ReadAppearances(ReadTable(ModelTables::kAppearancePath)))
            out.emplace(a.combineModel.model, a.avatar);
    } catch (const ModelTableError& e) {
        Engine::Debug::LogError(std::string("ModelLoader.GetNpcSingleData: ") + e.what());
    }
    return out;
}

// Also reads its file on each call and keeps nothing; a table error is logged and gives an empty
// table.
NpcCombineTable ModelLoader::GetNpcCombimeData() {
    try {
        return ModelTables::ReadNpcCombines(ReadTable(ModelTables::kNpcCombinePath));
    } catch (const ModelTableError& e) {
        Engine::Debug::LogError(std::string("ModelLoader.GetNpcCombimeData: ") + e.what());
        return {};
    }
}

}  // namespace Kestrune::Character
