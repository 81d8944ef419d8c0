// The Linux platform layer, in the test program's own process.
#include "platform/platform.h"

#include <errno.h>  // program_invocation_short_name
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

// The name is the test program's file name, as the C library took it from the command line. The
// buffer is filled with other bytes first, so that only the name's own terminator can end it;
// nothing beyond the capacity is touched.
TEST(LinuxPlatformTest, ModuleNameIsTerminatedAndCutToFit) {
  const std::string name = program_invocation_short_name;
  char buffer[256];
  ASSERT_LT(name.size(), sizeof buffer);
  for (std::size_t capacity : {sizeof buffer, name.size() + 1, name.size(), std::size_t{1}}) {
    SCOPED_TRACE(capacity);
    std::memset(buffer, 'x', sizeof buffer);
    ModuleName(buffer, capacity);
    const void* end = std::memchr(buffer, '\0', capacity);
    ASSERT_NE(end, nullptr) << "no terminator within the capacity";
    EXPECT_EQ(std::string(buffer), name.substr(0, capacity - 1));
    EXPECT_EQ(std::string(buffer + capacity, buffer + sizeof buffer),
              std::string(sizeof buffer - capacity, 'x'));
  }
}

}  // namespace
}  // namespace platform
