// The "silence" figure: a change made in digital silence, then a note 0, 10 or 30 ms after
// it, over the contrasting pairs both ways (SilenceChange.h).
#pragma once

#include "ChangeFigureSetup.h"

namespace quelm::presets
{

/** Prints the runs and the goal's line; 0 when the goal is met, 3 when not. */
int runSilenceFigure (const ChangeFigureOptions& options, const std::vector<PresetRow>& table);

} // namespace quelm::presets
