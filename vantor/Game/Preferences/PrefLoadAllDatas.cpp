/*
 * Registers a scene behaviour and its four record references by name, so that they can be filled
 * in as data; no code here loads a record.
 */
#include "vantor/Game/Preferences/PrefLoadAllDatas.h"

#include "engine/core/Register.h"

namespace Vantor::Game::Preferences {
namespace {
const auto kReg = engine::Register<PrefLoadAllDatas, engine::Behaviour>("PrefLoadAllDatas")
                      .Field("_dataStats", &PrefLoadAllDatas::_dataStats)
                      .Field("_dataOptions", &PrefLoadAllDatas::_dataOptions)
                      .Field("_dataGuns", &PrefLoadAllDatas::_dataGuns)
                      .Field("_dataItems", &PrefLoadAllDatas::_dataItems);
}
}  // namespace Vantor::Game::Preferences
