/*
 * Drives the main menu and the focus marks of its buttons by invoking clicks and setting the focus
 * directly, then counting frames of 0.02 s. A menu click first waits a second; after that the menu
 * fades out for the shop, loads the level or asks to quit. The menu and the shop point at each
 * other, and the menu reads its best score from a statistics object the test can write. The last
 * tests leave the menu out and move the focus between bare buttons, where marks change and the
 * focus may be handed on.
 */
#include "engine/core/Application.h"
#include "engine/ui/EventSystem.h"
#include "MenuRig.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/UI/MenuMain/Shop/UIShop.h"
#include "vantor/Game/UI/MenuMain/Start/UIStart.h"
#include "vantor/Game/UI/MenuMain/UIButtonSelected.h"

using namespace engine;
using Vantor::Game::Preferences::PrefDatasGameStats;
using Vantor::Game::UI::MenuMain::UIButtonSelected;
using Vantor::Game::UI::MenuMain::Shop::UIShop;
using Vantor::Game::UI::MenuMain::Start::UIStart;

namespace {
struct MainMenu : menus::MenuRig {
  void SetUp() override {
    MenuRig::SetUp();
    // A name with a null maker still counts as registered, so "desert" loads as an empty scene.
    scenes["desert"] = nullptr;
    // Both screens stay under construction until their references are set, because each needs a
    // pointer to the other.
    GameObject* root = w.CreateUnderConstruction("Menu", canvas->transform());
    menu = root->AddComponent<UIStart>();
    menu->_start = MakeButton("start", root);
    menu->_shop = MakeButton("shop", root);
    menu->_achievements = MakeButton("achievements", root);
    menu->_options = MakeButton("options", root);
    menu->_exit = MakeButton("exit", root);
    menu->_bestScore = MakeText("best", root);
    menu->_fadeOut = MakeFade();
    menu->_loader = MakeLoaderTemplate();
    menu->_loaderSceneName = "desert";
    menu->_prefDataGame = &stats;
    // The shop: hidden until shown.
    GameObject* shopGo = w.CreateUnderConstruction("Shop", canvas->transform());
    shop = shopGo->AddComponent<UIShop>();
    menu->_shopMenu = shop;
    shop->_menuStart = menu;
    pressed = Object("pressed", menu->_shop->gameObject());
    auto* feedback = menu->_shop->gameObject()->AddComponent<UIButtonSelected>();
    feedback->_pressedSelected = pressed;
    w.FinishConstruction(shopGo);
    w.FinishConstruction(root);
    // Set after the menu is finished, so a full alpha seen later is the work of the fade-in.
    for (Button* b : Buttons()) b->GetComponent<CanvasGroup>()->SetAlpha(0);
  }
  // The four buttons that fade and lock together, start first and options last. Exit is left out
  // because it is not locked with them.
  std::vector<Button*> Buttons() const {
    return {menu->_start.get(), menu->_shop.get(), menu->_achievements.get(), menu->_options.get()};
  }
  float Alpha(const Ref<Button>& b) const { return b->GetComponent<CanvasGroup>()->alpha(); }
  // True only if all four agree with `v`. AllInteractable(false) thus means that every one is
  // locked, which says more than the negation of AllInteractable(true).
  bool AllInteractable(bool v) const {
    for (Button* b : Buttons())
      if (b->interactable() != v) return false;
    return true;
  }
  PrefDatasGameStats stats;
  UIStart* menu = nullptr;
  UIShop* shop = nullptr;
  GameObject* pressed = nullptr;
};
}  // namespace

TEST_F(MainMenu, ButtonsFadeInOneAfterAnotherAndWorkOnlyOnceAllAreIn) {
  EXPECT_TRUE(AllInteractable(false));
  EXPECT_TRUE(menu->_exit->interactable());  // never locked
  // The buttons take 0.2 s each, one after another, so four of them need 0.8 s.
  Frames(10);  // 0.2 s: the start button is in, the shop button starts
  EXPECT_NEAR(Alpha(menu->_start), 1, 1e-4);
  EXPECT_NEAR(Alpha(menu->_shop), 0, 1e-4);
  Frames(30);  // 0.8 s: all in
  EXPECT_NEAR(Alpha(menu->_options), 1, 1e-4);
  EXPECT_TRUE(AllInteractable(true));
  EXPECT_EQ(menu->_bestScore->text(), "0");  // no run recorded yet
}

TEST_F(MainMenu, ShopClickPressesFadesOutAfterASecondAndOpensTheShop) {
  // Lets the fade-in finish, since the buttons are locked until then.
  Frames(40);
  menu->_shop->onClick().Invoke();
  EXPECT_TRUE(pressed->activeSelf());
  Frames(26);  // 0.52 s
  EXPECT_FALSE(pressed->activeSelf());
  Frames(22);  // 0.96 s: not yet fading
  EXPECT_NEAR(Alpha(menu->_options), 1, 1e-4);
  EXPECT_TRUE(AllInteractable(true));
  Frames(7);  // 1.1 s: the fade-out has started, so the menu is locked
  EXPECT_TRUE(AllInteractable(false));
  // The fade-out runs from 1 s to 1.8 s after the click. At 1.7 s its last step is under way, so
  // start is still partly visible and the shop has to wait.
  Frames(30);  // 1.7 s
  EXPECT_GT(Alpha(menu->_start), 0);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  Frames(7);  // 1.84 s: gone, and the shop is shown
  EXPECT_NEAR(Alpha(menu->_start), 0, 1e-4);
  EXPECT_TRUE(shop->gameObject()->activeSelf());  // shown once the last button is out
}

TEST_F(MainMenu, OnShowFocusesTheNamedButtonOrStartASecondLater) {
  auto& events = w.System<EventSystem>();
  Frames(40);
  menu->OnShow(menu->_shop->gameObject());
  // 0.98 s, just short of the second; the two frames below bring it to 1.02 s.
  Frames(49);
  EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
  Frames(2);
  EXPECT_EQ(events.currentSelectedGameObject(), menu->_shop->gameObject());
  // The shop button has the focus here, so null has to move it to start, not merely fill an empty
  // selection.
  menu->OnShow(nullptr);
  Frames(51);
  EXPECT_EQ(events.currentSelectedGameObject(), menu->_start->gameObject());
}

TEST_F(MainMenu, StartLoadsTheLevelBehindTheFadeAndExitQuits) {
  stats.SetCountHits(7);
  Frames(40);
  menu->_start->onClick().Invoke();
  menu->_start->onClick().Invoke();  // a double click loads the level once
  Frames(49);
  EXPECT_FALSE(menu->_fadeOut->_anim->GetBool("out"));  // the click waits a second
  FramesUntil([&] { return w.activeSceneName() == "desert"; });
  EXPECT_EQ(w.activeSceneName(), "desert");
  // One loader after two clicks: the second click started no load of its own, and the loader
  // outlived the change of scene.
  EXPECT_EQ(w.FindObjectsOfType<Vantor::Game::Loader::LoaderUnit>().size(), 1u);

  // A fresh menu shows the stored best; exit asks the program to quit.
  w.LoadSceneNow("level");
  EXPECT_FALSE(Application::QuitRequested(w));
  // The first menu and the rig's canvas belonged to the replaced scene. Menu 2 is therefore a root
  // of its own, and passing it as the parent keeps the helpers from falling back to that canvas.
  // Only the fields this half uses are set.
  GameObject* go = w.CreateUnderConstruction("Menu 2");
  auto* menu2 = go->AddComponent<UIStart>();
  menu2->_exit = MakeButton("exit", go);
  menu2->_bestScore = MakeText("best", go);
  menu2->_prefDataGame = &stats;
  w.FinishConstruction(go);
  w.Frame(0.02f);
  EXPECT_EQ(menu2->_bestScore->text(), "7");
  menu2->_exit->onClick().Invoke();
  // 1.02 s, as the exit click also waits its second.
  Frames(51);
  EXPECT_TRUE(Application::QuitRequested(w));
}

namespace {
struct Feedback : menus::MenuRig {
  UIButtonSelected* Make(const std::string& name) {
    Button* b = MakeButton(name);
    auto* s = b->gameObject()->AddComponent<UIButtonSelected>();
    s->_showSelected = Object("show", b->gameObject());
    s->_hideSelected = Object("hide", b->gameObject());
    return s;
  }
  EventSystem& events() { return w.System<EventSystem>(); }
};
}  // namespace

TEST_F(Feedback, MarksFollowTheFocusAndKeepShowSelectionStays) {
  UIButtonSelected* a = Make("a");
  UIButtonSelected* b = Make("b");
  b->_keepShowSelection = true;
  int emitted = 0;
  // Adding the comparison counts an emission only if it carries `a` itself.
  auto sub = a->ObservableSelected().Subscribe([&](UIButtonSelected* s) { emitted += s == a; });
  events().SetSelectedGameObject(a->gameObject());
  EXPECT_TRUE(a->IsSelected());
  EXPECT_TRUE(a->_showSelected->activeSelf());
  EXPECT_FALSE(a->_hideSelected->activeSelf());
  events().SetSelectedGameObject(b->gameObject());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(a->_showSelected->activeSelf());
  EXPECT_TRUE(a->_hideSelected->activeSelf());
  EXPECT_EQ(emitted, 2);  // the gain and the loss
  events().SetSelectedGameObject(a->gameObject());
  EXPECT_TRUE(b->_showSelected->activeSelf());  // kept although not focused
  // Losing the focus still turns the hide mark on, so both marks of b are active at once.
  EXPECT_TRUE(b->_hideSelected->activeSelf());
}

TEST_F(Feedback, FocusIsPassedOnAfterAQuarterSecondUnlessItLeftMeanwhile) {
  UIButtonSelected* a = Make("a");
  UIButtonSelected* b = Make("b");
  UIButtonSelected* c = Make("c");
  a->_slelectedUnit = c->gameObject();
  events().SetSelectedGameObject(a->gameObject());
  // 0.24 s, just under the quarter second; two more frames make 0.28 s. c has no next unit set, so
  // the focus rests there.
  Frames(12);
  EXPECT_EQ(events().currentSelectedGameObject(), a->gameObject());
  Frames(2);
  EXPECT_EQ(events().currentSelectedGameObject(), c->gameObject());

  events().SetSelectedGameObject(a->gameObject());
  Frames(5);
  events().SetSelectedGameObject(b->gameObject());  // left within 0.25 s
  // 0.4 s more, 0.5 s since a was focused: a hand-over still pending would have moved the focus to
  // c by now.
  Frames(20);
  EXPECT_EQ(events().currentSelectedGameObject(), b->gameObject());
}
