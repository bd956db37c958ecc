// What every factory preset must keep: its level close to the others', and the
// amplifier, cabinet and pedals its category and name call for.
#pragma once

#include "PresetLevels.h"
#include "PresetTable.h"

#include <string>
#include <vector>

namespace quelm::presets
{

constexpr double levelToleranceDb = 3.0;

/** Loaded, finite, peak at most 0 dBFS and RMS within ±3 dB of the median. */
bool meetsLevelRule (const PresetLevel& level, double medianRmsDb);

/** Everything about the preset that does not fit its category or its name, one text
    per fault; empty when it fits. */
std::vector<std::string> categoryFitProblems (const PresetRow& preset);

/** Whether the name of the preset has a rule of its own (every effect preset has). */
bool hasNameRule (int category, const std::string& displayName);

} // namespace quelm::presets
