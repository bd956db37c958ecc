// Ambience characters measured on the reverb's tail after an impulse.
#pragma once

#include <cstddef>
#include <string>

namespace quelm::voicing
{

struct AmbienceReport
{
    std::string name;
    double centroidHz = 0.0;       // spectral centroid of the tail, 20 Hz-20 kHz
    double lowShareDb = 0.0;       // energy below 250 Hz against the whole tail
    double midShareDb = 0.0;       // 250 Hz-2 kHz
    double highShareDb = 0.0;      // above 4 kHz
    double tailLevelDb = 0.0;      // tail energy against the impulse's, dB
    double tiltDb() const { return highShareDb - midShareDb; }   // brightness: highs over mids
    double lowLevelDb() const { return tailLevelDb + lowShareDb; }  // tail energy below 250 Hz, dB re the impulse
    long nonFinite = 0;
};

/** Room size 1, decay 1.3 s (the processor's starting values); both channels get the impulse;
    the tail is the left output from 100 ms to 1.5 s. */
AmbienceReport measureAmbience (const std::string& name, const unsigned char* data, std::size_t size);

} // namespace quelm::voicing
