// The editor of the built .so in a Linux host's window on a real X server: a child window of the
// host's, of the editor's size; the picture the server holds equals the headless rendering of the
// same state in both sizes, at rest and with needles and LEDs moving; input given through XTEST
// (clicks, a drag, Control, typing) reaches the effect, the host and the state chunk.
#include "HostedEditor.h"

#include "Cli.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace x11test {
namespace {

int changedPixels(const Image& a, const Image& b) {
    const Difference d = compare(a, b);
    return d.sizesDiffer ? a.width * a.height : int(d.count);
}

TEST(LinuxHost, ShowsTheHeadlessPictureInAChildOfTheHostWindowInBothSizes) {
    struct Case {
        const char* size;
        int width, height;
        bool closeOnIdleThread;
    };
    const Case cases[] = {{"small", 250, 303, false}, {"large", 340, 400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto& reference = headlessFrames({"--size", c.size});
        ASSERT_EQ(reference.size(), 2u);
        // The programme moves the needles and lights the LEDs between the two frames compared.
        ASSERT_GT(changedPixels(reference.at(0), reference.at(kMovingFrame)), 500);

        HostedEditor editor;
        EXPECT_EQ(editor.editorRect(), std::make_pair(250, 303)) << "the size before opening";
        ASSERT_TRUE(editor.openOnScreen());
        const std::vector<xcb_window_t> children = editor.editorWindows();
        ASSERT_EQ(children.size(), 1u) << "the plug-in's window is a child of the host's";
        EXPECT_TRUE(editor.server().viewable(children.front()));
        EXPECT_EQ(editor.server().geometry(children.front()), (Geometry{0, 0, 250, 303}));
        if (std::string(c.size) == "large")
            editor.plugin().setParameter(editor.plugin().findParameter("Xtnd"), 1.0f);
        editor.plugin().setMains(true);

        editor.idle();
        EXPECT_EQ(editor.editorRect(), std::make_pair(c.width, c.height));
        EXPECT_EQ(editor.server().geometry(editor.hostWindow()).width, c.width);
        EXPECT_EQ(editor.server().geometry(editor.hostWindow()).height, c.height);
        EXPECT_EQ(editor.server().geometry(editor.editorWindows().front()),
                  (Geometry{0, 0, c.width, c.height}));
        const Difference atRest = compare(editor.window().capture(), reference.at(0));
        EXPECT_EQ(atRest.count, 0) << "at rest: " << atRest;
        EXPECT_FALSE(atRest.sizesDiffer);

        // The same audio as the headless rendering, in the same blocks, and one idle: the needles
        // sit where the samples put them, and both LEDs are lit by samples fed since the last
        // picture, whatever the clock reads.
        editor.feed(0, std::size_t(kMovingFrame) * kFrameSamples);
        editor.idle();
        const Difference moving = compare(editor.window().capture(), reference.at(kMovingFrame));
        EXPECT_EQ(moving.count, 0) << "moving: " << moving;
        EXPECT_FALSE(moving.sizesDiffer);

        editor.close(c.closeOnIdleThread);
        EXPECT_TRUE(editor.editorWindows().empty()) << "the child window goes with the editor";
    }
}

TEST(LinuxHost, TakesClicksDragsControlAndTypingThroughTheServer) {
    HostedEditor editor;
    ASSERT_TRUE(editor.openOnScreen()) << "the editor has no window in the host's";
    editor.plugin().setMains(true);
    editor.idle();
    auto parameter = [&](int index) { return editor.plugin().getParameter(index); };

    // Every slice of both switches, Hold on and off.
    struct Slice {
        const char* what;
        int x, y, tag;
        float value;
    };
    const Slice slices[] = {
        {"reference 0", 31, 10, 0, 0.0f},        {"reference 1", 51, 10, 0, 1.0f / 3.0f},
        {"reference 3", 101, 10, 0, 1.0f},       {"reference 2", 71, 10, 0, 2.0f / 3.0f},
        {"mode 0", 150, 10, 1, 0.0f},            {"mode 1", 170, 10, 1, 0.5f},
        {"mode 2", 200, 10, 1, 1.0f},            {"hold on", 220, 10, 2, 1.0f},
        {"hold off", 220, 10, 2, 0.0f},
    };
    for (const Slice& s : slices) {
        editor.click(s.x, s.y);
        EXPECT_TRUE(editor.idleUntil([&] { return parameter(s.tag) == s.value; })) << s.what;
        EXPECT_EQ(parameter(s.tag), s.value) << s.what;
    }

    // Control+click gives both switches their defaults; Control stays down until the editor has
    // taken the click, as a hand holds it.
    struct Default {
        int x, tag;
        float value;
    };
    for (const Default& d : {Default{31, 0, 0.625f}, Default{150, 1, 0.5f}}) {
        editor.server().key(kControlL, true);
        editor.click(d.x, 10);
        EXPECT_TRUE(editor.idleUntil([&] { return parameter(d.tag) == d.value; })) << d.tag;
        editor.server().key(kControlL, false);
        EXPECT_EQ(parameter(d.tag), d.value);
    }

    // A drag across the reference switch: pressed on the first slice, moved over the others one
    // by one (each reaching the host as an automation), released on the last.
    editor.click(31, 10, [&] {
        XServer hand;
        const xcb_window_t plugin = editor.editorWindows().front();
        for (const auto& [x, value] : {std::pair{51, 1.0f / 3.0f}, {71, 2.0f / 3.0f}, {101, 1.0f}}) {
            hand.moveTo(plugin, x, 10);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < end) {
                const auto last = editor.host().lastAutomation();
                if (last.index == 0 && last.value == value) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const auto last = editor.host().lastAutomation();
            EXPECT_EQ(last.index, 0);
            EXPECT_EQ(last.value, value) << "the switch follows the pointer to x = " << x;
        }
        return true;
    });
    EXPECT_TRUE(editor.idleUntil([&] { return parameter(0) == 1.0f; }));

    // The label's field: opened by a click (it is drawn over the label), "Mix", Backspace, Enter.
    const auto labelArea = [&] {
        const Image shot = editor.window().capture();
        std::vector<std::uint32_t> area;
        for (int y = 153; y < 173; ++y)
            for (int x = 20; x < 230; ++x) area.push_back(shot.at(x, y));
        return area;
    };
    const auto closedLabel = labelArea();
    editor.click(125, 163, [&] { return labelArea() != closedLabel; });
    ASSERT_TRUE(editor.idleUntil([&] { return labelArea() != closedLabel; })) << "no field opened";
    editor.server().type("Mix");
    editor.server().tap(kBackSpace);
    editor.server().tap(kReturn);
    EXPECT_TRUE(editor.idleUntil([&] { return editor.storedLabel() == "Mi"; }))
        << "stored: '" << editor.storedLabel() << "'";
    const auto labelled = labelArea();
    EXPECT_NE(labelled, closedLabel) << "the label shows its text";

    // Escape leaves the label as it was.
    editor.click(125, 163, [&] { return labelArea() != labelled; });
    ASSERT_TRUE(editor.idleUntil([&] { return labelArea() != labelled; })) << "no field opened";
    editor.server().type("zz");
    editor.server().tap(kEscape);
    EXPECT_TRUE(editor.idleUntil([&] { return labelArea() == labelled; })) << "the field stays";
    EXPECT_EQ(editor.storedLabel(), "Mi");

    // The size button: the host is asked for 340 x 400, the child window grows, and the picture
    // is the large editor in the state the clicks above made.
    editor.click(205, 293);
    EXPECT_TRUE(editor.idleUntil([&] {
        return editor.host().requestedWidth() == 340 && editor.host().requestedHeight() == 400;
    }));
    EXPECT_EQ(parameter(3), 1.0f);
    editor.idle();
    EXPECT_EQ(editor.server().geometry(editor.editorWindows().front()), (Geometry{0, 0, 340, 400}));
    const auto& reference = headlessFrames(
        {"--size", "large", "--set", "Headroom=1", "--set", "Mode=0.5", "--label", "Mi"});
    ASSERT_EQ(reference.count(0), 1u);
    const Difference large = compare(editor.window().capture(), reference.at(0));
    EXPECT_EQ(large.count, 0) << large;
    EXPECT_FALSE(large.sizesDiffer);
    editor.close(false);
}

// The program's own X11 window (the same code as `vuhost render --window x11`): silence leaves the
// editor at rest, so its last frame, read back from the server, is the headless picture at rest.
TEST(LinuxHost, VuhostRendersFromItsX11WindowWhatTheHeadlessDisplayShows) {
    const auto& reference = headlessFrames({"--size", "large"});
    ASSERT_EQ(reference.count(0), 1u);
    const auto dir = std::filesystem::temp_directory_path() / ("rv-x11-render-" + std::to_string(getpid()));
    std::ostringstream out, err;
    const int code = vuhost::Cli(out, err).run({"render", RV47T_PLUGIN, "--window", "x11", "--out",
                                                dir.string(), "--fps", "5", "--seconds", "0.4",
                                                "--size", "large", "--log"});
    ASSERT_EQ(code, 0) << err.str();
    EXPECT_NE(out.str().find("rendered 3 frames of 340 x 400 at 5 fps (real clock)"), std::string::npos)
        << out.str();
    const Difference d = compare(vuhost::readPng((dir / "final.png").string()), reference.at(0));
    EXPECT_EQ(d.count, 0) << d;
    EXPECT_FALSE(d.sizesDiffer);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
} // namespace x11test
