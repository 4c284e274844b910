/*
 * Converts between a JSON array of objects and live game object trees. Reading walks the array
 * several times: it first creates objects and components and records their local ids, then links
 * parents and sets poses, then fills component fields, and last applies the active flags.
 * References can therefore point forward as well as back. Writing mirrors this by numbering the
 * whole tree before it emits anything. Field codecs report faults with a path relative to the
 * value, and the code here extends that to a full JSON pointer inside a ContentError.
 */
#include "engine/content/object_document.h"

#include <set>

#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"

namespace Engine {

namespace {

using nlohmann::json;

// Lets component fields look up other parts of the document by local id, and assets by address. It
// keeps references only, so the id map and the resolver must outlive it.
class DocumentReadContext final : public ReadContext {
public:
    DocumentReadContext(const std::map<int64_t, Object*>& ids, const AssetResolver& assets) : ids_(ids), assets_(assets) {}
    Object* ResolveLocal(int64_t id) override {
        auto it = ids_.find(id);
        // An unknown id gives null here instead of an exception.
        return it == ids_.end() ? nullptr : it->second;
    }
    Object* ResolveAsset(std::string_view address) override { return assets_.FindAsset(address); }

private:
    const std::map<int64_t, Object*>& ids_;
    const AssetResolver& assets_;
};

// The reverse lookup, from object to local id or asset address. It also borrows its map and
// callback, so both must stay alive while fields are written.
class DocumentWriteContext final : public WriteContext {
public:
    DocumentWriteContext(const std::map<const Object*, int64_t>& ids, const AssetAddressOf& addressOf)
        : ids_(ids), addressOf_(addressOf) {}
    std::optional<int64_t> LocalIdOf(const Object* o) override {
        auto it = ids_.find(o);
        return it == ids_.end() ? std::nullopt : std::optional<int64_t>(it->second);
    }
    // Calling an empty std::function would throw std::bad_function_call, so a caller that passes
    // no callback simply gets "not an asset" for each object.
    std::optional<std::string> AddressOf(const Object* o) override { return addressOf_ ? addressOf_(o) : std::nullopt; }

private:
    const std::map<const Object*, int64_t>& ids_;
    const AssetAddressOf& addressOf_;
};

// Reads one member with a field codec, reporting faults at `at`.
template <class V>
void ReadMember(const json& object, const char* key, V& out, const std::string& document, const std::string& at) {
    // A missing member leaves `out` as it was, so the value the caller put there acts as the
    // default.
    if (!object.contains(key)) return;
    ReadContext none;
    try {
        FieldCodec<V>::Read(object[key], out, none);
    } catch (const FieldError& e) {
        // The codec's path is appended as it stands. With `at` "/objects/0/transform", key
        // "position" and codec path "/1", the fault is reported at
        // "/objects/0/transform/position/1".
        throw ContentError(document, at + "/" + key + e.Path(), e.Message());
    }
}

// Rejects members outside the allowed list, so a misspelled optional key is an error instead of
// silently falling back to its default. A new member must be added to the caller's list as well as
// read.
void CheckKeys(const json& object, std::initializer_list<const char*> allowed, const std::string& document,
               const std::string& at) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) throw ContentError(document, at + "/" + key, "unknown member \"" + key + "\"");
    }
}

// A component whose fields wait for the third pass. `fields` points into the caller's JSON, which
// must stay alive and unchanged until then; the component itself is owned by its game object.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const json* fields;
    std::string at;
};

}  // namespace

// There is no rollback: on a fault, the objects made so far stay in `scene`. The separate passes
// let the object at index 0 name "parent": 7 even when id 7 belongs to index 3.
std::vector<GameObject*> ReadObjects(const json& objects, const std::string& document, Scene& scene,
                                     const AssetResolver& assets, const std::string& pointer) {
    if (!objects.is_array()) throw ContentError(document, pointer, "expected an array of objects");
    std::map<int64_t, Object*> ids;
    // Objects, transforms and components share one id space in `ids`. This set marks which of
    // those ids belong to game objects, the only ones "parent" may name.
    std::set<int64_t> objectIds;
    std::vector<GameObject*> made;
    std::vector<PendingComponent> pending;
    // Ids are optional, and an element without one just cannot be referred to. emplace never
    // overwrites, so a repeated id is caught even between, say, a transform and a component.
    auto claimId = [&](const json& holder, Object* object, const std::string& at) {
        if (!holder.contains("id")) return;
        int64_t id = 0;
        ReadMember(holder, "id", id, document, at);
        if (!ids.emplace(id, object).second) throw ContentError(document, at + "/id", "duplicate local id " + std::to_string(id));
    };

    TypeRegistry& registry = TypeRegistry::Instance();
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string at = pointer + "/" + std::to_string(i);
        const json& o = objects[i];
        if (!o.is_object()) throw ContentError(document, at, "expected an object");
        CheckKeys(o, {"id", "name", "active", "layer", "tag", "parent", "transform", "components"}, document, at);
        std::string name = "GameObject", tag = "Untagged";
        int layer = 0;
        ReadMember(o, "name", name, document, at);
        ReadMember(o, "tag", tag, document, at);
        ReadMember(o, "layer", layer, document, at);
        if (layer < 0 || layer > 31) throw ContentError(document, at + "/layer", "layer must be 0..31");
        GameObject* go = GameObject::Create(name, &scene);
        // Each pass through the loop either adds one entry or throws, so made[i] belongs to
        // objects[i]. The later passes depend on that.
        made.push_back(go);
        go->SetLayer(layer);
        go->SetTag(tag);
        claimId(o, go, at);
        if (o.contains("id")) objectIds.insert(o["id"].get<int64_t>());

        // Only the shape and the id are handled here; the pose waits until the parent is known.
        // The later pass relies on these checks and does not repeat them.
        if (o.contains("transform")) {
            const json& t = o["transform"];
            const std::string tat = at + "/transform";
            if (!t.is_object()) throw ContentError(document, tat, "expected an object");
            CheckKeys(t, {"id", "position", "rotation", "scale"}, document, tat);
            claimId(t, go->transform(), tat);
        }
        if (o.contains("components")) {
            const json& list = o["components"];
            if (!list.is_array()) throw ContentError(document, at + "/components", "expected an array");
            for (size_t k = 0; k < list.size(); ++k) {
                const std::string cat = at + "/components/" + std::to_string(k);
                const json& c = list[k];
                if (!c.is_object()) throw ContentError(document, cat, "expected an object");
                CheckKeys(c, {"id", "type", "enabled", "fields"}, document, cat);
                std::string typeName;
                ReadMember(c, "type", typeName, document, cat);
                const TypeInfo* type = registry.Find(typeName);
                if (!type) throw ContentError(document, cat + "/type", "unknown type \"" + typeName + "\"");
                Component* component = nullptr;
                // AddComponent refuses a type by throwing std::invalid_argument, which is turned
                // into a fault at the component's "type" member.
                try {
                    component = go->AddComponent(*type);
                } catch (const std::invalid_argument& e) {
                    throw ContentError(document, cat + "/type", e.what());
                }
                claimId(c, component, cat);
                if (c.contains("enabled")) {
                    bool enabled = true;
                    ReadMember(c, "enabled", enabled, document, cat);
                    // Only a Behaviour has an enabled flag. The mere presence of "enabled" on
                    // another component is a fault, even when its value is true.
                    auto* behaviour = dynamic_cast<Behaviour*>(component);
                    if (!behaviour) throw ContentError(document, cat + "/enabled", "\"" + typeName + "\" cannot be disabled");
                    behaviour->SetEnabled(enabled);
                }
                // Fields may refer to objects further down the array, so they are not read until
                // all ids are known.
                if (c.contains("fields")) pending.push_back({component, type, &c["fields"], cat + "/fields"});
            }
        }
    }

    // Hierarchy and local poses.
    std::vector<GameObject*> roots;
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string at = pointer + "/" + std::to_string(i);
        const json& o = objects[i];
        GameObject* go = made[i];
        // A missing parent and an explicit null both make the object a root.
        if (o.contains("parent") && !o["parent"].is_null()) {
            int64_t parentId = 0;
            ReadMember(o, "parent", parentId, document, at);
            auto it = ids.find(parentId);
            // Checking objectIds keeps other kinds of id out: if object 1 has transform 2, then
            // "parent": 2 fails with "no object with local id 2".
            auto* parent = it == ids.end() || !objectIds.count(parentId) ? nullptr : dynamic_cast<GameObject*>(it->second);
            if (!parent) throw ContentError(document, at + "/parent", "no object with local id " + std::to_string(parentId));
            try {
                // Cycle detection is left to SetParent. If 1 is placed under 2 and 2 under 1, the
                // first link is still valid and the fault appears at the second.
                go->transform()->SetParent(parent->transform(), false);
            } catch (const std::invalid_argument& e) {
                throw ContentError(document, at + "/parent", std::string("cyclic parent: ") + e.what());
            }
        } else {
            roots.push_back(go);
        }
        if (o.contains("transform")) {
            const json& t = o["transform"];
            const std::string tat = at + "/transform";
            // These defaults apply per member: a transform that gives only "position" also gets
            // identity rotation and unit scale. An object without "transform" keeps the pose it
            // was created with.
            Vector3 position = Vector3::zero, scale = Vector3::one;
            Quaternion rotation = Quaternion::identity;
            ReadMember(t, "position", position, document, tat);
            ReadMember(t, "rotation", rotation, document, tat);
            ReadMember(t, "scale", scale, document, tat);
            // The local pose is set after the parent link, so the stored values are the last ones
            // written.
            go->transform()->SetLocalPosition(position);
            go->transform()->SetLocalRotation(rotation);
            go->transform()->SetLocalScale(scale);
        }
    }

    // Component fields, once every object and local id exists.
    DocumentReadContext ctx(ids, assets);
    for (const auto& p : pending) {
        // ReadFields takes an untyped pointer, so fromObject must first convert the component to
        // the exact type that the field table describes. Null means that no such conversion
        // exists.
        void* self = p.type->fromObject ? p.type->fromObject(p.component) : nullptr;
        if (!self) throw ContentError(document, p.at, "component is not a \"" + p.type->fullName + "\"");
        try {
            p.type->ReadFields(*p.fields, self, ctx);
        } catch (const FieldError& e) {
            throw ContentError(document, p.at + e.Path(), e.Message());
        }
    }

    // Deactivation comes last, after hierarchy, poses and fields are in place. Only an explicit
    // false has an effect.
    for (size_t i = 0; i < objects.size(); ++i) {
        bool active = true;
        ReadMember(objects[i], "active", active, document, pointer + "/" + std::to_string(i));
        if (!active) made[i]->SetActive(false);
    }
    return roots;
}

// `document` is used only to label faults. Parents come before their children in the output, and
// siblings keep their order, so reading the array back restores the same child order.
json WriteObjects(const std::vector<GameObject*>& roots, const std::string& document, const AssetAddressOf& addressOf) {
    std::vector<GameObject*> order;
    // A lambda cannot name itself, so recursion goes through a std::function captured by
    // reference.
    std::function<void(GameObject*)> visit = [&](GameObject* go) {
        order.push_back(go);
        for (Transform* child : go->transform()->children()) visit(child->gameObject());
    };
    for (GameObject* root : roots) visit(root);

    // Numbers the whole tree up front, so a field can refer to an object that is written later. A
    // root with one component and one bare child gets root 1, its transform 2, the component 3,
    // the child 4 and the child's transform 5.
    std::map<const Object*, int64_t> ids;
    int64_t next = 1;
    for (GameObject* go : order) {
        ids[go] = next++;
        ids[go->transform()] = next++;
        // The transform already has its number, and a second one would break the link between its
        // "id" and references to it.
        for (const auto& c : go->components())
            if (c.get() != go->transform()) ids[c.get()] = next++;
    }

    DocumentWriteContext ctx(ids, addressOf);
    json out = json::array();
    for (size_t i = 0; i < order.size(); ++i) {
        GameObject* go = order[i];
        Transform* t = go->transform();
        WriteContext none;
        json o = {{"id", ids[go]}, {"name", go->name()}, {"active", go->activeSelf()}, {"layer", go->layer()},
                  {"tag", go->tag()}};
        o["parent"] = t->parent() ? json(ids[t->parent()->gameObject()]) : json(nullptr);
        o["transform"] = {{"id", ids[t]},
                          {"position", FieldCodec<Vector3>::Write(t->localPosition(), none)},
                          {"rotation", FieldCodec<Quaternion>::Write(t->localRotation(), none)},
                          {"scale", FieldCodec<Vector3>::Write(t->localScale(), none)}};
        json components = json::array();
        for (size_t k = 0; k < go->components().size(); ++k) {
            Component* c = go->components()[k].get();
            if (c == t) continue;
            // The index counts components written so far, not k, because the transform is skipped.
            // With the transform in slot 0, the component at k = 1 is reported as "/components/0",
            // matching the output.
            const std::string at = "/objects/" + std::to_string(i) + "/components/" + std::to_string(components.size());
            // An unregistered component stops the whole write instead of being dropped from the
            // document.
            const TypeInfo* type = c->GetTypeInfo();
            if (!type || !type->fromObject)
                throw ContentError(document, at, std::string("component type is not registered: ") + typeid(*c).name());
            json entry = {{"id", ids[c]}, {"type", type->fullName}};
            // Written for behaviours only, since the reader rejects "enabled" on anything else.
            if (auto* b = dynamic_cast<Behaviour*>(c)) entry["enabled"] = b->enabled();
            try {
                json fields = type->WriteFields(type->fromObject(c), ctx);
                // Empty fields are left out; the reader then queues no field pass for that
                // component.
                if (!fields.empty()) entry["fields"] = std::move(fields);
            } catch (const FieldError& e) {
                throw ContentError(document, at + "/fields" + e.Path(), e.Message());
            }
            components.push_back(std::move(entry));
        }
        if (!components.empty()) o["components"] = std::move(components);
        out.push_back(std::move(o));
    }
    return out;
}

// Walks depth first. nlohmann::json keeps object members sorted by key, so the order is by key
// within an object and by index within an array.
std::vector<std::string> CollectAssetAddresses(const json& j) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    std::function<void(const json&)> walk = [&](const json& v) {
        if (v.is_object()) {
            // Only an object whose single member is a string "asset" counts as a reference.
            // {"asset": "a", "x": 1} is walked like ordinary data and adds nothing.
            if (v.size() == 1 && v.contains("asset") && v["asset"].is_string()) {
                const auto& a = v["asset"].get_ref<const std::string&>();
                // The set filters repeats while the vector keeps first-seen order: b, a, b gives
                // b, a.
                if (seen.insert(a).second) out.push_back(a);
                return;
            }
            for (const auto& [k, child] : v.items()) walk(child);
        } else if (v.is_array()) {
            for (const auto& child : v) walk(child);
        }
    };
    walk(j);
    return out;
}

}  // namespace Engine
