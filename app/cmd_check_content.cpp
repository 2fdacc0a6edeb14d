/*
 * Registers a command that runs the content checker over a folder and prints its faults and
 * totals. The exit code is 0 without faults and 1 otherwise, so a script can test it.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "app/Commands.h"
#include "engine/io/ContentCheck.h"

namespace {

int CheckContent(const std::string& dir) {
  auto result = engine::ContentCheck::Run(dir);
  for (const auto& f : result.faults) std::printf("%s\n", f.Text().c_str());
  std::printf("check-content: %zu files, %zu faults\n", result.files, result.faults.size());
  return result.faults.empty() ? 0 : 1;
}

const bool kCheckContent =
    app::AddCommand({"check-content", "read every content file and print each fault", [](CLI::App& cmd) {
                       // Parsing fills the string after this setup has returned, and the runner's
                       // copy of the pointer keeps it alive until then.
                       auto dir = std::make_shared<std::string>(app::DefaultContentDir());
                       cmd.add_option("DIR", *dir, "the content folder")
                           ->check(CLI::ExistingDirectory)
                           ->capture_default_str();
                       return [dir] { return CheckContent(*dir); };
                     }});

}  // namespace
