#include <gtest/gtest.h>

#include "tests/Classes/Game/View/PopupFixture.h"

// Registered before gtest_main's RUN_ALL_TESTS: the data folder is in place before any test.
static ::testing::Environment* const kDataFolder = ::testing::AddGlobalTestEnvironment(new PopupDataFolder);
