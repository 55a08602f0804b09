// The feature rules of this generation's adjustment: per feature, the level of one face lowered,
// switched off or reshaped by the face analysis and the request, through the level rules.
#pragma once

#include "ParamAdjustV1.h"
#include "UpdateParamsDecratorV1.h"

namespace fbv1 {

// Holds one instance of each level rule and offers a method per beauty feature that runs the
// fitting rules on a single level. Levels are changed in place through the pointer, and no result
// is kept between calls, so the caller decides which face and feature comes next. The one order to
// keep is soften before depouch and defolds, which take its result by value. The logging base is
// inherited privately and stays an internal detail.
class ParamAdjustV1 : private FbRuleLog {
public:
    // Rule slots, in construction order.
    enum Slot : int {
        // The enumerators index mRules, and kRuleSlots, being last, is the size of that array. A
        // new slot goes before it and needs a matching rule in the constructor.
        kEyeCovered, kFaceCovered, kMouthCovered, kNoseCovered, kDefaultAdjust, kRace, kFacePose, kVideoMode,
        kFaceAreaSize, kEyeClose, kFlashOn, kPortraitMode, kSkinLuma, kIso, kSmallFaceShape, kSlimFaceShape,
        kSkinType, kRegion, kAgeGender, kInputMappingCurve, kAiMakeUpMode, kRuleSlots,
    };

    // Allocates the rules and hands each of them the same log configuration.
    explicit ParamAdjustV1(const configParam_t* config);
    ~ParamAdjustV1();
    // Not copyable, because the object owns its rules through raw pointers and two copies would
    // delete the same ones.
    ParamAdjustV1(const ParamAdjustV1&) = delete;
    ParamAdjustV1& operator=(const ParamAdjustV1&) = delete;

    using Subset = FaceBeautyParamSubset_t;
    using Cfg = FaceBeautyConfigParam_t;
    // Each adjusts *level of face i (records and faces are the request's arrays); 0 stays 0.
    void adjustSoften(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    // Needs both arrays; without records or faces the level stays as requested.
    void adjustSkinWhiten(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustNeckSoften(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustSmallFace(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustSlimFace(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustDragChin(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustEyeEnlarge(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustEyeBright(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustPupilBright(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustPupilContrast(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustEyeSharpen(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustEyeSharpenOwn(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustShadow(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustMakeUp(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    // Also reads the lip colour of face i from config, so i must be the face's index in the
    // request as well as in faces.
    void adjustLipPink(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustEyeBrown(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustDeblemish(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    // Besides the face, this looks at the capture's ISO in config; a null config skips only that
    // check.
    void adjustEyeRetouch(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    // soften: the face's skin-soften level after adjustSoften.
    void adjustDepouch(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config, float soften);
    // Passing the requested soften level instead of the adjusted one would tie the result to
    // softening that the face does not receive.
    void adjustDefolds(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config, float soften);
    void adjustAiMakeUp(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    void adjustAiFaceWarp(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);
    // This and the next two share one implementation, which needs the parameter set as well as the
    // face.
    void adjustAiFaceShadow(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config,
                            FaceBeautyParamSet_t* set);
    void adjustAiFaceRetouch(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config,
                             FaceBeautyParamSet_t* set);
    void adjustAiDeFacialShine(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config,
                               FaceBeautyParamSet_t* set);
    void adjustUnifyColor(Subset* records, float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config);

    // One link of a chain: the rule to run and the ratio it is given. Public so that the constant
    // tables outside the class can use it.
    struct Step {
        Slot slot;
        float ratio;
    };

private:
    // The length is taken from the array type, so a table can grow without a count to maintain.
    // Steps run in table order on the same level, each seeing what the previous one left, and a
    // null face is passed on to the rules.
    template <size_t N>
    void apply(float* level, FaceInfoAnalyseV1* face, Cfg* config, const Step (&steps)[N]) const {
        for (const Step& s : steps) mRules[s.slot]->updateParamByRatio(level, face, config, s.ratio);
    }
    // atZero is the factor used when the face gets no softening.
    void softenCoupling(float* level, FaceInfoAnalyseV1* face, Cfg* config, float soften, float atZero) const;
    void middleAged(float* level, int i, FaceInfoAnalyseV1* faces, Cfg* config, FaceBeautyParamSet_t* set) const;

    // Owned, created in the constructor and deleted in the destructor. The pointers are not
    // replaced in between, which is why const methods can use them unchecked.
    UpdateParamsDecratorV1* mRules[kRuleSlots] = {};
    // Owned like the slots but not part of the table, so it needs its own release in the
    // destructor.
    UpdateParamsDecratorByMiddleAgedV1* mMiddleAged = nullptr;
};

}  // namespace fbv1
