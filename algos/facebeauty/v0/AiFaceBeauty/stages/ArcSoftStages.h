// The capture stages over BeautyShot: one engine handle per image size and format, whole-image and
// per-face feature calls that carry their four parameter words from call to call inside one run.
#pragma once

#include "ProcessDecrator.h"
#include "ArcBeautyRecords.h"

class ArcStage : public ProcessDecrator {
public:
    ArcStage(const configParam_t* config, const char* name);
    ~ArcStage() override;
    void init(snapshotInitParam_t* p) override;
    void uninit();

protected:
    enum Call { kDeblemish, kDepouch, kSoften, kBright };
    // Step 1 of a run: false (with its line) when the run ends here.
    bool usable(snapshotProcessParam_t* p);
    bool checkImage(snapshotProcessParam_t* p);
    // The version line and the face reset.
    void prepare(snapshotProcessParam_t* p);
    // One feature call over the image (faces null) or a face selection; skipped below level 1.
    void call(Call c, int level, snapshotProcessParam_t* p, void* faces, bool doneLine = true);
    // Selection of face i, with its face id written.
    ArcFaceSelection select(snapshotProcessParam_t* p, int i);
    void zeroLevels() { deblemish = protectTilak = depouch = soften = whiten = 0; }
    int remapSoften(int s);
    // The run of the deblemish-depouch stages that soften (and brighten).
    void runSoftening(snapshotProcessParam_t* p, bool bright);
    // The run of the per-face soften stages (with bright before soften).
    void runPerFace(snapshotProcessParam_t* p, bool bright);

    const char* mName;
    int32_t mWidth = 0, mHeight = 0, mStride = 0, mScanline = 0, mFormat = 0;
    void* mArcsoftHandle = nullptr;
    ArcBeautyParam mParam{};
    int32_t deblemish = 0, protectTilak = 0, depouch = 0, soften = 0, whiten = 0;
    int32_t mFaceNum = 0;
};

class ArcDeblemishDepouchProcess : public ArcStage {
public:
    explicit ArcDeblemishDepouchProcess(const configParam_t* c) : ArcStage(c, "ArcDeblemishDepouchProcess") {}
    void getParameters(FaceBeautyParam_t* f) override;
    void process(snapshotProcessParam_t* p) override;
};

class ArcSoftenDeblemishDepouchProcess : public ArcStage {
public:
    explicit ArcSoftenDeblemishDepouchProcess(const configParam_t* c)
        : ArcStage(c, "ArcSoftenDeblemishDepouchProcess") {}
    void getParameters(FaceBeautyParam_t* f) override;
    void process(snapshotProcessParam_t* p) override;
};

class ArcSoftenWhitenDeblemishDepouchProcess : public ArcStage {
public:
    explicit ArcSoftenWhitenDeblemishDepouchProcess(const configParam_t* c)
        : ArcStage(c, "ArcSoftenWhitenDeblemishDepouchProcess") {}
    void getParameters(FaceBeautyParam_t* f) override;
    void process(snapshotProcessParam_t* p) override;
};

class ArcSoftenProcess : public ArcStage {
public:
    explicit ArcSoftenProcess(const configParam_t* c) : ArcStage(c, "ArcSoftenProcess") {}
    void getParameters(FaceBeautyParam_t* f) override;
    void process(snapshotProcessParam_t* p) override;
};

class ArcSoftenWhitenProcess : public ArcStage {
public:
    explicit ArcSoftenWhitenProcess(const configParam_t* c) : ArcStage(c, "ArcSoftenWhitenProcess") {}
    void getParameters(FaceBeautyParam_t* f) override;
    void process(snapshotProcessParam_t* p) override;
};

namespace facebeauty {
// The soften level of the deblemish-depouch stages for a truncated strength s and face count n.
int arcSoftenRemap(int s, int n);
}  // namespace facebeauty
