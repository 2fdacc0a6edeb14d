/*
 * Keeps the ammunition count in the label itself: setting it writes the number as text and reading
 * it parses that text back, with no separate counter.
 */
#include "vantor/Game/UI/UIAmmo.h"

#include <charconv>

#include "engine/core/Register.h"

namespace Vantor::Game::UI {

int UIAmmo::AmmoCount() const {
  if (!_txt) return 0;
  const std::string& s = _txt->text();
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number: "12" gives 12, while "12 " with a trailing space, an empty
  // text or a value too large for int gives 0.
  return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? v : 0;
}

void UIAmmo::SetAmmoCount(int value) {
  if (_txt) _txt->SetText(std::to_string(value));
}

void UIAmmo::ShowHide(bool val) {
  if (_anim) _anim->SetBool("show", val);
}

namespace {
const auto kReg = engine::Register<UIAmmo, engine::Behaviour>("UIAmmo")
                      .Field("_txt", &UIAmmo::_txt)
                      .Field("_anim", &UIAmmo::_anim)
                      .Method("SetAmmoCount", &UIAmmo::SetAmmoCount)
                      .Method("AmmoCount", &UIAmmo::SetAmmoCount)
                      .Method("ShowHide", &UIAmmo::ShowHide);
}  // namespace

}  // namespace Vantor::Game::UI
