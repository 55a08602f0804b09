// The generation-0 face-information engine as an object model: the factory chooses a strategy by
// the function mask; a strategy owns one TzFaceInfo and a chain of stages (decorators), each
// owning one SDK handle and running it on the shared TzFaceInfo.
//
// Mask bits: 1 face detection, 2 attributes, 4 skin detection, 8 parallel skin detection, 16 the
// new face detector. Accepted masks and their stages:
//   1 FFD;  3 FFD, Attr;  7 FFD, Attr, Sd;  18 FFDNew, Attr;  22 FFDNew, Attr, Sd;
//   26 FFDNew, Sd_paralel, Attr (the skin thread starts first and is joined before doProcess ends).
// Strategies with the new detector join their handles' init threads at construction; the others
// leave them to the first detection.
#pragma once

#include <cstdint>

#include "faceinfo/v0/ffd/FaceHandles.h"
#include "faceinfo/v0/ffd/TzFaceInfo.h"

// A stage of a strategy: the virtual operations of TzFaceInfo, in its order.
class FaceInfoStage {
public:
    virtual void updateImageDataAndParameter(img_info*, FaceInfoParam_t*, FaceInfoDebug_t*) {}
    virtual void doProcess() = 0;
    virtual ~FaceInfoStage() = default;
};

// A stage owning one handle (created and initialised with the record its kind asks for).
class FaceInfoDecorator : public FaceInfoStage {
public:
    ~FaceInfoDecorator() override;
    FaceInfoDecorator(const FaceInfoDecorator&) = delete;
    FaceInfoDecorator& operator=(const FaceInfoDecorator&) = delete;
    FaceHandle* handle() const { return mHandle; }
    // Joins the handle's pending thread.
    void join();

protected:
    FaceInfoDecorator(TzFaceInfo* wrapped, int kind);
    int32_t mDebugLevel = 0;
    TzFaceInfo* mFaceInfo;      // not owned
    FaceHandle* mHandle = nullptr;
    int mKind;
};

class FaceInfoDecratorFFD : public FaceInfoDecorator {
public:
    explicit FaceInfoDecratorFFD(TzFaceInfo* wrapped);
    void doProcess() override;
};
class FaceInfoDecratorFFDNew : public FaceInfoDecorator {
public:
    explicit FaceInfoDecratorFFDNew(TzFaceInfo* wrapped);
    void doProcess() override;
};
class FaceInfoDecratorAttr : public FaceInfoDecorator {
public:
    explicit FaceInfoDecratorAttr(TzFaceInfo* wrapped);
    void doProcess() override;
};
class FaceInfoDecratorSd : public FaceInfoDecorator {
public:
    explicit FaceInfoDecratorSd(TzFaceInfo* wrapped);
    void doProcess() override;
};
class FaceInfoDecratorSd_paralel : public FaceInfoDecorator {
public:
    explicit FaceInfoDecratorSd_paralel(TzFaceInfo* wrapped);
    // Starts the skin thread.
    void doProcess() override;
};

class FaceInfoStratery {
public:
    virtual void doProcess(img_info* image, FaceInfoParam_t* param, FaceInfoDebug_t* debug);
    virtual ~FaceInfoStratery();
    FaceInfoStratery(const FaceInfoStratery&) = delete;
    FaceInfoStratery& operator=(const FaceInfoStratery&) = delete;

    // Every stage and every result buffer exists.
    bool ready() const;
    int32_t mask() const { return mMask; }

    int32_t mDebugLevel = 0;
    TzFaceInfo* mFaceInfo = nullptr;
    FaceInfoDecratorFFD* mFaceInfoDecratorFFD = nullptr;
    FaceInfoDecratorFFDNew* mFaceInfoDecratorFFDNew = nullptr;
    FaceInfoDecratorAttr* mFaceInfoDecratorAttr = nullptr;
    FaceInfoDecratorSd* mFaceInfoDecratorSd = nullptr;
    FaceInfoDecratorSd_paralel* mFaceInfoDecratorSd_parallel = nullptr;
    uint8_t mUseHybridrawSkinMask = 0;

protected:
    FaceInfoStratery(FaceInfoParam_t* param, int32_t mask);

private:
    int32_t mMask;
};

class FaceInfoStrateryFFD : public FaceInfoStratery {
public:
    explicit FaceInfoStrateryFFD(FaceInfoParam_t* p) : FaceInfoStratery(p, 1) {}
};
class FaceInfoStrateryFdAndAttr : public FaceInfoStratery {
public:
    explicit FaceInfoStrateryFdAndAttr(FaceInfoParam_t* p) : FaceInfoStratery(p, 3) {}
};
class FaceInfoStrateryFdAndAttrAndSd : public FaceInfoStratery {
public:
    explicit FaceInfoStrateryFdAndAttrAndSd(FaceInfoParam_t* p) : FaceInfoStratery(p, 7) {}
};
class FaceInfoStrateryFdNewAndAttr : public FaceInfoStratery {
public:
    explicit FaceInfoStrateryFdNewAndAttr(FaceInfoParam_t* p) : FaceInfoStratery(p, 18) {}
};
class FaceInfoStrateryFdNewAndAttrAndSd : public FaceInfoStratery {
public:
    explicit FaceInfoStrateryFdNewAndAttrAndSd(FaceInfoParam_t* p) : FaceInfoStratery(p, 22) {}
};
class FaceInfoStrateryFdNewAndAttrAndSd_parallel : public FaceInfoStratery {
public:
    explicit FaceInfoStrateryFdNewAndAttrAndSd_parallel(FaceInfoParam_t* p) : FaceInfoStratery(p, 26) {}
};

class FaceInfoFactory : public FaceResultsView {
public:
    // The strategy of param->faceInfoMode; none for any other mask, or when its buffers or stages
    // cannot be made (logged).
    explicit FaceInfoFactory(FaceInfoParam_t* param);
    virtual ~FaceInfoFactory();
    FaceInfoFactory(const FaceInfoFactory&) = delete;
    FaceInfoFactory& operator=(const FaceInfoFactory&) = delete;

    void doProcess(img_info* image, FaceInfoParam_t* param, FaceInfoDebug_t* debug);
    void setSkinMaskFlag(bool useHybridrawSkinMask);
    FaceInfoStratery* strategy() const { return mStratery; }

private:
    FaceResultBuffers* results() const override { return mStratery != nullptr ? mStratery->mFaceInfo : nullptr; }
    FaceInfoStratery* mStratery = nullptr;
};
