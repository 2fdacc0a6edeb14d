// A writer killed with SIGKILL at a random moment loses nothing it was told
// was written, and the write in flight is either wholly there or wholly not:
// on a new store and on one that exists, in a flush, and past the log's
// automatic checkpoint.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs/PrefStore.h"
#include "support/TempFile.h"

using engine::PrefStore;

namespace {

// Large enough to span several pages, and different in length at every step.
std::string Big(int i) {
  std::string unit = "<" + std::to_string(i) + ">";
  std::string s;
  size_t len = 3000 + static_cast<size_t>(i % 7) * 1700;
  while (s.size() < len) s += unit;
  return s;
}

// Flushes now and then: some kills land in a flush, and long runs cross the
// log's automatic checkpoint in between.
constexpr int kFlushEvery = 1500;

[[noreturn]] void Writer(const std::string& path, int ackFd) {
  auto store = PrefStore::Open(path);
  if (!store->IsPersistent()) _exit(4);
  for (int i = 1; i < 1000000; ++i) {
    const bool ok = store->Batch([&] {
      store->SetString("big", Big(i));
      store->SetInt("n" + std::to_string(i), i);
    });
    if (!ok) _exit(5);
    if (write(ackFd, &i, sizeof i) != sizeof i) _exit(3);
    if (i % kFlushEvery == 0 && !store->Flush()) _exit(6);
  }
  _exit(0);
}

int Iterations() {
  const char* env = std::getenv("VANTOR_PREFS_CRASH_ITERATIONS");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 30;
}

TEST(PrefStoreCrash, KilledWriterKeepsEveryAcknowledgedValue) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  for (int it = 0, n = Iterations(); it < n; ++it) {
    testsupport::TempPath path(".db");
    // Every other run starts from a store that exists already.
    const bool existing = it % 2 == 1;
    if (existing) PrefStore::Open(path.str())->SetInt("kept", 42);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Writer(path.str(), fds[1]);
    }
    close(fds[1]);

    // Kill after a random number of acknowledgements (0: maybe while the
    // store is being created); every third run goes past a flush and the
    // automatic checkpoint, and every fourth is killed just as a flush starts.
    int target = std::uniform_int_distribution<int>(0, 250)(rng);
    if (it % 3 == 2) target = std::uniform_int_distribution<int>(kFlushEvery, 2 * kFlushEvery + 200)(rng);
    if (it % 4 == 3) target = kFlushEvery;
    int acked = 0, v = 0;
    while (acked < target && read(fds[0], &v, sizeof v) == sizeof v) acked = v;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) acked = v;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (" << WEXITSTATUS(status) << ")";

    auto store = PrefStore::Open(path.str());
    ASSERT_TRUE(store->IsPersistent()) << "iteration " << it << ": " << store->failure();
    if (existing) {
      EXPECT_EQ(store->GetInt("kept"), 42) << "iteration " << it;
    }
    for (int j = 1; j <= acked; ++j)
      ASSERT_EQ(store->GetInt("n" + std::to_string(j)), j) << "iteration " << it;
    const int inFlight = acked + 1;
    if (store->HasKey("n" + std::to_string(inFlight))) {
      EXPECT_EQ(store->GetInt("n" + std::to_string(inFlight)), inFlight);
    }
    EXPECT_FALSE(store->HasKey("n" + std::to_string(inFlight + 1))) << "iteration " << it;
    const std::string big = store->GetString("big");
    if (acked == 0) {
      EXPECT_TRUE(big.empty() || big == Big(1)) << "iteration " << it;
    } else {
      EXPECT_TRUE(big == Big(acked) || big == Big(inFlight))
          << "iteration " << it << ": the value in flight is torn (" << big.size() << " bytes)";
    }
    if (store->HasKey("n" + std::to_string(inFlight))) {
      EXPECT_EQ(big, Big(inFlight));
    }
  }
}

}  // namespace
