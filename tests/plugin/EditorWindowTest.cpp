// Opens the editor of the built module through its entry point, as a host does.
// Windows (under Wine): a real top-level host window, the child window of class "Plugin" plus the
// module handle, the painted background, a click on the size button made with SendInput that
// makes the host resize its window, and typing into the label's EDIT field.
// Linux: the .so gets parents it cannot use (a window of another module, an X11 window id) and
// draws its editor off screen without touching them.
#include "host/VstAbi.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
std::string modulePath() {
    std::string path = RV_PLUGIN_PATH;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}
using ModuleHandle = HMODULE;
ModuleHandle loadModule() { return LoadLibraryA(modulePath().c_str()); }
void* moduleSymbol(ModuleHandle m, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(m, name));
}
void freeModule(ModuleHandle m) { FreeLibrary(m); }
#else
using ModuleHandle = void*;
ModuleHandle loadModule() { return dlopen(RV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL); }
void* moduleSymbol(ModuleHandle m, const char* name) { return dlsym(m, name); }
void freeModule(ModuleHandle m) { dlclose(m); }
#endif

// What the host saw of the plug-in, and what it answers.
struct HostRecord {
    std::vector<VstInt32> opcodes;
    std::vector<std::pair<VstInt32, VstIntPtr>> sizeRequests;
    void* window = nullptr; // the host's window, resized on request
};
HostRecord hostRecord;

VstIntPtr VSTCALLBACK testHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                               void* ptr, float) {
    hostRecord.opcodes.push_back(opcode);
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterCanDo:
        return ptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
    case audioMasterSizeWindow:
        hostRecord.sizeRequests.push_back({index, value});
#if defined(_WIN32)
        if (hostRecord.window) {
            RECT r{0, 0, index, LONG(value)};
            const HWND w = static_cast<HWND>(hostRecord.window);
            AdjustWindowRectEx(&r, DWORD(GetWindowLongA(w, GWL_STYLE)), FALSE,
                               DWORD(GetWindowLongA(w, GWL_EXSTYLE)));
            SetWindowPos(w, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                         SWP_NOMOVE | SWP_NOZORDER);
        }
#endif
        return 1;
    case audioMasterGetVendorString:
        std::snprintf(static_cast<char*>(ptr), 65, "%s", "RV Test Host");
        return 1;
    default: return 0;
    }
}

std::vector<unsigned char> chunkOf(AEffect* effect) {
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return size > 0 && bytes ? std::vector<unsigned char>(bytes, bytes + size)
                             : std::vector<unsigned char>{};
}

class EditorThroughModule : public ::testing::Test {
protected:
    void SetUp() override {
        hostRecord = HostRecord{};
        module = loadModule();
        ASSERT_NE(module, nullptr) << "cannot load " << RV_PLUGIN_PATH;
        auto main = reinterpret_cast<VstPluginMainProc>(moduleSymbol(module, "VSTPluginMain"));
        ASSERT_NE(main, nullptr);
        effect = main(testHost);
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override {
        if (effect) dispatch(effClose);
        if (module) freeModule(module);
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::pair<int, int> rect() {
        ERect* r = nullptr;
        dispatch(effEditGetRect, 0, 0, &r);
        return r ? std::make_pair(r->right - r->left, r->bottom - r->top) : std::make_pair(0, 0);
    }
    void idleFor(int steps);
    std::vector<unsigned char> chunk() { return chunkOf(effect); }

    ModuleHandle module = nullptr;
    AEffect* effect = nullptr;
};

#if defined(_WIN32)

LRESULT CALLBACK hostWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(w, message, wParam, lParam);
}

// A host's message loop: TranslateMessage lets typed characters reach the EDIT field.
void pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

template <class Done> bool pumpUntil(Done done, int milliseconds = 3000) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (done()) return true;
        pump(20);
    }
    return done();
}

void sendMouseInput(DWORD flags, int screenX, int screenY) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG(screenX * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = LONG(screenY * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
}

// A left click at a client point of `window`: the press now, the release from another thread
// while this one pumps messages (a control may poll the button inside the press).
void click(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    sendMouseInput(0, p.x, p.y);
    pump(50);
    std::atomic<bool> released{false};
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sendMouseInput(MOUSEEVENTF_LEFTUP, p.x, p.y);
        released = true;
    });
    sendMouseInput(MOUSEEVENTF_LEFTDOWN, p.x, p.y);
    pumpUntil([&] { return released.load(); });
    releaser.join();
    pump(100);
}

void sendKey(WORD key) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    pump(30);
}

void EditorThroughModule::idleFor(int steps) {
    for (int i = 0; i < steps; ++i) {
        dispatch(effEditIdle);
        pump(20);
    }
}

COLORREF pngPixel(HMODULE dll, int id, int x, int y) {
    HRSRC found = FindResourceA(dll, MAKEINTRESOURCEA(id), "PNG");
    if (!found) return CLR_INVALID;
    const auto* bytes = static_cast<const stbi_uc*>(LockResource(LoadResource(dll, found)));
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(SizeofResource(dll, found)), &w, &h, &n, 3);
    if (!pixels) return CLR_INVALID;
    const stbi_uc* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
    const COLORREF color = RGB(p[0], p[1], p[2]);
    stbi_image_free(pixels);
    return color;
}

// A visible top-level host window at (x, y) with a client area of width x height.
HWND makeHostWindow(int x, int y, int width = 250, int height = 303) {
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = hostWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "RvEditorTestHost";
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered) return nullptr;
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    return CreateWindowExA(0, "RvEditorTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// The editor window's class: "Plugin" and the module handle in upper-case hexadecimal.
std::string editorClassName(HMODULE module) {
    char name[32];
    std::snprintf(name, sizeof name, "Plugin%0*" PRIXPTR, int(2 * sizeof(void*)),
                  reinterpret_cast<uintptr_t>(module));
    return name;
}

// The label a chunk carries: the text after the 20 bytes of parameters, empty in the
// parameter-only form.
std::string labelOf(AEffect* effect) {
    const std::vector<unsigned char> state = chunkOf(effect);
    if (state.size() <= 20) return "";
    return std::string(reinterpret_cast<const char*>(state.data()) + 20,
                       strnlen(reinterpret_cast<const char*>(state.data()) + 20, state.size() - 20));
}

std::pair<int, int> clientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

bool isEditField(HWND window) {
    char name[16] = "";
    if (window) GetClassNameA(window, name, sizeof name);
    return _stricmp(name, "EDIT") == 0;
}

// The EDIT field that has the keyboard focus once one has it, else null.
HWND focusedEditField() {
    pumpUntil([] { return isEditField(GetFocus()); });
    return isEditField(GetFocus()) ? GetFocus() : nullptr;
}

TEST_F(EditorThroughModule, OpensInAChildWindowThatResizesAndTakesTypedText) {
    HWND host = makeHostWindow(60, 60);
    ASSERT_NE(host, nullptr);
    hostRecord.window = host;
    SetForegroundWindow(host);
    pump(100);

    ASSERT_EQ(dispatch(effEditOpen, 0, 0, host), 1);
    const std::string className = editorClassName(module);
    const char* expectedClass = className.c_str();
    HWND editor = FindWindowExA(host, nullptr, expectedClass, nullptr);
    ASSERT_NE(editor, nullptr) << "no child window of class " << expectedClass;
    // FindWindowExA matches class names without regard to case: the name itself, as the module
    // registered it, has the upper-case digits and the full width.
    char actualClass[64] = {};
    GetClassNameA(editor, actualClass, int(sizeof actualClass));
    EXPECT_STREQ(actualClass, expectedClass);
    EXPECT_EQ(GetParent(editor), host);
    EXPECT_TRUE(GetWindowLongA(editor, GWL_STYLE) & WS_CHILD);
    pump(200);

    // The background painted: panel pixels away from every control.
    HDC dc = GetDC(editor);
    for (auto [x, y] : {std::pair{2, 40}, {245, 150}, {10, 290}}) {
        EXPECT_EQ(GetPixel(dc, x, y), pngPixel(module, 101, x, y)) << x << "," << y;
    }
    ReleaseDC(editor, dc);

    // The size button, clicked as a user does: the editor grows within the click.
    idleFor(5);
    click(editor, 205, 293);
    ASSERT_TRUE(pumpUntil([&] { return !hostRecord.sizeRequests.empty(); }));
    EXPECT_EQ(hostRecord.sizeRequests.front(), (std::pair<VstInt32, VstIntPtr>{340, 400}));
    EXPECT_EQ(effect->getParameter(effect, 3), 1.0f);
    EXPECT_EQ(rect(), std::make_pair(340, 400));
    RECT client{};
    GetClientRect(editor, &client);
    EXPECT_EQ(client.right, 340);
    EXPECT_EQ(client.bottom, 400);
    GetClientRect(host, &client);
    EXPECT_EQ(client.right, 340);
    EXPECT_EQ(client.bottom, 400);

    // The label: a click opens its EDIT field, typing and Enter store the text.
    idleFor(5);
    click(editor, 170, 210);
    ASSERT_NE(focusedEditField(), nullptr) << "no EDIT field has the focus";
    for (WORD key : {WORD('T'), WORD('A'), WORD('P'), WORD('E')}) sendKey(key);
    sendKey(VK_RETURN);
    std::vector<unsigned char> state;
    EXPECT_TRUE(pumpUntil([&] {
        state = chunk();
        return state.size() == 25;
    }));
    ASSERT_EQ(state.size(), 25u) << "labelled form: 20 bytes of header, the text and a zero";
    float first = 0.0f;
    std::memcpy(&first, state.data(), 4);
    EXPECT_EQ(first, 5.0f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.data()) + 20), "tape");

    dispatch(effEditClose);
    pump(50);
    EXPECT_EQ(FindWindowExA(host, nullptr, expectedClass, nullptr), nullptr);
    DestroyWindow(host);
    pump(50);
}

// A meter on every track: many instances' editors open at once. A click on one editor's label
// opens the field over that label, and what is typed there reaches that instance's state alone.
TEST_F(EditorThroughModule, EachOfManyOpenEditorsEditsItsOwnLabel) {
    auto entry = reinterpret_cast<VstPluginMainProc>(moduleSymbol(module, "VSTPluginMain"));
    const std::string className = editorClassName(module);
    for (const int count : {2, 8}) {
        SCOPED_TRACE(std::to_string(count) + " editors");
        struct Instance {
            AEffect* effect = nullptr;
            HWND host = nullptr, editor = nullptr;
        };
        // Closed and gone again however the case ends.
        struct Instances : std::vector<Instance> {
            using std::vector<Instance>::vector;
            ~Instances() {
                for (const Instance& in : *this) {
                    if (in.effect) {
                        in.effect->dispatcher(in.effect, effEditClose, 0, 0, nullptr, 0.0f);
                        in.effect->dispatcher(in.effect, effClose, 0, 0, nullptr, 0.0f);
                    }
                    if (in.host) DestroyWindow(in.host);
                }
                pump(50);
            }
        } instances(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
            Instance& in = instances[size_t(k)];
            in.effect = entry(testHost);
            ASSERT_NE(in.effect, nullptr);
            in.host = makeHostWindow(10 + (k % 4) * 310, 10 + (k / 4) * 380);
            ASSERT_NE(in.host, nullptr);
            ASSERT_EQ(in.effect->dispatcher(in.effect, effEditOpen, 0, 0, in.host, 0.0f), 1);
            in.editor = FindWindowExA(in.host, nullptr, className.c_str(), nullptr);
            ASSERT_NE(in.editor, nullptr);
        }
        const auto idleAll = [&] {
            for (const Instance& in : instances)
                in.effect->dispatcher(in.effect, effEditIdle, 0, 0, nullptr, 0.0f);
            pump(20);
        };
        // The last editor first: a field placed by mistake in an earlier editor shows at once.
        for (int k = count - 1; k >= 0; --k) {
            SCOPED_TRACE("editor " + std::to_string(k));
            const Instance& in = instances[size_t(k)];
            idleAll();
            click(in.editor, 125, 163);
            HWND field = focusedEditField();
            ASSERT_NE(field, nullptr) << "no EDIT field has the focus";
            RECT fieldRect{}, editorRect{};
            GetWindowRect(field, &fieldRect);
            GetWindowRect(in.editor, &editorRect);
            // Over the small editor's label (20, 153, 230, 173).
            EXPECT_EQ(fieldRect.left - editorRect.left, 20);
            EXPECT_EQ(fieldRect.top - editorRect.top, 153);
            EXPECT_EQ(fieldRect.right - fieldRect.left, 210);
            sendKey('N');
            sendKey(WORD('0' + k));
            sendKey(VK_RETURN);
            EXPECT_TRUE(pumpUntil([&] { return !labelOf(in.effect).empty(); }));
        }
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(labelOf(instances[size_t(k)].effect), "n" + std::to_string(k)) << "instance " << k;
    }
}

// Every way a DLL could change the process's DPI awareness: none of these names is in the
// module, so it can neither import nor look up any of them.
TEST(ModuleFile, NamesNoFunctionThatSetsDpiAwareness) {
    std::FILE* file = std::fopen(modulePath().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    ASSERT_GT(bytes.size(), 100000u);
    EXPECT_NE(bytes.find("GetDpiForWindow"), std::string::npos) << "the name looked up for the factor";
    for (const char* name : {"SetProcessDPIAware", "SetProcessDpiAwareness", "SetThreadDpiAwarenessContext",
                             "SetThreadDpiHostingBehavior", "EnableNonClientDpiScaling"})
        EXPECT_EQ(bytes.find(name), std::string::npos) << name;
}

// The process's awareness as every call that reports it answers (the thread's context as its
// awareness value; -1 where the system lacks the call).
std::vector<int> dpiAwareness() {
    HMODULE user = GetModuleHandleA("user32.dll");
    const auto isAware = reinterpret_cast<BOOL(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(user, "IsProcessDPIAware")));
    const auto threadContext = reinterpret_cast<void*(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    const auto awarenessOf = reinterpret_cast<int(WINAPI*)(void*)>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    return {isAware ? int(isAware()) : -1,
            threadContext && awarenessOf ? awarenessOf(threadContext()) : -1};
}

TEST_F(EditorThroughModule, AtAHostsFactorTheEditorIsDrawnClickedAndResizedAsOnLinux) {
    const std::vector<int> awarenessBefore = dpiAwareness();
    // The factor as hosts state it, before opening: the size at the factor, before and after.
    constexpr VstInt32 kPreS = 0x50726553;
    constexpr VstIntPtr kAeCs = 0x41654373;
    ASSERT_EQ(dispatch(effVendorSpecific, kPreS, kAeCs, nullptr, 2.0f), 1);
    EXPECT_EQ(rect(), std::make_pair(500, 606));
    HWND host = makeHostWindow(60, 60, 500, 606);
    ASSERT_NE(host, nullptr);
    hostRecord.window = host;
    SetForegroundWindow(host);
    pump(100);
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, host), 1);
    HWND editor = FindWindowExA(host, nullptr, editorClassName(module).c_str(), nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(clientSize(editor), std::make_pair(500, 606));
    EXPECT_EQ(rect(), std::make_pair(500, 606));
    pump(200);
    idleFor(3);
    // The background at 2, pixel for pixel: the image stored for that factor (id 4101).
    HDC dc = GetDC(editor);
    for (auto [x, y] : {std::pair{4, 80}, {490, 300}, {20, 580}})
        EXPECT_EQ(GetPixel(dc, x, y), pngPixel(module, 4101, x, y)) << x << "," << y;
    ReleaseDC(editor, dc);
    // Hold by the last device pixel of its area (editor pixels 207 to 246 across).
    click(editor, 2 * 247 - 1, 22);
    EXPECT_TRUE(pumpUntil([&] { return effect->getParameter(effect, 2) == 1.0f; }));
    // A new factor while open: the host is asked for the new size and the editor follows.
    ASSERT_EQ(dispatch(effVendorSpecific, kPreS, kAeCs, nullptr, 1.5f), 1);
    ASSERT_FALSE(hostRecord.sizeRequests.empty());
    EXPECT_EQ(hostRecord.sizeRequests.back(), (std::pair<VstInt32, VstIntPtr>{375, 455}));
    EXPECT_EQ(clientSize(editor), std::make_pair(375, 455));
    EXPECT_EQ(clientSize(host), std::make_pair(375, 455));
    idleFor(3);
    dispatch(effEditClose);
    pump(50);
    DestroyWindow(host);
    pump(50);
    // The process's DPI awareness is what it was: the module never changes it.
    EXPECT_EQ(dpiAwareness(), awarenessBefore);
}

#else

void EditorThroughModule::idleFor(int steps) {
    for (int i = 0; i < steps; ++i) dispatch(effEditIdle);
}

TEST_F(EditorThroughModule, ParentsTheModuleCannotUseGetAnEditorDrawnOffScreen) {
    // Without a display: on one, the X11 id might name some window there (tests/x11 covers that).
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    unsetenv("DISPLAY");
    int notOurs = 0; // a window of another module's registry looks just like this to the .so
    for (void* parent : {static_cast<void*>(&notOurs), reinterpret_cast<void*>(uintptr_t(0x3e00007)),
                         static_cast<void*>(nullptr)}) {
        // Nothing is shown, and the host hears so; the editor still follows the effect.
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, parent), 0);
        EXPECT_EQ(rect(), std::make_pair(250, 303));
        idleFor(3);
        effect->setParameter(effect, 3, 1.0f);
        EXPECT_EQ(rect(), std::make_pair(340, 400));
        dispatch(effEditIdle);
        effect->setParameter(effect, 3, 0.0f);
        dispatch(effEditClose);
    }
    EXPECT_EQ(notOurs, 0);
    if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
}

#endif

} // namespace
