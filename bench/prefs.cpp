// The preference store on the frame thread: the reads RoundHits makes every
// frame against a plain map lookup of the same keys (ratio should stay under
// 3), one write-through write, and the encrypted record's save and load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"
#include "vantor/Game/Preferences/PrefDatasView.h"

using namespace Vantor::Game::Preferences;
using engine::PlayerPrefs;

namespace {

template <class T>
std::unique_ptr<T> Make() {
  return std::unique_ptr<T>(static_cast<T*>(engine::TypeOf<T>().factory()));
}

/// A store file for one benchmark, removed afterwards.
struct TempStore {
  std::string path =
      (std::filesystem::temp_directory_path() / ("vantor-bench-prefs-" + std::to_string(::getpid()) + ".db"))
          .string();
  TempStore() { PlayerPrefs::Open(path); }
  ~TempStore() {
    PlayerPrefs::Close();
    for (const char* extra : {"", "-wal", "-shm"}) std::filesystem::remove(path + extra);
  }
};

const char* kFlags[] = {"hit50ZombiesInOneRound", "hit100ZombiesInOneRound", "hit500Zombies",
                        "hit4000Zombies",         "drive5MinutesInOneRound", "driveFor4MinutesForNothing",
                        "collect1000Coins",       "collect2000Coins"};
const char* kStats[] = {"_countHits", "_countConins", "allHist"};

/// A player who has earned everything: RoundHits only reads.
void FillVeteran() {
  for (const char* k : kFlags) PlayerPrefs::SetInt(k, 1);
  for (const char* k : kStats) PlayerPrefs::SetInt(k, 4500);
  PlayerPrefs::SetFloat("allTime", 3600);
}

// One RoundHits: the statistics record's four values, then the eight flags
// twice (once per best-count unlock check).
void BM_RoundHits(benchmark::State& state) {
  TempStore store;
  FillVeteran();
  auto stats = Make<PrefDatasGameStats>();
  auto social = Make<PrefDatasSocialCenter>();
  social->prefStats = stats.get();
  for (auto _ : state) social->RoundHits();
}
BENCHMARK(BM_RoundHits);

// The same twenty reads from a plain in-memory map.
void BM_RoundHits_MapBaseline(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  std::vector<std::string> keys;
  for (const char* k : kStats) keys.push_back(k), map[k] = 4500;
  keys.push_back("allTime");
  map["allTime"] = 3600;
  for (int twice = 0; twice < 2; ++twice)
    for (const char* k : kFlags) keys.push_back(k), map[k] = 1;
  for (auto _ : state) {
    int sum = 0;
    for (const std::string& k : keys) {
      auto it = map.find(k);
      sum += it == map.end() ? 0 : it->second;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RoundHits_MapBaseline);

// Both in one run, with their ratio as a counter.
void BM_RoundHits_RatioToMap(benchmark::State& state) {
  TempStore store;
  FillVeteran();
  auto stats = Make<PrefDatasGameStats>();
  auto social = Make<PrefDatasSocialCenter>();
  social->prefStats = stats.get();
  std::unordered_map<std::string, int> map;
  std::vector<std::string> keys;
  for (auto& [k, v] : PlayerPrefs::Store().All()) map[k] = 1;
  for (const char* k : kStats) keys.push_back(k);
  keys.push_back("allTime");
  for (int twice = 0; twice < 2; ++twice)
    for (const char* k : kFlags) keys.push_back(k);

  using Clock = std::chrono::steady_clock;
  Clock::duration records{}, plain{};
  constexpr int kReps = 1000;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kReps; ++i) social->RoundHits();
    auto t1 = Clock::now();
    for (int i = 0; i < kReps; ++i) {
      int sum = 0;
      for (const std::string& k : keys) {
        auto it = map.find(k);
        sum += it == map.end() ? 0 : it->second;
      }
      benchmark::DoNotOptimize(sum);
    }
    auto t2 = Clock::now();
    records += t1 - t0;
    plain += t2 - t1;
  }
  state.counters["ratio"] = static_cast<double>(records.count()) / static_cast<double>(plain.count());
}
BENCHMARK(BM_RoundHits_RatioToMap);

// One value written through to the file (a new value each time, so every
// call reaches SQLite).
void BM_WriteThrough(benchmark::State& state) {
  TempStore store;
  int v = 0;
  for (auto _ : state) PlayerPrefs::SetInt("_countConins", ++v);
}
BENCHMARK(BM_WriteThrough);

void BM_EncryptedSave(benchmark::State& state) {
  TempStore store;
  auto view = Make<PrefDatasView>();
  bool on = false;
  for (auto _ : state) {
    view->_isShadowLight = (on = !on);
    view->Save();
  }
}
BENCHMARK(BM_EncryptedSave);

void BM_EncryptedLoad(benchmark::State& state) {
  TempStore store;
  auto view = Make<PrefDatasView>();
  view->SetIsShadowLight(true);
  for (auto _ : state) {
    view->isLoaded = false;
    view->Load();
  }
  if (!view->isLoaded) state.SkipWithError("the record did not load");
}
BENCHMARK(BM_EncryptedLoad);

}  // namespace
