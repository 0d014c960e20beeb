#pragma once

namespace desktop::shaders {

// The first lines of every shader: the shader texts carry no version line of their own, so one
// text compiles as GLSL 3.30 core and as GLSL ES 3.00. ES has no default float precision in
// fragment shaders; high precision keeps the skinning and the fog the same as the desktop's.
inline constexpr const char* kPreludeGl33 = "#version 330 core\n";
inline constexpr const char* kPreludeEs300 =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#ifdef __EMSCRIPTEN__
inline constexpr const char* kPrelude = kPreludeEs300;
#else
inline constexpr const char* kPrelude = kPreludeGl33;
#endif

} // namespace desktop::shaders
