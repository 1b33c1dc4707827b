// The function entries of the effect record: each finds the effect in the record's `object` and
// forwards to its virtual operation.
#pragma once

#include "host/VstAbi.h"

namespace vst2 {

// Fills dispatcher, process, setParameter, getParameter, processReplacing and
// processDoubleReplacing. Each entry runs on the thread the host calls it on and adds no waiting
// of its own: the dispatcher on the opcode's thread (see AudioEffect::dispatcher), the three
// process entries on the audio thread, setParameter and getParameter on any thread. The
// dispatcher entry deletes the effect after effClose; the host makes no other call to the record
// during or after that one.
void installRecordEntries(AEffect& record);

} // namespace vst2
