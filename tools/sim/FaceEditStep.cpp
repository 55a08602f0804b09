/*
 * Drives the gallery-edit record of face beauty as a GL host would: one params holder, an input
 * and an output texture and a recorded EGL context serve a whole list of register, process and
 * unregister calls. Parsing fills a FaceEditSpec. The run builds the GL objects once, then for
 * each call updates the holder, picks the current context, calls the function and collects status,
 * result keys and context. The recorded context is made current again after each call, because the
 * texture reads and the final deletes need it.
 */
#include "FaceEditStep.h"

#include <json-c/json.h>
#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>

#include "DIZHostUtils.h"
#include "DIZParamsHolder.h"
#include "Frames.h"
#include "GalleryStep.h"
#include "GpuStep.h"
#include "HostRequest.h"
#include "ScenarioJson.h"
#include "WrapperStep.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "standin_egl.h"

namespace sim {

using namespace sj;

namespace {

// Upper limit for "threads"; it also keeps the thread names built in callAtOnce short enough.
constexpr int kMaxFaceEditThreads = 16;

// An unknown name has to leave through fail, as there is no kind to return for it.
FaceEditCall::Kind callKind(const std::string& name, const std::string& where) {
    if (name == "register") return FaceEditCall::Kind::Register;
    if (name == "process") return FaceEditCall::Kind::Process;
    if (name == "unregister") return FaceEditCall::Kind::Unregister;
    fail(where, "unknown call \"" + name + "\" (known: register, process, unregister)");
}

void parseKeyList(json_object* v, const std::string& where, std::vector<std::string>* out) {
    expectType(v, json_type_array, where);
    for (size_t i = 0; i < json_object_array_length(v); ++i)
        out->push_back(getNonEmptyString(json_object_array_get_idx(v, i), idx(where, i)));
}

// A call is either a bare string such as "process", which keeps the default for everything but the
// kind, or an object with a required "call" key and optional settings.
FaceEditCall parseCall(json_object* item, const std::string& w) {
    FaceEditCall c;
    if (json_object_is_type(item, json_type_string)) {
        c.kind = callKind(json_object_get_string(item), w);
        return c;
    }
    expectType(item, json_type_object, w);
    checkKeys(item, {"call", "type", "context", "threads", "params", "remove", "controls", "properties"}, w);
    c.kind = callKind(getString(requireField(item, "call", w), sub(w, "call")), sub(w, "call"));
    if (json_object* f = field(item, "type")) {
        // The run writes a type under the register or the process key only, so a type given to
        // unregister would land in the process key.
        if (c.kind == FaceEditCall::Kind::Unregister) fail(sub(w, "type"), "unregister takes no type");
        c.type = int(getInt(f, sub(w, "type"), 0, 1000));
    }
    if (json_object* f = field(item, "context")) {
        const std::string name = getString(f, sub(w, "context"));
        if (name == "recorded") c.context = FaceEditCall::Context::Recorded;
        else if (name == "other") c.context = FaceEditCall::Context::Other;
        else if (name == "none") c.context = FaceEditCall::Context::None;
        else fail(sub(w, "context"), "unknown context \"" + name + "\" (known: recorded, other, none)");
    }
    if (json_object* f = field(item, "threads")) c.threads = int(getInt(f, sub(w, "threads"), 1, kMaxFaceEditThreads));
    if (json_object* f = field(item, "params")) parseParams(f, sub(w, "params"), &c.params);
    if (json_object* f = field(item, "remove")) parseKeyList(f, sub(w, "remove"), &c.remove);
    if (json_object* f = field(item, "controls")) parseControls(f, sub(w, "controls"), &c.controls);
    if (json_object* f = field(item, "properties")) parseParams(f, sub(w, "properties"), &c.properties);
    return c;
}

const char* callName(FaceEditCall::Kind k) {
    return k == FaceEditCall::Kind::Register ? "register" : k == FaceEditCall::Kind::Process ? "process" : "unregister";
}

// The run removes this key before a call and looks it up afterwards, so both places must build it
// the same way.
std::string resultKey(FaceEditCall::Kind k) {
    const char* part = k == FaceEditCall::Kind::Register ? "algoinit"
                       : k == FaceEditCall::Kind::Process ? "processImage"
                                                          : "destroy";
    return android::buildParamKey("", part, "result", "INT_BASIC");
}

// Frame 0 (NV21) as RGBA of the texture size, nearest sample, full-range BT.601.
std::vector<uint8_t> frameRgba(const Frame& f, int width, int height) {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    // Adding 0.5 before the truncating cast rounds to the nearest integer: 99.6 becomes 100. The
    // clamp comes before the cast, since converting an out-of-range double to uint8_t is
    // undefined.
    auto clamp8 = [](double v) { return uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Scales the texture position to the frame with integer division: a 4000 pixel wide
            // frame in a 1000 pixel wide texture maps x 3 to 12. The result stays below the frame
            // size, because x is below width and y below height. The products are 64 bits wide so
            // that they cannot overflow.
            const int fx = int(int64_t(x) * f.width / width), fy = int(int64_t(y) * f.height / height);
            const double luma = f.data[size_t(fy) * f.stride + fx];
            // NV21 keeps one V, U byte pair for each 2x2 block of pixels, V first. Halving and
            // doubling fx rounds it down to the start of its pair, so columns 4 and 5 both read
            // bytes 4 and 5 of the chroma row.
            const uint8_t* vu = &f.data[f.chromaOffset() + size_t(fy / 2) * f.stride + size_t(fx / 2) * 2];
            const double v = vu[0] - 128.0, u = vu[1] - 128.0;
            uint8_t* p = &px[(size_t(y) * width + x) * 4];
            // With luma 100, V byte 228 and U byte 128, v is 100 and u is 0, which gives red 240,
            // green 29 and blue 100.
            p[0] = clamp8(luma + 1.402 * v);
            p[1] = clamp8(luma - 0.344 * u - 0.714 * v);
            p[2] = clamp8(luma + 1.772 * u);
            p[3] = 255;
        }
    return px;
}

// Names the EGL context found on the calling thread by comparing handles. It keeps a reference and
// a pointer to the contexts, so it must not outlive them; the run uses it as a temporary.
class ContextCheck {
public:
    ContextCheck(const standin_egl::Context& recorded, const standin_egl::Context* other)
        : mRecorded(recorded), mOther(other) {}
    // What is current on this thread now.
    const char* current() const {
        const EGLContext c = eglGetCurrentContext();
        if (c == EGL_NO_CONTEXT) return "none";
        // The surfaces count as well: the recorded context bound to a different draw or read
        // surface is not "recorded" and ends up as "unknown".
        if (c == mRecorded.context() && eglGetCurrentSurface(EGL_DRAW) == mRecorded.surface() &&
            eglGetCurrentSurface(EGL_READ) == mRecorded.surface())
            return "recorded";
        // The second context is null until a call first asks for it.
        if (mOther != nullptr && c == mOther->context()) return "other";
        return "unknown";
    }

private:
    const standin_egl::Context& mRecorded;
    const standin_egl::Context* mOther;
};

// n calls of fn at once, each on a thread named "face_edit_<i>"; their statuses.
std::vector<int> callAtOnce(IPUAlgoEntryFunc fn, const std::shared_ptr<android::DIZParamsHolder>& holder, int n) {
    // Sized before the threads start, so each one writes its own element without a lock and the
    // vector never reallocates under them.
    std::vector<int> statuses(size_t(n), 0);
    // The threads are all created first and wait on the shared future, so that set_value lets them
    // go close together instead of in the order of their creation.
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            // Linux limits a thread name to 15 characters; the longest one here, face_edit_15, has
            // 12.
            const std::string name = "face_edit_" + std::to_string(i);
            pthread_setname_np(pthread_self(), name.c_str());
            start.wait();
            // An EGL context is current per thread, so these new threads start with none, whatever
            // the caller made current on its own.
            statuses[size_t(i)] = fn(holder);
        });
    go.set_value();
    // The joins must come before the return, as the threads use the locals here by reference.
    for (std::thread& t : threads) t.join();
    return statuses;
}

}  // namespace

void parseFaceEditStep(json_object* v, const std::string& baseDir, FaceEditSpec* spec) {
    const std::string where = "face_edit";
    expectType(v, json_type_object, where);
    checkKeys(v, {"context", "texture", "params", "journals", "debug_properties", "calls"}, where);
    if (json_object* f = field(v, "context")) {
        const std::string name = getString(f, sub(where, "context"));
        if (name != "pbuffer" && name != "surfaceless")
            fail(sub(where, "context"), "unknown context \"" + name + "\" (expected pbuffer or surfaceless)");
        spec->pbuffer = name == "pbuffer";
    }
    if (json_object* t = field(v, "texture")) {
        const std::string at = sub(where, "texture");
        expectType(t, json_type_object, at);
        checkKeys(t, {"width", "height", "input", "alpha", "tolerance"}, at);
        if (json_object* f = field(t, "width")) spec->width = int(getInt(f, sub(at, "width"), 1, 8192));
        if (json_object* f = field(t, "height")) spec->height = int(getInt(f, sub(at, "height"), 1, 8192));
        // Zero stands for "not given", which works because the accepted range starts at 1. With
        // neither size given, the run takes that of frame 0.
        if ((spec->width == 0) != (spec->height == 0)) fail(at, "give both width and height, or neither");
        if (json_object* f = field(t, "input")) spec->input = joinPath(baseDir, getNonEmptyString(f, sub(at, "input")));
        if (json_object* f = field(t, "alpha")) {
            const std::string name = getString(f, sub(at, "alpha"));
            if (name != "opaque" && name != "pattern")
                fail(sub(at, "alpha"), "unknown alpha \"" + name + "\" (expected opaque or pattern)");
            spec->alphaPattern = name == "pattern";
        }
        if (json_object* f = field(t, "tolerance")) spec->tolerance = int(getInt(f, sub(at, "tolerance"), 0, 255));
    }
    if (json_object* f = field(v, "params")) parseParams(f, sub(where, "params"), &spec->params);
    if (json_object* f = field(v, "journals")) parseKeyList(f, sub(where, "journals"), &spec->journals);
    // Three states: 1 and 0 set the flag, while a negative value makes the run leave it alone.
    if (json_object* f = field(v, "debug_properties"))
        spec->debugProperties = getBool(f, sub(where, "debug_properties")) ? 1 : 0;
    if (json_object* calls = field(v, "calls")) {
        const std::string at = sub(where, "calls");
        expectType(calls, json_type_array, at);
        // An empty list is refused, whereas leaving "calls" out selects the default sequence
        // below.
        if (json_object_array_length(calls) == 0) fail(at, "name at least one call");
        for (size_t i = 0; i < json_object_array_length(calls); ++i)
            spec->calls.push_back(parseCall(json_object_array_get_idx(calls, i), idx(at, i)));
    } else {
        // The default is a full cycle: register with type 1, process with type 2, then unregister.
        // reg keeps the kind that a new FaceEditCall starts with.
        FaceEditCall reg, process, unreg;
        reg.type = 1;
        process.kind = FaceEditCall::Kind::Process;
        process.type = 2;
        unreg.kind = FaceEditCall::Kind::Unregister;
        spec->calls = {reg, process, unreg};
    }
    // Set last, so a section that fails to parse is not marked as present.
    spec->present = true;
}

bool faceEditWritesControls(const FaceEditSpec& spec) {
    return std::any_of(spec.calls.begin(), spec.calls.end(), [](const FaceEditCall& c) { return !c.controls.empty(); });
}

// Returns null only when the section is absent. The holder, the contexts and the GL objects belong
// to this function, while the image buffer stays with the request.
json_object* runFaceEditStep(const Library& lib, const FaceEditSpec& spec, const std::vector<Frame>& frames,
                             android::AlgoProcessData* r, const std::string& deviceRoot, const std::string& outDir,
                             std::vector<std::string>* lines) {
    if (!spec.present) return nullptr;
    json_object* o = json_object_new_object();
    // Ends the step early with the reason in both the report and the printed lines. It releases no
    // GL objects, so the exits that have already made some delete them first.
    auto refuse = [&](const std::string& why) {
        json_object_object_add(o, "error", json_object_new_string(why.c_str()));
        lines->push_back("face edit: " + why);
        return o;
    };
    IPUAlgoWrapper record;
    if (!findGalleryRecord(lib, DIZ_ALGO_FACEBEAUTY, &record)) return refuse("no gallery-edit record of type 15");
    void* image = r->dizInputBuff[0].imageBuffer;
    // The conversion to RGBA reads NV21 planes, and the calls need the address of the image
    // buffer, so both are checked before any GL object is made.
    if (frames.empty() || frames[0].format != PixelFormat::NV21 || image == nullptr)
        return refuse("frame 0 must be an NV21 frame");
    const Frame& frame = frames[0];
    // Must exist before the textures and the framebuffer, as GL calls need a current context.
    standin_egl::Context recorded(spec.pbuffer ? standin_egl::Surface::Pbuffer : standin_egl::Surface::None);
    if (!recorded.ok()) return refuse("no GLES 3.2 context");
    std::unique_ptr<standin_egl::Context> other;
    const int width = spec.width > 0 ? spec.width : frame.width;
    const int height = spec.height > 0 ? spec.height : frame.height;
    std::vector<uint8_t> input;
    std::string error;
    // The input texture comes from frame 0 unless the scenario names a PPM file, which is read for
    // the chosen texture size.
    if (spec.input.empty())
        input = frameRgba(frame, width, height);
    else if (!readPpm(spec.input, width, height, &input, &error))
        return refuse(error);
    // Gives each pixel a repeatable alpha value, so a change to alpha shows up in the comparison:
    // x 10, y 20 gives 130 + 140 = 270, and the mask leaves 14.
    if (spec.alphaPattern)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) input[(size_t(y) * width + x) * 4 + 3] = uint8_t((x * 13 + y * 7) & 0xff);
    // The first texture holds the input pixels; the second gets no pixels from here and is the one
    // the calls are to fill.
    GLuint textures[2] = {standin_egl::makeTexture(width, height, input), standin_egl::makeTexture(width, height)};
    if (textures[0] == 0 || textures[1] == 0) {
        // Deleting is fine even if only one was made, because GL ignores the name 0.
        glDeleteTextures(2, textures);
        return refuse("textures cannot be made");
    }
    // The gallery draws into its output texture through a framebuffer of its own, bound at each call.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(2, textures);
        return refuse("no framebuffer on the output texture");
    }

    // Below 0 the scenario gave no setting and the global flag keeps its value.
    if (spec.debugProperties >= 0) g_PropEnableFlag = spec.debugProperties != 0;
    auto holder = std::make_shared<android::DIZParamsHolder>();
    // The holder carries text, so the buffer's address travels as a decimal number. It is only
    // valid as long as the request keeps this buffer.
    holder->setValue("input_image_data", std::to_string(reinterpret_cast<uintptr_t>(image)));
    holder->setValue("init_data_input_texture_id", std::to_string(textures[0]));
    holder->setValue("init_data_output_texture_id", std::to_string(textures[1]));
    holder->setValue("input_image_width", std::to_string(width));
    holder->setValue("input_image_height", std::to_string(height));
    // Set after the values above, so the scenario has the last word on a key such as
    // input_image_width.
    for (const auto& [key, value] : spec.params) holder->setValue(key, value);
    const std::string hasFaceKey = android::buildParamKey("", "processImage", "has_face", "INT_BASIC");

    json_object* calls = json_object_new_array();
    // The same holder goes through all calls, so a key set for one call is still there for the
    // next unless it is removed.
    for (size_t i = 0; i < spec.calls.size(); ++i) {
        const FaceEditCall& call = spec.calls[i];
        const std::string where = "face_edit.calls[" + std::to_string(i) + "]";
        writeControls(call.controls, deviceRoot, sub(where, "controls"));
        for (const auto& [name, value] : call.properties) setHostProperty(name, value, sub(where, "properties") + "." + name);
        for (const auto& [key, value] : call.params) holder->setValue(key, value);
        // Removal follows the params of the same call, so a key named in both is gone when the
        // function runs. The type is written after that and is not affected.
        for (const std::string& key : call.remove) holder->removeValue(key);
        // A negative type writes nothing, and the key keeps what an earlier call or the params put
        // there.
        if (call.type >= 0)
            holder->setValue(call.kind == FaceEditCall::Kind::Register ? "algo_init_type" : "algo_process_type",
                             std::to_string(call.type));
        // What this call writes, not what an earlier one left.
        holder->removeValue(resultKey(call.kind));
        // Cleared for process only, so a later register or unregister entry can still show the
        // has_face of the last process call.
        if (call.kind == FaceEditCall::Kind::Process) holder->removeValue(hasFaceKey);
        // Each call starts from the same state, recorded context and framebuffer bound, before the
        // requested context replaces it. The framebuffer must be bound here, while its own context
        // is current.
        recorded.makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Made on first use and kept for the later calls that ask for it.
        if (call.context == FaceEditCall::Context::Other && !other)
            other = std::make_unique<standin_egl::Context>(standin_egl::Surface::Pbuffer);
        if (call.context == FaceEditCall::Context::Other)
            other->makeCurrent();
        else if (call.context == FaceEditCall::Context::None)
            eglMakeCurrent(recorded.display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);

        // The record may lack one of the three functions; a null is reported as "missing" below
        // instead of being called.
        const IPUAlgoEntryFunc fn = call.kind == FaceEditCall::Kind::Register ? record.registerFunc
                                    : call.kind == FaceEditCall::Kind::Process ? record.process
                                                                               : record.unregister;
        json_object* c = json_object_new_object();
        json_object_object_add(c, "call", json_object_new_string(callName(call.kind)));
        if (call.type >= 0) json_object_object_add(c, "type", json_object_new_int(call.type));
        std::string line = std::string("face edit ") + callName(call.kind);
        if (fn == nullptr) {
            json_object_object_add(c, "missing", json_object_new_boolean(1));
            line += ": no function";
        } else if (call.threads > 1) {
            // Calls on several threads report an array "statuses" in thread order; a single call
            // reports one "status".
            json_object* statuses = json_object_new_array();
            for (int s : callAtOnce(fn, holder, call.threads)) {
                json_object_array_add(statuses, json_object_new_int(s));
                line += " " + std::to_string(s);
            }
            json_object_object_add(c, "statuses", statuses);
        } else {
            const int status = fn(holder);
            json_object_object_add(c, "status", json_object_new_int(status));
            line += ": " + std::to_string(status);
        }
        lines->push_back(line);
        // Has to be read before the recorded context is restored further down, as it shows what
        // the call left current on this thread.
        const char* current = ContextCheck(recorded, other.get()).current();
        json_object_object_add(c, "current", json_object_new_string(current));
        // True only for the recorded context. A call started with "other" or "none" that leaves
        // things as it found them therefore gives false.
        json_object_object_add(c, "context_current", json_object_new_boolean(std::string(current) == "recorded"));
        const std::string key = resultKey(call.kind);
        // The key was removed before the call, so its presence means that this call wrote it.
        if (holder->hasValue(key)) json_object_object_add(c, "result", json_object_new_string(holder->getValue(key).c_str()));
        if (holder->hasValue(hasFaceKey))
            json_object_object_add(c, "has_face", json_object_new_string(holder->getValue(hasFaceKey).c_str()));
        if (holder->hasValue("jpeg_real_orientation"))
            json_object_object_add(c, "jpeg_real_orientation",
                                   json_object_new_string(holder->getValue("jpeg_real_orientation").c_str()));
        // The textures belong to the recorded context, so it must be current again before the
        // output is read.
        recorded.makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (call.kind == FaceEditCall::Kind::Process) {
            json_object* out = json_object_new_object();
            // The comparison is with the input pixels, not with the output of the previous process
            // call.
            addTextureChange(out, input, standin_egl::readTexture(textures[1], width, height), width, height,
                             spec.tolerance);
            json_object_object_add(c, "output", out);
        }
        json_object_array_add(calls, c);
    }
    json_object_object_add(o, "calls", calls);
    json_object_object_add(o, "texture_width", json_object_new_int(width));
    json_object_object_add(o, "texture_height", json_object_new_int(height));
    // Needed for the last read and for the deletes at the end, which act on the current context.
    recorded.makeCurrent();
    const std::vector<uint8_t> output = standin_egl::readTexture(textures[1], width, height);
    writePpm(outDir + "/face_edit_in.ppm", width, height, input);
    // An empty vector means the texture could not be read; then no output image is written.
    if (!output.empty()) writePpm(outDir + "/face_edit_out.ppm", width, height, output);
    // Read after the last call, so the journals include what unregister wrote.
    if (!spec.journals.empty()) json_object_object_add(o, "journals", readJournals(spec.journals, deviceRoot));
    // Deleted by hand while the recorded context is still alive and current; the contexts
    // themselves go when this function returns.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(2, textures);
    return o;
}

}  // namespace sim
