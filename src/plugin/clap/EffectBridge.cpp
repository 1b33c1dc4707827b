#include "plugin/clap/EffectBridge.h"

#include "editor/OrvaneUserLabel.h"
#include "editor/OrvaneVUMeterGUI.h"
#include "effect/OrvaneVUMeter.h"
#include "host/HostText.h"

#include <cstring>
#include <new>

namespace clap {

namespace {
constexpr int32_t kHostVstVersion = 2400;
}

std::unique_ptr<EffectBridge> EffectBridge::create(Listener& listener) {
    auto* effect = new (std::nothrow) OrvaneVUMeter(&EffectBridge::hostCallback);
    if (effect == nullptr) return nullptr;
    if (!effect->isComplete() || effect->getEditor() == nullptr) {
        delete effect;
        return nullptr;
    }
    auto* bridge = new (std::nothrow) EffectBridge(listener, effect);
    if (bridge == nullptr) delete effect;
    return std::unique_ptr<EffectBridge>(bridge);
}

EffectBridge::EffectBridge(Listener& listener, OrvaneVUMeter* effect)
    : listener_(listener), effect_(effect) {
    // The record's host field is ours: it leads the effect's calls back to this bridge.
    effect_->getAeffect()->user = this;
}

EffectBridge::~EffectBridge() {
    closeEditor();
    effect_.reset();
}

intptr_t EffectBridge::hostCallback(AEffect* record, int32_t opcode, int32_t index,
                                    intptr_t value, void* ptr, float opt) {
    auto* self = record != nullptr ? static_cast<EffectBridge*>(record->user) : nullptr;
    if (opcode == audioMasterVersion) return kHostVstVersion;
    if (self == nullptr) return 0;
    Listener& l = self->listener_;
    switch (opcode) {
    case audioMasterAutomate:
        l.automated(index, opt);
        return 0;
    case audioMasterBeginEdit:
        if (index != OrvaneUserLabel::kTag) l.editBegun(index);
        return 1;
    case audioMasterEndEdit:
        if (index == OrvaneUserLabel::kTag) {
            l.labelEdited();
        } else {
            l.editEnded(index);
        }
        return 1;
    case audioMasterCanDo:
        return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 &&
                       l.canResize()
                   ? 1
                   : 0;
    case audioMasterSizeWindow:
        return l.resizeRequested(index, static_cast<int32_t>(value)) ? 1 : 0;
    case audioMasterGetVendorString:
        if (ptr == nullptr) return 0;
        host::writeHostText(static_cast<char*>(ptr), l.hostVendor(), 64);
        return 1;
    default:
        return 0;
    }
}

float EffectBridge::parameter(int32_t index) const { return effect_->getParameter(index); }

void EffectBridge::setParameter(int32_t index, float value) { effect_->setParameter(index, value); }

void EffectBridge::setSampleRate(double rate) { effect_->setSampleRate(static_cast<float>(rate)); }

void EffectBridge::setBlockSize(uint32_t frames) {
    effect_->setBlockSize(static_cast<VstInt32>(frames > 0x7FFFFFFFu ? 0x7FFFFFFFu : frames));
}

void EffectBridge::process(float** inputs, float** outputs, int32_t frames) {
    effect_->processReplacing(inputs, outputs, frames);
}

void EffectBridge::process(double** inputs, double** outputs, int32_t frames) {
    effect_->processDoubleReplacing(inputs, outputs, frames);
}

const uint8_t* EffectBridge::state(std::size_t& size) {
    void* data = nullptr;
    const VstInt32 bytes = effect_->getChunk(&data, false);
    size = bytes > 0 && data != nullptr ? static_cast<std::size_t>(bytes) : 0;
    return size > 0 ? static_cast<const uint8_t*>(data) : nullptr;
}

void EffectBridge::loadState(const uint8_t* bytes, std::size_t size) {
    effect_->setChunk(const_cast<uint8_t*>(bytes), static_cast<VstInt32>(size), false);
}

bool EffectBridge::openEditor(void* parent) {
    closeEditor();
    editorOpen_ = parent != nullptr && effect_->getEditor()->open(parent);
    return editorOpen_;
}

void EffectBridge::closeEditor() {
    if (editorOpen_) effect_->getEditor()->close();
    editorOpen_ = false;
}

void EffectBridge::idleEditor() {
    if (editorOpen_) effect_->getEditor()->idle();
}

bool EffectBridge::editorOpen() const { return editorOpen_; }

void EffectBridge::editorSize(int32_t& width, int32_t& height) const {
    const bool large = effect_->getParameter(3) > 0.5f;
    ERect* rect = nullptr;
    if (editorOpen() && effect_->getEditor()->getRect(&rect) && rect != nullptr) {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        return;
    }
    width = large ? OrvaneVUMeterGUI::kLargeWidth : OrvaneVUMeterGUI::kSmallWidth;
    height = large ? OrvaneVUMeterGUI::kLargeHeight : OrvaneVUMeterGUI::kSmallHeight;
}

} // namespace clap
