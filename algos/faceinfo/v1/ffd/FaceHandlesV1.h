// The generation-1 handles: face detection with attributes over the exported Vega interface, and
// skin detection over skin detection version 3. Each starts its library's set-up on a thread of
// its own at once; the one thread slot is joined before each new start, each use of the library
// and destruction.
#pragma once

#include <atomic>
#include <cstdint>

#include "TzFaceInfoV1.h"
#include "VegaFaceTypes.h"
#include "faceinfo/v0/ffd/FaceThreadSlot.h"

class FaceHandleV1 {
public:
    explicit FaceHandleV1(faceinfov1::FaceHandleInfo_t* info);
    virtual int initHandle() = 0;
    virtual void destroyHandle() = 0;
    virtual int detect(TzFaceInfoV1* faceInfo) = 0;
    virtual int initFaceHandleThread(faceinfov1::FaceHandleInfo_t* info) = 0;
    virtual ~FaceHandleV1();
    FaceHandleV1(const FaceHandleV1&) = delete;
    FaceHandleV1& operator=(const FaceHandleV1&) = delete;

    // Joins the thread in the slot, if one runs; true when one was joined.
    bool joinThread() { return mInitThread.join(); }
    bool threadRunning() const { return mInitThread.running(); }
    bool valid() const { return mFaceHandleInfo != nullptr; }

protected:
    // Starts entry(this) in the slot, with the entry and exit lines; -1 (logged) when it cannot.
    int startInitThread(void* (*entry)(void*), const char* failed);
    // The start of a thread entry: names the thread; the handle, or null (logged).
    static FaceHandleV1* threadStart(void* data, const char* name);

    int32_t logLevel = 0;
    faceinfov1::FaceHandleInfo_t* mFaceHandleInfo = nullptr;  // owned
    faceinfo::FaceThreadSlot mInitThread;
    uint8_t isParallelMode = 0;
};

// Level of the thread entries' null-argument message: the face handle built last, else 3.
int32_t faceInfoLogLevelV1();

class FaceDetectHandleV1 : public FaceHandleV1 {
public:
    explicit FaceDetectHandleV1(faceinfov1::FaceHandleInfo_t* info);
    ~FaceDetectHandleV1() override;
    // Creates the detector on "StSnapShotFaceDetactInit".
    int initHandle() override;
    // Joins the slot, then releases the detector.
    void destroyHandle() override;
    // detectFaces, then the debug drawings and the frame dump.
    int detect(TzFaceInfoV1* faceInfo) override;
    // One detection into the object's buffers and the debug text files; reads the frame only.
    int detectFaces(TzFaceInfoV1* faceInfo);
    int initFaceHandleThread(faceinfov1::FaceHandleInfo_t* info) override;
    static void* initFdHandleThreadCallBack(void* data);
    uint64_t detectHandle() const { return mDetectHandle; }

private:
    uint64_t mDetectHandle = 0;
    uint64_t mAttributeHandle = 0;
    faceinfov1::PreFaceInfo mPreFaceInfo{0, nullptr};
};

class SkinDetectHandleV1 : public FaceHandleV1 {
public:
    explicit SkinDetectHandleV1(faceinfov1::FaceHandleInfo_t* info);
    // Registers skin detection on "SdInitThread".
    int initHandle() override;
    void destroyHandle() override;
    // Serial skin detection; skipped without faces (the mask is then cleared).
    int detect(TzFaceInfoV1* faceInfo) override;
    int initFaceHandleThread(faceinfov1::FaceHandleInfo_t* info) override;
    // Starts skin detection on "SdProcessThread" (after joining the slot); the caller joins it.
    int detectParallel(TzFaceInfoV1* faceInfo);
    void destroyHandleParallel();
    static void* initSdHandleThreadCallBack(void* data);
    static void* processSdHandleThreadCallBack(void* data);

private:
    void joinAndUnregister();
    char mModelPath[256] = {};
    TzFaceInfoV1* mProcessFaceInfo = nullptr;
};
