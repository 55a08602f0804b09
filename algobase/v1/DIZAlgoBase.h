// Adapter of first-generation algorithm libraries: a library under "/odm/lib64/" whose entry
// symbol "get_algo_api" fills a table of sixteen functions. The adapter opens and binds the
// library, creates the library's algorithm handle and forwards every call with it, timing the
// calls that do work. Derived algorithm classes drive their library only through it.
//
// Calling order: loadAlgoAPI, initAlgo, forwarding calls, uninitAlog, unLoadAlgoApi, delete.
// The destructor neither releases the handle nor closes the library. One object is driven by
// one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "DIZAlgoBaseCommon.h"
#include "DIZAlgoBaseParams.h"
#include "DIZAlgoImageV1.h"
#include "DIZCommon.h"

namespace android {

class DIZAlgoBase {
public:
    using Image = algov1::Image;
    using MultInputImage = algov1::MultInputImage;
    using IMAGE_FORMAT_TYPE = algov1::IMAGE_FORMAT_TYPE;
    using IMAGE_ORIENTATION = algov1::IMAGE_ORIENTATION;
    using AlgoApiTable = algov1::AlgoApiTable;

    static constexpr const char* kEntrySymbol = "get_algo_api";

    DIZAlgoBase();
    virtual ~DIZAlgoBase();
    DIZAlgoBase(const DIZAlgoBase&) = delete;
    DIZAlgoBase& operator=(const DIZAlgoBase&) = delete;

    // Opens libPath (RTLD_NOW | RTLD_NODELETE) and binds its table; 1 and nothing held on failure.
    virtual int loadAlgoAPI(const char* libPath, const char* algoName);
    // Closes the held library; always 0.
    virtual int unLoadAlgoApi();
    // Creates the algorithm handle; 1 when the library leaves none.
    virtual int initAlgo(void* param, int logLevel);
    // Releases the algorithm handle.
    virtual int uninitAlog(void* param);
    virtual int debugMode(int mode);
    virtual int starProcess(void* arg);
    virtual int stopProcess(void* arg);
    virtual int getResultProcessImage(Image* image, void* arg);
    // Common capture parameters of a request (AlgoProcessData*).
    virtual int getAlgoBaseParameters(void* param, ImageAlgoBaseParameters* pBaseParam);
    virtual int getOrientation(void* param, IMAGE_ORIENTATION& orientation);
    virtual int setParameters(void* params, int value);
    virtual int singleProcessImage(Image* image, void* extra1, void* extra2);
    virtual int processImage(Image* in, Image* out, void* extra1, void* extra2,
                             TimeProcessFlag flag = TIME_PROCESS_NONE);
    virtual int multiProcess(MultInputImage* in, Image* out, void* extra1, void* extra2, int n);
    // Non-zero when the library supports the format; 0 also when it cannot be asked.
    virtual int isAlgoSupportFormat(IMAGE_FORMAT_TYPE format);
    virtual int fatalErrorStatus(void* arg);
    // Copies description and pixels; 65535 when a plane lacks data or does not fit.
    virtual int copyImage(Image* src, Image* dst);
    virtual int dumpImageFromAlgo(const char* path, int value);
    // Writes an image, plane by plane, to a time-stamped file in dir.
    virtual int dumpAlgoImage(const char* dir, Image* image, int isOutput, int index);
    virtual int dumpBuffer(const char* path, void* data, int size);
    virtual int printfImage(Image* image);
    virtual const char* getSensorName();
    // Fills an image from a locked buffer; 1 on null arguments or an unknown host format.
    virtual int prepareImage(DizBufferPlanes* planes, Image* image, int fd);
    virtual void covertDIZFormat2ImageFormat(unsigned hostFormat, IMAGE_FORMAT_TYPE& format);
    virtual void calculateTimeVariance(double ms, TimeFlag flag, TimeProcessFlag processFlag);
    virtual void getSuffix(char* buffer, int format, int size);

    // True when libPath opens and exports symbol, or (symbol null) binds a table.
    static bool isSupportAlgoAPI(const char* libPath, const char* symbol);

protected:
    int32_t mOrientation = 0;
    AlgoApiTable mAlgoApi;
    void* mAlgoHandle = nullptr;
    std::string mSensorName;
    void* mLibHandle = nullptr;
    char mAlgoName[256];
    algobase::TimeStats mProcessTimes;  // since the last initAlgo or uninitAlog
    algobase::TimeStats mInitTimes;     // over the object's life
    algobase::TimeStats mUninitTimes;   // over the object's life
};

}  // namespace android
