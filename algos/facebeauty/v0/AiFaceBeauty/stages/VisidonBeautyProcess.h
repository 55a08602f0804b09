// The capture stage over the eye library: pupil contrast and brightness, eye whitening and
// sharpening per face.
#pragma once

#include "ProcessDecrator.h"

class VisidonBeautyProcess : public ProcessDecrator {
public:
    explicit VisidonBeautyProcess(const configParam_t* config);
    ~VisidonBeautyProcess() override;
    void getParameters(FaceBeautyParam_t* f) override;
    void process(snapshotProcessParam_t* p) override;

private:
    int32_t pupilContrast = 0, pupilBright = 0, eyeSharpening = 0, eyeWhiten = 0;
};
