// The stabilisation nodes' vendor tags.
#include "DIZStabilisationTags.h"

#include <system/camera_metadata.h>

#include "DIZMetadata.h"
#include "DIZPreviewTags.h"
#include "HostCoreLog.h"

namespace android {

namespace {

// One row of the table below: the full tag name and its camera metadata type code.
struct StabilisationTag {
    const char* name;
    int type;
};

constexpr StabilisationTag kStabilisationTags[] = {
    {"org.quic.camera.ifecropinfo.ResidualCrop", TYPE_BYTE},
    {"org.quic.camera.ifecropinfo.AppliedCrop", TYPE_BYTE},
    {"com.tavro.diz.sat.snapshot.master.pipeline", TYPE_INT32},
    {"com.tavro.sensor.mode.list.result", TYPE_INT32},
    {"com.tavro.sensor.mode.list", TYPE_INT32},
    {"com.qti.cropregions.crop_regions", TYPE_BYTE},
    {"com.qti.cropregions.ChiNodeResidualCrop", TYPE_BYTE},
    {"com.qti.stats_control.aec_frame_control", TYPE_BYTE},
    {"com.tavro.camera.ois.value.oistoeis", TYPE_BYTE},
    {"com.tavro.camera.dualois.value.oistoeis", TYPE_BYTE},
    {"com.tavro.tele.eis.active", TYPE_BYTE},
    {"com.tavro.isGyroSecondName", TYPE_BYTE},
};

}  // namespace

// Registers the preview tags first and then this table. The result is the count of tags held by
// DIZVendorTags, not the number of rows added here.
size_t registerStabilisationVendorTags() {
    registerPreviewVendorTags();
    for (const StabilisationTag& t : kStabilisationTags) {
        // A returned tag of 0 means failure. It is logged and the loop goes on, so one refused
        // name does not keep the later ones from being registered.
        if (DIZVendorTags::registerTag(t.name, t.type) == 0) HOST_LOGE("vendor tag %s: not registered", t.name);
    }
    return DIZVendorTags::tagCount();
}

}  // namespace android
