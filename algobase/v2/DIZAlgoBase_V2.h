// Adapter of second-generation algorithm libraries: a library under "/odm/lib64/" whose entry
// symbol "getAlgoAPI" fills a table of eight functions. Same design as the first generation
// (DIZAlgoBase), with a smaller table, a version query, and the output self-test after every
// processing call when "vendor.tavro.debug.algo.vtest" is 1 or more.
//
// Calling order: loadAlgoAPI, initAlgo, parameter and processing calls, uninitAlgo,
// unLoadAlgoAPI, delete. The destructor neither releases the handle nor closes the library.
// One object is driven by one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "DIZAlgoBaseCommon.h"
#include "DIZAlgoBaseParams.h"
#include "DIZAlgoImageV2.h"
#include "DIZCommon.h"

namespace android {

class DIZAlgoBase_V2 {
public:
    using Image = ::Image;
    using InputImage = ::InputImage;
    using ImageFormatType = ::ImageFormatType;
    using ImageOrientation = ::ImageOrientation;
    using AlgoApiTableV2 = ::AlgoApiTableV2;

    static constexpr const char* kEntrySymbol = "getAlgoAPI";

    DIZAlgoBase_V2();
    virtual ~DIZAlgoBase_V2();
    DIZAlgoBase_V2(const DIZAlgoBase_V2&) = delete;
    DIZAlgoBase_V2& operator=(const DIZAlgoBase_V2&) = delete;

    // Opens libPath (RTLD_NOW | RTLD_NODELETE) and binds its table; 1 and nothing held on failure.
    virtual int loadAlgoAPI(const char* libPath, const char* algoName);
    // Closes the held library; always 0.
    virtual int unLoadAlgoAPI();
    // Creates the algorithm handle; a handle already held is released first.
    virtual int initAlgo(void* param, int logLevel);
    virtual int uninitAlgo(void* param);
    virtual int getOrientation(void* param, ImageOrientation& orientation);
    virtual int setParameters(void* params);
    virtual int getParameters(void* params);
    // Common capture parameters of a request (AlgoProcessData*).
    virtual int getAlgoBaseParameters(void* param, ImageAlgoBaseParameters* pBaseParam);
    // extra3 is not passed to the library.
    virtual int processImage(InputImage* in, Image* out, void* extra1, void* extra2, void* extra3,
                             TimeProcessFlag flag = TIME_PROCESS_NONE);
    // Copies description and pixels; 65535 when a plane lacks data or does not fit.
    virtual int copyImage(Image* src, Image* dst);
    virtual int printfImage(Image* image);
    virtual const char* getSensorName();
    // Fills an image from a locked buffer; param (AlgoProcessData* or null) gives the
    // orientation. 1 on null arguments or an unknown host format.
    virtual int prepareImage(DizBufferPlanes* planes, Image* image, void* param, int fd);
    virtual void covertDIZFormat2ImageFormat(unsigned hostFormat, ImageFormatType& format);
    virtual const char* convertStatusToString(int status);
    virtual void setLogLevel(int level);
    virtual void calculateTimeVariance(double ms, TimeFlag flag, TimeProcessFlag processFlag);
    virtual void getSuffix(char* buffer, int format, int size);

    // The library's version text without keeping it open; null on any failure.
    static const char* getVersion(const char* libPath);
    // True when libPath opens and exports symbol, or (symbol null) binds a table.
    static bool isSupportAlgoAPI(const char* libPath, const char* symbol);

protected:
    int32_t mOrientation = 0;
    AlgoApiTableV2 mAlgoApi;
    void* mAlgoHandle = nullptr;
    std::string mSensorName;
    void* mLibHandle = nullptr;
    char mAlgoName[256];
    algobase::TimeStats mProcessTimes;  // since the last initAlgo or uninitAlgo
    algobase::TimeStats mInitTimes;     // over the object's life
    algobase::TimeStats mUninitTimes;   // over the object's life
    int32_t mVtestSwitch = 0;           // 1 or more: output self-test after every process call
};

}  // namespace android
