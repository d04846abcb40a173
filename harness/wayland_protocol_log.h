#pragma once
// What a Wayland compositor's clients showed, read back from weston's protocol log (its
// "proto" log scope: one line per request and event of every client). The app is judged by
// what it told the compositor, exactly as a shell sees it: no client of ours has to ask.

#include <QString>

#include <vector>

namespace quillnest {

struct WaylandToplevel {
  QString client;  // weston's name for the client's connection
  QString appId;
  QString title;
  bool mapped = false;   // has committed a buffer since its first configure was acknowledged
  bool focused = false;  // holds the keyboard focus
};

// The top-level windows that `log` shows, in the order they were made; destroyed ones are left
// out.
std::vector<WaylandToplevel> toplevelsIn(const QString& log);

}  // namespace quillnest
