// Spreading a stereo pair onto a host channel layout and folding it back.
#pragma once

#include "Float4.h"

namespace quelm
{

/** Spreads in[0], in[1] (left, right) onto layoutIndex + 1 outputs; layoutIndex is the
    channel count minus one, 0..7. Returns false, writing nothing, for layouts 2 and 6.
    out must have room for at least two entries, even for layout 0. */
bool routeStereoToLayout (const Float4* in, Float4* out, int layoutIndex) noexcept;

/** Folds layoutIndex + 1 inputs down to out[0], out[1]; false for layouts 2 and 6. */
bool routeLayoutToStereo (const Float4* in, Float4* out, int layoutIndex) noexcept;

} // namespace quelm
