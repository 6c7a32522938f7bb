// A whole game for the online-services tests: the engine with its frame loop, a settings
// store and the embedded game-services backend in a temp folder, the main menu with
// PlayService and its two labels, and a level with SubmitManager and a score counter.
// A second device on the same services file seeds and reads the cloud record.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/embedded_game_services.h"
#include "engine/services/game_services_pump.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/identifiers.h"
#include "game/services/cloud_variables.h"
#include "game/services/game_services_registry.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_service.h"
#include "game/services/submit_manager.h"
#include "tests/game/services/recording_services.h"
#include "tests/support/class_wide_fields.h"
#include "tests/support/temp_folder.h"

namespace sky::testing {

// Stands in for the UI's text label: what PlayService writes to a label's "text" field.
struct Label : Component {
  SKY_COMPONENT(Label)
 public:
  std::string text;
  void describe(Fields& f) override {
    Component::describe(f);
    f.field("text", text);
  }
};

// Stands in for the enemies' score counter, reached by type name and its "score" field.
struct FakeScoreManager : Component {
  SKY_COMPONENT(ScoreManager)
 public:
  int score = 0;
  void describe(Fields& f) override {
    Component::describe(f);
    f.field("score", score);
  }
};

// Opens, reads or commits the cloud record as another device of the same player would.
class CloudDevice {
 public:
  CloudDevice(const std::string& path, Log& log)
      : services_(EmbeddedServicesOptions{.path = path}, log) {
    services_.initialize({.enableSavedGames = true});
    services_.activate();
    services_.authenticate(nullptr);
    services_.pump();
  }
  // The record's text and version; nullopt when the open did not succeed.
  std::optional<std::pair<std::string, std::int64_t>> read() {
    SavedGame game = open();
    if (!game.isOpen()) return std::nullopt;
    std::optional<std::pair<std::string, std::int64_t>> out;
    services_.readSavedGame(game, [&](RequestStatus s, const Bytes& d) {
      if (s == RequestStatus::Success) out = {{d.begin(), d.end()}, game.version};
    });
    services_.pump();
    return out;
  }
  void write(const std::string& record) {
    SavedGame game = open();
    services_.commitUpdate(game, {}, Bytes(record.begin(), record.end()), nullptr);
    services_.pump();
  }
  SavedGame open() {
    SavedGame game;
    services_.openSavedGame(
        "SaveGame", DataSource::ReadCacheOrNetwork, true,
        [](const ConflictResolver&, const SavedGame&, const std::optional<Bytes>&, const SavedGame&,
           const std::optional<Bytes>&) {},
        [&](RequestStatus, const SavedGame& g) { game = g; });
    services_.pump();
    return game;
  }
  EmbeddedGameServices& services() { return services_; }

 private:
  EmbeddedGameServices services_;
};

struct GameOptions {
  ServicesFaults faults{};
  std::optional<std::string> localRecord{};  // "SaveGame" before the game starts
  std::optional<int> isFirstTime{};          // "IsFirstTime" before the game starts
  std::optional<std::string> cloudRecord{};  // committed by another device before the start
};

class Game {
 public:
  explicit Game(const GameOptions& o = {}) {
    test::resetClassWideFields();

    settings = std::make_unique<SettingsStore>(dir.file("settings.db"), log);
    if (o.localRecord) settings->setString("SaveGame", *o.localRecord);
    if (o.isFirstTime) settings->setInt("IsFirstTime", *o.isFirstTime);
    cloud = std::make_unique<CloudDevice>(dir.file("services.db"), cloudLog);
    if (o.cloudRecord) cloud->write(*o.cloudRecord);

    EmbeddedServicesOptions so{.path = dir.file("services.db"), .faults = o.faults};
    backend = std::make_unique<EmbeddedGameServices>(so, log);
    services = std::make_unique<RecordingServices>(*backend);
    pump = std::make_unique<GameServicesPump>(*services);
    engine = std::make_unique<Engine>(log);
    for (const std::string& tag : {Tags::SCORE_MANAGER, Tags::GAME_MANAGER}) engine->tags.add(tag);
    registerGameServices(engine->registry);
    engine->provide<SettingsStore>(settings.get());
    engine->provide<GameServices>(services.get());
    engine->addSystem(pump.get());
  }
  ~Game() {
    engine.reset();
    PlayService::clearInstance();
  }

  // The main menu: PlayService with its labels. It first runs in the next frame.
  PlayService* startMenu() {
    auto scene = engine->createScene("Main_Menu");
    highScore = scene->createObject("HighScoreText")->addComponent<Label>();
    unlockLevels = scene->createObject("UnlockLevelsText")->addComponent<Label>();
    PlayService* play = scene->createObject("PlayService")->addComponent<PlayService>();
    play->highScoreText = highScore->gameObject().selfRef();
    play->unlockLevelsText = unlockLevels->gameObject().selfRef();
    engine->switchScene(std::move(scene));
    return play;
  }
  // The level: the score counter and SubmitManager, which finds it when created.
  SubmitManager* startLevel() {
    auto scene = engine->createScene("scene_01");
    GameObject* label = scene->createObject("Score");
    label->setTag(Tags::SCORE_MANAGER);
    score = label->addComponent<FakeScoreManager>();
    GameObject* manager = scene->createObject("GameManager");
    manager->setTag(Tags::GAME_MANAGER);
    SubmitManager* submit = manager->addComponent<SubmitManager>();
    engine->switchScene(std::move(scene));
    return submit;
  }
  void frames(int n = 12) {
    for (int i = 0; i < n; ++i) engine->stepFrame(0.02);
  }
  // Ends a game with `points`, as the helicopter's health does at the last life lost.
  void endGame(SubmitManager* submit, int points) {
    score->score = points;
    submit->SubmitScore();
    frames();
  }

  std::string local() { return settings->getString("SaveGame", "<absent>"); }
  int count(std::string_view fragment) const {
    int n = 0;
    for (const LogMessage& m : log.messages()) n += m.text.find(fragment) != std::string::npos;
    return n;
  }

  TempFolder dir;
  Log log, cloudLog;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<CloudDevice> cloud;
  std::unique_ptr<EmbeddedGameServices> backend;
  std::unique_ptr<RecordingServices> services;
  std::unique_ptr<GameServicesPump> pump;
  std::unique_ptr<Engine> engine;
  Label* highScore = nullptr;
  Label* unlockLevels = nullptr;
  FakeScoreManager* score = nullptr;
};

}  // namespace sky::testing
