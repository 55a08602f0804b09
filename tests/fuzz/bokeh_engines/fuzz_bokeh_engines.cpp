// The in-capture engines' set-ups from host data of any size and content, on engines whose
// libraries are not bound: the low-light HDR capture values (faces, ISO and boost, DRC gain,
// sensor name, EV list) and the denoise burst of any frame count, and a denoise face scaled into
// a frame of any size. At most ten faces, a face status of 2 or 3, a terminated sensor name,
// nothing started; a burst within the frames and the 24 slots; a scaled face inside the frame.
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "FuzzSupport.h"
#include "bokeh/v0/bokeh/VimvAridoEngines.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

using namespace android;
using namespace bokehtest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::vector<Tag> tags;
    if (in.flag()) {
        PlatformFaceROIInfo faces;
        // The whole struct is later copied as raw bytes, so fields not set below must have a
        // defined value for a run to be repeatable.
        std::memset(&faces, 0, sizeof(faces));
        // Any 32-bit count, while only kMaxFaces entries follow: the set-up has to limit it
        // itself, which the face count check below relies on.
        faces.faceNum = in.take<uint32_t>();
        faces.fdDimensionW = in.take<int32_t>();
        faces.fdDimensionH = in.take<int32_t>();
        for (int i = 0; i < PlatformFaceROIInfo::kMaxFaces; ++i) {
            faces.faces[i] = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
            faces.roll[i] = in.take<float>();
        }
        // Either the full record or its first 1 to sizeof(faces) bytes, so the record may end in
        // the middle of a face.
        tags.push_back(bytesTag("com.tavro.PlatformFaceROIInfoDIZ", &faces,
                                in.flag() ? sizeof(faces) : static_cast<size_t>(in.range(1, sizeof(faces)))));
    }
    // The four NUL bytes only reserve room for the int32, which the next block writes over them.
    if (in.flag()) tags.push_back({"", ANDROID_SENSOR_SENSITIVITY, TYPE_INT32, std::string(4, '\0')});
    // The last tag has the sensitivity id only if it was just pushed, so the value is drawn from
    // the input only when it has a place to go.
    if (!tags.empty() && tags.back().id == ANDROID_SENSOR_SENSITIVITY) {
        const int32_t iso = in.take<int32_t>();
        std::memcpy(&tags.back().bytes[0], &iso, 4);
    }
    if (in.flag()) {
        const int32_t boost = in.take<int32_t>();
        tags.push_back({"", ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, TYPE_INT32,
                        std::string(reinterpret_cast<const char*>(&boost), 4)});
    }
    if (in.flag()) tags.push_back(floatTag("com.qti.stats_control.drc_gain", in.take<float>()));
    const std::string name = in.text(48);
    // size() leaves out the terminating NUL, so the set-up must terminate its own copy of the
    // name.
    if (!name.empty()) tags.push_back(bytesTag("com.tavro.SensorName", name.data(), name.size()));
    MetaRequest req(tags);
    // Drawn independently of the number of buffers below, so the request may claim 60 frames when
    // there is one, or a negative number.
    req.get()->frameNum = in.range(-4, 60);
    req.set("input_ev_list:", in.text(60));
    req.set("filter_type", in.text(24));
    req.set("sharpness_value", in.text(40));
    // Up to 30 frames, which goes past the 24 slots of the denoise burst.
    std::vector<DizBufferPlanes> frames(static_cast<size_t>(in.range(1, 30)));
    for (DizBufferPlanes& f : frames) {
        f.format = in.flag() ? 17 : 35;
        f.width = static_cast<uint32_t>(in.range(0, 5000));
        f.height = static_cast<uint32_t>(in.range(0, 5000));
        f.planes[0].rowStride = f.width;
        f.planes[0].scanline = f.height;
    }

    // Zeroed memory stands for an engine with no library bound and no input taken; the idle check
    // below depends on that start.
    auto* ll = static_cast<hdr_5frame_engine*>(std::calloc(1, sizeof(hdr_5frame_engine)));
    if (ll == nullptr) return 0;
    BokehMetaData meta;
    std::memset(static_cast<void*>(&meta), 0, sizeof(meta));
    meta.orientation = in.take<int32_t>();
    const bool v1 = in.flag();
    // Both generations fill the same engine struct, so the checks that follow hold for either.
    if (v1) {
        bokehLLHdrAllocSetupParamV1(ll, req.get(), &meta, frames);
    } else {
        bokehLLHdrAllocSetupParam(ll, req.get(), &meta, frames);
    }
    const int faceCount = ll->capture.face_data.num_faces;
    // memchr stops at the end of the field, so a name without a terminator is detected without
    // reading past it.
    const bool named = std::memchr(ll->capture.sensorName, 0, sizeof(ll->capture.sensorName)) != nullptr;
    const bool status = ll->faceStatus == 2 || ll->faceStatus == 3;
    // Evaluated left to right: no input was counted, processing must refuse with -1, and there
    // must be no finished routine to wait for. The results are kept in locals because the engine
    // is freed before they are tested.
    const bool idle = ll->inputCount == 0 && bokehLLHdrProcess(ll) == -1 && !bokehLLHdrWaitForRoutineDone(ll);
    std::free(ll);
    if (faceCount < 0 || faceCount > 10 || !named || !status || !idle) abort();

    BokehParam bokeh;
    std::memset(static_cast<void*>(&bokeh), 0, sizeof(bokeh));
    bokeh.isMdHdr = in.flag() ? 1 : 0;
    BokehMdParam* md = bokehMdAllocSetupParam(&bokeh, req.get(), &meta, frames);
    // Null is an accepted outcome of the set-up; the burst is checked only when there is one.
    if (md != nullptr) {
        // Both limits apply: 5 frames allow a burst of at most 5, and 30 frames one of at most 24.
        if (md->frame_count < 1 || md->frame_count > static_cast<int>(frames.size()) || md->frame_count > 24) abort();
        multiframeDenoiseEngine engine{};
        if (bokehMdDoDenoise(&engine, md, &meta, req.get()) != -1 || engine.sync.started != 0) abort();
        bokehMdFreeParam(md);
    }

    // The coordinates are not tied to the face frame below, so the face may lie partly or wholly
    // outside it.
    PlatformFaceROIInfo::Face face = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
    const int32_t fw = in.range(1, 100000), fh = in.range(1, 100000);
    const int32_t w = in.range(1, 16384), h = in.range(1, 16384);
    int32_t out[4];
    bokehMdScaleFace(face, fw, fh, w, h, out);
    if (out[0] < 0 || out[0] >= w || out[1] < 0 || out[1] >= h) abort();
    // The sum is taken in 64 bits because two int32 values can overflow: 10 + 2147483647 gives
    // 2147483657 here and aborts, where a 32-bit sum would be undefined.
    if (static_cast<int64_t>(out[0]) + out[2] > w || static_cast<int64_t>(out[1]) + out[3] > h) abort();
    return 0;
}
