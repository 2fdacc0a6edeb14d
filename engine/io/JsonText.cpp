#include "engine/io/JsonText.h"

#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

// Where the parser is: one frame per open object or array.
struct Frame {
  bool isObject = false;
  std::unordered_set<std::string> keys;  // objects: the keys seen so far
  std::string key;                       // objects: the key being read
  size_t count = 0;                      // arrays: elements finished
};

struct Duplicate {
  std::string pointer, key;
};

std::string Escape(const std::string& k) {
  std::string out;
  for (char c : k) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// The value being read: the key or element index in every open frame.
std::string PointerOf(const std::vector<Frame>& stack) {
  std::string out;
  for (size_t i = 0; i < stack.size(); ++i)
    out += '/' + (stack[i].isObject ? Escape(stack[i].key) : std::to_string(stack[i].count));
  return out;
}

void Finished(std::vector<Frame>& stack) {
  if (!stack.empty() && !stack.back().isObject) ++stack.back().count;
}

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, JsonTextFault& fault) {
  std::vector<Frame> stack;
  auto check = [&stack](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        stack.push_back({});
        stack.back().isObject = event == Json::parse_event_t::object_start;
        break;
      case Json::parse_event_t::key: {
        Frame& f = stack.back();
        f.key = parsed.get<std::string>();
        if (!f.keys.insert(f.key).second) throw Duplicate{PointerOf(stack), f.key};
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        stack.pop_back();
        Finished(stack);
        break;
      case Json::parse_event_t::value:
        Finished(stack);
        break;
    }
    return true;
  };
  try {
    out = Json::parse(text.begin(), text.end(), check);
  } catch (const Duplicate& d) {
    fault = {d.pointer, "duplicate key '" + d.key + "'", 0};
    return false;
  } catch (const Json::exception& e) {
    fault = {};
    if (auto* syntax = dynamic_cast<const Json::parse_error*>(&e)) fault.byte = syntax->byte;
    std::string what = e.what();
    if (auto p = what.find("] "); what.rfind("[json.exception", 0) == 0 && p != std::string::npos)
      what = what.substr(p + 2);
    fault.message = what;
    return false;
  }
  return true;
}

}  // namespace engine
