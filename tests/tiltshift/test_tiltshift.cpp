// Tilt-shift: the preview's settings as the library receives them, the clear band kept sharp,
// refused frames left alone, library set-up failures and the fixed figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "LogMasks.h"
#include "PersonFrameFixture.h"
#include "standin_tiltshift.h"
#include "tiltshift/VimoTiltShift.h"

namespace {

using persontest::kH;
using persontest::kStride;
using persontest::kW;

// Used for the library's journal and its control file. The file staged in the device root has the
// same name with .so added.
constexpr const char* kLib = "libCaptureBokeh";

// Adds the tilt-shift set-up and a check for leaked records to the person-frame fixture. The tests
// call fresh() for a new request, set() for its preview keys, then register and process, and
// compare frame() before and after.
class TiltShiftTest : public persontest::PersonFrameTest {
protected:
    void SetUp() override {
        // Counted before start(), so whatever start() takes must also be given back by finish().
        blocksBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        start(diztag::ALGO_TILT_SHIFT, 0);
    }
    // Every record a capture or the register took is given back by the unregister.
    void TearDown() override {
        // Most tests have unregistered by now, so a call with no library loaded must do no harm.
        // The count is compared only after finish() has released the fixture's own records.
        android::tiltShiftUnregister(nullptr);
        EXPECT_EQ(android::gTiltShiftLib, nullptr);
        finish();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, blocksBefore) << DIZMemTrace::report();
    }
    size_t blocksBefore = 0;
    // Writes to the request made by the latest fresh(), so keys set for one case do not reach the
    // next.
    void set(const char* key, const char* value) { request->pParamsHolder->setValue(key, value); }
};

// Checks the conversion from text keys to the record on its own first, then the log line with the
// values before conversion, and last the record as the library receives it.
TEST_F(TiltShiftTest, SettingsRowsAsTheLibraryReadsThem) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> keys;
        // Fields in order: long side, short side, type, centre x and y, clear distance, a quarter
        // of the short side, angle, blur value.
        android::TiltShiftParamsStruct want;
    };
    // The preview sides are sorted, so [1080, 1920] and [1920, 1080] both give 1920, 1080 and 1080
    // / 4 = 270, while a single number leaves all three at zero. Any non-zero type, 2 or -1,
    // becomes 1. Fractions are cut towards zero, so -30.9 gives -30 and not -31. Values beyond the
    // int range stop at its ends, and nan gives 0.
    const Case cases[] = {
        {{}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{{"tilt_shift_preview_size", "[1080, 1920]"}}, {1920, 1080, 0, 0, 0, 0, 270, 0, 0}},
        {{{"tilt_shift_preview_size", "[1920, 1080]"}}, {1920, 1080, 0, 0, 0, 0, 270, 0, 0}},
        {{{"tilt_shift_preview_size", "1920"}}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{{"tilt_shift_center_position", "[540.7, 960.2]"},
          {"tilt_shift_clear_distance", "300.9"},
          {"tilt_shift_rotate_angle", "-30.9"}},
         {0, 0, 0, 540, 960, 300, 0, -30, 0}},
        {{{"tilt_shift_type", "2"}, {"blur_value", "7"}}, {0, 0, 1, 0, 0, 0, 0, 0, 7}},
        {{{"tilt_shift_type", "-1"}}, {0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {{{"tilt_shift_center_position", "[1e30, -1e30]"}, {"tilt_shift_clear_distance", "nan"}},
         {0, 0, 0, INT32_MAX, INT32_MIN, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.empty() ? "none" : c.keys[0].first + std::string("=") + c.keys[0].second);
        fresh(DIZ_FMT_NV21);
        for (const auto& kv : c.keys) set(kv.first, kv.second);
        android::TiltShiftParamsStruct got;
        // The filler shows a field that readSettings forgets to write: even without any key the
        // record must come out all zero. The comparison covers the whole record, so a new field
        // must be added to the expected rows too.
        std::memset(&got, 0x5a, sizeof(got));
        android::tiltshift::readSettings(request->pParamsHolder, &got);
        EXPECT_EQ(std::memcmp(&got, &c.want, sizeof(got)), 0)
            << got.previewLong << " " << got.previewShort << " " << got.type << " " << got.centerX << " "
            << got.centerY << " " << got.clearDistance << " " << got.shortQuarter << " " << got.rotateAngle << " "
            << got.blurValue;
    }
    // The values as read, before the record truncates them.
    fresh(DIZ_FMT_NV21);
    set("tilt_shift_center_position", "[40.5, 30.25]");
    set("tilt_shift_clear_distance", "10.75");
    set("tilt_shift_rotate_angle", "-2.5");
    set("tilt_shift_type", "2");
    set("blur_value", "7");
    {
        LogMasksOn masks;
        standintest::KeptLog log;
        android::TiltShiftParamsStruct got;
        android::tiltshift::readSettings(request->pParamsHolder, &got);
        // The log keeps type 2 and the fractions, while the record made from the same keys would
        // hold 1 and whole numbers.
        EXPECT_EQ(log.at("VERBOSE", "tiltShift preview param, blurValue:7, type:2, center:{40.500000, 30.250000}, "
                                    "clear distance:10.750000, angle:-2.500000"),
                  1u);
    }
    // Through the library: the same record reaches TiltShiftBokeh, with the luma plane's stride
    // (the chroma rows are wider here).
    fresh(DIZ_FMT_NV21, kW, kH, kStride, 0, kStride + 16);
    set("tilt_shift_preview_size", "[1080, 1920]");
    set("tilt_shift_center_position", "[540.7, 960.2]");
    set("tilt_shift_clear_distance", "300.9");
    set("tilt_shift_rotate_angle", "-30.9");
    set("tilt_shift_type", "2");
    set("blur_value", "3");
    ASSERT_EQ(android::tiltShiftRegister(nullptr), 0);
    EXPECT_EQ(android::tiltShiftProcess(request.get()), 0);
    // The chroma rows are 16 bytes wider than the luma rows, so a stride of 48 can only be the
    // luma plane's. The settings follow in the record's field order.
    EXPECT_TRUE(standintest::journalHas(
        kLib, "TiltShiftBokeh_params 40 x 30, stride 48, in place yes; settings 1920 1080 1 540 960 300 270 -30 3"));
}

// Runs the same settings on both YUV formats and compares the whole frame with a separately
// computed result. The preview is 80x60 and the frame 40x30, so centre row 30 becomes 15 and
// distance 10 becomes 5, leaving rows 10 to 20 sharp.
TEST_F(TiltShiftTest, ClearBandStaysSharp) {
    for (uint32_t format : {uint32_t(DIZ_FMT_NV21), uint32_t(DIZ_FMT_YCBCR_420_888)}) {
        SCOPED_TRACE(format);
        fresh(format);
        // Preview twice the frame: the band is the frame's rows 10..20 around row 15.
        set("tilt_shift_preview_size", "[60, 80]");
        set("tilt_shift_center_position", "[40, 30]");
        set("tilt_shift_clear_distance", "10");
        set("blur_value", "2");
        ASSERT_EQ(android::tiltShiftRegister(nullptr), 0);
        persontest::Luma want = frame();
        const std::vector<uint8_t> before = want.bytes, chroma = want.chroma;
        // The record these keys should produce: sides sorted to 80 and 60, no type, centre 40, 30,
        // distance 10, a quarter of 60 = 15, no angle, blur 2.
        StandinTiltShiftSettings s{80, 60, 0, 40, 30, 10, 15, 0, 2};
        // Applies the effect to a copy of the frame, so the result of the process call has
        // something independent of the request to be compared with.
        standin_tiltshift::apply(s, want.bytes.data(), int(kW), int(kH), int(want.stride));
        EXPECT_EQ(android::tiltShiftProcess(request.get()), 0);
        const persontest::Luma got = frame();
        EXPECT_EQ(got.bytes, want.bytes);
        // Only luma is blurred, and the chroma bytes must stay as they were.
        EXPECT_EQ(got.chroma, chroma);
        // Both edge rows belong to the band, so the loop includes 10 and 20.
        for (uint32_t y = 10; y <= 20; ++y)
            for (uint32_t x = 0; x < kW; ++x) ASSERT_EQ(got.bytes[y * kStride + x], before[y * kStride + x]) << x << "," << y;
        // Without this check a frame that was never blurred would pass the test of the sharp band.
        EXPECT_NE(got.bytes, before);
        android::tiltShiftUnregister(nullptr);
    }
    // A failing library call is only logged.
    fresh(DIZ_FMT_NV21);
    root->writeControl(kLib, R"({"fail_process": -9})");
    ASSERT_EQ(android::tiltShiftRegister(nullptr), 0);
    const persontest::Luma before = frame();
    standintest::KeptLog log;
    EXPECT_EQ(android::tiltShiftProcess(request.get()), 0);
    EXPECT_TRUE(log.has("tiltShiftProcess ret: -9"));
    EXPECT_EQ(frame().bytes, before.bytes);
    // The run is timed by the host's scope under its own name, with 20 and 0.
    EXPECT_TRUE(log.has("time: tiltShiftProcess ", " ms (20, 0)"));
}

// Covers the ways out other than success: refused frames, failed allocations and a library that
// does not load. Each refused process call must return -1 and leave the luma as it was, and each
// failed register must leave no library record.
TEST_F(TiltShiftTest, RefusedFramesAndLibraryFailures) {
    struct Refusal {
        const char* name;
        uint32_t format;
        bool registered;
        const char* line;
    };
    // RAW16 is refused although the library is loaded, and NV21 only because it is not, so each
    // line has a single cause.
    const Refusal refusals[] = {
        {"raw16", DIZ_FMT_RAW16, true, "format:32 not support"},
        {"unregistered", DIZ_FMT_NV21, false, "tilt shift lib not loaded"},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.name);
        fresh(c.format, kW, kH, c.format == DIZ_FMT_RAW16 ? 0 : kStride);
        if (c.registered) ASSERT_EQ(android::tiltShiftRegister(nullptr), 0);
        const persontest::Luma before = frame();
        standintest::KeptLog log;
        EXPECT_EQ(android::tiltShiftProcess(request.get()), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_EQ(frame().bytes, before.bytes);
        android::tiltShiftUnregister(nullptr);
    }
    EXPECT_EQ(android::tiltShiftProcess(nullptr), -1);

    // The settings record, then the library's record, not had.
    const struct {
        const char* name;
        int nth;  // failing allocation of the run
        const char* line;
        bool noSettings;
    } starved[] = {{"settings", 1, "TiltShiftParams malloc fail!", true},
                   {"library record", 2, "TiltShiftBokeh_params malloc failed!", false}};
    for (const auto& c : starved) {
        SCOPED_TRACE(c.name);
        fresh(DIZ_FMT_NV21);
        ASSERT_EQ(android::tiltShiftRegister(nullptr), 0);
        const persontest::Luma before = frame();
        standintest::KeptLog log;
        DIZMemTrace::failNthAllocation(c.nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::tiltShiftProcess(request.get()), -1);
        // The fault is lifted before the checks, so no later allocation can run into it.
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log.at("ERROR", c.line), 1u);
        // A missing settings record is reported twice, where it fails and again by the caller.
        // When the library's record is missing, the settings were already read, so this line must
        // not appear.
        EXPECT_EQ(log.at("ERROR", "getPreviewParams failed!"), c.noSettings ? 1u : 0u);
        EXPECT_EQ(frame().bytes, before.bytes);
        android::tiltShiftUnregister(nullptr);
    }
    {
        standintest::KeptLog log;
        // The record for the library is the register's first native allocation. Without it the
        // register fails and the global pointer stays null.
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::tiltShiftRegister(nullptr), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log.at("ERROR", "gTiltShiftLib malloc fail!"), 1u);
        EXPECT_EQ(android::gTiltShiftLib, nullptr);
    }

    struct Failure {
        const char* variant;  // null: the library is missing
        const char* line;
    };
    // The first entry fails at opening, the other two at looking up one function each, so the
    // order of the register's steps shows in the messages.
    const Failure failures[] = {
        {nullptr, "dlopen failed, "},
        {"capturebokeh-noversion", "load GetCaptureBokehVersion failed, "},
        {"capturebokeh-nobokeh", "load TiltShiftBokeh failed, "},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.variant != nullptr ? c.variant : "missing");
        reroot("libCaptureBokeh.so", c.variant);
        standintest::KeptLog log;
        standin_journal_clear(kLib);
        EXPECT_EQ(android::tiltShiftRegister(nullptr), -1);
        EXPECT_TRUE(log.has(c.line));
        // A library that opened but lacks a function must be closed again, while one that never
        // opened has nothing to close.
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), c.variant != nullptr ? 1u : 0u);
        EXPECT_TRUE(log.has("tiltSiftLoadLib fail!"));
        EXPECT_EQ(android::gTiltShiftLib, nullptr);
    }
    reroot("", "");
    standintest::KeptLog log;
    ASSERT_EQ(android::tiltShiftRegister(nullptr), 0);
    EXPECT_TRUE(log.has("GetVersion Version=StandinCaptureBokeh 3.0.1"));
    EXPECT_TRUE(standintest::journalHas(kLib, "GetCaptureBokehVersion("));
    // A second register keeps the record already there instead of loading again. Registers are not
    // counted: after two of them, one unregister closes the library, as the count below shows.
    android::TiltShiftLib* first = android::gTiltShiftLib;
    ASSERT_EQ(android::tiltShiftRegister(nullptr), 0);
    EXPECT_EQ(android::gTiltShiftLib, first);
    standin_journal_clear(kLib);
    android::tiltShiftUnregister(nullptr);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u) << "unregister closes the library";
    // With info lines off the version entry is not asked.
    uint64_t& infoMask = g_dizInterfaceLogInfo.mask[(diztag::ALGO_TILT_SHIFT.id & kDizLogGroupB) ? 1 : 0][DIZ_LOG_INFO];
    const uint64_t kept = infoMask;
    infoMask &= ~diztag::ALGO_TILT_SHIFT.id;
    standin_journal_clear(kLib);
    ASSERT_EQ(android::tiltShiftRegister(nullptr), 0);
    // Put back right after the register, so the checks that follow and later tests log as usual.
    infoMask = kept;
    EXPECT_FALSE(standintest::journalHas(kLib, "GetCaptureBokehVersion("));  // a call, not the loader's look-up

    // Only the time and memory figures are filled in. The width passed in must survive, and a null
    // record is accepted with 0.
    android::AlgoInfoData info;
    info.width = 4000;
    EXPECT_EQ(android::tiltShiftGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 250);
    EXPECT_EQ(info.runTimeMemSize, 100);
    EXPECT_EQ(info.width, 4000);
    EXPECT_EQ(android::tiltShiftGetInfo(nullptr), 0);
}

}  // namespace
