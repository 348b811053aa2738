// Every test starts from the state of a freshly loaded library, so that no
// test passes or fails by what an earlier one left behind.
#include <gtest/gtest.h>

#include "engine/engine_state.h"

namespace vorel::testing {
namespace {

class FreshEngine : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { reset_engine_state(); }
};

// Registered before gtest_main runs the tests; the listener list owns it.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngine);
    return true;
}();

}  // namespace
}  // namespace vorel::testing
