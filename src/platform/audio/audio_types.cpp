/*
 * Registers the audio component type by calling AudioSource::staticType().
 */
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine_types.hpp"

namespace gw {

void registerAudioTypes() { AudioSource::staticType(); }

} // namespace gw
