// The parallel bokeh's one-by-one replay readers over dump files of any content: the strict
// parameter file, a bundle's parameters and frames under the fixed names, the after-denoise
// frame, a denoise burst and a relight bundle. Reads stay inside the images, slots and depth
// buffer they are given, the parameter reader answers -2 exactly for a file of another length,
// and no memory is left.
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
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalSimulate.h"
#include "bokeh/v0/bokeh/VimvAridoInputDump.h"

using namespace android;

namespace {

constexpr const char* kDump = "/data/vendor/camera_dump/bokehdump/";

const std::string& dumpDir() {
    static const std::string dir =
        fuzz::tempDeviceRoot("fuzz_bokeh_paral_replay", {"/data/vendor/camera_dump/bokehdump"}) + kDump;
    return dir;
}

void writeFile(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen((dumpDir() + name).c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A small image over its own buffer (guard bytes after it are checked untouched).
struct Frame {
    std::vector<uint8_t> bytes;
    image_data_t image{};
    Frame(fuzz::Input& in) {
        image.stride = in.range(-2, 12);
        image.scanline = in.range(-2, 6);
        const int64_t n = image.stride > 0 && image.scanline > 0 ? int64_t(image.stride) * image.scanline * 3 / 2 : 0;
        bytes.assign(size_t(n) + 8, 0xA5);
        image.Y = bytes.data();
    }
    void check() const {
        for (size_t i = bytes.size() - 8; i < bytes.size(); ++i)
            if (bytes[i] != 0xA5) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = dumpDir();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
    fuzz::Input in(data, size);
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    const long paramsBytes = static_cast<long>(sizeof(paral::BokehInputParams) + kBokehCalibFileBytes);

    // The fixed-name bundle: parameters, frames and the after-denoise frame.
    std::string params = in.text(64);
    if (in.flag()) params.resize(size_t(paramsBytes), '\0');
    writeFile("params.bin", params);
    for (const char* name : {"master.yuv", "slave.yuv", "denoise.yuv"})
        if (in.flag()) writeFile(name, in.text(size_t(in.range(0, 400))));
    {
        auto ctx = std::make_unique<paral::Vbokeh>();
        auto record = std::make_unique<paral::BokehInputParams>();
        const std::string path = std::string(kDump) + "params.bin";
        const int rc = paral::simulateReadParamsFromFileParal(ctx.get(), path.c_str(), record.get());
        if ((rc == -2) != (long(params.size()) != paramsBytes)) std::abort();
        Frame master(in), slave(in), denoise(in);
        paral::simulateReadInputParamsFromFileParal(ctx.get(), &master.image, &slave.image, nullptr, 0);
        paral::simulateReadDenoiseResultFromFileParal(&denoise.image, nullptr, 0);
        master.check();
        slave.check();
        denoise.check();
    }

    // A denoise burst of four named frames, each read into a buffer of at most size bytes.
    {
        auto list = std::make_unique<DenoiseYuvFile>();
        list->count = 1;
        const int files = in.range(0, 4);
        for (int r = 0; r < 4; ++r) {
            std::snprintf(list->entries[0].names[r], kBokehReplayName, "7_other_before_denoise_id%d.yuv", r);
            if (r < files) writeFile(list->entries[0].names[r], in.text(size_t(in.range(0, 64))));
        }
        list->entries[0].complete = 1;
        const unsigned bytes = unsigned(in.range(0, 32));
        std::vector<std::vector<uint8_t>> store(4, std::vector<uint8_t>(bytes + 8, 0x5A));
        unsigned char* buffers[4] = {store[0].data(), store[1].data(), store[2].data(), store[3].data()};
        paral::simulateReadDenoiseInputYuvFromFileParal(buffers, bytes, list.get(), in.range(-1, 1));
        for (const auto& s : store)
            for (size_t i = bytes; i < s.size(); ++i)
                if (s[i] != 0x5A) std::abort();
    }

    // A relight bundle whose record comes from the input (a small depth map most of the time).
    PortraitBundleInfo entry{};
    std::snprintf(entry.names[0], kBokehReplayName, "1_relightin.yuv");
    std::snprintf(entry.names[1], kBokehReplayName, "1_depthmap");
    std::snprintf(entry.names[2], kBokehReplayName, "1group_relight_param.bin");
    std::string record = in.text(sizeof(PortraitInputParams) + 8);
    if (in.flag()) record.resize(sizeof(PortraitInputParams), '\0');
    constexpr size_t kLengthAt = offsetof(PortraitInputParams, depthLength);
    if (record.size() >= kLengthAt + 4) {
        const int32_t length = in.flag() ? in.range(-8, 4096) : static_cast<int32_t>(in.range(0, 1 << 20));
        std::memcpy(&record[kLengthAt], &length, sizeof(length));
    }
    writeFile(entry.names[2], record);
    writeFile(entry.names[0], in.text(96));
    writeFile(entry.names[1], in.rest());
    {
        auto ctx = std::make_unique<paral::Vbokeh>();
        std::vector<uint8_t> out(16 * 2 + 8, 0xA5);
        ctx->outputImage.stride = 16;
        ctx->outputImage.scanline = 2;
        ctx->outputImage.Y = out.data();
        int header = 0, fourth = 0;
        paral::simulateReadPortraitFileParal(ctx.get(), &entry, &header, &fourth);
        for (size_t i = 32; i < out.size(); ++i)
            if (out[i] != 0xA5) std::abort();
        if (ctx->depthMap.buffer != nullptr && ctx->depthMap.buffer != ctx->depthMapBuffer) std::abort();
        paral::freeDepthmapDataBufferParal(ctx.get());
    }

    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) std::abort();
    return 0;
}
