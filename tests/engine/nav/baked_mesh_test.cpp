// Baked navigation meshes: a built mesh read back from its file is the same mesh; a file
// made from other inputs is stale, a damaged one is refused; a level's mesh is kept
// beside its scene file, read from there while its inputs stay the same, and built and
// written anew when they change or the file is damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/nav_system.h"
#include "tests/engine/nav/test_geometry.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Tests baked meshes at two levels. One fixture builds a mesh in memory, saves it and loads it
// directly, passing the hash of its inputs; the level tests run whole engine loads of a scene and
// tell from the log and the files whether the mesh was built or read. Each such load has an engine
// of its own, so only the files on disk carry anything from one load to the next. Directories are
// emptied when made and bear the process id, which keeps out leftovers and other running test
// processes.
fs::path freshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (name + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Binary here and in writeAll, so the damage a test does is the only change to the bytes. A file
// that cannot be opened reads as empty.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeAll(const fs::path& p, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so a load right after it sees all the
  // bytes.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

struct BakedMesh : ::testing::Test {
  Log log;
  NavGeometry geometry;
  NavBuildSettings settings;
  std::unique_ptr<NavMesh> built;
  // Has to stay above the file path, whose initializer uses it.
  fs::path dir = freshDir("sky_nav_bake_");
  fs::path file = dir / "yard.navmesh";
  uint64_t hash = 0;

  BakedMesh() {
    test::addGround(geometry, 30, 6);
    test::addBox(geometry, {-2, 0, -2}, {2, 3, 2}, false);
    built = NavMesh::build(geometry, settings, log);
    // Taken from the same geometry and settings as the build, so it is the hash a loader should
    // ask for.
    hash = NavMesh::inputHash(geometry, settings);
  }
  ~BakedMesh() override { fs::remove_all(dir); }
};

TEST_F(BakedMesh, ReadBackIsTheSameMesh) {
  ASSERT_TRUE(built);
  // An empty string means the save succeeded.
  ASSERT_EQ(built->saveBaked(file.string(), hash), "");
  NavMesh::BakeStatus status;
  std::string detail;
  auto loaded = NavMesh::loadBaked(file.string(), hash, status, detail);
  ASSERT_TRUE(loaded) << detail;
  EXPECT_EQ(status, NavMesh::BakeStatus::Loaded);
  EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
  EXPECT_EQ(loaded->tileCount(), built->tileCount());
  // The way leads past the box, so it depends on how the polygons join and not just on their
  // number. The corners are compared exactly, since saving and loading should round nothing.
  const auto a = built->findPath({-10, 0, -10}, {10, 0, 10}, {1, 2, 1});
  const auto b = loaded->findPath({-10, 0, -10}, {10, 0, 10}, {1, 2, 1});
  ASSERT_EQ(a.corners.size(), b.corners.size());
  for (size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);
  // A finished save leaves no partial file beside the real one.
  EXPECT_FALSE(fs::exists(file.string() + ".part"));
}

TEST_F(BakedMesh, InputsChangeTheHash) {
  NavBuildSettings wider = settings;
  wider.agentRadius += 0.1f;
  NavGeometry moved = geometry;
  moved.vertices[0].x += 0.01f;
  EXPECT_NE(NavMesh::inputHash(geometry, wider), hash);
  EXPECT_NE(NavMesh::inputHash(moved, settings), hash);
  // Equal inputs must hash alike every time, or each load would find its file stale.
  EXPECT_EQ(NavMesh::inputHash(geometry, settings), hash);
}

TEST_F(BakedMesh, StaleMissingAndDamagedFilesAreRefused) {
  ASSERT_EQ(built->saveBaked(file.string(), hash), "");
  const std::string good = readAll(file);
  NavMesh::BakeStatus status;
  std::string detail;
  // The file is intact and only the expected hash differs, so the answer is Stale, not Damaged.
  EXPECT_FALSE(NavMesh::loadBaked(file.string(), hash + 1, status, detail));
  EXPECT_EQ(status, NavMesh::BakeStatus::Stale);
  EXPECT_FALSE(NavMesh::loadBaked((dir / "none.navmesh").string(), hash, status, detail));
  EXPECT_EQ(status, NavMesh::BakeStatus::Missing);

  std::string flipped = good;
  // XOR with a nonzero value is sure to change the byte. The length stays the same, so only a
  // check of the content can notice.
  flipped[good.size() / 2] ^= 0x5a;
  std::string badMagic = good;
  badMagic[0] = 'X';
  // In order: empty, cut off early, cut in half, one byte changed, wrong first byte, and extra
  // bytes after a complete file.
  const std::string cases[] = {"",      good.substr(0, 10), good.substr(0, good.size() / 2),
                               flipped, badMagic,           good + "tail"};
  for (const std::string& bytes : cases) {
    writeAll(file, bytes);
    // Emptied so that a message from the case before cannot pass for this one's.
    detail.clear();
    EXPECT_FALSE(NavMesh::loadBaked(file.string(), hash, status, detail)) << bytes.size();
    EXPECT_EQ(status, NavMesh::BakeStatus::Damaged) << bytes.size();
    EXPECT_FALSE(detail.empty());
  }
}

// Loads the scene "yard" from `dir` in a fresh engine and builds its mesh; the log of that
// load, and in `polygons` the size of the mesh it got.
std::string loadYard(const fs::path& dir, int* polygons = nullptr) {
  Log log;
  Engine engine(log);
  engine.assets.contentDir = dir.string();
  installNavigation(engine);
  engine.switchScene(engine.createScene("yard"));
  engine.scene().createObject("Island")->addComponent<NavMeshSurface>()->mesh = "yard";
  // One frame is enough: the mesh is there when the step returns, either read or built.
  engine.stepFrame(0.02);
  if (polygons) {
    // Counted before the scene is unloaded, as the mesh is reached through the scene's system. No
    // mesh counts as 0 polygons.
    const NavMesh* mesh = engine.scene().system<NavSystem>()->mesh();
    *polygons = mesh ? mesh->polygonCount() : 0;
  }
  engine.unloadScene();
  std::string text;
  for (const auto& m : log.messages()) text += m.text + "\n";
  return text;
}

// A level scene "yard" whose file sits in content/scenes: its mesh is kept beside it.
struct LevelMesh : ::testing::Test {
  fs::path dir = freshDir("sky_nav_level_");
  fs::path baked = dir / "scenes" / "yard.navmesh";
  ~LevelMesh() override { fs::remove_all(dir); }

  LevelMesh() {
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "navmesh");
    // The scene is created in code, so the content matters little; what counts is that a scene
    // file exists for the mesh to be kept beside.
    std::ofstream(dir / "scenes" / "yard.json") << R"({"objects": []})";
    ground(40);
  }
  // Calling it again replaces the source file, and another size gives the mesh other inputs.
  void ground(int size) {
    std::ofstream(dir / "navmesh" / "yard.json")
        << R"({"pieces": [{"ground": {"size": )" << size << R"(, "cells": 8}}]})";
  }
  std::string load(int* polygons = nullptr) { return loadYard(dir, polygons); }
};

TEST_F(LevelMesh, BuiltOnceThenReadWhileItsInputsStayTheSame) {
  int first = 0, second = 0;
  EXPECT_NE(load(&first).find("baked the mesh"), std::string::npos);
  ASSERT_TRUE(fs::exists(baked));
  EXPECT_NE(load(&second).find("is read from"), std::string::npos);
  EXPECT_GT(first, 0);
  // The same number of polygons shows that the second load got the mesh the first one wrote.
  EXPECT_EQ(first, second);
}

TEST_F(LevelMesh, ChangedSourcesAreBuiltAnew) {
  load();
  // Only the source changes; the baked file from the first load stays, now with a hash that no
  // longer fits.
  ground(60);
  const std::string text = load();
  EXPECT_NE(text.find("baked from other inputs"), std::string::npos);
  EXPECT_NE(text.find("baked the mesh"), std::string::npos);
  // A third load reads again, which proves that the stale file was replaced and not merely passed
  // over.
  EXPECT_NE(load().find("is read from"), std::string::npos);
}

TEST_F(LevelMesh, DamagedFileIsLoggedAndReplaced) {
  load();
  std::string bytes = readAll(baked);
  bytes.resize(bytes.size() / 3);
  writeAll(baked, bytes);
  int polygons = 0;
  const std::string text = load(&polygons);
  EXPECT_NE(text.find("yard.navmesh is damaged"), std::string::npos) << text;
  // The damage costs the level nothing: the same load that reports it also builds a mesh.
  EXPECT_GT(polygons, 0);
  EXPECT_NE(load().find("is read from"), std::string::npos);
}

TEST(LevelMeshWithoutSceneFile, IsBuiltAndNotKept) {
  const fs::path dir = freshDir("sky_nav_nofile_");
  fs::create_directories(dir / "navmesh");
  std::ofstream(dir / "navmesh" / "yard.json") << R"({"pieces": [{"ground": {"size": 40}}]})";
  int polygons = 0;
  loadYard(dir, &polygons);
  EXPECT_GT(polygons, 0);
  // Without a scene file not even the directory for it is made, though the mesh itself works.
  EXPECT_FALSE(fs::exists(dir / "scenes"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sky
