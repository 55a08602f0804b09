// The face attribute node per frame: tracking, attributes, the result record and its queue,
// the lip colour, and the hand-off to the face beauty node.
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "APSFADNode.h"
#include "CvFaceApiRecords.h"
#include "APSFADShared.h"
#include "DIZAlgoPipeline.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr const char* kFile = "APSFADProcess.cpp";
constexpr const char* kFaceTag = "com.tavro.fb.face.info";
// Room beyond the lag: with a lag of 2 the queue holds at most 6 results.
constexpr size_t kExtraResults = 4;

using TrackedFace = ::CvTrackedFace;

// Turns degrees into one of the codes 1, 2, 4 and 8, in bands of 90 degrees. The two camera sides
// differ on the band limits: 44 gives 1 and 46 gives 8 for both, while 45 gives 8 when facing is
// set and 1 otherwise. -1 is tested before the other negative values because it has its own
// result.
int orientationCode(int o, bool facing) {
    if (o == -1) return facing ? 8 : 2;
    if (o < 0) return facing ? 1 : 2;
    if (o <= 44) return 1;
    if (o == 45) return facing ? 8 : 1;
    if (o <= 134) return 8;
    if (o == 135) return facing ? 4 : 8;
    if (o <= 224) return 4;
    if (o == 225) return facing ? 2 : 4;
    if (o <= 314) return 2;
    if (o == 315) return facing ? 1 : 2;
    if (o <= 360) return 1;
    return facing ? 2 : 1;
}

}  // namespace

// Takes queueLock, which is not recursive, so it must not be called with that lock held. doProcess
// computes the same limit itself for this reason. A negative lag counts as zero.
size_t APSFADNode::queueLimit() {
    FADShared& s = fadShared();
    std::lock_guard<std::mutex> lock(s.queueLock);
    return size_t(std::max(s.cachedNum, 0)) + kExtraResults;
}

size_t APSFADNode::queueSize() {
    FADShared& s = fadShared();
    std::lock_guard<std::mutex> lock(s.queueLock);
    return s.queue.size();
}

int APSFADNode::cachedNum() {
    FADShared& s = fadShared();
    std::lock_guard<std::mutex> lock(s.queueLock);
    return s.cachedNum;
}

int APSFADNode::setFADFrameSkip(FDPerFrameSettings* settings) {
    if (settings == nullptr) return -22;
    settings->skip = 0;
    settings->process = 1;
    return 0;
}

// Tracks the faces of one frame, fills the record and may pass the face list to the attribute
// thread. A tracker error is only logged, and a null list counts as no faces. The list must be
// released exactly once, either here or by the attribute thread.
int APSFADNode::runFAD(const FDPerFrameSettings* settings, CVFaceROIInformation* roi, FDSWEngineFrameInfo* frameInfo) {
    if (settings == nullptr || roi == nullptr || frameInfo == nullptr) return -22;
    FADShared& s = fadShared();
    FADLibInfo* info = s.libInfo;
    if (info == nullptr || info->trackerInUse == nullptr) {
        DIZ_LOGI(ALGO_FACEINFO, "NULL face tracker handle");
        return -1;
    }
    const int o = settings->deviceOrientation;
    const bool facing = frameInfo->imageSensorFacing != 0;
    const int code = orientationCode(o, facing);
    // Used for the log line only. The tracker receives the code.
    const int rotation = facing || o == -1 ? o : 360 - o;
    void* faces = nullptr;
    int count = 0;
    const int64_t start = getPresentTime();
    const int r = info->cv_face_track(info->trackerInUse, settings->luma, 2, int(frameInfo->fdFrameWidth),
                                      int(frameInfo->fdFrameHeight), int(frameInfo->stride), code, &faces, &count);
    DIZ_LOGI(ALGO_FACEINFO,
             "Face count: %d, orientation: %d, rotation: %d result: %dpFrameInfo->fdFrameWidth:%d, "
             "pFrameInfo->fdFrameHeight:%d",
             count, code, rotation, r, frameInfo->fdFrameWidth, frameInfo->fdFrameHeight);
    DIZ_LOGI(ALGO_FACEINFO, "Face detection spend time(ms): %d", int(getPresentTime() - start));
    // A count without a list must not lead to a read through the null pointer below.
    if (faces == nullptr) count = 0;
    info->faceCount = count;
    roi->frameIndex = uint64_t(settings->frameIndex);
    roi->faceCount = uint32_t(std::max(count, 0));
    roi->frameWidth = frameInfo->fdFrameWidth;
    roi->frameHeight = frameInfo->fdFrameHeight;
    // The interval is longer while faces are tracked: 20 or 25 against 3 or 6 when none is found.
    const int wanted = count > 0 ? (facing ? 20 : 25) : (facing ? 3 : 6);
    // The library is called only when the value changes. After an error the stored value stays
    // old, so the next frame tries again.
    if (wanted != s.detectInterval) {
        DIZ_LOGI(ALGO_FACEINFO, "do cv_face_track_set_detect_interval");
        int previous = -1;
        const int rc = info->cv_face_track_set_detect_interval(info->trackerInUse, wanted, &previous);
        if (rc != 0) {
            DIZ_LOGE(ALGO_FACEINFO, "cv_face_track_set_detect_interval error: %d", rc);
        } else {
            s.detectInterval = wanted;
        }
    }
    if (count < 1) {
        // Starting again at 0 makes the first frame with a face pass the modulo test below, so
        // attributes are requested at once and not up to 20 frames later.
        m_faceFrameCnt = 0;
        if (faces != nullptr) info->cv_face_release_tracker_result(faces, count);
        return 0;
    }
    auto* tracked = static_cast<TrackedFace*>(faces);
    // Only four faces are copied, but the release calls still take the full count.
    const int n = std::min(count, 4);
    for (int i = 0; i < n; ++i) {
        TrackedFace& f = tracked[i];
        // Negative corners are cut to 0 before the size is computed, so left -10 and right 90 give
        // left 0 and width 90. Without this the unsigned conversion would wrap. The change is made
        // in the tracker's own list.
        f.left = std::max(f.left, 0);
        f.top = std::max(f.top, 0);
        const uint32_t w = uint32_t(f.right - f.left);
        const uint32_t h = uint32_t(f.bottom - f.top);
        // The stored rectangle is a square on the longer side, anchored at the top left corner:
        // 80x100 becomes 100x100.
        const uint32_t side = std::max(w, h);
        roi->faceROICur[i] = {uint32_t(f.id), 540, {uint32_t(f.left), uint32_t(f.top), side, side}};
        // Only id and word are set here. The rectangles follow in ConvertFDResultToReference.
        roi->faceROIRef[i].id = roi->faceROIRefCopy[i].id = uint32_t(f.id);
        roi->faceROIRef[i].word = roi->faceROIRefCopy[i].word = 540;
        roi->yaw[i] = f.yaw;
        roi->pitch[i] = f.pitch;
        roi->roll[i] = f.roll;
        for (int k = 0; k < 137; ++k) {
            roi->landmarks[i].x[k] = int32_t(f.points[k][0]);
            roi->landmarks[i].y[k] = int32_t(f.points[k][1]);
            // The occlusion list may be null and is read for the first 106 points only.
            roi->landmarks[i].occlusion[k] = k < 106 && f.occlusion != nullptr ? f.occlusion[k] : 0;
        }
        DIZ_LOGI(ALGO_FACEINFO, "face[%d] id: %d rect(%d, %d, %d, %d) yaw: %f pitch: %f roll: %f", i, f.id, f.left,
                 f.top, f.right, f.bottom, f.yaw, f.pitch, f.roll);
    }
    // Records who owns the face list at the end of this method.
    bool handedOff = false;
    if (info->attrThreadEnabled != 0) {
        std::unique_lock<std::mutex> lock(info->lock);
        info->attrWidth = int32_t(frameInfo->stride);
        info->attrHeight = int32_t(frameInfo->fdFrameHeight);
        const size_t bytes = size_t(frameInfo->stride) * size_t(frameInfo->scanline);
        // Allocated for the first frame with faces and then reused, until the attribute thread or
        // clearFADLibInfo frees it.
        if (info->attr_Buff == nullptr && bytes > 0) {
            info->attr_Buff = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, kFile, __LINE__));
            info->attrBuffSize = info->attr_Buff != nullptr ? bytes : 0;
        }
        if (info->attr_Buff == nullptr) {
            DIZ_LOGI(ALGO_FACEINFO, "Unable to malloc attr_Buff");
        } else {
            // A hand-off needs an idle thread and a counter at 0, 20, 40 and so on. If the thread
            // is still occupied at 20, the next chance comes at 40.
            if (!info->busy && !info->frameReady && m_faceFrameCnt % 20 == 0) {
                // The uncut count is stored because the attribute thread needs it to release the
                // list.
                info->attrFaceCount = count;
                const size_t copy = std::min(size_t(info->attrHeight) * size_t(info->attrWidth), info->attrBuffSize);
                // The detection runs after this method may have returned, when the image buffer
                // can already be unlocked, so the thread gets its own copy.
                std::memcpy(info->attr_Buff, settings->luma, copy);
                info->frameReady = true;
                info->attrFaces = faces;
                handedOff = true;
            }
            info->cond.notify_all();
        }
    }
    {
        // The lock is taken only when an attribute thread was enabled. It is a new lock scope, so
        // the thread may run between the hand-off above and this read.
        std::unique_lock<std::mutex> lock(info->lock, std::defer_lock);
        if (info->attrThreadEnabled != 0) lock.lock();
        if (info->tz_face_attr != nullptr) {
            // The results may stem from an earlier frame. With three faces now and two at the
            // hand-off, only two entries are filled.
            const int m = std::min({count, info->attrFaceCount, 4});
            for (int j = 0; j < m; ++j) {
                const FADAttrResult& a = info->tz_face_attr[j];
                roi->smile[j] = a.smile > 60 ? 1 : 0;
                roi->age[j] = a.age;
                roi->gender[j] = a.gender;
                roi->attr3[j] = a.words[1];
                roi->attr2[j] = a.words[0];
                DIZ_LOGI(ALGO_FACEINFO, "face[%d]: smile: %d, age:%d, gender: %d", j, roi->smile[j], a.age, a.gender);
            }
        }
    }
    const DizDimension size{frameInfo->fdFrameWidth, frameInfo->fdFrameHeight};
    ConvertKeyPointFromCurrentToReference(roi->faceCount, &frameInfo->current, &frameInfo->reference, &frameInfo->crop, roi);
    // doProcess passes equal sizes and a crop over the whole image, so the ratio is 1 and the
    // rectangles keep their values.
    ConvertFDResultToReference(roi, settings, size.width, size.height, &frameInfo->reference);
    ++m_faceFrameCnt;
    // After a hand-off the attribute thread releases the list, so releasing it here too would free
    // it twice.
    if (!handedOff) info->cv_face_release_tracker_result(faces, count);
    return 0;
}

// Runs tracking on the first input image, builds the result record, passes the frame on and queues
// the record. A frame that cannot be locked or does not fit is still delivered and queues a record
// with no faces.
int APSFADNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZ_LOGD(ALGO_FACEINFO, "E, frameIdx: %d", frame != nullptr ? frame->frameNumber : -1);
    DIZTraceScope trace("DIZ FAD doProcess");
    const int64_t start = getPresentTime();
    FADShared& s = fadShared();
    // The library handle is tested for each frame because the node is also enabled after an init
    // that failed to load the library.
    if (s.libInfo == nullptr || s.libInfo->libHandle == nullptr || s.reg == nullptr || frame == nullptr ||
        frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_FACEINFO, "libHandle not inited");
        return -1;
    }
    camera_metadata* meta = frame->inputImages[0].metadata;
    FADRegister& reg = *s.reg;
    // The register outlives the frame, so a frame without the tag keeps the last orientation seen.
    if (auto* o = static_cast<int32_t*>(getMetaData(meta, frame->vendorTagMap, "com.tavro.preview.orientation"))) {
        reg.orientation = uint32_t(*o);
        DIZ_LOGD(ALGO_FACEINFO, "get meta data [%s], orientation: %d", "com.tavro.preview.orientation", *o);
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "get meta data [%s] fail", "com.tavro.preview.orientation");
    }
    int32_t iso = 0;
    // 100 is the neutral boost, used when the metadata has none.
    int32_t boost = 100;
    void* data = nullptr;
    if (meta != nullptr && DIZMetadata::getMetadata(meta, ANDROID_SENSOR_SENSITIVITY, &data) == 0 && data != nullptr) {
        std::memcpy(&iso, data, sizeof(iso));
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "ANDROID_SENSOR_SENSITIVITY is NULL!");
    }
    if (meta != nullptr && DIZMetadata::getMetadata(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &data) == 0 &&
        data != nullptr)
        std::memcpy(&boost, data, sizeof(boost));
    // A sensitivity of 400 with a boost of 150 gives 600. The product is formed in 64 bits so that
    // it cannot overflow before the division.
    const int32_t effectiveIso = int32_t(int64_t(iso) * boost / 100);
    int32_t colourTemperature = 0;
    if (auto* t = static_cast<int32_t*>(getMetaData(meta, frame->vendorTagMap, "com.tavro.pf.colortemperature"))) {
        colourTemperature = *t;
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "com.tavro.pf.colortemperature is null");
    }
    // Zeroed because runFAD writes only the faces it finds, and not even those when it returns
    // early.
    CVFaceROIInformation roi{};
    FDPerFrameSettings settings{};
    FDSWEngineFrameInfo frameInfo{};
    FADResult record{};
    int result = 0;
    // The plane addresses are used only while this lock is held. Tracking, overlay and lip colour
    // therefore all come before the unlock.
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, 51);
    const DizBufferPlanes& planes = lock.planes();
    // Tracking reads stride x scanline bytes of luma: a smaller buffer is not tracked.
    const bool fits = lock.ok() && planes.planes[0].rowStride >= reg.stride && planes.planes[0].scanline >= reg.scanline &&
                      lock.extent() >= size_t(reg.stride) * size_t(reg.scanline);
    if (!lock.ok()) {
        DIZ_LOGE(ALGO_FACEINFO, "lock of frame %d failed: not tracked", frame->frameNumber);
    } else if (!fits) {
        DIZ_LOGE(ALGO_FACEINFO, "frame %d: buffer stride %u scanline %u below %u x %u: not tracked", frame->frameNumber,
                 planes.planes[0].rowStride, planes.planes[0].scanline, reg.stride, reg.scanline);
    } else {
        settings.frameIndex = frame->frameNumber;
        setFADFrameSkip(&settings);
        settings.crop = {0, 0, reg.width, reg.height};
        settings.luma = static_cast<uint8_t*>(planes.planes[0].data);
        settings.chroma = static_cast<uint8_t*>(planes.planes[1].data);
        // The register keeps the value unsigned, and the cast back restores -1, which has its own
        // code in runFAD.
        const int32_t o = int32_t(reg.orientation);
        // 90 and 270 change places, and other values pass unchanged.
        settings.deviceOrientation = o == 90 ? 270 : (o == 270 ? 90 : o);
        frameInfo.fdFrameWidth = reg.width;
        frameInfo.fdFrameHeight = reg.height;
        frameInfo.stride = reg.stride;
        frameInfo.scanline = reg.scanline;
        frameInfo.current = frameInfo.reference = {reg.width, reg.height};
        frameInfo.crop = {0, 0, reg.width, reg.height};
        frameInfo.imageSensorFacing = reg.cameraId == 1 ? 1 : 0;
        DIZ_LOGD(ALGO_FACEINFO, "imageSensorFacing[%d], deviceOrientation %d", frameInfo.imageSensorFacing,
                 settings.deviceOrientation);
        result = runFAD(&settings, &roi, &frameInfo);
        DIZ_LOGI(ALGO_FACEINFO, "fad_frame_idx: %lld, facecnt: %d, key [X, Y] = [%d, %d], meta ptr: %p",
                 static_cast<long long>(settings.frameIndex), roi.faceCount, roi.landmarks[0].x[0],
                 roi.landmarks[0].y[0], static_cast<void*>(meta));
    }
    // Cut before the copy, the overlay and the lip colour, which all use this count or the
    // record's.
    const int count = std::min<int>(int(roi.faceCount), 4);
    roi.faceCount = uint32_t(count);
    face_data_app_new_t& out = record.faces;
    record.frameIndex = frame->frameNumber;
    out.versionId = 6;
    out.face_num = count;
    out.fixedWord = -1;
    out.points_count = 137;
    for (int i = 0; i < count; ++i) {
        // The sizes are those of the destination arrays, so the landmark arrays must be at least
        // as large.
        std::memcpy(out.ffd_data[i].x, roi.landmarks[i].x, sizeof(out.ffd_data[i].x));
        std::memcpy(out.ffd_data[i].y, roi.landmarks[i].y, sizeof(out.ffd_data[i].y));
        std::memcpy(out.ffd_data[i].occlusion, roi.landmarks[i].occlusion, sizeof(out.ffd_data[i].occlusion));
        // Angles are stored as whole thousandths: 12.3456 becomes 12345.
        out.yaw[i] = int32_t(roi.yaw[i] * 1000.0f);
        out.pitch[i] = int32_t(roi.pitch[i] * 1000.0f);
        out.roll[i] = int32_t(roi.roll[i] * 1000.0f);
        out.age[i] = roi.age[i];
        out.gender[i] = roi.gender[i];
    }
    // Draws into the image itself. Tracking and the luma copy for the attribute thread are already
    // done, so the marks do not reach them in this frame.
    if (fits && nodeProperty("persist.camera.fad.keypoint.draw") != 0) {
        DIZ_LOGI(ALGO_FACEINFO, "draw face keypoint");
        int32_t colour = 255;
        fadDrawKeyPoints(static_cast<uint8_t*>(planes.planes[0].data), int32_t(reg.stride), int32_t(reg.scanline), &roi,
                         count, &colour);
    }
    if (fits && reg.cameraId == 1) calcuLipColor(lock.planes(), &roi, &out.lip_HSV[0][0]);
    out.colorTemperature = colourTemperature;
    out.iso = effectiveIso;
    lock.unlock();
    // The buffer is passed on before the record is queued, so the consumer may ask for a result
    // that is not there yet. The wait in fillFaceData covers that gap.
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        s.queue.push_back(record);
        // Without a consumer the queue keeps the lag and a few more.
        const size_t limit = size_t(std::max(s.cachedNum, 0)) + kExtraResults;
        // Drops the oldest results first: with a limit of 6, the seventh push removes the front
        // entry.
        if (s.queue.size() > limit) s.queue.erase(s.queue.begin(), s.queue.end() - long(limit));
    }
    DIZ_LOGD(ALGO_FACEINFO, "X, frameIdx: %d, result: %d, spend: %d ms)", frame->frameNumber, result,
             int(getPresentTime() - start));
    return result;
}

// Picks the newest result that is at least the lag older than the frame, and writes it to the
// frame's metadata. If none matches while the node is active, the last result is written again.
// Returns 0 when active and -22 otherwise.
int APSFADNode::fillFaceData(AlgoPreviewProcessData* frame) {
    FADShared& s = fadShared();
    if (frame == nullptr) return -22;
    const bool activeAtEntry = s.active.load();
    std::unique_lock<std::mutex> lock(s.queueLock);
    if (activeAtEntry) {
        // Waits at most four times 5 ms for the queue to grow beyond the lag. The lock is released
        // during the sleep, or doProcess could not add its result. A call made while inactive does
        // not wait.
        for (int i = 0; i < 4 && s.queue.size() <= size_t(std::max(s.cachedNum, 0)); ++i) {
            DIZ_LOGI(ALGO_FACEINFO, "frameIndex: %d, m_fadResultQueue.size: %lu, wait for fad processing done ...",
                     frame->frameNumber, static_cast<unsigned long>(s.queue.size()));
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lock.lock();
            if (!s.active.load()) break;
        }
    }
    bool found = false;
    const int32_t cached = s.cachedNum;
    if (s.queue.size() > size_t(std::max(cached, 0)) && s.queue.size() > 1) {
        const int32_t f = frame->frameNumber;
        for (size_t k = 0; k + 1 < s.queue.size(); ++k) {
            // With a lag of 2, frame 10 and results 7, 8 and 9, the pair 8 and 9 matches because
            // 10 - 8 is 2 and 10 - 9 is 1, so 8 is taken. The search relies on results being
            // queued in ascending frame order.
            if (f - s.queue[k].frameIndex >= cached && f - s.queue[k + 1].frameIndex < cached) {
                s.lastResult = s.queue[k];
                // Older entries go but the match stays. If result 9 never comes, frame 11 still
                // finds 8 next to 10.
                s.queue.erase(s.queue.begin(), s.queue.begin() + long(k));
                s.active.store(true);
                found = true;
                break;
            }
        }
    }
    const bool write = found || (activeAtEntry && s.active.load());
    if (write && !frame->inputImages.empty() && frame->vendorTagMap != nullptr) {
        // Done under queueLock, so lastResult cannot change during the write. The length is given
        // in 32-bit words, not bytes.
        DIZMetadata::setMetadata(frame->inputImages[0].metadata, *frame->vendorTagMap, kFaceTag, &s.lastResult.faces,
                                 int(sizeof(face_data_app_new_t) / sizeof(int32_t)));
    }
    return s.active.load() ? 0 : -22;
}

// For each face it averages ten samples in YUV, converts the mean to RGB and then to HSV, and
// writes three integers. The output must have room for twelve integers, as up to four faces are
// handled.
int APSFADNode::calcuLipColor(DizBufferPlanes& planes, CVFaceROIInformation* roi, int32_t* out) {
    DIZ_LOGI(ALGO_FACEINFO, "cal Lip color E");
    if (roi == nullptr || out == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "input param is NULL");
        return -1;
    }
    const auto* luma = static_cast<const uint8_t*>(planes.planes[0].data);
    const auto* chroma = static_cast<const uint8_t*>(planes.planes[1].data);
    if (luma == nullptr || chroma == nullptr) return -1;
    const int stride = int(planes.planes[0].rowStride);
    const int W = int(planes.width);
    const int H = int(planes.height);
    // The chroma plane holds U and V in alternating bytes, and the format decides which of them
    // comes first.
    const bool uFirst = planes.format == 35;
    const int n = std::min<int>(int(roi->faceCount), 4);
    // Each pair names two landmarks whose midpoint is sampled. The divisions by 10 below depend on
    // there being ten pairs.
    const int pairs[10][2] = {{85, 98}, {86, 98}, {87, 98}, {88, 98}, {89, 98},
                              {91, 102}, {92, 102}, {93, 102}, {94, 102}, {95, 102}};
    for (int i = 0; i < n; ++i) {
        const FaceLandmarks& lm = roi->landmarks[i];
        // Points outside the image are moved to its edge, so the sample addresses follow the image
        // size. std::clamp needs an upper limit not below the lower one, hence a width and height
        // of at least 1.
        auto px = [&](int k) { return std::clamp(lm.x[k], 0, W - 1); };
        auto py = [&](int k) { return std::clamp(lm.y[k], 0, H - 1); };
        int sy = 0, su = 0, sv = 0;
        for (const auto& p : pairs) {
            const int mx = int((px(p[0]) + px(p[1])) * 0.5);
            const int my = int((py(p[0]) + py(p[1])) * 0.5);
            sy += luma[size_t(my) * stride + mx];
            // Chroma has half the rows, and clearing the lowest bit of x finds the start of a byte
            // pair. With stride 200, x 103 and y 51 the offset is 25 * 200 + 102 = 5102.
            const size_t c = size_t(my >> 1) * stride + size_t(mx & ~1);
            su += uFirst ? chroma[c] : chroma[c + 1];
            sv += uFirst ? chroma[c + 1] : chroma[c];
        }
        const int Y = sy / 10;
        const int U = su / 10;
        const int V = sv / 10;
        DIZ_LOGI(ALGO_FACEINFO, "LIP_YUV[%d] Y: %d, U: %d, V: %d", i, Y, U, V);
        // Chroma is centred on 128. A mean of Y 120, U 110 and V 150 gives R 150, G 110 and B 88.
        const int R = int(Y + 1.370705 * (V - 128));
        const int B = int(Y + 1.732446 * (U - 128));
        const int G = int(Y - 0.698001 * (V - 128) - 0.337633 * (U - 128));
        DIZ_LOGI(ALGO_FACEINFO, "LIP_RGB[%d] R: %d, G: %d, B: %d", i, R, G, B);
        const int mx = std::max({R, G, B});
        const int mn = std::min({R, G, B});
        const int delta = mx - mn;
        const float d = float(double(delta) + 0.00001);
        float h = 0.0f;
        if (delta != 0) {
            // A tie with R falls to the other branch. For R 150, G 110 and B 88 the hue is 22 / 62
            // * 60, cut to 21.
            if (std::max(G, B) > R) {
                h = mx == G ? float(B - R) / d * 60.0f + 120.0f : float(R - G) / d * 60.0f + 240.0f;
            } else {
                h = float(G - B) / d * 60.0f;
            }
        }
        int H2 = int(h);
        // Negative hues occur when R is largest and B exceeds G: R 150, G 88 and B 110 give -21,
        // which becomes 339.
        if (H2 < 0) H2 += 360;  // the truncated hue
        // The small addend avoids a division by zero for black, which gives saturation 0. The
        // values 150, 110 and 88 give 41, and the brightness below becomes 58.
        const int S = int(float(delta * 100) / float(double(mx) + 0.00001));
        const int V2 = int(float(mx * 100) / 255.0f);
        out[3 * i] = H2;
        out[3 * i + 1] = S;
        out[3 * i + 2] = V2;
        DIZ_LOGI(ALGO_FACEINFO, "LIP_HSV[%d] H: %d, S: %d, V: %d", i, H2, S, V2);
    }
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

}  // namespace android
