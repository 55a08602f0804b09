// UPC raw enhancement: the burst reduced to the enhanced frame with the host told once, the
// failures, the run parameters and the tuning values that outlive a registration.
#include <gtest/gtest.h>
#include <cutils/properties.h>
#include <sys/stat.h>
#include <time.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DirFiles.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "ScriptedClock.h"
#include "StandinJournal.h"
#include "standin_root.h"
#include "upcphoto/VimoUpcPhoto.h"

namespace {

constexpr const char* kLib = "libupc_enhance";
// Counts how often the host was told. It is global because the callback is a plain function that
// has no access to the fixture.
int gCallbacks = 0;
void hostCallback(int, std::vector<callback_data_t>&, void*, std::vector<params_key_value_t>&) { ++gCallbacks; }

// Gives each test its own device root, log mask, tag map and callback count, and checks afterwards
// that buffers and native memory are back at their starting counts. A test usually calls burst,
// then register, then process; getUpcPhotoParam also works without a registration.
class UpcTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log settings are global, so TearDown puts this copy back.
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_UPC_PHOTO.id;
        root = std::make_unique<StandinRoot>();
        // Has to come before a register, which loads the enhancement library from below this root.
        dizfs::setDeviceRoot(root->root());
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        // Filled after registerTag so that the new tag is in the map; tests that register more
        // tags fill it again.
        android::DIZVendorTags::fillVendorTagMap(tags);
        DIZJsonParser::clearJsonValues();
        // Baselines for the leak checks in TearDown, compared by count and not by size.
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        gCallbacks = 0;
    }
    void TearDown() override {
        // Comes before the count checks because a registration holds native memory. It also runs
        // in tests that never registered or have already unregistered, so it must cope with
        // nothing being loaded.
        android::upcPhotoUnregister(nullptr);
        // The request owns frames and metadata, so it has to go before the counts are compared.
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
        const float defaults[4] = {0.5f, 0.55f, 1.0f, 0.0f};
        // The tuning array survives unregistering, so values loaded by one test would otherwise
        // reach the next.
        std::memcpy(android::upc::tuning(), defaults, sizeof(defaults));
        DIZJsonParser::clearJsonValues();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }
    // frames RAW16 frames of 100 + 30 i, metadata with sensitivity 400 and boost 50 on each.
    void burst(int frames, uint32_t format = DIZ_FMT_RAW16) {
        // Assigning the new request destroys the former one with its frames, so a test can call
        // burst repeatedly without cleaning up in between.
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // Plain new bypasses the memory trace, so the holder is entered by hand to keep the native
        // count balanced.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->frameNum = frames;
        // The callback travels as the decimal text of its address; the text "0" stands for no
        // callback.
        request->pParamsHolder->setValue("jni_custom_data_callback_ptr",
                                         std::to_string(reinterpret_cast<uintptr_t>(&hostCallback)));
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, format, &request->dizInputBuff[i].imageBuffer, 0x20003), 0);
            // Other formats keep whatever the allocation holds; the tests that use them do not
            // look at pixel values.
            if (format == DIZ_FMT_RAW16) {
                DizBufferPlanes v;
                ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[i].imageBuffer, v, 51, -1), 0);
                // rowStride is in bytes and may exceed 2 x 64, so the row address is formed on a
                // byte pointer before the cast to 16-bit pixels.
                for (uint32_t y = 0; y < 48; ++y)
                    for (uint32_t x = 0; x < 64; ++x)
                        reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(v.planes[0].data) + y * v.planes[0].rowStride)[x] =
                            uint16_t(100 + 30 * i);
                camDizBufferUnlock(request->dizInputBuff[i].imageBuffer, 0);
            }
            camera_metadata* m = allocate_camera_metadata(16, 20000);
            // Both values are hundredths of a gain: 400 gives 4.0 and 50 gives 0.5, so the total
            // gain is 2.0.
            const int32_t s = 400, boost = 50;
            add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &s, 1);
            add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
            // The request gets a copy made by DIZMetadata, and the original goes back through the
            // camera library's own free. The two kinds of memory must not be mixed up when a test
            // swaps a frame's metadata.
            request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
        }
    }
    // One pixel is enough because burst fills each RAW16 frame with a single value.
    static uint16_t first(void* buffer) {
        DizBufferPlanes v;
        camDizBufferLockPlanes(buffer, v, 51, -1);
        const uint16_t out = *static_cast<const uint16_t*>(v.planes[0].data);
        camDizBufferUnlock(buffer, 0);
        return out;
    }
    bool journalHas(const std::string& text) { return standintest::journalHas(kLib, text); }

    // The request keeps a pointer to this map. Members are destroyed in reverse order, so
    // declaring it first lets it outlive the request.
    android::DIZVendorTagMap tags;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    size_t nativeBefore = 0;
};

TEST_F(UpcTest, BurstBecomesTheEnhancedFrame) {
    burst(3);
    // Exposure values that differ between the frames are what the journal line below shows as hdr
    // 1; without the list do_hdr is 0.
    request->pParamsHolder->setValue("input_ev_list:", "[0, -12, 12]");
    ASSERT_EQ(android::upcPhotoRegister(request.get()), 0);
    EXPECT_TRUE(journalHas("UPCEnhanceInit(\"/odm/etc/camera/upc_photo_model.dlc\")"));
    // Kept for comparison only: the buffer behind it is released when the enhanced one takes its
    // slot.
    void* old = request->dizInputBuff[0].imageBuffer;
    LogCapture log;
    // From 5.999 s to 7.0015 s: 1002500 microseconds.
    scriptedclock::readings() = {{5, 999000000}, {7, 1500000}};
    EXPECT_EQ(android::upcPhotoProcess(request.get()), 0);
    // An empty script shows that both readings were used up, one before and one after the
    // enhancement.
    EXPECT_TRUE(scriptedclock::readings().empty());
    scriptedclock::readings().clear();
    EXPECT_EQ(linesAt(log.take(), "INFO", "UPCProcessTime photo process_time = 1002500"), 1u);
    EXPECT_NE(request->dizInputBuff[0].imageBuffer, old);
    EXPECT_EQ(first(request->dizInputBuff[0].imageBuffer), 130);  // (100 + 130 + 160) / 3
    // The count drops to 1 together with the emptied slots, so later steps see a request with a
    // single frame.
    EXPECT_EQ(request->frameNum, 1);
    EXPECT_EQ(request->dizInputBuff[1].imageBuffer, nullptr);
    EXPECT_EQ(request->dizInputBuff[2].imageBuffer, nullptr);
    EXPECT_EQ(gCallbacks, 1);
    EXPECT_EQ(request->pParamsHolder->getValue("ipe_output_buffer_format"), "17");
    EXPECT_EQ(request->pParamsHolder->getValue("ipe_crop"), "1");
    // No faces on a 64 x 48 frame: the centre rectangle; black level 64; do_hdr from the EV list.
    EXPECT_TRUE(journalHas("upc frames 3 black 64 face -468,-476,532,524 tuning 0.5 0.55 1 0 hdr 1 deflare 1 ep 1"));

    // A fresh request on the same registration: one register serves several process calls. Only
    // the 10-bit parameter differs, and it changes the output format handed on.
    burst(2);
    request->pParamsHolder->setValue("10bits_enable", "1");
    EXPECT_EQ(android::upcPhotoProcess(request.get()), 0);
    EXPECT_EQ(request->pParamsHolder->getValue("ipe_output_buffer_format"), "2141391882");
}

TEST_F(UpcTest, FailuresAndRefusals) {
    burst(3);
    LogCapture log;
    // Makes the next native allocation fail, which is the one register needs for its record.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::upcPhotoRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "out of memory!"), 1u);
    // The same request registers without trouble afterwards, so the failed attempt left nothing
    // behind that blocks a retry.
    ASSERT_EQ(android::upcPhotoRegister(request.get()), 0);
    root->writeControl(kLib, R"({"fail_process": 5})");
    void* old = request->dizInputBuff[0].imageBuffer;
    log.take();
    EXPECT_EQ(android::upcPhotoProcess(request.get()), 5);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "upc process fail 5"), 1u);
    // A failing library still ends the burst: slot 0 keeps its own frame, the count drops to 1 and
    // the host is told once. Compare the missing output buffer below, where process returns before
    // it touches the frames.
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, old);
    EXPECT_EQ(request->frameNum, 1);
    EXPECT_EQ(gCallbacks, 1);
    root->removeControl(kLib);

    burst(3);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(android::upcPhotoProcess(request.get()), -1);  // no output: the frames stay
    DIZMemTrace::clearFaults();
    EXPECT_EQ(request->frameNum, 3);
    EXPECT_NE(request->dizInputBuff[2].imageBuffer, nullptr);

    // A format the step does not take is refused with 22 before parameters are written, so
    // ipe_crop reads as empty text. A null request and a missing registration give the same 22.
    burst(2, DIZ_FMT_NV21);
    EXPECT_EQ(android::upcPhotoProcess(request.get()), 22);
    EXPECT_EQ(request->pParamsHolder->getValue("ipe_crop"), "");
    EXPECT_EQ(android::upcPhotoProcess(nullptr), 22);
    // The library has to be closed first, so that the next register must open the file that is
    // about to be removed.
    android::upcPhotoUnregister(nullptr);
    EXPECT_EQ(android::upcPhotoProcess(request.get()), 22);
    ASSERT_EQ(::remove(root->lib64("libupc_enhance.so").c_str()), 0);
    log.take();
    EXPECT_EQ(android::upcPhotoRegister(request.get()), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "upcPhotoLoadlib fail"), 1u);
    // A register that failed leaves the step unregistered, and process refuses as before.
    EXPECT_EQ(android::upcPhotoProcess(request.get()), 22);
}

// Unregistering destroys the engine only when its init succeeded (a second register re-inits
// without a destroy in between), then closes the library and gives the record back.
TEST_F(UpcTest, UnregisterDestroysOnlyAnInitialisedEngine) {
    const struct {
        const char* name;
        const char* control;  // nullptr: the library's own answers
        int registers;
        int status;
        size_t destroys;
    } cases[] = {
        {"ready", nullptr, 1, 0, 1},
        {"ready, registered again", nullptr, 2, 0, 1},
        {"init failed: loaded", R"({"fail_init": -3})", 1, -3, 0},
    };
    burst(1);
    // Taken after burst, so a difference later can come only from the registration and not from
    // the request.
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.control != nullptr) root->writeControl(kLib, c.control);
        // Journal counts are totals, so each case has to start with an empty journal.
        standin_journal_clear(kLib);
        for (int i = 0; i < c.registers; ++i) EXPECT_EQ(android::upcPhotoRegister(request.get()), c.status);
        root->removeControl(kLib);
        // Zero after two registers as well: the second one initialises again without destroying
        // the engine first.
        EXPECT_EQ(standintest::journalCount(kLib, "UPCEnhanceDestroy()"), 0u);
        android::upcPhotoUnregister(request.get());
        EXPECT_EQ(standintest::journalCount(kLib, "UPCEnhanceDestroy()"), c.destroys);
        // Holds for the failed init too: the library was loaded and its record allocated, so
        // unregistering has to give it back even with no engine to destroy.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
        // A second unregister finds nothing: the destroy count stays as it was, and process still
        // answers 22.
        android::upcPhotoUnregister(request.get());
        EXPECT_EQ(standintest::journalCount(kLib, "UPCEnhanceDestroy()"), c.destroys) << "nothing left to destroy";
        EXPECT_EQ(android::upcPhotoProcess(request.get()), 22);
    }
}

TEST_F(UpcTest, TuningValuesOutliveTheRegistration) {
    burst(1);
    // Four numbers are a complete setting and replace the built-in 0.5, 0.55, 1.0 and 0.0.
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.params.upc": [0.6, 0.6, 0.8, 0.2]}})");
    ASSERT_EQ(android::upcPhotoRegister(request.get()), 0);
    android::upcPhotoUnregister(request.get());
    DIZJsonParser::clearJsonValues();
    // Three numbers instead of four count as not configured. The message is logged and the four
    // values of the first registration stay in force, without a fall back to the built-in ones.
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.params.upc": [0.1, 0.1, 0.1]}})");
    LogCapture log;
    ASSERT_EQ(android::upcPhotoRegister(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "com.tavro.diz.params.upc not config"), 1u);
    const float* t = android::upc::tuning();
    EXPECT_EQ(std::vector<float>(t, t + 4), std::vector<float>({0.6f, 0.6f, 0.8f, 0.2f}));
    android::AlgoInfoData info;
    EXPECT_EQ(android::upcPhotoGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 2500);
    EXPECT_EQ(info.runTimeMemSize, 600);
    // A null record is accepted and also answers 0.
    EXPECT_EQ(android::upcPhotoGetInfo(nullptr), 0);
}

TEST_F(UpcTest, RunParametersFacesShadingAndGains) {
    burst(2);
    // Zeroed as a whole so that the unused faces and fields have a defined value; the tests fill
    // in only what they need.
    auto face = std::make_unique<PlatformFaceROIInfo>();
    std::memset(face.get(), 0, sizeof(PlatformFaceROIInfo));
    face->faceNum = 1;
    // The record holds left, top, width and height on the 32 x 24 detection size, a factor of 2
    // below the 64 x 48 frame. The edges become 10 x 2 = 20, 20 x 2 = 40, (10 + 30) x 2 = 80 and
    // (20 + 40) x 2 = 120, with no clipping to the frame.
    face->faces[0] = {10, 20, 30, 40, {}};
    face->fdDimensionW = 32;
    face->fdDimensionH = 24;
    android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ", face.get(),
                                      int(sizeof(PlatformFaceROIInfo)));
    // 17 columns, 15 rows and 4 interleaved channels, each value equal to its index, so a copied
    // value tells where it came from. The table keeps 13 rows (221 points) per channel, so the
    // last two rows are left out.
    std::vector<float> shading(17 * 15 * 4);
    for (size_t k = 0; k < shading.size(); ++k) shading[k] = float(k);
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    // Pattern 7 ends in Bayer code 22, the code that pattern 3 gives as well; without a configured
    // pattern it would be 21.
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx471": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 7}}})");
    android::UpcPhotoParam p{};
    LogCapture log;
    android::getUpcPhotoParam(request.get(), p);
    EXPECT_EQ(std::vector<int>(p.faceRect, p.faceRect + 4), std::vector<int>({20, 40, 80, 120}));
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "face (l f t b)(20 40 80 120)"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "no face, set faceRect center"), 0u);
    EXPECT_EQ(linesAt(lines, "INFO", "lsc channel length is not integral multiple of column!"), 0u);
    // Sensitivity 400 and boost 50 on both frames; the third frame's ISP gain stays 1.0.
    EXPECT_EQ(linesAt(lines, "INFO", "ev0 total_gain: 2.000000,isp_gain0: 0.500000,isp_gain1: 0.500000,isp_gain2: 1.000000"), 1u);
    // The burst has two frames, so index 2 must not be looked up at all, and neither error may
    // appear for it.
    EXPECT_EQ(linesAt(lines, "ERROR", "get i 2 ANDROID_SENSOR_SENSITIVITY null"), 0u);
    EXPECT_EQ(linesAt(lines, "ERROR", "get i 2 ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST fail"), 0u);
    EXPECT_EQ(linesAt(lines, "ERROR", "get com.tavro.SensorName is null"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "mid_v 0.500000, face_v 0.550000, nr_strength 1.000000, vignetting_strength 0.000000"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO",
                      "do_hdr 0, do_deflare 1, dp_ep 1, dump_intermediate 0 /sdcard/Android/data/com.tavro.camera/upcphoto/"),
              1u);
    EXPECT_FLOAT_EQ(p.isp_gain0, 0.5f);
    EXPECT_FLOAT_EQ(p.isp_gain2, 1.0f);
    EXPECT_FLOAT_EQ(p.total_gain, 2.0f);
    EXPECT_EQ(p.do_hdr, 0);
    EXPECT_EQ(android::upc::bayerCode(), 22);
    // The parameters point to the shared table and hold no copy, so the next getUpcPhotoParam call
    // changes what p.lscTable shows.
    EXPECT_EQ(p.lscTable, android::gLscTable);
    // The table is planar: channel c of point n sits at c x 221 + n and came from index 4n + c.
    // Point 220 is row 12, column 16 (12 x 17 + 16).
    EXPECT_EQ(android::gLscTable[220], float(4 * 220));          // R, last point of row 12
    EXPECT_EQ(android::gLscTable[221 + 1], float(4 * 1 + 1));      // Gr of point 1
    EXPECT_EQ(android::gLscTable[3 * 221 + 220], float(4 * 220 + 3));

    // More faces than the parameter text's list holds: ten, each scaled as the first.
    face->faceNum = 12;
    for (auto& f : face->faces) f = {10, 20, 30, 40, {}};
    ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ",
                                                face.get(), int(sizeof(PlatformFaceROIInfo))),
              0);
    android::getUpcPhotoParam(request.get(), p);
    const android::UPCRawInfo& text = android::upc::rawInfo();
    // The count is cut to the ten places of the list, so a reader of faceNum does not run past it;
    // index 9 is the last face kept.
    EXPECT_EQ(text.faceNum, 10);
    EXPECT_EQ(std::vector<int>(text.faces[9], text.faces[9] + 4), std::vector<int>({20, 40, 80, 120}));

    // No face record and no shading map; then a map of 20 points, not whole rows of 17.
    burst(2);
    // Empties the log, so the counts below belong to the next call alone.
    log.take();
    android::getUpcPhotoParam(request.get(), p);
    lines = log.take();
    // 500 pixels to each side of the centre (32, 24), again without clipping, so the left and top
    // edges are negative on this small frame.
    EXPECT_EQ(std::vector<int>(p.faceRect, p.faceRect + 4), std::vector<int>({32 - 500, 24 - 500, 32 + 500, 24 + 500}));
    EXPECT_EQ(linesAt(lines, "INFO", "no face, set faceRect center"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "get ANDROID_STATISTICS_LENS_SHADING_MAP failed"), 1u);
    // A frame without its boost keeps an ISP gain of 1.0, and says so.
    {
        camera_metadata_entry_t e;
        // Deleting takes the entry's index and not its tag, so the entry has to be found first.
        ASSERT_EQ(find_camera_metadata_entry(request->logicMeta[1], ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &e), 0);
        ASSERT_EQ(delete_camera_metadata_entry(request->logicMeta[1], e.index), 0);
        log.take();
        android::getUpcPhotoParam(request.get(), p);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "get i 1 ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST fail"), 1u);
        EXPECT_FLOAT_EQ(p.isp_gain1, 1.0f);
    }
    // 80 floats are 20 points, and 20 leaves a remainder of 3 when divided by 17. The map was
    // found, so only the length message is expected and not the message for a missing map.
    std::vector<float> odd(20 * 4, 1.0f);
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_STATISTICS_LENS_SHADING_MAP, odd.data(), odd.size());
    android::getUpcPhotoParam(request.get(), p);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "lsc channel length is not integral multiple of column!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "get ANDROID_STATISTICS_LENS_SHADING_MAP failed"), 0u);

    // A single row of 17 points is copied; the rows below stay zero.
    burst(2);
    std::vector<float> row(17 * 4);
    // Values start at 1 so that a copied point cannot be mistaken for an empty place.
    for (size_t i = 0; i < row.size(); ++i) row[i] = float(i + 1);
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_STATISTICS_LENS_SHADING_MAP, row.data(), row.size());
    android::getUpcPhotoParam(request.get(), p);
    EXPECT_EQ(android::gLscTable[0], 1.0f);
    EXPECT_EQ(android::gLscTable[16], float(4 * 16 + 1));             // R of point 16
    EXPECT_EQ(android::gLscTable[3 * 221 + 16], float(4 * 16 + 4));   // B of point 16
    // The first call of this test put 4 x 17 = 68 in this place, so the zero also shows that rows
    // of an earlier map do not linger.
    EXPECT_EQ(android::gLscTable[17], 0.0f);
}

// The per-sensor tuning of the frame's sensor (default "imx471"): each absent value is logged and
// replaced by its default, the black level's default following the shading switch.
TEST_F(UpcTest, PerSensorTuningAndItsDefaults) {
    android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
    android::DIZVendorTags::fillVendorTagMap(tags);
    // The three numbers are the expected results; each flag says whether the message about that
    // value missing is expected.
    struct Row {
        const char* what;
        const char* sensor;  // null: no sensor tag
        const char* json;
        int lsc, bayerCode, black;
        bool lscLine, bayerLine, blackLine;
    };
    // The rows show pattern 1 giving code 24, 2 giving 23, 3 giving 22 and none giving 21. The
    // black level defaults to 64 with the switch off and 256 with it on, while a configured level
    // wins either way.
    const Row rows[] = {
        {"nothing configured", nullptr, R"({"sensors": {}})", 0, 21, 64, true, true, true},
        {"only the switch", nullptr, R"({"sensors": {"imx471": {"NIGHT_AI_PURERAW_ENABLE_LSC": 1}}})", 1, 21, 256, false,
         true, true},
        {"all three", nullptr,
         R"({"sensors": {"imx471": {"NIGHT_AI_PURERAW_ENABLE_LSC": 1, "NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1,)"
         R"( "SENSOR_BLACK_LEVEL": 100}}})",
         1, 24, 100, false, false, false},
        {"pattern 2 of the named sensor", "s5kgm1",
         R"({"sensors": {"s5kgm1": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 2, "SENSOR_BLACK_LEVEL": 72},)"
         R"( "imx471": {"NIGHT_AI_PURERAW_ENABLE_LSC": 1}}})",
         0, 23, 72, true, false, false},
        {"pattern 3", nullptr, R"({"sensors": {"imx471": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 3}}})", 0, 22, 64, true,
         false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        burst(2);
        // The length includes the terminating null. In the row that names s5kgm1, imx471 has the
        // switch on, which must not carry over to the named sensor.
        if (row.sensor != nullptr)
            ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.SensorName",
                                                        const_cast<char*>(row.sensor),
                                                        int(std::strlen(row.sensor) + 1)),
                      0);
        // Cleared first, so that a value of the previous row cannot answer for one this row leaves
        // out.
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(row.json);
        // Neither 7 nor 0 is an expected result in the table, so a match below proves that the
        // call wrote the value.
        android::upc::lscSwitch() = 7;
        android::upc::bayerCode() = 0;
        const std::string name = row.sensor != nullptr ? row.sensor : "imx471";
        android::UpcPhotoParam p{};
        LogCapture log;
        android::getUpcPhotoParam(request.get(), p);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "get com.tavro.SensorName is null"), row.sensor == nullptr ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "sensor " + name + " : pureraw enable not config, use default set: disable"),
                  row.lscLine ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "WARN", "sensor " + name + " : bayer pattern not config !!!"), row.bayerLine ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "WARN", "sensor " + name + " : SENSOR_BLACK_LEVEL not config !!!"),
                  row.blackLine ? 1u : 0u);
        EXPECT_EQ(android::upc::lscSwitch(), row.lsc);
        EXPECT_EQ(android::upc::bayerCode(), row.bayerCode);
        // The one configured level goes to all four channels, both in the run parameters and in
        // the record behind the parameter text.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(p.blackLevel[k], row.black) << k;
            EXPECT_EQ(android::upc::rawInfo().blackLevel[k], row.black) << k;
        }
    }
}

// With the dump property at 1: the parameter text (a block per frame, the shading tables after
// the last), one raw file per input frame and one of the output, in the step's folder.
TEST_F(UpcTest, DumpsTheParameterTextAndTheRawFrames) {
    android::DIZVendorTags::registerTag("com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT);
    android::DIZVendorTags::registerTag("com.qti.chi.statsaec.AecLux", TYPE_FLOAT);
    android::DIZVendorTags::registerTag("com.tavro.pf.colortemperature", TYPE_INT32);
    android::DIZVendorTags::fillVendorTagMap(tags);
    burst(2);
    // Frame 0: gains 2.0 x 1.5, 10 ms, both lux values, a 17 x 13 shading map; frame 1: the burst's
    // gains (4.0, a boost of 50 raised to 1.0) and the ISP lux alone.
    std::vector<float> lsc(17 * 13 * 4);
    // The whole part is the channel and the fraction the point: R starts 0.000, 0.001 and B starts
    // 3.000, 3.001, which the text pieces below look for.
    for (size_t i = 0; i < lsc.size(); ++i) lsc[i] = float(i % 4) + float(i / 4) / 1000.0f;
    for (int i = 0; i < 2; ++i) {
        // 20000 data bytes hold the shading map of 884 floats (3536 bytes) with room for the other
        // entries.
        camera_metadata* m = allocate_camera_metadata(16, 20000);
        // Frame 0 has 2.0 x 1.5 = 3.0 total gain and ISO 200 x 1.5 = 300. Frame 1's boost counts
        // as 1.0 in the text, which gives 4.0 and ISO 400.
        const int32_t s = i == 0 ? 200 : 400, boost = i == 0 ? 150 : 50, cct = 5100;
        const int64_t ns = 10000000;
        // Frame 0 has both lux values and prints the AEC one, 250.5 rounded to 251. Frame 1 falls
        // back to the ISP value, whose fraction is cut: 123.9 becomes 123.
        const float lux = 123.9f, aec = 250.5f;
        const float wb[4] = {1.75f, 1.0f, 1.0f, 2.25f};
        add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &s, 1);
        add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
        add_camera_metadata_entry(m, ANDROID_SENSOR_EXPOSURE_TIME, &ns, 1);
        add_camera_metadata_entry(m, ANDROID_COLOR_CORRECTION_GAINS, wb, 4);
        add_camera_metadata_entry(m, ANDROID_STATISTICS_LENS_SHADING_MAP, lsc.data(), lsc.size());
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.rawhdr.isp.luxindex", &lux, 1);
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.pf.colortemperature", &cct, 1);
        if (i == 0) android::DIZMetadata::setMetadata(m, tags, "com.qti.chi.statsaec.AecLux", &aec, 1);
        // The request owns the metadata burst gave it, so it is released through the trace before
        // the slot is overwritten; otherwise the native count in TearDown would not balance.
        DIZMemTrace::Native::free(request->logicMeta[i], __FILE__, __LINE__);
        request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    request->pParamsHolder->setValue("input_ev_list:", "[0, -12]");
    const std::string dir = dizfs::devicePath(android::upc::kDumpFolder);
    // The step does not create the folder: the last part of this test removes it and gets no text
    // files.
    ASSERT_EQ(0, system(("mkdir -p " + dir).c_str()));
    // Properties take effect only while this switch is on. Both are global and are set back right
    // after the run, so that other tests do not dump.
    g_PropEnableFlag = true;
    property_set("vendor.upc.photo.dump", "1");
    ASSERT_EQ(android::upcPhotoRegister(request.get()), 0);
    EXPECT_EQ(android::upcPhotoProcess(request.get()), 0);
    property_set("vendor.upc.photo.dump", "");
    g_PropEnableFlag = false;

    const std::vector<std::string> names = testutil::dirFiles(dir);
    std::string text;
    std::vector<std::string> raws;
    // The length is compared first, because the unsigned subtraction would wrap for a name shorter
    // than the tail.
    auto endsWith = [](const std::string& n, const std::string& tail) {
        return n.size() >= tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (const std::string& n : names) {
        struct stat st {};
        stat((dir + n).c_str(), &st);
        if (endsWith(n, "_upc_args.txt")) {
            std::ifstream in(dir + n);
            std::stringstream ss;
            ss << in.rdbuf();
            text += ss.str();
        } else {
            // The part before "_upc_" varies from run to run, so only the rest of the name and the
            // file size are compared.
            raws.push_back(n.substr(n.find("_upc_")) + " " + std::to_string(st.st_size));
        }
    }
    // The order of a directory listing is not relied on.
    std::sort(raws.begin(), raws.end());
    // 2 x width x height bytes each.
    EXPECT_EQ(raws, (std::vector<std::string>{"_upc_in_w[64]_h[48]_[0].raw 6144", "_upc_in_w[64]_h[48]_[1].raw 6144",
                                              "_upc_out_w[64]_h[48].raw 6144"}));
    EXPECT_EQ(text.rfind("UPC_ENHANCE Algorithm\n\n[InputFrameIndex:0]\nredGain:1.750000\nblueGain:2.250000\n"
                         "totalGain:3.000000\nsensorGain:2.000000\nispGain:1.500000\nEV[0]:0\nISO:300\n"
                         "shutter:10.000000\nluxIndex:251\n",
                         0),
              0u)
        << text;
    for (const char* piece : {"\n[InputFrameIndex:1]\n", "totalGain:4.000000\nsensorGain:4.000000\nispGain:1.000000\n"
                                                          "EV[1]:-12\nISO:400\nshutter:10.000000\nluxIndex:123\n",
                              "colortemperature 5100\nface_cnt:0\nbEnableLSC:", "nLscChannelLength:221\nlsc_width:17\n"
                              "lsc_height:13\n\n =======LSC Table R=======\n0.000000, 0.001000, ",
                              " =======LSC Table B=======\n3.000000, 3.001000, "}) {
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    }
    // First and last occurrence coincide, so the block appears exactly once.
    EXPECT_EQ(text.find("bEnableLSC"), text.rfind("bEnableLSC")) << "the tables after the last frame only";
    EXPECT_LT(text.find("[InputFrameIndex:1]"), text.find("bEnableLSC"));

    // RAW10: no plane addresses, so no raw files, but the dump lines of the output still come.
    // Its frames carry gains alone, frame 1 no ISP boost.
    burst(2, DIZ_FMT_RAW10);
    {
        // Only the sensitivity is set, so frame 1 is the one frame without a boost and that
        // message comes once.
        camera_metadata* m = allocate_camera_metadata(4, 64);
        const int32_t s = 400;
        add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &s, 1);
        DIZMemTrace::Native::free(request->logicMeta[1], __FILE__, __LINE__);
        request->logicMeta[1] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    g_PropEnableFlag = true;
    // There was no new register since the property was cleared, so process itself has to read it
    // on each run.
    property_set("vendor.upc.photo.dump", "1");
    LogCapture log;
    EXPECT_EQ(android::upcPhotoProcess(request.get()), -3);  // the stand-in refuses an output without planes
    property_set("vendor.upc.photo.dump", "");
    g_PropEnableFlag = false;
    std::vector<std::string> lines;
    const std::vector<LogLine> logged = log.take();
    for (const LogLine& l : logged)
        for (const char* line : {"input dump begin", "input dump end", "output dump begin", "output dump end"})
            if (endsWith(l.text, line)) lines.push_back(line);
    // Lux values and exposure time are looked up per frame and reported twice for two frames; the
    // colour gains are reported once for the run.
    const struct {
        const char* line;
        size_t count;
    } missing[] = {{"get ANDROID_COLOR_CORRECTION_GAINS is null", 1},
                   {"get ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is null", 1},
                   {"get com.tavro.rawhdr.isp.luxindex is NULL", 2},
                   {"UPC_ENHANCE0 com.qti.chi.statsaec.AecLux is NULL", 2},
                   {"get ANDROID_SENSOR_EXPOSURE_TIME is null", 2}};
    for (const auto& k : missing) EXPECT_EQ(linesAt(logged, "ERROR", k.line), k.count) << k.line;
    // The output pair is present although process returned -3, so the output dump also runs after
    // a failed enhancement.
    EXPECT_EQ(lines, (std::vector<std::string>{"input dump begin", "input dump end", "output dump begin",
                                               "output dump end"}));
    size_t rawFiles = 0;
    // Still the three files of the first run: frames without plane addresses added none.
    for (const std::string& n : testutil::dirFiles(dir)) rawFiles += endsWith(n, ".raw") ? 1 : 0;
    EXPECT_EQ(rawFiles, 3u);

    // Without the folder each frame's text is named and skipped.
    ASSERT_EQ(0, system(("rm -rf " + dir).c_str()));
    burst(2);
    g_PropEnableFlag = true;
    property_set("vendor.upc.photo.dump", "1");
    // Text files that cannot be opened are logged, one message per frame, and do not change the
    // result of the enhancement.
    EXPECT_EQ(android::upcPhotoProcess(request.get()), 0);
    property_set("vendor.upc.photo.dump", "");
    g_PropEnableFlag = false;
    EXPECT_EQ(countMessages(log.take(), "ERROR",
                            [](const std::string& m) {
                                return framedBy(m, "saveParameters open file fail: /sdcard/Android/data/com.tavro.camera/upcphoto/",
                                                "_upc_args.txt");
                            }),
              2u);
}

}  // namespace

// The hand-over of frame 0 under the keep-input switch, a single frame and a request without the
// host's data callback.
TEST_F(UpcTest, HandOverByTheKeepSwitchFrameCountAndCallback) {
    struct Case {
        const char* what;
        int frames;
        bool keepInput;  // "vendor.upc.photo.debugev0" 1 with the property switch on
        bool callback;   // "jni_custom_data_callback_ptr" set
        bool replaced;   // slot 0 holds a new buffer
        int callbacks;
    };
    const Case cases[] = {
        {"keep switch: frame 0 stays, the others go", 3, true, true, false, 1},
        {"one frame: enhanced, nothing else released", 1, false, true, true, 1},
        {"no callback address", 3, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        burst(c.frames);
        // The text "0" replaces the address burst stored. The frames must be handed over just the
        // same, only without the host being told.
        if (!c.callback) request->pParamsHolder->setValue("jni_custom_data_callback_ptr", "0");
        // SetUp runs once per test and not per case, so the count is reset here.
        gCallbacks = 0;
        g_PropEnableFlag = c.keepInput;
        property_set("vendor.upc.photo.debugev0", c.keepInput ? "1" : "");
        ASSERT_EQ(android::upcPhotoRegister(request.get()), 0);
        void* old = request->dizInputBuff[0].imageBuffer;
        // Read after register and right before process, so the difference below is what process
        // alone released.
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        EXPECT_EQ(android::upcPhotoProcess(request.get()), 0);
        property_set("vendor.upc.photo.debugev0", "");
        g_PropEnableFlag = false;
        EXPECT_EQ(request->dizInputBuff[0].imageBuffer != old, c.replaced);
        // A kept frame 0 still holds 100. A replaced one holds the mean of the burst: 100 for a
        // single frame, (100 + 130 + 160) / 3 = 130 for three.
        EXPECT_EQ(first(request->dizInputBuff[0].imageBuffer), c.replaced ? (c.frames == 1 ? 100 : 130) : 100);
        EXPECT_EQ(request->frameNum, 1);
        for (int i = 1; i < c.frames; ++i) EXPECT_EQ(request->dizInputBuff[i].imageBuffer, nullptr) << i;
        // One buffer per frame before; one after (the output took frame 0's place or was released).
        EXPECT_EQ(before - DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, size_t(c.frames - 1));
        EXPECT_EQ(gCallbacks, c.callbacks);
        android::upcPhotoUnregister(request.get());
    }
}

// The library's record holds 20 frames: a longer burst hands the first 20 over and still ends with
// one frame.
TEST_F(UpcTest, ABurstLongerThanTheLibraryRecordHandsOverTwenty) {
    burst(21);
    ASSERT_EQ(android::upcPhotoRegister(request.get()), 0);
    LogCapture log;
    EXPECT_EQ(android::upcPhotoProcess(request.get()), 0);
    // The blank after 20 keeps a longer number that starts with 20 from matching.
    EXPECT_TRUE(journalHas("upc frames 20 "));
    bool logged = false;
    for (const LogLine& l : log.take()) logged |= l.text.find("21 input frames, the library takes 20") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(request->frameNum, 1);
    // Includes slot 20, whose frame the library never received: frames beyond its limit are
    // released all the same.
    for (int i = 1; i < 21; ++i) EXPECT_EQ(request->dizInputBuff[i].imageBuffer, nullptr) << i;
}

// The library's image record of a locked raw view: the header from the view and the run's
// orientation and Bayer code; plane 0 only for RAW16.
TEST(UpcImageRecord, DescribesTheLockedRawView) {
    // This test runs without the fixture, so it saves the two global values itself and restores
    // them at the end.
    const int32_t orientation = android::upc::orientation(), bayer = android::upc::bayerCode();
    android::upc::orientation() = 90;
    android::upc::bayerCode() = 19;
    // 96 bytes per row by 34 rows, 3264 bytes: the padded size of the plane and not the 40 x 30
    // picture.
    std::vector<uint8_t> bytes(96 * 34);
    for (const uint32_t format : {uint32_t(DIZ_FMT_RAW16), 37u}) {
        SCOPED_TRACE(format);
        DizBufferPlanes view;
        view.format = format;
        view.width = 40;
        view.height = 30;
        view.planeCount = 1;
        view.planes[0].rowStride = 96;
        view.planes[0].scanline = 34;
        view.planes[0].data = bytes.data();
        algov1::Image image;
        image.planes[1].width = 7;  // the record is cleared first
        android::describeRawImage(view, image);
        const bool raw16 = format == DIZ_FMT_RAW16;
        EXPECT_EQ(image.imageWidth, 40);
        EXPECT_EQ(image.imageHeight, 30);
        EXPECT_EQ(image.numPlane, 1);
        // Counts pixels without padding, 40 x 30 = 1200, while imageBufferSize below counts the
        // bytes of the padded plane, 96 x 34 = 3264, and stays 0 when no plane is filled in.
        EXPECT_EQ(image.imageSize, 1200);
        EXPECT_EQ(image.imageBufferSize, raw16 ? 96 * 34 : 0);
        EXPECT_EQ(image.bufferType, 1);
        EXPECT_EQ(image.orientation, 90);
        EXPECT_EQ(image.format, 19);
        EXPECT_EQ(image.planes[0].width, raw16 ? 40 : 0);
        EXPECT_EQ(image.planes[0].height, raw16 ? 30 : 0);
        EXPECT_EQ(image.planes[0].stride, raw16 ? 96 : 0);
        EXPECT_EQ(image.planes[0].scanline, raw16 ? 34 : 0);
        EXPECT_EQ(image.planes[0].plane_size, raw16 ? 96 * 34 : 0);
        EXPECT_EQ(image.planes[0].fd, 0);
        EXPECT_EQ(image.planes[0].data, raw16 ? bytes.data() : nullptr);
        EXPECT_EQ(image.planes[1].width, 0);
    }
    android::upc::orientation() = orientation;
    android::upc::bayerCode() = bayer;
}
