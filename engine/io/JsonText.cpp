#include "engine/io/JsonText.h"

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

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
    Json* opened = Place(kind);
    // Most arrays here are vectors of three or four numbers: one allocation
    // instead of three as they grow.
    if (kind == Json::value_t::array) opened->get_ref<Json::array_t&>().reserve(4);
    open_.push_back({opened});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  // The value being read: the key or element index in every open frame.
  std::string PointerHere() const {
    std::string out;
    for (const Frame& f : open_) {
      out += '/';
      if (f.container->is_object())
        AppendPointerKey(out, *f.key);
      else
        out += std::to_string(f.container->get_ref<const Json::array_t&>().size() - 1);
    }
    return out;
  }

  Json& root_;
  size_t maxDepth_;
  JsonTextFault& fault_;
  std::vector<Frame> open_;
  Json* element_ = nullptr;  // the value of the object key just read
};

// Reads the common case (ASCII text, the one-letter escapes, numbers of at
// most 18 digits) and hands StrictDom the events nlohmann's parser would,
// in the same order with the same values, without its per-character token
// copies. Anything else, and every fault, makes it give up: the caller
// reads the text again with nlohmann's parser, so faults keep their words.
class QuickReader {
 public:
  QuickReader(std::string_view text, StrictDom& dom)
      : p_(text.data()), end_(text.data() + text.size()), dom_(dom) {}

  // False: not read here (a fault, or a form left to nlohmann's parser).
  bool Read() {
    std::vector<char> inObject;  // the open containers, innermost last: 1 an object
    for (;;) {
      bool opened = false;
      if (!Value(inObject, opened)) return false;
      if (opened) continue;  // its first value next
      // After a value: commas and closing brackets up to the next value.
      for (;;) {
        SkipSpace();
        if (inObject.empty()) return p_ == end_;
        if (p_ == end_) return false;
        if (*p_ == ',') {
          ++p_;
          if (inObject.back() && !Key()) return false;
          break;
        }
        if (*p_ != (inObject.back() ? '}' : ']')) return false;
        ++p_;
        const bool object = inObject.back();
        inObject.pop_back();
        if (!(object ? dom_.end_object() : dom_.end_array())) return false;
      }
    }
  }

 private:
  static constexpr size_t kUnknownSize = static_cast<size_t>(-1);

  // Pretty-printed content is mostly indentation: blanks are passed eight
  // at a time, up to the first byte that is not one.
  void SkipSpace() {
    for (;;) {
      if constexpr (std::endian::native == std::endian::little) {
        while (end_ - p_ >= 8) {
          uint64_t w;
          std::memcpy(&w, p_, 8);
          const uint64_t other = w ^ 0x2020202020202020ull;
          if (other) {
            p_ += std::countr_zero(other) / 8;
            break;
          }
          p_ += 8;
        }
      }
      if (p_ == end_ || !(*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) return;
      ++p_;
    }
  }

  // One value, or the opening of a non-empty container (`opened`; an
  // object's first key is read too). No recursion: nesting is the caller's
  // stack.
  bool Value(std::vector<char>& inObject, bool& opened) {
    SkipSpace();
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        ++p_;
        if (!dom_.start_object(kUnknownSize)) return false;
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
          ++p_;
          return dom_.end_object();
        }
        inObject.push_back(1);
        opened = true;
        return Key();
      case '[':
        ++p_;
        if (!dom_.start_array(kUnknownSize)) return false;
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
          ++p_;
          return dom_.end_array();
        }
        inObject.push_back(0);
        opened = true;
        return true;
      case '"':
        return String(text_) && dom_.string(text_);
      case 't':
        return Word("true") && dom_.boolean(true);
      case 'f':
        return Word("false") && dom_.boolean(false);
      case 'n':
        return Word("null") && dom_.null();
      default:
        return Number();
    }
  }

  // "key" : (the value follows)
  bool Key() {
    SkipSpace();
    if (p_ == end_ || *p_ != '"' || !String(text_)) return false;
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return dom_.key(text_);
  }

  bool Word(std::string_view w) {
    if (static_cast<size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  bool String(std::string& out) {
    out.clear();
    const char* run = ++p_;
    for (; p_ != end_; ++p_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (kPlain[c]) continue;
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c != '\\') return false;  // control characters; UTF-8 is checked by nlohmann
      out.append(run, p_);
      if (++p_ == end_) return false;
      switch (*p_) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        default:
          return false;  // \u and bad escapes
      }
      run = p_ + 1;
    }
    return false;
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // Characters a string holds as they are: printable ASCII but '"' and '\\'.
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return t;
  }();

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? as nlohmann reads it: an
  // integer when it has neither fraction nor exponent (and fits), else
  // the nearest double to the text, as nlohmann's strtod gives.
  bool Number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !Digit(*p_)) return false;
    if (*p_ == '0')
      ++p_;
    else
      while (p_ != end_ && Digit(*p_)) ++p_;
    const size_t intDigits = static_cast<size_t>(p_ - start) - (negative ? 1 : 0);
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      if (++p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    if (integer) {
      if (intDigits > 18) return false;  // may not fit: nlohmann's range checks decide
      uint64_t v = 0;
      for (const char* d = start + (negative ? 1 : 0); d != p_; ++d)
        v = v * 10 + static_cast<uint64_t>(*d - '0');
      if (negative) return dom_.number_integer(-static_cast<Json::number_integer_t>(v));
      return dom_.number_unsigned(v);
    }
    // Correctly rounded, as strtod is; out of range (nlohmann refuses an
    // overflow, keeps an underflow's strtod value) is left to nlohmann.
    double d = 0;
    if (std::from_chars(start, p_, d).ec != std::errc{} || !std::isfinite(d)) return false;
    return dom_.number_float(d, kNoText);
  }

  static inline const Json::string_t kNoText{};
  const char* p_;
  const char* end_;
  StrictDom& dom_;
  std::string text_;
};

}  // namespace

void AppendPointerKey(std::string& out, std::string_view key) {
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
}

bool ParseJsonText(std::string_view text, Json& out, JsonTextFault& fault, size_t maxDepth) {
  // The quick reader's numbers have a '.'; nlohmann reads them with the C locale's point.
  if (std::localeconv()->decimal_point == std::string_view(".")) {
    Json doc;
    JsonTextFault ignored;  // the full read below finds any fault again, in its own words
    StrictDom dom(doc, maxDepth, ignored);
    if (QuickReader(text, dom).Read()) {
      out = std::move(doc);
      return true;
    }
  }
  Json doc;
  StrictDom dom(doc, maxDepth, fault);
  if (!Json::sax_parse(text.begin(), text.end(), &dom)) return false;
  out = std::move(doc);
  return true;
}

}  // namespace engine
