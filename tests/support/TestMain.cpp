#include <gtest/gtest.h>

#include <memory>

#include "engine/core/ProcessContext.h"

namespace {

// Every test runs in a process context of its own, made before its fixture and dropped after it,
// so a test sees nothing a previous one left behind and can run twice, or in any order.
class ContextPerTest : public testing::EmptyTestEventListener {
  public:
    void OnTestStart(const testing::TestInfo&) override {
        mContext = std::make_unique<engine::ProcessContext>();
    }
    void OnTestEnd(const testing::TestInfo&) override { mContext.reset(); }

  private:
    std::unique_ptr<engine::ProcessContext> mContext;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Suite-level set-up runs outside any one test; it gets the program's own context.
    engine::ProcessContext program;
    testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
    return RUN_ALL_TESTS();
}
