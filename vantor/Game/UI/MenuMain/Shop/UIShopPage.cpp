/*
 * Takes a product page through showing, buying and hiding. Enabling the page fades it in and then
 * reveals its arrows; turning it activates the neighbour and fades this page out, after which its
 * object is deactivated. UIShop relies on that deactivation to know when a panel can be switched
 * off. A click on the page's button goes through PassesClick to OnBuy, which pays from the
 * statistics record before it calls the subclass hooks Record and PlayBought.
 */
#include "vantor/Game/UI/MenuMain/Shop/UIShopPage.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/rx/UiStreams.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace Vantor::Game::UI::MenuMain::Shop {
namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool value) {
  if (go) go->SetActive(value);
}
}  // namespace

void UIShopPage::Awake() {
  if (_uiButton)
    engine::rx::Clicks(_uiButton.get())
        .Where([this](const engine::rx::Unit&) { return PassesClick(); })
        .Subscribe([this](const engine::rx::Unit&) { OnBuy(); })
        .AddTo(this);
  auto arrow = [this](const engine::Ref<engine::GameObject>& a, bool left) {
    auto* button = a ? a->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    // The neighbour is read when the click arrives, so a change to _nextLeft or _nextRight after
    // Awake still takes effect.
    engine::rx::Clicks(button)
        .Subscribe([this, left](const engine::rx::Unit&) { Turn(left ? _nextLeft.get() : _nextRight.get()); })
        .AddTo(this);
  };
  arrow(_arrowLeft, true);
  arrow(_arrowRight, false);
}

// The neighbour is activated before this page starts to hide, so the two fades overlap and the
// panel isn't left without an active page.
void UIShopPage::Turn(engine::GameObject* next) {
  if (!gameObject()->activeInHierarchy() || !next) return;
  next->SetActive(true);
  UIHide();
}

// A price of 250 reads "250 c". The label is written once, so changing price later doesn't update
// it.
void UIShopPage::Start() {
  if (engine::Text* label = PriceLabel()) label->SetText(std::to_string(price) + " c");
}

void UIShopPage::OnEnable() { UIShow(); }

// A missing record or a negative price is logged and blocks the sale. With a price of 50, 49 coins
// are too few and exactly 50 are enough.
bool UIShopPage::CanBuy() {
  if (!_prefStats) {
    engine::Log::Error(engine::Format("[{0}] {1}: the statistics record is missing", type().name, name()));
    return false;
  }
  if (price < 0) {
    // A negative price would pay the player for buying.
    engine::Log::Error(engine::Format("[{0}] {1}: the price {2} is below 0; the page sells nothing",
                                      type().name, name(), price));
    return false;
  }
  return !IsBought() && _prefStats->CountCoins() >= price;
}

void UIShopPage::UIShow(std::function<void()> onShow) {
  Show(_gotIt, IsBought());
  if (engine::GameObject* marker = CanBuyMarker()) marker->SetActive(CanBuy());
  Show(_weaponShow, true);
  // The canvas group is optional: without one there is no fade, and the arrows and onShow follow
  // immediately.
  auto* group = GetComponent<engine::CanvasGroup>();
  if (!group) {
    NextShow();
    if (onShow) onShow();
    return;
  }
  engine::TweenAlpha(group, 1, kFadeSeconds).OnComplete([self = engine::Ref<UIShopPage>(this), onShow] {
    if (!self) return;
    self->NextShow();
    if (onShow) onShow();
  });
}

// The arrows go first, so the page can't be turned again during its fade. The object is
// deactivated before onHide runs, so the callback finds the page already inactive.
void UIShopPage::UIHide(std::function<void()> onHide) {
  Show(_arrowLeft, false);
  Show(_arrowRight, false);
  Show(_weaponShow, false);
  auto done = [self = engine::Ref<UIShopPage>(this), onHide] {
    if (!self) return;
    self->gameObject()->SetActive(false);
    if (onHide) onHide();
  };
  auto* group = GetComponent<engine::CanvasGroup>();
  if (!group) {
    done();
    return;
  }
  engine::TweenAlpha(group, 0, kFadeSeconds).OnComplete(done);
}

// An arrow appears only where there is a neighbour, so a page at the end of a row shows just one.
void UIShopPage::NextShow() {
  if (_nextLeft) Show(_arrowLeft, true);
  if (_nextRight) Show(_arrowRight, true);
}

// CanBuy is checked here too, because OnBuy can be called without passing the click filter. If the
// record's Buy refuses the payment, nothing changes. The coin event is raised last, when both the
// payment and the product's record have been dealt with.
void UIShopPage::OnBuy() {
  if (!CanBuy() || !_prefStats->Buy(price)) return;
  Show(_gotIt, true);
  if (engine::GameObject* marker = CanBuyMarker()) marker->SetActive(false);
  Record();
  PlayBought();
  if (_evtCoinsCount) _evtCoinsCount->Raise();
}

namespace {
const auto kReg = engine::Register<UIShopPage, engine::Behaviour>("UIShopPage")
                      .Field("price", &UIShopPage::price)
                      .Field("_weaponShow", &UIShopPage::_weaponShow)
                      .Field("_gotIt", &UIShopPage::_gotIt)
                      .Field("_prefStats", &UIShopPage::_prefStats)
                      .Field("_arrowLeft", &UIShopPage::_arrowLeft)
                      .Field("_arrowRight", &UIShopPage::_arrowRight)
                      .Field("_nextLeft", &UIShopPage::_nextLeft)
                      .Field("_nextRight", &UIShopPage::_nextRight)
                      .Field("_evtCoinsCount", &UIShopPage::_evtCoinsCount)
                      .Field("_uiButton", &UIShopPage::_uiButton)
                      .Method("OnBuy", &UIShopPage::OnBuy)
                      .Property("CanBuy", &UIShopPage::CanBuy)
                      .Method("NextShow", &UIShopPage::NextShow)
                      .Property("IsBought", &UIShopPage::IsBought);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Shop
