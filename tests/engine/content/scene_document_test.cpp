/*
 * Checks that a scene survives being written to JSON and built again, and that a faulty document
 * is refused with an exact location and leaves nothing behind. The fixture owns the runtime, one
 * text asset and a resolver. Writing turns the asset's pointer into an address through AddressOf,
 * and building turns the address back into the pointer through the resolver. The parameterised
 * tests reuse that fixture with one faulty document each.
 */
#include "engine/content/scene_document.h"

#include <gtest/gtest.h>

#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/engine/content/content_test_types.h"

namespace Engine::ContentTests {
namespace {

using nlohmann::json;

// Looks assets up in a plain map that borrows its pointers. The transparent comparator std::less<>
// lets find take a string_view without building a string. An address missing from the map gives
// null, which the builder reports as an asset that is not available.
class MapResolver final : public AssetResolver {
public:
    std::map<std::string, Object*, std::less<>> assets;
    Object* FindAsset(std::string_view address) const override {
        auto it = assets.find(address);
        return it == assets.end() ? nullptr : it->second;
    }
};

class SceneDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        resolver.assets["Texts/label.txt"] = &label;
    }
    // The reverse of the resolver: only the label has an address, and every other object yields
    // nullopt. The returned function captures this, so it must not outlive the fixture.
    AssetAddressOf AddressOf() {
        return [this](const Object* o) -> std::optional<std::string> {
            if (o == &label) return "Texts/label.txt";
            return std::nullopt;
        };
    }

    // Members are constructed in this order and destroyed in reverse, so the runtime exists before
    // the label and outlives it.
    Runtime runtime;
    TextAsset label{"label", "hello"};
    MapResolver resolver;
};

TEST_F(SceneDocumentTest, SceneRoundTripKeepsTreeFieldsAndReferences) {
    Scene& source = runtime.scenes().CreateScene("Source");
    GameObject* root = GameObject::Create("Root", &source);
    root->SetLayer(5);
    root->SetTag("Player");
    GameObject* a = GameObject::Create("A", &source);
    GameObject* b = GameObject::Create("B", &source);
    GameObject* c = GameObject::Create("C", &source);
    // A is attached before B, which fixes the child order that GetChild(0) and GetChild(1) rely on
    // below.
    a->transform()->SetParent(root->transform(), false);
    b->transform()->SetParent(root->transform(), false);
    c->transform()->SetParent(a->transform(), false);
    c->transform()->SetLocalPosition({1, 2, 3});
    c->transform()->SetLocalRotation(Quaternion::Euler({0, 90, 0}));
    c->transform()->SetLocalScale({2, 2, 2});
    b->SetActive(false);
    auto* sa = a->AddComponent<Spinner>();
    auto* sb = b->AddComponent<Spinner>();
    sa->speed = 2.5f;
    sa->steps = {3, 1};
    // The target is a deeper object and the two peers point at each other, so no creation order
    // lets every reference find its target already built.
    sa->target = c;
    sa->peer = sb;
    sa->label = &label;
    sb->SetEnabled(false);
    sb->peer = sa;

    json first = WriteSceneDocument(source, AddressOf());
    // Going through dump and parse makes the values survive real text, not just an in-memory JSON
    // tree.
    Scene& copy = BuildSceneDocument(json::parse(first.dump()), "Copy.scene", runtime.scenes(), 3, resolver);
    json second = WriteSceneDocument(copy, AddressOf());
    // Only the objects arrays have to match, so other top-level members may differ. Local ids are
    // part of the comparison and must therefore come out the same for the same tree.
    EXPECT_EQ(second["objects"], first["objects"]);
    EXPECT_EQ(copy.buildIndex(), 3);

    ASSERT_EQ(copy.rootCount(), 1u);
    GameObject* root2 = copy.GetRootGameObjects()[0];
    EXPECT_EQ(root2->layer(), 5);
    ASSERT_EQ(root2->transform()->childCount(), 2);
    GameObject* a2 = root2->transform()->GetChild(0)->gameObject();
    GameObject* b2 = root2->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(a2->name(), "A");
    EXPECT_FALSE(b2->activeSelf());
    GameObject* c2 = root2->transform()->Find("A/C")->gameObject();
    EXPECT_FLOAT_EQ(c2->transform()->localPosition().y, 2);
    auto* sa2 = a2->GetComponent<Spinner>();
    ASSERT_NE(sa2, nullptr);
    EXPECT_EQ(sa2->target.Get(), c2);  // the copy's object, not the source's
    EXPECT_EQ(sa2->peer.Get(), b2->GetComponent<Spinner>());
    EXPECT_EQ(sa2->label.Get(), &label);
    EXPECT_FALSE(b2->GetComponent<Spinner>()->enabled());
}

// One faulty document: the JSON text of its objects array, the exact path the error must carry,
// and a fragment that its message must contain.
struct BadDocument {
    const char* objects;
    const char* path;
    const char* message;
};

class SceneDocumentErrorTest : public SceneDocumentTest, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(SceneDocumentErrorTest, NamesDocumentAndPathAndLeavesNothingBuilt) {
    json doc = {{"kind", "scene"}, {"name", "Broken"}, {"objects", json::parse(GetParam().objects)}};
    // The counter is shared by the whole process, so the check is against its value before the
    // build rather than against zero.
    int spinners = Spinner::live;
    try {
        BuildSceneDocument(doc, "Scenes/Broken.scene", runtime.scenes(), -1, resolver);
        // Reached only if the build did not throw. FAIL returns from the test at once, so the
        // checks after the catch are skipped. An exception of another type is not caught here and
        // fails the test through the framework.
        FAIL() << "no error for " << GetParam().objects;
    } catch (const ContentError& e) {
        EXPECT_EQ(e.Document(), "Scenes/Broken.scene");
        EXPECT_EQ(e.Path(), GetParam().path);
        EXPECT_NE(e.Message().find(GetParam().message), std::string::npos) << e.Message();
    }
    EXPECT_EQ(runtime.scenes().GetSceneByName("Broken"), nullptr);
    EXPECT_EQ(Spinner::live, spinners);
}

// Path indexes count from zero, so a fault in the second object is under /objects/1. How deep a
// path goes depends on the fault: id 99 does not exist, so the path ends at ref, whereas id 1
// exists but is a game object, which a Spinner field cannot hold, so the path ends at the field
// itself. In the cyclic case the error falls on the second object, whose parent closes the loop.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDocumentErrorTest,
    ::testing::Values(
        BadDocument{R"([{"id": 1, "components": [{"type": "Tests.Nope"}]}])", "/objects/0/components/0/type",
                    "unknown type \"Tests.Nope\""},
        BadDocument{R"([{"id": 1, "components": [{"type": "Engine.TextAsset"}]}])", "/objects/0/components/0/type",
                    "not a component"},
        BadDocument{R"([{"id": 1, "components": [{"type": "Tests.Content.Spinner", "fields": {"target": {"ref": 99}}}]}])",
                    "/objects/0/components/0/fields/target/ref", "no object with local id 99"},
        BadDocument{R"([{"id": 1, "components": [{"type": "Tests.Content.Spinner", "fields": {"peer": {"ref": 1}}}]}])",
                    "/objects/0/components/0/fields/peer", "not of the field's type"},
        BadDocument{R"([{"id": 1, "components": [{"type": "Tests.Content.Spinner", "fields": {"speed": "fast"}}]}])",
                    "/objects/0/components/0/fields/speed", "expected a number"},
        BadDocument{R"([{"id": 1, "components": [{"type": "Tests.Content.Spinner", "fields": {"label": {"asset": "x"}}}]}])",
                    "/objects/0/components/0/fields/label/asset", "asset \"x\" is not available"},
        BadDocument{R"([{"id": 1}, {"id": 2, "parent": 7}])", "/objects/1/parent", "no object with local id 7"},
        BadDocument{R"([{"id": 1, "parent": 2}, {"id": 2, "parent": 1}])", "/objects/1/parent", "cyclic parent"},
        BadDocument{R"([{"id": 1}, {"id": 1}])", "/objects/1/id", "duplicate local id 1"},
        BadDocument{R"([{"id": 1, "layer": 40}])", "/objects/0/layer", "0..31"},
        BadDocument{R"([{"id": 1, "transform": {"position": [1, 2]}}])", "/objects/0/transform/position",
                    "array of 3 numbers"},
        BadDocument{R"([{"id": 1, "colour": "red"}])", "/objects/0/colour", "unknown member"}));

TEST_F(SceneDocumentTest, DocumentKindAndSyntaxAreChecked) {
    // Malformed JSON has to surface as a ContentError too, not as the JSON library's own
    // exception.
    EXPECT_THROW(ParseDocument("{not json", "a.scene", "scene"), ContentError);
    try {
        // Valid JSON of the wrong kind: "template" where the caller asked for "scene", so the
        // error points at that member.
        ParseDocument(R"({"kind": "template"})", "a.scene", "scene");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.Path(), "/kind");
    }
}

}  // namespace
}  // namespace Engine::ContentTests
