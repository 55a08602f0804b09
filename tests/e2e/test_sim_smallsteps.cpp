// quorvel-sim's wrapper step on the small capture steps: basic tone's stages by generation and
// process type, Dolby, 10-bit, ultra HDR and crop on the pixels (the look tables invert and halve,
// the vignette darkens the corners), EDOF fusing three focus pairs into one frame, face base
// retouch smoothing only the found face and its neck, sky beauty only outdoors, AI cut's crops in
// slots 1 onwards, remosaic reordering a four-cell frame into Bayer only for its vendor and cameras.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Repeats the 48 x 48 of the frame in runWrapper's JSON, and is also the row length that the luma
// helpers assume by default.
constexpr int kSide = 48;

// The tests write a scenario into dir_, run the simulator and judge the files it leaves in the out
// directory: the report, output_00 as the picture before the wrapper step and result_00 as the
// picture after it. The helpers that read pixels or journals therefore describe the latest run.
class SmallStepSim : public Sim {
protected:
    // A device root with the look library's tables: the LMT inverts, the ODT halves.
    fs::path toneRoot() {
        const fs::path root = linkedDeviceRoot();
        fs::create_directories(root / "odm/etc/camera/basictone");
        // Each table is 256 raw bytes, one for each input value, so 200 becomes 55 through the LMT
        // and 100 through the ODT. The strings are sized up front because the tables contain zero
        // bytes.
        std::string lmt(256, '\0'), odt(256, '\0');
        for (int i = 0; i < 256; ++i) lmt[size_t(i)] = char(255 - i), odt[size_t(i)] = char(i / 2);
        writeText(root / "odm/etc/camera/basictone/lmt", lmt);
        writeText(root / "odm/etc/camera/basictone/odt", odt);
        return root;
    }
    // Runs one wrapper record over a 48 x 48 NV21 frame; the report.
    Json runWrapper(const fs::path& root, const std::string& extra, const std::string& wrapper) {
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", )" + extra + R"(
                                      "frames": [{"generate": {"format": "NV21", "width": 48, "height": 48, "ev": 0}}],
                                      "steps": [], "wrapper": )" + wrapper + "}");
        // Removing the old output keeps a row from reading the previous row's picture, which could
        // otherwise survive beside a result in the other format.
        fs::remove_all(dir_ / "out");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        // These are EXPECT checks because the fatal ASSERT forms can't be used in a function that
        // returns a value. The function goes on to load the report even after a failure.
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }
    // Luma of an 8-bit or P010 result at (x, y), as 8 bits.
    int resultLuma(bool p010, int x, int y, int width = kSide) {
        const std::string bytes = readText(dir_ / "out" / (p010 ? "result_00.p010" : "result_00.nv21"));
        const size_t i = size_t(y) * size_t(width) + size_t(x);
        if (!p010) return i < bytes.size() ? int(uint8_t(bytes[i])) : -1;
        if (2 * i + 1 >= bytes.size()) return -1;
        // The 16-bit sample is put together low byte first and divided by 4 to drop from 10 bits
        // to 8: bytes 0xFC and 0x01 make 508, which gives 127.
        return (int(uint8_t(bytes[2 * i])) | int(uint8_t(bytes[2 * i + 1])) << 8) / 4;
    }
    // A library without a journal in the report gives an empty list, so callers check for the
    // lines they need instead of for null.
    static std::vector<std::string> journal(const Json& rep, const char* lib) {
        std::vector<std::string> lines;
        json_object* j = get(get(get(rep.get(), "wrapper"), "journals"), lib);
        for (size_t i = 0; j != nullptr && i < json_object_array_length(j); ++i)
            lines.push_back(json_object_get_string(at(j, i)));
        return lines;
    }
    // One status for each call, in call order. Comparing the whole vector also checks how many
    // calls ran, and a report without calls gives an empty vector that fails the comparison.
    static std::vector<int> statuses(const Json& rep) {
        std::vector<int> out;
        json_object* calls = get(get(rep.get(), "wrapper"), "calls");
        for (size_t i = 0; calls != nullptr && i < json_object_array_length(calls); ++i) out.push_back(num(at(calls, i), "status"));
        return out;
    }
    // Reads the picture as it was before the wrapper step. Rows are 48 long and there is no range
    // check, so x and y must lie inside the frame.
    int inputLuma(int x, int y) { return int(uint8_t(readText(dir_ / "out" / "output_00.nv21")[size_t(y) * kSide + size_t(x)])); }
};

// Each row names the tables that should have been applied. The test applies the same tables to the
// input's own luma and compares two pixels, the centre and the corner, since the vignette tells
// them apart.
TEST_F(SmallStepSim, BasicToneStagesByGenerationAndProcessType) {
    struct Row {
        int generation, processType, captureMode;
        const char* params;
        bool lmt, odt, vig, p010;
        int outW = kSide, outH = kSide;  // a crop keeps the centre window
    };
    // Types 61 and 63 leave the LMT alone in generation 1, while type 62 leaves the vignette
    // alone. The 10-bit row and the ultra HDR row expect a P010 result. The Dolby row asks for 10
    // bits as well but expects NV21 with the ODT applied.
    const Row rows[] = {
        {0, 0, 7, "", true, true, true, false},
        {0, 60, 7, "", false, true, false, false},
        {0, 63, 7, "", true, true, true, false},  // generation 0 knows no LMT-only types
        {1, 0, 7, "", true, true, true, false},
        {1, 60, 7, "", false, true, false, false},
        {1, 61, 7, "", true, false, false, false},
        {1, 62, 33, "", false, false, true, false},
        {1, 63, 7, "", true, false, false, false},
        {1, 60, 0, R"("10bits_enable": "1")", false, true, false, true},
        {1, 0, 2, R"("ultra_hdr_enable": "1")", true, true, false, true},
        {0, 0, 2, R"("dolby_enable": "true", "10bits_enable": "true")", false, true, false, false},
        {0, 0, 2, R"("crop_width": "24", "crop_height": "16")", true, true, false, false, 24, 16},
    };
    const fs::path root = toneRoot();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "generation " << r.generation << " type " << r.processType << " mode "
                                        << r.captureMode << " " << r.params);
        // Written anew for each row because the generation is read from this file, while the
        // tables under the shared root stay the same.
        writeText(dir_ / "params.json", R"({"com.tavro.diz.basictone.version": )" + std::to_string(r.generation) + "}");
        const Json rep = runWrapper(root,
                                    R"("json_params": "params.json", "capture_mode": )" + std::to_string(r.captureMode) +
                                        R"(, "params": {)" + r.params + "},",
                                    R"({"algo": 78, "calls": ["register", "process", "unregister"], "process_types": [)" +
                                        std::to_string(r.processType) + "]}");
        // A failed call would leave pixels that mean nothing, so the row stops here.
        ASSERT_EQ(statuses(rep), (std::vector<int>{0, 0, 0}));
        // The order matters: luma 100 inverts to 155 and halves to 77, whereas halving first would
        // give 50 and then 205.
        auto tone = [&](int v) {
            if (r.lmt) v = 255 - v;
            if (r.odt) v /= 2;
            return v;
        };
        // The centre keeps the tables' value; the corner is about halved by the vignette.
        EXPECT_EQ(resultLuma(r.p010, r.outW / 2, r.outH / 2, r.outW), tone(inputLuma(kSide / 2, kSide / 2)));
        const int corner = resultLuma(r.p010, 0, 0, r.outW),
                  plain = tone(inputLuma((kSide - r.outW) / 2, (kSide - r.outH) / 2));
        if (r.vig) {
            // One level of rounding is allowed either way, so a plain corner of 100 may come out
            // as 49 to 51.
            EXPECT_LE(corner, plain / 2 + 1);
            EXPECT_GE(corner, plain / 2 - 1);
        } else {
            EXPECT_EQ(corner, plain);
        }
        EXPECT_EQ(num(get(get(rep.get(), "wrapper"), "slot0_after"), "width"), r.outW);
        EXPECT_EQ(num(get(get(rep.get(), "wrapper"), "slot0_after"), "height"), r.outH);
    }
}

// Builds its own scenario because runWrapper supplies a single NV21 frame, while this step needs
// six RAW16 frames, two for each focus distance.
TEST_F(SmallStepSim, EdofFusesTheFocusPairsNearestFirstIntoOneFrame) {
    // Pairs 0, 1, 2 focused at 2, 10 and 5 diopters, brighter by pair; pair 1 a checker.
    std::string frames;
    const char* focus[] = {"2.0", "10.0", "5.0"};
    // i / 2 is the pair number, so the frames get ev -2, -2, -1, -1, 0, 0 and frames 2 and 3 get
    // the checker pattern.
    for (int i = 0; i < 6; ++i) {
        frames += std::string(i ? ", " : "") + R"({"generate": {"format": "RAW16", "width": 48, "height": 48, "ev": )" +
                  std::to_string(i / 2 - 2) + R"(, "pattern": ")" + (i / 2 == 1 ? "checker" : "gradient") + "\"}";
        // The focus distance is attached to the second frame of each pair, which is where it has
        // to stay for this scenario.
        if (i % 2 == 1)
            frames += std::string(R"(, "metadata": [{"tag": "android.lens.focusDistance", "type": "float", "values": [)") +
                      focus[i / 2] + "]}]";
        frames += "}";
    }
    writeText(dir_ / "s.json", R"({"device_root": ")" + linkedDeviceRoot().string() + R"(", "frames": [)" + frames +
                                   R"(], "steps": [], "wrapper": {"algo": 85, "calls": ["register", "process", "unregister"],
                                   "journals": ["libvdmacrofocus"]}})");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const Json rep = report(dir_ / "out");
    EXPECT_EQ(statuses(rep), (std::vector<int>{0, 0, 0}));
    json_object* w = get(rep.get(), "wrapper");
    // Six frames go in and the request must come out holding one.
    EXPECT_EQ(num(w, "frame_num"), 1);
    // The converted pairs reach the library nearest focus first: 1 (middle), 2 (brightest), 0.
    std::vector<int> lumas;
    for (const std::string& l : journal(rep, "libvdmacrofocus"))
        if (const size_t at = l.find(" luma "); l.find(" input ") != std::string::npos && at != std::string::npos)
            lumas.push_back(std::stoi(l.substr(at + 6)));
    ASSERT_EQ(lumas.size(), 3u);
    // Brightness tells the pairs apart: pair 2 at ev 0 is brighter than pair 1 at ev -1, which is
    // brighter than pair 0 at ev -2. These two checks thus prove the order 1, 2, 0, or 10, 5 and 2
    // diopters.
    EXPECT_GT(lumas[1], lumas[0]);
    EXPECT_GT(lumas[0], lumas[2]);
    // The fused frame keeps the checker's two levels over a large part: the sharp pair's detail.
    const std::string y = readText(dir_ / "out" / "result_00.nv12").substr(0, size_t(kSide) * kSide);
    std::map<int, int> count;
    for (char c : y) ++count[int(uint8_t(c))];
    std::vector<std::pair<int, int>> byCount;
    // The count comes first in the pair, so sorting through reverse iterators puts the most
    // frequent luma values in front.
    for (const auto& [v, n] : count) byCount.push_back({n, v});
    std::sort(byCount.rbegin(), byCount.rend());
    ASSERT_GE(byCount.size(), 2u);
    // The two commonest levels must cover more than 2304 x 2 / 5 = 921 pixels. The next check
    // wants them over 40 apart, so two neighbouring shades of a smooth area don't pass for the
    // checker.
    EXPECT_GT(byCount[0].first + byCount[1].first, int(y.size()) * 2 / 5);
    EXPECT_GT(std::abs(byCount[0].second - byCount[1].second), 40);
}

// The face_info section finds the face, and its box, widened and lengthened, is what the retouch
// library records. The test checks that record first and then single pixels on both sides of the
// box.
TEST_F(SmallStepSim, FaceBaseRetouchSmoothsTheFoundFaceAndItsNeckOnly) {
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "odm/etc/camera/fb_model");
    writeText(root / "odm/etc/camera/fb_model/unify_skin_base.bin", "Bmodel");
    writeText(root / "odm/etc/camera/fb_model/faceshine_base.bin", "Sh");
    // A face box for face information to find, and a body box beside it.
    writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "capture_mode": 2,
        "frames": [{"generate": {"format": "NV21", "width": 160, "height": 120, "pattern": "faces",
                                 "faces": [[40, 30, 100, 90]], "bodies": [[120, 10, 150, 40]]}}],
        "steps": [], "face_info": {"steps": ["faceInfoRegister", "faceInfoProcess"]},
        "wrapper": {"algo": 68, "calls": ["register", "process", "unregister"], "journals": ["libTZAlgoCamAiUnifySkin"]}})");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const Json rep = report(dir_ / "out");
    EXPECT_EQ(statuses(rep), (std::vector<int>{0, 0, 0}));
    // The found face widened by a sixteenth and down to the neck: [39, 29, 99, 116].
    const std::vector<std::string> lines = journal(rep, "libTZAlgoCamAiUnifySkin");
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) {
                               // Journal lines start with a number, so the record is searched for
                               // inside the line instead of compared with the whole of it.
                               return l.find("record faces 88 270000001d0000006300000074000000") != std::string::npos;
                           }),
              lines.end());
    const std::string before = readText(dir_ / "out" / "output_00.nv21"), after = readText(dir_ / "out" / "result_00.nv21");
    // Luma rows are 160 bytes here, not the 48 that the fixture's own helpers assume.
    auto at = [](const std::string& b, int x, int y) { return int(uint8_t(b[size_t(y) * 160 + size_t(x)])); };
    struct Probe {
        int x, y;
        bool smoothed;
    };
    // The smoothed probes sit on edges of the drawn face, where smoothing changes the value; in a
    // flat patch it would go unseen. Pixel 39 is left of the drawn box and row 90 below it, so
    // both show the widening. Column 99 is the exclusive right edge, and 119 and 120 straddle the
    // left edge of the body box.
    const Probe probes[] = {{40, 60, true},  {39, 60, true},   {70, 89, true},    {70, 90, true},  // face edges, neck
                            {99, 60, false}, {100, 60, false}, {120, 20, false}, {119, 20, false}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        if (p.smoothed) EXPECT_NE(at(after, p.x, p.y), at(before, p.x, p.y));
        else EXPECT_EQ(at(after, p.x, p.y), at(before, p.x, p.y));
    }
}

TEST_F(SmallStepSim, SkyBeautyLiftsTheBlueTopHalfOnlyOutdoors) {
    // Luma 120; the top quarter's chroma sky blue (U 180, V 100), the rest neutral.
    constexpr int kW = 64, kH = 48;
    // The luma plane is 64 x 48 = 3072 bytes, and the loop adds 24 chroma rows of 32 pairs, 1536
    // bytes, to complete the NV21 frame.
    std::string frame(size_t(kW) * kH, char(120));
    for (int row = 0; row < kH / 2; ++row)
        for (int x = 0; x < kW / 2; ++x) frame += row < kH / 4 ? std::string{char(100), char(180)} : std::string{char(128), char(128)};
    writeText(dir_ / "sky.nv21", frame);
    writeText(dir_ / "params.json", R"({"com.tavro.skybeauty.params": ["0.5", "0.2", "0"]})");
    struct Row {
        const char* what;
        float ir, lux;
        bool runs;
    };
    // The second and third rows each change one value of the first, so each shows that its own
    // reading is enough to stop the step.
    const Row rows[] = {{"outdoors", 0.9f, 100.0f, true},
                        {"indoors by the infrared index", 0.5f, 100.0f, false},
                        {"indoors by the preview lux", 0.9f, 300.0f, false}};
    const fs::path root = linkedDeviceRoot();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "params.json",
            "frames": [{"file": "sky.nv21", "format": "NV21", "width": 64, "height": 48}], "steps": [],
            "metadata": [{"tag": "com.tavro.awb.colorsensor.dataIR", "type": "float", "values": [)" + std::to_string(r.ir) + R"(]},
                         {"tag": "com.qti.chi.statsaec.AecLux", "type": "float", "values": [)" + std::to_string(r.lux) + R"(]},
                         {"tag": "android.jpeg.orientation", "type": "int32", "values": [0]}],
            "wrapper": {"algo": "diz_algo_skybeautyengine", "calls": ["register", "process", "unregister"]}})");
        fs::remove_all(dir_ / "out");
        const RunResult run1 = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_EQ(run1.code, 0) << run1.err;
        const Json rep = report(dir_ / "out");
        // Indoors it is the process call that fails with -1, while register and unregister still
        // succeed.
        EXPECT_EQ(statuses(rep), (std::vector<int>{0, r.runs ? 0 : -1, 0}));
        json_object* w = get(rep.get(), "wrapper");
        // A run puts a different buffer into slot 0. When the step declines, the original handle
        // must still be there.
        EXPECT_EQ(str(get(w, "slot0_before"), "handle") != str(get(w, "slot0_after"), "handle"), r.runs);
        const std::string out = readText(dir_ / "out" / "result_00.nv21");
        ASSERT_EQ(out.size(), frame.size());
        // The brightness parameter is 0.2, so sky luma 120 gains 100 x 0.2 = 20 and becomes 140.
        EXPECT_EQ(int(uint8_t(out[5 * kW + 5])), r.runs ? 140 : 120) << "sky luma raised by 100 x brightness";
        EXPECT_EQ(int(uint8_t(out[40 * kW + 5])), 120) << "the ground stays";
        // The offset skips the luma plane and two chroma rows, then takes the second byte of the
        // pair, which is U. Its distance from neutral grows by 1 + 0.5: 180 - 128 = 52 becomes 78,
        // and 128 + 78 = 206.
        EXPECT_EQ(int(uint8_t(out[size_t(kW) * kH + 2 * kW + 1])), r.runs ? 206 : 180) << "blue pushed by 1 + saturation";
    }
}

TEST_F(SmallStepSim, AICutPutsTheKeptCropsInSlotsOneOnwards) {
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "standin");
    // Four subjects in the 32 x 24 bitmap: the third a near duplicate of the second, the fourth
    // under 16 pixels once scaled to the frame.
    writeText(root / "standin/libautocropImg.json", R"({"rects": [{"left": 2, "top": 3, "width": 16, "height": 12},
        {"left": 0, "top": 0, "width": 32, "height": 24}, {"left": 1, "top": 1, "width": 31, "height": 23},
        {"left": 20, "top": 20, "width": 7, "height": 3}]})");
    writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(",
        "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}], "steps": [],
        "wrapper": {"algo": "diz_algo_aicut", "calls": ["register", "process", "unregister"], "ai_cut_bitmap": [32, 24],
                    "journals": ["libautocropImg"]}})");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const Json rep = report(dir_ / "out");
    EXPECT_EQ(statuses(rep), (std::vector<int>{0, 0, 0}));
    json_object* slots = get(get(get(rep.get(), "wrapper"), "slots"), "sizes");
    // A slot that has no entry gives an empty vector, which is how the test states that slot 3 was
    // not filled.
    auto size = [&](size_t i) {
        json_object* e = at(slots, i);
        return e == nullptr ? std::vector<int>{} : std::vector<int>{json_object_get_int(at(e, 0)), json_object_get_int(at(e, 1))};
    };
    EXPECT_EQ(size(0), (std::vector<int>{64, 48}));
    // The whole subject takes slot 1 although the library lists it second, so slot order is not
    // the library's order.
    EXPECT_EQ(size(1), (std::vector<int>{64, 48})) << "the whole subject";
    EXPECT_EQ(size(2), (std::vector<int>{32, 16})) << "32 x 24 with the height rounded down to 16";
    EXPECT_EQ(size(3), (std::vector<int>{})) << "14 x 6 dropped";
    // The count equals the four rectangles the library returned, not the two crops that were kept
    // in slots.
    EXPECT_EQ(num(get(get(rep.get(), "wrapper"), "slots"), "ai_cut_result_count"), 4);
    const std::vector<std::string> lines = journal(rep, "libautocropImg");
    // Lines are numbered in the journal, the loader's lines among them.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.substr(l.find(' ') + 1) == "run 32x24 first=128,128,128"; }))
        << testing::PrintToString(lines);
}

// The samples are built so that each value reveals its colour and its origin. That lets the test
// prove that the step moved samples without changing them, and that it left the frame alone where
// it does not apply.
TEST_F(SmallStepSim, RemosaicReordersTheFourCellFrameForItsVendorOnly) {
    constexpr int kW = 16, kH = 8;
    // Sample values telling colour (0 R, 1 G, 2 B) and position apart: colour x 300 + y x 16 + x.
    auto quadColour = [](int x, int y) {
        const bool right = (x % 4) >= 2, low = (y % 4) >= 2;
        return right == low ? (right ? 2 : 0) : 1;
    };
    auto bayerColour = [](int x, int y) { return (x % 2 == 0 && y % 2 == 0) ? 0 : (x % 2 == 1 && y % 2 == 1) ? 2 : 1; };
    std::string raw;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The position part reaches at most 7 x 16 + 15 = 127, well below 300, so dividing a
            // sample by 300 gives its colour back. The largest value, 727, still fits the two
            // bytes written low first.
            const int v = quadColour(x, y) * 300 + y * kW + x;
            raw += char(v & 0xFF), raw += char(v >> 8);
        }
    writeText(dir_ / "quad.raw16", raw);
    // The first value is set here and the loops start at 1, giving 9216 and 38272 values with no
    // trailing comma.
    std::string crosstalk = "7", otp = "9";
    for (size_t i = 1; i < 9216; ++i) crosstalk += ",7";
    for (size_t i = 1; i < 38272; ++i) otp += ",9";
    struct Row {
        const char* what;
        int vendor, camera;
        bool reordered;
    };
    // The second and third rows each differ from the first in one setting, vendor or camera, and
    // both must leave the frame as it was.
    const Row rows[] = {{"vendor 1, camera 0", 1, 0, true}, {"vendor 2", 2, 0, false}, {"camera 5", 1, 5, false}};
    const fs::path root = linkedDeviceRoot();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The vendor of camera 0, the crop 12 x 6, the engine values, CPU 0 for the run.
        std::vector<int> v(57, 0);
        v[0] = r.vendor, v[15] = 12, v[16] = 6, v[55] = 1, v[56] = 1;
        // Puts 10, 11, 12 and 13 at indexes 25, 30, 35 and 40.
        for (int k = 0; k < 4; ++k) v[size_t(25 + 5 * k)] = 10 + k;
        std::string list;
        for (int x : v) list += (list.empty() ? "" : ",") + std::to_string(x);
        writeText(dir_ / "params.json", R"({"com.tavro.diz.params.remosaic_init_config": [)" + list + "]}");
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "params.json",
            "camera_id": )" + std::to_string(r.camera) + R"(,
            "frames": [{"file": "quad.raw16", "format": "RAW16", "width": 16, "height": 8}], "steps": [],
            "static_metadata": [{"tag": "com.tavro.fcell.crosstalk.data", "type": "byte", "values": [)" + crosstalk + R"(]},
                                {"tag": "com.tavro.fcell.otp.data", "type": "byte", "values": [)" + otp + R"(]}],
            "metadata": [{"tag": "com.tavro.fcell.awb.gain", "type": "int32", "values": [66560, 512, 768, 132352]},
                         {"tag": "com.tavro.fcell.af.pos", "type": "int32", "values": [321]},
                         {"tag": "com.tavro.fcell.ae.gain", "type": "int32", "values": [3, 5]}],
            "wrapper": {"algo": "diz_algo_remosaic", "calls": ["register", "process", "unregister"],
                        "read_params": ["crop_width", "crop_height"]}})");
        fs::remove_all(dir_ / "out");
        const RunResult run1 = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_EQ(run1.code, 0) << run1.err;
        EXPECT_EQ(run1.err.find("Sanitizer"), std::string::npos) << run1.err;
        const Json rep = report(dir_ / "out");
        // Declining is not an error in this step: all three calls report 0 for the other vendor
        // and camera too.
        EXPECT_EQ(statuses(rep), (std::vector<int>{0, 0, 0}));
        json_object* w = get(rep.get(), "wrapper");
        // The crop size taken from the configuration reaches the request's parameters only when
        // the frame was reordered.
        EXPECT_EQ(str(get(w, "params"), "crop_width"), r.reordered ? "12" : "");
        const std::string out = readText(dir_ / "out" / "result_00.raw16");
        ASSERT_EQ(out.size(), raw.size());
        if (!r.reordered) {
            // The output must equal the input byte for byte, and the layout checks below don't
            // apply to this row.
            EXPECT_EQ(out, raw);
            continue;
        }
        // The Bayer fixture: each sample has its Bayer position's colour, each 4 x 4 tile keeps its samples.
        auto sample = [&](const std::string& b, int x, int y) {
            const size_t i = 2 * (size_t(y) * kW + size_t(x));
            return int(uint8_t(b[i])) | int(uint8_t(b[i + 1])) << 8;
        };
        for (int ty = 0; ty < kH; ty += 4)
            for (int tx = 0; tx < kW; tx += 4) {
                // Both layouts hold 4 R, 8 G and 4 B samples in a 4 x 4 tile, so reordering needs
                // no sample from a neighbouring tile. The multisets compare the tile's values
                // regardless of place, so a lost, doubled or altered sample shows up.
                std::multiset<int> before, after;
                for (int y = ty; y < ty + 4; ++y)
                    for (int x = tx; x < tx + 4; ++x) {
                        before.insert(sample(raw, x, y));
                        after.insert(sample(out, x, y));
                        EXPECT_EQ(sample(out, x, y) / 300, bayerColour(x, y)) << x << "," << y;
                    }
                EXPECT_EQ(before, after) << "tile " << tx << "," << ty;
            }
        // The checks above would accept any G of the tile at this place. This one fixes which: the
        // nearest G in the row, value 1 x 300 + 2 = 302.
        EXPECT_EQ(sample(out, 1, 0), sample(raw, 2, 0));
    }
}

}  // namespace
