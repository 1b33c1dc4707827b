// What the exported entry point does: asks the host's version, makes one effect, connects it to
// the host and returns its record.
#pragma once

#include "host/VstAbi.h"

class AudioEffect;

namespace vst2 {

using EffectFactory = AudioEffect* (*)(audioMasterCallback host);

// Null when the host answers 0 to the version query or when the factory cannot make an effect.
// A null host callback counts as a host of version 1. The effect gets an AudioMasterHost for its
// calls to the host and the record its function entries (RecordEntries.h).
// Thread: whichever thread the host loads plug-ins on (its main or user-interface thread, or a
// scanning thread); calls are independent of each other. Calls the host's callback once and
// allocates the effect; waits for nothing else.
AEffect* createEffectRecord(audioMasterCallback host, EffectFactory factory);

} // namespace vst2
