#pragma once
// Checks of the command line's values, with messages that say what was given and what is
// wanted (CLI11 puts the option's name in front).
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace app {

// A number in [lo, hi] (`above_lo`: lo itself excluded), written as a plain decimal.
CLI::Validator number_check(double lo, double hi, bool above_lo, const std::string& what);
// A whole number in [lo, hi].
CLI::Validator whole_check(int64_t lo, int64_t hi, const std::string& what);
// A whole number from 0 to 2^64 - 1 (the random seed).
CLI::Validator seed_check();

}  // namespace app
