/*
 * Sets up a GLES context with two textures for a request and afterwards reports what the work in
 * between did to them. The GpuRun constructor loads a PPM or draws a pattern, uploads it as the
 * input texture, adds an output texture and stores both names in the request. After the
 * processing, finish reads back whichever texture the request now names as input and compares it
 * with the uploaded pixels, which are kept in memory for that purpose. A failed setup is
 * remembered as a message and turned into the report by finish.
 */
#include "GpuStep.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "standin_egl.h"

namespace sim {

using namespace sj;

// The target vector is touched only once the header and all pixel bytes have been read. A header
// with comment lines is refused, since number extraction stops at the '#'.
bool readPpm(const std::string& path, int width, int height, std::vector<uint8_t>* rgba, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    if (!(in >> magic >> w >> h >> maxValue) || magic != "P6" || maxValue != 255) {
        *error = path + ": not a binary PPM of 8-bit samples";
        return false;
    }
    // Checked before the pixel buffer is allocated, so the allocation is bounded by the size the
    // caller asked for and not by the file.
    if (w != width || h != height) {
        *error = path + ": " + std::to_string(w) + "x" + std::to_string(h) + ", the textures are " +
                 std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // Skips exactly the one whitespace byte that ends the header. Skipping more would be wrong,
    // because a first sample of 10 or 32 looks like whitespace too.
    in.get();
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) {
        *error = path + ": short pixel data";
        return false;
    }
    rgba->resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        for (int c = 0; c < 3; ++c) (*rgba)[4 * i + c] = rgb[3 * i + c];
        (*rgba)[4 * i + 3] = 255;
    }
    return true;
}

void writePpm(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    // The bound i + 3 drops an incomplete last pixel, and an empty vector writes just the header.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&rgba[i]), 3);
}

void addTextureChange(json_object* o, const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                      int width, int height, int tolerance) {
    long changed = 0, alphaChanged = 0;
    int maxDifference = 0;
    // Starts inverted so that the first changed pixel sets all four sides. Right and bottom are
    // exclusive: a single change at x 5, y 7 gives [5, 7, 6, 8].
    int box[4] = {width, height, -1, -1};
    // If a size does not match, as with an empty readback, no pixel is visited: the counts stay 0
    // and equals_input is false. Zero changed pixels alone therefore do not prove equality.
    const bool comparable = after.size() == before.size() && before.size() == size_t(width) * size_t(height) * 4;
    for (int y = 0; comparable && y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            int d = 0;
            // The largest of the three colour steps decides. With tolerance 3 a step of 3 does not
            // count as a change but still shows up in max_difference.
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(after[at + c]) - int(before[at + c])));
            maxDifference = std::max(maxDifference, d);
            // Counted before the tolerance test, so alpha differences are seen on pixels whose
            // colour did not move.
            if (after[at + 3] != before[at + 3]) ++alphaChanged;
            if (d <= tolerance) continue;
            ++changed;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x + 1);
            box[3] = std::max(box[3], y + 1);
        }
    json_object_object_add(o, "changed_pixels", json_object_new_int64(changed));
    json_object* b = json_object_new_array();
    if (changed > 0)
        for (int v : box) json_object_array_add(b, json_object_new_int(v));
    json_object_object_add(o, "changed_box", b);
    json_object_object_add(o, "max_difference", json_object_new_int(maxDifference));
    json_object_object_add(o, "alpha_differences", json_object_new_int64(alphaChanged));
    json_object_object_add(o, "equals_input", json_object_new_boolean(comparable && after == before));
}

namespace {

std::vector<uint8_t> pattern(int width, int height) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red alternates per pixel, 20 at (0, 0) and 230 at (1, 0), so a shift by one pixel is
            // visible. Green is a ramp that wraps at 256: x 7, y 0 gives 259, stored as 3.
            uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(((x + y) & 1) ? 230 : 20);
            p[1] = static_cast<uint8_t>((x * 37 + y * 11) & 0xff);
            p[2] = 128;
            p[3] = 255;
        }
    return px;
}

}  // namespace

void parseGpuStep(json_object* v, const std::string& baseDir, GpuSpec* spec) {
    const std::string where = "gpu";
    expectType(v, json_type_object, where);
    checkKeys(v, {"width", "height", "input", "request_number"}, where);
    spec->width = static_cast<int>(getInt(requireField(v, "width", where), sub(where, "width"), 1, 8192));
    spec->height = static_cast<int>(getInt(requireField(v, "height", where), sub(where, "height"), 1, 8192));
    // The path is joined to baseDir; without the field it stays empty, which makes the run draw
    // the pattern.
    if (json_object* f = field(v, "input")) spec->input = joinPath(baseDir, getNonEmptyString(f, sub(where, "input")));
    if (json_object* f = field(v, "request_number"))
        spec->requestNumber = getInt(f, sub(where, "request_number"), 0, INT64_MAX);
    spec->present = true;
}

// Spec and request are kept by reference and pointer, so both must outlive this object. On an
// error the constructor returns early and leaves the request's texture words as they were.
GpuRun::GpuRun(const GpuSpec& spec, android::AlgoProcessData* request) : mSpec(spec), mRequest(request) {
    if (!spec.present) return;
    mContext = std::make_unique<standin_egl::Context>();
    if (!mContext->ok()) {
        mError = "no surfaceless GLES 3.2 context";
        return;
    }
    if (spec.input.empty())
        mInput = pattern(spec.width, spec.height);
    else if (!readPpm(spec.input, spec.width, spec.height, &mInput, &mError))
        return;
    mTextures[0] = standin_egl::makeTexture(spec.width, spec.height, mInput);
    mTextures[1] = standin_egl::makeTexture(spec.width, spec.height);
    if (mTextures[0] == 0 || mTextures[1] == 0) {
        mError = "textures cannot be made";
        return;
    }
    request->refTextureIn = static_cast<int32_t>(mTextures[0]);
    request->refTextureOut = static_cast<int32_t>(mTextures[1]);
    request->refRequestNumber = spec.requestNumber;
}

// The textures belong to this context, and other code may have made another one current since, so
// it is made current before deleting. This body runs before the context member is destroyed, and
// GL ignores a texture name of 0 left by a partial setup.
GpuRun::~GpuRun() {
    if (mContext && mContext->ok()) {
        mContext->makeCurrent();
        glDeleteTextures(2, mTextures);
    }
}

json_object* GpuRun::finish(const std::string& outDir) {
    if (!mSpec.present) return nullptr;
    json_object* o = json_object_new_object();
    // Must come before any use of the context, which may be unusable after a failed setup.
    if (!mError.empty()) {
        json_object_object_add(o, "error", json_object_new_string(mError.c_str()));
        return o;
    }
    const bool current = mContext->makeCurrent();
    json_object_object_add(o, "context_current", json_object_new_boolean(current));
    // The result is looked up through the request, not through mTextures, because the processing
    // may swap the two names; exchanged is true when the former output texture is now the input.
    const GLuint now = static_cast<GLuint>(mRequest->refTextureIn);
    json_object_object_add(o, "exchanged", json_object_new_boolean(now == mTextures[1]));
    json_object_object_add(o, "texture_in", json_object_new_int(mRequest->refTextureIn));
    json_object_object_add(o, "texture_out", json_object_new_int(mRequest->refTextureOut));
    const std::vector<uint8_t> after = standin_egl::readTexture(now, mSpec.width, mSpec.height);
    // Tolerance 0 counts even a step of one code value as a change.
    addTextureChange(o, mInput, after, mSpec.width, mSpec.height, 0);
    writePpm(outDir + "/gpu_in.ppm", mSpec.width, mSpec.height, mInput);
    if (!after.empty()) writePpm(outDir + "/gpu_out.ppm", mSpec.width, mSpec.height, after);
    return o;
}

}  // namespace sim
