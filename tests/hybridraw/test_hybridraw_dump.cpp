// Parameter text files of both versions against golden texts (one frame, four frames, a second
// capture appending, face curve length 0), the dump name's refusals, the bounded path, and the
// image writers' byte counts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>
#include <fstream>
#include <sstream>

#include <cutils/properties.h>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "HybridRawFourFrames.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawParamText.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

using namespace android;

namespace {

// A private device root for the dump folder.
class DumpRoot {
public:
    // The old device root is kept in saved_ first, because the destructor puts it back. mkdtemp
    // fills in the six X characters in place, so the template has to be a writable array. If it
    // fails, root_ falls back to a fixed folder name.
    DumpRoot() : saved_(dizfs::deviceRoot()) {
        char tmpl[] = "/tmp/hybridraw_dump_XXXXXX";
        root_ = mkdtemp(tmpl) != nullptr ? tmpl : "/tmp/hybridraw_dump";
        dizfs::setDeviceRoot(root_);
        // The capture flow makes the dump folder.
        std::filesystem::create_directories(root_ + "/data/vendor/camera_dump/hybridRawDump");
    }
    // Restores the previous root before deleting the folder, so the shared setting does not point
    // at a removed directory. The error_code overload keeps a failed removal from throwing out of
    // the destructor.
    ~DumpRoot() {
        dizfs::setDeviceRoot(saved_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Returns the whole file as bytes. A file that does not exist gives an empty string rather
    // than an error, so callers notice a missing dump when they compare the text.
    std::string read(const std::string& name) const {
        std::ifstream in(root_ + "/data/vendor/camera_dump/hybridRawDump/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts regular files anywhere below the root, not directories. The dump folder made by the
    // constructor therefore leaves the count at 0. A root that cannot be opened also gives 0.
    size_t files() const {
        std::error_code ec;
        size_t n = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
             it != std::filesystem::recursive_directory_iterator(); ++it)
            n += it->is_regular_file() ? 1 : 0;
        return n;
    }
    const std::string& root() const { return root_; }

private:
    std::string saved_;
    std::string root_;
};

// Reads from HYBRIDRAW_GOLDEN_DIR, a macro the build has to define as a string. A missing golden
// comes back empty, which expectGolden turns into a failure.
std::string golden(const char* name) {
    const std::string path = std::string(HYBRIDRAW_GOLDEN_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares with the golden text (HYBRIDRAW_WRITE_GOLDEN=1 writes it instead).
void expectGolden(const std::string& got, const char* name) {
    // In writing mode the function returns before any comparison, so such a run checks nothing
    // against the goldens. Look over the written texts before relying on them.
    if (std::getenv("HYBRIDRAW_WRITE_GOLDEN") != nullptr) {
        std::ofstream(std::string(HYBRIDRAW_GOLDEN_DIR) + "/" + name, std::ios::binary) << got;
        return;
    }
    const std::string want = golden(name);
    // Without this check a missing golden and a missing dump would both be empty and compare
    // equal. The ASSERT leaves this helper alone; the calling test goes on with its next
    // statement.
    ASSERT_FALSE(want.empty()) << name;
    if (got == want) return;
    // Finds the first differing byte, or the end of the shorter text: "ab" against "abc" gives 2.
    // substr accepts a position equal to the size, so the shorter side then prints as empty.
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    ADD_FAILURE() << name << " differs at byte " << at << ": got \"" << got.substr(at, 60) << "\", want \""
                  << want.substr(at, 60) << "\"";
}

// Makes one call per input frame in rising index order, as a capture does, with no output
// parameters.
void writeV2(AlgoProcessData* data, int frames) {
    for (int i = 0; i < frames; ++i) hybridRawSaveParametes(data, i, nullptr);
}

// The three captures share one root but use different picture titles, so each writes its own file
// and none appends to another's text.
TEST(HybridRawDump, SecondVersionTexts) {
    DumpRoot root;
    {
        // One frame: header, frame block and capture block in one call; a second capture appends.
        auto r = hrtest::fourFrames(1);
        r->params().setValue("picture_title", "IMG_one");
        r->params().setValue("hybridraw_remove_frames_num", "3");
        r->params().setValue("hybridraw_remove_frames_list", "[0, 2]");
        hrtest::V2Records v2(1);
        // The dump name is a global that outlives a capture. Clearing it before the parameters are
        // set keeps this block from depending on the title of an earlier test or block.
        hybridraw2::gDumpName.clear();
        ASSERT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        writeV2(r->get(), 1);
        const std::string once = root.read("IMG_one_rawdump_64x48.txt");
        expectGolden(once, "v2_one_frame.txt");
        // The name is deliberately not cleared here, so the second run goes to the same file. The
        // expected text is the first one twice, which shows both that the file is appended to and
        // that a capture writes the same text again.
        writeV2(r->get(), 1);
        EXPECT_EQ(root.read("IMG_one_rawdump_64x48.txt"), once + once);
    }
    {
        auto r = hrtest::fourFrames(4);
        r->params().setValue("picture_title", "IMG_four");
        hrtest::V2Records v2(4);
        hybridraw2::gDumpName.clear();
        ASSERT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        HybridRawProcess_OutputParams out{};
        out.fusiomImageEnable = 1;
        out.grayImageEnable = 1;  // unlike its neighbour: the three switches in their order
        for (int i = 0; i < 4; ++i) hybridRawSaveParametes(r->get(), i, &out);
        expectGolden(root.read("IMG_four_rawdump_64x48.txt"), "v2_four_frames.txt");
    }
    {
        // Face curve length 0: the two curve labels and the gamma length share one line.
        auto r = hrtest::fourFrames(1);
        r->params().setValue("picture_title", "IMG_nocurve");
        hrtest::V2Records v2(1);
        hybridraw2::gDumpName.clear();
        ASSERT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        // The length is zeroed after hybridRawSetProcessParamV2 has succeeded and just before the
        // text is written, so the parameter step still works on the fixture's normal curve.
        v2.records[0].nFaceCurveLength = 0;
        writeV2(r->get(), 1);
        EXPECT_NE(root.read("IMG_nocurve_rawdump_64x48.txt").find("face_curve_x=face_curve_y=gamma_table_len:0\n"),
                  std::string::npos);
    }
    hybridraw2::gDumpName.clear();
}

TEST(HybridRawDump, FirstVersionTexts) {
    DumpRoot root;
    for (int frames : {1, 4}) {
        SCOPED_TRACE(frames);
        auto r = hrtest::fourFrames(frames);
        r->params().setValue("picture_title", frames == 1 ? "V1_one" : "V1_four");
        // The first version keeps its parameters and sensor data in globals. They are reset in
        // each round so that values from the one-frame round cannot show up in the four-frame
        // text.
        hybridraw1::gProcessParams = {};
        hybridraw1::gSensorInfo = {};
        hybridraw1::gDumpName.clear();
        ASSERT_EQ(hybridRawSetProcessParam(r->get()), 0);
        for (int i = 0; i < frames; ++i) hybridRawSaveParametesV1(r->get(), i);
        expectGolden(root.read(frames == 1 ? "V1_one_rawdump_64x48.txt" : "V1_four_rawdump_64x48.txt"),
                     frames == 1 ? "v1_one_frame.txt" : "v1_four_frames.txt");
    }
    {
        // A shading map shorter than one row of 17 points: the four tables hold no row.
        auto r = hrtest::fourFrames(1);
        r->params().setValue("picture_title", "V1_norow");
        camera_metadata_entry_t e;
        ASSERT_EQ(find_camera_metadata_entry(r->meta(0), ANDROID_STATISTICS_LENS_SHADING_MAP, &e), 0);
        // Deletion needs the index that the find call stored in e, so the lookup has to come
        // first. The fixture's map is removed before the short one is added under the same tag.
        ASSERT_EQ(delete_camera_metadata_entry(r->meta(0), e.index), 0);
        // 64 floats are 16 points of four channels, one point short of a row of 17, so the whole
        // number of rows is 0.
        r->standard<float>(0, ANDROID_STATISTICS_LENS_SHADING_MAP, std::vector<float>(64, 1.0f));
        hybridraw1::gProcessParams = {};
        hybridraw1::gSensorInfo = {};
        hybridraw1::gDumpName.clear();
        ASSERT_EQ(hybridRawSetProcessParam(r->get()), 0);
        hybridRawSaveParametesV1(r->get(), 0);
        const std::string text = root.read("V1_norow_rawdump_64x48.txt");
        // With no rows the four table headings follow one another directly. The whole run is
        // searched for as one string, so a single stray value between two headings would fail the
        // test.
        EXPECT_NE(text.find("lsc_height:0\n\n =======LSC Table R=======\n =======LSC Table Gr=======\n"
                            " =======LSC Table Gb=======\n =======LSC Table B=======\n"),
                  std::string::npos)
            << text;
    }
    hybridraw1::gDumpName.clear();
}

TEST(HybridRawDump, DumpNamesPathsAndImageWriters) {
    DumpRoot root;
    hrtest::Request r(1);
    // The titles cover a climb to a parent folder, a plain separator and an empty string. The name
    // must come back without "/" or "..", and even the empty title must give a usable, non-empty
    // name.
    for (const char* bad : {"../../etc/evil", "a/b", ""}) {
        r.params().setValue("picture_title", bad);
        const std::string name = hybridraw::dumpName(r.get());
        EXPECT_EQ(name.find('/'), std::string::npos) << bad;
        EXPECT_EQ(name.find(".."), std::string::npos) << bad;
        EXPECT_FALSE(name.empty());
    }
    // A title of 300 characters is shortened to 128, in contrast to the full path below, which is
    // refused when it is too long.
    r.params().setValue("picture_title", std::string(300, 'x'));
    EXPECT_EQ(hybridraw::dumpName(r.get()).size(), 128u);
    {
        // A path past 255 characters is refused, not cut into another name.
        hybridraw::TextDump dump(std::string(240, 'y'), 64, 48, true);
        EXPECT_FALSE(dump.open());
    }
    // This count has to stay ahead of the next blocks, which do create a file. It also shows that
    // building names with dumpName leaves nothing on disk.
    EXPECT_EQ(root.files(), 0u);  // nothing under another name
    {
        // A line past its buffer is cut: 255 characters of a 256-byte line, 511 of a wide one.
        LogMasksOn masks;
        LogCapture log;
        hybridraw::TextDump dump("IMG_long", 64, 48, true);
        ASSERT_TRUE(dump.open());
        // The logged path is the device path, without the temporary host folder that the file is
        // really stored under.
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          "saveParametes buf:/data/vendor/camera_dump/hybridRawDump/IMG_long_rawdump_64x48.txt"),
                  1u);
        // The cut takes the newline as well as the surplus characters, so the second line starts
        // right behind the first: 255 + 511 = 766 bytes with no line break. The file is read after
        // this block, once dump has been destroyed.
        dump.put("%s\n", std::string(300, 'p').c_str());
        dump.putWide("%s\n", std::string(600, 'w').c_str());
    }
    EXPECT_EQ(root.read("IMG_long_rawdump_64x48.txt"), std::string(255, 'p') + std::string(511, 'w'));
    std::filesystem::remove(root.root() + "/data/vendor/camera_dump/hybridRawDump/IMG_long_rawdump_64x48.txt");

    {
        // A file that cannot be opened: an info line for the first version, an error line for the others.
        const std::string path = "/data/vendor/camera_dump/hybridRawDump/IMG_dir_rawdump_64x48.txt";
        // A directory standing where the file should go makes opening for writing fail whatever
        // rights the test runs with, which a permission change would not do for a privileged user.
        std::filesystem::create_directories(root.root() + path);
        for (const bool errorLevel : {false, true}) {
            LogMasksOn masks;
            LogCapture log;
            hybridraw::TextDump dump("IMG_dir", 64, 48, errorLevel);
            EXPECT_FALSE(dump.open());
            EXPECT_EQ(linesAt(log.take(), errorLevel ? "ERROR" : "INFO", "open file fail :" + path), 1u) << errorLevel;
        }
        std::filesystem::remove(root.root() + path);
    }
    // The planes are exactly as large as a 5 x 3 image needs: 15 bytes for the first and 15 / 2 =
    // 7, rounded down, for the second. The odd size makes the rounding visible in the file size.
    std::vector<char> plane0(15, 'a');
    std::vector<char> plane1(7, 'b');
    const std::string raw = "/data/vendor/camera_dump/raw.bin";
    const std::string yuv = "/data/vendor/camera_dump/out.yuv";
    hybridRawDumpRaw(plane0.data(), raw.c_str(), 5, 3);
    hybridRawDumpOutImageV2(plane0.data(), plane1.data(), yuv.c_str(), 5, 3);
    EXPECT_EQ(std::filesystem::file_size(dizfs::devicePath(raw)), 15u);
    EXPECT_EQ(std::filesystem::file_size(dizfs::devicePath(yuv)), 15u + 7u);  // (5 x 3) / 2 of the second plane
    // Two calls that cannot write: one has no first plane, the other names a folder that does not
    // exist. Both must return normally, and the output image from before must keep its 22 bytes,
    // neither emptied nor extended.
    hybridRawDumpOutImage(nullptr, plane1.data(), yuv.c_str(), 5, 3);
    hybridRawDumpRawV2(plane0.data(), "/data/vendor/no_such_dir/x.bin", 5, 3);
    EXPECT_EQ(std::filesystem::file_size(dizfs::devicePath(yuv)), 22u);
}

// The switch needs both the global flag and the property: property 1 with the flag off is off,
// both on is on, and property 0 with the flag on is off. The flag is saved and restored because it
// is shared by the whole process.
TEST(HybridRawDump, SwitchIsTheDebugProperty) {
    const bool saved = g_PropEnableFlag;
    property_set("vendor.camera.hybrid.raw.debug", "1");
    g_PropEnableFlag = false;
    EXPECT_FALSE(hybridraw::textDumpOn());
    g_PropEnableFlag = true;
    EXPECT_TRUE(hybridraw::textDumpOn());
    property_set("vendor.camera.hybrid.raw.debug", "0");
    EXPECT_FALSE(hybridraw::textDumpOn());
    g_PropEnableFlag = saved;
}

}  // namespace

namespace {

// The staged frame block's local colour shading lines: a blob of 221 gains per table gives at
// most 13 rows of 17, whatever the frame's shading height; a blob switched off gives its three
// words only.
TEST(HybridRawDump, StagedLocalShadingRowsStayInsideTheBlob) {
    DumpRoot root;
    struct Case {
        uint32_t enabledMode;
        int32_t lscHeight;
        size_t rows;  // per table
    };
    // The expected rows are the smaller of the frame's height and 221 / 17 = 13. A height of 17 is
    // held to 13, a height of 5 stays 5, and mode 0 writes no table at all.
    for (const Case c : {Case{1, 17, 13}, Case{2, 5, 5}, Case{0, 17, 0}}) {
        SCOPED_TRACE(c.lscHeight);
        auto frame = std::make_unique<HybridRawMetadataV3>();
        std::memset(frame.get(), 0, sizeof(HybridRawMetadataV3));
        frame->head.lsc_height = c.lscHeight;
        // The blob alone on the heap, so a row read past it is seen.
        std::vector<uint8_t> blob(kLocalGainBlobBytes);
        // The blob opens with three 32-bit words: the mode, then 4 and 9. The text prints them in
        // another order, scene type 4 first, then the mode, then request ID 9. memcpy is used
        // because the blob is a plain byte array.
        std::memcpy(blob.data(), &c.enabledMode, 4);
        const int32_t words[2] = {4, 9};
        std::memcpy(blob.data() + 4, words, 8);
        HybridRawProcess_InputParamsV3 record{};
        hybridraw::StagedText staged;
        staged.frame = frame.get();
        staged.record = &record;
        // StagedText and TextSource hold plain pointers to the frame, record and blob, so those
        // have to stay alive until writeFrameBlock has returned.
        staged.localLsc = blob.data();
        staged.lastFrame = true;
        hybridraw::TextSource source;
        source.frame = &frame->head;
        source.staged = &staged;
        // Height and mode together make the name unique, for example IMG_lsc171 and IMG_lsc170.
        // Sharing a name would append one case's text to another's and upset the searches below.
        const std::string name = "IMG_lsc" + std::to_string(c.lscHeight) + std::to_string(c.enabledMode);
        {
            hybridraw::TextDump f(name, 64, 48, true);
            ASSERT_TRUE(f.open());
            hybridraw::writeFrameBlock(f, 0, source);
        }
        const std::string t = root.read(name + "_rawdump_64x48.txt");
        const size_t r = t.find(" =======Local color LSC Table rGain coefficient=======\n");
        const size_t b = t.find(" =======Local color LSC Table bGain coefficient=======\n");
        const size_t gamma = t.find(" =======bps gamma=======\n");
        EXPECT_NE(t.find("local color LSC sceneType:4\nlocal color LSC enabledMode:" + std::to_string(c.enabledMode) +
                         "\nlocal color LSC reqID:9\n"),
                  std::string::npos);
        // Counts line ends of the form ", \n" between two headings. A table row ends that way
        // because its last value is also followed by a comma and a blank, so each match is one
        // row.
        auto rowsBetween = [&t](size_t from, size_t to) {
            size_t n = 0;
            for (size_t at = t.find(", \n", from); at != std::string::npos && at < to; at = t.find(", \n", at + 1)) ++n;
            return n;
        };
        if (c.rows == 0) {
            EXPECT_EQ(r, std::string::npos);
            continue;
        }
        ASSERT_NE(r, std::string::npos);
        ASSERT_NE(b, std::string::npos);
        // The red table runs up to the blue heading and the blue table up to the gamma heading, so
        // the two counts cannot take in each other's rows.
        EXPECT_EQ(rowsBetween(r, b), c.rows);
        EXPECT_EQ(rowsBetween(b, gamma), c.rows);
    }
}

}  // namespace

namespace {

// The capture block of one call, with the second version's (staged null) or the staged lines.
std::string captureText(const DumpRoot& root, AlgoProcessData* data, const HybridRawProcess_InputParamsV3* staged,
                        const std::string& name) {
    // The frame is zeroed as a whole and then given just the threshold that the log check looks
    // for, so the other frame values in the text are predictable.
    auto frame = std::make_unique<HybridRawMetadataV3>();
    std::memset(frame.get(), 0, sizeof(HybridRawMetadataV3));
    frame->head.nFaceHighlightThres = 0.75f;
    const int32_t crop[4] = {1, 2, 3, 4};
    const int32_t points[4] = {5, 6, 7, 8};
    // The fifth value, 9, is a marker: with four input frames the list must stop at 2.000000, and
    // reading one entry too many would show it.
    static const float sharpness[20] = {0.5f, 0.25f, 1.0f, 2.0f, 9.0f};
    hybridraw::StagedText text;
    text.frame = frame.get();
    text.record = staged;
    hybridraw::TextSource source;
    source.frame = &frame->head;
    source.motionCrop = crop;
    source.sharpness = sharpness;
    source.lscPointInfo = points;
    // This pointer selects the version of the block. When staged is null, text.record is null too,
    // but text is then not handed over.
    source.staged = staged != nullptr ? &text : nullptr;
    {
        hybridraw::TextDump f(name, 64, 48, true);
        if (!f.open()) return "(not open)";
        hybridraw::writeCaptureBlock(f, data, source);
    }
    // Returns the whole file, so a name used twice would also return the earlier block. Callers
    // pass a new name for each call.
    return root.read(name + "_rawdump_64x48.txt");
}

}  // namespace

// Useless frames: the count is the smaller of "hybridraw_remove_frames_num" and the input frame
// count (0 for a negative number or none), the list its first values joined by ",".
TEST(HybridRawDump, UselessFrameLines) {
    DumpRoot root;
    struct Case {
        const char* number;  // null: not set
        const char* list;
        const char* lines;  // from the count line up to the motion crop
    };
    // Traced: 2 with [3, 1, 0] keeps 3,1, and 9 is lowered to the four input frames, giving
    // 0,1,2,3. When the count is 0 the list line is left out entirely, even though a list is set.
    const Case cases[] = {
        {"2", "[3, 1, 0]", "uselessFrameNum:2\nuselessFrameList:3,1\n"},
        {"9", "[0, 1, 2, 3, 4]", "uselessFrameNum:4\nuselessFrameList:0,1,2,3\n"},
        {"1", "[2]", "uselessFrameNum:1\nuselessFrameList:2\n"},
        {"0", "[2]", "uselessFrameNum:0\n"},
        {"-1", "[2]", "uselessFrameNum:0\n"},
        {nullptr, "[2]", "uselessFrameNum:0\n"},
    };
    // Numbers the files across both loops, 6 cases times 2 versions, so none of the 12 texts is
    // appended to another.
    int n = 0;
    for (const Case& c : cases) {
        for (const bool stagedVersion : {false, true}) {
            SCOPED_TRACE(std::string(c.number != nullptr ? c.number : "none") + (stagedVersion ? " staged" : ""));
            auto r = hrtest::fourFrames(4);
            if (c.number != nullptr) r->params().setValue("hybridraw_remove_frames_num", c.number);
            r->params().setValue("hybridraw_remove_frames_list", c.list);
            auto record = std::make_unique<HybridRawProcess_InputParamsV3>();
            std::memset(record.get(), 0, sizeof(HybridRawProcess_InputParamsV3));
            record->gyroDropEv0 = 3;
            const std::string t =
                captureText(root, r->get(), stagedVersion ? record.get() : nullptr, "IMG_useless" + std::to_string(n++));
            // The expected text starts at the line before the count, which differs between the
            // versions, and ends at the motion crop. Anything extra in between, such as an empty
            // list line, breaks the match.
            const std::string want = std::string(stagedVersion ? "gyroDropEv0:3\n" : "baseFrameIndex:0\n") + c.lines +
                                     "motionCropRegion:1, 2, 3, 4\n";
            EXPECT_NE(t.find(want), std::string::npos) << t;
            // One sharpness value per input frame, no blank.
            EXPECT_NE(t.find("\nsharpness:0.500000,0.250000,1.000000,2.000000\n"), std::string::npos);
        }
    }
}

// The staged capture block after the sharpness list, and its PNC entries: value 0 alone with a
// blank, then values 1 to 129 joined by ", ".
TEST(HybridRawDump, StagedCaptureBlockTail) {
    DumpRoot root;
    auto r = hrtest::fourFrames(4);
    auto record = std::make_unique<HybridRawProcess_InputParamsV3>();
    std::memset(record.get(), 0, sizeof(HybridRawProcess_InputParamsV3));
    // The fields get different values so that two lines swapped or filled from the wrong field are
    // noticed. The timestamp is larger than 32 bits can hold, so a narrowing format would show
    // too.
    record->macroCloseUpEnable = 1;
    record->fallbackEnable = 2;
    record->shutterTimestamp = 123456789012LL;
    record->IsOpenSD = 3;
    record->ev0SBaseId = 4;
    record->brustFlickerMotionType = 5;
    record->captureFeatureRemaped = 6;
    record->evMinusGamma = 7;
    record->PNCCalibData_enable = 1;
    record->PNCCalibData_len = 2;
    // Entry 0 runs from -3 to 126 and entry 1 from 0 down to -129. The two differ in direction, so
    // a wrong entry or index changes the text, and the negative values check that they are printed
    // as signed numbers.
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 130; ++i) record->PNCCalibData[e][i] = static_cast<int16_t>(e == 0 ? i - 3 : -i);
    std::string pnc;
    // Builds the expected lines: entry 0 gives "-3 ", a new line, then "-2, -1, 0" and so on up to
    // 126 with no comma after it.
    for (int e = 0; e < 2; ++e) {
        pnc += std::to_string(e == 0 ? -3 : 0) + " \n";
        for (int i = 1; i < 130; ++i) pnc += std::to_string(e == 0 ? i - 3 : -i) + (i < 129 ? ", " : "\n");
    }
    // Capture starts before both calls below, so the count of 2 is one threshold line from the
    // staged block and one from the second version's.
    LogMasksOn masks;
    LogCapture log;
    const std::string t = captureText(root, r->get(), record.get(), "IMG_tail");
    captureText(root, r->get(), nullptr, "IMG_tail_v2");
    // Either version's block first gives the last frame's threshold.
    EXPECT_EQ(linesAt(log.take(), "INFO", "faceHighlightThreshold:0.750000"), 2u);
    const std::string want = "\nsharpness:0.500000,0.250000,1.000000,2.000000\nmacroCloseUpEnable:1\nfallbackEnable:2\n"
                             "shutterTimestamp:123456789012\nIsOpenSD:3\nev0SBaseId:4\nbrustFlickerMotionType:5\n"
                             "captureFeatureRemaped:6\nevMinusGamma:7\nlscPointInfo\nstartx: 5\nstartY: 6\n"
                             "fullWidth: 7\nfullHeight: 8\n\n\nPNCCalibData_enable:1\nPNCCalibData_len:2\n"
                             "PNCCalibData: \n" + pnc;
    // The size is checked first because the subtraction below is unsigned: a text shorter than
    // want would wrap to a huge position and substr would throw. Comparing the tail also fails if
    // anything follows the PNC entries.
    ASSERT_GE(t.size(), want.size());
    EXPECT_EQ(t.substr(t.size() - want.size()), want);
}

// The staged frame block's gyro, object and OIS lines: blank-separated sample lists under their
// labels, one object line pair per object.
TEST(HybridRawDump, StagedMotionLines) {
    DumpRoot root;
    auto frame = std::make_unique<HybridRawMetadataV3>();
    std::memset(frame.get(), 0, sizeof(HybridRawMetadataV3));
    frame->gyroActiveNum = 2;
    frame->frame_sof = 900;
    // Each sample is stored as x, y, z, a part left zero, and the timestamp. The text turns this
    // around and lists by axis, so the two x values 0.5 and 0.25 share one line.
    frame->gyro[0] = {0.5f, -1.0f, 2.0f, {}, 11};
    frame->gyro[1] = {0.25f, 3.0f, -4.0f, {}, 12};
    frame->multiObjects.requestId = 5;
    frame->multiObjects.count = 2;
    frame->multiObjects.focusIndexArray[0] = 3;
    frame->multiObjects.focusIndexArray[1] = 6;
    // The values are id, type, confidence, score and the rectangle's left, top, width and height.
    // The focus index printed in front comes from the separate array at the same position, so
    // object 0 appears with 3 and object 1 with 6.
    frame->multiObjects.objects[0] = {8, 2, 90, 70, 10, 20, 30, 40};
    frame->multiObjects.objects[1] = {9, 1, 80, 60, 50, 60, 70, 80};
    frame->oisActiveNum = 3;
    frame->oisDataSof = 901;
    // An OIS sample holds x, y and a timestamp, again printed as one line per component. Mixed
    // signs check that the values are written as signed integers.
    frame->ois[0] = {-1, 4, 21};
    frame->ois[1] = {2, -5, 22};
    frame->ois[2] = {3, 6, 23};
    HybridRawProcess_InputParamsV3 record{};
    hybridraw::StagedText staged;
    staged.frame = frame.get();
    staged.record = &record;
    hybridraw::TextSource source;
    source.frame = &frame->head;
    source.staged = &staged;
    {
        hybridraw::TextDump f("IMG_motion", 64, 48, true);
        ASSERT_TRUE(f.open());
        hybridraw::writeFrameBlock(f, 1, source);
    }
    // These sections close the frame block, so the test compares the end of the file and does not
    // depend on the lines before it. The sample lists keep a blank after their last value, which
    // is part of the expected text.
    const std::string want =
        " =======gyro data=======\nactiveNum:2\nframe_sof:900\nx:0.500000 0.250000 \ny:-1.000000 3.000000 \n"
        "z:2.000000 -4.000000 \ntimestamp:11 12 \n =======multi object=======\nrequestId:5\ncount:2\n"
        "focusIndexArray:3,id:8,type:2,confidence:90,evaluationScore:70\nrect left:10, top:20, width:30, height:40\n"
        "focusIndexArray:6,id:9,type:1,confidence:80,evaluationScore:60\nrect left:50, top:60, width:70, height:80\n"
        " =======ois data=======\nactiveNum:3\noisDataSof:901\nx:-1 2 3 \ny:4 -5 6 \ntimestamp:21 22 23 \n";
    const std::string t = root.read("IMG_motion_rawdump_64x48.txt");
    ASSERT_GE(t.size(), want.size());
    EXPECT_EQ(t.substr(t.size() - want.size()), want);
}
