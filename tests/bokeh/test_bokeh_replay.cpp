// Readers of the generation-0 replay on a private device root: the bundle scan of the dump
// folder and the parameter-file reader with its calibration hand-over and restore.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BokehDumpFolder.h"
#include "DirFiles.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "NodeTestRoot.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoReplay.h"

namespace {

using namespace android;

using bokehtest::dumpDir;
using bokehtest::freshFolder;

// Counts matching lines, not matches within a line. log.take() hands over what was captured and
// empties the capture, so a second call on the same log sees only lines written after this one.
// Callers that need several checks on the same lines keep the result of take() instead.
int logged(LogCapture& log, const std::string& text) {
    int n = 0;
    for (const LogLine& l : log.take()) n += l.text.find(text) != std::string::npos;
    return n;
}

// Fills the dump folder case by case, scans it into a new table, then compares the return value,
// the log lines, the count and entry 0. The closing part runs the scan with the folder itself
// gone.
TEST(BokehReplay, BundleScan) {
    std::vector<std::string> many;
    // Gives "0_master.yuv" to "149_master.yuv", 150 groups of one master each. The last case
    // expects a count of 100, so the scan has to stop adding entries there and still return 0.
    for (int i = 0; i < 150; ++i) many.push_back(std::to_string(i) + "_master.yuv");
    struct Case {
        const char* what;
        std::vector<std::string> files;
        bool needDenoise;
        int count;
        std::string first;  // group, complete flag and names of entry 0
        std::string found;  // the names of entry 0 as its line gives them
    };
    // In the second case "2_slave.yuv" adds no bundle: a group counts only once it has a master.
    // The flag then depends on the other roles. Group 1 with master, slave and params is complete
    // when the denoise result is not asked for, and incomplete when it is. In the dot case
    // ".3_slave.yuv" is passed over, so group 3 keeps an empty slave name and flag 0.
    const Case cases[] = {
        {"empty folder", {}, false, 0, ""},
        {"one bundle",
         {"1_master.yuv", "1_slave.yuv", "1_params.bin", "2_slave.yuv"},
         false,
         1,
         "1 1 1_master.yuv 1_slave.yuv 1_params.bin ",
         "group_id:1 isVaild:1 master_name:1_master.yuv,slave_name:1_slave.yuv denoise_yuv_name: params_name:1_params.bin"},
        {"the denoise result required",
         {"1_master.yuv", "1_slave.yuv", "1_params.bin"},
         true,
         1,
         "1 0 1_master.yuv 1_slave.yuv 1_params.bin ",
         "group_id:1 isVaild:0 master_name:1_master.yuv,slave_name:1_slave.yuv denoise_yuv_name: params_name:1_params.bin"},
        {"the denoise result present",
         {"1_master.yuv", "1_slave.yuv", "1_params.bin", "1_after_denoise.yuv"},
         true,
         1,
         "1 1 1_master.yuv 1_slave.yuv 1_params.bin 1_after_denoise.yuv",
         "group_id:1 isVaild:1 master_name:1_master.yuv,slave_name:1_slave.yuv denoise_yuv_name:1_after_denoise.yuv "
         "params_name:1_params.bin"},
        {"names beginning with a dot",
         {".3_master.yuv", "3_master.yuv", ".3_slave.yuv", "3_params.bin"},
         false,
         1,
         "3 0 3_master.yuv  3_params.bin ",
         "group_id:3 isVaild:0 master_name:3_master.yuv,slave_name: denoise_yuv_name: params_name:3_params.bin"},
        {"150 anchors", many, false, 100, ""},
    };
    NodeTestRoot::get();
    LogMasksOn masks;
    LogCapture log;
    const std::string folder = "/data/vendor/camera_dump/bokehdump/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder(c.files);
        auto table = std::make_unique<BokehYuvFile>();
        // Throws away what was captured before the scan, so that the counts of 1 below belong to
        // this case alone.
        log.take();
        ASSERT_EQ(simulateReadAllYuvFile(table.get(), c.needDenoise), 0);
        // Taken once into a vector because two checks read the same lines and take() empties the
        // capture.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "open path:" + folder + " successful\n"), 1u);
        if (!c.found.empty())
            EXPECT_EQ(linesAt(lines, "INFO", "searched result: bundle_num:1  i:0 " + c.found), 1u);
        EXPECT_EQ(table->count, c.count);
        // The empty folder has no entry to compare, and for the 150 anchors only the count is
        // checked.
        if (c.first.empty()) continue;
        // The names are indexed by role: 0 master, 1 slave, 2 params, 3 denoise result. Joined
        // with single spaces, a missing name leaves its separator behind, which is why an expected
        // text without a denoise result ends in a space and one without a slave has two in a row.
        const BokehBundleInfo& b = table->entries[0];
        EXPECT_EQ(std::to_string(b.group) + " " + std::to_string(b.complete) + " " + b.names[0] + " " + b.names[1] +
                      " " + b.names[2] + " " + b.names[3],
                  c.first);
    }
    ::rmdir(dumpDir().c_str());
    // rmdir removes only an empty directory, and the last case left 150 files, so the first call
    // cannot succeed there. Emptying the folder first lets the second call remove it.
    freshFolder({});
    ::rmdir(dumpDir().c_str());
    // A missing folder differs from an empty one: the empty folder gives 0 with a count of 0, the
    // missing one gives -1 and one error line. The folder is made again at the end for the tests
    // that follow.
    auto table = std::make_unique<BokehYuvFile>();
    log.take();
    EXPECT_EQ(simulateReadAllYuvFile(table.get(), false), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "error opendir " + folder + "!!\n"), 1u);
    ::mkdir(dumpDir().c_str(), 0755);
}

// Bursts before denoise: the scan's groups and the read of the first one, which stops at the
// first frame it cannot open and creates no file.
TEST(BokehReplay, DenoiseBurstScanAndRead) {
    // Builds the names of one group's frames: burst("5", {0, 1}) gives
    // "5_other_before_denoise_id0.yuv" and "5_other_before_denoise_id1.yuv". Leaving an id out of
    // the list makes a gap in the burst.
    auto burst = [](const char* group, std::vector<int> ids) {
        std::vector<std::string> out;
        for (int id : ids) out.push_back(std::string(group) + "_other_before_denoise_id" + std::to_string(id) + ".yuv");
        return out;
    };
    // Takes the first list by value, so appending the second does not alter the caller's list.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The complete flag comes from the scan and framesRead from the later read. The two can
    // disagree when a file is removed in between, and the last case relies on that.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        int count;
        std::string first;  // group and complete flag of entry 0
        int framesRead;     // of entry 0; -1 when there is none
        const char* removed = "";  // a file taken away between scan and read
    };
    // Frame id0 is what opens a group. With frames 0 and 1 in group 5 and frames 2 and 3 in group
    // 6, the count is 1, since group 6 has no id0, and its frames do not fill the gap in group 5.
    // With ids 0, 1 and 3 the read stops at 2 and does not go on to 3, so two frames are read.
    const Case cases[] = {
        {"empty folder", {}, 0, "", -1},
        {"a whole burst", burst("5", {0, 1, 2, 3}), 1, "5 1", 4},
        {"frame 2 missing", burst("5", {0, 1, 3}), 1, "5 0", 2},
        {"another group's frames", with(burst("5", {0, 1}), burst("6", {2, 3})), 1, "5 0", 2},
        {"names beginning with a dot", with(burst(".5", {0}), burst("5", {1, 2, 3})), 0, "", -1},
        {"the base frame is no anchor", {"5_max_before_denoise_id0.yuv"}, 0, "", -1},
        {"a frame gone after the scan", burst("5", {0, 1, 2, 3}), 1, "5 1", 1, "5_other_before_denoise_id1.yuv"},
    };
    NodeTestRoot::get();
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder(c.files);
        auto table = std::make_unique<DenoiseYuvFile>();
        // The scan succeeds even when it finds no group, so emptiness shows only in the count.
        ASSERT_EQ(simulateReadAllDenoiseYuvFiles(table.get()), 0);
        EXPECT_EQ(table->count, c.count);
        if (!c.first.empty()) {
            const DenoiseBundleInfo& b = table->entries[0];
            EXPECT_EQ(std::to_string(b.group) + " " + std::to_string(b.complete), c.first);
        }
        // Removed after the scan on purpose: the table still names the file and still calls the
        // burst complete, so the read itself has to notice that it is gone.
        if (*c.removed != '\0') ::remove((dumpDir() + c.removed).c_str());
        // Zeroed so that an untouched buffer can be told from a filled one. The folder's files
        // begin with 'x', hence the check of the first byte below.
        unsigned char frames[4][4] = {};
        unsigned char* buffers[4] = {frames[0], frames[1], frames[2], frames[3]};
        log.take();
        // With no entry 0 the read answers -1. Otherwise it answers how many frames were read
        // before it stopped, so a partial burst is a smaller positive number and not an error
        // code.
        EXPECT_EQ(simulateReadDenoiseInputYuvFromFile(buffers, 4, table.get(), 0), c.framesRead);
        // For framesRead 2, buffers 0 and 1 start with 'x' while 2 and 3 stay 0. For -1 the
        // comparison is false for each k, so none of the four may have been written.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(frames[k][0], k < c.framesRead ? 'x' : 0) << k;
        // Frames are read in order from 0, so the number of frames read is also the number of the
        // frame that failed: after one good frame the line names VD1. A whole burst and an absent
        // entry have no such line to look for.
        if (c.framesRead >= 0 && c.framesRead < 4) {
            // The device path of the frame that stopped the read (the folder for one not found).
            EXPECT_EQ(logged(log, "read VD" + std::to_string(c.framesRead) +
                                      " from file file /data/vendor/camera_dump/bokehdump/" + c.removed + " open failed"),
                      1);
        }
        // An input stream never creates a file, so this check cannot itself bring the removed one
        // back.
        if (*c.removed != '\0') EXPECT_FALSE(std::ifstream(dumpDir() + c.removed).good()) << "created";
    }
    EXPECT_EQ(simulateReadDenoiseInputYuvFromFile(nullptr, 4, nullptr, 0), -1);
}

// The calibration the library was handed, and the status it answers.
uint32_t gHandedSum = 0;
// Set to 0 by the tests before a load, so that a value other than 0 afterwards shows that the
// library function was reached.
uint32_t gHandedSize = 0;
int gLibraryStatus = 0;
// Stands in for the library's calibration entry. It ignores the handle and folds the bytes into a
// checksum, sum * 31 + byte with 32-bit wrap-around, so order matters as well as content: bytes 1,
// 14 give 45, while 14, 1 give 435. The sum is taken during the call because the reader's own
// buffer is released again by the time the test looks.
int fakeSetCalib(void*, void* calib) {
    const auto* c = static_cast<const calibData_t*>(calib);
    gHandedSize = c->size;
    gHandedSum = 0;
    for (uint32_t i = 0; i < c->size; ++i) gHandedSum = gHandedSum * 31 + c->data[i];
    return gLibraryStatus;
}

// Before the loads of a found bundle the relight type follows the property, unless it is -1;
// a scan that finds nothing leaves it.
TEST(BokehReplay, RelightTypeFromTheProperty) {
    // One row holds the property's text, whether the folder has a bundle, and the relight type
    // wanted afterwards. Both copies of the type start at 5.
    struct Case {
        const char* value;
        bool bundle;
        int32_t expected;
    };
    // "-1" leaves the 5 in place, "2" replaces it when a bundle is found, and the same "2" without
    // a bundle changes nothing.
    const Case cases[] = {{"-1", true, 5}, {"2", true, 2}, {"2", false, 5}};
    // A global that outlives this test. It is lowered again at the end, together with emptying the
    // property, so that later tests do not inherit either.
    g_PropEnableFlag = true;
    for (const auto& [value, bundle, expected] : cases) {
        SCOPED_TRACE(std::string(value) + (bundle ? " with a bundle" : " without"));
        // A lone master is enough for the scan to find a bundle. There is no parameter file beside
        // it, yet bokehSimulate is still expected to return 0, and the relight type is settled
        // before the loads.
        freshFolder(bundle ? std::vector<std::string>{"1_master.yuv"} : std::vector<std::string>{});
        property_set("persist.camera.relight.type", value);
        auto ctx = std::make_unique<Vbokeh>();
        ctx->relightType = 5;
        ctx->param.debugMode = 3;
        auto platform = std::make_unique<bokeh_platform_param_t>();
        // Twelve int32 values of 4 bytes lie before it: 12 * 4 = 60. The record is a plain byte
        // array here, so the value is copied in and out with memcpy instead of through a cast
        // pointer.
        constexpr size_t kRelightByte = 60;  // the record's thirteenth int32
        std::memcpy(platform->bytes + kRelightByte, &ctx->relightType, sizeof(int32_t));
        EXPECT_EQ(bokehSimulate(ctx.get(), nullptr, platform.get()), 0);
        int32_t platformType = 0;
        std::memcpy(&platformType, platform->bytes + kRelightByte, sizeof(platformType));
        // The context and the platform record hold the type separately, and both have to end up
        // with the same value.
        EXPECT_EQ(ctx->relightType, expected);
        EXPECT_EQ(platformType, expected);
    }
    property_set("persist.camera.relight.type", "");
    g_PropEnableFlag = false;
    freshFolder({});
}

// Runs the reader over files of different lengths and over the ways the hand-over can fail,
// checking for each the return code, the log, the release of memory and that no file appears. The
// part after the loop leaves out one argument at a time.
TEST(BokehReplay, ParameterFileReader) {
    // The bytes run 1, 14, 27 and so on, modulo 256. Neighbours differ, so a calibration read from
    // a shifted offset gives another checksum than the one expected.
    const std::string calib = [] {
        std::string s(kBokehCalibFileBytes, '\0');
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 13 + 1);
        return s;
    }();
    // The same fold as in fakeSetCalib. The cast to uint8_t matters: char may be signed, and a
    // negative value would give a different sum from the one made over unsigned bytes.
    uint32_t calibSum = 0;
    for (char ch : calib) calibSum = calibSum * 31 + static_cast<uint8_t>(ch);
    struct Case {
        const char* what;
        long bytes;  // -1: no file
        bool library;
        int status;
        int rc;
        const char* line;
    };
    // The length is checked exactly: 264954 bytes are accepted, one fewer or one more gives -2.
    // After that the code tells where it stopped: -3 for no calibration buffer, 1 for no library,
    // and the library's own status passed through, as with 7.
    const Case cases[] = {
        {"missing file", -1, true, 0, -1, "open failed!"},
        {"one byte short", kBokehParamsFileBytes - 1, true, 0, -2, "not expected parameters bin,file_length:264953"},
        {"one byte long", kBokehParamsFileBytes + 1, true, 0, -2, "not expected parameters bin,file_length:264955"},
        {"expected length", kBokehParamsFileBytes, true, 0, 0, "set calibration data success"},
        {"library refuses", kBokehParamsFileBytes, true, 7, 7, "reset calibdata failed"},
        {"no library", kBokehParamsFileBytes, false, 0, 1, "bokeh algo doesn't work"},
        {"no calibration buffer", kBokehParamsFileBytes, true, 0, -3, "malloc failed!!"},
    };
    LogMasksOn masks;
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder({});
        const std::string path = "/data/vendor/camera_dump/bokehdump/p_params.bin";
        if (c.bytes >= 0) {
            // The file is the record filled with 0x11, followed by the calibration. The resize
            // then cuts the last calibration byte for the short case or adds a 0x22 for the long
            // one.
            std::string file(sizeof(BokehInputParams), '\x11');
            file += calib;
            file.resize(static_cast<size_t>(c.bytes), '\x22');
            // The stream is a temporary, destroyed at the end of the statement, so the file is
            // flushed and closed before the reader opens it.
            std::ofstream(dumpDir() + "p_params.bin", std::ios::binary) << file;
        }
        auto ctx = std::make_unique<Vbokeh>();
        int handle = 0;
        // Without this block the handles and the function pointer stay unset, which is the "no
        // library" case. The handle is only an address, since the fake never looks at it.
        if (c.library) {
            ctx->libHandle = &handle;
            ctx->algoHandle = &handle;
            ctx->bokehFuncs.bokehSetCalibData = fakeSetCalib;
        }
        gLibraryStatus = c.status;
        gHandedSize = 0;
        auto record = std::make_unique<BokehInputParams>();
        LogCapture log;
        // Counted after the context and the record exist, so that only what the reader allocates
        // can change it.
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        const bool noMemory = c.rc == -3;
        // Makes the next native allocation fail. It is cleared straight after the call so that no
        // later allocation is hit.
        if (noMemory) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(simulateReadParamsFromFile(ctx.get(), path.c_str(), record.get()), c.rc);
        DIZMemTrace::clearFaults();
        // The buffer for the calibration must be given back on the failing paths too, including a
        // refusal by the library.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(countMessages(lines, "", [&c](const std::string& m) { return m.find(c.line) != std::string::npos; }), 1u);
        // A file of the expected length: the record and the calibration read whole.
        const bool whole = c.bytes == kBokehParamsFileBytes;
        EXPECT_EQ(linesAt(lines, "INFO",
                          "read params from file:" + path + "  readed lenth:" + std::to_string(sizeof(BokehInputParams))),
                  whole ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "read calibration data from file:" + path + "  readed lenth:" + std::to_string(kBokehCalibFileBytes)),
                  whole && !noMemory ? 1u : 0u);
        // A refusing library is included: with status 7 it has still been given the full data, and
        // only its answer differs.
        if (c.bytes == kBokehParamsFileBytes && c.library && !noMemory) {
            EXPECT_EQ(gHandedSize, kBokehCalibFileBytes);
            EXPECT_EQ(gHandedSum, calibSum);
            // Four bytes of 0x11 make this int, which shows that the record was filled from the
            // file.
            EXPECT_EQ(record->iso_value, 0x11111111);
        }
        struct stat st {};
        EXPECT_EQ(::stat((dumpDir() + "p_params.bin").c_str(), &st) == 0, c.bytes >= 0);  // never created
    }

    // A missing path opens nothing; a missing context or record is no success, beside a whole file
    // and a bound library; nothing reaches the library.
    freshFolder({});
    // No resize here, so the file has the accepted length and a failure below can only come from
    // the argument left out.
    std::string file(sizeof(BokehInputParams), '\x11');
    std::ofstream(dumpDir() + "p_params.bin", std::ios::binary) << file + calib;
    const std::string path = "/data/vendor/camera_dump/bokehdump/p_params.bin";
    auto ctx = std::make_unique<Vbokeh>();
    int handle = 0;
    ctx->libHandle = &handle;
    ctx->algoHandle = &handle;
    ctx->bokehFuncs.bokehSetCalibData = fakeSetCalib;
    gLibraryStatus = 0;
    gHandedSize = 0;
    auto record = std::make_unique<BokehInputParams>();
    EXPECT_EQ(simulateReadParamsFromFile(ctx.get(), nullptr, record.get()), -1);
    EXPECT_NE(simulateReadParamsFromFile(nullptr, path.c_str(), record.get()), 0);
    EXPECT_NE(simulateReadParamsFromFile(ctx.get(), path.c_str(), nullptr), 0);
    // Still the 0 set above, so none of the three refused calls got as far as the library.
    EXPECT_EQ(gHandedSize, 0u);
    // Proves that the setup was good: with the three arguments present, the same file and context
    // succeed.
    EXPECT_EQ(simulateReadParamsFromFile(ctx.get(), path.c_str(), record.get()), 0);  // the same file read whole
    freshFolder({});
}

// Builds a record from one parameter block and restores it into another that already has its own
// calibration and debug settings. The capture's values must come across, and the live pointer must
// not be replaced.
TEST(BokehReplay, RestoreKeepsTheLiveCalibration) {
    auto dumped = std::make_unique<BokehParam>();
    dumped->refocusParam.focus_rect[2] = 40;
    dumped->iso_value = 800;
    dumped->cameraRoll = 90;
    dumped->calibCopy = {reinterpret_cast<uint8_t*>(0x1234), 3946, 0};  // the dumping process's address
    image_data_t image{};
    auto record = std::make_unique<BokehInputParams>();
    bokehBuildInputParams(image, image, image, *dumped, record.get());

    // Given values that differ from the dumped block, so it is visible which side each field came
    // from after the restore.
    auto live = std::make_unique<BokehParam>();
    uint8_t calib[4] = {};
    live->calibCopy = {calib, 4, 0};
    live->debugMode = 3;
    live->drawAf = 1;
    bokehreplay::restoreParams(*record, live.get());
    EXPECT_EQ(live->refocusParam.focus_rect[2], 40);
    EXPECT_EQ(live->iso_value, 800);
    EXPECT_EQ(live->cameraRoll, 90);
    // The recorded pointer belongs to another process's address space. Taking it over would leave
    // the live block pointing at memory that is not its calibration, so pointer and size both stay
    // as they were.
    EXPECT_EQ(live->calibCopy.data, calib);
    EXPECT_EQ(live->calibCopy.size, 4u);
    EXPECT_EQ(live->debugMode, 3);  // the debug switches lie before the block
    EXPECT_EQ(live->drawAf, 1);
}

}  // namespace

namespace {

using namespace android;

// A capture dumped with the writer, scanned and loaded back into fresh buffers.
TEST(BokehReplay, DumpedBundleLoadsBack) {
    // Each row changes one condition of the same round trip. The expected rc is 0 throughout: a
    // small slot, unusable geometry, a failed calibration buffer or a refusing library reduces
    // what is loaded or logged but does not fail the load.
    struct Case {
        const char* what;
        int64_t slotBytes;  // capacity of each destination slot
        int32_t stride;     // the dumped master's and slave's stride
        bool withDenoise;
        bool denoiseLoad;
        int rc;
        long masterRead;
        bool noCalibBuffer = false;  // the calibration buffer cannot be had: logged, the rest loads
        int libraryStatus = -1;      // what the bound library answers the calibration (-1: none bound)
    };
    // A frame is stride * 8 * 3 / 2 bytes, 192 for stride 16. A slot of 100 bytes limits the read
    // to 100. Stride -16 would give -192, and 0x7FFFFFF0 gives 25769803584, beyond 32 bits; in
    // both cases nothing is read for the master.
    const Case cases[] = {
        {"whole frames", 4096, 16, true, false, 0, 16 * 8 * 3 / 2},
        {"no calibration buffer", 4096, 16, false, false, 0, 16 * 8 * 3 / 2, true},
        {"slots smaller than the frame", 100, 16, false, false, 0, 100},
        {"negative geometry", 4096, -16, false, false, 0, 0},
        {"a geometry past 32 bits", 4096, 0x7FFFFFF0, false, false, 0, 0},
        {"denoise load, slave in slot 4", 4096, 16, false, true, 0, 16 * 8 * 3 / 2},
        {"library takes the calibration", 4096, 16, false, false, 0, 16 * 8 * 3 / 2, false, 0},
        {"library refuses the calibration", 4096, 16, false, false, 0, 16 * 8 * 3 / 2, false, 5},
    };
    LogMasksOn masks;
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder({});
        std::vector<uint8_t> mframe(16 * 8 * 3 / 2), sframe(16 * 8 * 3 / 2), dframe(16 * 8 * 3 / 2, 0x5A);
        // The master counts up from 0 and the slave down from 255, so the first byte already tells
        // which frame landed in a slot.
        for (size_t i = 0; i < mframe.size(); ++i) {
            mframe[i] = static_cast<uint8_t>(i);
            sframe[i] = static_cast<uint8_t>(255 - i);
        }
        image_data_t master{};
        // The width is smaller than the stride. The dumped size follows the stride, 16 * 8 * 3 / 2
        // = 192, not the 12 visible columns.
        master.width = 12;
        master.height = 8;
        master.stride = 16;
        master.scanline = 8;
        master.Y = mframe.data();
        image_data_t slave = master;
        slave.Y = sframe.data();
        auto dumped = std::make_unique<BokehParam>();
        dumped->refocusParam.focus_rect[0] = 33;
        dumped->iso_value = 640;
        // calibCopy holds only the address, so this vector has to live until the dump below has
        // been written.
        std::vector<uint8_t> calib(kBokehCalibFileBytes, 3);
        dumped->calibCopy = {calib.data(), static_cast<uint32_t>(calib.size()), 0};
        // The writer names its files "IMG<id>_...": they form group 0.
        dumpInputToFile(5, &master, 0, &slave, 1, &master, dumped.get());
        if (c.withDenoise) {
            std::ofstream(dumpDir() + "IMG5_id0_16x8_use4_after_denoise.yuv", std::ios::binary)
                << std::string(dframe.begin(), dframe.end());
        }
        if (c.stride != 16) {  // the record's geometry as a hostile file may hold it
            // Opening for both input and output keeps the rest of the file, where output alone
            // would truncate it and the length check would refuse it. Four bytes at offset 228 are
            // overwritten, and the stream closes at the end of the block, before the load.
            std::fstream f(dumpDir() + "IMG5_idx_w0_t1_params.bin", std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(228);
            f.write(reinterpret_cast<const char*>(&c.stride), 4);
        }
        auto table = std::make_unique<BokehYuvFile>();
        ASSERT_EQ(simulateReadAllYuvFile(table.get(), false), 0);
        ASSERT_EQ(table->count, 1);
        EXPECT_EQ(table->entries[0].complete, 1);
        // A result file named but gone is opened read-only: nothing read, nothing created.
        const std::string result = "IMG5_id0_16x8_use4_after_denoise.yuv";
        if (!c.withDenoise) std::strcpy(table->entries[0].names[kBundleAfterDenoise], result.c_str());

        auto ctx = std::make_unique<Vbokeh>();
        // A value the load has to replace: the bundle is in group 0, so 0 is expected afterwards.
        ctx->captureId = 99;
        ctx->param.debugMode = 3;
        auto buffers = std::make_unique<p_buffer_construct_t>();
        // The memory behind each slot is 4096 bytes, whatever size the slot claims. With a claimed
        // size of 100, a read that went too far would change a 0xEE byte in the test's own buffer,
        // where it can be seen, instead of running past the allocation.
        std::vector<std::vector<uint8_t>> slots(p_buffer_construct_t::kSlots, std::vector<uint8_t>(4096, 0xEE));
        for (int i = 0; i < p_buffer_construct_t::kSlots; ++i) {
            buffers->slots[i].addr = slots[i].data();
            buffers->slots[i].size = c.slotBytes;
        }
        auto platform = std::make_unique<bokeh_platform_param_t>();
        int library = 0;
        if (c.libraryStatus >= 0) {
            ctx->libHandle = &library;
            ctx->algoHandle = &library;
            ctx->bokehFuncs.bokehSetCalibData = fakeSetCalib;
        }
        gLibraryStatus = c.libraryStatus;
        gHandedSize = 0;
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        const std::vector<std::string> openBefore = testutil::dirFiles("/proc/self/fd");
        LogCapture log;
        // The calibration buffer is the first native allocation of the load, so failing the first
        // one reaches it and leaves the frame reads alone.
        if (c.noCalibBuffer) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        const int rc =
            c.denoiseLoad
                ? readDenoiseInputParamsAndYuvFormDumpFile(ctx.get(), buffers.get(), platform.get(), &table->entries[0])
                : readInputParamsAndYuvFormDumpFile(ctx.get(), buffers.get(), platform.get(), &table->entries[0]);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(rc, c.rc);
        // Compares the names of the process's open descriptors before and after. A file left open
        // would add a number to the list.
        EXPECT_EQ(testutil::dirFiles("/proc/self/fd"), openBefore);  // every file it read is closed
        EXPECT_EQ(ctx->captureId, 0u);
        EXPECT_EQ(ctx->param.refocusParam.focus_rect[0], 33);
        EXPECT_EQ(ctx->param.iso_value, 640);
        EXPECT_EQ(ctx->param.debugMode, 3);
        {
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "ERROR", "malloc failed!!"), c.noCalibBuffer ? 1u : 0u);
            // When a library is bound it receives the whole calibration whatever it answers.
            // Status 5 adds an error line, yet rc above is still 0, unlike
            // simulateReadParamsFromFile, which returns the status.
            if (c.libraryStatus >= 0) {
                EXPECT_EQ(gHandedSize, kBokehCalibFileBytes);
                EXPECT_EQ(linesAt(lines, "ERROR", "reset calibdata failed"), c.libraryStatus != 0 ? 1u : 0u);
                if (c.libraryStatus == 0) EXPECT_EQ(linesAt(lines, "INFO", "seted calibration data success"), 1u);
            }
            EXPECT_EQ(linesAt(lines, "INFO", "read master readed_len:" + std::to_string(c.masterRead)), 1u);
        }
        // May be 0. The comparison of contents is then empty and the next check carries the case:
        // the very first byte must still be the filler.
        const size_t n = static_cast<size_t>(c.masterRead);
        EXPECT_TRUE(std::equal(slots[0].begin(), slots[0].begin() + n, mframe.begin()));
        EXPECT_EQ(slots[0][n], 0xEE);  // nothing past what was read
        // The denoise load puts the slave in slot 4 instead of slot 1. Its first byte, 255, is
        // expected in every case, also in those where the master read 0 bytes.
        const auto& slaveSlot = slots[c.denoiseLoad ? 4 : 1];
        EXPECT_EQ(slaveSlot[0], sframe[0]);
        // The slot reports the stride as the file gave it, even when negative or too large to read
        // a frame with.
        EXPECT_EQ(buffers->slots[0].stride, c.stride);
        EXPECT_EQ(ctx->replayDenoise != nullptr, c.withDenoise);
        EXPECT_EQ(::access((dumpDir() + result).c_str(), F_OK) == 0, c.withDenoise);
        // Set only when the result file could be read. The buffer then belongs to whoever holds
        // the context, so the test frees it here, and the allocation count below returns to its
        // start only because of that.
        if (ctx->replayDenoise != nullptr) {
            EXPECT_EQ(ctx->replayDenoise[0], 0x5A);
            // The capture copies what the file held, not its own main frame's size.
            EXPECT_EQ(ctx->replayDenoiseBytes, int64_t(c.stride) * 8 * 3 / 2);
            DIZMemTrace::Native::free(ctx->replayDenoise, "test", 0);
        }
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
    }
    // A bundle whose master file is missing.
    freshFolder({"7_slave.yuv"});
    // Filled by hand because the scan would not produce it: a group without a master file is not
    // listed.
    BokehBundleInfo bundle{};
    bundle.group = 7;
    std::strcpy(bundle.names[kBundleMaster], "7_master.yuv");
    std::strcpy(bundle.names[kBundleSlave], "7_slave.yuv");
    std::strcpy(bundle.names[kBundleParams], "7_params.bin");
    {
        // Full length and zero-filled, so that the load gets past the parameter file and fails at
        // the master, the step meant here.
        std::string file(sizeof(BokehInputParams) + kBokehCalibFileBytes, '\0');
        std::ofstream(dumpDir() + "7_params.bin", std::ios::binary) << file;
    }
    auto ctx = std::make_unique<Vbokeh>();
    auto buffers = std::make_unique<p_buffer_construct_t>();
    auto platform = std::make_unique<bokeh_platform_param_t>();
    LogCapture log;
    EXPECT_EQ(readInputParamsAndYuvFormDumpFile(ctx.get(), buffers.get(), platform.get(), &bundle), -1);
    EXPECT_EQ(logged(log, "read master file, file_fd:-1, open failed!"), 1);
    struct stat st {};
    EXPECT_NE(::stat((dumpDir() + "7_master.yuv").c_str(), &st), 0);  // not created

    // A bundle without its parameter file: the group taken and the multi-frame switch cleared
    // before the open fails, by both loads.
    freshFolder({"7_master.yuv", "7_slave.yuv"});
    for (auto load : {readInputParamsAndYuvFormDumpFile, readDenoiseInputParamsAndYuvFormDumpFile}) {
        // Both values must change although the load fails: captureId to the bundle's 7 and the
        // switch to 0. The bundle still names "7_params.bin", which is no longer in the folder.
        ctx->captureId = 99;
        ctx->param.isMultiFrame = 1;
        LogCapture noParams;
        EXPECT_NE(load(ctx.get(), buffers.get(), platform.get(), &bundle), 0);
        EXPECT_EQ(logged(noParams, "read params from file:open failed!"), 1);
        EXPECT_EQ(ctx->captureId, 7u);
        EXPECT_EQ(ctx->param.isMultiFrame, 0);
    }

    // Each argument is required by both loads: a failure, and the context is not touched.
    using Load = int (*)(Vbokeh*, p_buffer_construct_t*, bokeh_platform_param_t*, BokehBundleInfo*);
    for (Load load : {Load(readInputParamsAndYuvFormDumpFile), Load(readDenoiseInputParamsAndYuvFormDumpFile)}) {
        // The index picks the argument passed as null: 0 context, 1 buffers, 2 platform record, 3
        // bundle. captureId keeps its 99, in contrast to the failure just above, so the arguments
        // are checked before the group is taken.
        for (int missing = 0; missing < 4; ++missing) {
            SCOPED_TRACE(missing);
            ctx->captureId = 99;
            LogCapture nulls;
            EXPECT_LT(load(missing == 0 ? nullptr : ctx.get(), missing == 1 ? nullptr : buffers.get(),
                           missing == 2 ? nullptr : platform.get(), missing == 3 ? nullptr : &bundle),
                      0);
            EXPECT_EQ(logged(nulls, "Invalid input"), 1);
            EXPECT_EQ(ctx->captureId, 99u);
        }
    }
}

}  // namespace

namespace {

using namespace android;

// The single-capture reads over the fixed names and over a scanned bundle.
TEST(BokehReplay, SingleCaptureReads) {
    // The caller states the geometry of its images and the record holds that of the dumped ones.
    // givenStride makes the two agree or differ.
    struct Case {
        const char* what;
        int32_t givenStride;  // the caller's master stride (the file's is 16)
        bool slaveFile;
        bool useTable;
        int rc;
        int lines;  // "params bin not match!!!" lines
        std::vector<std::string> said;  // messages logged once each
    };
    const std::string dir = "/data/vendor/camera_dump/bokehdump/";
    // The frames are 16 * 4 * 3 / 2 = 96 bytes. Stride 32 against the recorded 16 gives -2 and one
    // mismatch line. Without a slave the master has already been read and logged when the call
    // fails, so -1 does not mean that the master buffer is untouched.
    const Case cases[] = {
        {"fixed names", 16, true, false, 0, 0,
         {"read from file:" + dir + "master.yuv, size:96", "read from file:" + dir + "slave.yuv, size:96",
          "sumulation read successed!!"}},
        {"a bundle of the scan", 16, true, true, 0, 0, {"sumulation read successed!!"}},
        {"a master of another stride", 32, true, false, -2, 1, {"master:32x4  slave[0]:16x4"}},
        {"no slave file", 16, false, false, -1, 0,
         {"read from file:" + dir + "master.yuv, size:96", "read from file file " + dir + "slave.yuv open failed"}},
    };
    LogMasksOn masks;
    NodeTestRoot::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder({});
        std::vector<uint8_t> frame(16 * 4 * 3 / 2);
        // Runs from 1 to 96, never 0, so that a byte left unread in the zeroed destinations cannot
        // pass for a good one.
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i + 1);
        const std::string bytes(frame.begin(), frame.end());
        image_data_t dumped{};
        dumped.stride = 16;
        dumped.scanline = 4;
        auto record = std::make_unique<BokehInputParams>();
        bokehBuildInputParams(dumped, dumped, dumped, BokehParam{}, record.get());
        // The raw bytes of the record followed by a calibration block, the layout the parameter
        // reader accepts.
        std::string file(reinterpret_cast<const char*>(record.get()), sizeof(*record));
        file += std::string(kBokehCalibFileBytes, '\x01');
        const std::string prefix = c.useTable ? "3_" : "";
        std::ofstream(dumpDir() + prefix + "params.bin", std::ios::binary) << file;
        std::ofstream(dumpDir() + prefix + "master.yuv", std::ios::binary) << bytes;
        if (c.slaveFile) std::ofstream(dumpDir() + prefix + "slave.yuv", std::ios::binary) << bytes;

        auto table = std::make_unique<BokehYuvFile>();
        if (c.useTable) {
            // The scan's role texts begin with "_": rename into a bundle of group 3.
            for (const char* role : {"master.yuv", "slave.yuv", "params.bin"}) {
                ::rename((dumpDir() + "3_" + role).c_str(), (dumpDir() + "3_x_" + role).c_str());
            }
            ASSERT_EQ(simulateReadAllYuvFile(table.get(), false), 0);
            ASSERT_EQ(table->count, 1);
        }
        auto ctx = std::make_unique<Vbokeh>();
        int handle = 0;
        ctx->libHandle = ctx->algoHandle = &handle;
        // A lambda without captures converts to the function pointer wanted here. It accepts any
        // calibration, since this test is about the frames.
        ctx->bokehFuncs.bokehSetCalibData = [](void*, void*) { return 0; };
        std::vector<uint8_t> m(frame.size()), s(frame.size());
        image_data_t master{};
        master.stride = c.givenStride;
        master.scanline = 4;
        master.Y = m.data();
        image_data_t slave{};
        slave.stride = 16;
        slave.scanline = 4;
        slave.Y = s.data();
        // Grows the master buffer to the caller's geometry: 32 * 4 * 3 / 2 = 32 * 6 = 192 bytes.
        // The resize may move the storage, so Y has to be set again after it.
        if (c.givenStride != 16) m.resize(static_cast<size_t>(c.givenStride) * 6);
        master.Y = m.data();
        LogCapture log;
        // A null table selects the fixed names "master.yuv", "slave.yuv" and "params.bin". With a
        // table the names come from the entry at the given index.
        EXPECT_EQ(simulateReadInputParamsFromFile(ctx.get(), &master, &slave, c.useTable ? table.get() : nullptr, 0),
                  c.rc);
        const std::vector<LogLine> lines = log.take();
        int mismatch = 0;
        for (const LogLine& l : lines)
            mismatch += l.text.find("params bin not match!!! params_valid:1") != std::string::npos;
        EXPECT_EQ(mismatch, c.lines);
        for (const std::string& text : c.said)
            EXPECT_EQ(countMessages(lines, "", [&](const std::string& m) { return m == text; }), 1u) << text;
        // A failing read must not also announce success.
        if (c.rc != 0) EXPECT_EQ(countMessages(lines, "", [](const std::string& m) { return m == "sumulation read successed!!"; }), 0u);
        if (c.rc == 0) {
            EXPECT_EQ(std::string(m.begin(), m.end()), bytes);
            EXPECT_EQ(std::string(s.begin(), s.end()), bytes);
            // The read fills in the chroma pointers, which the caller left null. The luma plane is
            // 16 * 4 = 64 bytes, so V starts at Y + 64 and U one byte later.
            EXPECT_EQ(master.V, master.Y + 64);  // NV21 chroma order
            EXPECT_EQ(master.U, master.V + 1);
        }
    }
    // Either image missing: refused before any file is read.
    for (const bool masterMissing : {true, false}) {
        image_data_t given{};
        LogCapture log;
        EXPECT_EQ(simulateReadInputParamsFromFile(nullptr, masterMissing ? nullptr : &given,
                                                  masterMissing ? &given : nullptr, nullptr, 0),
                  -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "invalid input"), 1u) << masterMissing;
    }
    image_data_t none{};
    // A null image and a valid image without a file behind it give the same -1, so the caller
    // cannot tell them apart by the result.
    EXPECT_EQ(simulateReadDenoiseResultFromFile(nullptr, nullptr, 0), -1);
    EXPECT_EQ(simulateReadDenoiseResultFromFile(&none, nullptr, 0), -1);  // no denoise.yuv

    // A frame of stride x scanline 0x55555555 is not below the bound: nothing is read.
    freshFolder({});
    // The file holds as many bytes as the plane and none of them is 0, so even a small read would
    // show in the final comparison.
    std::ofstream(dumpDir() + "huge.yuv", std::ios::binary) << std::string(8, '\x07');
    std::vector<uint8_t> plane(8, 0);
    image_data_t huge{};
    // Three halves of 0x55555555 come to 2147483647 in whole numbers, the largest 32-bit signed
    // value. The size logged is then 0, and the call still returns 0, so a caller sees no error
    // for a frame that was not read.
    huge.stride = 0x55555555;
    huge.scanline = 1;
    huge.Y = plane.data();
    char path[] = "/data/vendor/camera_dump/bokehdump/huge.yuv";
    LogCapture log;
    EXPECT_EQ(simulateReadInputFromFile(path, &huge), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "read from file:/data/vendor/camera_dump/bokehdump/huge.yuv, size:0"), 1u);
    EXPECT_EQ(plane, std::vector<uint8_t>(8, 0));
}

}  // namespace
