// Shared pieces of the adapter tests: a private device root, captured adapter log lines,
// host buffers and a locked view of them.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "PointerText.h"

namespace algobase_test {

constexpr const char* kLibV1 = "/odm/lib64/libdiz_standin_algo_v1.so";
constexpr const char* kLibV2 = "/odm/lib64/libdiz_standin_algo_v2.so";
constexpr const char* kNameV1 = "libdiz_standin_algo_v1";
constexpr const char* kNameV2 = "libdiz_standin_algo_v2";

// dlclose calls the product made so far (close_count.cpp wraps dlclose).
int productCloses();
// The product's next write calls return these results with errno set to these errors, one call
// each, instead of writing (close_count.cpp wraps write). A partial one writes at most `result`
// bytes for real and returns what that write returned.
struct WriteFault {
    ssize_t result;
    int error;
    bool partial = false;
};
void failNextWrites(const std::vector<WriteFault>& faults);

// What the stand-ins take through setInitParameters, and their bad-argument status.
struct GainParams {
    float gain;  // output = round(input x gain)
};
constexpr int kLibBadParam = -2;

// Adapter log lines at error, warning and info level, switched on for the test's life.
class AdapterLog {
public:
    AdapterLog() : saved_(g_dizInterfaceLogInfo) {
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 2; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_ALGO_BASE.id;
    }
    ~AdapterLog() { g_dizInterfaceLogInfo = saved_; }

    // Message texts (after the logger's prefix) of the lines logged since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        for (const LogLine& l : cap_.withTag("DIZ_INTERFACE")) {
            size_t p = l.text.find("()  ");
            out.push_back(p == std::string::npos ? l.text : l.text.substr(p + 4));
        }
        return out;
    }
    // Texts of the host's lines logged since the last call (the adapter's lines go with them).
    std::vector<std::string> takeHost() {
        std::vector<std::string> out;
        for (const LogLine& l : cap_.withTag("DIZ_HOST")) out.push_back(l.text);
        return out;
    }
    static int count(const std::vector<std::string>& lines, const std::string& part) {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& part) { return count(lines, part) > 0; }
    // A line whose whole message is text.
    static bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines) {
            if (l == text) return true;
        }
        return false;
    }

private:
    LogCapture cap_;
    DIZInterfaceLogInfo saved_;
};

// A pointer as the logs print it (%p).
inline std::string ptr(const void* p) { return pointerText(p); }
template <class R, class... A>
std::string ptr(R (*f)(A...)) {
    return ptr(reinterpret_cast<const void*>(f));
}

// A private device root (staged libraries linked in, its own control folder) that the
// file-system layer and the stand-ins both use.
class DeviceRoot {
public:
    DeviceRoot() : savedRoot_(dizfs::deviceRoot()) { dizfs::setDeviceRoot(root_.root()); }
    ~DeviceRoot() { dizfs::setDeviceRoot(savedRoot_); }
    StandinRoot& standins() { return root_; }
    const std::string& path() const { return root_.root(); }

private:
    StandinRoot root_;
    std::string savedRoot_;
};

// A host buffer with its locked view; unlocked and released at the end.
class LockedBuffer {
public:
    LockedBuffer(uint32_t format, uint32_t width, uint32_t height, uint32_t stride = 0, uint32_t scanline = 0) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = width;
        spec.height = height;
        spec.rowStride = stride;
        spec.scanline = scanline;
        buffer_ = DizHostBuffers::create(spec);
        if (buffer_ == nullptr || camDizBufferLockPlanes(buffer_, &planes_, 0x33, -1) != 0) {
            ADD_FAILURE() << "buffer " << width << "x" << height;
            return;
        }
        locked_ = true;
    }
    ~LockedBuffer() {
        if (locked_) camDizBufferUnlock(buffer_, nullptr);
        if (buffer_ != nullptr) DIZMemTrace::HardwareBuff::release(buffer_);
    }
    LockedBuffer(const LockedBuffer&) = delete;
    LockedBuffer& operator=(const LockedBuffer&) = delete;

    DizBufferPlanes* planes() { return &planes_; }
    void* handle() { return buffer_; }
    uint8_t* row(int plane, uint32_t y) { return DizHostBuffers::planeRow(buffer_, plane, y); }

private:
    void* buffer_ = nullptr;
    DizBufferPlanes planes_;
    bool locked_ = false;
};

// A view built by hand (pixels are never touched): two planes of the given geometry.
inline DizBufferPlanes viewOf(uint32_t format, uint32_t width, uint32_t height, uint32_t stride, uint32_t scanline,
                              uint32_t planeCount = 2) {
    DizBufferPlanes p;
    p.format = format;
    p.width = width;
    p.height = height;
    p.planeCount = planeCount;
    for (int k = 0; k < 2; ++k) {
        p.planes[k].data = reinterpret_cast<void*>(static_cast<uintptr_t>(0x10000 * (k + 1)));
        p.planes[k].rowStride = stride;
        p.planes[k].scanline = scanline;
    }
    return p;
}

// Slot of a virtual function (Itanium ABI: a member pointer holds 1 + the byte offset of
// the slot; the two destructors take slots 0 and 1).
template <class F>
long vtableSlot(F member) {
    uintptr_t raw[2] = {};
    static_assert(sizeof(member) == sizeof(raw), "member pointer");
    std::memcpy(raw, &member, sizeof(raw));
    return (raw[0] & 1) ? static_cast<long>((raw[0] - 1) / sizeof(void*)) : -1;
}

}  // namespace algobase_test
