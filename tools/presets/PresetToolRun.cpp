/*
 * Parses the options the preset tools share, reads the preset table, filters rows by a label
 * substring and spreads work over threads. runOnWorkers starts jobs − 1 threads and runs worker 0
 * on the calling thread, so with jobs at 1 or below no thread is started. Each work function must
 * stride through its items by jobs itself.
 */
#include "PresetToolRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace quelm::presets
{

bool readPresetToolOptions (int argc, char* argv[], int first, PresetToolOptions& options)
{
    for (int i = first; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--table") == 0)
        {
            options.fromTable = true;
            // A following argument that starts with '-' is read as the next option, so a bare
            // --table keeps the default path.
            if (i + 1 < argc && argv[i + 1][0] != '-')
                options.tablePath = argv[++i];
        }
        else if (std::strcmp (argv[i], "--only") == 0 && i + 1 < argc)
            options.only = argv[++i];
        else if (std::strcmp (argv[i], "--jobs") == 0 && i + 1 < argc)
            options.jobs = std::max (1, std::atoi (argv[++i]));
        else
            return false;
    }
    return true;
}

bool readPresetRows (const char* tool, const std::string& path, std::vector<PresetRow>& rows)
{
    try
    {
        rows = readPresetTable (path);
        return true;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "%s: %s\n", tool, e.what());
        return false;
    }
}

bool isSelected (const PresetToolOptions& options, const PresetRow& row)
{
    return options.only.empty() || presetLabel (row).find (options.only) != std::string::npos;
}

void runOnWorkers (int jobs, const std::function<void (std::size_t first)>& work)
{
    std::vector<std::thread> workers;
    for (int k = 1; k < jobs; ++k)
        workers.emplace_back (work, (std::size_t) k);
    work (0);
    for (auto& worker : workers)
        worker.join();
}

} // namespace quelm::presets
