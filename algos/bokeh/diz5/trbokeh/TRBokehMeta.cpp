// The turbo-raw bokeh's reading of the request metadata: the master frame's bokeh record, picture
// sizes, frame dimension, AF region, orientation, names, ISO and lux. It goes on without the
// bokeh record and has no front-camera focus box, calibration range or crop step.
#include <algorithm>
#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "bokeh/diz5/bokeh/VimvAridoParalRecordLog.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"

namespace android {
namespace trb {

namespace {

constexpr const char* kInputMetaTag = "com.tavro.InputMetadataBokehDIZ";
constexpr const char* kFocusTag = "com.tavro.af.focus.roi";
constexpr const char* kMtkFocusTag = "com.mediatek.3afeature.afroi";
constexpr const char* kGainTag = "com.qti.stats_control.aec_long_gain";

}  // namespace

// Fills meta in place, step by step. When the AF region is missing, the sizes and frame dimension
// have been handled already, but orientation, names, ISO and lux are not yet set, so a caller must
// not use meta after -1.
int initTRBokehMetaData(AlgoProcessData* r, paral::BokehMetaData* meta) {
    const int frame = getMasterBaseFrame(r);
    // getMasterBaseFrame never returns a negative index, so only the upper end is tested; an index
    // beyond it counts as a frame without metadata.
    camera_metadata* m = frame < AlgoProcessData::kMaxBuffers ? r->logicMeta[frame] : nullptr;
    if (m == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pMetaInfo: %p, meta is NULL", static_cast<void*>(m));
        return -1;
    }
    size_t count = 0;
    const void* input = paral::bokehGetFrameMetaParal(r, frame, kInputMetaTag, &count);
    DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] entryCount:%zu, sizeof(InputMetadataBokehDIZ) / sizeof(int8): %lu ",
             kInputMetaTag, count, static_cast<unsigned long>(sizeof(InputMetadataBokehDIZ)));
    // Copied only when the size matches exactly. Otherwise the record keeps what the caller had in
    // it; in a zeroed block both ids are 0, so the master index becomes 0 and the slave index 1.
    if (input != nullptr && count == sizeof(InputMetadataBokehDIZ))
        std::memcpy(&meta->inputMetadata, input, sizeof(meta->inputMetadata));
    const CameraMetadataDIZ& block0 = meta->inputMetadata.cameraMetadata[0];
    meta->masterMetaIndex = block0.cameraId != block0.masterCameraId ? 1 : 0;
    meta->slaveMetaIndex = 1 - meta->masterMetaIndex;
    paral::bokehPictureSizesParal(r, meta, false);
    bokehDumpQInputMetadataParal(&meta->inputMetadata);
    paral::bokehFrameDimensionParal(r, frame, meta);

    size_t n = 0;
    const void* roi = paral::bokehGetFrameMetaParal(r, frame, kFocusTag, &n);
    // Six values are the roiType and the five numbers of the region.
    if (roi != nullptr && n == 6) {
        std::memcpy(&meta->focusRoi, roi, sizeof(meta->focusRoi));
        bokehDumpQFocusRoiInfoParal(&meta->focusRoi);
    } else {
        size_t k = 0;
        const auto* mtk = static_cast<const int32_t*>(paral::bokehGetFrameMetaParal(r, frame, kMtkFocusTag, &k));
        // The rectangle sits in entries 2 to 5, hence the minimum of six. The region's fifth
        // number has no counterpart here and is set to 0.
        if (mtk == nullptr || k < 6) {
            DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kFocusTag, n);
            return -1;
        }
        meta->focusRoi.roiType = 0;
        meta->focusRoi.region = {mtk[2], mtk[3], mtk[4], mtk[5], 0};
        DIZ_LOGI(ALGO_BOKEH, "MTK replace af roi info: (%d, %d, %d, %d)", mtk[2], mtk[3], mtk[4], mtk[5]);
    }
    void* orientation = nullptr;
    size_t c = 0;
    // A missing orientation is logged and taken as 0; it does not fail the request.
    if (DIZMetadata::getMetadata(m, ANDROID_JPEG_ORIENTATION, &orientation, &c) == 0 && orientation != nullptr) {
        meta->orientation = *static_cast<const int32_t*>(orientation);
    } else {
        meta->orientation = 0;
        DIZ_LOGE(ALGO_BOKEH, "get meta data ANDROID_JPEG_ORIENTATION fail");
    }
    paral::bokehCopyNameParal(r, frame, "com.tavro.SensorName", meta->sensorName);
    paral::bokehCopyNameParal(r, frame, "com.tavro.ChromatixName", meta->chromatixName);
    const auto* gain = static_cast<const float*>(paral::bokehGetFrameMetaParal(r, frame, kGainTag, &n));
    if (gain != nullptr && n > 0) {
        // Gain 1.0 stands for ISO 100, and the added 0.5 rounds: a gain of 2.567 gives 257.2 and
        // is stored as 257.
        meta->iso = bokehTruncInt(static_cast<double>(*gain) * 100.0 + 0.5);
    } else {
        meta->iso = 100;
        DIZ_LOGE(ALGO_BOKEH, "debug_bokeh_ISO get meta data [%s] fail\n", kGainTag);
    }
    const auto* lux = static_cast<const float*>(paral::bokehGetFrameMetaParal(r, frame, "com.qti.chi.statsaec.AecLux", &n));
    // Without the tag the lux is 0, which is not above any positive lux threshold, so
    // parseSensorJsonParams then takes such a sensor's scene as day.
    meta->lux = lux != nullptr && n > 0 ? *lux : 0.0f;
    return 0;
}

}  // namespace trb
}  // namespace android
