// Merge HDR dumps: the parameter text of each HDR mode against its fixture, and what debug types
// 1, 2 and 4 write into the dump folder or read from it: the input frames in library order, the
// text with the library's result, the output image, the simulation input in slot order and the
// overrides of the library's levels.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "MergeHdrFixture.h"
#include "dizandroid/PropertyTable.h"

using namespace android;
using namespace hdrtest;
using namespace mergehdrtest;

namespace {

// The tail that saveParamsTxt(0) adds to a parameter text. The tests compare it with the end of
// the file, so the library's result has to be the last thing written.
constexpr const char* kResult0 =
    "========== Result Start ==========\nhdrApiProcess        : 0\n========== Result End ==========\n";

// The runs stamp their file names with the time, so tests take the folder as a map of name to
// bytes and find the stamp by pattern. The other names are then built from that one stamp, which
// also proves that the files of one run share it.
class MergeHdrDumpTest : public MergeHdrTest {
protected:
    // Some tests point the engine at parameter blocks on their own stack. Both pointers are
    // cleared here, before the base class tears down, because a failed ASSERT leaves the test
    // early and would otherwise leave the engine holding addresses of dead locals.
    void TearDown() override {
        MergeHdrTestAccess::setParam(nullptr);
        if (hdr.engine() != nullptr) hdr.engine()->hdrDenoiseParam = nullptr;
        MergeHdrTest::TearDown();
    }
    // One whole request. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value; the process status goes back to the caller, and unregister runs whatever it
    // was.
    int run(Capture& c) {
        EXPECT_EQ(mergeHdrRegister(&c.pd()), 0);
        const int status = mergeHdrProcess(&c.pd());
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
        return status;
    }
    // The slot's frame as a dump holds it: luma rows, then chroma rows (stride = width here).
    static std::string frameBytes(Capture& c, int slot) {
        const auto y = c.luma(slot), uv = c.chroma(slot);
        return std::string(y.begin(), y.end()) + std::string(uv.begin(), uv.end());
    }
    // The name is joined to dumpDir() without a separator. An ofstream makes no folder and fails
    // silently without one, so the dump folder must exist before this is called.
    void writeDump(const std::string& name, const std::string& bytes) const {
        std::ofstream(dumpDir() + name, std::ios::binary) << bytes;
    }
    // The time stamp of the only parameter text, "" when there is not exactly one.
    static std::string textStamp(const std::map<std::string, std::string>& files) {
        static const std::regex text("hdr_parmas_dump_([0-9]{14}_[0-9]{1,4})\\.txt");
        std::string stamp;
        int texts = 0;
        for (const auto& [name, bytes] : files) {
            std::smatch m;
            if (std::regex_match(name, m, text)) {
                stamp = m[1];
                ++texts;
            }
        }
        // None and several both give "", so one emptyness check in a test catches a text that was
        // not written as well as a second one that should not be there.
        return texts == 1 ? stamp : "";
    }
    // Names of output images ("hdr_<stamp>_out_64x48_iso0_64x48.yuv").
    static std::vector<std::string> outputs(const std::map<std::string, std::string>& files) {
        // The size is part of the pattern, so an output with another stride or scanline, such as
        // 64x30, is not listed.
        static const std::regex out("hdr_[0-9]{14}_[0-9]{1,4}_out_64x48_iso0_64x48\\.yuv");
        std::vector<std::string> names;
        for (const auto& [name, bytes] : files) {
            if (std::regex_match(name, out)) names.push_back(name);
        }
        return names;
    }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        // The search resumes one character after the last hit, so overlapping hits count too: "aa"
        // is found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    void removeImages() const {
        for (const auto& [name, bytes] : dumpFiles()) {
            // The length check keeps size() - 4 from wrapping round on short names. Parameter
            // texts stay in the folder, and the loop walks a map read beforehand, so deleting
            // files does not disturb it.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".yuv") == 0) ::remove((dumpDir() + name).c_str());
        }
    }
};

// hdrMode 8 never comes out of the request (its HDR modes are 0 to 7), so every text is written
// from a parameter block and library records set here, with two faces.
TEST_F(MergeHdrDumpTest, ParameterTextEqualsTheFixtureOfEachHdrMode) {
    Capture c = capture({0});
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);  // the library's version text
    MergeHdrLibraryRecords r{};
    // The block holds addresses into r, and r.other.faces below points back into r as well. Both
    // must therefore stay in place until the last saveParamsTxt call.
    MergeHdrParamBlock block{&r.tone, &r.other, &r.denoise};
    r.other.faces = &r.faces;
    r.faces = {2, 0, r.rects, r.orients};
    r.rects[0] = {10, 12, 30, 40};
    r.rects[1] = {50, 6, 63, 47};
    r.orients[0] = 1;
    r.orients[1] = 3;
    // The tone values differ from each other so that two fields swapped in the text would not
    // match the fixture.
    r.tone = {0, 25, 3, 20, 7, {}};
    r.other.i32EnableFD = 1;
    r.other.i32SceneType = 2;
    r.other.inputMode = 19;
    r.other.i32TuningIso = 1000;
    r.other.iImgOri = 90;
    r.denoise.i32RingNoiseLevel = 4;
    r.denoise.i32SharpLevel = 50;
    r.denoise.i32ColorDenoiseLevel = 150;
    r.denoise.i32LuminDenoiseLevel = 120;
    r.denoise.needNcf = 1;
    hdr.engine()->hdrDenoiseParam = &block;
    MergeHdrParam p{};
    p.Width = 64;
    p.Height = 48;
    p.format = 2050;
    p.cameraMode = 512;
    p.lux = 240.5f;
    p.hdrscop = 3;
    const int32_t ev[6] = {-24, -12, 0, 6, 12, 18};
    std::copy(ev, ev + 6, p.ev);
    p.bEnableDenoise = 1;
    p.iso = 1200;
    // The engine keeps the address, not the values: the loop below changes p.hdrMode in place and
    // the next text shows it without another setParam.
    MergeHdrTestAccess::setParam(&p);

    char stamp[] = "20240102030405_42";
    const std::string path = "/data/vendor/camera_dump/hdrdump/hdr_parmas_dump_20240102030405_42.txt";
    EXPECT_EQ(hdr.saveParamsTxt(stamp), 0);  // no folder yet: nothing written, no failure
    // The literal 0 is an int and so picks the overload that adds the result, not the one that
    // takes a stamp. That half must write nothing either while the folder is missing.
    hdr.saveParamsTxt(0);
    EXPECT_TRUE(dumpFiles().empty());
    hdr.overrideMergeHdrParam(&p, 1);  // makes the dump folder

    const struct {
        int mode, result;
        const char* fixture;
    } cases[] = {{0, 0, "params_mode0.txt"}, {2, 4097, "params_mode2.txt"}, {4, 0, "params_mode4.txt"},
                 {7, -7, "params_mode7.txt"}, {8, 0, "params_mode8.txt"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.fixture);
        p.hdrMode = k.mode;
        // All cases use one stamp and so one path. As the whole file must equal the fixture, this
        // call has to start the file afresh, while the call with the result has to append to it.
        EXPECT_EQ(hdr.saveParamsTxt(stamp), 0);
        EXPECT_EQ(hdr.paramTxtPath(), path);
        hdr.saveParamsTxt(k.result);
        EXPECT_EQ(readFile(dumpDir() + "hdr_parmas_dump_20240102030405_42.txt"), fixture(k.fixture));
    }
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
}

TEST_F(MergeHdrDumpTest, DebugTypeOneWritesTheFramesInLibraryOrderTheTextAndTheOutput) {
    g_PropEnableFlag = true;
    // The debug type is a set of bits. Type 1 dumps frames, text and output but switches on
    // neither the scene type nor the level overrides, so the two properties below must leave
    // length=20 and scene=2 in the journal.
    dizandroid::setProperty("persist.camera.ashdr.debug", "1");
    dizandroid::setProperty("persist.camera.hdr.tonelenght", "40");  // overrides need bit 2
    dizandroid::setProperty("persist.camera.hdr.scenetype", "3");    // and bit 1
    hdrtest::Meta m = hdrtest::Meta::typical();
    m.floats.push_back({"com.qti.stats_control.aec_3hdr_ratio", {2.5f}});
    Capture c = capture({-2, 0, 2}, 64, 48, m);
    for (int i = 0; i < 3; ++i) c.pd().dizInputBuff[i].frameId = 30 - i;  // falling ids: reversed
    std::vector<std::string> captured;
    // The bytes are taken before the run, because processing puts the merged result in slot 0 and
    // releases the other frames.
    for (int i = 0; i < 3; ++i) captured.push_back(frameBytes(c, i));
    EXPECT_EQ(run(c), 0);
    EXPECT_EQ(loggedLine("ratio: 2.500000, enable bit 0"), 1u);
    EXPECT_EQ(loggedLine("begin to dump txt to save debug info"), 1u);
    EXPECT_TRUE(journalHas("tone zero=0 length=20 brightness=0 saturation=6 contrast=0"));
    EXPECT_TRUE(journalHas("other enableFD=0 scene=2 "));

    const auto files = dumpFiles();
    const std::string stamp = textStamp(files);
    ASSERT_FALSE(stamp.empty()) << ::testing::PrintToString(files.size());
    EXPECT_EQ(files.size(), 5u);  // three frames, the text, the output; no simulation file
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Slots 0, 1 and 2 carry ids 30, 29 and 28. Reversed, position 0 is slot 2 and is named
        // idx28, position 2 is slot 0 and is named idx30.
        const std::string name = "hdr_" + stamp + "_" + std::to_string(i) + "_64x48_iso1200_idx" +
                                 std::to_string(28 + i) + "_64x48.yuv";  // position i holds slot 2 - i
        ASSERT_EQ(files.count(name), 1u) << name;
        EXPECT_EQ(files.at(name), captured[static_cast<size_t>(2 - i)]);
    }
    const std::string& text = files.at("hdr_parmas_dump_" + stamp + ".txt");
    EXPECT_NE(text.find("iso                  : 1200\n"), std::string::npos) << text;
    EXPECT_NE(text.find("i32ToneLength        : 20\n"), std::string::npos);
    EXPECT_NE(text.find("SDK Version : ArcSoft merge HDR denoise stand-in 5.0.0\n\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - std::string(kResult0).size()), kResult0);
    const std::string out = "hdr_" + stamp + "_out_64x48_iso0_64x48.yuv";
    ASSERT_EQ(files.count(out), 1u);
    // After the run slot 0 holds the merged image, so the dumped output must match it byte for
    // byte.
    EXPECT_EQ(files.at(out), frameBytes(c, 0));
}

TEST_F(MergeHdrDumpTest, AReusedBufferNamesTheOutputByFrameZerosPlane) {
    // One padded frame written over in place: the output dump takes frame 0's stride and scanline.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {300, 200, 1});
    AlgoInfoData info;
    ASSERT_EQ(mergeHdrGetInfoFunc(&info), 0);
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.ashdr.debug", "1");
    const DizHostLayoutConfig saved = DizHostBuffers::defaultLayout();
    // Rows are aligned to 64 bytes for this capture only, so a 40 pixel wide frame gets a stride
    // of 64 while its 30 rows stay 30. The layout is shared by the process and is put back at
    // once.
    DizHostBuffers::setDefaultLayout({64, 1, 0});
    Capture c = capture({0}, 40, 30);
    DizHostBuffers::setDefaultLayout(saved);
    EXPECT_EQ(run(c), 0);
    const auto files = dumpFiles();
    const std::string stamp = textStamp(files);
    ASSERT_FALSE(stamp.empty());
    const std::string out = "hdr_" + stamp + "_out_64x30_iso0_64x30.yuv";
    ASSERT_EQ(files.count(out), 1u) << ::testing::PrintToString(files.size());
    // 64 x 30 x 3 / 2 is 2880 bytes, padding included; the bare 40 x 30 picture would be 1800.
    EXPECT_EQ(files.at(out).size(), 64u * 30 * 3 / 2);
}

TEST_F(MergeHdrDumpTest, DebugTypeTwoReadsTheSimulationInputInSlotOrder) {
    Capture c = capture({0});
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    MergeHdrOtherInfo other{};
    // Only the record with the scene type is supplied. Reading the simulation input must get by
    // without the tone and denoise records, which are null here.
    MergeHdrParamBlock block{nullptr, &other, nullptr};
    hdr.engine()->hdrDenoiseParam = &block;
    ASSERT_EQ(DIZDump::createDumpDirectory(hdr.dumpPath()), 0);
    const struct {
        const char* name;
        bool debugProperties;
        const char* scene;
        int want;
        bool stdinClosed = false;  // the first file opened gets descriptor 0
    } cases[] = {{"scene type unset", true, "", 2}, {"scene type 1000", true, "1000", 2}, {"scene type 3", true, "3", 3},
                 {"debug properties off", false, "3", 2}, {"descriptor 0 free", true, "", 2, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_PropEnableFlag = k.debugProperties;
        dizandroid::setProperty("persist.camera.hdr.scenetype", k.scene);
        writeDump("hdrin0.yuv", std::string(48, '\x11'));
        writeDump("hdrin1.yuv", std::string(60, '\x22'));  // longer than a frame
        ::remove((dumpDir() + "hdrin2.yuv").c_str());
        // The filler 0xee differs from the bytes of both files, so a frame that was not read into
        // can be told from one that was.
        std::vector<std::string> f(3, std::string(48, '\xee'));
        vd_hdr_buffer_t frames{};
        // Only the luma pointers are set: a file is read in one piece from there, with the chroma
        // directly behind the luma.
        for (int i = 0; i < 3; ++i) frames.inputYBuffers[i] = reinterpret_cast<uint8_t*>(&f[static_cast<size_t>(i)][0]);
        AlgoProcessData pd;
        pd.frameNum = 3;
        MergeHdrParam p{};
        p.stride = 8;
        p.scanline = 4;  // 8 x 4 x 3 / 2 = 48 bytes a frame
        // The override writes through the block into this record, so it goes back to 2 for each
        // case; otherwise the 3 of one case would show up in the next.
        other.i32SceneType = 2;
        lines.clear();
        // An open takes the lowest free descriptor, so closing 0 makes the first file get it. Code
        // that took only descriptors above 0 as valid would log a failed open. If dup fails,
        // standard input stays open and the case runs like the first.
        const int savedStdin = k.stdinClosed ? ::dup(0) : -1;
        if (savedStdin >= 0) ::close(0);
        EXPECT_EQ(hdr.dump(&pd, &p, &frames, 2, 1), 0);  // reversed, but read in slot order
        if (savedStdin >= 0) {
            ::dup2(savedStdin, 0);
            ::close(savedStdin);
        }
        EXPECT_FALSE(logged("open /data/vendor/camera_dump/hdrdump/hdrin0.yuv failed."));
        EXPECT_EQ(f[0], std::string(48, '\x11'));
        // The file has 60 bytes but the frame only 48; reading the whole file would run past the
        // end of the buffer.
        EXPECT_EQ(f[1], std::string(48, '\x22'));
        EXPECT_EQ(f[2], std::string(48, '\xee'));  // no file: made empty, the frame keeps its bytes
        const auto files = dumpFiles();
        EXPECT_EQ(files.size(), 3u);  // no frame, text or output written
        EXPECT_EQ(files.count("hdrin2.yuv"), 1u);
        EXPECT_TRUE(logged("read /data/vendor/camera_dump/hdrdump/hdrin0.yuv with length 48"));
        EXPECT_TRUE(logged("read /data/vendor/camera_dump/hdrdump/hdrin1.yuv with length 48"));
        EXPECT_TRUE(logged("read /data/vendor/camera_dump/hdrdump/hdrin2.yuv with length 0"));
        // An unset property and the value 1000 both keep the 2 set above. 3 replaces it, but only
        // while debug properties are on.
        EXPECT_EQ(other.i32SceneType, k.want);
    }
    // A read that fails (into a frame it cannot write) is logged as a failure, not as a length.
    {
        writeDump("hdrin0.yuv", std::string(48, '\x11'));
        // A page without access makes the read itself return an error, which reaches the failure
        // branch while the file still opens normally.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(page, MAP_FAILED);
        vd_hdr_buffer_t frames{};
        frames.inputYBuffers[0] = static_cast<uint8_t*>(page);
        AlgoProcessData pd;
        pd.frameNum = 1;
        MergeHdrParam p{};
        p.stride = 8;
        p.scanline = 4;
        lines.clear();
        // A failed read is only logged; the dump still reports 0.
        EXPECT_EQ(hdr.dump(&pd, &p, &frames, 2, 1), 0);
        ::munmap(page, 4096);
        EXPECT_TRUE(logged("read /data/vendor/camera_dump/hdrdump/hdrin0.yuv failed."));
        EXPECT_FALSE(logged("hdrin0.yuv with length"));
    }
    // The block is a local of this test, so the engine lets go of it before the request is
    // unregistered.
    hdr.engine()->hdrDenoiseParam = nullptr;
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
}

TEST_F(MergeHdrDumpTest, TheSimulationInputIsWhatTheLibraryMerges) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.ashdr.debug", "2");
    ASSERT_EQ(DIZDump::createDumpDirectory(hdr.dumpPath()), 0);
    // A flat NV21 frame: 64 x 48 luma bytes, then 64 x 24 chroma bytes. The captured frames show a
    // scene instead, so a grey result can only come from the files.
    const std::string grey = std::string(64 * 48, '\x64') + std::string(64 * 24, '\x80');
    for (int i = 0; i < 3; ++i) writeDump("hdrin" + std::to_string(i) + ".yuv", grey);
    Capture c = capture({-2, 0, 2});
    EXPECT_EQ(run(c), 0);
    EXPECT_EQ(frameBytes(c, 0), grey);
    const auto files = dumpFiles();
    // Type 2 writes the output image but no input frames and no text.
    EXPECT_EQ(files.size(), 4u);  // the three inputs and the output image
    const auto out = outputs(files);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(files.at(out[0]), grey);
}

TEST_F(MergeHdrDumpTest, DebugTypeFourOverridesTheLevelsOfTheLibraryCallOnly) {
    // The order matches the values of each case, which are paired with these names by index, so
    // each case needs seven values.
    const char* properties[] = {"persist.camera.hdr.tonelenght",       "persist.camera.hdr.brightness",
                                "persist.camera.hdr.saturation",       "persist.camera.hdr.lumadenoiselevel",
                                "persist.camera.hdr.colordenoiselevel", "persist.camera.hdr.sharplevel",
                                "persist.camera.hdr.ringnoiselevel"};
    const struct {
        const char* name;
        const char* debugType;
        std::vector<const char*> values;  // "" unset
        const char* tone;
        const char* denoise;
        size_t frameFiles;
    } cases[] = {
        {"dumps and levels", "5", {"40", "41", "42", "43", "44", "45", "46"},
         "tone zero=0 length=40 brightness=41 saturation=42 contrast=0", "denoise lumin=43 color=44 sharp=45 ring=46", 3},
        {"levels only, 10000 keeps one", "4", {"10000", "", "", "", "", "", ""},
         "tone zero=0 length=20 brightness=0 saturation=6 contrast=0", "denoise lumin=120 color=150 sharp=50 ring=0", 0},
    };
    g_PropEnableFlag = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        dizandroid::setProperty("persist.camera.ashdr.debug", k.debugType);
        // All seven are set in each case, so the empty strings also clear what the case before
        // left behind.
        for (size_t i = 0; i < 7; ++i) dizandroid::setProperty(properties[i], k.values[i]);
        Capture c = capture({-2, 0, 2});
        clearJournal(kLib);
        EXPECT_EQ(run(c), 0);
        EXPECT_TRUE(journalHas(k.tone)) << ::testing::PrintToString(journal());
        EXPECT_TRUE(journalHas(k.denoise));
        const auto files = dumpFiles();
        EXPECT_EQ(outputs(files).size(), 1u);
        // The first case leaves 3 frames, the output and a text, 5 files. The second writes only
        // its output and finds the first one's text still there, 2 files.
        EXPECT_EQ(files.size(), k.frameFiles + 2);  // frames, the output and the first case's text
        removeImages();
    }
    // The text shows the levels before the overrides, and holds the result of its own run only.
    const auto files = dumpFiles();
    // A stamp is returned only if there is exactly one text, which shows that the run with type 4
    // wrote none.
    const std::string stamp = textStamp(files);
    ASSERT_FALSE(stamp.empty());
    const std::string& text = files.at("hdr_parmas_dump_" + stamp + ".txt");
    for (const char* line : {"i32ToneLength        : 20\n", "i32Brightness        : 0\n", "i32Saturation        : 6\n",
                             "i32RingNoiseLevel    : 0\n", "i32SharpLevel        : 50\n", "i32ColorDenoiseLevel : 150\n",
                             "i32LuminDenoiseLevel : 120\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // The second run had a library result too. Two blocks here would mean that it was appended to
    // the text of the run before.
    EXPECT_EQ(count(text, "========== Result Start =========="), 1u) << text;
}

}  // namespace
