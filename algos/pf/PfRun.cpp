// One process call of the automatic correction, shared by the engine generations.
#include "pf/PfRun.h"

#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZLogTag.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {
namespace pf {

namespace {

// Seconds are widened before the multiplication, since a 32-bit product would overflow after about
// 35 minutes; 2 s and 500000 ns give 2000500.
int64_t monotonicUs(const timespec& t) { return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000; }

// An unset or empty property counts as off, and so does text that does not start with a number,
// because strtol then gives 0.
bool propertySet(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {0};
    return property_get(name, value, "") > 0 && std::strtol(value, nullptr, 10) != 0;
}

// Null bytes or a zero size still create the file, or empty it when the mode truncates.
void writeFile(const DIZLogModule& tag, const std::string& path, const char* mode, const void* bytes, size_t size,
               bool logFail) {
    FILE* f = dizfs::fopen(path.c_str(), mode);
    if (f == nullptr) {
        if (logFail) DIZ_LOGE_TAG(tag, "fopen fail");
        return;
    }
    if (bytes != nullptr && size != 0) std::fwrite(bytes, 1, size, f);
    std::fflush(f);
    std::fclose(f);
}

}  // namespace

std::string textHead(const char* name, const pf_param_t& p) {
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "tpye: %s\nbEnable: %d\nbUseAutomaticStrengthSelection: %d\neAggressiveness: %d\n"
                  "iMaxStrength: %d\nbUseFAE: %d\nbVibrancy: %d\niVibrancy: %d\niBlackEnhancement: %d\n",
                  name, p.bEnable, p.bUseAutomaticStrengthSelection, p.eAggressiveness, p.iMaxStrength, p.bUseFAE,
                  p.bVibrancy, p.iVibrancy, p.iBlackEnhancement);
    return text;
}

int runProcess(AlgoProcessData* data, Generation& g) {
    const DIZLogModule& tag = g.tag;
    DIZ_LOGI_TAG(tag, "pf_process E ");
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);

    auto record = std::make_unique<scenetype_param_t>();
    Decisions d;
    int err = 0;
    void* buffer = data != nullptr ? data->dizInputBuff[0].imageBuffer : nullptr;
    DizBufferPlanes planes;
    planes.reset();
    // A null request or buffer stops the test before the lock call. The run goes on without a lock
    // so that the record, the parameters and the timing are still filled in.
    const bool locked = buffer != nullptr && camDizBufferLockPlanes(buffer, planes, 51, -1, stepinput::oneEmptyEntry()) == 0;
    if (!locked) DIZ_LOGE_TAG(tag, "lock input buffer failed");

    const int dump = g_PropEnableFlag ? stepinput::propertyInt("persist.camera.debug.pf.dump", 0) : 0;
    DIZ_LOGI_TAG(tag, "pf_dump_on_1_off_0=%d", dump);
    const std::string stamp = stepinput::dumpStamp(false);
    const int stride = int(planes.planes[0].rowStride), scanline = int(planes.planes[0].scanline);
    // The stride and scanline go into the name because a raw YUV dump has no header to tell a
    // viewer its dimensions.
    const std::string base = DIZDump::getDumpPath() + "pfdump/" + stamp + "-" + std::to_string(stride) + "x" +
                             std::to_string(scanline) + "_PF_";
    uint8_t* luma = static_cast<uint8_t*>(planes.planes[0].data);
    // This dump has to come before the border and the engine call, since both work on these same
    // planes and the output dump later reads the same pointer.
    if (dump != 0 && locked) writeFile(tag, base + "input.yuv", "wb+", luma, planes.size, true);

    if (data != nullptr && data->pParamsHolder != nullptr) record->pi_enable = data->pParamsHolder->get<int>("pi_enable", 0);
    // The size must be in the record before prepare(), because the detected faces are scaled to
    // it.
    record->width = int32_t(planes.width);
    record->height = int32_t(planes.height);
    readMeta(record.get(), data, tag, g.lao);
    g.prepare(*record);
    pf_param_t& params = g.head();

    PFCIMAGE image;
    // The engine's width is the row stride: a 4000-pixel image in 4032-byte rows is described as
    // 4032 wide, while the record keeps 4000.
    image.width = stride;
    image.height = int32_t(planes.height);
    image.stride = image.stride2 = image.stride3 = stride;
    image.format = planes.format == 17 ? 8 : 9;
    image.luma = luma;
    image.chroma = static_cast<uint8_t*>(planes.planes[1].data);
    DIZ_LOGI_TAG(tag, "ps_buff %p x %p image format: %d", static_cast<void*>(image.luma),
                 static_cast<void*>(image.chroma), image.format);
    // A buffer without both planes is neither measured nor handed to the engine.
    const bool planesOk = locked && image.luma != nullptr && image.chroma != nullptr;
    if (!planesOk) DIZ_LOGE_TAG(tag, "no image planes, not do PerfectClear");

    // The order matters: decide() needs the statistics, and the avoid rule comes last so that
    // nothing decide() writes to the block can switch the correction back on.
    if (planesOk) {
        detectPureScene(&image, &d.stats.delta, &d.stats.dark);
        d.stats.percentu = neutralChroma(image);
        g.decide(d);
        if (avoid(g.preset(), record->luxIndex, d.stats)) {
            params.bEnable = 0;
            d.isavoid = 1;
        }
        // The debug border is drawn into the image itself, so it stays in the result.
        if (g_PropEnableFlag && propertySet("vendor.tavro.camera.pf.face"))
            drawBorder(image.luma, image.width, image.height, params.m_faceData.pfcrFaces[0], 8, 255);
    }
    DIZ_LOGI_TAG(g.lao, "  image width: %d,  image height: %d", record->width, record->height);
    const PFCRECT& first = params.m_faceData.pfcrFaces[0];
    DIZ_LOGI_TAG(g.lao, "  left: %d, top:%d, width:%d, height:%d", first.left, first.top, first.width, first.height);

    // With a nonzero exposure compensation the engine runs if there is at least one face: a value
    // of 2 with no faces skips it, with one face it does not. bEnable is not tested here, so an
    // avoided image still reaches the engine, with bEnable 0, and counts as processed.
    if (planesOk && g.bound() && (record->aeCompensation == 0 || params.m_faceData.iNumFaces > 0)) {
        DIZ_LOGI_TAG(tag, "in corr");
        err = g.correct(&image);
        DIZ_LOGI_TAG(tag, "out corr");
        d.isprocess = 1;
    }

    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    // Taken before the output dump, so writing that file does not inflate the time; the input dump
    // is included.
    const int64_t us = monotonicUs(end) - monotonicUs(start);
    g.lastTimeUs() = us;
    const char* name = presetName(g.preset());
    if (dump != 0 && locked) {
        const std::string out = base + "output_" + std::to_string(static_cast<unsigned long long>(us)) + "us_" + name;
        // One full-size plane plus half as much chroma: stride 4096 and scanline 3072 give
        // 18874368 bytes.
        const long long bytes = int64_t(stride) * scanline * 3 / 2;
        writeFile(tag, out + ".yuv", "wb+", luma, luma != nullptr && bytes > 0 ? size_t(bytes) : 0, false);
        const std::string text = g.text(name, *record, d);
        writeFile(tag, out + ".txt", "w", text.data(), text.size(), false);
    }
    // Unlocking waits until the output dump has read the planes.
    if (locked) camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    DIZ_LOGI_TAG(tag, "end! process_time:%lld err:%d", static_cast<long long>(us), err);
    return 0;
}

}  // namespace pf
}  // namespace android
