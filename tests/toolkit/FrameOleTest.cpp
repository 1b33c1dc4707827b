// Windows only: a frame undoes its OLE initialisation only when that initialisation took, on the
// thread that made it, as the editor does.
#include "toolkit/CFrame.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <ole2.h>

#include <thread>

TEST(FrameOle, LeavesEachThreadsComAsItFoundIt) {
    enum class Where { Creator, OtherOleThread };
    struct Case {
        const char* what;
        bool creatorJoinsMultithreadedApartment; // where OleInitialize fails (RPC_E_CHANGED_MODE)
        Where deletedOn;
        DWORD probe;      // the apartment asked for after the frame is gone, where it was deleted
        HRESULT expected; // S_FALSE: still initialised; S_OK: nothing left
    };
    const Case cases[] = {
        {"failed initialisation is not undone", true, Where::Creator, COINIT_MULTITHREADED,
         S_FALSE},
        {"successful initialisation is undone", false, Where::Creator, COINIT_APARTMENTTHREADED,
         S_OK},
        {"another thread's OLE is left alone", false, Where::OtherOleThread,
         COINIT_APARTMENTTHREADED, S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HRESULT joined = S_OK, probed = E_FAIL;
        toolkit::CFrame* frame = nullptr;
        const auto deleteAndProbe = [&] {
            delete frame;
            probed = CoInitializeEx(nullptr, c.probe);
            if (SUCCEEDED(probed)) CoUninitialize();
        };
        std::thread([&] {
            if (c.creatorJoinsMultithreadedApartment)
                joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            frame = new toolkit::CFrame(toolkit::CRect(0, 0, 20, 20), nullptr, nullptr);
            if (c.deletedOn == Where::Creator) deleteAndProbe();
            if (c.creatorJoinsMultithreadedApartment && SUCCEEDED(joined)) CoUninitialize();
        }).join();
        if (c.deletedOn == Where::OtherOleThread) {
            std::thread([&] {
                const HRESULT own = OleInitialize(nullptr);
                deleteAndProbe();
                if (SUCCEEDED(own)) OleUninitialize();
            }).join();
        }
        ASSERT_EQ(joined, S_OK);
        EXPECT_EQ(probed, c.expected);
    }
}
