#pragma once

// The GL the renderer is written against: OpenGL 3.3 core through epoxy on the desktop, OpenGL
// ES 3.0 (WebGL 2) in a browser. The renderer keeps to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include "platform/desktop/shader_prelude.hpp"
