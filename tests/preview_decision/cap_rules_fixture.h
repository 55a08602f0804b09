// The capture-mode rule fixture: one digest per case, with the scene, type and bracket it ends in.
#pragma once

#include <functional>

#include "DizPreviewDecision.h"
#include "preview_fixture.h"

class CapRules : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        md = DizMetadataDecision{};
        md.inputParam.zoomRatio = 1.0f;
        md.inputParam.paramsHolder = &frameParams;
        md.parserMetadata.currentdrcGain = 1.0f;
    }
    DizMetadataDecision md;
    DizMetadataDecision::TempResult& tr() { return md.tempResult; }
    DizMetadataDecision::ParserMetadata& pm() { return md.parserMetadata; }
    int scene() const { return md.tempResult.decisionSceneMode; }
    int type() const { return md.finalResult.decisionFeatureType; }
    int bracket() const { return md.tempResult.bracketMode; }
};

using Prep = std::function<void(DizMetadataDecision&)>;

struct Expect {
    int scene, type, bracket;
};
