/*
 * Tests three ways of keeping one object per class: a component found or created in the running
 * engine, a settings asset loaded through a catalog, and a plain object made on first read. The
 * instances and the template source are static and outlast a test, so the fixtures register the
 * types and reset what an earlier test may have left. The asset tests write a file, start the load
 * and step the runtime until the task is ready, because the answer arrives in a later frame.
 */
#include <gtest/gtest.h>

#include "engine/core/instantiate.h"
#include "engine/log/log_capture.h"
#include "engine/types/serialized_type.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/core/base/scriptable_singleton.h"
#include "kestrune/core/base/singleton.h"
#include "tests/core/base/base_test_support.h"

namespace Kestrune::Tests {

// The class name doubles as the name of the created object and as the name asked of the template
// source.
class KesPool final : public MonoSingleton<KesPool> {
public:
    int speed = 0;
};

class TestSettings final : public ScriptableSingleton<TestSettings> {
public:
    int value = 0;
};

class MissingSettings final : public ScriptableSingleton<MissingSettings> {};

struct Counter : Singleton<Counter> {
    int hits = 0;
};

namespace {

// Runs before each fixture test, so the registry has to accept the same class repeatedly. The
// names given here, not the C++ ones, appear in the log messages and in the "type" entry of asset
// files.
void RegisterTestTypes() {
    auto& registry = Engine::TypeRegistry::Instance();
    RegisterCoreBaseTypes(registry);
    registry.Register<KesPool, Engine::Behaviour>("Tests.Base.KesPool").Field("speed", &KesPool::speed);
    registry.Register<TestSettings, Engine::SettingsAsset>("Tests.Base.TestSettings").Field("value", &TestSettings::value);
    registry.Register<MissingSettings, Engine::SettingsAsset>("Tests.Base.MissingSettings");
}

class MonoSingletonTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestTypes(); }
    // A source may capture an object of this test's runtime. TearDown runs before the runtime
    // member is destroyed, so the static source never keeps a dangling pointer.
    void TearDown() override { SingletonTemplates::SetSource({}); }
    Engine::Runtime runtime;
};

TEST_F(MonoSingletonTest, CreatedWhenMissingAndSurvivesSceneLoad) {
    KesPool* pool = KesPool::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->gameObject()->name(), "KesPool");
    Engine::Ref<KesPool> ref(pool);
    LoadEmptyScene(runtime, "Next");
    runtime.RunFrames(1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(KesPool::Instance(), pool);
}

TEST_F(MonoSingletonTest, ComponentInSceneIsTheInstanceFromItsCreation) {
    Engine::Scene& scene = runtime.scenes().CreateScene("Level");
    KesPool* placed = Engine::GameObject::Create("Placed", &scene)->AddComponent<KesPool>();
    EXPECT_EQ(KesPool::Current(), nullptr);  // not awake until the scene is added
    runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);
    EXPECT_EQ(KesPool::Current(), placed);
    EXPECT_EQ(KesPool::Instance(), placed);
}

TEST_F(MonoSingletonTest, FoundInSceneWhenNotRecorded) {
    KesPool* first = Engine::GameObject::Create("A")->AddComponent<KesPool>();
    // Object A stays behind without its component, so the instance has to come from B and not from
    // a stale record.
    Engine::DestroyImmediate(first);
    KesPool* second = Engine::GameObject::Create("B")->AddComponent<KesPool>();
    EXPECT_EQ(KesPool::Instance(), second);
}

TEST_F(MonoSingletonTest, MadeFromTemplateNamedAfterTheClass) {
    // A component in a scene that is not loaded does not awake, so the template itself never
    // becomes the current instance.
    Engine::Scene& holder = runtime.scenes().CreateScene("Templates");  // never loaded
    Engine::GameObject* root = Engine::GameObject::Create("KesPool", &holder);
    root->AddComponent<KesPool>()->speed = 7;
    SingletonTemplates::SetSource([root](const std::string& name) { return name == "KesPool" ? root : nullptr; });
    KesPool* pool = KesPool::Instance();
    ASSERT_NE(pool, nullptr);
    // The default is 0, so 7 shows that the fields were copied from the template. The copy is a
    // separate object, placed in the survivor scene so that scene loads leave it alone.
    EXPECT_EQ(pool->speed, 7);
    EXPECT_NE(pool->gameObject(), root);
    EXPECT_EQ(pool->gameObject()->scene(), &runtime.scenes().survivorScene());
}

TEST_F(MonoSingletonTest, LaterComponentDoesNotReplaceAndItsDestructionKeepsTheInstance) {
    KesPool* first = KesPool::Instance();
    KesPool* second = Engine::GameObject::Create("Other")->AddComponent<KesPool>();
    EXPECT_EQ(KesPool::Current(), first);
    // Destroying a component that is not the recorded instance must not clear the record.
    Engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(KesPool::Current(), first);
}

TEST_F(MonoSingletonTest, DestroyedInstanceIsRecreated) {
    KesPool* first = KesPool::Instance();
    Engine::Destroy(first->gameObject());
    EXPECT_EQ(KesPool::Current(), nullptr);  // destroy requested: no longer the instance
    // The requested destruction is carried out during this frame, so the next read has to make a
    // new object.
    runtime.RunFrames(1);
    KesPool* second = KesPool::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(KesPool::Instance(), second);
    EXPECT_FALSE(second->IsDestroyRequested());
}

TEST(SingletonTest, DestroyInstanceGivesANewObjectOnNextRead) {
    Counter* first = Counter::Instance();
    // The count marks the first object. Reading 0 later proves a fresh one, which comparing
    // addresses could not, since the allocator may reuse the memory.
    first->hits = 3;
    EXPECT_EQ(Counter::GetInstance(), first);
    Counter::DestroyInstance();
    Counter* second = Counter::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->hits, 0);
    // With an instance already present this call keeps it.
    Counter::CreateInstance();
    EXPECT_EQ(Counter::Instance(), second);
}

class ScriptableSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        // Drops assets loaded by earlier tests; otherwise a check for a missing instance would
        // depend on test order.
        TestSettings::Destroy();
        MissingSettings::Destroy();
    }
    Engine::Runtime runtime;
    // Declared after the runtime it refers to, so it is built after it and destroyed before it.
    CatalogFolder content{runtime};
};

TEST_F(ScriptableSingletonTest, InstanceBeforeInitAsyncLogsAndIsNone) {
    Engine::LogCapture log;
    // Reading the instance never starts a load; it logs an error and returns null until InitAsync
    // has finished.
    EXPECT_EQ(TestSettings::Instance(), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].type, Engine::LogType::Error);
    EXPECT_EQ(log.Entries()[0].message, "Runtime Change To Use InitAsync FullName : Tests.Base.TestSettings");
}

TEST_F(ScriptableSingletonTest, InitAsyncLoadsTheAssetNamedAfterTheClass) {
    // The file carries the short class name, while "type" holds the registered full name. The
    // value 42 differs from the default 0, so it can only come from the file.
    content.Write("TestSettings.asset", R"({"kind": "settings", "type": "Tests.Base.TestSettings", "fields": {"value": 42}})");
    auto done = TestSettings::InitAsync(content.Catalog());
    EXPECT_FALSE(done.IsReady());  // answered on the main thread at a later drain
    ASSERT_TRUE(content.StepUntil([&] { return done.IsReady(); }));
    done.Get();
    ASSERT_NE(TestSettings::Loaded(), nullptr);
    EXPECT_EQ(TestSettings::Instance()->value, 42);
    TestSettings::Destroy();
    EXPECT_EQ(TestSettings::Loaded(), nullptr);
}

TEST_F(ScriptableSingletonTest, UnknownAddressLogsNullAssetWithTrailingBlank) {
    Engine::LogCapture log;
    auto done = MissingSettings::InitAsync(content.Catalog());
    // No file was written, so the task is complete without a single frame. Get does not throw: an
    // unknown address is logged, not treated as a failure.
    ASSERT_TRUE(done.IsReady());
    done.Get();
    EXPECT_EQ(MissingSettings::Loaded(), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].type, Engine::LogType::Error);  // the game is running
    EXPECT_EQ(log.Entries()[0].message, "InitAsync Is NULL Asset Name Tests.Base.MissingSettings ");
}

TEST_F(ScriptableSingletonTest, AssetOfAnotherTypeLeavesNone) {
    // The file is valid and found under the expected name but holds a TestSettings, so the load
    // ends with the same message as a missing asset.
    content.Write("MissingSettings.asset", R"({"kind": "settings", "type": "Tests.Base.TestSettings", "fields": {}})");
    Engine::LogCapture log;
    auto done = MissingSettings::InitAsync(content.Catalog());
    ASSERT_TRUE(content.StepUntil([&] { return done.IsReady(); }));
    EXPECT_EQ(MissingSettings::Loaded(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "InitAsync Is NULL Asset Name Tests.Base.MissingSettings "));
}

TEST_F(ScriptableSingletonTest, FailedLoadFailsTheTask) {
    // A string in an integer field makes the load itself fail. Here the error reaches the caller
    // through Get, unlike an unknown address or a wrong type, which are only logged.
    content.Write("TestSettings.asset", R"({"kind": "settings", "type": "Tests.Base.TestSettings", "fields": {"value": "x"}})");
    Engine::LogCapture log;
    auto done = TestSettings::InitAsync(content.Catalog());
    ASSERT_TRUE(content.StepUntil([&] { return done.IsReady(); }));
    EXPECT_THROW(done.Get(), std::runtime_error);
    EXPECT_EQ(TestSettings::Loaded(), nullptr);
}

TEST(SerializedTypeTest, ResolvesThroughTheRegistry) {
    RegisterTestTypes();
    struct Case {
        std::string assembly, className;
        bool resolves;
    };
    // The first case resolves; each of the others spoils one part of it: an empty class, an empty
    // assembly, an unregistered class and a foreign assembly.
    for (const Case& c : {Case{"Kestrune", "Tests.Base.KesPool", true}, Case{"Kestrune", "", false},
                          Case{"", "Tests.Base.KesPool", false}, Case{"Kestrune", "Tests.Base.Nowhere", false},
                          Case{"OtherAssembly", "Tests.Base.KesPool", false}}) {
        Engine::SerializedType type(c.assembly, c.className);
        EXPECT_EQ(type.Value() != nullptr, c.resolves) << c.assembly << " / " << c.className;
    }
}

}  // namespace
}  // namespace Kestrune::Tests
