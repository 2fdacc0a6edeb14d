// The renderer, drawn offscreen with Mesa's software OpenGL: statistics of
// the regions that matter, not whole-image comparisons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/Window.h"
#include "engine/io/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "support/TempFile.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using namespace engine;

namespace {

// The literal pixel regions in the tests are written for this frame size, so changing it means
// measuring them again.
constexpr int kW = 160, kH = 120;

// Rows count downwards here, while the HUD tests place their elements upwards from the bottom
// edge; those regions are therefore written as kH minus a height.
struct Region {
  int x0, y0, x1, y1;  // pixels from the top-left, x1/y1 excluded
};

// Averages each colour channel over the region and leaves alpha at 1. The region must hold at
// least one pixel, because the sums are divided by the count.
Color Mean(const FramePixels& f, const Region& r) {
  Color m{0, 0, 0, 1};
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      Color c = f.At(x, y);
      m.r += c.r;
      m.g += c.g;
      m.b += c.b;
      ++n;
    }
  m.r /= static_cast<float>(n);
  m.g /= static_cast<float>(n);
  m.b /= static_cast<float>(n);
  return m;
}
// The weights add up to 1, so a grey keeps its own value: 0.8 in all three channels gives 0.8.
float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
// Compares the two means, not pixel with pixel, so a change that only moves colour about inside
// the region does not show. The three channel distances are added: black against pure red gives 1,
// black against white gives 3.
float Difference(const FramePixels& a, const FramePixels& b, const Region& r) {
  Color x = Mean(a, r), y = Mean(b, r);
  return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
}

// One hidden window serves the whole suite, while each test gets its own fixture object and with
// it a new world, material list and frame counter. Whatever a test changes on the window itself
// therefore carries over to the next test.
class Render : public ::testing::Test {
 protected:
  // Runs once before the first test. If the window cannot be opened, window_ goes back to null,
  // which is the sign SetUp looks for.
  static void SetUpTestSuite() {
    window_ = new Window;
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.showOverlay = false;
    // Only a solid collider in layer 5 gets an opaque colour; triggers and other layers get zero
    // alpha.
    o.placeholderColor = [](int layer, bool trigger) {
      return trigger ? Color{0, 0, 0, 0} : (layer == 5 ? Color{0.9f, 0.9f, 0.9f, 1} : Color{0, 0, 0, 0});
    };
    if (!window_->Open(o)) {
      delete window_;
      window_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    // A skip inside SetUp also keeps the test body from running, so the tests may use window_
    // without checking it for null.
    if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context here";
    world_.ReplaceSceneWithEmpty("render test");
  }

  // A camera at the origin looking along +Z (or at a point), a light, and
  // nothing else.
  Camera* AddCamera(const Vec3& at = Vec3(0), const Vec3& lookAt = Vec3(0, 0, 10)) {
    GameObject* go = world_.CreateGameObject("camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(at);
    // LookRotation takes a direction, so the position is subtracted from the target: from {-3, 0,
    // -3} to the origin gives {3, 0, 3}. The two points must differ, or no direction is left.
    go->transform()->SetRotation(Math::LookRotation(lookAt - at));
    return go->AddComponent<Camera>();
  }
  // The direction is the way the light travels, not where it comes from: {0, 0, 1} shines away
  // from the default camera and onto the faces turned towards it.
  Light* AddLight(const Vec3& direction, LightShadows shadows = LightShadows::None) {
    GameObject* go = world_.CreateGameObject("light");
    go->transform()->SetRotation(Math::LookRotation(direction));
    Light* l = go->AddComponent<Light>();
    l->SetColor({1, 1, 1, 1});
    l->SetShadows(shadows);
    return l;
  }
  // The renderer is handed a raw pointer, so the fixture keeps the material alive in materials_.
  // Growth of that vector moves the owning pointers but not the materials, and pointers given out
  // earlier stay valid. Each call makes a separate material, even for an equal colour.
  GameObject* AddBox(const char* name, const Vec3& at, const Vec3& scale, const Color& colour,
                     PrimitiveType shape = PrimitiveType::Cube) {
    GameObject* go = world_.CreateGameObject(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->SetPrimitive(shape);
    auto* r = go->AddComponent<MeshRenderer>();
    materials_.push_back(std::make_unique<Material>(name, colour));
    r->SetMaterial(materials_.back().get());
    return go;
  }
  // Draws the world as it stands and returns the pixels by value, so a test can keep one frame and
  // compare it with a later one. Tests that need time to pass step world_.Frame themselves first.
  FramePixels Draw() {
    window_->DrawFrame(world_);
    // VANTOR_RENDER_TEST_PNG=dir keeps each frame for a look.
    if (const char* dir = std::getenv("VANTOR_RENDER_TEST_PNG"))
      window_->SavePng(std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                       "-" + std::to_string(++frame_) + ".png");
    return window_->ReadPixels();
  }

  static Window* window_;
  // Numbers the saved pictures within one test, starting at 1, so several draws in a test do not
  // overwrite each other.
  int frame_ = 0;
  World world_;
  std::vector<std::unique_ptr<Material>> materials_;
};
Window* Render::window_ = nullptr;

// A square of 20 by 20 pixels about the middle of the frame, (80, 60), which is straight ahead of
// the camera.
const Region kCentre{70, 50, 90, 70};

TEST_F(Render, NearBoxHidesFarBoxWhicheverIsDrawnFirst) {
  // Both creation orders are tried because without a depth test the box drawn last would win, and
  // one of the two orders would pass by luck.
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near made first" : "far made first");
    world_.ReplaceSceneWithEmpty("depth");
    AddCamera();
    AddLight({0, 0, 1});
    if (nearFirst) AddBox("near", {0, 0, 4}, Vec3(1), {1, 0, 0, 1});
    AddBox("far", {0, 0, 8}, Vec3(4), {0, 1, 0, 1});
    if (!nearFirst) AddBox("near", {0, 0, 4}, Vec3(1), {1, 0, 0, 1});
    FramePixels f = Draw();
    Color c = Mean(f, kCentre);
    EXPECT_GT(c.r, 0.5f);
    EXPECT_LT(c.g, 0.1f);
    // Around the near box the far one shows.
    EXPECT_GT(Mean(f, {kW / 2 - 2, 20, kW / 2 + 2, 24}).g, 0.5f);
  }
}

TEST_F(Render, FaceTurnedToTheLightIsBrighterThanOneTurnedAway) {
  // A box seen across its corner: its -X face on the left, its -Z face on the right.
  AddCamera({-3, 0, -3}, {0, 0, 0});
  // After normalising, the -X face meets the light at a cosine of 0.98 and the -Z face at only
  // 0.2, so the second is grazed, not wholly dark.
  AddLight({1, 0, 0.2f});  // travels towards +X: lights the -X face
  AddBox("box", {0, 0, 0}, Vec3(2), {0.8f, 0.8f, 0.8f, 1});
  FramePixels f = Draw();
  // The two regions mirror each other about the middle column 80, each starting 6 pixels from it
  // and ending 18 away, so they sample the two faces alike.
  float lit = Luma(Mean(f, {62, 55, 74, 65})), away = Luma(Mean(f, {86, 55, 98, 65}));
  EXPECT_GT(lit, away + 0.2f) << "lit " << lit << " away " << away;
}

// A jointed model: a clip swings the arm about its shoulder and the drawn
// arm follows, from hanging down to standing out sideways.
TEST_F(Render, AClipSwingsAnArmAndTheDrawnArmFollows) {
  AddCamera();
  AddLight({0, 0, 1});
  GameObject* body = world_.CreateGameObject("body");
  body->transform()->SetPosition({0, 0.5f, 6});
  GameObject* shoulder = world_.CreateGameObject("shoulder", body->transform());
  GameObject* arm = AddBox("arm", Vec3(0), {0.4f, 2, 0.4f}, {1, 0.1f, 0.1f, 1});
  arm->transform()->SetParent(shoulder->transform(), false);
  // Set after the parent, as it is measured from the shoulder. The arm is 2 long, so a centre 1
  // below the pivot puts its upper end on the shoulder and the clip turns it about that end, not
  // about its middle.
  arm->transform()->SetLocalPosition({0, -1, 0});  // hangs from the shoulder
  AnimationClip raise("raise", 0.5f, WrapMode::ClampForever);
  // The curve finds its target by the child's name, so it must match the object made above. A turn
  // of 90 degrees about Z takes the offset {0, -1, 0} to {1, 0, 0}, which is to the right in the
  // picture.
  raise.AddCurve({"shoulder", CurveProperty::LocalRotation, {{0, {0, 0, 0}}, {0.5f, {0, 0, 90}}}});
  auto* anim = body->AddComponent<Animation>();
  // Keeps the arm at rest for the first picture; the clip starts with the Play call.
  anim->SetPlayAutomatically(false);
  anim->AddClip(&raise);
  const Region below{76, 66, 84, 80}, aside{94, 48, 110, 54};
  FramePixels hanging = Draw();
  anim->Play("raise");
  // 30 steps of 0.02 s make 0.6 s, past the clip's 0.5 s; ClampForever then holds the final pose
  // for the picture.
  for (int i = 0; i < 30; ++i) world_.Frame(0.02f);
  FramePixels raised = Draw();
  auto red = [](const FramePixels& f, const Region& r) {
    Color c = Mean(f, r);
    return c.r - c.b;  // the red arm against sky and sand
  };
  // Checking both places in both frames shows that the arm left the first and arrived at the
  // second, not merely that something red appeared.
  EXPECT_GT(red(hanging, below), red(raised, below) + 0.3f);
  EXPECT_GT(red(raised, aside), red(hanging, aside) + 0.3f);
}

TEST_F(Render, ShadowsDarkenTheGroundOnlyWhenSwitchedOn) {
  AddCamera({0, 6, -6}, {0, 0, 2});
  // The light falls at 45 degrees: each unit of height throws the shadow one unit towards +X, so
  // the pillar of height 3 casts one 3 long.
  Light* light = AddLight(Math::Normalized(Vec3(1, -1, 0)));
  // One unit thick and centred at -0.5, the ground has its top at height 0, where the pillar of
  // height 3 centred at 1.5 stands.
  AddBox("ground", {0, -0.5f, 0}, {40, 1, 40}, {0.8f, 0.8f, 0.8f, 1});
  AddBox("pillar", {0, 1.5f, 0}, {1, 3, 1}, {0.8f, 0.8f, 0.8f, 1});
  // The pillar's shadow falls towards +X, beside it.
  const Region behind{92, 72, 118, 78};
  const Region aside{20, 90, 40, 100};
  // The reference frame. Afterwards only the light's shadow mode changes, so any difference in the
  // pictures comes from the shadows.
  FramePixels off = Draw();
  for (LightShadows mode : {LightShadows::Hard, LightShadows::Soft}) {
    light->SetShadows(mode);
    FramePixels on = Draw();
    EXPECT_LT(Luma(Mean(on, behind)), Luma(Mean(off, behind)) - 0.15f) << static_cast<int>(mode);
    EXPECT_LT(Difference(on, off, aside), 0.02f) << static_cast<int>(mode);  // open ground is lit the same
    EXPECT_EQ(window_->renderStats().shadowCasters, 1) << "the pillar; flat ground throws none";
  }
}

TEST_F(Render, ParticleBurstAndLaserBeamChangeThePixelsWhereTheyAre) {
  AddCamera();
  AddLight({0, -1, 1});
  // Taken with nothing but the camera and the light in place, so later differences belong to the
  // effects alone.
  FramePixels before = Draw();

  GameObject* fx = world_.CreateGameObject("sparks");
  fx->transform()->SetPosition({-1.5f, 0, 6});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->Stop();  // playing since it woke; only the burst below shows
  ps->SetStartColor({1, 0.6f, 0.1f, 1});
  ps->SetStartSize(1.5f);
  ps->SetStartSpeed(0.5f);
  ps->SetStartLifetime(2);
  fx->transform()->SetRotation(Math::LookRotation(Math::Up));
  ps->Emit(10);
  GameObject* beam = world_.CreateGameObject("laser");
  auto* line = beam->AddComponent<LineRenderer>();
  line->SetPositions({Vec3(0.5f, -0.3f, 5), Vec3(3, -0.3f, 5)});
  line->SetWidth(0.3f, 0.3f);
  line->SetStartColor({1, 0, 0, 1});
  line->SetEndColor({1, 0, 0, 1});
  // Ten steps of 0.02 s are 0.2 s, a tenth of the 2 s lifetime, so all ten particles are still
  // alive when they are counted below.
  for (int i = 0; i < 10; ++i) world_.Frame(0.02f);  // the burst spreads a little
  FramePixels after = Draw();

  const Region sparks{48, 52, 60, 64}, laser{100, 62, 120, 68}, empty{10, 10, 30, 25};
  EXPECT_GT(Difference(after, before, sparks), 0.3f);
  EXPECT_GT(Difference(after, before, laser), 0.3f);
  EXPECT_GT(Mean(after, laser).r, Mean(after, laser).b + 0.3f);  // the beam's own colour
  // A corner away from both effects must stay as it was, which shows that the changes are local.
  EXPECT_LT(Difference(after, before, empty), 0.01f);
  EXPECT_EQ(window_->renderStats().particles, 10);
  // Two positions make one segment.
  EXPECT_EQ(window_->renderStats().lineSegments, 1);
}

TEST_F(Render, HudLabelTextAndFocusFrameAreDrawn) {
  AddCamera();
  GameObject* canvas = world_.CreateGameObject("hud");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  // With anchors and pivot all at the lower left corner, pos is the element's distance from the
  // canvas's lower left corner and size is its full size.
  auto element = [&](const char* name, const Vec2& pos, const Vec2& size) {
    GameObject* go = world_.CreateGameObject(name, canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return go;
  };
  GameObject* panel = element("panel", {0, 0}, {80, 40});
  panel->AddComponent<Image>()->SetColor({0, 0, 0, 1});
  Text* label = element("label", {4, 4}, {76, 32})->AddComponent<Text>();
  label->SetText("HITS");
  label->SetFontSize(24);
  label->SetColor({1, 1, 1, 1});
  FramePixels f = Draw();
  // The label spans heights 4 to 36 from the bottom, which are rows 84 to 116 from the top in a
  // frame 120 high.
  const Region text{4, kH - 36, 76, kH - 4};
  EXPECT_GT(Luma(Mean(f, text)), 0.12f);   // white strokes on the black panel
  EXPECT_LT(Luma(Mean(f, {78, kH - 38, 80, kH - 36})), 0.05f);  // the panel's edge stays black

  GameObject* button = element("button", {100, 80}, {40, 20});
  button->AddComponent<Image>()->SetColor({0.2f, 0.2f, 0.2f, 1});
  button->AddComponent<Button>();
  FramePixels unfocused = Draw();
  world_.System<EventSystem>().SetSelectedGameObject(button);
  FramePixels focused = Draw();
  // The button covers rows 20 to 40, and this strip is rows 16 to 18, just above it. The focus
  // frame is drawn outside the button, so the button's own grey does not enter the mean.
  const Region frameTop{100, kH - 104, 140, kH - 101};
  EXPECT_GT(Difference(focused, unfocused, frameTop), 0.3f);
  EXPECT_GT(Mean(focused, frameTop).r, Mean(focused, frameTop).b + 0.3f);  // the yellow frame

  // A screen may focus a button before fading it in: the frame fades with it.
  button->AddComponent<CanvasGroup>()->SetAlpha(0);
  // The button is still selected here, so the frame must vanish because of the group's alpha and
  // not through a lost focus.
  EXPECT_LT(Difference(Draw(), unfocused, frameTop), 0.01f);
}

TEST_F(Render, ImagesShowTheirSpritesTextureTintedOrTheirColourWhenItCannotBeRead) {
  testsupport::TempDir content;
  // A 2x1 texture: red on the left, blue on the right.
  const unsigned char px[] = {255, 0, 0, 255, 0, 0, 255, 255};
  std::filesystem::create_directories(content.str() + "/textures");
  // The final 8 is the length of a row in bytes: 2 pixels of 4 channels. The call returns zero on
  // failure, which stops the test before it draws.
  ASSERT_TRUE(stbi_write_png((content.str() + "/textures/flag.png").c_str(), 2, 1, 4, px, 8));
  world_.System<AssetDatabase>().SetRoot(content.str());
  AddCamera();
  GameObject* canvas = world_.CreateGameObject("ui");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  struct Case {
    const char* texture;
    Color tint;
    Color left, right;  // expected means of the picture's halves
  };
  // The faded case expects 0.5 because half of a full channel is laid over a black backdrop. The
  // missing file expects its tint in both halves, as there is no picture to tell them apart.
  const Case cases[] = {
      {"textures/flag.png", {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}},
      {"textures/flag.png", {1, 1, 1, 0.5f}, {0.5f, 0, 0, 1}, {0, 0, 0.5f, 1}},  // half faded over black
      {"textures/missing.png", {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}},
  };
  // Holds every sprite until the test ends, because the image gets only a raw pointer.
  std::vector<std::unique_ptr<Sprite>> sprites;
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    // Anchors at opposite corners with a zero size delta stretch the element over the whole
    // canvas.
    auto fullScreen = [&](const char* name) {
      GameObject* go = world_.CreateGameObject(name, canvas->transform());
      auto* rt = go->AddComponent<RectTransform>();
      rt->SetAnchorMin({0, 0});
      rt->SetAnchorMax({1, 1});
      rt->SetSizeDelta({0, 0});
      return go;
    };
    // Made before the picture so that it lies beneath it; without black there, the
    // half-transparent case would mix with the sky.
    GameObject* backdrop = fullScreen("black");
    backdrop->AddComponent<Image>()->SetColor({0, 0, 0, 1});
    GameObject* go = fullScreen("picture");
    sprites.push_back(std::make_unique<Sprite>());
    sprites.back()->texture = c.texture;
    auto* img = go->AddComponent<Image>();
    img->SetSprite(sprites.back().get());
    img->SetColor(c.tint);
    FramePixels f = Draw();
    // The regions stop 20 pixels short of the seam at column 80, where filtering may blend the red
    // and blue texels.
    for (auto [region, want] : {std::pair{Region{10, 40, 60, 80}, c.left}, std::pair{Region{100, 40, 150, 80}, c.right}}) {
      Color got = Mean(f, region);
      EXPECT_NEAR(got.r, want.r, 0.1f);
      EXPECT_NEAR(got.g, want.g, 0.1f);
      EXPECT_NEAR(got.b, want.b, 0.1f);
    }
    // Clears the canvas so that the next case is not drawn over this one.
    world_.DestroyImmediate(go);
    world_.DestroyImmediate(backdrop);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "textures/missing.png"), 1u);
}

TEST_F(Render, BrokenMeshFileDrawsThePlaceholderAndLogsItsError) {
  testsupport::TempDir content;
  content.Write("meshes/crate.glb", "glTF but not really");
  world_.System<AssetDatabase>().SetRoot(content.str());
  // Capturing starts before the lookup, so the zero count below covers the lookup too.
  LogCapture log;
  auto* mesh = dynamic_cast<Mesh*>(world_.System<AssetDatabase>().FindNamed(TypeOf<Mesh>(), "crate"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "meshes/crate.glb"), 0u);  // read when first drawn
  AddCamera();
  AddLight({0, 0, 1});
  GameObject* crate = AddBox("crate", {0, 0, 4}, Vec3(1), {1, 1, 1, 1});
  // Replaces the cube that AddBox put in. The material is white, so the magenta measured below can
  // only come from the placeholder.
  crate->GetComponent<MeshFilter>()->SetSharedMesh(mesh);
  Color c = Mean(Draw(), kCentre);
  EXPECT_EQ(log.Count(LogLevel::Error, "meshes/crate.glb"), 1u);
  EXPECT_GT(c.r, 0.4f);  // magenta
  EXPECT_GT(c.b, 0.4f);
  EXPECT_LT(c.g, 0.15f);
}

TEST_F(Render, ThousandCopiesOfAMeshAreOneDrawAndUnseenOnesAreCulled) {
  AddCamera({0, 20, -10}, {0, 0, 20});
  AddLight({0, -1, 1});
  // Fills 40 columns, x from -20 to 19, and 25 rows, z from 0 to 48. Each box has its own Material
  // object, so sharing one draw must work across separate materials of equal colour.
  for (int i = 0; i < 1000; ++i)
    AddBox("zombie", {static_cast<float>(i % 40) - 20, 0, static_cast<float>(i / 40) * 2}, Vec3(0.5f),
           {0.4f, 0.6f, 0.3f, 1});
  // The camera stands at z -10 and looks towards +Z, so this box is behind it and gives the culled
  // count its certain minimum of one.
  AddBox("behind", {0, 0, -40}, Vec3(1), {1, 0, 0, 1});
  Draw();
  const RenderStats& s = window_->renderStats();
  EXPECT_EQ(s.meshDraws, 1);
  // Each of the 1000 boxes and the one behind is either drawn or culled, never lost or counted
  // twice.
  EXPECT_EQ(s.instances + s.culled, 1001);
  EXPECT_GE(s.culled, 1);
}

TEST_F(Render, ObjectsWithoutMeshesShowTheirCollidersAsSolids) {
  // Drawn through the placeholder colour: layer 5 is light grey in this fixture.
  AddCamera();
  AddLight({0, 0, 1});
  GameObject* wall = world_.CreateGameObject("wall");
  wall->SetLayer(5);
  wall->transform()->SetPosition({0, 0, 5});
  // The wall has neither mesh nor collider yet; adding the collider is the only change before the
  // second frame.
  FramePixels before = Draw();
  wall->AddComponent<BoxCollider>()->SetSize({2, 2, 0.5f});
  FramePixels after = Draw();
  EXPECT_GT(Luma(Mean(after, kCentre)), Luma(Mean(before, kCentre)) + 0.05f);
  EXPECT_EQ(window_->renderStats().placeholders, 1);
}

// The window is the screen: its modes, smallest first, and a mode change that
// the next frame is drawn at.
TEST_F(Render, AttachedScreenListsModesAndDrawsAtTheSizeSet) {
  window_->Attach(world_);
  Screen& screen = world_.System<Screen>();
  const auto& modes = screen.resolutions();
  ASSERT_FALSE(modes.empty());
  // Tuples compare width first, then height, then refresh rate.
  EXPECT_TRUE(std::is_sorted(modes.begin(), modes.end(), [](const Resolution& a, const Resolution& b) {
    return std::tuple(a.width, a.height, a.refreshRate) < std::tuple(b.width, b.height, b.refreshRate);
  }));
  // In a sorted list equal modes would be neighbours, so finding no equal neighbours means there
  // are no duplicates.
  EXPECT_EQ(std::adjacent_find(modes.begin(), modes.end()), modes.end());
  AddCamera();
  screen.SetResolution(kW / 2, kH / 2, false);
  FramePixels half = Draw();
  EXPECT_EQ(half.width, kW / 2);
  EXPECT_EQ(half.height, kH / 2);
  EXPECT_EQ(screen.width(), kW / 2);
  screen.SetVSync(false);
  EXPECT_FALSE(screen.vSync());
  // The window outlives this test, so the size must go back to the one the other tests' regions
  // are written for.
  screen.SetResolution(kW, kH, false);
  EXPECT_EQ(Draw().width, kW);
}

}  // namespace
