// Turbo moon debug dumps under "<dump path>turbomoon/": the frames handed to the engine, the
// fused output and the parameter text of every frame, named with the run's time text.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "dizcommon/DIZSaturate.h"
#include "hdr/VimoHdrSupport.h"
#include "turbomoon/TurboMoonInputs.h"

namespace android {
namespace tmoon {

namespace {

// One line group, cut to 255 characters.
void put(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void put(FILE* f, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::fputs(line, f);
}

bool writeFile(const char* name, const void* a, size_t aSize, const void* b, size_t bSize) {
    FILE* f = dizfs::fopen(name, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_TURBO_MOON, "the filename = %s is not exist", name);
        return false;
    }
    if (a != nullptr && aSize > 0) std::fwrite(a, 1, aSize, f);
    if (b != nullptr && bSize > 0) std::fwrite(b, 1, bSize, f);
    std::fflush(f);
    std::fclose(f);
    return true;
}

// Positions of the red and the blue gain in the 2x2 order of a raw format code.
void redBluePositions(int32_t code, int* red, int* blue) {
    const float probe[4] = {0, 1, 2, 3};
    float ordered[4];
    tfusion::orderGains(code, probe, ordered);
    for (int k = 0; k < 4; ++k) {
        if (ordered[k] == 0) *red = k;
        if (ordered[k] == 3) *blue = k;
    }
}

template <typename T>
void table(FILE* f, const char* label, const T* values, int n, const char* format) {
    std::fputs(label, f);
    for (int i = 0; i < n; ++i) {
        if (i > 0) std::fputs(",", f);
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
        std::fprintf(f, format, values[i]);
#pragma clang diagnostic pop
    }
    std::fputs("\n", f);
}

void frameLines(FILE* f, const State& s, int frameIndex) {
    const RawInfo& r = s.raw;
    const Params& p = s.param;
    int red = 0, blue = 3;
    redBluePositions(p.srcFormat, &red, &blue);
    const float total = r.fSensorGain * r.fISPGain;
    put(f, "\n[InputFrameIndex:%d]\n", frameIndex);
    put(f, "redGain:%f\nblueGain:%f\n", static_cast<double>(r.fWBGain[red]), static_cast<double>(r.fWBGain[blue]));
    put(f, "totalGain:%f\nsensorGain:%f\nispGain:%f\n", static_cast<double>(total), static_cast<double>(r.fSensorGain),
        static_cast<double>(r.fISPGain));
    put(f, "EV[%d]:%d\n", frameIndex, frameIndex < kMaxEngineFrames ? r.i32EV[frameIndex] : 0);
    put(f, "ISO:%d\n", dizcommon::saturatedInt32(total * 100.0f));
    put(f, "bFlashUsed:0\n");
    std::fputs("CCM:", f);
    for (int k = 0; k < 9; ++k)
        put(f, "%f %s", s.proc.pCCM != nullptr ? static_cast<double>(s.proc.pCCM[k]) : 0.0, k < 8 ? "," : "\n");
    put(f, "shutter:%f\nluxIndex:%d\nexpIndex:%d\n", static_cast<double>(r.fShutter), r.i32LuxIndex, r.i32ExpIndex);
    put(f, "blackLevel[0]:%d\nblackLevel[1]:%d\nblackLevel[2]:%d\nblackLevel[3]:%d\n", r.i32BlackLevel[0],
        r.i32BlackLevel[1], r.i32BlackLevel[2], r.i32BlackLevel[3]);
    put(f, "adrc_gain:%f\ndarkBoostGain:%f\nscene_mode:%d\ncamera_state:%d\ncamera_mode:%d\ndata_type:%d\n",
        static_cast<double>(r.fADRCGain), static_cast<double>(r.fDarkBoostGain), p.sceneMode, p.cameraState, p.cameraMode,
        p.dataType);
    put(f, "raw_format:%d\n", r.i32RawType);
    put(f, "device_orientation:%d\n", p.deviceOrientation);
    put(f, "face_cnt:%d\n", s.faces.i32FaceNum);
    for (int k = 0; k < s.faces.i32FaceNum && s.faces.pFaceRects != nullptr; ++k) {
        const SNFaceRect& fr = s.faces.pFaceRects[k];
        put(f, "left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", fr.left, fr.top, fr.right, fr.bottom,
            s.faces.i32Orientation);
    }
    put(f, "bEnableLSC:%ld\nnLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", static_cast<long>(r.bEnableLSC),
        17 * s.lscHeight, 17, s.lscHeight);
    static const char* const kTitles[4] = {" =======LSC Table R=======\n", " =======LSC Table Gr=======\n",
                                           " =======LSC Table Gb=======\n", " =======LSC Table B=======\n"};
    const int rows = std::min(std::max(s.lscHeight, 0), tfusion::kShadingEntries / 17);
    for (int c = 0; c < 4; ++c) {
        std::fputs(kTitles[c], f);
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < 17; ++col) std::fprintf(f, "%f, ", static_cast<double>(r.fLSCTable[c][17 * row + col]));
            std::fputs("\n", f);
        }
    }
}

void lastFrameLines(FILE* f, const State& s) {
    const Params& p = s.param;
    put(f, "gamma_table_len:%d\n", s.proc.i32GammaLen);
    table(f, "gamma_table_x=", p.gammaX, kGammaValues - 1, "%f ");
    table(f, "gamma_table_y=", p.gammaY, kGammaValues - 1, "%f ");
    int ipe[kGammaValues];
    for (int k = 0; k < kGammaValues; ++k) ipe[k] = s.ipeGammaX[k];
    table(f, "ipe_gamma_table_x=", ipe, kGammaValues, "%d ");
    for (int k = 0; k < kGammaValues; ++k) ipe[k] = s.ipeGammaY[k];
    table(f, "ipe_gamma_table_y=", ipe, kGammaValues, "%d ");
    put(f, "CCT:%d\n", p.cct);
    put(f, "zoom_left:%d\nzoom_top:%d\nzoom_right:%d\nzoom_bottom:%d\n", p.zoomRect[0], p.zoomRect[1], p.zoomRect[2],
        p.zoomRect[3]);
}

}  // namespace

void turboMoonDumpRaw(const DizBufferPlanes* frames, int count, const State& s) {
    const Params& p = s.param;
    DIZ_LOGI(ALGO_TURBO_MOON, "begin dump");
    DIZ_LOGI(ALGO_TURBO_MOON, "gFormatTime:%s", s.formatTime);
    const size_t bytes = static_cast<size_t>(p.srcWidth) * static_cast<size_t>(p.srcHeight) * 2;
    for (int i = 0; i < std::min({p.inputNum, kMaxEngineFrames, count}); ++i) {
        char name[256];
        std::snprintf(name, sizeof(name), "%sturbomoon/%s_turbomoon_%dx%d_%02d.raw", DIZDump::getDumpPath().c_str(),
                      s.formatTime, p.srcWidth, p.srcHeight, i);
        writeFile(name, frames[i].planes[0].data, bytes, nullptr, 0);
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "end dump");
}

void dumpOutImage(const DizBufferPlanes& output, const State& s) {
    const DizBufferPlane& y = output.planes[0];
    const DizBufferPlane& uv = output.planes[1];
    char name[256];
    std::snprintf(name, sizeof(name), "%sturbomoon/%s_turbomoon_%ux%u_out_face.p010_lsb", DIZDump::getDumpPath().c_str(),
                  s.formatTime, static_cast<unsigned>(s.param.srcWidth), static_cast<unsigned>(s.param.srcHeight));
    const size_t ySize = static_cast<size_t>(y.rowStride) * y.scanline;
    // Half the luma bytes of the chroma plane, as far as that plane holds them.
    const size_t uvHeld = static_cast<size_t>(uv.rowStride) * uv.scanline;
    writeFile(name, y.data, ySize, uv.data, std::min(ySize / 2, uvHeld));
}

void saveParametes(const State& s, int frameIndex, bool last) {
    const Params& p = s.param;
    char name[256];
    std::snprintf(name, sizeof(name), "%sturbomoon/%s_turbomoon_%dx%d_TFM.txt", DIZDump::getDumpPath().c_str(),
                  s.formatTime, p.srcWidth, p.srcHeight);
    DIZ_LOGI(ALGO_TURBO_MOON, "saveParametes buf:%s", name);
    FILE* f = dizfs::fopen(name, "a+");
    if (f == nullptr) {
        DIZ_LOGI(ALGO_TURBO_MOON, "open file fail :%s", name);
        return;
    }
    if (frameIndex == 0) {
        if (s.lib != nullptr && s.lib->handle != nullptr && s.lib->GetVersion != nullptr) {
            if (const void* record = s.lib->GetVersion()) put(f, "TurboMoon Version:%s\n", hdrVersionText(record));
        }
        put(f, "ArcsoftArgs TurboMoon Algorithm\n");
        put(f, "\nBaseFrameIndex:%d\n", s.refIndex);
    }
    frameLines(f, s, frameIndex);
    if (last) lastFrameLines(f, s);
    std::fclose(f);
}

}  // namespace tmoon
}  // namespace android
