#include "platform/app/windowed/quiet_alsa.hpp"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace gw {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {
// ALSA's error handler: (file, line, function, error number, printf format, ...).
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

SetErrorHandler setter(void* library) {
    return library ? reinterpret_cast<SetErrorHandler>(::dlsym(library, "snd_lib_error_set_handler")) : nullptr;
}
} // namespace

// The same library SDL opens later: dlopen hands out one copy per process.
QuietAlsa::QuietAlsa() : library_(::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    if (SetErrorHandler set = setter(library_)) set(&ignoreAlsaError);
}

QuietAlsa::~QuietAlsa() {
    if (!library_) return;
    if (SetErrorHandler set = setter(library_)) set(nullptr); // ALSA's own handler again
    ::dlclose(library_);
}
#else
QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;
#endif

} // namespace gw
