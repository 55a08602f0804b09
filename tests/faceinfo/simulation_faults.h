// Failure rows of the face-information simulation input and input dump: what the simulation
// folder holds, the faults armed, and the object line each row gives.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "dizandroid/PropertyTable.h"
#include "face_fixture.h"

namespace facetest {

// A simulation input's failure: what is in the folder, the faults, the line it gives.
struct SimulationFault {
    const char* entry;    // file of "/data/fbdump/" (null: empty folder)
    bool dangling;        // the entry is a link to nowhere
    int32_t fbdumpMode;
    int32_t drawRectFlag;
    int failNative;       // the n-th native allocation of the capture fails (0: none)
    bool failHardware;    // the hardware buffer cannot be had
    bool tenBit;          // "persist.camera.faceinfo.simu_10bit"
    const char* line;     // the text, after the entry's name where it ends in '/'
};

// Puts the row's entry in place under root and arms its faults.
inline void stage(const FaceRoot& root, const SimulationFault& r, size_t bytes) {
    if (r.entry == nullptr) return;
    const std::string path = root.root() + "/data/fbdump/" + r.entry;
    if (r.dangling)
        ASSERT_EQ(::symlink((root.root() + "/nowhere").c_str(), path.c_str()), 0);
    else
        std::ofstream(path, std::ios::binary) << std::string(bytes, '\x5a');
}

inline std::string expectedLine(const SimulationFault& r) {
    const std::string line = r.line;
    return line.back() == '/' ? line + r.entry : line;
}

// Runs one capture per row with the row's folder, switches and faults (run(debug)), expects its line
// once, then gives back a simulation's hardware buffer (release()) and clears the folder.
template <class Debug, class Run, class Release>
void expectFaultLines(const FaceRoot& root, const std::vector<SimulationFault>& rows, size_t bytes, Run run,
                      Release release) {
    for (const SimulationFault& r : rows) {
        SCOPED_TRACE(r.line);
        g_PropEnableFlag = r.tenBit;
        dizandroid::setProperty("persist.camera.faceinfo.simu_10bit", r.tenBit ? "1" : "0");
        stage(root, r, bytes);
        Debug debug{};
        debug.fbdumpMode = r.fbdumpMode;
        debug.drawRectFlag = r.drawRectFlag;
        debug.detectExMode = -1;
        LogCapture log;
        if (r.failNative != 0) DIZMemTrace::failNthAllocation(r.failNative, DIZMemTrace::Kind::Native);
        if (r.failHardware) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        run(debug);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(countSaid(objectLines(log), expectedLine(r)), 1u);
        release();
        if (r.entry != nullptr) std::remove((root.root() + "/data/fbdump/" + r.entry).c_str());
    }
    g_PropEnableFlag = false;
}

// Gives back the hardware buffer a simulated capture put in place of the capture's own.
inline void releaseSimulated(void* buffer, const void* own) {
    if (buffer == own) return;
    camDizBufferUnlock(buffer, -1);
    DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
}

}  // namespace facetest
