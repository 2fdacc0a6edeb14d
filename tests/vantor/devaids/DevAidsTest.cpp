// The developer aids: dragging bodies with the mouse and the store-page link.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Button.h"
#include "support/TempFile.h"
#include "vantor/Game/DevAids/DragRigidbody.h"
#include "vantor/Game/DevAids/StorePageLink.h"

using namespace engine;
using Vantor::Game::DevAids::DragRigidbody;
using Vantor::Game::DevAids::StorePageLink;

namespace {

// Crates go on this layer unless a caller names another. The mask case further down clears exactly
// this bit, ~(1 << 13), so both must keep using the one constant.
constexpr int kCrateLayer = 13;

// Flat ground, a camera 10 m behind a 1 m crate looking at it, and the drag
// aid on the camera.
struct DragScene {
  World w;
  Camera* cam = nullptr;
  DragRigidbody* drag = nullptr;
  Rigidbody* crate = nullptr;
  // Its initialiser calls into w, so w must stay declared above it: members are built in
  // declaration order.
  InputSystem& input = w.System<InputSystem>();

  DragScene() {
    w.System<PhysicsWorld>();
    GameObject* ground = w.CreateGameObject("Ground");
    // The ground box is 1 m thick and centred at y -0.5, so its top lies at y 0 and a 1 m crate
    // centred at y 0.5 rests on it.
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(100, 1, 100));

    GameObject* camObj = w.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition(Vec3(0, 1, -10));
    cam = camObj->AddComponent<Camera>();
    drag = camObj->AddComponent<DragRigidbody>();

    crate = Crate("Crate", Vec3(0, 0.5f, 0));
  }
  Rigidbody* Crate(const std::string& name, const Vec3& pos, int layer = kCrateLayer) {
    GameObject* go = w.CreateGameObject(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(Vec3(1));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 20;
    return rb;
  }
  // Lets a test name a point in the world and get the pointer position that covers it; the Vec2
  // drops the depth.
  Vec2 ScreenOf(const Vec3& world) const { return Vec2(cam->WorldToScreenPoint(world)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(Time::kFixedDeltaTime);
  }
  // Settles the crate, then holds the modifier and presses over the crate.
  void PressOverCrate(bool withModifier = true) {
    Frames(10);
    if (withModifier) input.PressKey(KeyCode::LeftControl);
    input.InjectMousePosition(ScreenOf(crate->Position()));
    // The key and the pointer position get a frame of their own, so both are in place before the
    // button goes down.
    Frames(1);
    input.InjectMouseButton(0, true);
    Frames(1);
  }
};

TEST(DragRigidbody, PullsThePickedBodyTowardsThePointerAndLetsGoOnRelease) {
  DragScene s;
  s.PressOverCrate();
  ASSERT_TRUE(s.drag->IsDragging());
  EXPECT_EQ(s.drag->Dragged(), s.crate);

  // Up and to the right, at the depth it was picked.
  const Vec3 target(3, 2.5f, -0.5f);
  // The crate is centred at z 0 and 1 m deep, so the face towards the camera is at z -0.5.
  // Projecting the target at that same depth makes the pointer stand for x 3, y 2.5 there.
  s.input.InjectMousePosition(s.ScreenOf(target));
  s.Frames(100);
  EXPECT_NEAR(s.crate->Position().x, 3, 0.5f);
  // The limit leaves 0.7 of sag below the target of 2.5, yet is far above the resting height of
  // 0.5.
  EXPECT_GT(s.crate->Position().y, 1.8f) << "the spring holds it up against gravity";

  s.input.InjectMouseButton(0, false);
  s.Frames(1);
  EXPECT_FALSE(s.drag->IsDragging());
  s.Frames(150);
  EXPECT_NEAR(s.crate->Position().y, 0.5f, 0.05f) << "let go, it falls back to the ground";
}

TEST(DragRigidbody, LetsGoWhenTheModifierIsReleasedOrTheBodyIsDestroyed) {
  {
    DragScene s;
    s.PressOverCrate();
    ASSERT_TRUE(s.drag->IsDragging());
    // The mouse button stays down, so the released key alone has to end the drag.
    s.input.ReleaseKey(KeyCode::LeftControl);
    s.Frames(1);
    EXPECT_FALSE(s.drag->IsDragging());
  }
  {
    DragScene s;
    s.PressOverCrate();
    ASSERT_TRUE(s.drag->IsDragging());
    // Key and button are both still held, so the drag can only end because its body is gone.
    // s.crate must not be used after this.
    s.w.Destroy(s.crate->gameObject());
    s.Frames(3);
    EXPECT_FALSE(s.drag->IsDragging());
  }
}

TEST(DragRigidbody, TheDraggedBodyStillCollides) {
  DragScene s;
  GameObject* wall = s.w.CreateGameObject("Wall");
  wall->transform()->SetPosition(Vec3(2, 1.5f, 0));
  // The near face is at 2 - 0.2 = 1.8, so a crate 0.5 wide on each side should stop with its
  // centre near 1.3, between the two limits checked below. The wall is 6 m deep to keep the crate
  // from sliding round it.
  wall->AddComponent<BoxCollider>()->SetSize(Vec3(0.4f, 3, 6));
  s.PressOverCrate();
  ASSERT_TRUE(s.drag->IsDragging());
  s.input.InjectMousePosition(s.ScreenOf(Vec3(5, 0.5f, -0.5f)));
  s.Frames(120);
  EXPECT_LT(s.crate->Position().x, 1.5f) << "the wall at x 1.8 stops it";
  EXPECT_GT(s.crate->Position().x, 0.8f) << "it was pulled up to the wall";
}

TEST(DragRigidbody, WhatIsNotPicked) {
  struct Case {
    const char* name;
    std::function<void(DragScene&)> setUp;
    bool modifier = true;
    bool picked = false;
  };
  // The last two rows repeat refused ones with the matching flag set, which shows that the flag
  // lifts the refusal.
  const Case cases[] = {
      {"without the modifier", [](DragScene&) {}, false},
      {"a layer outside the mask", [](DragScene& s) { s.drag->pickLayers = ~(1 << kCrateLayer); }},
      {"a kinematic body", [](DragScene& s) { s.crate->isKinematic = true; }},
      {"the player's car", [](DragScene& s) { s.crate->gameObject()->SetTag("Player"); }},
      {"a kinematic body when allowed",
       [](DragScene& s) {
         s.crate->isKinematic = true;
         s.drag->dragKinematic = true;
       },
       true, true},
      {"the player's car when allowed",
       [](DragScene& s) {
         s.crate->gameObject()->SetTag("Player");
         s.drag->dragPlayer = true;
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each row, or flags set by one would carry over to the next. setUp comes
    // before the press because the pick is made on the press.
    DragScene s;
    c.setUp(s);
    s.PressOverCrate(c.modifier);
    EXPECT_EQ(s.drag->IsDragging(), c.picked);
  }
}

TEST(DragRigidbody, AnAllowedKinematicBodyFollowsThePointer) {
  DragScene s;
  s.crate->isKinematic = true;
  s.drag->dragKinematic = true;
  s.PressOverCrate();
  ASSERT_TRUE(s.drag->IsDragging());
  s.input.InjectMousePosition(s.ScreenOf(Vec3(2, 1.5f, -0.5f)));
  s.Frames(5);
  // Five frames and 0.05 are much stricter than the 100 frames and 0.5 given to the sprung body: a
  // kinematic body takes no force and has to be moved to the pointer itself.
  EXPECT_NEAR(s.crate->Position().x, 2, 0.05f);
  EXPECT_NEAR(s.crate->Position().y, 1.5f, 0.05f);
}

TEST(UrlOpener, OpensOnlyWebAddresses) {
  struct Case {
    std::string url;
    bool opened;
  };
  // The scheme has to be matched whatever its case, as the row in capitals shows. The refused rows
  // cover other schemes, a missing host, spaces, control characters and excessive length.
  const Case cases[] = {
      {"https://www.example.com/vantor", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/A?b=c#d", true},
      {"https://user@example.com:8443/x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript://example.com/%0Aalert(1)", false},
      {"ftp://example.com/", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/\nInjected line", false},
      {"https://example.com/\x07", false},
      {"https://exa mple.com", false},
      {"https://example.com/\x7f", false},
      {"", false},
      {"--help", false},
      {"https://example.com/" + std::string(3000, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    World w;
    std::vector<std::string> launched;
    auto& opener = w.System<UrlOpener>();
    // Records the address in place of starting a browser. It reports success, so a false from Open
    // can only come from the check of the address.
    opener.SetLauncher([&](const std::string& url) {
      launched.push_back(url);
      return true;
    });
    LogCapture log;
    EXPECT_EQ(opener.Open(c.url), c.opened);
    // A refused address must not reach the launcher at all; a false from Open alone would not show
    // that.
    EXPECT_EQ(launched.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), c.opened ? 0u : 1u);
    for (const std::string& line : log.Texts(LogLevel::Error))
      EXPECT_EQ(line.find('\n'), std::string::npos) << "a refused address cannot forge log lines";
  }
}

TEST(UrlOpener, AFailingBrowserIsReportedAndHeadlessRequestsAreRecorded) {
  World w;
  auto& opener = w.System<UrlOpener>();
  // No launcher is set yet, so the request is only recorded and still counts as opened.
  EXPECT_TRUE(opener.Open("https://example.com/a"));
  EXPECT_EQ(opener.requests(), std::vector<std::string>{"https://example.com/a"});

  opener.SetLauncher([](const std::string&) { return false; });
  LogCapture log;
  EXPECT_FALSE(opener.Open("https://example.com/b"));
  EXPECT_EQ(
      log.Texts(LogLevel::Error),
      std::vector<std::string>{"[UrlOpener] the browser could not be started for https://example.com/b"});
}

// The test track from content/ places both aids: the drag aid on the main
// camera and a store button on a canvas.
TEST(DevAidsContent, TheTestTrackStoreButtonOpensItsPageOncePerClick) {
  // Done before the world is built, so the scene loads without preferences left behind by another
  // test.
  PlayerPrefs::UseMemory();
  PlayerPrefs::DeleteAll();
  World w;
  // The root must be set before the load, which is given only the bare scene name.
  w.System<AssetDatabase>().SetRoot(testsupport::SourceDir() + "/content");
  w.System<SceneManager>();
  ASSERT_TRUE(w.LoadSceneNow("test_track"));
  GameObject* camera = w.FindWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(camera->GetComponent<DragRigidbody>(), nullptr);

  GameObject* button = w.Find("Store Button");
  ASSERT_NE(button, nullptr);
  auto* link = button->GetComponent<StorePageLink>();
  ASSERT_NE(link, nullptr);
  w.Frame(0.02f);
  // The click event is raised directly, without pointer input, so this checks the wiring from
  // button to link. Two clicks must give two requests: more would mean that the link had
  // subscribed twice.
  button->GetComponent<Button>()->onClick().Invoke();
  button->GetComponent<Button>()->onClick().Invoke();
  const auto& requests = w.System<UrlOpener>().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], link->url);
  EXPECT_EQ(requests[1], link->url);
  // A search from position 0 backwards can match only at the start, so 0 means that the address
  // begins with this prefix.
  EXPECT_EQ(link->url.rfind("https://", 0), 0u);
}

}  // namespace
