#pragma once

#include <chrono>

// Milliseconds of the steady clock since start: what a manually timed iteration took.
inline double benchMsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
