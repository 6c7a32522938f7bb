// Bindings files: what they bind, how keys make axis values, and clear errors for files
// that are not bindings.
#include "engine/input/bindings.h"

#include <gtest/gtest.h>

#include "engine/input/keyboard.h"

namespace sky {
namespace {

// Each key pair is [towards -1, towards +1], so A turns to -1 and D to +1. Turn has two pairs and
// leaves out padInverted, while Climb has one pair and sets it.
const char* kTwoAxesOneButton = R"({
  "axes": [{"name": "Turn", "keys": [["A", "D"], ["LeftArrow", "RightArrow"]],
            "padAxis": "leftx"},
           {"name": "Climb", "keys": [["LeftShift", "Space"]], "padAxis": "lefty",
            "padInverted": true}],
  "buttons": [{"name": "Shoot", "keys": ["F", "Return"], "padButtons": ["a"],
               "padTriggers": ["righttrigger"]}]})";

TEST(InputBindings, ReadsAxesAndButtonsInFileOrder) {
  InputBindings b;
  std::string error;
  ASSERT_TRUE(parseInputBindings(kTwoAxesOneButton, "b.json", b, error)) << error;
  ASSERT_EQ(b.axes.size(), 2u);
  EXPECT_EQ(b.axes[0].name, "Turn");
  // This counts pairs, not single keys: A/D and LeftArrow/RightArrow.
  EXPECT_EQ(b.axes[0].keys.size(), 2u);
  // Turn's text does not give this member, so it checks the default.
  EXPECT_FALSE(b.axes[0].padInverted);
  EXPECT_EQ(b.axes[1].padAxis, "lefty");
  EXPECT_TRUE(b.axes[1].padInverted);
  ASSERT_EQ(b.buttons.size(), 1u);
  EXPECT_EQ(b.buttons[0].keys, (std::vector<std::string>{"F", "Return"}));
  EXPECT_EQ(b.buttons[0].padTriggers, std::vector<std::string>{"righttrigger"});
}

TEST(InputBindings, KeyPairsSumAndHoldToOne) {
  InputBindings b;
  std::string error;
  ASSERT_TRUE(parseInputBindings(kTwoAxesOneButton, "b.json", b, error));
  Keyboard k;
  EXPECT_EQ(keyAxisValue(b.axes[0], k), 0.0f);
  k.press("D");
  EXPECT_EQ(keyAxisValue(b.axes[0], k), 1.0f);
  k.press("RightArrow");  // both pairs the same way: still full, not double
  // The pairs add up to 2 and the sum is held to 1.
  EXPECT_EQ(keyAxisValue(b.axes[0], k), 1.0f);
  k.press("A");
  // A and D cancel to 0, and RightArrow still gives the full 1.
  EXPECT_EQ(keyAxisValue(b.axes[0], k), 1.0f);
  k.press("LeftArrow");  // opposite keys cancel
  EXPECT_EQ(keyAxisValue(b.axes[0], k), 0.0f);
  k.press("LeftShift");
  // LeftShift is the first key of its pair, hence -1. The four keys still held for Turn have no
  // effect on Climb.
  EXPECT_EQ(keyAxisValue(b.axes[1], k), -1.0f);
  EXPECT_FALSE(keysHeld(b.buttons[0], k));
  k.press("Return");
  // One key of the list is enough: Return is down, F is not.
  EXPECT_TRUE(keysHeld(b.buttons[0], k));
}

TEST(InputBindings, BadFilesAreRefusedWithTheirPlace) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each expected message gives the file label, then the path to the faulty spot, then what was
  // wanted there. Indexes count from 0: in ["F", 7] the first key is fine, so the path ends in
  // keys[1].
  const Case cases[] = {
      {"{", "b.json: bindings: expected a JSON object"},
      {"[]", "b.json: bindings: expected a JSON object"},
      {R"({"axes": {}})", "b.json: axes: expected an array"},
      {R"({"axes": [{"keys": []}]})", "b.json: axes[0].name: expected a non-empty string"},
      {R"({"axes": [{"name": "X", "keys": [["A"]]}]})",
       "b.json: axes[0].keys[0]: expected [key towards -1, key towards +1]"},
      {R"({"axes": [{"name": "X", "keys": [["A", "Dee"]]}]})",
       "b.json: axes[0].keys[0]: unknown key \"Dee\""},
      {R"({"axes": [{"name": "X", "padInverted": 1}]})",
       "b.json: axes[0].padInverted: expected a bool"},
      {R"({"axes": [{"name": "X", "drives": "no"}]})", "b.json: axes[0].drives: expected a bool"},
      {R"({"buttons": [{"name": "B", "keys": ["F", 7]}]})",
       "b.json: buttons[0].keys[1]: expected a non-empty string"},
      {R"({"buttons": [{"name": "B", "padButtons": "a"}]})",
       "b.json: buttons[0].padButtons: expected an array"},
  };
  for (const Case& c : cases) {
    InputBindings b;
    // The result starts with one axis in it, so the check for emptiness below shows that a refused
    // file clears old content and does not merely add nothing.
    b.axes.push_back({});
    std::string error;
    EXPECT_FALSE(parseInputBindings(c.text, "b.json", b, error)) << c.text;
    // Only the start of the message is compared, so a message may go on with further detail after
    // the expected text.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
    EXPECT_TRUE(b.axes.empty() && b.buttons.empty()) << "nothing kept of " << c.text;
  }
}

TEST(InputBindings, AMissingFileIsAnError) {
  InputBindings b;
  std::string error;
  EXPECT_FALSE(loadInputBindings("no/such/bindings.json", b, error));
  // The path appears in the message just as it was passed in.
  EXPECT_EQ(error, "no/such/bindings.json: cannot be read");
}

}  // namespace
}  // namespace sky
