// Dark sight debug output: RAW dumps of the burst and the result, the parameter text of the
// inputs, and the face rectangles painted into the result.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "darksight/VimoDarkSight.h"

namespace android {

namespace {

constexpr int kPathBytes = 256;
constexpr int kBlockBytes = 2048;

std::string nightFolder() { return DIZDump::getDumpPath() + "night/"; }

// snprintf's result bounded to what the buffer holds.
size_t heldLength(int written, size_t capacity) {
    if (written <= 0) return 0;
    return std::min(size_t(written), capacity - 1);
}

}  // namespace

int vimo_ds_dumraw(const void* buffer, const char* path, int a, int b) {
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_DARKSIGHT, "the filename = %s is not exist", path);
        return -1;
    }
    if (buffer != nullptr && a > 0 && b > 0) std::fwrite(buffer, 1, size_t(a) * size_t(b), f);
    std::fflush(f);
    std::fclose(f);
    return 0;
}

void dump_ds_rawandparam(AlgoProcessData* data, DarkSightParam param, float denoise,
                         std::vector<DizBufferPlanes>& planes) {
    DIZ_LOGI(ALGO_DARKSIGHT, "darksight begin dump raw files ");
    char textName[kPathBytes] = {0};
    std::snprintf(textName, sizeof(textName), "%snight/%s_rawhdr_metadata_w[%d]_h[%d]_lux[%d]_in_darksight.txt",
                  DIZDump::getDumpPath().c_str(), param.captureTime, param.iWidth, param.iHeight,
                  int(param.fLuxIndex[0]));
    FILE* text = dizfs::fopen(textName, "w");
    const int frames = std::min({data->frameNum, kDarkSightFrames, int(planes.size())});
    for (int i = 0; i < frames; ++i) {
        char rawName[kPathBytes] = {0};
        std::snprintf(rawName, sizeof(rawName),
                      "%snight/%s_rawhdr_dump_w[%d]_h[%d]_[%d]_ev[%d]_iso[%d]_lux[%f]_expTime[%lld]_scaleVal[%f]_"
                      "denoise[%f]_in_darksight.raw",
                      DIZDump::getDumpPath().c_str(), param.captureTime, param.iWidth, param.iHeight, i,
                      param.iExpValues[i], param.totalIso[i], double(param.fLuxIndex[i]),
                      static_cast<long long>(param.iShutter[i]), double(param.scale), double(denoise));
        vimo_ds_dumraw(planes[size_t(i)].planes[0].data, rawName, param.stride, param.iHeight);
        if (text == nullptr) {
            DIZ_LOGE(ALGO_DARKSIGHT, "not find file: %s", textName);
            continue;
        }
        DIZ_LOGI(ALGO_DARKSIGHT, "darksight start dump metadata file ");
        char block[kBlockBytes] = {0};
        const int n = std::snprintf(
            block, sizeof(block),
            "Id:%d\nNumOfFrames:%d\nWbGain:%f %f %f\nCCM:%f %f %f %f %f %f %f %f %f\nBlackLevel:%d %d %d %d\n"
            "ISO:%d \nShutter:%f ms \nSensorGain:%f \nDigitalGain:%f \nDRCGain:%f \nEV:%d \nLuxIndex: %f \n"
            "CCT:%f\norientation:%d\nscale:%f\ndenoiselevel:%f\nusedFrameNum:%d\nsensorName:%s\ncameraId:%d\n",
            i, param.frameCount, double(param.WBGain[0]), double(param.WBGain[1]), double(param.WBGain[3]),
            double(param.ccm[0]), double(param.ccm[1]), double(param.ccm[2]), double(param.ccm[3]),
            double(param.ccm[4]), double(param.ccm[5]), double(param.ccm[6]), double(param.ccm[7]),
            double(param.ccm[8]), param.blackLevel[0], param.blackLevel[1], param.blackLevel[2], param.blackLevel[3],
            param.totalIso[i], double(float(param.iShutter[i]) / 1000000.0f), double(param.sensorGain[i]),
            double(param.ispDigitalGain[i]), double(param.fDRCGain[i]), param.iExpValues[i],
            double(param.fLuxIndex[i]), double(param.colorTemperature), param.orientation, double(param.scale),
            double(denoise), param.framesUsed, param.sensorName, darksight::denoiseTable().cameraId);
        std::fwrite(block, 1, heldLength(n, sizeof(block)), text);
        DIZ_LOGI(ALGO_DARKSIGHT, "darksight end dump metadata file ");
    }
    if (text == nullptr) return;
    const int faces = std::clamp(param.faceCount, 0, kDarkSightFaces);
    std::fprintf(text, "faceNum:%d\tface_noritation:%d\n", param.faceCount, param.faceOrientation);
    for (int k = 0; k < faces; ++k) {
        const DARKSIGHTRECT& r = param.faces[k];
        std::fprintf(text, "left:%d\ttop:%d\twidth:%d\theight:%d\t\n", r.left, r.top, r.right - r.left,
                     r.bottom - r.top);
    }
    std::fclose(text);
}

void darksight::dumpPlane(const DarkSightParam& param, const DizBufferPlanes& plane, const char* tail) {
    char name[kPathBytes] = {0};
    std::snprintf(name, sizeof(name), "%s%s_rawhdr_dump_w[%d]_h[%d]_%s", nightFolder().c_str(), param.captureTime,
                  param.iWidth, param.iHeight, tail);
    vimo_ds_dumraw(plane.planes[0].data, name, param.stride, param.iHeight);
}

void drawRect(uint16_t* pixels, DARKSIGHTRECT rect, int stride, int scanline, int thickness, const int* colour) {
    const int perRow = stride / 2;
    if (rect.left < 0 || rect.top < 0 || rect.bottom > scanline || rect.right > perRow) {
        DIZ_LOGE(ALGO_DARKSIGHT, "rect out of image!");
        DIZ_LOGE(ALGO_DARKSIGHT, "rect.top = %d, rect.bottom = %d, rect.left = %d, rect.right = %d, stride = %d, "
                                 "scanline = %d", rect.top, rect.bottom, rect.left, rect.right, stride, scanline);
        return;
    }
    if (pixels == nullptr || colour == nullptr) return;
    const int left = rect.left & ~3, top = rect.top & ~3, right = rect.right & ~3, bottom = rect.bottom & ~3;
    if (top >= bottom) return;
    const auto value = uint16_t(colour[0]);
    for (int y = top; y < bottom; y += 2)
        for (int x = left; x < right; x += 2) {
            const bool border = x < left + thickness || x > right - thickness || y < top + thickness ||
                                y > bottom - thickness;
            if (!border) continue;
            uint16_t* row = pixels + size_t(y) * size_t(perRow);
            row[x] = row[x + 1] = value;
            row[perRow + x] = row[perRow + x + 1] = value;
        }
}

void darksight::drawFaces(DarkSightParam& param, const DizBufferPlanes& output) {
    static const int kColour[3] = {255, 255, 255};
    if (param.faceCount < 1) {
        param.faces[0] = {param.iWidth / 4, param.iHeight / 4, param.iWidth / 4 + 100, param.iHeight / 4 + 100};
        drawRect(static_cast<uint16_t*>(output.planes[0].data), param.faces[0], param.stride, param.iHeight, 8,
                 kColour);
        return;
    }
    for (int k = 0; k < std::min(param.faceCount, kDarkSightFaces); ++k)
        drawRect(static_cast<uint16_t*>(output.planes[0].data), param.faces[k], param.stride, param.iHeight, 8,
                 kColour);
}

}  // namespace android
