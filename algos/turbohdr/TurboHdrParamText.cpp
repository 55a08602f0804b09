/*
 * Turns one ParamText into key and value lines gathered in a single string, and separately appends
 * such a string to a file. paramText runs up to three block writers in a fixed order, all adding
 * to the same Text, and each block hangs on its own flag or pointer, so a caller can ask for any
 * mix of them. Nothing is kept between calls. Where the two generations differ, the branch sits
 * beside the line concerned, so an edit there has to keep both layouts.
 */
#include "turbohdr/TurboHdrParamText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DIZFileSystem.h"
#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace turbohdr {

namespace {

// The length is held to 1024, which is no multiple of 17: a full table gives 60 rows, 1020 values,
// and its last 4 entries are not written.
constexpr int kShadingColumns = 17;
constexpr int kShadingEntries = 1024;

class Text {
public:
    std::string& out() { return s_; }
    void line(const std::string& key, const std::string& value) { s_ += key + value + "\n"; }
    void f(const std::string& key, double v) { line(key, num(v)); }
    void i(const std::string& key, long long v) { line(key, std::to_string(v)); }
    static std::string num(double v) {
        // Room for any float: at most 39 digits before the point, 47 characters with sign, point
        // and six decimals. A larger double would be cut short by snprintf, not overrun the
        // buffer.
        char b[64];
        std::snprintf(b, sizeof(b), "%f", v);
        return b;
    }
    // Each value, " ," between values and " \n" after the last.
    template <typename T>
    void spaced(const std::string& key, const T* v, int n) {
        // With no values the key is left out as well, so an absent list leaves no line at all.
        if (v == nullptr || n <= 0) return;
        s_ += key;
        for (int k = 0; k < n; ++k) s_ += value(v[k]) + (k + 1 < n ? " ," : " \n");
    }
    // Each value, "," between values and "\n" after the last.
    void plain(const std::string& key, const float* v, int n) {
        if (v == nullptr || n <= 0) return;
        s_ += key;
        for (int k = 0; k < n; ++k) s_ += num(v[k]) + (k + 1 < n ? "," : "\n");
    }

private:
    // The element type picks the form: floats get six decimals, while the uint16_t tables are
    // written as whole numbers.
    static std::string value(float v) { return num(v); }
    static std::string value(uint16_t v) { return std::to_string(v); }
    std::string s_;
};

// Colour matrices: the first generation writes them as its other lists.
void matrix(Text& t, const ParamText& p, const char* key, const float* m) {
    if (p.generation == 1) t.spaced(key, m, 9);
    else t.plain(key, m, 9);
}

void shading(Text& t, const ParamText& p) {
    const TRMetaInfo& r = *p.record;
    // The length of channel 0 stands for all four, as fillShading stores the same length in each.
    // The clamp keeps the table reads in range; a length of 230 gives 13 rows, so 221 values per
    // channel.
    const int length = std::clamp(r.i32LSChannelLength[0], 0, kShadingEntries);
    const int rows = length / kShadingColumns;
    t.i("bEnableLSC:", static_cast<long long>(r.bEnableLSC));
    t.i("nLscChannelLength:", rows * kShadingColumns);  // both generations: whole rows of 17
    t.i("lsc_width:", kShadingColumns);
    t.i("lsc_height:", rows);
    if (p.generation == 1) t.out() += "\n";
    static const char* const kTitles[4] = {" =======LSC Table R=======", " =======LSC Table Gr=======",
                                           " =======LSC Table Gb=======", " =======LSC Table B======="};
    for (int c = 0; c < 4; ++c) {
        t.out() += std::string(kTitles[c]) + "\n";
        for (int row = 0; row < rows; ++row) {
            // The separator follows the last value of a row too, unlike the list writers of Text.
            for (int k = 0; k < kShadingColumns; ++k)
                t.out() += Text::num(r.fLSCTable[c][row * kShadingColumns + k]) + (p.generation == 1 ? ", " : ",");
            t.out() += "\n";
        }
    }
}

// Reads the record without a null check; paramText calls it only when there is one.
void frameBlock(Text& t, const ParamText& p) {
    const TRMetaInfo& r = *p.record;
    const std::string i = std::to_string(p.frameIndex);
    if (p.generation == 1) t.out() += "\n";
    t.out() += "[InputFrameIndex:" + i + "]\n";
    if (p.generation == 2) t.out() += "[frameId:" + std::to_string(p.frameId) + "]\n";
    // The gains lie in pixel order, so the raw code decides which entries are red and blue. Code
    // 3338 takes red from entry 1 and blue from entry 2.
    int red = 0, blue = 3;
    redBlueEntries(r.i32RawType, &red, &blue);
    t.f("redGain:", r.fWBGain[red]);
    t.f("blueGain:", r.fWBGain[blue]);
    t.f("totalGain:", r.fSensorGain * r.fISPGain);
    t.f("sensorGain:", r.fSensorGain);
    t.f("ispGain:", r.fISPGain);
    t.i("EV[" + i + "]:", p.ev);
    t.i("MetaEV[" + i + "]:", p.metaEv);
    // Gains of 2.0 and 1.5 give 300; the product is cut, not rounded, the same way
    // staticBlackLevel gets its ISO.
    t.i("ISO:", saturateToInt(std::trunc(static_cast<double>(r.fSensorGain * r.fISPGain * 100.0f))));
    if (p.hasFlash) t.i("bFlashUsed[" + i + "]:", p.flashUsed);
    else t.i("bFlashUsed:", 0);
    matrix(t, p, "CCM:", p.ccm);
    t.f("shutter:", r.fShutter);
    t.i("luxIndex:", r.i32LuxIndex);
    t.i("expIndex:", r.i32ExpIndex);
    for (int k = 0; k < 4; ++k) t.i("blackLevel[" + std::to_string(k) + "]:", r.i32BlackLevel[k]);
    t.f("adrc_gain:", r.fAdrcGain);
    t.f("darkBoostGain:", r.fDarkBoostGain);
    t.f("faceLightRatio:", p.faceLightRatio);
    t.i("turboRawMode:", p.turboRawMode);
    t.i("isIZoomMode:", p.izoomMode ? 1 : 0);
    t.i("scene_mode:", p.sceneMode);
    t.i("inputMode:", p.inputMode);
    if (p.generation == 2) t.i("algMode:", p.algMode);
    t.i("data_zoom_mode:", p.dataZoomMode);
    t.i("camera_state:", p.cameraState);
    t.i("camera_mode:", p.cameraMode);
    t.i("raw_format:", r.i32RawType);
    t.i("device_orientation:", p.deviceOrientation);
    for (int k = 0; k < 2; ++k) {
        t.out() += "cls[" + std::to_string(k) + "]:" + std::to_string(p.cls[k]) + ", precision[" + std::to_string(k) +
                   "]:" + Text::num(p.precision[k]) + "\n";
    }
    t.i("hdrScope:", p.hdrScope);
    // The rectangles are limited by the count, by kMaxFaces and by what the array holds, but
    // face_cnt shows the count as given. With faceCount 5 and faceSlots 3, no more than 3
    // rectangles follow.
    const int faces = std::min(std::clamp(p.faceCount, 0, kMaxFaces), std::max(p.faceSlots, 0));
    t.i("face_cnt:", p.faceCount);
    for (int k = 0; k < faces && p.faces != nullptr; ++k) {
        t.i("left:", p.faces[k].left);
        t.i("top:", p.faces[k].top);
        t.i("right:", p.faces[k].right);
        t.i("bottom:", p.faces[k].bottom);
        t.i("rotation:", p.faceOrientation);
    }
    t.f("IRRatio:", p.irRatio);
    if (p.generation == 2) {
        t.i("isFoggingScene:", p.fogScene);
        t.i("flickerMode:", p.flickerMode);
    }
    shading(t, p);
}

void engineTail(Text& t, const ParamTextEngineTail& e, const ParamText& p) {
    // The crop, calibration and zoom arrays share these labels, so each must be stored as left,
    // top, right, bottom.
    static const char* const kSides[4] = {"left:", "top:", "right:", "bottom:"};
    t.i("isNeedCrop:", e.isNeedCrop);
    for (int k = 0; k < 4; ++k) t.i(std::string("crop_") + kSides[k], e.crop[k]);
    t.i("mainInputWidth:", e.mainInputWidth);
    t.i("mainInputHeight:", e.mainInputHeight);
    t.i("subInputWidth:", e.subInputWidth);
    t.i("subInputHeight:", e.subInputHeight);
    t.i("needFallback:", e.needFallback);
    for (int k = 0; k < 4; ++k) t.f(std::string("recMainCaliCrop ") + kSides[k], e.mainCaliCrop[k]);
    for (int k = 0; k < 4; ++k) t.f(std::string("recSubCaliCrop ") + kSides[k], e.subCaliCrop[k]);
    if (!p.deleteFrames.empty()) t.line("deleteFrame:", p.deleteFrames);
    matrix(t, p, "faceCCM:", p.faceCcm);
    t.i("fakepslnum:", e.fakePslNum);
    t.f("zoomratio:", e.zoomRatio);
    if (e.hasZoom) {
        for (int k = 0; k < 4; ++k) t.i(std::string("zoom_") + kSides[k], e.zoom[k]);
    }
    t.i("grf_flickermode:", p.flickerMode);
    t.i("grf_livephotomode:", e.livePhotoMode);
}

void tailBlock(Text& t, const ParamText& p) {
    t.i("bEnableBackgroundEV:", p.background != nullptr ? static_cast<long long>(p.background->index) : 0);
    t.f("fBackgroundFixAE:", p.background != nullptr ? p.background->fBackBroundFixAE : 0.0f);
    t.i("bEnableBodyEV:", 0);
    t.f("fBodyFixAE:", -0.5);
    t.i("bEnableSkyEV:", 0);
    t.f("fSkyFixAE:", -1.0);
    t.i("bTurnONTCM:", p.turnONTMC);
    t.i("bTurnONTCMEV:", p.turnONTMCEV);
    t.f("EVFixAE:", p.eVFixAE);
    t.i("nFaceHighlightThres:", 0);
    // A null curve is written as disabled with length 0 and no lists. The length line shows xCount
    // unclamped, while x and y are each cut to 1024 by their own count.
    const TRFace1DLut* c = p.faceCurve;
    t.i("bEnableFaceCurve:", c != nullptr ? static_cast<long long>(c->enable) : 0);
    t.i("nFaceCurveLength:", c != nullptr ? c->xCount : 0);
    if (c != nullptr) {
        t.spaced("face_curve_x=", c->x, std::clamp(c->xCount, 0, 1024));
        t.spaced("face_curve_y=", c->y, std::clamp(c->yCount, 0, 1024));
    }
    t.i("gamma_table_len:", p.gammaCount);
    // Both tables must hold 256 values whatever gammaCount says, since the count is only printed;
    // a null pointer skips the list.
    t.spaced("gamma_table_x=", p.gammaX, 256);
    t.spaced("gamma_table_y=", p.gammaY, 256);
    t.spaced("ipe_gamma_table_x=", p.ipeGammaX, kGammaEntries);
    t.spaced("ipe_gamma_table_y=", p.ipeGammaY, kGammaEntries);
    if (p.generation == 1) t.i("CCT:", p.cct);
    else t.f("CCT:", p.cctFloat);
    t.i("baseFrameIndex:", p.baseFrameIndex);
    if (p.generation == 2 && p.engine != nullptr) {
        t.i("trBokehCameraID:", p.engine->trBokehCameraID);
        engineTail(t, *p.engine, p);
        // engineTail has already written the deleted frames and the face matrix, at its own place
        // in the order, so going on would write them twice. A second-generation call without
        // engine values takes the short ending below.
        return;
    }
    if (!p.deleteFrames.empty()) t.line("deleteFrame:", p.deleteFrames);
    matrix(t, p, "faceCCM:", p.faceCcm);
}

}  // namespace

// Matches the order wbInPixelOrder leaves: for GRBG it stores even green, red, blue, odd green,
// which puts red at 1 and blue at 2.
void redBlueEntries(int32_t rawType, int* red, int* blue) {
    switch (rawType) {
        case 3338: case 3346: case 4374: case 4390: *red = 1; *blue = 2; break;
        case 3339: case 3347: case 4375: case 4391: *red = 2; *blue = 1; break;
        case 3340: case 3348: case 4376: case 4392: *red = 3; *blue = 0; break;
        default: *red = 0; *blue = 3; break;
    }
}

std::string paramText(const ParamText& p) {
    Text t;
    if (p.header) {
        if (p.sdkVersion != nullptr) t.line("TR Version:", p.sdkVersion);
        if (p.algVersion != nullptr) t.line("TR Algo Version:", p.algVersion);
        t.line("ArcsoftArgs TurboRaw Algorithm, identity:",
               (p.generation == 1 ? " " : "") + std::to_string(static_cast<long long>(p.identity)));
    }
    if (p.record != nullptr) frameBlock(t, p);
    if (p.tail) tailBlock(t, p);
    return t.out();
}

bool appendText(const char* path, const std::string& text) {
    // Append mode creates a missing file and puts each text after what is already there, so the
    // frames of a burst gather in call order.
    FILE* f = dizfs::fopen(path, "a+");
    if (f == nullptr) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return true;
}

}  // namespace turbohdr
}  // namespace android
