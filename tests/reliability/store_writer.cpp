/*
 * Each update raises the wave by one, then stores the new value as "TopWave".
 */
#include "store_writer.hpp"

#include "platform/core/engine.hpp"

namespace gwtest {

GW_DEFINE_COMPONENT(StoreWriter)

void StoreWriter::reflect(gw::TypeBuilder<StoreWriter>& t) { t.field("wave", &StoreWriter::wave); }

void StoreWriter::update() { engine().store().set("TopWave", ++wave); }

} // namespace gwtest
