/*
 * Checks how LogManager chooses its logger: the console fallback while no LoggerSetting is loaded,
 * then the class that the loaded setting names. Both keep static state, so the fixture clears them
 * before and after each test. LoadSetting writes an asset, starts the asynchronous load and steps
 * the runtime until it is done, after which the manager can pick up the setting.
 */
#include <gtest/gtest.h>

#include "engine/log/log_capture.h"
#include "kestrune/core/log/console_logger.h"
#include "kestrune/core/log/log_manager.h"
#include "kestrune/core/log/logger_setting.h"
#include "kestrune/core/log/register_types.h"
#include "tests/core/base/base_test_support.h"

namespace Kestrune::Log::Tests {
namespace {

class LogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The asset refers to its types by name, so they have to be registered before a setting is
        // loaded.
        RegisterCoreLogTypes(Engine::TypeRegistry::Instance());
        LoggerSetting::Destroy();
        LogManager::Reset();
    }
    void TearDown() override {
        LoggerSetting::Destroy();
        LogManager::Reset();
    }
    void LoadSetting(const std::string& className) {
        content.Write("LoggerSetting.asset", R"({"kind": "settings", "type": "Kestrune.Log.LoggerSetting",
            "fields": {"_LoggerType": {"m_AssemblyName": "Kestrune", "m_ClassName": ")" + className + R"("}}})");
        auto done = LoggerSetting::InitAsync(content.Catalog());
        // Nothing else drives the runtime here, so the test steps it until the load is ready and
        // only then calls Get().
        ASSERT_TRUE(content.StepUntil([&] { return done.IsReady(); }));
        done.Get();
        ASSERT_NE(LoggerSetting::Loaded(), nullptr);
    }
    Engine::Runtime runtime;
    // Built from runtime, so it has to be declared after it, and it is destroyed first.
    Kestrune::Tests::CatalogFolder content{runtime};
};

TEST_F(LogManagerTest, UseBeforeSettingsFallsBackToTheConsoleAtItsDefaultLevel) {
    Engine::LogCapture log;
    // This first use logs the notice expected as entry 0, while the line from Initialize itself is
    // filtered out.
    LogManager::Initialize();  // Info: dropped at the default level
    LogManager::Logger(ELogLevel::Error, "Boot", "failed");
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Runtime Change To Use InitAsync FullName : Kestrune.Log.LoggerSetting");
    EXPECT_EQ(entries[1].message, "[ERR] </color>failed</color>");
    EXPECT_EQ(entries[1].tag, "<color=#FFFFFF>Boot<color=#E35553>");
}

TEST_F(LogManagerTest, ConfiguredLoggerTakesOverAndKeepsTheLevel) {
    Engine::LogCapture log;
    LogManager::SetLogLevel(0);  // before the settings: fallback, level remembered
    // Drops the fallback notice, so the single entry below comes from Initialize. That entry is an
    // Info line, which shows only if level 0 was carried over to the configured logger.
    log.Clear();
    LoadSetting("Kestrune.Log.ConsoleLogger");
    LogManager::Initialize();
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "[INF] </color>Start</color>");
    EXPECT_EQ(entries[0].tag, "<color=#FFFFFF>LogStart<color=#00FF43>");
    // Comparing addresses shows that the manager uses the setting's own logger object and not a
    // copy.
    EXPECT_EQ(&LogManager::logSetting(), LoggerSetting::Loaded()->LoggerType().get());
}

TEST_F(LogManagerTest, SettingNamingNoLoggerKeepsTheFallback) {
    // The first name matches no class, and the second names a class that exists but is not a
    // logger. Reset in each round makes the manager choose again.
    for (const char* name : {"Kestrune.Log.Nowhere", "Kestrune.Log.LoggerSetting"}) {
        LogManager::Reset();
        LoadSetting(name);
        Engine::LogCapture log;
        LogManager::Logger(ELogLevel::Fatal, "T", "still logged");
        EXPECT_TRUE(log.Contains(Engine::LogType::Error, "[FTL] </color>still logged</color>")) << name;
        EXPECT_NE(dynamic_cast<ConsoleLogger*>(&LogManager::logSetting()), nullptr);
    }
}

TEST_F(LogManagerTest, InstanceIsAComponentSingleton) {
    LogManager* manager = LogManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name(), "LogManager");
}

}  // namespace
}  // namespace Kestrune::Log::Tests
