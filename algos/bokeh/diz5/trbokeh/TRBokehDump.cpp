/*
 * Writes the debug state of a request into the bokehdump folder under the dump path, with the
 * caller's prefix leading the names built here. The input dump saves the image pair and the raw
 * calibration bytes, then gathers the parameter text in one string and writes it in a single step.
 * That step starts the text file anew, so the status lines must be appended after it;
 * paramTextPath gives the name under which the text is found again. Unit images, depth maps and
 * status are repacked into the structures of the parallel generation and handed to its writers.
 */
#include "bokeh/diz5/trbokeh/TRBokehDump.h"

#include <cstdio>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

namespace android {
namespace trb {
namespace {

// Returned by value: the callers use its c_str() inside the same snprintf call, which is as long
// as the temporary string lives.
std::string folder() { return DIZDump::getDumpPath() + "bokehdump/"; }

void writeInput(const char* prefix, const InputImgeDataInfo& in, const char* which) {
    // Unsafe sizes (negative wraps the byte count) are skipped; zero leaves nothing to write either.
    if (in.image.planes[0] == nullptr || in.stride <= 0 || in.scanline <= 0) return;
    char path[256];
    // The name carries the stride and scanline instead of the picture size, because the padding is
    // written too and a viewer needs the padded size to open the file.
    std::snprintf(path, sizeof(path), "%s%s_%dx%d_idx%u_%s.yuv", folder().c_str(), prefix, in.stride, in.scanline, 0u, which);
    // One read from plane 0 covers luma and chroma, so the chroma must follow directly after
    // stride x scanline bytes. A stride of 4096 and a scanline of 3072 give 18874368 bytes.
    dumpYuvToFileParal(path, in.image.planes[0], static_cast<unsigned>(in.stride) * static_cast<unsigned>(in.scanline) * 3 / 2,
                       true);
}

// The crop form is used for master and slave; the output image is printed without a crop size.
// Each piece is formatted into the fixed line first, where snprintf cuts whatever is too long.
void appendImage(std::string& t, const InputImgeDataInfo& in, bool crop) {
    char line[512];
    const image_metadata_t& m = in.meta;
    if (crop) {
        std::snprintf(line, sizeof(line),
                      "    image_metadata_t: size(%dx%d), padding(%dx%d), imageFormat = %d\n                crop_width: %d, "
                      "crop_height: %d\n                face: face_num = %d lens_shift_mm:%f\n",
                      in.image.width, in.image.height, in.stride, in.scanline, static_cast<int>(in.image.format),
                      in.cropWidth, in.cropHeight, m.face_num, static_cast<double>(m.lens_shift_mm));
    } else {
        std::snprintf(line, sizeof(line),
                      "    image_metadata_t: size(%dx%d), padding(%dx%d), imageFormat = %d\n                face: face_num = %d "
                      "lens_shift_mm:%f\n",
                      in.image.width, in.image.height, in.stride, in.scanline, static_cast<int>(in.image.format),
                      m.face_num, static_cast<double>(m.lens_shift_mm));
    }
    t += line;
    // The count is clamped to 0..kBokehMaxFaces so that a bad face_num cannot index past the face
    // arrays; the line above still shows the raw number.
    for (int i = 0; i < std::min(std::max(m.face_num, 0), kBokehMaxFaces); ++i) {
        std::snprintf(line, sizeof(line), "                face[%d]  coordinate(%d,%d,%d,%d),angles(%d)\n", i, m.faces[i][0],
                      m.faces[i][1], m.faces[i][2], m.faces[i][3], m.faceAngles[i]);
        t += line;
    }
}

}  // namespace

// Both counters are fixed at 0, so the prefix "cap" always gives cap_idx_w0_t0_params.txt. Two
// requests with the same prefix therefore share one file, and the later input dump replaces the
// earlier text.
std::string paramTextPath(const char* prefix) {
    char path[256];
    std::snprintf(path, sizeof(path), "%s%s_idx_w%u_t%u_%s.txt", folder().c_str(), prefix, 0u, 0u, "params");
    return path;
}

void dumpImageData(const char* prefix, DizBufferPlanes& planes, const char* tag) {
    image_data_t image{};
    paral::bokehInitImageDataParal(&image, planes);
    dumpImageDataToFileParal(prefix, &image, tag);
}

void dumpDepthMapData(const char* prefix, TRBDepthMapData* d, const char* tag) {
    if (d == nullptr) return;
    // The stride has no place in this initialiser and travels as a separate argument. The values
    // are given by position, so a change in the member order of depth_map_data_t would mix them up
    // silently.
    depth_map_data_t dm{d->width, d->height, d->size, 0, d->data};
    dumpDepthMapToFileParal(prefix, &dm, d->size, d->stride, tag);  // logs the file written
}

// The status lines and the text's one "PARAMS: end".
void dumpBokehAlgoStatus(const char* path, TRBAlgoStatus* s) {
    // Filled by position as well: matting, big face, pet hair. The status pointer must not be
    // null, as it is read unchecked.
    bokeh_algostatus_t status{s->matting, s->bigFace, s->petHair};
    dumpBokehAlgoStatusTxt(path, &status);
}

void dumpTRInputToFileParal(const char* prefix, TRBProcessParams* q, TRBokehParam* p) {
    if (q == nullptr || p == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "run to  dumpInputToFileParal");
    writeInput(prefix, q->master, "master");
    writeInput(prefix, q->slave, "slave");
    char path[256];
    std::snprintf(path, sizeof(path), "%s%s_idx_w%u_t%u_%s.bin", folder().c_str(), prefix, 0u, 0u, "params");
    // The file is created even when the request has no calibration; it is then left empty.
    if (FILE* f = dizfs::fopen(path, "wb")) {
        if (q->calib.data != nullptr && q->calib.size > 0) std::fwrite(q->calib.data, 1, q->calib.size, f);
        std::fclose(f);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", "dumpCalibdataParamBin");
    }
    std::string t = "PARAMS: start\n";
    char line[1024];
    // Some labels differ from the fields behind them: dcirSceneMode prints scene and
    // trBokehCameraID prints initMasterType.
    std::snprintf(line, sizeof(line),
                  "BokenlibVersion: %s\nmetaData==>\n--RotationType: %d\n--isTeleMaster: %d\n--calibDataSize: %d\n"
                  "--isBigfaceEnable: %d\n--dcirSceneMode: %d\n--trBokehCameraID: %d\n--trbokehdeviceid: %d\n",
                  p->bokehVersion, p->rotation, p->isTeleMaster, static_cast<int>(q->calib.size), p->isBigfaceEnable,
                  p->scene, p->initMasterType, p->trbokehdeviceid);
    t += line;
    t += "--master:\n";
    appendImage(t, q->master, true);
    t += "--slave:\n";
    appendImage(t, q->slave, true);
    t += "--out:\n";
    appendImage(t, q->out, false);
    // The arguments must keep the order of the format string. The curve value is cut to an integer
    // here, so 1.1 and 1.5 both appear as 1 in the text.
    std::snprintf(line, sizeof(line),
                  "--fNum_param:  f_num=%f\n--refocus_param:  blur_intensity=%d\n                  focus_rect:(%d,%d,%d,%d) "
                  "refocus_mode:%d focus_rect_valid:%d\n                  light_spot_strength=%d trigger_light_spot_bright:%d, "
                  "lightSpotSaturation:%f, shrink_size:%d\n                curve_val:%d shine_thres:%d shine_level:%d scene:%d "
                  "foregroundBlurScale:%d\n                  setDepthLowTh1 = %d, depthLowTh1BlurStrength = %d, setDepthLowTh2 = "
                  "%d, \n                depthLowTh2BlurStrength = %d, spotSharpenAmount = %d, spotSharpenRadius = %d\n",
                  static_cast<double>(p->blurShow), p->blur_intensity, p->focus_rect[0], p->focus_rect[1], p->focus_rect[2],
                  p->focus_rect[3], p->refocus_mode, p->focus_rect_valid, p->light_spot_strength,
                  p->trigger_light_spot_bright, static_cast<double>(p->lightSpotSaturation), p->shrink_size,
                  static_cast<int>(p->curve_val), p->shine_thres, p->shine_level, p->scene, p->foregroundBlurScale,
                  p->setDepthLowTh1, p->depthLowTh1BlurStrength, p->setDepthLowTh2, p->depthLowTh2BlurStrength,
                  p->spotSharpenAmount, p->spotSharpenRadius);
    t += line;
    std::snprintf(line, sizeof(line),
                  "---master.mData.object_distance %d\n                  cameraRoll:%d\n---imageExtensionData\n"
                  "                  refIndexEV=%d, minEV=%d\nCalibrationData==>\n",
                  q->master.meta.object_distance, q->meta.orientation, p->refIndexEV, p->minEV);
    t += line;
    // Fields are decoded only when there are calibration bytes; without them the text stops after
    // its CalibrationData heading.
    if (q->calib.data != nullptr && q->calib.size > 0) {
        const CalibFields c = calibFields(q->calib);
        // The three angles are multiplied by kCalibDegrees for printing, while the shifts and
        // distortion terms are printed as stored.
        std::snprintf(line, sizeof(line),
                      "                    --version = %f \n                    --err_y = %f \n                    --angle: yaw = "
                      "%f, pitch = %f, roll = %f\n                    --shfit: Xshift = %f, Yshift = %f, Zshift = %f\n"
                      "                    --distortion: cam1_k1 = %f, cam1_k2 = %f, cam1_k2 = %f\n                    "
                      "cam2_k1 = %f, cam2_k2 = %f, cam2_k3 = %f\n",
                      c.version, c.errY, c.yaw * kCalibDegrees, c.pitch * kCalibDegrees, c.roll * kCalibDegrees, c.xShift,
                      c.yShift, c.zShift, c.distortion[0], c.distortion[1], c.distortion[2], c.distortion[3],
                      c.distortion[4], c.distortion[5]);
        t += line;
    }
    const std::string txt = paramTextPath(prefix);
    // Mode "w" discards an older text of the same name. No end line is written here, because
    // dumpBokehAlgoStatus adds it together with the status.
    FILE* f = dizfs::fopen(txt.c_str(), "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", "dumpBokehParamTxt");
        return;
    }
    std::fputs(t.c_str(), f);
    std::fclose(f);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", txt.c_str(), static_cast<int>(t.size()));
}

}  // namespace trb
}  // namespace android
