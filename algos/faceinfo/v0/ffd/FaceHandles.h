// The face SDK handles: each wraps one detector (face detection, the new face detection, face
// attributes) or the skin detector, loads it on an init thread of its own, runs it on the shared
// TzFaceInfo of a capture and releases it. Every detect and destroy joins a pending init thread
// first, so a detector is never used or released while its creation runs; the destructor joins
// whatever thread is still pending.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "FaceThreadSlot.h"
#include "TzFaceInfo.h"
#include "VeridFaceTypes.h"

class FaceHandle {
public:
    explicit FaceHandle(FaceHandleInfo_t* info);
    virtual int initHandle() = 0;
    virtual void destroyHandle() = 0;
    virtual int detect(TzFaceInfo* faceInfo) = 0;
    virtual int initFaceHandleThread(FaceHandleInfo_t* info) = 0;
    virtual ~FaceHandle();
    FaceHandle(const FaceHandle&) = delete;
    FaceHandle& operator=(const FaceHandle&) = delete;

    // Joins the thread in the slot, if one runs.
    void joinThread();
    bool hasDetector() const { return mFaceHandle != nullptr; }
    // initFaceHandleThread with the handle's own settings (the thread entries' work).
    int initWithOwnRecord() { return initFaceHandleThread(mFaceHandleInfo); }
    const FaceHandleInfo_t* handleInfo() const { return mFaceHandleInfo; }

protected:
    // Starts entry(this) in the slot; false (logged by the caller) when it cannot.
    bool startThread(void* (*entry)(void*));
    // The start of a thread entry: names the thread; the handle, or null (logged).
    static FaceHandle* threadStart(void* data, const char* name);

    int32_t mDebugLevel;
    FaceHandleInfo_t* mFaceHandleInfo;  // owned copy
    void* mFaceHandle = nullptr;        // the SDK detector
    faceinfo::FaceThreadSlot mSlot;
};

// Debug level of the static thread entries' messages: 3, or the level of the face-detect handle
// built last.
int32_t faceHandleCallbackLevel();

class FaceDetectHandle : public FaceHandle {
public:
    explicit FaceDetectHandle(FaceHandleInfo_t* info);
    ~FaceDetectHandle() override;
    // Gallery input: creates the detector at once; otherwise on "StSnapShotFaceDetactInit".
    int initHandle() override;
    void destroyHandle() override;
    int detect(TzFaceInfo* faceInfo) override;
    int initFaceHandleThread(FaceHandleInfo_t* info) override;
    static void* initFdHandleThreadCallBack(void* data);

protected:
    int initDetector(FaceHandleInfo_t* info, bool logAsNew);
    // The detection call with its timing and failure lines.
    int runDetection(TzFaceInfo* faceInfo, fd_config_t* config, bool withPreviewFaces);
};

class FaceDetectNewHandle : public FaceDetectHandle {
public:
    explicit FaceDetectNewHandle(FaceHandleInfo_t* info);
    // Preview faces, detection mode from the debug record (0, 1 or 2, else 1) and the main-face
    // configuration, then veridFaceDetectNew.
    int detect(TzFaceInfo* faceInfo) override;
    int initFaceHandleThread(FaceHandleInfo_t* info) override;

private:
    int32_t mPreFaceNum = 0;
    cv_face_t* mPreFaceArray = nullptr;
    PreFaceBlock mPreFaceBlock{};
};

class FaceAttrHandle : public FaceHandle {
public:
    explicit FaceAttrHandle(FaceHandleInfo_t* info);
    // On "StSnapShotFaceAttrInitThread".
    int initHandle() override;
    void destroyHandle() override;
    // One attribute record per detected face (slots 0, 1, 11..14, 20..23).
    int detect(TzFaceInfo* faceInfo) override;
    int initFaceHandleThread(FaceHandleInfo_t* info) override;
    static void* initAttrHandleThreadCallBack(void* data);

private:
    char mModelPath[256];
};

class SkinDetectHandle : public FaceHandle {
public:
    explicit SkinDetectHandle(FaceHandleInfo_t* info);
    // Registers the skin detector on "SdInitThread".
    int initHandle() override;
    void destroyHandle() override;
    // Serial skin detection; skipped without faces.
    int detect(TzFaceInfo* faceInfo) override;
    int initFaceHandleThread(FaceHandleInfo_t* info) override;
    // Starts skin detection on "SdProcessThread" (after joining the slot); the caller joins it.
    int detect_parallel(TzFaceInfo* faceInfo);
    void destroyHandle_parallel();
    static void* initSdHandleThreadCallBack(void* data);
    static void* processSdHandleThreadCallBack(void* data);

private:
    void joinAndUnregister();
    char mModelPath[256];
    TzFaceInfo* mRunning = nullptr;  // the object of the running skin thread
};
