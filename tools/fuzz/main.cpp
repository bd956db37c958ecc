// quelm-state-fuzz [--restores N] [--workers W] [--seed S]
//
// Restores N random and truncated states (every size from 0 to 400 bytes) while
// blocks run and models load on other threads, and prints what it did and every kind of
// failure it found. The exit status is 0 only without failures.

#include "StateFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    quelm::fuzz::FuzzOptions options;

    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp (argv[i], "--restores") == 0 && hasValue)
            options.restores = std::atoll (argv[++i]);
        else if (std::strcmp (argv[i], "--workers") == 0 && hasValue)
            options.workers = std::atoi (argv[++i]);
        else if (std::strcmp (argv[i], "--seed") == 0 && hasValue)
            options.seed = (std::uint32_t) std::strtoul (argv[++i], nullptr, 10);
        else
        {
            std::fprintf (stderr, "usage: %s [--restores N] [--workers W] [--seed S]\n", argv[0]);
            return 2;
        }
    }

    if (options.restores < 0 || options.workers < 1)
    {
        std::fprintf (stderr, "--restores must be 0 or more and --workers 1 or more\n");
        return 2;
    }

    options.progress = [] (long long restores, long long failures)
    {
        std::printf ("... %lld restores, %lld failures\n", restores, failures);
        std::fflush (stdout);
    };

    const auto report = quelm::fuzz::runStateFuzz (options);

    std::printf ("restores: %lld (random bytes %lld, valid states cut short %lld, valid states with bad words %lld; "
                 "%lld read as presets), sizes 0-400 bytes\n",
                 report.restores, report.restoresBySource[0], report.restoresBySource[1], report.restoresBySource[2],
                 report.presetRestores);
    std::printf ("meanwhile: %lld blocks of 256 samples, %lld loader calls, %d amplifier-model loads\n",
                 report.blocks, report.loaderCalls, report.amplifierLoads);
    std::printf ("workers: %d, seed %u, %.1f s\n", options.workers, options.seed, report.seconds);
    std::printf ("failures: %lld\n", report.failureCount);
    for (const auto& failure : report.failures)
        std::printf ("  %s\n", failure.c_str());

    return report.failureCount == 0 ? 0 : 1;
}
