// The online tests never reach a host beyond this machine: the tablebase
// client points at a closed local port unless a test starts its own local
// server, and cache files go to a folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/local_services.h"
#include "platform/file_utils.h"

namespace {

class TOnlineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        local_services::UseNoLichessServer();
        const auto folder = std::filesystem::temp_directory_path() / ("brenmoor_online_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "SavedTmpSyzygyData");
        ProgramDirectory = folder.wstring();
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(ProgramDirectory), error);
    }
};

const ::testing::Environment* const g_pOnlineEnvironment =
    ::testing::AddGlobalTestEnvironment(new TOnlineEnvironment);

}  // namespace
