// Deflare: the ghost removed in place through the adapter, one adapter however often the host
// registers, the library closed at unregister, the dumps' names, and the failures of register and
// process.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ArcImageTest.h"
#include "DIZAlgoBase_V2.h"
#include "DIZAlgoEntries.h"
#include "DirFiles.h"
#include "deflare/VimoDeflare.h"

// The product's dlclose calls, recorded (the library is opened never to be unmapped, so a
// missing close shows nowhere else).
extern "C" int __real_dlclose(void* handle);

namespace {

std::mutex gClosedLock;
std::vector<void*> gClosed;

}  // namespace

extern "C" int __wrap_dlclose(void* handle) {
    {
        std::lock_guard<std::mutex> hold(gClosedLock);
        gClosed.push_back(handle);
    }
    return __real_dlclose(handle);
}

namespace {

using arcimagetest::luma;

constexpr const char* kLib = "libdeglare";
constexpr const char* kFile = "libdeglare.so";
constexpr uint32_t kW = 32, kH = 16;

// Grey 100 with a bright 4 x 3 ghost at (20, 5).
uint8_t flare(uint32_t x, uint32_t y) { return x >= 20 && x < 24 && y >= 5 && y < 8 ? 250 : 100; }

// The messages logged under the step's own tag, in order.
std::vector<std::string> ownMessages(const std::vector<LogLine>& lines) {
    std::vector<std::string> own;
    for (const LogLine& l : lines)
        if (l.text.find("[ ALGO_DEFLARE ]") != std::string::npos) own.push_back(messageAt(l.text).value_or(""));
    return own;
}

class DeflareTest : public arcimagetest::StepTest {
protected:
    DeflareTest() : StepTest(kLib) {}
    void unregisterAll() override {
        android::deflareUnregister(nullptr);
        property_set("vendor.camera.deflare.debug", "");
    }
    void input() {
        request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, flare);
        request->frameNum = 1;
    }
};

TEST_F(DeflareTest, RemovesTheGhostInPlace) {
    input();
    {
        LogCapture reg;
        ASSERT_EQ(android::deflareRegister(request.get()), 0);
        const std::vector<LogLine> lines = reg.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "register"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "initAlgo ret:0"), 1u);
        EXPECT_TRUE(standintest::journalHas(kLib, "setLogStatus(31)"));
    }
    android::DIZAlgoBase_V2* adapter = android::gTzDeflare;
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(android::deflareRegister(request.get()), 0);
    EXPECT_EQ(android::gTzDeflare, adapter) << "a second register keeps the first adapter";
    EXPECT_EQ(standin_handle_count(kLib), 1);

    LogCapture log;
    EXPECT_EQ(android::deflareProcess(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(luma(slot0(), 21, 6), 100);
    EXPECT_EQ(luma(slot0(), 0, 0), 100);
    EXPECT_EQ(arcimagetest::chroma(slot0(), 6, 2), 6);
    EXPECT_TRUE(standintest::journalHas(kLib, "ghost samples=12 fill=100"));
    const auto in = arcimagetest::lastRecord<android::DIZAlgoBase_V2::Image>(kLib, "input");
    const auto out = arcimagetest::lastRecord<android::DIZAlgoBase_V2::Image>(kLib, "output");
    EXPECT_EQ(in.planes[0].data, out.planes[0].data) << "source and destination are one buffer";
    EXPECT_EQ(in.imageWidth, int(kW));
    char frame[128];
    std::snprintf(frame, sizeof(frame), "input frame: format: 17, ptr: %p outptr:%p", in.planes[0].data, out.planes[0].data);
    EXPECT_EQ(linesAt(lines, "INFO", frame), 1u) << frame;
    // The step's own lines open with "E" and close with "X".
    const std::vector<std::string> own = ownMessages(lines);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.front(), "E");
    EXPECT_EQ(own.back(), "X");
    EXPECT_EQ(linesAt(lines, "INFO", "pictureTitle:"), 1u);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(slot0()), 51u);
    EXPECT_EQ(DizHostBuffers::lastLockFence(slot0()), -1);

    android::AlgoInfoData info;
    info.processTimeEstimate = 9;
    EXPECT_EQ(android::deflareGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 9);
}

TEST_F(DeflareTest, UnregisterClosesTheLibrary) {
    input();
    ASSERT_EQ(android::deflareRegister(request.get()), 0);
    // The loader hands out one handle per library: this lookup names the adapter's.
    void* lib = dlopen(dizfs::devicePath("/odm/lib64/libdeglare.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    __real_dlclose(lib);
    {
        std::lock_guard<std::mutex> hold(gClosedLock);
        gClosed.clear();
    }
    // A library that fails its release is unloaded all the same.
    root->writeControl(kLib, R"({"release_status": -7})");
    LogCapture log;
    EXPECT_EQ(android::deflareUnregister(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "uninitAlgo failed! ret = ", false), 1u);
    EXPECT_EQ(countMessages(lines, "INFO",
                            [](const std::string& m) { return framedBy(m, "deflareUnregister timecost: ", "ms"); }),
              1u);
    const std::vector<std::string> own = ownMessages(lines);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.front(), "E");
    EXPECT_EQ(own.back(), "X");
    EXPECT_EQ(android::gTzDeflare, nullptr);
    std::lock_guard<std::mutex> hold(gClosedLock);
    EXPECT_EQ(std::count(gClosed.begin(), gClosed.end(), lib), 1);
}

TEST_F(DeflareTest, FailuresOfRegisterAndProcess) {
    input();
    LogCapture log;
    EXPECT_EQ(android::deflareRegister(nullptr), 22);
    EXPECT_TRUE(standintest::logged(log, "Input param is null!"));
    EXPECT_EQ(android::deflareProcess(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "gTzDeflare or pParam is nullptr!"));
    for (const char* variant : {static_cast<const char*>(nullptr), "deflare-noapi"}) {
        SCOPED_TRACE(variant != nullptr ? variant : "missing");
        StandinRoot own;
        useRoot(own, kFile, variant);
        standintest::KeptLog kept;
        EXPECT_EQ(android::deflareRegister(request.get()), -1);
        EXPECT_TRUE(kept.has("loadAlgoAPI failed! ret = 1"));
        EXPECT_EQ(android::gTzDeflare, nullptr);
    }
    restoreRoot();

    // A library that fails its init: register gives the adapter's init result.
    root->writeControl(kLib, R"({"fail_init": -3})");
    {
        standintest::KeptLog kept;
        const int ret = android::deflareRegister(request.get());
        EXPECT_NE(ret, 0);
        EXPECT_TRUE(kept.has("initAlgo ret:" + std::to_string(ret)));
    }
    android::deflareUnregister(request.get());
    root->writeControl(kLib, "{}");

    ASSERT_EQ(android::deflareRegister(request.get()), 0);
    root->writeControl(kLib, R"({"fail_process": -5})");
    standintest::KeptLog kept;
    EXPECT_EQ(android::deflareProcess(request.get()), 0) << "a library failure is only logged";
    EXPECT_TRUE(kept.has("ret:-5"));
    EXPECT_EQ(luma(slot0(), 21, 6), 250);
    // A RAW10 frame has no image record: refused, the frame unlocked.
    root->writeControl(kLib, "{}");
    void* raw = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RAW10, &raw, 0x20003, "test", __FILE__, __LINE__), 0);
    DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
    request->dizInputBuff[0].imageBuffer = raw;
    kept.clear();
    EXPECT_EQ(android::deflareProcess(request.get()), -1);
    EXPECT_EQ(kept.at("ERROR", "prepareImage fail!"), 1u);
    EXPECT_EQ(DizHostBuffers::lockCount(raw), 0);
}

TEST_F(DeflareTest, DumpsNamedAfterTheTitle) {
    input();
    request->identity = 77;
    const std::string folder = root->root() + "/data/vendor/camera_dump/deflare/";
    auto dumped = [&] { return testutil::dirFiles(folder); };
    property_set("vendor.camera.deflare.debug", "1");
    ASSERT_EQ(android::deflareRegister(request.get()), 0);
    // Without the host's property switch the property is not read.
    EXPECT_EQ(android::deflareProcess(request.get()), 0);
    EXPECT_TRUE(dumped().empty());

    g_PropEnableFlag = true;
    params().setValue("picture_title", "IMG9");
    EXPECT_EQ(android::deflareProcess(request.get()), 0);
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(slot0(), &l));
    const std::string sizes = "_rawdump_" + std::to_string(l.planes[0].rowStride) + "x" + std::to_string(l.planes[0].rows) + "_77_";
    const std::string stem = "IMG9" + sizes;
    EXPECT_EQ(dumped(), (std::vector<std::string>{stem + "input.yuv", stem + "out.yuv"}));
    // The view's whole buffer, both planes.
    DizBufferPlanes view;
    view.reset();
    ASSERT_EQ(camDizBufferLockPlanes(slot0(), view, 51, -1), 0);
    camDizBufferUnlock(slot0(), 0);
    for (const std::string& n : dumped()) EXPECT_EQ(std::filesystem::file_size(folder + n), view.size) << n;

    // A longer title is cut to 128 characters.
    std::filesystem::remove_all(folder);
    params().setValue("picture_title", std::string(200, 'T'));
    EXPECT_EQ(android::deflareProcess(request.get()), 0);
    const std::string cut = std::string(128, 'T') + sizes;
    EXPECT_EQ(dumped(), (std::vector<std::string>{cut + "input.yuv", cut + "out.yuv"}));

    // Without a title: the time text.
    std::filesystem::remove_all(folder);
    params().setValue("picture_title", "");
    char before[128] = {}, after[128] = {};
    android::getFormatTime(before, sizeof(before));
    EXPECT_EQ(android::deflareProcess(request.get()), 0);
    android::getFormatTime(after, sizeof(after));
    const std::vector<std::string> names = dumped();
    ASSERT_EQ(names.size(), 2u);
    const std::string time = names[0].substr(0, names[0].find("_rawdump_"));
    // The stamp is fixed-width, so text order is time order: taken between the two reads.
    EXPECT_TRUE(time.size() == std::strlen(before) && before <= time && time <= std::string(after)) << names[0];
    EXPECT_EQ(names, (std::vector<std::string>{time + sizes + "input.yuv", time + sizes + "out.yuv"}));
}

}  // namespace
