// The dual-portrait capture's per-request parameter stage on host tags of any size and content:
// input metadata, picture sizes, focus regions, frame and crop sizes, exposure records, names and
// both face records. The context afterwards holds at most ten faces in each camera's record and
// in the library's face record, two camera indexes that differ, and terminated names.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

using namespace android;
using namespace bokehtest;

namespace {

// One pooled object with a context, as the init stage leaves it (no library is loaded).
tavrv::BokehGlobalObject* fuzzObject() {
    static tavrv::BokehGlobalObject* obj = [] {
        tavrv::BokehGlobalObject* o = tavrv::pool().allocate();
        o->g_pTavrvArido = static_cast<tavrv::Tavrvarido*>(
            DIZMemTrace::Native::calloc(1, sizeof(tavrv::Tavrvarido), __FILE__, __LINE__));
        return o;
    }();
    return obj;
}

std::vector<int32_t> ints(fuzz::Input& in, int most) {
    std::vector<int32_t> v(static_cast<size_t>(in.range(0, most)));
    for (int32_t& x : v) x = in.take<int32_t>();
    return v;
}

Tag faceTag(fuzz::Input& in, const char* name) {
    PlatformFaceROIInfo faces;
    std::memset(&faces, 0, sizeof(faces));
    faces.faceNum = in.take<uint32_t>();
    faces.fdDimensionW = in.take<int32_t>();
    faces.fdDimensionH = in.take<int32_t>();
    for (auto& f : faces.faces) f = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
    for (auto& f : faces.captureFaces) f = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
    return bytesTag(name, &faces, in.flag() ? sizeof(faces) : static_cast<size_t>(in.range(0, 200)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::vector<Tag> tags;
    if (in.flag()) {
        InputMetadataBokehDIZ m = inputMeta(in.flag());
        const std::string head = in.text(200);
        std::memcpy(reinterpret_cast<char*>(&m) + 16, head.data(), head.size());
        m.cameraMetadata[0].ifeAppliedCrop.width = in.flag() ? 0 : in.take<int32_t>();
        m.cameraMetadata[1].focusDistCm = in.take<float>();
        const size_t cut = in.flag() ? static_cast<size_t>(in.range(0, 64)) : 0;
        tags.push_back(bytesTag("com.tavro.InputMetadataBokehDIZ", &m, sizeof(m) - cut));
    }
    const char* intTags[] = {"com.tavro.af.focus.roi", "com.mediatek.3afeature.afroi", "com.tavro.bokeh.picture.size",
                             "com.tavro.bokeh.picture.size.2xizoom", "com.tavro.diz.sat.snapshot.frameDimension",
                             "org.quic.camera2.ref.cropsize.RefCropSize", "com.tavro.bokeh.crop.size"};
    for (const char* name : intTags) {
        std::vector<int32_t> v = ints(in, 10);
        if (!v.empty()) tags.push_back(intsTag(name, v));
    }
    const std::string dol = in.text(80);
    if (!dol.empty()) tags.push_back(bytesTag("com.tavro.DolExposureInfo", dol.data(), dol.size()));
    const std::string objects = in.text(255);
    if (!objects.empty()) tags.push_back(bytesTag("com.tavro.multiobjects.objectinfo", objects.data(), objects.size()));
    if (in.flag()) tags.push_back(faceTag(in, "com.tavro.diz.capture.HalInputFaceROI"));
    if (in.flag()) tags.push_back(faceTag(in, "com.tavro.PlatformFaceROIInfoDIZ"));
    const std::string name = in.text(48);
    if (!name.empty()) tags.push_back(bytesTag("com.tavro.SensorName", name.data(), name.size()));
    if (in.flag()) tags.push_back(floatTag("com.tavro.rawhdr.sensor.gain", in.take<float>()));
    if (in.flag()) tags.push_back(floatTag("com.tavro.rawhdr.isp.digital.gain", in.take<float>()));
    if (in.flag()) tags.push_back(floatTag("com.qti.chi.statsaec.AecLux", in.take<float>()));

    MetaRequest req(tags, in.flag() ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
    req.set("operation_mode", in.text(8));
    req.set("ref_frame_index", in.text(4));
    req.set("depth_base_frame_index", in.text(4));
    req.set("copied_base_frame_index", in.text(4));
    tavrv::BokehGlobalObject* obj = fuzzObject();
    req.set(tavrv::kObjectKey, std::to_string(static_cast<long>(reinterpret_cast<uintptr_t>(obj))));
    tavrv::Tavrvarido* context = obj->g_pTavrvArido;
    context->param.izoomSensorModeFlag = in.byte() & 1;
    context->param.isIzoomMode = in.byte() & 1;

    const int rc = initTavrvAridoProcessParam(req.get());
    const tavrv::BokehMetaData& meta = context->meta;
    if (rc != 0) abort();
    if (context->masterImage.mData.face_num < 0 || context->masterImage.mData.face_num > 10) abort();
    if (context->slaveImage.mData.face_num > 10 || context->param.faceRoiInfo.count > 10) abort();
    if (meta.masterIndex + meta.slaveIndex != 1 && meta.masterIndex + meta.slaveIndex != 0) abort();
    if (std::memchr(meta.sensorName, 0, sizeof(meta.sensorName)) == nullptr) abort();
    if (std::memchr(meta.chromatixName, 0, sizeof(meta.chromatixName)) == nullptr) abort();
    return 0;
}
