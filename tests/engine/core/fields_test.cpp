/*
 * Reads and writes component fields and calls operations by name, as text-driven callers would, on
 * a recorder spawned in a fresh world. Success is an empty string and failure a message, so the
 * tests compare texts and then check that a refused request left no trace.
 */
#include <gtest/gtest.h>

#include "engine/core/fields_io.h"
#include "tests/support/recorder.h"

namespace sky::test {

TEST(Fields, WritesAreTypeCheckedAndNamed) {
  TestWorld w;
  auto* r = w.spawn("a");
  EXPECT_EQ(writeField(*r, "value", Json(3), nullptr), "");
  EXPECT_EQ(r->value, 3);
  EXPECT_EQ(writeField(*r, "value", Json("x"), nullptr), "expected an integer");
  // A whole number, but too large for a 32-bit int.
  EXPECT_EQ(writeField(*r, "value", Json(1e12), nullptr), "expected an integer");
  EXPECT_EQ(writeField(*r, "valeu", Json(1), nullptr), "unknown field \"valeu\"");
  EXPECT_EQ(r->value, 3);  // failed writes change nothing
  EXPECT_EQ(readField(*r, "id", nullptr), Json("a"));
  EXPECT_FALSE(readField(*r, "nope", nullptr));
}

TEST(Fields, OperationsAreCalledByNameWithCheckedArguments) {
  TestWorld w;
  auto* r = w.spawn("a");
  journal().clear();
  EXPECT_EQ(callOperation(*r, "Poke", Json::array(), nullptr), "");
  EXPECT_EQ(callOperation(*r, "Poke", Json::array({1}), nullptr), "expects 0 argument(s)");
  EXPECT_EQ(callOperation(*r, "Prod", Json::array(), nullptr), "unknown operation \"Prod\"");
  // Only the first call may have run.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:Poke"}));
}

}  // namespace sky::test
