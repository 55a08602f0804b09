// Dual-camera calibration packets as a file and as a metadata tag: the payload found is always
// inside the data, never larger than its header says, and reading and freeing leave no memory.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

using namespace android;

namespace {

const std::string& scratch() {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_bokeh_calib_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;

    const uint8_t* payload = nullptr;
    size_t length = 0;
    const bool found = calibPayload(data, size, &payload, &length);
    if (found != (data != nullptr && size > 0)) abort();
    if (found && (payload < data || payload + length > data + size)) abort();

    FILE* f = std::fopen(scratch().c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    calibData_t calib{};
    if (allocGetCalibdata(scratch().c_str(), &calib) != 2) abort();
    if (calib.size > size) abort();
    if (found && calib.size != length) abort();  // the same payload either way
    if (calib.size > 0 && (calib.data == nullptr || std::memcmp(calib.data, payload, calib.size) != 0)) abort();
    printCalibdata(&calib, "fuzz");
    freeCalibdata(&calib);
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) abort();
    return 0;
}
