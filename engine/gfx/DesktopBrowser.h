#pragma once
namespace engine {

class World;

/// From now on the world's UrlOpener hands checked addresses to the
/// desktop's browser (SDL starts it directly, never through a shell).
void UseDesktopBrowser(World& world);

}  // namespace engine
