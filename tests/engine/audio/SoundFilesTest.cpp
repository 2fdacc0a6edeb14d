/*
 * Builds WAV files byte by byte and checks that their headers give the right clip length or an
 * error naming the place of the damage. Small helpers nest as the format does: a format body goes
 * into a chunk, and chunks go into the RIFF wrapper. The results are parsed from memory, read from
 * a temporary directory, or reached through a scene that names a clip by its file name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/WavInfo.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"
#include "support/TempFile.h"

using namespace engine;

namespace {

// RIFF numbers are stored lowest byte first: 8000, which is 0x1F40, becomes 40 1F 00 00.
std::string Le32(uint32_t v) {
  return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
          static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
}
// The braces make a string of these two characters; with parentheses the first would be taken as a
// repeat count.
std::string Le16(uint16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }

// The claimed size lets a test write a header that lies about its body; the default stands for the
// true size. An odd body gets a padding byte that the size does not count, so "odd" is stored with
// size 3 but takes 4 bytes.
std::string Chunk(const std::string& id, const std::string& body, uint32_t claimed = UINT32_MAX) {
  std::string c = id + Le32(claimed == UINT32_MAX ? static_cast<uint32_t>(body.size()) : claimed) + body;
  if (body.size() % 2) c += '\0';
  return c;
}

std::string FormatBody(uint16_t channels, uint32_t rate, uint16_t bits) {
  // Bytes in one frame across all channels: 2 channels of 16 bits give 4. Zero channels give 0,
  // which one of the damaged cases relies on.
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

// The size counts everything after itself, including the four letters of WAVE. The first chunk
// therefore starts at byte 12.
std::string Wav(const std::string& chunks) {
  return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

}  // namespace

TEST(WavInfo, LengthFromTheHeader) {
  // 16-bit stereo at 8000 Hz: 4 bytes a frame; 16000 bytes are half a second.
  std::string wav = Wav(Chunk("fmt ", FormatBody(2, 8000, 16)) + Chunk("LIST", "odd") +
                        Chunk("data", std::string(16000, '\0')));
  WavInfo info;
  std::string error;
  ASSERT_TRUE(WavInfo::Parse(wav, wav.size(), info, error)) << error;
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.sampleRate, 8000);
  EXPECT_FLOAT_EQ(info.seconds(), 0.5f);
  EXPECT_EQ(info.dataOffset, wav.size() - 16000) << "the odd LIST chunk was padded";
}

TEST(WavInfo, DamagedHeadersAreRefusedWithThePlace) {
  std::string fmt = Chunk("fmt ", FormatBody(1, 8000, 16));
  // The places follow from the layout: the wrapper takes 12 bytes and the format chunk 8 + 16, so
  // a second chunk starts at byte 36. A missing data chunk is reported where it would have
  // started.
  struct Case {
    std::string bytes;
    std::string error;
  } cases[] = {
      {"OggS0000000000", "at byte 0: not a RIFF/WAVE file"},
      {Wav(Chunk("data", "ab") + fmt), "at byte 12: \"data\" comes before \"fmt \""},
      {Wav(fmt + Chunk("data", "abcd", 9999)),
       "at byte 36: the \"data\" chunk claims 9999 bytes but the file holds 4"},
      {Wav(Chunk("fmt ", "short")), "at byte 12: the \"fmt \" chunk is too short"},
      {Wav(Chunk("fmt ", FormatBody(0, 8000, 16))),
       "at byte 12: the format names 0 channels at 8000 Hz in blocks of 0 bytes"},
      {Wav(fmt), "at byte 36: the file ends before its \"data\" chunk"},
      {Wav(fmt + Chunk("LIST", "x", 5000)), "at byte 36: the \"LIST\" chunk runs past the header"},
  };
  for (const Case& c : cases) {
    WavInfo info;
    std::string error;
    EXPECT_FALSE(WavInfo::Parse(c.bytes, c.bytes.size(), info, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(SoundFiles, ContentNamesClipsByTheirFile) {
  testsupport::TempDir dir;
  // Mono at 8 bits is one byte a frame, so 2000 bytes at 8000 Hz last 0.25 s.
  dir.Write("sounds/shot.wav",
            Wav(Chunk("fmt ", FormatBody(1, 8000, 8)) + Chunk("data", std::string(2000, '\0'))));
  dir.Write("sounds/broken.wav", "RIFF....WAVE");
  World world;
  world.System<AssetDatabase>().SetRoot(dir.str());

  ContentFaults faults;
  ASSERT_TRUE(ContentReader(world, faults).ReadScene("scene.json", R"({"objects": [
      {"name": "gun", "components": [{"type": "AudioSource", "fields": {"clip": {"name": "shot"}, "volume": 0.5}}]}]})"));
  auto* src = world.Find("gun")->GetComponent<AudioSource>();
  ASSERT_NE(src->clip(), nullptr);
  EXPECT_EQ(src->clip()->name(), "shot");
  EXPECT_FLOAT_EQ(src->clip()->length(), 0.25f);
  EXPECT_EQ(src->clip()->file(), dir.str() + "/sounds/shot.wav");

  // Drops what the first scene left, so that the first fault below comes from the broken file.
  faults.clear();
  EXPECT_FALSE(ContentReader(world, faults).ReadScene("scene.json", R"({"objects": [
      {"name": "bad", "components": [{"type": "AudioSource", "fields": {"clip": {"name": "broken"}}}]}]})"));
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(faults[0].file, dir.str() + "/sounds/broken.wav");
  EXPECT_EQ(world.Find("bad"), nullptr) << "a scene with a fault loads nothing";
}

// A file's header is read in a short first piece and again in full only when
// it runs past that piece: what ReadFile finds must be what Parse finds in
// the whole file, on either side of the piece's end (4 KiB) and of the 1 MiB limit.
TEST(WavInfo, ReadingAFileAgreesWithParsingAllOfIt) {
  const std::string fmt = Chunk("fmt ", FormatBody(1, 8000, 16));
  const std::string data = Chunk("data", std::string(4000, '\0'));
  // The sizes are chosen around the 4 KiB piece. In the second case the tags end at 36 + 8 + 4036
  // = 4080, so the data chunk's 8-byte header still fits before 4096. In the third they end at
  // 4140, so that header lies beyond the piece.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a small file", Wav(fmt + data)},
      {"tags that end just before 4 KiB", Wav(fmt + Chunk("LIST", std::string((4 << 10) - 60, 'a')) + data)},
      {"tags across 4 KiB", Wav(fmt + Chunk("LIST", std::string(4 << 10, 'a')) + data)},
      {"tags of 600 KiB", Wav(fmt + Chunk("LIST", std::string(600 << 10, 'a')) + data)},
      {"tags past 1 MiB", Wav(fmt + Chunk("LIST", std::string((1 << 20) + 10, 'a')) + data)},
      {"a data chunk claiming too much",
       Wav(fmt + Chunk("LIST", std::string(70 << 10, 'a')) + Chunk("data", "abcd", 99999))},
      {"no data chunk after big tags", Wav(fmt + Chunk("LIST", std::string(70 << 10, 'a')))},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    dir.Write("clip.wav", c.bytes);
    WavInfo whole, read;
    std::string wholeError, readError;
    // Parse gets at most the first 1 MiB but the true file size, so a chunk's claim can be judged
    // against the whole file. Some cases are meant to fail, and then the error texts must agree as
    // well.
    const std::string head = c.bytes.substr(0, std::min<size_t>(c.bytes.size(), 1 << 20));
    const bool parsed = WavInfo::Parse(head, c.bytes.size(), whole, wholeError);
    EXPECT_EQ(WavInfo::ReadFile(dir.str() + "/clip.wav", read, readError), parsed) << c.what;
    EXPECT_EQ(readError, wholeError) << c.what;
    EXPECT_EQ(read.dataOffset, whole.dataOffset) << c.what;
    EXPECT_EQ(read.dataBytes, whole.dataBytes) << c.what;
    EXPECT_EQ(read.sampleRate, whole.sampleRate) << c.what;
  }
  WavInfo none;
  std::string error;
  EXPECT_FALSE(WavInfo::ReadFile(dir.str() + "/missing.wav", none, error));
  EXPECT_EQ(error, "cannot be read: No such file or directory");
}
