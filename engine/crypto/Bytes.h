#pragma once
#include <cstdint>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<uint8_t>;

}  // namespace engine::crypto
