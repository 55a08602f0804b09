// YUV super night's readers, both sides: frame 0's snapshot-size tag and sensor name of any
// length, each frame's sensitivity and boost, the camera-mode key and the ISO-zone list as any
// words of any count, the EV list text and frame counts past the record. The input record must
// describe at most its 20 frames.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FuzzNightRequest.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "yuvnight/YuvNightLib.h"

using namespace android;

namespace {

// Built on first use and kept at one address, because requests store a pointer to it.
DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

// Builds the metadata of one frame. Each tag is present or absent by its own flag, so the readers
// also meet frames that lack the size, the name or both. The caller puts the returned block into a
// logicMeta slot.
camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(16, 4096);
    if (in.flag()) {
        std::vector<int32_t> size(static_cast<size_t>(in.range(1, 3)));
        for (int32_t& v : size) v = in.flag() ? in.range(-2, 5000) : in.take<int32_t>();
        add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.yuvnight.snapshot.size", TYPE_INT32),
                                  size.data(), size.size());
    }
    if (in.flag()) {
        // The fixed name is the sensor under which the target stores its JSON lists, so that some
        // inputs reach a matching list. The terminating NUL is optional, so a reader must go by
        // the entry's count and not by a terminator.
        const std::string name = in.flag() ? "imx766" : in.text(200);
        std::vector<char> bytes(name.begin(), name.end());
        if (in.flag()) bytes.push_back('\0');
        if (!bytes.empty())
            add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE), bytes.data(),
                                      bytes.size());
    }
    fuzz::addIntsAndExposure(in, meta, {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST});
    return fuzz::slotBlock(meta);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto pd = fuzz::nightRequest(in);
    // The request's frame count may lie outside its arrays. The clamped value sizes only what this
    // target fills; pd->frameNum itself stays as it was, for the code under test to deal with.
    const int frames = std::min(std::max(pd->frameNum, 0), AlgoProcessData::kMaxBuffers);
    const int described = in.range(0, std::min(frames, 3));
    for (int i = 0; i < described; ++i) pd->logicMeta[i] = frameMeta(in);
    // Filled after the frames are built, since frameMeta registers the tags; on the first input an
    // earlier fill would miss them.
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    // This block stays the target's own: it is freed at the end, and the request's pointer is
    // cleared before the request goes away.
    camera_metadata* staticMeta = allocate_camera_metadata(1, 8);
    pd->staticMetadata = staticMeta;
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"YUVNIGHT_SCENE_CAMERA_MODE", "com.tavro.diz.params.yuvnight"}) {
        if (!in.flag()) continue;
        std::vector<int32_t> words(static_cast<size_t>(in.range(1, 48)));
        for (int32_t& w : words) {
            if (in.flag()) {
                // Half steps from -10.0 to 20000.0, stored as float bits: 3 becomes 1.5. The other
                // branch gives any word, which may read as NaN when taken as a float.
                const float f = static_cast<float>(in.range(-20, 40000)) / 2.0f;
                std::memcpy(&w, &f, sizeof(f));
            } else {
                w = in.take<int32_t>();
            }
        }
        DIZJsonParser::setJsonRawWords(key, words, "imx766");
    }

    // Frame planes as the run hands them: addresses only, never read here.
    static uint8_t pixels[64];
    std::vector<DizBufferPlanes> planes(static_cast<size_t>(frames));
    for (DizBufferPlanes& p : planes) {
        p.planes[0].data = pixels;
        p.planes[0].rowStride = static_cast<uint32_t>(in.range(0, 8192));
        p.planes[0].scanline = static_cast<uint32_t>(in.range(0, 8192));
    }
    const bool rear = in.flag();
    // Parameters, record and functions of one side belong together, so a single flag picks all of
    // them.
    YuvNightGlobalParams& g = rear ? g_rearYNGlobalParams : g_frontYNGlobalParams;
    YuvNightInputImages& record = rear ? g_rearYNInputImages : g_frontYNInputImages;
    const int status = rear ? RearPrepareYNParaInfo(pd.get()) : frontYuvNightPrepareYNParaInfo(pd.get());
    // Without a buffer in slot 0 the format is unknown: the parameters must refuse it.
    if (status == 0) std::abort();
    // The refused preparation cannot be relied on to fill these, so they are set by hand. The
    // count is the unclamped one, so the input step has to limit it itself.
    g.input_num = pd->frameNum;
    g.src_format = 0x802;
    // The record is a global and would still hold the previous input's frames.
    std::memset(&record, 0, sizeof(record));
    if (rear)
        RearPrepareYNInputInfo(pd.get(), planes);
    else
        frontYuvNightPrepareYNInputInfo(pd.get(), planes);
    // The count may equal the maximum, but the frame index must stay below it, as it selects one
    // of the record's entries.
    if (record.i32InputNum < 0 || record.i32InputNum > kYuvNightMaxFrames || record.i32FrameIndex < 0 ||
        record.i32FrameIndex >= kYuvNightMaxFrames)
        std::abort();
    // The return value is not looked at: a missing or odd list may be refused, but reading it has
    // to stay within the table.
    JsonParamsYUVNIGHTSetting table{};
    RearParseJsonParamsYN("com.tavro.diz.params.yuvnight", "imx766", &table);

    free_camera_metadata(staticMeta);
    pd->staticMetadata = nullptr;
    DIZJsonParser::clearJsonValues();
    return 0;
}
