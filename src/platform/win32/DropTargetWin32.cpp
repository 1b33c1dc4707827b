// The OLE drop target of a frame window: it counts the dragged items and passes the drag on.
#include "platform/Lasting.h"
#include "platform/Window.h"
#include "platform/win32/Win32Common.h"
#include "platform/win32/Win32Testing.h"

#include <ole2.h>
#include <shellapi.h>

#include <map>

namespace platform {

using namespace win32;

namespace {

// Passes OLE drag calls on to the frame's WindowEvents. The object lives only by its reference
// count, and after detach every drag call becomes a no-op that reports success.
class DropTarget final : public IDropTarget {
public:
    explicit DropTarget(WindowEvents* owner) : events(owner) {}
    virtual ~DropTarget() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
            *out = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at zero, so the caller's first AddRef is the object's first hold; the
    // Release that brings it to zero or below deletes the object.
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++count); }
    ULONG STDMETHODCALLTYPE Release() override {
        if (--count <= 0) {
            delete this;
            return 0;
        }
        return ULONG(count);
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        // Reports a move only when there is data and the owner accepts the item count; in every
        // other case it reports no effect, so no drop is offered.
        const bool followed = data && events && events->dragEnter(countItems(data));
        if (effect) *effect = followed ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        // When the owner declines or is detached, the effect stays as OLE passed it in.
        if (events && events->dragOver() && effect) *effect = DROPEFFECT_MOVE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        if (events) events->dragLeave();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        // A drop that no view took is not a completed move: the source must keep its data.
        const bool taken = events && events->drop();
        if (effect) *effect = taken ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
        return S_OK;
    }

    void detach() { events = nullptr; }

private:
    // Text counts as one item and is checked first. Failing that, a file list gives its file
    // count, since index 0xFFFFFFFF asks DragQueryFileA for the count. For example, three dragged
    // files with no text give 3; data in neither format gives 0.
    static int countItems(IDataObject* data) {
        FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (SUCCEEDED(data->GetData(&format, &medium))) {
            ReleaseStgMedium(&medium);
            return 1;
        }
        format.cfFormat = CF_HDROP;
        if (SUCCEEDED(data->GetData(&format, &medium))) {
            const int files =
                int(DragQueryFileA(static_cast<HDROP>(medium.hGlobal), 0xFFFFFFFF, nullptr, 0));
            ReleaseStgMedium(&medium);
            return files;
        }
        return 0;
    }

    long count = 0;
    WindowEvents* events;
};

// The map holds no reference of its own: the registered target stays alive through OLE's
// reference.
constinit Lasting<std::map<HWND, DropTarget*>> targets;

std::map<HWND, DropTarget*>& registered() { return targets.get(); }

} // namespace

bool registerDropTarget(Window w, WindowEvents* events) {
    if (!w) return false;
    // On success the count goes 1, then 2 once OLE takes its reference, then back to 1. On failure
    // the final Release takes it from 1 to 0 and deletes the target.
    auto* target = new DropTarget(events);
    target->AddRef(); // our hold while registering
    const HRESULT result = RegisterDragDrop(hwnd(w), target);
    if (SUCCEEDED(result)) registered()[hwnd(w)] = target;
    target->Release(); // OLE keeps its own reference when the registration took
    return SUCCEEDED(result);
}

void revokeDropTarget(Window w) {
    if (!w) return;
    auto found = registered().find(hwnd(w));
    if (found != registered().end()) {
        // Detaching comes before RevokeDragDrop, so any call OLE still makes finds no events.
        found->second->detach(); // a drag still running must not reach the frame any more
        registered().erase(found);
    }
    RevokeDragDrop(hwnd(w));
}

void* win32::registeredDropTarget(void* window) {
    auto found = registered().find(static_cast<HWND>(window));
    // No AddRef here: the caller gets a borrowed pointer, or null for an unregistered window.
    return found == registered().end() ? nullptr : static_cast<IDropTarget*>(found->second);
}

} // namespace platform
