#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/context.h"
#include "engine/script/field_members.h"
#include "engine/script/object_box.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune {
namespace {

class ApplicationRegistrationTest : public ::testing::Test, protected Testing::AppVM {};

// A registered field is seen by scripts already: a Bind::Field of the same name is a second
// declaration of it.
TEST_F(ApplicationRegistrationTest, NoScriptMemberDeclaresARegisteredFieldAgain) {
    std::vector<std::string> twice;
    for (const Engine::TypeInfo* type : types.Types())
        for (const Engine::ScriptMember& m : type->script.members)
            if (m.dataField && type->FindField(m.name)) twice.push_back(type->fullName + "." + m.name);
    EXPECT_TRUE(twice.empty()) << ::testing::PrintToString(twice);
}

// Every field that is not hidden is a property of each script class that has it: its value type
// has a script form (a field of a nested struct without one leaves the whole struct out).
TEST_F(ApplicationRegistrationTest, EveryVisibleFieldIsAScriptProperty) {
    const Engine::Script::Context& ctx = *Engine::Script::Context::Of(vm.State());
    std::vector<std::string> unseen;
    size_t seen = 0;
    for (const auto& cls : ctx.owned) {
        using Engine::ScriptHolding;
        if (cls->holding != ScriptHolding::EngineRef && cls->holding != ScriptHolding::Shared &&
            cls->holding != ScriptHolding::Value)
            continue;
        for (const auto& [field, declaring] : cls->info->AllFields()) {
            if (!field->scriptVisible) continue;
            if (Engine::Script::HasScriptForm(ctx, *field->value))
                ++seen;
            else
                unseen.push_back(cls->scriptName + "." + field->name);
        }
    }
    EXPECT_TRUE(unseen.empty())
        << "fields without a script form (mark them Hidden() or give their type a script "
           "class): "
        << ::testing::PrintToString(unseen);
    EXPECT_GT(seen, 100u);
}

}  // namespace
}  // namespace Kestrune
