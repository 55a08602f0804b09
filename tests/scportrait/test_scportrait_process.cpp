// Super-clear portrait process: frame 0 reworked on its own planes, P010 frames through NV12
// copies written back, the image gates, the face rules, the strengths, the failures and the dump
// files beside the debug drawing.
#include <cutils/properties.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DirFiles.h"
#include "ScpTest.h"
#include "scportrait/ScpDump.h"
#include "ProcessTempDir.h"

namespace {

using scptest::Face;
using scptest::kScpLib;
using scptest::Scene;

// Vertical stripes 16 wide of mean m (m - 16, m + 16): detail the face rules keep.
std::function<uint8_t(uint32_t, uint32_t)> softFace(int m) {
    // The mean is captured by value because the returned function outlives this call. For a mean
    // of 112, columns 16 to 31 are 128 and columns 32 to 47 are 96.
    return [m](uint32_t x, uint32_t) { return uint8_t(x / 16 % 2 != 0 ? m + 16 : m - 16); };
}
// Columns alternate between 0 and 255, which the clarity judgement rates as too sharp, so the face
// is dropped.
uint8_t sharpFace(uint32_t x, uint32_t) { return x % 2 != 0 ? 255 : 0; }

class ScpProcess : public scptest::ScpTest {
protected:
    // Registers after the base has prepared its root and request, so each test starts with a
    // loaded library and a live instance.
    void SetUp() override {
        ScpTest::SetUp();
        ASSERT_EQ(android::scportraitRegister(request.get()), 0);
    }
    // An allocation failure still armed by a test is cleared first, so that it cannot strike in
    // the base's own cleanup or in the next test.
    void TearDown() override {
        DIZMemTrace::clearFaults();
        ScpTest::TearDown();
    }
    // frames frames of w x h; the face box's luma from face, the rest flat 60.
    void frames(uint32_t format, int count, uint32_t w, uint32_t h, const std::vector<Face>& faces,
                const std::function<uint8_t(uint32_t, uint32_t)>& face) {
        const bool tenBit = format == DIZ_FMT_P010;
        for (int i = 0; i < count; ++i) {
            // A reference to the request's slot, so the allocation stores its buffer directly
            // where the process step looks for it.
            void*& b = request->dizInputBuff[i].imageBuffer;
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &b, 0x20003, "test", __FILE__, __LINE__), 0);
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    // Frame i has 60 + i outside the faces, so a frame written back into the wrong
                    // slot shows: frame 2 must read 62 there.
                    uint8_t v = uint8_t(60 + i);
                    for (const Face& f : faces)
                        if (int(x) >= f.left && int(x) < f.left + f.width && int(y) >= f.top && int(y) < f.top + f.height)
                            v = face(x, y);
                    setLuma(b, tenBit, x, y, v);
                }
        }
        request->frameNum = count;
    }
    // A ten-bit sample is stored as the 8-bit value shifted left by two, so 60 is kept as 240. A
    // change of 8 in the 8-bit copy is therefore 32 in the frame.
    static void setLuma(void* b, bool tenBit, uint32_t x, uint32_t y, uint8_t v) {
        if (tenBit) reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(b, 0, y))[x] = uint16_t(v << 2);
        else DizHostBuffers::planeRow(b, 0, y)[x] = v;
    }
    // Returns the stored sample without shifting it back, so ten-bit expectations carry a factor
    // of 4.
    int luma(int slot, uint32_t x, uint32_t y, bool tenBit = false) {
        void* b = request->dizInputBuff[slot].imageBuffer;
        return tenBit ? reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(b, 0, y))[x] : DizHostBuffers::planeRow(b, 0, y)[x];
    }
    // The scene's metadata must be in the request before the process step reads it. The frames are
    // not touched here, so they have to be filled beforehand.
    void run(const Scene& s, uint32_t w, uint32_t h, int expect = 0) {
        scene(s, w, h);
        EXPECT_EQ(android::scportraitProcess(request.get()), expect);
    }
    static Scene withFaces(const std::vector<Face>& faces) {
        Scene s;
        s.faces = faces;
        return s;
    }
    // The count comes from the library's journal and grows over a whole test unless the journal is
    // cleared.
    static size_t runs() { return arcimagetest::calls(kScpLib, "SCPortrait_Process_MultipleIn_OneOut"); }
    // The info lines of the step itself, in order.
    static std::vector<std::string> stepLines(const std::vector<LogLine>& all) {
        std::vector<std::string> out;
        for (const std::string& l : bodiesAt(all, "INFO"))
            for (const char* head : {"SCPortrait_process", "Before SCPortrait", "After SCPortrait", "SCPortrait: ",
                                     "superClearPortrait ", "clarity_flag", "ffd_rectify", "face_num ", "SCP:SCPortrait",
                                     "skip superClearPortrait"})
                if (l.rfind(head, 0) == 0) {
                    out.push_back(l);
                    break;
                }
        return out;
    }
    // Built from the stored duration, cut to whole milliseconds, so it is right only when called
    // after the run whose line it should match.
    static std::string runTimeLine() {
        return "superClearPortrait process time = " + std::to_string(android::scportrait::lastRunMicros() / 1000) + " ms";
    }
};

TEST_F(ScpProcess, FrameZeroIsReworkedOnItsOwnPlanes) {
    const std::vector<Face> faces = {{16, 16, 64, 48}};
    frames(DIZ_FMT_NV21, 2, 128, 96, faces, softFace(112));
    // The host passes the zoom as text. It appears in the log as 1.50 next to the ratio of 1.00
    // taken from the crop, so the two must not be mixed up.
    request->pParamsHolder->setValue("zoom_ratio", "1.5");
    // Column 20 lies in a bright stripe of the face, so the value is 112 + 16 = 128 and must be
    // 136 after the run.
    const int before = luma(0, 20, 20);
    LogMasksOn masks;
    LogCapture log;
    run(withFaces(faces), 128, 96);
    ASSERT_EQ(runs(), 1u);
    // Read before the comparison because the expected lines include the stride and scanline, which
    // the buffer allocation decides.
    const auto clarity = arcimagetest::lastRecord<SCP_img_info_t>(kScpLib, "ScpInput");
    EXPECT_EQ(stepLines(log.take()),
              (std::vector<std::string>{
                  "SCPortrait_process in",
                  "SCPortrait: get com.tavro.PlatformFaceROIInfoDIZ",
                  "Before SCPortrait: nInCount 2",
                  "After SCPortrait: nInCount 1",
                  "SCPortrait: p_param.useSAT_0",
                  "SCPortrait: validFaceNum_1, previewFaceNum_1",
                  "SCPortrait: faces_count 1, cropRegion.left 0, cropRegion.top 0, cropRegion.right 128, "
                  "cropRegion.bottom 96",
                  "superClearPortrait clarity judge, the number is 0 ",
                  "clarity_flag is 0 ",
                  "ffd_rectify: left = 16,top = 16,bottom = 64,right = 80 ",
                  "face_num before clarity judge: 1",
                  "face_num after clarity judge: 1",
                  "SCP:SCPortrait_Process begin, SCP_type = 3, zoomRation for SCP: 1.00, orientation: 90, zoomRatio on "
                  "app: 1.50, ",
                  "SCP:SCPortrait_Process begin, The first face ROI is: left = 16,top = 16,bottom = 64,right = 80 ",
                  "SCP:SCPortrait_Process begin, img_width = " + std::to_string(clarity.stride) +
                      ",img_width = " + std::to_string(clarity.scanline) + ", ",
                  "SCP:SCPortrait_Process success",
                  runTimeLine(),
                  "SCPortrait_process out",
              }));
    EXPECT_EQ(luma(0, 20, 20), before + 8) << "raised inside the kept face";
    EXPECT_EQ(luma(0, 100, 20), 60) << "unchanged outside it";

    const auto meta = arcimagetest::lastRecord<SCP_meta_t>(kScpLib, "ScpMeta");
    EXPECT_FLOAT_EQ(meta.gamma, 2.2f);
    EXPECT_EQ(meta.iso, 100.0f);
    // The scene's exposure of 33000000 is handed to the library divided by a million.
    EXPECT_EQ(meta.expo, 33.0f);
    EXPECT_EQ(meta.orientation, 90);
    EXPECT_EQ(meta.ratio, 1.0f);
    const auto kept = arcimagetest::lastRecord<SCP_ffd_result_t>(kScpLib, "ScpFaces");
    ASSERT_EQ(kept.face_num, 1);
    EXPECT_EQ(kept.rect[0].right, 80);
    EXPECT_EQ(kept.rect[0].bottom, 64);
    const auto in = arcimagetest::lastRecord<SCP_img_info_t>(kScpLib, "ScpInput");
    EXPECT_EQ(in.format, 3);
    EXPECT_EQ(in.width, 128);
    EXPECT_EQ(in.height, 96);
    // The allocation may pad its rows, so only the lower bound of the stride is fixed.
    EXPECT_GE(in.stride, 128);
    // The input record carries a pointer for its first plane only, the output record for both.
    EXPECT_TRUE(standintest::journalHas(kScpLib, "ScpInput planes ptr null"));
    EXPECT_TRUE(standintest::journalHas(kScpLib, "ScpOutput planes ptr ptr"));
    const auto crop = arcimagetest::lastRecord<SCP_rect_t>(kScpLib, "ScpCrop");
    EXPECT_EQ(crop.right, 128);
    EXPECT_EQ(crop.bottom, 96);
    // Under a minute in microseconds: the stored figure has to be a duration and not a reading of
    // the clock.
    EXPECT_LT(android::scportrait::lastRunMicros(), 60000000u);
}

TEST_F(ScpProcess, TenBitFramesGoThroughCopiesAndAllComeBack) {
    const std::vector<Face> faces = {{16, 16, 64, 48}};
    frames(DIZ_FMT_P010, 3, 128, 96, faces, softFace(112));
    const int face0 = luma(0, 20, 20, true), face1 = luma(1, 20, 20, true);
    LogCapture log;
    const uint64_t fenced = DizHostBuffers::fencedLocks();
    run(withFaces(faces), 128, 96);
    EXPECT_EQ(runs(), 1u);
    EXPECT_EQ(DizHostBuffers::fencedLocks(), fenced) << "frames and copies are locked with fence -1";
    // The library adds 8 to the 8-bit copy. Written back into the ten-bit frame this becomes 8 x 4
    // = 32.
    EXPECT_EQ(luma(0, 20, 20, true), face0 + 8 * 4) << "frame 0 processed";
    // The later frames take the same way through a copy and back but are not processed, so the
    // round trip must not change a sample.
    EXPECT_EQ(luma(1, 20, 20, true), face1) << "frame 1 written back as it was";
    // Frame 2 was filled with 62 outside the face, stored as 248.
    EXPECT_EQ(luma(2, 100, 20, true), 62 * 4);
    size_t copies = 0;
    for (const LogLine& l : log.take()) copies += l.text.find("nv12 stride") != std::string::npos ? 1 : 0;
    // One conversion line for each of the three frames, including the two that the library only
    // reads.
    EXPECT_EQ(copies, 3u);
    // TearDown finds every copy released and every buffer unlocked.
}

TEST_F(ScpProcess, AFrameWithoutACopyIsHandedOnAsItIs) {
    const std::vector<Face> faces = {{16, 16, 64, 48}};
    frames(DIZ_FMT_P010, 3, 128, 96, faces, softFace(112));
    // Armed after the frames were allocated, so only the copies made by the process step are
    // counted. The second of them belongs to frame 1.
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::HardwareBuff);
    standintest::KeptLog log;
    run(withFaces(faces), 128, 96);
    EXPECT_TRUE(log.has("alloc buffer errof"));
    EXPECT_EQ(runs(), 1u);
    // Frame 1 keeps its own 61, stored as 244, as there was no copy to write back.
    EXPECT_EQ(luma(1, 100, 20, true), 61 * 4);
    DizBufferPlanes again;
    // A buffer left locked by the failed path would refuse this lock. The unlock below is needed
    // because TearDown checks that no buffer is still locked.
    EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[1].imageBuffer, again, 51, -1), 0) << "frame 1 was unlocked";
    camDizBufferUnlock(request->dizInputBuff[1].imageBuffer);
}

TEST_F(ScpProcess, GatesAndFaceRules) {
    // A tuning under which no rule applies; each row sets back the one it tests.
    auto neutral = [](android::SCP_tuning_t& t) {
        // The two low-light rules work above their ISO limit, so 1e9 is out of their reach. The
        // normal-light rule works below its limit, so -1 can never apply to an ISO of 0 or more.
        t.isoFaceLowLightHighNoise = t.isoFaceLowLight = 1e9f;
        t.isoFaceNormalLight = -1;
        t.scpFaceLowYaw = -1e9f, t.scpFaceHighYaw = 1e9f;
    };
    using Tune = std::function<void(android::SCP_tuning_t&)>;
    struct Case {
        const char* what;
        float dark;  // iso = 100 x dark
        double zoom;
        int faceHeight;
        float yaw;
        bool sharp;
        Tune tune;
        bool processed;
        // Faces left after the rules. The zoom and ISO gates stop the run without removing a face,
        // so those rows keep 1 although nothing is processed.
        int kept;
        const char* line;
        bool flat = false;  // a uniform face: its highGrad_per is 0
    };
    const Tune none = [](android::SCP_tuning_t&) {};
    // Both bounds still belong to the accepted range: -30 passes and -30.5 is removed.
    const Tune profile = [](android::SCP_tuning_t& t) { t.scpFaceLowYaw = -30, t.scpFaceHighYaw = 30; };
    const Tune moving = [](android::SCP_tuning_t& t) { t.isoFaceLowLight = 2000, t.scpHighgradPerMovingScene = 1e9f; };
    // A uniform face has highGrad_per 0, and 0 is not below a threshold of 0, so the comparison
    // must be a strict one.
    const Tune movingAtZero = [](android::SCP_tuning_t& t) { t.isoFaceLowLight = 2000, t.scpHighgradPerMovingScene = 0; };
    const Tune dark = [](android::SCP_tuning_t& t) { t.isoFaceLowLight = 2000, t.scpBrightAveLowLight = 1e9f; };
    // The threshold equals the mean, so the face just passes. The moving-scene rule has the same
    // ISO limit and is silenced with -1e9, or it could remove the face first.
    const Tune dimAtMean = [](android::SCP_tuning_t& t) {  // the soft face's mean luma is 112
        t.isoFaceLowLight = 2000, t.scpBrightAveLowLight = 112, t.scpHighgradPerMovingScene = -1e9f;
    };
    // Only a filtGrad_ratio below the threshold removes the face. For a uniform face that ratio is
    // NaN, the comparison is false and the face stays, even with a threshold of 1e9.
    const Tune noisy = [](android::SCP_tuning_t& t) {
        t.isoFaceLowLightHighNoise = 2400, t.scpFiltergradRatioHighIso = 1e9f;
    };
    // Works on the other side of the ISO scale: 1350 is not below the limit and passes, 1349 is
    // below it and is removed.
    const Tune focus = [](android::SCP_tuning_t& t) {
        t.isoFaceNormalLight = 1350, t.scpHighgradPerOutOfFocus = t.scpFiltergradRatioOutOfFocus = 1e9f;
    };
    // The rows come in pairs around a limit. For the size gate both conditions must hold: zoom 12
    // with a face 2500 tall is skipped, while zoom 10 at that height or zoom 12 with 2499 rows is
    // processed.
    const Case cases[] = {
        {"zoom 10", 1, 10.0, 2500, 0, false, none, true, 1, "SCP:SCPortrait_Process success"},
        {"zoom 12, 2500 tall", 1, 12.0, 2500, 0, false, none, false, 1, "superClearPortrait skip out for large size or big zoom"},
        {"zoom 12, 2499 tall", 1, 12.0, 2499, 0, false, none, true, 1, "SCP:SCPortrait_Process success"},
        {"iso 3000", 30, 1.0, 64, 0, false, none, true, 1, "SCP:SCPortrait_Process success"},
        {"iso 3001", 30.01f, 1.0, 64, 0, false, none, false, 1, "superClearPortrait skip out for high ISO, ISO : 3001"},
        {"yaw -30", 1, 1.0, 64, -30, false, profile, true, 1, "SCP:SCPortrait_Process success"},
        {"yaw -30.5", 1, 1.0, 64, -30.5f, false, profile, false, 0,
         "superClearPortrait face delete for profile, YAW: -30.50"},
        {"moving at 2000", 20, 1.0, 64, 0, false, moving, true, 1, "SCP:SCPortrait_Process success"},
        {"moving at 2001", 20.01f, 1.0, 64, 0, false, moving, false, 0,
         "superClearPortrait face delete for moving scene, ISO: 2001, highGrad_per: "},
        {"moving at the threshold itself", 20.01f, 1.0, 64, 0, false, movingAtZero, true, 1,
         "SCP:SCPortrait_Process success", true},
        {"low light at 2000", 20, 1.0, 64, 0, false, dark, true, 1, "SCP:SCPortrait_Process success"},
        {"low light at 2001", 20.01f, 1.0, 64, 0, false, dark, false, 0,
         "superClearPortrait face delete for low light, ISO: 2001, bright_ave: "},
        {"low light at the mean itself", 20.01f, 1.0, 64, 0, false, dimAtMean, true, 1, "SCP:SCPortrait_Process success"},
        {"high-ISO scene at 2401", 24.01f, 1.0, 64, 0, false, noisy, false, 0,
         "superClearPortrait face delete for high ISO scene, ISO: 2401, filtGrad_ratio: "},
        // A uniform face: highGrad_per 0 is below any positive threshold, filtGrad_ratio (0 / 0) below none.
        {"high-ISO scene, uniform face", 24.01f, 1.0, 64, 0, false, noisy, true, 1, "SCP:SCPortrait_Process success",
         true},
        {"moving at 2001, uniform face", 20.01f, 1.0, 64, 0, false, moving, false, 0,
         "superClearPortrait face delete for moving scene, ISO: 2001, highGrad_per: 0.000000", true},
        {"focus at 1350", 13.5f, 1.0, 64, 0, false, focus, true, 1, "SCP:SCPortrait_Process success"},
        {"out of focus at 1349", 13.49f, 1.0, 64, 0, false, focus, false, 0,
         "superClearPortrait face delete for out of focus, ISO: 1349, highGrad_per: "},
        {"judged too sharp", 1, 1.0, 64, 0, true, none, false, 0, "superClearPortrait skip out for face_num = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a request of its own, so neither frames nor parameters of the row before
        // remain.
        request = arcimagetest::newRequest();
        // The tallest face covers rows 10 to 2509, so it still fits into the frame of 2520 rows
        // and is not reduced for lying outside.
        const std::vector<Face> faces = {{16, 10, 32, c.faceHeight, c.yaw}};
        const std::function<uint8_t(uint32_t, uint32_t)> flat = [](uint32_t, uint32_t) { return uint8_t(112); };
        frames(DIZ_FMT_NV21, 1, 64, 2520, faces, c.flat ? flat : c.sharp ? sharpFace : softFace(112));
        request->pParamsHolder->setValue("zoom_ratio", std::to_string(c.zoom));
        // The order matters: the defaults undo the row before, neutral() switches the rules off,
        // and the row's own tune then turns on the one under test.
        android::scportrait::tuning() = android::scportrait::defaultTuning();
        neutral(android::scportrait::tuning());
        c.tune(android::scportrait::tuning());
        Scene s = withFaces(faces);
        // With the other two gains at 1 the ISO is 100 x dark, so 20.01 gives 2001, one above the
        // limit of 2000.
        s.gains = true, s.aec = 1, s.adrc = 1, s.dark = c.dark;
        standin_journal_clear(kScpLib);
        LogMasksOn masks;
        LogCapture log;
        const int before = luma(0, 20, 20);
        // A value that no run can measure. If an ending forgot to store its duration, the check
        // after the run would fail.
        android::scportrait::lastRunMicros() = UINT64_MAX;
        run(s, 64, 2520);
        EXPECT_LT(android::scportrait::lastRunMicros(), 60000000u) << "measured on every ending";
        const std::vector<LogLine> lines = log.take();
        // Some rows give only the beginning of a line, such as the text up to "highGrad_per: ",
        // because the figure behind it is not fixed.
        EXPECT_EQ(linesAt(lines, "INFO", c.line, false), 1u) << c.line;
        EXPECT_EQ(runs(), c.processed ? 1u : 0u);
        // The pixel lies inside the face, so it changes exactly when the library ran on the frame.
        EXPECT_EQ(luma(0, 20, 20) != before, c.processed);
        std::vector<std::string> tail = stepLines(lines);
        // Keeps only what follows from the face rules on. Should the marker line be missing, the
        // list becomes empty and the comparisons below fail.
        tail.erase(tail.begin(), std::find(tail.begin(), tail.end(), "face_num before clarity judge: 1"));
        if (c.processed) {
            ASSERT_GE(tail.size(), 2u);
            EXPECT_EQ(tail[1], "face_num after clarity judge: 1");
        } else {
            // The whole ending is compared, so a skipped run must log its duration and both skip
            // lines, in this order and with nothing after them.
            EXPECT_EQ(tail, (std::vector<std::string>{
                                "face_num before clarity judge: 1",
                                "face_num after clarity judge: " + std::to_string(c.kept),
                                runTimeLine(),
                                "skip superClearPortrait for avoiding bad conditions",
                                "SCPortrait_process skip out for SCP_type == SCP_MODEL_NONE",
                            }));
        }
    }
}

TEST_F(ScpProcess, StrengthsFollowTheLastJudgedFace) {
    struct Case {
        std::vector<int> means;  // one face per mean, side by side; a second face is turned away
        float lightenFace, lightenBg;
    };
    // A mean of 45 gives 0.9 and 60 gives 0.85 for the face; 30 and 100 get no lightening. In the
    // last row the kept face has mean 45 but the last judged one has 120, so the result is 0 and
    // not 0.9.
    const Case cases[] = {
        {{45}, 0.9f, 0.33f}, {{60}, 0.85f, 0.33f}, {{30}, 0, 0}, {{100}, 0, 0}, {{45, 120}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.means[0]);
        request = arcimagetest::newRequest();
        std::vector<Face> faces;
        // The faces start at columns 16 and 112. The second has a yaw of 40, so it is judged for
        // clarity and then removed by the rules.
        for (size_t i = 0; i < c.means.size(); ++i) faces.push_back({int(16 + 96 * i), 16, 64, 48, i == 0 ? 0.0f : 40.0f});
        const std::vector<int> means = c.means;
        // The boundary at column 96 lies between the two faces, so each box is filled with stripes
        // around its own mean.
        frames(DIZ_FMT_NV21, 1, 224, 96, faces,
               [means](uint32_t x, uint32_t y) { return softFace(means[x < 96 ? 0 : 1])(x, y); });
        standin_journal_clear(kScpLib);
        LogMasksOn masks;
        LogCapture log;
        run(withFaces(faces), 224, 96);
        ASSERT_EQ(runs(), 1u);
        // Each face's judgement, then its flag (the turned-away face is not judged unclear).
        std::vector<std::string> judged;
        for (const std::string& l : stepLines(log.take()))
            if (l.rfind("superClearPortrait clarity", 0) == 0 || l.rfind("clarity_flag", 0) == 0) judged.push_back(l);
        // Both faces must be judged, in order, although only one of them reaches the library.
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.means.size(); ++i) {
            expected.push_back("superClearPortrait clarity judge, the number is " + std::to_string(i) + " ");
            expected.push_back("clarity_flag is 0 ");
        }
        EXPECT_EQ(judged, expected);
        const auto s = arcimagetest::lastRecord<SCP_tune_strength_t>(kScpLib, "ScpStrength");
        EXPECT_FLOAT_EQ(s.lighten_face, c.lightenFace);
        EXPECT_FLOAT_EQ(s.lighten_bg, c.lightenBg);
        EXPECT_EQ(s.onlyface_flag, 1);
        // Just the first face is handed over, which shows that the strengths above came from a
        // face the library never received.
        EXPECT_EQ(arcimagetest::lastRecord<SCP_ffd_result_t>(kScpLib, "ScpFaces").face_num, 1);
    }
}

TEST_F(ScpProcess, FailuresAndEndingsWithoutAFace) {
    const std::vector<Face> faces = {{16, 16, 64, 48}};
    frames(DIZ_FMT_P010, 1, 128, 96, faces, softFace(112));
    const int before = luma(0, 20, 20, true);
    // The library's own -2 is not passed on: the process step reports each such failure as -1.
    root->writeControl(kScpLib, R"({"status": {"SCPortrait_Process_MultipleIn_OneOut": -2}})");
    // A marker value. It has to survive the failed run, as a failure does not store a duration.
    android::scportrait::lastRunMicros() = 7;
    LogMasksOn masks;
    standintest::KeptLog log;
    run(withFaces(faces), 128, 96, -1);
    EXPECT_TRUE(log.has("SCPortrait_Process_MultipleIn_OneOut failed!!!"));
    // The library worked on the 8-bit copy, and after its failure the copy is not written back
    // into the ten-bit frame.
    EXPECT_EQ(luma(0, 20, 20, true), before) << "not converted back";
    EXPECT_EQ(android::scportrait::lastRunMicros(), 7u);
    // Takes the failure away again, so the runs below do not end early because of it.
    root->writeControl(kScpLib, "{}");

    // No face (and more frames than slots): the no-face ending, timed, nothing called.
    request->frameNum = 30;
    log.clear();
    run(Scene{}, 128, 96);
    EXPECT_EQ(log.at("INFO", "skip superClearPortrait"), 1u);
    // Unlike the failure above, the ending without a face does store its duration, so the marker
    // must be gone.
    EXPECT_NE(android::scportrait::lastRunMicros(), 7u);
    EXPECT_EQ(log.at("INFO", runTimeLine()), 1u);
    EXPECT_EQ(log.at("INFO", "SCPortrait_process in"), 1u);
    EXPECT_EQ(log.at("INFO", "SCPortrait_process out"), 1u);
    // Still the one call of the failed run; without a face the library is not called.
    EXPECT_EQ(runs(), 1u);

    EXPECT_EQ(android::scportraitProcess(nullptr), -1);
    EXPECT_TRUE(log.has("param is NULL, return !"));
    ASSERT_EQ(android::scportraitUnregister(request.get()), 0);
    // Without a loaded library the step returns 0 and only logs it, so the host goes on with its
    // frame untouched. A null request is the case that returns -1.
    EXPECT_EQ(android::scportraitProcess(request.get()), 0);
    EXPECT_TRUE(log.has("dg_portrait_lib is NULL!"));
}

// A file that cannot be opened gives an empty text, so a missing dump fails in the caller's
// comparison and not here.
std::string scpFileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST_F(ScpProcess, DumpFilesFollowTheirOwnSwitchAndTheDrawingTheHostFlag) {
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "scpdump");
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    // Both drawing switches stay on for the whole test while the host flag is clear, so any box or
    // text in a frame would mean that the flag is not respected.
    property_set("persist.camera.superClearPortrait.draw", "1");
    property_set("persist.camera.clarity.show", "1");
    struct Case {
        const char* dump;
        bool sharp;  // the face is judged too sharp and dropped
        size_t files;
    };
    // A processed run writes an image and a text before and after the library call, four files. A
    // dropped face ends the run after the first two. "abc" writes nothing, just like "0".
    const Case cases[] = {{"1", false, 4}, {"1", true, 2}, {"abc", false, 0}, {"0", false, 0}, {"", false, 0}};
    const std::vector<Face> faces = {{16, 16, 64, 48}};
    std::vector<int> untouched;  // frame 0's luma after a run without any switch
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dump) + (c.sharp ? " sharp" : ""));
        // Files of the row before would spoil the count, as their names begin with a time stamp
        // and are not overwritten.
        std::system(("rm -f " + folder + "/*").c_str());
        request = arcimagetest::newRequest();
        frames(DIZ_FMT_NV21, 1, 128, 96, faces, c.sharp ? sharpFace : softFace(112));
        property_set("persist.camera.superClearPortrait.dump", c.dump);
        run(withFaces(faces), 128, 96);
        std::vector<std::string> files = testutil::dirFiles(folder);
        std::sort(files.begin(), files.end());
        ASSERT_EQ(files.size(), c.files) << testing::PrintToString(files);
        std::vector<int> now;
        // Every fourth row and every second column is enough to meet a drawn box edge or text
        // without comparing each pixel.
        for (uint32_t y = 0; y < 96; y += 4)
            for (uint32_t x = 0; x < 128; x += 2) now.push_back(luma(0, x, y));
        // With the host flag clear, neither boxes nor text: every run that processed looks the same.
        if (!c.sharp && untouched.empty()) untouched = now;
        if (!c.sharp) EXPECT_EQ(now, untouched);
        if (c.files == 0) continue;
        const auto in = arcimagetest::lastRecord<SCP_img_info_t>(kScpLib, "ScpInput");
        const std::string size = std::to_string(in.stride) + "x" + std::to_string(in.scanline);
        // The time in the name is unknown to the test, so it is only matched as 14 digits, and the
        // files are looked up by what follows the group.
        const std::regex stamp("IMG[0-9]{14}_group0_(.*)");
        std::map<std::string, std::string> byRest;  // the name after the stamp and group -> file
        for (const std::string& f : files) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(f, m, stamp)) << f;
            byRest[m[1]] = folder + "/" + f;
        }
        const std::string meta = "_ornt90_gama2.20_expo33_iso100_clrtemp0_ratio1.00_sensor_wide.NV21";
        const std::string inImage = "in0_" + size + meta, inText = "inx_" + size + "_sensor_wide_before_process.txt";
        ASSERT_EQ(byRest.count(inImage) + byRest.count(inText), 2u) << testing::PrintToString(files);
        const std::string before = scpFileText(byRest[inText]);
        // The box is written as left, top, right, bottom: the face {16, 16, 64, 48} becomes 16 16
        // 80 64.
        EXPECT_EQ(before.rfind("1 0 0 0\n16 16 80 64\n[SDK version]", 0), 0u) << before;
        EXPECT_NE(before.find(std::string("[scpMeta]SCP_type:3 gamma:2.20,expo:33.00,orientation:90,") +
                              "color_temperature:0.00,iso:100.00,ratio:1.00[tuneStrength] denoise_strength:0.00,"),
                  std::string::npos)
            << before;
        EXPECT_NE(before.find("onlyface_flag:1\nhighGrad_ratio:"), std::string::npos) << before;
        std::ifstream image(byRest[inImage], std::ios::binary | std::ios::ate);
        // One and a half bytes for each pixel of the padded plane: the luma, and half as much for
        // the chroma. The row padding is part of the file.
        EXPECT_EQ(int64_t(image.tellg()), int64_t(in.stride) * in.scanline * 3 / 2);
        if (c.files < 4) continue;
        const std::string outImage = "SCPOut15_" + size + meta, outText = "inx_" + size + "_sensor_wide.txt";
        ASSERT_EQ(byRest.count(outImage) + byRest.count(outText), 2u) << testing::PrintToString(files);
        const std::string after = scpFileText(byRest[outText]);
        EXPECT_EQ(after.rfind("1 0 0 0\n16 16 80 64\n[SDK version]", 0), 0u) << after;
        // The text after the run adds the face size, 80 - 16 = 64 by 64 - 16 = 48, and the process
        // time at its end.
        EXPECT_NE(after.find("onlyface_flag:1\nface_size:width height 64 48\n[Process time] "), std::string::npos)
            << after;
        EXPECT_NE(after.back(), '\n');
    }
    // Properties outlive the test, so the three switches are emptied again for the tests that
    // follow.
    for (const char* p : {"persist.camera.superClearPortrait.dump", "persist.camera.superClearPortrait.draw",
                          "persist.camera.clarity.show"})
        property_set(p, "");
}

// A name is formatted into a 256-byte buffer: a longer one is cut to its first 255 characters.
TEST_F(ScpProcess, DumpNamesAreCutToTheNameBuffer) {
    const std::string dump = android::DIZDump::getDumpPath();
    const std::string folder = dizfs::devicePath(dump + "scpdump/");
    ASSERT_EQ(std::system(("mkdir -p " + folder + " && rm -f " + folder + "*").c_str()), 0);
    android::SCP_param_t p{};
    // Printed with two decimals, 1e30f takes 31 digits, a point and two zeros, 34 characters.
    // Together with the long negative numbers this pushes the name past the buffer.
    p.gamma = 1e30f;
    p.ratio = 1e30f;
    p.iso = -2000000000;
    p.expo = -2000000000;
    p.orientation = 270;
    p.color_temperature = -2000000000;
    // The last byte stays 0 from the initialisation above, so the name is as long as the field
    // allows and still terminated.
    std::memset(p.sensorName, 's', sizeof(p.sensorName) - 1);
    android::ScpDumpContext c;
    // The year counts from 1900 and the month from 0, so 127 and 0 appear in the name as 2027 and
    // 01.
    c.when = {127, 0, 4, 18, 5, 9};
    c.group = 1234567890;
    c.param = &p;
    std::vector<uint8_t> pixels(40 * 30 * 3 / 2, 9);
    SCP_img_info_t img{};
    img.data[0] = pixels.data();
    // Narrower than the stride of 40. The name must say 40x30 and the file must hold 1800 bytes,
    // so using the width would show in both.
    img.width = 36;
    img.height = 30;
    img.stride = 40;
    img.scanline = 30;
    android::scpDumpOutput(c, img, SCP_ffd_result_t{}, 2000999);
    char full[1024];
    // The same name in a buffer large enough to hold all of it. It starts from the dump path as
    // the program formats it, not from the mapped folder the test reads, because the limit counts
    // that path too.
    std::snprintf(full, sizeof(full),
                  "%sscpdump/IMG%04d%02d%02d%02d%02d%02d_group%d_SCPOut%d_%dx%d_ornt%d_gama%.2f_expo%d_iso%d_clrtemp%d_"
                  "ratio%.2f_%s.NV21",
                  dump.c_str(), 2027, 1, 4, 18, 5, 9, c.group, 15, 40, 30, 270, double(p.gamma), p.expo / 1000000, p.iso,
                  p.color_temperature, double(p.ratio), p.sensorName);
    ASSERT_GT(std::strlen(full), 255u);
    // The first 255 characters include the directory, which is taken off again to get the bare
    // file name. The ending .NV21 is lost in the cut.
    const std::string image = std::string(full, 255).substr(dump.size() + std::strlen("scpdump/"));
    // The text file's name has no gamma, exposure or ratio in it and stays below the limit, so it
    // is expected uncut.
    const std::string text = "IMG20270104180509_group1234567890_inx_40x30_" + std::string(p.sensorName) + ".txt";
    std::vector<std::string> files = testutil::dirFiles(folder);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{image, text}));
    std::ifstream f(folder + image, std::ios::binary | std::ios::ate);
    EXPECT_EQ(long(f.tellg()), 40L * 30 * 3 / 2);
    const std::string written = scpFileText(folder + text);
    // Searching from the end finds the last section. 2000999 microseconds are written as 2000
    // whole milliseconds, with nothing after them.
    EXPECT_EQ(written.substr(written.rfind('[')), "[Process time] 2000");
}

TEST(ScpDump, ImageBytesOrNothing) {
    const std::string dir = testutil::processTempDir() + "scp_dump_data";
    ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
    // 6 x 4 pixels at one and a half bytes each are 36 bytes, the size expected of the first file.
    std::vector<uint8_t> bytes(6 * 4 * 3 / 2, 7);
    struct Case {
        std::string name;
        int w, h;
        long size;  // -1: no file
        std::string line;
    };
    // A negative width still creates the file but leaves it empty, with nums 0 in the line. A
    // missing folder gives no file and only the open error, whose text ends in a line break of its
    // own.
    const Case cases[] = {
        {dir + "/a.NV21", 6, 4, 36, "dump success, filename: " + dir + "/a.NV21, nums: 1"},
        {dir + "/b.NV21", -6, 4, 0, "dump success, filename: " + dir + "/b.NV21, nums: 0"},
        {dir + "/missing/c.NV21", 6, 4, -1, "open file '" + dir + "/missing/c.NV21' failed!!!\n"},
    };
    LogMasksOn masks;
    LogCapture log;
    for (const Case& c : cases) {
        android::scpSaveDumpData(bytes.data(), c.name.c_str(), c.w, c.h);
        // Opened at its end, so the position is the file's size; a file that does not exist is
        // told apart from an empty one by -1.
        std::ifstream f(c.name, std::ios::binary | std::ios::ate);
        EXPECT_EQ(f.is_open() ? long(f.tellg()) : -1L, c.size) << c.name;
        // Taking the log after each call ties exactly one debug line to each case.
        EXPECT_EQ(bodiesAt(log.take(), "DEBUG"), std::vector<std::string>{c.line});
    }
}

}  // namespace
