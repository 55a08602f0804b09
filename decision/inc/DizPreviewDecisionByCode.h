// Rule classes of the rule-based preview decision: the capture-mode rules (DizCapMode and its
// subclasses, one object per capture mode, kept while the mode stays) and the multi-frame rules
// (DizMultiFeature and its subclasses, by decision scene mode). Every call between rule
// operations goes through the virtual table, so a subclass that replaces one operation changes
// every path that calls it. Rule objects hold no state of their own beyond two capability flags;
// what carries over between frames lives in the process-wide values (DizPreviewStatics.h).
#pragma once

#include "DIZInterfaceLog.h"
#include "DizMetadataDecision.h"

// The turbo-raw debug overrides, refilled from properties at every use. The overrides start at
// -1 (none), as a refill without properties gives, not 0: no reader looks past `enable` 0.
struct DizTurboRawDecisionDebug {
    // Readers test this first: while it is 0 the other fields have no effect, whatever they hold.
    int enable = 0;
    int sceneDebug = -1;
    int motionStateDebug = -1;
    // Since -1 stands for none, 0 counts as a set value here. With `enable` on, a 0 asks for zero
    // and -1 leaves the decided count alone, so a test for "not 0" would confuse the two.
    int zslFrameCntDebug = -1;
    int pslFrameCntDebug = -1;
    int izoomEnableDebug = -1;
    int dolEnableDebug = -1;
};
// One object for the whole process, so a refill overwrites what the previous use left. Values
// needed beyond the current use have to be copied out first.
extern DizTurboRawDecisionDebug sDizTurboRawDecisionDebug;

// The numbers behind the operations are their places in the virtual table, which follow
// declaration order. A new virtual added after 31 would push the first own operation of
// DizCapModeRearNormal from 32 to 33, and likewise in the other direct subclasses, so everything
// that includes this header has to be rebuilt together. Rules take the metadata by non-const
// reference, and the void ones have no other channel in their signature for handing back a result.
class DizCapMode {
public:
    // A compile-time constant that subclasses inherit, so each capture-mode rule class carries 0
    // while the multi-frame rules carry 1.
    static constexpr int kFeatureSlot = 0;
    // A virtual operation called while this constructor runs reaches the version of DizCapMode,
    // not that of a subclass, because the subclass part does not exist yet.
    DizCapMode();
    // Takes two table places, one for the complete and one for the deleting destructor, which is
    // why the next operation is number 2. Being virtual, it lets a rule object be deleted through
    // a DizCapMode pointer.
    virtual ~DizCapMode();                                                    // 0, 1
    virtual void sensorMaskDecisionExt(DizMetadataDecision& md);              // 2
    virtual void sensorMaskDecision(DizMetadataDecision& md);                 // 3
    virtual int zoomCaptureFeatureDecisionExt(DizMetadataDecision& md);       // 4
    virtual int zoomCaptureFeatureDecision(DizMetadataDecision& md);          // 5
    virtual void bracketModeDecisionExt(DizMetadataDecision& md);             // 6
    virtual void bracketModeDecision(DizMetadataDecision& md);                // 7
    virtual void capModeConfigDecision(DizMetadataDecision& md);              // 8
    // Unlike the other rules this one gets no metadata, and the object has no member for earlier
    // samples. Anything it averages across frames must therefore live outside the object, where it
    // outlasts a change of rule object.
    virtual float getGyroValueAvg(float gyro);                                // 9
    virtual void hdrModeDecisionExt(int luxIdx, DizMetadataDecision& md);     // 10
    virtual void hdrModeDecision(int luxIdx, DizMetadataDecision& md);        // 11
    virtual void hdrModeDecisionAec(DizMetadataDecision& md);                 // 12
    virtual bool isCoupleHdrNeeded(DizMetadataDecision& md);                  // 13
    virtual int inSensorZoomDecision(DizMetadataDecision& md);                // 14
    virtual void aisCapModeConfigDecision(DizMetadataDecision& md);           // 15
    virtual void aisStateDecision(DizMetadataDecision& md);                   // 16
    virtual void aisStateDebug(DizMetadataDecision& md);                      // 17
    virtual void hrModeDecision(DizMetadataDecision& md);                     // 18
    virtual void mfnrModeDecision(DizMetadataDecision& md);                   // 19
    virtual void hrIZoomModeDecision(DizMetadataDecision& md);                // 20
    virtual void turboRawModeDecision(DizMetadataDecision& md);               // 21
    virtual void captureRemapDecision(DizMetadataDecision& md);               // 22
    virtual void captureRemapDecisionExt(DizMetadataDecision& md);            // 23
    virtual void turboRawIZoomModeDecision(DizMetadataDecision& md);          // 24
    virtual void turboRaw2DolModeDecision(DizMetadataDecision& md);           // 25
    virtual bool turboRaw2DolSupport(DizMetadataDecision& md);                // 26
    virtual bool isTripodModeState(DizMetadataDecision& md);                  // 27
    // The struct comes in by non-const reference so that the values filled in reach the caller;
    // passed by value they would be lost on return.
    virtual void turboRawDecisionDebug(DizMetadataDecision& md, DizTurboRawDecisionDebug& dbg);  // 28
    virtual void fusionModeDecision(DizMetadataDecision& md);                 // 29
    virtual bool fusionTriggered(DizMetadataDecision& md);                    // 30
    virtual bool checkFusionValidCondition(DizMetadataDecision& md);          // 31

    // The methods from here on are not virtual. A subclass that declares one of the same name
    // hides it, and calls made through DizCapMode still run this version.
    bool getSupportNormalNight();
    bool getSupportNightSE();
    void isMFNRDecision(DizMetadataDecision& md);
    void nightTotalExpTime(DizMetadataDecision& md);

    // Both flags belong to the object, not to a frame: once set they hold for as long as the
    // object is kept, and a new rule object starts again from false.
    bool mSupportNormalNight = false;
    bool mSupportNightSE = false;
};

// The result codes that recur in the capture-mode rules (scene mode, feature type, bracket).
namespace dizresult {
// In the notes on these helpers the scene mode comes first, then the feature type, then the
// bracket where one is given: hdr stands for scene mode 1, feature type 4, bracket 2.
void mfnr(DizMetadataDecision& md);       // 9/3, or 2/2 without MFNR
void hdr(DizMetadataDecision& md);        // 1, 4, bracket 2
void mdHdr(DizMetadataDecision& md);      // 33, 42/45/47, bracket 22
void coupleHdr(DizMetadataDecision& md);  // 22/26 or 24/28, bracket 17
void lowLightHdr(DizMetadataDecision& md);  // 11, 8
void zoom(DizMetadataDecision& md);       // 3, 6
void remosaic(DizMetadataDecision& md);   // 7, 5
void plain(DizMetadataDecision& md);      // 0, 1
// Scene and type are both plain ints, so swapped arguments compile without a warning. The order is
// scene first: the pair noted for zoom would be passed as 3, 6.
void sceneType(DizMetadataDecision& md, int scene, int type);
}  // namespace dizresult

// Derives straight from DizCapMode, so its own operation 32 has nothing to do with operation 32 of
// the rear or front rules. The shared body takes the platform as a flag, so a change to it has to
// be checked for both values.
class DizCapModeCommon : public DizCapMode {
public:
    void capModeConfigDecision(DizMetadataDecision& md) override;   // 8
    virtual void capModeConfigDecisionExt(DizMetadataDecision& md);  // 32

protected:
    // The capture-mode table and its overrides; the second platform's rule also gives mode 24
    // (2, 2) and logs the result at info level.
    void commonDecision(DizMetadataDecision& md, bool secondPlatform);
};

// Base of the rear and SAT rules. What it adds at 32 to 36 is inherited by them, and their own
// additions start at 37.
class DizCapModeRearNormal : public DizCapMode {
public:
    // Also serves the bokeh and rear night rules, which do not replace it; the two SAT rules bring
    // their own version.
    int zoomCaptureFeatureDecision(DizMetadataDecision& md) override;     // 5
    void capModeConfigDecision(DizMetadataDecision& md) override;         // 8
    virtual void rearSingleCapmodeDecision(DizMetadataDecision& md);      // 32
    virtual void rearSingleCapmodeDecisionExt(DizMetadataDecision& md);   // 33
    virtual bool isSupportAinight(DizMetadataDecision& md);               // 34
    virtual void superNightConfigDecisionExt(DizMetadataDecision& md);    // 35
    // The int return belongs to this operation alone, as its Ext partner returns nothing and can
    // report only through the metadata or shared state.
    virtual int superNightConfigDecision(DizMetadataDecision& md);        // 36
};

// Place 37 is used by this class, the bokeh rule and the rear night rule for three unrelated
// operations. They are siblings, so a pointer to one must not be cast to another.
class DizCapModeSatNormal : public DizCapModeRearNormal {
public:
    int zoomCaptureFeatureDecision(DizMetadataDecision& md) override;  // 5
    void capModeConfigDecision(DizMetadataDecision& md) override;      // 8
    virtual void satCapmodeDecision(DizMetadataDecision& md);          // 37
};

class DizCapModeRearBokeh : public DizCapModeRearNormal {
public:
    void capModeConfigDecision(DizMetadataDecision& md) override;              // 8
    // Replaces both HDR operations, so changes to the DizCapMode versions reach bokeh captures
    // only where these bodies call them explicitly. `override` turns a changed parameter list into
    // a compile error instead of a silent new operation.
    void hdrModeDecisionExt(int luxIdx, DizMetadataDecision& md) override;     // 10
    void hdrModeDecision(int luxIdx, DizMetadataDecision& md) override;        // 11
    virtual void swmfModeDecisionExt(int luxIdx, DizMetadataDecision& md);     // 37
    virtual void swmfModeDecision(int luxIdx, DizMetadataDecision& md);        // 38
    virtual void decisionRtbModeConfig(DizMetadataDecision& md);               // 39
};

class DizCapModeRearNight : public DizCapModeRearNormal {
public:
    void capModeConfigDecision(DizMetadataDecision& md) override;    // 8
    virtual void tripodNightConfigDecision(DizMetadataDecision& md);  // 37
};

// Builds on the rear night rule, not on DizCapModeSatNormal, so it has the tripod operation but no
// satCapmodeDecision. A change to the zoom rule of the normal SAT class does not carry over; the
// one here has to be edited as well.
class DizCapModeSatNight : public DizCapModeRearNight {
public:
    int zoomCaptureFeatureDecision(DizMetadataDecision& md) override;  // 5
    void capModeConfigDecision(DizMetadataDecision& md) override;      // 8
};

// Shares only DizCapMode with the rear rules. Its HDR pair is inherited by the front night rule
// and replaced by the front bokeh rule.
class DizCapModeFrontNormal : public DizCapMode {
public:
    void capModeConfigDecision(DizMetadataDecision& md) override;           // 8
    void hdrModeDecisionExt(int luxIdx, DizMetadataDecision& md) override;  // 10
    void hdrModeDecision(int luxIdx, DizMetadataDecision& md) override;     // 11
    virtual void frontSingleCapmodeDecision(DizMetadataDecision& md);       // 32
    virtual void frontSingleCapmodeDecisionExt(DizMetadataDecision& md);    // 33
};

class DizCapModeFrontBokeh : public DizCapModeFrontNormal {
public:
    void capModeConfigDecision(DizMetadataDecision& md) override;           // 8
    void hdrModeDecisionExt(int luxIdx, DizMetadataDecision& md) override;  // 10
    void hdrModeDecision(int luxIdx, DizMetadataDecision& md) override;     // 11
    // Takes over the operation that DizCapModeFrontNormal introduced, so inherited front code that
    // calls it on a bokeh object lands here.
    void frontSingleCapmodeDecision(DizMetadataDecision& md) override;      // 32
};

// The super night pair has the same names as in DizCapModeRearNormal but sits at 34 and 35 instead
// of 35 and 36. The two pairs have no common declaration, so neither overrides the other and each
// is maintained separately.
class DizCapModeFrontNight : public DizCapModeFrontNormal {
public:
    void capModeConfigDecision(DizMetadataDecision& md) override;       // 8
    virtual void superNightConfigDecisionExt(DizMetadataDecision& md);  // 34
    virtual int superNightConfigDecision(DizMetadataDecision& md);      // 35
};

// One row of a threshold table: the first row whose threshold is at most the value gives index.
struct diz_array_iso_t {
    // Rows must run from the highest threshold to the lowest. With {800, 3}, {400, 2}, {0, 1} a
    // value of 500 fails 800, meets 400 and gives 2; in rising order the row with 0 would catch it
    // first and give 1. A value below the last threshold matches no row.
    int32_t threshold;
    int32_t index;
};

class DizMultiFeature {
public:
    static constexpr int kFeatureSlot = 1;
    virtual ~DizMultiFeature();                                                      // 0, 1
    virtual int getMFSRNumInputExt(int index, DizMetadataDecision& md);              // 2
    virtual void getMFSRNumInput(DizMetadataDecision& md);                           // 3
    // The table arrives as a bare pointer, so `rows` must not exceed its real length.
    virtual int getNumInputByIso(const diz_array_iso_t* table, int rows, int value);  // 4
    virtual void multiframeConfigDecision(DizMetadataDecision& md);                  // 5
    // DizMultiFeatureBlur and DizMultiFeatureSuperPhoto do not replace this operation, so a change
    // to the base version changes their exposure lists directly. The common, HDR and night rules
    // have their own.
    virtual void aeConfigDecision(int* evList, int count, DizMetadataDecision& md);  // 6
};

// Splits the exposure decision into three further virtual operations, each taking the same list
// and count, so a subclass can replace one of them and keep the rest.
class DizMultiFeatureCommon : public DizMultiFeature {
public:
    void multiframeConfigDecision(DizMetadataDecision& md) override;                  // 5
    void aeConfigDecision(int* evList, int count, DizMetadataDecision& md) override;  // 6
    virtual void getHybridRawNumInput(DizMetadataDecision& md);                        // 7
    // Each of the five multi-frame subclasses declares an operation of this name for itself, at 8,
    // 10 or 13. The base class has none, so it cannot be called through a DizMultiFeature pointer.
    virtual void multiframeConfigDecisionExt(DizMetadataDecision& md);                 // 8
    virtual void groupShotAEDecision(int* evList, int count, DizMetadataDecision& md);  // 9
    virtual void superRAWAEDecision(int* evList, int count, DizMetadataDecision& md);   // 10
    virtual void hybridRawAEDecision(int* evList, int count, DizMetadataDecision& md);  // 11
};

class DizMultiFeatureBlur : public DizMultiFeature {
public:
    void multiframeConfigDecision(DizMetadataDecision& md) override;   // 5
    virtual void getBlurlessNumInput(DizMetadataDecision& md);          // 7
    virtual void multiframeConfigDecisionExt(DizMetadataDecision& md);  // 8
};

class DizMultiFeatureSuperPhoto : public DizMultiFeature {
public:
    void multiframeConfigDecision(DizMetadataDecision& md) override;   // 5
    virtual void getSuperPhotoNumInput(DizMetadataDecision& md);        // 7
    virtual void multiframeConfigDecisionExt(DizMetadataDecision& md);  // 8
};

// The exposure work is spread over separate operations for front, rear and bokeh cases. All
// receive the list as pointer and count, and the count has to be passed on unchanged in meaning,
// since the pointer carries no length.
class DizMultiFeatureHdr : public DizMultiFeature {
public:
    void multiframeConfigDecision(DizMetadataDecision& md) override;                        // 5
    void aeConfigDecision(int* evList, int count, DizMetadataDecision& md) override;        // 6
    virtual void getHdrNumInputExt(DizMetadataDecision& md);                                // 7
    virtual void getHdrNumInput(DizMetadataDecision& md);                                   // 8
    virtual void getTurboRawNumInput(DizMetadataDecision& md);                              // 9
    virtual void multiframeConfigDecisionExt(DizMetadataDecision& md);                      // 10
    virtual void frontHdrQCFAAEDecisionExt(int* evList, int count, DizMetadataDecision& md);  // 11
    virtual void frontHdrQCFAAEDecision(int* evList, int count, DizMetadataDecision& md);     // 12
    virtual void rearLLHdrAEDecision(int* evList, int count, DizMetadataDecision& md);        // 13
    virtual void rearMFNRHDRAEDecision(int* evList, int count, DizMetadataDecision& md);      // 14
    virtual void rearMFNRCHDRAEDecision(int* evList, int count, DizMetadataDecision& md);     // 15
    virtual void rearHdrAEDecisionExt(int* evList, int count, DizMetadataDecision& md);       // 16
    virtual void rearHdrAEDecision(int* evList, int count, DizMetadataDecision& md);          // 17
    virtual void rearBokehHdrAEDecisionExt(int* evList, int count, DizMetadataDecision& md);  // 18
    virtual void rearBokehHdrAEDecision(int* evList, int count, DizMetadataDecision& md);     // 19
    virtual void mdHdrAEDecision(int* evList, int count, DizMetadataDecision& md);            // 20
    // Here the Ext operation is the one that returns an int while its partner returns nothing, the
    // reverse of the super night pair in the capture-mode rules.
    virtual int mdHdrAEDecisionExt(int* evList, int count, DizMetadataDecision& md);          // 21
};

class DizMultiFeatureNight : public DizMultiFeature {
public:
    void multiframeConfigDecision(DizMetadataDecision& md) override;                      // 5
    void aeConfigDecision(int* evList, int count, DizMetadataDecision& md) override;      // 6
    // The frame number operations of this class return their count, whereas the matching ones in
    // the other multi-frame classes return nothing. A caller here has to use the returned value.
    virtual int getDarkSightFrmNumExt(DizMetadataDecision& md);                           // 7
    virtual int getDarkSightFrmNum(DizMetadataDecision& md);                              // 8
    virtual int getAiNightFrmNum(DizMetadataDecision& md);                                // 9
    virtual int getPSNFrmNum(DizMetadataDecision& md);                                    // 10
    virtual int getSupernightNumInputExt(DizMetadataDecision& md);                        // 11
    virtual int getSupernightNumInput(DizMetadataDecision& md);                           // 12
    virtual void multiframeConfigDecisionExt(DizMetadataDecision& md);                    // 13
    virtual void superNightAEDecisionExt(int* evList, int count, DizMetadataDecision& md);  // 14
    virtual void superNightAEDecision(int* evList, int count, DizMetadataDecision& md);     // 15
    virtual void starModeAEDecision(int* evList, int count, DizMetadataDecision& md);       // 16
};
