// One picture of a whole sound, to look at what one would otherwise have to
// listen to for minutes: its spectrogram (time across, 40 Hz to 20 kHz up a
// log scale) above its levels (each moment's sample peak and true peak,
// momentary and short-term loudness, the target band and the -1 dBTP line,
// and red marks wherever samples sit at full scale), with the meter's
// figures in the caption.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/assetgen/unifont.h"
#include "tools/loudness/meter.h"

namespace loudness {

// frames: interleaved stereo 16-bit samples at meter.Rate(), which the meter
// has already measured. False when the file cannot be written.
bool WritePicture(const std::string& path, const int16_t* frames, size_t count, const Meter& meter,
                  const std::string& title, const assetgen::HexFont& font);

}  // namespace loudness
