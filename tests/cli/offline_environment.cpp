// The console's solves in these tests never reach a host beyond this
// machine: online lookups go to a closed local port.
#include <gtest/gtest.h>

#include "tests/support/local_services.h"

namespace {

class TOfflineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        local_services::UseNoLichessServer();
    }
};

const ::testing::Environment* const g_pOfflineEnvironment =
    ::testing::AddGlobalTestEnvironment(new TOfflineEnvironment);

}  // namespace
