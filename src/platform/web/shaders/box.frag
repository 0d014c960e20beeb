in vec3 vNormal;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec3 light = normalize(vec3(0.35, 0.9, 0.5));
    float lit = 0.45 + 0.55 * max(dot(normalize(vNormal), light), 0.0);
    fragColor = vec4(uColor.rgb * lit, uColor.a);
}
