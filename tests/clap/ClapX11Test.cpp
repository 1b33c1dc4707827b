// The CLAP editor in a Linux host's window on a real X server: a child of the host's window, the
// picture the VST 2.4 editor shows there, and the user's clicks and typing reaching the host as
// CLAP hosts hear them: gestures and values in the next flush or process call, a resize request
// for the size button, a dirty mark for the label.
#include "ClapX11Editor.h"

#include "HostedEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace claptest;
using vuhost::OutputEvents;
using x11test::Geometry;

namespace {

using Event = OutputEvents::ParamEvent;

// Each helper builds a ParamEvent as type, a zero second field, parameter id and value; only value
// events carry a value.
Event begin(clap_id id) {
    return {kClapEventParamGestureBegin, 0, id, 0.0};
}
Event value(clap_id id, double v) {
    return {kClapEventParamValue, 0, id, v};
}
Event end(clap_id id) {
    return {kClapEventParamGestureEnd, 0, id, 0.0};
}

// Flushes with no input events and returns what the plug-in pushed as parameter events; a
// malformed output event fails the test, but the list is still returned.
std::vector<Event> flushed(ClapX11Editor& editor) {
    vuhost::InputEvents in;
    OutputEvents out;
    editor.instance().flush(in, out);
    EXPECT_EQ(out.malformed(), 0);
    return out.paramEvents();
}

} // namespace

// The VST 2.4 editor on the same server, idled once, gives the reference picture that the CLAP
// editor's capture must match pixel for pixel.
TEST(ClapX11, TheEditorIsAChildOfTheHostWindowWithTheVstPicture) {
    x11test::HostedEditor vst;
    ASSERT_TRUE(vst.openOnScreen());
    vst.idle();
    const vuhost::Image expected = vst.window().capture();

    ClapX11Editor editor;
    ASSERT_TRUE(editor.openOnScreen());
    const auto children = editor.editorWindows();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(editor.server().viewable(children.front()));
    // The editor fills the host window exactly: it sits at the origin at the 250 x 303 size the
    // host window was made with.
    EXPECT_EQ(editor.server().geometry(children.front()), (Geometry{0, 0, 250, 303}));
    editor.idle();
    const x11test::Difference d = x11test::compare(editor.window().capture(), expected);
    EXPECT_EQ(d.count, 0) << d;
    EXPECT_FALSE(d.sizesDiffer);
    // The host watches the plug-in's X connection for it, until the editor goes.
    ASSERT_EQ(editor.host().fds().size(), 1u);
    // Exactly one descriptor is watched, registered for reading only.
    EXPECT_EQ(editor.host().fds().begin()->second, kClapPosixFdRead);
    // Closing must take back everything the editor registered: its child window, the watched
    // descriptor and any timers.
    editor.close();
    EXPECT_TRUE(editor.editorWindows().empty());
    EXPECT_TRUE(editor.host().fds().empty());
    EXPECT_TRUE(editor.host().timers().empty());
    EXPECT_TRUE(editor.host().violations().empty());
}

// A host whose timers are slow or missing still gets the user's input at once: the X
// connection's descriptor wakes it, and the plug-in takes the events then.
TEST(ClapX11, InputArrivesThroughTheWatchedDescriptorAlone) {
    vuhost::ClapHostOffer offer;
    offer.timers = false;
    ClapX11Editor editor(offer);
    ASSERT_TRUE(editor.openOnScreen());
    // With no timers, the default hold in click waits for a flush request. The plug-in can only
    // make one after reading the X event when idle dispatches the watched descriptor.
    EXPECT_TRUE(editor.host().timers().empty());
    ASSERT_EQ(editor.host().fds().size(), 1u);
    editor.click(200, 10);
    // The point (200, 10) is the same one that sets Mode to position 2 in the slices below.
    EXPECT_EQ(editor.instance().paramValue(kMode), 2.0);
    EXPECT_EQ(flushed(editor), (std::vector<Event>{begin(kMode), value(kMode, 2), end(kMode)}));
    EXPECT_TRUE(editor.host().violations().empty());
}

TEST(ClapX11, ClicksReachTheHostAsGesturesAndValuesInAFlushWhenNotProcessing) {
    ClapX11Editor editor;
    ASSERT_TRUE(editor.openOnScreen());
    editor.idle();
    // Each slice pairs a click point on the editor's top row with the switch position it must
    // produce. Hold is clicked twice at the same point, so the slices depend on their order: on,
    // then off.
    const struct {
        const char* what;
        int x, y;
        Param param;
        double position;
    } slices[] = {{"reference -12", 31, 10, kHeadroom, 0}, {"reference -20", 101, 10, kHeadroom, 3},
                  {"mode Mid/Side", 200, 10, kMode, 2},    {"mode Mono", 150, 10, kMode, 0},
                  {"hold on", 220, 10, kHold, 1},          {"hold off", 220, 10, kHold, 0}};
    for (const auto& s : slices) {
        SCOPED_TRACE(s.what);
        // Counted before the click: the default hold ends when this count rises, and the
        // expectation below checks the same rise.
        const int requests = editor.host().flushRequests();
        editor.click(s.x, s.y);
        EXPECT_GT(editor.host().flushRequests(), requests);
        EXPECT_EQ(flushed(editor),
                  (std::vector<Event>{begin(s.param), value(s.param, s.position), end(s.param)}));
        EXPECT_EQ(editor.instance().paramValue(s.param), s.position);
        // A second flush right after must be empty, so a change is never reported twice.
        EXPECT_TRUE(flushed(editor).empty()) << "each change is sent once";
    }
    EXPECT_TRUE(editor.host().violations().empty());
}

TEST(ClapX11, ClicksWhileProcessingGoOutWithTheNextBlock) {
    ClapX11Editor editor;
    ASSERT_TRUE(editor.openOnScreen());
    // Activated for blocks of at most 512 frames. The first block's empty output shows nothing is
    // pending before the click.
    ASSERT_TRUE(editor.instance().activate(48000, 1, 512));
    ASSERT_TRUE(editor.instance().startProcessing());
    std::vector<float> left(512), right(512);
    float* channels[2] = {left.data(), right.data()};
    OutputEvents out;
    ASSERT_EQ(editor.instance().process(channels, channels, 512, nullptr, &out),
              kClapProcessContinue);
    EXPECT_TRUE(out.events().empty());
    const int requests = editor.host().flushRequests();
    // Held until the switch has taken the press: its value reaches the effect at once.
    editor.click(200, 10, [&] { return editor.instance().paramValue(kMode) == 2.0; });
    // While processing, the plug-in asks for no flush; the gesture waits for the next process
    // call.
    EXPECT_EQ(editor.host().flushRequests(), requests) << "the next block takes the change";
    ASSERT_EQ(editor.instance().process(channels, channels, 512, nullptr, &out),
              kClapProcessContinue);
    EXPECT_EQ(out.paramEvents(), (std::vector<Event>{begin(kMode), value(kMode, 2), end(kMode)}));
    // Cleared so that the third block's output holds only what that block produced, which must be
    // nothing.
    out.clear();
    editor.instance().process(channels, channels, 512, nullptr, &out);
    EXPECT_TRUE(out.events().empty());
    EXPECT_TRUE(editor.host().violations().empty());
}

TEST(ClapX11, TheSizeButtonAsksTheHostToResize) {
    ClapX11Editor editor;
    ASSERT_TRUE(editor.openOnScreen());
    editor.idle();
    // Clicks the size button. The resize request goes to the host, whose resizer grows the host
    // window.
    editor.click(205, 293);
    ASSERT_TRUE(editor.idleUntil([&] { return editor.host().resizeRequests() > 0; }));
    EXPECT_EQ(editor.host().requestedWidth(), 340u);
    EXPECT_EQ(editor.host().requestedHeight(), 400u);
    // One more idle lets the editor take its new 340 x 400 size and resize its child window to
    // match. The same click also sends Xtnd set to 1 as a full gesture.
    editor.idle();
    EXPECT_EQ(editor.instance().editorSize(), std::make_pair(340u, 400u));
    EXPECT_EQ(editor.server().geometry(editor.editorWindows().front()), (Geometry{0, 0, 340, 400}));
    EXPECT_EQ(flushed(editor), (std::vector<Event>{begin(kXtnd), value(kXtnd, 1), end(kXtnd)}));
    EXPECT_TRUE(editor.host().violations().empty());
}

TEST(ClapX11, ALabelEditMarksTheStateDirty) {
    ClapX11Editor editor;
    ASSERT_TRUE(editor.openOnScreen());
    editor.idle();
    // Copies a pixel strip of the host window, rows 153 to 172 and columns 20 to 229. Any change
    // there means the label's text field has opened.
    const auto labelArea = [&] {
        const vuhost::Image shot = editor.window().capture();
        std::vector<std::uint32_t> area;
        for (int y = 153; y < 173; ++y)
            for (int x = 20; x < 230; ++x)
                area.push_back(shot.at(x, y));
        return area;
    };
    const auto closed = labelArea();
    // Held until the field shows, so the press is not released before the editor has reacted to
    // it.
    editor.click(125, 163, [&] { return labelArea() != closed; });
    ASSERT_TRUE(editor.idleUntil([&] { return labelArea() != closed; })) << "no field opened";
    // Typed through XTEST; Return commits the label, which the plug-in reports as a dirty mark
    // rather than a parameter event.
    editor.server().type("Mix");
    editor.server().tap(x11test::kReturn);
    ASSERT_TRUE(editor.idleUntil([&] { return editor.host().dirtyMarks() > 0; }));
    EXPECT_EQ(editor.instance().saveState(), labelledState("Mix"));
    EXPECT_TRUE(flushed(editor).empty()) << "the label is no parameter";
    EXPECT_TRUE(editor.host().violations().empty());
}
