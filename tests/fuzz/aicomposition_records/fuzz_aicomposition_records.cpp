// The AI composition node's readers of a frame: the detector's multi-object entry, the host face
// record and the platform's face supplement (each of any length), the active array, zoom and
// orientation, over a few frames with body and face smoothing and debug drawing; every frame
// leaves exchanged and any published rectangle is four decimal texts.
#include <system/camera_metadata.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZPreviewTags.h"
#include "FuzzSupport.h"
#include "aicomposition/APSAICompositionNode.h"
#include "dizandroid/PropertyTable.h"

using namespace android;

namespace {

// The length is drawn before the pattern bytes and apart from them, so a few input bytes can still
// fill an entry of maxSize bytes. A drawn length of 0 gives an empty vector and the entry is set
// with a count of 0.
void addBytes(camera_metadata_t* meta, DIZVendorTagMap& tags, const char* name, fuzz::Input& in, size_t maxSize) {
    const size_t size = size_t(in.range(0, int(maxSize)));
    const std::vector<uint8_t> bytes = fuzz::cyclic(in.text(255), size);
    DIZMetadata::setMetadata(meta, tags, name, bytes.data(), int(bytes.size()));
}

// Fields are counted as commas plus one: "10,20,-5,40" has three commas, so four fields, and
// passes. A space or a decimal point fails at once, and empty text counts as one field and fails.
bool fourNumbers(const std::string& text) {
    int fields = 1;
    for (char c : text) {
        if (c == ',') {
            ++fields;
        } else if (!((c >= '0' && c <= '9') || c == '-')) {
            return false;
        }
    }
    return fields == 4;
}

// Each call moves the time on by 33000 microseconds, so runs don't depend on the real clock. The
// first call gives 0 s and 33000 us, the 31st 1 s and 23000 us. The counter is static and carries
// on from one input to the next, so time doesn't jump back.
void quietClock(struct timeval* t) {
    static long long micros = 0;
    micros += 33000;
    t->tv_sec = micros / 1000000;
    t->tv_usec = micros % 1000000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first call only and shared by later inputs. The tags have to be registered
    // before the map is filled from them.
    static DIZVendorTagMap tags = [] {
        registerPreviewVendorTags();
        DIZVendorTagMap map;
        DIZVendorTags::fillVendorTagMap(map);
        return map;
    }();
    fuzz::Input in(data, size);
    dizandroid::clearProperties();
    dizandroid::setProperty("persist.vendor.camera.body.smooth", in.flag() ? "1" : "0");
    dizandroid::setProperty("persist.vendor.camera.face.smooth", in.flag() ? "1" : "0");
    APSAICompositionNode node;
    node.setClock(quietClock);
    // Clearing the lowest bit rounds down to an even size, 7 to 6, as the 2x2 chroma subsampling
    // of NV21 and P010 needs. The lower bound of 2 keeps the result above zero.
    const uint32_t width = uint32_t(in.range(2, 160)) & ~1u;
    const uint32_t height = uint32_t(in.range(2, 120)) & ~1u;
    const uint32_t format = in.flag() ? DIZ_FMT_P010 : DIZ_FMT_NV21;
    const int frames = in.range(1, 4);
    // One node serves all the frames, so what it keeps from one frame meets the next, while
    // buffers, metadata and parameters are made anew each time.
    for (int i = 0; i < frames && !in.empty(); ++i) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = width;
        spec.height = height;
        void* input = DizHostBuffers::create(spec, __FILE__, __LINE__);
        void* output = DizHostBuffers::create(spec, __FILE__, __LINE__);
        camera_metadata_t* frameMeta = allocate_camera_metadata(4, 256);
        // The entry and data capacities are fixed and adding doesn't grow the block, so check them
        // when adding an entry or raising a maximum length below.
        camera_metadata_t* meta = allocate_camera_metadata(16, 40000);
        if (in.flag()) {
            // The real entry holds four values, so 0 to 5 gives short, exact and overlong ones.
            std::vector<int32_t> active(size_t(in.range(0, 5)));
            for (int32_t& v : active) v = in.take<int32_t>();
            add_camera_metadata_entry(frameMeta, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active.data(), active.size());
        }
        const int32_t orientation = in.take<int32_t>();
        add_camera_metadata_entry(meta, ANDROID_JPEG_ORIENTATION, &orientation, 1);
        if (in.flag()) {
            // Parentheses matter here: they make a drawn number of elements, each 1. Only the
            // length varies, including counts that aren't a multiple of four.
            std::vector<int32_t> rects(size_t(in.range(0, 48)), 1);
            add_camera_metadata_entry(meta, ANDROID_STATISTICS_FACE_RECTANGLES, rects.data(), rects.size());
        }
        addBytes(meta, tags, "com.tavro.multiobjects.objectinfo", in, 700);
        if (in.flag()) addBytes(meta, tags, "com.tavro.PlatformFaceROIInfoDIZ", in, 12100);
        if (in.flag()) addBytes(meta, tags, "com.tavro.faceInfoSupplement", in, 1100);

        AlgoPreviewProcessData frame;
        frame.frameNumber = in.range(0, 40);
        frame.metadata = frameMeta;
        frame.vendorTagMap = &tags;
        frame.pParamsHolder = new DIZParamsHolder();
        frame.pParamsHolder->setValue("ai_composition_open", "true");
        frame.pParamsHolder->setValue("ai_composition_state", std::to_string(in.range(0, 3)));
        frame.pParamsHolder->setValue("zoom_ratio", in.text(8));
        frame.inputImages.resize(1);
        frame.inputImages[0].imageBuffer = input;
        frame.inputImages[0].metadata = meta;
        frame.outputImages.resize(1);
        frame.outputImages[0].imageBuffer = output;
        // debug modes 1 to 3 draw into the frame; 2 would write dump files
        const int debugMode = in.flag() ? 3 : 1;
        node.processCompositionRect(&frame, debugMode);
        if (node.doProcess(&frame) != 0) std::abort();
        // The input buffer must now sit in the output slot, which shows the exchange took place.
        if (frame.outputImages[0].imageBuffer != input) std::abort();
        for (const params_key_value_t& p : frame.params176)
            if (p.key == "ai_composition_app_rect" && !fourNumbers(p.value)) std::abort();
        delete frame.pParamsHolder;
        // The frame outlives the holder until the end of the loop body, so it is left without a
        // dangling pointer.
        frame.pParamsHolder = nullptr;
        free_camera_metadata(meta);
        free_camera_metadata(frameMeta);
        // Released through the local pointers, since the frame's slots have been exchanged.
        DIZMemTrace::HardwareBuff::release(input);
        DIZMemTrace::HardwareBuff::release(output);
    }
    return 0;
}
