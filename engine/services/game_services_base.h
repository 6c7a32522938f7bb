// What every backend shares: the configuration, activation, the reply queue and the
// screen requests. Backends derive from this and implement the requests.
#pragma once

#include <optional>
#include <string_view>

#include "engine/services/game_services.h"
#include "engine/services/reply_queue.h"

namespace sky {

class Log;

class GameServicesBase : public GameServices {
 public:
  explicit GameServicesBase(Log& log) : log_(log) {}

  void initialize(const GameServicesConfig& config) override;
  void activate() override { activated_ = true; }
  bool isActivated() const override { return activated_; }
  std::optional<ServicesScreen> takeScreenRequest() override;
  // The screens open for a signed-in player only, a frame later, as a reply would.
  void showAchievements() override { showScreen("showAchievements", ServicesScreen::Achievements); }
  void showLeaderboards() override { showScreen("showLeaderboards", ServicesScreen::Leaderboards); }
  void pump() override { queue_.pump(); }

  std::size_t pendingReplies() const { return queue_.pending(); }

 protected:
  // Queues `reply` for a later frame, `extraFrames` frames later still.
  void post(std::function<void()> reply, int extraFrames = 0) {
    queue_.post(std::move(reply), extraFrames);
  }
  // False, with an error naming the fix, when `request` comes before activate().
  bool checkActivated(std::string_view request);
  // Makes `screen` the pending screen request, from a reply (so in a later frame).
  void requestScreen(ServicesScreen screen) { screen_ = screen; }

  Log& log_;
  GameServicesConfig config_;
  bool initialized_ = false;

 private:
  void showScreen(std::string_view request, ServicesScreen screen);

  ReplyQueue queue_;
  bool activated_ = false;
  std::optional<ServicesScreen> screen_;
};

}  // namespace sky
