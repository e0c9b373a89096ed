#pragma once
// Statistics the benchmarks report next to Google Benchmark's mean and median.
#include <algorithm>
#include <vector>

namespace bench {

inline double minimum(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

} // namespace bench
