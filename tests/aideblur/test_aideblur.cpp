// AI deblur: the frame after the maps, faces and ISO handed over, the tuning words, the output in
// place of frame 0, registration and run failures.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>
#include <cutils/properties.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "aideblur/VimoAIDeblur.h"
#include "StandinRequestTest.h"

namespace {

// The journal, the control file and the handle count are all looked up by this name; useVariant
// takes the file name with its .so ending instead.
constexpr const char* kLib = "libaideblur";

class DeblurTest : public StandinRequestTest {
protected:
    // The face tag is declared as bytes because metadata() stores the whole PlatformFaceROIInfo
    // struct under it as one block. The name here and the name there must stay equal.
    DeblurTest() : StandinRequestTest(0, diztag::ALGO_AI_DEBLUR.id, {{"com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE}}) {}
    void makeRequest() override { fresh(); }
    void unregister() override { android::deblurUnregister(nullptr); }
    // Both figures are process-wide, reached by reference, and deblurGetInfo changes the estimate.
    // Without the reset, a test's expected mean would depend on the tests run before it.
    void resetFigures() override {
        android::aideblur::timeEstimate() = 510;
        android::aideblur::lastRunMs() = 0;
    }

    // Replaces the request with one whose frame 0 is 64 x 48 NV21 with luma 60 throughout; it
    // carries no metadata until metadata() is called. The ASSERTs here leave this helper, not the
    // calling test.
    void fresh(int capMode = 1) {
        newRequest();
        request->capMode = android::DIZCapMode(capMode);
        request->frameNum = 1;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_NV21, &request->dizInputBuff[0].imageBuffer, 0x20003),
                  0);
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        // Rows are placed by stride but filled by width, since a row in the buffer may be longer
        // than its 64 pixels.
        for (uint32_t y = 0; y < 48; ++y) std::memset(static_cast<uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride, 60, 64);
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
    }
    // Frame 0 metadata: faces (count, each at (100, 100, 50, 50) in a fdW x fdH frame), ISO tags.
    void metadata(uint32_t faces, int fdW, int fdH, int sensitivity, int boost) {
        // At most three entries go in. The data part is sized for the face struct, which is stored
        // whole.
        camera_metadata* m = allocate_camera_metadata(8, 13000);
        // With faces 0 the tag is left out altogether, which is different from a face record with
        // a count of 0: deblurGetMetadata then reports the tag as null.
        if (faces > 0) {
            // Zeroed first because the whole struct is copied into the metadata, including the
            // fields not set below.
            auto info = std::make_unique<PlatformFaceROIInfo>();
            std::memset(info.get(), 0, sizeof(PlatformFaceROIInfo));
            info->faceNum = faces;
            // Ten slots are filled whatever the count is, so the count and the code's own limit
            // decide how many faces are passed on, not the data in the slots.
            for (int f = 0; f < 10; ++f) {
                info->faces[f] = {100, 100, 50, 50, {}};
                info->yaw[f] = 1.5f;
                info->roll[f] = 2.5f;
                info->pitch[f] = 3.5f;
            }
            info->fdDimensionW = fdW;
            info->fdDimensionH = fdH;
            info->orientation = 90;
            android::DIZMetadata::setMetadata(m, tags, "com.tavro.PlatformFaceROIInfoDIZ", info.get(),
                                              int(sizeof(PlatformFaceROIInfo)));
        }
        // A negative sensitivity or boost leaves its tag out, which lets a test ask for one
        // without the other.
        if (sensitivity >= 0) add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &sensitivity, 1);
        if (boost >= 0) add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
        // The request gets a copy of its own, so the plain block can be freed here. What the slot
        // held before is overwritten without being freed, so call metadata() once per fresh
        // request.
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    // Reads the first pixel of whichever buffer is in slot 0 at the time, so after a good run it
    // shows the output. One pixel is enough because fresh() fills the plane evenly.
    int luma() {
        DizBufferPlanes v;
        camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1);
        const int y = static_cast<uint8_t*>(v.planes[0].data)[0];
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        return y;
    }
    bool journalHas(const std::string& text) { return standintest::journalHas(kLib, text); }
};

TEST_F(DeblurTest, MapsThenTheFrameAndTheOutputInPlaceOfFrameZero) {
    // Seven faces are offered where five are expected later. The 32 x 24 detection frame is half
    // of 64 x 48 on both sides, so rectangles double.
    metadata(7, 32, 24, 800, 150);
    uint8_t maps[2][8 * 4];
    // Different fill values tell the maps apart in the journal: 32 bytes of 1 sum to 32, and 32
    // bytes of 2 sum to 64.
    std::memset(maps[0], 1, sizeof(maps[0]));
    std::memset(maps[1], 2, sizeof(maps[1]));
    auto face = std::make_unique<SnapFaceInfo>();
    std::memset(face.get(), 0, sizeof(SnapFaceInfo));
    face->mapNum = 2;
    face->mapWidth = 8;
    face->mapHeight = 4;
    face->maps[0] = maps[0];
    face->maps[1] = maps[1];
    request->pSnapFaceInfo = face.get();
    // Must be set before registration, because the init record takes the capture mode from the
    // request at that moment.
    request->capMode = android::DIZCapMode(13);
    ASSERT_EQ(android::deblurRegister(request.get()), 0);
    // The init record {capMode, 0, 2} at log level 31.
    const std::vector<std::string> registered = {"get_algo_api(ptr)", "setLogStatus(31)", "algoInitHandle(ptr, ptr)",
                                                 "deblur init 13 0 2"};
    EXPECT_EQ(standintest::journal(kLib), registered);
    LogCapture log;
    android::VimoAIDeblur* object = android::gAIDeblurObj;
    EXPECT_EQ(android::deblurRegister(request.get()), -1);  // already registered: the object kept, nothing loaded
    EXPECT_EQ(android::gAIDeblurObj, object);
    EXPECT_EQ(standintest::journal(kLib), registered);
    void* before = request->dizInputBuff[0].imageBuffer;
    // The plane addresses are taken while the input is still in slot 0, since the run puts another
    // buffer there. They are needed for the expected log text and are not read through after the
    // unlock.
    DizBufferPlanes v;
    ASSERT_EQ(camDizBufferLockPlanes(before, v, 51, -1), 0);
    camDizBufferUnlock(before, 0);
    EXPECT_EQ(android::deblurProcess(request.get()), 0);
    // The face record belongs to this test body, so the request must not go on pointing at it once
    // the body ends.
    request->pSnapFaceInfo = nullptr;
    {
        const std::vector<LogLine> lines = log.take();
        char text[4][160];
        // The expected lines are built at run time because the addresses in them differ from run
        // to run. The map index counts from 1, and the total includes the frame.
        std::snprintf(text[0], sizeof(text[0]), "gAIDeblurObj is not null %p", static_cast<void*>(android::gAIDeblurObj));
        std::snprintf(text[1], sizeof(text[1]), "inputYBuffers: %p, inputUVBuffers: %p", v.planes[0].data, v.planes[1].data);
        // Two maps and the frame: three images.
        std::snprintf(text[2], sizeof(text[2]), "[1/3], maps: %p, WxH: 8x4", static_cast<void*>(maps[0]));
        std::snprintf(text[3], sizeof(text[3]), "[2/3], maps: %p, WxH: 8x4", static_cast<void*>(maps[1]));
        for (const char* line : text) EXPECT_EQ(linesAt(lines, "", line), 1u) << line;
        // 800 x 150 / 100 outside the night modes.
        for (const char* line : {"aideblur json para get failed, use default", "get iso value: 1200", "deblurGetFaceInfo 0",
                                 "deblur multiProcessImage 0", "deblurProcess X"})
            EXPECT_EQ(linesAt(lines, "", line), 1u) << line;
    }
    // A good run swaps the buffer in the slot instead of writing into the input; compare the
    // failing run, which leaves the same pointer there.
    EXPECT_NE(request->dizInputBuff[0].imageBuffer, before);
    expectOutputInFrameZero(48);  // a new buffer, written through a lock of usage 48
    EXPECT_EQ(luma(), 255 - 60);
    EXPECT_EQ(request->pParamsHolder->getValue("aideblur_process_state"), "1");
    // Three images are the two maps and the frame; the seven faces are cut to five. No JSON is
    // loaded, so the tuning words are the defaults 1 and 165.
    EXPECT_TRUE(journalHas("deblur images 3 faces 5 orientation 90 iso 1200 tuning 1 165"));
    // Face 4 is the last of the five kept. The scale is 64 / 32 = 2, so 100 becomes 200 and 50
    // becomes 100, while the angles pass through unscaled.
    EXPECT_TRUE(journalHas("deblur face 4 rect 200,200,100,100 angles 1.5,2.5,3.5"));
    EXPECT_TRUE(journalHas("deblur map 0 8x4 sum 32"));
    EXPECT_TRUE(journalHas("deblur map 1 8x4 sum 64"));
}

// The record's four map slots: a full record is taken as it is, a larger count is cut to it.
TEST_F(DeblurTest, MapCountHeldToTheRecord) {
    struct Case {
        int mapNum;
        size_t cutLines;
    };
    // Four fits exactly and must log no error; nine is over the limit and logs one. Both cases
    // must end up with the same five images, four maps plus the frame.
    for (const Case c : {Case{4, 0}, Case{9, 1}}) {
        SCOPED_TRACE(c.mapNum);
        fresh();
        // The journal outlives a request, so without this the second case could pass on the first
        // case's records.
        standin_journal_clear(kLib);
        metadata(0, 0, 0, 100, 100);
        uint8_t map[4] = {1, 1, 1, 1};
        auto face = std::make_unique<SnapFaceInfo>();
        std::memset(face.get(), 0, sizeof(SnapFaceInfo));
        face->mapNum = c.mapNum;
        face->mapWidth = 2;
        face->mapHeight = 2;
        // Every slot points at the same map, so in the log the index alone tells which map was
        // sent last.
        for (auto& m : face->maps) m = map;
        request->pSnapFaceInfo = face.get();
        ASSERT_EQ(android::deblurRegister(request.get()), 0);
        LogCapture log;
        EXPECT_EQ(android::deblurProcess(request.get()), 0);
        request->pSnapFaceInfo = nullptr;
        const std::vector<LogLine> lines = log.take();
        char last[96];
        std::snprintf(last, sizeof(last), "[4/5], maps: %p, WxH: 2x2", static_cast<void*>(map));
        EXPECT_EQ(linesAt(lines, "INFO", last), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "mapNum", false), c.cutLines);
        EXPECT_TRUE(journalHas("deblur images 5 faces 0"));
        // The next case has to register again, and a register on top of a living object returns
        // -1.
        EXPECT_EQ(android::deblurUnregister(request.get()), 0);
    }
}

TEST_F(DeblurTest, FacesScaledAndIsoByCaptureMode) {
    struct Case {
        int capMode, sensitivity, boost, iso;
    };
    // 789 x 100 / 100 is 789, which mode 1 passes on as it is, while modes 13, 7 and 33 give 800.
    // 800 x 150 / 100 is already a round 1200 and so is equal in modes 13 and 1. Without the boost
    // tag the ISO is 0, even though the sensitivity is there.
    const Case cases[] = {{13, 800, 150, 1200}, {1, 800, 150, 1200}, {13, 789, 100, 800},
                          {1, 789, 100, 789},   {1, 789, -1, 0},      {7, 789, 100, 800},
                          {33, 789, 100, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capMode * 10000 + c.sensitivity);
        fresh(c.capMode);
        metadata(1, 1000, 750, c.sensitivity, c.boost);
        android::deblurParam_t p{};
        // Called directly, without a registered object. The image is 4000 x 3000 over a 1000 x 750
        // detection frame, so the factor is 4: 100 becomes 400 and 50 becomes 200.
        EXPECT_EQ(android::deblurGetMetadata(&p, request.get(), 4000, 3000, 0), 0);
        EXPECT_EQ(p.iso, c.iso);
        EXPECT_EQ(std::vector<int>({p.faces[0].left, p.faces[0].top, p.faces[0].width, p.faces[0].height}),
                  std::vector<int>({400, 400, 200, 200}));
    }
    // The detection frame scales the faces only when both its sides are at least 1.
    const struct {
        // One zero side is enough to leave both axes unscaled. At 1 x 1 the factors are 4000 and
        // 3000, so 100 becomes 400000 and 300000: the result is not clamped to the image.
        int fdW, fdH;
        std::vector<int> rect;
    } sizes[] = {{0, 750, {100, 100, 50, 50}}, {1000, 0, {100, 100, 50, 50}}, {1, 1, {400000, 300000, 200000, 150000}}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.fdW * 10000 + s.fdH);
        fresh();
        metadata(1, s.fdW, s.fdH, 800, 150);
        android::deblurParam_t p{};
        EXPECT_EQ(android::deblurGetMetadata(&p, request.get(), 4000, 3000, 0), 0);
        EXPECT_EQ(std::vector<int>({p.faces[0].left, p.faces[0].top, p.faces[0].width, p.faces[0].height}), s.rect);
    }
    fresh();
    android::deblurParam_t p{};
    EXPECT_EQ(android::deblurGetMetadata(&p, request.get(), 64, 48, 0), -1);  // no metadata
    // Metadata without the face tag: no faces, the ISO all the same, and -1.
    fresh();
    metadata(0, 0, 0, 800, 150);
    LogCapture log;
    EXPECT_EQ(android::deblurGetMetadata(&p, request.get(), 64, 48, 0), -1);
    EXPECT_EQ(p.faceNum, 0);
    EXPECT_EQ(p.iso, 1200);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null"), 1u);
}

TEST_F(DeblurTest, TuningWordsOnlyFromTwoValues) {
    metadata(0, 0, 0, 100, 100);
    ASSERT_EQ(android::deblurRegister(request.get()), 0);
    // Loaded after registration and still taken up, so the words are read when a frame is
    // processed, not when the object is made.
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.params.aideblur": [3, 200]}})");
    EXPECT_EQ(android::deblurProcess(request.get()), 0);
    EXPECT_TRUE(journalHas("tuning 3 200"));
    fresh();
    metadata(0, 0, 0, 100, 100);
    // Three values are not cut to the first two: the whole entry is dropped and both defaults
    // return, even though the previous run used 3 and 200.
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.params.aideblur": [3, 200, 9]}})");
    EXPECT_EQ(android::deblurProcess(request.get()), 0);
    EXPECT_TRUE(journalHas("tuning 1 165"));
}

TEST_F(DeblurTest, FailuresKeepFrameZeroAndLeaveNoObject) {
    metadata(0, 0, 0, 100, 100);
    ASSERT_EQ(android::deblurRegister(request.get()), 0);
    // The library's own code, -6, is handed back unchanged. Written after registering, so init is
    // not affected.
    root->writeControl(kLib, R"({"fail_process": -6})");
    void* before = request->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(android::deblurProcess(request.get()), -6);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, before);
    EXPECT_EQ(request->pParamsHolder->getValue("aideblur_process_state"), "0");
    EXPECT_EQ(android::deblurUnregister(request.get()), 0);
    // With the object gone, the call is turned down before it can reach the library, hence -1 and
    // not the -6 still set in the control file.
    EXPECT_EQ(android::deblurProcess(request.get()), -1);

    // Unregister: the library's handle released, the library closed.
    EXPECT_EQ(standintest::journalCount(kLib, "releaseHandle(ptr, null)"), 1u);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
    EXPECT_EQ(standin_handle_count(kLib), 0);

    // A failed init (no handle: the adapter's 1): the library closed again, no object.
    standin_journal_clear(kLib);
    root->writeControl(kLib, R"({"fail_init": -3})");
    LogCapture log;
    EXPECT_EQ(android::deblurRegister(request.get()), 1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "initAlgo failed: 1"), 1u);
    EXPECT_EQ(android::gAIDeblurObj, nullptr);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
    // Without an object a cancel for a request fails, yet a null request counts as nothing to
    // cancel and gives 0.
    EXPECT_EQ(android::deblurCancel(request.get()), -1);
    EXPECT_EQ(android::deblurCancel(nullptr), 0);
}

// A library without its algorithm table does not load (the adapter's 1): no object, the library
// closed again.
TEST_F(DeblurTest, LibraryWithoutTableLeavesNoObject) {
    // The variant has to be in place before registration, which is when the library is opened. A
    // failed load and a failed init both return 1, so the log line is what tells them apart.
    root->useVariant("aideblur-notable", "libaideblur.so");
    LogCapture log;
    EXPECT_EQ(android::deblurRegister(request.get()), 1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "loadAlgoAPI failed: 1"), 1u);
    EXPECT_EQ(android::gAIDeblurObj, nullptr);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
}

// With the debug property: the inputs (maps first) and the output as images, then the faces and
// ISO as text, all in one folder; without it nothing is written.
TEST_F(DeblurTest, DebugDumpsImagesAndParameterText) {
    metadata(2, 32, 24, 800, 150);
    uint8_t map[8 * 4] = {};
    auto face = std::make_unique<SnapFaceInfo>();
    std::memset(face.get(), 0, sizeof(SnapFaceInfo));
    face->mapNum = 1;
    face->mapWidth = 8;
    face->mapHeight = 4;
    face->maps[0] = map;
    request->pSnapFaceInfo = face.get();
    const std::string dir = root->root() + "/data/vendor/camera_dump/deblurdump";
    // The folder is made up front because listing a missing directory throws, and the first run is
    // expected to write nothing.
    StandinRoot::mkdirs(dir);
    auto names = [&dir] {
        std::vector<std::string> n;
        for (const auto& e : std::filesystem::directory_iterator(dir)) n.push_back(e.path().filename().string());
        return n;
    };
    auto count = [](const std::vector<std::string>& n, const std::string& part) {
        return std::count_if(n.begin(), n.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; });
    };
    // The flag is on for both runs, so the property's value is the one difference between them.
    g_PropEnableFlag = true;
    property_set("persist.camera.deblur.debug", "0");
    ASSERT_EQ(android::deblurRegister(request.get()), 0);
    EXPECT_EQ(android::deblurProcess(request.get()), 0);
    EXPECT_TRUE(names().empty());

    // The old request is about to be replaced and must let go of the record this test owns; the
    // new request gets the same record below.
    request->pSnapFaceInfo = nullptr;
    fresh();
    metadata(2, 32, 24, 800, 150);
    request->pSnapFaceInfo = face.get();
    property_set("persist.camera.deblur.debug", "1");
    EXPECT_EQ(android::deblurProcess(request.get()), 0);
    // Put back before the checks, so that a failing ASSERT further down cannot leave dumping
    // switched on for later tests.
    property_set("persist.camera.deblur.debug", "");
    g_PropEnableFlag = false;
    request->pSnapFaceInfo = nullptr;
    const std::vector<std::string> files = names();
    // One map, the frame, the output and the text file. The output's name carries the ISO, 800 x
    // 150 / 100 = 1200.
    EXPECT_EQ(files.size(), 4u);
    for (const char* part : {"_0_in", "_1_in", "_1200_out"}) EXPECT_EQ(count(files, part), 1) << part;
    const auto text = std::find_if(files.begin(), files.end(), [](const std::string& f) {
        // The ending is 20 characters long. The length test comes first because size() - 20 would
        // wrap around for a shorter name and compare would throw.
        return f.size() > 20 && f.compare(f.size() - 20, 20, "_AIDeblur_Params.txt") == 0;
    });
    ASSERT_NE(text, files.end());
    std::ifstream in(dir + "/" + *text);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 64 x 48 over a 32 x 24 detection frame: each face (100, 100, 50, 50) doubled.
    std::string faces;
    for (const char* index : {"0", "1"})
        faces += std::string("face index: ") + index +
                 "\ndegrees([yaw, roll, pitch]): [1.500000, 2.500000, 3.500000]\n"
                 "faceROI([left, top, width, height]): [200, 200, 100, 100]\n\n";
    EXPECT_EQ(body, "iso:1200\n\norientation:90\n\n" + faces);
    EXPECT_EQ(android::deblurUnregister(request.get()), 0);
}

// Refused calls and frames: each logs its line and gives its result; frame 0 keeps its buffer.
TEST_F(DeblurTest, RefusedCallsAndFramesLogTheirLine) {
    LogCapture log;
    EXPECT_EQ(android::deblurRegister(nullptr), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "pParam is null"), 1u);
    EXPECT_EQ(android::deblurProcess(request.get()), -1);  // not registered
    // Only part of the line is given, as the rest holds an address.
    EXPECT_EQ(linesAt(log.take(), "ERROR", "param: ", false), 1u);

    metadata(0, 0, 0, 100, 100);
    ASSERT_EQ(android::deblurRegister(request.get()), 0);
    EXPECT_EQ(android::deblurProcess(nullptr), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "param: ", false), 1u);
    // Frame 0 without a buffer: no output buffer can be made like it.
    void* frame = request->dizInputBuff[0].imageBuffer;
    request->dizInputBuff[0].imageBuffer = nullptr;
    EXPECT_EQ(android::deblurProcess(request.get()), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "outputBuffer error, camDizBufferAllocate failed"), 1u);
    request->dizInputBuff[0].imageBuffer = frame;
    // A luma-only frame 0: no chroma plane.
    DIZMemTrace::HardwareBuff::release(frame);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_Y8, &request->dizInputBuff[0].imageBuffer, 0x20003), 0);
    frame = request->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(android::deblurProcess(request.get()), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input buff is null"), 1u);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, frame);
    // No metadata for frame 0: the run goes on without faces and with ISO 0.
    fresh();
    standin_journal_clear(kLib);
    EXPECT_EQ(android::deblurProcess(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "metaAddr: ", false), 1u);
    EXPECT_TRUE(journalHas("faces 0 orientation 0 iso 0"));
    EXPECT_EQ(android::deblurUnregister(request.get()), 0);
}

TEST_F(DeblurTest, GetInfoMeanOfRunsAndMemoryUpTo2To24Pixels) {
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    info.count = 1;
    // Each call stores the mean back: 510 and 0 give 255, then 255 and 0 give 127, the half being
    // dropped.
    android::deblurGetInfo(&info);
    android::deblurGetInfo(&info);
    EXPECT_EQ(info.processTimeEstimate, 127);
    // Three bytes and a half per pixel: 12000000 pixels take 42000000 bytes, which the shift turns
    // into 40 whole MiB.
    EXPECT_EQ(info.runTimeMemSize, (3 * 12000000 + 6000000) >> 20);
    // A measured run: the mean of the estimate and the run's time.
    android::aideblur::lastRunMs() = 93;
    android::deblurGetInfo(&info);
    // (127 + 93) / 2 = 110, so the estimate from the calls above is still in use.
    EXPECT_EQ(info.processTimeEstimate, 110);
    EXPECT_EQ(android::deblurGetInfo(nullptr), 0);
    // The memory figure only up to 2^24 - 1 pixels (4097 x 4095).
    const struct {
        int32_t width, height, mem;
    } sizes[] = {{4097, 4095, int32_t((3 * 16777215LL + 16777215LL / 2) >> 20)}, {4096, 4096, 7}};
    for (const auto& c : sizes) {
        info.width = c.width;
        info.height = c.height;
        // The 7 is a marker. 4097 x 4095 is 16777215 pixels and gives 55; 4096 x 4096 is one pixel
        // more, and the field must come back untouched.
        info.runTimeMemSize = 7;
        android::deblurGetInfo(&info);
        EXPECT_EQ(info.runTimeMemSize, c.mem) << c.width;
    }
}

}  // namespace
