#include "engine/io/JsonText.h"

#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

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

// Builds the document as nlohmann's own DOM reader does, but a key an
// object already holds stops the read: the map would keep only one value.
// The key is looked up in the object being built, so no set of seen keys
// is kept beside it.
class StrictDom {
 public:
  StrictDom(Json& root, size_t maxDepth, JsonTextFault& fault)
      : root_(root), maxDepth_(maxDepth), fault_(fault) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
  bool string(Json::string_t& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

  bool start_object(size_t) { return Open(Json::value_t::object); }
  bool start_array(size_t) { return Open(Json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& k) {
    Frame& f = open_.back();
    auto [it, fresh] = f.container->get_ref<Json::object_t&>().try_emplace(std::move(k));
    f.key = &it->first;
    if (!fresh) {
      fault_ = {PointerHere(), "duplicate key '" + it->first + "'", 0};
      return false;
    }
    element_ = &it->second;
    return true;
  }

  template <class Exception>
  bool parse_error(size_t, const std::string&, const Exception& e) {
    fault_ = {};
    if constexpr (std::is_same_v<Exception, Json::parse_error>) fault_.byte = e.byte;
    std::string what = e.what();
    if (auto p = what.find("] "); what.rfind("[json.exception", 0) == 0 && p != std::string::npos)
      what = what.substr(p + 2);
    fault_.message = what;
    return false;
  }

 private:
  struct Frame {
    Json* container;
    const std::string* key = nullptr;  // objects: the key being read
  };

  template <class V>
  Json* Place(V&& v) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json* c = open_.back().container;
    if (c->is_array()) {
      auto& a = c->get_ref<Json::array_t&>();
      a.emplace_back(std::forward<V>(v));
      return &a.back();
    }
    *element_ = Json(std::forward<V>(v));
    return element_;
  }
  template <class V>
  bool Put(V&& v) {
    Place(std::forward<V>(v));
    return true;
  }
  bool Open(Json::value_t kind) {
    if (maxDepth_ && open_.size() >= maxDepth_) {
      fault_ = {"", "nested deeper than " + std::to_string(maxDepth_) + " levels", 0};
      return false;
    }
    open_.push_back({Place(kind)});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  // The value being read: the key or element index in every open frame.
  std::string PointerHere() const {
    std::string out;
    for (const Frame& f : open_)
      out += '/' + (f.container->is_object()
                        ? Escape(*f.key)
                        : std::to_string(f.container->get_ref<const Json::array_t&>().size() - 1));
    return out;
  }

  Json& root_;
  size_t maxDepth_;
  JsonTextFault& fault_;
  std::vector<Frame> open_;
  Json* element_ = nullptr;  // the value of the object key just read
};

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, JsonTextFault& fault, size_t maxDepth) {
  Json doc;
  StrictDom dom(doc, maxDepth, fault);
  if (!Json::sax_parse(text.begin(), text.end(), &dom)) return false;
  out = std::move(doc);
  return true;
}

}  // namespace engine
