// Box2D's step profiler clock, stopped.
//
// Box2D 2.4.1 times every step, every island and every time of impact with gettimeofday, for
// b2World::GetProfile() and its time-of-impact statistics. Nothing here reads them, and with an
// island per walking enemy the clock reads were a fifth of a whole game's time. The library calls
// these through its procedure linkage table, so these definitions, linked into the executable,
// are the ones it runs: every profile figure reads 0 (a test checks it). Native build only: under
// emscripten the library's own clock reads nothing.

#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
