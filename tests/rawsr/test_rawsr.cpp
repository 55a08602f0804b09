// Quad raw super resolution: the burst reduced to one P010 frame with the host told once, one
// engine for the registration, failures keeping the burst, the gathered records and the library
// binding.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <dirent.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "ImageRecordCheck.h"
#include "LogCapture.h"
#include "OwnProcess.h"
#include "StandinJournal.h"
#include "algobase_test_util.h"
#include "dizandroid/PropertyTable.h"
#include "rawsr/VimoRawSR.h"
#include "standin_root.h"
#include <cutils/properties.h>

namespace {

// The journal, control and handle helpers take this bare name, while useVariant() needs kFile, the
// same name with its extension. The two must stay in step, or a variant would replace a different
// file from the one whose journal the tests read.
constexpr const char* kLib = "libarcsoft_quad_super_resolution_raw";
constexpr const char* kFile = "libarcsoft_quad_super_resolution_raw.so";
// Rows padded past the width (RAW16 64 wide: 128 bytes in rows of 160), scan lines past the
// height (48 in 60), a gap before a second plane.
constexpr DizHostLayoutConfig kPadded{80, 20, 256};

// At file scope because the host callback reaches the product as a plain function address and can
// carry no state of its own. SetUp() clears gCallbacks only, so gMessage means something only once
// gCallbacks shows a call in the same test.
int gCallbacks = 0;
int gMessage = 0;
// The signature must match what the product casts the address back to: burst() passes it as a
// number in text, so the compiler checks neither end.
void hostCallback(int code, std::vector<callback_data_t>&, void*, std::vector<params_key_value_t>&) {
    ++gCallbacks;
    gMessage = code;
}

// SetUp() and TearDown() bracket the process-wide state the engine works on: log masks, device
// root, JSON values, properties, time estimates and buffer layout. A test builds its request with
// burst(), may add to the metadata of frame 0 with faces(), then calls the rawSR functions and
// reads the log, the library's journal and the request. Whatever a test changes globally has to be
// put back in TearDown(), since later tests run in the same process.
class RawSRTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved whole before the switch and the masks are altered. Without this module's bit in
        // all four levels, the log lines the tests count might not be let through.
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_RAWSR.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        // The names are registered before fillVendorTagMap() runs, so that the map handed to each
        // request can resolve them. A new vendor tag used by a test belongs in one of these two
        // lists, according to its value type.
        for (const char* n : {"com.tavro.SensorName", "com.tavro.PlatformFaceROIInfoDIZ"})
            android::DIZVendorTags::registerTag(n, TYPE_BYTE);
        for (const char* n : {"com.qti.stats_control.drc_gain", "com.qti.chi.statsaec.AecLux",
                              "com.tavro.custom.ccm.sync.result"})
            android::DIZVendorTags::registerTag(n, TYPE_FLOAT);
        android::DIZVendorTags::fillVendorTagMap(tags);
        DIZJsonParser::clearJsonValues();
        // Baselines rather than zero, because something else in the process may hold traced memory
        // already. They are taken before any burst exists, so that TearDown() can demand the same
        // counts again.
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        gCallbacks = 0;
        layout = DizHostBuffers::defaultLayout();
        DizHostBuffers::setDefaultLayout(kPadded);
    }
    // The order matters: the library and engine go first, then the request with its buffers, and
    // only then are the counts compared. An empty request is passed because rawSRUnregister()
    // answers -1 to a null one.
    void TearDown() override {
        android::AlgoProcessData none;
        android::rawSRUnregister(&none);
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
        // Both are references into state that outlives the test. A real run or
        // GetInfoAveragesTheLastRun changes them, and 2500 is the value the load test expects to
        // start from.
        android::rawsr::timeEstimate() = 2500;
        android::rawsr::lastRunMs() = 2500;
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        // The root object is dropped before the device path goes back to the build's own
        // directory; no product call comes between the two.
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
        DizHostBuffers::setDefaultLayout(layout);
    }

    // frames RAW16 w x h frames, frame i holding 100 + 10 i everywhere, metadata on each.
    void burst(int frames, uint32_t format = DIZ_FMT_RAW16, uint32_t w = 64, uint32_t h = 48) {
        // Each call replaces the previous request, so a test may build several bursts in turn.
        // Pointers taken from the earlier request, such as an image buffer or a metadata block,
        // must not be used afterwards.
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // The holder comes from plain new, so it is entered in the native trace by hand.
        // TearDown() then sees it in the Native count like memory the product allocated itself.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->frameNum = frames;
        // The callback address travels as decimal text, the only form the parameter holder takes
        // here. The product turns the number back into a function pointer, which is how a test can
        // count the calls.
        request->pParamsHolder->setValue("jni_custom_data_callback_ptr",
                                         std::to_string(reinterpret_cast<uintptr_t>(&hostCallback)));
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &request->dizInputBuff[i].imageBuffer, 0x20003), 0);
            // Other formats stay unwritten: the NV21 case only checks that its frames are left in
            // place, so their content plays no part.
            if (format == DIZ_FMT_RAW16) {
                DizBufferPlanes v;
                ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[i].imageBuffer, v, 51, -1), 0);
                // Rows are reached through the byte stride and not the width. With kPadded a
                // 64-wide row holds 128 bytes of samples but takes 160, so row 2 starts at byte
                // 320; stepping by width would write into the padding and leave the last rows
                // unset.
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t x = 0; x < w; ++x)
                        reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride)[x] =
                            uint16_t(100 + 10 * i);
                camDizBufferUnlock(request->dizInputBuff[i].imageBuffer, 0);
            }
            // The capacity is fixed at allocation, because add_camera_metadata_entry() refuses an
            // entry that does not fit. The largest block a test adds later is a shading map of
            // 8000 floats, 32000 bytes, well under the 64000 asked for.
            camera_metadata* m = allocate_camera_metadata(16, 64000);
            // These give the figures expected throughout: sensor gain 400 / 100 = 4.0, ISP gain
            // 150 / 100 = 1.5, total gain 6.0 and ISO 600. The compensation runs from -2 at frame
            // 0 to 2 at frame 4, so a frame's index can be told from its EV.
            const int32_t s = 400, boost = 150, comp = i - 2;
            // In nanoseconds, as Android defines the tag; the gathered shutter is 20.0, in
            // milliseconds.
            const int64_t exposure = 20000000;
            add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &s, 1);
            add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
            add_camera_metadata_entry(m, ANDROID_SENSOR_EXPOSURE_TIME, &exposure, 1);
            add_camera_metadata_entry(m, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, &comp, 1);
            // Only frame 0 carries the sensor name and the colour gains. The parameter text still
            // expects the same gains in the section of frame 1, so the values of the first frame
            // serve the whole burst.
            if (i == 0) {
                // Eight bytes are the seven characters and the terminating zero. The name must
                // equal the key under "sensors" in the JSON the tests load, or the per-sensor
                // settings are not found.
                android::DIZMetadata::setMetadata(m, tags, "com.tavro.SensorName", "imx_qsr", 8);
                const float gains[4] = {2.0f, 1.0f, 1.1f, 3.0f};
                add_camera_metadata_entry(m, ANDROID_COLOR_CORRECTION_GAINS, gains, 4);
            }
            // The request gets a copy of its own, so the working block is freed on every turn of
            // the loop.
            request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
        }
    }
    // Call it after burst(), since it writes into the metadata of frame 0 of the current request.
    // Calling it again replaces the record, which is how a test goes from 12 faces to none.
    void faces(uint32_t count) {
        auto info = std::make_unique<PlatformFaceROIInfo>();
        // The record is stored as raw bytes, so everything not set below has to be zero and not
        // leftover heap content.
        std::memset(info.get(), 0, sizeof(PlatformFaceROIInfo));
        info->faceNum = count;
        // Every slot gets the same rectangle whatever the count, so faceNum alone decides how many
        // are used. The four numbers are left, top, width and height: on a 64 x 48 frame, right
        // becomes (100 + 50) / 10 = 15 and bottom (200 + 60) / 10 = 26.
        for (auto& f : info->faces) f = {100, 200, 50, 60, {}};
        // The size the face coordinates refer to. The product scales from it to the frame size, by
        // 0.1 for a 64-wide frame and by 0.125 for an 80-wide one.
        info->fdDimensionW = 640;
        info->fdDimensionH = 480;
        info->orientation = 270;
        camera_metadata* m = request->logicMeta[0];
        ASSERT_EQ(android::DIZMetadata::setMetadata(m, tags, "com.tavro.PlatformFaceROIInfoDIZ", info.get(),
                                                    int(sizeof(PlatformFaceROIInfo))),
                  0);
    }
    static std::pair<uint32_t, uint16_t> formatAndFirst(void* buffer) {
        DizBufferPlanes v;
        camDizBufferLockPlanes(buffer, v, 51, -1);
        // The sample is copied out while the buffer is locked; the mapped address may not be used
        // after the unlock. One sample is enough because every input frame holds a single value
        // throughout.
        const uint16_t first = *static_cast<const uint16_t*>(v.planes[0].data);
        camDizBufferUnlock(buffer, 0);
        return {v.format, first};
    }
    bool journalHas(const std::string& text) { return standintest::journalHas(kLib, text); }
    // Every image record of the name the library was handed, in order.
    static std::vector<android::RawSRImage> records(const std::string& name) {
        std::vector<android::RawSRImage> out;
        // The blank after the name keeps a record whose name merely begins with the same letters
        // from matching.
        const std::string head = "record " + name + " ";
        for (const std::string& l : standintest::journal(kLib)) {
            if (l.rfind(head, 0) != 0) continue;
            // One more word stands between the name and the hex digits; the search starts behind
            // the head to step over it.
            const std::string hex = l.substr(l.find(' ', head.size()) + 1);
            // Zeroed first, so a record shorter than the struct leaves the remaining fields at 0.
            android::RawSRImage im{};
            auto* bytes = reinterpret_cast<uint8_t*>(&im);
            // Two digits make one byte, in memory order: on a little-endian machine the digits 40
            // 00 00 00 become a 32-bit 64. The first condition drops an odd last digit and the
            // second stops at the end of the struct if the library logged more bytes.
            for (size_t i = 0; i + 1 < hex.size() && i / 2 < sizeof(im); i += 2)
                bytes[i / 2] = static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16));
            out.push_back(im);
        }
        return out;
    }

    // Each request keeps a pointer to this map, so the map must outlive it. It is declared before
    // the request and therefore destroyed after it.
    android::DIZVendorTagMap tags;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    size_t nativeBefore = 0;
    DizHostLayoutConfig layout;
};

// The steps build on each other: register, a first run that makes the engine, a second run that
// reuses it, unregister, the refused null calls, and a last round whose uninit fails. The log is
// drained after most steps so that each count covers one step only.
TEST_F(RawSRTest, BurstBecomesOneP010FrameAndTheHostIsToldOnce) {
    // Bayer pattern 1 is what makes the raw format 4376 in the journal lines below, and the camera
    // mode 5 shows up in the init line. Both are looked up under the sensor name in the metadata
    // of frame 0.
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx_qsr": {"RAWSR_CAMERA_MODE": 5, "NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1}}})");
    burst(5);
    std::vector<framecheck::Geometry> frames;
    // Measured before the run, because afterwards slots 1 to 4 are empty and slot 0 holds the
    // output buffer instead of the first input.
    for (int i = 0; i < 5; ++i) frames.push_back(framecheck::of(request->dizInputBuff[i].imageBuffer));
    LogCapture log;
    ASSERT_EQ(android::rawSRRegister(request.get()), 0);
    EXPECT_EQ(request->pParamsHolder->getValue("rawsr_enable"), "1");
    {
        const std::vector<LogLine> lines = log.take();
        for (const char* line : {"RawSR register start", "start load lib", "QNNPath not config, load default libs",
                                 "load lib end", "ARC_RawSR_GetVersion Version=StandinQuadRawSR 3.0.2\n",
                                 "RawSR register end"})
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    }
    EXPECT_EQ(android::rawSRProcess(request.get()), 0);
    {
        const std::vector<LogLine> lines = log.take();
        std::vector<std::string> expected = {"RawSR Process in", "ARC_QSRR::prepare rawInfo & add one input start",
                                             "QSRR::ARC_QSRR_AddOneInputInfo end, nRet = 0 \n",
                                             "RawSR width = 64, height = 48, cameramode = 5, camera_state = 2 \n",
                                             "QSRR::ARC_QSRR_Process end, return=0 \n"};
        for (int i = 0; i < 5; ++i) {
            expected.push_back("input num " + std::to_string(i) + " addOneInputInfo success");
            expected.push_back("algo: get ev[" + std::to_string(i) + "]: " + std::to_string(i - 2));  // compensation i - 2
        }
        for (const std::string& line : expected) EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        // The duration differs from run to run, so only the shape is checked: the head followed by
        // at least one digit and nothing else.
        EXPECT_EQ(countMessages(lines, "INFO",
                                [](const std::string& m) {
                                    const std::string head = "end, process time: ";
                                    return m.rfind(head, 0) == 0 && m.size() > head.size() &&
                                           m.find_first_not_of("0123456789", head.size()) == std::string::npos;
                                }),
                  1u);
    }
    // Each input record: its frame's width, height and row pitch; the output record: the output
    // frame's width and height with the inputs' row pitch in both planes.
    const std::vector<android::RawSRImage> in = records("input");
    // Stops the test here on a wrong count; the loop below indexes frames, which has exactly five
    // entries.
    ASSERT_EQ(in.size(), 5u);
    for (size_t i = 0; i < in.size(); ++i)
        framecheck::expectGeometry({in[i].width, in[i].height, in[i].pitch[0], -1}, frames[i],
                                   ("input " + std::to_string(i)).c_str());
    const std::vector<android::RawSRImage> out = records("output");
    ASSERT_EQ(out.size(), 1u);
    const framecheck::Geometry outFrame = framecheck::of(request->dizInputBuff[0].imageBuffer);
    // A -1 leaves that field out of the comparison. The output's own pitch is skipped here because
    // the record carries the inputs' pitch, which the next check looks at.
    framecheck::expectGeometry({out[0].width, out[0].height, -1, -1}, outFrame, "output");
    EXPECT_EQ(std::vector<int64_t>({out[0].pitch[0], out[0].pitch[1]}), std::vector<int64_t>(2, frames[0].stride));
    EXPECT_EQ(request->frameNum, 1);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(request->dizInputBuff[i].imageBuffer, nullptr);
    // The expected sample is the mean of the five frames: (100 + 110 + 120 + 130 + 140) / 5 = 120,
    // stored unshifted with the default output format. Slot 0 must hold the new buffer by now, as
    // the input there was RAW16.
    EXPECT_EQ(formatAndFirst(request->dizInputBuff[0].imageBuffer), std::make_pair(uint32_t(0x7FA30C0A), uint16_t(120)));
    EXPECT_EQ(gCallbacks, 1);
    EXPECT_EQ(gMessage, 6);
    EXPECT_EQ(request->need2IPE, 1);
    for (const char* key : {"raw_sr", "ipe_crop", "crop_stage"}) EXPECT_EQ(request->pParamsHolder->getValue(key), "1");
    EXPECT_EQ(request->pParamsHolder->getValue("ipe_output_buffer_format"), "17");
    EXPECT_TRUE(journalHas("init mode 5 state 2 64x48"));
    EXPECT_TRUE(journalHas("add frame 4 of 5 format 4376 raw 4376"));
    EXPECT_TRUE(journalHas("process frames 5 scene 3 64x48 format 3842"));

    // A second burst of another size: the engine of the first run serves it.
    burst(2, DIZ_FMT_RAW16, 32, 24);
    // Emptied after the first run, otherwise its "init mode" line would still be found and the
    // check for a reused engine could not pass.
    standin_journal_clear(kLib);
    // The flag and the property are both process-wide; TearDown() clears them, so the next test
    // starts with the default output format again.
    g_PropEnableFlag = true;
    property_set("persist.camera.rawsr.outformate", "3841");
    EXPECT_EQ(android::rawSRProcess(request.get()), 0);
    EXPECT_FALSE(journalHas("init mode"));
    EXPECT_EQ(countMessages(log.take(), "", [](const std::string& m) { return m.rfind("RawSR width = ", 0) == 0; }), 0u);
    // The mean of 100 and 110 is 105. With format 3841 the ten-bit value sits in the upper bits of
    // the 16-bit sample, so it is shifted left by 6 and reads 6720.
    EXPECT_EQ(formatAndFirst(request->dizInputBuff[0].imageBuffer).second, uint16_t(105 << 6));

    // Unregister ends the engine the first run made and closes the library.
    ASSERT_EQ(standin_handle_count(kLib), 1);
    // The close counter keeps running across the process, so only the difference around the call
    // says anything.
    const int closes = algobase_test::productCloses();
    EXPECT_EQ(android::rawSRUnregister(request.get()), 0);
    EXPECT_EQ(algobase_test::productCloses() - closes, 1);
    EXPECT_TRUE(journalHas("dlclose"));
    EXPECT_EQ(standin_handle_count(kLib), 0);
    EXPECT_EQ(android::rawsr::engine(), nullptr);
    EXPECT_EQ(bodiesAt(log.take(), "INFO", "RawSR unregister"),
              (std::vector<std::string>{"RawSR unregister start", "RawSR unregister end"}));
    EXPECT_EQ(android::rawSRRegister(nullptr), -1);
    EXPECT_EQ(android::rawSRUnregister(nullptr), -1);
    const std::vector<LogLine> refused = log.take();
    EXPECT_EQ(linesAt(refused, "ERROR", "RawSR register param is null!"), 1u);
    EXPECT_EQ(linesAt(refused, "ERROR", " RawSR unregister param is null!"), 1u);

    // An engine whose uninit is refused: logged, and the engine is let go all the same.
    ASSERT_EQ(android::rawSRRegister(request.get()), 0);
    // A run is needed before the unregister, since registering only loads the library and the
    // engine is made by the first run. The new burst also shows that a registration is not tied to
    // the request it was made with.
    burst(1);
    ASSERT_EQ(android::rawSRProcess(request.get()), 0);
    // Written after the run so that init and process work normally and only the uninit is refused.
    root->writeControl(kLib, R"({"status": {"ARC_QSRR_Uninit": -2}})");
    log.take();
    EXPECT_EQ(android::rawSRUnregister(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "rawSR Unregister rawSR Uninit fail"), 1u);
    EXPECT_EQ(android::rawsr::engine(), nullptr);
    root->removeControl(kLib);
    // After the refused uninit one handle is still open, although the engine pointer is already
    // null. It is released here by hand so that handle counts in later tests start from nothing.
    EXPECT_EQ(standin_handles_release(kLib), 1);
}

// The dump switch: 1 writes every input frame and the output, any other non-zero value the
// output only; the output's name tells the bit placement (MSB for 3841, LSB otherwise).
TEST_F(RawSRTest, DumpsByTheSwitchAndTheOutputFormat) {
    // getDumpPath() is the path as the device knows it, and devicePath() maps it below the test's
    // root. Files are looked for under the mapped path, while the log lines further down carry the
    // device path.
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "rawsr/");
    android::createDumpDirectory(android::DIZDump::getDumpPath() + "rawsr/");
    // Lists whatever lies in the folder at the moment of the call, without dot entries. A missing
    // folder gives an empty list and no failure.
    auto names = [&]() {
        std::vector<std::string> out;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    };
    struct Case {
        const char* dump;
        const char* format;
        size_t inputs;
        const char* output;
    } cases[] = {
        {"1", "3841", 5, "_rawsrdump_64x48_out_MSB.p010"},
        {"2", "", 0, "_rawsrdump_64x48_out_LSB.p010"},
    };
    g_PropEnableFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dump);
        // Files of the previous case go first, or its input frames would be counted again for a
        // case that expects none.
        for (const std::string& n : names()) std::remove((folder + n).c_str());
        property_set("persist.camera.rawsr.dump", c.dump);
        property_set("persist.camera.rawsr.outformate", c.format);
        burst(5);
        // The second case registers while the first registration still stands; a repeated register
        // has to answer 0 as well.
        ASSERT_EQ(android::rawSRRegister(request.get()), 0);
        LogCapture log;
        EXPECT_EQ(android::rawSRProcess(request.get()), 0);
        size_t inputs = 0, outputs = 0, texts = 0;
        for (const std::string& n : names()) {
            // Input files continue with a digit after the size and the output with "out", so the
            // two cannot be confused. The length check comes before substr() because size() - 4
            // would wrap round for a shorter name.
            inputs += n.find("_rawsrdump_64x48_0") != std::string::npos && n.size() > 4 && n.substr(n.size() - 4) == ".raw";
            texts += framedBy(n, "", "_rawsrdump_64x48.txt");
            if (n.find(c.output) == std::string::npos) continue;
            ++outputs;
            // Rows of 64 x 2 bytes: 48 of the first plane, then 24 of the second.
            FILE* f = std::fopen((folder + n).c_str(), "rb");
            ASSERT_NE(f, nullptr);
            // 128 x 48 + 128 x 24 = 9216 bytes. The rows in memory are longer than 128 bytes, so
            // this size is reached only if the padding at the end of each row is left out of the
            // file.
            std::fseek(f, 0, SEEK_END);
            EXPECT_EQ(std::ftell(f), 128 * 48 + 128 * 48 / 2);
            std::fclose(f);
        }
        EXPECT_EQ(inputs, c.inputs);
        EXPECT_EQ(outputs, 1u);
        EXPECT_EQ(texts, 1u);
        const std::vector<LogLine> lines = log.take();
        // Both blocks written.
        const std::string head = "success write dump to :" + android::DIZDump::getDumpPath() + "rawsr/";
        // Here length counts the blocks written, one for each plane of the output, and not bytes.
        const std::string tail = std::string(c.output) + ", length:2 ";
        EXPECT_EQ(countMessages(lines, "INFO", [&](const std::string& m) { return framedBy(m, head, tail); }), 1u);
        const std::string text = "saveParametes to file:" + android::DIZDump::getDumpPath() + "rawsr/";
        EXPECT_EQ(countMessages(lines, "INFO", [&](const std::string& m) { return framedBy(m, text, "_rawsrdump_64x48.txt"); }),
                  1u);
    }
    // No folder to write the text into, and a frame without its compensation.
    ASSERT_EQ(0, system(("rm -rf " + folder).c_str()));
    // With the folder gone, switch 2 leads to three failed opens, and the run must still answer 0:
    // dumping may not decide the outcome of the processing.
    property_set("persist.camera.rawsr.dump", "2");
    burst(3);
    // Deletion goes by entry index and not by tag. Frame 1 holds just the four tags burst() adds
    // to every frame, and the compensation is the fourth of them, index 3.
    ASSERT_EQ(delete_camera_metadata_entry(request->logicMeta[1], 3), 0) << "the compensation entry";
    LogCapture log;
    EXPECT_EQ(android::rawSRProcess(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "open file failed"), 3u);
    EXPECT_EQ(linesAt(lines, "ERROR", "algo: get ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION failed"), 1u);
    // Frame 1 would have had 1 - 2 = -1; the line must be absent because the value could not be
    // read.
    EXPECT_EQ(linesAt(lines, "INFO", "algo: get ev[1]: -1"), 0u);
}

// The parameter text of a two-frame run: the version head, each frame's section and, after the
// last frame, the shading switch, the gamma table and the four shading tables.
TEST_F(RawSRTest, ParameterTextOfEveryFrame) {
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "rawsr/");
    android::createDumpDirectory(android::DIZDump::getDumpPath() + "rawsr/");
    // Every pattern places the gains (R 2.0, G 1.0 and 1.1, B 3.0) its own way; the text reads
    // the red and the blue back from their sites.
    const struct {
        // The pattern as configured in the JSON, and the raw format expected for it in the
        // parameter text.
        int pattern, format;
    } cases[] = {{0, 4373}, {1, 4376}, {2, 4374}, {7, 4375}};
    // A configured gamma must have 257 points to be taken; GatheredRecords shows that two values
    // lead to the built-in table. The values 0, 2, 4 up to 512 cannot be mistaken for that table.
    std::vector<float> gamma(257);
    for (size_t k = 0; k < gamma.size(); ++k) gamma[k] = 2.0f * float(k);
    std::vector<float> shading(884);  // 17 x 13 points of R, Gr, Gb, B
    // Every value equals its own index, so a wrong order or channel in the printed tables shows at
    // once.
    for (size_t k = 0; k < shading.size(); ++k) shading[k] = float(k);
    const float ccm[9] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f};
    g_PropEnableFlag = true;
    property_set("persist.camera.rawsr.dump", "2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        ASSERT_EQ(0, system(("rm -f " + folder + "*").c_str()));
        // Old values are cleared before the new pattern is loaded. The gamma has to be set after
        // this, since clearing drops it too.
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"imx_qsr": {"RAWSR_CAMERA_MODE": 5, "NIGHT_SCENE_SENSOR_BAYER_PATTERN": )" +
                                      std::to_string(c.pattern) + "}}}");
        DIZJsonParser::setJsonFloats("com.tavro.diz.params.bps.gamma", gamma);
        burst(2);
        faces(1);
        // The shading map and the colour matrix go to frame 0 alone, yet the text expects the
        // matrix in both frame sections.
        add_camera_metadata_entry(request->logicMeta[0], ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
        ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.custom.ccm.sync.result", ccm, 9), 0);
        for (int i = 0; i < 2; ++i) {
            // These two differ by frame and are expected to, unlike the gains. The lux value is
            // cut to a whole number: 321.75 prints as 321 and 322.75 as 322.
            const float drc = 1.25f + float(i), lux = 321.75f + float(i);
            ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[i], tags, "com.qti.stats_control.drc_gain", &drc, 1), 0);
            ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[i], tags, "com.qti.chi.statsaec.AecLux", &lux, 1), 0);
        }
        ASSERT_EQ(android::rawSRRegister(request.get()), 0);
        EXPECT_EQ(android::rawSRProcess(request.get()), 0);
        std::string text;
        size_t files = 0;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                // Switch 2 writes the output frame into the same folder, so everything but the
                // parameter text is passed over.
                if (!framedBy(e->d_name, "", "_rawsrdump_64x48.txt")) continue;
                ++files;
                std::ifstream in(folder + e->d_name);
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            closedir(d);
        }
        ASSERT_EQ(files, 1u);
        // The face (100, 200, 50, 60) of 640 x 480 on 64 x 48 is (10, 20, 15, 26).
        std::string expected = "QSR Version:StandinQuadRawSR 3.0.2\nArcsoftArgs QuadSuperResolution Algorithm\n";
        for (int i = 0; i < 2; ++i) {
            expected += "\n[InputFrameIndex:" + std::to_string(i) + "]\n";
            // Total gain is sensor gain times ISP gain, 4.0 x 1.5. It stays the same for all four
            // patterns, as do red and blue, which are read back from the sites where the pattern
            // put them.
            expected += "redGain:2.000000\nblueGain:3.000000\ntotalGain:6.000000\nsensorGain:4.000000\nispGain:1.500000\n";
            expected += "EV[" + std::to_string(i) + "]:" + std::to_string(i - 2) + "\n";
            expected += "ISO:600\nbFlashUsed:0\nshutter:20.000000\nluxIndex:" + std::to_string(321 + i) + "\nexpIndex:100\n";
            // burst() sets no black level, so 64 is the default for all four sites.
            for (int k = 0; k < 4; ++k) expected += "blackLevel[" + std::to_string(k) + "]:64\n";
            char line[64];
            for (int k = 0; k < 9; ++k) {
                std::snprintf(line, sizeof(line), "CCM[%d]:%f\n", k, double(ccm[k]));
                expected += line;
            }
            std::snprintf(line, sizeof(line), "adrc_gain:%f\n", 1.25 + i);
            expected += line;
            expected += "scene_mode:3\ncamera_state:2\ncamera_mode:5\nraw_format:" + std::to_string(c.format) + "\nface_cnt:1\n";
            expected += "left:10\ntop:20\nright:15\nbottom:26\nrotation:270\n";
        }
        // 221 is the number of points in one channel, 17 x 13, a quarter of the 884 floats in the
        // map.
        expected += "bEnableLSC:1\nnLscChannelLength:221\nlsc_width:17\nlsc_height:13\n\n\ngamma_table_len:257\ngamma_table_x:";
        char value[32];
        for (size_t k = 0; k < gamma.size(); ++k) {
            // The comma belongs to the following value, so the list begins "0.000000 ,2.000000 "
            // and does not end in a comma.
            std::snprintf(value, sizeof(value), k == 0 ? "%f " : ",%f ", double(gamma[k]));
            expected += value;
        }
        expected += "\n\n";
        const char* heads[4] = {"R", "Gr", "Gb", "B"};
        for (int t = 0; t < 4; ++t) {
            expected += std::string(" =======LSC Table ") + heads[t] + "=======\n";
            for (int row = 0; row < 13; ++row) {
                for (int c = 0; c < 17; ++c) {
                    // The map interleaves its channels point by point, and the text prints one
                    // table per channel. Row 1, column 2 of the last channel is element 4 x (1 x
                    // 17 + 2) + 3 = 79.
                    std::snprintf(value, sizeof(value), "%f, ", double(shading[size_t(4 * (row * 17 + c) + t)]));
                    expected += value;
                }
                expected += "\n";
            }
        }
        // Compared as one string, so a change in the order, the spacing or the number format of
        // any line fails the test.
        EXPECT_EQ(text, expected);
    }
    // Dump switch 0: the text is still opened, and stays empty.
    ASSERT_EQ(0, system(("rm -f " + folder + "*").c_str()));
    property_set("persist.camera.rawsr.dump", "0");
    burst(2);
    EXPECT_EQ(android::rawSRProcess(request.get()), 0);
    std::vector<std::string> sizes;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            // Opened at its end, which makes tellg() the file size. Anything that is not the
            // parameter text is listed as "other", so a stray dump would break the comparison
            // below too.
            std::ifstream in(folder + e->d_name, std::ios::binary | std::ios::ate);
            sizes.push_back(std::string(framedBy(e->d_name, "", "_rawsrdump_64x48.txt") ? "text " : "other ") +
                            std::to_string(in.tellg()));
        }
        closedir(d);
    }
    EXPECT_EQ(sizes, std::vector<std::string>{"text 0"});
}

// The run answers 0 even when it fails, so the caller can tell only from the request: frame count
// and buffers are unchanged and the host callback was not called.
TEST_F(RawSRTest, FailuresKeepTheBurst) {
    struct Case {
        const char* name;
        const char* control;
        uint32_t format;
        const char* line;  // the failure line with the library's status
        const char* report = nullptr;  // the error of the failing call
        bool noOutput = false;         // the output buffer cannot be allocated
    };
    const Case cases[] = {
        {"process", R"({"fail_process": -8})", DIZ_FMT_RAW16, "error nRet -8", "QSRR::ARC_QSRR_Process fail -8\n"},
        {"init", R"({"fail_init": -4})", DIZ_FMT_RAW16, "error nRet -4", "ARC_RawSR_Init fail, return=-4\n"},
        {"not raw", nullptr, DIZ_FMT_NV21, nullptr},
        {"no output", nullptr, DIZ_FMT_RAW16, nullptr, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android::AlgoProcessData none;
        // Each case starts without an engine. One kept from the case before would serve the next
        // run, and the init case would never reach the failing init.
        android::rawSRUnregister(&none);
        burst(5, c.format);
        // Two faces make the gathering allocate rectangles, so that their release can be looked
        // for in the log after each failure.
        faces(2);
        if (c.control != nullptr) root->writeControl(kLib, c.control);
        ASSERT_EQ(android::rawSRRegister(request.get()), 0);
        void* first = request->dizInputBuff[0].imageBuffer;
        // A marker no run of this test would be expected to produce by design: the frame that is
        // not raw must leave the last run time as it was.
        android::rawsr::lastRunMs() = 77;
        LogCapture log;
        // Armed only after burst() has allocated its inputs, so the first hardware allocation to
        // come is the output buffer. The faults are cleared right after the run, or the next burst
        // could be hit.
        if (c.noOutput) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        EXPECT_EQ(android::rawSRProcess(request.get()), 0);
        DIZMemTrace::clearFaults();
        const std::vector<LogLine> lines = log.take();
        if (c.line != nullptr)
            EXPECT_EQ(countMessages(lines, "", [&](const std::string& m) { return m.find(c.line) != std::string::npos; }), 1u);
        if (c.report != nullptr) EXPECT_EQ(linesAt(lines, "ERROR", c.report), 1u) << c.report;
        // The gathered face rectangles go whatever the outcome; a frame that is not raw gathers none.
        EXPECT_EQ(linesAt(lines, "INFO", "DIZ_MEM_FREE gRawSRFDFaceROIInfo.pFaceRects"), c.format == DIZ_FMT_RAW16 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "gRawSRHandler: ", false), c.format == DIZ_FMT_RAW16 ? 1u : 0u);
        EXPECT_EQ(request->frameNum, 5);
        EXPECT_EQ(request->dizInputBuff[0].imageBuffer, first);
        for (int i = 1; i < 5; ++i) EXPECT_NE(request->dizInputBuff[i].imageBuffer, nullptr);
        EXPECT_EQ(gCallbacks, 0);
        if (c.format != DIZ_FMT_RAW16) EXPECT_EQ(android::rawsr::lastRunMs(), 77);
        // Of the cases with a control, only "process" begins with a p. There the crop key is
        // already set although the engine then fails, so the key alone does not prove that a frame
        // was produced.
        if (c.control != nullptr && c.name[0] == 'p') EXPECT_EQ(request->pParamsHolder->getValue("ipe_crop"), "1");
        root->removeControl(kLib);
    }
    // Without a library or a request the run still answers 0 and leaves the burst.
    android::AlgoProcessData none;
    // Takes away the library registered by the last case, so that the run below finds none.
    android::rawSRUnregister(&none);
    burst(5, DIZ_FMT_RAW16);
    void* first = request->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(android::rawSRProcess(request.get()), 0);
    EXPECT_EQ(android::rawSRProcess(nullptr), 0);
    EXPECT_EQ(request->frameNum, 5);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, first);
}

TEST_F(RawSRTest, GatheredRecords) {
    // Two of these settings have the wrong length on purpose: eight values for a matrix of nine
    // and two for a gamma of 257. Both must be turned down without the gathering itself failing.
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx_qsr": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 7,
        "RAWSR_CCM": [1, 2, 3, 4, 5, 6, 7, 8]}}, "global": {"com.tavro.diz.params.bps.gamma": [1.0, 2.0]}})");
    burst(1, DIZ_FMT_RAW16, 4000 / 50, 3000 / 50);
    // Two more than the gathered record can hold, to reach the limit of 10.
    faces(12);
    request->dizInputBuff[0].role = 3;  // the camera id comes from slot 0 only
    request->dizInputBuff[1].role = 5;
    // 1760 floats over four channels are 440 points each, and 440 = 25 x 17 + 15. The length
    // therefore need not be a multiple of the row width.
    std::vector<float> shading(880 * 2, 0.5f);  // 440 points a channel: 25 rows and a remainder
    for (size_t k = 0; k < shading.size(); ++k) shading[k] = float(k);
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    // The list takes precedence over the metadata: frame 0 has compensation -2, yet ev[0] must
    // come out as -6.
    request->pParamsHolder->setValue("input_ev_list:", "[-6, 0, 6]");
    LogCapture log;
    // Called directly, with no registration before it; gathering needs the request and its
    // metadata but not the library.
    ASSERT_EQ(android::getRawSRMetaData(request.get()), 0);
    // A reference to the one shared record and not a snapshot. After every further
    // getRawSRMetaData() below, p shows the new values.
    const android::RawSRParam& p = android::rawsr::param();
    {
        const std::vector<LogLine> lines = log.take();
        for (const char* line : {" RawSR getmetadata start!", "RawSR getmetadata end"})
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        for (const char* line : {"getRawSRAlgoMetaData  sensor.blacklevel is null", "getRawSRMetaData drc_gain is null",
                                 "getRawSRMetaData isp.luxindex is null"})
            EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
        EXPECT_EQ(countMessages(lines, "INFO", [&](const std::string& m) {
                      return framedBy(m, "iWidth = 80 iHeight = 60 w_pitch = ",
                                      " camera_id = " + std::to_string(request->dizInputBuff[0].role));
                  }),
                  1u);
        EXPECT_EQ(linesAt(lines, "", "sensor imx_qsr : bayer pattern not config, use default"), 0u);
    }
    EXPECT_EQ(p.cameraId, 3);
    EXPECT_EQ(p.srcFormat, 4375);
    // Pattern 7 puts a green gain first, then blue, red and the other green. From the gains R 2.0,
    // G 1.0 and 1.1, B 3.0 that gives 1.1, 3.0, 2.0, 1.0.
    EXPECT_EQ(std::vector<float>(p.rawInfo.wbGains, p.rawInfo.wbGains + 4), std::vector<float>({1.1f, 3.0f, 2.0f, 1.0f}));
    EXPECT_EQ(p.rawInfo.ev[0], -6);
    EXPECT_EQ(p.rawInfo.ev[2], 6);
    EXPECT_EQ(p.rawInfo.totalIso, 600);
    EXPECT_FLOAT_EQ(p.rawInfo.shutter, 20.0f);
    EXPECT_EQ(p.rawInfo.blackLevel[0], 64);
    EXPECT_EQ(p.rawInfo.lscLength[0], 440);
    // Channel order is R, Gr, Gb, B, so the second Gb point is element 4 x 1 + 2 = 6, and each
    // element holds its index.
    EXPECT_EQ(p.rawInfo.lscGb[1], 6.0f);
    EXPECT_EQ(p.gamma1[256], 4095.0f);  // a gamma of two values: the built-in table
    EXPECT_EQ(p.ccm[0], 0.0f);          // a CCM of eight values is refused
    EXPECT_EQ(p.faces.faceNum, 10);     // at most the record's faces
    // The rotation passes through unchanged, while the corners are scaled and cut down to whole
    // numbers: 100 x 0.125 = 12.5 gives 12, 150 x 0.125 = 18.75 gives 18 and 260 x 0.125 = 32.5
    // gives 32.
    EXPECT_EQ(p.faces.rotation, 270);
    // (100, 200, 50, 60) in 640 x 480 on 80 x 60: sx = sy = 0.125.
    EXPECT_EQ(std::vector<int>(p.faces.pFaceRects, p.faces.pFaceRects + 4), std::vector<int>({12, 25, 18, 32}));
    // The gathering allocates the rectangles and leaves them to its caller. A normal run frees
    // them itself; a test that gathers directly has to do so before the next gathering, or
    // TearDown() would find memory outstanding.
    android::rawsr::freeFaceRects();

    // Sensitivity 400 with boost 150, then without the boost: ISP gain 1.0, ISO the sensitivity.
    EXPECT_FLOAT_EQ(p.rawInfo.ispGain, 1.5f);
    EXPECT_FLOAT_EQ(p.rawInfo.totalGain, 6.0f);
    camera_metadata_entry_t boost;
    // Looked up first because deletion takes the entry's index, which depends on what else the
    // block holds.
    ASSERT_EQ(find_camera_metadata_entry(request->logicMeta[0], ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost), 0);
    ASSERT_EQ(delete_camera_metadata_entry(request->logicMeta[0], boost.index), 0);
    ASSERT_EQ(android::getRawSRMetaData(request.get()), 0);
    EXPECT_TRUE(standintest::logged(log, "getRawSRMetaData ISP digital gain is null, use default value"));
    EXPECT_FLOAT_EQ(p.rawInfo.sensorGain, 4.0f);
    EXPECT_FLOAT_EQ(p.rawInfo.ispGain, 1.0f);
    EXPECT_FLOAT_EQ(p.rawInfo.totalGain, 4.0f);
    EXPECT_EQ(p.rawInfo.totalIso, 400);
    android::rawsr::freeFaceRects();

    // The EV list takes at most 8 values: a longer list leaves the white levels at 1023.
    request->pParamsHolder->setValue("input_ev_list:", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]");
    ASSERT_EQ(android::getRawSRMetaData(request.get()), 0);
    EXPECT_EQ(std::vector<int>(p.rawInfo.ev, p.rawInfo.ev + 8), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(std::vector<int>(p.rawInfo.whiteLevel, p.rawInfo.whiteLevel + 4), std::vector<int>(4, 1023));
    android::rawsr::freeFaceRects();

    // A record of no faces: no rectangles, and the host is told.
    faces(0);
    log.take();
    ASSERT_EQ(android::getRawSRMetaData(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "pFaceRects is NULL"), 1u);
    EXPECT_EQ(p.faces.faceNum, 0);
    // Null and not a stale address from the gathering before, so there is nothing to free here.
    EXPECT_EQ(p.faces.pFaceRects, nullptr);
}

TEST_F(RawSRTest, LensShadingOverTheTableIsHeld) {
    burst(1);
    // Without configuration, sensitivity, exposure or shading: the defaults, each missing value told.
    for (uint32_t tag : {ANDROID_SENSOR_SENSITIVITY, ANDROID_SENSOR_EXPOSURE_TIME}) {
        // Searched anew for each tag, because deleting an entry shifts the index of those behind
        // it.
        camera_metadata_entry_t e;
        ASSERT_EQ(find_camera_metadata_entry(request->logicMeta[0], tag, &e), 0);
        ASSERT_EQ(delete_camera_metadata_entry(request->logicMeta[0], e.index), 0);
    }
    LogCapture log;
    ASSERT_EQ(android::getRawSRMetaData(request.get()), 0);
    std::vector<LogLine> lines = log.take();
    for (const char* line : {"getRawSRMetaData ANDROID_SENSOR_SENSITIVITY null", "getRawSRMetaData sensor.exposure.time is null",
                             "getRawSRMetaData ANDROID_STATISTICS_LENS_SHADING_MAP (LSC) is null", "TAG RAWSR_CCM is null"})
        EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
    for (const char* line : {"sensor imx_qsr : bayer pattern not config, use default",
                             "getRawSRMetaData get gamma from const array"})
        EXPECT_EQ(linesAt(lines, "", line), 1u) << line;
    // The built-in gamma table, in both of the library's tables.
    const std::vector<float> builtInGamma = {
        0, 64, 128, 192, 256, 300, 344, 388, 432, 468, 504, 540, 576, 608, 640, 672, 705, 734, 763, 792,
        821, 848, 875, 902, 929, 955, 981, 1007, 1033, 1057, 1081, 1105, 1129, 1151, 1173, 1195, 1217, 1239,
        1261, 1283, 1305, 1326, 1347, 1368, 1389, 1409, 1429, 1449, 1469, 1488, 1507, 1526, 1545, 1564,
        1583, 1602, 1621, 1639, 1657, 1675, 1693, 1711, 1729, 1747, 1765, 1782, 1799, 1816, 1833, 1850,
        1867, 1884, 1901, 1917, 1933, 1949, 1965, 1981, 1997, 2013, 2029, 2045, 2062, 2078, 2094, 2109,
        2124, 2139, 2154, 2169, 2184, 2199, 2214, 2229, 2244, 2259, 2274, 2289, 2304, 2319, 2334, 2348,
        2362, 2376, 2390, 2404, 2418, 2432, 2446, 2460, 2474, 2488, 2502, 2515, 2528, 2541, 2554, 2567,
        2580, 2593, 2606, 2620, 2634, 2648, 2662, 2675, 2688, 2701, 2714, 2726, 2738, 2750, 2762, 2775,
        2788, 2801, 2814, 2826, 2838, 2850, 2862, 2875, 2888, 2901, 2914, 2926, 2938, 2950, 2962, 2974,
        2986, 2998, 3010, 3022, 3034, 3046, 3058, 3069, 3080, 3091, 3102, 3114, 3126, 3138, 3150, 3161,
        3172, 3183, 3194, 3206, 3218, 3230, 3242, 3253, 3264, 3275, 3286, 3297, 3308, 3319, 3330, 3341,
        3352, 3363, 3374, 3385, 3396, 3407, 3419, 3430, 3441, 3452, 3463, 3473, 3483, 3493, 3503, 3514,
        3525, 3536, 3547, 3557, 3567, 3577, 3587, 3598, 3609, 3620, 3631, 3641, 3651, 3661, 3671, 3681,
        3691, 3701, 3711, 3721, 3731, 3741, 3751, 3761, 3771, 3781, 3791, 3801, 3811, 3821, 3831, 3841,
        3851, 3861, 3871, 3881, 3891, 3901, 3911, 3921, 3931, 3941, 3951, 3960, 3969, 3978, 3987, 3997,
        4007, 4017, 4027, 4036, 4045, 4054, 4063, 4071, 4079, 4087, 4095};
    EXPECT_EQ(std::vector<float>(android::rawsr::param().gamma1, android::rawsr::param().gamma1 + 257), builtInGamma);
    EXPECT_EQ(std::vector<float>(android::rawsr::param().gamma2, android::rawsr::param().gamma2 + 257), builtInGamma);
    // A missing sensitivity or exposure leaves 0, whereas a missing boost falls back to a gain of
    // 1.0.
    EXPECT_EQ(android::rawsr::param().rawInfo.sensorGain, 0.0f);
    EXPECT_EQ(android::rawsr::param().rawInfo.shutter, 0.0f);
    EXPECT_EQ(android::rawsr::param().rawInfo.lscLength[0], 0);
    // No bayer pattern configured: BGGR, for the library and the raw-information block.
    EXPECT_EQ(android::rawsr::param().srcFormat, 4376);
    EXPECT_EQ(android::rawsr::param().rawInfo.rawFormat, 4376);
    // 2000 points a channel, more than the 1024 the record's tables hold. The length must be cut
    // to that, checked below on the last channel.
    std::vector<float> shading(4 * 2000, 1.0f);
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    // Exactly 257 values, so this time the configured gamma is used, and its last point must
    // arrive in the second table as well.
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.bps.gamma", std::vector<float>(257, 3.0f));
    ASSERT_EQ(android::getRawSRMetaData(request.get()), 0);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "", "getRawSRMetaData get gamma from Json"), 1u);
    EXPECT_EQ(linesAt(lines, "", "getRawSRMetaData get gamma from const array"), 0u);
    EXPECT_EQ(android::rawsr::param().gamma2[256], 3.0f);
    EXPECT_EQ(android::rawsr::param().rawInfo.lscLength[3], 1024);
    EXPECT_EQ(android::getRawSRMetaData(nullptr), -1);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", " RawSR getmetadata param is null!"), 1u);
    // A request without frame metadata gathers nothing.
    camera_metadata* meta = request->logicMeta[0];
    // Parked in a local and put back after the call, because the request owns the block and has to
    // release it later.
    request->logicMeta[0] = nullptr;
    EXPECT_EQ(android::getRawSRMetaData(request.get()), -1);
    request->logicMeta[0] = meta;
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "meta is NULL, return"), 1u);
    EXPECT_EQ(linesAt(lines, "", "RawSR getmetadata end"), 0u);
}

// Every case must make rawSRRegister() answer -1 and leave no library record behind, which the
// direct rawSRLoadlib() call after the loop relies on.
TEST_F(RawSRTest, BindingFailuresAndQnnName) {
    struct Case {
        const char* variant;
        const char* json;
        const char* line;
        int closes;  // the engine library, opened before its symbols are looked up
    };
    // A long name: the path is cut to 127 characters.
    const std::string longJson =
        R"({"global": {"com.tavro.diz.params.qnn.libpath": ")" + std::string(150, 'q') + R"("}})";
    // "/odm/lib64/" is 11 characters, so 116 of the 150 letters fit before the cut at 127. Both
    // long strings are named variables because the table below keeps only pointers into them.
    const std::string longLine = "loadlibrary: /odm/lib64/" + std::string(116, 'q') + " load failed reason";
    const Case cases[] = {
        {"rawsr-noinit", nullptr, "dlsym: find ARC_QSRR_Init failed!", 1},
        {"rawsr-noadd", nullptr, "dlsym: find ARC_QSRR_AddOneInputInfo failed!", 1},
        {"rawsr-noversion", nullptr, "dlsym: find ARC_QSRR_GetVersion failed!", 1},
        {nullptr, R"({"global": {"com.tavro.diz.params.qnn.libpath": "../evil.so"}})", "", 0},
        {nullptr, R"({"global": {"com.tavro.diz.params.qnn.libpath": "libnone.so"}})", "load failed reason", 0},
        {nullptr, longJson.c_str(), longLine.c_str(), 0},
    };
    // One request serves all cases, as registering neither uses up nor changes its frames.
    burst(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A library opened with RTLD_NODELETE stays: every variant gets a root of its own.
        root = std::make_unique<StandinRoot>();
        // Must follow every change of root, since the paths are resolved below the directory set
        // here.
        dizfs::setDeviceRoot(root->root());
        DIZJsonParser::clearJsonValues();
        if (c.json != nullptr) DIZJsonParser::loadJsonString(c.json);
        // Put in place before the register call, which is where the library is opened and its
        // symbols are looked up.
        if (c.variant != nullptr) root->useVariant(c.variant, kFile);
        LogCapture log;
        const int closes = algobase_test::productCloses();
        // The library record starts from memory that held anything: no QNN handle is closed.
        DIZMemTrace::fillNativeAllocations(0xA5);
        EXPECT_EQ(android::rawSRRegister(request.get()), -1);
        // Filling is switched off again at once, so that later allocations are not affected.
        DIZMemTrace::fillNativeAllocations(-1);
        // A missing symbol is found only after the engine library was opened, so one close is due.
        // The QNN path is dealt with before that, and a failure there leaves nothing to close.
        EXPECT_EQ(algobase_test::productCloses() - closes, c.closes);
        const std::vector<LogLine> lines = log.take();
        if (c.line[0] != '\0')
            EXPECT_EQ(countMessages(lines, "", [&](const std::string& m) { return m.find(c.line) != std::string::npos; }), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "rawSRLoadlib fail"), 1u);
    }
    LogCapture log;
    // Loading works on the record that registering allocates; without one it is refused.
    EXPECT_EQ(android::rawSRLoadlib(), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "gRawSRLib not register."), 1u);
    // The first native allocation of a register call is the library record itself, so this reaches
    // the branch in which nothing has been opened yet.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::rawSRRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "gRawSRLib DIZ_MEM_MALLOC fail!"), 1u);
    EXPECT_EQ(android::rawSRUnregister(nullptr), -1);
    EXPECT_EQ(android::rawSRCancel(request.get()), 0);
}

TEST_F(RawSRTest, GetInfoAveragesTheLastRun) {
    android::AlgoInfoData info;
    EXPECT_EQ(android::rawSRGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 2500);
    EXPECT_EQ(info.runTimeMemSize, 600);
    // The estimate is the mean of the stored estimate and the last run: (2500 + 1300) / 2 = 1900.
    // The first call gave 2500 because both started at that value.
    android::rawsr::lastRunMs() = 1300;
    android::rawSRGetInfoFunc(&info);
    EXPECT_EQ(info.processTimeEstimate, 1900);
}

// The estimate the library loads with: a first run of odd length halves toward it.
TEST(RawSRLoad, EstimateAtLoad) {
    // In a process of its own, since earlier tests may have changed the estimate and no fixture
    // resets it here. The sum 2500 + 1301 = 3801 is odd, and whole-number division gives 1900.
    expectInOwnProcess([] {
        android::rawsr::lastRunMs() = 1301;
        android::AlgoInfoData info;
        android::rawSRGetInfoFunc(&info);
        return info.processTimeEstimate == (2500 + 1301) / 2;
    });
}

}  // namespace
