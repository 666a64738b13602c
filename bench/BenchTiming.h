#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// How the benches time their rounds: the seconds one piece of work takes, and the median of the rounds.
inline double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
