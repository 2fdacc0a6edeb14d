#pragma once
// Interstitial (full-screen) adverts as the game uses them: create one for
// an ad unit, load it, ask whether it is loaded, show it, destroy it, and
// hear when it loaded, opens, failed to load or closed. Notifications are
// queued and delivered from RunCallbacks on the frame thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Notification.h"

namespace engine {

/// What to ask the advert network for; a default-constructed request asks
/// for any advert.
struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdError {
  int code = 0;
  std::string message;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual const std::string& AdUnitId() const = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  /// Shows a loaded advert; does nothing otherwise.
  virtual void Show() = 0;
  /// Releases the advert; no notification comes after it.
  virtual void Destroy() = 0;

  Notification<> adLoaded;
  Notification<> adOpening;
  Notification<AdError> adFailedToLoad;
  Notification<> adClosed;
};

class AdvertClient {
 public:
  virtual ~AdvertClient() = default;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  /// Delivers the queued notifications of every live advert (frame thread).
  virtual void RunCallbacks() = 0;
};

/// Whether the text has the form of an ad unit id: the publisher prefix
/// "ca-app-pub-", 16 digits, "/", 10 digits.
bool IsAdUnitId(const std::string& text);

}  // namespace engine
