// The quick-JPEG reference frame's reading of the frame on tags and JSON tables of any size and
// content: input metadata, the face record, focus regions, orientation, blur level, picture sizes,
// the RTB and blur tables. No preview library is loaded, so the render fails and frame 0 stays;
// the entry answers 0 and leaves no buffer behind.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"

using namespace android;
using namespace bokehtest;

namespace {

std::vector<int32_t> ints(fuzz::Input& in, int most) {
    std::vector<int32_t> v(static_cast<size_t>(in.range(0, most)));
    for (int32_t& x : v) x = in.take<int32_t>();
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::vector<Tag> tags;
    if (in.flag()) {
        InputMetadataBokehDIZ m = inputMeta(in.flag());
        m.cameraMetadata[0].cameraId = in.take<int32_t>();
        m.cameraMetadata[0].fovRectIFE.width = in.take<int32_t>();
        m.cameraMetadata[0].fovRectIFE.height = in.take<int32_t>();
        m.cameraMetadata[1].focusDistCm = in.take<float>();
        const size_t cut = in.flag() ? static_cast<size_t>(in.range(0, 120000)) : 0;
        tags.push_back(bytesTag(in.flag() ? "com.tavro.InputMetadataBokehDIZ" : "com.qti.chi.multicamerainputmetadata.InputMetadat",
                                &m, sizeof(m) - std::min(cut, sizeof(m))));
    }
    if (in.flag()) {
        PlatformFaceROIInfo faces;
        std::memset(&faces, 0, sizeof(faces));
        faces.faceNum = in.take<uint32_t>();
        faces.fdDimensionW = in.take<int32_t>();
        faces.fdDimensionH = in.take<int32_t>();
        for (auto& f : faces.faces) f = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
        for (float& r : faces.roll) r = in.take<float>();
        tags.push_back(bytesTag("com.tavro.PlatformFaceROIInfoDIZ", &faces,
                                in.flag() ? sizeof(faces) : static_cast<size_t>(in.range(0, 200))));
    }
    const char* intTags[] = {"com.tavro.af.focus.roi", "com.mediatek.3afeature.afroi", "com.tavro.bokeh.picture.size",
                             "com.tavro.bokeh.picture.size.2x", "com.tavro.preview.orientation"};
    for (const char* name : intTags) {
        std::vector<int32_t> v = ints(in, 8);
        if (!v.empty()) tags.push_back(intsTag(name, v));
    }
    if (in.flag()) tags.push_back(floatTag("com.tavro.bokeh.level", in.take<float>()));
    const std::string name = in.text(40);
    if (!name.empty()) tags.push_back(bytesTag("com.tavro.SensorName", name.data(), name.size()));

    DIZJsonParser::clearJsonValues();
    if (in.flag()) DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", ints(in, 340));
    if (in.flag()) DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", ints(in, 400));
    if (in.flag()) DIZJsonParser::setJsonInts("com.diz.params.rtb.enableDynamicblurIntensity", ints(in, 2));

    MetaRequest req(tags, in.flag() ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
    AlgoProcessData* r = req.get();
    if (in.flag()) r->capMode = static_cast<DIZCapMode>(3);
    r->cameraId = in.byte() & 1;
    req.set("quick_jpeg_version", "2");
    req.set("operation_mode", in.text(8));
    req.set("zoom_ratio", in.text(6));
    void* frame = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(in.range(1, 64)), static_cast<uint32_t>(in.range(1, 48)),
                                            17, &frame, 0x20003, __FILE__, __LINE__) != 0)
        return 0;
    r->dizInputBuff[0].imageBuffer = frame;
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    if (bokehRefProcess(r) != 0) abort();
    if (r->dizInputBuff[0].imageBuffer != frame) abort();
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count != buffers) abort();
    return 0;
}
