// Draws step responses against the VU standard's marks as a PNG (cairo).
#pragma once

#include "StepResponse.h"

#include <string>
#include <vector>

namespace ballistics {

// One curve per response (one per sample rate). Returns false when the file cannot be written.
bool plotStepResponses(const std::vector<StepResponse>& responses, const std::string& pngPath);

} // namespace ballistics
