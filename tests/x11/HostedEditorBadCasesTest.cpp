// What a Linux host may do to the editor that it should not, through the .so's VST interface: a
// parent of 0 or an id that names no window, DISPLAY unset or naming no server, the host's window
// destroyed before effEditClose, the X server gone while the editor is open. Each time the editor
// opens (on screen or off it), idles and closes without crashing or hanging, leaves no window on
// the server, and the audio goes on passing untouched.
#include "HostedEditor.h"
#include "Process.h"

#include <gtest/gtest.h>

namespace x11test {
namespace {

// The audio passes untouched whatever the editor went through.
void expectAudioPasses(HostedEditor& editor) {
    float left[64], right[64], outLeft[64] = {}, outRight[64] = {};
    for (int i = 0; i < 64; ++i) {
        left[i] = float(i) / 64.0f;
        right[i] = -float(i) / 32.0f;
    }
    float* in[2] = {left, right};
    float* out[2] = {outLeft, outRight};
    editor.plugin().processReplacing(in, out, 64);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(outLeft[i], left[i]) << i;
        ASSERT_EQ(outRight[i], right[i]) << i;
    }
}

// Opens the editor with this parent, idles it twice (growing it in between) and closes it.
void openIdleClose(HostedEditor& editor, void* parent) {
    editor.plugin().dispatch(effEditOpen, 0, 0, parent);
    editor.idle();
    editor.plugin().setParameter(3, 1.0f);
    editor.idle();
    editor.plugin().setParameter(3, 0.0f);
    editor.plugin().dispatch(effEditClose);
}

TEST(LinuxHostBadCases, ParentsThatNameNoWindowGetNoWindow) {
    HostedEditor editor;
    editor.plugin().setMains(true);
    const std::size_t rootWindows = editor.server().children(editor.server().root()).size();
    // 0, an id in the range of the last client the server could have (none here), ids beyond
    // the 29 bits of a resource id, and a pointer-sized value no window id can be.
    for (std::uintptr_t parent : {std::uintptr_t(0), std::uintptr_t(0x1FFFFFFFu),
                                  std::uintptr_t(0xFFFFFFFFu), ~std::uintptr_t(0)}) {
        SCOPED_TRACE(parent);
        openIdleClose(editor, reinterpret_cast<void*>(parent));
        EXPECT_EQ(editor.server().children(editor.server().root()).size(), rootWindows);
        EXPECT_TRUE(editor.editorWindows().empty());
        expectAudioPasses(editor);
    }
}

TEST(LinuxHostBadCases, NoDisplayOrOneThatIsNotThereGivesAnEditorOffScreen) {
    HostedEditor editor;
    editor.plugin().setMains(true);
    for (const char* display : {static_cast<const char*>(nullptr), "", ":none", "/nonexistent/socket:0"}) {
        SCOPED_TRACE(display ? display : "unset");
        {
            ScopedEnvironment unreachable("DISPLAY", display);
            openIdleClose(editor, editor.window().handle());
        }
        EXPECT_TRUE(editor.editorWindows().empty());
        expectAudioPasses(editor);
    }
}

TEST(LinuxHostBadCases, TheHostWindowDestroyedBeforeClose) {
    HostedEditor editor;
    editor.plugin().setMains(true);
    ASSERT_TRUE(editor.openOnScreen());
    editor.idle();
    // Another client (here: the test's connection) destroys the host's window and with it the
    // plug-in's child, as a host tearing down its window before effEditClose does.
    xcb_destroy_window(editor.server().connection(), editor.hostWindow());
    editor.server().sync();
    editor.feed(0, kFrameSamples);
    editor.idle();
    editor.plugin().setParameter(3, 1.0f);
    editor.idle();
    editor.close(true);
    expectAudioPasses(editor);
    // And the editor opens again in a window that is gone.
    editor.plugin().dispatch(effEditOpen, 0, 0, editor.window().handle());
    editor.idle();
    editor.close(false);
    expectAudioPasses(editor);
}

TEST(LinuxHostBadCases, TheServerGoesAwayWhileTheEditorIsOpen) {
    PrivateServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    std::unique_ptr<HostedEditor> editor;
    {
        ScopedEnvironment privateDisplay("DISPLAY", server.display().c_str());
        editor = std::make_unique<HostedEditor>();
        editor->plugin().setMains(true);
        ASSERT_TRUE(editor->openOnScreen());
        editor->idle();
    }
    server.stop();
    editor->feed(0, kFrameSamples);
    editor->idle();
    editor->plugin().setParameter(3, 1.0f);
    editor->idle();
    editor->close(true);
    expectAudioPasses(*editor);
    editor.reset();
}

} // namespace
} // namespace x11test
