/*
 * Builds the powers of ten once by repeated multiplication, so later reads only index the table.
 */
#include "convert/PowersOfTen.h"

namespace {
std::int64_t powers[maxPowerOfTen + 1];
}  // namespace

void initPowersOfTen()
{
    powers[0] = 1;
    for (int i = 1; i <= maxPowerOfTen; ++i)
        powers[i] = powers[i - 1] * 10;
}

std::int64_t powerOfTen(int exponent)
{
    return powers[exponent];
}
