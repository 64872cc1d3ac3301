#include <gtest/gtest.h>

#include "engine/window/WindowFit.h"

namespace engine {
namespace {

TEST(WindowFit, TheDefaultWindowShrinksToTheUsableHeightKeepingItsShape) {
    struct Case {
        int usableWidth;
        int usableHeight;
        WindowSize expected;
    };
    const Case cases[] = {
        {1920, 1040, {450, 800}},  // room enough: the default size
        {1366, 728, {387, 688}},   // a 768-pixel screen less its panel and the title bar
        {1024, 840, {450, 800}},   // exactly the default plus the title bar
        {300, 1000, {300, 533}},   // narrower than the default: the width decides
        {0, 0, {450, 800}},        // the display gave no usable area
        {-1, 700, {450, 800}},    {200, 50, {90, 160}},  // absurdly small: still a window one can find
    };
    for (const Case& c : cases) {
        const WindowSize size = DefaultWindowSize(c.usableWidth, c.usableHeight);
        EXPECT_EQ(size, c.expected) << c.usableWidth << "x" << c.usableHeight << " gave " << size.width << "x"
                                    << size.height;
        if (c.usableWidth > 0 && c.usableHeight > 0 && c.usableHeight > 200) {
            EXPECT_LE(size.height, c.usableHeight - 40) << c.usableWidth << "x" << c.usableHeight;
            EXPECT_LE(size.width, c.usableWidth) << c.usableWidth << "x" << c.usableHeight;
        }
        EXPECT_NEAR(static_cast<double>(size.width) / size.height, 9.0 / 16.0, 0.005)
            << c.usableWidth << "x" << c.usableHeight;
    }
}

}  // namespace
}  // namespace engine
