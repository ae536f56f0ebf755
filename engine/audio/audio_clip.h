// A sound clip: mono 16-bit samples at a sample rate. Shared assets ("asset:sounds/coin"); the game's
// clips are made by the synthesiser at load time (see synth.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sky {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    float length() const { return sampleRate ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

using AudioClipRef = std::shared_ptr<AudioClip>;

}  // namespace sky
