// 2D slender stand-in: journals the init and process records and each face's levels; process
// draws, on the caller's current GLES context, the input texture into the output texture with each
// face's landmark box box-blurred (radius ceil(SkinSoften / 20), windows clipped to the texture)
// and everything else copied, then answers 1. A face's points are 137 unless points are set past
// faceNum x 137 (the buffer comes zero-filled), then 296. Control keys: "pixels": 0 draws nothing.
#include <GLES3/gl32.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "standin_gl_draw.h"
#include "standin_rt.h"
#include "standin_slender2d.h"

namespace {

// Softens faces on the GPU and logs what the host passed in. Process works out how many points a
// face has, turns each face's points into a bounding box and its first level into a blur radius,
// then hands both arrays to a fragment shader that writes the output texture. Nothing is carried
// over from init: the handle is ignored, and each process call rebuilds boxes and radii from its
// own record.
constexpr int kLevels = 27;
// Also the array size of uBox and uRadius in the shader text, so the two must change together.
constexpr int kMaxFaces = 4;
constexpr int kShapeWords = 37;

// A pixel inside several boxes takes the largest of their radii, and radius 0 copies the texel
// unchanged. Texels outside the texture are left out of both sum and n, so borders don't darken:
// with radius 2, pixel (0,0) averages 3x3 = 9 texels instead of 25. The output pixel position
// indexes the input directly, without scaling.
const char* const kFragment = R"(#version 320 es
precision highp float;
uniform highp sampler2D uInput;
uniform ivec4 uBox[4];
uniform int uRadius[4];
uniform int uFaces;
out vec4 outColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(uInput, 0);
    int radius = 0;
    for (int i = 0; i < uFaces; ++i) {
        ivec4 b = uBox[i];
        if (p.x >= b.x && p.y >= b.y && p.x < b.z && p.y < b.w) radius = max(radius, uRadius[i]);
    }
    if (radius == 0) { outColor = texelFetch(uInput, p, 0); return; }
    vec4 sum = vec4(0.0);
    float n = 0.0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            ivec2 q = p + ivec2(dx, dy);
            if (q.x < 0 || q.y < 0 || q.x >= size.x || q.y >= size.y) continue;
            sum += texelFetch(uInput, q, 0);
            n += 1.0;
        }
    }
    outColor = sum / n;
})";

// Looks for data where only the larger layout would have any: with 2 faces that is points 274 to
// 591. The points buffer must therefore have room for faceNum x 296 points even when 137 are used.
// The third word of a point is not looked at.
int pointsPerFace(const StandinSlenderProcess* p) {
    for (int k = p->faceNum * 137; k < p->faceNum * 296; ++k)
        if (p->points[3 * k] != 0 || p->points[3 * k + 1] != 0) return 296;
    return 137;
}

// The default, all zeros, is an empty box: no pixel is both >= 0 and < 0, so the shader never
// matches it.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The points' bounding box (points at the origin ignored), right and bottom exclusive.
Box faceBox(const int32_t* pts, int count) {
    // Left and top start huge and right and bottom at -1, so the first counted point replaces
    // them. Points (10,20) and (30,25) give 10,20,31,26.
    Box b{1 << 30, 1 << 30, -1, -1};
    for (int j = 0; j < count; ++j) {
        const int x = pts[3 * j], y = pts[3 * j + 1];
        if (x == 0 && y == 0) continue;
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
    }
    // Right is still negative when no point was counted; the start values must not reach the
    // shader, so an empty box is returned.
    if (b.right < 0) return Box{};
    return b;
}

// Draws in into out; false when GL refuses.
bool draw(standin_lib* L, int in, int out, const Box* boxes, const int* radius, int faces) {
    // The callback sets the inputs of the program it is given. faces must not exceed kMaxFaces,
    // because the loop fills fixed arrays; process clamps it beforehand.
    return standin_gl::drawInto(L, kFragment, out, [&](GLuint prog, GLint, GLint) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(in));
        glUniform1i(glGetUniformLocation(prog, "uInput"), 0);
        // Zero-filled, since the full kMaxFaces entries are uploaded whatever the number of faces.
        GLint b[4 * kMaxFaces] = {};
        GLint r[kMaxFaces] = {};
        for (int i = 0; i < faces; ++i) {
            b[4 * i] = boxes[i].left;
            b[4 * i + 1] = boxes[i].top;
            b[4 * i + 2] = boxes[i].right;
            b[4 * i + 3] = boxes[i].bottom;
            r[i] = radius[i];
        }
        glUniform4iv(glGetUniformLocation(prog, "uBox"), kMaxFaces, b);
        glUniform1iv(glGetUniformLocation(prog, "uRadius"), kMaxFaces, r);
        glUniform1i(glGetUniformLocation(prog, "uFaces"), faces);
    });
}

}  // namespace

void* behave_Slender2D_init(void* initRecord) {
    standin_lib* L = standin_self();
    if (initRecord == nullptr) return nullptr;
    // The record is read in place, not copied, so it must be complete and suitably aligned.
    const auto* p = static_cast<const StandinSlenderInit*>(initRecord);
    standin_journal(L,
                    "init size=%dx%d again=%dx%d version=%d region=%d model=%s featureFlag=0x%X soften=%d whiten=%d "
                    "shader=%s format=%d morph=%d net=%dx%d",
                    p->width, p->height, p->width2, p->height2, p->versionId, p->countryRegion,
                    standin_str(p->modelDir), p->featureFlag, p->skinSoftenType, p->skinWhitenType,
                    standin_str(p->shaderDir), p->format, p->faceMorphType, p->netWidth, p->netHeight);
    return standin_handle_new(L, 0);
}

// Answers -1 for a null record or output pointer, -2 when drawing fails and 1 otherwise.
// *textureOut is an input here: it names the texture to draw into and is not changed.
int behave_Slender2D_process(void*, int textureIn, int* textureOut, void* record) {
    standin_lib* L = standin_self();
    if (textureOut == nullptr || record == nullptr) return -1;
    const auto* p = static_cast<const StandinSlenderProcess*>(record);
    standin_journal(L,
                    "process in=%d out=%d region=%d faces=%d model=%s video=%d sticker=%d lut=%d contour=%d makeup=%d "
                    "deblemish=%g quick=%d net=%dx%d hlg=%lld srgb=%lld",
                    textureIn, *textureOut, p->region, p->faceNum, standin_str(p->modelDir), p->video, p->sticker,
                    p->skinLutType, p->contour, p->makeupType, static_cast<double>(p->aiDeblemish), p->quickJpeg,
                    p->netWidth, p->netHeight, static_cast<long long>(p->hlgGamma),
                    static_cast<long long>(p->srgbGamma));
    const int faces = std::clamp(p->faceNum, 0, kMaxFaces);
    // pointsPerFace reads the points, so it is called only when there are some. It gets the
    // unclamped faceNum, because the buffer's layout depends on the real count.
    const int count = faces > 0 && p->points != nullptr ? pointsPerFace(p) : 137;
    Box boxes[kMaxFaces];
    int radius[kMaxFaces] = {};
    // Runs over all four slots whatever faceNum says, so levels must hold 4 x 27 = 108 values.
    // With levels null the loop is skipped, the radii stay 0 and the draw is a plain copy.
    for (int i = 0; i < kMaxFaces && p->levels != nullptr; ++i) {
        const int32_t* lv = p->levels + i * kLevels;
        std::string levels;
        for (int k = 0; k < kLevels; ++k) levels += (k ? "," : "") + std::to_string(lv[k]);
        std::string shape;
        for (int k = 0; k < 5 && p->faceShape != nullptr; ++k)
            shape += (k ? "," : "") + std::to_string(p->faceShape[i * kShapeWords + k]);
        // Faces are packed at count points of three words each: with 137 points, face 1 starts at
        // word 411.
        if (i < faces && p->points != nullptr) boxes[i] = faceBox(p->points + 3 * i * count, count);
        // Integer form of rounding up: levels 1 and 20 give radius 1, 21 gives 2 and 100 gives 5.
        // Zero or less means no blur.
        radius[i] = lv[0] > 0 ? (lv[0] + 19) / 20 : 0;
        // Slot 0 is journalled even without faces, so the per-face arrays that are not null need
        // at least one entry.
        if (i >= std::max(faces, 1)) continue;
        standin_journal(L,
                        "face %d levels=%s gender=%d id=%d age=%d frontal=%d shape=%s ratio0=%g box=%d,%d,%d,%d "
                        "points=%d first=%d,%d,%d",
                        i, levels.c_str(), p->gender ? p->gender[i] : -1, p->faceId ? p->faceId[i] : -1,
                        p->age ? p->age[i] : -1, p->frontal ? p->frontal[i] : -1, shape.c_str(),
                        p->regionRatio ? static_cast<double>(p->regionRatio[i * 8]) : -1.0, boxes[i].left,
                        boxes[i].top, boxes[i].right, boxes[i].bottom, count,
                        p->points ? p->points[3 * i * count] : -1, p->points ? p->points[3 * i * count + 1] : -1,
                        p->points ? p->points[3 * i * count + 2] : -1);
    }
    if (standin_control_int(L, "pixels", 1) == 0) return 1;
    return draw(L, textureIn, *textureOut, boxes, radius, faces) ? 1 : -2;
}
