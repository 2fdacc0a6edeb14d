/*
 * Counts the hits of a run in the stored stats, shows the count and raises the stored best when it
 * is beaten. Awake must read the old best before hits arrive, because OnHitCount overwrites it.
 */
#include "vantor/Game/UI/UIHitsCount.h"

#include "engine/core/Register.h"

namespace Vantor::Game::UI {

void UIHitsCount::Awake() {
  // The label is found by this child path, so renaming either node leaves the count without a
  // display.
  if (engine::Transform* t = transform()->Find("frame/counter_hits"))
    txt = t->gameObject()->GetComponent<engine::Text>();
  anim = GetComponent<engine::Animator>();
  lockShowHigh = false;
  // A negative stored best marks a player with no record yet, whose first run shows no banner.
  isZeroFirst = prefDatas && prefDatas->CountHits() < 0;
}

void UIHitsCount::Start() {
  if (prefDatas) prefDatas->SetHitCountCurrent(0);
  if (txt) txt->SetText("0");
}

void UIHitsCount::OnHitCount(int val) {
  if (!prefDatas) return;
  int current = prefDatas->HitCountCurrent() + val;
  prefDatas->SetHitCountCurrent(current);
  if (txt) txt->SetText(std::to_string(current));
  // With a best of 10, the 10th hit changes nothing, the 11th stores 11 and shows the banner, and
  // the 12th only stores 12.
  if (current > prefDatas->CountHits()) {
    if (!isZeroFirst && !lockShowHigh) StartCoroutine(ShowHigh());
    prefDatas->SetCountHits(current);
  }
}

engine::Co UIHitsCount::ShowHigh() {
  lockShowHigh = true;
  if (hightScore) hightScore->SetActive(true);
  co_await engine::Seconds(1.5);
  if (hightScore) hightScore->SetActive(false);
}

void UIHitsCount::OnZoom() {
  if (anim) anim->SetBool("zoom", true);
}

namespace {
const auto kReg = engine::Register<UIHitsCount, engine::Behaviour>("UIHitsCount")
                      .Field("prefDatas", &UIHitsCount::prefDatas)
                      .Field("hightScore", &UIHitsCount::hightScore)
                      .Method("OnHitCount", &UIHitsCount::OnHitCount)
                      .Method("OnSaveMaxHitCount", &UIHitsCount::OnSaveMaxHitCount)
                      .Method("OnZoom", &UIHitsCount::OnZoom);
}  // namespace

}  // namespace Vantor::Game::UI
