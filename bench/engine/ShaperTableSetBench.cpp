// Decoding the embedded shaper-table sets, the slow part of an amplifier-model load on
// the calling thread. Argument 0: each set made as a load makes it, start ramps included,
// in the memory of the set that went before it (as once the recent sets are full); 1: the
// decode alone, into memory already written.
// "median_ms" and "worst_ms" are over every set decoded in the run, "packed_kib" the
// size of all sets together as embedded.
#include "embedded/ResourceLookup.h"
#include "engine/amp/AmpBandLayout.h"
#include "engine/amp/ShaperTableSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

using namespace quelm;

namespace
{

void BM_DecodeEmbeddedShaperTableSets (benchmark::State& state)
{
    const bool intoNewMemory = state.range (0) == 0;
    std::vector<float> written (shaperTableSetBytes / sizeof (float), 1.0f);
    std::vector<double> seconds;
    std::size_t packedBytes = 0;

    for (auto _ : state)
    {
        double pass = 0.0;
        packedBytes = 0;
        for (int i = 0; i < AmpBandLayout::numTableSets; ++i)
        {
            const ResourceData resource = findResource (shaperTableSetNames[i]);
            packedBytes += resource.size;

            SharedShaperTables set;
            bool decoded = false;
            const auto start = std::chrono::steady_clock::now();
            if (intoNewMemory)
                decoded = (set = loadPackedShaperTableSet (resource.data, resource.size)) != nullptr;
            else
                decoded = unpackShaperTableSet (resource.data, resource.size, written.data());
            const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            set.reset();   // freeing is not part of a load

            if (! decoded)
            {
                state.SkipWithError ("an embedded set did not decode");
                return;
            }
            seconds.push_back (elapsed);
            pass += elapsed;
        }
        state.SetIterationTime (pass);
    }

    std::sort (seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000.0;
    state.counters["worst_ms"] = seconds.back() * 1000.0;
    state.counters["packed_kib"] = (double) packedBytes / 1024.0;
}

} // namespace

BENCHMARK (BM_DecodeEmbeddedShaperTableSets)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseManualTime();
