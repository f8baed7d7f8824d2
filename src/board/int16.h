// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Quelt keeps every score, player number and stick index in 16 signed bits. Arithmetic that
// would leave that range is a programming error and stops loudly instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace quelt {

// Narrows a wider integer to 16 bits, throwing std::overflow_error when it does not fit.
inline std::int16_t To16(long long value) {
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    throw std::overflow_error("16-bit overflow: " + std::to_string(value));
  }
  return static_cast<std::int16_t>(value);
}

inline std::int16_t Add16(std::int16_t a, std::int16_t b) {
  return To16(static_cast<long long>(a) + b);
}

}  // namespace quelt
