// Microscope filter: each filter name's index and colour image as the library gets them, the
// frame drawn in place over its stride, the instance of one run, register failures and the
// once-loaded library, refusals that leave the frame, the estimate.
#include <gtest/gtest.h>

#include "PersonFrameFixture.h"
#include "PointerText.h"
#include "algobase_test_util.h"
#include "microscope/VimoMicroscope.h"
#include "standin_microscope.h"

namespace {

using persontest::kH;
using persontest::kW;

constexpr const char* kMicLib = "libIxoFilter";

class MicroscopeTest : public persontest::PersonFrameTest {
protected:
    void SetUp() override {
        start(diztag::ALGO_MICROSCOPE, 0);
        android::microscope::resetEstimates();
    }
    void TearDown() override {
        android::microscopeUnregister(nullptr);
        EXPECT_EQ(android::microscopeApi, nullptr);
        EXPECT_EQ(standin_handle_count(kMicLib), 0);
        finish();
    }
};

TEST_F(MicroscopeTest, EachFilterNameReachesTheLibrary) {
    struct Case {
        const char* type;  // null: absent
        int index;
        const char* colour;
    };
    const Case cases[] = {
        {"ixo_filtert_kaleidoscope", 0, "/odm/etc/camera/micFilter/blue_pink_3.png"},
        {"ixo_filtert_hexagon", 1, "/odm/etc/camera/micFilter/blue_pink_3.png"},
        {"ixo_filtert_spiral", 2, "/odm/etc/camera/micFilter/blue_pink_3.png"},
        {"ixo_filtert_concentric_circles", 3, "/odm/etc/camera/micFilter/blue_pink_3.png"},
        {"ixo_filtert_polyspin", 4, "/odm/etc/camera/micFilter/blue_pink_3.png"},
        {"ixo_filtert_cell_gradientcolor", 5, "/odm/etc/camera/micFilter/yellow_green_1.png"},
        {"ixo_filtert_cell_greenorange", 6, "/odm/etc/camera/micFilter/green_orange_2.png"},
        {"ixo_filtert_cell_bluepink", 7, "/odm/etc/camera/micFilter/blue_pink_3.png"},
        {"IXO_FILTERT_SPIRAL", 0, "/odm/etc/camera/micFilter/blue_pink_3.png"},
        {"", 0, "/odm/etc/camera/micFilter/blue_pink_3.png"},
        {nullptr, 0, "/odm/etc/camera/micFilter/blue_pink_3.png"},
    };
    LogCapture log;
    ASSERT_EQ(android::microscopeRegister(nullptr), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "microscope loadlib out"), 1u);
    EXPECT_TRUE(standintest::journalHas(kMicLib, "default config size=120 version=1.0.0"));
    EXPECT_TRUE(standintest::journalHas(kMicLib, "_ixo_filter_get_api_impl(ptr, 72, 1, 0, 0)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type != nullptr ? c.type : "absent");
        fresh(DIZ_FMT_NV21);
        if (c.type != nullptr) request->pParamsHolder->setValue("filter_type", c.type);
        standin_journal_clear(kMicLib);
        persontest::Luma want = frame();
        standin_microscope::apply(want.bytes.data(), int(kW), int(kH), int(want.stride), c.index);
        EXPECT_EQ(android::microscopeProcess(request.get()), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", std::string("microscopeProcess filterType: ") + (c.type != nullptr ? c.type : "")),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "microscopeProcess image_width: 40, image_height: 30, image_stride: 48, image_altitude: 30"),
                  1u);
        EXPECT_EQ(frame().bytes, want.bytes);
        const std::string config = "index=" + std::to_string(c.index) +
                                   " word40=0 curve=/odm/etc/camera/micFilter/curve_0.png 512x512 colour=" + c.colour + " 1152x864 word112=1";
        EXPECT_TRUE(standintest::journalHas(kMicLib, "set " + config)) << testing::PrintToString(standintest::journal(kMicLib));
        EXPECT_TRUE(standintest::journalHas(kMicLib, "image 40x30 stride=48 scanline=30 size=2160 rotation=90 index=" +
                                                         std::to_string(c.index)));
        EXPECT_TRUE(standintest::journalHas(kMicLib, "mic_set_log_level(4)"));
        EXPECT_TRUE(standintest::journalHas(kMicLib, "mic_destroy(ptr)"));
        EXPECT_EQ(android::microscopeHandle, nullptr);
    }
    // Scan lines past the height are described as the altitude.
    fresh(DIZ_FMT_NV21, kW, kH, persontest::kStride, 36);
    EXPECT_EQ(android::microscopeProcess(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO",
                      "microscopeProcess image_width: 40, image_height: 30, image_stride: 48, image_altitude: 36"),
              1u);
    EXPECT_TRUE(standintest::journalHas(kMicLib, "image 40x30 stride=48 scanline=36 size=2592"));
    // A failing run is only logged.
    root->writeControl(kMicLib, R"({"fail_process": -4})");
    standintest::KeptLog kept;
    const persontest::Luma before = frame();
    EXPECT_EQ(android::microscopeProcess(request.get()), 0);
    EXPECT_TRUE(kept.has(", status: -4"));
    EXPECT_EQ(frame().bytes, before.bytes);
}

TEST_F(MicroscopeTest, RegisterOnceFailuresAndRefusals) {
    // Not registered, or no request: nothing runs and the frame stays.
    const persontest::Luma before = frame();
    EXPECT_EQ(android::microscopeProcess(request.get()), 0);
    EXPECT_EQ(android::microscopeProcess(nullptr), 0);
    EXPECT_EQ(frame().bytes, before.bytes);
    EXPECT_EQ(standintest::journal(kMicLib).size(), 0u);

    standintest::KeptLog log;
    ASSERT_EQ(android::microscopeRegister(nullptr), 0);
    android::IxoMicroscopeApi* api = android::microscopeApi;
    ASSERT_EQ(android::microscopeRegister(nullptr), 0);
    EXPECT_EQ(android::microscopeApi, api);
    EXPECT_TRUE(log.has("microscopeRegister out"));
    EXPECT_TRUE(log.has("mem: microScope ")) << "register's memory scope";
    // Loaded once, by the first register.
    EXPECT_EQ(log.at("INFO", "loadlibrary: dlPtr: 0x", false), 1u);
    int closes = algobase_test::productCloses();
    EXPECT_EQ(android::microscopeUnregister(nullptr), 0);
    EXPECT_EQ(log.at("INFO", "microscopeUnloadlib microscopeApi: " + pointerText(api)), 1u);
    EXPECT_EQ(algobase_test::productCloses() - closes, 1) << "unregister closes the library";
    EXPECT_EQ(android::microscopeConfig, nullptr);
    EXPECT_EQ(android::ixo_microscope_filter_lib, nullptr);

    struct Failure {
        const char* variant;  // null: missing
        const char* line;
        int closes;  // an opened library is closed again
    };
    const Failure failures[] = {
        {nullptr, "loadlibrary: /odm/lib64/libIxoFilter.so load failed reason = ", 0},
        {"ixofilter-noapi", "loadlibrary: dlsym get _ixo_filter_get_api_impl entry failed ", 1},
        {"ixofilter-noconfig", "loadlibrary: dlsym get _ixo_filter_init_default_config entry failed ", 1},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.line);
        reroot("libIxoFilter.so", c.variant);
        standintest::KeptLog failed;
        closes = algobase_test::productCloses();
        EXPECT_EQ(android::microscopeRegister(nullptr), -1);
        EXPECT_EQ(algobase_test::productCloses() - closes, c.closes);
        EXPECT_TRUE(failed.has(c.line));
        EXPECT_EQ(failed.at("INFO", "loadlibrary: dlPtr: " + pointerText(nullptr)), c.variant == nullptr ? 1u : 0u);
        EXPECT_TRUE(failed.has("microscopeRegister fail"));
        EXPECT_EQ(android::microscopeApi, nullptr);
        EXPECT_EQ(android::microscopeProcess(request.get()), 0);
        EXPECT_EQ(frame().bytes, before.bytes);
    }
    // The blocks a failed register kept are taken back by the next one's unregister.
    reroot("", "");
    ASSERT_EQ(android::microscopeRegister(nullptr), 0);
    EXPECT_EQ(android::microscopeUnregister(nullptr), 0);

    // Blocks that cannot be had: the table, the configuration, the library record. What a failed
    // register kept is given back by the next unregister.
    const char* const noMemory[] = {"microscopeApi malloc fail!", "microscopeConfig malloc fail!",
                                     "ixo_microscope_filter_lib malloc fail!"};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(noMemory[n - 1]);
        LogCapture log;
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::microscopeRegister(nullptr), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(log.take(), "ERROR", noMemory[n - 1]), 1u);
        EXPECT_EQ(android::microscopeApi, nullptr);
        ASSERT_EQ(android::microscopeRegister(nullptr), 0);
        EXPECT_EQ(android::microscopeUnregister(nullptr), 0);
    }
}

TEST_F(MicroscopeTest, EstimateHalvesTowardTheLastRun) {
    android::AlgoInfoData info;
    EXPECT_EQ(android::microscopeGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 2500);
    EXPECT_EQ(info.runTimeMemSize, 600);
    ASSERT_EQ(android::microscopeRegister(nullptr), 0);
    EXPECT_EQ(android::microscopeProcess(request.get()), 0);  // a run of a few ms
    EXPECT_EQ(android::microscopeGetInfoFunc(&info), 0);
    EXPECT_LE(info.processTimeEstimate, 1250 + 50);
    EXPECT_GE(info.processTimeEstimate, 1250);
    EXPECT_EQ(android::microscopeGetInfoFunc(nullptr), 0);
    // The measured time: whole seconds apart, then each microsecond part truncated to ms.
    struct Case {
        timeval start, end;
        int64_t ms;
    } cases[] = {{{100, 250999}, {102, 1000}, 1751},
                 {{7, 999999}, {8, 0}, 1},
                 {{0, 1999}, {0, 3001}, 2},
                 {{3, 400000}, {3, 400999}, 0}};
    for (const Case& c : cases) EXPECT_EQ(android::microscope::elapsedMs(c.start, c.end), c.ms) << c.ms;
}

}  // namespace
