/*
 * Hands the address held by the component to the world's URL opener, and registers both under
 * their names so that scene data can use them.
 */
#include "vantor/Game/DevAids/StorePageLink.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/services/UrlOpener.h"

namespace Vantor::Game::DevAids {

void StorePageLink::Open() { world()->System<engine::UrlOpener>().Open(url); }

namespace {
const auto kReg = engine::Register<StorePageLink, engine::Behaviour>("StorePageLink")
                      .Field("url", &StorePageLink::url)
                      .Method("Open", &StorePageLink::Open);
}  // namespace

}  // namespace Vantor::Game::DevAids
