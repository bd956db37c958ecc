// The reverb's block stages on eight lanes, for AVX2 processors (compiled with -mavx2).
//
// Each stage is its four-lane form run on twice the lanes: the left and right comb of a
// pair side by side, two consecutive samples of a diffuser, or eight consecutive samples
// of an early-reflection tap. Every lane gets exactly the single-precision operations of
// the four-lane code, in the same order.
//
// Only data members of the shared structures are touched here, never one of their inline
// functions: an AVX copy of one could otherwise be linked into the SSE2 code.
#include "DampedComb.h"
#include "EarlyReflectionTaps.h"
#include "ModulatedComb.h"
#include "ReverbAllPass.h"

#include "dsp/Float8.h"

#include <cstdint>

namespace quelm
{

namespace
{
    inline int smaller (int a, int b) noexcept { return a < b ? a : b; }

    inline Float8 halves (__m128 low, __m128 high) noexcept { return Float8::fromHalves (low, high); }

    /** Lanes at or above period lose one period (Float4::wrapAbove). */
    inline Float8 wrapAbove (Float8 x, Float8 period) noexcept
    {
        return _mm256_sub_ps (x.v, _mm256_and_ps (_mm256_cmp_ps (x.v, period.v, _CMP_GE_OS), period.v));
    }

    /** The frame that starts byte bytes into frames. */
    inline const float* frameAt (const float* frames, uint32_t bytes) noexcept
    {
        return reinterpret_cast<const float*> (reinterpret_cast<const char*> (frames) + bytes);
    }

    /** Lane k of the frame bytes[k] bytes into frames (Float4::gatherPerLane). */
    inline __m128 gatherLanes (const float* frames, const uint32_t* bytes) noexcept
    {
        __m128 x = _mm_load_ss (frameAt (frames, bytes[0]));
        x = _mm_insert_ps (x, _mm_load_ss (frameAt (frames, bytes[1]) + 1), 0x10);
        x = _mm_insert_ps (x, _mm_load_ss (frameAt (frames, bytes[2]) + 2), 0x20);
        return _mm_insert_ps (x, _mm_load_ss (frameAt (frames, bytes[3]) + 3), 0x30);
    }

    /** The read and write positions of a line as integers, walked in runs without a wrap
        (RingWalk, for this translation unit). */
    struct Walk
    {
        alignas (16) int32_t read[4];
        int write = 0;
        int size = 0;
        const float* frames = nullptr;

        explicit Walk (const SimdDelayLine& line) noexcept
            : write (line.writeIndex), size (line.size), frames (reinterpret_cast<const float*> (line.ring))
        {
            _mm_store_si128 (reinterpret_cast<__m128i*> (read), _mm_cvttps_epi32 (line.readPosition.v));
        }

        int runLength (int limit) const noexcept
        {
            int run = smaller (limit, size - write);
            for (int k = 0; k < 4; ++k)
                run = smaller (run, size - read[k]);
            return run;
        }

        /** Lane k of the frame the current run reads first. */
        const float* lane (int k) const noexcept { return frames + 4 * (intptr_t) read[k] + k; }

        /** The first frame the current run reads in lane k. */
        const float* frame (int k) const noexcept { return frames + 4 * (intptr_t) read[k]; }

        float* writeFrames (SimdDelayLine& line) const noexcept { return reinterpret_cast<float*> (line.ring) + 4 * (intptr_t) write; }

        void advance (int run) noexcept
        {
            for (int k = 0; k < 4; ++k)
                if ((read[k] += run) == size)
                    read[k] = 0;

            if ((write += run) == size)
                write = 0;
        }

        void store (SimdDelayLine& line) const noexcept
        {
            line.readPosition.v = _mm_cvtepi32_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (read)));
            line.writeIndex = write;
        }
    };

    /** Lane k of the frame at p[k] + offset, for lanes 0-3 of one line. */
    struct LanePointers
    {
        const float* p[4];

        explicit LanePointers (const Walk& walk) noexcept : p { walk.lane (0), walk.lane (1), walk.lane (2), walk.lane (3) } {}

        __m128 at (intptr_t offset) const noexcept
        {
            __m128 x = _mm_load_ss (p[0] + offset);
            x = _mm_insert_ps (x, _mm_load_ss (p[1] + offset), 0x10);
            x = _mm_insert_ps (x, _mm_load_ss (p[2] + offset), 0x20);
            return _mm_insert_ps (x, _mm_load_ss (p[3] + offset), 0x30);
        }
    };

    /** Lane k of the frame at frame_k in the low half and of the frame after it in the high
        half: each lane's two consecutive frames come in one load, the blends keep lane k. */
    inline __m256 twoFrameLanes (const float* frame0, const float* frame1, const float* frame2, const float* frame3) noexcept
    {
        const __m256 lanes01 = _mm256_blend_ps (_mm256_loadu_ps (frame0), _mm256_loadu_ps (frame1), 0x22);
        const __m256 lanes23 = _mm256_blend_ps (_mm256_loadu_ps (frame2), _mm256_loadu_ps (frame3), 0x88);
        return _mm256_blend_ps (lanes01, lanes23, 0xcc);
    }

    /** The first frames of a run's reads, lanes 0-3 of one line. */
    struct FramePointers
    {
        const float* p[4];

        explicit FramePointers (const Walk& walk) noexcept : p { walk.frame (0), walk.frame (1), walk.frame (2), walk.frame (3) } {}

        /** Lane k of frames read[k] + j and read[k] + j + 1, for offset = 4 j. */
        __m256 two (intptr_t offset) const noexcept { return twoFrameLanes (p[0] + offset, p[1] + offset, p[2] + offset, p[3] + offset); }
    };

    /** Lane k of the frames at left.p[k] + offset and right.p[k] + offset: [left | right]. */
    inline __m256 frameLanes (const FramePointers& left, const FramePointers& right, intptr_t offset) noexcept
    {
        auto both = [&] (int k)
        {
            return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_load_ps (left.p[k] + offset)), _mm_load_ps (right.p[k] + offset), 1);
        };
        return _mm256_blend_ps (_mm256_blend_ps (both (0), both (1), 0x22), _mm256_blend_ps (both (2), both (3), 0x88), 0xcc);
    }

    /** True when some lane of the line reads one frame behind its write: the frame a sample
        writes is then the next sample's read, so samples cannot go two at a time. */
    inline bool readsPreviousWrite (const Walk& walk) noexcept
    {
        for (int k = 0; k < 4; ++k)
        {
            const int behind = walk.write - walk.read[k];
            if (behind == 1 || behind + walk.size == 1)
                return true;
        }
        return false;
    }

    /** [a.low | b.low] at low and [a.high | b.high] at high: two consecutive frames of each line. */
    inline void storeTwoFrames (float* low, float* high, Float8 a, Float8 b) noexcept
    {
        _mm256_storeu_ps (low, _mm256_permute2f128_ps (a.v, b.v, 0x20));
        _mm256_storeu_ps (high, _mm256_permute2f128_ps (a.v, b.v, 0x31));
    }

    /** One left and one right comb on eight lanes: DampedComb::accumulate for both. */
    template <bool firstComb>
    void combPair (DampedComb& left, DampedComb& right, const float (*in)[8], float (*sum)[8],
                   Float8 weight, int numSamples) noexcept
    {
        SimdDelayLine& lineL = left.line;
        SimdDelayLine& lineR = right.line;
        Walk walkL (lineL), walkR (lineR);
        const bool twoAtATime = ! readsPreviousWrite (walkL) && ! readsPreviousWrite (walkR);

        const Float8 fraction = halves (lineL.fraction.v, lineR.fraction.v);
        const Float8 oneMinusFraction = halves (lineL.oneMinusFraction.v, lineR.oneMinusFraction.v);
        const Float8 g = halves (left.feedbackGain.v, right.feedbackGain.v);
        const Float8 a = halves (left.dampingCoefficient.v, right.dampingCoefficient.v);
        const Float8 gain = halves (left.dampingGain.v, right.dampingGain.v);
        Float8 previous = halves (lineL.previousRead.v, lineR.previousRead.v);
        Float8 y = halves (left.dampingState.v, right.dampingState.v);

        auto addToSum = [weight] (float* s, Float8 value)
        {
            const Float8 before = firstComb ? Float8() : Float8::load (s);
            (before + weight * value).store (s);
        };

        for (int done = 0; done < numSamples;)
        {
            const int run = walkR.runLength (walkL.runLength (numSamples - done));
            float* outL = walkL.writeFrames (lineL);
            float* outR = walkR.writeFrames (lineR);
            const float (*runIn)[8] = in + done;
            float (*runSum)[8] = sum + done;
            int j = 0;

            if (twoAtATime)
            {
                const FramePointers framesL (walkL), framesR (walkR);

                for (; j + 2 <= run; j += 2)
                {
                    // Both samples' reads come first: neither is the frame the first one writes.
                    const intptr_t o = 4 * (intptr_t) j;
                    const __m256 readL = framesL.two (o), readR = framesR.two (o);
                    const Float8 c0 = _mm256_permute2f128_ps (readL, readR, 0x20);
                    const Float8 c1 = _mm256_permute2f128_ps (readL, readR, 0x31);

                    const Float8 t0 = fraction * previous + oneMinusFraction * c0;
                    const Float8 y0 = gain * t0 - a * y;
                    const Float8 t1 = fraction * c0 + oneMinusFraction * c1;
                    previous = c1;
                    y = gain * t1 - a * y0;

                    storeTwoFrames (outL + o, outR + o, g * (Float8::load (runIn[j]) + y0), g * (Float8::load (runIn[j + 1]) + y));
                    addToSum (runSum[j], y0);
                    addToSum (runSum[j + 1], y);
                }
            }

            const FramePointers readL (walkL), readR (walkR);

            for (; j < run; ++j)
            {
                const intptr_t o = 4 * (intptr_t) j;
                const Float8 c = frameLanes (readL, readR, o);
                const Float8 t = fraction * previous + oneMinusFraction * c;
                previous = c;
                y = gain * t - a * y;
                const Float8 out = g * (Float8::load (runIn[j]) + y);
                _mm_store_ps (outL + o, out.low());
                _mm_store_ps (outR + o, out.high());
                addToSum (runSum[j], y);
            }

            walkL.advance (run);
            walkR.advance (run);
            done += run;
        }

        walkL.store (lineL);
        walkR.store (lineR);
        lineL.previousRead.v = previous.low();
        lineR.previousRead.v = previous.high();
        left.dampingState.v = y.low();
        right.dampingState.v = y.high();
    }
}

//==============================================================================
void DampedComb::accumulateStereoAvx (DampedComb* left, DampedComb* right, int numCombs,
                                      const float (*in)[8], float (*sum)[8],
                                      Float4 weight, int numSamples) noexcept
{
    const Float8 w = Float8::twice (weight.v);

    for (int c = 0; c < numCombs; ++c)
    {
        if (c == 0)
            combPair<true> (left[c], right[c], in, sum, w, numSamples);
        else
            combPair<false> (left[c], right[c], in, sum, w, numSamples);
    }
}

//==============================================================================
void ModulatedComb::accumulateStereoAvx (ModulatedComb& right, const float (*in)[8], float (*sum)[8],
                                         Float4 weight, int numSamples) noexcept
{
    // As accumulate: the sweep and the swept taps first, then the loop with only the loads left.
    constexpr int chunk = 256;
    alignas (32) uint32_t position[chunk][8], older[chunk][8];   // byte offsets of frames
    alignas (32) float sweptFraction[chunk][8];
    alignas (32) uint32_t entry[8], nextEntry[8];
    bool olderWraps[chunk];

    SimdDelayLine& lineL = comb.line;
    SimdDelayLine& lineR = right.comb.line;
    const float* tableL = reinterpret_cast<const float*> (lfo.table);
    const float* tableR = reinterpret_cast<const float*> (right.lfo.table);
    const float* ringL = reinterpret_cast<const float*> (lineL.ring);
    const float* ringR = reinterpret_cast<const float*> (lineR.ring);

    const Float8 one (1.0f);
    const Float8 sizeF = halves (lineL.sizeF.v, lineR.sizeF.v);
    const Float8 tableSize = halves (lfo.size.v, right.lfo.size.v);
    const Float8 increment = halves (lfo.increment.v, right.lfo.increment.v);
    const Float8 depth = halves (modulationDepth.v, right.modulationDepth.v);
    const Float8 depthScale = halves (depthGain.v, right.depthGain.v);
    const Float8 w = Float8::twice (weight.v);
    Float8 phase = halves (lfo.phase.v, right.lfo.phase.v);
    const __m256i size = _mm256_cvttps_epi32 (sizeF.v);
    const __m256i lastIndex = _mm256_sub_epi32 (size, _mm256_set1_epi32 (1));
    const __m256i lastTableIndex = _mm256_sub_epi32 (_mm256_cvttps_epi32 (tableSize.v), _mm256_set1_epi32 (2));

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int count = smaller (chunk, numSamples - start);

        // Read positions and taps are whole numbers of frames: integer lanes give exactly
        // the float arithmetic of tapAt and the line's advance.
        __m256i readIndex = _mm256_cvttps_epi32 (halves (lineL.readPosition.v, lineR.readPosition.v).v);

        for (int i = 0; i < count; ++i)
        {
            // SineTableLfo::tick on both LFOs: entries index and index + 1, the latter
            // wrapped to entry 0 after the last one.
            const __m256i whole = _mm256_max_epi32 (_mm256_cvttps_epi32 (phase.v), _mm256_setzero_si256());   // 0 where <= 0
            const Float8 index = _mm256_cvtepi32_ps (whole);
            const Float8 frac = phase - index;
            const __m256i wraps = _mm256_cmpgt_epi32 (whole, lastTableIndex);
            _mm256_store_si256 (reinterpret_cast<__m256i*> (entry), _mm256_slli_epi32 (whole, 4));
            Float8 a, b;

            if (_mm256_testz_si256 (wraps, wraps))
            {
                const __m256 left = twoFrameLanes (frameAt (tableL, entry[0]), frameAt (tableL, entry[1]),
                                                   frameAt (tableL, entry[2]), frameAt (tableL, entry[3]));
                const __m256 right = twoFrameLanes (frameAt (tableR, entry[4]), frameAt (tableR, entry[5]),
                                                    frameAt (tableR, entry[6]), frameAt (tableR, entry[7]));
                a = _mm256_permute2f128_ps (left, right, 0x20);
                b = _mm256_permute2f128_ps (left, right, 0x31);
            }
            else
            {
                const __m256i next = _mm256_andnot_si256 (wraps, _mm256_add_epi32 (whole, _mm256_set1_epi32 (1)));
                _mm256_store_si256 (reinterpret_cast<__m256i*> (nextEntry), _mm256_slli_epi32 (next, 4));
                a = halves (gatherLanes (tableL, entry), gatherLanes (tableR, entry + 4));
                b = halves (gatherLanes (tableL, nextEntry), gatherLanes (tableR, nextEntry + 4));
            }

            const Float8 value = (one - frac) * a + frac * b;
            phase = wrapAbove (phase + increment, tableSize);

            // The sweep and its taps (tapAt): k = trunc (m) frames before the read position.
            const Float8 m = (depth * value) * depthScale;
            const __m256i k = _mm256_cvttps_epi32 (m.v);
            (m - Float8 (_mm256_cvtepi32_ps (k))).store (sweptFraction[i]);

            __m256i at = _mm256_sub_epi32 (readIndex, k);
            at = _mm256_add_epi32 (at, _mm256_and_si256 (_mm256_cmpgt_epi32 (_mm256_setzero_si256(), at), size));
            at = _mm256_sub_epi32 (at, _mm256_and_si256 (_mm256_cmpgt_epi32 (at, lastIndex), size));
            __m256i before = _mm256_sub_epi32 (at, _mm256_set1_epi32 (1));
            const __m256i beforeWraps = _mm256_cmpgt_epi32 (_mm256_setzero_si256(), before);
            before = _mm256_add_epi32 (before, _mm256_and_si256 (beforeWraps, size));

            _mm256_store_si256 (reinterpret_cast<__m256i*> (position[i]), _mm256_slli_epi32 (at, 4));
            _mm256_store_si256 (reinterpret_cast<__m256i*> (older[i]), _mm256_slli_epi32 (before, 4));
            olderWraps[i] = ! _mm256_testz_si256 (beforeWraps, beforeWraps);

            readIndex = _mm256_add_epi32 (readIndex, _mm256_set1_epi32 (1));
            readIndex = _mm256_andnot_si256 (_mm256_cmpeq_epi32 (readIndex, size), readIndex);
        }

        Walk walkL (lineL), walkR (lineR);
        const Float8 loopFraction = halves (lineL.fraction.v, lineR.fraction.v);
        const Float8 loopOneMinusFraction = halves (lineL.oneMinusFraction.v, lineR.oneMinusFraction.v);
        const Float8 g = halves (comb.feedbackGain.v, right.comb.feedbackGain.v);
        const Float8 a = halves (comb.dampingCoefficient.v, right.comb.dampingCoefficient.v);
        const Float8 gain = halves (comb.dampingGain.v, right.comb.dampingGain.v);
        Float8 previous = halves (lineL.previousRead.v, lineR.previousRead.v);
        Float8 y = halves (comb.dampingState.v, right.comb.dampingState.v);

        for (int done = 0; done < count;)
        {
            const int run = walkR.runLength (walkL.runLength (count - done));
            const FramePointers readL (walkL), readR (walkR);
            float* outL = walkL.writeFrames (lineL);
            float* outR = walkR.writeFrames (lineR);

            for (int j = 0; j < run; ++j)
            {
                const int i = done + j;
                const intptr_t o = 4 * (intptr_t) j;
                const Float8 c = frameLanes (readL, readR, o);
                const Float8 t = loopFraction * previous + loopOneMinusFraction * c;
                previous = c;
                y = gain * t - a * y;

                // The swept output is read before this sample's write: the frame older and
                // the one after it (the tap itself) in one load per lane, unless older wrapped.
                const uint32_t* q = older[i];
                Float8 atFrame, before;

                if (! olderWraps[i])
                {
                    const __m256 left = twoFrameLanes (frameAt (ringL, q[0]), frameAt (ringL, q[1]), frameAt (ringL, q[2]), frameAt (ringL, q[3]));
                    const __m256 right = twoFrameLanes (frameAt (ringR, q[4]), frameAt (ringR, q[5]), frameAt (ringR, q[6]), frameAt (ringR, q[7]));
                    before = _mm256_permute2f128_ps (left, right, 0x20);
                    atFrame = _mm256_permute2f128_ps (left, right, 0x31);
                }
                else
                {
                    atFrame = halves (gatherLanes (ringL, position[i]), gatherLanes (ringR, position[i] + 4));
                    before = halves (gatherLanes (ringL, q), gatherLanes (ringR, q + 4));
                }

                const Float8 f = Float8::load (sweptFraction[i]);
                const Float8 modulated = (one - f) * atFrame + f * before;

                const Float8 out = g * y + Float8::load (in[start + i]);
                _mm_store_ps (outL + o, out.low());
                _mm_store_ps (outR + o, out.high());
                (Float8::load (sum[start + i]) + w * modulated).store (sum[start + i]);
            }

            walkL.advance (run);
            walkR.advance (run);
            done += run;
        }

        walkL.store (lineL);
        walkR.store (lineR);
        lineL.previousRead.v = previous.low();
        lineR.previousRead.v = previous.high();
        comb.dampingState.v = y.low();
        right.comb.dampingState.v = y.high();
    }

    lfo.phase.v = phase.low();
    right.lfo.phase.v = phase.high();
}

//==============================================================================
void ReverbAllPass::processLanesAvx (Float4* io, int numSamples) noexcept
{
    Walk walk (line);

    if (readsPreviousWrite (walk))
    {
        processLanes (io, numSamples);
        return;
    }

    const __m128 fraction = line.fraction.v, oneMinusFraction = line.oneMinusFraction.v, c = line.feedback.v;
    const __m128 readsOwnInput = _mm_cmple_ps (line.delay.v, _mm_setzero_ps());
    const Float8 fraction2 = Float8::twice (fraction), oneMinusFraction2 = Float8::twice (oneMinusFraction);
    const Float8 c2 = Float8::twice (c);
    const __m256 readsOwnInput2 = Float8::twice (readsOwnInput).v;
    __m128 previous = line.previousRead.v, out = lastOutput.v;
    float* samples = reinterpret_cast<float*> (io);

    for (int done = 0; done < numSamples;)
    {
        const int run = walk.runLength (numSamples - done);
        const FramePointers frames (walk);
        float* ring = walk.writeFrames (line);
        float* x = samples + 4 * (intptr_t) done;
        int j = 0;

        for (; j + 2 <= run; j += 2)
        {
            // Samples j and j + 1 side by side; neither reads the frame j writes.
            const intptr_t o = 4 * (intptr_t) j;
            const Float8 current = frames.two (o);
            const Float8 partners = halves (previous, current.low());
            const Float8 read = fraction2 * partners + oneMinusFraction2 * current;
            previous = current.high();

            const Float8 in = _mm256_loadu_ps (x + o);
            const Float8 t = _mm256_or_ps (_mm256_and_ps (readsOwnInput2, in.v), _mm256_andnot_ps (readsOwnInput2, read.v));
            const Float8 wr = c2 * t + in;
            _mm256_storeu_ps (ring + o, wr.v);
            const Float8 y = t - c2 * wr;
            _mm256_storeu_ps (x + o, y.v);
            out = y.high();
        }

        if (j < run)
        {
            const intptr_t o = 4 * (intptr_t) j;
            const __m128 frame = LanePointers (walk).at (o);
            const __m128 read = _mm_add_ps (_mm_mul_ps (fraction, previous), _mm_mul_ps (oneMinusFraction, frame));
            previous = frame;

            const __m128 in = _mm_load_ps (x + o);
            const __m128 t = _mm_or_ps (_mm_and_ps (readsOwnInput, in), _mm_andnot_ps (readsOwnInput, read));
            const __m128 wr = _mm_add_ps (_mm_mul_ps (c, t), in);
            _mm_store_ps (ring + o, wr);
            out = _mm_sub_ps (t, _mm_mul_ps (c, wr));
            _mm_store_ps (x + o, out);
        }

        walk.advance (run);
        done += run;
    }

    walk.store (line);
    line.previousRead.v = previous;
    lastOutput.v = out;
}

//==============================================================================
int EarlyReflectionTaps::runEightAvx (const float* now, float* out, int count) const noexcept
{
    alignas (16) float gain[maxTapVectors][4], fraction[maxTapVectors][4], oneMinusFraction[maxTapVectors][4];
    const float* tapStart[maxTapVectors][4];   // each tap's current sample for the first output

    for (int t = 0; t < tapCount; ++t)
    {
        _mm_store_ps (gain[t], tapGains[t].v);
        _mm_store_ps (fraction[t], tapFraction[t].v);
        _mm_store_ps (oneMinusFraction[t], tapOneMinusFraction[t].v);

        for (int k = 0; k < 4; ++k)
            tapStart[t][k] = now - tapWhole[t][k];
    }

    // Sixteen, then eight consecutive samples per step, lane k of the taps accumulating in sums[k].
    int i = 0;

    for (; i + 16 <= count; i += 16)
    {
        Float8 sums[4], laterSums[4];

        for (int t = 0; t < tapCount; ++t)
            for (int k = 0; k < 4; ++k)
            {
                const float* current = tapStart[t][k] + i;
                const Float8 f (fraction[t][k]), g (oneMinusFraction[t][k]), weight (gain[t][k]);
                sums[k] = sums[k] + weight * (f * Float8 (_mm256_loadu_ps (current - 1)) + g * Float8 (_mm256_loadu_ps (current)));
                laterSums[k] = laterSums[k] + weight * (f * Float8 (_mm256_loadu_ps (current + 7)) + g * Float8 (_mm256_loadu_ps (current + 8)));
            }

        _mm256_storeu_ps (out + i, ((sums[0] + sums[1]) + (sums[2] + sums[3])).v);
        _mm256_storeu_ps (out + i + 8, ((laterSums[0] + laterSums[1]) + (laterSums[2] + laterSums[3])).v);
    }

    for (; i + 8 <= count; i += 8)
    {
        Float8 sums[4];

        for (int t = 0; t < tapCount; ++t)
            for (int k = 0; k < 4; ++k)
            {
                const float* current = tapStart[t][k] + i;
                const Float8 read = Float8 (fraction[t][k]) * Float8 (_mm256_loadu_ps (current - 1))
                                  + Float8 (oneMinusFraction[t][k]) * Float8 (_mm256_loadu_ps (current));
                sums[k] = sums[k] + Float8 (gain[t][k]) * read;
            }

        _mm256_storeu_ps (out + i, ((sums[0] + sums[1]) + (sums[2] + sums[3])).v);
    }

    return i;
}

} // namespace quelm
