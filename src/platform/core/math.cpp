#include "platform/core/math.hpp"

namespace gw {
namespace {

// Sine and cosine of an angle in degrees, exact for multiples of 90 so that mirrored objects
// land on exactly mirrored positions.
void sinCosDegrees(float degrees, float& s, float& c) {
    double d = std::fmod(static_cast<double>(degrees), 360.0);
    if (d < 0) d += 360.0;
    if (d == 0.0) {
        s = 0;
        c = 1;
        return;
    }
    if (d == 90.0) {
        s = 1;
        c = 0;
        return;
    }
    if (d == 180.0) {
        s = 0;
        c = -1;
        return;
    }
    if (d == 270.0) {
        s = -1;
        c = 0;
        return;
    }
    const double r = d * 3.14159265358979323846 / 180.0;
    s = static_cast<float>(std::sin(r));
    c = static_cast<float>(std::cos(r));
}

Vec3 aboutX(Vec3 v, float deg) {
    float s, c;
    sinCosDegrees(deg, s, c);
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
Vec3 aboutY(Vec3 v, float deg) {
    float s, c;
    sinCosDegrees(deg, s, c);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Vec3 aboutZ(Vec3 v, float deg) {
    float s, c;
    sinCosDegrees(deg, s, c);
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

} // namespace

namespace detail {

Vec3 rotateEulerTurned(Vec3 v, Vec3 e) { return aboutY(aboutX(aboutZ(v, e.z), e.x), e.y); }

Vec3 unrotateEulerTurned(Vec3 v, Vec3 e) { return aboutZ(aboutX(aboutY(v, -e.y), -e.x), -e.z); }

} // namespace detail

} // namespace gw
