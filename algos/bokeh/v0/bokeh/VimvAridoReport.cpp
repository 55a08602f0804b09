// Failure reports: error code, algorithm-error record, images and parameter text.
#include "bokeh/v0/bokeh/VimvAridoReport.h"

#include <algorithm>
#include <string>

#include "DIZAlgoError.h"
#include "DIZDump.h"
#include "DIZErrorCode.h"
#include "DIZInterfaceLog.h"
#include "DIZValueText.h"

namespace android {

namespace {

// This name goes into both the depth and the effect record, so the two failures file under one
// algorithm and differ by the function name passed beside it.
constexpr const char* kAlgo = "diz_algo_bokeh";
constexpr int kNV21 = 17;
// The hint travels with the status into the record, so a reader can match the number to a likely
// cause: status 5, for instance, reads as an incorrect calibration file.
constexpr const char* kDepthHint =
    "[-1: depth calculate,The brightness difference between the master and slave is large,2. The crop  "
    "incorrect];[5: Incorrect calibration file for depth calculation];";
constexpr const char* kEffectHint =
    "[65538: Correction failure,1. The input distortion is too large 2. Too few feature points];[65541: Lens "
    "occlusion error,1. Only wide occlusion. 2. Only tele occlusion. 3. Wide and tele occlusion at the same "
    "time];[65543: Depth error,Too few depth layers, such as white walls, ground];";
// The order must match the ten integers behind masterCamera and slaveCamera, because cameraEntries
// pairs key i with value i and nothing else ties them together.
constexpr const char* kCameraKeys[10] = {"calibOutWidth", "calibOutHeight", "sensorCropWidth", "sensorCropHeight",
                                         "sensorOutWidth", "sensorOutHeight", "ispOutWidth", "ispOutHeight",
                                         "c2sReSizeType", "s2iReSizeType"};

// T is deduced from the argument, so the pointer type handed to printfParams follows the type of
// the field. The value is a by-value copy, which gives literals, loop counters and casts an
// address for the duration of the call.
template <typename T>
void put(std::string& text, const char* key, T value) {
    DIZDump::printfParams(text, key, &value, 1);
}

// width, height, stride, scanline (twice), imageFormat[, face_num[, lens_shift_mm]] with keys
// padded to the given width.
void imageEntries(std::string& text, const BokehReportImage& m, bool faces, bool lens, bool padded) {
    auto key = [padded](const char* k) {
        std::string s = k;
        // Eleven is the length of "imageFormat", so padded keys line up with it: "width" gains six
        // spaces. The size test keeps a longer key from being cut by resize.
        if (padded && s.size() < 11) s.resize(11, ' ');
        return s;
    };
    // The string returned by key lives until the end of the full statement, so its c_str() pointer
    // is valid throughout put but must not be stored.
    put(text, key("width").c_str(), m.width);
    put(text, key("height").c_str(), m.height);
    put(text, key("stride").c_str(), m.stride);
    put(text, key("scanline").c_str(), m.scanline);
    put(text, key("scanline").c_str(), m.scanline);
    put(text, "imageFormat", m.format);
    if (faces) put(text, key("face_num").c_str(), m.faceNum);
    if (lens) put(text, "lens_shift_mm", m.lensShift);
}

void faceEntries(std::string& text, const BokehReportImage& m) {
    // A null face array counts as no faces, a count above kBokehMaxFaces is cut to that limit, and
    // a negative count simply skips the loop. The face_num entry written by imageEntries still
    // shows the raw number, so the two can differ.
    const int count = m.faces != nullptr ? std::min(m.faceNum, kBokehMaxFaces) : 0;
    for (int i = 0; i < count; ++i) {
        put(text, "num", i);
        put(text, "left", m.faces[i][0]);
        put(text, "top", m.faces[i][1]);
        put(text, "width", m.faces[i][2]);
        put(text, "height", m.faces[i][3]);
        put(text, "faceAngles", m.angles != nullptr ? m.angles[i] : 0);
    }
}

// Generation 1 reads two integers and generation 0 reads ten, so the pointer must match the
// generation1 flag. A null pointer leaves the heading printed by the caller with no entries under
// it.
void cameraEntries(std::string& text, const int32_t* values, bool generation1) {
    if (values == nullptr) return;
    if (generation1) {
        put(text, "sensorCropWidth", values[0]);
        put(text, "sensorCropHeight", values[1]);
        return;
    }
    for (int i = 0; i < 10; ++i) put(text, kCameraKeys[i], values[i]);
}

std::string versionLine(const BokehReport& r) { return std::string("BokenlibVersion ") + r.version + "\n"; }

// The two generations differ in more than headings: the lens shift is listed for the master in
// generation 0, while the slave's face count is listed in generation 1. Colons and blank lines in
// the headings also depend on the generation, so shared wording cannot be merged without changing
// one of the texts.
std::string depthText(const BokehReport& r) {
    const bool g1 = r.generation1;
    std::string text = versionLine(r);
    text += g1 ? "\n metaData==>\n --master\n" : "\n metaData==>\n --master:\n";
    imageEntries(text, r.main, true, !g1, false);
    text += g1 ? "face info==>\n" : "\nface info==>\n";
    faceEntries(text, r.main);
    text += "\nmetaData==>\n --slave:\n";
    imageEntries(text, r.aux, g1, false, false);
    text += g1 ? "caminfo setting crop==>\n --master\n" : "\ncaminfo setting crop==>\n --master:\n";
    cameraEntries(text, r.masterCamera, g1);
    text += g1 ? "caminfo setting crop==>\n --slave\n" : "\ncaminfo setting crop==>\n --slave:\n";
    cameraEntries(text, r.slaveCamera, g1);
    return text;
}

// Lists the master image, the output image, the master's faces, the refocus record and the light
// record, in that order. Entries guarded by !g1 appear for generation 0, and the spaces inside the
// key strings are part of the column layout.
std::string effectText(const BokehReport& r) {
    const bool g1 = r.generation1;
    std::string text = versionLine(r);
    text += "\n metaData==>\n --master:\n";
    imageEntries(text, r.main, true, !g1, true);
    text += g1 ? "metaData==>\n --out\n" : "\nmetaData==>\n --out:";
    imageEntries(text, r.output, true, !g1, true);
    text += g1 ? "face info coordinate==>\n" : "\nface info coordinate==>\n";
    faceEntries(text, r.main);
    // These default records replace null refocus or light pointers, so every key is still printed
    // and the text keeps its shape. Being static, they outlive the references bound to them below.
    static const BokehRefocusParam kNoRefocus{};
    static const BokehLightParam kNoLight{};
    const BokehRefocusParam& f = r.refocus != nullptr ? *r.refocus : kNoRefocus;
    const BokehLightParam& l = r.light != nullptr ? *r.light : kNoLight;
    text += "\nrefocusParam==>\n";
    put(text, "blurIntensity", f.blur_intensity);
    put(text, "scene        ", f.scene);
    text += "\nrefocusParam==rect>\n";
    // The cast selects put<bool>, so any nonzero flag is reported as true instead of as its stored
    // number.
    put(text, "focusRectValid", static_cast<bool>(f.focus_rect_valid));
    put(text, "left          ", f.focus_rect[0]);
    put(text, "top           ", f.focus_rect[1]);
    put(text, "width         ", f.focus_rect[2]);
    put(text, "height        ", f.focus_rect[3]);
    if (!g1) put(text, "refocus_mode  ", f.refocus_mode);
    text += "\nrefocusParam==>Param\n";
    put(text, "lightSpotStrength    ", l.light_spot_strength);
    put(text, "trigerLightSpotBright", l.trigger_light_spot_bright);
    if (!g1) {
        put(text, "lightSpotSaturation  ", l.lightSpotSaturation);
        put(text, "shrink_size          ", l.shrink_size);
    }
    put(text, "curveVal             ", l.curve_val);
    if (!g1) {
        put(text, "shineThres           ", l.shine_thres);
        put(text, "shineLevel           ", l.shine_level);
    }
    put(text, "foregroundBlurScale  ", r.foregroundBlurScale);
    put(text, "spotSharpenAmount    ", l.spotSharpenAmount);
    put(text, "spotSharpenRadius    ", l.spotSharpenRadius);
    return text;
}

}  // namespace

// Adds the lens shift, which the shared template leaves at zero. Pixels are not copied: luma,
// faces and angles point at the image's memory, which must stay valid until the report has been
// filed.
BokehReportImage bokehReportImage(const image_data_t& image) {
    BokehReportImage m = bokehReportImageOf(image);
    m.lensShift = image.meta.lens_shift_mm;
    return m;
}

// The error code is set before the record is built and does not depend on the dump switch. The
// record is also handed to dumpAlgoError either way; with the switch off it carries just the
// algorithm, function, status and hint.
void bokehFileDepthReport(const BokehReport& r, int status) {
    DIZErrorCode::getInstance()->setErrorCode(0, 2, 304, true);
    DIZAlgoError error;
    error.setAlgoError(kAlgo, "bokehCalcDepthmap", status, kDepthHint);
    if (DIZDump::mDumpEnable) {
        error.setImageFormat(r.frameIndex, r.main.luma, kNV21, r.main.stride, r.main.scanline,
                             r.generation1 ? "" : "master");
        // The slave frame is filed under its own index: frameIndex 10 with slaveOffset 1 gives 11.
        // Generation 1 passes empty labels, so there the index is what separates the two images.
        error.setImageFormat(r.frameIndex + r.slaveOffset, r.aux.luma, kNV21, r.aux.stride, r.aux.scanline,
                             r.generation1 ? "" : "slave");
        error.setParameter(depthText(r));
    }
    DIZDump::dumpAlgoError(error);
}

void bokehFileEffectReport(const BokehReport& r, int status) {
    DIZAlgoError error;
    error.setAlgoError(kAlgo, "bokehDvAridoEffect", status, kEffectHint);
    if (DIZDump::mDumpEnable) {
        error.setImageFormat(r.frameIndex, r.main.luma, kNV21, r.main.stride, r.main.scanline, "master");
        // BokehReport holds no stride for the depth map, so its width and height fill the stride
        // and scanline positions. All three images here share one frame index and are told apart
        // by label.
        error.setImageFormat(r.frameIndex, r.depth, kDIZAlgoErrorFormatY8, r.depthWidth, r.depthHeight, "depthmap");
        error.setImageFormat(r.frameIndex, r.output.luma, kNV21, r.output.stride, r.output.scanline, "output");
        error.setParameter(effectText(r));
    }
    DIZDump::dumpAlgoError(error);
}

namespace {

// Dereferences ctx unchecked, so callers test it first; a null request just gives frame index 0.
// The result borrows pointers into ctx (cameras, depth buffer, refocus, light) and must not
// outlive it. The generation1 flag keeps its default of false, which makes cameraEntries read ten
// values per camera.
BokehReport generation0(Vbokeh* ctx, AlgoProcessData* request) {
    BokehReport r;
    r.version = ctx->param.libVersion;
    r.frameIndex = request != nullptr ? request->frameIndex : 0;
    r.slaveOffset = ctx->param.slaveOffset;
    r.masterCamera = ctx->param.cameraImageInfo.master;
    r.slaveCamera = ctx->param.cameraImageInfo.slave;
    r.depth = ctx->depthMap.buffer;
    r.depthWidth = ctx->depthMap.width;
    r.depthHeight = ctx->depthMap.height;
    r.refocus = &ctx->param.refocusParam;
    r.light = &ctx->param.light;
    r.foregroundBlurScale = ctx->param.foregroundBlurScale;
    return r;
}

}  // namespace

void bokehDepthFailureReport(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& main,
                             const image_data_t& aux, int status) {
    // A null context files nothing at all, not even the error code.
    if (ctx == nullptr) return;
    BokehReport r = generation0(ctx, request);
    r.main = bokehReportImage(main);
    r.aux = bokehReportImage(aux);
    bokehFileDepthReport(r, status);
}

// The aux image stays at its defaults because effectText does not read it. As with the depth
// report, a null ctx ends the call before a record is made.
void bokehEffectFailureReport(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& main,
                              const image_data_t& output, int status) {
    if (ctx == nullptr) return;
    BokehReport r = generation0(ctx, request);
    r.main = bokehReportImage(main);
    r.output = bokehReportImage(output);
    bokehFileEffectReport(r, status);
}

}  // namespace android
