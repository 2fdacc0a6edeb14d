/*
 * Stores one shadow switch as text in an XML element, through the base class's LoadFromXML and
 * SaveToXML. The getter loads on first use, and the setter saves at once.
 */
#include "vantor/Game/Preferences/PrefDatasView.h"

#include <cctype>

#include "engine/core/Register.h"

namespace Vantor::Game::Preferences {
namespace {
const auto kReg = engine::Register<PrefDatasView, PrefDatas>("PrefDatasView")
                      .Field("_isShadowLight", &PrefDatasView::_isShadowLight)
                      .Property("IsShadowLight", &PrefDatasView::IsShadowLight);

/// "true"/"false" in any letter case with blanks around; anything else is false.
bool ParseBool(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // The length check also keeps the loop below within the text: " True " is trimmed to four
  // characters and passes, "1" stops here.
  if (s.size() != 4) return false;
  const char* t = "true";
  for (size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != t[i]) return false;
  return true;
}
}  // namespace

void PrefDatasView::Load() {
  LoadFromXML([this](const engine::XmlNode& root) {
    // A missing element reads as "false", so the switch is then off.
    const engine::XmlNode* child = root.FirstElement("_isShadowLight");
    _isShadowLight = ParseBool(child ? child->Text() : std::string("false"));
  });
}

void PrefDatasView::Save() {
  SaveToXML([this](engine::XmlNode& root) {
    root.AppendElement("_isShadowLight").SetText(_isShadowLight ? "True" : "False");
  });
}

bool PrefDatasView::IsShadowLight() {
  if (!isLoaded) Load();
  return _isShadowLight;
}

// No load is needed before saving, because the record has no other field that the save could
// overwrite.
void PrefDatasView::SetIsShadowLight(bool value) {
  _isShadowLight = value;
  Save();
}

}  // namespace Vantor::Game::Preferences
