/*
 * Tests of the shop: single pages, the screen that sorts them into a guns tab and an items tab,
 * and the parts that only display something. A purchase starts at a page's buy button, takes the
 * coins from the stats record, marks the product in the guns or items record, and ends with a
 * message that the coin counter answers. Pages are made switched off and open when their object is
 * activated, by the test or by the shop screen. Fades take time, so the tests step frames before
 * they look at arrows and markers.
 */
#include "engine/core/Log.h"
#include "MenuRig.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"
#include "vantor/Game/UI/MenuMain/Shop/BAttach.h"
#include "vantor/Game/UI/MenuMain/Shop/UIGun.h"
#include "vantor/Game/UI/MenuMain/Shop/UIItem.h"
#include "vantor/Game/UI/MenuMain/Shop/UIKnife.h"
#include "vantor/Game/UI/MenuMain/Shop/UIShop.h"
#include "vantor/MsgEvtAnswer.h"
#include "vantor/MsgEvtSend.h"

using namespace engine;
using Vantor::Game::Preferences::GunsType;
using Vantor::Game::Preferences::PrefDatasGameStats;
using Vantor::Game::Preferences::PrefDatasSGuns;
using Vantor::Game::Preferences::PrefDatasSItems;
using namespace Vantor::Game::UI::MenuMain::Shop;

namespace {
struct Shop : menus::MenuRig {
  /// A page under `panel` with its markers, buy button and arrows.
  template <class Page>
  Page* MakePage(GameObject* panel, const std::string& name, int price) {
    GameObject* go = w.CreateUnderConstruction(name, panel->transform());
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasGroup>()->SetAlpha(0);
    auto* page = go->AddComponent<Page>();
    page->price = price;
    page->_uiButton = MakeButton("buy", go);
    page->_gotIt = Object("got it", go);
    page->_weaponShow = Object("product", go);
    page->_arrowLeft = MakeButton("left", go)->gameObject();
    page->_arrowRight = MakeButton("right", go)->gameObject();
    page->_arrowLeft->SetActive(false);  // shown by the page once it is in
    page->_arrowRight->SetActive(false);
    page->_prefStats = &stats;
    page->_evtCoinsCount = &coinsMessage;
    // Gun and item pages name their price text, marker and record differently, so the branch for
    // the other type must not be compiled at all.
    if constexpr (std::is_same_v<Page, UIGun>) {
      page->_prefGuns = &guns;
      page->_imgShow = Object("can buy", go);
      page->_price = MakeText("price", go);
    } else {
      page->_prefItems = &items;
      page->_imgBuy = Object("can buy", go);
      page->txtPrice = MakeText("price", go);
    }
    w.FinishConstruction(go);
    // Switched off only after construction, with all fields set. Activating the object later is
    // what opens the page.
    go->SetActive(false);
    return page;
  }
  // Two overloads give both page types one name for the marker that their fields name differently.
  static GameObject* CanBuyMarker(UIGun* p) { return p->_imgShow.get(); }
  static GameObject* CanBuyMarker(UIItem* p) { return p->_imgBuy.get(); }

  /// The whole screen: a guns panel with pages "1" (turret) and "2"
  /// (minigun), an items panel with one page.
  void MakeShop() {
    GameObject* root = w.CreateUnderConstruction("Shop", canvas->transform());
    shop = root->AddComponent<UIShop>();
    shop->_buttonGuns = MakeButton("guns", root);
    shop->_buttonItems = MakeButton("items", root);
    shop->_buttonExit = MakeButton("exit", root);
    shop->_panelGuns = Object("guns panel", root);
    shop->_panelItem = Object("items panel", root);
    shop->_underliningGuns = Object("guns mark", root);
    shop->_underliningItems = Object("items mark", root);
    shop->_panelGuns->SetActive(false);
    shop->_panelItem->SetActive(false);
    turret = MakePage<UIGun>(shop->_panelGuns.get(), "1", 300);
    minigun = MakePage<UIGun>(shop->_panelGuns.get(), "2", 1500);
    minigun->_type = GunsType::minigun;
    // The two gun pages point at each other. The turret has no left neighbour and the minigun no
    // right one, and an unset neighbour keeps that arrow hidden.
    turret->_nextRight = minigun->gameObject();
    minigun->_nextLeft = turret->gameObject();
    brake = MakePage<UIItem>(shop->_panelItem.get(), "1", 200);
    brake->_product = PrefDatasSItems::Product::HandBreak;
    w.FinishConstruction(root);
  }

  PrefDatasGameStats stats;
  PrefDatasSGuns guns;
  PrefDatasSItems items;
  MsgEvtSend coinsMessage;
  UIShop* shop = nullptr;
  UIGun* turret = nullptr;
  UIGun* minigun = nullptr;
  UIItem* brake = nullptr;
};
}  // namespace

TEST_F(Shop, PurchaseAtExactlyThePriceLeavesNoCoinsAndMarksTheProductBought) {
  GameObject* panel = Object("panel");
  UIGun* gun = MakePage<UIGun>(panel, "1", 1500);
  gun->_type = GunsType::minigun;
  UIItem* item = MakePage<UIItem>(panel, "2", 200);
  item->_product = PrefDatasSItems::Product::BarrelHeatsink;
  // The coin counter answers the page's message.
  int refreshed = 0;
  GameObject* counter = Object("coins");
  auto* answer = counter->AddComponent<MsgEvtAnswer>();
  answer->_sender = &coinsMessage;
  answer->onMsgEvent.AddListener([&] { ++refreshed; });
  // AddComponent enabled the listener before its sender was known. Switching the object off and on
  // enables it again with _sender in place.
  counter->SetActive(false);
  counter->SetActive(true);
  // 1500 + 200: the gun leaves 200 coins, which is exactly the item's price.
  stats.AddCoins(1700);
  for (UIShopPage* p : std::initializer_list<UIShopPage*>{gun, item}) p->gameObject()->SetActive(true);
  Frames(30);
  EXPECT_EQ(gun->_price->text(), "1500 c");
  EXPECT_TRUE(CanBuyMarker(gun)->activeSelf());

  gun->_uiButton->onClick().Invoke();
  EXPECT_EQ(stats.CountCoins(), 200);
  EXPECT_TRUE(guns.IsBuyMinigun());
  EXPECT_TRUE(gun->_gotIt->activeSelf());
  EXPECT_FALSE(CanBuyMarker(gun)->activeSelf());
  EXPECT_EQ(refreshed, 1);
  gun->_uiButton->onClick().Invoke();  // bought already: nothing
  EXPECT_EQ(stats.CountCoins(), 200);

  item->_uiButton->onClick().Invoke();  // exactly the price
  EXPECT_EQ(stats.CountCoins(), 0);
  EXPECT_TRUE(items.IsBuyBarrelHeatsink());
  // The default of -1 tells a stored 0 from a key that was never written. The key is spelled as it
  // is stored, so it must not be corrected here alone.
  EXPECT_EQ(PlayerPrefs::GetInt("_countConins", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("_isBuyBarrelHeatsink"), 1);
  // One message for each completed purchase; the repeated click on the bought gun sent none.
  EXPECT_EQ(refreshed, 2);
}

TEST_F(Shop, TooFewCoinsOrABadPriceChangesNothing) {
  GameObject* panel = Object("panel");
  UIGun* gun = MakePage<UIGun>(panel, "1", 300);
  UIItem* item = MakePage<UIItem>(panel, "2", 300);
  item->_product = PrefDatasSItems::Product::LargeAmmoBox;
  gun->gameObject()->SetActive(true);
  item->gameObject()->SetActive(true);
  // One coin less than either price, the nearest amount that must be refused.
  stats.AddCoins(299);
  Frames(30);
  EXPECT_FALSE(CanBuyMarker(gun)->activeSelf());
  gun->_uiButton->onClick().Invoke();
  item->_uiButton->onClick().Invoke();
  EXPECT_EQ(stats.CountCoins(), 299);
  EXPECT_FALSE(guns.IsBuyTurret());
  EXPECT_FALSE(items.IsBuyLargeAmmoBox());
  EXPECT_FALSE(gun->_gotIt->activeSelf());

  LogCapture log;
  // Changed while the page is open, so the check has to happen at the click. Subtracting -50 would
  // raise 299 coins to 349.
  item->price = -50;  // would pay the player for buying
  item->_uiButton->onClick().Invoke();
  EXPECT_EQ(stats.CountCoins(), 299);
  EXPECT_FALSE(items.IsBuyLargeAmmoBox());
  EXPECT_EQ(log.Count(LogLevel::Error, "the price -50 is below 0"), 1u);
}

TEST_F(Shop, OpensOnTheGunsTabAndSwitchingTabsFadesThePageOut) {
  MakeShop();
  EXPECT_FALSE(shop->gameObject()->activeSelf());  // hidden from creation
  shop->Show();
  // 80 frames are 1.6 s, just past the slides.
  Frames(80);  // 1.5 s of slides, then the guns tab opens
  EXPECT_TRUE(shop->_panelGuns->activeSelf());
  EXPECT_TRUE(turret->gameObject()->activeSelf());
  EXPECT_FALSE(minigun->gameObject()->activeSelf());
  EXPECT_TRUE(shop->_underliningGuns->activeSelf());
  EXPECT_TRUE(shop->_buttonItems->interactable());
  // The arrows come up only when the page has faded in, so it gets another 0.6 s.
  Frames(30);
  // First page: no way further left.
  EXPECT_FALSE(turret->_arrowLeft->activeSelf());
  EXPECT_TRUE(turret->_arrowRight->activeSelf());

  turret->_arrowRight->GetComponent<Button>()->onClick().Invoke();
  Frames(30);
  EXPECT_FALSE(turret->gameObject()->activeSelf());
  EXPECT_TRUE(minigun->gameObject()->activeSelf());
  EXPECT_TRUE(minigun->_arrowLeft->activeSelf());
  EXPECT_FALSE(minigun->_arrowRight->activeSelf());  // last page

  // The items page opens within the click while the gun page fades over the next frames. The guns
  // panel has to stay on for that long, since a page under an inactive parent would not be updated
  // and could not finish its fade.
  shop->_buttonItems->onClick().Invoke();
  EXPECT_TRUE(brake->gameObject()->activeSelf());
  EXPECT_FALSE(shop->_underliningGuns->activeSelf());
  EXPECT_TRUE(shop->_panelGuns->activeSelf());  // until the page has faded
  EXPECT_FALSE(minigun->_weaponShow->activeSelf());
  Frames(30);
  EXPECT_FALSE(minigun->gameObject()->activeSelf());
  EXPECT_FALSE(shop->_panelGuns->activeSelf());
}

TEST_F(Shop, DisplayOnlyPagesStoreNothing) {
  GameObject* go = Object("knife");
  auto* knife = go->AddComponent<UIKnife>();
  knife->bBuy = MakeButton("buy", go);
  knife->gotIt = Object("got it", go);
  knife->buyShow = Object("buy show", go);
  knife->buyShow->SetActive(false);
  // The click only lights a mark, which is gone again after 51 frames, or 1.02 s.
  knife->BClick();
  EXPECT_TRUE(knife->buyShow->activeSelf());
  Frames(51);
  EXPECT_FALSE(knife->buyShow->activeSelf());
  knife->ShowBuy();
  EXPECT_FALSE(knife->bBuy->gameObject()->activeSelf());
  EXPECT_TRUE(knife->gotIt->activeSelf());
  // The page ignores the request: attach() stays false, as there is nothing to mount.
  knife->SetAttach(true);
  EXPECT_FALSE(knife->attach());

  auto* attach = Object("attach")->AddComponent<BAttach>();
  attach->_button = MakeButton("mount");
  attach->_on = Object("on");
  attach->_off = Object("off");
  attach->_mounted = Object("mounted");
  // While something is mounted the _off object shows and _on is hidden; detaching swaps the two.
  attach->SetAttach("blade");
  EXPECT_TRUE(attach->_off->activeSelf());
  EXPECT_FALSE(attach->_on->activeSelf());
  EXPECT_TRUE(attach->_mounted->activeSelf());
  // Hiding also detaches, so the part does not come back as mounted when it is shown again.
  attach->SetActive(false);  // detached look, then hidden
  EXPECT_TRUE(attach->_on->activeSelf());
  EXPECT_FALSE(attach->_mounted->activeSelf());
  EXPECT_FALSE(attach->active());
  EXPECT_FALSE(attach->IsAttach());
}
