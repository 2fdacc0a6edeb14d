/*
 * Declares a button state that starts out detached and is switched by its callers.
 */
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace Vantor::Game::UI::MenuMain::Shop {

/// The attached and detached look of a mounting button.
class BAttach : public engine::Behaviour {
 public:
  // Replaces a look set earlier, so an attached look has to be applied after Start has run.
  void Start() override { ShowDetached(); }
  void SetAttach(const std::string& attachName);
  void ShowAttached();
  void ShowDetached();
  bool active() const;
  void SetActive(bool value);
  bool IsAttach() const { return false; }

  engine::Ref<engine::Button> _button;
  // Visible while detached; _off and _mounted are visible while attached.
  engine::Ref<engine::GameObject> _on;
  engine::Ref<engine::GameObject> _off;
  engine::Ref<engine::GameObject> _mounted;
  std::string _attachName;
};

}  // namespace Vantor::Game::UI::MenuMain::Shop
