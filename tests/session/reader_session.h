#pragma once
// The fixture of the tests that meet the real app as a screen reader does: the app as its own
// process on an X server with a window manager, on a private accessibility bus, and a reader's
// client on that bus that has found the app's accessible application.

#include "harness/display_server.h"
#include "harness/local_http_server.h"
#include "tests/session/accessibility_bus.h"
#include "tests/session/app_process.h"
#include "tests/session/atspi_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace quillnest::testing {

// How long the app may take to do what it was asked, on a machine running many builds at once
// or under the sanitizers; a test waits only until it is done.
inline constexpr std::chrono::seconds kPatience{30};

class ReaderSessionTest : public ::testing::Test {
 protected:
  // Skips where there is no X server or no bus. The app starts against the server, which
  // answers every request with `reply_`: set it before, and change it at any time after.
  void SetUp() override;

  AtspiNode tree() { return reader_->read(application_); }
  // Reads the tree until `ready` holds of it.
  bool waitForTree(const std::function<bool(const AtspiNode&)>& ready);

  X11Session x11_;
  std::unique_ptr<AccessibilityBus> bus_;
  LocalHttpServer server_;
  ScriptedReply reply_;
  std::unique_ptr<AppProcess> app_;
  std::unique_ptr<AtspiClient> reader_;
  AtspiObject application_;
};

}  // namespace quillnest::testing
