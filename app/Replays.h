#pragma once
// Replay files for the commands that record and play them.
#include <string>

#include "vantor/Game/DevAids/Replay.h"

namespace app {

/// A recorder for runs on the content in `contentDir` by this build.
Vantor::Game::DevAids::ReplayRecorder MakeRecorder(const std::string& contentDir);
/// Empty when a replay can be written at `path`; otherwise why not.
std::string CannotRecordAt(const std::string& path);
/// Writes the replay beside `path` and moves it into place, so that a
/// failed write leaves no half file; false (said on standard error) when it fails.
bool SaveReplay(const std::string& command, const std::string& path,
                const Vantor::Game::DevAids::Replay& replay);

}  // namespace app
