// The super EIS dump writer.
#include "DIZSuperEISDump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZFileSystem.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "SuperEISEngine.h"
#include "common/DIZNodeUtils.h"

namespace android {

namespace {

constexpr const char* kSuperEisDumpFile = "DIZSuperEISDump.cpp";
constexpr const char* kGyroHeader =
    "TimeStamp , RotateX , RotateY , RotateZ , AccelX , AccelY , AccelZ , MagnetX , MagnetY , MagnetZ , FSYNC \n";
constexpr const char* kFrameHeader =
    "FrameID , TimeStamp , Exposure Time , Readout Time , Zoom Factor , ISPCropX , ISPCropY , ISPCropW , ISPCropH \n";
constexpr const char* kOisHeader = "TimeStamp , ShiftX , ShiftY \n";

// Copies rows of width bytes from one locked plane to another, each at its own pitch, never past
// either buffer's end.
void superEisCopyRows(const uint8_t* src, size_t srcPitch, size_t srcEnd, uint8_t* dst, size_t dstPitch,
                      size_t dstEnd, uint32_t rows, uint32_t width) {
    for (uint32_t y = 0; y < rows; ++y) {
        const size_t s = size_t(y) * srcPitch;
        const size_t d = size_t(y) * dstPitch;
        if (s + width > srcEnd || d + width > dstEnd) return;
        std::memcpy(dst + d, src + s, width);
    }
}

}  // namespace

void DIZSuperEISDump::limitTexts(size_t gyro, size_t frame, size_t ois) {
    mGyroRoom = std::min(gyro, kGyroTextBytes);
    mFrameRoom = std::min(frame, kFrameTextBytes);
    mOisRoom = std::min(ois, kOisTextBytes);
}

int DIZSuperEISDump::initDumpFiles(EIS_CFG* cfg) {
    char timeText[32] = {};
    getFormatTime(timeText, sizeof(timeText));
    const std::string folder = DIZDump::getDumpPath();
    char gyroName[256];
    char frameName[256];
    char oisName[256];
    std::snprintf(gyroName, sizeof(gyroName), "%s/VID%s_gyro.txt", folder.c_str(), timeText);
    std::snprintf(frameName, sizeof(frameName), "%s/VID%s_frame.txt", folder.c_str(), timeText);
    std::snprintf(oisName, sizeof(oisName), "%s/VID%s_ois.txt", folder.c_str(), timeText);
    const unsigned flags = cfg != nullptr ? cfg->flags : 0;
    DIZ_LOGI(ALGO_SUPEREIS, "%X filenameGyro: %s", flags, gyroName);
    DIZ_LOGI(ALGO_SUPEREIS, "%X filenameFram: %s", flags, frameName);
    DIZ_LOGI(ALGO_SUPEREIS, "%X filenameOIS: %s", flags, oisName);
    mGyroText = static_cast<char*>(DIZMemTrace::Native::malloc(kGyroTextBytes, kSuperEisDumpFile, __LINE__));
    mFrameText = static_cast<char*>(DIZMemTrace::Native::malloc(kFrameTextBytes, kSuperEisDumpFile, __LINE__));
    mOisText = static_cast<char*>(DIZMemTrace::Native::malloc(kOisTextBytes, kSuperEisDumpFile, __LINE__));
    auto releaseTexts = [this] {
        DIZMemTrace::Native::free(mGyroText, kSuperEisDumpFile, __LINE__);
        DIZMemTrace::Native::free(mFrameText, kSuperEisDumpFile, __LINE__);
        DIZMemTrace::Native::free(mOisText, kSuperEisDumpFile, __LINE__);
        mGyroText = mFrameText = mOisText = nullptr;
    };
    if (mGyroText == nullptr || mFrameText == nullptr || mOisText == nullptr) {
        releaseTexts();
        DIZ_LOGE(ALGO_SUPEREIS, "Error malloc");
        return -1;
    }
    mGyroFile = dizfs::fopen(gyroName, "wb+");
    mFrameFile = dizfs::fopen(frameName, "wb+");
    mOisFile = dizfs::fopen(oisName, "wb+");
    if (mGyroFile == nullptr || mFrameFile == nullptr || mOisFile == nullptr) {
        for (FILE* f : {mGyroFile, mFrameFile, mOisFile})
            if (f != nullptr) std::fclose(f);
        mGyroFile = mFrameFile = mOisFile = nullptr;
        releaseTexts();
        DIZ_LOGE(ALGO_SUPEREIS, "Error fopen");
        return -1;
    }
    std::memset(mGyroText, 0, kGyroTextBytes);
    std::memset(mFrameText, 0, kFrameTextBytes);
    std::memset(mOisText, 0, kOisTextBytes);
    mGyroEnd = mGyroText + std::snprintf(mGyroText, kGyroTextBytes, "%s", kGyroHeader);
    mFrameEnd = mFrameText + std::snprintf(mFrameText, kFrameTextBytes, "%s", kFrameHeader);
    mOisEnd = mOisText + std::snprintf(mOisText, kOisTextBytes, "%s", kOisHeader);
    return 0;
}

bool DIZSuperEISDump::append(char* text, char*& end, size_t capacity, const char* line, int length) {
    if (length < 0) return false;
    const size_t used = size_t(end - text);
    if (used + size_t(length) + 1 > capacity) return false;
    std::memcpy(end, line, size_t(length) + 1);
    end += length;
    return true;
}

int DIZSuperEISDump::dumpIMUSamples(unsigned count, float* samples, unsigned long long* timestamps, unsigned) {
    if (mGyroFile == nullptr || mGyroText == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "Error writing to gyro file");
        return -1;
    }
    char line[256];
    for (unsigned i = 0; i < count; ++i) {
        const int n = std::snprintf(line, sizeof(line), "%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %d\n",
                                    double(timestamps[i]) / 1e6, samples[3 * i], samples[3 * i + 1], samples[3 * i + 2],
                                    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0);
        if (!append(mGyroText, mGyroEnd, mGyroRoom, line, n)) {
            DIZ_LOGE(ALGO_SUPEREIS, "gyro buffer overflow ***************************");
            break;
        }
    }
    return 0;
}

int DIZSuperEISDump::dumpOISSamples(unsigned count, float* shiftX, float* shiftY, unsigned long long* timestamps) {
    if (mOisFile == nullptr || mOisText == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "Error writing to ois file");
        return -1;
    }
    char line[256];
    for (unsigned i = 0; i < count; ++i) {
        const int n =
            std::snprintf(line, sizeof(line), "%f, %f, %f \n", double(timestamps[i]) / 1e6, shiftX[i], shiftY[i]);
        if (!append(mOisText, mOisEnd, mOisRoom, line, n)) {
            DIZ_LOGE(ALGO_SUPEREIS, "OIS buffer overflow ***************************");
            break;
        }
    }
    return 0;
}

int DIZSuperEISDump::dumpDualOISSamples(unsigned count, float* samples, unsigned long long* timestamps) {
    if (mOisFile == nullptr || mOisText == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "Error writing to ois file");
        return -1;
    }
    char line[256];
    for (unsigned i = 0; i < count; ++i) {
        const float* s = samples + 5 * i;
        const int n = std::snprintf(line, sizeof(line), "%f, %f, %f, %f, %f, %f \n", double(timestamps[i]) / 1e6, s[0],
                                    s[1], s[2], s[3], s[4]);
        if (!append(mOisText, mOisEnd, mOisRoom, line, n)) {
            DIZ_LOGE(ALGO_SUPEREIS, "OIS buffer overflow ***************************");
            break;
        }
    }
    return 0;
}

int DIZSuperEISDump::dumpFrameSample(EIS_IMAGE_FRAME* frame, unsigned frameId) {
    if (mFrameFile == nullptr || mFrameText == nullptr || frame == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "Error writing to frame file");
        return -1;
    }
    char line[256];
    const int n = std::snprintf(line, sizeof(line), "%u, %f, %f, %f, %f, %d, %d, %d, %d\n", frameId,
                                double(frame->timeStamp) / 1e6, double(frame->exposureTime) / 1e6, 0.0,
                                double(frame->zoomFactor), frame->ispCrop.x, frame->ispCrop.y, frame->ispCrop.width,
                                frame->ispCrop.height);
    if (!append(mFrameText, mFrameEnd, mFrameRoom, line, n))
        DIZ_LOGE(ALGO_SUPEREIS, "frame buffer overflow ***************************");
    return 0;
}

void DIZSuperEISDump::closeDumpFiles() {
    if (mGyroFile == nullptr || mFrameFile == nullptr || mOisFile == nullptr || mFrameText == nullptr ||
        mOisText == nullptr || mGyroText == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "DUMP file save failed in EngDestroy!");
        return;
    }
    std::fwrite(mGyroText, 1, size_t(mGyroEnd - mGyroText) + 1, mGyroFile);
    std::fwrite(mFrameText, 1, size_t(mFrameEnd - mFrameText) + 1, mFrameFile);
    std::fwrite(mOisText, 1, size_t(mOisEnd - mOisText), mOisFile);
    DIZMemTrace::Native::free(mGyroText, kSuperEisDumpFile, __LINE__);
    DIZMemTrace::Native::free(mFrameText, kSuperEisDumpFile, __LINE__);
    DIZMemTrace::Native::free(mOisText, kSuperEisDumpFile, __LINE__);
    mGyroText = mFrameText = mOisText = nullptr;
    mGyroEnd = mFrameEnd = mOisEnd = nullptr;
    std::fclose(mGyroFile);
    std::fclose(mFrameFile);
    std::fclose(mOisFile);
    mGyroFile = mFrameFile = mOisFile = nullptr;
}

int DIZSuperEISDump::copyFrame(AlgoPreviewProcessData* record, bool preview) {
    if (record == nullptr || record->inputImages.empty() || record->outputImages.empty()) return 0;
    void* inBuffer = record->inputImages[0].imageBuffer;
    void* outBuffer = record->outputImages[0].imageBuffer;
    DizBufferDesc desc;
    camDizBufferDesc(inBuffer, &desc, params_list_t(1));
    NodeBufferLock in(inBuffer, 0x33);
    NodeBufferLock out(outBuffer, 0x33);
    if (!in.ok() || !out.ok()) return 0;
    const DizBufferPlanes& ip = in.planes();
    const DizBufferPlanes& op = out.planes();
    if (preview) {
            DIZ_LOGI(ALGO_SUPEREIS, "previewFrameDump inputRowStride:%d, inputColStride:%d, outputRowStride:%d, outputColStride:%d",
             ip.planes[0].rowStride, ip.planes[0].scanline, op.planes[0].rowStride, op.planes[0].scanline);
        } else {
            DIZ_LOGI(ALGO_SUPEREIS, "inputRowStride:%d, inputColStride:%d, outputRowStride:%d, outputColStride:%d",
             ip.planes[0].rowStride, ip.planes[0].scanline, op.planes[0].rowStride, op.planes[0].scanline);
        }
    // The copy is bounded by the output (the spare buffer is 1920 x 1080 whatever the input).
    const uint32_t width = std::min(desc.width, op.width);
    const uint32_t height = std::min(desc.height, op.height);
    auto* src = static_cast<const uint8_t*>(ip.planes[0].data);
    auto* dst = static_cast<uint8_t*>(op.planes[0].data);
    if (src == nullptr || dst == nullptr) return 0;
    superEisCopyRows(src, ip.planes[0].rowStride, in.extent(), dst, op.planes[0].rowStride, out.extent(), height, width);
    if (height >= 2) {
        const uint8_t* srcChroma = nullptr;
        uint8_t* dstChroma = nullptr;
        size_t srcEnd = 0;
        size_t dstEnd = 0;
        if (preview) {
            srcChroma = static_cast<const uint8_t*>(ip.planes[1].data);
            dstChroma = static_cast<uint8_t*>(op.planes[1].data);
            srcEnd = srcChroma != nullptr ? in.extent() - size_t(srcChroma - src) : 0;
            dstEnd = dstChroma != nullptr ? out.extent() - size_t(dstChroma - dst) : 0;
        } else {
            const size_t so = size_t(ip.planes[0].rowStride) * ip.planes[0].scanline;
            const size_t dof = size_t(op.planes[0].rowStride) * op.planes[0].scanline;
            if (so < in.extent() && dof < out.extent()) {
                srcChroma = src + so;
                dstChroma = dst + dof;
                srcEnd = in.extent() - so;
                dstEnd = out.extent() - dof;
            }
        }
        if (srcChroma != nullptr && dstChroma != nullptr)
            superEisCopyRows(srcChroma, ip.planes[0].rowStride, srcEnd, dstChroma, op.planes[0].rowStride, dstEnd,
                             height / 2, width);
    }
    // The output's frame id near its lower right corner: video frames on planes whose pitch and
    // height are the output's rounded up to 512, preview frames on the output's own.
    char text[32];
    std::snprintf(text, sizeof(text), "v_out:%lld", static_cast<long long>(record->outputImages[0].frameId));
    const int outWidth = static_cast<int>(op.width);
    const int outHeight = static_cast<int>(op.height);
    const auto up512 = [](int v) { return (v + 511) / 512 * 512; };
    if (preview) {
        AutoTimeCalculater::Print::printDebugString(text, 255, dst, outWidth - 100, outHeight - 80,
                                                    op.planes[0].rowStride, op.planes[0].scanline, 6, 100, 40, false);
    } else {
        AutoTimeCalculater::Print::printDebugString(text, 255, dst, outWidth - 50, outHeight - 80, up512(outWidth),
                                                    up512(outHeight), 6, 100, 40, false);
    }
    return 0;
}

int DIZSuperEISDump::processFrameDump(AlgoPreviewProcessData* record) { return copyFrame(record, false); }

int DIZSuperEISDump::previewFrameDump(AlgoPreviewProcessData* record) { return copyFrame(record, true); }

}  // namespace android
