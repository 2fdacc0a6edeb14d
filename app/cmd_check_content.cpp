#include <cstdio>
#include <filesystem>

#include "app/Commands.h"
#include "engine/io/ContentCheck.h"

namespace {

int CheckContent(const std::vector<std::string>& args) {
  auto pos = app::Positional(args, {});
  std::string dir;
  if (!pos.empty()) {
    dir = pos.front();
  } else {
    std::error_code ec;
    dir = std::filesystem::is_directory("content", ec) ? "content" : app::SourceDir() + "/content";
  }
  auto result = engine::ContentCheck::Run(dir);
  for (const auto& f : result.faults) std::printf("%s\n", f.Text().c_str());
  std::printf("check-content: %zu files, %zu faults\n", result.files, result.faults.size());
  return result.faults.empty() ? 0 : 1;
}

const bool kReg =
    app::AddCommand({"check-content", "[DIR]", "read every content file and print each fault", CheckContent});

}  // namespace
