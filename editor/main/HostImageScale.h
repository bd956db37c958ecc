// The density of the editor's images when a host asks for more pixels.
//
// A host tells a plug-in's editor how many pixels it gets per editor pixel through
// the editor's scale factor; the display itself reports a scale of 1 to a plug-in
// on this platform. Images are loaded once, as an editor opens, so the scale a
// host last asked for decides the density of the next editor that opens while no
// other editor of the module is open (the open ones keep drawing with theirs).
// Message thread only.
#pragma once

namespace quelm
{

/** Remembers the scale a host asked an editor to draw at. */
void noteHostScale (float scale);

/** Before an editor loads its images: when no other editor is open, images follow
    the scale the host last asked for (above 1), else the main display again. */
void chooseImageDensity (bool otherEditorsOpen);

} // namespace quelm
