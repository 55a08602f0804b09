// The AI composition node ("preview_ai_composition"): groups the detector's objects into subjects,
// follows one of them and proposes a framing of the preview to the application in
// "ai_composition_app_rect". No library, no thread; the frame leaves by exchanging its first
// input and output entries.
#pragma once

#include <sys/time.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DIZAlgoNode.h"
#include "DIZRectUtils.h"
#include "asd/APSASDTypes.h"
#include "dizcommon/DIZLayout.h"

namespace android {

struct RectCoordinateData {
    struct timeval time = {};
    RectCoordinate_t rect;
};

struct ROIData {
    uint32_t id = 0;
    uint32_t type = 0;
    uint32_t confidence = 0;
    uint32_t evaluationScore = 0;
    RectCoordinate_t rect;
};
DIZ_CHECK_SIZE(ROIData, 32);

// The detector's record of one frame ("com.tavro.multiobjects.objectinfo").
struct CompositionMultiObject {
    static constexpr int kMaxObjects = 20;
    uint64_t requestId = 0;
    uint8_t count = 0;
    uint8_t reserved9[7] = {};
    ROIData objects[kMaxObjects];
};
DIZ_CHECK_OFFSET(CompositionMultiObject, count, 8);
DIZ_CHECK_OFFSET(CompositionMultiObject, objects, 16);
DIZ_CHECK_SIZE(CompositionMultiObject, 656);

struct ROIInfo {
    ROIData roi;
    uint8_t idx = 0;
    uint8_t on = 0;
    uint8_t isSmoothing = 0;
    uint8_t smoothCnt = 0;
};

struct PersonSlots {
    uint8_t fd_type = 0;
    int32_t similarIndex = 0;
    ROIInfo roiInfos[4];
};

struct PersonData {
    static constexpr int kMaxPersons = 20;
    uint8_t roiCnt = 0;
    uint8_t num = 0;
    uint32_t frameIndex = 0;
    PersonSlots persons[kMaxPersons];
};

struct MotionDetector {
    int32_t index = 0;
    int32_t motionCounter = 0;
    int32_t stillCounter = 0;
    float sizeScale = 0;
    float dx[5] = {};
    float dy[5] = {};
    float kalmanState[3] = {};  // position, velocity, variance
    RectCoordinateData history[5];
};

struct SingleSubject {
    std::string id;
    uint32_t firstType = 0;
    uint32_t secondType = 0;
    uint32_t objectType = 0;
    int32_t faceWidth = 0, headWidth = 0, bodyWidth = 0, topHalfWidth = 0;
    int32_t type5Width = 0, type8Width = 0, type9Width = 0;
    int32_t fluctuationCount = 0;
    int32_t orientation = 0;
    int32_t stillCount = 0;
    float smoothedShift[2] = {};
    uint8_t isMoving = 0;
    uint8_t hasPersonPart = 0;
    uint8_t isValidSubject = 0;
    uint8_t faceDirection = 0;
    uint8_t mergedSubject = 0;
    uint8_t upperHalfFirst = 0;
    uint8_t wholeBodyComposition = 0;
    double rectArea = 0;
    std::vector<ROIData> objects;
    struct timeval createTime = {};
};

// Groups by key (text order), each a map from object type to its entry.
using CompositionGroups = std::map<std::string, std::map<uint32_t, ROIInfo>>;

class APSAICompositionNode : public DIZAlgoNode {
public:
    static APSAICompositionNode* create(DIZNodeCreateInfo* info);
    APSAICompositionNode() = default;
    ~APSAICompositionNode() override = default;

    bool getEnable(AlgoPreviewProcessData* data) override;
    int doInit(AlgoPreviewProcessData* data) override;
    int doProcess(AlgoPreviewProcessData* data) override;
    int doUninit(AlgoPreviewProcessData* data) override;
    int doCancel(AlgoPreviewProcessData* data) override;

    void processCompositionRect(AlgoPreviewProcessData* data, int debugMode);
    void convertMultiObjInfo(CompositionMultiObject* objects, AlgoPreviewProcessData* data, int width, int height);

    // Faces.
    void getPreviewFaceInfo(AlgoPreviewProcessData* data, GPFaceInfo& faces);
    void smoothFaceInfo(AlgoPreviewProcessData* data, GPFaceInfo* faces);

    // One subject's composition rectangle.
    uint32_t compositionResultRect(AlgoPreviewProcessData* data, SingleSubject* subject, ROIData object,
                                   RectCoordinate_t* rect, bool wholeBody, int mode = 0);
    void calculateRectByWidth(int imgW, int imgH, RectCoordinate_t* rect, int refactorWidth, int refactorHeight,
                              int topMargin, int bottomMargin, int leftMargin, int rightMargin, float ratioA,
                              float ratioB, bool horizontalSubject, bool horizontalSpecialSubject,
                              const GPFaceInfo& faces, SingleSubject* subject);
    void calculateRectByHeight(int imgW, int imgH, RectCoordinate_t* rect, int refactorWidth, int refactorHeight,
                               int topMargin, int bottomMargin, int leftMargin, int rightMargin, float ratioA,
                               float ratioB, bool horizontalSubject, bool horizontalSpecialSubject,
                               const GPFaceInfo& faces, SingleSubject* subject);
    uint32_t getCompositionResult(AlgoPreviewProcessData* data, RectCoordinate_t* rect, int width, int height);
    bool wholeBodyComposition(AlgoPreviewProcessData* data, SingleSubject* subject, RectCoordinate_t& rect);
    bool isHorizontalSpecialSubject(AlgoPreviewProcessData* data, SingleSubject* subject, ROIData object);

    // Steadying and the application rectangle.
    void cacheResultRect(AlgoPreviewProcessData* data, ROIData object, RectCoordinate_t rect,
                         std::vector<std::string>& rects, int mode);
    static void addHistoryRect(RectCoordinateData* history, int* count, RectCoordinate_t& rect, int capacity);
    void convertCompositionRect(AlgoPreviewProcessData* data, RectCoordinate_t* rect);

    // Subject geometry and the hold.
    bool validMultiObject(AlgoPreviewProcessData* data, ROIData object);
    double calculateRectArea(AlgoPreviewProcessData* data, RectCoordinate_t rect);
    static bool areCirclesIntersecting(ROIData a, ROIData b);
    static uint32_t distanceRects(RectCoordinate_t a, RectCoordinate_t b);
    static uint32_t distanceToCenter(ROIData object, int width, int height);
    static void stitchingSubjectRect(RectCoordinate_t a, RectCoordinate_t* b);
    static bool similarSubject(RectCoordinate_t a, RectCoordinate_t b);
    static double diagonalGap(RectCoordinate_t a, RectCoordinate_t b);
    static bool sameSubject(SingleSubject* a, SingleSubject* b);
    static bool smallerSubject(RectCoordinate_t a, RectCoordinate_t b);
    static bool isPointInsideRect(int x, int y, int left, int top, int right, int bottom);
    void getJpegOrientation(AlgoPreviewProcessData* data, SingleSubject* subject);
    static void smoothSingleSubject(SingleSubject& current, SingleSubject& cache);

    // Debug drawing.
    static void drawMultiObjInfo(CompositionMultiObject* objects, void* luma, int width, int height, int stride,
                                 unsigned int format);
    void drawSingleObjInfo(AlgoPreviewProcessData* data, ROIData& object);
    void drawRect(AlgoPreviewProcessData* data, RectCoordinate_t rect, int thickness, const int* colour);
    static void RoiCorrecction(RectCoordinate_t* rect, unsigned int width, unsigned int height);

    // Grouping and body smoothing.
    CompositionGroups groupROIDataById(AlgoPreviewProcessData* data, CompositionMultiObject* objects,
                                       PersonData* person, bool groupAllTypes);
    void sortBodyInfo(AlgoPreviewProcessData* data, CompositionMultiObject* objects, PersonData* person);
    void smoothBodyInfo(AlgoPreviewProcessData* data, CompositionMultiObject* objects);
    void updateRect(AlgoPreviewProcessData* data, CompositionMultiObject* objects, ROIInfo* info);

    // Tracking and motion.
    void smoothMultiSubject(std::vector<SingleSubject>& subjects);
    void updateSingleSubject(SingleSubject& subject);
    bool detectingSubjectMotion(SingleSubject& subject);
    bool isMovingResultRect(RectCoordinate_t rect);
    static bool detectMotion(MotionDetector* detector, RectCoordinateData record);
    static bool detectMotion(SingleSubject* current, SingleSubject* previous);

    // Subjects and publishing.
    void processMultiObject(AlgoPreviewProcessData* data, CompositionMultiObject* objects, int debugMode);
    void multiObjectComposition(AlgoPreviewProcessData* data, std::vector<SingleSubject>& subjects, int debugMode);
    int switchToNextSubject(AlgoPreviewProcessData* data, std::vector<SingleSubject>& subjects,
                            std::vector<std::string>& compositionRects, int debugMode);

    // Inspection (tests).
    int debugMode() const { return m_DebugMode; }
    uint64_t requestId() const { return m_RequestId; }
    const SingleSubject& followedSubject() const { return m_CacheSubject; }
    const std::vector<SingleSubject>& cachedSubjects() const { return m_CacheSubjects; }
    bool meetScale() const { return mMeetScale; }
    // The clock of subject stamps and the motion detector (null: the system's).
    using CompositionClock = void (*)(struct timeval*);
    void setClock(CompositionClock clock) { mClock = clock; }

private:
    struct timeval now() const;
    bool imageSize(AlgoPreviewProcessData* data, int* width, int* height) const;
    // Composes cs on each of its objects of the targeted type, falling back to its second type;
    // an accepted rectangle goes to rects. The last result (result when nothing was tried).
    uint32_t composeByType(AlgoPreviewProcessData* data, SingleSubject& cs, std::vector<std::string>& rects,
                           int debugMode, uint32_t result);
    void publish(AlgoPreviewProcessData* data, const std::vector<std::string>& rects, uint32_t result);

    int32_t m_DebugMode = 0;
    int32_t m_StateFrameIndex = 0;
    int32_t m_LastSubjectFrameIndex = 0;
    int32_t m_FdSimulate = 0;
    uint64_t m_RequestId = 0;
    uint64_t m_LastRequestId = 0;
    bool mMeetScale = false;
    bool m_MeetWholeComposition = false;
    GPFaceInfo m_CacheFaceInfo = {};
    uint8_t m_FaceIsSmoothing = 0;
    uint8_t m_FaceSmoothCnt = 0;
    uint32_t m_FacePrevFrame = 0;
    uint32_t prevBodyFrameIndex = 0;
    PersonData smoothPersonData;
    CompositionMultiObject multiObjectCache;
    SingleSubject m_CacheSubject;
    std::vector<SingleSubject> m_CacheSubjects;
    MotionDetector m_MotionDetector;
    int32_t m_ResultRectCount = 0;
    RectCoordinateData m_ResultRectHistory[5];
    int32_t m_CacheRectCount = 0;
    RectCoordinateData m_CacheRectHistory[5];
    CompositionClock mClock = nullptr;
};

}  // namespace android
