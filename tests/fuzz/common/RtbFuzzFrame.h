// A small dual-camera preview frame and one generation-0 bokeh node (no library bound) for the
// readers' fuzz targets.
#pragma once

#include "DIZMetadata.h"
#include "PreviewTestFrame.h"
#include "rtb/v0/APSRTBNode.h"

namespace fuzz {

inline android::APSRTBNode& rtbNode() {
    static android::APSRTBNode* node = [] {
        for (const char* name : {"com.tavro.bokeh.dual.calibration", "com.tavro.tele.calibration",
                                 "com.tavro.ultratele.calibration", "com.tavro.InputMetadataBokehDIZ",
                                 "com.tavro.camera.gyro.value.gyrotoeis", "com.tavro.camera.ois.value.oistoeis"})
            android::DIZVendorTags::registerTag(name, TYPE_BYTE);
        for (const char* name : {"com.tavro.af.focus.roi", "com.tavro.bokeh.crop.size", "com.tavro.BracketMode",
                                 "com.mediatek.3afeature.afroi", "com.tavro.af.dac.value"})
            android::DIZVendorTags::registerTag(name, TYPE_INT32);
        android::DIZVendorTags::registerTag("com.tavro.bokeh.level", TYPE_FLOAT);
        return new android::APSRTBNode();
    }();
    return *node;
}

// Frame with two 16 x 8 inputs (master role 0, slave role 2) and metadata room for the input
// metadata record.
class RtbFuzzFrame : public PreviewTestFrame {
public:
    RtbFuzzFrame() {
        addInput(DIZ_FMT_NV21, 16, 8, 0);
        addInput(DIZ_FMT_NV21, 16, 8, 2);
        big_ = allocate_camera_metadata(32, 262144);
        data.inputImages[0].metadata = big_;
    }
    ~RtbFuzzFrame() { free_camera_metadata(big_); }

private:
    camera_metadata_t* big_ = nullptr;
};

}  // namespace fuzz
