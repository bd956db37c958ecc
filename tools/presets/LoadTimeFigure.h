// The load-time figure: how long a state load holds the host's calling thread.
#pragma once

namespace quelm::presets
{

/** Runs `quelm-preset-figures load-time [options]`; argv[first] is the first option.
    Returns the exit code. */
int runLoadTimeFigure (int argc, char* argv[], int first);

} // namespace quelm::presets
