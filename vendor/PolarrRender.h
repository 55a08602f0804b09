// The filter wrapper library's renderer object: made by the library, deleted here through its
// virtual destructor.
#pragma once

class PolarrRender {
public:
    virtual ~PolarrRender() = default;
};
