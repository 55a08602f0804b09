#include "bokeh/v0/bokeh/VimvAridoInputDump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"

namespace android {

namespace bokehdump {

void writeParamsBin(const char* path, const void* record, size_t bytes, const calibData_t& calib) {
    FILE* file = dizfs::fopen(path, "wb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    const size_t written = std::fwrite(record, 1, bytes, file);
    DIZ_LOGE(ALGO_BOKEH, "dumped file: %s size:%d", path, static_cast<int>(written));
    // A size without data appends nothing.
    if (calib.data != nullptr && calib.size > 0) {
        const size_t appended = std::fwrite(calib.data, 1, calib.size, file);
        DIZ_LOGE(ALGO_BOKEH, "append append calibration to file: %s size:%d", path, static_cast<int>(appended));
    }
    std::fclose(file);
}

void calibLines(Text& t, calibData_t calib) {
    t.put("CalibrationData==>\n");
    if (!isCalibdataValid(&calib)) return;
    const CalibFields c = calibFields(calib);
    t.put(
        "                    --version= %f \n                    --err_y=%f \n                    --angle: yaw= "
        "%f, pitch= %f, roll= %f\n                    --shfit: Xshift= %f, Yshift= %f, Zshift= %f\n"
        "                    --distortion: cam1_k1= %f, cam1_k2= %f, cam1_k2= %f\n                    "
        "cam2_k1= %f, cam2_k2= %f, cam2_k3= %f\n",
        c.version, c.errY, c.yaw * kCalibDegrees, c.pitch * kCalibDegrees, c.roll * kCalibDegrees, c.xShift, c.yShift,
        c.zShift, c.distortion[0], c.distortion[1], c.distortion[2], c.distortion[3], c.distortion[4],
        c.distortion[5]);
}

void closingLines(Text& t, calibData_t calib, const float (&gravity)[3]) {
    calibLines(t, calib);
    t.put("--GsensorParams:  GsensorX=%f, GsensorY=%f, GsensorZ=%f\n", static_cast<double>(gravity[0]),
          static_cast<double>(gravity[1]), static_cast<double>(gravity[2]));
    t.put("PARAMS: end\n");
}

}  // namespace bokehdump

namespace {

using bokehdump::faceLines;
using bokehdump::Text;

constexpr const char* kImageLine = "    image_metadata_t: size(%dx%d),padding(%dx%d),imageFormat=%d\n";

void writeParamsTxt(const char* path, const BokehInputParams& r, const BokehParam& p) {
    FILE* file = dizfs::fopen(path, "w");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    Text t{file};
    const BokehRefocusParam& rf = p.refocusParam;
    const BokehLightParam& l = p.light;
    t.put("PARAMS: start\n");
    t.put("BokenlibVersion: %s\n", p.libVersion);
    t.put("metaData==>\n");
    t.put("--RotationType: %d\n", p.rotation);
    t.put("--isTeleMaster: %d\n", p.isTeleMaster);
    t.put("--calibDataSize: %d\n", static_cast<int>(p.calibCopy.size));
    t.put("--BigFace=%d\n", p.isBigfaceEnable);
    t.put("--master:\n");
    const image_data_t& m = r.master;
    t.put(kImageLine, m.width, m.height, m.stride, m.scanline, m.imageFormat);
    t.put("                crop_width:%d crop_height:%d\n", p.cameraImageInfo.master[2], p.cameraImageInfo.master[3]);
    t.put("                face: face_num=%d lens_shift_mm:%f\n", m.meta.face_num,
          static_cast<double>(m.meta.lens_shift_mm));
    faceLines(t, m.meta);
    t.put("--slave:\n");
    const image_data_t& s = r.slave;
    t.put(kImageLine, s.width, s.height, s.stride, s.scanline, s.imageFormat);
    t.put("                crop_width: %d, crop_height: %d\n", p.cameraImageInfo.slave[2], p.cameraImageInfo.slave[3]);
    t.put("                face: face_num=%d lens_shift_mm:%f\n", s.meta.face_num,
          static_cast<double>(s.meta.lens_shift_mm));
    faceLines(t, s.meta);
    t.put("--out:\n");
    const image_data_t& o = r.out;
    t.put(kImageLine, o.width, o.height, o.stride, o.scanline, o.imageFormat);
    t.put("                face: face_num=%d lens_shift_mm:%f\n", o.meta.face_num,
          static_cast<double>(o.meta.lens_shift_mm));
    faceLines(t, o.meta);
    t.put("--fNum_param:  f_num=%f\n", static_cast<double>(p.f_num));
    t.put("--refocus_param:  blur_intensity=%d\n", rf.blur_intensity);
    t.put("                  focus_rect:(%d,%d,%d,%d) refocus_mode:%d focus_rect_valid:%d\n", rf.focus_rect[0],
          rf.focus_rect[1], rf.focus_rect[2], rf.focus_rect[3], rf.refocus_mode, rf.focus_rect_valid);
    t.put(
        "                  light_spot_strength=%d trigger_light_spot_bright:%d, lightSpotSaturation:%f, "
        "shrink_size:%d\n                curve_val:%f shine_thres:%d shine_level:%d scene:%d "
        "foregroundBlurScale:%d\n",
        l.light_spot_strength, l.trigger_light_spot_bright, static_cast<double>(l.lightSpotSaturation), l.shrink_size,
        static_cast<double>(l.curve_val), l.shine_thres, l.shine_level, rf.scene, p.foregroundBlurScale);
    t.put(
        "                  setDepthLowTh1 = %d, depthLowTh1BlurStrength = %d, setDepthLowTh2 = %d, \n"
        "                depthLowTh2BlurStrength = %d, spotSharpenAmount = %d, spotSharpenRadius = %d\n",
        l.setDepthLowTh1, l.depthLowTh1BlurStrength, l.setDepthLowTh2, l.depthLowTh2BlurStrength, l.spotSharpenAmount,
        l.spotSharpenRadius);
    t.put("---master.mData.object_distance %d\n", m.meta.object_distance);
    t.put(
        "                  backgroudLightStrength=%d forgroudLightStrength:%d, toneStrength:%d, redStrength:%d\n"
        "        blueStrength:%d exp_time:%f iso_value:%d cameraRoll:%d\n",
        r.backgroundLightStrength, r.foregroundLightStrength, r.toneStrength, r.redStrength, r.blueStrength,
        static_cast<double>(r.exp_time), r.iso_value, p.cameraRoll);
    t.put("---imageExtensionData\n");
    t.put("                  refIndexEV=%d, minEV=%d\n", p.refIndexEV, p.minEV);
    bokehdump::closingLines(t, p.calibCopy, p.gravity);
    std::fclose(file);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", path, static_cast<int>(t.total));
}

}  // namespace

void bokehBuildInputParams(const image_data_t& master, const image_data_t& slave, const image_data_t& out,
                           const BokehParam& param, BokehInputParams* record) {
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    record->master = master;
    record->slave = slave;
    record->out = out;
    std::memcpy(record->param, &param.refocusParam, kBokehParamBlockUsed);
    record->exp_time = param.exp_time;
    record->iso_value = param.iso_value;
}

void dumpInputToFile(uint64_t id, const image_data_t* master, unsigned masterIdx, const image_data_t* slave,
                     unsigned slaveIdx, const image_data_t* out, BokehParam* param) {
    if (master == nullptr || slave == nullptr || out == nullptr || param == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "run to  dumpInputToFile");
    const auto idValue = static_cast<unsigned long long>(id);
    char path[bokehdump::kNameSize];
    if (param->dumpCalibImg) {
        bokehdump::writeFrame("/sdcard/Wide.yuv", master);
        bokehdump::writeFrame("/sdcard/Tele.yuv", slave);
    } else {
        if (bokehdump::dumpName(path, "IMG%llu_%dx%d_idx%u_%s.yuv", idValue, master->stride, master->scanline,
                                masterIdx, "master")) {
            bokehdump::writeFrame(path, master);
        }
        if (bokehdump::dumpName(path, "IMG%llu_%dx%d_idx%u_%s.yuv", idValue, slave->stride, slave->scanline, slaveIdx,
                                "slave")) {
            bokehdump::writeFrame(path, slave);
        }
    }
    auto record = std::make_unique<BokehInputParams>();
    bokehBuildInputParams(*master, *slave, *out, *param, record.get());
    if (bokehdump::dumpName(path, "IMG%llu_idx_w%u_t%u_%s.bin", idValue, masterIdx, slaveIdx, "params")) {
        bokehdump::writeParamsBin(path, record.get(), sizeof(*record), param->calibCopy);
    }
    if (bokehdump::dumpName(path, "IMG%llu_idx_w%u_t%u_%s.txt", idValue, masterIdx, slaveIdx, "params")) {
        writeParamsTxt(path, *record, *param);
    }
}

}  // namespace android
