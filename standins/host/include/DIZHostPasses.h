// Host passes the library's own steps hand work to: the buffer manager's slot exchange and
// the algorithm-interface object (IPE, post-process and serial passes). The stand-in passes
// do no image work; the interface object keeps a journal of the calls it received.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "DIZCommon.h"

namespace android {

class DIZBufferManager {
public:
    static DIZBufferManager* getInstance();

    // Exchanges input slots a and b of the request: the slot records, both metadata pointers
    // and the per-frame entries, so each slot holds the frame the other held. frameNum is not
    // touched. 0, or -1 (logged) for a null request or an index outside 0..23.
    int swapBufferInfo(AlgoProcessData* request, int a, int b);

    // Keeps the first count input frames: the slots from count to frameNum - 1 are released
    // (AlgoProcessData::releaseInputBuffer) and frameNum becomes count. The call is journalled.
    // 0, or -1 (logged, nothing changed) for a null request or a count outside 0..frameNum.
    int releaseAndSortFrame(AlgoProcessData* request, int count);

    // Test side: one line per releaseAndSortFrame call, "releaseAndSortFrame(frames=8, keep=6) -> 0".
    static std::vector<std::string> journal();
    static void clearJournal();

    // The locked plane view of a buffer, as camDizBufferLockPlanes fills it. The manager keeps the
    // lock (counted on the buffer) until releaseLocks ends it, as the host does once the algorithm's
    // release-resource has run; a frame released before that loses the manager's locks with it.
    // 0, or -1 (logged) as the lock call.
    static int getLockPlanes(void* buffer, DizBufferPlanes* planes, uint64_t usage, int fence);
    static int getLockPlanes(void* buffer, DizBufferPlanes& planes, uint64_t usage, int fence);
    // The plane view of a buffer without a lock (addresses as a lock gives them); 0, or -1.
    static int getBufferPlanes(void* buffer, DizBufferPlanes* planes);
    // Locks the manager holds on the request's input frames.
    static int heldLocks(const AlgoProcessData* request);
    // Ends those locks; the number ended.
    static int releaseLocks(AlgoProcessData* request);
};

// The host's algorithm-interface object; the request points to it (pAlgoInterface).
class Quorvel {
public:
    struct Call {
        std::string pass;     // "ipeHWProcess", "postProcess", "init", "process", "uninit"
        const void* record;   // the argument
        std::string note;     // ipeHWProcess: "crop_width=<text> crop_height=<text>" as the request held them,
                              // then " hr_shift_face_num=<text>" when it held that key
        std::string slot0;    // ipeHWProcess: slot 0's buffer as it came, "<format> usage 0x<hex> lock 0x<hex>"
                              // (the last lock's usage); empty without a buffer
        int twoPass = -1;     // ipeHWProcess: the request's two-pass flag (need2IPE) at the call
    };

    Quorvel() = default;
    Quorvel(const Quorvel&) = delete;
    Quorvel& operator=(const Quorvel&) = delete;

    // Records the call; when input slot 0 holds a P010 frame it is replaced by a frame of
    // "ipe_output_buffer_format" (17 NV21 from the samples' high bytes, 54 or 0x7FA30C0A a copy;
    // default 17). 0, or -1 when that conversion fails (slot 0 unchanged).
    int ipeHWProcess(AlgoProcessData* request);
    int postProcess(AlgoProcessData* request);
    int init(void* record);
    int process(void* record);
    int uninit(void* record);

    // Test side: the calls received, in order; clearCalls forgets them.
    std::vector<Call> calls() const;
    void clearCalls();

private:
    int record(const char* pass, const void* arg, std::string note = std::string(), std::string slot0 = std::string(),
               int twoPass = -1);

    mutable std::mutex mMutex;
    std::vector<Call> mCalls;
};

// Bayer-to-YUV service: each of `frames` input slots from `slot` on (RAW16) is replaced by a new
// YUV buffer of the crop region (null or empty: the whole frame) in the format of the request
// parameter "ipe_output_buffer_format" (35, 54 or 0x7FA30C0A; NV21 otherwise), converted as the
// other b2yProcess form converts (b2y::convert, DIZBayerToYuv.h): in the request's colour-filter
// order, BT.601 at 8 or 10 bits. 0, or -1
// (logged) for slots outside the request, a frame that is not RAW16, a region leaving the frame or
// a failed allocation (slots converted before the failure keep their new buffers). metaSlot,
// thirdSlot and flag are only journalled.
int b2yProcess(AlgoProcessData* data, int slot, int metaSlot, int thirdSlot, bool flag, APSRECT* crop, int frames);
// Test side: one line per call, "b2yProcess(slot=0, meta=0, third=0, flag=0, crop=none, frames=1) -> 0".
std::vector<std::string> b2yJournal();
// Test side: one line per b2yProcess call, the parameters it found set,
// "r2y_output_format=<v> offline_isp_feature=<v>" (empty when unset); cleared with the journal.
std::vector<std::string> b2yParamJournal();
// The HDR form over a bracketed burst of RAW16 pairs: the first frame of each pair (frames 0, 2,
// ...; an odd last frame alone) is converted as b2yProcess converts, in YCbCr_420_888 (U before V)
// or, with the request parameter "ultra_hdr_enable", P010 (0x7FA30C0A); the converted image of
// pair k lands in slot k with that frame's metadata, the other frames are released and frameNum
// becomes the number of pairs. 0, or -1 (logged; frames converted so far keep their new buffers
// in place, nothing moves) for a request without frames, a failed conversion or while
// b2y::setFail is on. Journalled in
// b2yJournal: "b2yHdrProcess(frames=<n>, crop=..., flag=<f>) -> <status>".
int b2yHdrProcess(AlgoProcessData* data, APSRECT* crop, bool flag);

// The reference conversion session of a request. While it is open, b2yProcess converts to its
// output description (size and format 35, 54 or 0x7FA30C0A; otherwise NV21). Journalled in
// b2yJournal: "b2yCreatorProcessor(in=<w>x<h>/<fmt>, out=<w>x<h>/<fmt>) -> <status>",
// "b2yUpdateMetadata(frame=<i>)", "b2yRefDestroySession -> <status>". Creation answers the
// request parameter kB2yCreatorStatusKey (default 0; a non-zero status opens nothing) and -1 for
// a null request or a session already open; destroy answers -1 when none is open.
int b2yCreatorProcessor(AlgoProcessData* data, int reserved, DizBufferDesc& input, DizBufferDesc& output);
void b2yUpdateMetadata(AlgoProcessData* data, int frameIndex);
int b2yRefDestroySession(AlgoProcessData* data);
// The open session's output (false when none).
bool b2yRefSessionOutput(AlgoProcessData* data, uint32_t& format, uint32_t& width, uint32_t& height);
constexpr const char* kB2yCreatorStatusKey = "host_b2y_creator_status";
void clearB2yJournal();

// The multi-frame merge: the mean of `frames` input frames from slot `first` on (RAW16 or RAW10, all
// of one size and format) is written into slot 0, sample by sample, rounded. The merge answers the
// request parameter kMfnrStatusKey (default 0) before touching a pixel; -1 (logged) for frames
// outside the request or frames that cannot be merged. mode, reserved and fallback are journalled:
// "mfnrProcess(first=0, base=2, frames=5, mode=0, fallback=0) -> 0".
int mfnrProcess(AlgoProcessData* data, int first, int base, int frames, int mode, bool fallback);
constexpr const char* kMfnrStatusKey = "host_mfnr_status";
std::vector<std::string> mfnrJournal();
void clearMfnrJournal();

// True when the request has frames and every one of them (slots 0..frameNum - 1) is RAW16.
bool isAllRaw16(const AlgoProcessData* data);
// Fills a width or height still at -1 with the size of the request's frames (slot 0's buffer).
// 0, or -1 when the request has no describable frame (the words are left as they were).
int updateToRealBufSize(AlgoProcessData* data, DizBufferDesc& desc);
// The raw-to-raw bad-pixel pass: journalled ("r2rProcess(frames=<n>) -> <status>") and answering
// the request parameter kR2rStatusKey (default 0); the pixels stay as they are.
int r2rProcess(AlgoProcessData* data);
constexpr const char* kR2rStatusKey = "host_r2r_status";
std::vector<std::string> r2rJournal();
void clearR2rJournal();

}  // namespace android
