// Dual-portrait capture bokeh: what the stages hand the library, written under the dump folder's
// "bokehdump/" for tuning: images and masks, the parameters as text and as a replayable binary,
// and the capture faces' key points.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/dualportrait/TavrvAridoDump.h"
#include "bokeh/dualportrait/TavrvAridoExports.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

namespace android {
namespace tavrv {

namespace {

// Writes one request's images, masks, parameters and face points into files under "bokehdump/".
// The image writers build a name with dumpFileName and pass a byte count to dumpImagePlane; the
// text writers share DumpText. For parameters, dumpInputParamsToFile packs the arguments into a
// flat record of kInputParamsSize bytes and gives it to the binary writer, then to the text
// writer, so both files describe the same bytes. appendParamTxt later finishes the text file, and
// must be called with the same name, w and t to reach it. The record is addressed by byte offsets,
// so writer and reader have to change together.
constexpr size_t kInputParamsSize = 1216;
constexpr int kObjects = 10;

// The whole path, dump folder included, in 256 bytes: a longer one is cut.
std::string dumpFileName(const char* format, ...) {
    char buffer[256];
    const int head = std::snprintf(buffer, sizeof(buffer), "%sbokehdump/", DIZDump::getDumpPath().c_str());
    const size_t used = head < 0 ? 0 : std::min(static_cast<size_t>(head), sizeof(buffer) - 1);
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer + used, sizeof(buffer) - used, format, args);
    va_end(args);
    return buffer;
}

// A plane of stride x scanline x numerator / denominator bytes.
void dumpImagePlane(const std::string& path, const image_data_t* image, unsigned numerator, unsigned denominator) {
    // The sizes go through uint32_t into a 64-bit product, and the multiplication comes before the
    // division, so nothing is lost to 32-bit overflow or early rounding: 4000 x 3000 at 3 / 2
    // gives 18000000. A negative size turns into a huge unsigned one, which the limit check below
    // is there to catch.
    const uint64_t size = static_cast<uint64_t>(static_cast<uint32_t>(image->mData.paddingWidth)) *
                          static_cast<uint32_t>(image->mData.paddingHeight) * numerator / denominator;
    // The writer takes a 32-bit count, so a larger size is dropped instead of being cut by the
    // cast. An image without a y pointer or with a zero size leaves no file and no log line.
    if (image->y == nullptr || size == 0 || size > UINT32_MAX) return;
    dumpYuvToFileParal(path.c_str(), image->y, static_cast<unsigned>(size), false);
}

// Text written through one open file, its characters counted.
class DumpText {
public:
    // Appends with "a", else writes anew.
    DumpText(const std::string& path, bool append) : mPath(path) {
        mFile = dizfs::fopen(path.c_str(), append ? "a" : "w");
        if (mFile == nullptr && append) DIZ_LOGE(ALGO_BOKEH, "cant open file %s", path.c_str());
        if (mFile == nullptr && !append) DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path.c_str());
    }
    ~DumpText() {
        if (mFile != nullptr) std::fclose(mFile);
    }
    bool ok() const { return mFile != nullptr; }
    // Needs an open file, as vfprintf gets mFile unchecked; callers return early when ok() is
    // false. A failed write returns a negative number and leaves the count as it was.
    void put(const char* format, ...) {
        va_list args;
        va_start(args, format);
        const int n = std::vfprintf(mFile, format, args);
        va_end(args);
        if (n > 0) mWritten += n;
    }
    int written() const { return mWritten; }
    const char* path() const { return mPath.c_str(); }

private:
    std::string mPath;
    FILE* mFile = nullptr;
    int mWritten = 0;
};

// With info the crop size is printed as well; appendParamTxt passes null because it has only the
// image.
void putDumpImage(DumpText& f, const image_data_t& image, const CameraImageInfo* info) {
    const image_metadata_t& m = image.mData;
    if (info != nullptr) {
        f.put("    image_metadata_t: size(%dx%d), padding(%dx%d), imageFormat = %d\n                crop_width: %d, "
              "crop_height: %d\n                face: face_num = %d lens_shift_mm:%f\n",
              m.width, m.height, m.paddingWidth, m.paddingHeight, m.imageFormat, info->sensorCropWidth,
              info->sensorCropHeight, m.face_num, static_cast<double>(m.lens_shift_mm));
    } else {
        f.put("    image_metadata_t: size(%dx%d), padding(%dx%d), imageFormat = %d\n                face: face_num = %d "
              "lens_shift_mm:%f\n",
              m.width, m.height, m.paddingWidth, m.paddingHeight, m.imageFormat, m.face_num,
              static_cast<double>(m.lens_shift_mm));
    }
    // The loop is held to the ten face entries, while the line above prints face_num as stored. A
    // value of 14 therefore shows as 14, followed by face[0] to face[9], and a negative one lists
    // no faces.
    const int faces = m.face_num < 0 ? 0 : (m.face_num > 10 ? 10 : m.face_num);
    for (int i = 0; i < faces; ++i)
        f.put("                face[%d]  coordinate(%d,%d,%d,%d),angles(%d)\n", i, m.faceRect[i][0], m.faceRect[i][1],
              m.faceRect[i][2], m.faceRect[i][3], m.faceAngle[i]);
}

// Copies the bytes out instead of casting the pointer, so the offset need not be aligned for T. T
// has to be a plain type, and the caller must keep offset + sizeof(T) inside the buffer.
template <typename T>
T dumpAt(const uint8_t* bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes + offset, sizeof(v));
    return v;
}

}  // namespace

// Both kinds of slash become underscores, so "a/b" gives "a_b" and the dump stays directly in
// "bokehdump/" instead of needing a subfolder. A null name gives an empty prefix.
std::string safeDumpPrefix(const char* name) {
    std::string s = name != nullptr ? name : "";
    for (char& c : s)
        if (c == '/' || c == '\\') c = '_';
    return s;
}

void dumpImgDataToFile(const char* name, const image_data_t* image, const char* tag) {
    DIZ_LOGI(ALGO_BOKEH, "run to  dumpInputToFileParal");
    if (image == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    const image_metadata_t& m = image->mData;
    // The string returned by safeDumpPrefix is a temporary that lives until this whole statement
    // ends, so its c_str() is still valid while the name is formatted. The ratio 3 / 2 covers a
    // full luma plane plus chroma at half its size.
    dumpImagePlane(dumpFileName("%s_wh=%dx%d_ss=%dx%d_idx%d_%s.yuv", safeDumpPrefix(name).c_str(), m.width, m.height, m.paddingWidth,
                       m.paddingHeight, 0, tag),
              image, 3, 2);
}

// The ratio 1 / 1 takes paddingWidth as a row length in bytes, so the two bytes of a 16-bit pixel
// are already counted in it and must not be multiplied in again.
void dumpSpotlightImageToFile(const char* name, const image_data_t* image) {
    if (image == nullptr) return;
    const image_metadata_t& m = image->mData;
    dumpImagePlane(dumpFileName("%s_wh=%dx%d_ss=%dx%d_%s.gray16", safeDumpPrefix(name).c_str(), m.width, m.height, m.paddingWidth,
                       m.paddingHeight, "spotlightimg"),
              image, 1, 1);
}

// Same size rule as the spot-light dump, but the extension marks the mask as 8-bit gray.
void dumpMultiSegToFile(const char* name, const image_data_t* image) {
    if (image == nullptr) return;
    const image_metadata_t& m = image->mData;
    dumpImagePlane(dumpFileName("%s_wh=%dx%d_ss=%dx%d_%s.gray", safeDumpPrefix(name).c_str(), m.width, m.height, m.paddingWidth,
                       m.paddingHeight, "multisegmask"),
              image, 1, 1);
}

// Here the time stamp takes the place of the request name, and the file name carries the padded
// size only, which is what a viewer needs to split the bytes into rows. The tag is passed through
// safeDumpPrefix, so a null tag is accepted.
void dumpBokehGray16(unsigned long long timeStamp, const image_data_t* image, const char* tag) {
    if (image == nullptr) return;
    dumpImagePlane(dumpFileName("IMG%llu_%dx%d_%s.gray16", timeStamp, image->mData.paddingWidth, image->mData.paddingHeight,
                       safeDumpPrefix(tag).c_str()),
              image, 1, 1);
}

// input must hold the full 1216 bytes, since that many are written whatever the caller filled. The
// calibration follows directly, with no length or separator: everything past byte 1216 is
// calibration, so a 2048-byte one makes a file of 3264 bytes. Without calibration data the file
// ends after the record.
void dumpParamBinParalV2(const char* path, const uint8_t* input, const BokehParam* param) {
    FILE* f = dizfs::fopen(path, "wb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    const size_t n = std::fwrite(input, 1, kInputParamsSize, f);
    DIZ_LOGE(ALGO_BOKEH, "dumped file: %s size:%d", path, static_cast<int>(n));
    if (param->calib.data != nullptr && param->calib.size > 0) {
        const size_t c = std::fwrite(param->calib.data, 1, param->calib.size, f);
        DIZ_LOGE(ALGO_BOKEH, "append append calibration to file: %s size:%d", path, static_cast<int>(c));
    }
    std::fclose(f);
}

// Reads the images and the main refocus values from the record, and the rest from p and meta. The
// file is written anew and opens with "PARAMS: start"; the matching end line comes from
// appendParamTxt. p must not be null, while meta may be.
void dumpParamTxtParalV2(const char* path, const uint8_t* input, const BokehParam* p, const BokehMetaData* meta) {
    DumpText f(path, false);
    if (!f.ok()) return;
    image_data_t master, slave;
    std::memcpy(static_cast<void*>(&master), input, sizeof(master));
    // Offsets into the record as dumpInputParamsToFile lays it out: master at 0, slave at 264,
    // output at 528 and the refocus block at 792. The output image is in the record but is not
    // printed here.
    std::memcpy(static_cast<void*>(&slave), input + 264, sizeof(slave));
    RefocusParam r;
    std::memcpy(static_cast<void*>(&r), input + 792, sizeof(r));
    f.put("PARAMS: start\n");
    f.put("BokenlibVersion: %s\n", p->libVersion != nullptr ? p->libVersion : "");
    f.put("metaData==>\n");
    f.put("--RotationType: %d\n", p->rotation);
    f.put("--isTeleMaster: %d\n", p->isTeleMaster);
    f.put("--calibDataSize: %d\n", static_cast<int>(p->calib.size));
    f.put("--isBigfaceEnable: %d\n", p->isBigfaceEnable);
    f.put("--master:\n");
    putDumpImage(f, master, &p->masterImageInfo);
    f.put("--slave:\n");
    putDumpImage(f, slave, &p->slaveImageInfo);
    f.put("--fNum_param:  f_num=%f\n", static_cast<double>(p->f_num));
    f.put("--refocus_param:  blur_intensity=%d\n", r.blur_intensity);
    f.put("                  focus_rect:(%d,%d,%d,%d) refocus_mode:%d focus_rect_valid:%d\n", r.focus_rect[0],
          r.focus_rect[1], r.focus_rect[2], r.focus_rect[3], r.refocus_mode, r.focus_rect_valid);
    f.put("                  light_spot_strength=%d trigger_light_spot_bright:%d, lightSpotSaturation:%f, "
          "shrink_size:%d\n                curve_val:%f shine_thres:%d shine_level:%d scene:%d foregroundBlurScale:%d\n",
          r.light_spot_strength, r.trigger_light_spot_bright, static_cast<double>(r.lightSpotSaturation), r.shrink_size,
          static_cast<double>(r.curve_val), r.shine_thres, r.shine_level, r.scene, r.foregroundBlurScale);
    // From here the refocus values come from the live parameters, not from the copy in the record
    // that r holds.
    const RefocusParam& q = p->refocus_param;
    f.put("                  setDepthLowTh1 = %d, depthLowTh1BlurStrength = %d, setDepthLowTh2 = %d, \n                "
          "depthLowTh2BlurStrength = %d, spotSharpenAmount = %d, spotSharpenRadius = %d\n",
          q.setDepthLowTh1, q.depthLowTh1BlurStrength, q.setDepthLowTh2, q.depthLowTh2BlurStrength, q.spotSharpenAmount,
          q.spotSharpenRadius);
    f.put("---master.mData.object_distance %d\n", master.mData.object_distance);
    // These two read single record fields by byte offset. From 1064 on, the record mirrors the
    // parameter struct shifted by 376 bytes, so offset 1088 is byte 712 of BokehParam.
    const auto i32 = [input](size_t offset) { return dumpAt<int32_t>(input, offset); };
    const auto f32 = [input](size_t offset) { return static_cast<double>(dumpAt<float>(input, offset)); };
    f.put("                  backgroudLightStrength=%d forgroudLightStrength:%d, toneStrength:%d, redStrength:%d\n"
          "        blueStrength:%d exp_time:%f iso_value:%d cameraRoll:%d exif_iso %d, shutter %f, aecLuxIdx %f "
          "focusRoiType %d\n",
          i32(1032), i32(1036), i32(1040), i32(1044), i32(1048), f32(1052), i32(1056), i32(1064), i32(1088), f32(1092),
          static_cast<double>(p->aecLuxIdx), i32(1096));
    f.put("---imageExtensionData\n");
    f.put("                  refIndexEV=%d, minEV=%d\n", p->refIndexEV, p->minEV);
    f.put("CalibrationData==>\n");
    // The check gets the address of a local copy, so changes it might make to the fields stay out
    // of p. If it fails, only the section's heading is printed.
    CalibData calib = p->calib;
    if (paral::isCalibdataValidParal(&calib)) {
        // Fields past a short calibration read as 0.
        const CalibFields c = calibFields(calib);
        f.put("                    --version = %f \n                    --err_y = %f \n                    --angle: yaw = "
              "%f, pitch = %f, roll = %f\n                    --shfit: Xshift = %f, Yshift = %f, Zshift = %f\n         "
              "           --distortion: cam1_k1 = %f, cam1_k2 = %f, cam1_k2 = %f\n                    cam2_k1 = %f, "
              "cam2_k2 = %f, cam2_k3 = %f\n",
              c.version, c.errY, c.yaw * kCalibDegrees, c.pitch * kCalibDegrees, c.roll * kCalibDegrees, c.xShift,
              c.yShift, c.zShift, c.distortion[0], c.distortion[1], c.distortion[2], c.distortion[3], c.distortion[4],
              c.distortion[5]);
    }
    f.put("--GsensorParams:  GsensorX=%f, GsensorY=%f, GsensorZ=%f\n", static_cast<double>(p->GsensorX),
          static_cast<double>(p->GsensorY), static_cast<double>(p->GsensorZ));
    // The object block is read as raw bytes: the request id at 0, the count at 4, one focus index
    // byte per object from 5, then 32-byte records from 16. The count is capped at ten, so a
    // stored 12 prints as 10. Null meta or a null block prints id 0 and count 0.
    const uint8_t* objects = meta != nullptr ? meta->multiObjects : nullptr;
    const int count = objects != nullptr ? (objects[4] > kObjects ? kObjects : objects[4]) : 0;
    f.put("--objectInfo:  requestId=%d, count=%d\n", objects != nullptr ? dumpAt<int32_t>(objects, 0) : 0, count);
    for (int i = 0; i < count; ++i) {
        // Each record is eight 32-bit integers, the last four being the rectangle. Object 2 starts
        // at 16 + 64 = 80, and the tenth ends at byte 336.
        const uint8_t* o = objects + 16 + 32 * static_cast<size_t>(i);
        f.put("           objectInfo[%d]:focusIndexArray=%d\n", i, objects[5 + i]);
        f.put("                          id=%d, type=%d, confidence=%d, evaluationScore=%d, rect: (%d, %d, %d, %d)\n",
              dumpAt<int32_t>(o, 0), dumpAt<int32_t>(o, 4), dumpAt<int32_t>(o, 8), dumpAt<int32_t>(o, 12), dumpAt<int32_t>(o, 16),
              dumpAt<int32_t>(o, 20), dumpAt<int32_t>(o, 24), dumpAt<int32_t>(o, 28));
    }
    for (const auto& [label, z] : {std::pair<const char*, const zoom_ratio_t*>{"masterZoomRatioParam", &p->masterZoomRatioParam},
                                   {"slaveZoomRatioParam", &p->slaveZoomRatioParam}})
        f.put("--%s:  realZoomRatio=%f, crop: (%d, %d, %d, %d)\n", label, static_cast<double>(z->realZoomRatio),
              z->crop[0], z->crop[1], z->crop[2], z->crop[3]);
    f.put("--APPuiZoomRtioParam:  appZoomRatio=%f \n", static_cast<double>(p->zoomRatio));
    f.put("--focus length:  focusLength=%d\n", p->focusLength);
    f.put("--Aspect Ratio:  AspectRatio=%s\n", bokehAspectRatio(&master));
    f.put("--fallback:  isfallback=%d\n", p->isfallback);
    f.put("--algo flag:  ishybridraw=%d\n", p->ishybridraw);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", f.path(), f.written());
}

// Packs the three images and selected parameter ranges into the record, then writes it as .bin and
// .txt under one base name. w and t only go into that name. All pointers but name and meta are
// required; if one is null, neither file is written.
void dumpInputParamsToFile(const char* name, const image_data_t* master, unsigned int w, const image_data_t* slave,
                           unsigned int t, const image_data_t* output, const BokehParam* param, const BokehMetaData* meta) {
    if (master == nullptr || slave == nullptr || output == nullptr || param == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "run to  dumpInputToFileParal");
    // Zeroed first, so the ranges no copy below fills, 1032 to 1051 and 1060 to 1063, are written
    // as 0 and not as leftover stack bytes.
    uint8_t input[kInputParamsSize] = {};
    const auto* p = reinterpret_cast<const uint8_t*>(param);
    // Each image struct is copied as it stands, so its plane pointers land in the record as
    // addresses; the pixels are not included.
    std::memcpy(input, master, 264);
    std::memcpy(input + 264, slave, 264);
    std::memcpy(input + 528, output, 264);
    // The copies from p use fixed offsets into BokehParam: 240 bytes from 448, 144 from 688 and 8
    // from 832. Moving or resizing a field in that struct shifts what they pick up without a
    // compile error, so these offsets and the ones in dumpParamTxtParalV2 must be updated with it.
    std::memcpy(input + 792, p + 448, 240);
    std::memcpy(input + 1052, &param->exp_time, sizeof(float));
    std::memcpy(input + 1056, &param->iso_value, sizeof(int32_t));
    std::memcpy(input + 1064, p + 688, 144);
    std::memcpy(input + 1208, p + 832, 8);
    const std::string prefix = safeDumpPrefix(name);
    dumpParamBinParalV2(dumpFileName("%s_idx_w%u_t%u_%s.bin", prefix.c_str(), w, t, "params").c_str(), input, param);
    dumpParamTxtParalV2(dumpFileName("%s_idx_w%u_t%u_%s.txt", prefix.c_str(), w, t, "params").c_str(), input, param, meta);
}

// Has to run after dumpInputParamsToFile for the same request, because that one opens the file
// with "w" and would wipe this part. If the file does not exist yet, append mode creates it with
// this part alone.
void appendParamTxt(const char* name, unsigned int w, unsigned int t, const image_data_t* image, const BokehParam* param) {
    if (image == nullptr || param == nullptr) return;
    DumpText f(dumpFileName("%s_idx_w%u_t%u_%s.txt", safeDumpPrefix(name).c_str(), w, t, "params"), true);
    if (!f.ok()) return;
    f.put("--after dvaridoeffct dump:\n");
    f.put("--hair refine out:\n");
    putDumpImage(f, *image, nullptr);
    const int32_t* r = param->refocus_param.focus_rect;
    f.put("--update_focus_rect:  focus_rect:(%d,%d,%d,%d)\n", r[0], r[1], r[2], r[3]);
    f.put("PARAMS: end\n");
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s append size:%d", f.path(), f.written());
}

// keyPoints must point to a face_landmarks_t, as it is cast without a check. Unlike the image
// dumps, a null name is refused here; a null faceRoi is accepted and gives a count of 0.
void dumpCaptureFaceKeyPoints(const char* name, const void* keyPoints, const FaceRoiInfo* faceRoi) {
    if (name == nullptr || keyPoints == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "run to dumpCaptureFaceKeyPoints");
    DumpText f(dumpFileName("%s_cap_faceKeypoints.txt", safeDumpPrefix(name).c_str()), false);
    if (!f.ok()) return;
    const auto* landmarks = static_cast<const face_landmarks_t*>(keyPoints);
    // Only the loop uses the clamped number; the count printed below is the stored one, so a value
    // out of range stays visible in the dump.
    const int faces = landmarks->count < 0 ? 0 : (landmarks->count > kLandmarkFaces ? kLandmarkFaces : landmarks->count);
    f.put("PARAMS: start\n");
    f.put("--captureFaceNum: %d\n", landmarks->count);
    f.put("--captureFaceKeypoints:\n");
    for (int i = 0; i < faces; ++i) {
        const FaceLandmarkBlock& b = landmarks->faces[i];
        f.put("    Face[%d]keypoint:", i);
        // keyPoints and inter are read as arrays of 32-bit integers inside byte storage: point k
        // is at byte 4 * k, so the last one, 295, takes bytes 1180 to 1183 of each.
        for (int k = 0; k < 296; ++k)
            f.put("%s(%d,%d,inter:%d)", k == 0 ? "" : ",", dumpAt<int32_t>(b.keyPoints, 4 * static_cast<size_t>(k)),
                  dumpAt<int32_t>(b.inter, 4 * static_cast<size_t>(k)), b.values[k]);
        f.put("\n");
    }
    const int roiFaces = faceRoi == nullptr ? 0 : (faceRoi->count < 0 ? 0 : (faceRoi->count > 10 ? 10 : faceRoi->count));
    // Left without a line break on purpose of the format: each face line starts with its own, and
    // the put after the loop ends the last line, with or without faces.
    f.put("--PlatformFaceROIInfo face roi count %d", faceRoi != nullptr ? faceRoi->count : 0);
    for (int i = 0; i < roiFaces; ++i)
        f.put("\n    Face[%d](yaw:%f, roll:%f, pitch:%f)", i, static_cast<double>(faceRoi->yaw[i]),
              static_cast<double>(faceRoi->roll[i]), static_cast<double>(faceRoi->pitch[i]));
    f.put("\n");
    f.put("PARAMS: end\n");
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", f.path(), f.written());
}

}  // namespace tavrv
}  // namespace android
