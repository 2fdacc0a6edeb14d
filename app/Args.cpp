/*
 * Checks flag values by parsing the text with std::from_chars, through Whole or Finite, and then
 * testing the range. A validator answers with an empty string to accept and with a message quoting
 * the text to refuse. The parsed number is used for the test alone and then dropped.
 */
#include "app/Args.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace app {
namespace {

template <class T>
bool Whole(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  // from_chars stops at the first character it cannot use, so "12x" yields 12 with ptr at the x
  // and fails the end test.
  return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

// from_chars with a float takes the whole of "nan", "inf" and "1e50" (out of
// range); only a finite value in range passes.
bool Finite(const std::string& s, double& out) {
  // The bound lies below the largest float, about 3.4e38, so a value that passes still fits a
  // float option.
  return !s.empty() && s.front() != '+' && Whole(s, out) && std::isfinite(out) && std::abs(out) <= 3.0e38;
}

}  // namespace

const CLI::Validator Seed(
    [](std::string& s) {
      uint32_t v;
      return Whole(s, v) ? std::string() : "'" + s + "' is not a whole number from 0 to 4294967295";
    },
    "0..4294967295", "seed");

const CLI::Validator Seconds(
    [](std::string& s) {
      double v;
      return Finite(s, v) && v >= 0 ? std::string() : "'" + s + "' is not a finite number of seconds >= 0";
    },
    ">= 0", "seconds");

const CLI::Validator Count(
    [](std::string& s) {
      int v;
      return Whole(s, v) && v >= 1 ? std::string() : "'" + s + "' is not a whole number >= 1";
    },
    ">= 1", "count");

const CLI::Validator NonNegative(
    [](std::string& s) {
      int v;
      return Whole(s, v) && v >= 0 ? std::string() : "'" + s + "' is not a whole number >= 0";
    },
    ">= 0", "non-negative");

}  // namespace app
