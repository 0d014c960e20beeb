// The flat canvas: rectangles and glyphs in canvas pixels, placed by uScale and uOffset.
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
uniform float uScale;
uniform vec2 uOffset;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 px = aPos * uScale + uOffset;
    gl_Position = vec4(px.x / uViewport.x * 2.0 - 1.0, 1.0 - px.y / uViewport.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
