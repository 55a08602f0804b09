// ICE AI noise reduction: frame 0 denoised in place with and without the handed-over mask, the
// run record, the memory estimate, when the library is initialised, and failures that keep
// frame 0.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "algobase_test_util.h"
#include "iceainr/VimoIceAinr.h"
#include "standin_root.h"

namespace {

constexpr const char* kLib = "libiceainr";
// Small enough to check by hand, and 16 is less than the 32-byte row stride set in SetUp, so code
// that takes the width for the stride reads the wrong rows.
constexpr uint32_t kW = 16, kH = 8;

class IceAinrTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // Lets all four levels of this module through, because the tests count exact log lines and
        // a masked level would look like a missing line.
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_ICE_AINR.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        DIZJsonParser::clearJsonValues();
        // Both baselines are taken before fresh() allocates the first request, so TearDown can
        // compare them once the last request is gone.
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::nativeMemTotal();
        layout = DizHostBuffers::defaultLayout();
        DizHostLayoutConfig padded = layout;
        padded.strideAlign = 32;  // rows of 16 pixels padded to 32 bytes
        // An 8-row luma plane is padded as well, so the chroma address has to come from the plane
        // description and not from width times height.
        padded.scanlineAlign = 16;
        DizHostBuffers::setDefaultLayout(padded);
        fresh();
    }
    void TearDown() override {
        // Accepts a null request and also runs after tests that have already unregistered. It has
        // to come before the handle and memory checks, since the object may still hold the library
        // and a mask.
        android::iceAinrUnregister(nullptr);
        EXPECT_EQ(android::gIceAinrObj, nullptr);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        // The request owns frame 0 and the traced parameter holder, so it goes before the two
        // counts are compared.
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore);
        DIZJsonParser::clearJsonValues();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        DizHostBuffers::setDefaultLayout(layout);
        g_dizInterfaceLogInfo = saved;
    }

    // A request whose frame 0 is a luma checkerboard of 0 and 90 over chroma pairs (10, 20).
    void fresh(int capMode = 1, uint32_t format = DIZ_FMT_NV21, long long totalMemory = 0) {
        // Assigning over the old request destroys it, so a test can call this repeatedly without
        // adding to the outstanding counts.
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // Enters the holder into the native total that SetUp and TearDown compare.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        // Zero leaves the key out altogether, which is how the tests get a device of unknown
        // memory.
        if (totalMemory != 0) request->pParamsHolder->set<long long>("total_memory", totalMemory);
        request->capMode = android::DIZCapMode(capMode);
        request->frameNum = 1;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &request->dizInputBuff[0].imageBuffer, 0x20003), 0);
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        for (uint32_t y = 0; y < kH; ++y) {
            auto* row = static_cast<uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride;
            for (uint32_t x = 0; x < kW; ++x) row[x] = (x + y) % 2 == 0 ? 0 : 90;
        }
        // A format without a second plane, such as the RAW16 frame of the failure test, skips the
        // chroma fill.
        for (uint32_t y = 0; v.planes[1].data != nullptr && y < kH / 2; ++y) {
            auto* row = static_cast<uint8_t*>(v.planes[1].data) + y * v.planes[1].rowStride;
            // The two chroma bytes differ so that a swap of their order shows in the result.
            for (uint32_t x = 0; x < kW; x += 2) row[x] = 10, row[x + 1] = 20;
        }
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
    }
    // Builds the capture metadata from which the run record takes ISO and exposure. A negative
    // argument leaves its tag out, which differs from storing a zero.
    void metadata(int sensitivity, int boost, int64_t exposure) {
        camera_metadata* m = allocate_camera_metadata(4, 64);
        if (sensitivity >= 0) add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &sensitivity, 1);
        if (boost >= 0) add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
        if (exposure >= 0) add_camera_metadata_entry(m, ANDROID_SENSOR_EXPOSURE_TIME, &exposure, 1);
        // The request gets a copy, so the local block is freed right after.
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    // The blurless step's hand-over: a w x h mask of one value.
    void handMask(int32_t w, int32_t h, uint8_t value) {
        // Needs a registered object, because the pointer is used unchecked; call it after
        // iceAinrRegister.
        android::VimoIceAinr* obj = android::gIceAinrObj;
        // Comes before the new pointer is stored, so a mask still on the object is not overwritten
        // and lost.
        obj->clearMask();
        // Allocated through the traced allocator because the code under test takes the buffer over
        // and frees it, and the native total has to balance afterwards.
        obj->maskBuffer = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(w) * h, "test", __LINE__));
        std::memset(obj->maskBuffer, value, size_t(w) * h);
        obj->maskWidth = w;
        obj->maskHeight = h;
    }
    struct Frame {
        uint32_t format = 0;
        std::vector<uint8_t> luma, chroma;  // one row each: luma row 3, chroma row 0
    };
    // Reads back a few bytes of whatever buffer is in slot 0 now, which after a successful run is
    // not the one fresh() allocated. The format must have a second plane, as the chroma pointer is
    // read without a check.
    Frame frame0() {
        Frame f;
        DizBufferPlanes v;
        camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1);
        f.format = v.format;
        // Steps by the row stride and not by kW, since the rows are padded.
        const auto* y = static_cast<uint8_t*>(v.planes[0].data) + 3 * v.planes[0].rowStride;
        f.luma.assign(y, y + kW);
        const auto* c = static_cast<uint8_t*>(v.planes[1].data);
        f.chroma.assign(c, c + 4);
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        return f;
    }
    bool journalHas(const std::string& text) { return standintest::journalHas(kLib, text); }
    // The old root is dropped before the new one is built, and the device root is then pointed at
    // the new one so that later library loads look there.
    void freshRoot() {
        root.reset();
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
    }

    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    DizHostLayoutConfig layout;
    size_t hwBefore = 0;
    int64_t nativeBefore = 0;
};

// Row 3 of the checkerboard starts at 90; its 3 x 3 means are 50 at a 90 and 40 at a 0 inside, 40
// at the left edge, where the clamped window repeats column 0.
TEST_F(IceAinrTest, DenoisesFrameZeroInPlaceWithAndWithoutTheMask) {
    struct Case {
        const char* name;
        int maskValue;  // -1: no mask
        std::vector<uint8_t> start;
        const char* images;
    };
    // The mask weighs the denoised value against the original in 255ths. At 128 the first pixel is
    // 90 * 127/255 + 40 * 128/255, about 65, and the third is 90 * 127/255 + 50 * 128/255, about
    // 70. A zero mask keeps the checkerboard and 255 gives the plain means.
    const Case cases[] = {
        {"no mask", -1, {40, 40, 50, 40}, "images 1 "},
        {"full mask", 255, {40, 40, 50, 40}, "images 2 "},
        {"zero mask", 0, {90, 0, 90, 0}, "images 2 "},
        {"half mask", 128, {65, 20, 70, 20}, "images 2 "},
        {"no mask after a mask", -1, {40, 40, 50, 40}, "images 1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new checkerboard, because the run leaves its output in slot 0 and a
        // second run would blur that again.
        fresh();
        LogCapture log;
        ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
        const std::vector<LogLine> registered = log.take();
        for (const char* line : {"iceAinrRegister E", "com.tavro.ice.ainr.set.info is null", "iceAinrRegister X"})
            EXPECT_EQ(linesAt(registered, "", line), 1u) << line;
        if (c.maskValue >= 0) handMask(4, 2, uint8_t(c.maskValue));
        void* before = request->dizInputBuff[0].imageBuffer;
        DizBufferPlanes v;
        // Locked just to learn the plane addresses and strides that the run is expected to log,
        // and released at once so that the run finds the frame unlocked.
        ASSERT_EQ(camDizBufferLockPlanes(before, v, 51, -1), 0);
        camDizBufferUnlock(before, 0);
        char text[2][128];
        std::snprintf(text[0], sizeof(text[0]), "inputYBuffers: %p, inputUVBuffers: %p", v.planes[0].data, v.planes[1].data);
        // Formatted before the run, since the run frees the mask and clears the pointer.
        std::snprintf(text[1], sizeof(text[1]), "mask image buffer: %p", static_cast<void*>(android::gIceAinrObj->maskBuffer));
        EXPECT_EQ(android::iceAinrProcess(request.get()), 0);
        const std::vector<LogLine> run = log.take();
        for (const char* line : {"iceAinrProcess E", static_cast<const char*>(text[0]), "AINR processImage 0", "iceAinrProcess X"})
            EXPECT_EQ(linesAt(run, "", line), 1u) << line;
        EXPECT_EQ(linesAt(run, "", text[1]), c.maskValue >= 0 ? 1u : 0u);
        // "In place" refers to the slot: the run writes to a new buffer and puts that into slot 0,
        // so the pointer has to change.
        EXPECT_NE(request->dizInputBuff[0].imageBuffer, before);
        EXPECT_EQ(DizHostBuffers::lastUnlockFence(request->dizInputBuff[0].imageBuffer), 0) << "unlocked with no fence";
        DizBufferPlanes o;
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, o, 51, -1), 0);
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        char geometry[320];
        // The fields labelled DovuvScan carry the row strides of the luma and chroma planes, not
        // scanline counts; with the padded layout the luma stride is 32 for a width of 16.
        std::snprintf(geometry, sizeof(geometry),
                      "inWxH: %dx%d, inDovuvScan: %dx%d, inFormat: %d, inPtr: %p, outWxoutH: %dx%d, outDovuvScan: %dx%d, "
                      "outFormat: %d, outPtr:%p",
                      int(v.width), int(v.height), int(v.planes[0].rowStride), int(v.planes[1].rowStride),
                      int(v.format), v.planes[0].data, int(o.width), int(o.height), int(o.planes[0].rowStride),
                      int(o.planes[1].rowStride), int(o.format), o.planes[0].data);
        EXPECT_EQ(linesAt(run, "INFO", geometry), 1u) << geometry;
        // The measured time varies from run to run, so the text is matched as a beginning and not
        // as a whole line.
        EXPECT_EQ(linesAt(run, "INFO", "process_time: ", false), 1u);
        const Frame f = frame0();
        EXPECT_EQ(std::vector<uint8_t>(f.luma.begin(), f.luma.begin() + 4), c.start);
        EXPECT_EQ(f.chroma, (std::vector<uint8_t>{10, 20, 10, 20}));
        EXPECT_EQ(request->need2IPE, 1);
        EXPECT_TRUE(journalHas(c.images));
        // The run record and the image list are zeroed before they are filled.
        std::string zeroed;
        // Keeps the last matching line, which belongs to the latest run if the journal also holds
        // earlier ones.
        for (const std::string& l : standintest::journal(kLib))
            if (l.rfind("ainr nonzero reserved ", 0) == 0) zeroed = l;
        EXPECT_EQ(zeroed, "ainr nonzero reserved init 0 run 0 spare 0");
        // The mask has 4 * 2 = 8 bytes of one value, so the sum is 2040 for 255 and 1024 for 128.
        // A wrong size or a stride mix-up would change it.
        if (c.maskValue >= 0)
            EXPECT_TRUE(journalHas("ainr mask 4x2 format 1 sum " + std::to_string(8 * c.maskValue)));
        // A successful run uses the mask up, so it cannot be applied to the next frame.
        EXPECT_EQ(android::gIceAinrObj->maskBuffer, nullptr);
        android::iceAinrUnregister(request.get());
        EXPECT_EQ(bodiesAt(log.take(), "", "iceAinrUnregister"),
                  (std::vector<std::string>{"iceAinrUnregister E", "iceAinrUnregister X"}));
    }
}

// Checks the record first through iceAinrGetProcessInfo alone, which works with no object
// registered, and then as the library receives it in a real run.
TEST_F(IceAinrTest, RunRecordCarriesIsoExposureNoiseAndModel) {
    struct Case {
        int capMode, sensitivity, boost, iso;
    };
    // The last row's product passes 32 bits.
    const Case cases[] = {{0, 800, 100, 800},       {7, 800, 100, 800},          {0, 850, 100, 850},
                          {7, 850, 100, 900},       {13, 850, 100, 900},         {33, 850, 100, 900},
                          {33, 850, -1, 0},         {1, 3000000, 1000, 30000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capMode) + "/" + std::to_string(c.sensitivity));
        fresh(c.capMode);
        metadata(c.sensitivity, c.boost, 33000000);
        android::yuvAINRParameters p{};
        EXPECT_EQ(android::iceAinrGetProcessInfo(request.get(), &p), 0);
        EXPECT_EQ(p.exif_iso, c.iso);
        EXPECT_EQ(p.exposureTime, 33000000);
    }
    android::yuvAINRParameters untouched{};
    // A marker value: a null request returns 0 as well, so the status cannot tell whether the
    // record was written.
    untouched.exif_iso = 7;
    EXPECT_EQ(android::iceAinrGetProcessInfo(nullptr, &untouched), 0);
    EXPECT_EQ(untouched.exif_iso, 7);
    EXPECT_EQ(android::iceAinrGetProcessInfo(request.get(), nullptr), 0);
    fresh(13);
    metadata(1600, 100, 50000000);
    // Of the two values the first, 0.75, is the one that reaches the library.
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.ice.ainr.noiseback": [0.75, 2.0]}})");
    ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
    LogCapture log;
    EXPECT_EQ(android::iceAinrProcess(request.get()), 0);
    EXPECT_TRUE(journalHas(
        "ainr sensor 0 noiseback 0.75 model /odm/etc/camera/libiceainr_model.dlc iso 1600 exposure 50000000 images 1"));
    EXPECT_TRUE(journalHas("ainr fds 0 0>0 0 n 1"));  // both images are prepared with fd 0
    EXPECT_EQ(linesAt(log.take(), "DEBUG",
                      "sensitivity: 1600, boost: 100, exif_iso: 1600, noiseBack: 0.750000, sensor: 0, exposureTime: 50000000"),
              1u);
    // One value is enough; without the key the next run's value is 0 again.
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.ice.ainr.noiseback": [0.5]}})");
    // Runs again on the same request, whose frame 0 is by now the previous output; that does not
    // matter here because the run record is all that is checked.
    EXPECT_EQ(android::iceAinrProcess(request.get()), 0);
    EXPECT_TRUE(journalHas("ainr sensor 0 noiseback 0.5 model "));
    // With the key gone the next run reports 0 and not the 0.5 before it, so the value is read per
    // run and not kept from register.
    DIZJsonParser::clearJsonValues();
    EXPECT_EQ(android::iceAinrProcess(request.get()), 0);
    EXPECT_TRUE(journalHas("ainr sensor 0 noiseback 0 model "));
}

// "persist.camera.iceainr.debug" writes the input and the output of the run into "iceAinrdump/",
// and a handed-over mask as input image 1.
TEST_F(IceAinrTest, DebugPropertyDumpsTheInputAndOutput) {
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "iceAinrdump");
    for (const bool mask : {false, true}) {
        SCOPED_TRACE(mask);
        // Created anew for each round and removed at its end, so the file counts cover one run.
        std::filesystem::create_directories(folder);
        fresh(13);
        metadata(1600, 100, 50000000);
        ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
        if (mask) handMask(4, 2, 7);
        // The flag and the property are switched on just around the run and off again before
        // anything is counted, so a failed expectation does not leave dumping on for later tests.
        g_PropEnableFlag = true;
        property_set("persist.camera.iceainr.debug", "1");
        EXPECT_EQ(android::iceAinrProcess(request.get()), 0);
        property_set("persist.camera.iceainr.debug", "");
        g_PropEnableFlag = false;
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        auto count = [&](const char* part) {
            return std::count_if(names.begin(), names.end(),
                                 [&](const std::string& n) { return n.find(part) != std::string::npos; });
        };
        // The input and the output make two files, and a mask adds a third. Its size, 4x2, tells
        // it apart from the two 16x8 frames.
        EXPECT_EQ(names.size(), mask ? 3u : 2u) << testing::PrintToString(names);
        EXPECT_EQ(count("_16x8_"), 2) << testing::PrintToString(names);
        EXPECT_EQ(count("_0_in"), 1);
        EXPECT_EQ(count("_0_out"), 1);
        for (const std::string& n : names)
            if (n.find("_4x2_") != std::string::npos) EXPECT_NE(n.find("_1_in"), std::string::npos) << n;
        EXPECT_EQ(count("_4x2_"), mask ? 1 : 0);
        std::filesystem::remove_all(folder);
        android::iceAinrUnregister(request.get());
    }
}

TEST_F(IceAinrTest, ForcedNv12OutputOnlyForNv21Input) {
    // The value is 0 and the conversion still happens, so it is the presence of the key that
    // switches it on.
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.params.iceainr.forceNV12": 0}})");
    struct Case {
        uint32_t in, out;
        std::vector<uint8_t> chroma;
    };
    // fresh() writes the chroma bytes as 10, 20 for either format. NV21 input therefore comes out
    // as 20, 10 when the order is changed, while input that already has the target format must
    // keep its bytes.
    const Case cases[] = {{DIZ_FMT_NV21, DIZ_FMT_YCBCR_420_888, {20, 10, 20, 10}},
                          {DIZ_FMT_YCBCR_420_888, DIZ_FMT_YCBCR_420_888, {10, 20, 10, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        fresh(1, c.in);
        ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
        EXPECT_EQ(android::iceAinrProcess(request.get()), 0);
        const Frame f = frame0();
        EXPECT_EQ(f.format, c.out);
        EXPECT_EQ(f.chroma, c.chroma);
        android::iceAinrUnregister(request.get());
    }
}

// Register computes the estimate and iceAinrGetInfo hands it out. The settings key holds memory in
// M, time in ms and the reference device memory in G.
TEST_F(IceAinrTest, MemoryEstimateScalesByDeviceMemory) {
    struct Case {
        long long totalMemory;
        const char* setInfo;  // null: defaults
        int memory, time;
        const char* setLine;  // null: "com.tavro.ice.ainr.set.info is null"
    };
    // The estimate is base * total / reference, with G as 10^9 bytes: 400 * 6 / 4 = 600. The
    // defaults behave as 800 M at 8 G, so 12 G gives 1200 and 6 G gives 600, while a single byte
    // truncates to 0. An unknown total of 0 is not scaled and keeps 800. The time is not scaled.
    const Case cases[] = {
        {12000000000LL, nullptr, 1200, 1000, nullptr},
        {0, nullptr, 800, 1000, nullptr},
        {1, nullptr, 0, 1000, nullptr},  // one byte already scales
        {6000000000LL, "[400, 700, 4]", 600, 700, "get runtime memory size 400M, process time 700ms, minMemory 4G"},
        // A zero reference memory scales by 1.
        {6000000000LL, "[400, 700, 0]", 400, 700, "get runtime memory size 400M, process time 700ms, minMemory 0G"},
        {6000000000LL, "[400, 700]", 600, 1000, nullptr},  // not three values: defaults kept
        {6000000000LL, "[400, 700, 4, 9]", 600, 1000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalMemory);
        // Cleared for each case, or the settings of the previous row would carry over into a row
        // that expects the defaults.
        DIZJsonParser::clearJsonValues();
        if (c.setInfo != nullptr)
            DIZJsonParser::loadJsonString(std::string(R"({"global": {"com.tavro.ice.ainr.set.info": )") + c.setInfo +
                                          "}}");
        fresh(1, DIZ_FMT_NV21, c.totalMemory);
        LogCapture log;
        ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
        android::AlgoInfoData info;
        EXPECT_EQ(android::iceAinrGetInfo(&info), 0);
        EXPECT_EQ(info.runTimeMemSize, c.memory);
        EXPECT_EQ(info.processTimeEstimate, c.time);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "totalMemory: " + std::to_string(c.totalMemory)), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", c.setLine != nullptr ? c.setLine : "com.tavro.ice.ainr.set.info is null"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "set runTimeMemSize: " + std::to_string(c.memory) +
                              "M, processTimeEstimate: " + std::to_string(c.time) + "ms"),
                  1u);
        android::iceAinrUnregister(request.get());
    }
    // The last case has unregistered, so this asks without an object and gets the unscaled
    // defaults.
    android::AlgoInfoData info;
    android::iceAinrGetInfo(&info);
    EXPECT_EQ(std::vector<int>({info.runTimeMemSize, info.processTimeEstimate}), std::vector<int>({800, 1000}));
    EXPECT_EQ(android::iceAinrGetInfo(nullptr), 0);
}

// Follows the library's start and release: at register if the device is large enough, otherwise on
// an explicit iceAinrInit, and not a second time while it is running.
TEST_F(IceAinrTest, InitialisedAtRegisterOnlyOnLargeDevicesAndOnce) {
    // Exactly 10000000000 does not yet count as large, whereas the 12000000000 used further down
    // does.
    fresh(1, DIZ_FMT_NV21, 10000000000LL);
    ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
    EXPECT_FALSE(android::gIceAinrObj->mInited);
    {
        LogCapture log;
        EXPECT_EQ(android::iceAinrInit(), 0);
        // The answer -1 means already initialised here and no object further down, so callers
        // cannot tell the two apart by the status.
        EXPECT_EQ(android::iceAinrInit(), -1);
        EXPECT_EQ(linesAt(log.take(), "INFO", "initAlgo success."), 1u);
    }
    EXPECT_TRUE(android::gIceAinrObj->mInited);
    EXPECT_TRUE(journalHas("setLogStatus(31)"));
    // Uninitialised: the library's handle is released, and a later init starts it again.
    android::iceAinrUninit();
    EXPECT_FALSE(android::gIceAinrObj->mInited);
    EXPECT_EQ(standin_handle_count(kLib), 0);
    EXPECT_EQ(android::iceAinrInit(), 0);
    EXPECT_EQ(standin_handle_count(kLib), 1);
    android::iceAinrUnregister(request.get());
    EXPECT_EQ(android::iceAinrInit(), -1);  // no object

    fresh(1, DIZ_FMT_NV21, 12000000000LL);
    ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
    EXPECT_TRUE(android::gIceAinrObj->mInited);
    // A second register keeps the object but reads the estimate again.
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.ice.ainr.set.info": [1, 2, 3]}})");
    android::VimoIceAinr* obj = android::gIceAinrObj;
    LogCapture log;
    // The status is -1 although the call has an effect: mProcessTime takes the 2 from the middle
    // of [1, 2, 3], while the object itself stays the same.
    EXPECT_EQ(android::iceAinrRegister(request.get()), -1);
    char again[64];
    std::snprintf(again, sizeof(again), "gIceAinrObj is not null %p", static_cast<void*>(obj));
    EXPECT_EQ(linesAt(log.take(), "", again), 1u) << again;
    EXPECT_EQ(android::gIceAinrObj, obj);
    EXPECT_EQ(obj->mProcessTime, 2);
}

// Walks through the failures in the order a run can meet them: no object, null arguments, library
// error, unusable frame, no output buffer, failed initialisation, and a table or library that
// cannot be loaded. The steps share state, so each clears its fault or control before the next
// begins.
TEST_F(IceAinrTest, FailuresKeepFrameZeroAndTheirLines) {
    // A successful run replaces the buffer in slot 0, so an unchanged pointer is the proof that
    // the output was dropped.
    void* const frame = request->dizInputBuff[0].imageBuffer;
    {
        LogCapture log;
        // Nothing is registered yet, so this fails for the missing object; the null request
        // further down fails with an object present, and its log line shows which of the two was
        // null.
        EXPECT_EQ(android::iceAinrProcess(request.get()), -1);
        EXPECT_TRUE(standintest::logged(log, "param or gIceAinrObj is NULL return"));
        EXPECT_EQ(android::iceAinrRegister(nullptr), -1);
        EXPECT_TRUE(standintest::logged(log, "pParam is null"));
    }
    // The library fails: the output is dropped, the mask freed all the same.
    ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
    {
        LogCapture log;
        EXPECT_EQ(android::iceAinrProcess(nullptr), -1);
        EXPECT_TRUE(standintest::logged(log, "param: (nil), gIceAinrObj: 0x"));
    }
    handMask(4, 2, 255);
    root->writeControl(kLib, R"({"fail_process": -6})");
    // The library's own status is passed through unchanged, unlike a failed initialisation, where
    // the -3 does not reach the caller.
    EXPECT_EQ(android::iceAinrProcess(request.get()), -6);
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(), 0) << "the dropped output unlocked with no fence";
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, frame);
    // Frame 0 was locked for reading and writing, without a fence, and is unlocked again.
    EXPECT_EQ(DizHostBuffers::lockCount(frame), 0);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(frame), 51u);
    EXPECT_EQ(DizHostBuffers::lastLockFence(frame), -1);
    EXPECT_EQ(DizHostBuffers::lastLockAttributes(frame), 1);
    EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(frame), 1);
    // Stays 0 on failure; a successful run sets it to 1.
    EXPECT_EQ(request->need2IPE, 0);
    EXPECT_EQ(android::gIceAinrObj->maskBuffer, nullptr);
    android::iceAinrUnregister(request.get());

    // Frame 0 without a second plane: the output is dropped and the mask freed, frame 0 kept.
    fresh(1, DIZ_FMT_RAW16);
    void* const raw = request->dizInputBuff[0].imageBuffer;
    ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
    handMask(4, 2, 255);
    {
        LogCapture log;
        EXPECT_EQ(android::iceAinrProcess(request.get()), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "input buff is null"), 1u);
    }
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, raw);
    EXPECT_EQ(android::gIceAinrObj->maskBuffer, nullptr);
    DizBufferPlanes planes;
    EXPECT_EQ(camDizBufferLockPlanes(raw, planes, 51, -1), 0) << "frame 0 unlocked";
    camDizBufferUnlock(raw, 0);

    // No output buffer: returns before the run and keeps the mask.
    fresh();
    // Reuses the object registered for the RAW16 frame, since neither the failed run nor fresh()
    // removes it.
    handMask(4, 2, 255);
    // Armed after fresh(), so the first allocation to fail is the run's output and not frame 0.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    {
        LogCapture log;
        EXPECT_EQ(android::iceAinrProcess(request.get()), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "outputBuffer error, camDizBufferAllocate failed"), 1u);
    }
    DIZMemTrace::clearFaults();
    EXPECT_NE(android::gIceAinrObj->maskBuffer, nullptr);
    EXPECT_EQ(request->need2IPE, 0);
    // The mask is still on the object after this failure, so it has to be released here for the
    // native total to match in TearDown.
    android::iceAinrUnregister(request.get());

    // Initialisation fails at register on a large device: its status, no object, no estimate
    // read, the library closed again.
    fresh(1, DIZ_FMT_NV21, 12000000000LL);
    root->writeControl(kLib, R"({"fail_init": -3})");
    {
        LogCapture log;
        // The counter runs on across tests, so the difference is what is compared.
        const int closes = algobase_test::productCloses();
        EXPECT_EQ(android::iceAinrRegister(request.get()), 1);  // the adapter's answer for no handle
        EXPECT_EQ(algobase_test::productCloses() - closes, 1);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "initAlgo failed: 1"), 1u);
        // The failing register returns before its exit line, so the absence of that line shows the
        // early return.
        EXPECT_EQ(linesAt(lines, "", "iceAinrRegister X"), 0u);
        EXPECT_EQ(android::gIceAinrObj, nullptr);
    }
    root->removeControl(kLib);
    // No total memory is set, so the next register succeeds without starting the library and the
    // failure moves to the first process.
    fresh();
    void* const frame1 = request->dizInputBuff[0].imageBuffer;

    // Initialisation fails at the first process: the object is gone until the next register,
    // its library closed.
    root->writeControl(kLib, R"({"fail_init": -3})");
    ASSERT_EQ(android::iceAinrRegister(request.get()), 0);
    {
        LogCapture log;
        const int closes = algobase_test::productCloses();
        // The caller gets -1 here, while the same failure at register returned 1; the 1 appears in
        // the log line alone.
        EXPECT_EQ(android::iceAinrProcess(request.get()), -1);
        EXPECT_EQ(algobase_test::productCloses() - closes, 1);
        EXPECT_TRUE(standintest::logged(log, "initAlgo failed: 1"));  // the adapter's answer for no handle
        EXPECT_EQ(android::gIceAinrObj, nullptr);
    }
    root->removeControl(kLib);

    // Missing table and missing library, each on a root of its own (a loaded library stays).
    struct Case {
        const char* variant;
    };
    // The null variant stands for deleting the library file. Both cases fail at register even
    // though this request has no large memory, because loading happens there and just the
    // initialisation is put off.
    for (const Case& c : {Case{"iceainr-notable"}, Case{nullptr}}) {
        freshRoot();
        if (c.variant != nullptr)
            root->useVariant(c.variant, "libiceainr.so");
        else
            std::remove(root->lib64("libiceainr.so").c_str());
        LogCapture log;
        EXPECT_EQ(android::iceAinrRegister(request.get()), 1);
        EXPECT_TRUE(standintest::logged(log, "loadAlgoAPI failed: 1"));
        EXPECT_EQ(android::gIceAinrObj, nullptr);
    }
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, frame1);
    // With no object a real request gets -1, but a null request is answered with 0.
    EXPECT_EQ(android::iceAinrCancel(request.get()), -1);
    EXPECT_EQ(android::iceAinrCancel(nullptr), 0);
}

}  // namespace
