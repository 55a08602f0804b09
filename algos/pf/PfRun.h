// One process call of the automatic correction, shared by generations 0 and 1: the lock, the
// dumps and their names, the image record, the statistics, the avoid rule, the debug face border,
// the engine call and the timing. A generation gives its parameter block and its own decisions.
#pragma once

#include <cstdint>
#include <string>

#include "DIZInterfaceLog.h"
#include "pf/VimoPf.h"

namespace android {
namespace pf {

struct Decisions {
    Stats stats;
    int32_t isauto = 0, isavoid = 0, isprocess = 0;
};

class Generation {
public:
    Generation(const DIZLogModule& tag, const DIZLogModule& lao) : tag(tag), lao(lao) {}
    virtual ~Generation() = default;
    // The engine parameters from the request's metadata.
    virtual void prepare(scenetype_param_t& record) = 0;
    // After the statistics: the automatic strengths and whatever else the generation sets.
    virtual void decide(Decisions& d) = 0;
    // The block's fields shared by the generations.
    virtual pf_param_t& head() = 0;
    virtual int32_t preset() const = 0;
    // False when the engine is not bound.
    virtual bool bound() const = 0;
    virtual int correct(PFCIMAGE* image) = 0;
    virtual std::string text(const char* name, const scenetype_param_t& record, const Decisions& d) const = 0;
    virtual int64_t& lastTimeUs() = 0;

    const DIZLogModule& tag;
    const DIZLogModule& lao;
};

// The dump text's first lines, shared by the generations: "tpye" through "iBlackEnhancement".
std::string textHead(const char* name, const pf_param_t& p);

// Always 0; the engine status is only logged.
int runProcess(AlgoProcessData* data, Generation& g);

}  // namespace pf
}  // namespace android
