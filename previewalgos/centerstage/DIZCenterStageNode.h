// The centre stage node ("preview_center_stage", "preview_video_center_stage"): the crop library
// reframes each frame around the followed subject into the frame's output buffer; the face, body
// and track regions of the metadata are carried into the reframed picture.
#pragma once

#include <cstdint>
#include <string>

#include "DIZAlgoNode.h"
#include "DIZCenterStageLib.h"

struct DizBufferPlanes;

namespace android {

// The regions of one frame: read before the library runs (input pixels), mapped after it.
struct CenterStageMappingState {
    static constexpr int kMaxRegions = 10;
    int32_t faceCount = 0;
    CenterStageRect faces[kMaxRegions] = {};
    CenterStageRect mappedFaces[kMaxRegions] = {};
    CenterStageRect subject = {};
    int32_t trackFlag = 0;
    CenterStageRect track = {};
    CenterStageRect mappedTrack = {};
    int32_t bodyCount = 0;
    CenterStageRect bodies[kMaxRegions] = {};
    CenterStageRect mappedBodies[kMaxRegions] = {};
    CenterStagePoint touch = {};
    CenterStagePoint mappedTouch = {};
    float matrix[9] = {};
};

// Active array to image and back: offsets and factors of one image size.
struct CenterStageCrop {
    int32_t left = 0, top = 0, width = 4000, height = 3000;
    int32_t offX = 0, offY = 0;
    float sx = 0, sy = 0, ix = 0, iy = 0;
};

class DIZCenterStageNode : public DIZAlgoNode {
public:
    static DIZCenterStageNode* create(DIZNodeCreateInfo* info);
    DIZCenterStageNode();
    ~DIZCenterStageNode() override;

    int initialize(DIZNodeCreateInfo* info);
    int getPriority() override { return -2; }
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    void orientationMapping(AlgoPreviewProcessData* frame, int32_t& code);
    static void formatMapping(uint32_t format, int32_t& code);
    static CenterStageCrop cropGeometry(camera_metadata* staticMeta, int32_t width, int32_t height);

    // What the frame path keeps of a frame's metadata: its first input's block (and whether it is
    // the previous frame's) and the frame's static block.
    void rememberMetadata(AlgoPreviewProcessData* frame);
    // The subject region of the follow record (null: none) and the reset flag; may set word 0.
    void subjectRegion(int32_t* track, int32_t inW, int32_t inH, bool* reset);
    int prepareMappingInfo(AlgoPreviewProcessData* frame, int32_t width, int32_t height);
    void resizeRect(int32_t inWidth, int32_t inHeight, int32_t outWidth, int32_t outHeight);
    void libraryMapping();
    int updateMappingInfo(AlgoPreviewProcessData* frame, int32_t width, int32_t height);

    void copyBufferToOutput(DizBufferPlanes* src, DizBufferPlanes* dst);
    int dumpImage(su_image_data* image, int index, std::string name);
    void drawRoi(unsigned char* luma, int stride, int width, int height, bool isInput);

    // Inspection (tests).
    bool isVideoMode() const { return mIsVideoMode; }
    const CenterStageMappingState& mappingState() const { return mMap; }
    bool resetFlag() const { return mResetFlag; }
    void* backupBuffer() const { return mBackupBuffer; }

private:
    bool mappingInputsReady(AlgoPreviewProcessData* frame) const;
    bool loadLibrary();
    void releaseLibrary();
    void* backupFor(uint32_t width, uint32_t height, uint32_t format);

    CenterStageOps* m_pCenterStageOps = nullptr;
    void* mHandle = nullptr;
    bool mInitialised = false;
    bool mIsVideoMode = false;
    CenterStageMappingState mMap;
    int32_t mDrawInput = 0, mDrawOutput = 0, mDrawFace = 0, mDrawBody = 0;
    void* mBackupBuffer = nullptr;
    uint32_t mBackupWidth = 0, mBackupHeight = 0, mBackupFormat = 0;
    int32_t mDumpInput = 0, mDumpOutput = 0;
    int32_t mSkipMapping = 0;
    int32_t mBypass = 0;
    int32_t mCurrentOrientation = 15;
    bool mResetFlag = true;
    camera_metadata* mLastMetadata = nullptr;
    camera_metadata* mStaticMetadata = nullptr;
    bool mSameMetadata = false;
};

}  // namespace android
