#include "engine/audio/WavInfo.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/core/Text.h"
#include "engine/io/RegularFile.h"

namespace engine {

namespace {
uint32_t U32(std::string_view s, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}
uint16_t U16(std::string_view s, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint16_t>(static_cast<unsigned char>(s[at + i])); };
  return static_cast<uint16_t>(b(0) | (b(1) << 8));
}
// Header chunks (format, lists of tags) are small; this much covers them.
constexpr size_t kHeadBytes = size_t{1} << 20;
// What is read first: one page, more than the format and tag chunks of a
// usual file (the game's own have their samples from byte 44 on).
constexpr size_t kFirstBytes = size_t{4} << 10;
}  // namespace

float WavInfo::seconds() const {
  if (sampleRate <= 0 || blockAlign <= 0) return 0;
  return static_cast<float>(static_cast<double>(dataBytes / static_cast<uint64_t>(blockAlign)) / sampleRate);
}

bool WavInfo::Parse(std::string_view head, uint64_t fileSize, WavInfo& out, std::string& error) {
  out = {};
  if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") {
    error = "at byte 0: not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false;
  size_t at = 12;
  while (true) {
    if (at + 8 > head.size()) {
      error = Format("at byte {0}: the file ends before its \"data\" chunk", at);
      return false;
    }
    std::string_view id = head.substr(at, 4);
    uint64_t size = U32(head, at + 4);
    uint64_t body = at + 8;
    if (id == "data") {
      if (!haveFormat) {
        error = Format("at byte {0}: \"data\" comes before \"fmt \"", at);
        return false;
      }
      if (body + size > fileSize) {
        error = Format("at byte {0}: the \"data\" chunk claims {1} bytes but the file holds {2}", at, size,
                       fileSize - body);
        return false;
      }
      out.dataBytes = size;
      out.dataOffset = body;
      return true;
    }
    if (id == "fmt ") {
      if (size < 16 || body + 16 > head.size()) {
        error = Format("at byte {0}: the \"fmt \" chunk is too short", at);
        return false;
      }
      out.format = U16(head, body);
      out.channels = U16(head, body + 2);
      out.sampleRate = static_cast<int>(U32(head, body + 4) & 0x7fffffff);
      out.blockAlign = U16(head, body + 12);
      out.bitsPerSample = U16(head, body + 14);
      if (out.channels <= 0 || out.sampleRate <= 0 || out.blockAlign <= 0) {
        error = Format("at byte {0}: the format names {1} channels at {2} Hz in blocks of {3} bytes", at,
                       out.channels, out.sampleRate, out.blockAlign);
        return false;
      }
      haveFormat = true;
    }
    if (body + size > head.size()) {
      error = Format("at byte {0}: the \"{1}\" chunk runs past the header", at, std::string(id));
      return false;
    }
    at = static_cast<size_t>(body + size + (size & 1));  // chunks are padded to even sizes
  }
}

bool WavInfo::ReadFile(const std::string& path, WavInfo& out, std::string& error) {
  RegularFile file(path);
  if (file.state() != RegularFile::State::Open) {
    const int why = file.reason();
    error = file.state() == RegularFile::State::CannotOpen && (why == EACCES || why == EPERM)
                ? "cannot be opened"
                : "cannot be read: " + std::generic_category().message(why);
    return false;
  }
  const uint64_t size = file.size();
  // The header is read in a first short piece, which holds it in any usual
  // file; only a header that runs past it is read again at full length. A
  // header found in the short piece is the one the full read would find:
  // nothing past the piece is looked at.
  const size_t full = static_cast<size_t>(std::min<uint64_t>(size, kHeadBytes));
  std::string head;
  for (size_t want = std::min(full, kFirstBytes);; want = full) {
    head.resize(want);
    const long long got = file.ReadAt(head.data(), want, 0);
    head.resize(got < 0 ? 0 : static_cast<size_t>(got));
    if (want == full || head.size() < want) return Parse(head, size, out, error);
    std::string unused;  // a fault of the short piece is looked for again in full
    if (Parse(head, size, out, unused)) return true;
  }
}

}  // namespace engine
