// Pictures of small scenes rendered headless, checked against simple facts: where the sky,
// the ground and a box should be, what is culled, how draws batch.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/environment.h"
#include "engine/render/model_catalog.h"
#include "engine/render/model_library.h"
#include "engine/render/particle_batch.h"
#include "tests/engine/render/gl_fixture.h"

namespace sky {
namespace {

using test::GLTest;

// Renders small scenes straight through the renderer, without an engine, and checks pixels and
// draw statistics. The fixture holds a target texture, a camera, lighting and two meshes that
// tests adjust before calling render(), which draws one frame and returns its pixels.
// worldToScreen tells a test where a world point should appear, and pixelAt turns that bottom-left
// position into a picture row. Statistics are read after a render and describe that frame alone,
// so they have to be checked before the next one.
constexpr int kWidth = 160, kHeight = 120;
const glm::vec4 kSky{0.5f, 0.7f, 0.9f, 1.0f};

bool near(glm::u8vec4 pixel, glm::vec4 color, int tolerance = 6) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(pixel[c] - static_cast<int>(color[c] * 255.0f + 0.5f)) > tolerance) return false;
  return true;
}

// The pixel under a screen point given with the bottom-left origin.
glm::u8vec4 pixelAt(const Picture& image, glm::vec2 screen) {
  return image.at(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
}

class RenderScene : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // The base class may have skipped the test for want of a GL context; nothing below works
    // without one.
    if (IsSkipped()) return;
    rt_ = target(kWidth, kHeight);
    ASSERT_NE(rt_, nullptr);
    camera_.position = {0, 2, 0};
    // Cameras look along +z when unrotated, and a positive turn about +x tips the view downwards.
    camera_.rotation = glm::angleAxis(glm::radians(8.0f), glm::vec3(1, 0, 0));  // a bit down
    camera_.background = kSky;
    camera_.target = rt_.get();
    // Fog would mix the sky colour into the pixels, so it stays off except in the test that is
    // about it.
    lighting_.fog = false;
    box_ = Mesh::upload(makeBox(glm::vec3(1), {255, 255, 255, 255}), log());
    ground_ = Mesh::upload(makeBox({400, 1, 400}, {255, 255, 255, 255}), log());
  }
  Picture render(const std::vector<DrawItem>& items) {
    renderer().beginFrame();
    renderer().renderScene(camera_, {kWidth, kHeight}, items, lighting_);
    return rt_->read(3);
  }
  // Scales first and moves second, so p is the final position whatever the scale.
  glm::mat4 at(glm::vec3 p, float scale = 1.0f) {
    return glm::scale(glm::translate(glm::mat4(1.0f), p), glm::vec3(scale));
  }

  std::unique_ptr<RenderTexture> rt_;
  CameraView camera_;
  Lighting lighting_;
  std::unique_ptr<Mesh> box_, ground_;
  Material green_{"Ground", {0.2f, 0.7f, 0.2f, 1.0f}};
  Material red_{"Red", {1.0f, 0.0f, 0.0f, 1.0f}};
};

TEST_F(RenderScene, SkyAtTheTopGroundAtTheBottomBoxWhereItsProjectionSays) {
  glm::vec3 boxCentre(3, 1.5f, 12);
  // The ground box is 1 thick, so its centre at -0.5 puts the upper face at height 0.
  Picture image = render(
      {{ground_.get(), &green_, at({0, -0.5f, 0})}, {box_.get(), &red_, at(boxCentre, 2.0f)}});
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  // Not blank: the three kinds of pixel all appear.
  EXPECT_TRUE(near(image.at(kWidth / 2, 0), kSky)) << "top row is sky";
  glm::u8vec4 bottom = image.at(kWidth / 2, kHeight - 1);
  EXPECT_GT(bottom.g, bottom.r + 40) << "bottom row is lit green ground";
  // This is the check that rules out sky: at (128, 179, 230) it would pass the comparison with
  // red, but its blue exceeds its green.
  EXPECT_GT(bottom.g, bottom.b + 40);
  glm::vec3 s = worldToScreen(camera_, {kWidth, kHeight}, boxCentre);
  ASSERT_GT(s.z, 0.0f);
  ASSERT_GT(s.x, 20.0f);  // right of the centre: +x is right
  glm::u8vec4 box = pixelAt(image, s);
  EXPECT_GT(box.r, 60) << "box centre at " << s.x << "," << s.y;
  EXPECT_LT(box.g, 10);
  // Just outside the box's projected silhouette, sky or ground shows again.
  glm::vec3 beside =
      worldToScreen(camera_, {kWidth, kHeight}, boxCentre + glm::vec3(2.5f, 0.5f, 0));
  // Green above red holds for both sky and ground but not for the red box, so the test need not
  // know which of the two lies there.
  EXPECT_GT(pixelAt(image, beside).g, pixelAt(image, beside).r);
}

TEST_F(RenderScene, BackFacesAreCulled) {
  // A single triangle facing the camera shows; the same triangle turned away does not.
  MeshData front;
  front.addTriangle({-1, -1, 0}, {0, 1, 0}, {1, -1, 0}, {255, 255, 255, 255});
  // The corner order decides the normal: the cross product of the first two edges from corner 0 is
  // (1, 2, 0) x (2, 0, 0) = (0, 0, -4), which points back at the camera. Swapping the last two
  // corners, as below, turns it round.
  ASSERT_LT(front.vertices[0].normal.z, 0.0f);  // towards a camera looking along +z
  MeshData back;
  back.addTriangle({-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {255, 255, 255, 255});
  auto frontMesh = Mesh::upload(front, log()), backMesh = Mesh::upload(back, log());
  camera_.rotation = glm::quat(1, 0, 0, 0);
  // Together with the level rotation this sends the centre ray through (0, 0) of the triangle,
  // which lies inside its outline.
  camera_.position = {0, 0, 0};
  Picture shown = render({{frontMesh.get(), &red_, at({0, 0, 5})}});
  Picture hidden = render({{backMesh.get(), &red_, at({0, 0, 5})}});
  EXPECT_GT(shown.at(kWidth / 2, kHeight / 2).r, 60);
  EXPECT_TRUE(near(hidden.at(kWidth / 2, kHeight / 2), kSky));
}

TEST_F(RenderScene, DrawCallsFollowTheKindsOfMeshNotTheObjects) {
  struct Case {
    int meshKinds;
    int objects;
  };
  std::vector<std::unique_ptr<Mesh>> meshes;
  // A different second argument for each k gives three distinct meshes, the kinds that the draw
  // calls are counted by.
  for (int k = 0; k < 3; ++k)
    meshes.push_back(
        Mesh::upload(makeEllipsoid(glm::vec3(0.4f), 6 + k, 4, {200, 200, 200, 255}), log()));
  // Per-object copies of one material keep batching; their colours still differ.
  std::vector<Material> copies(600, red_);
  // Odd objects turn red and even ones blue, so the pixels can show whether each instance kept its
  // own colour within a shared call.
  for (size_t i = 0; i < copies.size(); ++i)
    copies[i].setColor({i % 2 ? 1.0f : 0.0f, 0.0f, i % 2 ? 0.0f : 1.0f, 1.0f});
  for (Case c : {Case{1, 1}, Case{1, 600}, Case{3, 30}, Case{3, 600}}) {
    std::vector<DrawItem> items;
    // Lays the objects out 30 to a row and 10 rows to a layer. Object 599 gets x = 29 - 15 = 14, y
    // = 19 % 10 = 9 and z = 20 + 1 = 21.
    for (int i = 0; i < c.objects; ++i)
      items.push_back({meshes[i % c.meshKinds].get(), &copies[i],
                       at({(i % 30) - 15.0f, (i / 30) % 10 * 1.0f, 20.0f + i / 300})});
    Picture image = render(items);
    EXPECT_EQ(renderer().stats().drawCalls, c.meshKinds) << c.objects << " objects";
    // Objects at the edge of the grid may fall outside the view, so only the sum of drawn and
    // culled is fixed.
    EXPECT_EQ(renderer().stats().instances + renderer().stats().culled, c.objects);
    if (c.objects == 600) {
      int red = 0, blue = 0;
      // Three bytes per pixel, matching the three channels that render() asks for.
      for (size_t p = 0; p < image.pixels.size(); p += 3) {
        red += image.pixels[p] > 100 && image.pixels[p + 2] < 40;
        blue += image.pixels[p + 2] > 100 && image.pixels[p] < 40;
      }
      EXPECT_GT(red, 50);
      EXPECT_GT(blue, 50);
    }
  }
  // A material made on its own is another batch.
  Material other("Other", {0, 1, 0, 1});
  render({{meshes[0].get(), &red_, at({0, 0, 10})}, {meshes[0].get(), &other, at({1, 0, 10})}});
  // The mesh is the same for both items, so the material alone splits them into two calls.
  EXPECT_EQ(renderer().stats().drawCalls, 2);
}

TEST_F(RenderScene, SunLightsTheFacesTurnedTowardsIt) {
  // Camera above and in front of a white box; which face is brighter follows the sun.
  camera_.position = {0, 6, 0};
  camera_.rotation = glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0));
  Material white("White");
  glm::vec3 centre(0, 2, 8);
  glm::ivec2 size(kWidth, kHeight);
  // At scale 2 the box reaches 1 from its centre, so these are the middles of its upper face and
  // of the face towards the camera.
  glm::vec3 top = worldToScreen(camera_, size, centre + glm::vec3(0, 1, 0));
  glm::vec3 front = worldToScreen(camera_, size, centre + glm::vec3(0, 0, -1));
  struct Case {
    glm::vec3 sunDirection;
    bool topBrighter;
  };
  // sunDirection is the way the light travels: (0, -1, 0) falls on the top, and (0, 0, 1) strikes
  // the front, whose normal is -z.
  for (Case c : {Case{{0, -1, 0}, true}, Case{{0, 0, 1}, false}}) {
    lighting_.sunDirection = c.sunDirection;
    Picture image = render({{box_.get(), &white, at(centre, 2.0f)}});
    int topLight = pixelAt(image, top).r, frontLight = pixelAt(image, front).r;
    // The two checks together demand a gap of more than 30 in the expected direction; nearly equal
    // faces fail one of them.
    EXPECT_EQ(topLight > frontLight + 30, c.topBrighter) << topLight << " vs " << frontLight;
    EXPECT_EQ(frontLight > topLight + 30, !c.topBrighter) << topLight << " vs " << frontLight;
  }
}

TEST_F(RenderScene, ObjectsOutsideTheViewAreCulled) {
  // In order: in view, behind the camera, far to the side, and ahead but too distant. The last
  // lies at the camera's own height, so its distance is what removes it.
  render({{box_.get(), &red_, at({0, 2, 10})},
          {box_.get(), &red_, at({0, 2, -10})},
          {box_.get(), &red_, at({500, 2, 10})},
          {box_.get(), &red_, at({0, 2, 5000})}});
  EXPECT_EQ(renderer().stats().instances, 1);
  EXPECT_EQ(renderer().stats().culled, 3);
}

TEST_F(RenderScene, SeeThroughColourBlendsWithWhatIsBehind) {
  // Unlit, so the blend is easy to read.
  Material glass("Glass", {0, 0, 1, 0.5f});
  glass.setLit(false);
  Material red("Red", {1, 0, 0, 1});
  red.setLit(false);
  camera_.rotation = glm::quat(1, 0, 0, 0);
  // The nearer glass box is listed first on purpose. Half blue over red gives about (128, 0, 128)
  // only if the red box is drawn before it, so the result must not depend on list order.
  Picture image =
      render({{box_.get(), &glass, at({0, 2, 5})}, {box_.get(), &red, at({0, 2, 9}, 4)}});
  glm::u8vec4 mid = image.at(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(mid.r, 128, 12);
  EXPECT_NEAR(mid.b, 128, 12);
}

TEST_F(RenderScene, FogFadesDistantThingsToTheFogColour) {
  lighting_.fog = true;
  lighting_.fogColor = glm::vec3(kSky);
  lighting_.fogStart = 5;
  lighting_.fogEnd = 40;
  camera_.rotation = glm::quat(1, 0, 0, 0);
  // The first box stands at depth 8, just past the fog's start, and keeps its red. The second at
  // 60 is beyond the end at 40 and takes on the fog colour, which is also the sky's, so it
  // vanishes.
  Picture image =
      render({{box_.get(), &red_, at({-2, 2, 8})}, {box_.get(), &red_, at({8, 2, 60}, 6)}});
  glm::vec3 nearBox = worldToScreen(camera_, {kWidth, kHeight}, {-2, 2, 8});
  glm::vec3 farBox = worldToScreen(camera_, {kWidth, kHeight}, {8, 2, 60});
  EXPECT_GT(pixelAt(image, nearBox).r, 60);
  EXPECT_LT(pixelAt(image, nearBox).b, 120);
  EXPECT_TRUE(near(pixelAt(image, farBox), kSky, 4));
}

TEST_F(RenderScene, ParticlesDrawAsOneBatchFacingTheCamera) {
  camera_.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  std::vector<ParticleQuad> quads;
  glm::vec3 centre = camera_.position + cameraForward(camera_) * 10.0f;
  // All 50 quads lie on one spot, so additive blending piles up until red saturates at the centre.
  for (int i = 0; i < 50; ++i) quads.push_back({centre, 3.0f, {1, 0.5f, 0, 1}});
  auto particles = ParticleBatch::create(log());
  ASSERT_NE(particles, nullptr);
  renderer().beginFrame();
  renderer().beginCamera(camera_, {kWidth, kHeight});
  renderer().drawItems({}, lighting_);
  particles->draw(renderer(), quads, {ParticleBlend::Additive, ParticleShape::Spark});
  // An empty list has to cost no draw call, as does the empty drawItems above; the count of 1
  // below covers both.
  particles->draw(renderer(), {}, {});
  renderer().endCamera();
  EXPECT_EQ(renderer().stats().drawCalls, 1);
  Picture image = rt_->read(3);
  glm::u8vec4 mid = image.at(kWidth / 2, kHeight / 2);
  EXPECT_GT(mid.r, 240);  // additive: many quads saturate
  // Soft round quads: the corners of the quad's square stay clear.
  glm::vec3 corner = worldToScreen(camera_, {kWidth, kHeight},
                                   centre + (camera_.rotation * glm::vec3(1.45f, 1.45f, 0)));
  // The quad is 3 wide and reaches 1.5 along each camera axis. The point at (1.45, 1.45) is inside
  // that square but about 2.05 from the centre, outside a circle of radius 1.5.
  EXPECT_TRUE(near(pixelAt(image, corner), kSky));
}

TEST_F(RenderScene, ModelsFromTheLibraryRenderAndUnknownPartsDrawNothing) {
  ModelCatalog catalog(contentFolder() + "/models", log());
  ModelLibrary library(catalog, log());
  const Mesh* body = library.mesh("heli_light", "body");
  ASSERT_NE(body, nullptr);
  // Comparing pointers shows that a repeated request returns the same mesh.
  EXPECT_EQ(library.mesh("heli_light", "body"), body);  // uploaded once
  EXPECT_EQ(library.mesh("heli_light", "no_part"), nullptr);
  EXPECT_TRUE(log().contains("has no part \"no_part\""));
  camera_.rotation = glm::quat(1, 0, 0, 0);
  Material white("Heli");
  Picture image = render({{body, &white, at({0, 1, 8})}});
  glm::vec3 s = worldToScreen(camera_, {kWidth, kHeight}, {0, 2, 8.3f});
  EXPECT_FALSE(near(pixelAt(image, s), kSky));
}

TEST_F(RenderScene, WindowFramebufferReadsBackToo) {
  camera_.target = nullptr;
  // With no target texture the picture goes to the window, so the size comes from its drawable and
  // not from kWidth and kHeight.
  glm::ivec2 size = test::glHarness().window->drawableSize();
  renderer().beginFrame();
  renderer().renderScene(camera_, size, {}, lighting_);
  Picture image = readDefaultFramebuffer(size.x, size.y, 4);
  ASSERT_EQ(image.width, size.x);
  EXPECT_TRUE(near(image.at(size.x / 2, size.y / 2), kSky));
}

TEST_F(RenderScene, RenderTextureRejectsBadSizes) {
  EXPECT_EQ(RenderTexture::create(0, 10, 24, log()), nullptr);
  EXPECT_EQ(RenderTexture::create(10, -1, 24, log()), nullptr);
  EXPECT_TRUE(log().contains("out of range"));
  auto rt = RenderTexture::create(640, 480, 24, log());
  ASSERT_NE(rt, nullptr);
  // Only 640 - 600 = 40 columns and 480 - 400 = 80 rows of the requested 100 x 100 lie on the
  // texture.
  Picture part = rt->read(600, 400, 100, 100, 3);  // clamped to the texture
  EXPECT_EQ(part.width, 40);
  EXPECT_EQ(part.height, 80);
}

}  // namespace
}  // namespace sky
