// Readers of the generation-1 replay beside generation 0's on a private device root: the folder
// scans, the create flag of the frame readers, the parameter file and the relight group.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BokehDumpFolder.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "NodeTestRoot.h"
#include "bokeh/v0/bokeh/VimvAridoReplay.h"
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"
#include "bokeh/v1/bokeh/VimvAridoRelightDumpV1.h"
#include "bokeh/v1/bokeh/VimvAridoReplayV1.h"

namespace {

using namespace android;

using bokehtest::dumpDir;
using bokehtest::freshFolder;

// Counts lines, not occurrences: a line holding the text twice still adds one. The level plays no
// part, so the checks that care about it use linesAt or bodiesAt instead.
int logged(const std::vector<LogLine>& lines, const std::string& text) {
    int n = 0;
    for (const LogLine& l : lines) n += l.text.find(text) != std::string::npos;
    return n;
}

// Takes a name relative to the dump folder. The -1 for a failed stat keeps "no such file" apart
// from 0, an existing empty file, and the checks on which generation creates files rest on that
// difference.
long fileSize(const std::string& name) {
    struct stat st {};
    return ::stat((dumpDir() + name).c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Group, complete flag and names of entry 0 of a scan, or "" without one; the count through n.
template <typename Table>
std::string firstEntry(const Table& t, int roles, int* n) {
    *n = t.count;
    // The count has been stored by now, so a caller can tell an empty table from a filled one even
    // though the string is empty.
    if (t.count < 1) return "";
    std::string s = std::to_string(t.entries[0].group) + " " + std::to_string(t.entries[0].complete);
    // Each name sits at the position of its role, and an absent one still adds its space. A bundle
    // of group 8 without slave and denoise result gives "8 0 8_master.yuv  8_params.bin " with a
    // doubled space in the middle and one at the end, so the expected strings must keep both.
    for (int r = 0; r < roles; ++r) s += std::string(" ") + t.entries[0].names[r];
    return s;
}

// Which folder scan to run; the digit is the generation. BundlesDenoise1 is the generation-1
// bundle scan with its flag set, so that a bundle lacking the after-denoise frame counts as
// incomplete.
enum class Scan { Bundles0, Bundles1, BundlesDenoise1, Bursts0, Bursts1, Portrait0, Portrait1 };

// Runs one scan into a fresh zeroed table, expects it to return 0 and flattens entry 0 into a
// string. Bundles and bursts have four name roles, relight groups three; that number must match
// the table type, since firstEntry indexes the names with it.
std::string scan(Scan which, int* count) {
    switch (which) {
        case Scan::Bundles0:
        case Scan::Bundles1:
        case Scan::BundlesDenoise1: {
            auto t = std::make_unique<BokehYuvFile>();
            // Both generation-1 cases share the else branch, where the comparison is true for
            // BundlesDenoise1 alone.
            const int rc = which == Scan::Bundles0 ? simulateReadAllYuvFile(t.get(), false)
                                                   : bokehv1::simulateReadAllYuvFileV1(t.get(), which != Scan::Bundles1);
            EXPECT_EQ(rc, 0);
            return firstEntry(*t, 4, count);
        }
        case Scan::Bursts0:
        case Scan::Bursts1: {
            auto t = std::make_unique<DenoiseYuvFile>();
            EXPECT_EQ(which == Scan::Bursts0 ? simulateReadAllDenoiseYuvFiles(t.get())
                                             : bokehv1::simulateReadAllDenoiseYuvFilesV1(t.get()),
                      0);
            return firstEntry(*t, 4, count);
        }
        case Scan::Portrait0:
        case Scan::Portrait1: {
            auto t = std::make_unique<PortraitYuvFile>();
            EXPECT_EQ(which == Scan::Portrait0 ? simulateReadPortraitFileName(t.get())
                                               : bokehv1::simulateReadPortraitFileNameV1(t.get()),
                      0);
            return firstEntry(*t, 3, count);
        }
    }
    // Reached by no enumerator, as each case returns. A new one without a case would end here with
    // the count untouched, and the caller's starting value of -1 would then fail the count check.
    return "";
}

// Each case fills the folder, runs one scan and compares the count, entry 0 and the summary line
// logged for that entry. After the table, the folder itself is taken away to see both relight
// scans fail.
TEST(BokehReplayV1, ScansOfBothGenerations) {
    std::vector<std::string> many;
    // More anchors than the table takes: 150 files are offered and 100 entries expected. Which
    // group comes first depends on the directory order, so that case leaves its expected entry
    // empty.
    for (int i = 0; i < 150; ++i) many.push_back(std::to_string(i) + "_relightin.yuv");
    const std::vector<std::string> bundle = {"8_master.yuv", "8_slave.yuv", "8_params.bin"};
    // An empty first has two meanings: with count 0 the scan must yield nothing, with a larger
    // count the entry is not compared.
    struct Case {
        const char* what;
        Scan scan;
        std::vector<std::string> files;
        int count;
        std::string first;
    };
    const Case cases[] = {
        {"empty folder", Scan::Portrait1, {}, 0, ""},
        {"a bundle", Scan::Bundles1, bundle, 1, "8 1 8_master.yuv 8_slave.yuv 8_params.bin "},
        {"a bundle without its denoise result", Scan::BundlesDenoise1, bundle, 1,
         "8 0 8_master.yuv 8_slave.yuv 8_params.bin "},
        {"a bundle without its slave", Scan::Bundles1, {"8_master.yuv", "8_params.bin"}, 1,
         "8 0 8_master.yuv  8_params.bin "},
        // Only the anchor pass skips dotted names in generation 1 (they count as group 0).
        {"gen 0: dotted names skipped", Scan::Bundles0, {"0_master.yuv", ".0_slave.yuv", "0_params.bin"}, 1,
         "0 0 0_master.yuv  0_params.bin "},
        {"gen 1: dotted names of group 0", Scan::Bundles1, {"0_master.yuv", ".0_slave.yuv", "0_params.bin"}, 1,
         "0 1 0_master.yuv .0_slave.yuv 0_params.bin "},
        {"gen 1: no dotted anchor", Scan::Bursts1, {".4_other_before_denoise_id0.yuv"}, 0, ""},
        {"gen 0 burst", Scan::Bursts0,
         {"4_other_before_denoise_id0.yuv", "4_other_before_denoise_id1.yuv", "4_other_before_denoise_id2.yuv",
          "4_other_before_denoise_id3.yuv"},
         1,
         "4 1 4_other_before_denoise_id0.yuv 4_other_before_denoise_id1.yuv 4_other_before_denoise_id2.yuv "
         "4_other_before_denoise_id3.yuv"},
        {"relight group", Scan::Portrait1, {"5_relightin.yuv", "5_id_size_9x9_depthmap", "5group_relight_param.bin"}, 1,
         "5 1 5_relightin.yuv 5_id_size_9x9_depthmap 5group_relight_param.bin"},
        {"relight group without its depth map", Scan::Portrait1, {"5_relightin.yuv", "5group_relight_param.bin"}, 1,
         "5 0 5_relightin.yuv  5group_relight_param.bin"},
        {"150 anchors", Scan::Portrait1, many, 100, ""},
        // Generation 0 lists the relight groups alike; its second pass keeps dotted names.
        {"gen 0 relight group", Scan::Portrait0,
         {"3_relightin.yuv", "3_id_size_9x9_depthmap", "3group_relight_param.bin"}, 1,
         "3 1 3_relightin.yuv 3_id_size_9x9_depthmap 3group_relight_param.bin"},
        {"gen 0 relight group, dotted depth map", Scan::Portrait0,
         {"0_relightin.yuv", ".0_depthmap", "0_relight_param.bin"}, 1, "0 1 0_relightin.yuv .0_depthmap 0_relight_param.bin"},
        {"gen 0 relight group without its parameters", Scan::Portrait0, {"6_relightin.yuv", "6_depthmap"}, 1,
         "6 0 6_relightin.yuv 6_depthmap "},
    };
    NodeTestRoot::get();
    LogMasksOn masks;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder(c.files);
        int count = -1;
        // Drops the lines of the previous case. Several cases share a group and flag, such as "8
        // 0" twice in a row, so a leftover line would break the check for exactly one summary.
        log.take();
        const std::string first = scan(c.scan, &count);
        EXPECT_EQ(count, c.count);
        // Skips the comparison only for a non-empty table without an expected entry, which is the
        // case of 150 anchors.
        if (!c.first.empty() || c.count == 0) EXPECT_EQ(first, c.first);
        if (c.first.empty()) continue;
        // Entry 0's summary line: group and complete flag, then its names.
        std::vector<std::string> words;
        // Splits at each single space and keeps empty words, so a name's index stays 2 plus its
        // role. The bound is inclusive on purpose: with a trailing space the last start equals the
        // size, find returns npos, the minimum turns that into the size and one final empty word
        // is added for the absent last role.
        for (size_t at = 0; at <= c.first.size();) {
            const size_t end = std::min(c.first.find(' ', at), c.first.size());
            words.push_back(c.first.substr(at, end - at));
            at = end + 1;
        }
        const std::vector<std::string> found =
            bodiesAt(log.take(), "INFO",
                     "searched result: bundle_num:" + std::to_string(c.count) + "  i:0 group_id:" + words[0] +
                         " isVaild:" + words[1]);
        EXPECT_EQ(found.size(), 1u);
        // The expectation above does not stop the test, so found[0] needs this guard when no line
        // matched.
        if (found.size() != 1u) continue;
        // Words 0 and 1 are the group and the flag, already part of the searched text. Names are
        // looked up one by one, and empty ones are skipped because an empty string would be found
        // in any line.
        for (size_t k = 2; k < words.size(); ++k)
            if (!words[k].empty()) EXPECT_NE(found[0].find(words[k]), std::string::npos) << words[k];
    }
    // rmdir removes only an empty directory, so the files go first. A folder that cannot be opened
    // gives -1, whereas the "empty folder" case gives 0 with no entries. The folder is made again
    // at the end because the other tests write into it.
    freshFolder({});
    ::rmdir(dumpDir().c_str());
    auto portraits = std::make_unique<PortraitYuvFile>();
    EXPECT_EQ(bokehv1::simulateReadPortraitFileNameV1(portraits.get()), -1);
    EXPECT_EQ(simulateReadPortraitFileName(portraits.get()), -1);
    ::mkdir(dumpDir().c_str(), 0755);
}

// Generation 1's frame readers create a missing file empty and read nothing from it; generation
// 0's stop and create nothing.
TEST(BokehReplayV1, FrameReadersCreateMissingFiles) {
    LogMasksOn masks;
    NodeTestRoot::get();
    // The same steps run for both readers; the ternaries below hold the generation-1 value first.
    for (const bool gen1 : {false, true}) {
        SCOPED_TRACE(gen1 ? "gen 1" : "gen 0");
        std::vector<std::string> files;
        for (int k = 0; k < 4; ++k) files.push_back("4_other_before_denoise_id" + std::to_string(k) + ".yuv");
        freshFolder(files);
        auto table = std::make_unique<DenoiseYuvFile>();
        // Scans while all four files exist. The third is deleted only afterwards, so the table
        // still names it and the frame reader meets a name whose file is gone.
        ASSERT_EQ(gen1 ? bokehv1::simulateReadAllDenoiseYuvFilesV1(table.get())
                       : simulateReadAllDenoiseYuvFiles(table.get()),
                  0);
        ::remove((dumpDir() + files[2]).c_str());
        // Zeroed, so a frame that received no bytes shows 0 while a read one shows the 'x' the
        // test files hold.
        unsigned char frames[4][4] = {};
        unsigned char* buffers[4] = {frames[0], frames[1], frames[2], frames[3]};
        const int read = gen1 ? bokehv1::simulateReadDenoiseInputYuvFromFileV1(buffers, 3, 4, table.get(), 0)
                              : simulateReadDenoiseInputYuvFromFile(buffers, 4, table.get(), 0);
        // Generation 0 stops at the missing third file after two frames. Generation 1 creates that
        // file, gets no bytes from it and still counts it, which makes three.
        EXPECT_EQ(read, gen1 ? 3 : 2);  // generation 1 was given three buffers
        EXPECT_EQ(frames[1][0], 'x');
        EXPECT_EQ(frames[2][0], 0);
        // Untouched in both runs, for different reasons: generation 0 stopped one frame earlier,
        // generation 1 was told of three buffers only.
        EXPECT_EQ(frames[3][0], 0);
        EXPECT_EQ(fileSize(files[2]), gen1 ? 0 : -1);

        // 16 x 2 luma bytes plus half as many for chroma make 48. The 0xEE filling shows below
        // that reading a newly created, empty file leaves the plane as it was.
        std::vector<uint8_t> plane(16 * 2 * 3 / 2, 0xEE);
        bokehv1::image_data_t image1{};
        image_data_t image0{};
        image1.stride = image0.stride = 16;
        image1.scanline = image0.scanline = 2;
        image1.Y = image0.Y = plane.data();
        // The reader is given the device path, while fileSize looks in dumpDir(); finding the file
        // there shows that the path was redirected into the private root.
        char path[] = "/data/vendor/camera_dump/bokehdump/gone.yuv";
        EXPECT_EQ(gen1 ? bokehv1::simulateReadInputFromFileV1(path, &image1) : simulateReadInputFromFile(path, &image0),
                  gen1 ? 0 : -1);
        EXPECT_EQ(fileSize("gone.yuv"), gen1 ? 0 : -1);
        EXPECT_EQ(plane[0], 0xEE);
        // Set even though no byte was read: with 16 x 2 = 32 luma bytes, V points at byte 32 and U
        // at byte 33.
        if (gen1) {
            // The chroma planes in the NV21 order: the second one byte after the third.
            EXPECT_EQ(image1.V, plane.data() + 16 * 2);
            EXPECT_EQ(image1.U, plane.data() + 16 * 2 + 1);
        }
    }
}

// What the fake library call below received, and the status it is to return. The call is bound as
// a plain function pointer and cannot capture locals, so the tests exchange these values at
// namespace scope. Reset them before a run whose call is to be proven, or values of an earlier run
// would pass.
uint32_t gHandedSum = 0;
uint32_t gHandedSize = 0;
int gHandedType = -1;
void* gHandedHandle = nullptr;
int gLibraryStatus = 0;
// Stands in for the library's calibration call. It reads the data during the call and keeps only a
// sum, so nothing depends on the buffer living longer. Multiplying by 31 makes the sum depend on
// byte order; overflow wraps, as unsigned arithmetic does, and the tests build their expected sum
// the same way. The handle is stored and not dereferenced, so the address of a local int will do.
int fakeSetCalibV1(void* h, int type, void* calib) {
    const auto* c = static_cast<const calibData_t*>(calib);
    gHandedHandle = h;
    gHandedType = type;
    gHandedSize = c->size;
    gHandedSum = 0;
    for (uint32_t i = 0; i < c->size; ++i) gHandedSum = gHandedSum * 31 + c->data[i];
    return gLibraryStatus;
}

// Each case writes one parameter file, reads it twice, first directly and then as part of the
// group of parameters, master and slave, and compares both return codes, the log and the native
// allocations.
TEST(BokehReplayV1, ParameterFileAndInputGroup) {
    std::string calib(3946, '\0');
    // The bytes climb by 7 and wrap at 256: byte 0 is 3, byte 36 is 255, byte 37 is 6. The pattern
    // repeats only after 256 bytes, so calibration read from a slightly wrong offset gives another
    // sum.
    for (size_t i = 0; i < calib.size(); ++i) calib[i] = static_cast<char>(i * 7 + 3);
    uint32_t calibSum = 0;
    // The cast to uint8_t matters: where char is signed, values from 128 up would be added as
    // negative numbers and the sum would no longer match the fake's.
    for (char ch : calib) calibSum = calibSum * 31 + static_cast<uint8_t>(ch);
    bokehv1::BokehInputParams dumped{};
    dumped.master.stride = dumped.slave.stride = 16;
    dumped.master.scanline = dumped.slave.scanline = 2;
    dumped.iso_value = 1600;
    // The file starts with the raw bytes of the struct, 824 of them, followed by 3946 of
    // calibration: 4770 in all. A change of the struct's size moves this total and the lengths in
    // the cases below.
    const std::string record(reinterpret_cast<const char*>(&dumped), sizeof(dumped));
    const std::string frame(16 * 2 * 3 / 2, 'f');
    // The trailing members have defaults, so most rows stop early and only the geometry rows spell
    // them out.
    struct Case {
        const char* what;
        long bytes;  // -1: no file
        bool library;
        int status;
        int32_t givenStride;
        int rc;       // of the parameter reader
        int groupRc;  // of the input group read
        const char* line;
        int lines = 2;  // both reads log the parameter file's line
        int32_t givenScanline = 2, slaveStride = 16, slaveScanline = 2;  // the file's are 2, 16 and 2
    };
    // The length must match exactly, so 4769 and 4771 are both refused. The direct reader passes
    // the library's status on, 9 here, and gives 1 without a library; the group read turns each of
    // these failures into -2. The rows with another stride or scanline have a valid file, so the
    // direct read succeeds and only the group read objects, which is why their line is expected
    // once.
    const Case cases[] = {
        {"missing file", -1, true, 0, 16, -1, -2, "read params from file:/data/vendor/camera_dump/bokehdump/"
                                                  "params.bin open failed!"},
        {"one byte short", 4769, true, 0, 16, -2, -2,
         "not expected parameters bin,file_length:4769 sizeof(BokehInputParams):824"},
        {"one byte long", 4771, true, 0, 16, -2, -2,
         "not expected parameters bin,file_length:4771 sizeof(BokehInputParams):824"},
        {"expected length", 4770, true, 0, 16, 0, 0, "set calibration data success"},
        {"frames of another stride", 4770, true, 0, 32, 0, -2, "params->master:16x2  slave:16x2", 1},
        {"a master of another scanline", 4770, true, 0, 16, 0, -2, "master:16x3  slave[0]:16x2", 1, 3},
        {"a slave of another stride", 4770, true, 0, 16, 0, -2, "master:16x2  slave[0]:32x2", 1, 2, 32},
        {"a slave of another scanline", 4770, true, 0, 16, 0, -2, "master:16x2  slave[0]:16x3", 1, 2, 16, 3},
        {"library refuses", 4770, true, 9, 16, 9, -2, "reset calibdata failed"},
        {"no library", 4770, false, 0, 16, 1, -2, "bokeh algo doesn't work"},
    };
    LogMasksOn masks;
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder({});
        if (c.bytes >= 0) {
            std::string file = record + calib;
            // Cuts the 4770 bytes to 4769 or pads them to 4771, depending on the case.
            file.resize(static_cast<size_t>(c.bytes), '\x22');
            std::ofstream(dumpDir() + "params.bin", std::ios::binary) << file;
        }
        std::ofstream(dumpDir() + "master.yuv", std::ios::binary) << frame;
        std::ofstream(dumpDir() + "slave.yuv", std::ios::binary) << frame;
        auto ctx = std::make_unique<bokehv1::Vbokeh>();
        ctx->dualCaliType = 1;
        int handle = 0;
        // Both handles and the function are bound together; the "no library" case leaves all three
        // alone and expects the reader to report it.
        if (c.library) {
            ctx->libHandle = ctx->algoHandle = &handle;
            ctx->funcs.bokehSetCalibData = fakeSetCalibV1;
        }
        gLibraryStatus = c.status;
        gHandedType = -1;
        auto params = std::make_unique<bokehv1::BokehInputParams>();
        // Taken after the context and the parameters exist. The count must be the same once both
        // reads are done, on the failing paths too, so a buffer the readers allocate for the file
        // has to be released before each return.
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        LogCapture log;
        const std::string path = "/data/vendor/camera_dump/bokehdump/params.bin";
        EXPECT_EQ(bokehv1::simulateReadParamsFromFileV1(ctx.get(), path.c_str(), params.get()), c.rc);
        // The type comes from ctx->dualCaliType and the sum covers the whole calibration part, so
        // this proves that the split between record and calibration falls at byte 824.
        if (c.rc == 0) {
            EXPECT_EQ(params->iso_value, 1600);
            EXPECT_EQ(gHandedType, 1);  // the initialisation's calibration type
            EXPECT_EQ(gHandedSum, calibSum);
        }
        // Each buffer is sized from its own image's geometry and zeroed. The slave's first byte
        // then tells whether the group read got as far as the frames: 'f' on success, 0 on a
        // refusal.
        std::vector<uint8_t> m(static_cast<size_t>(c.givenStride) * c.givenScanline * 3 / 2, 0),
            s(static_cast<size_t>(c.slaveStride) * c.slaveScanline * 3 / 2, 0);
        bokehv1::image_data_t master{}, slave{};
        master.stride = c.givenStride;
        slave.stride = c.slaveStride;
        master.scanline = c.givenScanline;
        slave.scanline = c.slaveScanline;
        master.Y = m.data();
        slave.Y = s.data();
        // Gets no file names: it looks for params.bin, master.yuv and slave.yuv in the dump
        // folder, the names written above. The last two arguments are the denoise buffer and its
        // length, not wanted here.
        EXPECT_EQ(bokehv1::simulateReadInputParamsFromFileV1(ctx.get(), &master, &slave, nullptr, 0), c.groupRc);
        EXPECT_EQ(logged(log.take(), c.line), c.lines);
        EXPECT_EQ(s[0], c.groupRc == 0 ? 'f' : 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
        EXPECT_EQ(fileSize("params.bin"), c.bytes);  // never created
    }
    bokehv1::image_data_t none{};
    LogCapture log;
    EXPECT_EQ(bokehv1::simulateReadDenoiseResultFromFileV1(nullptr, nullptr, 0), -1);
    EXPECT_EQ(logged(log.take(), "invalid arguments"), 1);
    // The image is valid but there is no buffer. That counts as success, and the file is created
    // on the way, unlike params.bin above.
    EXPECT_EQ(bokehv1::simulateReadDenoiseResultFromFileV1(&none, nullptr, 0), 0);  // denoise.yuv created empty
    EXPECT_EQ(fileSize("denoise.yuv"), 0);
}

// A relight group back into a context: faces at most ten, the depth buffer grown to the record's
// length, the relight input no larger than the output image.
TEST(BokehReplayV1, RelightGroup) {
    // The file sizes are fixed further down; a case varies the record's length and contents, the
    // buffer the context already has, and which file cannot be opened.
    struct Case {
        const char* what;
        long recordBytes;
        int32_t faces;
        int32_t recordStride;  // the output's is 16
        int depthBufBefore;
        int rc;
        const char* line;
        const char* removed = nullptr;  // a file of the group made a folder after the scan (no open)
    };
    // A stride of 64 in the record would mean 64 x 2 x 3 / 2 = 192 bytes, yet only the 48 of the
    // 16 x 2 output may be read, hence "size:48". The record must be exactly 296 bytes long.
    const Case cases[] = {
        {"whole group", 296, 2, 16, 0, 0, "read depthmap from file:/data/vendor/camera_dump/bokehdump/3_depthmap, size:64"},
        {"25 faces, a small depth buffer", 296, 25, 16, 8, 0, "read portraitInput from file:"},
        {"a record stride past the output", 296, 1, 64, 0, 0, "size:48"},
        {"a short record", 295, 1, 16, 0, -1,
         "not expected portrait parameters bin,file_length:295 sizeof(PortraitInputParams):296"},
        {"the relight input cannot be opened", 296, 1, 16, 0, -1,
         "read portraitInput from file file /data/vendor/camera_dump/bokehdump/3_relightin.yuv open failed",
         "3_relightin.yuv"},
        {"the depth map cannot be opened", 296, 1, 16, 0, -1,
         "read depthmap from file file /data/vendor/camera_dump/bokehdump/3_depthmap open failed", "3_depthmap"},
    };
    LogMasksOn masks;
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder({});
        bokehv1::PortraitInputParams record{};
        record.out.meta.face_num = c.faces;
        // Fills the whole face table whatever the count says; with 25 faces the count is larger
        // than the table and has to be cut by the reader.
        for (int i = 0; i < kBokehMaxFaces; ++i) record.out.meta.faces[i][0] = 10 + i;
        record.out.stride = c.recordStride;
        record.out.scanline = 2;
        record.depthWidth = 8;
        record.depthHeight = 6;
        // Differs from 8 x 6 = 48 on purpose, so the buffer size and the read length must come
        // from this field and not from width times height.
        record.depthLength = 64;
        record.headerLength = 12;
        record.depthDimension = 3;
        record.dumpId = 815;
        std::string bin(reinterpret_cast<const char*>(&record), sizeof(record));
        bin.resize(static_cast<size_t>(c.recordBytes));
        std::ofstream(dumpDir() + "3group_relight_param.bin", std::ios::binary) << bin;
        // Both files hold more than may be read: 192 bytes against an output of 48, and 100 bytes
        // of depth map against a recorded length of 64.
        std::ofstream(dumpDir() + "3_relightin.yuv", std::ios::binary) << std::string(64 * 2 * 3 / 2, 'r');
        std::ofstream(dumpDir() + "3_depthmap", std::ios::binary) << std::string(100, 'd');
        auto table = std::make_unique<PortraitYuvFile>();
        ASSERT_EQ(bokehv1::simulateReadPortraitFileNameV1(table.get()), 0);
        ASSERT_EQ(table->entries[0].complete, 1);
        // Done after the scan, which had to find all three files for the complete flag. Deleting
        // alone would not do, since generation 1 creates a missing file; a folder of the same name
        // makes the open itself fail.
        if (c.removed != nullptr) {
            std::remove((dumpDir() + c.removed).c_str());
            ::mkdir((dumpDir() + c.removed).c_str(), 0755);
        }

        auto ctx = std::make_unique<bokehv1::Vbokeh>();
        // Eight spare bytes behind the 48 of the image make a write past its end visible at
        // out[48] instead of corrupting memory.
        std::vector<uint8_t> out(16 * 2 * 3 / 2 + 8, 0);
        ctx->output.stride = 16;
        ctx->output.scanline = 2;
        ctx->output.Y = out.data();
        // Gives the context a buffer that is too small, 8 bytes against the 64 needed, so the
        // reader has to replace it. It is allocated before the native count is taken.
        if (c.depthBufBefore > 0) bokehv1::getDepthmapDataBufferV1(ctx.get(), c.depthBufBefore);
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        int header = 0, dimension = 0;
        LogCapture log;
        EXPECT_EQ(bokehv1::simulateReadPortraitFileV1(ctx.get(), &table->entries[0], &header, &dimension), c.rc);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(logged(lines, c.line), 1);
        // An open failure must be logged as an error, not merely appear somewhere in the log.
        if (c.removed != nullptr) EXPECT_EQ(linesAt(lines, "ERROR", c.line), 1u);
        // The context's depth sizes, taken from the record, before the map is read.
        EXPECT_EQ(linesAt(lines, "INFO", "depthmapsize_8x6x64_param_size_8x6x64"),
                  c.rc == 0 || (c.removed != nullptr && std::string(c.removed) == "3_depthmap") ? 1u : 0u);
        if (c.rc == 0) {
            EXPECT_EQ(header, 12);
            EXPECT_EQ(dimension, 3);
            EXPECT_EQ(ctx->dumpId, 815);
            EXPECT_EQ(ctx->output.meta.face_num, std::min(c.faces, kBokehMaxFaces));
            // Holds for the case with a single face as well: the face table is taken over whole,
            // and only the count is limited.
            EXPECT_EQ(ctx->output.meta.faces[1][0], 11);
            // Stops the test if the buffer did not grow, because the next line reads its last
            // byte.
            ASSERT_EQ(ctx->depthBufSize, 64);
            EXPECT_EQ(ctx->depthMap.buffer[63], 'd');
            EXPECT_EQ(out[47], 'r');
            EXPECT_EQ(out[48], 0);  // nothing past the output image
        }
        bokehv1::freeDepthmapDataBufferV1(ctx.get());
        // At most, not equal: in the case with a preset buffer the earlier count already included
        // it, and after the release the number is one lower.
        EXPECT_LE(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
    }
    LogCapture log;
    EXPECT_EQ(bokehv1::simulateReadPortraitFileV1(nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(logged(log.take(), "Invalid input"), 1);
}

}  // namespace

namespace {

using namespace android;

// Reads a 32-bit value at a byte offset. memcpy avoids alignment and aliasing trouble with the
// plain byte block; the caller keeps the offset within it.
int32_t platformInt(const bokeh_platform_param_t& p, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, p.bytes + at, sizeof(v));
    return v;
}

// An HDR group of both generations: the scan (capital D is no master-dark frame), the four frames
// into slots 0 to 3 bounded by the slots, the record's faces (at most ten) in the platform
// parameters, and the create flag of generation 1.
TEST(BokehReplayV1, HdrGroupsOfBothGenerations) {
    // The first four names stand in slot order, which the loops below rely on: index k is the fill
    // byte, the file and the slot.
    const std::vector<std::string> group = {"12HdrMasterBright.yuv", "12HdrMasterdark.yuv", "12HdrSlaveBright.yuv",
                                            "12HdrSlaveDark.yuv", "12_params.bin"};
    // freshFolder creates the extra files; the skipped ones are simply not written afterwards.
    struct Case {
        const char* what;
        bool gen1;
        std::vector<std::string> skip;  // of the group's files
        std::vector<std::string> extra;
        std::string scan;  // group, complete flag
        int faces;
        int rc;
        std::string failure;  // the error line that ends the replay ("" for none)
    };
    // "12HdrMasterDark.yuv" is not taken for the dark frame, so the flag is 0 in both generations.
    // The replay is then run with the lower-case name put in by hand: generation 0 fails to open
    // it, generation 1 creates it and succeeds with an empty frame.
    const Case cases[] = {
        {"gen 0: whole group, 25 faces", false, {}, {}, "12 1", 25, 0, ""},
        {"gen 1: whole group, 3 faces", true, {}, {}, "12 1", 3, 0, ""},
        {"gen 0: no parameters", false, {"12_params.bin"}, {}, "12 0", 3, -1, ""},
        {"gen 0: capital D", false, {"12HdrMasterdark.yuv"}, {"12HdrMasterDark.yuv"}, "12 0", 3, -1,
         "read params from file, file_fd:-1, open failed!"},
        {"gen 1: capital D, the dark frame created", true, {"12HdrMasterdark.yuv"}, {"12HdrMasterDark.yuv"}, "12 0", 3,
         0, ""},
    };
    LogMasksOn masks;
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder(c.extra);
        // Each frame file of its own byte: master bright, master dark, slave bright, slave dark.
        const char fill[] = "BdSs";
        for (size_t k = 0; k < 4; ++k) {
            const std::string& name = group[k];
            if (std::find(c.skip.begin(), c.skip.end(), name) != c.skip.end()) continue;
            std::ofstream(dumpDir() + name, std::ios::binary) << std::string(16 * 2 * 3 / 2, fill[k]);
        }
        const bool params = std::find(c.skip.begin(), c.skip.end(), "12_params.bin") == c.skip.end();
        if (params) {
            std::string file;
            // A generic lambda, because the generations have different record types with the same
            // member names. Inside this block its name hides the array of fill bytes.
            auto fill = [&](auto& record) {
                record.master.stride = record.slave.stride = 16;
                record.master.scanline = record.slave.scanline = 2;
                record.master.meta.face_num = c.faces;
                for (int i = 0; i < kBokehMaxFaces; ++i) {
                    // Each value tells its column and face: column 1 of face 3 is 100 x 2 + 3 =
                    // 203, so swapped tables or shifted entries show up at once.
                    for (int k = 0; k < 4; ++k) record.master.meta.faces[i][k] = 100 * (k + 1) + i;
                    record.master.meta.faceAngles[i] = 500 + i;
                }
                file.assign(reinterpret_cast<const char*>(&record), sizeof(record));
            };
            if (c.gen1) {
                bokehv1::BokehInputParams r{};
                fill(r);
            } else {
                auto r = std::make_unique<BokehInputParams>();
                fill(*r);
            }
            file += std::string(3946, '\x05');
            std::ofstream(dumpDir() + "12_params.bin", std::ios::binary) << file;
        }
        auto table = std::make_unique<bokeh_hdr_yuv_file>();
        ASSERT_EQ(c.gen1 ? bokehv1::readAllHdrYuvFileV1(table.get()) : readAllHdrYuvFile(table.get()), 0);
        ASSERT_EQ(table->count, 1);
        bokeh_hdr_simulate_info& g = table->entries[0];
        EXPECT_EQ(std::to_string(g.group) + " " + std::to_string(g.complete), c.scan);
        EXPECT_STREQ(g.names[kHdrMasterBright], "12HdrMasterBright.yuv");
        // The scan leaves the name of an absent file empty. Filling it in makes the replay try to
        // open a file that does not exist, rather than work with an empty name.
        if (!params) std::snprintf(g.names[kHdrParams], sizeof(g.names[kHdrParams]), "12_params.bin");
        if (g.names[kHdrMasterDark][0] == '\0') {
            std::snprintf(g.names[kHdrMasterDark], sizeof(g.names[kHdrMasterDark]), "12HdrMasterdark.yuv");
        }

        auto buffers = std::make_unique<p_buffer_construct_t>();
        std::vector<std::vector<uint8_t>> slots(4, std::vector<uint8_t>(64, 0xEE));
        for (int i = 0; i < 4; ++i) {
            buffers->slots[i].addr = slots[i].data();
            // The slot claims 10 bytes while its vector has 64, so a read that ignored the size
            // would overwrite 0xEE bytes without leaving the vector.
            buffers->slots[i].size = i == 3 ? 10 : 64;  // a slot smaller than its frame
        }
        auto platform = std::make_unique<bokeh_platform_param_t>();
        // A pattern other than zero, so that below a cleared field can be told from one that was
        // left alone.
        std::memset(platform->bytes, 0x11, sizeof(platform->bytes));
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        LogCapture log;
        int rc = 0;
        if (c.gen1) {
            auto ctx = std::make_unique<bokehv1::Vbokeh>();
            ctx->param.mdEnable = 1;
            rc = bokehv1::bokehReadHdrParamAndYuvFromDumpFileV1(ctx.get(), buffers.get(), platform.get(), &g);
            EXPECT_EQ(ctx->dumpId, 12);
            // Two flags in one number: 10 means HDR on and multi-frame off. The replay must switch
            // the second one off, as it was set to 1 just before.
            EXPECT_EQ(ctx->param.hdrEnable * 10 + ctx->param.mdEnable, 10);
        } else {
            auto ctx = std::make_unique<Vbokeh>();
            ctx->param.isMultiFrame = 1;
            rc = bokehReadHdrParamAndYuvFromDumpFile(ctx.get(), buffers.get(), platform.get(), &g);
            // The id and the flags are checked before the return code, so they must also be in
            // place when generation 0 fails to open a file.
            EXPECT_EQ(ctx->captureId, 12u);
            EXPECT_EQ(ctx->param.isHdr * 10 + ctx->param.isMultiFrame, 10);
        }
        EXPECT_EQ(rc, c.rc);
        if (!c.failure.empty()) EXPECT_EQ(linesAt(log.take(), "ERROR", c.failure), 1u);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
        if (rc != 0) continue;
        const bool darkRead = std::find(c.skip.begin(), c.skip.end(), "12HdrMasterdark.yuv") == c.skip.end();
        EXPECT_EQ(slots[0][47], 'B');
        EXPECT_EQ(slots[0][48], 0xEE);
        EXPECT_EQ(slots[1][47], darkRead ? 'd' : 0xEE);  // a created empty file reads nothing
        EXPECT_EQ(slots[2][0], 'S');
        EXPECT_EQ(slots[2][47], 'S');
        EXPECT_EQ(slots[2][48], 0xEE);
        EXPECT_EQ(slots[3][9], 's');
        EXPECT_EQ(slots[3][10], 0xEE);  // bounded by the slot
        // The host's byte positions: 2 at 40, the block from 100 cleared, the count at 11428, the
        // left, top, width and height tables at 140, 180, 220 and 260, the per-face values at 380.
        EXPECT_EQ(platformInt(*platform, 40), 2);
        // The four bytes just below 100 keep the pattern, which pins down where the cleared block
        // starts.
        EXPECT_EQ(platformInt(*platform, 96), 0x11111111);
        const int kept = std::min(c.faces, kBokehMaxFaces);
        EXPECT_EQ(platformInt(*platform, 11428), kept);
        EXPECT_EQ(platformInt(*platform, 11432), 0);
        // Runs over the whole table, not just the kept faces. With 3 faces, entries 3 to 9 must be
        // 0; with 25, ten are kept and each holds its value. Face 3's top is read at 140 + 40 + 12
        // = 192 and must be 203.
        for (int i = 0; i < kBokehMaxFaces; ++i) {
            SCOPED_TRACE(i);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(platformInt(*platform, 140 + 40 * static_cast<size_t>(k) + 4 * static_cast<size_t>(i)),
                          i < kept ? 100 * (k + 1) + i : 0);
            EXPECT_EQ(platformInt(*platform, 380 + 4 * static_cast<size_t>(i)), i < kept ? 500 + i : 0);
        }
    }
}

// A generation-1 bundle: frames with their geometry into slots 0 and 1, exposure and ISO into the
// platform parameters, the after-denoise frame kept in the context until unregister; the file's
// calibration handed to the bound library, its status logged.
TEST(BokehReplayV1, BundleReplay) {
    LogMasksOn masks;
    NodeTestRoot::get();
    for (const bool denoise : {false, true}) {
        SCOPED_TRACE(denoise ? "denoise form" : "bokeh form");
        freshFolder({});
        bokehv1::BokehInputParams r{};
        r.master.width = r.slave.width = 12;
        r.master.stride = r.slave.stride = 16;
        r.master.scanline = r.slave.scanline = 2;
        r.exp_time = 0.25f;
        r.iso_value = 800;
        r.foregroundBlurScale = 6;
        r.master.meta.face_num = 1;
        std::string file(reinterpret_cast<const char*>(&r), sizeof(r));
        std::string calib(3946, '\x01');
        // Only the last byte differs, so the sum is right only if the calibration arrives whole,
        // up to its end.
        calib.back() = '\x02';
        file += calib;
        std::ofstream(dumpDir() + "4_params.bin", std::ios::binary) << file;
        std::ofstream(dumpDir() + "4_master.yuv", std::ios::binary) << std::string(48, 'm');
        std::ofstream(dumpDir() + "4_slave.yuv", std::ios::binary) << std::string(48, 's');
        std::ofstream(dumpDir() + "4_after_denoise.yuv", std::ios::binary) << std::string(48, 'd');
        auto table = std::make_unique<BokehYuvFile>();
        ASSERT_EQ(bokehv1::simulateReadAllYuvFileV1(table.get(), true), 0);
        ASSERT_EQ(table->entries[0].complete, 1);
        auto buffers = std::make_unique<p_buffer_construct_t>();
        std::vector<std::vector<uint8_t>> slots(2, std::vector<uint8_t>(64, 0));
        for (int i = 0; i < 2; ++i) {
            buffers->slots[i].addr = slots[i].data();
            buffers->slots[i].size = 64;
        }
        auto platform = std::make_unique<bokeh_platform_param_t>();
        auto ctx = std::make_unique<bokehv1::Vbokeh>();
        // Both flags start at 1 to show what a replay resets: the multi-frame flag is cleared by
        // both forms, the HDR flag only by the bokeh form.
        ctx->param.hdrEnable = 1;
        ctx->param.mdEnable = 1;
        // Two separate variables, so the check on the handed handle can tell the algorithm
        // instance from the library handle.
        int library = 0, instance = 0;
        ctx->libHandle = &library;
        ctx->algoHandle = &instance;
        ctx->dualCaliType = 3;
        ctx->funcs.bokehSetCalibData = fakeSetCalibV1;
        uint32_t calibSum = 0;
        for (char ch : calib) calibSum = calibSum * 31 + static_cast<uint8_t>(ch);
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        for (int run = 0; run < 2; ++run) {  // a second replay replaces the kept frame
            // Cleared per run, so the second run has to make the call itself to pass the check.
            gHandedHandle = nullptr;
            // A refusal is logged as an error but does not fail the replay: the second run must
            // still return 0. In the direct parameter reader the same status becomes the return
            // value.
            gLibraryStatus = run == 0 ? 0 : 9;  // the library takes the first calibration, refuses the second
            LogCapture log;
            EXPECT_EQ(denoise ? bokehv1::readDenoiseInputParamsAndYuvFormDumpFileV1(ctx.get(), buffers.get(),
                                                                                     platform.get(), &table->entries[0])
                              : bokehv1::readInputParamsAndYuvFormDumpFileV1(ctx.get(), buffers.get(), platform.get(),
                                                                             &table->entries[0]),
                      0);
            // Each frame's geometry and file before it is read; the result's 16 x 2 x 3 / 2 bytes.
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "params.master.stride:16, scanline:2, buf:4_master.yuv"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "params.slave.stride:16, scanline:2, 4_slave.yuv"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "params.master.stride:16, scanline:2, 4_after_denoise.yuv"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "read after denoise readed_len:48"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "read master readed_len:48"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "read slave readed_len:48"), 1u);
            EXPECT_EQ(gHandedHandle, &instance);
            EXPECT_EQ(gHandedType, 3);
            EXPECT_EQ(gHandedSize, 3946u);
            EXPECT_EQ(gHandedSum, calibSum);
            EXPECT_EQ(linesAt(lines, "ERROR", "reset calibdata failed"), run == 0 ? 0u : 1u);
            if (run == 0) EXPECT_EQ(linesAt(lines, "INFO", "seted calibration data success"), 1u);
        }
        // One block more than before although two replays ran: the second must have released the
        // frame kept by the first.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before + 1);
        EXPECT_EQ(ctx->dumpId, 4);
        EXPECT_EQ(ctx->param.foregroundBlurScale, 6);
        EXPECT_EQ(ctx->param.hdrEnable, denoise ? 1 : 0);
        EXPECT_EQ(ctx->param.mdEnable, 0);
        EXPECT_EQ(slots[0][47], 'm');
        EXPECT_EQ(slots[1][47], 's');
        EXPECT_EQ(buffers->slots[1].width, 12);
        EXPECT_EQ(platformInt(*platform, 60), 800);
        float exposure = 0;
        std::memcpy(&exposure, platform->bytes + 56, sizeof(exposure));
        EXPECT_EQ(exposure, 0.25f);
        EXPECT_EQ(platformInt(*platform, kPlatformFaceNumOffset), 1);
        ASSERT_NE(ctx->replayDenoise, nullptr);
        EXPECT_EQ(ctx->replayDenoise[47], 'd');
        // A result file shorter than the frame its record names is no result.
        std::ofstream(dumpDir() + "4_after_denoise.yuv", std::ios::binary) << std::string(47, 'd');
        // 47 bytes against the 48 that 16 x 2 x 3 / 2 asks for. The replay still succeeds, but the
        // frame kept from the earlier run is released and the pointer cleared, which brings the
        // native count back to its start.
        EXPECT_EQ(bokehv1::readInputParamsAndYuvFormDumpFileV1(ctx.get(), buffers.get(), platform.get(),
                                                               &table->entries[0]),
                  0);
        EXPECT_EQ(ctx->replayDenoise, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);

        // A file that cannot be opened (a missing parameter bin; a frame that is a folder, so not
        // even created) ends the replay with a failure after its line; the next step is not logged.
        struct Broken {
            // The file to break, the line its failure logs, and a text that would only appear if
            // the replay went on.
            const char* file;
            const char* line;
            const char* next;
        };
        for (const Broken& b :
             {Broken{"4_params.bin", "read params from file:open failed!", "params.master.stride:"},
              Broken{"4_master.yuv", "read master file, file_fd:-1, open failed!", "params.slave.stride:"},
              Broken{"4_slave.yuv", "read slave file, file_fd:-1, open failed!", "4_after_denoise.yuv"}}) {
            SCOPED_TRACE(b.file);
            const std::string path = dumpDir() + b.file;
            std::ifstream in(path, std::ios::binary);
            // The contents are kept and written back at the end of the pass, so each pass has a
            // single broken file and the other form starts with nothing of it left.
            const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            std::remove(path.c_str());
            const bool frame = std::string(b.file) != "4_params.bin";
            // Generation 1 would create a missing frame, so a folder takes its place. The
            // parameter file is not created, so deleting it is enough.
            if (frame) ::mkdir(path.c_str(), 0755);
            LogCapture log;
            EXPECT_NE(bokehv1::readInputParamsAndYuvFormDumpFileV1(ctx.get(), buffers.get(), platform.get(),
                                                                   &table->entries[0]),
                      0);
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(logged(lines, b.line), 1);
            if (!frame) EXPECT_EQ(linesAt(lines, "ERROR", b.line), 1u);
            EXPECT_EQ(logged(lines, b.next), 0);
            // The folder must go before the file can be written back under the same name.
            if (frame) ::rmdir(path.c_str());
            std::ofstream(path, std::ios::binary) << kept;
        }
    }
    LogCapture log;
    EXPECT_EQ(bokehv1::readInputParamsAndYuvFormDumpFileV1(nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(logged(log.take(), "Invalid input"), 1);
}

}  // namespace

namespace {

using namespace android;

// The relight dumps and the depth map dump form a group the relight reader takes back whole.
TEST(BokehReplayV1, RelightDumpsLoadBack) {
    LogMasksOn masks;
    NodeTestRoot::get();
    freshFolder({});
    std::vector<uint8_t> frame(16 * 2 * 3 / 2), depth(40);
    // Starts at 1, so no byte of the frame is 0 and the comparison with the zeroed output image
    // cannot pass by chance. The depth bytes run down from 200 to 161 and differ from the frame's
    // at each index.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i + 1);
    for (size_t i = 0; i < depth.size(); ++i) depth[i] = static_cast<uint8_t>(200 - i);
    auto dumped = std::make_unique<bokehv1::Vbokeh>();
    dumped->dumpId = 815;
    dumped->param.relightType = 2;
    dumped->output.width = 12;
    dumped->output.height = 1;
    dumped->output.imageFormat = 1;
    dumped->output.stride = 16;
    dumped->output.scanline = 2;
    dumped->output.Y = frame.data();
    dumped->output.meta.face_num = 2;
    dumped->output.meta.faces[1][0] = 7;
    // Filled by position: an 8 x 5 map of 40 bytes, over the local vector. The context only
    // borrows that memory, so the vector must outlive both dumps.
    dumped->depthMap = {8, 5, 40, 0, depth.data()};
    {
        LogCapture log;
        bokehv1::dumpRelightInputToFileV1(dumped.get(), 12, 3);
        EXPECT_EQ(linesAt(log.take(), "INFO", "run to  dumpInputToFile"), 1u);
    }
    // Uses the id of the relight dump, 815. The common number at the start of the names is what
    // lets the scan join the files into one group.
    bokehv1::dumpDepthMapToFileV1(815, &dumped->depthMap, 12, 8);
    std::ifstream text(dumpDir() + "815group_relightparams.txt");
    const std::string body((std::istreambuf_iterator<char>(text)), {});
    EXPECT_NE(body.find("    portraitLight_param:type_2_red_blue(0_0)\n--depthmap_param:\n"
                        "                  depthmapsize:(40x8x5x3),depthmap_header_len(12)\nPARAMS: end\n"),
              std::string::npos)
        << body;
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // these lines.
    EXPECT_EQ(body.rfind("PARAMS: start\n--out:\n    image_metadata_t: size(12x1), padding(16x2), imageFormat=1\n"
                         "                face: face_num=2 \n",
                         0),
              0u)
        << body;
    EXPECT_NE(body.find("                face[1]  coordinate(7,0,0,0),angles(0)\n"), std::string::npos);
    // The length the relight reader insists on; one byte less is refused in the RelightGroup
    // cases.
    EXPECT_EQ(fileSize("815group_relight_param.bin"), 296);

    auto table = std::make_unique<PortraitYuvFile>();
    ASSERT_EQ(bokehv1::simulateReadPortraitFileNameV1(table.get()), 0);
    ASSERT_EQ(table->count, 1);
    EXPECT_EQ(table->entries[0].complete, 1);
    // The name carries the padded size, 16x2 from stride and scanline rather than the 12x1 image,
    // and the relight type 2.
    EXPECT_STREQ(table->entries[0].names[0], "815_id_16x2_ts_type_2__relightin.yuv");
    auto ctx = std::make_unique<bokehv1::Vbokeh>();
    std::vector<uint8_t> out(frame.size(), 0);
    ctx->output.stride = 16;
    ctx->output.scanline = 2;
    ctx->output.Y = out.data();
    int header = 0, dimension = 0;
    ASSERT_EQ(bokehv1::simulateReadPortraitFileV1(ctx.get(), &table->entries[0], &header, &dimension), 0);
    EXPECT_EQ(out, frame);
    EXPECT_EQ(ctx->dumpId, 815);
    // Header length and dimension in one number: 12 x 10 + 3, the values given to the dump.
    EXPECT_EQ(header * 10 + dimension, 123);
    EXPECT_EQ(ctx->output.meta.faces[1][0], 7);
    // Must hold before the comparison below, which reads 40 bytes from the buffer.
    ASSERT_EQ(ctx->depthMap.bufferLen, 40);
    EXPECT_TRUE(std::equal(depth.begin(), depth.end(), ctx->depthMap.buffer));
    bokehv1::freeDepthmapDataBufferV1(ctx.get());
    LogCapture log;
    bokehv1::dumpRelightInputToFileV1(nullptr, 0, 0);
    EXPECT_EQ(logged(log.take(), "invalid argument"), 1);
}

}  // namespace
