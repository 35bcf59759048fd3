// The main of every test binary: GoogleTest's, with the library's
// process-wide state restored after each case.
#include <gtest/gtest.h>

#include "tests/support/LibraryProcessState.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new testgl::ProcessStateRestorer);
  return RUN_ALL_TESTS();
}
