// SPDX-License-Identifier: MIT
#pragma once
// Timings taken in pairs: the limit and the candidate alternate in one process, so the
// machine's noise falls on both alike; the figure is the median of the pairs' ratios.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Samples {
    std::vector<double> values;

    void add(double v) { values.push_back(v); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double min() const
    {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    double max() const
    {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
};

inline std::string describe(const Samples &s, double scale, const char *unit)
{
    char text[128];
    std::snprintf(text, sizeof text, "median %.1f%s (min %.1f, max %.1f, n=%zu)",
                  s.median() * scale, unit, s.min() * scale, s.max() * scale, s.values.size());
    return text;
}

inline std::string describeRatio(const Samples &s)
{
    char text[128];
    std::snprintf(text, sizeof text, "median %.3f (min %.3f, max %.3f)", s.median(), s.min(),
                  s.max());
    return text;
}

struct Pairs {
    Samples bare, candidate, ratio;
};

// Each pair runs both, the order swapped every pair, after an untimed pass of both.
inline Pairs alternate(int repeat, const std::function<double()> &bare,
                       const std::function<double()> &candidate)
{
    bare();
    candidate();
    Pairs pairs;
    for (int i = 0; i < repeat; ++i) {
        double b = 0, c = 0;
        if (i % 2 == 0) {
            b = bare();
            c = candidate();
        } else {
            c = candidate();
            b = bare();
        }
        pairs.bare.add(b);
        pairs.candidate.add(c);
        pairs.ratio.add(b > 0 ? c / b : 0);
    }
    return pairs;
}

// Where a figure has two limits (the physical one and the one of what the design asks): each
// round runs all three, the order rotated every round, after an untimed pass of each.
struct Rounds {
    Samples bare, floor, candidate, overBare, overFloor;
};

inline Rounds rotate(int repeat, const std::function<double()> &bare,
                     const std::function<double()> &floor, const std::function<double()> &candidate)
{
    bare();
    floor();
    candidate();
    Rounds rounds;
    const std::function<double()> *loops[] = {&bare, &floor, &candidate};
    for (int i = 0; i < repeat; ++i) {
        double times[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const int which = (i + k) % 3;
            times[which] = (*loops[which])();
        }
        rounds.bare.add(times[0]);
        rounds.floor.add(times[1]);
        rounds.candidate.add(times[2]);
        rounds.overBare.add(times[0] > 0 ? times[2] / times[0] : 0);
        rounds.overFloor.add(times[1] > 0 ? times[2] / times[1] : 0);
    }
    return rounds;
}

// The limit is the bare loop unless the figure names another.
inline void printPairs(const char *what, const Pairs &pairs, const char *bareWhat = "bare loop")
{
    std::printf("  %-14s %s\n", bareWhat, describe(pairs.bare, 1000, " ms").c_str());
    std::printf("  %-14s %s\n", what, describe(pairs.candidate, 1000, " ms").c_str());
    std::printf("  ratio of pairs %s\n", describeRatio(pairs.ratio).c_str());
    std::fflush(stdout);
}

} // namespace bench
