#pragma once

// The GL the renderer is written against: OpenGL 3.3 core through epoxy on the desktop, OpenGL
// ES 3.0 (WebGL 2) in a browser. The renderer keeps to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include "platform/desktop/shader_prelude.hpp"

namespace desktop::gl {

// The depth range in the form each GL has: doubles in OpenGL 3.3 core, floats in ES 3.0.
inline void depthRange(float nearest, float farthest) {
#ifdef __EMSCRIPTEN__
    glDepthRangef(nearest, farthest);
#else
    glDepthRange(nearest, farthest);
#endif
}

} // namespace desktop::gl
