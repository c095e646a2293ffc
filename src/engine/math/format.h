#pragma once
// Number-to-text helpers for texts shown to the player and written to the log.
#include <cstdint>
#include <string>

namespace engine {

// Decimal, with a leading '-' for negatives.
std::string format_int(std::int64_t v);

// Rounded to a whole number, halves to even ("99.5" -> "100", "98.5" -> "98"). Negative
// zero prints as "0". Non-finite values print as "nan", "inf" or "-inf".
std::string format_rounded(float v);

// At least two digits, zero-padded: 10 -> "10", 1 -> "01", 0 -> "00", 123 -> "123".
// The sign stays in front of the padding: -5 -> "-05".
std::string format_two_digits(std::int32_t v);

// The shortest text that reads back as the same double ("10", "0.1", "2.5e-07").
std::string format_shortest(double v);

}  // namespace engine
