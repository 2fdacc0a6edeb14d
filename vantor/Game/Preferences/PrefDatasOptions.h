#pragma once
#include <string>

#include "vantor/Game/Preferences/PrefDatas.h"

namespace Vantor::Game::Preferences {

/// Sound settings (stored) and screen settings (kept for the launch only).
class PrefDatasOptions : public PrefDatas {
 public:
  struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    bool operator==(const Resolution&) const = default;
  };
  enum class CameraView { Back = 0, Up = 1 };

  bool _isSound = true;
  bool _isMusic = true;
  float _volumeSound = 0.5f;
  float _volumeMusic = 0.5f;
  Resolution _resolution;                     ///< not stored
  bool _fullScreen = false;                   ///< not stored
  bool _vsync = false;                        ///< not stored
  CameraView _cameraView = CameraView::Back;  ///< not stored

  std::string Key() const override { return "PrefDatas_Options"; }
  void Save() override;
  void Load() override;

  /// Always true once loaded: the stored switch is kept but not yielded.
  bool IsSound();
  void SetIsSound(bool value);
  /// Always true once loaded, like IsSound.
  bool IsMusic();
  void SetIsMusic(bool value);
  float VolumeSound();
  void SetVolumeSound(float value);
  float VolumeMusic();
  void SetVolumeMusic(float value);
  bool FullScreen();
  void SetFullScreen(bool value);
  bool VSync();
  void SetVSync(bool value);
  CameraView CamView();
  void SetCamView(CameraView value);
  Resolution CurrentResolution();
  void SetCurrentResolution(Resolution value);

 private:
  // A write before any read loads first, so saving cannot put the asset's
  // values over stored ones.
  void BeforeWrite() {
    if (!isLoaded) Load();
  }
};

}  // namespace Vantor::Game::Preferences
