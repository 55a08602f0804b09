// Face restore, second generation: face boxes and result text drawn into the restored picture,
// and the result files.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "facerestore/common/FrDebugOverlay.h"
#include "facerestore/common/FrDumpText.h"
#include "facerestore/v2/FaceRestoreV2Dump.h"

namespace android {
namespace facerestorev2 {

namespace {

// Default stream formatting, as the result texts show floats.
std::string streamed(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// (input face i, output face k) of every input face whose id the library reported, in order.
std::vector<std::pair<int, int>> labelledFaces(const sFaceRestoreProcessFaceInfo& info,
                                               const sFaceRestoreOutputParam& out) {
    std::set<int32_t> ids;
    for (int k = 0; k < out.faceNum; ++k) {
        DIZ_LOGI(ALGO_FACERESTORE, "Output[%d] has faceID(%d)", k, out.faces[k].faceID);
        ids.insert(out.faces[k].faceID);
    }
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; info.faces != nullptr && i < info.faceNum; ++i) {
        if (ids.count(info.faces[i].faceID) == 0) {
            DIZ_LOGI(ALGO_FACERESTORE, "Input faceID(%d) has been filtered!", info.faces[i].faceID);
            continue;
        }
        const int k = static_cast<int>(pairs.size());
        if (k < out.faceNum) pairs.emplace_back(i, k);
    }
    return pairs;
}

}  // namespace

void drawDebugFaceRects(Image& image0, sFaceRestoreInputParam& in, const sFaceRestoreOutputParam& out) {
    sFaceRestoreProcessFaceInfo pre{};
    sFaceRestoreFace preFaces[10];
    if (preProcessFacesForDrawing(pre, preFaces)) drawFaceRect(pre, image0, 16, 0xFF00);
    if (in.faceInfo != nullptr) drawFaceRect(*in.faceInfo, image0, 8, 0xFF);
    for (int k = 0; out.faces != nullptr && k < out.faceNum; ++k) {
        const int32_t* r = out.faces[k].faceROI;
        const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
        Rect rect{u(r[0]), u(r[1]), u(r[0]) + u(r[2]), u(r[1]) + u(r[3])};
        drawRect(image0, rect, 8, 0xFF0000);
    }
}

TextPlace resultLinePlace(bool mirror, int32_t orientation, int32_t T, int32_t H, int32_t s, int k, int i) {
    const int32_t step = 16 * s + 16;
    if (mirror) return {2048, (H - 320) - 64 * i, true};
    switch (orientation) {
        case 0: return {16, H - 512 + k * step, true};
        case 90: return {T - 512 + k * step, H - 16, true};
        case 180: return {T - 16, 512 - k * step, true};
        case 270: return {512 - k * step, 16, true};
        default: return {0, 0, false};
    }
}

void drawProcessResultInfo(AlgoProcessData* data, Image& image0, const sFaceRestoreInputParam& in,
                           const sFaceRestoreOutputParam& out) {
    if (out.faces == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "outParam.faces is null!");
        return;
    }
    if (in.faceInfo == nullptr) return;
    const std::vector<std::pair<int, int>> pairs = labelledFaces(*in.faceInfo, out);
    const bool wide = image0.format == 9 || image0.format == 10;
    const int32_t T = wide ? image0.planes[0].stride / 2 : image0.planes[0].stride;
    const int32_t H = image0.planes[0].scanline;
    const int32_t o = image0.orientation;
    DIZ_LOGI(ALGO_FACERESTORE, "orientation = %d", o);
    const int rearSelf = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("rearSelfMode", 0) : 0;
    const bool mirror = rearSelf == 0 && data->cameraId != 0;
    void* plane = image0.planes[0].data;
    for (const auto& [i, k] : pairs) {
        (void)k;
        const int32_t* r = in.faceInfo->faces[i].roi;
        char text[256];
        std::snprintf(text, sizeof(text), "FaceID: %d", in.faceInfo->faces[i].faceID);
        if (mirror) {
            printStringMirrorFD(text, plane, r[0] + r[2], r[1] + r[3], T, H, wide);
        } else {
            const int32_t x = (o == 180 || o == 270) ? r[0] + r[2] : r[0];
            const int32_t y = (o == 90 || o == 180) ? r[1] + r[3] : r[1];
            if (o == 0 || o == 90 || o == 180 || o == 270) printStringFD(text, plane, x, y, T, H, o, 1, wide);
        }
        DIZ_LOGI(ALGO_FACERESTORE, "tagName = %s", text);
    }
    const int thickness = frDebugSwitch("persist.camera.facerestore.drawprocinfo.thickness");
    const int32_t s = g_PropEnableFlag && thickness != 0 ? thickness : 2;
    for (const auto& [i, k] : pairs) {
        const sFaceRestoreOutputFace& f = out.faces[k];
        char text[256];
        std::snprintf(text, sizeof(text),
                      "id: %d, blurDetLvl: %d, deblurMode: %d, faceSRMode: %d, zoom: %f, faceW: %d, iso: %d, "
                      "fusionAlpha: %f, lossyValue: %d, blurValue: %d, accessMask: %d, skinLumaY: %d, luxindex: %f",
                      f.faceID, f.blurDetectLevel, f.doDeblurMode, f.doFaceSRMode, static_cast<double>(f.zoomValue),
                      f.faceROI[2], f.isoValue, static_cast<double>(f.fusionAlpha), f.lossyValue, f.blurValue,
                      in.accessMask ? 1 : 0, in.faceInfo->faces[i].skinLumaY, static_cast<double>(in.luxindex));
        const TextPlace at = resultLinePlace(mirror, o, T, H, s, k, i);
        if (mirror)
            printStringMirrorFD(text, plane, at.x, at.y, T, H, wide);
        else if (at.drawn)
            printStringFD(text, plane, at.x, at.y, T, H, o, s, wide);
        DIZ_LOGI(ALGO_FACERESTORE, "tagName = %s", text);
    }
}

void dumpProcessResultInfo(const Image& image0, const sFaceRestoreInputParam& in, const sFaceRestoreOutputParam& out) {
    if (in.faceInfo == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "inParam.faceInfo is null!");
        return;
    }
    if (out.faces == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "outParam.faces is null!");
        return;
    }
    const std::vector<std::pair<int, int>> pairs = labelledFaces(*in.faceInfo, out);
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    std::string text = std::string("timeTag: ") + time + "\n";
    text += "imageWidth: " + std::to_string(image0.planes[0].width) + ", " + "imageHeight: " +
            std::to_string(image0.planes[0].height) + ", " + "faceNum: " + std::to_string(out.faceNum) + "\n";
    for (const auto& [i, k] : pairs) {
        const sFaceRestoreOutputFace& f = out.faces[k];
        const int32_t* r = in.faceInfo->faces[i].roi;
        text += "FaceID: " + std::to_string(f.faceID) + ", blurDetectLevel: " + std::to_string(f.blurDetectLevel) +
                ", doDeblurMode: " + std::to_string(f.doDeblurMode) + ", doFaceSRMode: " +
                std::to_string(f.doFaceSRMode) + ", zoomValue: " + streamed(f.zoomValue) +
                ", faceWidth: " + std::to_string(f.faceROI[2]) + ", isoValue: " + std::to_string(f.isoValue) +
                ", fusionAlpha: " + streamed(f.fusionAlpha) + ", accessMask: " + (in.accessMask ? "1" : "0") +
                ", faceROI(left, top, width, height): [" + std::to_string(r[0]) + ", " + std::to_string(r[1]) + ", " +
                std::to_string(r[2]) + ", " + std::to_string(r[3]) + "]\n";
    }
    froverlay::writeDumpText(DIZDump::getDumpPath() + "frdump" + "/", "facerestore_process_result.txt", text);
}

void dumpResultRecord(const FaceRestoreResultInfo& result, const std::string& dumpName) {
    std::string text = "faceNum: " + std::to_string(result.faceNum) + "\n" + "zoomValue: " +
                       streamed(result.zoomValue) + "\n" + "isoValue: " + std::to_string(result.isoValue) + "\n";
    for (int k = 0; k < result.faceNum && k < FaceRestoreResultInfo::kMaxFaces; ++k) {
        const FaceRestoreResultInfo::Face& e = result.faces[k];
        text += "faceID: " + std::to_string(e.faceID) + ", blurDetLevel: " + std::to_string(e.blurDetectLevel) +
                ", doDeblurMode: " + std::to_string(e.doDeblurMode) + ", doFaceSRMode: " +
                std::to_string(e.doFaceSRMode) + ", roi:[" + std::to_string(e.left) + ", " + std::to_string(e.top) +
                ", " + std::to_string(e.width) + ", " + std::to_string(e.height) + "], fusionAlpha: " +
                streamed(e.fusionAlpha) + ", lossyValue: " + std::to_string(e.lossyValue) +
                ", blurValue: " + std::to_string(e.blurValue) + ", version: " + std::to_string(e.version) + "\n";
    }
    froverlay::writeDumpText(DIZDump::getDumpPath() + "frdump/", dumpName + "_frresult.txt", text);
}

}  // namespace facerestorev2
}  // namespace android
