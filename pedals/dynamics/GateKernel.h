// The multiband gate's gain computer on eight lanes, for AVX2 processors.
//
// GateEngine::computeGain for two engines side by side (lanes 0-3 and 4-7), operation
// for operation, so that it gives the bits of the four-lane code. The settings and the
// envelope are plain floats: the AVX translation unit touches no inline function that
// SSE2 code shares (an AVX copy of one could otherwise be linked into the SSE2 path).
#pragma once

namespace quelm
{

struct alignas (32) GateLanes8
{
    float f[8];
};

/** The fields of GateEngine that computeGain reads, for eight lanes. */
struct GateKernelSettings
{
    GateLanes8 threshold, halfKnee, twiceKnee, kneeStart, kneeEnd, slope;
    GateLanes8 attackCoefficient, releaseCoefficient;
};

/** ln 10 as the engine's decibel conversions take it (kLn10Scalar). */
constexpr float gateKernelLn10 = 2.3025851f;

/** computeGain for numSamples samples: levels[i] in, gains[i] out, the envelope carried
    through. Only call it where the processor has AVX2. */
void computeGateGainsAvx (const GateKernelSettings& settings, GateLanes8& envelope, const GateLanes8* levels,
                          GateLanes8* gains, int numSamples) noexcept;

} // namespace quelm
