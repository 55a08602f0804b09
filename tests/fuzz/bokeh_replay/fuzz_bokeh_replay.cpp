// The generation-0 replay readers over generated dump folders: the bundle and burst scans hold
// at most 100 entries whose names carry their role, a burst read stays inside its buffers, a bundle load stays inside its slots, and the
// parameter-file reader accepts only files of the expected length, keeps the live calibration on
// restore and leaves no memory behind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "DIZMemTrace.h"
#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "bokeh/v0/bokeh/VimvAridoReplay.h"

using namespace android;

namespace {

// The dump folder is emptied, filled with empty files under generated names and then scanned three
// ways: as bundles, as denoise bursts and as HDR groups. After each scan its table is checked, and
// the first entry, if there is one, is loaded into small buffers. Last, a parameter file with real
// content is written, read back and restored over a live calibration. The folder is created once
// per process and shared by all runs, which is why each run clears it first.
const std::string& dumpDir() {
    static const std::string dir = fuzz::tempDeviceRoot("fuzz_bokeh_replay", {"/data/vendor/camera_dump/bokehdump"}) +
                                   "/data/vendor/camera_dump/bokehdump/";
    return dir;
}

// The order matters: names[r] of an entry is checked against text r, so these lists must follow
// the role order of the tables. The same holds for the two lists below.
const char* const kRoleTexts[] = {"_master.yuv", "_slave.yuv", "_params.bin", "_after_denoise.yuv"};
const char* const kHdrTexts[] = {"HdrMasterdark", "HdrMasterBright", "HdrSlaveDark", "HdrSlaveBright", "_params.bin"};
const char* const kBurstTexts[] = {"_other_before_denoise_id0.yuv", "_other_before_denoise_id1.yuv",
                                   "_other_before_denoise_id2.yuv", "_other_before_denoise_id3.yuv"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = dumpDir();
    std::error_code ec;
    // Files of the previous input would otherwise join this scan and make a failure depend on the
    // order of inputs.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
    fuzz::Input in(data, size);
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;

    // Names: a number, a role text or some text, a tail.
    const int files = in.range(0, 40);
    for (int i = 0; i < files; ++i) {
        std::string name = in.flag() ? "." : "";
        // Only eight numbers for up to 40 files, so many share a number and can form whole groups,
        // while some clash on the same role.
        name += std::to_string(in.range(-2, 5));
        const int kind = in.range(0, 3);
        name += kind == 0   ? kRoleTexts[in.range(0, 3)]
                : kind == 1 ? kBurstTexts[in.range(0, 3)]
                : kind == 2 ? kHdrTexts[in.range(0, 4)]
                            : in.text(12);
        // The tail puts characters after the role text, as in 3_master.yuvab, so a scan also meets
        // names that contain a role without ending in it.
        name += in.text(6);
        // A slash would point into another folder and a zero byte would cut the name short at
        // c_str.
        for (char& c : name) {
            if (c == '/' || c == '\0') c = '_';
        }
        if (name == "." || name == "..") continue;
        FILE* f = std::fopen((dir + name).c_str(), "wb");
        // The file stays empty: the scans work on names alone, and later frame reads find no
        // bytes.
        if (f != nullptr) std::fclose(f);
    }
    auto table = std::make_unique<BokehYuvFile>();
    if (simulateReadAllYuvFile(table.get(), in.flag()) != 0) std::abort();
    if (table->count < 0 || table->count > kBokehReplayBundles) std::abort();
    for (int i = 0; i < table->count; ++i) {
        const BokehBundleInfo& b = table->entries[i];
        // An entry may lack other roles, but the master name is required even when the bundle is
        // not complete.
        if (b.complete > 1 || std::strstr(b.names[kBundleMaster], "_master.yuv") == nullptr) std::abort();
        for (int r = 0; r < 4; ++r) {
            if (std::memchr(b.names[r], '\0', kBokehReplayName) == nullptr) std::abort();
            // An empty name stands for a role that was not found and is accepted; a filled one
            // must carry the text of its own slot.
            if (b.names[r][0] != '\0' && std::strstr(b.names[r], kRoleTexts[r]) == nullptr) std::abort();
        }
    }

    auto bursts = std::make_unique<DenoiseYuvFile>();
    if (simulateReadAllDenoiseYuvFiles(bursts.get()) != 0) std::abort();
    if (bursts->count < 0 || bursts->count > kBokehReplayBundles) std::abort();
    for (int i = 0; i < bursts->count; ++i) {
        const DenoiseBundleInfo& b = bursts->entries[i];
        for (int r = 0; r < 4; ++r) {
            if (std::memchr(b.names[r], '\0', kBokehReplayName) == nullptr) std::abort();
            if (b.names[r][0] != '\0' && std::strstr(b.names[r], kBurstTexts[r]) == nullptr) std::abort();
            // A burst may be listed with gaps, but complete promises all four names.
            if (b.complete && b.names[r][0] == '\0') std::abort();
        }
    }
    if (bursts->count > 0) {
        static uint8_t frames[4][16];
        unsigned char* buffers[4] = {frames[0], frames[1], frames[2], frames[3]};
        const int read = simulateReadDenoiseInputYuvFromFile(buffers, sizeof(frames[0]), bursts.get(), 0);
        // A complete burst must report 4 although its files are empty, so the result cannot be a
        // count of bytes.
        if (read < 0 || read > 4 || (bursts->entries[0].complete && read != 4)) std::abort();
    }

    // The first bundle into small slots: reads stay inside them.
    if (table->count > 0) {
        auto ctx = std::make_unique<Vbokeh>();
        auto buffers = std::make_unique<p_buffer_construct_t>();
        auto platform = std::make_unique<bokeh_platform_param_t>();
        static uint8_t slots[p_buffer_construct_t::kSlots][64];
        // Each slot states its true size of 64 bytes, which is the limit the loader has to
        // respect.
        for (int i = 0; i < p_buffer_construct_t::kSlots; ++i) {
            buffers->slots[i].addr = slots[i];
            buffers->slots[i].size = sizeof(slots[i]);
        }
        readInputParamsAndYuvFormDumpFile(ctx.get(), buffers.get(), platform.get(), &table->entries[0]);
        // The load can leave a Native block in the context that the context does not release here;
        // without this free the final count would differ.
        if (ctx->replayDenoise != nullptr) DIZMemTrace::Native::free(ctx->replayDenoise, "fuzz", 0);
    }

    // HDR groups: names by role, the first group into small slots.
    auto groups = std::make_unique<bokeh_hdr_yuv_file>();
    if (readAllHdrYuvFile(groups.get()) != 0) std::abort();
    if (groups->count < 0 || groups->count > kBokehReplayBundles) std::abort();
    for (int i = 0; i < groups->count; ++i) {
        const bokeh_hdr_simulate_info& g = groups->entries[i];
        // Five roles, four frames and the parameter file, each held to the same name rules as the
        // bursts.
        for (int r = 0; r < 5; ++r) {
            if (std::memchr(g.names[r], '\0', kBokehReplayName) == nullptr) std::abort();
            if (g.names[r][0] != '\0' && std::strstr(g.names[r], kHdrTexts[r]) == nullptr) std::abort();
            if (g.complete && g.names[r][0] == '\0') std::abort();
        }
    }
    if (groups->count > 0) {
        auto ctx = std::make_unique<Vbokeh>();
        auto buffers = std::make_unique<p_buffer_construct_t>();
        auto platform = std::make_unique<bokeh_platform_param_t>();
        static uint8_t slots[4][32];
        // Four slots are enough, since the fifth name of a group is its parameter file.
        for (int i = 0; i < 4; ++i) {
            buffers->slots[i].addr = slots[i];
            buffers->slots[i].size = sizeof(slots[i]);
        }
        bokehReadHdrParamAndYuvFromDumpFile(ctx.get(), buffers.get(), platform.get(), &groups->entries[0]);
        int32_t faces = 0;
        // The count sits at a byte offset in a raw block, so it is copied out instead of read
        // through a cast pointer.
        std::memcpy(&faces, platform->bytes + kPlatformFaceNumOffset, sizeof(faces));
        if (faces < 0 || faces > kBokehMaxFaces) std::abort();
    }

    // The parameter file: the rest of the input, padded or cut to the expected length on request.
    const bool exact = in.flag();
    std::string file = in.rest();
    if (exact) file.resize(static_cast<size_t>(kBokehParamsFileBytes), '\0');
    // Written after the scans, so it cannot affect them; it replaces any generated file of the
    // same name.
    FILE* f = std::fopen((dir + "1_params.bin").c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    auto ctx = std::make_unique<Vbokeh>();
    auto record = std::make_unique<BokehInputParams>();
    const int rc =
        simulateReadParamsFromFile(ctx.get(), "/data/vendor/camera_dump/bokehdump/1_params.bin", record.get());
    // Both sides must agree: a file one byte short has to give -2, and one of the exact length
    // must give some other result.
    if ((rc == -2) != (file.size() != static_cast<size_t>(kBokehParamsFileBytes))) std::abort();
    if (rc != -2) {
        // The record's bytes come from the file, so a pointer stored there means nothing in this
        // process. The restore must therefore keep this buffer and its size of 4.
        uint8_t live[4] = {};
        ctx->param.calibCopy = {live, 4, 0};
        bokehreplay::restoreParams(*record, &ctx->param);
        if (ctx->param.calibCopy.data != live || ctx->param.calibCopy.size != 4) std::abort();
    }
    // Covers the whole run, so a block kept by any of the scans, loads or the restore shows up
    // here.
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) std::abort();
    return 0;
}
