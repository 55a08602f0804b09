// The preview frames' vendor tags.
#include "DIZPreviewTags.h"

#include <system/camera_metadata.h>

#include "DIZMetadata.h"
#include "HostCoreLog.h"

namespace android {

namespace {

// One tag as it is handed to registerTag.
struct PreviewTag {
    // The full dotted name, section included.
    const char* name;
    // A TYPE_ constant from camera_metadata.h, giving the type of one element.
    int type;
};

// The table gives no element count or layout, so a byte-typed row says nothing about how its bytes
// are to be read. Names are registered exactly as spelled, "gyroSqrCutom" included; changing one
// letter registers a different tag.
constexpr PreviewTag kPreviewTags[] = {
    {"com.tavro.preview.skip.draw.frame", TYPE_INT32},
    {"com.tavro.ai.scene.app.enable", TYPE_INT32},
    {"com.tavro.auto.hdr.enable", TYPE_INT32},
    {"com.tavro.shake.state", TYPE_BYTE},
    {"com.tavro.preview.orientation", TYPE_INT32},
    {"com.tavro.SensorName", TYPE_BYTE},
    {"com.tavro.InputMetadataOpticalZoomDIZ", TYPE_INT32},
    {"com.tavro.ChromatixName", TYPE_BYTE},
    {"com.tavro.aec.faceLumaRatio", TYPE_FLOAT},
    {"com.qti.stats_control.is_flash_snapshot", TYPE_INT32},
    {"com.qti.stats_control.aec_short_gain", TYPE_FLOAT},
    {"com.tavro.longshot.enable", TYPE_INT32},
    {"com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE},
    {"com.qti.chi.statsaec.AecLux", TYPE_FLOAT},
    {"com.qti.stats_control.drc_gain", TYPE_FLOAT},
    {"com.tavro.gyroSqrCutom", TYPE_FLOAT},
    {"com.tavro.gyro.data", TYPE_FLOAT},
    {"com.tavro.color.sensor.lux", TYPE_FLOAT},
    {"com.tavro.faceInfoSupplement", TYPE_BYTE},
    {"com.tavro.aec.isbigbacklightcase", TYPE_INT32},
    {"com.tavro.multiobjects.objectinfo", TYPE_BYTE},
    {"com.tavro.motion_detected_frames", TYPE_INT32},
    {"com.qti.stats_control.aec_hdr_decision", TYPE_INT32},
    {"com.tavro.facebeauty.level", TYPE_INT32},
    {"com.tavro.pf.colortemperature", TYPE_INT32},
    {"com.tavro.fb.face.info", TYPE_INT32},
    {"com.tavro.tzx.StarburstInfo", TYPE_INT32},
    {"com.tavro.preview.ffd", TYPE_INT32},
    {"com.tavro.camera.gyro.value.gyrotoeis", TYPE_BYTE},
    {"com.tavro.enable.Antibanding", TYPE_BYTE},
    {"com.tavro.aec.flickermode", TYPE_INT32},
    {"com.tavro.DolExposureInfo", TYPE_BYTE},
    {"com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT},
    {"com.qti.stats_control.aec_long_gain", TYPE_FLOAT},
    {"com.qti.stats_control.aec_face_num", TYPE_INT32},
    {"com.tavro.long.exposure.scene.type", TYPE_INT32},
    {"com.tavro.rawhdr.isp.digital.gain", TYPE_FLOAT},
    {"com.tavro.rawhdr.sensor.gain", TYPE_FLOAT},
    {"com.tavro.sod.follow.track.data", TYPE_INT32},
    {"com.tavro.sod.follow.detect.region", TYPE_INT32},
    {"com.tavro.sod.track.region", TYPE_INT32},
    {"com.tavro.centerstage.reflection.matrix", TYPE_FLOAT},
    {"com.tavro.facebeauty.custom", TYPE_INT32},
    {"com.tavro.aec.faceLuma", TYPE_FLOAT},
    {"com.tavro.scenehdr.state", TYPE_INT32},
};

}  // namespace

// Registers the rows in table order. One failed row does not stop the others, and the failure
// shows only in the log.
size_t registerPreviewVendorTags() {
    for (const PreviewTag& t : kPreviewTags) {
        // Here 0 means failure, unlike the status codes elsewhere in the host code, where 0 means
        // success.
        if (DIZVendorTags::registerTag(t.name, t.type) == 0) HOST_LOGE("vendor tag %s: not registered", t.name);
    }
    // This is the count held by DIZVendorTags, not a tally of this loop's successes, so comparing
    // it with the table's length is no sure test that every row went in.
    return DIZVendorTags::tagCount();
}

}  // namespace android
