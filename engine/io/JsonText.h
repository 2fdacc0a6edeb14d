#pragma once
// Strict JSON reading for outside files: like nlohmann's parser, but an
// object that names a key twice is refused (the parser would silently keep
// the last one, so {"objects": [...], "objects": []} loses every object).
// For engine .cpp files only: it names nlohmann's type.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

struct JsonTextFault {
  std::string pointer;  ///< JSON pointer of the fault; empty for the whole text
  std::string message;  ///< "duplicate key 'objects'", or the parser's own words
  size_t byte = 0;      ///< a syntax error's place (from 1); 0 for other faults
};

/// Parses `text` into `out`; false with `fault` filled (and `out` untouched)
/// on malformed JSON, a repeated key, or arrays and objects nested deeper
/// than `maxDepth` (0: any depth).
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextFault& fault, size_t maxDepth = 0);

/// Appends `key` as a JSON pointer names it ("a/b" as "a~1b", "~" as "~0").
void AppendPointerKey(std::string& out, std::string_view key);

}  // namespace engine
