/*
 * Maps the control ports' user-facing values onto the effect's normalised parameters and back.
 * Incoming values snap to the editor's discrete steps, and NaN gives each parameter's default.
 * Outgoing values follow referenceLevelForHeadroom and channelModeFor. levelFromPorts rebuilds a
 * needle level that was split across two float ports.
 */
#include "plugin/lv2/Ports.h"

#include "effect/ChannelMode.h"
#include "meter/ReferenceLevel.h"

#include <cmath>

namespace lv2plugin {

namespace {

// The editor's switch positions: Headroom 0, 1/3, 2/3, 1; Mode 0, 0.5, 1.
constexpr float kHeadroomSteps[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
constexpr float kModeSteps[] = {0.0f, 0.5f, 1.0f};
constexpr float kDefaultHeadroom = 0.625f;
constexpr float kDefaultMode = 0.5f;

float headroomFromReference(float db) {
    if (std::isnan(db)) {
        return kDefaultHeadroom;
    }
    // Midway between -12/-14, -14/-18 and -18/-20.
    if (db > -13.0f) {
        return kHeadroomSteps[0];
    }
    // For example, -14 dBFS is not above -13 but is above -16, so it gives 1/3; -17 gives 2/3.
    if (db > -16.0f) {
        return kHeadroomSteps[1];
    }
    if (db > -19.0f) {
        return kHeadroomSteps[2];
    }
    return kHeadroomSteps[3];
}

float modeFromPort(float mode) {
    if (std::isnan(mode)) {
        return kDefaultMode;
    }
    if (mode < 0.5f) {
        return kModeSteps[0];
    }
    // For example, 1.2 gives 0.5 (left/right) and 1.5 gives 1.
    return mode < 1.5f ? kModeSteps[1] : kModeSteps[2];
}

float portFromMode(float parameter) {
    switch (effect::channelModeFor(parameter)) {
    case effect::ChannelMode::mean:
        return 0.0f;
    case effect::ChannelMode::leftRight:
        break;
    case effect::ChannelMode::meanDifference:
        return 2.0f;
    }
    return 1.0f;
}

// Only values above 0.5 switch on, so exactly 0.5 and NaN give 0.
float toggle(float value) { return value > 0.5f ? 1.0f : 0.0f; }

} // namespace

float parameterFromPort(uint32_t index, float portValue) {
    switch (index) {
    case 0:
        return headroomFromReference(portValue);
    case 1:
        return modeFromPort(portValue);
    default:
        // Indices 2 and 3, and any higher index, are toggles.
        return toggle(portValue);
    }
}

float portFromParameter(uint32_t index, float parameter) {
    switch (index) {
    case 0:
        return static_cast<float>(meter::referenceLevelForHeadroom(parameter));
    case 1:
        return portFromMode(parameter);
    default:
        return toggle(parameter);
    }
}

double levelFromPorts(float level, float rest) {
    if (!std::isfinite(level)) {
        // A non-finite level is returned as it is, so an infinite level plus an infinite or NaN
        // rest cannot turn into NaN.
        return level;
    }
    return static_cast<double>(level) + static_cast<double>(rest);
}

} // namespace lv2plugin
