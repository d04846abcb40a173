#pragma once
// What the benchmarks see of a Qt Quick program they run on an X server: a listener, made as the
// application object is, that writes down each frame that the program's windows show, each
// mouse button let go of and each key pressed over them, with the time of the system's
// monotonic clock in nanoseconds (the clock that the benchmark that started the program reads):
//
//   frame <ns>      a frame of one of its windows was shown (frameSwapped)
//   release <ns>    a mouse button was let go of over a window, as the window got it
//   key <ns>        a key was pressed in a window, as the window got it
//
// one line each, appended to the file that QUILLNEST_BENCH_EVENTS names: a file, not a pipe, so
// that a reader that lags never holds the program up. Without that variable it does nothing.
// It only listens: it draws nothing and asks for no frame. Linked as an object library, so that
// the program needs no call of its own to it.

class QQuickWindow;

namespace quillnest::bench {

// Appends "<what> <ns>", or "<what> <ns> <value>" when `value` is not negative. Any thread.
void noteEvent(const char* what, long long value = -1);

// `handler` is called on the main thread with each window as it is first shown, before its
// first frame. Set it before the application object is made (a static initialiser will do).
void setWindowShownHandler(void (*handler)(QQuickWindow*));

}  // namespace quillnest::bench
