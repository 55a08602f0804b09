// Lip colour of the faces, the scene overlay and the parameter dump of the driver.
#include <cutils/properties.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "FaceBeautyDriver.h"
#include "FaceBeautyOverlay.h"
#include "Utils/FbDebugHelpers.h"

namespace {

constexpr int kLipPairs[12][2] = {{198, 224}, {200, 222}, {202, 220}, {204, 218}, {206, 216}, {208, 214},
                                  {226, 250}, {228, 248}, {230, 246}, {232, 244}, {234, 242}, {236, 240}};

int clampTo(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

bool lipPointsProperty() {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    return property_get("vendor.tavro.diz.lip.points", value, "") > 0 && std::atoi(value) != 0;
}

template <typename T>
void printfParams(std::string& text, const char* name, const T* values, int count) {
    text += name;
    text += ':';
    for (int i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<T, float>)
            text += std::to_string(values[i]);
        else
            text += std::to_string(static_cast<long long>(values[i]));
        text += ' ';
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    text += ",\n";
}

template <typename T>
void line(std::string& text, const char* name, T value) {
    printfParams(text, name, &value, 1);
}

}  // namespace

namespace android {

int calcuLipColor(DizBufferPlanes& planes, void* faceLandmarks, int faceCount, int* lipHSV) {
    return facebeauty::lipColours(planes, faceLandmarks, faceCount < kFbMaxFaces ? faceCount : kFbMaxFaces, lipHSV);
}

}  // namespace android

namespace facebeauty {

int lipColours(DizBufferPlanes& planes, void* faceLandmarks, int faceCount, int* lipHSV) {
    if (faceLandmarks == nullptr || lipHSV == nullptr || planes.planes[0].data == nullptr ||
        planes.planes[1].data == nullptr)
        return -22;
    const auto* faces = static_cast<FaceFfdResult*>(faceLandmarks);
    const int width = static_cast<int>(planes.width);
    const int height = static_cast<int>(planes.height);
    const size_t stride = planes.planes[0].rowStride;
    const auto* luma = static_cast<const uint8_t*>(planes.planes[0].data);
    const auto* chroma = static_cast<const uint8_t*>(planes.planes[1].data);
    const bool uFirst = planes.format == 35;
    for (int i = 0; i < faceCount; ++i) {
        const FaceFfdResult& f = faces[i];
        int points[12][2];
        int64_t sy = 0, su = 0, sv = 0;
        for (int k = 0; k < 12; ++k) {
            const FfdPoint& a = f.points[kLipPairs[k][0]];
            const FfdPoint& b = f.points[kLipPairs[k][1]];
            const int x = static_cast<int>((clampTo(a.x, width - 1) + clampTo(b.x, width - 1)) * 0.5);
            const int y = static_cast<int>((clampTo(a.y, height - 1) + clampTo(b.y, height - 1)) * 0.5);
            points[k][0] = x;
            points[k][1] = y;
            sy += luma[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
            const uint8_t* c = chroma + static_cast<size_t>(y / 2) * stride + static_cast<size_t>(x & ~1);
            su += uFirst ? c[0] : c[1];
            sv += uFirst ? c[1] : c[0];
        }
        const int Y = static_cast<int>(sy / 12), U = static_cast<int>(su / 12), V = static_cast<int>(sv / 12);
        DIZ_LOGD(ALGO_FACEBEAUTY, "LIP_YUV[%d] Y: %d, U: %d, V: %d", i, Y, U, V);
        const int R = static_cast<int>(Y + 1.370705 * (V - 128));
        const int B = static_cast<int>(Y + 1.732446 * (U - 128));
        const int G = static_cast<int>(Y - 0.698001 * (V - 128) - 0.337633 * (U - 128));
        DIZ_LOGI(ALGO_FACEBEAUTY, "LIP_RGB[%d] R: %d, G: %d, B: %d", i, R, G, B);
        const int mx = std::max(R, std::max(G, B));
        const int mn = std::min(R, std::min(G, B));
        const int delta = mx - mn;
        // Hue, saturation and value in single precision: a hue of 120.99999 rounds to 121 there.
        int hue = 0;
        if (delta != 0) {
            const float d = static_cast<float>(delta) + 0.00001f;
            float h = 0.0f;
            if (R >= G && R >= B)
                h = static_cast<float>(G - B) / d * 60.0f;
            else if (G >= B)
                h = static_cast<float>(B - R) / d * 60.0f + 120.0f;
            else
                h = static_cast<float>(R - G) / d * 60.0f + 240.0f;
            hue = static_cast<int>(h);
            if (hue < 0) hue += 360;
        }
        const int sat = static_cast<int>(static_cast<float>(delta * 100) / (static_cast<float>(mx) + 0.00001f));
        const int val = static_cast<int>(static_cast<float>(mx * 100) / 255.0f);
        lipHSV[3 * i] = hue;
        lipHSV[3 * i + 1] = sat;
        lipHSV[3 * i + 2] = val;
        DIZ_LOGI(ALGO_FACEBEAUTY, "LIP_HSV[%d] H: %d, S: %d, V: %d", i, hue, sat, val);
        if (lipPointsProperty()) {
            DebugImageView view{width, height, static_cast<int32_t>(stride), static_cast<int32_t>(planes.planes[0].scanline),
                                {}, static_cast<uint8_t*>(planes.planes[0].data),
                                static_cast<uint8_t*>(planes.planes[1].data)};
            for (const auto& pt : points) drawPoint(&view, DebugPoint{pt[0], pt[1]}, 4, DebugColor{128, 0, 0});
            for (const auto& pair : kLipPairs)
                for (int idx : pair)
                    drawPoint(&view, DebugPoint{f.points[idx].x, f.points[idx].y}, 4, DebugColor{255, 255, 255});
        }
    }
    return 0;
}

}  // namespace facebeauty

namespace android {

int printDebugInfo(DizBufferPlanes& planes, void* configParam) {
    return facebeauty::sceneOverlay(planes, static_cast<const FaceBeautyConfigParam_t*>(configParam));
}

void dumpfaceBeautyProcessParameters(faceBeautyParam_init_t* init, faceBeautyParam_process_t* process) {
    if (init == nullptr || process == nullptr) return;
    const snapshotInitParam_t& si = init->snapshot;
    const snapshotProcessParam_t& sp = process->snapshot;
    std::string t = "FaceBeauty:\n***********************FaceBeautyParam Init***********************\n";
    const int32_t initWords[] = {si.width, si.height, si.stride, si.scanline, si.versionId, si.platFormId, si.region,
                                 si.frontCameraFlag, si.videoModeFlag, si.video_allfeature_flag, si.featureFlag_enable,
                                 si.featureFlag_value, si.softenType_flag_enable, si.softenType_flag_value,
                                 si.whitenType_flag_enable, si.whitenType_flag_value,
                                 si.skinwhiten_colortemperature_flag_enable, si.skinwhiten_colortemperature_flag_value,
                                 si.aiDeblemishRatioFlag_enable, si.aiDeblemishRatioFlag_value,
                                 si.aiDeblemishFunctionFlag_enable, si.aiDeblemishFunctionFlag_value, si.imageFormat,
                                 si.format, si.aimakeupState};
    static const char* const kInitNames[] = {
        "width", "height", "stride", "scanline", "versionId", "platFormId", "region", "frontCameraFlag",
        "videoModeFlag", "video_allfeature_flag", "featureFlag_enable", "featureFlag_value", "softenType_flag_enable",
        "softenType_flag_value", "whitenType_flag_enable", "whitenType_flag_value",
        "skinwhiten_colortemperature_flag_enable", "skinwhiten_colortemperature_flag_value",
        "aiDeblemishRatioFlag_enable", "aiDeblemishRatioFlag_value", "aiDeblemishFunctionFlag_enable",
        "aiDeblemishFunctionFlag_value", "imageFormat", "format", "aimakeupState"};
    for (size_t k = 0; k < sizeof(initWords) / sizeof(initWords[0]); ++k) line(t, kInitNames[k], initWords[k]);
    t += "***********************FaceBeautyParam Process***********************\n";
    const int faces = fbFaceCount(sp.ffdResult);
    if (const FaceBeautyConfigParam_t* c = sp.fbConfigParam) {
        line(t, "isFrontCamera", c->isFrontCamera);
        line(t, "isVideoMode", c->isVideoMode);
        line(t, "isPortraitMode", c->isPortraitMode);
        line(t, "ParamLevel", c->ParamLevel);
        line(t, "iso", c->iso);
        line(t, "colorTemperature", c->colorTemperature);
        line(t, "isHDRSceneState", c->isHDRSceneState);
        line(t, "faceLumaRatio", c->faceLumaRatio);
        line(t, "video_allfeature_flag", c->video_allfeature_flag);
    }
    line(t, "contourOptiFlag", sp.contourOptiFlag);
    line(t, "aiMakeUpStyle", sp.aiMakeUpStyle);
    line(t, "getCountryRegion", sp.faceInfoAnalyse != nullptr ? sp.faceInfoAnalyse[0].getCountryRegion() : 0);
    line(t, "p_faces_count", faces);
    static const char* const kParamNames[] = {
        "deblemish", "protectTilak", "depouch", "pupilContrast", "pupilBright", "eyeWhiten", "eyeSharpening",
        "skinSoften", "skinWhiten", "neckSoften", "higherNose", "narrowNose", "enlargeEyes", "slimFace", "smallFace",
        "cheekBone", "dragChin", "shadow", "makeUp", "eyeBrown", "lipsPink", "teethWhite", "softenSharpen",
        "eyeSharpenOwn", "defolds", "beardSharp", "unifyColor", "aiMakeUp"};
    for (int i = 0; i < faces && i < kFbMaxFaces && sp.beautyParams != nullptr; ++i) {
        char name[64];
        t += "******************************Face[" + std::to_string(i) + "]******************************\n";
        const FaceBeautyParam_t& bp = sp.beautyParams[i];
        for (int k = 0; k < kFbFeatures; ++k) {
            std::snprintf(name, sizeof(name), "%s[%d]", kParamNames[k], i);
            line(t, name, bp.value[k]);
        }
        std::snprintf(name, sizeof(name), "skinLutType[%d]", i);
        line(t, name, bp.skinLutType);
        if (sp.faceInfoAnalyse != nullptr) {
            const FaceInfoAnalyse& a = sp.faceInfoAnalyse[i];
            const RegionRatioInfo r = a.getRegionRatioInfo();
            const float ratios[8] = {r.fullFaceRatio,  r.leftEyebrownRatio, r.rightEyebrownRatio, r.leftEyeRatio,
                                     r.rightEyeRatio, r.leftPupilRatio,    r.rightPupilRatio,    r.mouthRatio};
            static const char* const kRatioNames[] = {"fullFaceRatio", "leftEyebrownRatio", "rightEyebrownRatio",
                                                      "leftEyeRatio",  "rightEyeRatio",     "leftPupilRatio",
                                                      "rightPupilRatio", "mouthRatio"};
            std::snprintf(name, sizeof(name), "getGender[%d]", i);
            line(t, name, a.getGender());
            std::snprintf(name, sizeof(name), "getRaceInfo[%d]", i);
            line(t, name, a.getRaceInfo());
            for (int k = 0; k < 8; ++k) {
                std::snprintf(name, sizeof(name), "%s[%d]", kRatioNames[k], i);
                line(t, name, ratios[k]);
            }
        }
        if (sp.ffdResult->faces != nullptr) {
            const FfdFace& f = sp.ffdResult->faces[i];
            for (int k = 0; k < kFaceLandmarkSlots; ++k) {
                char row[96];
                std::snprintf(row, sizeof(row), "ffdResult[%d][%d]:%d %d %d,\n", i, k, f.points[k].x, f.points[k].y,
                              f.points[k].flag);
                t += row;
            }
        }
    }
    DIZDump::dumpParam("_facebeauty_v0_para_output.txt", t);
    if (const SkinMaskData* m = sp.skinMaskData) {
        if (m->Y != nullptr && m->stride > 0 && m->scanline > 0) {
            char name[256];
            std::snprintf(name, sizeof(name), "%sSkinMask_%d_%d_%d_%d.bin", DIZDump::getDumpPath().c_str(), m->width,
                          m->height, m->stride, m->scanline);
            DIZDump::dumpImage(name, m->Y, static_cast<size_t>(m->stride) * static_cast<size_t>(m->scanline));
        }
    }
}

}  // namespace android
