/*
 * Carries out the shared test actions with real Win32 windows. Test windows use classes registered
 * once with a procedure that counts WM_MOUSEWHEEL per window and leaves everything else to default
 * handling. Mouse, wheel, paint and colour requests are sent with SendMessageA, so they are
 * handled before the call returns; pumpMessages drains whatever creation, destruction and repaints
 * queue. Drags build a COM data object holding file names or text and call the drop target the
 * platform registered for the window directly, with no system drag loop.
 */
#include "TestPlatform.h"

#include "platform/win32/Win32Testing.h"

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <map>
#include <string>

namespace testsupport {

namespace {

// operator[] makes a zero entry on first lookup, so a window that never saw a wheel reads 0.
std::map<HWND, int>& wheelCounts() {
    static std::map<HWND, int> counts;
    return counts;
}

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A child's default handling of the wheel passes it to its parent, so a host window counts the
    // turns its children did not use.
    if (message == WM_MOUSEWHEEL) wheelCounts()[window]++;
    return DefWindowProcA(window, message, wParam, lParam);
}

void registerClassOnce(const char* name) {
    WNDCLASSA existing{};
    // A class already registered in this module is left as it is, together with whatever procedure
    // it has.
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &existing)) return;
    WNDCLASSA c{};
    c.lpfnWndProc = hostProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = name;
    // Gives the class a cursor, so the pointer over these windows is an arrow.
    c.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    RegisterClassA(&c);
}

// A data object that offers a list of files, as the shell does when files are dragged.
class FileListData final : public IDataObject {
public:
    // A file list of `files` names, or text when `files` is negative.
    explicit FileListData(int files) : fileCount(files) {}
    virtual ~FileListData() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 1 for the creator; Release deletes the object when the count reaches
    // zero.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        if (--refs == 0) {
            delete this;
            return 0;
        }
        return refs;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // A negative fileCount selects text instead of a file list.
        if (fileCount < 0) {
            if (format->cfFormat != CF_TEXT || !(format->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
            // Six bytes: the five characters plus their terminator; GHND memory is movable and
            // zeroed.
            HGLOBAL memory = GlobalAlloc(GHND, 6);
            std::memcpy(GlobalLock(memory), "hello", 6);
            GlobalUnlock(memory);
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = memory;
            // With no release object, ReleaseStgMedium frees the memory itself.
            medium->pUnkForRelease = nullptr;
            return S_OK;
        }
        if (format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
        std::string names;
        // Each name keeps its own NUL: for two files the string holds "C:\file0.wav", a NUL,
        // "C:\file1.wav", a NUL, which is 26 bytes before the closing NUL.
        for (int i = 0; i < fileCount; ++i) names += "C:\\file" + std::to_string(i) + ".wav" + '\0';
        // The extra NUL ends the list; with zero files the list is that single NUL.
        names += '\0';
        // A DROPFILES header followed by the names; because the memory is zeroed, fWide stays 0
        // (ANSI names) and the drop point stays (0, 0).
        HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        // pFiles is the offset from the start of the header to the first name.
        drop->pFiles = sizeof(DROPFILES);
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        // The output's target device is cleared before the request is declined.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    ULONG refs = 1;
    int fileCount;
};

IDropTarget* targetOf(void* window) {
    // The drop target the platform registered for this window, or null if it registered none.
    return static_cast<IDropTarget*>(platform::win32::registeredDropTarget(window));
}

} // namespace

void* createHostWindow(int width, int height, const char* className) {
    registerClassOnce(className);
    // A popup has no frame, so its window rectangle and client rectangle coincide; WS_CLIPCHILDREN
    // keeps the host's painting off its children.
    HWND w = CreateWindowExA(0, className, "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 80,
                             width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // Drains the messages that creation queued, so the window is settled before a test uses it.
    pumpMessages();
    return w;
}

void* createChildWindow(void* parent, int x, int y, int width, int height, const char* cls) {
    registerClassOnce(cls);
    HWND w = CreateWindowExA(0, cls, "inner", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width,
                             height, static_cast<HWND>(parent), nullptr, GetModuleHandleA(nullptr),
                             nullptr);
    pumpMessages();
    return w;
}

void destroyWindow(void* window) {
    DestroyWindow(static_cast<HWND>(window));
    pumpMessages();
}

bool isWindow(void* window) { return IsWindow(static_cast<HWND>(window)) != 0; }

platform::IRect clientSize(void* window) {
    RECT r{};
    GetClientRect(static_cast<HWND>(window), &r);
    return {0, 0, r.right, r.bottom};
}

void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void repaint(void* window, const platform::IRect& area) {
    RECT r{area.left, area.top, area.right, area.bottom};
    // FALSE leaves the background unerased; UpdateWindow sends WM_PAINT straight away if the area
    // is pending.
    InvalidateRect(static_cast<HWND>(window), &r, FALSE);
    UpdateWindow(static_cast<HWND>(window));
    pumpMessages();
}

bool hasPendingPaint(void* window) {
    // A null rectangle only asks whether any update area exists.
    return GetUpdateRect(static_cast<HWND>(window), nullptr, FALSE) != 0;
}

void mouseDown(void* window, int x, int y, Button button) {
    const UINT message = button == Button::Left    ? WM_LBUTTONDOWN
                         : button == Button::Right ? WM_RBUTTONDOWN
                                                   : WM_MBUTTONDOWN;
    // No key flags are sent, and the point stays client-relative, as button messages expect.
    SendMessageA(static_cast<HWND>(window), message, 0, MAKELPARAM(x, y));
}

void wheel(void* window, int x, int y, int notches) {
    RECT r;
    // WM_MOUSEWHEEL carries screen coordinates, so the window's screen origin is added; the short
    // cast keeps a negative delta intact in the high word.
    GetWindowRect(static_cast<HWND>(window), &r);
    SendMessageA(static_cast<HWND>(window), WM_MOUSEWHEEL, MAKEWPARAM(0, short(notches * 120)),
                 MAKELPARAM(r.left + x, r.top + y));
}

void moveCursorTo(void* window, int x, int y) {
    RECT r;
    GetWindowRect(static_cast<HWND>(window), &r);
    // Moves the real system cursor, not a simulated one.
    SetCursorPos(r.left + x, r.top + y);
}

int wheelMessagesSeen(void* window) { return wheelCounts()[static_cast<HWND>(window)]; }

void sendPaintWithoutUpdate(void* window) {
    // Validating the whole window makes WM_PAINT arrive with an empty update region.
    ValidateRect(static_cast<HWND>(window), nullptr);
    SendMessageA(static_cast<HWND>(window), WM_PAINT, 0, 0);
}

void* requestEditColors(void* window, uint32_t& textColor, uint32_t& backColor) {
    // A memory device context stands in for the edit field's; the colours the window procedure
    // sets on it are read back before it is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    const LRESULT brush = SendMessageA(static_cast<HWND>(window), WM_CTLCOLOREDIT,
                                       reinterpret_cast<WPARAM>(dc), 0);
    textColor = GetTextColor(dc);
    backColor = GetBkColor(dc);
    DeleteDC(dc);
    return reinterpret_cast<void*>(brush);
}

bool windowClassRegistered(const std::string& name) {
    WNDCLASSA info{};
    return GetClassInfoA(GetModuleHandleA(nullptr), name.c_str(), &info) != 0;
}

// -1 makes FileListData offer text in place of a file list.
int dragEnterText(void* window) { return dragEnterFiles(window, -1); }

bool isDropTarget(void* window) { return targetOf(window) != nullptr; }

int dragEnterFiles(void* window, int files) {
    IDropTarget* target = targetOf(window);
    if (!target) return DROPEFFECT_NONE;
    // The object begins with one reference held by this code; the target may add its own, and
    // Release below drops only this code's.
    auto* data = new FileListData(files);
    // Both copy and move are offered; the target lowers the effect to what it accepts.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(data, MK_LBUTTON, POINTL{0, 0}, &effect);
    data->Release();
    return int(effect);
}

int dragOver(void* window) {
    IDropTarget* target = targetOf(window);
    DWORD effect = DROPEFFECT_NONE;
    // With no target the effect stays DROPEFFECT_NONE.
    if (target) target->DragOver(MK_LBUTTON, POINTL{0, 0}, &effect);
    return int(effect);
}

void dragLeave(void* window) {
    if (IDropTarget* target = targetOf(window)) target->DragLeave();
}

int dropFiles(void* window, int files) {
    IDropTarget* target = targetOf(window);
    if (!target) return DROPEFFECT_NONE;
    auto* data = new FileListData(files);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Key state 0: the button has been released when the drop happens.
    target->Drop(data, 0, POINTL{0, 0}, &effect);
    data->Release();
    return int(effect);
}

uint32_t windowPixel(void* window, int x, int y) {
    HDC dc = GetDC(static_cast<HWND>(window));
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(static_cast<HWND>(window), dc);
    return c;
}

bool fontFacts(platform::Object font, FontFacts& facts) {
    LOGFONTA lf{};
    // GetObjectA returns the number of bytes it copied, so anything short of a full LOGFONTA is
    // rejected.
    if (!font || GetObjectA(reinterpret_cast<HGDIOBJ>(font), sizeof lf, &lf) != sizeof lf)
        return false;
    facts.face = lf.lfFaceName;
    // Requests give character height as a negative lfHeight, so negating it yields the pixel
    // height.
    facts.pixelHeight = -lf.lfHeight;
    facts.weight = lf.lfWeight;
    facts.italic = lf.lfItalic != 0;
    facts.underline = lf.lfUnderline != 0;
    // The family is held in the high nibble and the pitch in the low two bits.
    facts.decorative = (lf.lfPitchAndFamily & 0xF0) == FF_DECORATIVE;
    facts.fixedPitch = (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH;
    facts.charSet = lf.lfCharSet;
    facts.outPrecision = lf.lfOutPrecision;
    facts.clipPrecision = lf.lfClipPrecision;
    facts.quality = lf.lfQuality;
    return true;
}

ImageLibrary::ImageLibrary() : library(platform::loadImageLibrary()) {}
ImageLibrary::~ImageLibrary() { platform::freeImageLibrary(library); }

} // namespace testsupport
