// `vantor run`: plays a level headless with the autopilot and prints what
// happened. `vantor simulate`: many such runs, for balancing, several at a
// time in child processes.
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/Replays.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/DevAids/BalanceReport.h"
#include "vantor/Game/DevAids/HeadlessRun.h"

namespace {
using Vantor::Game::DevAids::HeadlessRun;
using Vantor::Game::DevAids::RunOptions;
using Vantor::Game::DevAids::RunSummary;

// The world a `run` played, left to the system at exit; held from here so
// that the leak checker still sees it as reachable.
engine::World* volatile gRunWorld = nullptr;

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
    if (std::string why = app::CannotWriteAt(a.record); !why.empty())
      return app::UsageError("run", "--record: " + why);
  // The game logs a line per frame while steering; a summary wants quiet.
  if (!a.verbose) engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  app::OpenPlayerStore("run");
  std::optional<Vantor::Game::DevAids::ReplayRecorder> recorder;
  RunOptions o = a.run;
  if (!a.record.empty()) o.record = &recorder.emplace(app::MakeRecorder(o.contentDir));
  std::unique_ptr<engine::World> played;
  o.keepWorld = &played;
  RunSummary s = HeadlessRun(o);
  // The process ends with the run, so the world is not torn down object by
  // object (about 5 M instructions): its teardown runs no game hooks and
  // writes nothing, the store is saved below and closed at exit as before,
  // and the system takes the memory back.
  gRunWorld = played.release();
  engine::PlayerPrefs::Save();
  std::fputs((a.json ? s.ToJson() + "\n" : s.ToText()).c_str(), stdout);
  if (recorder && !app::SaveReplay("run", a.record, recorder->replay())) return 1;
  return s.ending == "no level" ? 1 : 0;
}

struct SimulateArgs {
  RunArgs base;
  int runs = 10;
  bool useStore = false;
  int jobs = DefaultJobs();
  bool jobsGiven = false;
  bool json = false;
  std::string report;  ///< HTML page to write (empty: none)

  static int DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }
};

// One run on a scratch store of its own (or on the open player store). A
// scratch store is thrown away after the run, so it lives in memory: the
// game reads every value from memory either way, and a file would only add
// its creation, its writes and its syncs to every run.
RunSummary PlayOne(RunOptions o, bool ownStore) {
  if (ownStore)
    engine::PlayerPrefs::OpenDefault();
  else
    engine::PlayerPrefs::UseMemory();
  RunSummary s = HeadlessRun(o);
  engine::PlayerPrefs::Close();
  return s;
}

// A run's summary as one line for the pipe from a worker: the numbers, then
// the level, the ending and the achievements, each after a tab (none of these
// names holds a tab or a line break). Doubles go with all their digits, so
// the parent sees exactly the serial run.
std::string PackSummary(int index, const RunSummary& s) {
  char head[512];
  std::snprintf(head, sizeof head, "%d %u %.17g %.17g %d %d %d %d %d %d %d %.17g", index, s.seed,
                s.drivingTime, s.gameTime, s.frames, s.hits, s.bestCount, s.coinsCollected, s.coinBalance,
                s.shotsFired, s.giftsTaken, s.distance);
  std::string line = head;
  line += '\t' + s.level + '\t' + s.ending;
  for (const std::string& a : s.achievementsUnlocked) line += '\t' + a;
  return line + '\n';
}

bool UnpackSummary(const std::string& line, int& index, RunSummary& s) {
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    size_t tab = line.find('\t', at);
    parts.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  if (parts.size() < 3) return false;
  if (std::sscanf(parts[0].c_str(), "%d %u %lg %lg %d %d %d %d %d %d %d %lg", &index, &s.seed, &s.drivingTime,
                  &s.gameTime, &s.frames, &s.hits, &s.bestCount, &s.coinsCollected, &s.coinBalance,
                  &s.shotsFired, &s.giftsTaken, &s.distance) != 12)
    return false;
  s.level = parts[1];
  s.ending = parts[2];
  s.achievementsUnlocked.assign(parts.begin() + 3, parts.end());
  return true;
}

// Plays the runs in `jobs` child processes that each take the next run not
// yet taken from a counter they share (runs differ in length, so a fixed
// share per worker would leave the others idle at the end) and write one
// line per run to a pipe. Runs share nothing (each has its own world and
// scratch store), so the results are the serial ones. False when a worker
// did not report.
bool PlayInParallel(const RunOptions& o, int runs, int jobs, std::vector<RunSummary>& out) {
  static_assert(std::atomic<int>::is_always_lock_free, "the counter is shared between processes");
  void* shared =
      ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return false;
  auto* next = new (shared) std::atomic<int>(0);
  std::fflush(stdout);
  std::fflush(stderr);
  struct Worker {
    pid_t pid;
    int fd;
    std::string pending;  // the part of a line read so far
  };
  std::vector<Worker> workers;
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
      for (const Worker& other : workers) ::close(other.fd);
      FILE* to = ::fdopen(fd[1], "w");
      for (int i; to && (i = next->fetch_add(1)) < runs;) {
        RunOptions mine = o;
        mine.seed = o.seed + static_cast<uint32_t>(i);
        std::fputs(PackSummary(i, PlayOne(mine, false)).c_str(), to);
        std::fflush(to);
      }
      std::_Exit(to ? 0 : 1);
    }
    ::close(fd[1]);
    workers.push_back({pid, fd[0], {}});
  }
  std::vector<bool> got(static_cast<size_t>(runs), false);
  auto take = [&](const std::string& line) {
    int i = -1;
    RunSummary s;
    if (UnpackSummary(line, i, s) && i >= 0 && i < runs) {
      out[static_cast<size_t>(i)] = std::move(s);
      got[static_cast<size_t>(i)] = true;
    }
  };
  // Every pipe is read as its lines come, so no worker waits on a full pipe.
  std::vector<pollfd> open;
  for (const Worker& w : workers) open.push_back({w.fd, POLLIN, 0});
  while (!open.empty()) {
    if (::poll(open.data(), open.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t k = 0; k < open.size();) {
      if (!open[k].revents) {
        ++k;
        continue;
      }
      Worker& w =
          *std::find_if(workers.begin(), workers.end(), [&](const Worker& x) { return x.fd == open[k].fd; });
      char buf[4096];
      ssize_t n = ::read(w.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(w.fd);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
        continue;
      }
      w.pending.append(buf, static_cast<size_t>(n));
      for (size_t nl; (nl = w.pending.find('\n')) != std::string::npos;) {
        take(w.pending.substr(0, nl));
        w.pending.erase(0, nl + 1);
      }
      ++k;
    }
  }
  for (const Worker& w : workers) {
    int status = 0;
    ::waitpid(w.pid, &status, 0);
  }
  ::munmap(shared, sizeof(std::atomic<int>));
  return std::all_of(got.begin(), got.end(), [](bool g) { return g; });
}

int Simulate(const SimulateArgs& a) {
  if (!app::LevelExists(a.base.run.contentDir, a.base.run.level))
    return app::UsageError("simulate",
                           "--level: no level named '" + a.base.run.level + "' in " + a.base.run.contentDir);
  if (a.useStore && a.jobsGiven && a.jobs > 1)
    return app::UsageError("simulate", "--jobs: runs on your own store (--use-store) play one after another");
  if (!a.report.empty())
    if (std::string why = app::CannotWriteAt(a.report); !why.empty())
      return app::UsageError("simulate", "--report: " + why);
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
  Vantor::Game::DevAids::BalanceReport report;
  report.level = o.level;
  report.firstSeed = o.seed;
  report.runs.resize(static_cast<size_t>(runs));
  if (jobs > 1) {
    if (!PlayInParallel(o, runs, jobs, report.runs)) {
      std::fprintf(stderr, "vantor simulate: a parallel run stopped without reporting its result\n");
      return 1;
    }
  } else {
    const uint32_t first = o.seed;
    for (int i = 0; i < runs; ++i) {
      o.seed = first + static_cast<uint32_t>(i);
      report.runs[static_cast<size_t>(i)] = PlayOne(o, ownStore);
      if (report.runs[static_cast<size_t>(i)].ending == "no level") break;
    }
  }
  for (const RunSummary& s : report.runs)
    if (s.ending == "no level") {
      std::fprintf(stderr, "vantor simulate: no level named '%s'\n", o.level.c_str());
      return 1;
    }
  std::fputs(a.json ? (report.ToJson() + "\n").c_str() : report.ToText().c_str(), stdout);
  if (!a.report.empty() && !app::WriteFileWhole("simulate", a.report, report.ToHtml())) return 1;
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
       cmd.add_flag("--json", a->json, "print the distributions as JSON");
       cmd.add_option("--report", a->report, "write the balancing report to this HTML file");
       return [a] { return Simulate(*a); };
     }});
}  // namespace
