/*
 * Switches a button between two looks by toggling three objects: _on is shown when _off and
 * _mounted are hidden, and the other way round. SetAttach picks the look from a name, while
 * SetActive goes back to the detached one. Each object is optional, and a missing one is skipped.
 */
#include "vantor/Game/UI/MenuMain/Shop/BAttach.h"

#include "engine/core/Register.h"

namespace Vantor::Game::UI::MenuMain::Shop {
namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool value) {
  if (go) go->SetActive(value);
}
}  // namespace

// Only emptiness decides: "" gives the detached look, and a name such as "scope" the attached one.
void BAttach::SetAttach(const std::string& attachName) {
  if (attachName.empty())
    ShowDetached();
  else
    ShowAttached();
}

void BAttach::ShowAttached() {
  Show(_off, true);
  Show(_on, false);
  Show(_mounted, true);
}

void BAttach::ShowDetached() {
  Show(_on, true);
  Show(_off, false);
  Show(_mounted, false);
}

bool BAttach::active() const { return _button && _button->gameObject()->activeSelf(); }

// The look is reset whether the button is being shown or hidden, so a caller that wants the
// attached look must call SetAttach afterwards.
void BAttach::SetActive(bool value) {
  ShowDetached();
  if (_button) _button->gameObject()->SetActive(value);
}

namespace {
const auto kReg = engine::Register<BAttach, engine::Behaviour>("BAttach")
                      .Field("_button", &BAttach::_button)
                      .Field("_on", &BAttach::_on)
                      .Field("_off", &BAttach::_off)
                      .Field("_mounted", &BAttach::_mounted)
                      .Field("_attachName", &BAttach::_attachName)
                      .Method("ShowAttached", &BAttach::ShowAttached)
                      .Method("ShowDetached", &BAttach::ShowDetached)
                      .Method("SetAttach", &BAttach::SetAttach)
                      .Property("active", &BAttach::active)
                      .Property("IsAttach", &BAttach::IsAttach);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Shop
