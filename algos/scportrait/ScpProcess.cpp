// Super-clear portrait: the process call. Frames are made readable as 8-bit NV12 (P010 frames
// through temporary copies), the faces are judged, and the library reworks frame 0 in place.
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "scportrait/ScpDebugDraw.h"
#include "scportrait/ScpDump.h"
#include "scportrait/VimoSCPortrait.h"

namespace android {

namespace {

constexpr uint64_t kScpLockUsage = 51;
constexpr uint64_t kScpCopyLockUsage = 48;
constexpr uint64_t kScpCopyUsage = 0x20003;
// Used twice: as the format of both image records, and as the run type a request starts with until
// a skip test changes it to SCP_MODEL_NONE.
constexpr int32_t kScpRunType = 3;
constexpr size_t kScpImageRecordBytes = sizeof(SCP_img_info_t);

// Changes of the system time don't move the monotonic clock, so the difference taken in measure
// can't turn negative before its cast to unsigned.
int64_t scpNowMicros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The frames of one call: every lock and copy taken, given back once by release().
class ScpFrames {
public:
    explicit ScpFrames(AlgoProcessData* data) : data_(data) {
        // frameNum is held between 0 and kMaxBuffers because it bounds the loops over the
        // fixed-size arrays below.
        count_ = data->frameNum < 0 ? 0 : data->frameNum;
        if (count_ > AlgoProcessData::kMaxBuffers) count_ = AlgoProcessData::kMaxBuffers;
    }
    ~ScpFrames() { release(); }

    int count() const { return count_; }
    std::vector<DizBufferPlanes>& planes() { return planes_; }

    // Adds exactly one entry to planes_ per frame, even when a lock or a copy fails, so that
    // planes_[i] belongs to frame i. convertBack indexes by that rule.
    void prepare() {
        for (int i = 0; i < count_; ++i) {
            DizBufferPlanes in;
            void* buffer = data_->dizInputBuff[i].imageBuffer;
            if (buffer == nullptr || camDizBufferLockPlanes(buffer, in, kScpLockUsage, -1, attrs()) != 0) {
                DIZ_LOGE(ALGO_SCPORTRAIT, "lock input %d failed", i);
                planes_.push_back(std::move(in));
                continue;
            }
            locked_[i] = true;
            // A frame in another format is used directly and stays locked until release(), so the
            // library's output lands in it without a copy back.
            if (in.format != DIZ_FMT_P010 && in.format != DIZ_FMT_P010_QC) {
                planes_.push_back(std::move(in));
                continue;
            }
            DizBufferPlanes nv12;
            if (!copyOf(i, in, nv12)) {
                DIZ_LOGE(ALGO_FILTER, "alloc buffer errof");
                planes_.push_back(std::move(in));
                continue;
            }
            planes_.push_back(std::move(nv12));
            // The copy now holds the pixels, so the P010 buffer can be unlocked; the copy stays
            // locked because planes_ points into it. converted_ marks the frame for convertBack,
            // which locks the buffer again.
            camDizBufferUnlock(buffer, nullptr, attrs());
            locked_[i] = false;
            converted_[i] = true;
        }
    }

    // Every converted frame gets its NV12 copy back.
    void convertBack() {
        // Must run before release(), which gives up the copies and clears converted_.
        // scportraitProcess calls it only after a successful run, so skipped and failed runs leave
        // converted P010 frames with their input pixels. A second call passes over frames that the
        // first one locked.
        for (int i = 0; i < count_; ++i) {
            if (!converted_[i] || locked_[i]) continue;
            void* buffer = data_->dizInputBuff[i].imageBuffer;
            DizBufferPlanes out;
            if (camDizBufferLockPlanes(buffer, out, kScpLockUsage, -1, attrs()) != 0) continue;
            locked_[i] = true;
            const DizBufferPlane& src = planes_[size_t(i)].planes[0];
            DIZFormatConverter::nv122LSB(out.planes[0].data, src.data, int(out.width), int(out.height),
                                         int(out.planes[0].rowStride), int(out.planes[0].scanline),
                                         int(src.rowStride), int(src.scanline));
        }
    }

    // Can run more than once: flags and pointers are cleared after use, so the destructor finds
    // nothing left after an explicit call. The entries of planes_ remain, but their addresses must
    // not be used from here on.
    void release() {
        for (int i = 0; i < count_; ++i) {
            if (locked_[i]) camDizBufferUnlock(data_->dizInputBuff[i].imageBuffer, nullptr, attrs());
            locked_[i] = false;
            if (copies_[i] != nullptr) {
                camDizBufferUnlock(copies_[i], nullptr, attrs());
                DIZMemTrace::HardwareBuff::release(copies_[i], dizBaseName(__FILE__), __LINE__);
                copies_[i] = nullptr;
            }
            converted_[i] = false;
        }
    }

private:
    static const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

    // On success the copy is locked and copies_[i] owns it. If its lock fails, it is freed here,
    // because copies_[i] isn't set yet and release() would not find it.
    bool copyOf(int i, const DizBufferPlanes& in, DizBufferPlanes& nv12) {
        void* copy = nullptr;
        if (DIZMemTrace::HardwareBuff::allocate(in.width, in.height, DIZ_FMT_YCBCR_420_888, &copy, kScpCopyUsage,
                                                dizBaseName(__FILE__), __LINE__) != 0 ||
            copy == nullptr)
            return false;
        if (camDizBufferLockPlanes(copy, nv12, kScpCopyLockUsage, -1, attrs()) != 0) {
            DIZMemTrace::HardwareBuff::release(copy, dizBaseName(__FILE__), __LINE__);
            return false;
        }
        copies_[i] = copy;
        const int stride = int(nv12.planes[0].rowStride), scanline = int(nv12.planes[0].scanline);
        DIZ_LOGI(ALGO_INTERFACE, "nv12 stride %d, scanline %d", stride, scanline);
        DIZFormatConverter::p010LSB2NV12(static_cast<const uint16_t*>(in.planes[0].data), nv12.planes[0].data,
                                         int(in.width), int(in.height), int(in.planes[0].rowStride),
                                         int(in.planes[0].scanline), stride, scanline);
        return true;
    }

    AlgoProcessData* data_;
    int count_ = 0;
    std::vector<DizBufferPlanes> planes_;
    void* copies_[AlgoProcessData::kMaxBuffers] = {};
    bool locked_[AlgoProcessData::kMaxBuffers] = {};
    bool converted_[AlgoProcessData::kMaxBuffers] = {};
};

// The 64-byte clarity record, tracked as the host counts native objects.
class ScpClarityRecord {
public:
    // The allocation doesn't throw: on failure block_ stays null, get() passes that on and
    // scportraitProcess returns -1.
    ScpClarityRecord() {
        block_ = new (std::nothrow) uint8_t[kScpImageRecordBytes];
        if (block_ == nullptr) return;
        std::memset(block_, 0, kScpImageRecordBytes);
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block_, kScpImageRecordBytes, dizBaseName(__FILE__), __LINE__));
    }
    ~ScpClarityRecord() { release(); }
    SCP_img_info_t* get() { return reinterpret_cast<SCP_img_info_t*>(block_); }
    void release() {
        if (block_ == nullptr) return;
        // Taken out of the tracking map before delete[], since afterwards the same address may be
        // handed out again.
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(block_, dizBaseName(__FILE__), __LINE__));
        delete[] block_;
        block_ = nullptr;
    }

private:
    uint8_t* block_ = nullptr;
};

// Sets the shared lastRunMicros that logRunTime, the overlay and the output dump take their time
// from, so it has to be called before them.
void measure(int64_t start) { scportrait::lastRunMicros() = uint64_t(scpNowMicros() - start); }

// The milliseconds shown come from the monotonic clock's reading of this run.
void logRunTime() {
    DIZ_LOGI(ALGO_SCPORTRAIT, "superClearPortrait process time = %lld ms",
             static_cast<long long>(scportrait::lastRunMicros() / 1000));
}

// Judges each candidate, keeps the sharp, frontal, bright enough ones; the last brightness.
float filterFaces(SCP_img_info_t* clarity, const SCP_param_t& param, const SCP_ffd_result_t& candidates,
                  SCP_ffd_result_t& kept, ScpFaceStats& stats) {
    // Figures are stored under the candidate's index, dropped faces included, while kept is packed
    // from its start. All tests run even after one has failed, so the log names each reason that
    // applies.
    const SCP_tuning_t& t = scportrait::tuning();
    const float iso = float(param.iso);
    float lastBright = 0;
    for (int i = 0; i < candidates.face_num; ++i) {
        float ratio = 0, per = 0, filt = 0, bright = 0;
        int flag = 0;
        // A nonzero flag from the judge is enough to drop the face; the tests below can set it but
        // never clear it.
        scpClarity_judge(clarity, candidates.rect[i], ratio, per, filt, bright, flag);
        DIZ_LOGI(ALGO_SCPORTRAIT, "superClearPortrait clarity judge, the number is %d ", i);
        DIZ_LOGI(ALGO_SCPORTRAIT, "clarity_flag is %d ", flag);
        const float yaw = param.yaw[i];
        stats.highGrad_ratio[i] = ratio;
        stats.highGrad_per[i] = per;
        stats.filtGrad_ratio[i] = filt;
        stats.yaw[i] = yaw;
        stats.bright_ave[i] = bright;
        // Taken before the tests, so the last candidate decides even if it is dropped: with
        // brightness 50 and then 120 the function returns 120, for which strengthsFor adds no
        // lightening.
        lastBright = bright;
        if (yaw < t.scpFaceLowYaw || yaw > t.scpFaceHighYaw) {
            flag = 1;
            DIZ_LOGI(ALGO_SCPORTRAIT, "superClearPortrait face delete for profile, YAW: %.2f", yaw);
        }
        if (iso > t.isoFaceLowLightHighNoise && filt < t.scpFiltergradRatioHighIso) {
            flag = 1;
            DIZ_LOGI(ALGO_SCPORTRAIT, "superClearPortrait face delete for high ISO scene, ISO: %d, filtGrad_ratio: %f",
                     param.iso, filt);
        }
        if (iso > t.isoFaceLowLight && per < t.scpHighgradPerMovingScene) {
            flag = 1;
            DIZ_LOGI(ALGO_SCPORTRAIT, "superClearPortrait face delete for moving scene, ISO: %d, highGrad_per: %f",
                     param.iso, per);
        }
        if (iso > t.isoFaceLowLight && bright < t.scpBrightAveLowLight) {
            flag = 1;
            DIZ_LOGI(ALGO_SCPORTRAIT, "superClearPortrait face delete for low light, ISO: %d, bright_ave: %f",
                     param.iso, bright);
        }
        bool dropped = false;
        // Out of focus needs low ISO and both figures under their limits; one weak figure alone
        // doesn't drop the face here.
        if (iso < t.isoFaceNormalLight && per < t.scpHighgradPerOutOfFocus && filt < t.scpFiltergradRatioOutOfFocus) {
            dropped = true;
            DIZ_LOGI(ALGO_SCPORTRAIT,
                     "superClearPortrait face delete for out of focus, ISO: %d, highGrad_per: %f, filtGrad_ratio: %f",
                     param.iso, per, filt);
        }
        if (dropped || flag != 0) continue;
        const SCP_rect_t& r = candidates.rect[i];
        kept.rect[kept.face_num++] = r;
        DIZ_LOGI(ALGO_SCPORTRAIT, "ffd_rectify: left = %d,top = %d,bottom = %d,right = %d ", r.left, r.top, r.bottom,
                 r.right);
    }
    return lastBright;
}

SCP_tune_strength_t strengthsFor(float bright) {
    SCP_tune_strength_t s{};
    s.onlyface_flag = 1;
    // Brightness 50 gives 0.9 for the face and 0.33 for the background, 60 gives 0.85 and 0.33.
    // From 30 down and from 100 up both stay 0.
    if (bright > 30 && bright < 60) s.lighten_face = 0.9f;
    else if (bright >= 60 && bright < 100) s.lighten_face = 0.85f;
    if (s.lighten_face != 0) s.lighten_bg = 0.33f;
    return s;
}

void fillImage(SCP_img_info_t& img, const DizBufferPlanes& planes, const SCP_param_t& param, bool withChroma) {
    std::memset(&img, 0, sizeof(img));
    img.format = kScpRunType;
    img.data[0] = static_cast<uint8_t*>(planes.planes[0].data);
    if (withChroma) img.data[1] = static_cast<uint8_t*>(planes.planes[1].data);
    // One copy fills four adjacent 32-bit fields from inputWidth, inputHeight, inputStride and
    // inputScanline. Both structs must keep their four fields side by side and in the same order;
    // moving one in either struct would mix up the sizes without a compile error.
    std::memcpy(&img.width, &param.inputWidth, 4 * sizeof(int32_t));
}

}  // namespace

// Returns 0 after a run, after a skip and when the library isn't loaded; -1 for null data, a
// failed allocation of the clarity record or a failed library call.
int scportraitProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait_process in");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "param is NULL, return !");
        return -1;
    }
    if (dg_portrait_lib == nullptr) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "dg_portrait_lib is NULL!");
        return 0;
    }
    DIZTraceScope trace("scportraitProcess");
    const int64_t start = scpNowMicros();
    ScpDumpContext dumpInfo;
    // Read once per request, so that the input and output dumps carry the same time.
    getDateTime(&dumpInfo.when);
    dumpInfo.group = data->frameIndex;
    ScpFrames frames(data);
    SCP_param_t param;
    std::memset(&param, 0, sizeof(param));
    frames.prepare();
    // Needs the planes from prepare() for the input size. The result isn't checked, because on
    // failure validFaceNum is still 0 and the next test catches that.
    if (frames.count() >= 1) scpGetAlgoMetaData(&param, data, frames.planes());
    if (param.validFaceNum < 1) {
        measure(start);
        logRunTime();
        DIZ_LOGI(ALGO_SCPORTRAIT, "skip superClearPortrait");
        frames.release();
        DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait_process out");
        return 0;
    }
    DIZ_LOGI(ALGO_SCPORTRAIT, "Before SCPortrait: nInCount %d", data->frameNum);
    DIZ_LOGI(ALGO_SCPORTRAIT, "After SCPortrait: nInCount %d", 1);
    const double appZoom =
        data->pParamsHolder != nullptr ? data->pParamsHolder->get<double>("zoom_ratio", 1.0) : 1.0;
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait: p_param.useSAT_%d", param.useSAT);
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait: validFaceNum_%d, previewFaceNum_%d", param.validFaceNum,
             param.previewFaceNum);

    SCP_ffd_result_t candidates{};
    candidates.face_num = param.validFaceNum > SCP_param_t::kMaxFaces ? SCP_param_t::kMaxFaces : param.validFaceNum;
    std::memcpy(candidates.rect, param.rect, sizeof(SCP_rect_t) * size_t(candidates.face_num));
    const SCP_rect_t crop =
        param.ratio > 1.0f ? param.cropRegion : SCP_rect_t{0, 0, param.inputWidth, param.inputHeight};
    DIZ_LOGI(ALGO_SCPORTRAIT,
             "SCPortrait: faces_count %d, cropRegion.left %d, cropRegion.top %d, cropRegion.right %d, "
             "cropRegion.bottom %d",
             param.validFaceNum, crop.left, crop.top, crop.right, crop.bottom);

    ScpClarityRecord clarityBlock;
    SCP_img_info_t* clarity = clarityBlock.get();
    if (clarity == nullptr) {
        frames.release();
        return -1;
    }
    // The list can't be empty here: a valid face comes from metadata that is read only with at
    // least one frame, and prepare() adds an entry for each frame.
    const DizBufferPlanes& first = frames.planes().front();
    // Both records point to frame 0's luma, so the library's input and output share memory.
    fillImage(*clarity, first, param, false);
    SCP_img_info_t output;
    fillImage(output, first, param, true);
    int32_t scpType = kScpRunType;

    const SCP_tuning_t& t = scportrait::tuning();
    // Both conditions must hold, and just the first candidate's height counts: zoom 12 with a face
    // 2600 pixels high is skipped, while zoom 10.0 or a height of 2400 is not.
    if (appZoom > 10.0 && int64_t(candidates.rect[0].bottom) - candidates.rect[0].top >= 2500) {
        DIZ_LOGI(ALGO_SCPORTRAIT, "superClearPortrait skip out for large size or big zoom");
        scpType = SCP_MODEL_NONE;
    }
    if (float(param.iso) > t.isoHighIso) {
        DIZ_LOGI(ALGO_SCPORTRAIT, "superClearPortrait skip out for high ISO, ISO : %d", param.iso);
        scpType = SCP_MODEL_NONE;
    }
    SCP_ffd_result_t kept{};
    ScpFaceStats stats;
    // Runs even if scpType is already SCP_MODEL_NONE, so that the input dump has the figures of a
    // skipped request too.
    const SCP_tune_strength_t strength = strengthsFor(filterFaces(clarity, param, candidates, kept, stats));
    const bool dump = scpDumpEnabled();
    dumpInfo.param = &param;
    dumpInfo.tune = strength;
    if (dump) {
        // The type is noted before the no-face test, so a request whose faces were all dropped can
        // still be dumped with type 3. The dump must come before the box drawing and the library
        // call, which work on the pixels clarity points to.
        dumpInfo.scpType = scpType;
        scpDumpInput(dumpInfo, *clarity, candidates, stats);
    }

    if (kept.face_num == 0) {
        DIZ_LOGI(ALGO_SCPORTRAIT, "superClearPortrait skip out for face_num = 0");
        scpType = SCP_MODEL_NONE;
    }
    DIZ_LOGI(ALGO_SCPORTRAIT, "face_num before clarity judge: %d", param.validFaceNum);
    DIZ_LOGI(ALGO_SCPORTRAIT, "face_num after clarity judge: %d", kept.face_num);
    if (scpType == SCP_MODEL_NONE) {
        clarityBlock.release();
        measure(start);
        logRunTime();
        DIZ_LOGI(ALGO_SCPORTRAIT, "skip superClearPortrait for avoiding bad conditions");
        frames.release();
        DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait_process skip out for SCP_type == SCP_MODEL_NONE");
        return 0;
    }
    DIZ_LOGI(ALGO_SCPORTRAIT,
             "SCP:SCPortrait_Process begin, SCP_type = %d, zoomRation for SCP: %.2f, orientation: %d, zoomRatio on "
             "app: %.2f, ",
             scpType, param.ratio, param.orientation, appZoom);
    DIZ_LOGI(ALGO_SCPORTRAIT,
             "SCP:SCPortrait_Process begin, The first face ROI is: left = %d,top = %d,bottom = %d,right = %d ",
             kept.rect[0].left, kept.rect[0].top, kept.rect[0].bottom, kept.rect[0].right);
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCP:SCPortrait_Process begin, img_width = %d,img_width = %d, ", clarity->stride,
             clarity->scanline);
    SCP_meta_t meta{};
    meta.gamma = param.gamma;
    meta.iso = float(param.iso);
    // The integer division comes first: 33,333,333 becomes 33, and anything from 0 to 999,999
    // becomes 0.
    meta.expo = float(param.expo / 1000000);
    meta.color_temperature = float(param.color_temperature);
    meta.orientation = param.orientation;
    meta.ratio = param.ratio;
    SCP_tune_strength_t tune = strength;
    const bool draw = scpDrawEnabled(), show = scpShowEnabled();
    // Draws into frame 0 before the run, so the library works on an image that already has the
    // boxes.
    if (draw) scpDrawFaceBoxes(static_cast<uint8_t*>(first.planes[0].data), param, kept);
    if (dg_portrait_lib->SCPortrait_Process_MultipleIn_OneOut(scportrait::instance(), &meta, &kept, clarity, scpType, 1,
                                                             &tune, crop, &output, nullptr) != 0) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "SCPortrait_Process_MultipleIn_OneOut failed!!!");
        clarityBlock.release();
        frames.release();
        return -1;
    }
    // The clock stops before the overlay, the output dump and the conversion back to P010;
    // locking, metadata and face judging are included.
    measure(start);
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCP:SCPortrait_Process success");
    logRunTime();
    // Placed before the dump and the conversion back, so what it paints reaches both, and before
    // clarityBlock is released, since it needs the record's stride and scanline.
    if (show)
        scpShowOverlay(static_cast<uint8_t*>(first.planes[0].data), static_cast<uint8_t*>(first.planes[1].data),
                       clarity->stride, clarity->scanline, data->cameraId, static_cast<int32_t>(data->capMode),
                       param.validFaceNum, kept, scportrait::lastRunMicros());
    clarityBlock.release();
    // output points into frame 0's planes, so the dump has to finish before frames.release()
    // unlocks them.
    if (dump) scpDumpOutput(dumpInfo, output, kept, scportrait::lastRunMicros());
    frames.convertBack();
    frames.release();
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait_process out");
    return 0;
}

}  // namespace android
