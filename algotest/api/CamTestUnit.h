// One kind of regression unit as the test manager drives it.
#pragma once

namespace android {

class CamTestUnit {
public:
    virtual ~CamTestUnit() = default;
    // Runs one unit: 0 is a pass, anything else a failure.
    virtual int processCamAlgoTest(const char* dataPath, const char* configFile, const char* resultPath) = 0;
    // The sub-folder of the test folder that belongs to this kind of unit.
    virtual const char* getDataSubDirTest() = 0;
};

}  // namespace android
