/*
 * Gives a test a folder of its own under the system temp directory, plus helpers that write and
 * read whole files as raw bytes. MakeTempFolder only creates the folder; its path must be put into
 * a RemovedAtExit for it to be deleted.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace KesResourceTest {

namespace fs = std::filesystem;

inline fs::path MakeTempFolder(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterised tests have slashes in their names, and each would start a nested folder.
    for (char& c : name)
        if (c == '/') c = '_';
    fs::path folder = fs::temp_directory_path() / ("kes-" + tag + "-" + std::to_string(::getpid()) + "-" + name);
    // Process ids get reused, so an older run may have left this very folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Removes its folders when it is destroyed. Declare it before the members that use them, so it goes last.
struct RemovedAtExit {
    std::vector<fs::path> folders;
    ~RemovedAtExit() {
        // Without the error_code a failed removal would throw from a destructor and end the
        // process.
        std::error_code ignored;
        for (const auto& folder : folders) fs::remove_all(folder, ignored);
    }
};

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace KesResourceTest
