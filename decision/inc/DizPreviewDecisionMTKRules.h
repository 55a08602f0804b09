// Rule classes of the second platform's preview decision. They keep their bases' slots and
// calling order and replace the decisions that differ there; registered under their bases' ids
// by registerPreviewRulesMTK (DizPreviewRegistry.h).
#pragma once

#include "DizPreviewDecisionByCode.h"

class DizCapModeCommonMTK : public DizCapModeCommon {
public:
    void capModeConfigDecision(DizMetadataDecision& md) override;  // 8
};

class DizCapModeRearNormalMTK : public DizCapModeRearNormal {
public:
    void capModeConfigDecision(DizMetadataDecision& md) override;           // 8
    void hdrModeDecision(int luxIdx, DizMetadataDecision& md) override;     // 11
    bool isCoupleHdrNeeded(DizMetadataDecision& md) override;               // 13
    void aisCapModeConfigDecision(DizMetadataDecision& md) override;        // 15
    void rearSingleCapmodeDecision(DizMetadataDecision& md) override;       // 32
    bool isSupportAinight(DizMetadataDecision& md) override;                // 34
    int superNightConfigDecision(DizMetadataDecision& md) override;         // 36
    virtual void turboRawConfigDecision(DizMetadataDecision& md);           // 37
    virtual void nightTotalExpTime(DizMetadataDecision& md);                // 38
};

class DizCapModeRearNightMTK : public DizCapModeRearNormalMTK {
public:
    void capModeConfigDecision(DizMetadataDecision& md) override;  // 8
};

class DizCapModeRearBokehMTK : public DizCapModeRearBokeh {
public:
    void bracketModeDecisionExt(DizMetadataDecision& md) override;  // 6
    void decisionRtbModeConfig(DizMetadataDecision& md) override;   // 39
    void debugSetMfllBokeh(DizMetadataDecision& md);
};

class DizCapModeFrontNormalMTK : public DizCapModeFrontNormal {
public:
    void bracketModeDecisionExt(DizMetadataDecision& md) override;        // 6
    void hdrModeDecision(int luxIdx, DizMetadataDecision& md) override;   // 11
    void frontSingleCapmodeDecision(DizMetadataDecision& md) override;    // 32
};

class DizCapModeFrontBokehMTK : public DizCapModeFrontBokeh {
public:
    void bracketModeDecisionExt(DizMetadataDecision& md) override;        // 6
    void hdrModeDecision(int luxIdx, DizMetadataDecision& md) override;   // 11
    void frontSingleCapmodeDecision(DizMetadataDecision& md) override;    // 32
};

class DizCapModeFrontNightMTK : public DizCapModeFrontNight {
public:
    void superNightConfigDecisionExt(DizMetadataDecision& md) override;  // 34
};

class DizMultiFeatureHdrMTK : public DizMultiFeatureHdr {
public:
    void multiframeConfigDecision(DizMetadataDecision& md) override;                           // 5
    void aeConfigDecision(int* evList, int count, DizMetadataDecision& md) override;           // 6
    void getHdrNumInput(DizMetadataDecision& md) override;                                     // 8
    void frontHdrQCFAAEDecision(int* evList, int count, DizMetadataDecision& md) override;     // 12
    void rearHdrAEDecision(int* evList, int count, DizMetadataDecision& md) override;          // 17
    void rearBokehHdrAEDecision(int* evList, int count, DizMetadataDecision& md) override;     // 19

    static int getCoupleHdrEv(DizMetadataDecision& md);
    // Bilinear lookup in a row-major table of rows x columns: capped at the axes' ends,
    // rounded half away from zero.
    static int getEvValue(const int* table, int columns, const float* columnAxis, float x, int rows,
                          const float* rowAxis, float y);
};

class DizMultiFeatureBlurMTK : public DizMultiFeatureBlur {
public:
    void multiframeConfigDecision(DizMetadataDecision& md) override;                  // 5
    void aeConfigDecision(int* evList, int count, DizMetadataDecision& md) override;  // 6
    int getMfnrNumInput(DizMetadataDecision& md);
};

class DizMultiFeatureNightMTK : public DizMultiFeatureNight {
public:
    int getSupernightNumInputExt(DizMetadataDecision& md) override;                       // 11
    void superNightAEDecision(int* evList, int count, DizMetadataDecision& md) override;  // 15
    static int getNearestIndexFromArrary(const int* array, int count, int value);
};
