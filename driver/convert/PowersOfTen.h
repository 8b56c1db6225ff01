// Powers of ten 10^0 to 10^18, the scales the numeric conversions support,
// built once when the driver is loaded (support/LoadTables.cpp).
#pragma once

#include <cstdint>

constexpr int maxPowerOfTen = 18;

void initPowersOfTen();
// 10^exponent for exponent 0 to maxPowerOfTen.
std::int64_t powerOfTen(int exponent);
