// The meter's editor in a window of the host's, driven the same way through either module: the
// VST 2.4 one through its dispatcher, the CLAP one through its gui extension and the host's
// timer. Natively the window belongs to the headless display this program offers (virtual clock),
// on Windows it is a real window read back from the screen. The tests compare what both show.
#pragma once

#include "ClapTestSupport.h"

#include "EditorWindow.h"
#include "Image.h"
#include "Plugin.h"
#include "VstHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace claptest {

class EditorView {
public:
    virtual ~EditorView() = default;
    // Restores the state, opens the editor in a window of the size it asks for, and switches
    // processing on at 48 kHz.
    virtual void open(const std::vector<uint8_t>& state) = 0;
    // A stereo block; `change`, when given, sets one parameter to a position of its switch at
    // that frame of the block.
    struct Change {
        uint32_t frame;
        Param param;
        uint32_t position;
    };
    virtual void process(std::vector<float>& left, std::vector<float>& right,
                         std::optional<Change> change = {}) = 0;
    // One idle step of the editor, then the window's paint requests, then its picture.
    virtual vuhost::Image show() = 0;
    virtual std::vector<uint8_t> state() = 0;

    vuhost::EditorWindow& window() { return *window_; }

protected:
    std::unique_ptr<vuhost::EditorWindow> window_;
};

std::unique_ptr<EditorView> vstView();
// The CLAP view keeps its instance reachable for tests of the interface itself.
class ClapView;
std::unique_ptr<ClapView> clapView(vuhost::ClapHostOffer offer = {});

class ClapView final : public EditorView {
public:
    explicit ClapView(vuhost::ClapHostOffer offer);
    ~ClapView() override;
    void open(const std::vector<uint8_t>& state) override;
    void process(std::vector<float>& left, std::vector<float>& right,
                 std::optional<Change> change = {}) override;
    vuhost::Image show() override;
    std::vector<uint8_t> state() override { return *instance_->saveState(); }
    vuhost::ClapInstance& instance() { return *instance_; }
    // The host's window alone, of this size, and its handle as the editor's parent.
    void makeWindow(int width, int height);
    clap_window parentWindow() const;

private:
    std::unique_ptr<vuhost::ClapInstance> instance_;
};

// A sine of `frequency` at `level` on the left, `rightLevel` times it on the right.
void tone(std::vector<float>& left, std::vector<float>& right, std::size_t frames, double level,
          double rightLevel, std::size_t& phase);

} // namespace claptest
