// What the super night generations share: the locked input frames of a run, the check that
// every frame holds the run, the faces of the platform face block, the property switches and
// the log bracket of an engine call.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "DIZLogTag.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "hdr/VimoHdrMeta.h"
#include "SuperNightRecords.h"

namespace android {
namespace supernight {

// Brackets one engine call with "%s start" and "%s <costText> %ld ms", timed by the
// generation's clock in milliseconds, under the caller's module tag.
template <int64_t (*Clock)(), const char* CostText, const DIZLogModule& Tag = diztag::ALGO_SUPER_NIGHT>
class EngineCall {
public:
    explicit EngineCall(const char* name) : name_(name), start_(Clock()) { DIZ_LOGI_TAG(Tag, "%s start", name_); }
    ~EngineCall() { DIZ_LOGI_TAG(Tag, "%s %s %ld ms", name_, CostText, static_cast<long>(Clock() - start_)); }
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;

private:
    const char* name_;
    int64_t start_;
};

// Frames locked in slot order (usage 51, no fence), unlocked once, at the latest on destruction.
struct LockedFrames {
    std::vector<DizBufferPlanes> planes;
    std::vector<void*> buffers;
    int locked = 0;  // frames locked from slot 0 on; the lock stopped at the first failure

    // Locks the request's first min(frameNum, 24) slots.
    void lockAll(AlgoProcessData* data);
    void unlockAll();
    ~LockedFrames() { unlockAll(); }
};

// True when every frame is locked, RAW16, and holds height rows of width samples at pitch with
// one row stride for all, so the engine and the dumps stay inside each buffer; else logged.
bool framesHoldRun(const LockedFrames& frames, int width, int height, int pitch);
bool framesHoldRun(const DIZLogModule& tag, const LockedFrames& frames, int width, int height, int pitch);

// The faces of a platform face block (null: none) in a width x height raw image: at most
// maxFaces (none below 1) and at most the block's face slots, rectangles from the tracked
// allocator (released by releaseFaceRects), scaled by raw size / detection size (1 unless both
// detection sides are at least 1). 0, or -1 when no face is read or the rectangles cannot be
// allocated.
int readFaceRects(const void* block, int width, int height, int maxFaces, SNFaceInfo* faces);
// The same, logged under the caller's tag with its label ("<label> face_num _%u", ...).
int readFaceRects(const DIZLogModule& tag, const char* label, const void* block, int width, int height, int maxFaces,
                  SNFaceInfo* faces);
// The same, the count kept (after the cap) logged "<label> face_num %d".
int readFaceRectsPlainCount(const DIZLogModule& tag, const char* label, const void* block, int width, int height,
                            int maxFaces, SNFaceInfo* faces);
// The first generation's reading: the record's count taken signed ("super night face_num _%d"),
// so a negative count gives no face.
int readFaceRectsSigned(const void* block, int width, int height, int maxFaces, SNFaceInfo* faces);
// The count taken signed ("<label> face_num _%d") under the caller's tag, each face logged
// "<label> faceInfo.resultROI[%d].faceRect.left: %d top: %d ...".
int readFaceRectsSignedColons(const DIZLogModule& tag, const char* label, const void* block, int width, int height,
                              int maxFaces, SNFaceInfo* faces);
void releaseFaceRects(SNFaceInfo* faces);

// The raw size of a run: "com.tavro.ainight.snapshot.size" when it holds a width of at least 1
// (pitch 2 x width), nothing when its width is below 1, else slot 0's buffer description.
enum class RunSize { Snapshot, BadSnapshot, Buffer };
RunSize readRunSize(const HdrMetaSource& frame0, void* buffer0, int32_t* width, int32_t* height, int32_t* pitch);

// A decimal system property read while the host's property gate is on; fallback otherwise or
// when it is unset or empty.
int propertyInt(const char* name, int fallback);

// The time estimate a get-info call reports: the mean of the last estimate and the low 32 bits of
// the last run's time (without overflow), kept as the new estimate; with the run-time memory size.
void reportEstimate(int32_t& estimate, int64_t lastProcessTime, int32_t runTimeMemSize, AlgoInfoData* info);

}  // namespace supernight
}  // namespace android
