// quorvel-sim's wrapper step on the creative capture effects: a fisheye capture cut to its
// centred square (and refused for another format), the video-bokeh row choosing its second
// generation by the fusion model's presence, and colour-filter captures of both vendors checked
// against the stand-ins' kernels, on a device root of the test's own.
#include <array>
#include <cstring>
#include <fstream>
#include <string>

#include "sim_harness.h"
#include "standin_filterwrapper.h"
#include "standin_msfilter.h"

using namespace simtest;

namespace {

// Each test sends a small frame through one of the creative effect rows and checks three kinds of
// evidence: the call statuses, the parameter lines the effect library journals, and whether the
// hash of slot 0 changed or matches pixels computed here. runOk returns the report and wrapperOk,
// or the test itself, takes the wrapper section out of it; that section belongs to the report,
// which must outlive it. Device files, versions and metadata are laid out before the run, since
// they decide which library and mode is chosen. Tests that share a root between cases also share
// its journals.
class EffectsSim : public Sim {
protected:
    // Demands a clean exit of the simulator, which is not the same as success of the wrapper
    // calls: a call that fails with -22 still leaves the exit code at 0. The scene file and output
    // directory are reused by every run of a test.
    Json runOk(const std::string& text) {
        writeText(dir_ / "s.json", text);
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }
    // The wrapper section of a run in which every call returned 0, and its journals' text.
    static json_object* wrapperOk(const Json& r, std::string* journals) {
        // The returned pointer and the journals text come from r, but only the text is copied; r
        // has to live as long as the pointer is used.
        json_object* w = get(r.get(), "wrapper");
        EXPECT_NE(w, nullptr);
        // Leaves the journals text untouched, so callers must assert the pointer before they
        // search it.
        if (w == nullptr) return nullptr;
        json_object* calls = get(w, "calls");
        for (size_t i = 0; i < json_object_array_length(calls); ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
        *journals = json_object_to_json_string(get(w, "journals"));
        return w;
    }
    // One element of the frames array, without brackets.
    static std::string frame(const char* format) {
        return std::string(R"({"generate": {"format": ")") + format + R"(", "width": 64, "height": 48}})";
    }
};

TEST_F(EffectsSim, FisheyeCutsTheCentredSquareOfNv21Only) {
    struct Case {
        const char* format;
        // Expected status of the second call, process. On Linux -22 is EINVAL negated.
        int process;
        int width, height;
    };
    // The largest centred square of 64x48 has a side of 48. The refused NV12 frame has to keep its
    // full 64x48 record.
    const Case cases[] = {{"NV21", 0, 48, 48}, {"NV12", -22, 64, 48}};
    const fs::path root = linkedDeviceRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + frame(c.format) +
                             R"(], "steps": [], "wrapper": {"algo": 54}})");
        json_object* w = get(r.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        json_object* calls = get(w, "calls");
        ASSERT_EQ(json_object_array_length(calls), 4u);
        EXPECT_EQ(num(at(calls, 0), "status"), 0);
        EXPECT_EQ(num(at(calls, 1), "status"), c.process);
        EXPECT_EQ(num(get(w, "slot0_after"), "width"), c.width);
        EXPECT_EQ(num(get(w, "slot0_after"), "height"), c.height);
    }
}

// The scene names no JSON version; the model file put in place here is what makes the second
// generation available.
TEST_F(EffectsSim, VideoBokehRowTakesTheSecondGenerationWithItsModel) {
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "odm/etc/camera/ixo");
    std::ofstream(root / "odm/etc/camera/ixo/fusion_model_post") << "fusion";
    const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + frame("NV21") +
                         R"(], "steps": [], "params": {"video_fusion_status": "5"},
                            "wrapper": {"algo": 20, "journals": ["libIxoHumanSegFigureFusion"]}})");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    json_object* calls = get(w, "calls");
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    const std::string journals = json_object_to_json_string(get(w, "journals"));
    // The report's JSON text writes "/" as "\/".
    EXPECT_NE(journals.find("fusion feature=5 codes=1,2\\/2,0 64x48 size=4608"), std::string::npos) << journals;
}

// The look files as staged.
std::vector<uint8_t> lookMap(const char* folder, const std::string& name) {
    // Starts as the identity, so 10 maps to 10. It stays that way for an empty name and for a file
    // that is not exactly 256 bytes long, a missing one included if it reads as empty.
    std::vector<uint8_t> map(256);
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(i);
    if (name.empty()) return map;
    // Reads the staged device directory, the source from which the filter test copies its look
    // folders, so the table here and the one the library loads are the same.
    const std::string bytes = readText(fs::path(QUORVEL_DEVICE_DIR) / "odm/etc/camera" / folder / name);
    if (bytes.size() == 256) map.assign(bytes.begin(), bytes.end());
    return map;
}

// Beyond the journal line, the NV21 cases are proved to the byte: the test applies the effect
// kernel to the luma of the input frame and compares the hash of the whole frame with the one
// reported after the wrapper step. The other formats stop at the journal and report checks.
TEST_F(EffectsSim, FilterCapturesOfBothVendorsGiveTheKernelsPixels) {
    struct Case {
        const char* name;
        bool meishe;
        // Chooses the sequence of wrapper calls; in this table no case using it expects a kept
        // source image.
        bool reference;  // the ref_* calls
        const char* format;
        std::string params;  // JSON members
        // Meishe record the pixels follow (lut, intensity, vignette, grain, pro-mist) and looks
        MsLutEffectParam record;
        // File names of the looks for the computed pixels. Both are empty when no look is applied,
        // as with the pro-mist alone, and in cases whose pixels are not computed.
        std::string first, second;
        float intp;
        const char* journal;  // a stand-in journal line
        // Whether the report must hold src_image; absence is checked as strictly as presence.
        bool srcImage;
    };
    MsLutEffectParam look;
    look.lutEnable = true;
    // Copies look as it stands at this point, so the lut flag has to be set before; the grain
    // record below relies on the same.
    MsLutEffectParam vignette = look;
    vignette.vignetteEnable = true;
    vignette.vignetteAmount = -0.7f;
    // Built from the default record and not from look, so its lut flag is not switched on here and
    // the report is expected to say has_look 0.
    MsLutEffectParam mist;
    mist.proMistEnable = true;
    mist.proMistType = 1;
    MsLutEffectParam grain = look;
    grain.grainEnable = true;
    grain.grainAmount = 0.5f;
    // The fifth MsRender argument is 1 for NV21 and P010 and 0 for NV12. A kept source image is
    // expected in the plain capture cases with meishe set, but not for the reference calls, the
    // ultra HDR capture or the other vendor.
    const Case cases[] = {
        {"Meishe capture", true, false, "NV21", R"("filter_type": "invert.bin")", look, "invert.bin", "", 0.f,
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 64, 48, 0)", true},
        {"Meishe reference with the vignette", true, true, "NV21",
         R"("filter_type": "invert.bin", "filter_withvignette": "1")", vignette, "invert.bin", "", 0.f,
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 64, 48, 0)", false},
        {"Meishe pro-mist alone", true, false, "NV21", R"("blacksoft_enable": "1", "blacksoft_type": "1")", mist, "",
         "", 0.f, "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 64, 48, 0)", true},
        {"Meishe interpolated pair", true, false, "NV21",
         R"("filter_type": "invert.bin,DL_C_R3_80.bin", "filter_lut_intp_factor": "0.5")", look, "invert.bin",
         "DL_C_R3_80.bin", 0.5f, "MsSetLutIntpFactor(ptr, 0.5)", true},
        {"Meishe grain", true, false, "NV21", R"("filter_type": "DL_C_R3_80.bin", "filter_grain_amount": "0.5")", grain,
         "DL_C_R3_80.bin", "", 0.f, "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 64, 48, 0)", true},
        {"Meishe 4:2:0", true, false, "NV12", R"("filter_type": "invert.bin")", look, "", "", 0.f,
         "MsRender(ptr, ptr, ptr, ptr, 0, 0, 1, ptr, 64, 48, 0)", true},
        {"Meishe P010 through the copy", true, false, "P010", R"("filter_type": "invert.bin")", look, "", "", 0.f,
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 64, 48, 0)", true},
        {"Meishe ultra HDR: no copy kept", true, false, "P010",
         R"("filter_type": "invert.bin", "ultra_hdr_enable": "1")", look, "", "", 0.f,
         "hdr 64x48 type=5 words=2,2,0 range=1,0", false},
        {"Polarr capture", false, false, "NV21", R"("filter_type": "invert.bin")", look, "invert.bin", "", 0.f,
         "FilterWrapperApplyFilter(ptr, ptr, 0)", false},
        {"Polarr reference with the vignette", false, true, "NV21",
         R"("filter_type": "invert.bin", "filter_withvignette": "1")", vignette, "invert.bin", "", 0.f,
         "FilterWrapperApplyFilter(ptr, ptr, 0)", false},
    };
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "odm/etc/camera");
    // The looks have to lie under the root that the simulator is given. Existing files are
    // overwritten, so a folder already present does not make the copy fail.
    for (const char* folder : {"filters_lut", "meishe_lut"})
        fs::copy(fs::path(QUORVEL_DEVICE_DIR) / "odm/etc/camera" / folder, root / "odm/etc/camera" / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string calls = c.reference ? R"(["ref_register", "ref_process", "ref_unregister"])"
                                              : R"(["register", "process", "get_info", "unregister"])";
        const char* lib = c.meishe ? "libmsnativefilter" : "libFilterWrapper";
        // The version property is what moves the row from one vendor's library to the other;
        // without it the capture is expected in libFilterWrapper. The text ends in its own comma
        // and vanishes completely when unused.
        const std::string vendor =
            c.meishe ? R"("properties": {"vendor.tavro.filter.version": "1"}, )" : std::string();
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", )" + vendor + R"("frames": [)" +
                             frame(c.format) + R"(], "steps": [], "params": {)" + c.params +
                             R"(}, "wrapper": {"algo": 17, "debug_properties": true, "calls": )" + calls +
                             R"(, "journals": [")" + lib + R"("]}})");
        std::string journals;
        json_object* w = wrapperOk(r, &journals);
        ASSERT_NE(w, nullptr);
        EXPECT_NE(journals.find(c.journal), std::string::npos) << journals;
        // Tests presence in both directions, so a copy kept where none is expected fails too.
        EXPECT_EQ(get(w, "src_image") != nullptr, c.srcImage);
        // The kept copy of an 8-bit frame is the frame before the look (a P010 frame's is its 8-bit copy).
        if (c.srcImage && std::string(c.format) != "P010")
            EXPECT_EQ(str(get(w, "src_image"), "fnv1a"), str(get(w, "slot0_before"), "fnv1a"));
        if (c.meishe) EXPECT_EQ(num(get(w, "filter_effect"), "has_look"), c.record.lutEnable ? 1 : 0);
        // Pixels are predicted for NV21 alone; the checks above are all that the NV12 and P010
        // cases get.
        if (std::string(c.format) != "NV21") continue;
        // The frame as the sim wrote it (packed rows), and the luma the stand-in's kernel gives it.
        json_object* out = at(get(r.get(), "outputs"), 0);
        // The loop below addresses luma as y * 64 + x, which holds only for rows without padding.
        ASSERT_EQ(num(out, "stride"), 64);
        // With no steps in the scene this file holds the frame before the look, so the kernel must
        // be applied to it exactly once.
        std::string bytes = readText(dir_ / "out" / str(out, "raw"));
        ASSERT_EQ(bytes.size(), 64u * 48 * 3 / 2);
        const std::vector<uint8_t> a = lookMap(c.meishe ? "meishe_lut" : "filters_lut", c.first);
        // Without a second look the first is loaded again and intpSet stays 0. The branch for the
        // other vendor does not use this table.
        const std::vector<uint8_t> b = lookMap("meishe_lut", c.second.empty() ? c.first : c.second);
        // Value-initialised, so fields not set below are zero.
        standin_msfilter::EffectState e{};
        e.intp = c.intp;
        e.intpSet = c.second.empty() ? 0 : 1;
        // Only the 3072 luma bytes are rewritten. The 1536 chroma bytes behind them keep their
        // input values, so the hash also demands that the effect leaves chroma alone.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                char& px = bytes[size_t(y) * 64 + x];
                // A plain char may be signed; without the cast a value above 127 would become a
                // negative index into the tables. The copy is also taken before px is overwritten.
                const uint8_t v = uint8_t(px);
                px = char(c.meishe ? standin_msfilter::shade(v, a[v], b[v], x, y, 64, 48, c.record, e)
                                   : standin_filterwrapper::pixel(a[v], x, y, 64, 48,
                                                                  c.record.vignetteEnable ? -0.7f : 0.f, 0.f, 0));
            }
        EXPECT_EQ(str(get(w, "slot0_after"), "fnv1a"), fnv1a(bytes));
    }
}

// The version text belongs to one library, yet it decides which of two runs: 1.0.447 sends the
// work to the other library, 2.3.0 keeps it in the library that reported it.
TEST_F(EffectsSim, RetentionRowTakesTheGenerationTheVersionTextNames) {
    struct Case {
        const char* version;  // of the second generation's library
        const char* lib;      // the library that runs
        const char* process;  // its journal line (the report writes "/" as "\/")
    };
    // The process lines also differ in the order of the first two codes, 2,1 against 1,2. Each
    // case requests the journal of its expected library only, so a run through the wrong one does
    // not match.
    const Case cases[] = {
        {"Ixo Retain 1.0.447", "libIxoHumVideoBasePost", "process codes=2,1\\/2,0 64x48 orientation=90"},
        {"Ixo Retain 2.3.0", "libIxoHumanRetain", "process codes=1,2\\/2,0 64x48 orientation=90"},
    };
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "odm/etc/camera/ixo");
    std::ofstream(root / "odm/etc/camera/ixo/video_retention_model_post") << "model";
    // Needed because opening the version file below would fail quietly without its directory.
    fs::create_directories(root / "standin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Truncated and rewritten for each case. The temporary stream closes at the end of the
        // statement, so the file is complete before the simulator starts.
        std::ofstream(root / "standin/libIxoHumanRetain.json") << R"({"version": ")" << c.version << R"("})";
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + frame("NV21") +
                             R"(], "steps": [], "metadata": [{"tag": "com.tavro.SensorName", "type": "byte",
                                "values": [105, 109, 120, 55, 54, 54, 0]}],
                                "wrapper": {"algo": 34, "journals": [")" + c.lib + R"("]}})");
        std::string journals;
        json_object* w = wrapperOk(r, &journals);
        ASSERT_NE(w, nullptr);
        EXPECT_NE(journals.find(c.process), std::string::npos) << journals;
        // The background is greyed.
        EXPECT_NE(str(get(w, "slot0_after"), "fnv1a"), str(get(w, "slot0_before"), "fnv1a"));
    }
}

// Row padding must not influence the picture: the same pixels are run with a stride of 64 and of
// 80, and the resulting hashes have to agree for both features.
TEST_F(EffectsSim, VideoBokehBlurAndNeonGiveOneResultOnPackedAndGappedFrames) {
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "odm/etc/camera/ixo");
    std::ofstream(root / "odm/etc/camera/ixo/fusion_model_post") << "fusion";
    // One picture in host buffers with packed rows and with rows of 80 bytes.
    std::string bytes(size_t(64) * 72, '\0');
    // 48 luma rows and 24 chroma rows make up the 72. Luma is a ramp that wraps at 256, so x = 63,
    // y = 47 gives 189 + 235 = 424, stored as 168; chroma is 128, which is neutral.
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 64; ++x) bytes[size_t(y) * 64 + x] = char(y < 48 ? (x * 3 + y * 5) & 0xff : 128);
    writeText(dir_ / "frame.nv21", bytes);
    for (const char* feature : {"1", "5"}) {
        std::string after[2];
        for (int i = 0; i < 2; ++i) {
            // An alignment of 64 leaves the 64-byte rows packed, while 80 rounds them up and
            // leaves 16 bytes of padding in each.
            const int stride = i == 0 ? 64 : 80;
            SCOPED_TRACE(std::string("feature ") + feature + " stride " + std::to_string(stride));
            const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "row_align": )" +
                                 std::to_string(stride) + R"(, "frames": [{"file": ")" + (dir_ / "frame.nv21").string() +
                                 R"(", "format": "NV21", "width": 64, "height": 48}], "steps": [],
                                    "params": {"video_fusion_status": ")" +
                                 feature + R"("}, "wrapper": {"algo": 20, "journals": ["libIxoHumanSegFigureFusion"]}})");
            std::string journals;
            json_object* w = wrapperOk(r, &journals);
            ASSERT_NE(w, nullptr);
            EXPECT_NE(journals.find(std::string("fusion feature=") + feature + " codes=1,2\\/2,0 64x48 size=4608"),
                      std::string::npos)
                << journals;
            // Without this, an effect that did nothing would pass the comparison of the two
            // strides.
            EXPECT_NE(str(get(w, "slot0_after"), "fnv1a"), str(get(w, "slot0_before"), "fnv1a"));
            // Confirms that the requested padding really exists; two packed runs would agree
            // without proving anything.
            EXPECT_EQ(num(get(w, "slot0_before"), "rowStride"), stride);
            after[i] = str(get(w, "slot0_after"), "fnv1a");
        }
        // Can only hold if the hash in the report covers the picture bytes and leaves the padding
        // out.
        EXPECT_EQ(after[0], after[1]) << "feature " << feature;
    }
}

// The host's face record (12072 bytes) as a metadata entry: the count, face rectangles of a
// detection frame of fdW x fdH, and the preview scale ratios when given.
std::string faceRecordEntry(uint32_t count, const std::vector<std::array<uint32_t, 4>>& rects, int32_t fdW, int32_t fdH,
                            float scale = 0) {
    // Everything not written below stays zero, including the scale ratios when the caller gives
    // none.
    std::vector<uint8_t> block(12072, 0);
    // Copies bytewise in the machine's own byte order, so offsets need no alignment.
    auto put = [&block](size_t at, uint32_t v) { std::memcpy(block.data() + at, &v, sizeof(v)); };
    // The count is written as given and is not derived from rects; callers have to keep the two in
    // step.
    put(8, count);
    std::memcpy(block.data() + 11452, &scale, sizeof(scale));
    std::memcpy(block.data() + 11456, &scale, sizeof(scale));
    // Faces lie 24 bytes apart and only the first 16 bytes of each are filled, so face 1 starts at
    // 11492. Eleven rectangles fit; the twelfth would start at 11732 and run into the detection
    // size at 11740.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t k = 0; k < 4; ++k) put(11468 + 24 * i + 4 * k, rects[i][k]);
    put(11740, uint32_t(fdW));
    put(11744, uint32_t(fdH));
    std::string values;
    // Every byte becomes a decimal number, which makes the entry a list of 12072 values.
    for (uint8_t b : block) values += (values.empty() ? "" : ",") + std::to_string(b);
    return R"({"tag": "com.tavro.PlatformFaceROIInfoDIZ", "type": "byte", "values": [)" + values + "]}";
}

TEST_F(EffectsSim, SingleBlurAndAiColourAroundFacesScaledFromTheDetectionFrame) {
    struct Case {
        const char* name;
        int algo;
        const char* lib;
        bool faces;
        std::vector<const char*> lines;  // journal lines
    };
    const Case cases[] = {
        {"single blur", 18, "libstblur_capture_api", true, {"blur angle=0 strength=0.6 faces=1 [8,8,20,20,0]"}},
        {"AI colour with faces: mode 4", 35, "libstblur_api", true,
         {"effect mode=4 ratio=0.7 strength=0.6", "effect angle=0 strength=0.6 faces=1 [8,8,20,20,0]"}},
        {"AI colour without faces: mode 3", 35, "libstblur_api", false,
         {"effect mode=3 ratio=0.7 strength=0.6", "effect angle=0 strength=0.6 faces=0"}},
    };
    const fs::path root = linkedDeviceRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Face (2, 2, 5, 5) of a 16 x 12 detection frame is (8, 8, 20, 20) of the 64 x 48 frame.
        const std::string metadata = c.faces ? faceRecordEntry(1, {{2, 2, 5, 5}}, 16, 12) : std::string();
        // With no faces the metadata text is empty and the scene carries an empty array, which is
        // still valid JSON.
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + frame("NV21") +
                             R"(], "steps": [], "metadata": [)" + metadata + R"(], "params": {"blur_value": "60"},
                                "wrapper": {"algo": )" + std::to_string(c.algo) + R"(, "journals": [")" + c.lib +
                             R"("]}})");
        std::string journals;
        json_object* w = wrapperOk(r, &journals);
        ASSERT_NE(w, nullptr);
        for (const char* line : c.lines) EXPECT_NE(journals.find(line), std::string::npos) << line << "\n" << journals;
        // The journal shows what was requested of the library; the changed hash shows that a
        // result came back into slot 0.
        EXPECT_NE(str(get(w, "slot0_after"), "fnv1a"), str(get(w, "slot0_before"), "fnv1a"));
    }
}

TEST_F(EffectsSim, SingleBokehOfTheRearCameraWithItsFallbackLibraryAndTuning) {
    struct Case {
        const char* name;
        uint32_t faces;
        bool captureLibrary;  // the rear camera's first library is there
        const char* lib;
        const char* line;
    };
    // Boxes are journalled as edges here, not as sizes. Face (2, 2, 5, 5) scaled by 4 is at 8, 8
    // with size 20, so its far corner is 28, 28; (10, 6, 1, 1) becomes 40, 24 to 44, 28. For ten
    // faces the text covers the total and the first two boxes.
    const Case cases[] = {
        {"one face", 1, true, "libarcsoft_singlecambokeh_capture", "level=20 faces=1 [8,8,28,28,1]"},
        {"ten faces", 10, true, "libarcsoft_singlecambokeh_capture", "level=20 faces=10 [8,8,28,28,1] [40,24,44,28,1]"},
        {"second library", 1, false, "libarcsoft_scbokeh_image", "level=20 faces=1 [8,8,28,28,1]"},
    };
    // The rear tuning: scale 80 and offset 20, so a blur value of 0 gives level 20.
    writeText(dir_ / "json.json", R"({"global": {"com.tavro.diz.params.singlebokeh.rear": [80, 20]}, "sensors": {}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A root for each case, because the set of libraries differs between cases and a journal
        // left by another case must not match.
        const fs::path root = dir_ / c.name;
        fs::create_directories(root / "odm/lib64");
        // Links the libraries one by one so that a single one can be left out. With the capture
        // library absent, the row has to fall back to the second one.
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64"))
            if (c.captureLibrary || e.path().filename() != "libarcsoft_singlecambokeh_capture.so")
                fs::create_symlink(e.path(), root / "odm/lib64" / e.path().filename());
        // Face 0 at (2, 2, 5, 5) and the others at (10, 6, 1, 1) of a 16 x 12 detection frame.
        std::vector<std::array<uint32_t, 4>> rects(c.faces, {10, 6, 1, 1});
        // Needs at least one face, as the vector has exactly c.faces elements.
        rects[0] = {2, 2, 5, 5};
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "json_params": ")" +
                             (dir_ / "json.json").string() + R"(", "frames": [)" + frame("NV21") +
                             R"(], "steps": [], "metadata": [)" + faceRecordEntry(c.faces, rects, 16, 12) +
                             R"(], "params": {"blur_value": "0"}, "wrapper": {"algo": 43, "journals": [")" + c.lib +
                             R"("]}})");
        std::string journals;
        json_object* w = wrapperOk(r, &journals);
        ASSERT_NE(w, nullptr);
        EXPECT_NE(journals.find("process format=0x802 64x48"), std::string::npos) << journals;
        EXPECT_NE(journals.find(c.line), std::string::npos) << journals;
        EXPECT_NE(str(get(w, "slot0_after"), "fnv1a"), str(get(w, "slot0_before"), "fnv1a"));
    }
}

}  // namespace

namespace {

// A skipped capture is a success for the caller: statuses remain 0 in all cases, and only the
// library's call count and the hash of slot 0 tell whether the portrait ran.
TEST_F(EffectsSim, SuperClearPortraitRowRaisesKeptFacesAndSkipsWithoutOne) {
    struct Case {
        const char* name;
        bool faces;
        float darkBoost;  // ISO = 100 x this with the other gains 1
        bool processed;
    };
    // The gains give ISO 100 in the first two cases and 30.01 * 100 = 3001 in the third, which is
    // over the gate even though a face is present.
    const Case cases[] = {
        {"a detected face", true, 1.0f, true},
        {"no face record", false, 1.0f, false},
        {"ISO above the gate", true, 30.01f, false},
    };
    const fs::path root = linkedDeviceRoot();
    // Counts the processed cases so far, across the loop.
    size_t runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string metadata = R"({"tag": "android.scaler.cropRegion", "type": "int32", "values": [0, 0, 64, 48]},
            {"tag": "com.qti.stats_control.aec_short_gain", "type": "float", "values": [1.0]},
            {"tag": "com.qti.stats_control.drc_gain", "type": "float", "values": [1.0]},
            {"tag": "com.qti.stats_control.dark_boost_gain", "type": "float", "values": [)" +
                               std::to_string(c.darkBoost) + "]}";
        // The detection frame has the size of the picture, so the 32x32 face at 8, 8 needs no
        // rescaling, and the ratios are 1. The leading comma joins the entry to the gains before
        // it.
        if (c.faces) metadata += "," + faceRecordEntry(1, {{8, 8, 32, 32}}, 64, 48, 1.0f);
        const Json r = runOk(
            R"({"device_root": ")" + root.string() +
            R"(", "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48, "pattern": "checker"}}],
                "steps": [], "metadata": [)" + metadata + R"(],
                "static_metadata": [{"tag": "android.sensor.info.activeArraySize", "type": "int32", "values": [0, 0, 64, 48]}],
                "wrapper": {"algo": 32, "journals": ["libTAVRO_SCPortrait"]}})");
        std::string journals;
        json_object* w = wrapperOk(r, &journals);
        ASSERT_NE(w, nullptr);
        runs += c.processed ? 1 : 0;  // the journal of the shared root keeps the earlier runs
        // The expected total goes 1, 1, 1 over the three cases: a skipped case must leave the
        // count where it was.
        EXPECT_EQ(occurrences(journals, "SCPortrait_Process_MultipleIn_OneOut("), runs) << journals;
        // Compares two truth values, so an unchanged frame after processing fails just as a
        // changed frame after a skip does.
        EXPECT_EQ(str(get(w, "slot0_after"), "fnv1a") != str(get(w, "slot0_before"), "fnv1a"), c.processed);
    }
}

}  // namespace
