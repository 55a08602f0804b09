// Turbo moon debug dumps under "turbomoon/": the files each dump level, burst and outcome leave,
// their bytes, and the parameter text of the fixture sensor's capture against its fixture.
#include <gtest/gtest.h>

#include <dirent.h>
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <map>
#include <set>

#include "DIZCropUtils.h"
#include "TurboMoonFixture.h"
#include "turbomoon/TurboMoonInputs.h"

using namespace android;
using namespace moontest;

namespace {

// Drives the moon capture with its dump property set and reads back what it left in the dump
// folder below the test's device root. Most checks go through turboMoonRegister and
// turboMoonProcess with a burst from moonBurst; two tests fill a tmoon::State by hand and call
// saveParametes or dumpOutImage directly. The tests make the folder themselves, because the dumps
// do not create it. It is removed after each test, and after each case of the table, so files()
// lists what the current run wrote.
class TurboMoonDumps : public TurboMoonTest {
protected:
    // The base goes first, since it sets the device root and loads a small tuning of its own; that
    // tuning is then cleared and replaced by the fixture file's.
    void SetUp() override {
        TurboMoonTest::SetUp();
        DIZJsonParser::clearJsonValues();
        ASSERT_EQ(DIZJsonParser::loadJsonFile(QUORVEL_SOURCE_DIR "/tests/fixtures/turbomoon/tuning.json"), 0);
    }
    void TearDown() override {
        // Runs before the base's tear-down, and also succeeds for the test that never makes the
        // folder, as rm -f accepts a missing path.
        EXPECT_EQ(std::system(("rm -rf '" + folder() + "'").c_str()), 0);
        TurboMoonTest::TearDown();
    }
    std::string folder() const { return root.root() + "/data/vendor/camera_dump/turbomoon"; }
    void makeFolder() const { EXPECT_EQ(std::system(("mkdir -p '" + folder() + "'").c_str()), 0); }
    // The files of the folder by kind: "raw", "out", "txt".
    std::map<std::string, std::vector<std::string>> files() const {
        std::map<std::string, std::vector<std::string>> kinds;
        // A missing folder gives an empty map, not a failure. readdir promises no order, so
        // callers take the frame number from the name and not from the position.
        if (DIR* d = opendir(folder().c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n == "." || n == "..") continue;
                // Names that match no known ending go to "other", which lets a test demand that
                // nothing unexpected was written.
                const std::string kind = endsWith(n, ".raw") ? "raw" : endsWith(n, "_out_face.p010_lsb") ? "out"
                                         : endsWith(n, "_TFM.txt")                                     ? "txt"
                                                                                                        : "other";
                kinds[kind].push_back(n);
            }
            closedir(d);
        }
        return kinds;
    }
    static bool endsWith(const std::string& s, const std::string& tail) {
        // The length is compared first: for a shorter name the unsigned subtraction would wrap
        // round.
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    // The fixture sensor's burst: ISO 400, 12 shading rows, the colour transform 1..9, twelve
    // faces declared (ten in the record) in 640 x 480, EV plus 6 on the last frame.
    static BurstSpec moonBurst(int frames) {
        BurstSpec spec = eight(64, 48, frames);
        spec.sensor = "IMX_MOON";
        spec.iso = 400;
        // 4 channels x 12 rows x 17 columns = 816 values. Steps of 1/1024 are exact in a float and
        // make each value unique, so a swapped channel or row shows in the text.
        std::vector<float> map(4 * 204);
        for (size_t v = 0; v < map.size(); ++v) map[v] = 1.0f + static_cast<float>(v) / 1024.0f;
        spec.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, map});
        std::vector<int32_t> transform;
        // Rationals are given as numerator and denominator in turn, so nine entries take 18
        // integers.
        for (int k = 1; k <= 9; ++k) transform.insert(transform.end(), {k, 1});
        spec.extra.standardRationals.push_back({ANDROID_COLOR_CORRECTION_TRANSFORM, transform});
        spec.extra.standard.push_back({ANDROID_JPEG_ORIENTATION, 90});
        spec.extra.ints.push_back({"com.tavro.pf.colortemperature", {5000}});
        spec.extra.floats.push_back({"com.qti.chi.statsaec.AecLux", {7.5f}});
        spec.extra.floats.push_back({"com.qti.stats_control.hdr_EV_Plus", {6.0f}});
        std::vector<hdrtest::Face> faces;
        for (uint32_t k = 0; k < 10; ++k) faces.push_back({40 + 10 * k, 80, 120, 160, 0});
        spec.faceBlocks = {hdrtest::faceBlock(faces, 640, 480, 12)};
        return spec;
    }
};

// Each case makes the folder, registers, processes, unregisters and cleans up again, so its counts
// are its own.
TEST_F(TurboMoonDumps, FilesOfEachLevelBurstAndOutcome) {
    struct Case {
        const char* what;
        const char* level;
        bool properties;
        int frames;
        const char* control;
        // The expected files. Raws and text sections stop at 20, so 24 frames give 20 of both and
        // no tables. A failed fusion keeps its four raws but has no output; a refused frame leaves
        // no raws and a text of one section. sections counts the frame headings in the text, and
        // tables says whether the gamma and zoom lines follow.
        size_t raws, outputs, texts, sections;
        bool tables;
    } cases[] = {
        {"level 1", "1", true, 4, "{}", 4, 1, 1, 4, true},
        {"level 2", "2", true, 4, "{}", 4, 1, 0, 0, false},
        {"level 0", "0", true, 4, "{}", 0, 0, 0, 0, false},
        {"24 frames", "1", true, 24, "{}", 20, 1, 1, 20, false},
        {"failed fusion", "1", true, 4, R"({"status": {"ARC_Turbo_Fusion_MoonLight_Process": -5}})", 4, 0, 1, 4, true},
        {"a refused frame", "1", true, 4, R"({"status": {"ARC_Turbo_Fusion_MoonLight_AddOneInputInfo": 7}})", 0, 0, 1, 1,
         false},
        {"property reads off", "1", false, 4, "{}", 0, 0, 0, 0, false},
        {"25 frames", "1", true, 25, "{}", 0, 0, 0, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        makeFolder();
        root.writeControl(kLib, k.control);
        Burst b(moonBurst(std::min(k.frames, 24)));
        // With 25 frames the request only claims them: the burst has 24, so the capture must turn
        // the request down before it reaches for frame 24.
        if (k.frames > 24) b.pd().frameNum = k.frames;
        std::vector<std::vector<uint16_t>> before;
        // Copied before the capture, because the result replaces the input in slot 0 and frame 0
        // could not be compared afterwards.
        for (int i = 0; i < std::min(k.frames, 24); ++i) before.push_back(b.samples(i));
        property("persist.vendor.tavro.turbomoon.dump", k.level);
        // Must follow property(), which switches property reads on; the other way round, the case
        // with reads off would dump.
        g_PropEnableFlag = k.properties;
        ASSERT_EQ(turboMoonRegister(&b.pd()), 0);
        llhdrtest::Logged log;
        // Process answers 0 in each case, also when the engine reports an error or the frame count
        // is refused.
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        // Back to the real number of frames before the burst is used further and released.
        if (k.frames > 24) b.pd().frameNum = 24;
        auto kinds = files();
        // The raw files are named after the time the dump logs.
        if (!kinds["raw"].empty()) {
            // The text before "_turbomoon_" is the time stamp, and exactly one info line has to
            // carry the same one.
            const std::string& n = kinds["raw"].front();
            EXPECT_EQ(linesAt(log.lines(), "INFO", "gFormatTime:" + n.substr(0, n.find("_turbomoon_"))), 1u) << n;
        }
        EXPECT_EQ(kinds["raw"].size(), k.raws);
        EXPECT_EQ(kinds["out"].size(), k.outputs);
        EXPECT_EQ(kinds["txt"].size(), k.texts);
        EXPECT_TRUE(kinds["other"].empty());
        for (const std::string& n : kinds["raw"]) {
            // "<time>_turbomoon_64x48_NN.raw": plane 0 of frame NN, width x height x 2 bytes.
            const int index = std::atoi(n.substr(n.size() - 6, 2).c_str());
            // The name's last six characters are "NN.raw", so a name ending in "_07.raw" gives 7.
            ASSERT_LT(index, 20) << n;
            EXPECT_NE(n.find("_turbomoon_64x48_"), std::string::npos) << n;
            const std::string bytes = sntest::readFile(folder() + "/" + n);
            ASSERT_EQ(bytes.size(), 64u * 48u * 2u) << n;
            EXPECT_EQ(std::memcmp(bytes.data(), before[static_cast<size_t>(index)].data(), bytes.size()), 0) << n;
        }
        for (const std::string& n : kinds["out"]) {
            EXPECT_NE(n.find("_turbomoon_64x48_out_face"), std::string::npos) << n;
            DizHostBufferLayout out;
            ASSERT_TRUE(DizHostBuffers::layout(b.pd().dizInputBuff[0].imageBuffer, &out));
            // The output is dumped as it lies in memory, row padding included, so the size comes
            // from stride and scanline and not from 64 x 48. The chroma adds half of that.
            const size_t ySize = static_cast<size_t>(out.planes[0].rowStride) * out.planes[0].scanline;
            const std::string bytes = sntest::readFile(folder() + "/" + n);
            ASSERT_EQ(bytes.size(), ySize + ySize / 2);
            EXPECT_EQ(std::memcmp(bytes.data(), DizHostBuffers::planeRow(b.pd().dizInputBuff[0].imageBuffer, 0, 0), ySize), 0);
            // Then the chroma plane's first half-luma bytes.
            EXPECT_EQ(std::memcmp(bytes.data() + ySize, DizHostBuffers::planeRow(b.pd().dizInputBuff[0].imageBuffer, 1, 0),
                                  ySize / 2),
                      0);
        }
        for (const std::string& n : kinds["txt"]) {
            const std::string text = sntest::readFile(folder() + "/" + n);
            size_t sections = 0;
            // The search restarts one character after each hit, so each heading is counted once.
            for (size_t at = text.find("[InputFrameIndex:"); at != std::string::npos; at = text.find("[InputFrameIndex:", at + 1))
                ++sections;
            EXPECT_EQ(sections, k.sections);
            EXPECT_EQ(text.find("gamma_table_len:") != std::string::npos, k.tables);
            EXPECT_EQ(text.find("zoom_bottom:") != std::string::npos, k.tables);
        }
        turboMoonUnregister(nullptr);
        EXPECT_EQ(std::system(("rm -rf '" + folder() + "'").c_str()), 0);
        dizandroid::clearProperties();
    }
}

TEST_F(TurboMoonDumps, ParameterTextOfTheFixtureSensor) {
    makeFolder();
    Burst b(moonBurst(4));
    // Sets a reference frame other than 0 and a crop region, so both take part in the text
    // compared below.
    b.param("ref_frame_index", "1");
    b.param(DIZCropUtils::kInputCropRegionKey, "[8, 6, 48, 36]");
    property("persist.vendor.tavro.turbomoon.dump", "1");
    ASSERT_EQ(turboMoonRegister(&b.pd()), 0);
    EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
    auto kinds = files();
    ASSERT_EQ(kinds["txt"].size(), 1u);
    // The file's name holds the time of the run and is taken from the listing; the text itself
    // must match the fixture byte for byte.
    const std::string text = sntest::readFile(folder() + "/" + kinds["txt"][0]);
    const std::string want = sntest::readFile(QUORVEL_SOURCE_DIR "/tests/fixtures/turbomoon/TFM_4frames.txt");
    EXPECT_EQ(text, want);
    // Prints the whole text on a mismatch, for comparison with the fixture.
    if (text != want) std::fprintf(stderr, "---- written\n%s---- end\n", text.c_str());
}

// One middle frame's lines from a state whose every value differs: red and blue from the GBRG
// positions, each black level in its own channel, the face and the shading row.
TEST_F(TurboMoonDumps, MiddleFrameLinesFromTheState) {
    makeFolder();
    auto s = std::make_unique<tmoon::State>();
    std::strcpy(s->formatTime, "T1");
    s->param.srcWidth = 64;
    s->param.srcHeight = 48;
    s->param.srcFormat = 3339;
    s->param.sceneMode = 4;
    s->param.cameraState = 2;
    s->param.cameraMode = 6;
    s->param.dataType = 3;
    s->param.deviceOrientation = 270;
    tmoon::RawInfo& r = s->raw;
    // Four different gains show which position is read: the expected red gain 2.25 is entry 2 and
    // the blue gain 1.5 is entry 1.
    const float gains[4] = {1.25f, 1.5f, 2.25f, 1.75f};
    std::copy(gains, gains + 4, r.fWBGain);
    // Total gain is 2.5 x 1.5 = 3.75, and the text's ISO is 100 times that, 375.
    r.fSensorGain = 2.5f;
    r.fISPGain = 1.5f;
    r.i32EV[0] = 3;
    // Frame 1 is written below, so its EV of -6 must appear and not the 3 of frame 0.
    r.i32EV[1] = -6;
    r.fShutter = 12.5f;
    r.i32LuxIndex = 210;
    r.i32ExpIndex = 330;
    const int32_t black[4] = {1001, 1002, 1003, 1004};
    std::copy(black, black + 4, r.i32BlackLevel);
    r.fADRCGain = 1.125f;
    r.fDarkBoostGain = 3.5f;
    r.i32RawType = 3339;
    r.bEnableLSC = 1;
    // Each channel gets 34 values, two rows of 17, while the height set below is 1. Values from 17
    // on must therefore stay out of the text; channel 2, column 5 reads 205.
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 34; ++k) r.fLSCTable[c][k] = static_cast<float>(100 * c + k);
    s->lscHeight = 1;
    float ccm[9];
    for (int k = 0; k < 9; ++k) ccm[k] = 0.5f * static_cast<float>(k + 1);
    // The state points at this local array, and at the local face below, so both must live until
    // the text is written.
    s->proc.pCCM = ccm;
    SNFaceRect face{10, 12, 30, 40};
    s->faces.i32FaceNum = 1;
    s->faces.pFaceRects = &face;
    s->faces.i32Orientation = 90;
    tmoon::saveParametes(*s, 1, false);

    std::string want =
        "\n[InputFrameIndex:1]\nredGain:2.250000\nblueGain:1.500000\ntotalGain:3.750000\nsensorGain:2.500000\n"
        "ispGain:1.500000\nEV[1]:-6\nISO:375\nbFlashUsed:0\n"
        "CCM:0.500000 ,1.000000 ,1.500000 ,2.000000 ,2.500000 ,3.000000 ,3.500000 ,4.000000 ,4.500000 \n"
        "shutter:12.500000\nluxIndex:210\nexpIndex:330\n"
        "blackLevel[0]:1001\nblackLevel[1]:1002\nblackLevel[2]:1003\nblackLevel[3]:1004\n"
        "adrc_gain:1.125000\ndarkBoostGain:3.500000\nscene_mode:4\ncamera_state:2\ncamera_mode:6\ndata_type:3\n"
        "raw_format:3339\ndevice_orientation:270\nface_cnt:1\nleft:10\ntop:12\nright:30\nbottom:40\nrotation:90\n"
        "bEnableLSC:1\nnLscChannelLength:17\nlsc_width:17\nlsc_height:1\n\n";
    const char* titles[4] = {"R", "Gr", "Gb", "B"};
    for (int c = 0; c < 4; ++c) {
        want += std::string(" =======LSC Table ") + titles[c] + "=======\n";
        // Expected entries have six decimals and a trailing comma and space, the last one of the
        // row too.
        for (int k = 0; k < 17; ++k) want += std::to_string(100 * c + k) + ".000000, ";
        want += "\n";
    }
    // Compares the whole list, so a second text file would fail as well.
    EXPECT_EQ(files()["txt"], std::vector<std::string>{"T1_turbomoon_64x48_TFM.txt"});
    EXPECT_EQ(sntest::readFile(folder() + "/T1_turbomoon_64x48_TFM.txt"), want);
}

// Names are formatted into 256 characters: a long time text cuts the output's name after 255.
TEST_F(TurboMoonDumps, OutputNameCutAt255Characters) {
    makeFolder();
    auto s = std::make_unique<tmoon::State>();
    const std::string stamp(210, 't');
    // Copies the terminator too, as the stamp is read as a C string.
    std::memcpy(s->formatTime, stamp.c_str(), stamp.size() + 1);
    s->param.srcWidth = 4;
    s->param.srcHeight = 2;
    // 32 bytes, more than the dump reads: 8 x 2 of luma, then 8 of chroma from offset 16.
    std::vector<uint8_t> bytes(8 * 2 * 2, 7);
    DizBufferPlanes out;
    out.planes[0].data = bytes.data();
    out.planes[0].rowStride = 8;
    out.planes[0].scanline = 2;
    out.planes[1].data = bytes.data() + 16;
    out.planes[1].rowStride = 8;
    out.planes[1].scanline = 1;
    tmoon::dumpOutImage(out, *s);
    // "/data/vendor/camera_dump/turbomoon/" and the stamp leave ten characters of the rest.
    const std::string kept = stamp + "_turbomoon";
    // 35 + 210 + 10 = 255, which with the terminator fills the 256 characters. The device root
    // does not count towards them, as the file still lands below it.
    ASSERT_EQ(std::string("/data/vendor/camera_dump/turbomoon/").size() + kept.size(), 255u);
    // The cut removes the size and the ending, so the file is listed as "other" and not as "out".
    EXPECT_EQ(files()["other"], std::vector<std::string>{kept});
    // 16 luma bytes and 8 chroma bytes: the cut changes the name, not the content.
    EXPECT_EQ(sntest::readFile(folder() + "/" + kept).size(), 24u);
}

// The folder is deliberately not made. A dump that cannot open its file must not fail the capture:
// process still answers 0 and slot 0 ends in the expected format.
TEST_F(TurboMoonDumps, AMissingFolderOnlyLogs) {
    property("persist.vendor.tavro.turbomoon.dump", "1");
    Burst b(moonBurst(4));
    llhdrtest::Logged log;
    ASSERT_EQ(turboMoonRegister(&b.pd()), 0);
    EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
    EXPECT_TRUE(log.has("open file fail :"));
    EXPECT_TRUE(log.has("the filename = "));
    EXPECT_EQ(format(b.pd().dizInputBuff[0].imageBuffer), 0x7FA30C0Au);
}

}  // namespace
