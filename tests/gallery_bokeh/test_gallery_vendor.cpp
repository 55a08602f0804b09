// Gallery edit on the vendor library: the focused blur into the caller's output with the subject
// kept, the half-size rule, reuse without re-initialisation, the mask pass, the library rows,
// refusals, addresses this path did not make, the debug dumps and the timing scopes.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "GalleryFixture.h"
#include "PointerText.h"
#include "bokeh/ipu/VimvAridoGalleryKeys.h"
#include "bokeh/ipu/bokeh/VimvAridoIPU.h"

namespace {

using gallerytest::GalleryTest;
using gallerytest::linesMatching;
using gallerytest::kDualLib;
using gallerytest::kH;
using gallerytest::kVendorLib;
using gallerytest::kW;

// A host buffer's first plane pitches, its three plane addresses and its total size.
struct Planes {
    uint32_t stride = 0, scanline = 0;
    const void* plane[3] = {};
    size_t size = 0;
};
Planes planesOf(void* buffer) {
    Planes p;
    DizBufferPlanes v;
    EXPECT_EQ(camDizBufferLockPlanes(buffer, v, 51, -1), 0);
    p.stride = v.planes[0].rowStride;
    p.scanline = v.planes[0].scanline;
    for (int i = 0; i < 3; ++i) p.plane[i] = v.planes[i].data;
    p.size = v.size;
    camDizBufferUnlock(buffer, 0);
    return p;
}

// An address as the logger prints it.
std::string pointer(const void* p) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}

std::string sizeText(const Planes& p) { return std::to_string(p.stride) + "x" + std::to_string(p.scanline); }

// The dump folder's files named "gallery_...", by name with the time stamp written as "T".
struct Dumped {
    long size;
    unsigned mode;
    std::string bytes;
};
std::map<std::string, Dumped> dumped() {
    std::map<std::string, Dumped> out;
    const std::string dir = dizfs::devicePath(android::DIZDump::getDumpPath());
    const std::regex stamp("_\\d{8}_\\d{6}_\\d{3}");
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.rfind("gallery_", 0) != 0) continue;
            struct stat st {};
            EXPECT_EQ(stat((dir + "/" + name).c_str(), &st), 0);
            std::ostringstream bytes;
            bytes << std::ifstream(dir + "/" + name).rdbuf();
            out[std::regex_replace(name, stamp, "_T")] = {long(st.st_size), unsigned(st.st_mode & 0777), bytes.str()};
        }
        closedir(d);
    }
    return out;
}

class GalleryVendorTest : public GalleryTest {
protected:
    void SetUp() override {
        GalleryTest::SetUp();
        root->writeControl(kVendorLib, "{\"journal_records\": 1}");
        set("need_algo_reinit", "1");
        set("scaleSize", "0.5");
        // Focus on the near left half.
        set("refocus_rect_left", 2);
        set("refocus_rect_top", 2);
        set("refocus_rect_width", 10);
        set("refocus_rect_height", 20);
        set("blur_strength", 60);
    }
};

TEST_F(GalleryVendorTest, EditBlursTheBackgroundIntoTheOutputAndKeepsTheSubject) {
    set("bigface_enable", 1);
    set("multi_semseg_enable", 1);
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    EXPECT_NE(holder->getValue("vbokeh_struct"), "0");
    set("spotlight_image_width", 4);
    set("spotlight_image_height", 2);
    set("spotlight_image_length", 8);
    std::vector<uint8_t> spot(8, 9);
    set(gallerytest::spotlightKey(), address(spot.data()));
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    const std::vector<uint8_t> in = luma(input), out = luma(output);
    bool backgroundBlurred = false;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = size_t(y) * kW + x;
            if (x < kW / 2 - 2) EXPECT_EQ(out[i], in[i]) << x << "," << y;
            if (x >= kW / 2 + 2 && out[i] != in[i]) backgroundBlurred = true;
        }
    EXPECT_TRUE(backgroundBlurred);
    EXPECT_EQ(luma(input), in);  // the photo stays
    const std::vector<std::string> order = {"bokehInitializeEx(ptr, 1, 2)",
                                            "bokehSetLogLevel(ptr, 2)",
                                            "bokehSetExtraEffects(ptr, 1, 1)",
                                            "bokehSetExtraEffects(ptr, 2, 0)",
                                            "bokehSetExtraEffects(ptr, 3, 1)",
                                            "bokehSetHalfsize(ptr, 1)",
                                            "bokehSetCameraExtension(ptr, ptr)",
                                            "bokehSetGallerySpotLightData(ptr, 4, 2, 8, ptr)",
                                            "bokehdvAridoEffect(ptr, ptr, ptr, ptr, ptr)"};
    std::vector<std::string> seen;
    for (const std::string& l : standintest::journal(kVendorLib))
        if (l.rfind("bokeh", 0) == 0 && l.rfind("bokehdeInitialize", 0) != 0) seen.push_back(l);
    // Register initialises once, the re-initialisation of process again.
    ASSERT_GE(seen.size(), order.size());
    EXPECT_EQ(std::vector<std::string>(seen.end() - long(order.size()), seen.end()), order);
    EXPECT_TRUE(standintest::journalHas(kVendorLib, "refocus rect 2,2 10x20 valid 0 scene 0 mode 0 blur 60"));
    // The input record: Y from the first plane, U from the third, V from the second.
    const android::ipubokeh::Vbokeh* bokeh = android::ipubokeh::publishedContext(*holder);
    ASSERT_NE(bokeh, nullptr);
    DizBufferPlanes planes;
    ASSERT_EQ(camDizBufferLockPlanes(input, planes, 51, -1), 0);
    EXPECT_EQ(bokeh->input.Y, planes.planes[0].data);
    EXPECT_EQ(bokeh->input.U, planes.planes[2].data);
    EXPECT_EQ(bokeh->input.V, planes.planes[1].data);
    camDizBufferUnlock(input, 0);

    // A second call without re-initialisation keeps the images and focus and takes the new strength.
    set("need_algo_reinit", "0");
    set("blur_strength", 90);
    set("refocus_rect_left", 30);
    standin_journal_clear(kVendorLib);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    EXPECT_TRUE(standintest::journalHas(kVendorLib, "refocus rect 2,2 10x20 valid 0 scene 0 mode 0 blur 90"));
    EXPECT_TRUE(calls(kVendorLib, "bokehSetHalfsize").empty());
    EXPECT_TRUE(calls(kVendorLib, "bokehInitializeEx").empty());
}

// Register and a re-initialising edit log the master type, the half size and the spot light.
TEST_F(GalleryVendorTest, RegisterAndEditLogTheirValues) {
    set("spotlight_image_width", 4);
    set("spotlight_image_height", 2);
    set("spotlight_image_length", 8);
    std::vector<uint8_t> spot(8, 9);
    set(gallerytest::spotlightKey(), address(spot.data()));
    LogCapture log;
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "initMasterType: 1"), 1u);
    set("master_type", 3);
    set("camera_roll", 90);
    set("f_aperture", "1.8");
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "initMasterType: 3"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "cameraRoll: 90, fNumber: 1.800000"), 1u);
    // No effect keys: every extra effect off, at register and at the re-initialisation.
    const std::vector<std::string> off = {"bokehSetExtraEffects(ptr, 1, 0)", "bokehSetExtraEffects(ptr, 2, 0)",
                                          "bokehSetExtraEffects(ptr, 3, 0)"};
    std::vector<std::string> twice = off;
    twice.insert(twice.end(), off.begin(), off.end());
    EXPECT_EQ(calls(kVendorLib, "bokehSetExtraEffects"), twice);
    EXPECT_EQ(linesMatching(lines, "algoHandle: 0x[0-9a-f]+, bokehSetHalfsize:1"), 1u);
    EXPECT_EQ(linesMatching(lines, "\\[spotlight\\] phandle:0x[0-9a-f]+, width:4, height:2, buffer:0x[0-9a-f]+, "
                                   "bufferLen:8"),
              1u);
}

// A library step answering -1 is logged with its line at its level; only a refused half size or
// effect fails the edit.
TEST_F(GalleryVendorTest, LibraryRefusalsAreLogged) {
    struct Case {
        const char* symbol;
        const char* level;
        const char* line;
        std::optional<int> process;  // none: up to the library, which is left without a handle
    };
    const Case cases[] = {
        {"bokehInitializeEx", "ERROR", "bokeh init failed!", std::nullopt},
        {"bokehSetLogLevel", "ERROR", "bokeh set log level failed!", 0},
        {"bokehSetCameraExtension", "WARN", "bokehSetCameraExtension failed!", 0},
        {"bokehSetGallerySpotLightData", "WARN", "bokeh set spot light failed!", 0},
        {"bokehSetHalfsize", "ERROR", "do bokeh halfSize failed!", -1},
        {"bokehdvAridoEffect", "ERROR", "do bokeh effects failed!", -1},
        {"bokehdeInitialize", "ERROR", "bokeh deinit failed!", 0},
    };
    std::vector<uint8_t> spot(8, 9);
    set("spotlight_image_length", 8);
    set(gallerytest::spotlightKey(), address(spot.data()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        root->writeControl(kVendorLib, std::string("{\"status\": {\"") + c.symbol + "\": -1}}");
        LogCapture log;
        ASSERT_EQ(android::ipuBokehRegister(holder), 0);
        const int rc = android::ipuBokehProcess(holder);
        if (c.process) EXPECT_EQ(rc, *c.process);
        android::ipuBokehUnregister(holder);
        EXPECT_GE(linesAt(log.take(), c.level, c.line), 1u);
    }
    root->writeControl(kVendorLib, "{}");
    standin_handles_release(kVendorLib);  // the instances whose release was refused
    // The output buffer that cannot be locked (the input's lock comes first).
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    LogCapture log;
    DizHostBuffers::failNthLock(2);
    EXPECT_EQ(android::ipuBokehProcess(holder), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "bokeh init output hardware image failed!"), 1u);
}

TEST_F(GalleryVendorTest, FocusRuleFillsMissingSizeAndOrigin) {
    struct Case {
        std::vector<std::pair<const char*, int>> keys;
        int32_t left, top, width, height;
    };
    const Case cases[] = {
        {{{"refocus_x", 500}, {"refocus_y", 300}}, 400, 200, 200, 200},
        {{{"refocus_rect_left", 7}, {"refocus_x", 500}, {"refocus_rect_width", 30}}, 7, -100, 30, 200},
        {{{"refocus_x", 5}, {"refocus_y", 6}, {"refocus_rect_width", 11}, {"refocus_rect_height", 9}}, 0, 2, 11, 9},
    };
    for (const Case& c : cases) {
        auto h = std::make_shared<android::DIZParamsHolder>();
        for (const auto& kv : c.keys) h->setValue(kv.first, std::to_string(kv.second));
        const android::gallery::RefocusValues v = android::gallery::readRefocus(*h);
        EXPECT_EQ((std::vector<int32_t>(v.focusRect, v.focusRect + 4)),
                  (std::vector<int32_t>{c.left, c.top, c.width, c.height}));
    }
}

TEST_F(GalleryVendorTest, ScaleSizeChoosesHalfSizeAndRefusesWhatIsMissingOrOutOfRange) {
    struct Case {
        const char* scale;
        int result;
        const char* halfCall;  // null: no call
        const char* log;
    };
    const Case cases[] = {
        {"0.5", 0, "bokehSetHalfsize(ptr, 1)", nullptr},
        {"1.0", 0, "bokehSetHalfsize(ptr, 0)", nullptr},
        {"1.5", -1, "bokehSetHalfsize(ptr, 1)", "scaleSize is out of range, please check!"},
        {"0", -1, nullptr, "get scaleSize failed, please check!"},
    };
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        set("scaleSize", c.scale);
        standin_journal_clear(kVendorLib);
        standintest::KeptLog log;
        EXPECT_EQ(android::ipuBokehProcess(holder), c.result);
        const std::vector<std::string> half = calls(kVendorLib, "bokehSetHalfsize");
        if (c.halfCall == nullptr) {
            EXPECT_TRUE(half.empty());
        } else {
            EXPECT_EQ(half, std::vector<std::string>{c.halfCall});
        }
        if (c.log != nullptr) EXPECT_TRUE(log.has(c.log));
    }
}

TEST_F(GalleryVendorTest, MaskPassRunsAtHalfSizeWithAHalvedFocusAndPublishesTheBitmap) {
    // A bitmap whose stride exceeds its width is read row by row.
    const long bitmap = maskBitmap(kW, kH, kW + 8);
    LogCapture log;
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "origin [stride: 48, width: 40, height: 30, format: 1]"), 1u);
    // The mask input: an NV21 record of format 1 and stride = width, chroma of 128 after the
    // luma, V one byte after U.
    const android::image_data_t& mask = android::ipubokeh::publishedContext(*holder)->maskInput;
    EXPECT_EQ(std::vector<int>({mask.imageFormat, mask.width, mask.height, mask.stride, mask.scanline}),
              std::vector<int>({1, kW, kH, kW, kH}));
    ASSERT_NE(mask.Y, nullptr);
    EXPECT_EQ(mask.U, mask.Y + kW * kH);
    EXPECT_EQ(mask.V, mask.U + 1);
    EXPECT_EQ(std::vector<uint8_t>(mask.Y + kW * kH, mask.Y + kW * kH * 3 / 2), std::vector<uint8_t>(kW * kH / 2, 128));
    set("need_linear_mask_process", "1");
    set("scaleSize", "1.0");
    root->writeControl(kVendorLib, "{\"journal_records\": 1, \"journal_images\": 1}");
    standin_journal_clear(kVendorLib);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    // The main effect keeps its focus; the mask's copy is halved and follows the half-size call.
    EXPECT_TRUE(standintest::journalHas(kVendorLib, "refocus rect 2,2 10x20"));
    EXPECT_TRUE(standintest::journalHas(kVendorLib, "refocus rect 1,1 5x10"));
    EXPECT_EQ(linesAt(log.take(), "INFO", "focus_rect[1, 1, 5, 10]"), 1u);
    const std::vector<std::string> half = calls(kVendorLib, "bokehSetHalfsize");
    EXPECT_EQ(half, (std::vector<std::string>{"bokehSetHalfsize(ptr, 0)", "bokehSetHalfsize(ptr, 1)"}));
    // The pass runs the prepare step again; its output record is the mask input's, the photo's
    // (padded) records stay with the main effect.
    EXPECT_EQ(calls(kVendorLib, "bokehSetCameraExtension").size(), 2u);
    EXPECT_EQ(calls(kVendorLib, "image bokehdvAridoEffect"),
              (std::vector<std::string>{"image bokehdvAridoEffect main width 40 height 30 stride 48 scanline 32",
                                        "image bokehdvAridoEffect out width 40 height 30 stride 48 scanline 32",
                                        "image bokehdvAridoEffect main width 40 height 30 stride 40 scanline 30",
                                        "image bokehdvAridoEffect out width 40 height 30 stride 40 scanline 30"}));
    EXPECT_TRUE(standintest::journalHas(kVendorLib, "depth 40x30 len 1200, out format 1 40x30, V-U 1,1, angle0 0"));
    const std::string result = holder->getValue(gallerytest::maskResultKey());
    ASSERT_FALSE(result.empty());
    const long id = std::stol(result);
    EXPECT_NE(id, bitmap);
    const std::vector<uint8_t> rgba = DizAppBitmaps::bytes(id);
    ASSERT_EQ(rgba.size(), size_t(kW) * kH * 4);
    // The mask's near (left) half is in focus: its gray values come back unchanged.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW / 2 - 2; ++x) {
            const size_t p = (size_t(y) * kW + x) * 4;
            EXPECT_EQ(rgba[p], uint8_t(x + y));
            EXPECT_EQ(rgba[p + 3], 255);
        }
    // A half size refused inside the pass (the edit itself, not re-initialised, sets none) fails
    // the pass alone: no mask effect and no bitmap.
    set("need_algo_reinit", "0");
    holder->removeValue(gallerytest::maskResultKey());
    root->writeControl(kVendorLib, R"({"status": {"bokehSetHalfsize": -1}})");
    standin_journal_clear(kVendorLib);
    EXPECT_EQ(android::ipuBokehProcess(holder), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "do bokeh halfSize failed!"), 1u);
    EXPECT_EQ(calls(kVendorLib, "bokehdvAridoEffect").size(), 1u);
    EXPECT_TRUE(holder->getValue(gallerytest::maskResultKey()).empty());
}

// Without a mask, or with one the host cannot read (register fails, the edit stays registered),
// the mask pass fails alone and the edit succeeds.
TEST_F(GalleryVendorTest, MaskPassWithoutAMaskFailsAloneAndTheEditSucceeds) {
    for (const char* bitmap : {"0", "424242"}) {
        SCOPED_TRACE(bitmap);
        set(gallerytest::linearMaskKey(), bitmap);
        standintest::KeptLog log;
        const bool unreadable = bitmap != std::string("0");
        EXPECT_EQ(android::ipuBokehRegister(holder), unreadable ? -1 : 0);
        EXPECT_EQ(log.at("ERROR", "get origin bitmap info failed!"), unreadable ? 1u : 0u);
        EXPECT_NE(holder->getValue("vbokeh_struct"), "0");
        const std::string noMask = "linear_mask_image_data is " + pointerText(nullptr) + "!";
        const size_t before = log.at("ERROR", noMask);
        EXPECT_EQ(android::ipuBokehProcess(holder), 0);
        EXPECT_EQ(log.at("ERROR", noMask), before) << "the pass runs only when asked";
        set("need_linear_mask_process", "1");
        EXPECT_EQ(android::ipuBokehProcess(holder), 0);
        EXPECT_EQ(log.at("ERROR", noMask), before + 1);
        holder->removeValue("need_linear_mask_process");
        EXPECT_TRUE(holder->getValue(gallerytest::maskResultKey()).empty());
        EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    }
}

TEST_F(GalleryVendorTest, LibraryRowFollowsTheSelectionProperty) {
    struct Case {
        const char* select;
        int registerResult;
        const char* log;
    };
    // Row 3's library lies under "/odm/lib/".
    StandinRoot::mkdirs(root->root() + "/odm/lib");
    ASSERT_EQ(0, symlink(root->lib64("libarcsoft_dualcam_bokeh_api.so").c_str(),
                         (root->root() + "/odm/lib/libarcsoft_dualcam_bokeh_api.so").c_str()));
    const Case cases[] = {
        {"3", 0, nullptr},
        {"0", 0, nullptr},  // a library that is not there: every call is skipped
        {"6", -1, "lib id mismatch,id:6, bokehLibSelect:0"},
        {"9", -1, "lib id mismatch,id:9, bokehLibSelect:-1"},
    };
    g_PropEnableFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        property_set("persist.camera.bokeh.selectc", c.select);
        standintest::KeptLog log;
        EXPECT_EQ(android::ipuBokehRegister(holder), c.registerResult);
        const std::vector<uint8_t> before = luma(output);
        const int processResult = android::ipuBokehProcess(holder);
        if (c.log == nullptr) {
            EXPECT_EQ(processResult, 0);
            if (c.select == std::string("3")) {
                EXPECT_TRUE(
                    android::DIZLibUtils::getInstance()->isLibHandleExist("/odm/lib/libarcsoft_dualcam_bokeh_api.so"));
            } else {
                EXPECT_FALSE(android::DIZLibUtils::getInstance()->isLibHandleExist("/odm/lib/libSTDualCamCaptureBokeh.so"));
                EXPECT_EQ(luma(output), before);
            }
        } else {
            EXPECT_TRUE(log.has(c.log));
            EXPECT_TRUE(log.has("bokeh lib info error in pBokehLibs"));
            EXPECT_EQ(processResult, -1);
            EXPECT_TRUE(log.has("pBokeh is nullptr"));
        }
        EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    }
}

TEST_F(GalleryVendorTest, MissingBuffersAndForeignContextsAreRefused) {
    struct Case {
        const char* key;
        const char* log;
    };
    const Case cases[] = {
        {"input_image_data", "get input image data failed, please check!"},
        {"output_image_addr", "get outputImgAddr failed, please check!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(android::ipuBokehRegister(holder), 0);
        const std::string kept = holder->getValue(c.key);
        holder->removeValue(c.key);
        standin_journal_clear(kVendorLib);
        standintest::KeptLog log;
        EXPECT_EQ(android::ipuBokehProcess(holder), -1);
        EXPECT_TRUE(log.has(c.log));
        EXPECT_TRUE(calls(kVendorLib, "bokehdvAridoEffect").empty());
        set(c.key, kept);
    }
    // A context that cannot be allocated fails the register and names none.
    EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::ipuBokehRegister(holder), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(holder->getValue("vbokeh_struct"), "0");
    // A second register on one holder releases the first edit (teardown checks nothing leaks).
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    // An address this path did not make is never used; unregister twice is harmless.
    const std::string mine = holder->getValue("vbokeh_struct");
    set("vbokeh_struct", "4096");
    standintest::KeptLog log;
    EXPECT_EQ(android::ipuBokehProcess(holder), -1);
    EXPECT_TRUE(log.has("is not a context of this path"));
    EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    set("vbokeh_struct", mine);
    EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    EXPECT_EQ(holder->getValue("vbokeh_struct"), "0");
    EXPECT_TRUE(calls(kDualLib, "").empty());  // version 0 never reaches the dual-portrait library
}

// The entries, the prepare step and the mask pass each close one host timing scope under their
// own name, with 20 and 0.
TEST_F(GalleryVendorTest, EachStepClosesOneTimingScopeUnderItsName) {
    LogCapture log;
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    ASSERT_EQ(android::ipuBokehUnregister(holder), 0);
    const std::regex scope("time: (doIpu\\w+) -?\\d+ ms (\\(.*\\))");
    std::vector<std::string> scopes;
    for (const LogLine& l : log.withTag("DIZ_HOST")) {
        std::smatch m;
        if (std::regex_match(l.text, m, scope)) scopes.push_back(m[1].str() + " " + m[2].str());
    }
    EXPECT_EQ(scopes, (std::vector<std::string>{"doIpuBokehRegister (20, 0)", "doIpuBokehPrepareProcess (20, 0)",
                                                 "doIpuMaskProcess (20, 0)", "doIpuBokehProcess (20, 0)",
                                                 "doIpuBokehUnregister (20, 0)"}));
}

// With dump_type 1 the parameter dump logs its four texts (line breaks as blanks) and writes them
// together into a file named after the output's pitches; keys left out give their defaults.
TEST_F(GalleryVendorTest, ParameterDumpLogsAndWritesTheRecords) {
    const std::string folder = android::DIZDump::getDumpPath();
    StandinRoot::mkdirs(dizfs::devicePath(folder));
    set("dump_type", 1);
    set("dump_path", folder + "gallery_");
    set("spotlight_image_width", 4);
    set("spotlight_image_height", 2);
    set("spotlight_image_length", 8);
    std::vector<uint8_t> spot(8, 9);
    set(gallerytest::spotlightKey(), address(spot.data()));
    const char* keys[] = {"focus_rect_valid",    "scene_mode",          "refocus_mode",         "light_spot_strength",
                          "trigger_light_spot_bright", "curve_val",      "shine_thres",          "shine_level",
                          "spot_sharpen_amount", "spot_sharpen_radius", "foreground_blur_scale", "object_distance",
                          "input_image_format"};
    struct Row {
        const char* what;
        std::vector<const char*> values;  // of the keys above; empty: none set
        const char* refocus;              // the refocus fields after the focus rectangle
        const char* input;                // object distance and format of the input image
    };
    const Row rows[] = {
        {"every key", {"1", "3", "2", "11", "12", "1.5", "13", "14", "15", "16", "17", "55", "1"},
         "focusRectValid:1, scene:3, refocus_mode:2, \nblurIntensity:60, lightSpotStrength:11, "
         "trigerLightSpotBright:12, lightSpotSaturation:0.000000, \nshrink_size:0, curveVal:1.500000, shineThres:13, "
         "shineLevel: 14, setDepthLowTh1: 0, \ndepthLowTh1BlurStrength: 0, setDepthLowTh2: 0, "
         "depthLowTh2BlurStrength: 0, \nspotSharpenAmount:15, spotSharpenRadius:16, foregroundBlurScale:17",
         "object_distance:55, imageFormat:1"},
        {"no keys: the defaults", {},
         "focusRectValid:0, scene:0, refocus_mode:0, \nblurIntensity:60, lightSpotStrength:0, "
         "trigerLightSpotBright:0, lightSpotSaturation:0.000000, \nshrink_size:0, curveVal:0.000000, shineThres:0, "
         "shineLevel: 0, setDepthLowTh1: 0, \ndepthLowTh1BlurStrength: 0, setDepthLowTh2: 0, "
         "depthLowTh2BlurStrength: 0, \nspotSharpenAmount:0, spotSharpenRadius:0, foregroundBlurScale:0",
         "object_distance:0, imageFormat:0"},
    };
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    const Planes in = planesOf(input), out = planesOf(output);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (size_t k = 0; k < std::size(keys); ++k) {
            if (r.values.empty()) {
                holder->removeValue(keys[k]);
            } else {
                set(keys[k], r.values[k]);
            }
        }
        LogCapture log;
        ASSERT_EQ(android::ipuBokehProcess(holder), 0);
        const std::string tag = "[doIpuBokehProcess]";
        auto image = [&](const char* which, const std::string& head, const Planes& p) {
            return tag + "[" + which + "]: " + head + ", width:40, height:30, stride:" + std::to_string(p.stride) +
                   ", scanline:" + std::to_string(p.scanline) + ", YAddr:" + pointer(p.plane[0]) +
                   ", UAddr:" + pointer(p.plane[2]) + ", VAddr:" + pointer(p.plane[1]) + "\n";
        };
        const std::vector<std::string> texts = {
            tag + "[BokehLibInfo]: libId:1, libPath:/odm/lib64/libarcsoft_dualcam_bokeh_api.so, vendor:, buildData:, "
                  "version:\n",
            tag + "[BokehParams]: effectMask:0, \n[spotLight](width:4, height:2, buffLen:8, buffAddr:" +
                pointer(spot.data()) + "), \n[depthMap](width:40, height:30, buffLen:1200, buffAddr:" +
                pointer(depth.data()) + "), \n[refocusParams](focusLeft:2, focusTop:2, foucusWidth:10, focusHeight:20, " +
                r.refocus + "), \n",
            image("InputImage", r.input, in),
            image("OutImage", "object_distance:0, imageFormat:0", out),
        };
        const std::vector<LogLine> lines = log.take();
        std::string all;
        for (const std::string& t : texts) {
            std::string logged = t;
            for (char& c : logged)
                if (c == '\n') c = ' ';
            EXPECT_EQ(linesAt(lines, "INFO", logged), 1u) << logged;
            all += t;
        }
        if (!r.values.empty()) {
            const std::map<std::string, Dumped> files = dumped();
            const auto file = files.find("gallery_bokeh_processParams_" + sizeText(out) + "_T.txt");
            ASSERT_NE(file, files.end());
            EXPECT_EQ(file->second.bytes, all);
        }
    }
}

// Every dump of an edit with a linear mask and a spot light, named after its sizes; the depth map
// is logged and left readable by all. A folder that is not there fails the depth map's open.
TEST_F(GalleryVendorTest, DumpFilesNameTheirSizes) {
    const std::string folder = android::DIZDump::getDumpPath();
    set("dump_type", 1);
    set("dump_path", folder + "gallery_");
    maskBitmap(kW, kH, kW + 8);
    {
        LogCapture log;
        ASSERT_EQ(android::ipuBokehRegister(holder), 0);
        EXPECT_EQ(linesMatching(log.take(), "file:" + folder +
                                                 "gallery_depthmap_40x30_\\d{8}_\\d{6}_\\d{3}\\.gray open failed!"),
                  1u);
        EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    }
    StandinRoot::mkdirs(dizfs::devicePath(folder));
    set("spotlight_image_width", 4);
    set("spotlight_image_height", 2);
    set("spotlight_image_length", 8);
    std::vector<uint8_t> spot(8, 9);
    set(gallerytest::spotlightKey(), address(spot.data()));
    set("need_linear_mask_process", "1");
    LogCapture log;
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    EXPECT_EQ(linesMatching(log.take(), "dumped depthmap file: " + folder +
                                            "gallery_depthmap_40x30_\\d{8}_\\d{6}_\\d{3}\\.gray size:1200, "
                                            "depthMap\\.bufferLen:1200"),
              1u);
    // With stdin closed the first dump is opened on descriptor 0, still a valid one.
    const int savedIn = ::dup(0);
    ::close(0);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    ::dup2(savedIn, 0);
    ::close(savedIn);
    const Planes in = planesOf(input), out = planesOf(output);
    std::map<std::string, long> sizes;
    const std::map<std::string, Dumped> files = dumped();
    for (const auto& [name, file] : files) sizes[name] = file.size;
    sizes.erase("gallery_bokeh_processParams_" + sizeText(out) + "_T.txt");
    EXPECT_EQ(sizes, (std::map<std::string, long>{
                         {"gallery_depthmap_40x30_T.gray", kW * kH},
                         {"gallery_bokehmask_input_40x30_T.gray", kW * kH},
                         {"gallery_bokeh_input_" + sizeText(in) + "_T.nv21", long(in.size)},
                         {"gallery_spotLightImg_4x2.gray", 8},
                         {"gallery_bokeh_output_" + sizeText(out) + "_T.nv21", long(out.size)},
                         {"gallery_bokehmask_output_40x30_T.gray", kW * kH},
                     }));
    EXPECT_EQ(files.at("gallery_depthmap_40x30_T.gray").mode, 0644u);
}

// A dump name is built in 200 bytes: a long prefix cuts the name to its first 199 characters,
// the depth map's (256 bytes) stays whole.
TEST_F(GalleryVendorTest, LongDumpNamesAreCutTo199Characters) {
    const std::string folder = android::DIZDump::getDumpPath();
    StandinRoot::mkdirs(dizfs::devicePath(folder));
    const std::string prefix = folder + "gallery_" + std::string(150, 'p') + "_";
    set("dump_type", 1);
    set("dump_path", prefix);
    ASSERT_EQ(android::ipuBokehRegister(holder), 0);
    ASSERT_EQ(android::ipuBokehProcess(holder), 0);
    EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
    const std::string params = (prefix + "bokeh_processParams_").substr(folder.size(), 199 - folder.size());
    const std::map<std::string, Dumped> files = dumped();
    EXPECT_EQ(files.count(params), 1u) << params;
    EXPECT_EQ(files.count(prefix.substr(folder.size()) + "depthmap_40x30_T.gray"), 1u);
}

TEST_F(GalleryVendorTest, DumpsStayInTheDumpFolder) {
    const std::string folder = android::DIZDump::getDumpPath();
    struct Case {
        std::string prefix;
        bool written;
    };
    const Case cases[] = {{folder + "gallery_", true}, {"/data/local/tmp/", false}, {folder + "../x_", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        StandinRoot::mkdirs(dizfs::devicePath(folder));
        set("dump_type", 1);
        set("dump_path", c.prefix);
        standintest::KeptLog log;
        ASSERT_EQ(android::ipuBokehRegister(holder), 0);
        ASSERT_EQ(android::ipuBokehProcess(holder), 0);
        EXPECT_EQ(android::ipuBokehUnregister(holder), 0);
        int files = 0;
        for (const char* kind : {"depthmap_", "bokeh_processParams_", "bokeh_input_", "bokeh_output_"}) {
            std::string found;
            if (DIR* d = opendir(dizfs::devicePath(folder).c_str())) {
                while (dirent* e = readdir(d))
                    if (std::string(e->d_name).rfind(std::string("gallery_") + kind, 0) == 0) ++files;
                closedir(d);
            }
        }
        if (c.written) {
            EXPECT_EQ(files, 4);
        } else {
            EXPECT_TRUE(log.has("is outside the dump folder"));
        }
    }
}

}  // namespace
