/*
 * Applies an amp model record: the static_assert requires its equaliser array to hold exactly one
 * float per equaliser parameter, so the copy fills them all. The remaining fields go to the
 * engine, which then loads the record's table set and prepares.
 */
#include "RecordReaders.h"

#include "engine/amp/AmpEngine.h"
#include "engine/eq/EQProcessor.h"

#include <algorithm>
#include <iterator>

namespace quelm
{

bool applyAmpModelRecord (const unsigned char* record, EQProcessor& eq, AmpEngine& engine)
{
    static_assert (sizeof AmpModelRecord::equaliser / sizeof (float) == EQProcessor::numParameters, "one value a parameter");

    AmpModelRecord model;
    model.read (record, AmpModelRecord::size);
    std::copy (std::begin (model.equaliser), std::end (model.equaliser), eq.parameters.get());
    model.applyTo (engine);

    const bool loaded = engine.loadModel (model.tableSet);
    engine.prepare();
    return loaded;
}

} // namespace quelm
