/*
 * Defines the two test components, the log their hooks write to and the options and type
 * registration that tests call before loading scenes.
 */
#include "test_components.hpp"

GW_DEFINE_COMPONENT(gwtest::Recorder)
GW_DEFINE_COMPONENT(gwtest::Holder)

namespace gwtest {

gw::Singleton<Holder> Holder::instance;

std::vector<std::string>& hookLog() {
    // Lives until the process ends, so entries of earlier tests stay in it until someone clears
    // them.
    static std::vector<std::string> log;
    return log;
}

void Recorder::reflect(gw::TypeBuilder<Recorder>& t) {
    // cloned is left out, so a clone does not inherit it.
    t.field("label", &Recorder::label).field("cloneOnUpdate", &Recorder::cloneOnUpdate).method("ping", &Recorder::ping);
}

void Holder::reflect(gw::TypeBuilder<Holder>& t) {
    t.field("publicCount", &Holder::publicCount)
        .field("speed", &Holder::speed)
        .field("things", &Holder::things)
        .field("anchor", &Holder::anchor)
        .field("peer", &Holder::peer);
}

gw::Engine::Options quietOptions() {
    gw::Engine::Options o;
    o.seed = 12345;
    o.quietLog = true;
    o.contractChecks = false; // bare scenes of test types, whatever the game registered
    return o;
}

void registerTestTypes() {
    Recorder::staticType();
    Holder::staticType();
}

} // namespace gwtest
