// The engine's tests run as the programs that search do: every position
// made with its own search data carries the search's data.
#include <gtest/gtest.h>

#include "engine/runtime/search_data.h"

namespace {

class TSearchEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallSearchDataMaker(); }
};

const ::testing::Environment* const g_pSearchEnvironment =
    ::testing::AddGlobalTestEnvironment(new TSearchEnvironment);

}  // namespace
