/*
 * Unit tests for the amp engine. They check the shaper-table lookups against hand-built tables,
 * the packed and section-sharing crossovers against the splitters' own split, and the loading,
 * sharing and caching of shaper table sets, including rejected input. They also check the
 * tone-control band gains, the signal paths and the AVX kernel against the SSE2 path bit for bit.
 * Engine output is read as eight Float4 elements per sample, element 2s + c holding row s of
 * channel c, with band 4L + s in lane L. Engines are built by init, then field settings, then
 * prepare, then a table-set load.
 */
#include "AmpTestSupport.h"
#include "engine/amp/SharedSectionSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace quelm
{
namespace
{

using test::Bytes;

constexpr float pi = 3.14159265358979f;

/** Lane L of row s is band 4L + s. */
float bandOf (const Float4* rows, int band) { return rows[band % 4].lane (band / 4); }

// Returns n samples of amplitude · sin (2π f i / rate), with the phase computed in float; at 12000
// Hz and 48 kHz the period is 4 samples: 0, A, about 0, −A.
std::vector<float> sine (float frequency, float amplitude, int n, float rate = 48000.0f)
{
    std::vector<float> x ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = amplitude * std::sin (2.0f * pi * frequency * (float) i / rate);
    return x;
}

/** Sum of every lane of the four elements of channel c at sample n. */
float channelSum (const Float4* frames, int n, int c)
{
    // Adds the 16 band values of one channel: for n = 2 and c = 1 it reads elements 17, 19, 21 and
    // 23, one Float4 per row.
    float sum = 0.0f;
    for (int s = 0; s < 4; ++s)
        for (int lane = 0; lane < 4; ++lane)
            sum += frames[8 * n + 2 * s + c].lane (lane);
    return sum;
}

const Bytes& linearSet()
{
    // A function-local static, so the linear set is built once on first use and every test that
    // calls this shares the same bytes.
    static const Bytes set = test::makeLinearSet();
    return set;
}

//==============================================================================
struct LookupCase
{
    // x is fed to all four lanes, entry is the table index the lookup must read, and negative says
    // the value read must come back negated.
    float x;
    int entry;
    bool negative;
};

class PowerTableLookup : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P (PowerTableLookup, ReadsTheEntryWithTheInputsSign)
{
    // Entry i holds i + lane / 4 so every lane and index is distinguishable.
    static const auto table = []
    {
        // Built once by the static lambda; every value up to 65535.75 is exact in float, so the
        // checks below can use exact equality.
        auto t = makeAlignedArray<Float4> (powerTableSize);
        for (int i = 0; i < powerTableSize; ++i)
            t[i] = Float4 ((float) i, (float) i + 0.25f, (float) i + 0.5f, (float) i + 0.75f);
        return t;
    }();

    // The engine's band-major copy of four such tables, row s offset by 100000 s.
    static const auto bandMajor = []
    {
        static AlignedArray<Float4> rows[4];
        for (int s = 0; s < 4; ++s)
        {
            // Row s is the table shifted by 100000 s; even 365535.75 still fits float's 24-bit
            // mantissa, so each row stays exact.
            rows[s] = makeAlignedArray<Float4> (powerTableSize);
            for (int i = 0; i < powerTableSize; ++i)
                rows[s][i] = table[i] + Float4 (100000.0f * (float) s);
        }
        // Holds numBands × powerTableSize floats; storeBandMajor fills it from the four row
        // tables, and lookupBandTables reads row s back out of it.
        auto t = makeAlignedArray<float> ((std::size_t) AmpBandLayout::numBands * powerTableSize);
        const Float4* const four[4] = { rows[0].get(), rows[1].get(), rows[2].get(), rows[3].get() };
        storeBandMajor (four, t.get());
        return t;
    }();

    const auto c = GetParam();
    const Float4 y = lookupPowerTable (table.get(), Float4 (c.x));
    for (int lane = 0; lane < 4; ++lane)
    {
        // For x = 0.5 the expected lane 2 value is 32767.5; a negative case flips the sign of the
        // whole value.
        const float expected = (float) c.entry + 0.25f * (float) lane;
        EXPECT_EQ (y.lane (lane), c.negative ? -expected : expected) << "x = " << c.x << ", lane " << lane;

        for (int s = 0; s < 4; ++s)
        {
            // Row s adds 100000 s, e.g. x = −0.25 in row 3, lane 1 expects −(16383.25 + 300000).
            const float rowExpected = expected + 100000.0f * (float) s;
            EXPECT_EQ (lookupBandTables (bandMajor.get(), s, Float4 (c.x)).lane (lane), c.negative ? -rowExpected : rowExpected)
                << "band-major, x = " << c.x << ", row " << s << ", lane " << lane;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, PowerTableLookup,
                          ::testing::Values (LookupCase { 1.0f, 65534, false }, LookupCase { 7.5f, 65534, false },
                                             LookupCase { -1.0f, 65534, true }, LookupCase { -1e30f, 65534, true },
                                             LookupCase { 0.5f, 32767, false }, LookupCase { -0.25f, 16383, true },
                                             LookupCase { 0.0f, 0, false }, LookupCase { NAN, 65534, false }));

TEST (PowerTable, BuildsPowersOfTheIndex)
{
    // Each lane has its own exponent (1, 0.5, 2, 0.25), so entry i lane k is expected to be (i /
    // 65536) raised to that lane's exponent.
    const auto table = buildPowerTable (Float4 (1.0f, 0.5f, 2.0f, 0.25f));
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (table[0].lane (0), 0.0f);
    for (int i : { 1, 100, 32768, 65535 })
    {
        const double x = i / 65536.0;
        // Lanes 0 and 2 use tolerances that scale with x, because their values near i = 1 are tiny
        // and a fixed 1e-6 would accept almost anything there.
        EXPECT_NEAR (table[i].lane (0), x, 1e-6 * x + 1e-9);
        EXPECT_NEAR (table[i].lane (1), std::sqrt (x), 1e-6);
        EXPECT_NEAR (table[i].lane (2), x * x, 1e-6 * x);
        EXPECT_NEAR (table[i].lane (3), std::pow (x, 0.25), 1e-6);
    }
}

// Each block loads the units' splitA states into the packed crossover, splits its 500 samples and
// stores the states back. The reference units run the same samples on their own, so the packed
// copy must agree with them across every load and store.
TEST (PackedCrossover, SplitsExactlyAsTheChannelsSplitters)
{
    // Two channel units as the engine configures them, against the lane-packed copy,
    // across block boundaries where the states go back and forth.
    AmpEngine::ChannelUnit units[2], reference[2];
    for (auto* set : { units, reference })
        for (int c = 0; c < 2; ++c)
        {
            // All four units get the same rate and edges, so units and reference start out
            // identical.
            set[c].splitA.setSampleRate (Float4 (44100.0f));
            AmpEngine::configureSplitters (set[c], AmpBandLayout::edges());
        }

    PackedCrossover packed;
    // Coefficients are taken once; only the filter states move in and out per block.
    packed.takeCoefficients (units[0].splitA, units[1].splitA);

    const auto left = sine (97.0f, 0.6f, 3000), right = sine (2500.0f, 0.4f, 3000);
    for (int block = 0; block < 6; ++block)
    {
        // Every third block is mono and channel 1 is neither split nor compared there. Its stored
        // state must still match the reference's channel 1 when the next stereo block loads it.
        const bool stereo = block % 3 != 2;   // a mono block now and then
        packed.loadStates (units[0].splitA, units[1].splitA, stereo);
        for (int i = 500 * block; i < 500 * (block + 1); ++i)
        {
            Float4 expected[2];
            for (int c = 0; c < (stereo ? 2 : 1); ++c)
            {
                Float4 a[4];
                reference[c].splitA.split (Float4 (c == 0 ? left[(std::size_t) i] : right[(std::size_t) i]), a[0], a[1], a[2], a[3]);
                // The reference splits a broadcast scalar; lane 0 of each of its four bands is
                // gathered into one Float4, the form packed split returns per channel.
                expected[c] = simdGatherLane0 (a[0].v, a[1].v, a[2].v, a[3].v);
            }

            Float4 got[2];
            if (stereo)
                packed.splitStereo (left[(std::size_t) i], right[(std::size_t) i], got[0], got[1]);
            else
                got[0] = packed.splitMono (left[(std::size_t) i]);

            for (int c = 0; c < (stereo ? 2 : 1); ++c)
                for (int lane = 0; lane < 4; ++lane)
                    ASSERT_EQ (got[c].lane (lane), expected[c].lane (lane)) << "sample " << i << " channel " << c;
        }
        // Writing the states back is what lets the next block's loadStates continue from this
        // sample.
        packed.storeStates (units[0].splitA, units[1].splitA, stereo);
    }
}

// Runs two copies of one configured splitB on the same input, one through the splitter's split and
// one through splitSharingSections, and requires identical bands for every sample.
TEST (SharedSectionSplit, GivesTheSplittersOwnBands)
{
    // splitB's per-lane crossovers, split once through the toolkit and once sharing sections.
    AmpEngine::ChannelUnit unit;
    unit.splitB.setSampleRate (Float4 (48000.0f));
    AmpEngine::configureSplitters (unit, AmpBandLayout::edges());
    // The copy is taken after configuration, so both splitters start with the same coefficients
    // and the same state.
    BandSplitter reference = unit.splitB;

    const auto x = sine (1234.5f, 0.7f, 4000), y = sine (60.0f, 0.2f, 4000);
    for (int i = 0; i < 4000; ++i)
    {
        // Four different lane inputs (x, y, their sum and −x), so any lane that read another
        // lane's data would show.
        const Float4 in (x[(std::size_t) i], y[(std::size_t) i], x[(std::size_t) i] + y[(std::size_t) i], -x[(std::size_t) i]);
        Float4 a[4], b[4];
        reference.split (in, a[0], a[1], a[2], a[3]);
        splitSharingSections (unit.splitB, in, b[0], b[1], b[2], b[3]);
        for (int band = 0; band < 4; ++band)
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_EQ (b[band].lane (lane), a[band].lane (lane)) << "sample " << i << " band " << band;
    }
    // The splitter stays usable by the toolkit's own split.
    Float4 a[4], b[4];
    reference.split (Float4 (0.5f), a[0], a[1], a[2], a[3]);
    // After 4000 samples advanced by splitSharingSections, unit.splitB must continue exactly like
    // the reference, so the two routines keep their state in the same form.
    unit.splitB.split (Float4 (0.5f), b[0], b[1], b[2], b[3]);
    EXPECT_EQ (a[0].lane (2), b[0].lane (2));
}

//==============================================================================
// Table-set loading

class AmpModelLoading : public ::testing::Test
{
protected:
    // Entry i of table t, lane L: a distinct non-linear curve, so ramps are visible.
    static Float4 entry (int t, int i)
    {
        // x runs from 0 to just above 1 at entry 65535. Lanes 0, 1 and 3 shift by the table number
        // t, while lane 2 is the same in every table.
        const float x = (float) i / 65534.0f;
        return Float4 (std::sqrt (x) + (float) t, std::sqrt (x) * 2.0f + (float) t, x + 0.5f, 3.0f * x + (float) t);
    }

    static const Bytes& inflated()
    {
        static const Bytes set = [] {
            // One offset Float4 per table; the loading test expects them as setBandOffsetDb scaled
            // by 0.12.
            const Float4 offsets[4] = { Float4 (1, 2, 3, 4), Float4 (-5), Float4 (10, 0, 0, 0), Float4 (0.5f) };
            return test::makeInflatedSet (entry, offsets);
        }();
        return set;
    }

    static const Bytes& compressed()
    {
        // The packed form of the inflated set, made once and shared like the inflated bytes.
        static const Bytes packed = test::packSet (inflated());
        return packed;
    }

    void SetUp() override
    {
        // Each test gets a fresh engine, initialised and prepared before any load.
        engine = std::make_unique<AmpEngine>();
        engine->init();
        engine->prepare();
    }

    std::unique_ptr<AmpEngine> engine;
};

TEST_F (AmpModelLoading, RampsTheStartOfEveryTableAndLinearisesLaneZero)
{
    // Index 6 is stored as setIndex; the checks below expect low gain 4 and offsets of 0.12 times
    // those in inflated().
    ASSERT_TRUE (engine->loadModelFromCompressed (6, compressed().data(), compressed().size()));

    EXPECT_EQ (engine->setIndex, 6);
    EXPECT_EQ (engine->setLowGain, 4.0f);
    EXPECT_FLOAT_EQ (engine->setBandOffsetDb[0].lane (3), 0.12f * 4.0f);
    EXPECT_FLOAT_EQ (engine->setBandOffsetDb[1].lane (0), 0.12f * -5.0f);

    // Length of the lane 0 ramp for each of the four tables; lanes 1 to 3 always ramp over 150
    // entries.
    const int fade[4] = { 30000, 20000, 5000, 1000 };
    for (int t = 0; t < 4; ++t)
    {
        const auto table = [&] (int i) { return engine->shaperEntry (t, i); };
        const Float4 original150 = entry (t, 150);

        // Lanes 1-3: accumulated ramp to entry 150, untouched from there on.
        for (int lane = 1; lane < 4; ++lane)
        {
            // The expected value grows by repeated addition of step, not i · step, and the check
            // is exact, so the loader's ramp has to accumulate its step in the same float order.
            // For table 0 lane 1, entry 150 is 2·sqrt(150/65534) ≈ 0.0957, a step of about
            // 0.000638.
            const float step = original150.lane (lane) / 150.0f;
            float value = 0.0f;
            for (int i = 0; i < 150; ++i, value += step)
                ASSERT_EQ (table (i).lane (lane), value) << "table " << t << " lane " << lane << " entry " << i;
            for (int i : { 150, 151, 40000, 65535 })
                EXPECT_EQ (table (i).lane (lane), entry (t, i).lane (lane));
        }

        // Lane 0: linear up to the fade length, untouched from there on.
        const int n = fade[t];
        // For table 0 the ramp runs to n = 30000, where sqrt(30000/65534) ≈ 0.6766, a step of
        // about 2.26e-5 per entry.
        const float step = entry (t, n).lane (0) / (float) n;
        float value = 0.0f;
        for (int i = 0; i < n; ++i, value += step)
            ASSERT_EQ (table (i).lane (0), value) << "table " << t << " entry " << i;
        // Entry n itself keeps its original value; only entries 0 to n − 1 are replaced.
        EXPECT_EQ (table (n).lane (0), entry (t, n).lane (0));
        EXPECT_EQ (table (65534).lane (0), entry (t, 65534).lane (0));
    }
}

TEST_F (AmpModelLoading, APackedSetLoadsExactlyWhatItsInflatedBytesLoad)
{
    // Any bits at all (NaNs, infinities, denormals, signs that jump): the packing loses none.
    Bytes inflated (shaperTableSetBytes);
    // A 32-bit linear congruential generator fills the set with raw words. Every seventh word is a
    // fixed base plus the top four bits of the state (0 to 15), so those bit patterns recur
    // throughout the set.
    std::uint32_t state = 12345u;
    for (std::size_t i = 0; i < inflated.size(); i += 4)
    {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t word = (i / 4) % 7 == 0 ? 0x7fc00001u + (state >> 28) : state;
        std::memcpy (inflated.data() + i, &word, 4);
    }
    // memcmp compares the loaded results below, because a NaN would never compare equal with ==.
    const Bytes packed = test::packSet (inflated);

    auto fromPacked = std::make_unique<AmpEngine>();
    fromPacked->init();
    // fromPacked is initialised but not prepared, and it must still load exactly what the prepared
    // engine loads from the inflated bytes.
    ASSERT_TRUE (fromPacked->loadModelFromCompressed (7, packed.data(), packed.size()));
    ASSERT_TRUE (engine->loadModelFromInflated (7, inflated.data(), inflated.size()));

    const std::size_t tableBytes = (std::size_t) AmpBandLayout::numBands * powerTableSize * sizeof (float);
    EXPECT_EQ (std::memcmp (fromPacked->getBandTables(), engine->getBandTables(), tableBytes), 0);
    EXPECT_EQ (std::memcmp (fromPacked->setBandOffsetDb, engine->setBandOffsetDb, sizeof engine->setBandOffsetDb), 0);
}

TEST_F (AmpModelLoading, BadInputKeepsThePreviousTables)
{
    // Set 3 is the reference state; every rejected load below must leave its index, low gain,
    // band-1 offsets and tables untouched.
    ASSERT_TRUE (engine->loadModelFromCompressed (3, compressed().data(), compressed().size()));
    const std::size_t tableFloats = (std::size_t) AmpBandLayout::numBands * powerTableSize;
    const std::vector<float> before (engine->getBandTables(), engine->getBandTables() + tableFloats);
    const Float4 offsetBefore = engine->setBandOffsetDb[1];

    // A valid frame 16 bytes short of a set, a valid frame 16 bytes too long, two whole frames
    // back to back, a frame cut in half, and 1000 bytes that are no frame.
    const Bytes shortStream = test::zstdFrame (inflated().data(), inflated().size() - 16);
    Bytes longSet = inflated();
    longSet.resize (longSet.size() + 16, 0);
    const Bytes longStream = test::zstdFrame (longSet);
    Bytes twoFrames = compressed();
    twoFrames.insert (twoFrames.end(), compressed().begin(), compressed().end());
    Bytes corrupt = compressed();
    corrupt.resize (corrupt.size() / 2);
    const Bytes garbage (1000, 0x5a);

    struct Case
    {
        const char* what;
        int index;
        const Bytes* data;
    };
    const Case cases[] = {
        { "index -1", -1, &compressed() },   { "index 19", 19, &compressed() },
        { "short stream", 0, &shortStream }, { "long stream", 0, &longStream },
        { "cut stream", 0, &corrupt },       { "not a frame", 0, &garbage },
        { "two frames", 0, &twoFrames },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (engine->loadModelFromCompressed (c.index, c.data->data(), c.data->size())) << c.what;
        EXPECT_EQ (engine->setIndex, 3) << c.what;
        EXPECT_EQ (engine->setLowGain, 1.0f) << c.what;
        EXPECT_EQ (std::memcmp (engine->setBandOffsetDb + 1, &offsetBefore, sizeof (Float4)), 0) << c.what;
        EXPECT_EQ (std::memcmp (engine->getBandTables(), before.data(), tableFloats * sizeof (float)), 0)
            << c.what;
    }

    // Also rejected: a null pointer with size 0, inflated bytes one short, and out-of-range
    // indices for embedded sets.
    EXPECT_FALSE (engine->loadModelFromCompressed (0, nullptr, 0));
    EXPECT_FALSE (engine->loadModelFromInflated (0, inflated().data(), inflated().size() - 1));
    EXPECT_FALSE (engine->loadModel (-1));
    EXPECT_FALSE (engine->loadModel (19));
    EXPECT_EQ (engine->setIndex, 3);
}

TEST_F (AmpModelLoading, EveryEmbeddedTableSetLoads)
{
    // Names and gains are indexed like the embedded sets, so a failing index is reported by name.
    for (int index = 0; index < AmpEngine::numTableSets; ++index)
    {
        EXPECT_TRUE (engine->loadModel (index)) << shaperTableSetNames[index];
        EXPECT_EQ (engine->setIndex, index);
        EXPECT_EQ (engine->setLowGain, shaperTableSetGains[index]);
        // The loader leaves the first entries of every table on a ramp from 0.
        EXPECT_EQ (engine->shaperEntry (2, 0).lane (1), 0.0f);
    }
}

TEST (ShaperTableSets, EnginesShareASetAndTheLastOnesUsedOutliveTheirEngines)
{
    // Two engines loading the same index must end up pointing at one band-table array.
    AmpEngine a, b;
    a.init();
    b.init();
    ASSERT_TRUE (a.loadModel (5));
    ASSERT_TRUE (b.loadModel (5));
    EXPECT_EQ (a.getBandTables(), b.getBandTables());   // one copy for both

    // The weak pointer observes set 5 without keeping it alive, so expired() shows whether
    // anything else still holds it.
    std::weak_ptr<const ShaperTableSet> set5 = a.shaperTables;
    ASSERT_TRUE (a.loadModel (6));
    ASSERT_TRUE (b.loadModel (6));
    // Neither engine holds set 5 now, yet it is still alive; only the recent-set list can be
    // keeping it.
    EXPECT_FALSE (set5.expired());   // no engine holds it, it was used last but one

    // Once as many other sets have been used since, it goes; the next load makes it anew.
    for (int other = 7; other < 7 + recentShaperTableSets; ++other)
        ASSERT_TRUE (a.loadModel (other));
    EXPECT_TRUE (set5.expired());

    // Any set used again moves to the front: loads in between do not push it out.
    std::weak_ptr<const ShaperTableSet> set6 = b.shaperTables;
    // Set 6 is loaded again each round, and between reloads only one set of a's cycle and set 0
    // come in. It never falls far enough back to be dropped, although no engine holds it at the
    // end.
    for (int k = 0; k < 2 * recentShaperTableSets; ++k)
    {
        ASSERT_TRUE (b.loadModel (6));
        ASSERT_TRUE (a.loadModel (10 + k % (recentShaperTableSets - 1)));
        ASSERT_TRUE (b.loadModel (0));
    }
    EXPECT_FALSE (set6.expired());
}

TEST (ShaperTableSets, ASetMadeInTheMemoryOfOneThatWentHoldsNothingOfIt)
{
    // Two sets of different curves; the second is made where the first lay.
    const Float4 offsets[4] = { Float4 (1.0f), Float4 (2.0f), Float4 (3.0f), Float4 (4.0f) };
    // The first set's entries grow with i and t and it has offsets; the second has different
    // curves and no offsets. Any byte left over from the first would show in the comparison.
    const auto first = test::makeInflatedSet ([] (int t, int i) { return Float4 ((float) (i + t) * 1e-5f); }, offsets);
    const auto second = test::makeInflatedSet ([] (int t, int i) { return Float4 (std::sqrt ((float) i / 65534.0f) + (float) t); }, {});
    // A reference made while the first set has never existed, to compare the reused memory
    // against.
    const auto expected = makeShaperTableSet (second.data(), second.size());
    ASSERT_NE (expected, nullptr);

    for (const bool packed : { true, false })
    {
        auto gone = makeShaperTableSet (first.data(), first.size());
        ASSERT_NE (gone, nullptr);
        // The address is kept only to compare; the set is released on the next line, and the test
        // expects the next set to be placed at that address.
        const float* memory = gone->bandTables.get();
        gone.reset();

        const auto packedSecond = test::packSet (second);
        const auto set = packed ? loadPackedShaperTableSet (packedSecond.data(), packedSecond.size())
                                : makeShaperTableSet (second.data(), second.size());
        ASSERT_NE (set, nullptr);
        EXPECT_EQ (set->bandTables.get(), memory) << "the memory of the set that went is used again";
        // At the reused address, the tables and offsets must equal the reference byte for byte,
        // whether the set came from packed or inflated bytes.
        EXPECT_EQ (std::memcmp (set->bandTables.get(), expected->bandTables.get(),
                                (std::size_t) AmpBandLayout::numBands * powerTableSize * sizeof (float)), 0);
        EXPECT_EQ (std::memcmp (set->bandOffsets, expected->bandOffsets, sizeof expected->bandOffsets), 0);
    }
}

TEST_F (AmpModelLoading, InitWithoutALoadLeavesTheLowBandsSilent)
{
    // Linear tables and a low gain of 0 after init: bands 0 and 1 carry nothing.
    const auto x = sine (100.0f, 0.3f, 2000);
    const float* ch[] = { x.data() };
    const Float4* out = engine->process (ch, 1, 2000);
    for (int n = 0; n < 2000; ++n)
    {
        // Elements 8n and 8n + 2 are rows 0 and 1 of channel 0, and lane 0 of those rows holds
        // bands 0 and 1.
        ASSERT_EQ (out[8 * n].lane (0), 0.0f);
        ASSERT_EQ (out[8 * n + 2].lane (0), 0.0f);
    }
    // Element 8n + 4 is row 2, lane 0: band 2, which low gain does not touch.
    EXPECT_NE (out[8 * 1999 + 4].lane (0), 0.0f);   // band 2 is not silent
}

//==============================================================================
// Band gains

struct GainCase
{
    // Control settings in dB for one case, named by what.
    const char* what;
    float low, mid, high, presence;
};

class AmpBandGains : public ::testing::TestWithParam<GainCase>
{
};

TEST_P (AmpBandGains, ToneControlsTouchOnlyTheirBands)
{
    const auto c = GetParam();
    // Linear tables, so the gains can be read back without any curve in the way.
    auto engine = test::makeEngine (linearSet(), 1);   // set 1 brings a low gain of 0.7

    Float4 weights[4][4];
    AmpBandLayout::fillToneWeights (weights);

    const float silence[64] = {};
    const float* ch[] = { silence, silence };

    // Neutral controls: pre = dbToGain (S), post = dbToGain (-0.2 S), bands 0 and 1 × 0.7.
    engine->process (ch, 2, 64);
    float neutralPre[16], neutralPost[16];
    for (int b = 0; b < 16; ++b)
    {
        // The four tone weights of band b are added in the same grouping as makeUnityEngine uses;
        // neutral pre gain is dbToGain of this sum.
        const float sum = ((weights[0][b % 4].lane (b / 4) + weights[1][b % 4].lane (b / 4)) + weights[2][b % 4].lane (b / 4))
                        + weights[3][b % 4].lane (b / 4);
        neutralPre[b] = bandOf (engine->getBandPreGains(), b);
        neutralPost[b] = bandOf (engine->getBandPostGains(), b);
        EXPECT_FLOAT_EQ (neutralPre[b], dbToGain (sum)) << "band " << b;
        // Neutral post gain undoes a fifth of the pre gain in dB, and bands 0 and 1 also carry set
        // 1's low gain of 0.7.
        EXPECT_FLOAT_EQ (neutralPost[b], dbToGain (-0.2f * sum) * (b < 2 ? 0.7f : 1.0f)) << "band " << b;
    }

    engine->lowDb = c.low;
    engine->midDb = c.mid;
    engine->highDb = c.high;
    engine->presenceDb = c.presence;
    engine->process (ch, 2, 64);   // ends on the new values

    // Share of presence in each band's post gain: bands 7 to 11 only, so presence +10 lifts band 8
    // by 10 dB and band 7 by 3 dB.
    const float presenceShare[16] = { 0, 0, 0, 0, 0, 0, 0, 0.3f, 1.0f, 0.5f, 0.2f, 0.1f, 0, 0, 0, 0 };
    for (int b = 0; b < 16; ++b)
    {
        const float w[4] = { weights[0][b % 4].lane (b / 4), weights[1][b % 4].lane (b / 4),
                             weights[2][b % 4].lane (b / 4), weights[3][b % 4].lane (b / 4) };
        // LOW scales weight 0, MID the sum of weights 1 and 2, HIGH weight 3. In the all case a
        // band weighted only by LOW moves −6 dB.
        const float preDb = c.low * w[0] + c.mid * (w[1] + w[2]) + c.high * w[3];
        const float postDb = c.presence * presenceShare[b];

        const float pre = bandOf (engine->getBandPreGains(), b);
        const float post = bandOf (engine->getBandPostGains(), b);
        // Compared as a ratio to the neutral gain, so only the controls' share in dB is checked.
        EXPECT_NEAR (gainToDb (pre / neutralPre[b]), preDb, 1e-4) << c.what << ", band " << b;
        EXPECT_NEAR (gainToDb (post / neutralPost[b]), postDb, 1e-4) << c.what << ", band " << b;

        // Where a control has no share in a band, its gain must not move by even one bit.
        if (preDb == 0.0f)
        {
            EXPECT_EQ (pre, neutralPre[b]) << c.what << ": band " << b << " must not move";
        }
        if (postDb == 0.0f)
        {
            EXPECT_EQ (post, neutralPost[b]) << c.what << ": band " << b << " must not move";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Controls, AmpBandGains,
                          ::testing::Values (GainCase { "LOW +12", 12, 0, 0, 0 }, GainCase { "MID -9", 0, -9, 0, 0 },
                                             GainCase { "HIGH +6", 0, 0, 6, 0 },
                                             GainCase { "presence +10", 0, 0, 0, 10 },
                                             GainCase { "all", -6, 3, 9, -4 }));

TEST (AmpBandGainsLayout, LowReachesBandsZeroToThreeAndHighSevenToFifteen)
{
    Float4 weights[4][4];
    AmpBandLayout::fillToneWeights (weights);
    for (int b = 0; b < 16; ++b)
    {
        // weights[toneLow] is non-zero exactly in bands 0 to 3, weights[toneHigh] exactly in bands
        // 7 to 15.
        EXPECT_EQ (bandOf (weights[toneLow], b) != 0.0f, b <= 3) << "band " << b;
        EXPECT_EQ (bandOf (weights[toneHigh], b) != 0.0f, b >= 7) << "band " << b;
    }
}

//==============================================================================
// Signal paths

class AmpEngineOnEachPath : public ::testing::TestWithParam<AmpEngine::Path>
{
protected:
    void SetUp() override
    {
        // A throwaway engine probes the path; if selectPath refuses it, every test of that path is
        // skipped.
        if (! AmpEngine().selectPath (GetParam()))
            GTEST_SKIP() << "this processor lacks the path";
    }

    std::unique_ptr<AmpEngine> makeEngine (const Bytes& set) const
    {
        auto engine = test::makeEngine (set);
        // EXPECT instead of ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE (engine->selectPath (GetParam()));
        return engine;
    }
};

// The name generator labels the instances Sse2 and Avx.
INSTANTIATE_TEST_SUITE_P (Paths, AmpEngineOnEachPath, ::testing::Values (AmpEngine::Path::sse2, AmpEngine::Path::avx),
                          [] (const auto& info) { return info.param == AmpEngine::Path::sse2 ? "Sse2" : "Avx"; });

TEST_P (AmpEngineOnEachPath, MonoGivesScaledChannelZeroInBothElements)
{
    auto mono = makeEngine (linearSet());
    auto stereo = makeEngine (linearSet());

    std::vector<unsigned char> unitBefore (sizeof (AmpEngine::ChannelUnit));
    // Raw bytes of the mono engine's channel-1 state before processing; mono processing must leave
    // them unchanged.
    std::memcpy (unitBefore.data(), &mono->channelUnits[1], unitBefore.size());
    std::vector<unsigned char> lowPassBefore (sizeof (mono->lowPass[1]));
    std::memcpy (lowPassBefore.data(), mono->lowPass[1], lowPassBefore.size());

    const auto left = sine (440.0f, 0.4f, 3000);
    const auto right = sine (3000.0f, 0.2f, 3000);
    const float* monoIn[] = { left.data() };
    const float* stereoIn[] = { left.data(), right.data() };
    const Float4* m = mono->process (monoIn, 1, 3000);
    const Float4* s = stereo->process (stereoIn, 2, 3000);

    for (int n = 0; n < 3000; ++n)
        for (int row = 0; row < 4; ++row)
            for (int lane = 0; lane < 4; ++lane)
            {
                // Both engines see the same left input, so a mono element must equal exactly 0.707
                // times the stereo engine's channel-0 element, in both channel slots.
                const float expected = (Float4 (0.707f) * s[8 * n + 2 * row]).lane (lane);
                ASSERT_EQ (m[8 * n + 2 * row].lane (lane), expected) << "sample " << n << " row " << row;
                ASSERT_EQ (m[8 * n + 2 * row + 1].lane (lane), expected) << "sample " << n << " row " << row;
            }

    EXPECT_EQ (std::memcmp (unitBefore.data(), &mono->channelUnits[1], unitBefore.size()), 0);
    EXPECT_EQ (std::memcmp (lowPassBefore.data(), mono->lowPass[1], lowPassBefore.size()), 0);
}

/** An engine whose bands all have unit gains and whose tables are linear. */
std::unique_ptr<AmpEngine> makeUnityEngine (float filterMix)
{
    auto engine = std::make_unique<AmpEngine>();
    engine->init();
    engine->sampleRate = Float4 (48000.0f);
    for (int s = 0; s < 4; ++s)
    {
        // AmpBandGains shows the neutral pre gain to be dbToGain (sum) and the post gain dbToGain
        // (−0.2 sum). Setting these band dB to −sum and 0.2 sum cancels both: a band whose weights
        // add to 3 dB ends at 0 dB pre and post.
        const Float4 sum = ((engine->toneWeights[0][s] + engine->toneWeights[1][s]) + engine->toneWeights[2][s])
                         + engine->toneWeights[3][s];
        engine->bandPreDb[s] = Float4::negate (sum);
        engine->bandPostDb[s] = Float4 (0.2f) * sum;
    }
    engine->filterMix = filterMix;
    // Rate, band dB and filter mix are set before prepare, and the table set is loaded only after
    // it.
    engine->prepare();
    EXPECT_TRUE (engine->loadModelFromInflated (0, linearSet().data(), linearSet().size()));
    return engine;
}

struct FlatnessCase
{
    // Test frequency in Hz.
    float frequency;
    double toleranceDb;   // of the band sum's level against the input's
};

TEST (AmpEngineSignal, TheBandsOfALinearEngineAddUpToTheCrossoverSum)
{
    // With unit gains and linear tables the engine adds nothing to what the crossovers pass:
    // its band sum follows the sum of the two splitters' bands sample by sample. That sum is
    // flat far from splitA's crossovers; near them the per-lane all-passes of splitB leave
    // a ripple of a few dB.
    const FlatnessCase cases[] = { { 40.0f, 0.05 },  { 150.0f, 0.05 }, { 700.0f, 0.5 },   { 1341.0f, 3.0 },
                                   { 3417.0f, 3.0 }, { 6000.0f, 0.5 }, { 12000.0f, 1.0 }, { 20000.0f, 0.05 } };
    // At 48 kHz, n is 0.2 s; power is measured only over the second half, after the crossovers
    // have settled.
    constexpr int n = 9600, settle = 4800;

    for (const auto& c : cases)
    {
        auto engine = makeUnityEngine (0.0f);
        AmpEngine::ChannelUnit reference;
        reference.splitA.setSampleRate (Float4 (48000.0f));
        reference.splitB.setSampleRate (Float4 (48000.0f));
        AmpEngine::configureSplitters (reference, AmpBandLayout::edges());

        const auto x = sine (c.frequency, 0.5f, n);
        const float* ch[] = { x.data(), x.data() };
        const Float4* out = engine->process (ch, 2, n);

        double inPower = 0, outPower = 0, maxError = 0;
        for (int i = 0; i < n; ++i)
        {
            Float4 a[4], r[4];
            reference.splitA.split (Float4 (x[(std::size_t) i]), a[0], a[1], a[2], a[3]);
            // splitA's four bands are gathered into one Float4 and split again by splitB, giving
            // 16 reference bands.
            reference.splitB.split (simdGatherLane0 (a[0].v, a[1].v, a[2].v, a[3].v), r[0], r[1], r[2], r[3]);
            const Float4 sum = (r[0] + r[1]) + (r[2] + r[3]);
            // The reference band sum is formed in double from four float partial sums, so it is
            // compared against each output channel with a tolerance.
            const double expected = (double) sum.lane (0) + sum.lane (1) + sum.lane (2) + sum.lane (3);

            for (int channel = 0; channel < 2; ++channel)
                maxError = std::max (maxError, std::fabs (channelSum (out, i, channel) - expected));

            if (i >= settle)
            {
                inPower += (double) x[(std::size_t) i] * x[(std::size_t) i];
                // Only channel 0 enters the power; both channels carry the same input here.
                outPower += (double) channelSum (out, i, 0) * channelSum (out, i, 0);
            }
        }
        EXPECT_LT (maxError, 5e-4) << c.frequency << " Hz";   // table steps of 1/65534 in 16 bands
        EXPECT_NEAR (10.0 * std::log10 (outPower / inPower), 0.0, c.toleranceDb) << c.frequency << " Hz";
    }
}

TEST (AmpEngineSignal, FilterMixBlendsTheShapedBandAndItsLowPassedCopy)
{
    constexpr int n = 2000;
    auto dryOnly = makeUnityEngine (0.0f);
    auto lowPassedOnly = makeUnityEngine (1.0f);
    auto half = makeUnityEngine (0.5f);

    const auto x = sine (1500.0f, 0.5f, n);
    const float* ch[] = { x.data() };
    const Float4* a = dryOnly->process (ch, 1, n);
    const Float4* b = lowPassedOnly->process (ch, 1, n);
    const Float4* h = half->process (ch, 1, n);

    // Mix 1 is exactly the two low-pass sections applied to the band that mix 0 passes.
    SimdBiquad first[4], second[4];
    for (int s = 0; s < 4; ++s)
    {
        // Copies of the dry engine's two low-pass sections for each row, reset because that engine
        // has already run n samples through them.
        first[s] = dryOnly->lowPass[0][s][0];
        second[s] = dryOnly->lowPass[0][s][1];
        first[s].reset();
        second[s].reset();
    }

    double maxError = 0, maxDifference = 0;
    for (int i = 0; i < n; ++i)
        for (int s = 0; s < 4; ++s)
        {
            // The division undoes the 0.707 mono scaling, recovering the band that mix 0 passes
            // before it is low-passed.
            const Float4 w = a[8 * i + 2 * s] / Float4 (0.707f);
            const Float4 expected = Float4 (0.707f) * second[s].process (first[s].process (w));
            for (int lane = 0; lane < 4; ++lane)
            {
                const float got = b[8 * i + 2 * s].lane (lane);
                maxError = std::max (maxError, (double) std::fabs (got - expected.lane (lane)));
                maxDifference = std::max (maxDifference, (double) std::fabs (got - a[8 * i + 2 * s].lane (lane)));
                // Mix 0.5 must sit halfway between the other two outputs, within 1e-6.
                EXPECT_NEAR (h[8 * i + 2 * s].lane (lane), 0.5f * (got + a[8 * i + 2 * s].lane (lane)), 1e-6);
            }
        }
    EXPECT_LT (maxError, 1e-5);
    EXPECT_GT (maxDifference, 0.01);   // the low-passed copy really differs
}

TEST (AmpEngineSignal, AControlChangedEveryBlockRampsWithinTheBlock)
{
    // DC settles into band 0 (a LOW weight of 1), whose pre gain then follows LOW in dB.
    auto engine = makeUnityEngine (0.0f);
    // 24000 samples (0.5 s at 48 kHz) let the DC settle into band 0 before the gain ramps are
    // measured.
    constexpr int settle = 24000, block = 50;
    const std::vector<float> dc (settle, 0.05f);
    const float* ch[] = { dc.data() };
    engine->process (ch, 1, settle);

    float low = 0.0f;
    // Output at LOW 0 dB after settling, the level every later sample is measured against.
    const float reference = engine->process (ch, 1, 1)[0].lane (0);
    for (float target : { 6.0f, -3.0f, 10.0f, 10.0f, 0.0f })
    {
        engine->lowDb = target;
        engine->process (ch, 1, 0);   // an empty block leaves the ramp to the next one
        const Float4* out = engine->process (ch, 1, block);
        for (int i = 0; i < block; ++i)
        {
            // The ramp runs linearly in dB over the block and reaches the target on its last
            // sample: from 0 to 6 dB it gives 0.12 dB at sample 0, 3 dB at sample 24 and 6 dB at
            // sample 49. The repeated target of 10 therefore stays flat.
            const float expectedDb = low + (target - low) * (float) (i + 1) / (float) block;
            EXPECT_NEAR (gainToDb (out[8 * i].lane (0) / reference), expectedDb, 0.02)
                << "target " << target << ", sample " << i;
        }
        low = target;
    }
}

TEST_P (AmpEngineOnEachPath, AcceptsEveryBlockLengthUpToTheBuffer)
{
    auto engine = makeEngine (linearSet());
    // Longer requests are cut to the buffer.
    std::vector<float> x ((std::size_t) AmpEngine::maxFrames + 5, 0.25f);
    const float* ch[] = { x.data(), x.data() };
    // Zero, a negative length and lengths past maxFrames must all be accepted and return the
    // output buffer; the last part of the buffer must hold finite values afterwards.
    for (int n : { 0, 1, 16000, AmpEngine::maxFrames, AmpEngine::maxFrames + 5, -3 })
        ASSERT_EQ (engine->process (ch, 2, n), engine->getOutputFrames());
    const Float4* out = engine->getOutputFrames();
    EXPECT_TRUE (std::isfinite (channelSum (out, AmpEngine::maxFrames - 1, 1)));

    // No channel: the controls still advance, nothing else happens.
    engine->lowDb = 5.0f;
    // With no channel the smoother still moves across the block's 10 samples, so it ends on 5 dB
    // and stops ramping.
    engine->process (ch, 0, 10);
    EXPECT_FALSE (engine->lowSmoother.isRamping());
    EXPECT_EQ (engine->lowSmoother.next(), 5.0f);
}

//==============================================================================
// The AVX kernel against the SSE2 path

/** Everything two engines carry from block to block, compared bit for bit. */
void expectSameState (const AmpEngine& a, const AmpEngine& b, int block)
{
    // Compared with memcmp so NaNs and signed zeros match only when their bits do.
    const auto same = [] (const Float4& x, const Float4& y) { return std::memcmp (&x, &y, sizeof x) == 0; };
    for (int c = 0; c < 2; ++c)
    {
        const BandSplitter* splitters[2][2] = { { &a.channelUnits[c].splitA, &a.channelUnits[c].splitB },
                                                { &b.channelUnits[c].splitA, &b.channelUnits[c].splitB } };
        // For each channel, both splitters, units 0 to 8 and sections 0 to 3, the two filter state
        // values must be identical.
        for (int k = 0; k < 2; ++k)
            for (int u = 0; u < 9; ++u)
                for (int i = 0; i < 4; ++i)
                {
                    const auto& x = splitters[0][k]->units[u].sections[i];
                    const auto& y = splitters[1][k]->units[u].sections[i];
                    ASSERT_TRUE (same (x.w1, y.w1) && same (x.w2, y.w2))
                        << "block " << block << ", channel " << c << ", splitter " << k << ", unit " << u << ", section " << i;
                }
        for (int s = 0; s < 4; ++s)
            for (int f = 0; f < 2; ++f)
                ASSERT_TRUE (same (a.lowPass[c][s][f].z1, b.lowPass[c][s][f].z1) && same (a.lowPass[c][s][f].z2, b.lowPass[c][s][f].z2))
                    << "block " << block << ", channel " << c << ", row " << s << ", low-pass " << f;
    }
    // The 16 band pre gains and 16 band post gains are carried from block to block as well, so
    // they too must match bit for bit.
    ASSERT_EQ (std::memcmp (a.getBandPreGains(), b.getBandPreGains(), 4 * sizeof (Float4)), 0) << "block " << block;
    ASSERT_EQ (std::memcmp (a.getBandPostGains(), b.getBandPostGains(), 4 * sizeof (Float4)), 0) << "block " << block;
}

TEST (AmpEnginePaths, TheAvxKernelGivesTheBitsOfTheSse2Path)
{
    if (! AmpEngine().selectPath (AmpEngine::Path::avx))
        GTEST_SKIP() << "this processor has no AVX";

    // Two sets with a distinct curve in every band and offsets, swapped now and then.
    const auto curves = [] (float steepness)
    {
        const Float4 offsets[4] = { Float4 (1, -2, 3, 0.5f), Float4 (-1), Float4 (4, 0, -3, 2), Float4 (0.25f) };
        // Every table gets its own curve per lane, steepness setting how fast lanes 0 and 3 rise,
        // so wrong table or lane reads change the output.
        return test::makeInflatedSet ([steepness] (int t, int i)
                                      {
                                          const float x = (float) i / 65534.0f;
                                          return Float4 (std::tanh (steepness * (float) (t + 1) * x), std::sqrt (x) - 0.1f * x,
                                                         std::sin (3.0f * x + (float) t), x * x * steepness);
                                      }, offsets);
    };
    const Bytes sets[2] = { curves (1.0f), curves (2.5f) };

    std::unique_ptr<AmpEngine> engines[2];
    for (int e = 0; e < 2; ++e)
    {
        engines[e] = std::make_unique<AmpEngine>();
        ASSERT_TRUE (engines[e]->selectPath (e == 0 ? AmpEngine::Path::sse2 : AmpEngine::Path::avx));
        engines[e]->init();
        engines[e]->sampleRate = Float4 (48000.0f);
        engines[e]->filterMix = 0.6f;
        engines[e]->preGainDb = 9.0f;
        engines[e]->postGainDb = -4.0f;
        for (int s = 0; s < 4; ++s)
        {
            // Band dB values differ by row and lane, so a lane or row mix-up in the gains would
            // show.
            engines[e]->bandPreDb[s] = Float4 ((float) s, -2.0f, 0.5f, 3.0f);
            engines[e]->bandPostDb[s] = Float4 (-1.0f, 0.25f * (float) s, 2.0f, -0.5f);
        }
        engines[e]->prepare();
        ASSERT_TRUE (engines[e]->loadModelFromInflated (5, sets[0].data(), sets[0].size()));
    }

    // Odd lengths around the kernel's chunks, mono, stereo and no channel, loud (far past the
    // tables' ends) and quiet signals, the controls moving in most blocks.
    struct Block
    {
        int length, channels;
        float level;
    };
    // Lengths around 64 and 128, one block with no channel, and levels from 1e-4 to 16; at 16 the
    // signal runs far past the tables' ends.
    const Block blocks[] = { { 1, 2, 0.3f },    { 2, 2, 4.0f },     { 63, 1, 0.3f },   { 64, 2, 1e-3f }, { 65, 2, 4.0f },
                             { 3, 0, 1.0f },    { 127, 1, 4.0f },   { 500, 2, 0.3f },  { 1031, 2, 2.0f }, { 4103, 1, 0.05f },
                             { 640, 2, 8.0f },  { 7, 2, 0.3f },     { 129, 1, 1e-4f }, { 2000, 2, 1.0f }, { 31, 2, 16.0f } };

    std::vector<float> left (5000), right (5000);
    // Generator state; each sample maps (noise >> 9), a 23-bit value, divided by 2^22 minus 1 into
    // the range −1 to just under 1.
    unsigned noise = 1;
    int sample = 0;
    for (int round = 0; round < 2; ++round)
        for (int index = 0; index < (int) std::size (blocks); ++index)
        {
            const Block& b = blocks[index];
            const int block = round * (int) std::size (blocks) + index;
            for (int i = 0; i < b.length; ++i, ++sample)
            {
                noise = noise * 1664525u + 1013904223u;
                const float n = (float) (noise >> 9) / 4194304.0f - 1.0f;
                // The buffer is indexed from the block's start but the phase uses the running
                // sample, so the signal continues across blocks.
                left[(std::size_t) i] = b.level * (0.6f * std::sin (0.013f * (float) sample) + 0.3f * std::sin (0.9f * (float) sample) + 0.1f * n);
                right[(std::size_t) i] = b.level * (0.5f * std::sin (0.021f * (float) sample + 0.3f) + 0.5f * n);
            }

            for (auto& engine : engines)
            {
                // Controls change in two blocks of three. For block 4, LOW is (148 mod 25) − 12 =
                // 11 dB.
                if (block % 3 != 2)
                {
                    engine->lowDb = (float) ((block * 37) % 25) - 12.0f;
                    engine->midDb = (float) ((block * 11) % 21) - 10.0f;
                    engine->highDb = (float) ((block * 7) % 19) - 9.0f;
                    engine->presenceDb = (float) ((block * 13) % 17) - 8.0f;
                    engine->filterMix = (float) ((block * 3) % 11) / 10.0f;
                }
                // Blocks 4, 9, 14 and so on reload a set, index block mod 19, alternating the two
                // sets; both are built by the same generator, so sets[0].size() fits either.
                if (block % 5 == 4)
                {
                    ASSERT_TRUE (engine->loadModelFromInflated (block % 19, sets[block % 2].data(), sets[0].size()));
                }
                // Block 9 changes the sample rate and prepares both engines again mid-run.
                if (block == 9)
                {
                    engine->sampleRate = Float4 (44100.0f);
                    engine->prepare();
                }
            }

            // Once the AVX engine runs a block on the SSE2 path: the states carry over both ways.
            if (block == 17 || block == 18)
                engines[1]->selectPath (block == 17 ? AmpEngine::Path::sse2 : AmpEngine::Path::avx);

            const float* ch[] = { left.data(), right.data() };
            const Float4* out[2] = { engines[0]->process (ch, b.channels, b.length), engines[1]->process (ch, b.channels, b.length) };
            // Compares b.length × framesPerSample output elements bit for bit; a block with no
            // channel compares none.
            for (int i = 0; i < b.length * (b.channels > 0 ? AmpEngine::framesPerSample : 0); ++i)
                ASSERT_EQ (std::memcmp (out[0] + i, out[1] + i, sizeof (Float4)), 0)
                    << "block " << block << ", sample " << i / 8 << ", element " << i % 8;
            // State is compared after every block, so a difference shows in the block where it
            // first appears.
            expectSameState (*engines[0], *engines[1], block);
        }
}

} // namespace
} // namespace quelm
