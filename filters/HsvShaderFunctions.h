// GLSL of the colour filters that work on hue, saturation and value: the
// conversions both ways, hue and saturation as fractions of 0 to 1. A
// saturation above 1 extrapolates on the way back.
#pragma once

inline const char* const kHsvShaderFunctions = R"(
// The largest channel in x, the hue's sector offset in z and the two other
// channels in y and w, in the order the hue's fraction takes them.
vec4 hsvOrdered(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    return mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
}

float hueOf(vec4 q, float d)
{
    return abs(q.z + (q.w - q.y) / (6.0 * d + 1.0e-10));
}

vec3 rgb2hsv(vec3 c)
{
    vec4 q = hsvOrdered(c);
    float d = q.x - min(q.w, q.y);
    return vec3(hueOf(q, d), d / (q.x + 1.0e-10), q.x);
}

// Hue and value only, for filters that keep both.
vec2 hueAndValue(vec3 c)
{
    vec4 q = hsvOrdered(c);
    return vec2(hueOf(q, q.x - min(q.w, q.y)), q.x);
}

vec3 hsv2rgb(vec3 c)
{
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

// hsv2rgb(h, s * m, v) of the colour c of value v: every channel is
// v - v s w(h), so hue and value stay and only the distances below v scale.
vec3 saturationScaled(vec3 c, float v, float m)
{
    return v - (v - c) * m;
}
)";
