// Names of the amplifier models, cabinets and ambience characters: what the
// pickers show, and the embedded resource each choice loads.
#pragma once

namespace quelm
{

constexpr int numAmplifiers = 12;
constexpr int numAmpModels = 24;        // a clean (even index) and a drive (odd index) model per amplifier
constexpr int numCabinets = 10;
constexpr int numAmbienceCharacters = 6;

/** Indexed by amplifier, i.e. ampIndex / 2. */
extern const char* const ampModelDisplayNames[numAmplifiers];
/** Indexed by ampIndex = 2 × amplifier + (1 for drive). */
extern const char* const ampModelResourceNames[numAmpModels];

extern const char* const cabinetDisplayNames[numCabinets];
extern const char* const cabinetResourceNames[numCabinets];

extern const char* const ambienceDisplayNames[numAmbienceCharacters];
extern const char* const ambienceResourceNames[numAmbienceCharacters];

} // namespace quelm
