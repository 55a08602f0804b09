// Records and mesh of the 3D photo stand-in and the portrait segmentation stand-in.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

struct StandinV3dParams {
    int32_t kind, width, height, imageSize;
    const uint8_t* image;
    const uint8_t* mask;
    const char* depthNetwork;
    uint64_t reserved40, reserved48;
    const char* inpaintNetwork;
    int32_t direction, reserved68;
};
static_assert(sizeof(StandinV3dParams) == 72, "create parameters");

struct StandinV3dModel {
    uint16_t header0;
    uint8_t elementWidth;
    uint8_t header3;
    uint32_t vertexCount, faceCount, header12;
    void *vertices, *colours, *faces, *flags;
    uint32_t extraLength, header52;
    void* extra;
    uint64_t header64;
};
static_assert(sizeof(StandinV3dModel) == 72, "model header");

namespace standin_photo3d {

constexpr int kStep = 4;     // grid spacing in pixels
constexpr uint8_t kB = 12;  // bytes per vertex (x, y, depth floats) and per face (3 indices)

// Grid of the w x h frame: columns and rows of vertices.
inline int gridCols(int w) { return (w + kStep - 1) / kStep; }
inline int gridRows(int h) { return (h + kStep - 1) / kStep; }

// The mesh the stand-in builds: a vertex every kStep pixels with depth = mask / 255, its luma as
// colour, two triangles a grid cell, the mask byte as flag and the text "grid CxR" as extra.
struct Mesh {
    StandinV3dModel header{};
    std::vector<float> vertices;
    std::vector<uint32_t> colours, faces;
    std::vector<uint8_t> flags;
    std::vector<char> extra;
};

inline void build(const uint8_t* image, const uint8_t* mask, int w, int h, Mesh* m) {
    const int cols = gridCols(w), rows = gridRows(h);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const size_t at = size_t(r * kStep) * size_t(w) + size_t(c * kStep);
            m->vertices.push_back(float(c * kStep));
            m->vertices.push_back(float(r * kStep));
            m->vertices.push_back(float(mask[at]) / 255.0f);
            m->colours.push_back(image[at]);
            m->flags.push_back(mask[at]);
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            const uint32_t v = uint32_t(r * cols + c);
            const uint32_t tri[6] = {v, v + 1, v + uint32_t(cols), v + 1, v + uint32_t(cols) + 1, v + uint32_t(cols)};
            m->faces.insert(m->faces.end(), tri, tri + 6);
        }
    char text[32];
    const int n = snprintf(text, sizeof(text), "grid %dx%d", cols, rows);
    m->extra.assign(text, text + n);
    m->header.header0 = 0x3d01;
    m->header.elementWidth = kB;
    m->header.header3 = 1;
    m->header.vertexCount = uint32_t(cols * rows);
    m->header.faceCount = uint32_t(m->faces.size() / 3);
    m->header.header12 = kStep;
    m->header.vertices = m->vertices.data();
    m->header.colours = m->colours.data();
    m->header.faces = m->faces.data();
    m->header.flags = m->flags.data();
    m->header.extraLength = uint32_t(m->extra.size());
    m->header.header52 = 7;
    m->header.extra = m->extra.data();
    m->header.header64 = 0x1234;
}

// Segmentation: 255 where the luma is at least the threshold (a drawn bright person), else 0.
constexpr uint8_t kPersonLuma = 200;

}  // namespace standin_photo3d
