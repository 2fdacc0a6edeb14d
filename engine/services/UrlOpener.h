#pragma once
// Opens web pages in the desktop's browser. Only http and https addresses
// are passed on; the window front end installs the browser hand-off, and
// without it (headless, tests) accepted requests are only recorded.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class UrlOpener : public WorldSystem {
 public:
  /// Hands an accepted address to the desktop; false when that failed.
  using Launcher = std::function<bool(const std::string& url)>;

  explicit UrlOpener(World& w) : WorldSystem(w) {}

  /// Checks the address and opens it; a refused address is logged as an
  /// error naming it and nothing is opened. True when it was handed on.
  bool Open(const std::string& url);

  /// nullptr goes back to recording only.
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
  /// Every address that passed the check, in order (opened or recorded).
  const std::vector<std::string>& requests() const { return requests_; }

  /// Empty when `url` is an absolute http(s) address with a host and no
  /// spaces or control characters; otherwise why it is refused.
  static std::string WhyRefused(std::string_view url);

 private:
  Launcher launcher_;
  std::vector<std::string> requests_;
};

}  // namespace engine
