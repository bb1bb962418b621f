// Compiled by tests/tools/compile_refusal_test.sh: settings of plain values compile; with
// GW_HOLDS (REF or REFS) defined, settings holding a Ref must not.
#include "platform/core/ref.hpp"
#include "platform/core/shared_fields.hpp"

#include <string>
#include <vector>

struct Settings {
    float width = 1;
    std::string text;
    std::vector<int> steps;
#if defined(GW_HOLDS_REF)
    gw::Ref<gw::EngineObject> target;
#elif defined(GW_HOLDS_REFS)
    std::vector<gw::Ref<gw::EngineObject>> targets;
#endif
};

int main() {
    gw::SharedFields<Settings> settings;
    settings.edit().width = 2;
    return settings->width == 2 ? 0 : 1;
}
