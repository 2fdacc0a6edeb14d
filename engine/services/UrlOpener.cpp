/*
 * Filters addresses before they reach the browser. Open asks WhyRefused for a reason; an empty one
 * lets the address into the request list and on to the launcher, if one is installed. Refusals are
 * logged through Printable, since they may hold the control characters that WhyRefused rejects.
 */
#include "engine/services/UrlOpener.h"

#include <cctype>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr size_t kMaxUrlLength = 2048;

// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// What a log line may show of a refused address: control characters would
// let it forge lines of its own.
std::string Printable(std::string_view url) {
  std::string out;
  for (char c : url.substr(0, 200)) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += {'\\', 'x', kHex[u >> 4], kHex[u & 15]};
    } else
      out += c;
  }
  if (url.size() > 200) out += "...";
  return out;
}

}  // namespace

std::string UrlOpener::WhyRefused(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > kMaxUrlLength) return "the address is longer than 2048 characters";
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return "the address holds a space or a control character";
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (StartsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return "only http and https addresses are opened";
  // Without any of these characters hostEnd is npos and substr takes the whole rest.
  const size_t hostEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, hostEnd);
  // Drops user info up to the last @, so "user@:80" leaves ":80" and is refused for lacking a
  // host.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);
  if (authority.empty() || authority.front() == ':') return "the address names no host";
  return {};
}

bool UrlOpener::Open(const std::string& url) {
  if (std::string why = WhyRefused(url); !why.empty()) {
    Log::Error(Format("[UrlOpener] refused to open \"{0}\": {1}", Printable(url), why));
    return false;
  }
  // Recorded before the launcher runs, so an address stays listed even when its launch fails.
  requests_.push_back(url);
  if (!launcher_) {
    Log::Message(Format("[UrlOpener] recorded (no browser here): {0}", url));
    return true;
  }
  if (!launcher_(url)) {
    Log::Error(Format("[UrlOpener] the browser could not be started for {0}", url));
    return false;
  }
  return true;
}

}  // namespace engine
