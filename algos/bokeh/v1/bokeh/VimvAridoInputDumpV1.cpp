#include "bokeh/v1/bokeh/VimvAridoInputDumpV1.h"

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoInputDump.h"

namespace android {
namespace bokehv1 {

static_assert(sizeof(BokehRefocusParam) == sizeof(BokehInputParams::refocus), "the refocus block fills its place");

namespace {

void imageLines(bokehdump::Text& t, const image_data_t& m, const char* faceLine) {
    t.put("    image_metadata_t: size(%dx%d),padding(%dx%d),imageFormat=%d\n", m.width, m.height, m.stride, m.scanline,
          m.imageFormat);
    t.put(faceLine, m.meta.face_num);
    bokehdump::faceLines(t, m.meta);
}

void writeParamsTxtV1(const char* path, const BokehInputParams& r, const BokehParam& p) {
    FILE* file = dizfs::fopen(path, "w");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    bokehdump::Text t{file};
    const BokehRefocusParam& rf = p.refocusParam;
    t.put("PARAMS: start\n");
    t.put("BokenlibVersion: %s\n", p.libVersion);
    t.put("metaData==>\n");
    t.put("--master:\n");
    imageLines(t, r.master, "                face: face_num=%d\n");
    t.put("--slave:\n");
    imageLines(t, r.slave, "                face: face_num=%d\n");
    t.put("--out:\n");
    imageLines(t, r.out, "                face: face_num=%d \n");
    t.put("--refocus_param:  blur_intensity=%d\n", rf.blur_intensity);
    t.put("                  focus_rect:(%d,%d,%d,%d) focus_rect_valid:%d\n", rf.focus_rect.left, rf.focus_rect.top,
          rf.focus_rect.width, rf.focus_rect.height, rf.focus_rect_valid);
    t.put(
        "                  light_spot_strength=%d trigger_light_spot_bright:%d,\n                curve_val:%f scene:%d "
        "foregroundBlurScale:%d\n",
        rf.light_spot_strength, rf.trigger_light_spot_bright, static_cast<double>(rf.curve_val), rf.scene,
        p.foregroundBlurScale);
    t.put(
        "                  backgroudLightStrength=%d forgroudLightStrength:%d, toneStrength:%d, redStrength:%d\n"
        "        blueStrength:%d exp_time:%f iso_value:%d\n",
        r.backgroundLightStrength, r.foregroundLightStrength, r.toneStrength, r.redStrength, r.blueStrength,
        static_cast<double>(r.exp_time), r.iso_value);
    bokehdump::closingLines(t, p.calib, p.gravity);
    std::fclose(file);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", path, static_cast<int>(t.total));
}

}  // namespace

void bokehBuildInputParamsV1(const image_data_t& master, const image_data_t& slave, const image_data_t& out,
                             const BokehParam& param, BokehInputParams* record) {
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    record->master = master;
    record->slave = slave;
    record->out = out;
    std::memcpy(record->refocus, &param.refocusParam, sizeof(record->refocus));
    record->foregroundBlurScale = param.foregroundBlurScale;
    record->exp_time = param.exposureTime;
    record->iso_value = param.iso;
}

void dumpInputToFileV1(int32_t id, const image_data_t* master, unsigned masterIdx, const image_data_t* slave,
                       unsigned slaveIdx, const image_data_t* out, BokehParam* param) {
    if (master == nullptr || slave == nullptr || out == nullptr || param == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "run to  dumpInputToFile");
    char path[bokehdump::kNameSize];
    if (param->dumpCalibImg) {
        bokehdump::writeFrame("/sdcard/Wide.yuv", master);
        bokehdump::writeFrame("/sdcard/Tele.yuv", slave);
    } else {
        if (bokehdump::dumpName(path, "%dgroup_%dx%d_idx%u_%s.yuv", id, master->stride, master->scanline, masterIdx,
                                "master")) {
            bokehdump::writeFrame(path, master);
        }
        if (bokehdump::dumpName(path, "%dgroup_%dx%d_idx%u_%s.yuv", id, slave->stride, slave->scanline, slaveIdx,
                                "slave")) {
            bokehdump::writeFrame(path, slave);
        }
    }
    BokehInputParams record{};
    bokehBuildInputParamsV1(*master, *slave, *out, *param, &record);
    if (bokehdump::dumpName(path, "%dgroup_idx_w%u_t%u_%s.bin", id, masterIdx, slaveIdx, "params")) {
        bokehdump::writeParamsBin(path, &record, sizeof(record), param->calib);
    }
    if (bokehdump::dumpName(path, "%dgroup_idx_w%u_t%u_%s.txt", id, masterIdx, slaveIdx, "params")) {
        writeParamsTxtV1(path, record, *param);
    }
}

}  // namespace bokehv1
}  // namespace android
