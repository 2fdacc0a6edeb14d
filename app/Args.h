#pragma once
// Strict value checks for the program's flags. CLI11 alone takes " 5",
// "0x10" or "010" as seeds and "nan" or "-1" as durations; these refuse
// anything but the plain decimal form in range, naming the flag.
#include <CLI/CLI.hpp>

namespace app {

/// A 32-bit unsigned whole number in plain decimal digits.
extern const CLI::Validator Seed;
/// A finite, non-negative number of seconds.
extern const CLI::Validator Seconds;
/// A whole number, at least 1.
extern const CLI::Validator Count;
/// A whole number, at least 0.
extern const CLI::Validator NonNegative;

}  // namespace app
