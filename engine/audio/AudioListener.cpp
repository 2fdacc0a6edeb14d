/*
 * Forwards the listener volume to the world's AudioSystem, so the setting belongs to the world and
 * not to a listener object.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Register.h"

namespace engine {

float AudioListener::volume(World& world) { return world.System<AudioSystem>().listenerVolume(); }
void AudioListener::SetVolume(World& world, float v) { world.System<AudioSystem>().SetListenerVolume(v); }

const bool AudioListener::kRegistered = (Register<AudioListener, Behaviour>("AudioListener"), true);

}  // namespace engine
