// The reference-frame face beauty's entries end to end on the stand-in 2D slender library and a
// real GLES context: the faces it hands over, the drawn output, the exchanged ids, the switches
// that stop it and the faults it survives.
#include <cstdio>
#include <sstream>

#include "facebeauty/ref/FbRefEntrySteps.h"
#include "fbref_entry_fixture.h"

namespace {

using fbreftest::FaceInfoTag;
using fbreftest::kRefH;
using fbreftest::kRefW;
using fbreftest::PreviewFace;

class FbRefEntry : public fbreftest::RefEntryBench {
protected:
    // One register, process and unregister on the original textures: the journal line of face
    // `face` of this run, or "" without one.
    std::string runOnce(int face = 0) { return runFaces(face + 1)[static_cast<size_t>(face)]; }
    // The same run's lines of faces 0 .. count - 1.
    std::vector<std::string> runFaces(int count) {
        const size_t seen = journal().size();
        r()->refTextureIn = in_;
        r()->refTextureOut = out_;
        EXPECT_EQ(run(), 0);
        android::faceBeautyRefUnregister(r());
        std::vector<std::string> faces(static_cast<size_t>(count));
        const std::vector<std::string> lines = journal();
        for (size_t i = seen; i < lines.size(); ++i)
            for (int f = 0; f < count; ++f)
                if (lines[i].rfind("face " + std::to_string(f) + " levels=", 0) == 0) faces[static_cast<size_t>(f)] = lines[i];
        return faces;
    }
    // The 27 levels of a face's journal line.
    static std::vector<int> levelsOf(const std::string& face) {
        std::vector<int> levels;
        const size_t at = face.find("levels=") + 7;
        std::stringstream list(face.substr(at, face.find(' ', at) - at));
        for (std::string v; std::getline(list, v, ',');) levels.push_back(std::stoi(v));
        return levels;
    }
};

const std::vector<PreviewFace> kTwoFaces = {{200, 200, 500, 500, 1, 70, 11}, {800, 300, 1100, 600, 80, 0, 12}};

// Outside the faces' reference boxes the output is the input; inside each some pixels changed.
void expectChangedOnlyInside(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                             const std::vector<PreviewFace>& faces) {
    ASSERT_EQ(before.size(), after.size());
    std::vector<int> changedIn(faces.size(), 0);
    for (int y = 0; y < kRefH; ++y)
        for (int x = 0; x < kRefW; ++x) {
            const size_t at = (static_cast<size_t>(y) * kRefW + x) * 4;
            const bool same = std::equal(&before[at], &before[at] + 4, &after[at]);
            int inside = -1;
            for (size_t i = 0; i < faces.size(); ++i)
                if (x >= faces[i].left / 10 && x < faces[i].right / 10 && y >= faces[i].top / 10 &&
                    y < faces[i].bottom / 10)
                    inside = static_cast<int>(i);
            if (inside < 0)
                ASSERT_TRUE(same) << "changed outside the faces at " << x << "," << y;
            else
                changedIn[inside] += !same;
        }
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_GT(changedIn[i], 0) << "face " << i;
}

TEST_F(FbRefEntry, TwoFacesAreBeautifiedAndTheTexturesExchanged) {
    FaceInfoTag t;
    t.faces(kTwoFaces);
    t.put(48 + 1644 + 1096, 0);  // the second face's first point not visible: occluded
    tag(t);
    const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(exactly("faceBeautyRefRegister E"), 1);
    EXPECT_EQ(exactly("faceBeautyRefRegister X"), 1);
    EXPECT_EQ(entryLines("faceBeautyRefProcess", "E"), 1);
    EXPECT_EQ(entryLines("faceBeautyRefProcess", "X"), 1);
    EXPECT_EQ(exactly("get fb.face.info pointCount = 137"), 1);
    EXPECT_EQ(exactly("previewFaceNum: -1, faceNum: 2, pointCount: 137"), 1);
    // Eight levels only: the additional ones are 0.
    EXPECT_EQ(exactly("facebeauty input app process get additional paramsstretchFace 0 narrowFace 0 dragHairline 0 "
                      "fullTemple 0 squeezeZygoma 0"),
              1);
    // The beautified texture is now the input of what follows.
    EXPECT_EQ(r()->refTextureIn, out_);
    EXPECT_EQ(r()->refTextureOut, in_);
    expectChangedOnlyInside(input_, standin_egl::readTexture(static_cast<GLuint>(out_), kRefW, kRefH), kTwoFaces);
    EXPECT_EQ(standin_egl::readTexture(static_cast<GLuint>(in_), kRefW, kRefH), input_);
    EXPECT_EQ(journalCount("init size=144x108 again=144x108"), 1) << ::testing::PrintToString(journal());
    EXPECT_EQ(journalCount("model=/odm/etc/camera/fb_model/ featureFlag="), 1);
    EXPECT_EQ(journalCount("shader=/odm/etc/camera/pfb_bin/ format=0 "), 1);  // no "ultra_hdr_enable"
    EXPECT_EQ(journalCount("process in=" + std::to_string(in_) + " out=" + std::to_string(out_)), 1);
    EXPECT_EQ(journalCount("faces=2 "), 1);
    EXPECT_EQ(journalCount("quick=1"), 1);
    EXPECT_EQ(journalCount(" hlg=0 srgb=0"), 1);  // no gamma tables handed over
    // Landmarks a tenth of the preview's, packed at 137 points a face; gender 1 reads 100, so
    // feature 70 decides; 80 with no feature stays 80.
    EXPECT_EQ(journalCount("face 0 levels="), 1);
    EXPECT_EQ(journalCount("gender=1 id=11"), 1);
    EXPECT_EQ(journalCount("gender=1 id=12"), 1);
    EXPECT_EQ(journalCount("box=20,20,50,50 points=137 first=20,20,0"), 1);
    EXPECT_EQ(journalCount("box=80,30,110,60 points=137 first=80,30,1"), 1);
    // The summary line: both faces' scores in face order, the first landmark, the face ids.
    const std::string summary =
        "]: faceNum: 2, point_count: 137, gender: [70, 80, 0, 0], ffd[0]: (20, 20, 0), faceid[11, 12, 0, 0]\n";
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                            [&](const LogLine& l) {
                                return l.text.size() >= summary.size() &&
                                       l.text.compare(l.text.size() - summary.size(), summary.size(), summary) == 0;
                            }),
              1);
    // One line a face, its gender as read (1 as 100) and its feature.
    EXPECT_EQ(refExactly("gender[0]: 100, feature[0]: 70 \n"), 1);
    EXPECT_EQ(refExactly("gender[1]: 80, feature[1]: 0 \n"), 1);
    EXPECT_FALSE(logged("gender[2]"));
    // The module's level starts at 2: a level-3 line stays out.
    EXPECT_FALSE(logged("]: maxSkinSoften: "));
    lines_.clear();
    android::faceBeautyRefUnregister(r());
    takeLog();
    EXPECT_EQ(entryLines("faceBeautyRefUnregister", "E"), 1);
    EXPECT_EQ(entryLines("faceBeautyRefUnregister", "X"), 1);
    EXPECT_EQ(DIZMemTrace::outstanding().count, before.count) << DIZMemTrace::report();
    EXPECT_EQ(journalCount("Slender2D_destory("), 1);
    EXPECT_EQ(journalCount("dlclose"), 1);
    // A second unregister finds no handle.
    lines_.clear();
    takeLog();
    lines_.clear();
    android::faceBeautyRefUnregister(r());
    takeLog();
    EXPECT_EQ(exactly("faceBeautyHandle is null, return"), 1);
}

// A face whose gender score is exactly 50 is not flagged; without the two ratio pairs the light
// deblemish level is the soften level and the AI deblemish level is four tenths of it (in 0..1).
// Four faces: the summary line gives every face's id in face order.
TEST_F(FbRefEntry, SummaryLineGivesTheIdsOfFourFaces) {
    FaceInfoTag t;
    t.faces({{100, 100, 300, 300, 0, 0, 21},
             {400, 150, 600, 350, 0, 0, 22},
             {700, 200, 900, 400, 0, 0, 23},
             {1000, 250, 1200, 450, 0, 0, 24}});
    tag(t);
    ASSERT_EQ(run(), 0);
    const std::string tail = "faceid[21, 22, 23, 24]\n";
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                            [&](const LogLine& l) {
                                return l.text.find("]: faceNum: 4, point_count: 137, ") != std::string::npos &&
                                       l.text.size() >= tail.size() &&
                                       l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0;
                            }),
              1);
    // Alike faces, alike levels: the fourth face is analysed and adjusted as the first.
    std::string levels[4];
    for (const std::string& l : journal())
        for (int i = 0; i < 4; ++i)
            if (const std::string head = "face " + std::to_string(i) + " levels="; l.rfind(head, 0) == 0)
                levels[i] = l.substr(head.size(), l.find(' ', head.size()) - head.size());
    ASSERT_FALSE(levels[0].empty()) << ::testing::PrintToString(journal());
    EXPECT_NE(levels[0].rfind("0,", 0), 0u) << "a soften level: " << levels[0];
    for (int i = 1; i < 4; ++i) EXPECT_EQ(levels[i], levels[0]) << i;
    android::faceBeautyRefUnregister(r());
}

// A frame without faces: its one analysis carries the tag's ISO, the set follows the request's
// type, and only the front camera hands over the first record's soften and whiten levels.
TEST_F(FbRefEntry, FacelessFrameByCameraAndSetType) {
    struct Row {
        int camera, type;
        const char* set;
    };
    for (const Row& row : {Row{1, 0, "Use default preview prarm"}, Row{1, 2, "Use original preview prarm"},
                           Row{0, 1, "Use classic preview prarm"}}) {
        SCOPED_TRACE(row.set);
        simulation({4, 1, 1});
        r()->cameraId = row.camera;
        req_->set("face_beauty_type", std::to_string(row.type));
        FaceInfoTag t;
        t.faces({});
        tag(t);
        lines_.clear();
        ASSERT_EQ(run(), 0);
        android::faceBeautyRefUnregister(r());
        fbref::g_refLogLevel = 2;
        EXPECT_EQ(refExactly(row.set), 1);
        EXPECT_EQ(refExactly("faceNum: 0"), 1);
        EXPECT_EQ(refExactly("iso: 800, isoIndex: 7"), 1);  // 400 is the first ISO below 800
        int soften = -1, whiten = -1, rest = -1;
        for (const LogLine& l : lines_)
            if (const size_t at = l.text.find("]: m_beauty_param, SkinSoften:"); at != std::string::npos)
                std::sscanf(l.text.c_str() + at, "]: m_beauty_param, SkinSoften:%d, SkinWhiten:%d, HigherNose:%d", &soften,
                            &whiten, &rest);
        EXPECT_EQ(rest, 0);
        if (row.camera == 1) {
            EXPECT_GT(soften, 0);
        } else {
            EXPECT_EQ(soften, 0);
            EXPECT_EQ(whiten, 0);
        }
    }
}

TEST_F(FbRefEntry, GenderFlagAndTheDefaultDeblemishLevels) {
    // The simulation file's levels (setparam 1, soften 10) keep the soften level low enough for
    // the AI deblemish level to stay below its clamp.
    // Level 3 for the level lines.
    simulation({3, 1, 1, 0, 0, 0, 1, 10});
    FaceInfoTag t;
    t.faces({{200, 200, 500, 500, 50, 0, 7}});
    tag(t);
    // The HDR transform's gamma tables, as their addresses.
    req_->set("refHdrTransformHLGGamma", "4096");
    req_->set("refHdrTransformSRGBGamma", "8192");
    ASSERT_EQ(run(), 0);
    std::string face, process;
    for (const std::string& l : journal()) {
        if (l.rfind("face 0 levels=", 0) == 0) face = l;
        if (l.rfind("process in=", 0) == 0) process = l;
    }
    ASSERT_FALSE(face.empty()) << ::testing::PrintToString(journal());
    EXPECT_NE(face.find(" gender=0 id=7"), std::string::npos) << face;
    // The one face's preview pitch 0 is analysed as |0 - 5| = 5, the bound of a frontal face.
    EXPECT_NE(face.find(" frontal=1 "), std::string::npos) << face;
    const std::vector<int> levels = levelsOf(face);
    ASSERT_EQ(levels.size(), 27u);
    ASSERT_GT(levels[0], 0) << "a soften level to scale";
    ASSERT_LT(levels[0], 25) << "below the clamp";
    EXPECT_EQ(levels[25], std::min(levels[0], 100));
    EXPECT_NE(process.find(" hlg=4096 srgb=8192"), std::string::npos) << process;
    const size_t at = process.find("deblemish=");
    ASSERT_NE(at, std::string::npos) << process;
    EXPECT_FLOAT_EQ(std::stof(process.substr(at + 10)), std::min(levels[0] * 4.0f, 100.0f) / 100.0f);
    android::faceBeautyRefUnregister(r());
    fbref::g_refLogLevel = 2;
    EXPECT_EQ(refExactly("pitchPreview: 5.000000,  yawPreview: 0.000000"), 1);
    char level[96];
    std::snprintf(level, sizeof level, "maxSkinSoften: %f, aiDeblemishRatio_div10: 4.000000, aiDeblemishLevel: %f",
                  static_cast<double>(levels[0]), static_cast<double>(levels[0] * 4.0f / 100.0f));
    EXPECT_EQ(refExactly(level), 1);
}

// Stack below the caller filled with a valid race score, so that attributes left unset show.
__attribute__((noinline)) void paintStack(int value) {
    volatile int area[64 * 1024];
    for (volatile int& v : area) v = value;
}

// Each face's analysis is handed its gender score alone: every race score stays -1, so no face
// has a race. One analysis per face, none more.
TEST_F(FbRefEntry, OnlyTheGenderScoreReachesTheAnalysis) {
    for (size_t faces : {2u, 1u}) {
        SCOPED_TRACE(faces);
        simulation({3, 1, 1, 0, 0, 0, 1, 10});
        FaceInfoTag t;
        t.faces(std::vector<PreviewFace>(kTwoFaces.begin(), kTwoFaces.begin() + faces));
        tag(t);
        lines_.clear();
        ASSERT_EQ(android::faceBeautyRefRegister(r()), 0);
        paintStack(90);
        ASSERT_EQ(android::faceBeautyRefProcess(r()), 0);
        takeLog();
        EXPECT_EQ(refExactly("race detect result not reasonable, return"), static_cast<int>(faces));
        EXPECT_EQ(refExactly("race detect not accurate!"), 0);
        android::faceBeautyRefUnregister(r());
        fbref::g_refLogLevel = 2;
    }
}

// A face is frontal when it is the only one, its preview yaw is at most 9 and its analysed pitch
// |pitch - 5| at most 5.
TEST_F(FbRefEntry, FrontalFaceOfThePreviewPose) {
    struct Row {
        std::vector<int> yaw, pitch;  // per face, as the preview tag gives them
        const char* frontal;          // " frontal=N " of face 0
    };
    const Row rows[] = {
        {{9}, {0}, " frontal=1 "},
        {{10}, {0}, " frontal=0 "},
        {{0}, {10}, " frontal=1 "},
        {{0}, {11}, " frontal=0 "},
        {{0, 0}, {0, 0}, " frontal=0 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yaw[0] * 100 + row.pitch[0] + 10000 * static_cast<int>(row.yaw.size()));
        FaceInfoTag t;
        t.faces(row.yaw.size() == 1 ? std::vector<PreviewFace>{kTwoFaces[0]} : kTwoFaces);
        for (size_t i = 0; i < row.yaw.size(); ++i) {
            t.put(6624 + 4 * i, row.yaw[i]);
            t.put(6640 + 4 * i, row.pitch[i]);
        }
        tag(t);
        const std::string face = runOnce();
        ASSERT_FALSE(face.empty()) << ::testing::PrintToString(journal());
        EXPECT_NE(face.find(row.frontal), std::string::npos) << face;
    }
}

// Any AI make-up level above 0 turns the make-up and lip levels off; level 0 keeps them. The
// seventh custom value is the make-up and lip level: 0 turns them off too.
TEST_F(FbRefEntry, MakeUpAndLipsOffByTheAiLevelOrTheCustomValue) {
    struct Row {
        const char* value;   // "makeup_value"
        const char* custom;  // "custom_beauty_param"
        bool off;
    };
    const char* const custom = "80,60,20,10,30,30,50,30";
    constexpr size_t kMakeUp = 10, kLipsPink = 12, kAiMakeUp = 24;
    std::vector<int> kept;  // the levels of level 0
    for (const Row& row : {Row{"0", custom, false}, Row{"1", custom, true}, Row{"60", custom, true},
                           Row{"0", "80,60,20,10,30,30,0,30", true}}) {
        SCOPED_TRACE(std::string(row.value) + " " + row.custom);
        req_->set("makeup_value", row.value);
        req_->set("custom_beauty_param", row.custom);
        FaceInfoTag t;
        t.faces({kTwoFaces[0]});
        tag(t);
        const std::string face = runOnce();
        ASSERT_FALSE(face.empty()) << ::testing::PrintToString(journal());
        const std::vector<int> levels = levelsOf(face);
        ASSERT_EQ(levels.size(), 27u);
        if (!row.off) {
            EXPECT_GT(levels[kMakeUp], 0) << face;
            EXPECT_GT(levels[kLipsPink], 0) << face;
            kept = levels;
            continue;
        }
        EXPECT_EQ(levels[kMakeUp], 0) << face;
        EXPECT_EQ(levels[kLipsPink], 0) << face;
        ASSERT_EQ(kept.size(), levels.size());
        for (size_t k = 0; k < levels.size(); ++k)
            if (k != kMakeUp && k != kLipsPink && k != kAiMakeUp) EXPECT_EQ(levels[k], kept[k]) << k;
    }
}

// The face-beauty type picks the parameter set: 2 the original one, 1 the classic, anything
// else the default.
TEST_F(FbRefEntry, FaceBeautyTypeChoosesTheParameterSet) {
    simulation({3, 1, 1});  // level 3 for the choice's line
    const struct {
        const char* type;
        const char* line;
    } rows[] = {{"0", "Use default preview prarm"},
                {"1", "Use classic preview prarm"},
                {"2", "Use original preview prarm"},
                {"3", "Use default preview prarm"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        req_->set("face_beauty_type", row.type);
        FaceInfoTag t;
        t.faces({kTwoFaces[0]});
        tag(t);
        lines_.clear();
        ASSERT_FALSE(runOnce().empty()) << ::testing::PrintToString(journal());
        EXPECT_EQ(refExactly(row.line), 1);
        EXPECT_EQ(refExactly("Double mode beauty preview param error!!!"), 0);
    }
    fbref::g_refLogLevel = 2;
}

// A flagged face's AI make-up level is nine times its level under the smokey and groomed
// styles only; a face that is not flagged keeps its level under any style.
TEST_F(FbRefEntry, SmokeyAndGroomedStylesRaiseAFlaggedFacesAiMakeUp) {
    constexpr size_t kAiMakeUp = 24;
    req_->set("makeup_value", "10");
    // Face 0 flagged (its feature 70 decides), face 1 not (no gender, no feature).
    const std::vector<PreviewFace> faces = {kTwoFaces[0], {800, 300, 1100, 600, 0, 0, 12}};
    auto levels = [&](const char* style) {
        req_->set("makeup_type", style);
        FaceInfoTag t;
        t.faces(faces);
        tag(t);
        const std::vector<std::string> lines = runFaces(2);
        EXPECT_FALSE(lines[0].empty() || lines[1].empty()) << ::testing::PrintToString(journal());
        std::vector<int> out;
        for (const std::string& l : lines) out.push_back(l.empty() ? -1 : levelsOf(l)[kAiMakeUp]);
        return out;
    };
    const std::vector<int> plain = levels("");
    ASSERT_GT(plain[0], 0);
    ASSERT_GT(plain[1], 0);
    const struct {
        const char* style;
        int factor;
    } rows[] = {{"violet_shimmer", 1}, {"smokey", 9}, {"groomed", 9}, {"dream", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        const std::vector<int> got = levels(row.style);
        EXPECT_EQ(got[0], plain[0] * row.factor);
        EXPECT_EQ(got[1], plain[1]);
    }
}

struct LibraryRow {
    const char* name;
    const char* variant;  // "" the full library, "-" none
    const char* control;  // "" none
    const char* line;     // expected in the log
    bool processCalled;
    bool exchanged;
    bool unloadedAtInit;  // registration found no usable library
};

class FbRefLibrary : public fbreftest::RefEntryBench, public ::testing::WithParamInterface<LibraryRow> {};

TEST_P(FbRefLibrary, WhatTheLibraryAnswersDecidesTheIds) {
    const LibraryRow& row = GetParam();
    if (std::string(row.variant) == "-")
        ::remove(root_.lib64("lib2DSlender.so").c_str());
    else if (row.variant[0] != '\0')
        root_.useVariant(row.variant, "lib2DSlender.so");
    if (row.control[0] != '\0') root_.writeControl("lib2DSlender", row.control);
    FaceInfoTag t;
    t.faces(kTwoFaces);
    tag(t);
    const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(logged(row.line)) << row.line;
    EXPECT_EQ(refExactly("load Slender2D failed while Slender2D_init!!!"), row.unloadedAtInit ? 1 : 0);
    EXPECT_EQ(r()->refTextureIn, row.exchanged ? out_ : in_);
    EXPECT_EQ(r()->refTextureOut, row.exchanged ? in_ : out_);
    EXPECT_EQ(journalCount("Slender2D_process("), row.processCalled ? 1 : 0) << ::testing::PrintToString(journal());
    EXPECT_EQ(android::faceBeautyRefUnregister(r()), 0);
    EXPECT_EQ(DIZMemTrace::outstanding().count, before.count);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FbRefLibrary,
    ::testing::Values(
        LibraryRow{"result 0", "", R"({"fail_process": 0})", "Slender2D_process faild!!! ret = 0", true, false, false},
        LibraryRow{"result 2", "", R"({"fail_process": 2})", "Slender2D_process faild!!! ret = 2", true, false, false},
        LibraryRow{"null handle", "", R"({"status": {"Slender2D_init": 0}})", "Slender2D_init failed!!!", false,
                   false, false},
        LibraryRow{"no init", "slender2d-noinit", "", "loadlibrary: find Slender2D_init failed", false, false, true},
        LibraryRow{"no process", "slender2d-noprocess", "", "loadlibrary: find Slender2D_process failed", false,
                   false, true},
        // Without the destroy entry a handle could not be released: the library is not used.
        LibraryRow{"no destroy", "slender2d-nodestory", "", "loadlibrary: find Slender2D_destory failed", false, false,
                   true},
        LibraryRow{"no library", "-", "", "loadlibrary lib2DSlender failed reason = ", false, false, true}));

}  // namespace

// The GL driver's worker threads still run at exit, where the leak check's stop of every thread
// can crash; the memory trace's check after each test covers this program's allocations.
extern "C" int __lsan_is_turned_off() { return 1; }
