#pragma once
#include <span>

#include "engine/crypto/Bytes.h"

namespace engine::crypto {

/// Fills `out` from the system's cryptographic generator; false when it has none to give.
bool RandomBytes(std::span<uint8_t> out);

}  // namespace engine::crypto
