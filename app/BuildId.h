#pragma once
#include <string>

namespace app {

/// The running program's build id (the linker's note, in hex), so that a
/// replay can tell the build it was recorded by; a hash of the program file
/// when the note is missing.
std::string BuildId();

}  // namespace app
