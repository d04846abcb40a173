#pragma once
// Getting the app's font ready before the first text needs it.
//
// The first text a process lays out makes Qt read the system's font list through fontconfig
// and match the font's family and styles, on the main thread, while the first frame is being
// built. What that finds is kept for all threads, so a worker thread can do it while the main
// thread builds the screens (it took about 5 ms off the app's first frame).

#include <QFont>
#include <QThreadPool>

namespace quillnest {

class FontPreparation {
 public:
  // Starts matching `font` and its bold style on a worker thread. Needs the QGuiApplication,
  // which must outlive this object.
  explicit FontPreparation(const QFont& font);
  // Waits for the worker to end. fontconfig reads the environment there, so a program that
  // changes its environment (the tests do) waits first: glibc's setenv may free the array that
  // a getenv on another thread is reading.
  void wait() { worker_.waitForDone(); }
  // Waits for the worker (the pool's destructor does): the font database goes with the
  // application.
  ~FontPreparation() = default;
  FontPreparation(const FontPreparation&) = delete;
  FontPreparation& operator=(const FontPreparation&) = delete;

 private:
  QThreadPool worker_;
};

}  // namespace quillnest
