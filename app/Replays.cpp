/*
 * Makes replay recorders and puts finished text on disk. CannotWriteAt is a check to make before a
 * run, while SaveReplay turns a replay into text and passes it to WriteFileWhole, which fills a
 * ".part" file and renames it.
 */
#include "app/Replays.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/BuildId.h"

namespace app {

Vantor::Game::DevAids::ReplayRecorder MakeRecorder(const std::string& contentDir) {
  return Vantor::Game::DevAids::ReplayRecorder(Vantor::Game::DevAids::ContentHash(contentDir), BuildId());
}

std::string CannotWriteAt(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path);
  if (path.empty() || fs::is_directory(p, ec)) return "'" + path + "' is a folder, not a file";
  // A bare name such as "run.txt" has no parent path, so the working directory is tested.
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  if (!fs::is_directory(dir, ec)) return "the folder " + dir.string() + " does not exist";
  return {};
}

bool WriteFileWhole(const std::string& command, const std::string& path, const std::string& text) {
  const std::string part = path + ".part";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered text can fail as late as here, for example on a full disk, so the flush must come
    // before the test of out.
    out.flush();
    if (!out) {
      std::fprintf(stderr, "vantor %s: cannot write %s\n", command.c_str(), part.c_str());
      std::error_code ec;
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  // Until this succeeds, an earlier file at path keeps its old content.
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::fprintf(stderr, "vantor %s: cannot move %s into place: %s\n", command.c_str(), path.c_str(),
                 ec.message().c_str());
    // This overwrites ec, so the message has to be printed first.
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

bool SaveReplay(const std::string& command, const std::string& path,
                const Vantor::Game::DevAids::Replay& replay) {
  if (!WriteFileWhole(command, path, replay.ToText())) return false;
  std::fprintf(stderr, "vantor %s: replay written to %s (%d frames)\n", command.c_str(), path.c_str(),
               replay.frames);
  return true;
}

}  // namespace app
