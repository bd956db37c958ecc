// The amplifier engine's per-sample work on eight lanes (compiled with -mavx).
//
// A chunk runs in passes over all its samples: the first splitters, the second splitters,
// the table lookups, then the low-pass filters with the mix. Short passes let the
// processor overlap consecutive samples (each pass's recursions only wait for their own
// previous sample), and the lookups of a pass have nothing to wait for at all.
//
// The arithmetic is that of the engine's four-lane code, operation for operation:
// PackedCrossover::splitStereo and splitMono, splitSharingSections, lookupBandTables,
// SimdBiquad::process and AmpEngine::shapeRow.
#include "AmpKernel.h"

#include "dsp/Float8.h"

#include <cstddef>
#include <cstdint>

namespace quelm
{

namespace
{
    using Section8 = AmpSection8;

    constexpr std::size_t tableLength = 65536;

    inline Float8 load8 (const AmpLanes8& x) noexcept { return Float8::load (x.f); }
    inline void store8 (AmpLanes8& x, Float8 v) noexcept { v.store (x.f); }

    /** Lanes 0-3 of an eight-lane value. */
    inline __m128 load4 (const AmpLanes8& x) noexcept { return _mm_load_ps (x.f); }
    inline void store4 (AmpLanes8& x, __m128 v) noexcept { _mm_store_ps (x.f, v); }

    inline Float8 mul (Float8 a, Float8 b) noexcept { return a * b; }
    inline Float8 add (Float8 a, Float8 b) noexcept { return a + b; }
    inline __m128 mul (__m128 a, __m128 b) noexcept { return _mm_mul_ps (a, b); }
    inline __m128 add (__m128 a, __m128 b) noexcept { return _mm_add_ps (a, b); }

    inline Float8 loadAs (const AmpLanes8& x, Float8) noexcept { return load8 (x); }
    inline __m128 loadAs (const AmpLanes8& x, __m128) noexcept { return load4 (x); }
    inline void storeFrom (AmpLanes8& x, Float8 v) noexcept { store8 (x, v); }
    inline void storeFrom (AmpLanes8& x, __m128 v) noexcept { store4 (x, v); }

    //==========================================================================
    /** CrossoverSection::process on eight lanes, or on lanes 0-3 (Vec = __m128). */
    template <typename Vec>
    inline Vec step (Section8& s, Vec x) noexcept
    {
        const Vec w1 = loadAs (s.w1, x), w2 = loadAs (s.w2, x);
        const Vec w = add (add (mul (loadAs (s.feedback1, x), w1), mul (loadAs (s.feedback2, x), w2)), x);
        const Vec y = mul (add (add (mul (loadAs (s.middleTap, x), w1), w), w2), loadAs (s.sectionGain, x));
        storeFrom (s.w2, w1);
        storeFrom (s.w1, w);
        return y;
    }

    //==========================================================================
    // The first splitters, lane-packed (PackedCrossover::splitStereo and splitMono), with
    // the sections that run side by side there as one eight-lane section (ampSplitAPlaces).

    inline void splitAStereo (Section8* p, float left, float right, __m128& bandsLeft, __m128& bandsRight) noexcept
    {
        const __m128 lr = _mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right));
        const __m128 x = _mm_movelh_ps (lr, lr);

        const __m128 s1 = step (p[1], step (p[0], x));
        const Float8 level2 = step (p[3], step (p[2], Float8::fromHalves (_mm_movelh_ps (s1, s1), _mm_movehl_ps (s1, s1))));
        const __m128 a1 = level2.low(), s2 = level2.high();
        const __m128 ap1 = _mm_add_ps (a1, _mm_movehl_ps (a1, a1));
        const Float8 level3 = step (p[5], step (p[4], Float8::fromHalves (_mm_movelh_ps (ap1, ap1), _mm_movelh_ps (s2, s2))));
        const __m128 a2 = level3.low(), a5 = level3.high();
        const __m128 s3 = step (p[7], step (p[6], _mm_movehl_ps (s2, s2)));

        const __m128 band0 = _mm_add_ps (a2, _mm_movehl_ps (a2, a2));
        const __m128 band1 = _mm_add_ps (a5, _mm_movehl_ps (a5, a5));
        const __m128 b01 = _mm_unpacklo_ps (band0, band1);
        const __m128 b23 = _mm_shuffle_ps (s3, s3, _MM_SHUFFLE (3, 1, 2, 0));
        bandsLeft = _mm_movelh_ps (b01, b23);
        bandsRight = _mm_movehl_ps (b23, b01);
    }

    inline __m128 splitAMono (Section8* p, float input) noexcept
    {
        const __m128 x = _mm_set1_ps (input);

        const __m128 s1 = step (p[1], step (p[0], x));
        const __m128 s2 = step (p[3], step (p[2], _mm_unpacklo_ps (s1, s1)));
        const __m128 ap1 = _mm_add_ps (s2, _mm_shuffle_ps (s2, s2, _MM_SHUFFLE (1, 1, 1, 1)));
        const __m128 in4 = _mm_shuffle_ps (ap1, s2, _MM_SHUFFLE (2, 2, 0, 0));
        const Float8 last = step (p[5], step (p[4], Float8::fromHalves (in4, _mm_shuffle_ps (s2, s2, _MM_SHUFFLE (3, 3, 3, 3)))));
        const __m128 a = last.low(), s3 = last.high();

        const __m128 sums = _mm_add_ps (a, _mm_shuffle_ps (a, a, _MM_SHUFFLE (3, 3, 1, 1)));
        return _mm_movelh_ps (_mm_shuffle_ps (sums, sums, _MM_SHUFFLE (2, 2, 2, 0)), s3);
    }

    //==========================================================================
    // The second splitter with shared recursions (splitSharingSections): eight lanes in
    // stereo, lanes 0-3 of the same sections in mono.

    /** Low-pass section a and high-pass section b on the same input: one recursion, two outputs. */
    template <typename Vec>
    inline void sectionPair (Section8& a, const Section8& b, Vec x, Vec& low, Vec& high) noexcept
    {
        const Vec w1 = loadAs (a.w1, x), w2 = loadAs (a.w2, x);
        const Vec w = add (add (mul (loadAs (a.feedback1, x), w1), mul (loadAs (a.feedback2, x), w2)), x);
        low = mul (add (add (mul (loadAs (a.middleTap, x), w1), w), w2), loadAs (a.sectionGain, x));
        high = mul (add (add (mul (loadAs (b.middleTap, x), w1), w), w2), loadAs (b.sectionGain, x));
        storeFrom (a.w2, w1);   // b's state is copied back from a's after the block
        storeFrom (a.w1, w);
    }

    template <typename Vec>
    inline Vec allPass (Section8 (&unit)[4], Vec x) noexcept
    {
        Vec low, high;
        sectionPair (unit[0], unit[2], x, low, high);
        const Vec h = step (unit[3], high);
        const Vec l = step (unit[1], low);
        return add (l, h);
    }

    template <typename Vec>
    inline void splitB (Section8 (*u)[4], Vec x, Vec& band0, Vec& band1, Vec& band2, Vec& band3) noexcept
    {
        Vec low0, high3;
        sectionPair (u[0][0], u[3][2], x, low0, high3);
        const Vec lowPass0 = step (u[0][1], low0);
        const Vec h1 = step (u[3][3], high3);

        Vec low4, high6;
        sectionPair (u[4][0], u[6][2], h1, low4, high6);
        const Vec lowPass4 = step (u[4][1], low4);
        const Vec h2 = step (u[6][3], high6);

        Vec low7, high8;
        sectionPair (u[7][0], u[8][2], h2, low7, high8);
        band2 = step (u[7][1], low7);
        band3 = step (u[8][3], high8);

        band1 = allPass (u[5], lowPass4);
        band0 = allPass (u[2], allPass (u[1], lowPass0));
    }

    //==========================================================================
    // Shaping: lookupBandTables. Lanes 0-3 read the columns of row RowLow's bands, lanes
    // 4-7 those of row RowHigh; lane L of row s is band 4L + s.

    template <int Row, int Lane>
    constexpr std::size_t column = (std::size_t) (4 * Lane + Row) * tableLength;

    template <int RowLow, int RowHigh>
    inline Float8 shape (const float* tables, Float8 x) noexcept
    {
        const Float8 a = Float8::min (Float8::abs (x), Float8 (1.0f));
        alignas (32) uint32_t i[8];   // 0..65534: unsigned spares the sign extensions
        _mm256_store_si256 (reinterpret_cast<__m256i*> (i), _mm256_cvttps_epi32 ((Float8 (65534.0f) * a).v));

        const __m256 entry = _mm256_setr_ps (tables[column<RowLow, 0> + i[0]], tables[column<RowLow, 1> + i[1]],
                                             tables[column<RowLow, 2> + i[2]], tables[column<RowLow, 3> + i[3]],
                                             tables[column<RowHigh, 0> + i[4]], tables[column<RowHigh, 1> + i[5]],
                                             tables[column<RowHigh, 2> + i[6]], tables[column<RowHigh, 3> + i[7]]);
        return Float8::bitXor (entry, Float8::signOfNegative (x));
    }

    inline Float8 biquad (AmpBiquad8& f, Float8 x) noexcept
    {
        const Float8 y = load8 (f.b0) * x + load8 (f.z1);
        store8 (f.z1, (load8 (f.b1) * x - load8 (f.a1) * y) + load8 (f.z2));
        store8 (f.z2, load8 (f.b2) * x - load8 (f.a2) * y);
        return y;
    }

    /** Both halves get the four gains of row s. */
    inline Float8 rowGains (const float* perSample, int s) noexcept
    {
        return _mm256_broadcast_ps (reinterpret_cast<const __m128*> (perSample + 4 * s));
    }

    //==========================================================================
    // The passes of a chunk. The first splitters' outputs wait in `shaped` until the
    // second splitters take them; the split bands wait in `bands`.

    void splitStereoPass (AmpKernelState& st, const float* left, const float* right, int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
        {
            __m128 yl, yr;
            splitAStereo (st.splitA, left[n], right[n], yl, yr);
            store8 (st.shaped[n][0], Float8::fromHalves (yl, yr));
        }

        for (int n = 0; n < numSamples; ++n)
        {
            Float8 r[4];
            splitB (st.splitB, load8 (st.shaped[n][0]), r[0], r[1], r[2], r[3]);
            for (int s = 0; s < 4; ++s)
                store8 (st.bands[n][s], r[s]);
        }
    }

    /** Vector s is row s of both channels: both halves take the row's gains. */
    void shapeStereoPass (AmpKernelState& st, int numSamples, const AmpChunkGains& g) noexcept
    {
        const float* const tables = st.bandTables;
        const float* pre = g.pre;
        const int stride = 16 * g.stride;
        for (int n = 0; n < numSamples; ++n, pre += stride)
        {
            store8 (st.shaped[n][0], shape<0, 0> (tables, rowGains (pre, 0) * load8 (st.bands[n][0])));
            store8 (st.shaped[n][1], shape<1, 1> (tables, rowGains (pre, 1) * load8 (st.bands[n][1])));
            store8 (st.shaped[n][2], shape<2, 2> (tables, rowGains (pre, 2) * load8 (st.bands[n][2])));
            store8 (st.shaped[n][3], shape<3, 3> (tables, rowGains (pre, 3) * load8 (st.bands[n][3])));
        }
    }

    void filterStereoPass (AmpKernelState& st, int numSamples, const AmpChunkGains& g, float* out) noexcept
    {
        const float* post = g.post;
        const int stride = g.stride;
        for (int n = 0; n < numSamples; ++n, post += 16 * stride)
        {
            const Float8 mix (g.mix[n * stride]), dry (g.dry[n * stride]);
            for (int s = 0; s < 4; ++s)
            {
                const Float8 w = load8 (st.shaped[n][s]);
                const Float8 f = biquad (st.lowPass[s][1], biquad (st.lowPass[s][0], w));
                _mm256_storeu_ps (out + 32 * n + 8 * s, (rowGains (post, s) * (mix * f + dry * w)).v);
            }
        }
    }

    /** In mono vector j carries rows 2j and 2j + 1 of the one channel. */
    void splitMonoPass (AmpKernelState& st, const float* input, int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
            store4 (st.shaped[n][0], splitAMono (st.splitA, input[n]));

        for (int n = 0; n < numSamples; ++n)
        {
            __m128 r[4];
            splitB (st.splitB, load4 (st.shaped[n][0]), r[0], r[1], r[2], r[3]);
            store8 (st.bands[n][0], Float8::fromHalves (r[0], r[1]));
            store8 (st.bands[n][1], Float8::fromHalves (r[2], r[3]));
        }
    }

    /** The gains of rows 2j and 2j + 1 lie side by side. */
    void shapeMonoPass (AmpKernelState& st, int numSamples, const AmpChunkGains& g) noexcept
    {
        const float* const tables = st.bandTables;
        const float* pre = g.pre;
        const int stride = 16 * g.stride;
        for (int n = 0; n < numSamples; ++n, pre += stride)
        {
            store8 (st.shaped[n][0], shape<0, 1> (tables, Float8 (_mm256_loadu_ps (pre)) * load8 (st.bands[n][0])));
            store8 (st.shaped[n][1], shape<2, 3> (tables, Float8 (_mm256_loadu_ps (pre + 8)) * load8 (st.bands[n][1])));
        }
    }

    void filterMonoPass (AmpKernelState& st, int numSamples, const AmpChunkGains& g, float* out) noexcept
    {
        const Float8 scale (0.707f);
        const float* post = g.post;
        const int stride = g.stride;
        for (int n = 0; n < numSamples; ++n, post += 16 * stride)
        {
            const Float8 mix (g.mix[n * stride]), dry (g.dry[n * stride]);
            for (int j = 0; j < 2; ++j)
            {
                const Float8 w = load8 (st.shaped[n][j]);
                const Float8 f = biquad (st.lowPass[j][1], biquad (st.lowPass[j][0], w));
                const Float8 o = scale * (Float8 (_mm256_loadu_ps (post + 8 * j)) * (mix * f + dry * w));
                // Both channel elements of a row carry it: row 2j to elements 4j and 4j + 1, row 2j + 1 to 4j + 2 and 4j + 3.
                _mm256_storeu_ps (out + 32 * n + 16 * j, _mm256_permute2f128_ps (o.v, o.v, 0x00));
                _mm256_storeu_ps (out + 32 * n + 16 * j + 8, _mm256_permute2f128_ps (o.v, o.v, 0x11));
            }
        }
    }
}

//==============================================================================
void runAmpStereoChunkAvx (AmpKernelState& st, const float* left, const float* right, int numSamples,
                           const AmpChunkGains& gains, float* out) noexcept
{
    splitStereoPass (st, left, right, numSamples);
    shapeStereoPass (st, numSamples, gains);
    filterStereoPass (st, numSamples, gains, out);
}

void runAmpMonoChunkAvx (AmpKernelState& st, const float* input, int numSamples, const AmpChunkGains& gains,
                         float* out) noexcept
{
    splitMonoPass (st, input, numSamples);
    shapeMonoPass (st, numSamples, gains);
    filterMonoPass (st, numSamples, gains, out);
}

} // namespace quelm
