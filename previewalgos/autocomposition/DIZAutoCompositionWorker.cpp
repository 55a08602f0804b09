// The auto composition worker: one pass per handed-over tap turns the image into an upright RGB
// picture, runs the auto-focus-crop library at the tap and leaves the recomposed crop box.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "DIZAutoCompositionNode.h"
#include "DIZAutoFocusCropLib.h"
#include "DIZCmdThread.h"
#include "DIZDateTime.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

// Waits for a wake-up, takes the data mutex and runs one pass on the image the frame path left. In
// a pass the picture is converted and rotated, the tap is mapped into it, the library returns a
// box, and the box is cut to the picture and mapped back into mResult. Width and height after the
// rotation are used for every step from there on. mReady is tested between the long steps, so a
// teardown waits for the current step and not for the whole pass.
constexpr const char* kWorkerFile = "DIZAutoCompositionWorker.cpp";
constexpr const char* kAutoZoomDumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/autozoom";

int workerTid() { return int(syscall(SYS_gettid)); }

// The pattern must take the folder, six date numbers, width, height and a suffix, in that order. A
// year of 124 and a month of 0 are written as 2024 and 01.
void dumpPicture(const char* pattern, const DateTime& t, int width, int height, const void* data, size_t size) {
    char name[512];
    std::snprintf(name, sizeof(name), pattern, kAutoZoomDumpFolder, unsigned(t.year + 1900), unsigned(t.month + 1),
                  unsigned(t.day), unsigned(t.hour), unsigned(t.minute), unsigned(t.second), width, height, "input");
    DIZDump::createDumpDirectory(kAutoZoomDumpFolder);
    DIZDump::dumpImage(name, data, size);
}

// The RGB picture of a pass, tracked.
class PassPicture {
public:
    // A failed allocation leaves data() null, which the pass has to test. The destructor frees the
    // picture on each of the early returns.
    explicit PassPicture(size_t size) : mData(new (std::nothrow) uint8_t[size]) {
        if (mData != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(mData, size, kWorkerFile, __LINE__));
    }
    ~PassPicture() {
        if (mData == nullptr) return;
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mData, kWorkerFile, __LINE__));
        delete[] mData;
    }
    PassPicture(const PassPicture&) = delete;
    PassPicture& operator=(const PassPicture&) = delete;
    uint8_t* data() const { return mData; }

private:
    uint8_t* mData;
};

}  // namespace

int DIZAutoCompositionNode::doProcessing(DIZAutoCompositionNode* node) {
    node->processingLoop();
    return 0;
}

void DIZAutoCompositionNode::processingLoop() {
    if (!mReady.load(std::memory_order_acquire)) {
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, "m_isUninit is true");
        return;
    }
    // -1 stands for "not bound here"; only another value is restored at the end.
    int32_t savedMask = -1;
    int32_t value = 0;
    if (autoCompositionJsonInt("com.tavro.diz.autoComposition.cpumask", &value)) {
        savedMask = DIZCmdThread::getCpuCores();
        DIZCmdThread::bindCpuCores(value);
        DIZ_LOGI(ALGO_AUTO_COMPOSITION, "bindCpuCores thread pid = %d, tid = %d, bindCpu = %x", int(getpid()),
                 workerTid(), unsigned(value));
    }
    if (autoCompositionJsonInt("com.tavro.diz.autoComposition.ux", &value)) {
        // The host's call takes (thread id, value, data callback); the worker has no callback to give.
        DIZCmdThread::setUxthread(workerTid(), value, nullptr);
        DIZ_LOGI(ALGO_AUTO_COMPOSITION, "setUxthread thread pid = %d, tid = %d, uxValue = %x", int(getpid()),
                 workerTid(), unsigned(value));
    }
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "start m_processThread");
    while (mReady.load(std::memory_order_acquire)) {
        {
            std::unique_lock<std::mutex> signal(mSignalMutex);
            // The predicate covers wake-ups counted before the wait began as well as spurious
            // ones.
            mSignal.wait(signal, [this] { return mPending != 0; });
            --mPending;
        }
        // Held for the whole pass, during which the frame path's try-lock fails and its frames
        // pass.
        std::lock_guard<std::mutex> data(mDataMutex);
        // Tested again because the wake-up may be the one from doUninit. Leaving the loop also
        // releases this lock, so it can be taken once more below.
        if (!mReady.load(std::memory_order_acquire)) break;
        processPass();
    }
    if (savedMask != -1) {
        DIZCmdThread::bindCpuCores(savedMask);
        DIZ_LOGI(ALGO_AUTO_COMPOSITION, "resetCpuCores thread pid = %d, tid = %d, bindCpu = %x", int(getpid()),
                 workerTid(), unsigned(savedMask));
    }
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "exit m_processThread");
    // Drops what is left, so that no old rectangle is published after a new init.
    std::lock_guard<std::mutex> data(mDataMutex);
    releaseImage();
    mResult = {};
}

// One pass; the data mutex is held.
void DIZAutoCompositionNode::processPass() {
    DIZTraceScope trace("DIZAutoCompositionNode::doProcessing");
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "E");
    const bool dump = nodeDebugProperty("persist.camera.autozoom.dump") != 0;
    const bool draw = nodeDebugProperty("persist.camera.autozoom.draw.rect") != 0;
    DateTime now;
    getDateTime(&now);
    if (dump && mYuvData != nullptr)
        dumpPicture("%s/Img_%04u%02u%02u%02u%02u%02u_%dx%d_%s.yuv", now, mYuvWidth, mYuvHeight, mYuvData,
                    size_t(mYuvSize));
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "%s start", "auto zoom to rgb");
    mStartTime = getPresentTime();
    // Three bytes per pixel: 640 x 480 takes 921600 bytes, and as many when turned to 480 x 640.
    const size_t pictureSize = size_t(mYuvWidth) * size_t(mYuvHeight) * 3;
    PassPicture picture(pictureSize);
    // The image is gone when an earlier pass has already used the newest one; such a pass ends
    // here and leaves mResult alone.
    if (mYuvData == nullptr || picture.data() == nullptr || !mReady.load(std::memory_order_acquire)) {
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, " m_yuvData NULL");
        return;
    }
    int pw = mYuvWidth;
    int ph = mYuvHeight;
    nv12ToRgbAndRotate(unsigned(mYuvWidth), unsigned(mYuvHeight), mYuvData, mOrientation, &pw, &ph, picture.data());
    mEndTime = getPresentTime();
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "%s process_time %ld ms", "auto zoom to rgb", long(mEndTime - mStartTime));
    // Copies are converted, because doProcess compares the members with the next frame's tap.
    int x = mTapX;
    int y = mTapY;
    convertClickPosition(mOrientation, pw, ph, &x, &y);
    DIZ_LOGI(ALGO_AUTO_COMPOSITION,
             "convert click position: appClickX %d, appClickY %d, convertClickX %d, convertClickY %d", mTapX, mTapY, x,
             y);
    if (!mReady.load(std::memory_order_acquire)) return;
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "%s start", "auto zoom process");
    mStartTime = getPresentTime();
    // Starts as zeros, so a box the library does not fill has no area and is rejected below.
    AutoCropRect box{};
    // Height comes before width in this call. The clamp keeps the tap inside the picture: x = 500
    // in a picture 480 wide becomes 479.
    const int ret = mLib->run(mLib->instance, picture.data(), ph, pw, &box, double(std::clamp(x, 0, pw - 1)),
                              double(std::clamp(y, 0, ph - 1)));
    mEndTime = getPresentTime();
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "%s process_time %ld ms", "auto zoom process", long(mEndTime - mStartTime));
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "cropBox: left %d, top %d, width %d, height %d, ret %d", box.left, box.top,
             box.width, box.height, ret);
    if (dump) {
        static const int kRed[3] = {255, 0, 0};
        // Drawn after the run, so the library never sees the marking.
        if (draw) drawRect(picture.data(), box, pw, ph, kRed);
        dumpPicture("%s/Img_RGB_%04u%02u%02u%02u%02u%02u_%dx%d_%s.yuv", now, pw, ph, picture.data(), pictureSize);
    }
    releaseImage();
    // The box is held to the picture; one without area there is no result (mapping it back
    // would invent one from the unsigned rules).
    const int64_t left = std::max<int64_t>(box.left, 0);
    const int64_t top = std::max<int64_t>(box.top, 0);
    // The 64-bit sums cannot overflow. In a picture 480 wide, left -10 and width 200 give 0 to
    // 190, so a width of 190; left 500 and width 50 give a right edge of 480, which is not beyond
    // 500, so there is no box.
    const int64_t right = std::min<int64_t>(int64_t(box.left) + box.width, pw);
    const int64_t bottom = std::min<int64_t>(int64_t(box.top) + box.height, ph);
    if (right <= left || bottom <= top) {
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, "no crop box in the %dx%d picture", pw, ph);
        // All zero is what doProcess reads as no result.
        mResult = {};
        return;
    }
    mResult = {uint32_t(left), uint32_t(top), uint32_t(right - left), uint32_t(bottom - top)};
    // When the recomposition answers false the rectangle still stands, but doProcess publishes
    // zeros in its place. With the flag off, the library's box is used as cut.
    mResultValid = mCompositionOpen.load(std::memory_order_relaxed) ? processCompositionRect(&mResult, pw, ph) : true;
    // Comes last, since the steps before work in the rotated picture's coordinates.
    convertResultRect(mOrientation, pw, ph, &mResult);
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "X");
}

}  // namespace android
