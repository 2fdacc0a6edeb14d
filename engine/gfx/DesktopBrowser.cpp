/*
 * Gives the world's UrlOpener a launcher that opens addresses through SDL, returning true on
 * success and logging SDL's error text otherwise.
 */
#include "engine/gfx/DesktopBrowser.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/UrlOpener.h"

namespace engine {

void UseDesktopBrowser(World& world) {
  world.System<UrlOpener>().SetLauncher([](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning(Format("[UrlOpener] {0}", SDL_GetError()));
    return false;
  });
}

}  // namespace engine
