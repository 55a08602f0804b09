// Preview render stand-in, drawing on the caller's current GLES context. process draws the input
// into *out: where the mask texture's red channel is at least one half the input is kept; elsewhere
// it is box-blurred (radius 1 + 5 x parameter 0) or, with parameter 6 at 1, made grey (BT.601
// luma). A mask texture of -1 counts as background everywhere. getMaskTexture makes an R8 texture
// of the mask bytes; textureCopy and textureResize draw the source over the whole target.
// setParam journals and keeps ids 0..7. Control "pixels": 0 draws nothing; "mask_texture_status":
// getMaskTexture still makes its texture, then answers this status; with "mask_texture_untouched"
// non-zero it answers the status at once, leaving the texture argument as it was.
#include <GLES3/gl32.h>

#include <cmath>

#include "standin_gl_draw.h"
#include "standin_rt.h"

namespace {

struct RenderHandle {
    int width, height, maskWidth, maskHeight;
    float params[8];
};

const char* const kFragment = R"(#version 320 es
precision highp float;
uniform highp sampler2D uInput;
uniform highp sampler2D uMask;
uniform int uMode;  // 0 blur outside the mask, 1 grey outside the mask, 2 scaled copy
uniform int uHasMask;
uniform int uRadius;
uniform vec2 uOutSize;
out vec4 outColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec2 uv = (vec2(p) + 0.5) / uOutSize;
    if (uMode == 2) { outColor = texture(uInput, uv); return; }
    ivec2 size = textureSize(uInput, 0);
    vec4 c = texelFetch(uInput, p, 0);
    float m = uHasMask != 0 ? texture(uMask, uv).r : 0.0;
    if (m >= 0.5) { outColor = c; return; }
    if (uMode == 1) {
        float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        outColor = vec4(g, g, g, c.a);
        return;
    }
    vec4 sum = vec4(0.0);
    float n = 0.0;
    for (int dy = -uRadius; dy <= uRadius; ++dy)
        for (int dx = -uRadius; dx <= uRadius; ++dx) {
            ivec2 q = p + ivec2(dx, dy);
            if (q.x < 0 || q.y < 0 || q.x >= size.x || q.y >= size.y) continue;
            sum += texelFetch(uInput, q, 0);
            n += 1.0;
        }
    outColor = sum / n;
})";

// Draws input into out in the given mode; false when GL refuses.
bool draw(standin_lib* L, int input, int mask, int out, int mode, int radius) {
    if (standin_control_int(L, "pixels", 1) == 0) return true;
    return standin_gl::drawInto(L, kFragment, out, [&](GLuint prog, GLint width, GLint height) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(input));
        glUniform1i(glGetUniformLocation(prog, "uInput"), 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mask > 0 ? static_cast<GLuint>(mask) : 0);
        glUniform1i(glGetUniformLocation(prog, "uMask"), 1);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(glGetUniformLocation(prog, "uMode"), mode);
        glUniform1i(glGetUniformLocation(prog, "uHasMask"), mask > 0 ? 1 : 0);
        glUniform1i(glGetUniformLocation(prog, "uRadius"), radius);
        glUniform2f(glGetUniformLocation(prog, "uOutSize"), static_cast<float>(width), static_cast<float>(height));
    });
}

}  // namespace

void* behave_bokehPreview_init(int width, int height, int maskWidth, int maskHeight) {
    standin_lib* L = standin_self();
    standin_journal(L, "init size=%dx%d mask=%dx%d", width, height, maskWidth, maskHeight);
    auto* h = static_cast<RenderHandle*>(standin_handle_new(L, sizeof(RenderHandle)));
    if (h == nullptr) return nullptr;
    *h = RenderHandle{width, height, maskWidth, maskHeight, {}};
    return h;
}

int behave_bokehPreview_process(void* handle, int input, int mask, int a, int b, int* out) {
    standin_lib* L = standin_self();
    if (out == nullptr) return -1;
    const auto* h = static_cast<const RenderHandle*>(handle);
    standin_journal(L, "process in=%d mask=%d a=%d b=%d out=%d blur=%g retention=%g", input, mask, a, b, *out,
                    static_cast<double>(h->params[0]), static_cast<double>(h->params[6]));
    const bool retention = h->params[6] == 1.0f;
    const int radius = 1 + static_cast<int>(std::lround(h->params[0] * 5.0f));
    return draw(L, input, mask, *out, retention ? 1 : 0, radius) ? 0 : -1;
}

int behave_bokehPreview_getMaskTexture(void*, unsigned char* mask, int width, int height, bool flag, int* texture) {
    standin_lib* L = standin_self();
    if (texture == nullptr || mask == nullptr || width <= 0 || height <= 0) return -1;
    if (standin_control_int(L, "mask_texture_untouched", 0) != 0)
        return static_cast<int>(standin_control_int(L, "mask_texture_status", 0));
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, mask);
    glBindTexture(GL_TEXTURE_2D, 0);
    *texture = static_cast<int>(t);
    standin_journal(L, "maskTexture size=%dx%d flag=%d texture=%d", width, height, flag ? 1 : 0, *texture);
    return static_cast<int>(standin_control_int(L, "mask_texture_status", 0));
}

int behave_bokehPreview_textureCopy(void*, int source, int* target, bool flag) {
    standin_lib* L = standin_self();
    if (target == nullptr) return -1;
    standin_journal(L, "copy source=%d target=%d flag=%d", source, *target, flag ? 1 : 0);
    return draw(L, source, 0, *target, 2, 0) ? 0 : -1;
}

int behave_bokehPreview_textureResize(void*, int source, int target, int width, int height, bool flag) {
    standin_lib* L = standin_self();
    standin_journal(L, "resize source=%d target=%d size=%dx%d flag=%d", source, target, width, height, flag ? 1 : 0);
    return draw(L, source, 0, target, 2, 0) ? 0 : -1;
}

int behave_bokehPreview_setParam(void* handle, int id, float value) {
    standin_lib* L = standin_self();
    standin_journal(L, "param id=%d value=%g", id, static_cast<double>(value));
    if (id >= 0 && id < 8) static_cast<RenderHandle*>(handle)->params[id] = value;
    return 0;
}
