// The generation-1 replay readers over generated dump folders: the relight scan holds at most
// 100 entries whose names carry their role, a relight group read stays inside the output image
// and the depth buffer it grows, the parameter-file reader accepts only files of the expected
// length, and nothing is left in memory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "bokeh/v1/bokeh/VimvAridoReplayV1.h"

using namespace android;

namespace {

const std::string& dumpDir() {
    static const std::string dir =
        fuzz::tempDeviceRoot("fuzz_bokeh_replay_v1", {"/data/vendor/camera_dump/bokehdump"}) +
        "/data/vendor/camera_dump/bokehdump/";
    return dir;
}

const char* const kRoleTexts[] = {"_relightin.yuv", "_depthmap", "relight_param"};

void writeFile(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen((dumpDir() + name).c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = dumpDir();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
    fuzz::Input in(data, size);
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;

    const int files = in.range(0, 30);
    for (int i = 0; i < files; ++i) {
        std::string name = in.flag() ? "." : "";
        name += std::to_string(in.range(-2, 4));
        name += in.flag() ? kRoleTexts[in.range(0, 2)] : in.text(10);
        name += in.text(4);
        for (char& c : name) {
            if (c == '/' || c == '\0') c = '_';
        }
        if (name == "." || name == "..") continue;
        writeFile(name, in.text(static_cast<size_t>(in.range(0, 64))));
    }
    auto table = std::make_unique<PortraitYuvFile>();
    if (bokehv1::simulateReadPortraitFileNameV1(table.get()) != 0) std::abort();
    if (table->count < 0 || table->count > kBokehReplayBundles) std::abort();
    for (int i = 0; i < table->count; ++i) {
        const PortraitBundleInfo& b = table->entries[i];
        if (b.complete > 1) std::abort();
        for (int r = 0; r < 3; ++r) {
            if (std::memchr(b.names[r], '\0', kBokehReplayName) == nullptr) std::abort();
            if (b.names[r][0] != '\0' && std::strstr(b.names[r], kRoleTexts[r]) == nullptr) std::abort();
        }
    }

    // A relight group whose record comes from the input: reads stay inside the output image and
    // the depth buffer.
    PortraitBundleInfo entry{};
    std::snprintf(entry.names[0], kBokehReplayName, "1_relightin.yuv");
    std::snprintf(entry.names[1], kBokehReplayName, "1_depthmap");
    std::snprintf(entry.names[2], kBokehReplayName, "1group_relight_param.bin");
    std::string record = in.text(sizeof(bokehv1::PortraitInputParams) + 8);
    if (in.flag()) record.resize(sizeof(bokehv1::PortraitInputParams), '\0');
    if (record.size() >= 260) {  // a small depth map most of the time
        const int32_t length = in.flag() ? in.range(-8, 4096) : static_cast<int32_t>(in.range(0, 1 << 20));
        std::memcpy(&record[256], &length, sizeof(length));
    }
    writeFile(entry.names[2], record);
    writeFile(entry.names[0], in.text(96));
    writeFile(entry.names[1], in.text(96));
    {
        auto ctx = std::make_unique<bokehv1::Vbokeh>();
        std::vector<uint8_t> out(16 * 2 * 3 / 2);
        ctx->output.stride = 16;
        ctx->output.scanline = 2;
        ctx->output.Y = out.data();
        if (in.flag()) bokehv1::getDepthmapDataBufferV1(ctx.get(), in.range(1, 32));
        int header = 0, dimension = 0;
        bokehv1::simulateReadPortraitFileV1(ctx.get(), &entry, &header, &dimension);
        if (ctx->output.meta.face_num < 0 || ctx->output.meta.face_num > kBokehMaxFaces) std::abort();
        if (ctx->depthMap.buffer != nullptr && ctx->depthMap.buffer != ctx->depthBuf) std::abort();
        bokehv1::freeDepthmapDataBufferV1(ctx.get());
    }

    // The parameter file: the rest of the input, padded or cut to the expected length on request.
    const bool exact = in.flag();
    std::string file = in.rest();
    if (exact) file.resize(static_cast<size_t>(bokehv1::kBokehParamsFileBytesV1), '\0');
    writeFile("1_params.bin", file);
    auto ctx = std::make_unique<bokehv1::Vbokeh>();
    auto params = std::make_unique<bokehv1::BokehInputParams>();
    const int rc = bokehv1::simulateReadParamsFromFileV1(ctx.get(), "/data/vendor/camera_dump/bokehdump/1_params.bin",
                                                         params.get());
    if ((rc == -2) != (file.size() != static_cast<size_t>(bokehv1::kBokehParamsFileBytesV1))) std::abort();
    // A bundle and an HDR group over the same record: reads stay inside the slots, the kept
    // after-denoise frame is the master's size.
    {
        BokehBundleInfo bundle{};
        std::snprintf(bundle.names[kBundleMaster], kBokehReplayName, "1_relightin.yuv");
        std::snprintf(bundle.names[kBundleSlave], kBokehReplayName, "1_depthmap");
        std::snprintf(bundle.names[kBundleParams], kBokehReplayName, "1_params.bin");
        std::snprintf(bundle.names[kBundleAfterDenoise], kBokehReplayName, "1_depthmap");
        bokeh_hdr_simulate_info group{};
        for (int r = 0; r < 4; ++r) std::snprintf(group.names[r], kBokehReplayName, "1_relightin.yuv");
        std::snprintf(group.names[kHdrParams], kBokehReplayName, "1_params.bin");
        auto ctx = std::make_unique<bokehv1::Vbokeh>();
        auto buffers = std::make_unique<p_buffer_construct_t>();
        auto platform = std::make_unique<bokeh_platform_param_t>();
        static uint8_t slots[4][32];
        for (int i = 0; i < 4; ++i) {
            buffers->slots[i].addr = slots[i];
            buffers->slots[i].size = sizeof(slots[i]);
        }
        bokehv1::readInputParamsAndYuvFormDumpFileV1(ctx.get(), buffers.get(), platform.get(), &bundle);
        bokehv1::bokehReadHdrParamAndYuvFromDumpFileV1(ctx.get(), buffers.get(), platform.get(), &group);
        int32_t faces = 0;
        std::memcpy(&faces, platform->bytes + kPlatformFaceNumOffset, sizeof(faces));
        if (faces < 0 || faces > kBokehMaxFaces) std::abort();
        if (ctx->replayDenoise != nullptr) DIZMemTrace::Native::free(ctx->replayDenoise, "fuzz", 0);
    }

    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) std::abort();
    return 0;
}
