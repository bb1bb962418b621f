#pragma once
// Engine-internal: a float held in [0, 1] (NaN reads as 0), with a field codec that clamps what a scene file gives.

#include "platform/core/field_codec.hpp"

namespace gw {

struct UnitFraction {
    float value = 0;
    /// The value clamped to [0, 1]; NaN gives 0.
    static float clamp(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }
};

template <>
struct FieldCodec<UnitFraction> {
    static bool read(const nlohmann::json& v, UnitFraction& out, FieldReader& r) {
        float f = 0;
        if (!FieldCodec<float>::read(v, f, r)) return false;
        out.value = UnitFraction::clamp(f);
        return true;
    }
    static void write(const UnitFraction& v, nlohmann::json& out) { FieldCodec<float>::write(v.value, out); }
    static void copy(const UnitFraction& a, UnitFraction& b, const CloneMap&) { b = a; }
};

} // namespace gw
