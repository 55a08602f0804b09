// Small YUV frames and stand-in journal records for the dehaze and landscape rectify suites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <system/camera_metadata.h>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "dizcommon/AlgoProcessData.h"
#include "standin_root.h"

namespace arcimagetest {

// A request with an empty parameter holder, owned as the host owns it.
inline std::unique_ptr<android::AlgoProcessData> newRequest() {
    auto r = std::make_unique<android::AlgoProcessData>();
    r->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder)));
    return r;
}

// What the memory trace holds when taken; check() finds what is still outstanding since.
struct TraceBaseline {
    size_t hw = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    int64_t objects = DIZMemTrace::nativeMemTotal();
    void check() const {
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hw) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), objects);
    }
};

// A w x h frame whose luma is luma(x, y) and whose chroma pairs are (cb(x), 128).
inline void* frame(uint32_t format, uint32_t w, uint32_t h, const std::function<uint8_t(uint32_t, uint32_t)>& luma) {
    void* b = nullptr;
    EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &b, 0x20003, "test", __FILE__, __LINE__), 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) DizHostBuffers::planeRow(b, 0, y)[x] = luma(x, y);
    for (uint32_t y = 0; y < h / 2; ++y)
        for (uint32_t x = 0; x < w; x += 2) {
            DizHostBuffers::planeRow(b, 1, y)[x] = uint8_t(x);
            DizHostBuffers::planeRow(b, 1, y)[x + 1] = 128;
        }
    return b;
}

inline uint8_t luma(void* b, uint32_t x, uint32_t y) { return DizHostBuffers::planeRow(b, 0, y)[x]; }
inline uint8_t chroma(void* b, uint32_t x, uint32_t y) { return DizHostBuffers::planeRow(b, 1, y)[x]; }

// The bytes of the last record of that name the library journalled, as T (zeroed when absent).
template <typename T>
T lastRecord(const char* lib, const std::string& name) {
    T out{};
    const std::string head = "record " + name + " " + std::to_string(sizeof(T)) + " ";
    for (const std::string& l : standintest::journal(lib)) {
        if (l.rfind(head, 0) != 0) continue;
        std::vector<uint8_t> bytes;
        for (size_t i = head.size(); i + 1 < l.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(l.substr(i, 2), nullptr, 16)));
        if (bytes.size() == sizeof(T)) std::memcpy(&out, bytes.data(), sizeof(T));
    }
    return out;
}

inline size_t calls(const char* lib, const std::string& symbol) {
    size_t n = 0;
    for (const std::string& l : standintest::journal(lib)) n += l.rfind(symbol + "(", 0) == 0 ? 1 : 0;
    return n;
}

// A step's suite: a device root, a request and the memory trace of the test's own. TearDown
// unregisters the step, tears the request down and finds nothing outstanding.
class StepTest : public ::testing::Test {
protected:
    explicit StepTest(const char* library) : lib(library) {}
    void SetUp() override {
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        baseline = TraceBaseline();
        request = newRequest();
    }
    void TearDown() override {
        unregisterAll();
        request.reset();
        baseline.check();
        EXPECT_EQ(standin_handle_count(lib), 0);
        g_PropEnableFlag = false;
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
    }
    virtual void unregisterAll() = 0;

    // Makes own the device root in force, without the library file (variant null) or with a
    // variant of it ("" keeps the staged one), and with the control text when given.
    void useRoot(StandinRoot& own, const char* file, const char* variant, const char* control = nullptr) {
        dizfs::setDeviceRoot(own.root());
        if (variant == nullptr) ::remove(own.lib64(file).c_str());
        else if (*variant != '\0') own.useVariant(variant, file);
        if (control != nullptr) own.writeControl(lib, control);
    }
    // Back on the test's own root once the roots of useRoot are gone.
    void restoreRoot() {
        dizfs::setDeviceRoot(root->root());
        setenv("QUORVEL_DEVICE_ROOT", root->root().c_str(), 1);
        standin_rt_reset(root->root().c_str());
    }
    // Frame 0's metadata with only the JPEG orientation (replacing what it had).
    void jpegOrientation(int32_t degrees) {
        if (request->logicMeta[0] != nullptr) DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        camera_metadata_t* plain = allocate_camera_metadata(2, 16);
        add_camera_metadata_entry(plain, ANDROID_JPEG_ORIENTATION, &degrees, 1);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
        free_camera_metadata(plain);
    }
    void* slot0() { return request->dizInputBuff[0].imageBuffer; }
    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    const char* lib;
    LogMasksOn masks;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    TraceBaseline baseline;
};

}  // namespace arcimagetest
