// Largest error of the vector transcendentals against double-precision std::
// over each function's working range. The bounds are the measured maxima,
// rounded up in the second digit: the functions are exact step sequences, so
// any change in these figures means the steps changed.
#include "dsp/Float4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace quelm;

namespace
{
enum class Metric
{
    relative,             // |y - r| / |r|
    absolute,             // |y - r|
    relativeAboveOne      // |y - r| / max (1, |r|): absolute near zero, relative elsewhere
};

struct AccuracyCase
{
    const char* name;
    Float4 (*fn) (Float4);
    double (*reference) (double);
    double lo, hi;
    bool logSpaced;
    Metric metric;
    double bound;   // measured maximum, rounded up
};

double errorOf (Metric m, double y, double r)
{
    const double e = std::fabs (y - r);
    switch (m)
    {
        case Metric::relative: return e / std::fabs (r);
        case Metric::absolute: return e;
        case Metric::relativeAboveOne: return e / std::max (1.0, std::fabs (r));
    }
    return e;
}

const AccuracyCase accuracyCases[] = {
    // Results stay normal down to -87.33; the upper clamp is 88.37626.
    { "exp", Float4::exp, [] (double x) { return std::exp (x); }, -87.3, 88.37, false, Metric::relative, 8.0e-8 },
    { "log", Float4::log, [] (double x) { return std::log (x); }, 1.1754944e-38, 3.4e38, true, Metric::relativeAboveOne, 7.8e-8 },
    { "log", Float4::log, [] (double x) { return std::log (x); }, 1.0e-3, 1.0e3, true, Metric::relativeAboveOne, 8.0e-8 },
    // Phases of a few cycles either way.
    { "sin", Float4::sin, [] (double x) { return std::sin (x); }, -64.0, 64.0, false, Metric::absolute, 7.7e-8 },
    { "cos", Float4::cos, [] (double x) { return std::cos (x); }, -64.0, 64.0, false, Metric::absolute, 7.7e-8 },
    // The filter designs' range: π f / sampleRate for f up to just below half the rate.
    { "tan", Float4::tan, [] (double x) { return std::tan (x); }, -1.5707, 1.5707, false, Metric::relative, 2.0e-7 },
    { "dbToGain", Float4::dbToGain, [] (double db) { return std::pow (10.0, db / 20.0); }, -120.0, 40.0, false, Metric::relative, 5.6e-7 },
    { "gainToDb", Float4::gainToDb, [] (double g) { return 20.0 * std::log10 (g); }, 1.0e-6, 1.0e3, true, Metric::absolute, 1.5e-5 },
};

void PrintTo (const AccuracyCase& c, std::ostream* os) { *os << c.name << " over [" << c.lo << ", " << c.hi << "]"; }

class VectorMathAccuracy : public testing::TestWithParam<AccuracyCase> {};
}

TEST_P (VectorMathAccuracy, LargestErrorWithinMeasuredBound)
{
    const auto& c = GetParam();
    constexpr int numPoints = 1 << 20;

    double worst = 0.0, worstAt = 0.0;
    for (int i = 0; i < numPoints; i += 4)
    {
        float x[4];
        for (int lane = 0; lane < 4; ++lane)
        {
            const double t = (double) (i + lane) / (numPoints - 1);
            x[lane] = (float) (c.logSpaced ? c.lo * std::pow (c.hi / c.lo, t) : c.lo + (c.hi - c.lo) * t);
        }

        const Float4 y = c.fn (Float4 (x[0], x[1], x[2], x[3]));
        for (int lane = 0; lane < 4; ++lane)
        {
            const double e = errorOf (c.metric, y.lane (lane), c.reference (x[lane]));
            if (! (e <= worst))
            {
                worst = e;
                worstAt = x[lane];
            }
        }
    }

    char measured[32];
    std::snprintf (measured, sizeof measured, "%.3g", worst);
    RecordProperty ("largestError", measured);
    EXPECT_LE (worst, c.bound) << c.name << " at x = " << worstAt;
    // Guards against a bound that has become meaningless.
    EXPECT_GT (worst, c.bound * 0.5) << c.name << ": error now " << worst << ", tighten the bound";
}

INSTANTIATE_TEST_SUITE_P (WorkingRanges, VectorMathAccuracy, testing::ValuesIn (accuracyCases),
                          [] (const testing::TestParamInfo<AccuracyCase>& info)
                          { return std::string (info.param.name) + "_" + std::to_string (info.index); });
