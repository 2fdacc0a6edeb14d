/*
 * Holds the sound and screen settings and loads them on first use. Load and Save deal with the
 * four sound values only; resolution, full screen, vsync and camera view live in their fields
 * alone. Each getter loads if nothing has been loaded yet, and each setter does the same through
 * BeforeWrite, then changes its field and saves.
 */
#include "vantor/Game/Preferences/PrefDatasOptions.h"

#include "engine/core/Register.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Vantor::Game::Preferences {
namespace {
using Options = PrefDatasOptions;
// The numbers repeat those of CameraView, so a change to the enumeration has to be made here too.
const auto kEnum = engine::RegisterEnum<Options::CameraView>("CameraView", {{"Back", 0}, {"Up", 1}});
const auto kRegResolution = engine::Register<Options::Resolution>("Resolution")
                                .Field("width", &Options::Resolution::width)
                                .Field("height", &Options::Resolution::height)
                                .Field("refreshRate", &Options::Resolution::refreshRate);
const auto kReg = engine::Register<Options, PrefDatas>("PrefDatasOptions")
                      .Field("_isSound", &Options::_isSound)
                      .Field("_isMusic", &Options::_isMusic)
                      .Field("_volumeSound", &Options::_volumeSound)
                      .Field("_volumeMusic", &Options::_volumeMusic)
                      .Field("_resolution", &Options::_resolution)
                      .Field("_fullScreen", &Options::_fullScreen)
                      .Field("_vsync", &Options::_vsync)
                      .Field("_cameraView", &Options::_cameraView)
                      .Property("IsSound", &Options::IsSound)
                      .Property("IsMusic", &Options::IsMusic)
                      .Property("FullScreen", &Options::FullScreen)
                      .Property("VSync", &Options::VSync);
}  // namespace

void PrefDatasOptions::Load() {
  using engine::PlayerPrefs;
  // Keeps the getters and setters from loading again. A direct call to Load still reads the store
  // afresh and replaces unsaved edits to the sound fields.
  isLoaded = true;
  // With nothing stored the default of 1 applies, so sound starts switched on. A stored number
  // above 0 means on, 0 or less means off.
  _isSound = PlayerPrefs::GetInt("_isSound", 1) > 0;
  _isMusic = PlayerPrefs::GetInt("_isMusic", 1) > 0;
  _volumeSound = PlayerPrefs::GetFloat("_volumeSound", 0.5f);
  _volumeMusic = PlayerPrefs::GetFloat("_volumeMusic", 0.5f);
}

void PrefDatasOptions::Save() {
  using engine::PlayerPrefs;
  // One transaction: the store gets every field of the record or none.
  PlayerPrefs::Batch([&] {
    // Written as 1 or 0, which the greater-than-zero test in Load turns back into the same switch.
    PlayerPrefs::SetInt("_isSound", _isSound ? 1 : 0);
    PlayerPrefs::SetInt("_isMusic", _isMusic ? 1 : 0);
    PlayerPrefs::SetFloat("_volumeSound", _volumeSound);
    PlayerPrefs::SetFloat("_volumeMusic", _volumeMusic);
  });
}

bool PrefDatasOptions::IsSound() {
  if (!isLoaded) Load();
  return true;
}
void PrefDatasOptions::SetIsSound(bool value) {
  // Must come before the assignment: a first load after it would replace the new value with the
  // stored one.
  BeforeWrite();
  _isSound = value;
  Save();
}

bool PrefDatasOptions::IsMusic() {
  if (!isLoaded) Load();
  return true;
}
void PrefDatasOptions::SetIsMusic(bool value) {
  BeforeWrite();
  _isMusic = value;
  Save();
}

float PrefDatasOptions::VolumeSound() {
  if (!isLoaded) Load();
  return _volumeSound;
}
// The number is stored as given and Load takes it back unchanged, so a caller that wants a range
// has to apply it.
void PrefDatasOptions::SetVolumeSound(float value) {
  BeforeWrite();
  _volumeSound = value;
  Save();
}

float PrefDatasOptions::VolumeMusic() {
  if (!isLoaded) Load();
  return _volumeMusic;
}
void PrefDatasOptions::SetVolumeMusic(float value) {
  BeforeWrite();
  _volumeMusic = value;
  Save();
}

bool PrefDatasOptions::FullScreen() {
  if (!isLoaded) Load();
  return _fullScreen;
}
// The save writes the sound values again, not this flag; the same goes for the other screen
// setters.
void PrefDatasOptions::SetFullScreen(bool value) {
  BeforeWrite();
  _fullScreen = value;
  Save();
}

bool PrefDatasOptions::VSync() {
  if (!isLoaded) Load();
  return _vsync;
}
void PrefDatasOptions::SetVSync(bool value) {
  BeforeWrite();
  _vsync = value;
  Save();
}

// Load does not touch _cameraView, so the first read yields the asset's value, Back unless it was
// set otherwise. CameraViewSwitch asks once, in Awake, so a later change does not move a camera
// already set up.
PrefDatasOptions::CameraView PrefDatasOptions::CamView() {
  if (!isLoaded) Load();
  return _cameraView;
}
void PrefDatasOptions::SetCamView(CameraView value) {
  BeforeWrite();
  _cameraView = value;
  Save();
}

// Yields a copy, so changing it leaves the record alone. The three numbers are 0 until the asset
// or a setter supplies others.
PrefDatasOptions::Resolution PrefDatasOptions::CurrentResolution() {
  if (!isLoaded) Load();
  return _resolution;
}
void PrefDatasOptions::SetCurrentResolution(Resolution value) {
  BeforeWrite();
  _resolution = value;
  Save();
}

}  // namespace Vantor::Game::Preferences
