#pragma once
// Files the commands write: replays and reports.
#include <string>

#include "vantor/Game/DevAids/Replay.h"

namespace app {

/// A recorder for runs on the content in `contentDir` by this build.
Vantor::Game::DevAids::ReplayRecorder MakeRecorder(const std::string& contentDir);
/// Empty when a file can be written at `path`; otherwise why not.
std::string CannotWriteAt(const std::string& path);
/// Writes `text` beside `path` and moves it into place, so that a failed
/// write leaves no half file; false (said on standard error) when it fails.
bool WriteFileWhole(const std::string& command, const std::string& path, const std::string& text);
/// WriteFileWhole for a replay, saying where it went.
bool SaveReplay(const std::string& command, const std::string& path,
                const Vantor::Game::DevAids::Replay& replay);

}  // namespace app
