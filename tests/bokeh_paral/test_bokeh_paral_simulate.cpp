// The parallel bokeh's replay of dumped bundles: the modes, a bundle into the context, the buffer
// slots (bounded by each slot) and the platform parameters, and a bundle without its parameter
// file. Each row runs in a child process on a private root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BokehParalFixture.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalInputDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalSimulate.h"

using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;

// Puts one file into the dump folder below the session's root. The stream does not create
// directories, so the folder has to be made first. Opening for output truncates, so a second write
// under the same name replaces the first; the relight cases further down rely on this when they
// rewrite their record and depth files.
void write(Session& s, const std::string& name, const std::string& bytes) {
    const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + name, std::ios::binary) << bytes;
}

// A parameter file: 16 x 8 master and slave, two faces, exposure 0.5, ISO 800, the calibration.
std::string paramsFile(size_t bytes = sizeof(paral::BokehInputParams) + 3946) {
    // The record is zeroed as raw bytes, so what the assignments below leave alone reads as 0 in
    // the file, padding included. The file is then this record followed by 3946 calibration bytes.
    // The skipped-bundle row logs 265089 for a file one byte short, so a whole file is 265090
    // bytes and the record 261144.
    auto record = std::make_unique<paral::BokehInputParams>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(*record));
    // Stride equals width and scanline equals height, so a frame has no padding: 16 * 8 = 128 luma
    // bytes, and 128 * 3 / 2 = 192 bytes with chroma. The checks on slot contents and byte counts
    // in the rows below are built on these two numbers.
    for (image_data_t* im : {&record->master, &record->slave}) {
        im->width = im->stride = 16;
        im->height = im->scanline = 8;
    }
    // Two faces are declared but only the second gets a width and an angle. Finding 30 and 90 at
    // the second face's place after a replay therefore shows that faces are copied by index and
    // not just from the first entry.
    record->master.meta.face_num = 2;
    record->master.meta.faces[1][2] = 30;
    record->master.meta.faceAngles[1] = 90;
    record->refocus.focus.blur_intensity = 77;
    record->exposureTime = 0.5f;
    record->iso = 800;
    std::string out(reinterpret_cast<const char*>(record.get()), sizeof(*record));
    out += std::string(3946, 'C');
    // With the default count this changes nothing. A smaller count cuts calibration bytes from the
    // end, which gives a file of the wrong length whose record bytes are still intact; a larger
    // one pads with more 'C'.
    out.resize(bytes, 'C');
    return out;
}

// Bundle 7: parameters, master, slave and the denoise result.
void bundle7(Session& s) {
    // The frame files hold 300 bytes although a 16 x 8 frame needs 192, so a reader that went by
    // the file's length would overrun the slots. Each file repeats a letter of its own, so one
    // byte of a slot tells which file it was filled from.
    write(s, "7_params.bin", paramsFile());
    write(s, "7_master.yuv", std::string(300, 'M'));
    write(s, "7_slave.yuv", std::string(300, 'S'));
    write(s, "7_after_denoise.yuv", std::string(300, 'D'));
}

// The host's platform record with guard bytes behind it, where a clear past its face block
// would show.
struct GuardedPlatform {
    bokeh_platform_param_t record{};
    uint8_t guard[16];
    // The guard is a byte array directly behind the record, so no gap separates the two and the
    // first byte written past the record lands on a 0xA5. The record itself starts zeroed, so
    // fields that a replay leaves alone read as 0.
    GuardedPlatform() { std::memset(guard, 0xA5, sizeof(guard)); }
    bokeh_platform_param_t* get() { return &record; }
    bokeh_platform_param_t* operator->() { return &record; }
    bool guardKept() const {
        return std::all_of(std::begin(guard), std::end(guard), [](uint8_t b) { return b == 0xA5; });
    }
};

// Everything a replay call takes: the context with its mode, the host's slots and the platform
// record. The slots hold plain pointers into the vectors, so the vectors must keep their storage
// while the slots are in use. Slot 0 is deliberately smaller than a frame (100 of 192 bytes) and
// slot 1 fits one exactly, which shows both the cut and the full copy.
struct Replay {
    std::unique_ptr<paral::Vbokeh> ctx{new paral::Vbokeh()};
    std::unique_ptr<p_buffer_construct_t> buffers{new p_buffer_construct_t()};
    std::unique_ptr<GuardedPlatform> platform{new GuardedPlatform()};
    std::vector<uint8_t> slot0 = std::vector<uint8_t>(100), slot1 = std::vector<uint8_t>(192);
    explicit Replay(int mode) {
        ctx->bokehParam.debugMode = mode;
        buffers->slots[0].addr = slot0.data();
        buffers->slots[0].size = 100;
        buffers->slots[1].addr = slot1.data();
        buffers->slots[1].size = 192;
        // Slot 4 copies the address and size of slot 1, so both name the same memory. A row that
        // has to tell writes to the two apart must give slot 4 a buffer of its own, as the denoise
        // replay does.
        buffers->slots[4] = buffers->slots[1];
    }
    // Reads a 32-bit word at a byte offset of the platform record. Copying the four bytes avoids
    // any demand on alignment or on the type stored there. The caller keeps at + 4 within the
    // record; nothing is checked here.
    int32_t word(size_t at) const {
        int32_t v;
        std::memcpy(&v, platform->record.bytes + at, 4);
        return v;
    }
};

// An HDR bundle of group 8 (the slave's dark frame only with slaveDark) and a mode-9 replay with
// four 192-byte slots.
struct HdrReplay : Replay {
    std::vector<uint8_t> slot2 = std::vector<uint8_t>(192), slot3 = std::vector<uint8_t>(192);
    // The files are written in the constructor, so they are in the folder before a row runs the
    // HDR scan. The base has already set slots 0, 1 and 4, and the two vectors above exist before
    // this body takes their addresses.
    HdrReplay(Session& s, bool slaveDark) : Replay(9) {
        write(s, "8_params.bin", paramsFile());
        write(s, "8_HdrMasterBright.yuv", std::string(300, 'B'));
        write(s, "8_HdrMasterdark.yuv", std::string(300, 'd'));
        write(s, "8_HdrSlaveBright.yuv", std::string(300, 'S'));
        // Leaving this file out gives a bundle that the scan still lists but marks with complete
        // 0, which the two rows on missing frames use.
        if (slaveDark) write(s, "8_HdrSlaveDark.yuv", std::string(300, 's'));
        buffers->slots[2] = {slot2.data(), 192};
        buffers->slots[3] = {slot3.data(), 192};
    }
};

// The relight property set to type, or left unset for null.
gluetest::Fixture relightFixture(const char* type) {
    gluetest::Fixture f = paraltest::fixture();
    f.propEnable = true;
    // For null the property service stays enabled but no relight entry is set, so that row covers
    // a property that is absent, as opposed to one holding -1.
    if (type != nullptr) f.properties = {{"persist.camera.relight.type", type}};
    return f;
}

// One bundle of group 7 replayed in mode 6 into a context whose denoise switch is on and whose
// relight type is 5; slot 4 of its own.
void denoiseReplay(Session& s) {
    bundle7(s);
    Replay r(6);
    // Slot 4 starts as zeros and slot 1 as dashes. Afterwards byte 127 of slot 4 is 'S' and byte
    // 128 still 0, so exactly the 128 luma bytes were copied, and the dash left in slot 1 shows
    // that the slave went to the fifth slot and not the second.
    std::vector<uint8_t> slot4(192, 0);
    r.buffers->slots[4] = {slot4.data(), 192};
    // The count equals the vector's present size, so the bytes are overwritten in place and the
    // pointer already stored in slot 1 stays valid. A larger count could move the storage and
    // leave the slot pointing at freed memory.
    r.slot1.assign(192, '-');
    // Both values are chosen so that a change shows: the replay is expected to turn the switch
    // from 1 to 0, and the type 5 differs from the property's 2, so a kept type and a replaced one
    // read differently.
    r.ctx->bokehParam.mdEnable = 1;
    r.ctx->bokehParam.relightType = 5;
    bokehSimulateParal(r.ctx.get(), r.buffers.get(), r.platform->get());
    // The denoise result is reached without a context, so it does not go away with the Replay
    // object and has to be released by its own call.
    paral::releaseReplayedDenoiseParal();
    s.note("md " + std::to_string(r.ctx->bokehParam.mdEnable) + ", slot4 " + std::string(1, static_cast<char>(slot4[127])) +
           std::to_string(slot4[128]) + ", slot1 " + std::string(1, static_cast<char>(r.slot1[0])) + ", relight " +
           std::to_string(r.ctx->bokehParam.relightType) + " " + std::to_string(r.word(60)));  // the record's thirteenth int32
}

TEST(BokehParalSimulate, ModesBundlesAndBoundedSlots) {
    std::vector<Row> rows = {
        {"before any replay: no denoise result, no bytes", paraltest::fixture(),
         [](Session& s) {
             // The count starts at -1, so the 0 that is expected can only come from the call
             // having written it. The row depends on a process in which no replay has run yet.
             int64_t bytes = -1;
             const uint8_t* d = paral::replayedDenoiseParal(&bytes);
             s.note("denoise " + std::to_string(bytes) + " " + (d != nullptr ? "held" : "none"));
         },
         {"denoise 0 none"}},
        {"mode 3: group 7 into the context, slots bounded by their size, exposure, ISO and faces",
         paraltest::fixture(),
         [](Session& s) {
             bundle7(s);
             Replay r(3);
             // The face block's ends, set before: both cleared, nothing behind the record touched.
             r.platform->record.bytes[100] = r.platform->record.bytes[11435] = 0xFF;
             // The call goes through the whole path of mode 3: scan the folder, read the parameter
             // file, then fill slots, context and platform record. The notes below pick one value
             // from each of these targets.
             s.note("result " + std::to_string(bokehSimulateParal(r.ctx.get(), r.buffers.get(), r.platform->get())));
             s.note("block ends " + std::to_string(r.platform->record.bytes[100]) + " " +
                    std::to_string(r.platform->record.bytes[11435]) + (r.platform->guardKept() ? ", guard kept" : ", guard written"));
             s.note("group " + std::to_string(r.ctx->dumpTimeStamp) + " blur " +
                    std::to_string(r.ctx->bokehParam.refocusParam.focus.blur_intensity));
             // The replay fills in stride and scanline itself, since Replay sets just address and
             // size. Slot 0 takes 100 bytes of the master, its own limit, while byte 191 of slot 1
             // is the last of the 192-byte slave frame, so chroma is copied in this mode too.
             s.note("slot0 " + std::string(r.slot0.begin(), r.slot0.begin() + 3) + " " +
                    std::to_string(r.buffers->slots[0].stride) + "x" + std::to_string(r.buffers->slots[0].scanline) +
                    " slot1 " + std::string(1, static_cast<char>(r.slot1[191])));
             float exposure;
             std::memcpy(&exposure, r.platform->record.bytes + paral::kPlatformExposureOffset, 4);
             // The input record keeps four numbers per face, the platform record a row of ten per
             // coordinate. The width of face 1 is input faces[1][2], and lands in row 2, column 1:
             // word 2 * 10 + 1 = 21 of the block, 84 bytes in. The angles are a plain row, so face
             // 1 is 4 bytes in.
             s.note("exposure " + std::to_string(exposure) + " iso " + std::to_string(r.word(paral::kPlatformIsoOffset)) +
                    " faces " + std::to_string(r.word(paral::kPlatformFaceNumOffset)) + " width1 " +
                    std::to_string(r.word(paral::kPlatformFacesOffset + (2 * 10 + 1) * 4)) + " angle1 " +
                    std::to_string(r.word(paral::kPlatformAnglesOffset + 4)));
             // The result held is a single frame of 192 bytes, although the file it came from has
             // 300. The pointer belongs to the replay code, so its first byte is looked at before
             // the release that follows.
             int64_t bytes = 0;
             const uint8_t* d = paral::replayedDenoiseParal(&bytes);
             s.note("denoise " + std::to_string(bytes) + " " + std::string(1, d != nullptr ? static_cast<char>(d[0]) : '-'));
             paral::releaseReplayedDenoiseParal();
             s.note("calibration line " + std::to_string(s.loggedLine("seted calibration data success", ANDROID_LOG_INFO)));
         },
         {"result 0", "block ends 0 0, guard kept", "group 7 blur 77", "slot0 MMM 16x8 slot1 S", "exposure 0.500000 iso 800 faces 2 width1 30 angle1 90",
          "denoise 192 D", "calibration line 1"}},
        {"mode 3: the denoise result's buffer not had, no bytes are held",
         paraltest::fixture(),
         [](Session& s) {
             bundle7(s);
             // The replay's own objects are built before the fault is armed, so the count of three
             // starts at the call under test. Losing the third allocation must cost no more than
             // the denoise result: the call still returns 0 and the calibration line is still
             // logged.
             Replay r(3);
             // The bundle list, the calibration block, then the denoise result.
             DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::Native);
             s.note("result " + std::to_string(bokehSimulateParal(r.ctx.get(), r.buffers.get(), r.platform->get())));
             // The fault setting is shared by the whole process, so it is taken back before
             // anything else in the row allocates.
             DIZMemTrace::clearFaults();
             int64_t bytes = -1;
             // A byte count without a buffer would lead a reader of the held result into a null
             // pointer, so a failed allocation has to leave both the pointer null and the count at
             // 0.
             const uint8_t* d = paral::replayedDenoiseParal(&bytes);
             s.note("denoise " + std::to_string(bytes) + " " + (d != nullptr ? "held" : "none"));
             s.note("calibration line " + std::to_string(s.loggedLine("seted calibration data success", ANDROID_LOG_INFO)));
         },
         {"result 0", "denoise 0 none", "calibration line 1"}},
        // The denoise replay reads luma planes only (128 bytes of 16 x 8), the slave into the
        // fifth slot; the relight property (read with one bundle found) sets the relight type,
        // except -1.
        {"mode 6: luma planes, the slave in slot 4, relight type 2", relightFixture("2"),
         [](Session& s) { denoiseReplay(s); }, {"md 0, slot4 S0, slot1 -, relight 2 2"}},
        {"mode 6: relight type -1 keeps the type", relightFixture("-1"), [](Session& s) { denoiseReplay(s); },
         {"md 0, slot4 S0, slot1 -, relight 5 0"}},
        {"mode 6: no relight property keeps the type", relightFixture(nullptr), [](Session& s) { denoiseReplay(s); },
         {"md 0, slot4 S0, slot1 -, relight 5 0"}},
        {"a bundle without its parameter file is skipped; the next one is replayed",
         paraltest::fixture(),
         [](Session& s) {
             // Three groups are listed: 3 has no parameter file, 4 is usable, and 6 has a
             // parameter file one byte too short. Folder order is not fixed, so the outcome must
             // not depend on it. Slot 0 ends as 'B' either way, because group 3 is skipped and
             // group 6 copies none of its 'E' bytes.
             write(s, "3_master.yuv", std::string(300, 'A'));
             write(s, "4_params.bin", paramsFile());
             write(s, "4_master.yuv", std::string(300, 'B'));
             write(s, "4_slave.yuv", std::string(300, 'B'));
             // 3945 calibration bytes instead of 3946. The record in front is complete, so it is
             // the file's total length alone that makes the reader turn it down, and that length
             // is what the logged 265089 reports.
             write(s, "6_params.bin", paramsFile(sizeof(paral::BokehInputParams) + 3945));
             write(s, "6_master.yuv", std::string(300, 'E'));
             Replay r(3);
             bokehSimulateParal(r.ctx.get(), r.buffers.get(), r.platform->get());
             s.note(std::to_string(s.logged("read params from file:open failed!")) + " " +
                    std::to_string(s.logged("not expected parameters bin,file_length:265089")));
             // Bundles 4 and 6 have no after-denoise file.
             s.note("after denoise " + std::to_string(s.loggedLine("read slave file, file_fd:-1, open failed!",
                                                                   ANDROID_LOG_ERROR)));
             // The short file's record is zero: its frames read nothing.
             s.note("slot0 " + std::string(1, static_cast<char>(r.slot0[0])));
             // Without the after-denoise file a bundle of mode 3 is complete.
             for (const std::string& m : s.messagesMatching("searched result: .* group_id:4 .*"))
                 s.note(std::regex_replace(m, std::regex("i:[0-9]+"), "i:N"));
         },
         {"1 1", "after denoise 2", "slot0 B",
          "searched result: bundle_num:3  i:N group_id:4 isVaild:1 master_name:4_master.yuv,slave_name:4_slave.yuv "
          "denoise_yuv_name: params_name:4_params.bin"}},
        {"an HDR bundle: bright frames whole, the dark master's luma, slots bounded, mode word 2",
         paraltest::fixture(),
         [](Session& s) {
             // The scan and the reader are called directly here, because the replay entry in mode
             // 9 scans the folder but copies nothing into the slots, as the row on modes 4, 9 and
             // 11 shows.
             HdrReplay r(s, true);
             std::vector<uint8_t>& slot2 = r.slot2;
             std::vector<uint8_t>& slot3 = r.slot3;
             r.slot1.assign(192, 0);
             auto list = std::make_unique<paral::HdrYuvFile>();
             const int rc = paral::readAllHdrYuvFileParal(list.get());
             s.note("rc " + std::to_string(rc) + " bundles " + std::to_string(list->count) + " complete " +
                    std::to_string(list->entries[0].complete));
             for (const std::string& m : s.messagesMatching("searched result: .*")) s.note(m);
             // Names and slots are ordered differently. The bundle lists dark master, bright
             // master, dark slave, bright slave, parameters; the slots receive bright master, dark
             // master, bright slave, dark slave. The letters B, d, S and s in slots 0 to 3 pin
             // this mapping down.
             paral::bokehReadHdrParamAndYuvFromDumpFileParal(r.ctx.get(), r.buffers.get(), r.platform->get(), &list->entries[0]);
             int dark = 0;
             // Counting the bytes instead of probing one shows the exact extent: 128 of the 192
             // are 'd', which is the 16 x 8 luma plane, while the other three frames are copied
             // with their chroma up to the slot's size.
             for (uint8_t c : r.slot1) dark += c == 'd';
             s.note("slots " + std::string(1, static_cast<char>(r.slot0[99])) + " dark " + std::to_string(dark) + " " +
                    std::string(1, static_cast<char>(slot2[191])) + std::string(1, static_cast<char>(slot3[191])) +
                    " hdr " + std::to_string(r.ctx->bokehParam.hdrEnable) + " mode " +
                    std::to_string(r.word(paral::kPlatformModeOffset)) + " faces " +
                    std::to_string(r.word(paral::kPlatformFaceNumOffset)));
         },
         {"rc 0 bundles 1 complete 1",
          "searched result: bundle_num:1  i:0 group_id:8 isVaild:1 master_dark_yuv_name:8_HdrMasterdark.yuv,"
          "master_bright_yuv_name:8_HdrMasterBright.yuv slave_bright_yuv_name:8_HdrSlaveBright.yuv "
          "slave_dark_yuv_name:8_HdrSlaveDark.yuv params_name:8_params.bin",
          "slots B dark 128 Ss hdr 1 mode 2 faces 2"}},
        {"an HDR bundle names its files by role; a frame file that is missing is created empty",
         paraltest::fixture(),
         [](Session& s) {
             HdrReplay r(s, false);
             auto list = std::make_unique<paral::HdrYuvFile>();
             paral::readAllHdrYuvFileParal(list.get());
             paral::HdrBundleInfo& b = list->entries[0];
             // Entry 2, the dark slave's, is left out of the note because its file was not
             // written. The four remaining roles are still recognised, and the missing one makes
             // complete 0.
             s.note(std::string(b.names[0]) + " " + b.names[1] + " " + b.names[3] + " " + b.names[4] + " complete " +
                    std::to_string(b.complete));
             // The scan found no dark slave, so its name is put in by hand to make the reader try
             // a file that does not exist. Mode word 2 afterwards shows that the empty file did
             // not stop the replay.
             std::snprintf(b.names[2], sizeof(b.names[2]), "%s", "8_HdrSlaveDark.yuv");
             paral::bokehReadHdrParamAndYuvFromDumpFileParal(r.ctx.get(), r.buffers.get(), r.platform->get(), &b);
             const std::string made = s.root() + "/data/vendor/camera_dump/bokehdump/8_HdrSlaveDark.yuv";
             s.note(std::string(std::filesystem::exists(made) ? "created" : "absent") + " mode " +
                    std::to_string(r.word(paral::kPlatformModeOffset)));
         },
         {"8_HdrMasterdark.yuv 8_HdrMasterBright.yuv 8_HdrSlaveBright.yuv 8_params.bin complete 0", "created mode 2"}},
        {"an HDR frame that cannot be opened even to create it ends the replay",
         paraltest::fixture(),
         [](Session& s) {
             HdrReplay r(s, false);
             auto list = std::make_unique<paral::HdrYuvFile>();
             paral::readAllHdrYuvFileParal(list.get());
             paral::HdrBundleInfo& b = list->entries[0];
             // A directory cannot be opened for writing, even with a flag that creates files, so
             // this name makes the fallback fail as well. It is made after the scan, so the list
             // above does not contain it. The mode word stays at its initial 0, which shows that
             // the replay ended before it was set.
             std::filesystem::create_directories(s.root() + "/data/vendor/camera_dump/bokehdump/8_frame_dir");
             std::snprintf(b.names[2], sizeof(b.names[2]), "%s", "8_frame_dir");
             paral::bokehReadHdrParamAndYuvFromDumpFileParal(r.ctx.get(), r.buffers.get(), r.platform->get(), &b);
             s.note("lines " + std::to_string(s.loggedLine("read params from file, file_fd:-1, open failed!",
                                                           ANDROID_LOG_INFO)) +
                    " mode " + std::to_string(r.word(paral::kPlatformModeOffset)));
         },
         {"lines 1 mode 0"}},
        {"a bundle's missing master file is created empty; the slave is read after it",
         paraltest::fixture(),
         [](Session& s) {
             write(s, "5_params.bin", paramsFile());
             write(s, "5_slave.yuv", std::string(300, 'S'));
             Replay r(3);
             // The bundle is filled by hand, because the row needs it to name a master file that
             // is not in the folder, and the scan takes its names from files that are there.
             BokehBundleInfo bundle{};
             std::strcpy(bundle.names[kBundleMaster], "5_master.yuv");
             std::strcpy(bundle.names[kBundleSlave], "5_slave.yuv");
             std::strcpy(bundle.names[kBundleParams], "5_params.bin");
             paral::readInputParamsAndYuvFormDumpFileParal(r.ctx.get(), r.buffers.get(), r.platform->get(), &bundle);
             const std::string made = s.root() + "/data/vendor/camera_dump/bokehdump/5_master.yuv";
             // Two things are checked together: the master was opened but gave 0 bytes, and the
             // slave was still read to byte 191. An empty first frame therefore does not end the
             // bundle, unlike a frame that cannot be opened at all.
             s.note(std::string(std::filesystem::exists(made) ? "created" : "absent") + " master read " +
                    std::to_string(s.logged("read master readed_len:0")) + " slave " +
                    std::string(1, static_cast<char>(r.slot1[191])));
         },
         {"created master read 1 slave S"}},
        {"modes 4, 9 and 11 replay nothing; 9 and 11 scan the folder, 4 does not; no list is kept",
         paraltest::fixture(),
         [](Session& s) {
             write(s, "5_params.bin", paramsFile());
             write(s, "5_master.yuv", std::string(300, 'M'));
             write(s, "5_slave.yuv", std::string(300, 'S'));
             for (int mode : {4, 9, 11}) {
                 Replay r(mode);
                 // The log and the allocation count run on through the loop, so both are noted
                 // first and the row compares differences. The allocation figure is taken once the
                 // Replay object exists, so its buffers are not counted as held by the call.
                 const size_t scans = s.logged("open path:/data/vendor/camera_dump/bokehdump/ successful");
                 const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
                 s.note(std::to_string(mode) + ": " + std::to_string(bokehSimulateParal(r.ctx.get(), r.buffers.get(), r.platform->get())) +
                        " " + std::to_string(static_cast<int>(r.slot0[0])) + " scans " +
                        std::to_string(s.logged("open path:/data/vendor/camera_dump/bokehdump/ successful") - scans) +
                        " held " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - held));
             }
         },
         {"4: 0 0 scans 0 held 0", "9: 0 0 scans 1 held 0", "11: 0 0 scans 1 held 0"}},
        {"without memory for its list each mode names the list and fails",
         paraltest::fixture(),
         [](Session& s) {
             // Modes 3 and 6 share one list and so one message, while 9 and 11 have their own.
             // Mode 4 is left out: the previous row shows that it does not scan the folder.
             const std::pair<int, const char*> modes[] = {{3, "pBokehYuvFile malloc failed!!"},
                                                          {6, "pBokehYuvFile malloc failed!!"},
                                                          {9, "pHdrYuvFiles malloc failed!!"},
                                                          {11, "pRelightYuvFiles malloc failed!!"}};
             for (const auto& [mode, line] : modes) {
                 Replay r(mode);
                 // The same line is expected for modes 3 and 6, so by the second pass the log
                 // already holds one. The difference gives 1 per mode where the plain total would
                 // be 2.
                 const size_t before = s.loggedLine(line, ANDROID_LOG_ERROR);
                 // Armed after the Replay object is built, so that the first allocation to fail is
                 // the replay's list and not one of the test's own buffers.
                 DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
                 const int rc = static_cast<int>(bokehSimulateParal(r.ctx.get(), r.buffers.get(), r.platform->get()));
                 DIZMemTrace::clearFaults();
                 s.note(std::to_string(mode) + ": " + std::to_string(rc) + ", lines " +
                        std::to_string(s.loggedLine(line, ANDROID_LOG_ERROR) - before));
             }
         },
         {"3: -1, lines 1", "6: -1, lines 1", "9: -1, lines 1", "11: -1, lines 1"}},
    };
    gluetest::runRows(rows);
    // The test for a replay mode is checked on the accepted numbers and on their neighbours: 5 and
    // 10 lie between accepted values and 12 just above the last, so a plain range check would not
    // pass.
    for (int m : {3, 4, 6, 9, 11}) EXPECT_TRUE(isSimulateModeParal(m)) << m;
    for (int m : {0, 5, 10, 12, -1}) EXPECT_FALSE(isSimulateModeParal(m)) << m;
}

// The input text spells the calibration payload out: version (byte 0), errY / 200 (byte 200),
// the angles at 160..168 in degrees, the shifts at 172..180, the distortions at 216..236.
TEST(BokehParalSimulate, InputTextSpellsTheCalibration) {
    std::vector<Row> rows = {
        {"a payload of distinct values", paraltest::fixture(),
         [](Session& s) {
             std::filesystem::create_directories(s.root() + "/data/vendor/camera_dump/bokehdump");
             // 240 bytes is just enough for the last value used: the sixth distortion starts at
             // 216 + 4 * 5 = 236 and ends at 239.
             std::vector<uint8_t> payload(240, 0);
             // Copies as many bytes as the argument's type has, so the type at the call decides
             // the width: 2.5f writes four bytes, an int16_t two. A plain int at byte 200 would
             // write two bytes too many, and a double literal would put eight bytes where a float
             // is read.
             auto put = [&payload](size_t at, auto v) { std::memcpy(payload.data() + at, &v, sizeof v); };
             put(0, 2.5f);
             // A signed 16-bit value, negative so that the sign is tested as well: -300 / 200 is
             // printed as -1.500000.
             put(200, int16_t{-300});
             // The angles are stored in radians and printed in degrees. 0.0174532925 is pi / 180,
             // so the three values come out as 1, 2 and -1.
             put(160, 0.0174532925f);
             put(164, 0.0349065850f);
             put(168, -0.0174532925f);
             const float rest[] = {1.5f, 2.5f, 3.5f};
             for (size_t i = 0; i < 3; ++i) put(172 + 4 * i, rest[i]);
             const float k[] = {0.25f, 0.5f, 0.75f, 1.25f, 1.75f, 2.25f};
             for (size_t i = 0; i < 6; ++i) put(216 + 4 * i, k[i]);
             auto p = std::make_unique<paral::BokehParam>();
             // The parameter block only points at the payload, so the vector has to live until the
             // dump has been written.
             p->calibData.data = payload.data();
             p->calibData.size = static_cast<uint32_t>(payload.size());
             image_data_t im{};
             char prefix[] = "91";
             paral::dumpInputToFileParal(prefix, &im, 0, &im, 0, &im, p.get());
             std::ifstream text(s.root() + "/data/vendor/camera_dump/bokehdump/91_idx_w0_t0_params.txt");
             bool after = false;
             for (std::string line; std::getline(text, line);) {
                 // The line is noted before the flag is updated, so the heading itself is left out
                 // and the notes begin with the line below it. Everything after the heading is
                 // kept, which is why the sensor line closes the expected list.
                 if (after) s.note(line);
                 after = after || line == "CalibrationData==>";
             }
         },
         {"                    --version = 2.500000 ", "                    --err_y = -1.500000 ",
          "                    --angle: yaw = 1.000000, pitch = 2.000000, roll = -1.000000",
          "                    --shfit: Xshift = 1.500000, Yshift = 2.500000, Zshift = 3.500000",
          "                    --distortion: cam1_k1 = 0.250000, cam1_k2 = 0.500000, cam1_k2 = 0.750000",
          "                    cam2_k1 = 1.250000, cam2_k2 = 1.750000, cam2_k3 = 2.250000",
          "--GsensorParams:  GsensorX=0.000000, GsensorY=0.000000, GsensorZ=0.000000"}},
        // Every line of the text, each value its own: the capture's parameters, camera and device
        // ids, the three image records (faces on the master and the output), the refocus block;
        // then the characters written, logged.
        {"every line", paraltest::fixture(),
         [](Session& s) {
             std::filesystem::create_directories(s.root() + "/data/vendor/camera_dump/bokehdump");
             // A whole context is built here and not just the parameter block, because the camera
             // and device ids in the text come from the context that g_pBokeh points to.
             auto ctx = std::make_unique<paral::Vbokeh>();
             paral::BokehParam& p = ctx->bokehParam;
             std::snprintf(p.libVersion, sizeof(p.libVersion), "%s", "lib 4.2");
             p.rotation = 90;
             p.isTeleMaster = 1;
             p.isBigfaceEnable = 1;
             std::vector<uint8_t> payload(240, 0);
             p.calibData.data = payload.data();
             p.calibData.size = static_cast<uint32_t>(payload.size());
             for (int i = 0; i < 10; ++i) {
                 p.cameraImageInfo.master[i] = 400 + i;
                 p.cameraImageInfo.slave[i] = 200 + i;
             }
             BokehRefocusParam& focus = p.refocusParam.focus;
             // The values are assigned by position, so the order of the members matters. Scene 3
             // and refocus mode 2 differ from each other and from the valid flag 1, so two swapped
             // members would show up in the text, and the same holds for the light block below.
             focus = {{11, 12, 13, 14}, 1, 3, 2, 61};
             paral::BokehParalLight& l = p.refocusParam.light;
             l = {21, 22, 2.5f, 23, 1.5f, 24, 25, 31, 32, 33, 34, 35, 36};
             p.refocusParam.foregroundBlurScale = 26;
             p.iso_value = 800;
             p.cameraExtension.orientation = 180;
             p.cameraExtension.blurShow = 2.8f;
             p.cameraExtension.refIndexEV = -2;
             p.cameraExtension.minEV = -6;
             ctx->deviceId = 7;
             // The camera id printed is the one of the entry this index selects: index 1 gives 5,
             // and the 4 in entry 0 must not appear.
             ctx->bokehMetaData.masterMetaIndex = 1;
             ctx->bokehMetaData.inputMetadata.cameraMetadata[0].cameraId = 4;
             ctx->bokehMetaData.inputMetadata.cameraMetadata[1].cameraId = 5;
             // Builds an image record without pixels. Size, padding, format and lens shift get
             // different values for master, slave and output, so a line of the text that took its
             // numbers from the wrong image would not match.
             auto image = [](int w, int h, int stride, int scanline, int format, float lens) {
                 image_data_t im{};
                 im.width = w;
                 im.height = h;
                 im.stride = stride;
                 im.scanline = scanline;
                 im.imageFormat = format;
                 im.meta.lens_shift_mm = lens;
                 return im;
             };
             image_data_t master = image(16, 8, 32, 12, 1, 0.25f), slave = image(20, 10, 24, 14, 2, 0.5f),
                          out = image(30, 15, 40, 16, 3, 0.75f);
             // The face count decides how many face lines are printed: two for the master, one for
             // the output, and none for the slave, whose count stays 0.
             master.meta.face_num = 2;
             const int32_t faces[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
             std::memcpy(master.meta.faces, faces, sizeof(faces));
             master.meta.faceAngles[0] = 90;
             master.meta.faceAngles[1] = 180;
             master.meta.object_distance = 345;
             out.meta.face_num = 1;
             const int32_t outFace[4] = {9, 10, 11, 12};
             std::memcpy(out.meta.faces[0], outFace, sizeof(outFace));
             out.meta.faceAngles[0] = 270;
             // The global pointer is saved and put back around the call, because the context
             // belongs to this row and is freed at its end; left in place, the pointer would
             // dangle.
             paral::Vbokeh* const before = paral::g_pBokeh;
             paral::g_pBokeh = ctx.get();
             char prefix[] = "93";
             paral::dumpInputToFileParal(prefix, &master, 0, &slave, 0, &out, &p);
             paral::g_pBokeh = before;
             const std::string path = s.root() + "/data/vendor/camera_dump/bokehdump/93_idx_w0_t0_params.txt";
             std::ifstream text(path);
             for (std::string line; std::getline(text, line);) s.note(line);
             // The size is read from the file itself and built into the pattern, so the match
             // proves that the logged number equals the bytes on disk, whatever the text's length
             // is.
             s.note("size logged " +
                    std::to_string(s.loggedMatching("dumped file: .*/93_idx_w0_t0_params.txt size:" +
                                                        std::to_string(std::filesystem::file_size(path)),
                                                    ANDROID_LOG_INFO)));
         },
         {"PARAMS: start", "BokenlibVersion: lib 4.2", "metaData==>", "--RotationType: 90", "--isTeleMaster: 1",
          "--calibDataSize: 240", "--isBigfaceEnable: 1", "--BokehCameraID: 5", "--bokehdeviceid: 7", "--master:",
          "    image_metadata_t: size(16x8), padding(32x12), imageFormat = 1",
          "                crop_width: 402, crop_height: 403",
          "                face: face_num = 2 lens_shift_mm:0.250000",
          "                face[0]  coordinate(1,2,3,4),angles(90)",
          "                face[1]  coordinate(5,6,7,8),angles(180)", "--slave:",
          "    image_metadata_t: size(20x10), padding(24x14), imageFormat = 2",
          "                crop_width: 202, crop_height: 203",
          "                face: face_num = 0 lens_shift_mm:0.500000", "--out:",
          "    image_metadata_t: size(30x15), padding(40x16), imageFormat = 3",
          "                face: face_num = 1 lens_shift_mm:0.750000",
          "                face[0]  coordinate(9,10,11,12),angles(270)", "--fNum_param:  f_num=2.800000",
          "--refocus_param:  blur_intensity=61",
          "                  focus_rect:(11,12,13,14) refocus_mode:2 focus_rect_valid:1",
          "                  light_spot_strength=21 trigger_light_spot_bright:22, lightSpotSaturation:2.500000, "
          "shrink_size:23",
          "                curve_val:1.500000 shine_thres:24 shine_level:25 scene:3 foregroundBlurScale:26",
          "                  setDepthLowTh1 = 31, depthLowTh1BlurStrength = 32, setDepthLowTh2 = 33, ",
          "                depthLowTh2BlurStrength = 34, spotSharpenAmount = 35, spotSharpenRadius = 36",
          "---master.mData.object_distance 345",
          "                  backgroudLightStrength=0 forgroudLightStrength:0, toneStrength:0, redStrength:0",
          "        blueStrength:0 exp_time:0.000000 iso_value:800 cameraRoll:180", "---imageExtensionData",
          "                  refIndexEV=-2, minEV=-6", "CalibrationData==>",
          "                    --version = 0.000000 ", "                    --err_y = 0.000000 ",
          "                    --angle: yaw = 0.000000, pitch = 0.000000, roll = 0.000000",
          "                    --shfit: Xshift = 0.000000, Yshift = 0.000000, Zshift = 0.000000",
          "                    --distortion: cam1_k1 = 0.000000, cam1_k2 = 0.000000, cam1_k2 = 0.000000",
          "                    cam2_k1 = 0.000000, cam2_k2 = 0.000000, cam2_k3 = 0.000000",
          "--GsensorParams:  GsensorX=0.000000, GsensorY=0.000000, GsensorZ=0.000000", "size logged 1"}},
        // Each camera's crop line shows words 2 and 3 of its camera image words.
        {"crop words of both cameras", paraltest::fixture(),
         [](Session& s) {
             std::filesystem::create_directories(s.root() + "/data/vendor/camera_dump/bokehdump");
             auto p = std::make_unique<paral::BokehParam>();
             // Every word holds its own index on top of a base per camera, so the printed 402, 403
             // and 202, 203 tell both which words were taken and from which camera. If both lines
             // were built from the master's words, the second would read 402, 403 again.
             for (int i = 0; i < 10; ++i) {
                 p->cameraImageInfo.master[i] = 400 + i;
                 p->cameraImageInfo.slave[i] = 200 + i;
             }
             image_data_t im{};
             char prefix[] = "92";
             paral::dumpInputToFileParal(prefix, &im, 0, &im, 0, &im, p.get());
             std::ifstream text(s.root() + "/data/vendor/camera_dump/bokehdump/92_idx_w0_t0_params.txt");
             for (std::string line; std::getline(text, line);)
                 if (line.find("crop_") != std::string::npos) s.note(line);
         },
         {"                crop_width: 402, crop_height: 403", "                crop_width: 202, crop_height: 203"}},
    };
    gluetest::runRows(rows);
}

}  // namespace

namespace {

// Frame 0 after register, the setup unit, (in a replay mode the host's replay of the dump
// folder), then units 3, 10 and 5, on a capture titled "77" whose frames are filled with luma.
std::string outputOf(int mode, uint8_t luma) {
    // Runs one capture through the whole parallel path and returns its frame bytes. The context is
    // registered first, since the mode is a field of it, and the mode is set before the setup unit
    // runs. A replay comes after the setup and before the depth map, so that the later units work
    // on the loaded frames.
    paraltest::Capture cap;
    cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(65));
    cap.set("picture_title", "77");
    // Luma 0 keeps the frames as the capture provides them, and a different value fills all four,
    // so that the second capture is visibly not the first.
    if (luma != 0) {
        for (int i = 0; i < 4; ++i) paraltest::fillLuma(cap, i, luma);
    }
    dvAridoRegisterparal(cap.get());
    paral::Vbokeh* ctx = paral::g_pBokeh;
    // The text takes the place of the frame bytes. Should both captures of a row end here, they
    // would compare equal, and the two rows that expect an output of their own would fail.
    if (ctx == nullptr) return "no context";
    ctx->bokehParam.debugMode = mode;
    initBokehProcessParam(cap.get());
    if (isSimulateModeParal(mode)) {
        // The host hands the request's master and slave frames as the replay's slots.
        auto buffers = std::make_unique<p_buffer_construct_t>();
        auto platform = std::make_unique<bokeh_platform_param_t>();
        int k = 0;
        // Slot 0 is the master and slot 1 the slave. They hold the addresses of the context's own
        // planes, not copies, so what the replay writes into a slot is what the depth map unit
        // reads next.
        for (const image_data_t* im : {&ctx->masterImage, &ctx->slaveImage}) {
            BokehBufferSlot& slot = buffers->slots[k++];
            slot.addr = im->Y;
            // A full frame including padding and chroma: stride times scanline is the luma plane
            // and half of that again the chroma. The cast comes first, so the product is formed in
            // 64 bits.
            slot.size = static_cast<int64_t>(im->stride) * im->scanline * 3 / 2;
            slot.width = im->width;
            slot.height = im->height;
            slot.stride = im->stride;
            slot.scanline = im->scanline;
        }
        buffers->frameCount = 2;
        bokehSimulateParal(ctx, buffers.get(), platform.get());
    }
    dvAridoCalDepthMap(cap.get());
    bokehCopyOutputBuffer(cap.get());
    dvAridoDoeffect(cap.get());
    // Ends this run's use of the parallel bokeh, because a row calls this function twice in the
    // same process and the second call registers again.
    dvAridoUinit(nullptr);
    return cap.c.frameBytes();
}

}  // namespace

// A capture dumped in mode 2, then a capture of other frames in mode 3: the host's replay loads
// the dumped frames and parameters, so the output is the dumped capture's. Without the dump, or
// in mode 0, the other frames give their own output.
TEST(BokehParalSimulate, ReplayOfADumpedCaptureGivesItsOutput) {
    // Makes a row whose name is also the note it expects. With dumpFirst the first capture runs in
    // mode 2 and leaves its files on the row's root; without it the folder holds no dump for the
    // second capture to find.
    auto row = [](bool dumpFirst, int mode, const char* expected) {
        return Row{expected, paraltest::fixture(),
                   [dumpFirst, mode](Session& s) {
                       // The order matters, as the first run has to write the dump before the
                       // second looks for it. The second gets luma 30, so equal bytes can only
                       // mean that the dumped frames replaced its own.
                       const std::string dumped = outputOf(dumpFirst ? 2 : 0, 0);
                       const std::string replayed = outputOf(mode, 30);
                       s.note(replayed == dumped ? "the dumped capture's output" : "an output of its own");
                   },
                   {expected}};
    };
    gluetest::runRows({row(true, 3, "the dumped capture's output"), row(false, 3, "an output of its own"),
                       row(true, 0, "an output of its own")});
}

namespace {

// The readers the host calls one by one, each row on a private root: the strict parameter file,
// a bundle's frames under the fixed names, the after-denoise frame, a denoise burst and a relight
// bundle. Frames are 16 x 8 (stride 16, scanline 8).
TEST(BokehParalSimulate, HostReaders) {
    // Makes an image over a buffer that the caller owns, which therefore has to outlive the image.
    // Just the luma pointer is set; U and V stay null until a reader fills them in. The size
    // follows the stride, so a stride of 32 gives 32 * 8 * 3 / 2 = 384 bytes.
    auto frame = [](std::vector<uint8_t>& pixels, int stride = 16, int scanline = 8) {
        image_data_t im{};
        im.width = 16;
        im.height = 8;
        im.stride = stride;
        im.scanline = scanline;
        pixels.assign(static_cast<size_t>(stride) * scanline * 3 / 2, 0);
        im.Y = pixels.data();
        return im;
    };
    const std::string exact = paramsFile();
    std::vector<Row> rows = {
        {"strict parameter file", paraltest::fixture(),
         [exact](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             auto record = std::make_unique<paral::BokehInputParams>();
             const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
             auto read = [&](paral::Vbokeh* ctx, const std::string& name) {
                 return std::to_string(paral::simulateReadParamsFromFileParal(ctx, (dir + name).c_str(), record.get()));
             };
             // Three lengths around the expected one: exact, one byte more and one byte less. The
             // strict reader refuses both others with -2, so its test is for equality and not for
             // a minimum, and a file that is not there gives -1, which a caller can tell apart.
             write(s, "exact.bin", exact);
             write(s, "long.bin", exact + "X");
             write(s, "short.bin", exact.substr(0, exact.size() - 1));
             s.note("exact " + read(paral::g_pBokeh, "exact.bin") + ", blur " +
                    std::to_string(record->refocus.focus.blur_intensity) + ", long " + read(paral::g_pBokeh, "long.bin") +
                    ", short " + read(paral::g_pBokeh, "short.bin") + ", missing " + read(paral::g_pBokeh, "none.bin"));
             // A context that did not go through registration. The same valid file now gives 1 and
             // a logged line, so this refusal has nothing to do with the file.
             auto bare = std::make_unique<paral::Vbokeh>();
             s.note("no library " + read(bare.get(), "exact.bin") + ", line " +
                    std::to_string(s.logged("bokeh algo doesn't work")));
             dvAridoUinit(nullptr);
         },
         {"exact 0, blur 77, long -2, short -2, missing -1", "no library 1, line 1"}},
        {"a bundle under the fixed names", paraltest::fixture(),
         [exact, frame](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             // These names carry no group number in front, unlike the files that the folder scan
             // collects. The caller supplies the image records, and the reader fills their planes.
             write(s, "params.bin", exact);
             write(s, "master.yuv", std::string(192, 'M'));
             std::vector<uint8_t> mp, sp, wide;
             image_data_t master = frame(mp), slave = frame(sp);
             // The slave file is absent: the frame reader creates it empty and reads nothing.
             const int rc = paral::simulateReadInputParamsFromFileParal(paral::g_pBokeh, &master, &slave, nullptr, 0);
             const bool created = std::filesystem::exists(s.root() + "/data/vendor/camera_dump/bokehdump/slave.yuv");
             s.note("rc " + std::to_string(rc) + ", master " + std::string(1, static_cast<char>(mp[0])) +
                    std::string(1, static_cast<char>(mp[191])) + ", V at " + std::to_string(master.V - master.Y) +
                    ", U at " + std::to_string(master.U - master.Y) + ", slave " + std::to_string(sp[0]) +
                    (created ? ", slave file created" : ", no slave file"));
             // Same width and height but a stride of 32 where the parameter file says 16. The
             // parameters themselves were read well, hence params_valid:1 in the line, but the
             // image does not fit them and the call returns -2.
             image_data_t other = frame(wide, 32, 8);
             s.note("other stride " +
                    std::to_string(paral::simulateReadInputParamsFromFileParal(paral::g_pBokeh, &other, &slave, nullptr, 0)) +
                    ", line " + std::to_string(s.logged("params bin not match!!! params_valid:1")));
             dvAridoUinit(nullptr);
         },
         {"rc 0, master MM, V at 128, U at 129, slave 0, slave file created", "other stride -2, line 1"}},
        {"the after-denoise frame of a listed bundle", paraltest::fixture(),
         [frame](Session& s) {
             write(s, "7_after_denoise.yuv", std::string(192, 'D'));
             auto list = std::make_unique<BokehYuvFile>();
             std::memset(static_cast<void*>(list.get()), 0, sizeof(*list));
             // The list is filled by hand with one entry, so index 0 is the last valid one. Index
             // 1 is past the count and gives -1, as does a null image; neither touches the pixels
             // noted before.
             list->count = 1;
             std::snprintf(list->entries[0].names[kBundleAfterDenoise], kBokehReplayName, "%s", "7_after_denoise.yuv");
             std::vector<uint8_t> pixels;
             image_data_t im = frame(pixels);
             const int rc = paral::simulateReadDenoiseResultFromFileParal(&im, list.get(), 0);
             s.note("rc " + std::to_string(rc) + ", " + std::string(1, static_cast<char>(pixels[100])) + ", past the list " +
                    std::to_string(paral::simulateReadDenoiseResultFromFileParal(&im, list.get(), 1)) + ", no image " +
                    std::to_string(paral::simulateReadDenoiseResultFromFileParal(nullptr, list.get(), 0)));
         },
         {"rc 0, D, past the list -1, no image -1"}},
        {"a denoise burst stops at the first frame that cannot be opened", paraltest::fixture(),
         [](Session& s) {
             auto list = std::make_unique<DenoiseYuvFile>();
             std::memset(static_cast<void*>(list.get()), 0, sizeof(*list));
             list->count = 1;
             for (int k = 0; k < 4; ++k)
                 std::snprintf(list->entries[0].names[k], kBokehReplayName, "3_other_before_denoise_id%d.yuv", k);
             // Frame 2 is left out while frame 3 exists. The result "ab.." shows that the reader
             // stops at the gap: the fourth buffer keeps its dot although its file could have been
             // read.
             write(s, "3_other_before_denoise_id0.yuv", std::string(24, 'a'));
             write(s, "3_other_before_denoise_id1.yuv", std::string(24, 'b'));
             write(s, "3_other_before_denoise_id3.yuv", std::string(24, 'd'));
             std::vector<std::vector<unsigned char>> frames(4, std::vector<unsigned char>(24, '.'));
             unsigned char* buffers[4] = {frames[0].data(), frames[1].data(), frames[2].data(), frames[3].data()};
             paral::simulateReadDenoiseInputYuvFromFileParal(buffers, 24, list.get(), 0);
             std::string firsts;
             // Takes the last of the 24 bytes of each buffer, so a letter stands for a frame that
             // was read to its end.
             for (const auto& f : frames) firsts += static_cast<char>(f[23]);
             s.note("frames " + firsts + ", line " +
                    std::to_string(s.logged("read VD2 from file file ")));
         },
         {"frames ab.., line 1"}},
        {"the relight scan: groups by leading number, complete with depth map and parameters", paraltest::fixture(),
         [](Session& s) {
             auto list = std::make_unique<paral::ParalPortraitYuvFile>();
             std::memset(static_cast<void*>(list.get()), 0, sizeof(*list));
             // This has to come before the first write, because write creates the folder and the
             // case needs it to be absent. A missing folder and a null list both return -1.
             s.note("no folder " + std::to_string(paral::simulateReadPortraitFileNameParal(list.get())) + " " +
                    std::to_string(s.logged("error opendir /data/vendor/camera_dump/bokehdump/!!", ANDROID_LOG_ERROR)) +
                    ", no list " + std::to_string(paral::simulateReadPortraitFileNameParal(nullptr)));
             // Group 5 has the three files, group 6 lacks the parameters and group 7 has nothing
             // but parameters. The name starting with a dot has no leading number. The count of 2
             // shows that neither group 7 nor the dotted name makes a bundle.
             write(s, "5_id_16x8_relightin.yuv", "R");
             write(s, "5_id_4x2_depthmap.gray", "Z");
             write(s, "5_relight_param.bin", "P");
             write(s, "6_id_16x8_relightin.yuv", "R");
             write(s, "6_id_4x2_depthmap.gray", "Z");
             write(s, "7_relight_param.bin", "P");
             write(s, ".8_id_16x8_relightin.yuv", "R");
             s.note("rc " + std::to_string(paral::simulateReadPortraitFileNameParal(list.get())) + ", bundles " +
                    std::to_string(list->count));
             for (int group : {5, 6}) {
                 // Bundles are looked up by their group number, since their index depends on the
                 // order in which the folder yields the files.
                 for (int i = 0; i < list->count; ++i) {
                     const PortraitBundleInfo& b = list->entries[i];
                     if (b.group != group) continue;
                     s.note(std::to_string(group) + ": " + b.names[0] + " | " + b.names[1] + " | " + b.names[2] +
                            " | complete " + std::to_string(b.complete));
                 }
                 // The companions in the order the folder yields them: sorted here.
                 std::vector<std::string> roles = s.messagesMatching(".*groupid:" + std::to_string(group), ANDROID_LOG_INFO);
                 std::sort(roles.begin(), roles.end());
                 for (const std::string& m : roles) s.note(m);
                 for (const std::string& m :
                      s.messagesMatching("searched result: .* group_id:" + std::to_string(group) + " .*", ANDROID_LOG_INFO))
                     s.note(std::regex_replace(m, std::regex("i:[0-9]+"), "i:N"));
             }
         },
         {"no folder -1 1, no list -1", "rc 0, bundles 2",
          "5: 5_id_16x8_relightin.yuv | 5_id_4x2_depthmap.gray | 5_relight_param.bin | complete 1",
          "depthmap:5_id_4x2_depthmap.gray, groupid:5", "params_name:5_relight_param.bin,groupid:5",
          "portraitInput:5_id_16x8_relightin.yuv, groupid:5",
          "searched result: bundle_num:2 i:N group_id:5 isVaild:1 portraitInput:5_id_16x8_relightin.yuv, "
          "depthmap:5_id_4x2_depthmap.gray, paramsName:5_relight_param.bin",
          "6: 6_id_16x8_relightin.yuv | 6_id_4x2_depthmap.gray |  | complete 0",
          "depthmap:6_id_4x2_depthmap.gray, groupid:6", "portraitInput:6_id_16x8_relightin.yuv, groupid:6",
          "searched result: bundle_num:2 i:N group_id:6 isVaild:0 portraitInput:6_id_16x8_relightin.yuv, "
          "depthmap:6_id_4x2_depthmap.gray, paramsName:"}},
        // The record's metadata, depth size, time stamp and the two words; its stride x scanline
        // bytes of the image, at most the output's plane; the depth buffer (an earlier one of 'X'
        // bytes) cleared before the depth file's bytes; a record file short of 320 bytes as zeros;
        // without a record file nothing changes.
        {"relight bundles", paraltest::fixture(),
         [frame](Session& s) {
             struct Case {
                 const char* what;
                 int stride, scanline;
                 size_t recordBytes;
                 std::string depth;
                 const char* recordName = "9_relight_param.bin";
             };
             // Four variations of one bundle. The first record claims 32 * 8 = 256 image bytes and
             // the file has as many, but the output's plane is 128, so 128 are expected. The
             // second claims 0 * 8 = 0 bytes, and its depth file is shorter than the 8 bytes the
             // record announces.
             const Case cases[] = {
                 {"whole", 32, 8, sizeof(PortraitInputParams), std::string(8, 'Z')},
                 {"stride 0, short depth file", 0, 8, sizeof(PortraitInputParams), "ZZ"},
                 {"short record", 32, 8, 10, "ZZ"},
                 {"no record file", 32, 8, sizeof(PortraitInputParams), "ZZ", "8_relight_param.bin"},
             };
             for (const Case& c : cases) {
                 PortraitInputParams record{};
                 record.out.meta.face_num = 1;
                 record.out.meta.faces[0][2] = 40;
                 record.out.stride = c.stride;
                 record.out.scanline = c.scanline;
                 record.depthWidth = 4;
                 record.depthHeight = 2;
                 record.depthLength = 8;
                 record.ts = 1234;
                 record.headerLength = 5;
                 record.fourthSize = 6;
                 // Writes the first recordBytes bytes of the record, so 10 gives a truncated file.
                 // The whole record is 320 bytes, the size named in the logged refusal. The file
                 // from the previous case is replaced.
                 write(s, "9_relight_param.bin", std::string(reinterpret_cast<const char*>(&record), c.recordBytes));
                 write(s, "9_id_16x8_ts_type_0__relightin.yuv", std::string(256, 'R'));
                 write(s, "9_depthmap.gray", c.depth);
                 PortraitBundleInfo bundle{};
                 std::snprintf(bundle.names[0], kBokehReplayName, "%s", "9_id_16x8_ts_type_0__relightin.yuv");
                 std::snprintf(bundle.names[1], kBokehReplayName, "%s", "9_depthmap.gray");
                 std::snprintf(bundle.names[2], kBokehReplayName, "%s", c.recordName);
                 auto ctx = std::make_unique<paral::Vbokeh>();
                 // The earlier depth content is set to 'X' so that leftovers would be seen. With a
                 // depth file of two bytes the buffer must read ZZ followed by zeros; an X in it
                 // would mean that it was not cleared.
                 std::memset(paral::getDepthmapDataBufferParal(ctx.get(), 8), 'X', 8);
                 std::vector<uint8_t> pixels;
                 ctx->outputImage = frame(pixels);
                 // Starting at -1 separates two outcomes that would otherwise look alike: a short
                 // record writes zeros, so 0 is expected, whereas a missing record file leaves
                 // both words at -1.
                 int header = -1, fourth = -1;
                 const char* kReads = ".*(relight|depthmap|portrait|params).*";
                 // The four cases share one session and its log, so the number of matching lines
                 // is taken before the call and the printing below starts from there.
                 const size_t info = s.messagesMatching(kReads, ANDROID_LOG_INFO).size();
                 const size_t errors = s.messagesMatching(kReads, ANDROID_LOG_ERROR).size();
                 paral::simulateReadPortraitFileParal(ctx.get(), &bundle, &header, &fourth);
                 const auto& d = ctx->depthMap;
                 std::string depth = d.buffer != nullptr ? std::string(reinterpret_cast<const char*>(d.buffer), 8) : "none";
                 // Zero bytes would end up as unprintable characters in the note, so they are
                 // shown as dots.
                 std::replace(depth.begin(), depth.end(), '\0', '.');
                 s.note(std::string(c.what) + ": faces " + std::to_string(ctx->outputImage.meta.face_num) + " width " +
                        std::to_string(ctx->outputImage.meta.faces[0][2]) + ", depth " + std::to_string(d.width) + "x" +
                        std::to_string(d.height) + " " + std::to_string(d.bufferLen) + " " + depth + ", ts " +
                        std::to_string(ctx->dumpTimeStamp) + ", header " + std::to_string(header) + ", fourth " +
                        std::to_string(fourth) + ", output " +
                        std::to_string(std::count(pixels.begin(), pixels.end(), uint8_t{'R'})) + " R");
                 for (const auto& [priority, from, tag] : {std::tuple{ANDROID_LOG_INFO, info, "I "},
                                                           std::tuple{ANDROID_LOG_ERROR, errors, "E "}}) {
                     const std::vector<std::string> reads = s.messagesMatching(kReads, priority);
                     for (size_t i = from; i < reads.size(); ++i)
                         s.note(std::string("  ") + tag + std::regex_replace(reads[i], std::regex("/[^ ,]*/"), ""));
                 }
                 // The depth buffer was obtained through its own call for this context, so it is
                 // given back the same way before the context goes out of scope at the end of the
                 // pass.
                 paral::freeDepthmapDataBufferParal(ctx.get());
             }
         },
         {"whole: faces 1 width 40, depth 4x2 8 ZZZZZZZZ, ts 1234, header 5, fourth 6, output 128 R",
          "  I read portraitInput from file:9_id_16x8_ts_type_0__relightin.yuv, size:128",
          "  I depthmapsize_4x2x8_param_size_4x2x8",
          "  I read depthmap from file:9_depthmap.gray, size:8",
          "stride 0, short depth file: faces 1 width 40, depth 4x2 8 ZZ......, ts 1234, header 5, fourth 6, output 0 R",
          "  I read portraitInput from file:9_id_16x8_ts_type_0__relightin.yuv, size:0",
          "  I depthmapsize_4x2x8_param_size_4x2x8",
          "  I read depthmap from file:9_depthmap.gray, size:2",
          "short record: faces 0 width 0, depth 0x0 0 none, ts 0, header 0, fourth 0, output 0 R",
          "  I not expected portrait parameters bin,file_length:10 sizeof(PortraitInputParams):320",
          "  I read portraitInput from file:9_id_16x8_ts_type_0__relightin.yuv, size:0",
          "  I depthmapsize_0x0x0_param_size_0x0x0",
          "  I read depthmap from file:9_depthmap.gray, size:0",
          "no record file: faces 0 width 0, depth 0x0 0 none, ts 0, header -1, fourth -1, output 0 R",
          "  E read params from file:open failed!"}},
    };
    gluetest::runRows(rows);
}

}  // namespace
