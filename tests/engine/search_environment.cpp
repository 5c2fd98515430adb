// The engine's tests run as the programs that search do: every position
// made with its own search data carries the search's data. No test reaches
// a host beyond this machine.
#include <gtest/gtest.h>

#include "engine/runtime/search_data.h"
#include "tests/support/local_services.h"

namespace {

class TSearchEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        InstallSearchDataMaker();
        // Online lookups of the solves go to a closed local port, never to
        // the service itself; tests that want answers start a local server.
        local_services::UseNoLichessServer();
    }
};

const ::testing::Environment* const g_pSearchEnvironment =
    ::testing::AddGlobalTestEnvironment(new TSearchEnvironment);

}  // namespace
