// Runs a scope as the unprivileged user "nobody" when the tests run as root, so that file
// permissions hold (root writes through a read-only file). ok() is false when the switch
// was not possible; callers skip then.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

namespace sky::testing {

class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (geteuid() == 0) dropped_ = seteuid(65534) == 0;
  }
  ~AsOrdinaryUser() {
    if (dropped_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
  bool ok() const { return geteuid() != 0; }

 private:
  bool dropped_ = false;
};

}  // namespace sky::testing
