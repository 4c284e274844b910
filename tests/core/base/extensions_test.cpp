/*
 * Checks the transform search and layer helpers on a small hierarchy that the fixture rebuilds for
 * each test, and the static traceback hooks. Two objects share the name "target" at different
 * depths and one child sits under an inactive parent, so comparing pointers shows which object a
 * search reached and which it skipped.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "kestrune/core/base/extensions.h"
#include "kestrune/core/base/kes_error_handler.h"

namespace Kestrune::Tests {
namespace {

class ExtensionsTest : public ::testing::Test {
protected:
    // root / a / target ; root / b (inactive) / hidden ; root / target
    void SetUp() override {
        root = Engine::GameObject::Create("root");
        a = Child(root, "a");
        Child(a, "target");
        b = Child(root, "b");
        Child(b, "hidden");
        second = Child(root, "target");
        // Only b is switched off; "hidden" stays active itself, so a search that misses it was
        // stopped by its parent.
        b->SetActive(false);
    }
    Engine::GameObject* Child(Engine::GameObject* parent, const char* name) {
        auto* go = Engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }
    Engine::Runtime runtime;
    Engine::GameObject *root = nullptr, *a = nullptr, *b = nullptr, *second = nullptr;
};

TEST_F(ExtensionsTest, FindDirectOrDepthFirst) {
    Engine::Transform* t = root->transform();
    // The direct search looks at children alone: it passes over a/target and, below, does not
    // match root itself. The deep search starts with root and enters a before the later sibling.
    EXPECT_EQ(Extensions::Find(t, "target", false), second->transform());
    EXPECT_EQ(Extensions::Find(t, "target", true), a->transform()->GetChild(0));
    EXPECT_EQ(Extensions::Find(t, "root", true), t);
    EXPECT_EQ(Extensions::Find(t, "root", false), nullptr);
    EXPECT_EQ(Extensions::Find(t, "hidden", true), nullptr);  // under an inactive object
    EXPECT_EQ(Extensions::Find(nullptr, "root", true), nullptr);
}

TEST_F(ExtensionsTest, SetLayerOneOrAll) {
    Extensions::SetLayer(root, 5, false);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(a->layer(), 0);
    Extensions::SetLayer(root, 7, true);
    // Unlike the deep search, the layer change reaches b and its child although b is inactive.
    for (auto* go : {root, a, b, b->transform()->GetChild(0)->gameObject(), second}) EXPECT_EQ(go->layer(), 7);
    EXPECT_THROW(Extensions::SetLayer(root, 32, true), std::out_of_range);
    // A refused layer leaves the old one in place: root still reads 7 after 32 throws.
    EXPECT_EQ(root->layer(), 7);
}

TEST(KesErrorHandlerTest, HooksAreOptional) {
    KesErrorHandler::OnScriptTraceback = nullptr;
    KesErrorHandler::OnGetScriptTraceback = nullptr;
    EXPECT_EQ(KesErrorHandler::GetScriptTraceback(), "");
    KesErrorHandler::ScriptTraceback("ignored");
    std::string seen;
    KesErrorHandler::OnScriptTraceback = [&](const std::string& text) { seen = text; };
    KesErrorHandler::OnGetScriptTraceback = [] { return std::string("stack traceback:\n\tmain.lua:1"); };
    KesErrorHandler::ScriptTraceback("Load");
    EXPECT_EQ(seen, "Load");
    EXPECT_EQ(KesErrorHandler::GetScriptTraceback(), "stack traceback:\n\tmain.lua:1");
    // The hooks are static and the first lambda holds a reference to the local string, so both are
    // emptied before it goes out of scope.
    KesErrorHandler::OnScriptTraceback = nullptr;
    KesErrorHandler::OnGetScriptTraceback = nullptr;
}

}  // namespace
}  // namespace Kestrune::Tests
