#pragma once
// Small vector types and the rotation of a vector by Euler angles (degrees).

#include <cmath>
#include <cstdint>
#include <limits>

namespace gw {

/// a + b held at the ends of the 32-bit range: a counter set to its largest value by a scene or
/// --set stays there instead of overflowing (undefined behaviour) into a negative one.
inline std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    // Exact comparison on purpose: "differs from" in the game's rules means any bit of difference.
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(Vec3 a, Vec3 b) { return !(a == b); }
};

/// An RGBA colour, 8 bits a channel; written "#rrggbb" or "#rrggbbaa" in scene files.
struct Color {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

namespace detail {
Vec3 rotateEulerTurned(Vec3 v, Vec3 eulerDegrees);
Vec3 unrotateEulerTurned(Vec3 v, Vec3 eulerDegrees);
} // namespace detail

/// True when the angles turn nothing (most objects: world positions then need only additions).
inline bool isZeroRotation(Vec3 e) { return e.x == 0 && e.y == 0 && e.z == 0; }

/// Rotates v by Euler angles in degrees, applied z first, then x, then y (the usual game-engine order).
/// Quarter and half turns are exact, so a hero turned 180 degrees mirrors its children exactly.
inline Vec3 rotateEuler(Vec3 v, Vec3 eulerDegrees) {
    return isZeroRotation(eulerDegrees) ? v : detail::rotateEulerTurned(v, eulerDegrees);
}

/// The inverse of rotateEuler for the same angles.
inline Vec3 unrotateEuler(Vec3 v, Vec3 eulerDegrees) {
    return isZeroRotation(eulerDegrees) ? v : detail::unrotateEulerTurned(v, eulerDegrees);
}

} // namespace gw
