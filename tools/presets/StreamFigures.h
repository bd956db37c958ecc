// The preset change figures as a player makes changes: scrolling through presets, a step
// back inside a change (A -> B -> A), single changes and reloads at several block sizes and
// levels, and a change made in digital silence before a note. Each prints its runs, the
// worst cases by name, and one line per goal with PASS or FAIL.
#pragma once

namespace quelm::presets
{

/** True for "scrolling", "abba", "single" and "silence". */
bool isStreamFigure (const char* name);

/** The names, for the usage text. */
const char* streamFigureNames();

/** Runs the figure with the options argv[first] on ([--table [file]] [--only text]
    [--jobs n] [--block n] [--input sine|riff]). Returns the exit status: 0 when every goal
    is met, 3 when one is not, 1 when the table cannot be read, 2 on bad options. */
int runStreamFigure (const char* name, int argc, char* argv[], int first);

} // namespace quelm::presets
