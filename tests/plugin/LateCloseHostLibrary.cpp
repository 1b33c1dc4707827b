// A host that is itself a library (a wrapper or bridge that hosts plug-ins inside another program)
// and keeps its plug-ins in a static object, ended from that object's destructor when the process
// ends. Windows ends a process's libraries in the reverse order they started: the plug-in's
// module, loaded by this library after it started, ends first, and its static objects are gone
// by the time this library's destructor ends the instances.
// Left to the end: one instance with its editor open in a window of the host's, one with its
// editor closed after a life, one that never opened its editor.
// Prints "ended N instances" from the destructor when every end returned.
#include "host/VstAbi.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
}

void pump(int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
}

void idle(AEffect* effect, int times) {
    for (int i = 0; i < times; ++i) {
        dispatch(effect, effEditIdle);
        pump(20);
    }
}

HWND hostWindow(int x) {
    return CreateWindowExA(0, "STATIC", "late host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 40, 300,
                           360, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

struct LateHost {
    std::vector<AEffect*> effects;

    ~LateHost() {
        for (AEffect* effect : effects) {
            dispatch(effect, effEditClose);
            dispatch(effect, effClose);
        }
        std::printf("ended %u instances\n", unsigned(effects.size()));
        std::fflush(stdout);
    }
};

LateHost host;

} // namespace

// Loads the plug-in from `pluginPath` and leaves three instances to the end: 0 when they are there.
extern "C" __declspec(dllexport) int keepInstances(const char* pluginPath) {
    HMODULE module = LoadLibraryA(pluginPath); // never freed: the process ends
    if (!module) return 1;
    auto entry = reinterpret_cast<VstPluginMainProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "VSTPluginMain")));
    if (!entry) return 1;
    for (int i = 0; i < 3; ++i) {
        AEffect* effect = entry(hostCallback);
        if (!effect) return 1;
        host.effects.push_back(effect);
        dispatch(effect, effOpen);
        dispatch(effect, effMainsChanged, 1);
    }
    AEffect* open = host.effects[0];
    if (dispatch(open, effEditOpen, 0, hostWindow(40)) != 1) return 1;
    idle(open, 3);
    AEffect* closed = host.effects[1];
    if (dispatch(closed, effEditOpen, 0, hostWindow(360)) != 1) return 1;
    idle(closed, 2);
    dispatch(closed, effEditClose);
    return 0;
}
