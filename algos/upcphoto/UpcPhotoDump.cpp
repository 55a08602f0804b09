// UPC debug output: the parameter text (one block per input frame, then the shading tables) and
// the raw files.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "dizcommon/DIZSaturate.h"
#include "upcphoto/VimoUpcPhoto.h"

namespace android {

namespace {

// Both outputs are cleared first, so a failed lookup can't leave the pointer or count of the tag
// asked for before. True means a non-null value with a non-zero count, which lets callers copy the
// first entry without a further check.
bool metaValue(camera_metadata* meta, uint32_t tag, void*& v, size_t& n) {
    v = nullptr;
    n = 0;
    return DIZMetadata::getMetadata(meta, int(tag), &v, &n) == 0 && v != nullptr && n > 0;
}

// Copies the value with memcpy, which asks no alignment of the metadata storage. On false, out is
// untouched, so the caller's earlier value stands.
bool namedFloat(AlgoProcessData* data, camera_metadata* meta, const char* name, float& out) {
    void* v = nullptr;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, name, &v) != 0 || v == nullptr) return false;
    std::memcpy(&out, v, sizeof(out));
    return true;
}

// Refreshes the per-frame part of the shared record from frame i's metadata. An absent tag is
// logged and leaves its field as the record last held it, except that ispGain still passes through
// the floor of 1.0.
void frameValues(AlgoProcessData* data, camera_metadata* meta, int i, UPCRawInfo& r) {
    void* v = nullptr;
    size_t n = 0;
    int32_t word = 0;
    if (metaValue(meta, ANDROID_SENSOR_SENSITIVITY, v, n)) {
        std::memcpy(&word, v, sizeof(word));
        // Sensitivity 100 counts as gain 1.0, so 250 gives 2.5.
        r.sensorGain = float(word) / 100.0f;
    } else {
        DIZ_LOGE(ALGO_UPC_PHOTO, "get i %d ANDROID_SENSOR_SENSITIVITY null", i);
    }
    if (metaValue(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, v, n)) {
        std::memcpy(&word, v, sizeof(word));
        r.ispGain = float(word) / 100.0f;
    } else {
        DIZ_LOGE(ALGO_UPC_PHOTO, "get ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is null");
    }
    // A boost of 50 gives 0.5 and is raised to 1.0; so is the zero of a fresh record when the tag
    // is absent.
    r.ispGain = std::max(r.ispGain, 1.0f);
    float lux = 0.0f;
    if (namedFloat(data, meta, "com.tavro.rawhdr.isp.luxindex", lux))
        r.luxIndex = dizcommon::saturatedInt32(lux);
    else
        DIZ_LOGE(ALGO_UPC_PHOTO, "get com.tavro.rawhdr.isp.luxindex is NULL");
    // Read second, so it replaces the first lux index when both tags exist. Half is added before
    // the integer conversion: 312.6 is stored as 313.
    if (namedFloat(data, meta, "com.qti.chi.statsaec.AecLux", lux))
        r.luxIndex = dizcommon::saturatedInt32(double(lux) + 0.5);
    else
        DIZ_LOGE(ALGO_UPC_PHOTO, "UPC_ENHANCE0 com.qti.chi.statsaec.AecLux is NULL");
    if (metaValue(meta, ANDROID_SENSOR_EXPOSURE_TIME, v, n)) {
        int64_t ns = 0;
        std::memcpy(&ns, v, sizeof(ns));
        // Platform 2 keeps nanoseconds. Elsewhere the integer division keeps whole milliseconds:
        // 33333333 ns becomes 33.
        r.shutter = getPlatform() == 2 ? float(ns) : float(ns / 1000000);
    } else {
        DIZ_LOGE(ALGO_UPC_PHOTO, "get ANDROID_SENSOR_EXPOSURE_TIME is null");
    }
}

}  // namespace

namespace upc {
// Replaces a file of the same name. Null data or a zero size still creates the file, but leaves it
// empty.
void dumpRawImage(const char* path, const void* data, unsigned long size) {
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_ISPDEVICE, "fopen %s failed", path);
        return;
    }
    if (data != nullptr && size > 0) std::fwrite(data, 1, size, f);
    std::fflush(f);
    std::fclose(f);
}
}  // namespace upc

// Has to run after getUpcPhotoParam, which puts the black levels, faces and rotation into the same
// record. This call adds the EV list and frame 0's shading, white balance and colour temperature,
// then walks the frames.
void upcInputInfoSave(AlgoProcessData* data, algov1::MultInputImage&) {
    UPCRawInfo& r = upc::rawInfo();
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", r.ev, 24);
    camera_metadata* meta0 = data->logicMeta[0];
    void* v = nullptr;
    size_t n = 0;
    if (metaValue(meta0, ANDROID_STATISTICS_LENS_SHADING_MAP, v, n)) {
        // The count covers four interleaved channels, so 884 floats make 221 points and, at 17
        // columns, 13 rows. The cap below keeps the copy inside each channel's array.
        size_t points = n / 4;
        if (points > size_t(UPCRawInfo::kLscPoints)) {
            DIZ_LOGE(ALGO_UPC_PHOTO, "lens shading map of %zu points a channel, %d taken", points, UPCRawInfo::kLscPoints);
            points = UPCRawInfo::kLscPoints;
        }
        r.lscHeight = int32_t(points / 17);
        r.lscLength = int32_t(points);
        const float* map = static_cast<const float*>(v);
        // Splits the interleaved map into channels: point 2 of channel 3 is float 4 * 2 + 3 = 11.
        for (size_t i = 0; i < points; ++i)
            for (int ch = 0; ch < 4; ++ch) r.lsc[ch][i] = map[4 * i + size_t(ch)];
    }
    if (metaValue(meta0, ANDROID_COLOR_CORRECTION_GAINS, v, n) && n >= 4) {
        std::memcpy(r.wbGains, v, sizeof(r.wbGains));
        for (int k = 0; k < 4; ++k) DIZ_LOGI(ALGO_UPC_PHOTO, "get WBGain[%d]: %f", k, double(r.wbGains[k]));
    } else {
        DIZ_LOGE(ALGO_UPC_PHOTO, "get ANDROID_COLOR_CORRECTION_GAINS is null");
    }
    void* ct = nullptr;
    if (data->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(meta0, *data->vendorTagMap, "com.tavro", "pf.colortemperature", &ct) == 0 && ct != nullptr)
        std::memcpy(&r.colorTemperature, ct, sizeof(int32_t));
    else
        DIZ_LOGE(ALGO_UPC_PHOTO, "get com.tavro.pf.colortemperature is null");
    const int frames = std::min(data->frameNum, 24);
    // One record serves all frames, so a frame's block must be written before the next frame's
    // values overwrite it.
    for (int i = 0; i < frames; ++i) {
        frameValues(data, data->logicMeta[i], i, r);
        saveParametes4(i, data->frameNum, r);
    }
}

// Appends one frame's block. The time stamp is taken on each call, and the append mode lets calls
// with the same stamp add to one file.
void saveParametes4(int index, int frameNum, UPCRawInfo& r) {
    char stamp[200] = {0};
    getFormatTime(stamp, sizeof(stamp));
    char path[256] = {0};
    std::snprintf(path, sizeof(path), "%s%s_upc_args.txt", upc::kDumpFolder, stamp);
    DIZ_LOGI(ALGO_UPC_PHOTO, "saveParametes to file:%s", path);
    FILE* f = dizfs::fopen(path, "a+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_UPC_PHOTO, "saveParameters open file fail: %s", path);
        return;
    }
    if (index == 0) std::fprintf(f, "UPC_ENHANCE Algorithm\n");
    std::fprintf(f, "\n[InputFrameIndex:%d]\n", index);
    // Android orders these gains red, green even, green odd, blue, hence indexes 0 and 3.
    std::fprintf(f, "redGain:%f\nblueGain:%f\n", double(r.wbGains[0]), double(r.wbGains[3]));
    std::fprintf(f, "totalGain:%f\nsensorGain:%f\nispGain:%f\n", double(r.sensorGain * r.ispGain), double(r.sensorGain),
                 double(r.ispGain));
    std::fprintf(f, "EV[%d]:%d\n", index, index >= 0 && index < 24 ? r.ev[index] : 0);
    // Reverses the division by 100: gains 2.5 and 1.2 give ISO 300.
    std::fprintf(f, "ISO:%d\n", dizcommon::saturatedInt32(double(r.sensorGain) * r.ispGain * 100));
    std::fprintf(f, "shutter:%f\nluxIndex:%d\n", double(r.shutter), r.luxIndex);
    for (int k = 0; k < 4; ++k) std::fprintf(f, "blackLevel[%d]:%d\n", k, r.blackLevel[k]);
    std::fprintf(f, "colortemperature %d\n", r.colorTemperature);
    std::fprintf(f, "face_cnt:%d\n", r.faceNum);
    for (int k = 0; k < std::min(r.faceNum, 10); ++k)
        std::fprintf(f, "left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", r.faces[k][0], r.faces[k][1],
                     r.faces[k][2], r.faces[k][3], r.rotation);
    // The shading tables come from frame 0 and hold for the whole request, so they are written
    // once, after the last frame's block.
    if (index == frameNum - 1) {
        std::fprintf(f, "bEnableLSC:%d\nnLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", upc::lscSwitch(),
                     r.lscLength, 17, r.lscHeight);
        const char* names[4] = {" =======LSC Table R=======\n", " =======LSC Table Gr=======\n",
                                " =======LSC Table Gb=======\n", " =======LSC Table B=======\n"};
        // Keeps row * 17 + c inside the channel array whatever height the record holds.
        const int rows = std::min(r.lscHeight, UPCRawInfo::kLscPoints / 17);
        for (int t = 0; t < 4; ++t) {
            std::fprintf(f, "%s", names[t]);
            for (int row = 0; row < rows; ++row) {
                for (int c = 0; c < 17; ++c) std::fprintf(f, "%f, ", double(r.lsc[t][row * 17 + c]));
                std::fprintf(f, "\n");
            }
        }
    }
    std::fclose(f);
}

}  // namespace android
