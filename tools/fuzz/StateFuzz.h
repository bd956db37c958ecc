// Restores random and truncated saved states into a processor while another thread
// processes blocks and a third loads models, and checks what a restore must leave:
// finite output, host values within 0..1, every index within its table, and a re-save
// of exactly 200 bytes with the same properties.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quelm::fuzz
{

struct FuzzOptions
{
    long long restores = 100000;   // over all workers
    int workers = 1;               // processors fuzzed side by side, each with its three threads
    std::uint32_t seed = 1;
    std::function<void (long long restores, long long failures)> progress;   // every 30 s, when set
};

struct FuzzReport
{
    long long restores = 0;
    long long restoresBySource[3] {};   // random bytes, a valid state cut short, a valid state with bad words
    long long presetRestores = 0;       // read with the factory-preset rules
    long long blocks = 0;
    long long loaderCalls = 0;
    int amplifierLoads = 0;
    double seconds = 0.0;
    std::vector<std::string> failures;  // the first few
    long long failureCount = 0;
};

FuzzReport runStateFuzz (const FuzzOptions& options);

} // namespace quelm::fuzz
