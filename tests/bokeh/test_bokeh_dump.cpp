// The bokeh dump writer and names of every generation on a private device root: frames written
// whole whether or not their chroma plane follows the luma plane, the output names per debug
// mode, refused names, the debug-mode rows of both generations and the parallel generation's
// host entries.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "NodeTestRoot.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoHdrText.h"
#include "bokeh/v0/bokeh/VimvAridoInputDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"
#include "bokeh/v1/bokeh/VimvAridoInputDumpV1.h"

namespace {

using namespace android;

// The folder as the host sees it. The writers are given the same path without the root in front,
// so expected log lines carry the device form while files are read back through this one.
std::string dumpDir() { return NodeTestRoot::get().path() + "/data/vendor/camera_dump/bokehdump/"; }

// An empty dump folder.
void freshFolder() {
    // Only the last folder level is created, so its parents must already exist. The mkdir result
    // is ignored because the folder usually exists; names starting with a dot are passed over,
    // which also spares the two directory entries.
    const std::string dir = dumpDir();
    ::mkdir(dir.c_str(), 0755);
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') ::remove((dir + e->d_name).c_str());
        }
        closedir(d);
    }
}

// The sorted order matters to callers that index the result: digits sort before capitals, so
// generation 1's "815group..." comes ahead of "IMG...". A missing folder gives an empty list.
std::vector<std::string> listing() {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dumpDir().c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file that does not exist reads as an empty string, so an expected "" proves nothing unless
// listing() has shown the name first.
std::string contents(const std::string& name) {
    std::ifstream in(dumpDir() + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts lines, not occurrences, and take() empties the capture: a second call sees only what was
// logged since. Two texts from one batch must therefore be counted from a single take().
int logged(LogCapture& log, const std::string& text) {
    int n = 0;
    for (const LogLine& l : log.take()) n += l.text.find(text) != std::string::npos;
    return n;
}

// Each row describes the same picture with its planes placed differently, and both generations
// must produce the same 144 bytes: 96 of luma, then 48 of interleaved chroma.
TEST(BokehDump, FramesAreWrittenWholeWhereverTheirChromaLies) {
    constexpr int kStride = 16;
    constexpr int kScanline = 6;
    std::vector<uint8_t> contiguous(kStride * kScanline * 3 / 2);
    // 7 is odd, so no value repeats within 256 bytes. All 144 bytes differ, and a plane taken from
    // the wrong offset cannot match by chance.
    for (size_t i = 0; i < contiguous.size(); ++i) contiguous[i] = static_cast<uint8_t>(i * 7);
    const std::string expected(contiguous.begin(), contiguous.end());
    // The same frame with its chroma plane in a buffer of its own.
    std::vector<uint8_t> luma(contiguous.begin(), contiguous.begin() + kStride * kScanline);
    // The chroma starts at byte 16 x 6 = 96 of the contiguous frame.
    std::vector<uint8_t> chroma(contiguous.begin() + kStride * kScanline, contiguous.end());
    chroma.resize(chroma.size() + 64, 0xEE);  // bytes past the plane are not written

    struct Case {
        const char* what;
        uint8_t* y;
        uint8_t* u;
        uint8_t* v;
    };
    // Interleaved chroma begins at the lower of the two addresses: V for NV21, U for NV12. With no
    // address given, the plane is taken to follow the luma directly.
    const Case cases[] = {
        {"NV21, contiguous", contiguous.data(), contiguous.data() + kStride * kScanline + 1,
         contiguous.data() + kStride * kScanline},
        {"no chroma address", contiguous.data(), nullptr, nullptr},
        {"NV21, chroma elsewhere", luma.data(), chroma.data() + 1, chroma.data()},
        {"NV12, chroma elsewhere", luma.data(), chroma.data(), chroma.data() + 1},
    };
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder();
        image_data_t v0{};
        v0.stride = kStride;
        v0.scanline = kScanline;
        v0.Y = c.y;
        v0.U = c.u;
        v0.V = c.v;
        bokehv1::image_data_t v1{};
        v1.stride = kStride;
        v1.scanline = kScanline;
        v1.Y = c.y;
        v1.U = c.u;
        v1.V = c.v;
        // The ids 42 and 7 and the two naming schemes give two separate files, so neither
        // generation overwrites the other's.
        dumpOutputToFile(42, &v0, 0, 0);
        bokehv1::dumpOutputToFileV1(7, &v1, 0, 0);
        const std::vector<std::string> names = listing();
        ASSERT_EQ(names.size(), 2u);
        for (const std::string& n : names) EXPECT_EQ(contents(n), expected) << n;
    }
}

// The two-frame HDR parameter text: at most ten faces (top, bottom, left, right, orientation),
// the engine's tone words, the capture's values and the library's version; an open failure
// writes nothing and says so.
TEST(BokehDump, HdrParameterText) {
    NodeTestRoot::get();
    freshFolder();
    // The boxes are stored left, top, right, bottom, while the text prints top, bottom, left,
    // right. The four base values are far enough apart to expose a swap.
    int32_t boxes[10][4];
    int32_t orient[10];
    for (int i = 0; i < 10; ++i) {
        boxes[i][0] = 10 + i;   // left
        boxes[i][1] = 20 + i;   // top
        boxes[i][2] = 110 + i;  // right
        boxes[i][3] = 220 + i;  // bottom
        orient[i] = i % 4;
    }
    // The count claims 12 faces but the arrays hold ten. The writer has to limit the count before
    // it reads, or it would run past both arrays; the text then says face_count:10.
    BokehHdrFaceInfo faces{12, 0, boxes, orient};
    BokehHdrParams params{25, -17, 3, 0, &faces, 0, 0};
    auto engine = std::make_unique<hdr_2frame_engine>();
    // The engine only points at params, which in turn points at faces and its arrays, so all of
    // these locals must stay alive until the last write.
    engine->arcsoft_hdr_Param.hdr_param.pHDRParams = &params;
    std::strcpy(engine->version, "couple 2.1");
    // The braces hold camera mode, the two exposure values, ISO and lux. Lux is printed with six
    // decimals, as 123.500000.
    bokehdump::writeHdrParamText("/data/vendor/camera_dump/bokehdump/hdr.txt", *engine, {1, -6, 6, 800, 123.5f});
    std::string expected = "========== Face Info Start ==========\nface_count:10\n";
    for (int i = 0; i < 10; ++i)
        expected += "top:" + std::to_string(20 + i) + "_bottom:" + std::to_string(220 + i) + "_left:" +
                    std::to_string(10 + i) + "_right:" + std::to_string(110 + i) + "_orient:" + std::to_string(i % 4) +
                    "\n";
    expected +=
        "========== Face Info End ==========\n\n========== CHDR Parameters Start ==========\nToneLength:25\n"
        "Brightness:-17\nSaturation:3\nSceneType:0\ncameraMode:1\nEV[0]:-6\nEV[1]:6\nbDenoiseEnabled:0\n"
        "i32EnableFD:0\ni32SceneRatio:0\niso_value:800\nlux:123.500000\n"
        "========== CHDR Parameters End ==========\n\nhdrApiGetHDRVersion:couple 2.1\n";
    EXPECT_EQ(contents("hdr.txt"), expected);
    LogCapture log;
    // The "none" folder does not exist, so the open fails and the single log line is the only
    // result.
    bokehdump::writeHdrParamText("/data/vendor/camera_dump/none/hdr.txt", *engine, {1, -6, 6, 800, 123.5f});
    EXPECT_EQ(logged(log, "file:/data/vendor/camera_dump/none/hdr.txt open failed!"), 1);
    freshFolder();
}

// Modes 3, 9 and 6 put the simulated stage into the file name; modes 0 and 8 keep the plain
// "bokeh". The timestamp changes from run to run and is matched as digits only.
TEST(BokehDump, OutputNamesFollowTheDebugMode) {
    struct Case {
        int mode;
        const char* kind;
    };
    const Case cases[] = {
        {0, "bokeh"}, {8, "bokeh"}, {3, "SimulateNormalbokeh"}, {9, "SimulateHDRbokeh"}, {6, "SimulateDenoisebokeh"}};
    std::vector<uint8_t> frame(8 * 4 * 3 / 2, 1);
    image_data_t v0{};
    v0.stride = 8;
    v0.scanline = 4;
    v0.Y = frame.data();
    bokehv1::image_data_t v1{};
    v1.stride = 8;
    v1.scanline = 4;
    v1.Y = frame.data();
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        freshFolder();
        // The two calls differ in id and index, so the patterns below also show that each argument
        // reaches its place in the name: 20261229183000 with idx3 and 815 with idx0.
        dumpOutputToFile(20261229183000ULL, &v0, 3, c.mode);
        bokehv1::dumpOutputToFileV1(815, &v1, 0, c.mode);
        const std::vector<std::string> names = listing();
        ASSERT_EQ(names.size(), 2u);
        // Index 0 is generation 1's file, since '8' sorts before 'I'.
        EXPECT_TRUE(
            std::regex_match(names[0], std::regex(std::string("815group_8x4_idx0_ts_[0-9]+_") + c.kind + "\\.yuv")))
            << names[0];
        EXPECT_TRUE(std::regex_match(
            names[1], std::regex(std::string("IMG20261229183000_8x4_idx3_ts_[0-9]+_") + c.kind + "\\.yuv")))
            << names[1];
        struct stat st {};
        ASSERT_EQ(::stat((dumpDir() + names[0]).c_str(), &st), 0);
        // The mask keeps the nine permission bits and drops the file type stored in the same
        // field.
        EXPECT_EQ(st.st_mode & 0777, 0644u);
    }
}

TEST(BokehDump, RefusedNamesAndFailedOpens) {
    LogMasksOn masks;
    LogCapture log;
    NodeTestRoot::get();
    freshFolder();
    char path[bokehdump::kNameSize];
    // The folder takes 35 characters, so with ".yuv" the full path is 279 characters and is
    // refused. The 150-character name tried below makes 189 and is accepted.
    const std::string longName(240, 'n');  // fits alone, not after the folder
    EXPECT_FALSE(bokehdump::dumpName(path, "%s.yuv", longName.c_str()));
    // A refused name leaves an empty string, not a truncated path that could point at another
    // file.
    EXPECT_STREQ(path, "");
    EXPECT_EQ(logged(log, "dump name too long, not written: /data/vendor/camera_dump/bokehdump/nnn"), 1);
    EXPECT_TRUE(bokehdump::dumpName(path, "%s.yuv", longName.substr(0, 150).c_str()));

    const char data[4] = {1, 2, 3, 4};
    // The parent folder "missing" does not exist; the writer returns -1 and does not create it.
    EXPECT_EQ(dumpYuvToFile("/data/vendor/camera_dump/bokehdump/missing/x.yuv", data, 4, false), -1);
    EXPECT_EQ(logged(log, "file:/data/vendor/camera_dump/bokehdump/missing/x.yuv open failed!, error:-1"), 1);
    EXPECT_EQ(bokehv1::dumpYuvToFileV1("/data/vendor/camera_dump/bokehdump/a.yuv", data, 4, true), 4);
    // The return value is the number of bytes written. Two bytes replace the four written just
    // before, and the contents check would show bytes 3 and 4 if the old tail had stayed.
    EXPECT_EQ(dumpYuvToFile("/data/vendor/camera_dump/bokehdump/a.yuv", data, 2, false), 2);  // replaced
    // The explicit length builds the string from exactly two bytes.
    EXPECT_EQ(contents("a.yuv"), std::string("\x01\x02", 2));
    EXPECT_EQ(logged(log, "dumped file: /data/vendor/camera_dump/bokehdump/a.yuv size:2"), 1);
    // Neither the refused name nor the failed open left a file behind.
    EXPECT_TRUE(listing() == std::vector<std::string>{"a.yuv"});
    // A pipe can be neither truncated nor positioned: both are logged and the write goes on.
    const std::string pipe = dumpDir() + "p.yuv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Nothing reads this pipe. A plain write-only open would wait for a reader, so the test
    // depends on the writer opening it in a way that does not wait.
    EXPECT_EQ(dumpYuvToFile("/data/vendor/camera_dump/bokehdump/p.yuv", data, 4, false), 4);
    ::unlink(pipe.c_str());
    // Both lines are looked for in one batch, because a second take() would come back without
    // them.
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "ftruncate error"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "lseek error"), 1u);

    // Without the folder the parameter and depth writers log their own open failure; a missing
    // image is refused before anything is written.
    freshFolder();
    // rmdir works only on an empty folder, which is why it is emptied first. From here until the
    // next freshFolder() the writers find no folder to open a file in.
    ASSERT_EQ(::rmdir(dumpDir().c_str()), 0);
    std::vector<uint8_t> frame(16 * 4 * 3 / 2, 9);
    image_data_t image{};
    image.stride = 16;
    image.scanline = 4;
    image.Y = frame.data();
    auto param = std::make_unique<BokehParam>();
    dumpInputToFile(5, &image, 0, &image, 3, &image, param.get());
    // The missing slave is refused before the "run to" line is logged: two calls are made, but
    // that line is expected once, next to one "invalid argument".
    dumpInputToFile(5, &image, 0, nullptr, 3, &image, param.get());
    depth_map_data_t depth{};
    dumpDepthMapToFile(5, &depth, 0, 0);
    // Brings the folder back before the checks, so that a failing one does not leave later tests
    // without it.
    freshFolder();
    const std::vector<LogLine> failed = log.take();
    EXPECT_EQ(linesAt(failed, "ERROR", "file:/data/vendor/camera_dump/bokehdump/IMG5_idx_w0_t3_params.bin open failed!"),
              1u);
    EXPECT_EQ(linesAt(failed, "ERROR", "file:/data/vendor/camera_dump/bokehdump/IMG5_idx_w0_t3_params.txt open failed!"),
              1u);
    EXPECT_EQ(countMessages(failed, "ERROR",
                            [](const std::string& m) {
                                // The depth map's name carries a timestamp, so only the text
                                // around it is compared. The sizes are 0x0 because the record was
                                // zeroed.
                                return framedBy(m, "file:/data/vendor/camera_dump/bokehdump/IMG5_id_size_0x0header0stride0_",
                                                "_type_depthmap.gray open failed!");
                            }),
              1u);
    EXPECT_EQ(linesAt(failed, "INFO", "run to  dumpInputToFile"), 1u);
    EXPECT_EQ(linesAt(failed, "ERROR", "invalid argument"), 1u);

    // Generation 1 the same, with its own names.
    ASSERT_EQ(::rmdir(dumpDir().c_str()), 0);
    bokehv1::image_data_t image1{};
    image1.width = 12;
    image1.height = 4;
    image1.stride = 16;
    image1.scanline = 4;
    image1.Y = frame.data();
    auto param1 = std::make_unique<bokehv1::BokehParam>();
    bokehv1::dumpInputToFileV1(5, &image1, 0, &image1, 3, &image1, param1.get());
    // This time the third image is the missing one, so each generation is tried with a different
    // null argument.
    bokehv1::dumpInputToFileV1(5, &image1, 0, &image1, 3, nullptr, param1.get());
    freshFolder();
    const std::vector<LogLine> failed1 = log.take();
    for (const char* name : {"5group_idx_w0_t3_params.bin", "5group_idx_w0_t3_params.txt"})
        EXPECT_EQ(linesAt(failed1, "ERROR", std::string("file:/data/vendor/camera_dump/bokehdump/") + name + " open failed!"),
                  1u)
            << name;
    // With the folder gone no writer may claim success, for the images as little as for the two
    // parameter files.
    EXPECT_EQ(countMessages(failed1, "", [](const std::string& m) { return m.rfind("dumped file:", 0) == 0; }), 0u);
    EXPECT_EQ(linesAt(failed1, "INFO", "run to  dumpInputToFile"), 1u);
    EXPECT_EQ(linesAt(failed1, "ERROR", "invalid argument"), 1u);
}

// The writers leave a file of mode 0644 holding only what they wrote: a depth map written over
// a longer one of the same name (the clock held) is cut to its own length.
TEST(BokehDump, WritersLeaveOnlyTheirBytesWithMode0644) {
    NodeTestRoot::get();
    freshFolder();
    // Returns -1 when the file cannot be examined, so a missing file is not mistaken for one with
    // no permissions.
    auto mode = [](const std::string& name) {
        struct stat st {};
        return ::stat((dumpDir() + name).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    const char data[4] = {1, 2, 3, 4};
    ASSERT_EQ(bokehv1::dumpYuvToFileV1("/data/vendor/camera_dump/bokehdump/a.yuv", data, 4, true), 4);
    EXPECT_EQ(mode("a.yuv"), 0644);
    // The name contains the time. Holding the clock at 4321 gives both depth maps the same name,
    // and only then does the second write land on the first.
    setPresentTimeClock([]() -> int64_t { return 4321; });
    std::vector<uint8_t> map(40, 7);
    depth_map_data_t depth{8, 5, 40, 0, map.data()};
    bokehv1::dumpDepthMapToFileV1(6, &depth, 0, 8);
    // The second map is 8 bytes of 3 over 40 bytes of 7. Without the cut to length, 32 old sevens
    // would follow them.
    depth.bufferLen = 8;
    std::fill(map.begin(), map.end(), 3);
    bokehv1::dumpDepthMapToFileV1(6, &depth, 0, 8);
    // The clock is released before the checks, so later tests do not inherit the fixed time.
    setPresentTimeClock(nullptr);
    // The header and stride in the name are the last two arguments, 0 and 8, and 8x5 comes from
    // the depth record. This generation adds no file extension.
    const std::string name = "6_id_size_8x5header0stride8_4321_type_depthmap";
    EXPECT_EQ(contents(name), std::string(8, '\x03'));
    EXPECT_EQ(mode(name), 0644);
}

// Generation 1's time: the monotonic clock in microseconds.
TEST(BokehDump, CurrentTimeInMonotonicMicroseconds) {
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        // Seconds are widened before the multiplication, and nanoseconds are cut down to whole
        // microseconds.
        return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
    };
    // The tested value is bracketed by two readings of the same clock. Truncation cannot break the
    // order, and a wall-clock value or another unit would fall outside the bracket.
    const uint64_t before = now();
    const uint64_t got = bokehv1::bokehGetCurrentTimeV1();
    const uint64_t after = now();
    EXPECT_LE(before, got);
    EXPECT_LE(got, after);
}

// A chosen frame is named with its ISO and "max", another frame with "other" and no ISO. The table
// changes the ISO and the flag together, so it does not show which of the two decides the form.
TEST(BokehDump, BeforeDenoiseNames) {
    std::vector<uint8_t> frame(8 * 2 * 3 / 2, 4);
    image_data_t v0{};
    v0.stride = 8;
    v0.scanline = 2;
    v0.Y = frame.data();
    bokehv1::image_data_t v1{};
    v1.stride = 8;
    v1.scanline = 2;
    v1.Y = frame.data();
    struct Case {
        int iso;
        bool chosen;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, false, {"31group_8x2_sh70_other_before_denoise_id2.yuv", "IMG9_8x2_sh70_other_before_denoise_id2.yuv"}},
        {800,
         true,
         {"31group_8x2_sh70_iso800_max_before_denoise_id2.yuv", "IMG9_8x2_sh70_iso800_max_before_denoise_id2.yuv"}},
    };
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        freshFolder();
        // After the image come the frame index and the sharpness, which end up as id2 and sh70 in
        // the name.
        dumpBeforeMultiframeDenoiseToFile(9, &v0, 2, 70, c.iso, c.chosen);
        bokehv1::dumpBeforeMultiframeDenoiseToFileV1(31, &v1, 2, 70, c.iso, c.chosen);
        // The expected names are listed in sorted order, generation 1's first.
        EXPECT_EQ(listing(), c.names);
    }
}

// A mask is a single plane, so its file holds stride x scanline bytes with no chroma: 8 x 3 = 24,
// out of the 48 available.
TEST(BokehDump, MaskPlanes) {
    std::vector<uint8_t> plane(8 * 3 * 2, 6);  // a mask of one 8 x 3 plane; more bytes follow it
    image_data_t mask{};
    mask.stride = 8;
    mask.scanline = 3;
    mask.Y = plane.data();
    NodeTestRoot::get();
    freshFolder();
    dumpMultisegmaskToFile(4, &mask);
    dumpSpotlightImgToFile(4, &mask);
    // The product is now -24. It has to be refused, because taken as an unsigned length it would
    // be enormous; the listing below shows that no IMG5 file appears.
    mask.scanline = -3;
    dumpMultisegmaskToFile(5, &mask);  // no pixels: nothing written
    const std::vector<std::string> names = {"IMG4_8x3_multisegmask.gray", "IMG4_8x3_spotlightimg.gray16"};
    ASSERT_EQ(listing(), names);
    for (const std::string& n : names) EXPECT_EQ(contents(n), std::string(24, '\x06')) << n;
    // No columns or no rows: stride x scanline is 0 bytes, an empty file under its name.
    mask.stride = 0;
    mask.scanline = 3;
    dumpMultisegmaskToFile(6, &mask);
    mask.stride = 8;
    mask.scanline = 0;
    dumpSpotlightImgToFile(7, &mask);
    const std::vector<std::string> all = {"IMG4_8x3_multisegmask.gray", "IMG4_8x3_spotlightimg.gray16",
                                          "IMG6_0x3_multisegmask.gray", "IMG7_8x0_spotlightimg.gray16"};
    // The names are checked before the contents, since contents() returns "" for a missing file as
    // well as for an empty one.
    ASSERT_EQ(listing(), all);
    EXPECT_EQ(contents(all[2]), "");
    EXPECT_EQ(contents(all[3]), "");
}

// Which writers run in which debug mode, as the dump table of each generation lists them.
TEST(BokehDump, DebugModeRowsOfBothGenerations) {
    using bokehdump::DumpModes;
    // The pointer to member selects one mask of DumpModes, so the same rows can be applied to the
    // tables of both generations.
    struct Row {
        const char* writer;
        uint32_t DumpModes::*field;
        std::set<int> modes;
    };
    // Mode 0 appears in no row, so none of these writers runs when debugging is off. The depth yuv
    // is the widest entry, with all modes from 1 to 11.
    const Row rows[] = {
        {"input", &DumpModes::input, {1, 2, 5, 8}},
        {"hdr input", &DumpModes::hdrInput, {1, 2, 8}},
        {"hdr output", &DumpModes::hdrOutput, {2, 8, 9}},
        {"low-light hdr input", &DumpModes::llhdrInput, {1, 2, 8}},
        {"before denoise", &DumpModes::beforeDenoise, {1, 2, 5, 8}},
        {"before denoise, chosen frame", &DumpModes::beforeDenoiseBase, {1, 2, 8}},
        {"after denoise, core", &DumpModes::afterDenoiseCore, {1, 2, 8}},
        {"after denoise, process step", &DumpModes::afterDenoiseStep, {1, 2, 5, 8}},
        {"depth map", &DumpModes::depthMap, {1, 2, 3, 4, 6, 8, 9, 11}},
        {"depth yuv", &DumpModes::depthYuv, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"masks", &DumpModes::masks, {1, 2, 8}},
        {"output", &DumpModes::output, {2, 8}},
    };
    for (const DumpModes* table : {&bokehdump::kBokehDumpModes, &bokehv1::kBokehDumpModesV1}) {
        for (const Row& r : rows) {
            std::set<int> got;
            // The set is rebuilt by asking about each mode, starting at -1, so a mode too many
            // fails just like one too few. A negative mode must be answered with no rather than
            // used as a shift count.
            for (int m = -1; m <= 11; ++m) {
                if (bokehdump::inModes(table->*r.field, m)) got.insert(m);
            }
            EXPECT_EQ(got, r.modes) << r.writer;
        }
    }
}

// The parallel generation's image dumps: names carry the stride and scanline (112 x 72 of a
// 100 x 60 picture), a 4:2:0 dump writes stride x scanline x 3 / 2 bytes, a gray one stride x
// scanline (a 1 x 1 image one byte); the depth map its buffer length, the status text appended.
TEST(BokehDump, ParallelEntriesNamesAndSizes) {
    LogMasksOn masks;
    LogCapture log;
    // A full dump takes 112 x 72 x 3 / 2 = 12096 bytes. The 64 spare bytes hold the same value, so
    // an overlong write shows in the file size.
    std::vector<uint8_t> frame(112 * 72 * 3 / 2 + 64, 3);
    image_data_t img{};
    img.width = 100;
    img.height = 60;
    img.stride = 112;
    img.scanline = 72;
    img.Y = frame.data();
    // Multiplying before halving gives 81 / 2 = 40; halving the chroma on its own could round
    // differently.
    image_data_t odd = img;  // 9 x 3 x 3 = 81 bytes, halved with truncation
    odd.stride = 9;
    odd.scanline = 3;
    // 1 x 1 x 3 / 2 truncates to 1, so the colour dump and the gray mask of this image are both
    // one byte long.
    image_data_t one = img;  // 1 x 1: a single byte either way
    one.stride = 1;
    one.scanline = 1;
    std::vector<uint8_t> depthBytes(1300, 8);
    // The length is more than 40 x 30 = 1200: it also covers the 100 header bytes named in the
    // dump call, and the file must hold all 1300.
    depth_map_data_t depth{40, 30, 1300, 0, depthBytes.data()};
    bokeh_algostatus_t status{1, 2, 3};
    NodeTestRoot::get();
    freshFolder();
    dumpImageDataToFileParal("IMG77", &img, "tagx");
    // A missing image is refused with the one "invalid argument" line expected below, and no file
    // with the tag "none" appears.
    dumpImageDataToFileParal("IMG77", nullptr, "none");
    dumpImageDataToFileParal("IMG78", &odd, "odd");
    dumpImageDataToFileParal("IMG78", &one, "one");
    dumpMultisegmaskToFileParal("IMG78", &one);
    dumpRelightYuvToFileParal(77, &img, 2, "_relightin");
    dumpBeforeMultiframeDenoiseToFileParal(77, &img, 3, 50, 400, true);
    dumpBeforeMultiframeDenoiseToFileParal(77, &img, 4, 51, 0, false);
    dumpAfterMultiframeDenoiseToFileParal(77, &img, 1, 4);
    dumpMultiframeDenoiseOutputToFileParal(77, &img, 4);
    dumpDepthYuvToFileParal(77, &img);
    dumpMultisegmaskToFileParal("IMG77", &img);
    dumpSpotlightImgToFileParal("IMG77", &img);
    dumpSpotlightImgGalleryToFileParal(77, &img);
    dumpDepthMapToFileParal("IMG77", &depth, 100, 48, "after");
    // The four dumps share id, size and index, so the mode's word and the timestamp alone keep
    // their names apart.
    for (int mode : {0, 3, 6, 9}) dumpOutputToFileParal(79, &img, 5, mode);
    const std::string text = "/data/vendor/camera_dump/bokehdump/IMG77_params.txt";
    dumpYuvToFileParal(text.c_str(), "PARAMS: end\n", 12, false);
    // Adds to the text written just before it: 12 bytes plus 73 of status make the 85 bytes in the
    // list below.
    dumpBokehAlgoStatusTxt(text.c_str(), &status);
    std::vector<std::string> got;
    // Timestamps become T so the names can be compared. "_ts_type_2_" is left alone because no
    // digits follow "_ts_" there.
    for (const std::string& n : listing())
        got.push_back(std::regex_replace(n, std::regex("(_ts|stride48)_[0-9]+_"), "$1_T_") + " " +
                      std::to_string(contents(n).size()));
    // Sorting again is necessary: the four IMG79 names were ordered by timestamp, and once that is
    // replaced they order by the word after it.
    std::sort(got.begin(), got.end());
    const std::vector<std::string> expected = {
        "IMG77_112x72_depth.yuv 12096",
        "IMG77_112x72_idx0_tagx.yuv 12096",
        "IMG77_112x72_multisegmask.gray 8064",
        "IMG77_112x72_sh50_iso400_max_before_denoise_id3.yuv 12096",
        "IMG77_112x72_sh51_other_before_denoise_id4.yuv 12096",
        "IMG77_112x72_spotlightimg.gray16 8064",
        "IMG77_112x72_spotlightimgGallery.gray8 8064",
        "IMG77_112x72_use4_simulate_after_denoise.yuv 12096",
        "IMG77_id1_112x72_use4_after_denoise.yuv 12096",
        "IMG77_id_112x72_ts_type_2__relightin.yuv 12096",
        "IMG77_id_size_40x30header100stride48_T_type_depthmap_after.gray 1300",
        "IMG77_params.txt 85",
        "IMG78_1x1_idx0_one.yuv 1",
        "IMG78_1x1_multisegmask.gray 1",
        "IMG78_9x3_idx0_odd.yuv 40",
        "IMG79_112x72_idx5_ts_T_SimulateDenoisebokeh.yuv 12096",
        "IMG79_112x72_idx5_ts_T_SimulateHDRbokeh.yuv 12096",
        "IMG79_112x72_idx5_ts_T_SimulateNormalbokeh.yuv 12096",
        "IMG79_112x72_idx5_ts_T_bokeh.yuv 12096",
    };
    EXPECT_EQ(got, expected);
    // The closing "PARAMS: end" stands twice, once from the first write and once at the end of the
    // appended status.
    EXPECT_EQ(contents("IMG77_params.txt"),
              "PARAMS: end\n--bokeh algo status: \n    matting: 1, BigFace: 2, Pethair: 3\nPARAMS: end\n");
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "invalid argument"), 1u);
    // The count agrees with the three dumpImageDataToFileParal calls that had an image; the null
    // one stops before this line.
    EXPECT_EQ(linesAt(lines, "INFO", "run to  dumpInputToFileParal"), 3u);
    EXPECT_EQ(linesAt(lines, "INFO", "depthMap.bufferLen:1300"), 1u);
    EXPECT_EQ(countMessages(lines, "INFO",
                            [](const std::string& m) {
                                return framedBy(m, "dumped depthmap file: /data/vendor/camera_dump/bokehdump/IMG77_id_size_40x30header100stride48_",
                                                "_type_depthmap_after.gray size:1300");
                            }),
              1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "dumped file: /data/vendor/camera_dump/bokehdump/IMG77_112x72_depth.yuv size:12096"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "dumped file: " + text + " size:73"), 1u);
    // The units' dumps in modes 1, 2 and 8; the depth map also in the simulation modes.
    const std::set<int> units = {1, 2, 8}, depthMaps = {1, 2, 3, 4, 6, 8, 9, 11};
    // The range runs one past the highest mode on each side of the sets, so -1, 0 and 12 must be
    // answered with no by both functions.
    for (int m = -1; m <= 12; ++m) {
        EXPECT_EQ(paral::isDumpModeParal(m), units.count(m) == 1) << m;
        EXPECT_EQ(paral::isDepthDumpModeParal(m), depthMaps.count(m) == 1) << m;
    }
}

// The binary record has a fixed layout, followed by the calibration bytes when there are any. The
// text beside it lists the faces of all three images. Each case writes both afresh and checks them
// byte for byte where the layout is fixed.
TEST(BokehDump, InputDumpRecordAndText) {
    std::vector<uint8_t> frame(16 * 4 * 3 / 2, 9);
    image_data_t master{};
    master.stride = 16;
    master.scanline = 4;
    master.width = 12;
    master.height = 4;
    master.Y = frame.data();
    master.meta.face_num = 25;  // more than the record's ten faces
    // Copied before the count is changed, so the slave shares the master's pixels and differs only
    // in having 2 faces.
    image_data_t slave = master;
    slave.meta.face_num = 2;
    auto param = std::make_unique<BokehParam>();
    // This sets the first field of the parameter block and the next line its last, so the
    // comparison of the whole block would notice if either end were cut off.
    param->refocusParam.focus_rect[0] = 5;
    param->cameraRoll = 77;  // the last field of the block
    param->iso_value = 400;
    param->exp_time = 0.25f;
    uint8_t calib[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        const char* what;
        uint8_t* data;
        uint32_t size;
        size_t fileBytes;
    };
    // The second case gives a size of 3946 with no data. The size alone must not count: nothing is
    // appended, and nothing is read through the null pointer.
    const Case cases[] = {
        {"no calibration", nullptr, 0, sizeof(BokehInputParams)},
        {"a size without data", nullptr, 3946, sizeof(BokehInputParams)},
        {"ten bytes", calib, 10, sizeof(BokehInputParams) + 10},
    };
    // A record built over old bytes: the five light values are written as 0, as is the block's unused tail.
    auto reused = std::make_unique<BokehInputParams>();
    // Filling the record with 0x5A first separates fields the builder writes as 0 from fields it
    // merely leaves alone.
    std::memset(static_cast<void*>(reused.get()), 0x5A, sizeof(*reused));
    bokehBuildInputParams(master, slave, master, *param, reused.get());
    EXPECT_EQ((std::vector<int32_t>{reused->backgroundLightStrength, reused->foregroundLightStrength,
                                    reused->toneStrength, reused->redStrength, reused->blueStrength}),
              (std::vector<int32_t>{0, 0, 0, 0, 0}));
    // The number of zero bytes in the tail must equal the tail's length, which means that none of
    // the 0x5A bytes is left there.
    EXPECT_EQ(std::count(reused->param + kBokehParamBlockUsed, reused->param + kBokehParamBlockSize, 0),
              static_cast<long>(kBokehParamBlockSize - kBokehParamBlockUsed));
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder();
        param->calibCopy = {c.data, c.size, 0};
        // The third image gets no file of its own; it appears only in the parameter record and
        // text. The index arguments 0 and 1 give idx0 and idx1 and the "w0_t1" in the parameter
        // names.
        dumpInputToFile(12, &master, 0, &slave, 1, &master, param.get());
        const std::vector<std::string> expected = {"IMG12_16x4_idx0_master.yuv", "IMG12_16x4_idx1_slave.yuv",
                                                   "IMG12_idx_w0_t1_params.bin", "IMG12_idx_w0_t1_params.txt"};
        ASSERT_EQ(listing(), expected);
        const std::string bin = contents("IMG12_idx_w0_t1_params.bin");
        // An exact size is required before going on, because the reads below use fixed offsets
        // into this string.
        ASSERT_EQ(bin.size(), c.fileBytes);
        EXPECT_EQ(bin.substr(sizeof(BokehInputParams)),
                  std::string(reinterpret_cast<char*>(c.data), c.data ? c.size : 0));
        // The offsets 792, 261000 and 261004 are positions in the written record. Inserting or
        // resizing an earlier field moves them and fails the test, even if writer and struct still
        // agree.
        const auto* block = reinterpret_cast<const uint8_t*>(bin.data()) + 792;
        EXPECT_EQ(std::memcmp(block, &param->refocusParam, kBokehParamBlockUsed), 0);
        EXPECT_EQ(std::count(block + kBokehParamBlockUsed, block + kBokehParamBlockSize, 0),
                  static_cast<long>(kBokehParamBlockSize - kBokehParamBlockUsed));
        float exp = 0;
        int32_t iso = 0;
        // The values are copied out because bytes inside a string need not be aligned for a float
        // or an int.
        std::memcpy(&exp, bin.data() + 261000, 4);
        std::memcpy(&iso, bin.data() + 261004, 4);
        EXPECT_EQ(exp, 0.25f);
        EXPECT_EQ(iso, 400);
        const std::string text = contents("IMG12_idx_w0_t1_params.txt");
        size_t faceLines = 0;
        // Counts occurrences of "face[" by resuming one character past each hit. The master's 25
        // faces are held at ten, so 22 are expected in total.
        for (size_t at = text.find("face["); at != std::string::npos; at = text.find("face[", at + 1)) ++faceLines;
        EXPECT_EQ(faceLines, 10u + 2u + 10u);  // master (held at ten), slave, out
        // The version line depends on calibration data being there; the case with a size but no
        // data must not have it.
        EXPECT_EQ(text.find("--version=") != std::string::npos, c.data != nullptr);
        EXPECT_EQ(contents("IMG12_16x4_idx0_master.yuv"), std::string(frame.begin(), frame.end()));
    }
}

}  // namespace

namespace {

using namespace android;

// The HDR text's scene values: the lux index before the AEC lux, the preview's scope replaced by
// the tag's, each source logged.
TEST(BokehHdrText, SceneValuesAndTheirSources) {
    // A null scopeTag stands for a capture without the scope tag, and an empty float list for one
    // without either lux source.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, float>> floats;
        const int32_t* scopeTag;
        float lux;
        int32_t scope;
        std::vector<std::pair<std::string, const char*>> lines;  // (text, level word)
    };
    static const int32_t four = 4;
    // The first row has no AEC lux at all, yet no complaint about it is expected, so that source
    // is consulted only when the lux index is missing.
    const Case cases[] = {
        {"lux index and scope tag", {{"com.tavro.rawhdr.isp.luxindex", 12.5f}}, &four, 12.5f, 4,
         {{"hdr.scope from previewResultData: 2", "INFO"}, {"hdr.scope from metadata: 4", "INFO"}}},
        {"AEC lux, the preview's scope", {{"com.qti.chi.statsaec.AecLux", 300.0f}}, nullptr, 300.0f, 2,
         {{"hdr.scope from previewResultData: 2", "INFO"}}},
        {"no lux: kept", {}, nullptr, -1.0f, 2,
         {{"get meta data [com.qti.chi.statsaec.AecLux is NULL \n", "ERROR"},
          {"hdr.scope from previewResultData: 2", "INFO"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Plays the metadata reader: it looks a tag up by name and returns a pointer to the value,
        // or null when the tag is absent. The requested size is ignored.
        auto read = [&c](const char* tag, size_t) -> const void* {
            // f has to be a reference, since the address of a copy's value would be invalid after
            // the return. The pointer stays good as long as the case table does.
            for (const auto& f : c.floats)
                if (f.first == tag) return &f.second;
            if (std::string(tag) == "com.tavro.rawhdr.hdr.scope") return c.scopeTag;
            return nullptr;
        };
        // Lux starts at -1, a value neither source delivers, so the third case can show that it
        // was left as it was.
        float drc = 0, lux = -1.0f, face = 0, shortGain = 0;
        int32_t scope = 0;
        LogMasksOn masks;
        LogCapture log;
        // The 2 is the preview's scope. It is stored and logged first; a tag of 4 then replaces it
        // and logs a second line.
        bokehdump::readHdrScene(read, 2, {&drc, &lux, &scope, &face, &shortGain});
        const std::vector<LogLine> all = log.take();
        EXPECT_FLOAT_EQ(lux, c.lux);
        EXPECT_EQ(scope, c.scope);
        for (const auto& [text, level] : c.lines) EXPECT_EQ(linesAt(all, level, text), 1u) << text;
        // Counting by the common prefix catches extra lines that the search for known texts would
        // miss: two when the tag exists, otherwise one.
        EXPECT_EQ(countMessages(all, "", [](const std::string& m) { return m.rfind("hdr.scope from", 0) == 0; }),
                  c.scopeTag != nullptr ? 2u : 1u);
        EXPECT_EQ(countMessages(all, "", [](const std::string& m) { return m.find("AecLux is NULL") != std::string::npos; }),
                  c.floats.empty() ? 1u : 0u);
    }
}

}  // namespace
