#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Commands.h"

namespace app {

namespace {
std::vector<Command>& Registry() {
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
  std::sort(r.begin(), r.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
  return r;
}

std::string Option(const std::vector<std::string>& args, const std::string& flag,
                   const std::string& fallback) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == flag) return args[i + 1];
  return fallback;
}
bool HasFlag(const std::vector<std::string>& args, const std::string& flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}
std::vector<std::string> Positional(const std::vector<std::string>& args,
                                    const std::vector<std::string>& valued) {
  std::vector<std::string> out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      if (std::find(valued.begin(), valued.end(), args[i]) != valued.end()) ++i;
      continue;
    }
    out.push_back(args[i]);
  }
  return out;
}
std::string SourceDir() {
  if (const char* env = std::getenv("VANTOR_SOURCE_DIR")) return env;
  // Next to the build folder first, then the folder the program was built from.
  std::error_code ec;
  if (std::filesystem::exists("content", ec)) return std::filesystem::current_path().string();
  return VANTOR_SOURCE_DIR;
}

}  // namespace app

static void PrintHelp() {
  std::printf("usage: vantor <command> [arguments]\n\ncommands:\n");
  for (auto& c : app::AllCommands())
    std::printf("  %-14s %-40s %s\n", c.name.c_str(), c.usage.c_str(), c.summary.c_str());
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp();
    return args.empty() ? 1 : 0;
  }
  for (auto& c : app::AllCommands())
    if (c.name == args[0]) {
      std::vector<std::string> rest(args.begin() + 1, args.end());
      return c.run(rest);
    }
  std::fprintf(stderr, "vantor: unknown command '%s' (see vantor --help)\n", args[0].c_str());
  return 2;
}
