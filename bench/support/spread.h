#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

// The least, the median and the greatest of a set of round figures.
struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread spread(std::vector<double> v) {
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// "label: min / median / max unit"
inline void printSpread(const char* label, const std::vector<double>& v, const char* unit) {
    const Spread s = spread(v);
    std::printf("  %-28s %10.3f / %10.3f / %10.3f %s\n", label, s.min, s.median, s.max, unit);
}

} // namespace bench
