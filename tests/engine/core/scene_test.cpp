/*
 * Covers how scenes are filled, loaded, replaced and searched. LoadScene plays the part of a
 * content loader: it creates a scene, fills it while nothing can wake, and then passes it to the
 * SceneManager, which wakes the objects and raises sceneLoaded. The tests compare a shared log and
 * Ref handles to see which objects wake, go or survive. Objects marked with DontDestroyOnLoad move
 * to a separate survivor scene, which is searched but not counted.
 */
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "tests/engine/core/recorder.h"

using namespace Engine;
using EngineTest::AddRecorder;
using EngineTest::Log;
using EngineTest::Recorder;

namespace {

struct Service : Behaviour {};

class SceneTest : public ::testing::Test {
protected:
    // Declared before the runtime so that it is destroyed after it. Recorders still alive at
    // teardown hold a pointer to this log.
    Log log;
    Runtime rt;
    // Refers into rt, so it has to stay below it.
    SceneManager& scenes = rt.scenes();

    // What a content loader does: fill a scene that is not loaded, then hand it over.
    Scene& LoadScene(const char* name, int index, LoadSceneMode mode, Log* into = nullptr) {
        Scene& s = scenes.CreateScene(name, index);
        GameObject* go = GameObject::Create(std::string(name) + "-object", &s);
        auto* r = go->AddComponent<Recorder>();  // no Awake while the scene is not loaded
        // The log and tag must be in place before AddLoadedScene, which is where Awake runs. A
        // null log makes the recorder silent.
        r->log = into;
        r->tag = name;
        scenes.AddLoadedScene(s, mode);
        return s;
    }
};

TEST_F(SceneTest, ObjectsOfALoadingSceneWakeWhenAddedAndNoticeFollows) {
    std::vector<std::pair<std::string, int>> notices;
    scenes.sceneLoaded.Add([&](Scene& s, LoadSceneMode) {
        notices.emplace_back(s.name(), s.buildIndex());
        log.push_back("notice");
    });
    Scene& s = LoadScene("First", 0, LoadSceneMode::Single, &log);
    EXPECT_EQ(log, (Log{"First:Awake", "First:OnEnable", "notice"}));
    EXPECT_EQ(notices, (std::vector<std::pair<std::string, int>>{{"First", 0}}));
    EXPECT_EQ(scenes.GetActiveScene(), &s);
    EXPECT_TRUE(s.isLoaded());
}

TEST_F(SceneTest, SingleLoadKeepsOnlySurvivors) {
    Scene& first = LoadScene("First", 0, LoadSceneMode::Single, &log);
    GameObject* keeper = GameObject::Create("Keeper", &first);
    GameObject* keeperChild = GameObject::Create("KeeperChild", &first);
    keeperChild->transform()->SetParent(keeper->transform());
    keeperChild->AddComponent<Service>();
    DontDestroyOnLoad(keeperChild->AddComponent<Service>());  // marks the root of its hierarchy
    // The first root is the object LoadScene made. It carries no mark, so it has to go with its
    // scene.
    Ref<GameObject> keeperRef(keeper), goner(first.GetRootGameObjects().front());
    log.clear();

    Scene& main = LoadScene("Main", 1, LoadSceneMode::Single, &log);
    EXPECT_FALSE(goner);
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(keeperRef->scene(), &scenes.survivorScene());
    // The survivor scene is left out of the count, although it holds the keeper by now.
    EXPECT_EQ(scenes.sceneCount(), 1);
    EXPECT_EQ(scenes.GetSceneAt(0), &main);
    // The old scene is torn down completely before the new one wakes, so behaviours of the two
    // never overlap.
    EXPECT_EQ(log, (Log{"First:OnDisable", "First:OnDestroy", "Main:Awake", "Main:OnEnable"}));
    EXPECT_NE(scenes.FindFirstObjectByType<Service>(), nullptr);  // survivors are searched too
}

TEST_F(SceneTest, AdditiveLoadKeepsScenesAndActiveScene) {
    Scene& first = LoadScene("First", 0, LoadSceneMode::Single);
    Scene& extra = LoadScene("Extra", 2, LoadSceneMode::Additive);
    EXPECT_EQ(scenes.sceneCount(), 2);
    // An additive load leaves the active scene as it was. A Single load makes the new one active.
    EXPECT_EQ(scenes.GetActiveScene(), &first);
    EXPECT_TRUE(scenes.UnloadScene(extra));
    EXPECT_EQ(scenes.sceneCount(), 1);
    // The survivor scene cannot be unloaded, and the refusal is a false result. Adding a scene
    // that is already loaded throws instead.
    EXPECT_FALSE(scenes.UnloadScene(scenes.survivorScene()));
    EXPECT_THROW(scenes.AddLoadedScene(first, LoadSceneMode::Additive), std::logic_error);
}

TEST_F(SceneTest, FindFirstObjectByTypeSkipsInactiveAndDoomed) {
    GameObject* inactive = GameObject::Create("inactive");
    inactive->AddComponent<Service>();
    inactive->SetActive(false);
    EXPECT_EQ(scenes.FindFirstObjectByType<Service>(), nullptr);

    GameObject* doomed = GameObject::Create("doomed");
    doomed->AddComponent<Service>();
    GameObject* live = GameObject::Create("live");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(live->transform());
    Service* wanted = child->AddComponent<Service>();
    // The destruction is deferred, so doomed still exists during the search and is passed over
    // because of the request. The match lies on a child, so the search goes below the roots.
    Destroy(doomed);
    EXPECT_EQ(scenes.FindFirstObjectByType<Service>(), wanted);

    // Objects of a scene that is still loading are not found.
    Scene& loading = scenes.CreateScene("Loading");
    GameObject::Create("x", &loading)->AddComponent<Recorder>();
    EXPECT_EQ(scenes.FindFirstObjectByType<Recorder>(), nullptr);
}

}  // namespace

namespace {

struct SurvivesOnAwake : Behaviour {
    void Awake() override { DontDestroyOnLoad(gameObject()); }
};

// A root that moves itself to the survivor scene while the scene wakes must not make the
// next root miss its Awake.
TEST_F(SceneTest, EveryRootWakesWhenOneMovesItselfToTheSurvivors) {
    Scene& s = scenes.CreateScene("Main", 0);
    // Created first, so it leaves the scene's list of roots before Next has had its turn to wake.
    GameObject::Create("Helper", &s)->AddComponent<SurvivesOnAwake>();
    GameObject* next = GameObject::Create("Next", &s);
    auto* r = next->AddComponent<Recorder>();
    r->log = &log;
    r->tag = "Next";
    scenes.AddLoadedScene(s, LoadSceneMode::Single);
    EXPECT_EQ(log, (Log{"Next:Awake", "Next:OnEnable"}));
}

}  // namespace
