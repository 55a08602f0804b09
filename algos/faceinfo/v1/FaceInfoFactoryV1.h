// The generation-1 face-information engine as an object model: the factory picks the strategy of
// the function mask (3, 7 or 11, compared whole); a strategy owns one TzFaceInfoV1 and its
// decorators, each owning one handle run on that image object.
//   3  FDFA (faces and attributes);  7  FDFA, then SD (serial skin);
//   11 SDParalel (skin thread started first), FDFA, join, then the drawings of FDFA.
// The handles start their set-up threads at construction; mask 11 waits for the face detector's
// before its constructor returns. After doProcess no thread of the graph runs, and the destructor
// joins whatever still runs.
#pragma once

#include <cstdint>

#include "FaceInfoV1Types.h"
#include "dizcommon/DIZFaceRecords.h"
#include "faceinfo/v1/ffd/FaceHandlesV1.h"

// A stage: the image object's operations.
class FaceInfoDecoratorV1 {
public:
    virtual ~FaceInfoDecoratorV1();
    virtual void updateImageDataAndParameter(faceinfov1::img_info*, faceinfov1::FaceInfoParam_t*,
                                             faceinfov1::FaceInfoDebug_t*) {}
    virtual void doProcess() = 0;
    FaceInfoDecoratorV1(const FaceInfoDecoratorV1&) = delete;
    FaceInfoDecoratorV1& operator=(const FaceInfoDecoratorV1&) = delete;
    FaceHandleV1* handle() const { return mFaceHandle; }

protected:
    FaceInfoDecoratorV1(TzFaceInfoV1* wrapped, bool face, const char* failed);
    int32_t logLevel = 0;
    TzFaceInfoV1* mFaceInfo;    // not owned
    FaceHandleV1* mFaceHandle = nullptr;
    bool mParallel = false;
};

class FaceInfoDecratorFDFA : public FaceInfoDecoratorV1 {
public:
    explicit FaceInfoDecratorFDFA(TzFaceInfoV1* wrapped);
    void doProcess() override;
    // The two halves of doProcess: detection (reads the frame), then the drawings into it.
    void detectFaces();
    void drawResults();
    // Waits for the detector's creation.
    void joinInit();

private:
    bool mDetected = false;
};

class FaceInfoDecratorSD : public FaceInfoDecoratorV1 {
public:
    explicit FaceInfoDecratorSD(TzFaceInfoV1* wrapped);
    void doProcess() override;
};

class FaceInfoDecratorSDParalel : public FaceInfoDecoratorV1 {
public:
    explicit FaceInfoDecratorSDParalel(TzFaceInfoV1* wrapped);
    // Starts the skin thread.
    void doProcess() override;
    // Joins it; true when one ran.
    bool join();
};

class FaceInfoStrateryV1 {
public:
    virtual void doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                           faceinfov1::FaceInfoDebug_t* debug) = 0;
    virtual ~FaceInfoStrateryV1();
    FaceInfoStrateryV1(const FaceInfoStrateryV1&) = delete;
    FaceInfoStrateryV1& operator=(const FaceInfoStrateryV1&) = delete;

    uint32_t mask() const { return mMask; }
    // Every stage of the mask and every result buffer exists.
    bool ready() const;

    int32_t logLevel = 0;
    TzFaceInfoV1* mFaceInfo = nullptr;
    FaceInfoDecratorFDFA* mFaceInfoDecratorFDFA = nullptr;
    bool mUseHybridrawSkinMask = false;
    FaceInfoDecratorSD* mFaceInfoDecratorSd = nullptr;
    FaceInfoDecratorSDParalel* mFaceInfoDecratorSd_parallel = nullptr;

protected:
    FaceInfoStrateryV1(faceinfov1::FaceInfoParam_t* param, uint32_t mask, const char* name);

private:
    uint32_t mMask;
};

class FaceInfoStrateryFdAndAttrV1 : public FaceInfoStrateryV1 {
public:
    explicit FaceInfoStrateryFdAndAttrV1(faceinfov1::FaceInfoParam_t* p)
        : FaceInfoStrateryV1(p, 3, "FaceInfoStrateryFdAndAttrV1") {}
    void doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                   faceinfov1::FaceInfoDebug_t* debug) override;
};
class FaceInfoStrateryFdAndAttrAndSdV1 : public FaceInfoStrateryV1 {
public:
    explicit FaceInfoStrateryFdAndAttrAndSdV1(faceinfov1::FaceInfoParam_t* p)
        : FaceInfoStrateryV1(p, 7, "FaceInfoStrateryFdAndAttrAndSdV1") {}
    void doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                   faceinfov1::FaceInfoDebug_t* debug) override;
};
class FaceInfoStrateryFdAndAttrAndSdParallelV1 : public FaceInfoStrateryV1 {
public:
    explicit FaceInfoStrateryFdAndAttrAndSdParallelV1(faceinfov1::FaceInfoParam_t* p);
    void doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                   faceinfov1::FaceInfoDebug_t* debug) override;
};

class FaceInfoFactoryV1 : public FaceResultsView {
public:
    // The strategy of functionMask 3, 7 or 11 (tracked); none for any other mask, or when its
    // buffers or stages cannot be made (logged).
    explicit FaceInfoFactoryV1(faceinfov1::FaceInfoParam_t* param);
    virtual ~FaceInfoFactoryV1();
    FaceInfoFactoryV1(const FaceInfoFactoryV1&) = delete;
    FaceInfoFactoryV1& operator=(const FaceInfoFactoryV1&) = delete;

    void setSkinMaskFlag(bool useHybridrawSkinMask);
    // Nothing without a strategy or with a null argument.
    void doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param, faceinfov1::FaceInfoDebug_t* debug);
    bool hasStrategy() const { return mStrategy != nullptr; }
    FaceInfoStrateryV1* strategy() const { return mStrategy; }

private:
    FaceResultBuffers* results() const override { return mStrategy != nullptr ? mStrategy->mFaceInfo : nullptr; }
    FaceInfoStrateryV1* mStrategy = nullptr;
};
