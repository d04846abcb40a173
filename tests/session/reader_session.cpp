/*
 * Brings the session up in dependency order: display, accessibility bus on it, app in the bus's
 * environment, then a client that finds the app by process id.
 */
#include "tests/session/reader_session.h"

#include "tests/testkit/test_support.h"

#include <QTest>

#include <optional>

namespace quillnest::testing {

void ReaderSessionTest::SetUp() {
  // A skip or failed assertion returns from this function only, so an overriding SetUp must check
  // for both before going on.
  if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
  bus_ = std::make_unique<AccessibilityBus>(x11_.environment());
  if (!bus_->failure().isEmpty()) GTEST_SKIP() << bus_->failure().toStdString();
  // Reads `reply_` at each request, so a later change shows in the next answer.
  server_.setHandler([this](const ServedRequest&) { return reply_; });
  app_ = std::make_unique<AppProcess>(bus_->environment(),
                                      server_.url(QStringLiteral("/qn/diary/api")));
  reader_ = std::make_unique<AtspiClient>(bus_->accessibilityAddress());
  ASSERT_TRUE(reader_->connected());
  const std::optional<AtspiObject> found = reader_->application(app_->pid(), kPatience);
  ASSERT_TRUE(found) << app_->output().toStdString();
  application_ = *found;
}

bool ReaderSessionTest::waitForTree(const std::function<bool(const AtspiNode&)>& ready) {
  // Each poll reads the tree afresh; false means time ran out.
  return QTest::qWaitFor([&] { return ready(tree()); }, kWaitLimitMs);
}

}  // namespace quillnest::testing
