// A lit box of the world. No #version line: the renderer puts "#version 300 es" and a default
// precision in front (WebGL 2); "#version 330 core" in front compiles the same text for GL 3.3.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
