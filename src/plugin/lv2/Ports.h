// The plug-in's ports, in the order its Turtle description lists them, and how the control input
// ports' values (what a user reads: dBFS, a mode number, toggles) map onto the effect's
// normalised parameters and back.
#pragma once

#include <cstdint>

namespace lv2plugin {

enum Port : uint32_t {
    kInLeft = 0,
    kInRight,
    kOutLeft,
    kOutRight,
    kReference,      // -12, -14, -18 or -20 dBFS: the level that reads 0 VU
    kMode,           // 0 mean, 1 left/right, 2 mean/difference
    kHold,           // toggle
    kLarge,          // toggle: the large editor
    kLevelLeft,      // the needles' filter outputs, rounded to float
    kLevelRight,
    kLevelLeftRest,  // what the rounding left out: level + rest is the filter output
    kLevelRightRest, //   to 48 bits
    kPeakLeft,       // the LEDs' largest level of the last kPeakHoldMs
    kPeakRight,
    kPeakLeftCount,  // how many such levels were taken so far (counting modulo kPeakCountWrap):
    kPeakRightCount, //   the editor feeds its LED only a level it has not seen yet
    kControl,        // atom sequence in: patch messages (the label)
    kNotify,         // atom sequence out: patch messages
    kPortCount
};

// The last control port: the control ports are kReference to kLastControl.
constexpr uint32_t kLastControl = kPeakRightCount;
// A peak count wraps here, below 2^24, so that a float carries every count exactly.
constexpr uint32_t kPeakCountWrap = 1u << 20;

// The first control input port; parameter index i of the effect is port kReference + i.
constexpr uint32_t kFirstParameterPort = kReference;
constexpr uint32_t kParameterCount = 4;

// How long a level stays on a peak port: longer than the longest time between two updates of a
// host's editor (10 per second), so that every level reaches the editor at least once.
constexpr double kPeakHoldMs = 150.0;

// Port value -> normalised parameter value of parameter `index`, as the editor's switches and
// buttons store it. Values between the steps go to the nearest step; NaN gives the default.
float parameterFromPort(uint32_t index, float portValue);
// Normalised parameter value -> port value, by the effect's own rules for the parameter.
float portFromParameter(uint32_t index, float parameter);

// The needle's filter output as the editor rebuilds it from a level port and its rest port.
double levelFromPorts(float level, float rest);

} // namespace lv2plugin
