// Every test process, and every racer it starts, keeps its saved progress in a scratch file
// instead of the player's own store: a test run must never change what a player has won, and a
// player's store must never change what a test sees.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchStore : public ::testing::Environment {
 public:
  static constexpr const char* Prefix = "racer_tests_store_";

  void SetUp() override {
    // A death test's child runs this binary again and inherits its parent's scratch store.
    if (const char* inherited = std::getenv("RACER_STORE");
        inherited && std::string(inherited).find(Prefix) != std::string::npos)
      return;
    folder_ = std::filesystem::temp_directory_path() / (Prefix + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    setenv("RACER_STORE", (folder_ / "progress.db").c_str(), 1);
  }
  void TearDown() override {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::filesystem::path folder_;
};

const ::testing::Environment* const scratchStore =
    ::testing::AddGlobalTestEnvironment(new ScratchStore);

}  // namespace
