// The render components in a running engine: cameras, mesh renderers and materials,
// headless under llvmpipe (and without a GPU at all, where nothing is drawn but the rest
// behaves the same).
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/environment.h"
#include "engine/core/screen.h"
#include "engine/render/camera_component.h"
#include "engine/render/lights.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_library.h"
#include "engine/render/render_module.h"
#include "engine/render/render_system.h"
#include "tests/engine/render/gl_fixture.h"

namespace sky {
namespace {

// Runs the engine with its render module and checks what cameras, mesh renderers, materials and
// lights put on the screen. RenderWorld builds the engine, the screen service, the module and one
// active scene, and its helpers add cameras and crates. A test sets its objects up, calls frame()
// to step the engine once, and then reads pixels or the render system's statistics. SceneRender
// tests need a GL context and are skipped without one. The SceneRenderWithoutGpu tests turn the
// device off and check projection, scene data, part objects and lighting, which do not depend on
// it.
constexpr int kWidth = 160, kHeight = 120;
const glm::vec4 kSky{0.5f, 0.7f, 0.9f, 1.0f};

// An engine with the render module and one empty, activated scene.
struct RenderWorld {
  // The member order matters: the engine is built on the log and the module on the engine, and
  // destruction runs the other way, so the module goes before the engine it refers to.
  Log log;
  Engine engine{log};
  Screen screen{kWidth, kHeight, false};
  std::unique_ptr<RenderModule> module;

  explicit RenderWorld(bool gpu) {
    // Cameras take their pixel size from this service, so projection works at 160 x 120 even
    // without a GPU.
    engine.provide<Screen>(&screen);
    RenderOptions options;
    options.gpu = gpu;
    options.window.headless = true;
    options.window.width = kWidth;
    options.window.height = kHeight;
    options.contentDir = contentFolder();
    module = std::make_unique<RenderModule>(engine, options);
    // Comes after the module is made, so the module is in place before any scene becomes active.
    engine.switchScene(engine.createScene("test"));
  }
  // The destructor body runs before the members are destroyed, so the scene's components go while
  // the module still exists.
  ~RenderWorld() { engine.unloadScene(); }
  Scene& scene() { return engine.scene(); }
  RenderSystem& system() { return *scene().system<RenderSystem>(); }

  // Only a camera carrying the main tag can be found by Camera::main; pass main = false for an
  // extra one. The background is kSky, which isSky() recognises.
  Camera* camera(const std::string& name, Vec3 position, bool main = true) {
    GameObject* object = scene().createObject(name);
    if (main) object->setTag(kMainCameraTag);
    object->transform().setPosition(position);
    auto* camera = object->addComponent<Camera>();
    camera->backgroundColor = kSky;
    return camera;
  }
  MeshRenderer* crate(const std::string& name, Vec3 position, std::shared_ptr<Material> material) {
    GameObject* object = scene().createObject(name);
    object->transform().setPosition(position);
    // At this scale the crate's middle is 1 above its position, which is where the tests look for
    // it.
    object->transform().setLocalScale(Vec3(2.0f));
    auto* renderer = object->addComponent<MeshRenderer>();
    renderer->model = "crate";
    renderer->setSharedMaterial(std::move(material));
    return renderer;
  }
  void frame() { engine.stepFrame(0.02); }
  // Needs a device, so it is only for worlds made with gpu set to true.
  Picture screenPicture() { return module->device()->readScreen(3); }
};

glm::u8vec4 pixelAt(const Picture& image, Vec3 screen) {
  return image.at(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
}

// The numbers are kSky in bytes, for example 0.7 * 255 = 178.5, rounded to 179. Each channel may
// be off by up to 5.
bool isSky(glm::u8vec4 p) {
  return std::abs(p.r - 128) < 6 && std::abs(p.g - 179) < 6 && std::abs(p.b - 230) < 6;
}

class SceneRender : public test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();  // also keeps SDL's offscreen video up for the whole run
    // After a skip world_ stays null, and TearDown's reset does nothing with it.
    if (IsSkipped()) return;
    world_ = std::make_unique<RenderWorld>(true);
    ASSERT_NE(world_->module->device(), nullptr);
  }
  // Lets the engine and its module go before the base class's own TearDown.
  void TearDown() override { world_.reset(); }
  std::unique_ptr<RenderWorld> world_;
};

TEST_F(SceneRender, MainCameraDrawsTheCrateWhereItProjects) {
  RenderWorld& w = *world_;
  Camera* camera = w.camera("Main Camera", {0, 1, -8});
  auto red = std::make_shared<Material>("Red", glm::vec4(1, 0, 0, 1));
  w.crate("Crate", {1.5f, 0, 0}, red);
  w.frame();
  Picture picture = w.screenPicture();
  ASSERT_EQ(picture.width, kWidth);
  EXPECT_TRUE(isSky(picture.at(kWidth / 2, 0)));
  // The crate stands at y = 0 and is 2 high, so its middle is at y = 1.
  Vec3 centre = Camera::main(w.scene())->worldToScreenPoint({1.5f, 1.0f, 0});
  EXPECT_EQ(Camera::main(w.scene()), camera);
  EXPECT_GT(centre.x, kWidth / 2.0f);
  glm::u8vec4 p = pixelAt(picture, centre);
  EXPECT_GT(p.r, 50);
  EXPECT_LT(p.b, 10);
  EXPECT_GT(w.system().stats().drawCalls, 0);
}

TEST_F(SceneRender, HelicopterOverTheIslandShowsWhereItsProjectionSays) {
  RenderWorld& w = *world_;
  auto place = [&](const std::string& model, Vec3 at) {
    GameObject* object = w.scene().createObject(model);
    object->transform().setPosition(at);
    auto* renderer = object->addComponent<MeshRenderer>();
    renderer->model = model;
    // Gives each model part an object of its own, which is why the rotor can be found by path at
    // the end of the test.
    renderer->createPartObjects();
    return object;
  };
  place("island", Vec3(0));
  GameObject* heli = place("heli_light", {0, 12, 0});
  Camera* camera = w.camera("Main Camera", {0, 16, -14});
  // The camera is 14 behind and 4 above the helicopter and looks at a point 1 above its origin,
  // which keeps the cabin near the middle of the picture.
  camera->transform().lookAt(heli->transform().position() + Vec3(0, 1, 0));
  w.frame();
  Picture picture = w.screenPicture();
  EXPECT_TRUE(isSky(picture.at(kWidth / 2, 0))) << "sky at the top";
  glm::u8vec4 ground = picture.at(kWidth / 2, kHeight - 1);
  EXPECT_FALSE(isSky(ground)) << "ground at the bottom";
  EXPECT_GT(ground.g, ground.b) << "grass or sand, not sea or sky";
  // The yellow cabin, seen from behind and above.
  glm::u8vec4 cabin = pixelAt(picture, camera->worldToScreenPoint({0, 13.0f, 0.2f}));
  EXPECT_GT(cabin.r, 120);
  EXPECT_GT(cabin.g, 80);
  // Yellow is strong in red and green and weak in blue; sky and sea would fail here.
  EXPECT_LT(cabin.b, cabin.g / 2);
  EXPECT_NE(heli->transform().find("body/main_rotor"), nullptr);
}

// The level's own pieces: a helicopter made of part objects over the island's flat start,
// under a slanting sun. The quality level switches the shadow pass between two frames.
TEST_F(SceneRender, TheSunsShadowComesAndGoesWithTheQualityLevel) {
  RenderWorld& w = *world_;
  for (const char* model : {"island", "heli_light"}) {
    GameObject* object = w.scene().createObject(model);
    object->transform().setPosition(model[0] == 'i' ? Vec3(0) : Vec3(0, 12, 0));
    auto* renderer = object->addComponent<MeshRenderer>();
    renderer->model = model;
    renderer->createPartObjects();
  }
  GameObject* sun = w.scene().createObject("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->addComponent<DirectionalLight>();
  const Vec3 toGround = sun->transform().forward();
  // The next step divides by toGround.y, so the sun has to point clearly downwards.
  ASSERT_LT(toGround.y, -0.5f);
  // Where the cabin's shade meets the flat ground (height 2), and open ground beside it.
  const Vec3 cabin(0, 13.0f, 0.2f);
  // Follows the sunlight from the cabin to height 2. The factor is (2 - 13) / toGround.y, a
  // negative over a negative and so a positive distance, below 22 given the check above.
  const Vec3 shade = cabin + toGround * ((2.0f - cabin.y) / toGround.y);
  const Vec3 open = shade + Vec3(7, 0, 0);
  Camera* camera = w.camera("Main Camera", {0, 16, -14});
  // Aims at the shade, so that point falls in the middle of the picture and the 3 x 3 samples
  // around it stay inside.
  camera->transform().lookAt(shade);
  auto brightness = [&](const Picture& picture, Vec3 where) {
    Vec3 s = camera->worldToScreenPoint(where);
    // Starts at the largest possible sum of three channels, 765, and keeps the lowest of nine
    // pixels, so a point that lands a pixel off the shadow still counts as shaded.
    int darkest = 3 * 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        glm::u8vec4 p = pixelAt(picture, s + Vec3(dx, dy, 0));
        darkest = std::min(darkest, p.r + p.g + p.b);
      }
    return darkest;
  };
  struct Frame {
    int level;
    bool shadows;
  };
  const int lowest = 0, highest = w.engine.quality.count() - 1;
  std::vector<int> shaded, bare;
  // The first frame is the unshadowed reference that the other three are compared with. Going back
  // to the lowest level at the end shows that no shadow lingers from the frames before.
  for (Frame f :
       {Frame{lowest, false}, Frame{3, true}, Frame{highest, true}, Frame{lowest, false}}) {
    // Set before the frame is stepped, so the change has to take effect in that very frame.
    w.engine.quality.setLevel(f.level);
    w.frame();
    Picture picture = w.screenPicture();
    EXPECT_EQ(w.system().stats().shadowCasters > 0, f.shadows) << "level " << f.level;
    shaded.push_back(brightness(picture, shade));
    bare.push_back(brightness(picture, open));
  }
  for (int i : {1, 2}) {
    // Shade has to take away more than a quarter of the light: with 400 in the first frame, the
    // sum must drop below 300.
    EXPECT_LT(shaded[i], shaded[0] * 3 / 4) << "the cabin shades the ground, frame " << i;
    EXPECT_NEAR(bare[i], bare[0], 30) << "open ground stays lit, frame " << i;
  }
  EXPECT_NEAR(shaded[3], shaded[0], 12) << "back at the lowest level the shade is gone at once";
}

TEST_F(SceneRender, HigherDepthDrawsLast) {
  struct Case {
    float depthA, depthB;
    bool expectGreen;  // camera B's background
  };
  // With equal depths the camera created later, B, is drawn last and its background stays.
  for (Case c : {Case{0, 1, true}, Case{1, 0, false}, Case{2, 2, true}}) {
    // Each case gets a world of its own, so cameras from the case before cannot join in.
    RenderWorld w(true);
    Camera* a = w.camera("A", {0, 0, 0});
    Camera* b = w.camera("B", {0, 0, 0}, false);
    a->depth = c.depthA;
    a->backgroundColor = {1, 0, 0, 1};
    b->depth = c.depthB;
    b->backgroundColor = {0, 1, 0, 1};
    // Both cameras see an empty scene, so the colour left on the screen names the one drawn last.
    w.frame();
    glm::u8vec4 p = w.screenPicture().at(5, 5);
    EXPECT_EQ(p.g == 255, c.expectGreen) << c.depthA << " " << c.depthB;
    EXPECT_EQ(p.r == 255, !c.expectGreen) << c.depthA << " " << c.depthB;
  }
}

TEST_F(SceneRender, TargetTextureCameraDrawsOffScreenAndReadsBack) {
  RenderWorld& w = *world_;
  w.camera("Main Camera", {0, 1, -8});
  Camera* snap = w.camera("Snapshot", {0, 1, -8}, false);
  snap->backgroundColor = {0, 0, 1, 1};
  snap->setTargetTexture(std::make_shared<TargetTexture>(64, 48));
  // The camera now measures itself by its texture and no longer by the 160 x 120 screen.
  EXPECT_EQ(snap->pixelSize(), glm::ivec2(64, 48));
  snap->depth = 5;  // drawn after the main camera, yet not over it
  w.frame();
  EXPECT_TRUE(isSky(w.screenPicture().at(2, 2)));
  Picture shot = snap->readPixels(0, 0, 64, 48);
  ASSERT_EQ(shot.width, 64);
  ASSERT_EQ(shot.height, 48);
  EXPECT_EQ(shot.channels, 3);
  // The picture holds three channels; at() fills in 255 for the missing alpha.
  EXPECT_EQ(shot.at(3, 3), glm::u8vec4(0, 0, 255, 255));
  // Rendering once more on demand works outside the frame too.
  snap->backgroundColor = {1, 1, 0, 1};
  // Draws at once, without another engine step, and picks up the background changed just before.
  EXPECT_TRUE(snap->render());
  EXPECT_EQ(snap->readPixels(0, 0, 64, 48).at(3, 3), glm::u8vec4(255, 255, 0, 255));
}

TEST_F(SceneRender, SharedMaterialChangesEveryUserOwnCopyOnlyOne) {
  RenderWorld& w = *world_;
  Camera* camera = w.camera("Main Camera", {0, 1, -8});
  // Switches fog off so that the pixels show the material colours without a tint.
  w.scene().createObject("Light")->addComponent<RenderSettings>()->fog = false;
  std::string error;
  auto shared = w.engine.assets.get<Material>("CrateBody", &error);
  ASSERT_NE(shared, nullptr) << error;
  EXPECT_EQ(w.engine.assets.get<Material>("CrateBody"), shared);  // one material per name
  MeshRenderer* left = w.crate("Left", {-2, 0, 0}, shared);
  MeshRenderer* right = w.crate("Right", {2, 0, 0}, shared);
  // Changes the material both crates hold, so both would turn blue; the call to material() on the
  // next line gives the left crate a copy of its own to recolour.
  shared->setColor({0, 0, 1, 1});
  left->material().setColor({0, 1, 0, 1});  // the left crate alone turns green
  w.frame();
  Picture picture = w.screenPicture();
  // The points are at z = -1, on the crate faces towards the camera.
  glm::u8vec4 l = pixelAt(picture, camera->worldToScreenPoint({-2, 1, -1}));
  glm::u8vec4 r = pixelAt(picture, camera->worldToScreenPoint({2, 1, -1}));
  EXPECT_GT(l.g, 40);
  EXPECT_LT(l.b, 10);
  EXPECT_GT(r.b, 40);
  EXPECT_LT(r.g, 10);
  // Both crates' body meshes went in one instanced call per part kind.
  size_t crateParts = w.module->models().get("crate").parts.size();
  // Two crates with two different materials still need only one call per part, because a copied
  // material batches with its original.
  EXPECT_EQ(w.system().stats().drawCalls, static_cast<int>(crateParts));
  // Recolouring the left crate must not have detached the right one from the shared material.
  EXPECT_EQ(&right->sharedMaterial(), shared.get());
}

TEST_F(SceneRender, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
  RenderWorld& w = *world_;
  w.camera("Main Camera", {0, 1, -8});
  auto red = std::make_shared<Material>("Red", glm::vec4(1, 0, 0, 1));
  MeshRenderer* hidden = w.crate("Hidden", {0, 0, 0}, red);
  MeshRenderer* away = w.crate("Away", {3, 0, 0}, red);
  // Two ways to hide a crate: the renderer alone is switched off here, the whole object on the
  // next line.
  hidden->setEnabled(false);
  away->gameObject().setActive(false);
  w.frame();
  EXPECT_EQ(w.system().stats().instances, 0);
  hidden->setEnabled(true);
  w.frame();
  // Only the re-enabled crate comes back; the other one's object is still inactive.
  EXPECT_EQ(w.system().stats().instances, 1);
}

TEST_F(SceneRender, NoCameraShowsBlack) {
  RenderWorld& w = *world_;
  w.frame();
  // With no camera to clear the screen the frame still has to end in opaque black.
  EXPECT_EQ(w.screenPicture().at(10, 10), glm::u8vec4(0, 0, 0, 255));
  // A failure comes back as the returned message, and no exception is expected.
  EXPECT_EQ(w.module->screenshot("/no/such/folder/shot.png"),
            "cannot write /no/such/folder/shot.png");
}

// ---- without a GPU -----------------------------------------------------------------------

// A clip that rolls "body" onto its back and lifts it: what a renderer beside the animator
// must draw, with the parts hanging from the body carried along.
void rollOver(float, Pose& pose) {
  // Index 0 is "body", the only name in the rig built below. The time argument is ignored, so the
  // pose is the same at any moment of the clip.
  pose.parts[0].rotation = glm::angleAxis(glm::radians(180.0f), Vec3(0, 0, 1));
  pose.parts[0].offset = Vec3(0, 0.3f, 0);
}

TEST_F(SceneRender, AnimatorPosesTheWholeModelWithoutPartObjects) {
  RenderWorld& w = *world_;
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "roll";
  controller->rig.parts = {"body"};
  controller->clips = {{"roll", 1.0f, true, rollOver}};
  // The names form a chain: entry picks the state "Rolled", and that state plays the clip "roll".
  // The animator in turn finds the controller under the name it is added with below.
  controller->states = {{"Rolled", "roll", 1.0f, ""}};
  controller->entry = "Rolled";
  w.engine.assets.add("roll", controller);
  GameObject* roach = w.scene().createObject("Roach");
  roach->transform().setPosition({10, 0, 5});
  roach->setActive(false);  // both named before they start
  roach->addComponent<Animator>()->controller = "roll";
  auto* renderer = roach->addComponent<MeshRenderer>();
  renderer->model = "cockroach";
  roach->setActive(true);
  // One step lets the animator write its pose. The scene has no camera, so the draw items are then
  // collected by hand.
  w.frame();
  ModelLibrary& library = w.module->device()->models();
  std::vector<DrawItem> items;
  renderer->collect(items, library);
  const ModelData& recipe = w.module->models().get("cockroach");
  EXPECT_EQ(items.size(), recipe.parts.size());
  // The pose reached the parts without any child objects being made.
  EXPECT_EQ(roach->transform().childCount(), 0u);
  for (const LogMessage& m : w.log.messages()) EXPECT_EQ(m.level, LogLevel::Info) << m.text;
  // Finds a part's draw item by its mesh pointer and returns its matrix. If the part is missing it
  // records a failure and returns the identity, so the loop below can go on.
  auto placed = [&](const char* part) {
    const Mesh* mesh = library.mesh("cockroach", part);
    for (const DrawItem& item : items)
      if (item.mesh == mesh) return item.model;
    ADD_FAILURE() << part << " not drawn";
    return glm::mat4(1.0f);
  };
  // The body turned about its joint, lifted; the head and an antenna (under the head) go
  // round with it; legs the rig does not name hang from the body as well.
  const Vec3 root(10, 0, 5), body = recipe.part("body")->pivot + Vec3(0, 0.3f, 0);
  const glm::quat roll = glm::angleAxis(glm::radians(180.0f), Vec3(0, 0, 1));
  for (const char* part : {"body", "head", "antenna_left", "leg_hind_right"}) {
    // Pivots are measured from the model's origin, so the difference is the part's place relative
    // to the body's joint.
    const Vec3 rest = recipe.part(part)->pivot - recipe.part("body")->pivot;
    const glm::mat4 m = placed(part);
    // The half turn about z flips x and y of that offset: (0.2, 0.1, 0.5) would become (-0.2,
    // -0.1, 0.5), counted from the lifted body joint.
    EXPECT_NEAR(glm::distance(Vec3(m[3]), root + body + roll * rest), 0.0f, 1e-4f) << part;
    // A w of 0 leaves the translation out, so this tests the rotation alone: up has to become
    // down.
    EXPECT_NEAR(glm::distance(Vec3(m * glm::vec4(0, 1, 0, 0)), Vec3(0, -1, 0)), 0.0f, 1e-4f)
        << part << " upside down";
  }
  // Without an animator the parts stand at their pivots.
  GameObject* still = w.scene().createObject("Still");
  auto* plain = still->addComponent<MeshRenderer>();
  plain->model = "cockroach";
  // The list is reused, so it is emptied first to make the count below stand for the second model
  // only.
  items.clear();
  plain->collect(items, library);
  ASSERT_EQ(items.size(), recipe.parts.size());
  for (const DrawItem& item : items)
    EXPECT_EQ(Vec3(item.model * glm::vec4(0, 1, 0, 0)), Vec3(0, 1, 0));
}

TEST(SceneRenderWithoutGpu, CamerasProjectAndNothingIsDrawn) {
  RenderWorld w(false);
  EXPECT_EQ(w.module->device(), nullptr);
  EXPECT_EQ(Camera::main(w.scene()), nullptr);
  Camera* other = w.camera("Other", {0, 0, 0}, false);
  EXPECT_EQ(Camera::main(w.scene()), nullptr);  // untagged cameras are never the main one
  Camera* main = w.camera("Main Camera", {0, 0, 0});
  Camera* second = w.camera("Second", {0, 0, 0});
  // Two enabled cameras carry the tag now, and the one created first wins.
  EXPECT_EQ(Camera::main(w.scene()), main);
  main->setEnabled(false);
  // A disabled camera is passed over, and the next tagged one takes its place.
  EXPECT_EQ(Camera::main(w.scene()), second);
  main->setEnabled(true);
  // The screen is the Screen service's 160 x 120.
  Vec3 ahead = main->worldToScreenPoint({0, 0, 10});
  // A point straight ahead lands in the middle of the screen, at 160 / 2 and 120 / 2, and z gives
  // its distance from the camera.
  EXPECT_NEAR(ahead.x, 80.0f, 1e-3f);
  EXPECT_NEAR(ahead.y, 60.0f, 1e-3f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-3f);
  Ray ray = main->screenPointToRay({80, 60});
  EXPECT_GT(ray.direction.z, 0.999f);
  w.frame();
  // All three cameras are registered although there is no device to draw with.
  EXPECT_EQ(w.system().cameraCount(), 3u);
  EXPECT_EQ(w.system().stats().drawCalls, 0);
  EXPECT_FALSE(other->render());
  // A target texture still has its size; its picture is black.
  other->setTargetTexture(std::make_shared<TargetTexture>(640, 480));
  Picture shot = other->readPixels(0, 0, 640, 480);
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  EXPECT_EQ(shot.at(100, 100), glm::u8vec4(0, 0, 0, 255));
  // An empty string would mean success; without a device there is no picture to save, so a message
  // is expected.
  EXPECT_NE(w.module->screenshot("/tmp/x.png"), "");
}

TEST(SceneRenderWithoutGpu, TargetSizeFromSceneDataIsMadeOnCreation) {
  RenderWorld w(false);
  GameObject* templ = w.scene().createTemplateRoot("SnapCam");
  auto* camera = templ->addComponent<Camera>();
  // Set on the template, these sizes are copied like other scene data, and each instance makes its
  // own texture from them.
  camera->targetWidth = 640;
  camera->targetHeight = 480;
  GameObject* copy = w.scene().instantiate(*templ);
  Camera* copied = copy->getComponent<Camera>();
  ASSERT_NE(copied->targetTexture(), nullptr);
  EXPECT_EQ(copied->pixelSize(), glm::ivec2(640, 480));
  // A negative size is refused with a message and the camera draws onto the screen.
  camera->targetWidth = -5;
  Camera* bad = w.scene().instantiate(*templ)->getComponent<Camera>();
  EXPECT_EQ(bad->targetTexture(), nullptr);
  EXPECT_TRUE(w.log.contains("is not positive"));
}

TEST(SceneRenderWithoutGpu, PartObjectsFollowTheRecipe) {
  RenderWorld w(false);
  GameObject* templ = w.scene().createTemplateRoot("Roach");
  auto* renderer = templ->addComponent<MeshRenderer>();
  renderer->model = "cockroach";
  // With this flag set the part objects appear on instantiation, without a call to
  // createPartObjects().
  renderer->partObjects = true;
  GameObject* roach = w.scene().instantiate(*templ, Vec3(10, 0, 5), identityRotation());
  const ModelData& recipe = w.module->models().get("cockroach");
  const ModelPart* head = recipe.part("head");
  // The path follows the recipe's tree: the head hangs from the body, and the antenna from the
  // head.
  Transform* headObject = roach->transform().find("body/head");
  ASSERT_NE(headObject, nullptr);
  // The copy is not rotated, so a part's world position is simply the root's position plus its
  // pivot, however deep it sits in the tree.
  EXPECT_NEAR(glm::distance(headObject->position(), Vec3(10, 0, 5) + head->pivot), 0.0f, 1e-4f);
  Transform* antenna = roach->transform().find("body/head/antenna_left");
  ASSERT_NE(antenna, nullptr);
  EXPECT_NEAR(
      glm::distance(antenna->position(), Vec3(10, 0, 5) + recipe.part("antenna_left")->pivot), 0.0f,
      1e-4f);
  EXPECT_NE(roach->transform().find("body/leg_hind_right"), nullptr);
  // One renderer per part besides the root's, which draws nothing itself now.
  EXPECT_EQ(w.system().rendererCount(), recipe.parts.size() + 1);
  // A copy of the copy keeps one set of parts.
  GameObject* again = w.scene().instantiate(*roach);
  EXPECT_EQ(again->transform().find("body")->childCount(),
            roach->transform().find("body")->childCount());
  // Two models, each with one renderer per part and one on the root. Had the copy built its parts
  // again on top of those it was copied with, the count would be higher.
  EXPECT_EQ(w.system().rendererCount(), 2 * (recipe.parts.size() + 1));
}

TEST(SceneRenderWithoutGpu, LightingComesFromTheSceneComponents) {
  RenderWorld w(false);
  // Taken before the scene has any light or settings, for the comparison at the end.
  Lighting defaults = w.system().lighting();
  GameObject* sun = w.scene().createObject("Sun");
  sun->transform().setEulerAngles({90, 0, 0});  // pointing straight down
  sun->addComponent<DirectionalLight>()->intensity = 0.5f;
  auto* settings = w.scene().createObject("Settings")->addComponent<RenderSettings>();
  settings->fogEnd = 123;
  Lighting light = w.system().lighting();
  EXPECT_NEAR(light.sunDirection.y, -1.0f, 1e-4f);
  EXPECT_EQ(light.sunIntensity, 0.5f);
  EXPECT_EQ(light.fogEnd, 123.0f);
  // Shows that 123 is not the default, so the value above must have come from the component.
  EXPECT_NE(defaults.fogEnd, 123.0f);
}

TEST(SceneRenderWithoutGpu, MaterialNamesMustBePlain) {
  RenderWorld w(false);
  std::string error;
  // A name that contains a path is refused: the result is null and the reason goes into the error
  // string.
  EXPECT_EQ(w.engine.assets.get<Material>("../etc", &error), nullptr);
  EXPECT_NE(error.find("plain"), std::string::npos);
}

}  // namespace
}  // namespace sky
