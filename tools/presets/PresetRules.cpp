/*
 * Checks a factory preset row against what its category and its display name promise. View wraps a
 * PresetRow and answers questions about it: which amplifier it uses, whether that is a drive
 * model, which pedal slots are active, and what a slot's knobs are set to. nameRules is a table of
 * category, name, expectation and predicate entries that is built once. categoryFitProblems runs
 * the category checks, then the amplifier-family checks on words in the name, then each rule for
 * the exact name, and collects a readable string for each problem. meetsLevelRule judges a
 * measured level against a median RMS.
 */
#include "PresetRules.h"

#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/MainParameterSpecs.h"
#include "pedals/board/PedalTypes.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace quelm::presets
{
namespace
{

// isGuitar and isBass compare against guitarFx and bassClean, so these values must follow the
// table's category numbering, with the guitar categories first and the bass ones last.
enum Category
{
    guitarClean, guitarOverdrive, guitarDistorted, guitarFx,
    keysClean, keysOverdrive, keysFx,
    bassClean, bassOverdrive, bassFx
};

// Pedal types by id.
enum PedalId
{
    // Ids start at 1 because active() treats a slot type of 0 as an empty slot.
    delay = 1, chorus, flanger, phaser, reverb, vibrato, tremolo, equalizer,
    compressor, booster, distortion, superDistortion, gate, multibandGate
};

// Amplifiers (ampIndex / 2).
enum Amplifier
{
    // Each amplifier spans two consecutive ampIndex values, even for the plain model and odd for
    // the drive model: ampIndex 7 is britishGuitarA2 as a drive model.
    americanGuitar1, americanGuitar2, britishGuitarA1, britishGuitarA2, britishGuitarB1, britishGuitarB2,
    vintageGuitar, generalTube, garageSale, americanBass, britishBass, vintageBass
};

// Cabinets and ambience characters by index.
constexpr int tightLarge = 5, wideLarge = 6, radiola = 7, bassCabinet = 8, passthrough = 9;
constexpr int brightAmbience = 2, coldAmbience = 3;

struct View
{
    // Holds a reference, so a View must not outlive the row it reads.
    const PresetRow& row;

    int amplifier() const { return row.ampIndex / 2; }
    bool driveModel() const { return row.ampIndex % 2 == 1; }
    float mainValue (int i) const { return row.hostValues[i]; }

    bool active (int slot) const
    {
        // A slot is active when it holds a pedal type and its bypass parameter, at
        // firstBypassParameter + slot, is at or below 0.5.
        return row.slotTypes[slot] != 0 && row.hostValues[firstBypassParameter + slot] <= 0.5f;
    }

    /** The first active slot with the type, or -1. */
    int find (int type) const
    {
        // Only the lowest-numbered active slot of a type is returned, so knob checks read that
        // slot even when a later slot holds the same type.
        for (int slot = 0; slot < presetSlots; ++slot)
            if (row.slotTypes[slot] == type && active (slot))
                return slot;
        return -1;
    }

    bool has (int type) const { return find (type) >= 0; }
    bool hasAny (std::initializer_list<int> types) const
    {
        for (int t : types)
            if (has (t))
                return true;
        return false;
    }

    // Each slot owns six consecutive board parameters: knob 3 of slot 2 is firstBoardParameter +
    // 15.
    float knob (int slot, int k) const { return row.hostValues[firstBoardParameter + 6 * slot + k]; }

    bool drivePedal() const { return hasAny ({ booster, distortion, superDistortion }); }
    bool driven() const { return driveModel() || drivePedal(); }
    bool modulation() const { return hasAny ({ chorus, flanger, phaser, vibrato, tremolo }); }
    bool wet() const { return hasAny ({ delay, reverb }); }

    /** A delay of at least about 300 ms (Time 0.6) that is clearly heard. */
    bool longDelay() const
    {
        const int s = find (delay);
        // Requires knob 0 at or above 0.6 and knob 5 at or above 0.2 on the first active delay.
        return s >= 0 && knob (s, 0) >= 0.6f && knob (s, 5) >= 0.2f;
    }

    /** A large reverb (Size 0.75 and up) with a real share of wet signal. */
    bool bigReverb() const
    {
        const int s = find (reverb);
        // Requires knob 2 at or above 0.75 and knob 3 at or above 0.3 on the first active reverb.
        return s >= 0 && knob (s, 2) >= 0.75f && knob (s, 3) >= 0.3f;
    }

    bool highGainModel() const
    {
        // The odd indices 3, 7 and 11 are the drive models of americanGuitar2, britishGuitarA2 and
        // britishGuitarB2.
        return row.ampIndex == 3 || row.ampIndex == 7 || row.ampIndex == 11;
    }
};

struct NameRule
{
    int category;
    const char* name;
    const char* expectation;
    // Each predicate receives a View of the row, so it can use the slot and amplifier helpers.
    std::function<bool (const View&)> holds;
};

// What each effect name promises, and a few names of the other categories that say
// more than their category does.
const std::vector<NameRule>& nameRules()
{
    // Built once, on the first call, as a function-local static. Entries are keyed by category and
    // exact name, so a name that appears in two categories needs a separate entry for each, as the
    // American Compressed ones show.
    static const std::vector<NameRule> rules = {
        { guitarClean, "American Compressed", "a compressor", [] (const View& v) { return v.has (compressor); } },
        { guitarClean, "British Compressed", "a compressor", [] (const View& v) { return v.has (compressor); } },
        { guitarOverdrive, "American Compressed", "a compressor", [] (const View& v) { return v.has (compressor); } },
        { guitarDistorted, "Djenty", "a gate with a high-gain model",
          [] (const View& v) { return v.hasAny ({ gate, multibandGate }) && v.highGainModel(); } },
        { guitarDistorted, "Distorted Death", "a high-gain model with a gate",
          [] (const View& v) { return v.highGainModel() && v.hasAny ({ gate, multibandGate }); } },
        { guitarDistorted, "Extreme Scooped", "scooped mids",
          [] (const View& v) { return v.mainValue (ampMidParameter) < 0.5f || v.has (equalizer); } },
        { guitarDistorted, "Scooped", "scooped mids", [] (const View& v) { return v.mainValue (ampMidParameter) < 0.5f; } },
        { guitarDistorted, "Extreme Mid Heavy", "boosted mids", [] (const View& v) { return v.mainValue (ampMidParameter) > 0.5f; } },

        { guitarFx, "Ambient Pick", "a delay and a reverb", [] (const View& v) { return v.has (delay) && v.has (reverb); } },
        { guitarFx, "American Blues", "an American amplifier, driven",
          [] (const View& v) { return v.amplifier() <= americanGuitar2 && v.driven(); } },
        { guitarFx, "Bonemachine", "a distortion pedal and a flanger or phaser",
          [] (const View& v) { return v.hasAny ({ distortion, superDistortion }) && v.hasAny ({ flanger, phaser }); } },
        { guitarFx, "Bright Slick", "compressor, chorus, bright ambience",
          [] (const View& v) { return v.has (compressor) && v.has (chorus) && v.row.ambienceIndex == brightAmbience; } },
        { guitarFx, "Bright Strat", "a clean compressed sound, bright ambience",
          [] (const View& v) { return ! v.driveModel() && v.has (compressor) && v.row.ambienceIndex == brightAmbience; } },
        { guitarFx, "Bright Strat Dry", "clean, bright, no delay, reverb or room",
          [] (const View& v) {
              // An ambience mix at or below 0.05 counts as no room sound.
              return ! v.driveModel() && v.row.ambienceIndex == brightAmbience && ! v.wet()
                     && v.mainValue (ambienceMixParameter) <= 0.05f;
          } },
        { guitarFx, "Country Twang", "compressor and a short slapback delay",
          [] (const View& v) {
              const int s = v.find (delay);
              // A short slapback means knob 0 at or below 0.35 and knob 1 at or below 0.3 on the
              // first active delay.
              return v.has (compressor) && s >= 0 && v.knob (s, 0) <= 0.35f && v.knob (s, 1) <= 0.3f;
          } },
        { guitarFx, "Enourmous Pads", "a long delay and a big reverb",
          [] (const View& v) { return v.longDelay() && v.bigReverb(); } },
        { guitarFx, "Indie Lofi", "a lo-fi amplifier or cabinet with a wobble",
          [] (const View& v) {
              // Either the amplifier or the cabinet can supply the lo-fi character.
              return (v.amplifier() == garageSale || v.row.cabinetIndex == radiola) && v.hasAny ({ vibrato, chorus });
          } },
        { guitarFx, "Indie Wet", "chorus with delay or reverb", [] (const View& v) { return v.has (chorus) && v.wet(); } },
        { guitarFx, "Modern Crunch", "a drive model with a booster",
          [] (const View& v) { return v.driveModel() && v.has (booster); } },
        { guitarFx, "Surfers Surface", "a drenched reverb and a tremolo",
          [] (const View& v) {
              const int s = v.find (reverb);
              // Asks for a wetter reverb mix than bigReverb does (0.35 against 0.3) but sets no
              // minimum size.
              return s >= 0 && v.knob (s, 3) >= 0.35f && v.has (tremolo);
          } },
        { guitarFx, "Tremolondous", "a deep tremolo",
          [] (const View& v) {
              const int s = v.find (tremolo);
              return s >= 0 && v.knob (s, 0) >= 0.6f;
          } },

        { keysFx, "Bright Reflections", "bright ambience and echoes or reverb",
          [] (const View& v) { return v.row.ambienceIndex == brightAmbience && v.wet(); } },
        { keysFx, "Broken Chain", "a drive pedal chopped by a tremolo",
          [] (const View& v) { return v.drivePedal() && v.has (tremolo); } },
        { keysFx, "Chorust", "chorus with some grit", [] (const View& v) { return v.has (chorus) && v.driven(); } },
        { keysFx, "Clean Reverb", "a clean model and a reverb",
          [] (const View& v) { return ! v.driven() && v.has (reverb); } },
        { keysFx, "Dirty Wobbler", "drive and a wobbling modulation",
          [] (const View& v) { return v.driven() && v.hasAny ({ vibrato, tremolo, phaser }); } },
        { keysFx, "Distorted Reverb", "drive and a reverb", [] (const View& v) { return v.driven() && v.has (reverb); } },
        { keysFx, "Freak Piano", "two different modulations",
          [] (const View& v) {
              // Counts distinct modulation types, so two chorus pedals count only once.
              int kinds = 0;
              for (int t : { chorus, flanger, phaser, vibrato, tremolo })
                  kinds += v.has (t) ? 1 : 0;
              return kinds >= 2;
          } },
        { keysFx, "Gospel Spin", "a rotating speaker: vibrato and tremolo",
          [] (const View& v) { return v.has (vibrato) && v.has (tremolo); } },
        { keysFx, "Icy Caves", "a big reverb and a cold ambience",
          [] (const View& v) { return v.bigReverb() && v.row.ambienceIndex == coldAmbience; } },
        { keysFx, "Organ", "a vibrato or chorus", [] (const View& v) { return v.hasAny ({ vibrato, chorus }); } },
        { keysFx, "Overdriven Echoes", "drive and repeating echoes",
          [] (const View& v) {
              const int s = v.find (delay);
              return v.driven() && s >= 0 && v.knob (s, 1) >= 0.3f;
          } },
        { keysFx, "Slick 80s", "a clean chorus with a compressor",
          [] (const View& v) { return ! v.driven() && v.has (chorus) && v.has (compressor); } },
        { keysFx, "Soul 60s", "a vintage amplifier with a tremolo",
          [] (const View& v) { return v.amplifier() == vintageGuitar && v.has (tremolo); } },
        { keysFx, "Space", "a long delay and a big reverb", [] (const View& v) { return v.longDelay() && v.bigReverb(); } },
        { keysFx, "Sweet And Salt", "chorus and a drive pedal", [] (const View& v) { return v.has (chorus) && v.drivePedal(); } },
        { keysFx, "Wet And Broken", "a delay or reverb and a distortion pedal",
          [] (const View& v) { return v.wet() && v.hasAny ({ distortion, superDistortion }); } },

        { bassFx, "Fretless Fiesta", "a chorus", [] (const View& v) { return v.has (chorus); } },
        { bassFx, "Humid Fretless", "a chorus with delay or reverb", [] (const View& v) { return v.has (chorus) && v.wet(); } },
        { bassFx, "The Tovikrask 1", "a distortion pedal",
          [] (const View& v) { return v.hasAny ({ distortion, superDistortion }); } },
        { bassFx, "The Tovikrask 2", "a distortion pedal with a modulation",
          [] (const View& v) { return v.hasAny ({ distortion, superDistortion }) && v.modulation(); } },
        { bassFx, "Mullret", "an eighties flanger or chorus", [] (const View& v) { return v.hasAny ({ flanger, chorus }); } },
        { bassFx, "Something Broke", "a broken, sputtering distortion",
          [] (const View& v) { return v.hasAny ({ distortion, superDistortion }) && v.hasAny ({ gate, multibandGate, tremolo }); } },
        { bassFx, "Sustained 70s", "a long-sustain compressor and a phaser",
          [] (const View& v) {
              const int s = v.find (compressor);
              // Requires the first active compressor's knob 0 at or above 0.5.
              return s >= 0 && v.knob (s, 0) >= 0.5f && v.has (phaser);
          } },
    };
    return rules;
}

bool nameHas (const std::string& name, const char* word)
{
    // The match is a case-sensitive substring test, so a word is also found inside a longer word.
    return name.find (word) != std::string::npos;
}

// These four tests depend on the numbering order of the Category enum.
bool isClean (int c) { return c == guitarClean || c == keysClean || c == bassClean; }
bool isDriven (int c) { return c == guitarOverdrive || c == guitarDistorted || c == keysOverdrive || c == bassOverdrive; }
bool isGuitar (int c) { return c <= guitarFx; }
bool isBass (int c) { return c >= bassClean; }

} // namespace

bool hasNameRule (int category, const std::string& displayName)
{
    // The name must match exactly and in the same case; matching only part of the name is not
    // enough.
    for (const auto& rule : nameRules())
        if (rule.category == category && displayName == rule.name)
            return true;
    return false;
}

bool meetsLevelRule (const PresetLevel& level, double medianRmsDb)
{
    // Fails if the preset did not load, if any sample was non-finite, if the peak is above 0 dB,
    // or if the RMS lies further from the median than levelToleranceDb in either direction.
    return level.loaded && level.finite && level.peakDb <= 0.0
           && std::abs (level.rmsDb - medianRmsDb) <= levelToleranceDb;
}

std::vector<std::string> categoryFitProblems (const PresetRow& preset)
{
    std::vector<std::string> problems;
    const View v { preset };
    const int c = preset.category;
    const std::string& name = preset.displayName;

    if (isClean (c) && v.driveModel())
        problems.push_back ("a clean category with a drive model");
    // Unlike driven(), this scans slot types without looking at bypass, so a bypassed drive pedal
    // still counts in a clean category. Each such slot adds a problem of its own.
    if (isClean (c))
        for (int slot = 0; slot < presetSlots; ++slot)
            if (preset.slotTypes[slot] == booster || preset.slotTypes[slot] == distortion
                || preset.slotTypes[slot] == superDistortion)
                problems.push_back ("a clean category with a drive pedal in slot " + std::to_string (slot + 1));
    // A driven category is satisfied by a drive model or by any active drive pedal.
    if (isDriven (c) && ! v.driven())
        problems.push_back ("a driven category with neither a drive model nor a drive pedal");

    // Relies on the bass amplifiers coming last in the Amplifier enum.
    if (isGuitar (c) && v.amplifier() >= americanBass)
        problems.push_back ("a guitar preset on a bass amplifier");
    if (isGuitar (c) && (preset.cabinetIndex == bassCabinet || preset.cabinetIndex == passthrough))
        problems.push_back ("a guitar preset without a guitar cabinet");
    if (isBass (c) && v.amplifier() < americanBass)
        problems.push_back ("a bass preset on a guitar amplifier");
    // A bass preset may use the bass cabinet or either of the two large cabinets.
    if (isBass (c) && preset.cabinetIndex != bassCabinet && preset.cabinetIndex != tightLarge
        && preset.cabinetIndex != wideLarge)
        problems.push_back ("a bass preset without the Bass or a large cabinet");

    // Amplifier families the names promise.
    const int a = v.amplifier();
    // Each word is checked on its own, so a name holding two family words can add two problems.
    if (nameHas (name, "American") && ! (a == americanGuitar1 || a == americanGuitar2 || a == americanBass))
        problems.push_back ("\"American\" on another amplifier");
    if (nameHas (name, "British")
        && ! (a == britishGuitarA1 || a == britishGuitarA2 || a == britishGuitarB1 || a == britishGuitarB2 || a == britishBass))
        problems.push_back ("\"British\" on another amplifier");
    if (nameHas (name, "Vintage") && ! (a == vintageGuitar || a == vintageBass || a == generalTube || a == garageSale))
        problems.push_back ("\"Vintage\" on another amplifier");
    if (nameHas (name, "Garage") && a != garageSale)
        problems.push_back ("\"Garage\" on another amplifier");
    if (nameHas (name, "Tube") && ! (a == generalTube || a == vintageGuitar || a == vintageBass))
        problems.push_back ("\"Tube\" on an amplifier without tubes of its own");
    // Adds one problem for each active slot, not one for the preset as a whole.
    if (nameHas (name, "Plain"))
        for (int slot = 0; slot < presetSlots; ++slot)
            if (v.active (slot))
                problems.push_back ("\"Plain\" with a pedal");

    // A rule applies only when both the category and the full name match, and its message quotes
    // the rule's expectation text.
    for (const auto& rule : nameRules())
        if (rule.category == c && name == rule.name && ! rule.holds (v))
            problems.push_back (std::string ("\"") + rule.name + "\" needs " + rule.expectation);

    return problems;
}

} // namespace quelm::presets
