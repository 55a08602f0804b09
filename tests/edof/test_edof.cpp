// Extended depth of field: the converted pairs handed over nearest focus first, the fused frame
// left alone in slot 0 (sharp wherever one of the inputs is), the ISO and format handed over, and
// each failure leaving one frame.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <dirent.h>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <system/camera_metadata.h>

#include "ArcImageTest.h"
#include "DIZBayerToYuv.h"
#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "TraceCounters.h"
#include "edof/VimoEdof.h"

namespace {

using android::edof::VDImage_s;

constexpr const char* kEdofLib = "libvdmacrofocus";
constexpr const char* kEdofFile = "libvdmacrofocus.so";
// 32 columns make four bands of 8. Three pairs sharpen bands 0 to 2, and the fourth stays flat in
// each frame.
constexpr uint32_t kEw = 32, kEh = 8;

class EdofTest : public arcimagetest::StepTest {
protected:
    EdofTest() : StepTest(kEdofLib) {}
    // Takes back the forced conversion failure and the bypass here as well as in the tests,
    // because a fatal assertion can leave a test before its own cleanup.
    void TearDown() override {
        android::b2y::setFail(false);
        StepTest::TearDown();
        property_set("persist.vendor.tavro.edof.bypass", "");
    }
    void unregisterAll() override { android::edofUnregister(nullptr); }

    // Raw frame of pair `pair`: level 100 + 200 x pair, with a checker of 2-pixel squares 300
    // brighter in the pair's own 8-column band (the band the pair is sharp in).
    void* raw(int pair) {
        void* b = nullptr;
        EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(kEw, kEh, DIZ_FMT_RAW16, &b, 0x20003, "raw", __FILE__, __LINE__), 0);
        for (uint32_t y = 0; y < kEh; ++y) {
            // Rows are fetched through planeRow, so the drawing does not depend on the buffer's
            // stride.
            auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(b, 0, y));
            for (uint32_t x = 0; x < kEw; ++x) {
                // For pair 1 the level is 300. In row 0, column 8 lies in the band with (4 + 0)
                // even and gets 600, while column 10 has (5 + 0) odd and stays at 300.
                const bool band = int(x / 8) == pair, on = ((x / 2) + (y / 2)) % 2 == 0;
                row[x] = uint16_t(100 + 200 * pair + (band && on ? 300 : 0));
            }
        }
        return b;
    }
    // n raw frames; frame 2k + 1 carries focus[k] (none when the list is short); frame 0 carries
    // ISO 400 (unless iso is false) and an ISP boost of 150.
    void burst(int n, const std::vector<float>& focus, bool iso = true) {
        for (int i = 0; i < n; ++i) {
            // Frames 2k and 2k + 1 show the same picture, so the brightness of a converted frame
            // tells which pair it came from. With an odd n the last frame has no partner.
            request->dizInputBuff[i].imageBuffer = raw(i / 2);
            request->dizInputBuff[i].format = DIZ_FMT_RAW16;
            // Room for four entries is enough: frame 0 gets at most two, an odd frame at most one.
            camera_metadata_t* m = allocate_camera_metadata(4, 64);
            if (i % 2 == 1 && size_t(i / 2) < focus.size()) {
                const float d = focus[size_t(i / 2)];
                add_camera_metadata_entry(m, ANDROID_LENS_FOCUS_DISTANCE, &d, 1);
            }
            if (i == 0) {
                // 400 with a boost of 150 percent makes 600, the ISO the library must be given.
                const int32_t sensitivity = 400, boost = 150;
                if (iso) add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &sensitivity, 1);
                add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
            }
            // The request gets its own copy, so the local block can be freed at once.
            request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
        }
        // The step reads this as the number of inputs and sets it to 1 when one frame is left, so
        // each burst has to write it again.
        request->frameNum = n;
    }
    // Collects the luma figures from the journal in the order the library saw its inputs. The
    // number is the text after the last space of an "input" line. Lines from earlier runs count
    // too unless the journal was cleared.
    std::vector<long> inputLumas() {
        std::vector<long> out;
        for (const std::string& l : standintest::journal(kEdofLib))
            if (l.rfind("input ", 0) == 0 && l.find(" luma ") != std::string::npos)
                out.push_back(std::stol(l.substr(l.rfind(' ') + 1)));
        return out;
    }
    // One luma sample of the frame in slot 0. x and y must lie inside the frame, and the format
    // must have one byte per luma sample.
    uint8_t outLuma(uint32_t x, uint32_t y) { return DizHostBuffers::planeRow(slot0(), 0, y)[x]; }
};

// Three runs on one loaded library: three full pairs, an odd frame count, then a pair without a
// focus distance. Focus distance is in dioptres, so the larger value is the nearer one and is
// handed over first.
TEST_F(EdofTest, PairsNearestFocusFirstFusedIntoOneSharpFrame) {
    // Starts before register, because the lines about loading the library are written there.
    LogCapture capture;
    burst(6, {2.0f, 10.0f, 5.0f});
    ASSERT_EQ(android::edofRegister(request.get()), 0);
    {
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        const int status = android::edofProcess(request.get());
        // Switched off before the assertion, so that a failed step does not leave tracing on for
        // later tests.
        g_dizInterfaceLogInfo.traceSwitch = 0;
        ASSERT_EQ(status, 0);
        // The library's run in its own section inside the step's.
        const std::string sections = trace.sections();
        // rfind with position 0 is a starts-with check: the step's section has to open first, with
        // the library's section inside it.
        EXPECT_EQ(sections.rfind("edofProcess,", 0), 0u) << sections;
        EXPECT_NE(sections.find(",edofAlgoProcess,),"), std::string::npos) << sections;
    }
    // take() also empties the capture, which is why the later counts start at zero for each run.
    std::vector<LogLine> lines = capture.take();
    EXPECT_EQ(linesAt(lines, "INFO", "successfully end"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get edof lib version : Macro focus stand-in 1.0.0\n"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "no need to load lib again"), 0u);
    const std::vector<std::string> run = bodiesAt(lines, "INFO");
    // The focus values 2, 10 and 5 belong to pairs 0, 1 and 2, so the pairs are added in the order
    // 1, 2, 0. The index in the line is the pair's, not the frame's.
    const std::vector<std::string> expected = {"edof process start",
                                               "register successfully end, process image format:11",
                                               "set Sharpening Strength 0.100000",
                                               "set Noise Reduction Strength 0.150000",
                                               "add input frame index: 1, focusDist: 10.000000",
                                               "add input frame index: 2, focusDist: 5.000000",
                                               "add input frame index: 0, focusDist: 2.000000",
                                               "doEdofProcess start",
                                               "edof effective Used Input Frame Num:3",
                                               "edof process end"};
    std::vector<std::string> seen;
    // Keeps only the lines that are expected, in the order they were logged. Other lines may come
    // between them, but a swapped, missing or repeated one makes the lists differ.
    for (const std::string& m : run)
        if (std::find(expected.begin(), expected.end(), m) != expected.end()) seen.push_back(m);
    EXPECT_EQ(seen, expected);
    // The duration varies from run to run, so this line is matched by pattern and left out of the
    // list above.
    EXPECT_EQ(countMessages(lines, "INFO", [](const std::string& m) {
                  return std::regex_match(m, std::regex("doEdofProcess process_time [0-9]+ ms"));
              }),
              1u);
    EXPECT_EQ(request->frameNum, 1);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(request->dizInputBuff[i].imageBuffer, nullptr);
    const std::vector<long> lumas = inputLumas();
    // Fatal, since three entries are read next.
    ASSERT_EQ(lumas.size(), 3u);
    // Brightness grows with the pair: the order 1, 2, 0 is middle, brightest, darkest.
    EXPECT_GT(lumas[1], lumas[0]);
    EXPECT_GT(lumas[0], lumas[2]);
    DizHostBufferLayout l{};
    ASSERT_TRUE(DizHostBuffers::layout(slot0(), &l));
    EXPECT_EQ(l.format, uint32_t(DIZ_FMT_YCBCR_420_888));
    EXPECT_EQ(l.width, kEw);
    // Each pair's band keeps its checker: the library took the sharp frame per block.
    for (uint32_t band = 0; band < 3; ++band) {
        SCOPED_TRACE(band);
        // In band 1 these are columns 9 and 11: 9 / 2 = 4 is a bright square and 11 / 2 = 5 a dark
        // one. A frame from another pair is flat here and would give two equal values.
        EXPECT_NE(outLuma(band * 8 + 1, 1), outLuma(band * 8 + 3, 1));
    }
    EXPECT_TRUE(standintest::journalHas(kEdofLib, "init word0=7 format=11"));
    EXPECT_TRUE(standintest::journalHas(kEdofLib, "VDMacroFocus_SetISO(ptr, 600)"));
    EXPECT_TRUE(standintest::journalHas(kEdofLib, "VDMacroFocus_SetKeepFov(ptr, 0)"));
    EXPECT_EQ(standin_handle_count(kEdofLib), 0) << "the engine goes with each process";

    // Five frames make two pairs (frames 1 and 3 read); the library sees two images.
    // A second register finds the library loaded.
    request->releaseInputBuffer(0);
    // Without this the three inputs of the first run would be counted with the two of this one.
    standin_journal_clear(kEdofLib);
    burst(5, {1.0f, 3.0f});
    ASSERT_EQ(android::edofRegister(request.get()), 0);
    ASSERT_EQ(android::edofProcess(request.get()), 0);
    EXPECT_EQ(inputLumas().size(), 2u);
    EXPECT_EQ(request->frameNum, 1);
    lines = capture.take();
    EXPECT_EQ(linesAt(lines, "INFO", "no need to load lib again"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "successfully end"), 0u);
    EXPECT_EQ(bodiesAt(lines, "INFO", "add input frame index: "),
              (std::vector<std::string>{"add input frame index: 1, focusDist: 3.000000",
                                        "add input frame index: 0, focusDist: 1.000000"}));
    EXPECT_EQ(linesAt(lines, "INFO", "edof effective Used Input Frame Num:2"), 1u);

    // A pair without a focus distance sorts as distance 0, after every positive one.
    request->releaseInputBuffer(0);
    burst(6, {0.5f, 5.0f});
    // No new register is needed: the step stays registered between runs until unregister is
    // called.
    ASSERT_EQ(android::edofProcess(request.get()), 0);
    lines = capture.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "ANDROID_LENS_FOCUS_DISTANCE is null"), 1u);
    EXPECT_EQ(bodiesAt(lines, "INFO", "add input frame index: "),
              (std::vector<std::string>{"add input frame index: 1, focusDist: 5.000000",
                                        "add input frame index: 0, focusDist: 0.500000",
                                        "add input frame index: 2, focusDist: 0.000000"}));
    // The ISO and boost sit on frame 0, which every burst writes, so the total stays 400 x 1.5 =
    // 600.
    EXPECT_EQ(linesAt(lines, "INFO", "Total iso with ISP digital gain 600, ISP gain 1.500000"), 1u);

    EXPECT_EQ(android::edofUnregister(nullptr), 0);
    lines = capture.take();
    EXPECT_EQ(bodiesAt(lines, "INFO", "unload lib "), (std::vector<std::string>{"unload lib start", "unload lib end"}));
}

// With the dump switch (read at register, under the host's property switch) the raw inputs, the
// converted inputs and the fused output are dumped, named after the picture title; without it
// nothing is.
TEST_F(EdofTest, DumpsOnlyWithTheSwitch) {
    // Counts the files in the dump directory whose name contains the given part. A directory that
    // cannot be opened counts as 0.
    auto dumped = [](const std::string& part) {
        size_t n = 0;
        if (DIR* d = opendir(dizfs::devicePath(android::DIZDump::getDumpPath()).c_str())) {
            while (dirent* e = readdir(d)) n += std::string(e->d_name).find(part) != std::string::npos;
            closedir(d);
        }
        return n;
    };
    g_PropEnableFlag = true;
    android::createDumpDirectory(android::DIZDump::getDumpPath());
    // The order matters: nothing clears the directory between the passes, so the pass without
    // dumps has to come first or it would find the other's files.
    for (const char* value : {"0", "1"}) {
        SCOPED_TRACE(value);
        // Set ahead of register, since that is where the step reads it.
        property_set("persist.vendor.tavro.edof.dump", value);
        const bool on = value[0] == '1';
        request->releaseInputBuffer(0);
        burst(4, {2.0f, 10.0f});
        request->pParamsHolder->setValue("picture_title", "T7");
        LogCapture capture;
        ASSERT_EQ(android::edofRegister(request.get()), 0);
        ASSERT_EQ(android::edofProcess(request.get()), 0);
        android::edofUnregister(nullptr);
        // Four raw frames make two pairs and one fused frame, hence 4, 2 and 1 files when the
        // switch is on.
        EXPECT_EQ(dumped("_edofRawInput_T7_"), on ? 4u : 0u);
        EXPECT_EQ(dumped("_edofYuvInput_T7_"), on ? 2u : 0u);
        EXPECT_EQ(dumped("_edofOutput_T7_"), on ? 1u : 0u);
        // Raw frames are RAW16 (32); the converted ones YCbCr 4:2:0 (0x23).
        const std::vector<LogLine> lines = capture.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", "edof RAW input format:32"), on ? 4u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "edof YUV input format:0x23"), on ? 2u : 0u);
        // A failed pair conversion dumps the frame converted alone.
        request->releaseInputBuffer(0);
        burst(3, {1.0f});
        // A second title keeps the files of this failing run apart from those counted above.
        request->pParamsHolder->setValue("picture_title", "T8");
        // With the pair conversion failing, the step returns -1 but still converts one frame
        // alone, and that is the single file expected under the third name.
        android::b2y::setFail(true);
        ASSERT_EQ(android::edofRegister(request.get()), 0);
        EXPECT_EQ(android::edofProcess(request.get()), -1);
        android::edofUnregister(nullptr);
        android::b2y::setFail(false);
        EXPECT_EQ(dumped("_edofB2YOutput_T8_"), on ? 1u : 0u);
    }
    property_set("persist.vendor.tavro.edof.dump", "");
    g_PropEnableFlag = false;
}

// Checks the wide output format twice: through a whole run with a crop, then by calling the
// function that fills the library's image record for each format.
TEST_F(EdofTest, UltraHdrRecordsAndTheExportedImageRecord) {
    burst(2, {1.0f});
    params().setValue("ultra_hdr_enable", "true");
    // Left 4, top 2, width 24 and height 6 end at column 28 and row 8, inside the 32 x 8 frames.
    params().setValue(DIZCropUtils::kCropRegionKey, "[4, 2, 24, 6]");
    params().setValue("ref_frame_index", "1");
    standintest::KeptLog log;
    ASSERT_EQ(android::edofRegister(request.get()), 0);
    ASSERT_EQ(android::edofProcess(request.get()), 0);
    EXPECT_EQ(log.at("INFO", "register successfully end, process image format:18"), 1u);
    EXPECT_EQ(log.at("INFO", "offline cropRegion edof (l: 4, t: 2, w: 24, h: 6), refindex:1"), 1u);
    EXPECT_TRUE(standintest::journalHas(kEdofLib, "init word0=7 format=18"));
    const VDImage_s out = arcimagetest::lastRecord<VDImage_s>(kEdofLib, "output");
    EXPECT_EQ(out.format, 18);
    // Two bytes per luma sample. U and V alternate, so each of them repeats after four bytes and V
    // starts two bytes behind U.
    EXPECT_EQ(out.sampleStep[0], 2);
    EXPECT_EQ(out.sampleStep[1], 4);
    EXPECT_EQ(out.planes[2], out.planes[1] + 2);
    DizHostBufferLayout l{};
    ASSERT_TRUE(DizHostBuffers::layout(slot0(), &l));
    EXPECT_EQ(l.format, 0x7FA30C0Au);

    // Only the addresses of these arrays are compared. The largest offset used is uv + 2, so four
    // bytes are enough.
    uint8_t y[4], uv[4];
    struct Row {
        int format, code, step;
        uint8_t *u, *v;
    };
    // Each row holds a pixel format, the code expected for it, the bytes per sample and where U
    // and V start. Format 17 stores V first, so U is at uv + 1; 35 stores U first. Format 32 has
    // no code: it gets 0, a step of 0 and null chroma planes.
    const Row rows[] = {{17, 10, 1, uv + 1, uv}, {35, 11, 1, uv, uv + 1}, {0x7FA30C0A, 18, 2, uv, uv + 2},
                        {32, 0, 0, nullptr, nullptr}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        // The luma stride 16 and the chroma stride 12 differ, so a mix-up of the two would show.
        // Size and strides are filled in even for the format without a code.
        const VDImage_s im = android::getVDImageStruct(r.format, 8, 4, 16, 12, y, uv);
        EXPECT_EQ(im.format, r.code);
        EXPECT_EQ(im.width, 8);
        EXPECT_EQ(im.rowStride[0], 16);
        EXPECT_EQ(im.rowStride[2], 12);
        // Twice the sample size because of the interleaving: 2 for the one-byte formats, 4 for the
        // two-byte one, 0 for the format without a code.
        EXPECT_EQ(im.sampleStep[1], 2 * r.step);
        EXPECT_EQ(im.planes[1], r.u);
        EXPECT_EQ(im.planes[2], r.v);
    }
}

// Walks through the failures from loading to the bypass on one request. The log is kept for the
// whole test, so its counts add up: the same error is expected once early on and twice later.
TEST_F(EdofTest, FailuresLeaveOneFrame) {
    standintest::KeptLog log;
    EXPECT_EQ(android::edofProcess(request.get()), -1) << "not registered";
    EXPECT_EQ(log.at("ERROR", "init Edof failed"), 1u);
    // The null variant leaves the library out, so opening it fails. The other one opens but lacks
    // a symbol, and the step then has to close what it opened, hence one dlclose against none.
    for (const char* variant : {static_cast<const char*>(nullptr), "edof-nosetiso"}) {
        SCOPED_TRACE(variant != nullptr ? variant : "missing");
        StandinRoot own;
        useRoot(own, kEdofFile, variant);
        standin_journal_clear(kEdofLib);
        EXPECT_EQ(android::edofRegister(request.get()), -1);
        EXPECT_TRUE(log.has("edofLoadLib failed"));
        EXPECT_EQ(standintest::journalCount(kEdofLib, "dlclose"), variant != nullptr ? 1u : 0u);
    }
    // Back to the complete library; the register below depends on it.
    restoreRoot();
    // The loader's own text follows the colon and varies, so these two lines are looked up with
    // the last argument false.
    EXPECT_EQ(log.at("ERROR", "/odm/lib64/libvdmacrofocus.so dlopen failed!!! dlerror:", false), 1u);
    EXPECT_EQ(log.at("ERROR", "find VDMacroFocus_SetISO failed!!!. dlerror:", false), 1u);

    ASSERT_EQ(android::edofRegister(request.get()), 0);
    // The engine cannot be made: nothing is touched.
    burst(4, {1.0f, 2.0f});
    root->writeControl(kEdofLib, R"({"fail_init": -3})");
    EXPECT_EQ(android::edofProcess(request.get()), -1);
    EXPECT_EQ(log.at("ERROR", "init Edof failed"), 2u);
    // The engine is made before any frame is converted, so a failure here leaves all four raw
    // frames in the request.
    EXPECT_EQ(request->frameNum, 4);

    // Setter failures, a missing ISO and a refused release are logged; the step goes on.
    root->writeControl(kEdofLib, R"({"status": {"VDMacroFocus_SetSharpeningStrength": 4,
        "VDMacroFocus_SetNoiseReductionStrength": 6, "VDMacroFocus_SetISO": 8, "VDMacroFocus_SetKeepFov": 9,
        "VDMacroFocus_Release": 3}})");
    // The failed run kept four frames, so all four slots are released. After the other runs only
    // slot 0 is filled and one release is enough.
    request->releaseInputBuffer(0);
    request->releaseInputBuffer(1);
    request->releaseInputBuffer(2);
    request->releaseInputBuffer(3);
    burst(4, {1.0f, 2.0f}, false);
    EXPECT_EQ(android::edofProcess(request.get()), 0);
    EXPECT_EQ(request->frameNum, 1);
    EXPECT_EQ(log.at("ERROR", "setSharpeningStrength failed, ret=4"), 1u);
    EXPECT_EQ(log.at("ERROR", "setNoiseReductionStrength failed, ret=6"), 1u);
    EXPECT_EQ(log.at("ERROR", "getMetadata ANDROID_SENSOR_SENSITIVITY is null"), 1u);
    // Without a sensitivity the product with the boost is 0, and the setter is still called with
    // it.
    EXPECT_TRUE(standintest::journalHas(kEdofLib, "VDMacroFocus_SetISO(ptr, 0)"));
    EXPECT_EQ(log.at("ERROR", "setISO failed, ret=8"), 1u);
    EXPECT_EQ(log.at("ERROR", "setKeepFov fail, ret:9"), 1u);
    EXPECT_EQ(log.at("ERROR", "releaseEdof fail"), 1u);
    EXPECT_EQ(standin_handles_release(kEdofLib), 1);

    // The library refuses the images: the first converted frame stays, alone.
    request->releaseInputBuffer(0);
    burst(4, {1.0f, 2.0f});
    root->writeControl(kEdofLib, R"({"status": {"VDMacroFocus_SetImages": -6}})");
    standin_journal_clear(kEdofLib);
    // The library's own status is passed on unchanged, and the fusion is never started.
    EXPECT_EQ(android::edofProcess(request.get()), -6);
    EXPECT_EQ(log.at("ERROR", "addImgInputInfo failed, ret = -6"), 1u);
    EXPECT_EQ(arcimagetest::calls(kEdofLib, "VDMacroFocus_Process"), 0u);
    EXPECT_EQ(request->frameNum, 1);
    root->removeControl(kEdofLib);

    // No output buffer: one converted frame stays.
    request->releaseInputBuffer(0);
    burst(4, {1.0f, 2.0f});
    // Fails allocations by name, and only after the burst has its buffers, which are named "raw".
    // It is lifted right after the run so that the next burst can allocate.
    DIZMemTrace::failAllocationsNamed("edof");
    EXPECT_EQ(android::edofProcess(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "Algo outputBuffer is null"), 1u);
    EXPECT_EQ(request->frameNum, 1);
    request->releaseInputBuffer(0);
    burst(4, {1.0f, 2.0f});

    // The library fails: the first converted frame stays, alone.
    root->writeControl(kEdofLib, R"({"fail_process": -5})");
    EXPECT_EQ(android::edofProcess(request.get()), -5);
    EXPECT_TRUE(log.has("process_images fail, ret=-5"));
    EXPECT_EQ(request->frameNum, 1);
    DizHostBufferLayout l{};
    ASSERT_TRUE(DizHostBuffers::layout(slot0(), &l));
    // This format shows that slot 0 holds a converted frame and not one of the raw inputs.
    EXPECT_EQ(l.format, uint32_t(DIZ_FMT_YCBCR_420_888));
    root->removeControl(kEdofLib);

    // The pair conversion fails: the second raw frame, converted alone, is frame 0.
    request->releaseInputBuffer(0);
    // One pair and a frame without a partner: frame 1 of the pair is what the step falls back to.
    burst(3, {1.0f});
    android::b2y::setFail(true);
    EXPECT_EQ(android::edofProcess(request.get()), -1);
    EXPECT_TRUE(log.has("b2yHdrProcess failed, ret:-1"));
    EXPECT_EQ(request->frameNum, 1);
    ASSERT_TRUE(DizHostBuffers::layout(slot0(), &l));
    // The frame converted alone is NV21, while the pair conversion gives YCBCR_420_888, so the
    // format tells which path filled slot 0.
    EXPECT_EQ(l.format, uint32_t(DIZ_FMT_NV21));
    android::b2y::setFail(false);

    // A crop outside the frames fails the pair conversion and the single one.
    request->releaseInputBuffer(0);
    burst(2, {1.0f});
    // 64 columns against frames of 32.
    params().setValue(DIZCropUtils::kCropRegionKey, "[0, 0, 64, 8]");
    EXPECT_NE(android::edofProcess(request.get()), 0);
    EXPECT_EQ(log.at("ERROR", "b2yProcess error"), 1u);
    EXPECT_EQ(request->frameNum, 1);
    params().setValue(DIZCropUtils::kCropRegionKey, "");

    // The bypass keeps the first converted frame and answers 0.
    request->releaseInputBuffer(0);
    burst(2, {1.0f});
    // The library is unloaded first, so that the register below starts anew with the bypass
    // property already set.
    android::edofUnregister(nullptr);
    g_PropEnableFlag = true;
    property_set("persist.vendor.tavro.edof.bypass", "1");
    ASSERT_EQ(android::edofRegister(request.get()), 0);
    // Also resets the dlclose count, so the last checks see only the closing of this registration.
    standin_journal_clear(kEdofLib);
    EXPECT_EQ(android::edofProcess(request.get()), 0);
    EXPECT_TRUE(log.has("algo edof bypass"));
    EXPECT_EQ(arcimagetest::calls(kEdofLib, "VDMacroFocus_Process"), 0u);
    EXPECT_EQ(request->frameNum, 1);

    EXPECT_EQ(android::edofUnregister(nullptr), 0);
    EXPECT_EQ(standintest::journalCount(kEdofLib, "dlclose"), 1u);
    // A second unregister finds nothing loaded: it answers 0, and the count of closings stays at
    // 1.
    EXPECT_EQ(android::edofUnregister(nullptr), 0);
    EXPECT_EQ(standintest::journalCount(kEdofLib, "dlclose"), 1u) << "closed once";
    EXPECT_TRUE(log.has("no need to unload lib again"));
}

}  // namespace
