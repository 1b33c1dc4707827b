#include "editor/OrvaneVUMeterGUI.h"

#include "editor/OrvaneUserLabel.h"
#include "editor/Parameters.h"
#include "meter/ReferenceLevel.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/CHorizontalSwitch.h"
#include "toolkit/COffscreenContext.h"
#include "toolkit/COnOffButton.h"

#include <utility>

using toolkit::CBitmap;
using toolkit::CColor;
using toolkit::CControl;
using toolkit::CPoint;
using toolkit::CRect;

namespace {

// Images that both sizes share.
constexpr int32_t kHeadroomSwitchImage = 104;
constexpr int32_t kModeSwitchImage = 105;
constexpr int32_t kHoldButtonImage = 106;
constexpr int32_t kSizeButtonImage = 107;

constexpr CRect kHeadroomSwitchRect(26, 1, 106, 21);
constexpr CRect kModeSwitchRect(143, 1, 203, 21);
constexpr int32_t kSwitchFrameHeight = 20;
constexpr int32_t kMeterLeft = 30;

CRect holdButtonRect(int32_t width) { return CRect(width - 43, 1, width - 3, 21); }
CRect sizeButtonRect(int32_t width, int32_t height) {
    return CRect(width - 70, height - 20, width - 20, height);
}

void place(CControl* control, const CRect& rect) {
    control->setViewRect(rect);
    control->setMouseRect(rect);
}

} // namespace
// What differs between the two sizes: image ids and the rules that place meters, LEDs and label.
struct OrvaneVUMeterGUI::Layout {
    int32_t background, needle, hold, label, led;
    int32_t meterTop;
    int32_t rightMeterOffset; // the right meter lies this much below the left one
    int32_t ledLeftAdjust;    // LED left = meter right - LED frame width + this
    int32_t ledTopAdjust;     // LED top = meter top + this
    CRect labelRect;
    int32_t labelFontHeight;
};

const OrvaneVUMeterGUI::Layout& OrvaneVUMeterGUI::layoutFor(bool large) {
    static constexpr Layout small{101, 102, 103, 108, 109, 53, 130, 1, 7, CRect(20, 153, 230, 173),
                                  16};
    static constexpr Layout big{201, 202, 203, 208, 209, 60, 180, 2, 0, CRect(20, 195, 320, 225),
                                23};
    return large ? big : small;
}

OrvaneVUMeterGUI::OrvaneVUMeterGUI(EditorLink& editorLink, AudioEffect* owner)
    : AEffGUIEditor(&editorLink, owner) {}

// A host closes the editor before the effect; if one does not, the window goes here. The effect
// is being destroyed by then, so nothing may reach it any more.
OrvaneVUMeterGUI::~OrvaneVUMeterGUI() {
    link = nullptr;
    effect = nullptr;
    if (frame != nullptr || gate.isOpen()) {
        close();
    }
}

bool OrvaneVUMeterGUI::isLarge() const { return link->parameterValue(param::kXtnd) > 0.5f; }

bool OrvaneVUMeterGUI::holdOn() const { return link->parameterValue(param::kHold) > 0.5f; }

bool OrvaneVUMeterGUI::open(void* parent) {
    if (frame != nullptr || gate.isOpen()) {
        close(); // a host that opens twice gets a fresh window
    }
    AEffEditor::open(parent);
    uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    pendingWork.store(0, std::memory_order_relaxed);
    const bool large = isLarge();
    shownLarge = large;
    const Layout& layout = layoutFor(large);
    if (!skinUser) {
        skinUser = std::make_unique<toolkit::ImageCache::User>();
    }

    // The meters start at rest.
    ballistics.setupFilter(static_cast<double>(link->currentSampleRate()));

    // The hold-needle strip is made only when Hold is on: it is the largest image besides the
    // needle strip, and a later Hold change loads it then.
    const bool withHold = holdOn();
    CBitmap* images[] = {
        new CBitmap(layout.background),    new CBitmap(layout.needle),
        withHold ? new CBitmap(layout.hold) : nullptr,
        new CBitmap(kHeadroomSwitchImage), new CBitmap(kModeSwitchImage),
        new CBitmap(kHoldButtonImage),     new CBitmap(kSizeButtonImage),
        new CBitmap(layout.label),         new CBitmap(layout.led),
    };
    auto [background, needle, hold, headroomStrip, modeStrip, holdStrip, sizeStrip, labelStrip,
          led] = images;

    const int32_t width = background->getWidth();
    const int32_t height = background->getHeight();
    auto* newFrame = new toolkit::CFrame(CRect(0, 0, width, height), parent, this);
    newFrame->setBackground(background);
    setRectSize(static_cast<VstInt16>(width), static_cast<VstInt16>(height));

    // The add order is the drawing order: each LED over its meter, the label last.
    placeMeters(layout, needle, led, newFrame);
    headroomSwitch =
        new toolkit::CHorizontalSwitch(kHeadroomSwitchRect, this, param::kHeadroom, headroomStrip,
                                       4, kSwitchFrameHeight, 4, CPoint(0, 0));
    newFrame->addView(headroomSwitch);
    modeSwitch = new toolkit::CHorizontalSwitch(kModeSwitchRect, this, param::kMode, modeStrip, 3,
                                                kSwitchFrameHeight, 3, CPoint(0, 0));
    newFrame->addView(modeSwitch);
    holdButton = new toolkit::COnOffButton(holdButtonRect(width), this, param::kHold, holdStrip,
                                           toolkit::ListenerAfterRedraw);
    newFrame->addView(holdButton);
    sizeButton = new toolkit::COnOffButton(sizeButtonRect(width, height), this, param::kXtnd,
                                           sizeStrip, toolkit::ListenerAfterRedraw);
    newFrame->addView(sizeButton);
    label = new OrvaneUserLabel(layout.labelRect, this);
    label->setLabelFont(layout.labelFontHeight);
    label->setTextFilter(labelTextFilter);
    label->setBackground(labelStrip);
    label->setFontColor(CColor{0, 0, 0, 0});
    newFrame->addView(label);

    for (VstInt32 tag = 0; tag < param::kCount; ++tag) {
        CControl* control = controlForTag(tag);
        control->setValue(link->parameterValue(tag));
        control->setDefaultValue(param::kTable[size_t(tag)].defaultValue);
    }

    if (withHold) {
        leftMeter->setHoldBitmap(hold);
        rightMeter->setHoldBitmap(hold);
    }
    const double reference =
        meter::referenceLevelForHeadroom(link->parameterValue(param::kHeadroom));
    leftMeter->setReferenceLevel(reference);
    rightMeter->setReferenceLevel(reference);
    applyLabelText(link->getLabelText().data());

    for (CBitmap* image : images) {
        if (image != nullptr) {
            image->release();
        }
    }

    frame = newFrame;
    if (frame->getSystemWindow() == nullptr) {
        // No window of ours (a parent handle this build cannot use): the editor is drawn off
        // screen, into the frame's back buffer, and kept up to date there by idle.
        frame->drawRect(frame->getBackBuffer(), CRect(0, 0, width, height));
    }
    gate.open();
    // The host learns whether it sees the editor: one drawn off screen is open for the effect
    // (it keeps following the parameters and levels) but shows nothing in the host's window.
    return frame->getSystemWindow() != nullptr;
}

// Meters and LEDs: created and added to `target` at open, moved and given the strips of the new
// size by a rebuild (target none), in the order left meter, left LED, right meter, right LED.
void OrvaneVUMeterGUI::placeMeters(const Layout& layout, CBitmap* needle, CBitmap* led,
                                   toolkit::CFrame* target) {
    const int32_t meterWidth = needle->getWidth();
    const int32_t meterHeight = needle->getHeight() / meter::kNeedleFrameCount;
    const int32_t ledWidth = led->getWidth();
    const int32_t ledHeight = led->getHeight() / 2;
    for (int side = 0; side < 2; ++side) {
        const int32_t top = layout.meterTop + (side == 0 ? 0 : layout.rightMeterOffset);
        const CRect meterRect(kMeterLeft, top, kMeterLeft + meterWidth, top + meterHeight);
        const int32_t ledTop = top + layout.ledTopAdjust;
        const CRect ledRect(meterRect.right - ledWidth + layout.ledLeftAdjust, ledTop,
                            meterRect.right, ledTop + ledHeight);
        OrvaneVU*& meterControl = side == 0 ? leftMeter : rightMeter;
        OrvanePeakLed*& ledControl = side == 0 ? leftLed : rightLed;
        if (target != nullptr) {
            meterControl = new OrvaneVU(meterRect, needle, meter::kNeedleFrames);
            target->addView(meterControl);
            ledControl = new OrvanePeakLed(ledRect, led);
            target->addView(ledControl);
        } else {
            place(meterControl, meterRect);
            meterControl->setNeedleBitmap(needle);
            place(ledControl, ledRect);
            ledControl->setBackground(led);
        }
    }
}

void OrvaneVUMeterGUI::close() {
    // An edit in progress ends as a click elsewhere would end it, and keeps what was typed.
    if (frame != nullptr && link != nullptr && gate.isOpen() &&
        frame->getFocusView() != nullptr) {
        frame->setFocusView(nullptr);
    }
    gate.shut();
    pendingWork.store(0, std::memory_order_relaxed);
    // The editor lets go of the frame first, so that nothing the destruction calls back reaches
    // a frame half destroyed or a control already gone.
    toolkit::CFrame* old = std::exchange(frame, nullptr);
    forgetControls();
    if (old != nullptr) {
        old->release();
    }
}

void OrvaneVUMeterGUI::forgetControls() {
    leftMeter = rightMeter = nullptr;
    leftLed = rightLed = nullptr;
    headroomSwitch = modeSwitch = nullptr;
    holdButton = sizeButton = nullptr;
    label = nullptr;
}

CControl* OrvaneVUMeterGUI::controlForTag(VstInt32 tag) const {
    switch (tag) {
    case param::kHeadroom: return headroomSwitch;
    case param::kMode: return modeSwitch;
    case param::kHold: return holdButton;
    case param::kXtnd: return sizeButton;
    default: return nullptr;
    }
}

// A rebuild to the size already shown would load the same images into the same places: it keeps
// what is there. (Hosts load chunks, which rebuild, at every preset change.)
void OrvaneVUMeterGUI::applyRebuild() {
    const bool large = isLarge();
    if (large == shownLarge) {
        return;
    }
    shownLarge = large;
    const Layout& layout = layoutFor(large);
    CBitmap* images[] = {new CBitmap(layout.background), new CBitmap(layout.needle),
                         holdOn() ? new CBitmap(layout.hold) : nullptr, new CBitmap(layout.label),
                         new CBitmap(layout.led)};
    auto [background, needle, hold, labelStrip, led] = images;
    const int32_t width = background->getWidth();
    const int32_t height = background->getHeight();

    frame->setSize(width, height);
    setRectSize(static_cast<VstInt16>(width), static_cast<VstInt16>(height));
    frame->setBackground(background);

    placeMeters(layout, needle, led, nullptr);
    // The new size's strip with Hold on, none with Hold off: a meter may still show the old
    // size's strip while a deferred Hold change waits for the next idle, and it goes now
    // rather than be drawn at the new size.
    leftMeter->setHoldBitmap(hold);
    rightMeter->setHoldBitmap(hold);
    place(holdButton, holdButtonRect(width));
    place(sizeButton, sizeButtonRect(width, height));
    place(label, layout.labelRect);
    label->setLabelFont(layout.labelFontHeight);
    label->setBackground(labelStrip);

    for (CBitmap* image : images) {
        if (image != nullptr) {
            image->release();
        }
    }
}

// The strip is the one of the size the window shows. A meter that already shows it, or shows none
// when none is asked for, keeps what it has; a strip of the other size (left by a size switch
// that came between a deferred change and this one) is replaced.
void OrvaneVUMeterGUI::applyHoldNeedle(bool on) {
    const int32_t wanted = layoutFor(shownLarge).hold;
    const CBitmap* current = leftMeter->getHoldBitmap();
    if (on ? (current != nullptr && current->getResourceId() == wanted) : current == nullptr) {
        return;
    }
    auto* strip = new CBitmap(wanted);
    leftMeter->setHoldBitmap(on ? strip : nullptr);
    rightMeter->setHoldBitmap(on ? strip : nullptr);
    strip->release();
}

void OrvaneVUMeterGUI::applyLabelText(const char* text) {
    label->setText(text);
    label->setHasText(text != nullptr && text[0] != '\0');
}
