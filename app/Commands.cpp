/*
 * Holds the table of subcommands and the helpers they share for usage errors, content paths and
 * the preference store. Command files add their entries from static initialisers, and AllCommands
 * hands out the same table sorted by name.
 */
#include "app/Commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"

namespace app {

namespace {
std::vector<Command>& Registry() {
  // Built on the first call, so AddCommand works during static initialisation whichever file is
  // initialised first.
  static std::vector<Command> cmds;
  return cmds;
}
}  // namespace

bool AddCommand(Command c) {
  Registry().push_back(std::move(c));
  return true;
}
const std::vector<Command>& AllCommands() {
  auto& r = Registry();
  // Sorts the registry itself, as the order of registration across files is not fixed. The caller
  // gets a reference to it, so a later AddCommand can invalidate iterators.
  std::sort(r.begin(), r.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
  return r;
}

int UsageError(const std::string& command, const std::string& what) {
  std::fprintf(stderr, "vantor %s: %s\n", command.c_str(), what.c_str());
  return kUsageError;
}

std::string SourceDir() {
  if (const char* env = std::getenv("VANTOR_SOURCE_DIR")) return env;
  // Next to the build folder first, then the folder the program was built from.
  std::error_code ec;
  // A relative path: the test looks in the working directory, which is then returned as an
  // absolute path.
  if (std::filesystem::exists("content", ec)) return std::filesystem::current_path().string();
  return VANTOR_SOURCE_DIR;
}
std::string DefaultContentDir() { return SourceDir() + "/content"; }

bool LevelExists(const std::string& contentDir, const std::string& level) {
  std::error_code ec;
  // A name with a slash is refused, so "a/b" is no level even if scenes/a/b.json exists.
  return !level.empty() && level.find('/') == std::string::npos &&
         std::filesystem::is_regular_file(std::filesystem::path(contentDir) / "scenes" / (level + ".json"),
                                          ec);
}

void OpenPlayerStore(const std::string& command) {
  engine::PrefStore& store = engine::PlayerPrefs::OpenDefault();
  if (store.IsPersistent())
    std::fprintf(stderr, "vantor %s: playing on the preference store %s (VANTOR_PREFS_DB picks another)\n",
                 command.c_str(), store.path().c_str());
  else
    std::fprintf(stderr, "vantor %s: no preference store could be used (%s); nothing of this run is kept\n",
                 command.c_str(), store.failure().empty() ? "no home folder" : store.failure().c_str());
}

}  // namespace app
