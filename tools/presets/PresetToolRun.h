// What the preset tools share around their measurements: the command-line options, the
// table read, the "category / name" filter and the rendering spread over threads.
#pragma once

#include "PresetTable.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quelm::presets
{

struct PresetToolOptions
{
    bool fromTable = false;                           // --table given
    std::string tablePath = QUELM_FACTORY_PRESET_TABLE;   // --table's file, the source table by default
    std::string only;                                 // --only: a part of "category / name"
    int jobs = 3;                                     // --jobs: presets rendered at the same time
};

/** Reads [--table [file]] [--only text] [--jobs n] from argv[first] on; false on anything else. */
bool readPresetToolOptions (int argc, char* argv[], int first, PresetToolOptions& options);

/** The table's rows; false, after saying why on stderr under the tool's name, when it cannot be read. */
bool readPresetRows (const char* tool, const std::string& path, std::vector<PresetRow>& rows);

/** True when --only was not given or the row's label (presetLabel) contains its text. */
bool isSelected (const PresetToolOptions& options, const PresetRow& row);

/** Runs work (k) for k = 0 .. jobs - 1 at the same time, k = 0 on the calling thread; each
    worker takes every jobs-th item from its k on. */
void runOnWorkers (int jobs, const std::function<void (std::size_t first)>& work);

} // namespace quelm::presets
