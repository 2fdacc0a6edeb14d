// `vantor run`: plays a level headless with the autopilot and prints what
// happened. `vantor simulate`: many such runs, for balancing.
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/Replays.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/DevAids/HeadlessRun.h"

namespace {
using Vantor::Game::DevAids::HeadlessRun;
using Vantor::Game::DevAids::RunOptions;
using Vantor::Game::DevAids::RunSummary;

// The flags run and simulate share.
struct RunArgs {
  RunOptions run;
  bool json = false;
  bool verbose = false;
  std::string record;  ///< replay file to write (empty: none)
};

void AddRunFlags(CLI::App& cmd, RunArgs& a) {
  a.run.contentDir = app::DefaultContentDir();
  cmd.add_option("--level", a.run.level, "the level's scene name")->capture_default_str();
  cmd.add_option("--seed", a.run.seed, "the run's random seed")->check(app::Seed)->capture_default_str();
  cmd.add_option("--max-seconds", a.run.maxSeconds, "game seconds before the run stops")
      ->check(app::Seconds)
      ->capture_default_str();
  cmd.add_option("--content", a.run.contentDir, "the content folder")->capture_default_str();
}

int Run(const RunArgs& a) {
  if (!app::LevelExists(a.run.contentDir, a.run.level))
    return app::UsageError("run", "--level: no level named '" + a.run.level + "' in " + a.run.contentDir);
  if (!a.record.empty())
    if (std::string why = app::CannotRecordAt(a.record); !why.empty())
      return app::UsageError("run", "--record: " + why);
  // The game logs a line per frame while steering; a summary wants quiet.
  if (!a.verbose) engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  app::OpenPlayerStore("run");
  std::optional<Vantor::Game::DevAids::ReplayRecorder> recorder;
  RunOptions o = a.run;
  if (!a.record.empty()) o.record = &recorder.emplace(app::MakeRecorder(o.contentDir));
  RunSummary s = HeadlessRun(o);
  engine::PlayerPrefs::Save();
  std::fputs((a.json ? s.ToJson() + "\n" : s.ToText()).c_str(), stdout);
  if (recorder && !app::SaveReplay("run", a.record, recorder->replay())) return 1;
  return s.ending == "no level" ? 1 : 0;
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? T{} : v[v.size() / 2];
}

struct SimulateArgs {
  RunArgs base;
  int runs = 10;
  bool useStore = false;
};

int Simulate(const SimulateArgs& a) {
  if (!app::LevelExists(a.base.run.contentDir, a.base.run.level))
    return app::UsageError("simulate",
                           "--level: no level named '" + a.base.run.level + "' in " + a.base.run.contentDir);
  RunOptions o = a.base.run;
  const int runs = a.runs;
  const bool ownStore = a.useStore;
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  if (ownStore)
    app::OpenPlayerStore("simulate");
  else
    std::fprintf(stderr,
                 "vantor simulate: every run plays on a scratch store (--use-store plays on yours)\n");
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

const bool kRun =
    app::AddCommand({"run", "play a level headless with the autopilot; print a summary", [](CLI::App& cmd) {
                       auto a = std::make_shared<RunArgs>();
                       AddRunFlags(cmd, *a);
                       cmd.add_flag("--json", a->json, "print the summary as JSON");
                       cmd.add_flag("--verbose", a->verbose, "show the game's log");
                       cmd.add_option("--record", a->record, "write the run's replay to this file");
                       return [a] { return Run(*a); };
                     }});
const bool kSim = app::AddCommand(
    {"simulate", "play many headless runs and print the distribution", [](CLI::App& cmd) {
       auto a = std::make_shared<SimulateArgs>();
       AddRunFlags(cmd, a->base);
       cmd.add_option("--runs", a->runs, "how many runs (seeds from --seed on)")
           ->check(app::Count)
           ->capture_default_str();
       cmd.add_flag("--use-store", a->useStore, "play on the real preference store instead of a scratch one");
       return [a] { return Simulate(*a); };
     }});
}  // namespace
