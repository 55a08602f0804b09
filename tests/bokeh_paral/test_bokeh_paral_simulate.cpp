// The parallel bokeh's replay of dumped bundles: the modes, a bundle into the context, the buffer
// slots (bounded by each slot) and the platform parameters, and a bundle without its parameter
// file. Each row runs in a child process on a private root.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BokehParalFixture.h"
#include "bokeh/diz5/bokeh/VimvAridoParalInputDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalSimulate.h"

using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;

void write(Session& s, const std::string& name, const std::string& bytes) {
    const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + name, std::ios::binary) << bytes;
}

// A parameter file: 16 x 8 master and slave, two faces, exposure 0.5, ISO 800, the calibration.
std::string paramsFile(size_t bytes = sizeof(paral::BokehInputParams) + 3946) {
    auto record = std::make_unique<paral::BokehInputParams>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(*record));
    for (image_data_t* im : {&record->master, &record->slave}) {
        im->width = im->stride = 16;
        im->height = im->scanline = 8;
    }
    record->master.meta.face_num = 2;
    record->master.meta.faces[1][2] = 30;
    record->master.meta.faceAngles[1] = 90;
    record->refocus.focus.blur_intensity = 77;
    record->exposureTime = 0.5f;
    record->iso = 800;
    std::string out(reinterpret_cast<const char*>(record.get()), sizeof(*record));
    out += std::string(3946, 'C');
    out.resize(bytes, 'C');
    return out;
}

struct Replay {
    std::unique_ptr<paral::Vbokeh> ctx{new paral::Vbokeh()};
    std::unique_ptr<p_buffer_construct_t> buffers{new p_buffer_construct_t()};
    std::unique_ptr<bokeh_platform_param_t> platform{new bokeh_platform_param_t()};
    std::vector<uint8_t> slot0 = std::vector<uint8_t>(100), slot1 = std::vector<uint8_t>(192);
    explicit Replay(int mode) {
        ctx->bokehParam.debugMode = mode;
        buffers->slots[0].addr = slot0.data();
        buffers->slots[0].size = 100;
        buffers->slots[1].addr = slot1.data();
        buffers->slots[1].size = 192;
        buffers->slots[4] = buffers->slots[1];
    }
    int32_t word(size_t at) const {
        int32_t v;
        std::memcpy(&v, platform->bytes + at, 4);
        return v;
    }
};

TEST(BokehParalSimulate, ModesBundlesAndBoundedSlots) {
    std::vector<Row> rows = {
        {"mode 3: group 7 into the context, slots bounded by their size, exposure, ISO and faces",
         paraltest::fixture(),
         [](Session& s) {
             write(s, "7_params.bin", paramsFile());
             write(s, "7_master.yuv", std::string(300, 'M'));
             write(s, "7_slave.yuv", std::string(300, 'S'));
             write(s, "7_after_denoise.yuv", std::string(300, 'D'));
             Replay r(3);
             s.note("result " + std::to_string(bokehSimulateParal(r.ctx.get(), r.buffers.get(), r.platform.get())));
             s.note("group " + std::to_string(r.ctx->dumpTimeStamp) + " blur " +
                    std::to_string(r.ctx->bokehParam.refocusParam.focus.blur_intensity));
             s.note("slot0 " + std::string(r.slot0.begin(), r.slot0.begin() + 3) + " " +
                    std::to_string(r.buffers->slots[0].stride) + "x" + std::to_string(r.buffers->slots[0].scanline) +
                    " slot1 " + std::string(1, static_cast<char>(r.slot1[191])));
             float exposure;
             std::memcpy(&exposure, r.platform->bytes + paral::kPlatformExposureOffset, 4);
             s.note("exposure " + std::to_string(exposure) + " iso " + std::to_string(r.word(paral::kPlatformIsoOffset)) +
                    " faces " + std::to_string(r.word(paral::kPlatformFaceNumOffset)) + " width1 " +
                    std::to_string(r.word(paral::kPlatformFacesOffset + (2 * 10 + 1) * 4)) + " angle1 " +
                    std::to_string(r.word(paral::kPlatformAnglesOffset + 4)));
             int64_t bytes = 0;
             const uint8_t* d = paral::replayedDenoiseParal(&bytes);
             s.note("denoise " + std::to_string(bytes) + " " + std::string(1, d != nullptr ? static_cast<char>(d[0]) : '-'));
             paral::releaseReplayedDenoiseParal();
         },
         {"result 0", "group 7 blur 77", "slot0 MMM 16x8 slot1 S", "exposure 0.500000 iso 800 faces 2 width1 30 angle1 90",
          "denoise 192 D"}},
        {"a bundle without its parameter file is skipped; the next one is replayed",
         paraltest::fixture(),
         [](Session& s) {
             write(s, "3_master.yuv", std::string(300, 'A'));
             write(s, "4_params.bin", paramsFile());
             write(s, "4_master.yuv", std::string(300, 'B'));
             write(s, "4_slave.yuv", std::string(300, 'B'));
             write(s, "6_params.bin", paramsFile(sizeof(paral::BokehInputParams) + 3945));
             write(s, "6_master.yuv", std::string(300, 'E'));
             Replay r(3);
             bokehSimulateParal(r.ctx.get(), r.buffers.get(), r.platform.get());
             s.note(std::to_string(s.logged("read params from file:open failed!")) + " " +
                    std::to_string(s.logged("not expected parameters bin,file_length:265089")));
             // The short file's record is zero: its frames read nothing.
             s.note("slot0 " + std::string(1, static_cast<char>(r.slot0[0])));
         },
         {"1 1", "slot0 B"}},
        {"an HDR bundle: bright frames whole, the dark master's luma, slots bounded, mode word 2",
         paraltest::fixture(),
         [](Session& s) {
             write(s, "8_params.bin", paramsFile());
             write(s, "8_HdrMasterBright.yuv", std::string(300, 'B'));
             write(s, "8_HdrMasterdark.yuv", std::string(300, 'd'));
             write(s, "8_HdrSlaveBright.yuv", std::string(300, 'S'));
             write(s, "8_HdrSlaveDark.yuv", std::string(300, 's'));
             Replay r(9);
             std::vector<uint8_t> slot2(192), slot3(192);
             r.slot1.assign(192, 0);
             r.buffers->slots[2] = {slot2.data(), 192};
             r.buffers->slots[3] = {slot3.data(), 192};
             auto list = std::make_unique<paral::HdrYuvFile>();
             paral::readAllHdrYuvFileParal(list.get());
             s.note("bundles " + std::to_string(list->count) + " complete " + std::to_string(list->entries[0].complete));
             paral::bokehReadHdrParamAndYuvFromDumpFileParal(r.ctx.get(), r.buffers.get(), r.platform.get(), &list->entries[0]);
             int dark = 0;
             for (uint8_t c : r.slot1) dark += c == 'd';
             s.note("slots " + std::string(1, static_cast<char>(r.slot0[99])) + " dark " + std::to_string(dark) + " " +
                    std::string(1, static_cast<char>(slot2[191])) + std::string(1, static_cast<char>(slot3[191])) +
                    " hdr " + std::to_string(r.ctx->bokehParam.hdrEnable) + " mode " +
                    std::to_string(r.word(paral::kPlatformModeOffset)) + " faces " +
                    std::to_string(r.word(paral::kPlatformFaceNumOffset)));
         },
         {"bundles 1 complete 1", "slots B dark 128 Ss hdr 1 mode 2 faces 2"}},
        {"modes 4, 9 and 11 replay nothing",
         paraltest::fixture(),
         [](Session& s) {
             write(s, "5_params.bin", paramsFile());
             write(s, "5_master.yuv", std::string(300, 'M'));
             write(s, "5_slave.yuv", std::string(300, 'S'));
             for (int mode : {4, 9, 11}) {
                 Replay r(mode);
                 s.note(std::to_string(mode) + ": " + std::to_string(bokehSimulateParal(r.ctx.get(), r.buffers.get(), r.platform.get())) +
                        " " + std::to_string(static_cast<int>(r.slot0[0])));
             }
         },
         {"4: 0 0", "9: 0 0", "11: 0 0"}},
    };
    gluetest::runRows(rows);
    for (int m : {3, 4, 6, 9, 11}) EXPECT_TRUE(isSimulateModeParal(m)) << m;
    for (int m : {0, 5, 10, 12, -1}) EXPECT_FALSE(isSimulateModeParal(m)) << m;
}

}  // namespace

namespace {

// Frame 0 after register, the setup unit, (in a replay mode the host's replay of the dump
// folder), then units 3, 10 and 5, on a capture titled "77" whose frames are filled with luma.
std::string outputOf(int mode, uint8_t luma) {
    paraltest::Capture cap;
    cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(65));
    cap.set("picture_title", "77");
    if (luma != 0) {
        for (int i = 0; i < 4; ++i) paraltest::fillLuma(cap, i, luma);
    }
    dvAridoRegisterparal(cap.get());
    paral::Vbokeh* ctx = paral::g_pBokeh;
    if (ctx == nullptr) return "no context";
    ctx->bokehParam.debugMode = mode;
    initBokehProcessParam(cap.get());
    if (isSimulateModeParal(mode)) {
        // The host hands the request's master and slave frames as the replay's slots.
        auto buffers = std::make_unique<p_buffer_construct_t>();
        auto platform = std::make_unique<bokeh_platform_param_t>();
        int k = 0;
        for (const image_data_t* im : {&ctx->masterImage, &ctx->slaveImage}) {
            BokehBufferSlot& slot = buffers->slots[k++];
            slot.addr = im->Y;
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
    dvAridoUinit(nullptr);
    return cap.c.frameBytes();
}

}  // namespace

// A capture dumped in mode 2, then a capture of other frames in mode 3: the host's replay loads
// the dumped frames and parameters, so the output is the dumped capture's. Without the dump, or
// in mode 0, the other frames give their own output.
TEST(BokehParalSimulate, ReplayOfADumpedCaptureGivesItsOutput) {
    auto row = [](bool dumpFirst, int mode, const char* expected) {
        return Row{expected, paraltest::fixture(),
                   [dumpFirst, mode](Session& s) {
                       const std::string dumped = outputOf(dumpFirst ? 2 : 0, 0);
                       const std::string replayed = outputOf(mode, 30);
                       s.note(replayed == dumped ? "the dumped capture's output" : "an output of its own");
                   },
                   {expected}};
    };
    gluetest::runRows({row(true, 3, "the dumped capture's output"), row(false, 3, "an output of its own"),
                       row(true, 0, "an output of its own")});
}
