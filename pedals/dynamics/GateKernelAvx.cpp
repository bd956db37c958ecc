// GateEngine::computeGain on eight lanes (compiled with -mavx2, never -mfma).
#include "GateKernel.h"

#include "dsp/Float8.h"

namespace quelm
{

void computeGateGainsAvx (const GateKernelSettings& s, GateLanes8& envelope, const GateLanes8* levels,
                          GateLanes8* gains, int numSamples) noexcept
{
    // Settings are loaded once per call; only the envelope changes across the run.
    const auto load = [] (const GateLanes8& x) { return Float8::load (x.f); };
    const Float8 threshold = load (s.threshold), halfKnee = load (s.halfKnee), twiceKnee = load (s.twiceKnee);
    const Float8 kneeStart = load (s.kneeStart), kneeEnd = load (s.kneeEnd), slope = load (s.slope);
    const Float8 attack = load (s.attackCoefficient), release = load (s.releaseCoefficient);
    const Float8 zero, one (1.0f), twenty (20.0f), ln10 (gateKernelLn10);

    // The envelope is kept in a register through the run.
    Float8 env = load (envelope);
    for (int i = 0; i < numSamples; ++i)
    {
        const Float8 level = load (levels[i]);
        // Multiplies by 20 and then divides by ln 10, in the four-lane code's order, so both paths
        // round alike.
        const Float8 levelDb = (twenty * Float8::log (level)) / ln10;
        const Float8 overThreshold = levelDb - threshold;

        const Float8 inKnee = overThreshold + halfKnee;
        Float8 change = (slope * (inKnee * inKnee)) / twiceKnee;
        // The selects run in the engine's order, and later ones win: zero below the knee, the
        // straight line above it, and silence last so that the −∞ of log 0 never reaches the
        // envelope.
        change = Float8::select (Float8::less (levelDb, kneeStart), zero, change);
        change = Float8::select (Float8::greaterOrEqual (levelDb, kneeEnd), slope * overThreshold, change);
        change = Float8::select (Float8::lessOrEqual (level, zero), zero, change);

        const Float8 changeSquared = change * change;
        // The detector step is written out here rather than calling followSquaredChange, an inline
        // function the SSE2 code shares.
        const Float8 c = Float8::select (Float8::less (env, changeSquared), attack, release);
        env = (one - c) * env + c * changeSquared;

        Float8::exp ((Float8::negate (Float8::sqrt (env)) / twenty) * ln10).store (gains[i].f);
    }
    // Stored back so that the next call continues from this envelope.
    env.store (envelope.f);
}

} // namespace quelm
