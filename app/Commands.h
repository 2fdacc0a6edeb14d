#pragma once
// The subcommands of the `vantor` program. Each lives in its own file and
// registers itself:  const bool kReg = app::AddCommand({"run", "...", Run});
#include <functional>
#include <string>
#include <vector>

namespace app {

struct Command {
  std::string name;
  std::string usage;    ///< one line: arguments
  std::string summary;  ///< one line: what it does
  std::function<int(const std::vector<std::string>& args)> run;
};

bool AddCommand(Command c);
const std::vector<Command>& AllCommands();

/// The value after `--flag` in args, or `fallback`.
std::string Option(const std::vector<std::string>& args, const std::string& flag,
                   const std::string& fallback = "");
bool HasFlag(const std::vector<std::string>& args, const std::string& flag);
/// Arguments that are neither flags nor flag values (flags listed in `valued` take a value).
std::vector<std::string> Positional(const std::vector<std::string>& args,
                                    const std::vector<std::string>& valued);
/// The project's source folder (content lives below it).
std::string SourceDir();

}  // namespace app
