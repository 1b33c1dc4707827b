// A needle meter: a control that shows one frame of a vertical needle film strip, chosen by its
// scale from the level it was last given (a ballistics filter's output), and optionally a second,
// red needle that marks the highest frame of the last second.
#pragma once

#include "meter/NeedleScale.h"
#include "toolkit/CControl.h"

#include <atomic>
#include <cstdint>

namespace toolkit {
class CBitmap;
}

class OrvaneVU : public toolkit::CControl {
public:
    static constexpr uint32_t kHoldTimeMs = 1000;

    // At level 0; `needleStrip` is retained (may be none). The control has no listener and tag 0.
    OrvaneVU(const toolkit::CRect& size, toolkit::CBitmap* needleStrip,
             const meter::FrameTable& frames);
    ~OrvaneVU() override;

    void draw(toolkit::CDrawContext* context) override;
    // Only the flag: the value never changes, so the control stays dirty and is drawn at every
    // idle pass, which lets the hold needle time out without audio.
    void setDirty(bool flag = true) override;
    bool isTypeOf(const char* className) const override;

    // Any thread (the audio thread after each run of its filter): the level to show from now on,
    // one whole 64-bit value, and the dirty mark.
    void setLevel(double newLevel) {
        shownLevel.store(newLevel, std::memory_order_relaxed);
        dirty.store(true, std::memory_order_relaxed);
    }
    double level() const { return shownLevel.load(std::memory_order_relaxed); }
    // The thread of the effect's parameter change; see NeedleScale.
    void setReferenceLevel(double referenceDb) { needleScale.setReferenceLevel(referenceDb); }
    // Drawing: the film-strip frame for the level.
    uint32_t currentFrame() const { return needleScale.frameFor(level()); }
    const meter::NeedleScale& scale() const { return needleScale; }

    // Retain the new strip, release the old one. None as hold strip turns the hold needle off.
    void setNeedleBitmap(toolkit::CBitmap* bitmap);
    void setHoldBitmap(toolkit::CBitmap* bitmap);
    toolkit::CBitmap* getNeedleBitmap() const { return needleBitmap; }
    toolkit::CBitmap* getHoldBitmap() const { return holdBitmap; }
    uint32_t getHeldFrame() const { return heldFrame; }

private:
    meter::NeedleScale needleScale;
    std::atomic<double> shownLevel{0.0};
    toolkit::CBitmap* needleBitmap = nullptr;
    toolkit::CBitmap* holdBitmap = nullptr;
    uint32_t holdTime = kHoldTimeMs;
    uint32_t holdStart;
    uint32_t heldFrame = 0;
};
