// What the CLAP tests share: the module under test, loaded once per program through our host
// (its clap_entry, nothing else of it), new instances of its plug-in, and the VST 2.4 module of
// the same build to compare with.
#pragma once

#include "Image.h"
#include "clap/ClapInstance.h"
#include "clap/ClapLibrary.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace claptest {

inline const std::string kClapModule = RV47T_CLAP;
inline const std::string kVstModule = RV47T_PLUGIN;
inline const std::string kPluginId = "com.marrowdyne.rv47t";

enum Param : clap_id { kHeadroom = 0, kMode = 1, kHold = 2, kXtnd = 3 };

vuhost::ClapLibrary& library();
std::unique_ptr<vuhost::ClapInstance> newInstance(vuhost::ClapHostOffer offer = {});

// Little-endian floats as the state holds them, then `text` with its zero.
std::vector<uint8_t> floatBytes(std::initializer_list<float> values, const char* text = nullptr);
// A labelled state with default values and this label.
std::vector<uint8_t> labelledState(const std::string& label);

// Where two pictures differ ("" where they do not), for a readable failure.
std::string difference(const vuhost::Image& a, const vuhost::Image& b);

// Stereo test signal: noise over the whole range and past it, with zeros, infinities, NaNs and
// the smallest numbers among it.
template <typename Sample> std::vector<Sample> testSignal(std::size_t frames, uint32_t seed);

} // namespace claptest
