// `vantor run`: plays a level headless with the autopilot and prints what
// happened. `vantor simulate`: many such runs, for balancing.
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/DevAids/HeadlessRun.h"

namespace {
using Vantor::Game::DevAids::HeadlessRun;
using Vantor::Game::DevAids::RunOptions;
using Vantor::Game::DevAids::RunSummary;

RunOptions OptionsFrom(const std::vector<std::string>& args) {
  RunOptions o;
  o.level = app::Option(args, "--level", o.level);
  o.seed = static_cast<uint32_t>(std::strtoul(app::Option(args, "--seed", "1").c_str(), nullptr, 10));
  o.maxSeconds = std::strtof(app::Option(args, "--max-seconds", "120").c_str(), nullptr);
  o.contentDir = app::Option(args, "--content", app::SourceDir() + "/content");
  return o;
}

int Run(const std::vector<std::string>& args) {
  RunOptions o = OptionsFrom(args);
  // The game logs a line per frame while steering; a summary wants quiet.
  if (!app::HasFlag(args, "--verbose")) engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::PlayerPrefs::OpenDefault();
  RunSummary s = HeadlessRun(o);
  engine::PlayerPrefs::Save();
  std::fputs((app::HasFlag(args, "--json") ? s.ToJson() + "\n" : s.ToText()).c_str(), stdout);
  return s.ending == "no level" ? 1 : 0;
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? T{} : v[v.size() / 2];
}

int Simulate(const std::vector<std::string>& args) {
  RunOptions o = OptionsFrom(args);
  int runs = std::max(1, std::atoi(app::Option(args, "--runs", "10").c_str()));
  bool ownStore = app::HasFlag(args, "--use-store");
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  std::vector<double> times;
  std::vector<int> hits, coins;
  std::vector<std::pair<std::string, int>> endings;
  uint32_t first = o.seed;
  for (int i = 0; i < runs; ++i) {
    o.seed = first + static_cast<uint32_t>(i);
    std::string tmp;
    if (ownStore) {
      engine::PlayerPrefs::OpenDefault();
    } else {
      tmp = (std::filesystem::temp_directory_path() /
             ("vantor-sim-" + std::to_string(::getpid()) + "-" + std::to_string(i) + ".db"))
                .string();
      engine::PlayerPrefs::Open(tmp);
    }
    RunSummary s = HeadlessRun(o);
    engine::PlayerPrefs::Close();
    if (!tmp.empty())
      for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(tmp + ext);
    if (s.ending == "no level") {
      std::fprintf(stderr, "vantor simulate: no level named '%s'\n", o.level.c_str());
      return 1;
    }
    times.push_back(s.drivingTime);
    hits.push_back(s.hits);
    coins.push_back(s.coinsCollected);
    auto it = std::find_if(endings.begin(), endings.end(), [&](auto& e) { return e.first == s.ending; });
    if (it == endings.end())
      endings.emplace_back(s.ending, 1);
    else
      ++it->second;
  }
  auto row = [](const char* name, double lo, double med, double hi) {
    std::printf("%-14s min %8.2f  median %8.2f  max %8.2f\n", name, lo, med, hi);
  };
  std::printf("level: %s, %d runs, seeds %u..%u\n", o.level.c_str(), runs, first,
              first + static_cast<uint32_t>(runs - 1));
  row("driving time", *std::min_element(times.begin(), times.end()), Median(times),
      *std::max_element(times.begin(), times.end()));
  row("hits", *std::min_element(hits.begin(), hits.end()), Median(hits),
      *std::max_element(hits.begin(), hits.end()));
  row("coins", *std::min_element(coins.begin(), coins.end()), Median(coins),
      *std::max_element(coins.begin(), coins.end()));
  std::printf("endings:\n");
  for (auto& [name, n] : endings) std::printf("  %-22s %d\n", name.c_str(), n);
  return 0;
}

const bool kRun = app::AddCommand({"run", "[--level NAME] [--seed N] [--max-seconds S] [--json]",
                                   "play a level headless with the autopilot; print a summary", Run});
const bool kSim = app::AddCommand({"simulate", "--runs N [--level NAME] [--seed S] [--use-store]",
                                   "play N headless runs and print the distribution", Simulate});
}  // namespace
