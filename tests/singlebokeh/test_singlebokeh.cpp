// Single-camera bokeh: the library by camera, the faces, orientation and level it receives,
// the result copied back (or not), the skips, the dumps and the scheduler's figures.
#include <cutils/properties.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>

#include "CaptureBlurFixture.h"
#include "DirFiles.h"
#include "PointerText.h"
#include "singlebokeh/VimoSingleBokeh.h"
#include "standin_scbokeh.h"
#include "standin_stblur.h"

namespace {

using blurtest::CaptureBlurTest;
using blurtest::Rect;

constexpr const char* kCapture = "libarcsoft_singlecambokeh_capture";
constexpr const char* kImage = "libarcsoft_scbokeh_image";

class SingleBokehTest : public CaptureBlurTest {
protected:
    // Which of the two libraries was loaded depends on the camera, so their handles are summed and
    // both have to be closed. The memory library must have no live block left either. The JSON
    // keys outlive a test, so they are removed here to keep one test's scale and offset out of the
    // next.
    void TearDown() override {
        android::singleBokehUnregister(nullptr);
        EXPECT_EQ(standin_handle_count(kCapture) + standin_handle_count(kImage), 0);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.singlebokeh");
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.singlebokeh.rear");
        CaptureBlurTest::TearDown();
    }
    // Face 0 at (2, 2, 5, 5) and the others at (16, 10, 1, 1) of a 20 x 15 detection frame.
    void bokehFaces(uint32_t count, float roll = 100.0f, size_t bytes = android::captureface::kFaceRecordBytes) {
        // The vector always holds eleven rectangles, while count is announced separately, so a
        // test can announce fewer. On the 40 x 30 frame everything doubles: face 0 spans (4, 4) to
        // (14, 14) and the others (32, 20) to (34, 22).
        std::vector<Rect> rects(11, Rect{16, 10, 1, 1});
        rects[0] = {2, 2, 5, 5};
        faces(count, rects, 20, 15, roll, bytes);
    }
    bool journalled(const char* lib, const std::string& text) { return standintest::journalHas(lib, text); }
};

TEST_F(SingleBokehTest, BackgroundBlurredOutsideTheScaledFacesAndCopiedBack) {
    struct Case {
        uint32_t format;
        uint32_t faces;
        // The text as the journal prints it. The log check skips its first seven characters,
        // "format=", which leaves 0x802 or 0x801.
        const char* format_word;
        size_t bytes;  // of the face entry; a longer one gives its first 12072 bytes
    };
    // Ten is the highest face count that is still processed; eleven is refused in the next test.
    const Case cases[] = {{DIZ_FMT_NV21, 1, "format=0x802", 12072},
                          {DIZ_FMT_NV21, 10, "format=0x802", 12072},
                          {DIZ_FMT_YCBCR_420_888, 1, "format=0x801", 12072},
                          {DIZ_FMT_NV21, 1, "format=0x802", 12080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format_word) + " " + std::to_string(c.bytes) + " bytes");
        fresh(c.format);
        bokehFaces(c.faces, 100.0f, c.bytes);
        param("blur_value", "50");
        ASSERT_EQ(android::singleBokehRegister(request.get()), 0);
        // Drops the lines of the register, so the matches below belong to this frame.
        standin_journal_clear(kCapture);
        standintest::KeptLog log;
        EXPECT_EQ(android::singleBokehProcess(request.get()), 0);
        // Unlocked with no fence.
        EXPECT_EQ(DizHostBuffers::lastUnlockFence(request->dizInputBuff[0].imageBuffer), 0);
        EXPECT_TRUE(log.has("faceAngle:2"));
        EXPECT_EQ(log.at("INFO", "singleBokehProcess X, cost time ", false), 1u);
        EXPECT_TRUE(log.has("()  singleBokehProcess X, cost time ", " ms"));
        EXPECT_TRUE(log.has("blurValue:50"));
        // The input and output records, each with the frame's format and size.
        for (const char* record : {"input", "output"})
            EXPECT_EQ(log.at("INFO", std::string(record) + ": format " + (c.format_word + 7) + " 40x30 planes ", false), 1u)
                << record;
        const std::string line = std::string("process ") + c.format_word + " 40x30";
        EXPECT_TRUE(journalled(kCapture, line)) << testing::PrintToString(standintest::journal(kCapture));
        // The library gets edges, not sizes: left, top, right, bottom and an angle code. Face 0 at
        // (4, 4) with size 10 x 10 becomes [4,4,14,14], and roll 100 becomes code 2. The level is
        // the blur value as it stands, since no scale or offset is set.
        EXPECT_TRUE(journalled(kCapture, "words=-1,-1,2,0,0 level=50 faces=" + std::to_string(c.faces) +
                                             " [4,4,14,14,2]"));
        // The filler (16, 10, 1, 1) becomes the edges (32, 20) to (34, 22).
        if (c.faces == 10) EXPECT_TRUE(journalled(kCapture, "[32,20,34,22,2]"));
        const blurtest::Planes before = original(), after = planes();
        // The comparison helper wants position and size, so the same faces are written here with
        // widths and heights instead of edges.
        std::vector<int> l(c.faces, 32), t(c.faces, 20), w(c.faces, 2), h(c.faces, 2);
        l[0] = 4, t[0] = 4, w[0] = 10, h[0] = 10;
        const int r = standin_scbokeh::radius(50);
        for (int y = 0; y < int(kH); ++y)
            for (int x = 0; x < int(kW); ++x) {
                // Inside a face the luma is kept; outside it is the box mean over the original
                // picture. Each pixel is checked, so a result that was not copied back, or was
                // copied with a wrong stride, fails here.
                const uint8_t want = standin_stblur::inFace(x, y, int(c.faces), l.data(), t.data(), w.data(), h.data())
                                         ? before.y[y * kW + x]
                                         : standin_stblur::boxMean(before.y.data(), kW, kW, kH, x, y, r);
                ASSERT_EQ(after.y[y * kW + x], want) << x << "," << y;
            }
        // The chroma goes through the library and back and has to arrive unchanged.
        EXPECT_EQ(after.vu, before.vu);
        android::singleBokehUnregister(request.get());
    }
}

TEST_F(SingleBokehTest, FramesWithoutUsableFacesOrFormatAreLeftAlone) {
    struct Case {
        const char* what;
        int entry;  // -1 no metadata, 0 no entry, 100 a short entry, 12072 a full record
        uint32_t count;
        uint32_t format;
        const char* line;
    };
    // Every case ends in -1 before the library is called. An entry that is too short counts as
    // zero faces, so it logs the same line as a full record with none. Eleven faces would fit the
    // record but are refused as well.
    const Case cases[] = {
        {"no metadata", -1, 0, DIZ_FMT_NV21, "metaAddr is NULL"},
        {"no record", 0, 0, DIZ_FMT_NV21, "com.tavro.PlatformFaceROIInfoDIZ is null"},
        {"short record", 100, 0, DIZ_FMT_NV21, "face_num is 0, no need to do singlebokeh"},
        {"no face", 12072, 0, DIZ_FMT_NV21, "face_num is 0, no need to do singlebokeh"},
        {"eleven faces", 12072, 11, DIZ_FMT_NV21, "face_num is 11, no need to do singlebokeh"},
    };
    // Registered once for all cases: these skips depend on the frame, and fresh() replaces the
    // frame while the engine stays.
    ASSERT_EQ(android::singleBokehRegister(request.get()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (c.entry < 0) {
            free_camera_metadata(request->logicMeta[0]);
            request->logicMeta[0] = nullptr;
        } else if (c.entry == 100) {
            // Bytes of 3, so a count read from this entry would not be 0; the "face_num is 0" line
            // then shows that its content was not used.
            entry(std::vector<uint8_t>(100, 3));
        } else if (c.entry > 0) {
            bokehFaces(c.count);
        }
        standin_journal_clear(kCapture);
        standintest::KeptLog log;
        EXPECT_EQ(android::singleBokehProcess(request.get()), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_FALSE(journalled(kCapture, "process"));
        EXPECT_EQ(planes().y, original().y);
    }
}

TEST_F(SingleBokehTest, OtherFormatsAreUnlockedAndRefused) {
    // P010 is format 54, the number in the expected line.
    fresh(DIZ_FMT_P010);
    bokehFaces(1);
    ASSERT_EQ(android::singleBokehRegister(request.get()), 0);
    standintest::KeptLog log;
    EXPECT_EQ(android::singleBokehProcess(request.get()), -1);
    EXPECT_TRUE(log.has("format:54 not support"));
    DizBufferPlanes v;
    // Locking again must succeed, which shows that the refusal gave its own lock back.
    EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
    EXPECT_EQ(camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0), 0);
}

TEST_F(SingleBokehTest, LibraryByCameraAndRegisterFailures) {
    struct Case {
        int camera;
        bool captureMissing;
        // Null keeps the staged library, an empty string removes it from the root, and a name puts
        // that variant in its place.
        const char* imageVariant;
        const char* control;  // for the image library
        int status;
        const char* lib;   // the library that ran, or the failure line
        bool loadFails;    // the load itself failed
    };
    // Camera 0 takes the capture library and falls back to the image library when that one is
    // missing; camera 1 uses the image library. Any required entry that is missing fails the load.
    // An Init that answers 1 does not fail the register, whereas the failed init of the sixth case
    // does. The last case removes both libraries, so camera 0 has nothing left to fall back to.
    const Case cases[] = {
        {0, false, nullptr, nullptr, 0, kCapture, false},
        {0, true, nullptr, nullptr, 0, kImage, false},
        {1, false, nullptr, nullptr, 0, kImage, false},
        {1, false, "scbokehimg-nouninit", nullptr, -1, "load ARC_SCBHI_Uninit failed, ", true},
        {1, false, "scbokehimg-noversion", nullptr, -1, "load ARC_SCBHI_GetVersion failed, ", true},
        {1, false, nullptr, R"({"fail_init": -1})", -1, "singleBokehRegister init fail!", false},
        {1, false, nullptr, R"({"status": {"ARC_SCBHI_Init": 1}})", 0, kImage, false},
        {0, true, "", nullptr, -1, "dlopen failed, ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.camera) + " " + c.lib);
        root.reset();  // the old root's teardown clears the runtime's root
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        if (c.captureMissing) ::remove(root->lib64("libarcsoft_singlecambokeh_capture.so").c_str());
        if (c.imageVariant != nullptr && c.imageVariant[0] == '\0')
            ::remove(root->lib64("libarcsoft_scbokeh_image.so").c_str());
        else if (c.imageVariant != nullptr)
            root->useVariant(c.imageVariant, "libarcsoft_scbokeh_image.so");
        if (c.control != nullptr) root->writeControl(kImage, c.control);
        fresh();
        request->cameraId = c.camera;
        bokehFaces(1);
        standintest::KeptLog log;
        ASSERT_EQ(android::singleBokehRegister(request.get()), c.status);
        if (c.status != 0) {
            EXPECT_TRUE(log.has(c.lib));
            // This line belongs to the load alone; when the library loads but its init fails, only
            // the init line is logged.
            EXPECT_EQ(log.at("ERROR", "singleBokehLoadLib fail!"), c.loadFails ? 1u : 0u);
            // A failed register leaves no half-built context behind, which is why the process call
            // after it can only refuse.
            EXPECT_EQ(android::gDIZSingleBokehLib, nullptr);
            EXPECT_EQ(android::singleBokehProcess(request.get()), -1);
            EXPECT_EQ(planes().y, original().y);
            continue;
        }
        EXPECT_TRUE(log.has(std::string("GetVersion Version=Standin")));
        // A second register, of another camera, keeps the first library and engine.
        void* engine = android::gDIZSingleBokehLib->engine;
        request->cameraId = 1 - c.camera;
        EXPECT_EQ(android::singleBokehRegister(request.get()), 0);
        EXPECT_EQ(android::gDIZSingleBokehLib->engine, engine);
        // Both registers log the handle, and the count of two proves that the second one logged
        // the same engine.
        EXPECT_EQ(log.at("INFO", "singleBokehRegister X, gHandle: " + pointerText(engine)), 2u);
        EXPECT_EQ(android::singleBokehProcess(request.get()), 0);
        // The request names the other camera by now, yet the frame goes through the library of the
        // first register.
        EXPECT_TRUE(journalled(c.lib, "ARC_SCBHI_Process("));
        android::singleBokehUnregister(request.get());
        EXPECT_EQ(android::gDIZSingleBokehLib, nullptr);
        EXPECT_EQ(log.at("INFO", "singleBokehUnregister end! param:" + pointerText(request.get())), 1u);
    }
    EXPECT_EQ(android::singleBokehUnregister(nullptr), 0);
    // No context: the load refuses, and a context that cannot be had fails the register.
    standintest::KeptLog log;
    // The load fills a context that the register has to create beforehand; the loop above has
    // unregistered or failed each time, so there is none here.
    EXPECT_EQ(android::singleBokehLoadLib(0), -1);
    EXPECT_EQ(log.at("ERROR", "gDIZSingleBokehLib is null!"), 1u);
    // On a context of its own the load says 0 and keeps the camera's library with its entries.
    root.reset();
    root = std::make_unique<StandinRoot>();
    dizfs::setDeviceRoot(root->root());
    for (const auto& [camera, lib, other] :
         {std::tuple<int, const char*, const char*>{0, kCapture, kImage}, {1, kImage, kCapture}}) {
        SCOPED_TRACE(camera);
        standin_journal_clear(kCapture);
        standin_journal_clear(kImage);
        android::DIZSingleBokehLib context;
        // Zeroed, so that an entry the load did not fill reads as null in the checks below.
        std::memset(&context, 0, sizeof(context));
        // Lends the global pointer a context on the stack for the length of the load. It is taken
        // back right after, because the unregister in TearDown must not find an object that is
        // gone by then.
        android::gDIZSingleBokehLib = &context;
        EXPECT_EQ(android::singleBokehLoadLib(camera), 0);
        android::gDIZSingleBokehLib = nullptr;
        EXPECT_NE(context.libHandle, nullptr);
        EXPECT_NE(context.ARC_SCBHI_Process, nullptr);
        // The expectations above do not stop the test, so this keeps it from calling through a
        // null entry.
        if (context.libHandle == nullptr || context.ARC_SCBHI_Init == nullptr || context.ARC_SCBHI_Uninit == nullptr)
            continue;
        // The entries are the camera's library's.
        void* engine = nullptr;
        // Calling the entries shows where they came from: each library writes its own journal, so
        // the line appears in the one that was loaded and not in the other.
        context.ARC_SCBHI_Init(&engine, 1, 4);
        context.ARC_SCBHI_Uninit(&engine);
        EXPECT_TRUE(journalled(lib, "ARC_SCBHI_Init("));
        EXPECT_FALSE(journalled(other, "ARC_SCBHI_Init("));
        // This context was never registered, so the test closes the handle itself; TearDown
        // expects none open.
        dizfs::dlclose(context.libHandle);
    }
    // The first tracked allocation of the register is the context, so that is the one that fails.
    // The fault is cleared straight after the call.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::singleBokehRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "gDIZSingleBokehLib malloc fail!"), 1u);
    EXPECT_EQ(android::gDIZSingleBokehLib, nullptr);
}

TEST_F(SingleBokehTest, LibraryOrAllocatorFailureKeepsTheFrame) {
    bokehFaces(1);
    ASSERT_EQ(android::singleBokehRegister(request.get()), 0);
    // The library answers 5. That is logged, the process call still returns 0, and the frame keeps
    // its pixels because the result is not copied back.
    root->writeControl(kCapture, R"({"status": {"ARC_SCBHI_Process": 5}})");
    standintest::KeptLog log;
    EXPECT_EQ(android::singleBokehProcess(request.get()), 0);
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(request->dizInputBuff[0].imageBuffer), 0);
    EXPECT_TRUE(log.has("singleBokehProcess process fail 5"));
    EXPECT_EQ(planes().y, original().y);
    root->removeControl(kCapture);
    // Now the allocator fails instead. This ends in -1 before the library is called, in contrast
    // to the failed effect above, which counts as success. In both cases the buffer has to be
    // unlocked again.
    root->writeControl("libmpbase", R"({"fail_alloc_min": 1000})");
    standin_control_reload("libmpbase");
    standin_journal_clear(kCapture);
    EXPECT_EQ(android::singleBokehProcess(request.get()), -1);
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(request->dizInputBuff[0].imageBuffer), 0);
    EXPECT_FALSE(journalled(kCapture, "process"));
    EXPECT_EQ(planes().y, original().y);
    root->removeControl("libmpbase");
    // Reloaded after the removal too, so the allocator works again from here on.
    standin_control_reload("libmpbase");
}

TEST_F(SingleBokehTest, LevelFromBlurValueScaleAndOffset) {
    struct Case {
        int32_t b, scale, offset, level;
    };
    // The level is b * scale / 100 + offset, rounded: 100 at scale 80 and offset 10 gives 90, and
    // 3 at scale 50 is 1.5 and gives 2. It is not simply capped at 100: 150 passes through as 150,
    // and 90 at scale 120 stays 90 instead of becoming 108.
    const Case cases[] = {{0, 100, 0, 0},   {50, 100, 0, 50}, {100, 100, 0, 100}, {150, 100, 0, 150},
                          {50, 80, 10, 50}, {0, 80, 10, 10},  {100, 80, 10, 90},  {2, 50, 0, 1},
                          {3, 50, 0, 2},    {90, 120, 0, 90}, {50, 100, 50, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(android::singlebokeh::blurLevel(c.b, c.scale, c.offset), c.level) << c.b << " " << c.scale;
    // The codes do not follow the order of the angles: about 180 degrees gives 4 and about 270
    // gives 3. A negative angle is not wrapped and gives 1.
    const std::pair<int, int> angles[] = {{45, 1}, {46, 2}, {135, 2}, {136, 4}, {225, 4},
                                          {226, 3}, {315, 3}, {316, 1}, {-90, 1}};
    for (const auto& a : angles) EXPECT_EQ(android::getFaceAngle(a.first), a.second) << a.first;
    EXPECT_EQ(android::getSingleBokenFormat(DizImageFormat(35)), 0x801u);
    // The mapping answers for 54 as well; refusing that format is left to the process call.
    EXPECT_EQ(android::getSingleBokenFormat(DizImageFormat(54)), 0x802u);
}

TEST_F(SingleBokehTest, JsonKeyChosenByCamera) {
    struct Case {
        int camera;
        // Each pair is scale, then offset.
        std::vector<int32_t> rear, general;  // empty: absent
        // With a blur value of 0 the scale drops out, so the level equals the offset of whichever
        // key was read: 20 for the rear pair, 10 for the general one.
        int level;                           // for "blur_value" 0
        bool fallsBack;                      // no usable pair: the defaults, with an error
    };
    // Camera 0 falls back to the general key only when the rear key is absent. A rear key of the
    // wrong length does not fall back: the third case has a good general pair and still ends at
    // the defaults, level 0, with an error.
    const Case cases[] = {
        {0, {}, {80, 10}, 10, false},
        {0, {80, 20}, {80, 10}, 20, false},
        {0, {1, 2, 3}, {80, 10}, 0, true},
        {1, {80, 20}, {}, 0, true},
        {1, {80, 20}, {80, 10}, 10, false},
        {2, {80, 20}, {80, 10}, 10, false},  // any camera but 0 reads the general key only
    };
    bokehFaces(1);
    // Registered once, while the keys and the camera change between runs, so the process call has
    // to read the key anew for each frame.
    ASSERT_EQ(android::singleBokehRegister(request.get()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        // Both keys are removed first, since a value set by the previous case would otherwise
        // stand in for an absent one.
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.singlebokeh.rear");
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.singlebokeh");
        if (!c.rear.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.singlebokeh.rear", c.rear);
        if (!c.general.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.singlebokeh", c.general);
        request->cameraId = c.camera;
        standintest::KeptLog log;
        EXPECT_EQ(android::singleBokehProcess(request.get()), 0);
        EXPECT_TRUE(log.has("blurValue:" + std::to_string(c.level)));
        EXPECT_EQ(log.at("ERROR", "singlebokeh json para get failed !!!"), c.fallsBack ? 1u : 0u);
    }
}

TEST_F(SingleBokehTest, DumpsOfInputOutputAndFaces) {
    const std::string dir = root->root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/singlebokehdump/";
    // The dump folder is created under the test root beforehand, so the empty listing further down
    // means that no dump was written, not that the folder was missing.
    ASSERT_EQ(0, system(("mkdir -p " + dir).c_str()));
    g_PropEnableFlag = true;
    std::vector<Rect> rects(2, Rect{10, 5, 4, 3});
    rects[0] = {2, 2, 5, 5};
    faces(2, rects, 20, 15, 100.0f);
    ASSERT_EQ(android::singleBokehRegister(request.get()), 0);
    EXPECT_EQ(android::singleBokehProcess(request.get()), 0);
    // The debug flag is on and a frame was processed, so the flag alone does not start a dump.
    EXPECT_TRUE(testutil::dirFiles(dir).empty()) << "the property is unset";
    property_set("persist.camera.singlebokeh.dump", "1");
    EXPECT_EQ(android::singleBokehProcess(request.get()), 0);
    property_set("persist.camera.singlebokeh.dump", "");
    const std::vector<std::string> names = testutil::dirFiles(dir);
    // One frame gives three files: the input picture, the output picture and the face text.
    ASSERT_EQ(names.size(), 3u) << testing::PrintToString(names);
    int images = 0;
    for (const std::string& n : names) {
        if (n.find("_face_params.txt") != std::string::npos) {
            std::ifstream in(dir + n);
            std::stringstream text;
            text << in.rdbuf();
            // The text holds the scaled edges. Face 1 at (10, 5, 4, 3) doubles to top 10, bottom
            // 16, left 20 and right 28; roll 100 is code 2 for both faces.
            EXPECT_EQ(text.str(),
                      "face[0]:faceAngles:2_top:4_bottom:14_left:4_right:14\n"
                      "face[1]:faceAngles:2_top:10_bottom:16_left:20_right:28\n");
        } else {
            // rfind with position 0 matches only at the start, so this checks the prefix.
            EXPECT_EQ(n.rfind("IMG", 0), 0u) << n;
            EXPECT_NE(n.find("x"), std::string::npos) << n;
            ++images;
        }
    }
    EXPECT_EQ(images, 2);
    // A dump answers the bytes it wrote: 6 x 4 x 3 / 2, and logs them with its device path.
    char name[] = "direct";
    const std::vector<char> pixels(36, 'a');
    standintest::KeptLog log;
    EXPECT_EQ(android::singleBokehDump(pixels.data(), 6, 4, name), 36);
    EXPECT_EQ(log.at("INFO",
                     "write dump buf:/sdcard/Android/data/com.tavro.camera/files/spdebug/singlebokehdump/"
                     "direct_6x4.yuv,length:36 "),
              1u);
    // The direct dump adds a fourth file beside the three from the frame.
    EXPECT_EQ(testutil::dirFiles(dir).size(), 4u);
}

// From the start estimate of 750 ms: (750 + 251) / 2, then (500 + 251) / 2.
TEST_F(SingleBokehTest, GetInfoAveragesTheLastRun) {
    // Only the last run is set, so the figures below count on the estimate still standing at 750.
    android::singlebokeh::lastRunMs() = 251;
    android::AlgoInfoData info;
    EXPECT_EQ(android::singleBokehGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 500);
    EXPECT_EQ(info.runTimeMemSize, 100);
    // Asking again moves the estimate even without a new run, because the same 251 is averaged in
    // once more.
    EXPECT_EQ(android::singleBokehGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 375);
    EXPECT_EQ(android::singleBokehGetInfoFunc(nullptr), 0);
    // Both values go back to 750, since the average of 750 and 750 leaves the starting estimate
    // unchanged for whoever asks next.
    android::singlebokeh::timeEstimate() = 750;
    android::singlebokeh::lastRunMs() = 750;
}

}  // namespace
