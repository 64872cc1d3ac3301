#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    // Copies with one coordinate replaced, for setters that take the whole vector.
    Vec2 WithX(float value) const { return {value, y}; }
    Vec2 WithY(float value) const { return {x, value}; }
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    Vec2 XY() const { return {x, y}; }
    // Copies with one coordinate replaced, for setters that take the whole vector.
    Vec3 WithX(float value) const { return {value, y, z}; }
    Vec3 WithY(float value) const { return {x, value, z}; }
    Vec3 WithZ(float value) const { return {x, y, value}; }
};

inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Linear RGBA in 0..1, like a game engine's colour type.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    friend bool operator==(Color, Color) = default;
};

// An axis-aligned rectangle given by its lower-left corner and size (y grows upwards).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool Overlaps(const Rect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    Vec2 Center() const { return {x + width / 2, y + height / 2}; }
};

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    friend Affine2D operator*(const Affine2D& m, const Affine2D& n) {
        return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }
    float Determinant() const { return a * d - b * c; }
    // A degenerate transform (a zero scale) has no inverse; callers treat it as "nothing is hit".
    bool Invert(Affine2D& out) const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) {
            return false;
        }
        const float inv = 1.0f / det;
        out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
};

// `local` mapped through `matrix`, as the axis-aligned bounds of its four corners.
inline Rect BoundsOf(const Rect& local, const Affine2D& matrix) {
    const Vec2 corners[4] = {matrix.Apply({local.x, local.y}), matrix.Apply({local.x + local.width, local.y}),
                             matrix.Apply({local.x, local.y + local.height}),
                             matrix.Apply({local.x + local.width, local.y + local.height})};
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

}  // namespace engine
