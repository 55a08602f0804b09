/*
 * Turns a painted frame into a video record and sums up what the pipeline was handed back.
 * addVideoEntries prepares each frame and installs roadEncoderBuffer, which makes an output buffer
 * whenever it is called and notes it in a global list. videoAwaitLastFrame polls for the closing
 * record, and videoReport then counts the hand-backs and empties both the list and the hand-backs.
 * The report therefore belongs after the stream's end, when no node still uses an encoder buffer.
 */
#include "NodeRoadVideo.h"

#include <json-c/json.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "ScenarioJson.h"

namespace sim {

namespace {

using namespace sj;

// The supplier is a plain function with no object to hold state, so its buffers are listed
// globally. Take the lock for every access to the list; videoReport is what empties it.
std::mutex gEncoderLock;
std::vector<void*> gEncoderBuffers;

// The result is narrowed to int, so the ranges passed in must fit one. An absent key gives def
// unchecked.
int videoInt(json_object* video, const char* key, int def, int lo, int hi) {
    json_object* v = field(video, key);
    return v == nullptr ? def : int(getInt(v, sub("node_road.video", key), lo, hi));
}

// The host's encoder buffers: a new one of the input's geometry for every request.
bool roadEncoderBuffer(android::DIZAlgoPipeline*, android::DIZAlgoNode*, android::AlgoPreviewProcessData* data, int,
                       int) {
    DizHostBufferLayout l;
    // A request without a readable first input is turned down, as there is no geometry to copy.
    if (data == nullptr || data->inputImages.empty() || !DizHostBuffers::layout(data->inputImages[0].imageBuffer, &l))
        return false;
    // Just format, width and height are taken over. Strides and batch keep the defaults of the
    // spec, so a packed input still gets an output made without its batch count.
    DizHostBufferSpec spec;
    spec.format = l.format;
    spec.width = l.width;
    spec.height = l.height;
    void* b = DizHostBuffers::create(spec, __FILE__, __LINE__);
    if (b == nullptr) return false;
    {
        std::lock_guard<std::mutex> lock(gEncoderLock);
        // The list owns the buffer from here on; the record merely points to it, and videoReport
        // releases it.
        gEncoderBuffers.push_back(b);
    }
    if (data->outputImages.empty()) data->outputImages.resize(1);
    data->outputImages[0].imageBuffer = b;
    return true;
}

}  // namespace

void checkVideo(json_object* video) {
    expectType(video, json_type_object, "node_road.video");
    checkKeys(video, {"batch", "fps", "opened", "accelerometer_use", "cancel", "supplied_output"}, "node_road.video");
    if (json_object* v = field(video, "supplied_output")) getBool(v, "node_road.video.supplied_output");
    videoInt(video, "batch", 8, 1, 16);
    videoInt(video, "fps", 240, 1, 960);
    videoInt(video, "opened", 0, 0, 1);
    videoInt(video, "accelerometer_use", 0, 0, 1);
    const std::string c = videoCancel(video);
    // Any other word is refused here, which spares later readers of videoCancel a fourth case.
    if (c != "null" && c != "record" && c != "none") fail("node_road.video.cancel", "must be \"null\", \"record\" or \"none\"");
}

std::string videoCancel(json_object* video) {
    json_object* v = field(video, "cancel");
    return v == nullptr ? "null" : getString(v, "node_road.video.cancel");
}

// The record needs at least one input image, and also one output image if "supplied_output" is
// true, because both are indexed without a test.
void addVideoEntries(json_object* video, int index, android::AlgoPreviewProcessData& d, std::vector<void*>* buffers) {
    image_info_t& in = d.inputImages[0];
    DizHostBufferLayout l;
    if (DizHostBuffers::layout(in.imageBuffer, &l)) {
        DizHostBufferSpec spec;
        spec.format = l.format;
        spec.width = l.width;
        spec.height = l.height;
        // Taking the input's row stride and scanline as well gives each packed frame the same
        // layout as the source, so that a single memcpy can copy a whole frame, padding included.
        spec.rowStride = l.planes[0].rowStride;
        spec.scanline = l.planes[0].scanline;
        spec.batch = uint32_t(videoInt(video, "batch", 8, 1, 16));
        void* packed = DizHostBuffers::create(spec, __FILE__, __LINE__);
        if (packed != nullptr) {
            DizHostBufferLayout p;
            DizHostBuffers::layout(packed, &p);
            // Frame i starts at i * frameBytes; with a batch of 8 the last copy starts at 7 *
            // frameBytes.
            for (uint32_t i = 0; i < p.batch; ++i)
                std::memcpy(DizHostBuffers::data(packed) + i * p.frameBytes, DizHostBuffers::data(in.imageBuffer),
                            p.frameBytes);
            buffers->push_back(packed);
            // If the packed buffer cannot be made, the input keeps its painted one. The painted
            // buffer is not released here in either case.
            in.imageBuffer = packed;
        }
    }
    // The host's video records come without an output: the node asks the supplier for one.
    if (json_object* v = field(video, "supplied_output"); v != nullptr && json_object_get_boolean(v))
        d.outputImages[0].imageBuffer = nullptr;
    in.frameId = index;
    // Frame 0 is stamped 33333333 and frame 2 is stamped 99999999, one step of about 1/30 s for
    // each packed buffer whatever "fps" says.
    in.timeStamp = 33333333LL * (index + 1);
    d.videoProcessFlag = 1;
    in.detachedFormBQ = 1;
    // The entry is inserted by value, so the buffer, frame id, time stamp and detached mark must
    // all be set before this line or the copy would miss them.
    d.extraImages.insert(d.extraImages.begin(), in);
    d.identity = 1000 + index;
    d.carryWord = 500 + index;
    // The cast to void* hides the signature from the compiler. A change to the parameters of
    // roadEncoderBuffer would go unnoticed here and break the call at run time.
    d.outputBufferSupplier = reinterpret_cast<void*>(&roadEncoderBuffer);
    android::DIZParamsHolder* p = d.pParamsHolder;
    p->setValue("intelligent_fps_range", std::to_string(videoInt(video, "fps", 240, 1, 960)));
    p->setValue("intelligent_opened", std::to_string(videoInt(video, "opened", 0, 0, 1)));
    p->setValue("accelerometer_use", std::to_string(videoInt(video, "accelerometer_use", 0, 0, 1)));
    // The accelerometer data and crop region are filled in only if empty, so values set earlier
    // win. The three parameters above are overwritten for every frame.
    if (p->getValue("accelerometer_data").empty()) p->setValue("accelerometer_data", "[0, 0, 9.8]");
    if (p->getValue("intelligent_crop_region").empty())
        p->setValue("intelligent_crop_region", "[0, 0, " + std::to_string(l.width) + ", " + std::to_string(l.height) + "]");
}

void videoAwaitLastFrame(const android::DIZAlgoPipeline& pipeline) {
    // The steady clock keeps the limit right if the system time is changed. Running out of time is
    // not signalled; it shows as "last_frames" 0 in the report.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        for (const auto& h : pipeline.handBacks())
            if (h.call == "notifyNodeFinish" && h.lastFrame != 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

json_object* videoReport(android::DIZAlgoPipeline& pipeline) {
    std::map<std::string, int> counts;
    int lastFrames = 0, queued = 0, passed = 0;
    int64_t step = 0, previous = -1;
    for (const auto& h : pipeline.handBacks()) {
        ++counts[h.call];
        lastFrames += h.call == "notifyNodeFinish" && h.lastFrame != 0;
        queued += h.queuedMarker;
        passed += h.passedMarker;
        if (h.call != "returnSurfaceOutBuffer") continue;
        // Keeps the first non-zero difference between successive encoder times: 10, 10, 14, 20
        // gives 4. The -1 in previous means that no time has been seen, and a single hand-back
        // leaves the step at 0.
        if (previous >= 0 && step == 0) step = h.timestamp - previous;
        previous = h.timestamp;
    }
    json_object* o = json_object_new_object();
    json_object* calls = json_object_new_object();
    for (const auto& [call, n] : counts) json_object_object_add(calls, call.c_str(), json_object_new_int(n));
    json_object_object_add(o, "calls", calls);
    json_object_object_add(o, "encoder_step_ns", json_object_new_int64(step));
    json_object_object_add(o, "last_frames", json_object_new_int(lastFrames));
    json_object_object_add(o, "queued_markers", json_object_new_int(queued));
    json_object_object_add(o, "passed_markers", json_object_new_int(passed));
    json_object* finished = json_object_new_array();
    // A second pass lists the finished records in hand-back order, which the counts above do not
    // show.
    for (const auto& h : pipeline.handBacks()) {
        if (h.call != "notifyNodeFinish") continue;
        json_object* e = json_object_new_object();
        json_object_object_add(e, "frame_number", json_object_new_int(h.frameNumber));
        json_object_object_add(e, "identity", json_object_new_int64(h.identity));
        json_object_object_add(e, "flag", json_object_new_int(h.flag));
        json_object_object_add(e, "last_frame", json_object_new_int(h.lastFrame));
        json_object_object_add(e, "output", json_object_new_boolean(h.outputBuffer != nullptr));
        json_object_array_add(finished, e);
    }
    json_object_object_add(o, "finished", finished);
    // The lock is held to the end so that the count and the releases cover the same set of
    // buffers.
    std::lock_guard<std::mutex> lock(gEncoderLock);
    json_object_object_add(o, "encoder_buffers", json_object_new_int(int(gEncoderBuffers.size())));
    for (void* b : gEncoderBuffers) DIZMemTrace::HardwareBuff::release(b);
    gEncoderBuffers.clear();
    pipeline.clearHandBacks();
    return o;
}

}  // namespace sim
