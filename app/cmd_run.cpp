// `vantor run`: plays a level headless with the autopilot and prints what
// happened. `vantor simulate`: many such runs, for balancing, several at a
// time in child processes.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
  int jobs = DefaultJobs();
  bool jobsGiven = false;

  static int DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }
};

// What the report needs of one run.
struct RunResult {
  double drivingTime = 0;
  int hits = 0, coins = 0;
  std::string ending;
};

// One run on a scratch store of its own (or on the open player store).
RunResult PlayOne(RunOptions o, bool ownStore, int index) {
  std::string tmp;
  if (ownStore) {
    engine::PlayerPrefs::OpenDefault();
  } else {
    tmp = (std::filesystem::temp_directory_path() /
           ("vantor-sim-" + std::to_string(::getpid()) + "-" + std::to_string(index) + ".db"))
              .string();
    engine::PlayerPrefs::Open(tmp);
  }
  RunSummary s = HeadlessRun(o);
  engine::PlayerPrefs::Close();
  if (!tmp.empty())
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(tmp + ext);
  return {s.drivingTime, s.hits, s.coinsCollected, s.ending};
}

// Runs every `jobs`-th run from `worker` on in a child process each; the
// children write one line per run ("index time hits coins ending") to a
// pipe. Runs share nothing (each has its own world and scratch store), so
// the results are the serial ones. False when a worker did not report.
bool PlayInParallel(const RunOptions& o, int runs, int jobs, std::vector<RunResult>& out) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<std::pair<pid_t, int>> workers;
  for (int w = 0; w < jobs; ++w) {
    int fd[2];
    if (::pipe(fd) != 0) break;
    pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fd[0]);
      ::close(fd[1]);
      break;
    }
    if (pid == 0) {
      ::close(fd[0]);
      FILE* to = ::fdopen(fd[1], "w");
      for (int i = w; i < runs && to; i += jobs) {
        RunOptions mine = o;
        mine.seed = o.seed + static_cast<uint32_t>(i);
        RunResult r = PlayOne(mine, false, i);
        std::fprintf(to, "%d %.17g %d %d %s\n", i, r.drivingTime, r.hits, r.coins, r.ending.c_str());
        std::fflush(to);
      }
      std::_Exit(to ? 0 : 1);
    }
    ::close(fd[1]);
    workers.emplace_back(pid, fd[0]);
  }
  std::vector<bool> got(static_cast<size_t>(runs), false);
  for (auto& [pid, fd] : workers) {
    FILE* from = ::fdopen(fd, "r");
    char line[512];
    while (from && std::fgets(line, sizeof line, from)) {
      int i = -1, hits = 0, coins = 0, used = 0;
      double t = 0;
      if (std::sscanf(line, "%d %lg %d %d %n", &i, &t, &hits, &coins, &used) < 4 || i < 0 || i >= runs)
        continue;
      std::string ending(line + used);
      while (!ending.empty() && ending.back() == '\n') ending.pop_back();
      out[static_cast<size_t>(i)] = {t, hits, coins, ending};
      got[static_cast<size_t>(i)] = true;
    }
    if (from) std::fclose(from);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  return std::all_of(got.begin(), got.end(), [](bool g) { return g; });
}

int Simulate(const SimulateArgs& a) {
  if (!app::LevelExists(a.base.run.contentDir, a.base.run.level))
    return app::UsageError("simulate",
                           "--level: no level named '" + a.base.run.level + "' in " + a.base.run.contentDir);
  if (a.useStore && a.jobsGiven && a.jobs > 1)
    return app::UsageError("simulate", "--jobs: runs on your own store (--use-store) play one after another");
  RunOptions o = a.base.run;
  const int runs = a.runs;
  const bool ownStore = a.useStore;
  const int jobs = ownStore ? 1 : std::min(a.jobs, runs);
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  if (ownStore)
    app::OpenPlayerStore("simulate");
  else
    std::fprintf(stderr,
                 "vantor simulate: every run plays on a scratch store (--use-store plays on yours)\n");
  uint32_t first = o.seed;
  std::vector<RunResult> results(static_cast<size_t>(runs));
  if (jobs > 1) {
    if (!PlayInParallel(o, runs, jobs, results)) {
      std::fprintf(stderr, "vantor simulate: a parallel run stopped without reporting its result\n");
      return 1;
    }
  } else {
    for (int i = 0; i < runs; ++i) {
      o.seed = first + static_cast<uint32_t>(i);
      results[static_cast<size_t>(i)] = PlayOne(o, ownStore, i);
      if (results[static_cast<size_t>(i)].ending == "no level") break;
    }
  }
  std::vector<double> times;
  std::vector<int> hits, coins;
  std::vector<std::pair<std::string, int>> endings;
  for (const RunResult& r : results) {
    if (r.ending == "no level") {
      std::fprintf(stderr, "vantor simulate: no level named '%s'\n", o.level.c_str());
      return 1;
    }
    times.push_back(r.drivingTime);
    hits.push_back(r.hits);
    coins.push_back(r.coins);
    auto it = std::find_if(endings.begin(), endings.end(), [&](auto& e) { return e.first == r.ending; });
    if (it == endings.end())
      endings.emplace_back(r.ending, 1);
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
       cmd.add_option("--jobs", a->jobs, "runs played at the same time (default: the number of cores)")
           ->check(app::Count)
           ->capture_default_str()
           ->each([a](const std::string&) { a->jobsGiven = true; });
       return [a] { return Simulate(*a); };
     }});
}  // namespace
