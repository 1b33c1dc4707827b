// A meter on every track: many instances' editors open at once on one X server, each in a host
// window of its own. A click on one editor's label opens the field in that editor (its window
// takes the keyboard focus and shows the field, no other editor changes; an edit open in another
// editor ends), and what is typed there reaches that instance's state alone.
#include "PluginInstance.h"
#include "VstHost.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace x11test;

// The label of the small editor: a point to click, its top-left pixel.
constexpr int kLabelX = 125, kLabelY = 163;
constexpr int kLabelLeft = 20, kLabelTop = 153;

struct Editor {
    std::unique_ptr<PluginInstance> plugin;
    xcb_window_t host = 0, child = 0;
};

// The editors, each opened in a window of a grid four wide; all closed and gone at the end.
class Editors {
public:
    Editors(XServer& server, int count) : server(server), list(static_cast<size_t>(count)) {
        for (int k = 0; k < count; ++k) {
            Editor& e = list[size_t(k)];
            e.plugin = std::make_unique<PluginInstance>();
            e.host = server.createWindow(10 + (k % 4) * 310, 10 + (k / 4) * 340, 250, 303);
            if (e.plugin->open(e.host) != 1) continue;
            e.plugin->idle();
            const std::vector<xcb_window_t> children = server.children(e.host);
            if (children.size() == 1) e.child = children.front();
        }
    }
    ~Editors() {
        for (Editor& e : list) {
            e.plugin->close();
            server.destroyWindow(e.host);
        }
    }
    Editor& operator[](int k) { return list[size_t(k)]; }
    int count() const { return int(list.size()); }
    // Idles every editor until done() holds, or a generous while has passed.
    bool idleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200; ++i) {
            for (Editor& e : list) e.plugin->idle();
            if (done()) return true;
            usleep(10000);
        }
        return false;
    }
    // Editor k's picture as the server shows it, once two reads an idle apart agree.
    std::vector<uint32_t> settledPicture(int k) {
        std::vector<uint32_t> last;
        idleUntil([&] {
            std::vector<uint32_t> now = server.image(list[size_t(k)].child);
            const bool same = !now.empty() && now == last;
            last = std::move(now);
            return same;
        });
        return last;
    }
    // Which editor's window has the keyboard focus; -1 for none.
    int focused() {
        const xcb_window_t focus = server.inputFocus();
        for (int k = 0; k < count(); ++k)
            if (list[size_t(k)].child == focus) return k;
        return -1;
    }

private:
    XServer& server;
    std::vector<Editor> list;
};

TEST(X11ManyEditors, EachLabelFieldOpensInItsOwnEditorAndTheTextReachesItsOwnInstance) {
    vuhost::VstHost host;
    XServer server;
    for (const int count : {2, 8}) {
        SCOPED_TRACE(std::to_string(count) + " editors");
        Editors editors(server, count);
        for (int k = 0; k < count; ++k) ASSERT_NE(editors[k].child, 0u) << "editor " << k << " on screen";
        // The last editor first: a field that opened in an earlier editor by mistake shows at once.
        // Each click but the first comes while the previous editor's field is open: it ends that
        // edit (keeping its text, as any click elsewhere does) and opens this editor's field.
        for (int k = count - 1; k >= 0; --k) {
            SCOPED_TRACE("editor " + std::to_string(k));
            std::vector<uint32_t> corners;
            for (int j = 0; j < count; ++j)
                corners.push_back(j == k + 1 ? 0 : server.pixelOnceItIs(editors[j].child, kLabelLeft, kLabelTop, false));
            server.click(editors[k].child, kLabelX, kLabelY);
            ASSERT_TRUE(editors.idleUntil([&] { return editors.focused() == k; }))
                << "the field opened in editor " << editors.focused() << " instead";
            EXPECT_EQ(server.pixelOnceItIs(editors[k].child, kLabelLeft, kLabelTop, true), 0xFFFFFFu)
                << "the field shows over this editor's label";
            for (int j = 0; j < count; ++j) {
                if (j == k || j == k + 1) continue;
                EXPECT_EQ(server.pixelOnceItIs(editors[j].child, kLabelLeft, kLabelTop, false),
                          corners[size_t(j)])
                    << "editor " << j << " changed";
            }
            if (k + 1 < count) {
                EXPECT_EQ(editors[k + 1].plugin->label(), "n" + std::to_string(k + 1))
                    << "the click ended the edit of the editor before";
            }
            // Typed, and shown in the field before the next click (each editor reads its events
            // on a connection of its own: only the picture tells that they have been read).
            const std::vector<uint32_t> empty = editors.settledPicture(k);
            server.type("n" + std::to_string(k));
            ASSERT_TRUE(editors.idleUntil([&] { return server.image(editors[k].child) != empty; }));
        }
        server.tap(kReturn);
        ASSERT_TRUE(editors.idleUntil([&] { return editors.focused() < 0; }));
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(editors[k].plugin->label(), "n" + std::to_string(k)) << "instance " << k;
    }
}

} // namespace
