/*
 * Sets the audio listener's volume to 1 in Start and registers the empty OnChangeEnabled handler
 * by name.
 */
#include "vantor/Game/MyCamera/CameraSound.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

void CameraSound::Start() { engine::AudioListener::SetVolume(*world(), 1); }

namespace {
const auto kReg = engine::Register<CameraSound, engine::Behaviour>("CameraSound")
                      .Method("OnChangeEnabled", &CameraSound::OnChangeEnabled);
}
