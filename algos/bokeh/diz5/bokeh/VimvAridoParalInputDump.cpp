/*
 * Writes one capture's inputs to storage: two raw frames, a binary record with the calibration
 * bytes behind it, and a readable text. dumpInputToFileParal first hands both frames to
 * dumpYuvImageParal, then copies the image descriptions and parameters into a zeroed
 * BokehInputParams, which serves both as the body of the binary file and as a source for
 * textLines. The text also draws on the live parameters and, where they belong to it, on the
 * current context. A parameter file that cannot be opened is logged, and the caller is not told.
 */
#include "bokeh/diz5/bokeh/VimvAridoParalInputDump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"

namespace android {
namespace paral {

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

constexpr float kPi = 3.1415927f;

// A value of the calibration payload at a byte offset; 0 past its end.
template <typename T>
T calibValue(const calibData_t& c, size_t at) {
    // The copy avoids reading through a misaligned pointer, and the range test covers the whole
    // value: a float at offset 236 needs a payload of at least 240 bytes.
    T v{};
    if (c.data != nullptr && at + sizeof(T) <= c.size) std::memcpy(&v, c.data + at, sizeof(T));
    return v;
}

// crop points at two ints, width then height, or is null for an image without one, such as the
// output. The result adds up what each fprintf gave.
int imageLines(FILE* f, const image_data_t& im, const int32_t* crop) {
    int n = std::fprintf(f, "    image_metadata_t: size(%dx%d), padding(%dx%d), imageFormat = %d\n", im.width, im.height,
                         im.stride, im.scanline, im.imageFormat);
    if (crop != nullptr) n += std::fprintf(f, "                crop_width: %d, crop_height: %d\n", crop[0], crop[1]);
    n += std::fprintf(f, "                face: face_num = %d lens_shift_mm:%f\n", im.meta.face_num,
                      static_cast<double>(im.meta.lens_shift_mm));
    // The count above is printed as found, but the loop is held to the array: a face_num of -1
    // lists no face, and one above kBokehMaxFaces lists kBokehMaxFaces of them.
    const int faces = std::clamp(im.meta.face_num, 0, static_cast<int>(kBokehMaxFaces));
    for (int k = 0; k < faces; ++k)
        n += std::fprintf(f, "                face[%d]  coordinate(%d,%d,%d,%d),angles(%d)\n", k, im.meta.faces[k][0],
                          im.meta.faces[k][1], im.meta.faces[k][2], im.meta.faces[k][3], im.meta.faceAngles[k]);
    return n;
}

int calibrationLines(FILE* f, const calibData_t& c) {
    // Yaw, pitch and roll are turned from radians into degrees: 0.1 prints as about 5.73.
    const double deg = static_cast<double>(180.0f / kPi);
    // The offsets are fixed places in the payload, and a short payload prints zeros for what lies
    // past its end. err_y is a 16-bit integer in steps of 1/200: a stored 50 prints as 0.25.
    return std::fprintf(
        f,
        "                    --version = %f \n                    --err_y = %f \n"
        "                    --angle: yaw = %f, pitch = %f, roll = %f\n"
        "                    --shfit: Xshift = %f, Yshift = %f, Zshift = %f\n"
        "                    --distortion: cam1_k1 = %f, cam1_k2 = %f, cam1_k2 = %f\n"
        "                    cam2_k1 = %f, cam2_k2 = %f, cam2_k3 = %f\n",
        static_cast<double>(calibValue<float>(c, 0)), calibValue<int16_t>(c, 200) / 200.0,
        static_cast<double>(calibValue<float>(c, 160)) * deg, static_cast<double>(calibValue<float>(c, 164)) * deg,
        static_cast<double>(calibValue<float>(c, 168)) * deg, static_cast<double>(calibValue<float>(c, 172)),
        static_cast<double>(calibValue<float>(c, 176)), static_cast<double>(calibValue<float>(c, 180)),
        static_cast<double>(calibValue<float>(c, 216)), static_cast<double>(calibValue<float>(c, 220)),
        static_cast<double>(calibValue<float>(c, 224)), static_cast<double>(calibValue<float>(c, 228)),
        static_cast<double>(calibValue<float>(c, 232)), static_cast<double>(calibValue<float>(c, 236)));
}

// The text companion; the number of characters written.
int textLines(FILE* f, const BokehInputParams& in, const BokehParam& p) {
    // Camera and device id of the capture whose parameters these are.
    const Vbokeh* ctx = g_pBokeh != nullptr && &g_pBokeh->bokehParam == &p ? g_pBokeh : nullptr;
    // Without a matching context, the camera id and the device id are printed as 0.
    const BokehMetaData* meta = ctx != nullptr ? &ctx->bokehMetaData : nullptr;
    // An index other than 1 selects block 0, so the subscript stays at 0 or 1.
    const int cameraId = meta != nullptr ? meta->inputMetadata.cameraMetadata[meta->masterMetaIndex == 1 ? 1 : 0].cameraId : 0;
    const BokehParalRefocus& rf = in.refocus;
    const BokehParalLight& l = rf.light;
    int n = std::fprintf(f, "PARAMS: start\n");
    n += std::fprintf(f, "BokenlibVersion: %s\n", p.libVersion);
    n += std::fprintf(f, "metaData==>\n");
    n += std::fprintf(f, "--RotationType: %d\n", p.rotation);
    n += std::fprintf(f, "--isTeleMaster: %d\n", p.isTeleMaster);
    n += std::fprintf(f, "--calibDataSize: %d\n", static_cast<int>(p.calibData.size));
    n += std::fprintf(f, "--isBigfaceEnable: %d\n", p.isBigfaceEnable);
    n += std::fprintf(f, "--BokehCameraID: %d\n", cameraId);
    n += std::fprintf(f, "--bokehdeviceid: %d\n", ctx != nullptr ? ctx->deviceId : 0);
    n += std::fprintf(f, "--master:\n");
    // Elements 2 and 3 of the geometry are the crop width and height. They come from the live
    // parameters, while the image comes from the record.
    n += imageLines(f, in.master, &p.cameraImageInfo.master[2]);
    n += std::fprintf(f, "--slave:\n");
    n += imageLines(f, in.slave, &p.cameraImageInfo.slave[2]);
    n += std::fprintf(f, "--out:\n");
    n += imageLines(f, in.output, nullptr);
    n += std::fprintf(f, "--fNum_param:  f_num=%f\n", static_cast<double>(in.extension.blurShow));
    n += std::fprintf(f, "--refocus_param:  blur_intensity=%d\n", rf.focus.blur_intensity);
    n += std::fprintf(f, "                  focus_rect:(%d,%d,%d,%d) refocus_mode:%d focus_rect_valid:%d\n",
                      rf.focus.focus_rect[0], rf.focus.focus_rect[1], rf.focus.focus_rect[2], rf.focus.focus_rect[3],
                      rf.focus.refocus_mode, rf.focus.focus_rect_valid);
    n += std::fprintf(f,
                      "                  light_spot_strength=%d trigger_light_spot_bright:%d, lightSpotSaturation:%f, "
                      "shrink_size:%d\n                curve_val:%f shine_thres:%d shine_level:%d scene:%d "
                      "foregroundBlurScale:%d\n",
                      l.light_spot_strength, l.trigger_light_spot_bright, static_cast<double>(l.lightSpotSaturation),
                      l.shrink_size, static_cast<double>(l.curve_val), l.shine_thres, l.shine_level, rf.focus.scene,
                      rf.foregroundBlurScale);
    n += std::fprintf(f,
                      "                  setDepthLowTh1 = %d, depthLowTh1BlurStrength = %d, setDepthLowTh2 = %d, \n"
                      "                depthLowTh2BlurStrength = %d, spotSharpenAmount = %d, spotSharpenRadius = %d\n",
                      l.setDepthLowTh1, l.depthLowTh1BlurStrength, l.setDepthLowTh2, l.depthLowTh2BlurStrength,
                      l.spotSharpenAmount, l.spotSharpenRadius);
    n += std::fprintf(f, "---master.mData.object_distance %d\n", in.master.meta.object_distance);
    // The five light strengths and the exposure time print as 0, since the caller sets neither in
    // the record.
    n += std::fprintf(f,
                      "                  backgroudLightStrength=%d forgroudLightStrength:%d, toneStrength:%d, "
                      "redStrength:%d\n        blueStrength:%d exp_time:%f iso_value:%d cameraRoll:%d\n",
                      in.relight[0], in.relight[1], in.relight[2], in.relight[3], in.relight[4],
                      static_cast<double>(in.exposureTime), in.iso, in.extension.orientation);
    n += std::fprintf(f, "---imageExtensionData\n");
    n += std::fprintf(f, "                  refIndexEV=%d, minEV=%d\n", in.extension.refIndexEV, in.extension.minEV);
    n += std::fprintf(f, "CalibrationData==>\n");
    // The cast is needed because the check takes a non-const pointer. Calibration that does not
    // pass leaves its heading with no values below.
    if (isCalibdataValidParal(const_cast<calibData_t*>(&p.calibData))) n += calibrationLines(f, p.calibData);
    // The parameters hold no gravity vector (the depth unit reads it for its own call): zeros.
    n += std::fprintf(f, "--GsensorParams:  GsensorX=%f, GsensorY=%f, GsensorZ=%f\n", 0.0, 0.0, 0.0);
    return n;
}

}  // namespace

// The binary and the text of one capture share a stem built from the prefix and both frame
// indexes: prefix cap with indexes 0 and 1 gives cap_idx_w0_t1_params.bin and
// cap_idx_w0_t1_params.txt. A prefix used again with the same indexes replaces them.
void dumpInputToFileParal(char* prefix, const image_data_t* master, unsigned masterIdx, const image_data_t* slave,
                          unsigned slaveIdx, const image_data_t* output, BokehParam* param) {
    if (prefix == nullptr || master == nullptr || slave == nullptr || output == nullptr || param == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "run to  dumpInputToFileParal");
    // The folder name is appended directly, so the dump path has to bring its own trailing
    // separator.
    const std::string folder = DIZDump::getDumpPath() + "bokehdump/";
    const bool calibCapture = param->dump_calib_img != 0;
    // One buffer serves each path in turn; snprintf cuts a path longer than 255 characters and
    // still terminates it.
    char path[256];
    // These names are fixed, so successive calibration captures use the same two paths. The
    // parameter files below still go to the dump folder.
    if (calibCapture) std::snprintf(path, sizeof(path), "/sdcard/Wide.yuv");
    else std::snprintf(path, sizeof(path), "%s%s_%dx%d_idx%u_%s.yuv", folder.c_str(), prefix, master->stride,
                       master->scanline, masterIdx, "master");
    // Outside a calibration capture, the name carries stride and scanline instead of width and
    // height: an image 4000 wide with a stride of 4096 is named with 4096.
    dumpYuvImageParal(path, master, calibCapture);
    if (calibCapture) std::snprintf(path, sizeof(path), "/sdcard/Tele.yuv");
    else std::snprintf(path, sizeof(path), "%s%s_%dx%d_idx%u_%s.yuv", folder.c_str(), prefix, slave->stride,
                       slave->scanline, slaveIdx, "slave");
    dumpYuvImageParal(path, slave, calibCapture);

    // At 261144 bytes the record goes on the heap instead of the stack. Because it is cleared
    // first, the fields not set below, relight, exposureTime and tail, are written as zeros.
    auto record = std::make_unique<BokehInputParams>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(BokehInputParams));
    record->master = *master;
    record->slave = *slave;
    record->output = *output;
    record->refocus = param->refocusParam;
    record->iso = param->iso_value;  // the exposure time stays 0: the parameters hold none
    record->extension = param->cameraExtension;
    std::snprintf(path, sizeof(path), "%s%s_idx_w%u_t%u_%s.bin", folder.c_str(), prefix, masterIdx, slaveIdx, "params");
    if (File f{dizfs::fopen(path, "wb")}) {
        // One item of the full size is asked for, so the logged size is either the whole 261144
        // bytes or 0.
        const size_t items = std::fwrite(record.get(), sizeof(BokehInputParams), 1, f.get());
        DIZ_LOGE(ALGO_BOKEH, "dumped file: %s size:%d", path, static_cast<int>(items * sizeof(BokehInputParams)));
        const calibData_t& c = param->calibData;
        // The calibration follows the record with no length before it. A reader finds it at byte
        // 261144 and takes its size from the length of the file or from calibDataSize in the text.
        const size_t calib = c.data != nullptr && c.size > 0 ? std::fwrite(c.data, c.size, 1, f.get()) : 0;
        DIZ_LOGE(ALGO_BOKEH, "append append calibration to file: %s size:%d", path, static_cast<int>(calib * c.size));
    } else {
        // A binary file that cannot be opened does not stop the text file from being written.
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
    }
    std::snprintf(path, sizeof(path), "%s%s_idx_w%u_t%u_%s.txt", folder.c_str(), prefix, masterIdx, slaveIdx, "params");
    File text{dizfs::fopen(path, "w")};
    if (!text) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    const int n = textLines(text.get(), *record, *param);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", path, n);
}

}  // namespace paral
}  // namespace android
