#pragma once

#include <QElapsedTimer>
#include <QStringList>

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

// The number of rounds asked for with "--repeat N" (at least 1), else Fallback.
inline int RepeatOption(const QStringList& args, int fallback = 5)
{
    int repeat = fallback;
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QStringLiteral("--repeat"))
            repeat = std::max(1, args[i + 1].toInt());
    return repeat;
}
