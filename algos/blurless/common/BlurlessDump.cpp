#include "blurless/common/BlurlessDump.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZValueText.h"
#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessMeta.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

namespace {

constexpr mode_t kDumpMode = 0777;  // the open mode; the process umask applies
constexpr size_t kTextBuffer = 2048;

uint64_t monotonicMs() { return blurless::monotonicUs() / 1000; }
int dumpGroup() { return static_cast<int>((blurless::monotonicUs() / 1000000) % 10000); }

// Versions 4 and 5: the host's time text over the monotonic milliseconds.
std::string hostTimeText() {
    char text[128];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(monotonicMs()));
    getFormatTime(text, sizeof(text));
    return text;
}

// Version 6: "IMG" and the local date and time, else the monotonic milliseconds.
std::string localTimeText() {
    char text[128];
    getnowFormatTime_v6(text);
    return text;
}

void writeAll(int fd, const void* data, size_t size, size_t& written) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
        written += static_cast<size_t>(n);
    }
}

// Writes the luma then the chroma bytes to path (created when absent, written from its start).
int writeImage(const std::string& path, const void* luma, const void* chroma, int width, int height) {
    const int fd = luma != nullptr && chroma != nullptr && width > 0 && height > 0
                       ? dizfs::open(path.c_str(), O_RDWR | O_CREAT, kDumpMode)
                       : -1;
    if (fd < 0) {
        DIZ_LOGE(ALGO_BLURLESS, "failed to write dump to :%s, length:%d ", path.c_str(), 0);
        return 0;
    }
    const size_t lumaBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t written = 0;
    writeAll(fd, luma, lumaBytes, written);
    writeAll(fd, chroma, lumaBytes / 2, written);
    ::close(fd);
    DIZ_LOGI(ALGO_BLURLESS, "success write dump to :%s, length:%d ", path.c_str(), static_cast<int>(written));
    return static_cast<int>(written);
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);
    return text;
}

std::string folder(const std::string& path) {
    DIZDump::createDumpDirectory(path);
    return path;
}

int earlyDump(const void* luma, const void* chroma, int id, int width, int height, const char* name) {
    const std::string path = format("%sgroup%d_id%d_%dx%d_t%llu_%s.yuv", folder(DIZDump::getDumpPath()).c_str(), dumpGroup(),
                                    id, width, height, static_cast<unsigned long long>(blurless::monotonicUs()), name);
    return writeImage(path, luma, chroma, width, height);
}

int laterDump(const std::string& dir, const std::string& time, const void* luma, const void* chroma, int id, int width,
              int height, const char* name) {
    const std::string path =
        format("%s%s_group%d_id%d_%dx%d_%s.yuv", folder(dir).c_str(), time.c_str(), dumpGroup(), id, width, height, name);
    return writeImage(path, luma, chroma, width, height);
}

// Appends printf text to a block of at most kTextBuffer characters.
class Block {
public:
    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (mUsed >= kTextBuffer - 1) return;
        va_list ap;
        va_start(ap, fmt);
        const int n = std::vsnprintf(mText + mUsed, kTextBuffer - mUsed, fmt, ap);
        va_end(ap);
        if (n > 0) mUsed = mUsed + static_cast<size_t>(n) < kTextBuffer ? mUsed + static_cast<size_t>(n) : kTextBuffer - 1;
    }
    void six(const char* name, const float* v) {
        add("%s:%.2f %.2f %.2f %.2f %.2f %.2f,", name, static_cast<double>(v[0]), static_cast<double>(v[1]),
            static_cast<double>(v[2]), static_cast<double>(v[3]), static_cast<double>(v[4]), static_cast<double>(v[5]));
    }
    const char* text() const { return mText; }
    size_t size() const { return mUsed; }

private:
    char mText[kTextBuffer] = {};
    size_t mUsed = 0;
};

template <typename Lib>
const char* versionText(Lib* lib) {
    const char* text = lib != nullptr && lib->api.VDBlurless_GetVersion != nullptr ? lib->api.VDBlurless_GetVersion() : nullptr;
    return text != nullptr ? text : "";
}

// Opens the summary file, writes the blocks through 2048-character buffers.
int writeSummary(const std::string& path, const std::vector<std::string>& blocks) {
    DIZ_LOGI(ALGO_BLURLESS, "Blurless begin dump para file");
    FILE* fp = dizfs::fopen(path.c_str(), "w");
    if (fp == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "Blurless dump para file fail");
        return -1;
    }
    for (const std::string& b : blocks) std::fwrite(b.data(), 1, b.size(), fp);
    std::fclose(fp);
    DIZ_LOGI(ALGO_BLURLESS, "Blurless dump para file OK");
    return 0;
}

// The lens shading header and tables of rows lines of 17 values per channel.
std::vector<std::string> lscBlocks(const vd_blurless_param_t& p, int rows) {
    std::vector<std::string> out;
    Block head;
    head.add("nLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", rows * 17, 17, rows);
    out.emplace_back(head.text(), head.size());
    static const char* const kNames[] = {"R", "Gr", "Gb", "B"};
    for (int ch = 0; ch < 4; ++ch) {
        Block title;
        title.add(" =======LSC Table %s=======\n", kNames[ch]);
        out.emplace_back(title.text(), title.size());
        // No row past the plane's 1024 values is printed, whatever a stale row count says.
        for (int r = 0; r < rows && (r + 1) * 17 <= vd_blurless_param_t::kLensShadingValues; ++r) {
            Block line;
            for (int c = 0; c < 17; ++c) line.add("%f, ", static_cast<double>(p.lensShadingMap[ch][r * 17 + c]));
            line.add("\n");
            out.emplace_back(line.text(), line.size());
        }
    }
    return out;
}

// The summary lines shared by the three versions up to "previewISO".
template <typename Params>
void summaryHead(Block& b, const char* version, const Params& s, int usedFrames, int algoRet, const char* sep) {
    b.add("VDBlurless_GetVersion:%s%sAlgo Ret:%d%sUse Frame:%d%s", version, sep, algoRet, sep, usedFrames, sep);
    b.six("noiseReduction", s.luminanceNoiseReduction);
    b.add("%s", sep);
    b.six("colorFilter", s.chromaNoiseReduction);
    b.add("%s", sep);
    b.six("sharpen", s.sharpen);
    b.add("%smovingPixelsRatioRejectionThreshold=%.2f,%sregistrationAreaRatio=%.4f,%smovingObject=%d,%spreviewISO=%d,%s",
          sep, static_cast<double>(s.movingPixelsRatioRejectionThreshold), sep, static_cast<double>(s.registrationAreaRatio),
          sep, s.movingObjectNoiseRemoval, sep, s.isoValue, sep);
}

template <typename Params>
void summaryMiddle(Block& b, const Params& s, const vd_blurless_param_t& p, const char* sep) {
    b.add("inputSharpnessThreshold=%d,%sinputBrightnessThreshold=%.2f,%sallocate=%d,%sbaseFrame=%d,%s"
          "faceNoiseReductionStrength=%.2f,%sskinNoiseReductionStrength=%.2f,%seffectiveFrames=%d,%s"
          "faceSharpnessWeight=%.2f,%sdeghostingStrength=%d,%suseTripodMode=%d,%skeepFOV=%d,isMDHdr:%d%s"
          "bracketMode=%d,%s",
          s.inputSharpnessThreshold, sep, static_cast<double>(s.inputBrightnessThreshold), sep, s.allocate, sep,
          s.baseFrame, sep, static_cast<double>(s.faceNoiseReductionStrength), sep,
          static_cast<double>(s.skinNoiseReductionStrength), sep, s.effectiveFrames, sep,
          static_cast<double>(s.faceSharpnessWeight), sep, s.deghostingStrength, sep, s.useTripodMode, sep, s.keepFOV,
          p.isMDHdr, sep, p.bracketMode, sep);
}

}  // namespace

int diz_dump(const void* luma, const void* chroma, int id, int width, int height, const char* name) {
    return earlyDump(luma, chroma, id, width, height, name);
}

int diz_dump_v2(const void* luma, const void* chroma, int id, int width, int height, const char* name) {
    return earlyDump(luma, chroma, id, width, height, name);
}

int diz_dump_v4(const void* luma, const void* chroma, int id, int width, int height, const char* name) {
    return laterDump(kBlurlessV4DumpFolder, hostTimeText(), luma, chroma, id, width, height, name);
}

int diz_dump_v5(const void* luma, const void* chroma, int id, int width, int height, const char* name) {
    return laterDump(DIZDump::getDumpPath(), hostTimeText(), luma, chroma, id, width, height, name);
}

int diz_dump_v6(const void* luma, void* chroma, int id, int stride, int height, const char* name) {
    return laterDump(DIZDump::getDumpPath(), localTimeText(), luma, chroma, id, stride, height, name);
}

int diz_dump_para_v4(VDBlurlessProcessParameters_v4_s s, int usedFrames, int algoRet, vd_blurless_param_t* param) {
    if (param == nullptr) return -1;
    const vd_blurless_param_t& p = *param;
    Block b;
    summaryHead(b, versionText(g_diz_blurless_lib_v4), s, usedFrames, algoRet, "\n");
    b.add("brightening=%d,\ncolorBoost=%d,\n", s.brightening, s.colorBoost);
    summaryMiddle(b, s, p, "\n");
    b.add("AE:drc,dark,CapExpo=%.2f, %.2f, %d\ndithering=%d\nispPreProcessingUsed=%d\npicBestProcessFlag=%d",
          static_cast<double>(p.frameInfo.adrc_gain), static_cast<double>(p.frameInfo.dark_boost_gain),
          p.frameInfo.CapExposureTime, s.dithering, s.ispPreProcessingUsed, s.picBestProcFlag);
    const std::string path = format("%s%s_group%ld_para_output.txt", folder(kBlurlessV4DumpFolder).c_str(),
                                    hostTimeText().c_str(), static_cast<long>(dumpGroup()));
    return writeSummary(path, {std::string(b.text(), b.size())});
}

int diz_dump_para_v5(VDBlurlessProcessParameters_v5_s s, int usedFrames, int algoRet, vd_blurless_param_t* param) {
    if (param == nullptr) return -1;
    const vd_blurless_param_t& p = *param;
    Block b;
    summaryHead(b, versionText(g_diz_blurless_lib_v5), s, usedFrames, algoRet, "\n");
    b.add("brightening=%f,\ncolorBoost=%f,\ncontrastEnhancement=%f,\n", static_cast<double>(s.brightening),
          static_cast<double>(s.colorBoost), static_cast<double>(s.contrastEnhancement));
    summaryMiddle(b, s, p, "\n");
    b.add("AE:drc,dark,CapExpo=%.2f, %.2f, %d\ndithering=%d\nispPreProcessingUsed=%d\nlocalContrastEnhance=%d\n"
          "localContrastSigma=%f\nprocessMode=%d\n\n",
          static_cast<double>(p.frameInfo.adrc_gain), static_cast<double>(p.frameInfo.dark_boost_gain),
          p.frameInfo.CapExposureTime, s.dithering, s.ispPreProcessingUsed, s.localContrastEnhance,
          static_cast<double>(s.localContrastSigma), s.processMode);
    std::vector<std::string> blocks = {std::string(b.text(), b.size())};
    for (std::string& t : lscBlocks(p, lsc_height)) blocks.push_back(std::move(t));
    const std::string path = format("%s%s_group%d_para_output.txt", folder(DIZDump::getDumpPath()).c_str(),
                                    hostTimeText().c_str(), dumpGroup());
    return writeSummary(path, blocks);
}

int diz_dump_para_v6(VDBlurlessProcessParameters_v6_s s, int usedFrames, int algoRet, vd_blurless_param_t* param) {
    if (param == nullptr) return -1;
    const vd_blurless_param_t& p = *param;
    Block b;
    summaryHead(b, versionText(g_diz_blurless_lib_v6), s, usedFrames, algoRet, "\n");
    b.add("brightening=%f,\ncolorBoost=%f,\ncontrastEnhancement=%f,\n", static_cast<double>(s.brightening),
          static_cast<double>(s.colorBoost), static_cast<double>(s.contrastEnhancement));
    summaryMiddle(b, s, p, "\n");
    b.add("AE:CapExpo= %d\ndithering=%d\nispPreProcessingUsed=%d\nlocalContrastEnhance=%d\nlocalContrastSigma=%f\n"
          "processMode=%d\n",
          p.frameInfo.CapExposureTime, s.dithering, s.ispPreProcessingUsed, s.localContrastEnhance,
          static_cast<double>(s.localContrastSigma), s.processMode);
    b.six("lowFrequencyNoiseReduction", s.lowFrequencyNoiseReduction);
    b.add("\nsaveFilteringWeightMask:%d\n\n", s.saveFilteringWeightMask);
    std::vector<std::string> blocks = {std::string(b.text(), b.size())};
    for (std::string& t : lscBlocks(p, gLscRows_v6)) blocks.push_back(std::move(t));
    const std::string path = format("%s%s_group%d_para_output.txt", folder(DIZDump::getDumpPath()).c_str(),
                                    localTimeText().c_str(), dumpGroup());
    return writeSummary(path, blocks);
}

// ---- Parameter listings ----

namespace {

using DIZDump::printfParams;

template <typename Params>
void listingHead(std::string& t, const char* version, const Params& s, int usedFrames, int algoRet) {
    t = std::string("VDBlurless_GetVersion:") + version + "\n";
    printfParams(t, "Algo Ret", &algoRet, 1);
    printfParams(t, "Use Frame", &usedFrames, 1);
    printfParams(t, "luminanceNoiseReduction", s.luminanceNoiseReduction, 10);
    printfParams(t, "chromaNoiseReduction", s.chromaNoiseReduction, 10);
    printfParams(t, "sharpen", s.sharpen, 10);
    printfParams(t, "brightening", &s.brightening, 1);
}

// From movingObjectNoiseRemoval to effectiveFrames and faceSharpnessWeight.
template <typename Params>
void listingSettings(std::string& t, const Params& s) {
    printfParams(t, "movingObjectNoiseRemoval", &s.movingObjectNoiseRemoval, 1);
    printfParams(t, "inputSharpnessThreshold", &s.inputSharpnessThreshold, 1);
    printfParams(t, "inputBrightnessThreshold", &s.inputBrightnessThreshold, 1);
    printfParams(t, "allocate", &s.allocate, 1);
    printfParams(t, "baseFrame", &s.baseFrame, 1);
    printfParams(t, "faceNoiseReductionStrength", &s.faceNoiseReductionStrength, 1);
    printfParams(t, "skinNoiseReductionStrength", &s.skinNoiseReductionStrength, 1);
    printfParams(t, "effectiveFrames", &s.effectiveFrames, 1);
    printfParams(t, "faceSharpnessWeight", &s.faceSharpnessWeight, 1);
}

// From deghostingStrength to processMode.
template <typename Params>
void listingEngine(std::string& t, const Params& s) {
    printfParams(t, "deghostingStrength", &s.deghostingStrength, 1);
    printfParams(t, "useTripodMode", &s.useTripodMode, 1);
    printfParams(t, "movingPixelsRatioRejectionThreshold", &s.movingPixelsRatioRejectionThreshold, 1);
    printfParams(t, "isoValue", &s.isoValue, 1);
    printfParams(t, "keepFOV", &s.keepFOV, 1);
    printfParams(t, "registrationAreaRatio", &s.registrationAreaRatio, 1);
    printfParams(t, "dithering", &s.dithering, 1);
    printfParams(t, "ispPreProcessingUsed", &s.ispPreProcessingUsed, 1);
    printfParams(t, "processMode", &s.processMode, 1);
}

void listingRequest(std::string& t, const vd_blurless_param_t& p, bool gains) {
    const bool md = p.isMDHdr != 0;
    printfParams(t, "isMDHdr", &md, 1);
    printfParams(t, "bracketMode", &p.bracketMode, 1);
    if (gains) {
        printfParams(t, "adrc_gain", &p.frameInfo.adrc_gain, 1);
        printfParams(t, "dark_boost_gain", &p.frameInfo.dark_boost_gain, 1);
    }
    printfParams(t, "CapExposureTime", &p.frameInfo.CapExposureTime, 1);
}

}  // namespace

std::string blurlessParameterListing_v4(const VDBlurlessProcessParameters_v4_s& s, int usedFrames, int algoRet,
                                        const vd_blurless_param_t& p) {
    std::string t;
    listingHead(t, versionText(g_diz_blurless_lib_v4), s, usedFrames, algoRet);
    printfParams(t, "colorBoost", &s.colorBoost, 1);
    listingSettings(t, s);
    printfParams(t, "brightnessNoiseReductionAdjustments", s.brightnessNoiseReductionAdjustments, 64);
    listingEngine(t, s);
    printfParams(t, "picBestProcFlag", &s.picBestProcFlag, 1);
    listingRequest(t, p, true);
    return t;
}

std::string blurlessParameterListing_v5(const VDBlurlessProcessParameters_v5_s& s, int usedFrames, int algoRet,
                                        const vd_blurless_param_t& p) {
    std::string t;
    listingHead(t, versionText(g_diz_blurless_lib_v5), s, usedFrames, algoRet);
    printfParams(t, "contrastEnhancement", &s.contrastEnhancement, 1);
    printfParams(t, "colorBoost", &s.colorBoost, 1);
    listingSettings(t, s);
    printfParams(t, "brightnessNoiseReductionAdjustments", s.brightnessNoiseReductionAdjustments, 64);
    listingEngine(t, s);
    printfParams(t, "localContrastEnhance", &s.localContrastEnhance, 1);
    printfParams(t, "localContrastSigma", &s.localContrastSigma, 1);
    printfParams(t, "noiseReductionRadialEffect", s.noiseReductionRadialEffect, 34);
    printfParams(t, "noiseReductionBrightnessEffect", s.noiseReductionBrightnessEffect, 34);
    printfParams(t, "noiseReductionGradientThreshold", s.noiseReductionGradientThreshold, 34);
    printfParams(t, "blendingStrengthForLowPassFilter", &s.blendingStrengthForLowPassFilter, 1);
    printfParams(t, "sharpenRadialEffect", s.sharpenRadialEffect, 17);
    printfParams(t, "sharpenBrightnessEffect", s.sharpenBrightnessEffect, 17);
    printfParams(t, "drcGain", &s.drcGain, 1);
    listingRequest(t, p, true);
    return t;
}

std::string blurlessParameterListing_v6(const VDBlurlessProcessParameters_v6_s& s, int usedFrames, int algoRet,
                                        const vd_blurless_param_t& p) {
    std::string t;
    listingHead(t, versionText(g_diz_blurless_lib_v6), s, usedFrames, algoRet);
    printfParams(t, "contrastEnhancement", &s.contrastEnhancement, 1);
    printfParams(t, "colorBoost", &s.colorBoost, 1);
    listingSettings(t, s);
    listingEngine(t, s);
    printfParams(t, "localContrastEnhance", &s.localContrastEnhance, 1);
    printfParams(t, "localContrastSigma", &s.localContrastSigma, 1);
    printfParams(t, "lowFrequencyNoiseReduction", s.lowFrequencyNoiseReduction, 10);
    printfParams(t, "saveFilteringWeightMask", &s.saveFilteringWeightMask, 1);
    listingRequest(t, p, false);
    return t;
}

void dumpVDBlurlessProcessParameters_v4(VDBlurlessProcessParameters_v4_s s, int usedFrames, int algoRet,
                                        vd_blurless_param_t* p) {
    if (p != nullptr) DIZDump::dumpParam("_blurless_v4_para_output.txt", blurlessParameterListing_v4(s, usedFrames, algoRet, *p), "");
}

void dumpVDBlurlessProcessParameters_v5(VDBlurlessProcessParameters_v5_s s, int usedFrames, int algoRet,
                                        vd_blurless_param_t* p) {
    if (p != nullptr) DIZDump::dumpParam("_blurless_v5_para_output.txt", blurlessParameterListing_v5(s, usedFrames, algoRet, *p), "");
}

void dumpVDBlurlessProcessParameters_v6(VDBlurlessProcessParameters_v6_s s, int usedFrames, int algoRet,
                                        vd_blurless_param_t* p) {
    if (p != nullptr) DIZDump::dumpParam("_blurless_v6_para_output.txt", blurlessParameterListing_v6(s, usedFrames, algoRet, *p), "");
}

// ---- Version-6 exports the process does not call ----

void getnowFormatTime_v6(char* out) {
    if (out == nullptr) return;
    const time_t now = time(nullptr);
    struct tm local {};
    if (localtime_r(&now, &local) == nullptr) {
        std::snprintf(out, 128, "%llu", static_cast<unsigned long long>(monotonicMs()));
        return;
    }
    std::snprintf(out, 128, "%s%04d%02d%02d%02d%02d%02d", "IMG", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
}

int diz_dump_tonemap_v6(const void* data, int size, int index, int width, int height, const char* name) {
    const std::string path = format("%s%s_group%d_id%d_%dx%d_%s.dat", folder(DIZDump::getDumpPath()).c_str(),
                                    localTimeText().c_str(), dumpGroup(), index, width, height, name != nullptr ? name : "");
    const int fd = data != nullptr && size > 0 ? dizfs::open(path.c_str(), O_RDWR | O_CREAT, kDumpMode) : -1;
    if (fd < 0) {
        DIZ_LOGE(ALGO_BLURLESS, "failed to write dump to :%s, length:%d ", path.c_str(), 0);
        return 0;
    }
    size_t written = 0;
    writeAll(fd, data, static_cast<size_t>(size), written);
    ::close(fd);
    DIZ_LOGI(ALGO_BLURLESS, "success write dump to :%s, length:%d ", path.c_str(), static_cast<int>(written));
    return static_cast<int>(written);
}

// The faces come from version 6's face blocks (index, top, left, width, height, orientation, 0).
void dumpInput_v6(int group, FILE** info, vd_blurless_param_t* param, int frames, unsigned char** y, unsigned char** uv) {
    if (info == nullptr || param == nullptr) return;
    const std::string dir = folder(DIZDump::getDumpPath());
    *info = dizfs::fopen(format("%s%dgroup_info.txt", dir.c_str(), group).c_str(), "w");
    if (*info == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "failed to write dump");
        return;
    }
    const blurlessFrameInfo& f = param->frameInfo;
    const std::string head = format(
        "input_frame_num:%d, sensorName:%s, cam_position_t:%d iso_value:%d, inputWidth:%d, inputHeight:%d, stride:%d, "
        "scanline:%d mask:%d\n",
        frames, f.sensorName, f.openId, f.iso_value, f.inputWidth, f.inputHeight, f.stride, f.scanline, f.mask);
    DIZ_LOGI(ALGO_BLURLESS, "%s", head.c_str());
    std::fputs(head.c_str(), *info);
    for (int i = 0; i < frames; ++i) {
        const BlurlessFrameFaces* block =
            g_diz_blurless_lib_v6 != nullptr && i < kBlurlessFaceFrames ? &g_diz_blurless_lib_v6->faces[i] : nullptr;
        const int count = block != nullptr ? block->count : 0;
        std::fprintf(*info, "idx:%d faceCnt:%d (faceid,top,left,width,height,angle,yaw)", i, count);
        for (int k = 0; k < count && k < BlurlessFaces::kRects; ++k) {
            const int32_t* r = block->rects[k];
            std::fprintf(*info, "(%d,%d,%d,%d,%d,%d,%d)", k, r[1], r[0], r[2] - r[0], r[3] - r[1], block->orientation, 0);
        }
        std::fputs("\n", *info);
        if (y != nullptr && uv != nullptr) {
            writeImage(format("%s%dgroup_%dx%d_iso%d_%d_int.yuv", dir.c_str(), group, f.inputWidth, f.inputHeight,
                              f.iso_value, i),
                       y[i], uv[i], f.stride, f.scanline);
        }
    }
}

}  // namespace android
