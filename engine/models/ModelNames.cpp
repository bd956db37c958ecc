/*
 * Fixes the user-facing names of amplifiers, cabinets and ambience characters. Beside each of
 * these tables is a table of resource names in the same order, so one index selects both a display
 * name and its resource name. Amplifier resources come in pairs, so that table is twice as long.
 */
#include "ModelNames.h"

namespace quelm
{

const char* const ampModelDisplayNames[numAmplifiers] = {
    "American Guitar 1",
    "American Guitar 2",
    "British Guitar A 1",
    "British Guitar A 2",
    "British Guitar B 1",
    "British Guitar B 2",
    "Vintage Guitar",
    "General Tube Amp",
    "Garage Sale Amp",
    "American Bass",
    "British Bass",
    "Vintage Bass",
};

// Listed as clean and overdrive pairs, one pair per display name and in the same order, with the
// clean entry first.
const char* const ampModelResourceNames[numAmpModels] = {
    "AmericanClean1_pmp",    "AmericanOverdrive1_pmp",
    "AmericanClean2_pmp",    "AmericanOverdrive2_pmp",
    "Mesa_Clean_pmp",        "Mesa_Lo_pmp",
    "Mesa_Clean_Boost_pmp",  "Mesa_Hi_pmp",
    "BritishBClean1_pmp",    "BritishBOverdrive1_pmp",
    "BritishBClean2_pmp",    "BritishBOverdrive2_pmp",
    "Peavey_Clean_pmp",      "Peavey_Overdrive_pmp",
    "GeneralClean_pmp",      "GeneralOverdrive_pmp",
    "GarageSaleClean_pmp",   "GarageSaleOverdrive_pmp",
    "AmericanBassClean_pmp", "AmericanBassOverdrive_pmp",
    "BritishBassClean_pmp",  "BritishBassOverdrive_pmp",
    "VintageBassClean_pmp",  "VintageBassOverdrive_pmp",
};

const char* const cabinetDisplayNames[numCabinets] = {
    "Wide Small",
    "Tight Small",
    "Wide Combo",
    "Tight Combo",
    "Wide Normal",
    "Tight Large",
    "Wide Large",
    "Radiola",
    "Bass",
    "Passthrough",
};

// Entry k pairs with entry k of cabinetDisplayNames, and the passthrough cabinet is last in both.
const char* const cabinetResourceNames[numCabinets] = {
    "cab_small_cbt",
    "cab_hifi_small_cbt",
    "cab_combo_cbt",
    "cab_hifi_medium_cbt",
    "cab_normal_cbt",
    "cab_hifi_big_cbt",
    "cab_big_cbt",
    "cab_radiola_cbt",
    "BigBass_cbt",
    "cab_zero_cbt",
};

const char* const ambienceDisplayNames[numAmbienceCharacters] = {
    "Normal",
    "Dark",
    "Bright",
    "Cold",
    "Warm",
    "Boomy",
};

// Same order as ambienceDisplayNames.
const char* const ambienceResourceNames[numAmbienceCharacters] = {
    "normal_drp",
    "dark_drp",
    "bright_drp",
    "cold_drp",
    "warm_drp",
    "boomy_drp",
};

} // namespace quelm
