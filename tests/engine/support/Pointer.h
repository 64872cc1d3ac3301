#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/World.h"
#include "engine/ui/UiTestDriver.h"

namespace engine::testing {

// A click by path that fails the test, naming the path, when it does not land on the element.
inline void ClickOrFail(World& world, std::string_view path) {
    EXPECT_TRUE(Click(world, path)) << "the click on \"" << path << "\" did not land on it";
}

}  // namespace engine::testing
