#pragma once
// The subcommands of the `vantor` program. Each lives in its own file and
// registers itself under a name of its own (the program is a unity build, so
// file-local names must differ between files):
//   const bool kRun = app::AddCommand({"run", "what it does", [](CLI::App& cmd) {
//     auto o = std::make_shared<Options>();
//     cmd.add_option("--seed", o->seed, "...")->check(app::Seed);
//     return [o] { return Run(*o); };
//   }});
// Arguments are declared with CLI11 and parsed strictly before the command
// runs: --help, a bad value or an unknown flag never reach the command.
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

/// What a command does once its arguments are parsed; the exit code.
using Runner = std::function<int()>;

struct Command {
  std::string name;
  std::string summary;  ///< one line: what it does
  /// Declares the command's arguments on `cmd` and returns its runner.
  std::function<Runner(CLI::App& cmd)> setup;
};

bool AddCommand(Command c);
const std::vector<Command>& AllCommands();

/// Exit code for a bad command line (unknown flag, missing or bad value).
constexpr int kUsageError = 2;
/// Prints "vantor <command>: <what>" on standard error and returns kUsageError.
int UsageError(const std::string& command, const std::string& what);

/// The project's source folder (content lives below it).
std::string SourceDir();
/// The content folder a command reads when --content is not given.
std::string DefaultContentDir();
/// True when `contentDir` holds the scene of `level`.
bool LevelExists(const std::string& contentDir, const std::string& level);

/// Opens the player's own preference store for a command that plays, and
/// says on standard error which one it is (or that none could be opened).
void OpenPlayerStore(const std::string& command);

}  // namespace app
