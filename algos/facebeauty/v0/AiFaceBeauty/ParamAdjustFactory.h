// The parameter adjustment factory of a beauty handle: loads the parameter sets once, builds each
// face's working record from the set, the requested levels and the face analysis, and runs the
// adjustment pass.
#pragma once

#include <cstdint>
#include <string>

#include "FaceBeautyParam.h"
#include "FaceInfoAnalyse.h"

class ParamAdjustStratery;

class ParamAdjustFactory {
public:
    explicit ParamAdjustFactory(FaceBeautyConfigParam_t* config);
    ~ParamAdjustFactory();
    ParamAdjustFactory(const ParamAdjustFactory&) = delete;
    ParamAdjustFactory& operator=(const ParamAdjustFactory&) = delete;

    void getParamFromFile(FaceBeautyParam* param, fileParseInfo_t* info);
    void getParamFromFile3rd(FaceBeautyParam* param, fileParseInfo_t* info);
    // faces: one analysis per face, at least one; the face count is the first one's.
    void updateOriginParam(FaceBeautyParam* param, AppFaceBeautyParam_t* app, FaceInfoAnalyse* faces,
                           FaceBeautyConfigParam_t* cfg);
    void updateParamByAppParam(AppFaceBeautyParam_t* app, FaceBeautyParam_t* target, int faceIndex,
                               FaceBeautyConfigParam_t* cfg);
    void updateParamBySimulateParam(FaceBeautyParam_t* target, FbCommand* command);
    void adjustParameters(FaceBeautyParam* param, FaceInfoAnalyse* faces, FaceBeautyConfigParam_t* cfg);

    ParamAdjustStratery* strategy() const { return mStrategy; }

private:
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    // The working record of one face (or of the no-face request).
    void buildRecord(FaceBeautyParam* param, AppFaceBeautyParam_t* app, FaceInfoAnalyse* face, int index,
                     FaceBeautyConfigParam_t* cfg, bool withFace);

    ParamAdjustStratery* mStrategy = nullptr;
    std::string mLogTag;
    int32_t mLogLevel = 0;
    int32_t mOption = 0;
};

// Maps SkinSoften and SkinWhiten of one output record through the other-application set.
void updateParameters3rd(FaceBeautyParam* param, FaceBeautyParam_t* record);

namespace facebeauty {
// Rows of the set's ISO tables for an ISO: the first whose threshold is strictly below it, else 0.
int bpRowForIso(const FaceBeautyParamSet_t& set, int iso);
int isoRowForIso(const FaceBeautyParamSet_t& set, int iso);
}  // namespace facebeauty
