// The real app under a Wayland shell that gives every window the whole output, as a phone's
// shell does (weston's kiosk shell), on outputs of a phone in landscape and of the narrowest
// phone's square: it asks for no minimum size larger than the output, maps its window and
// stays up.

#include "harness/display_server.h"
#include "harness/local_http_server.h"
#include "harness/process_usage.h"
#include "tests/session/app_process.h"
#include "tests/session/sample_diary.h"
#include "tests/testkit/test_support.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

struct OutputCase {
  std::string name;
  QSize output;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

WaylandSession::Options kioskOutput(QSize size) {
  WaylandSession::Options options;
  options.output = size;
  options.extraArguments = {QStringLiteral("--shell=kiosk-shell.so")};
  return options;
}

class WaylandWindowSizeTest : public ::testing::TestWithParam<OutputCase> {
 protected:
  WaylandWindowSizeTest() : wayland_(kioskOutput(GetParam().output)) {}

  void SetUp() override {
    if (!wayland_.failure().isEmpty()) GTEST_SKIP() << wayland_.failure().toStdString();
    serveSampleDiary(server_);
  }

  WaylandSession wayland_;
  LocalHttpServer server_;
};

TEST_P(WaylandWindowSizeTest, TakesTheWholeOutputAndStaysUp) {
  const QSize output = GetParam().output;
  AppProcess app(wayland_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const WaylandToplevel& toplevel : wayland_.toplevels()) {
          if (toplevel.mapped) return true;
        }
        return !app.running();
      },
      15'000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return server_.requestCount() == 1 || !app.running(); }, kWaitLimitMs));
  // Still up once it has done with the answer.
  (void)QTest::qWaitFor([&] { return server_.answeredCount() == 1 || !app.running(); },
                        kWaitLimitMs);
  (void)waitUntilIdle(app.pid(), 500ms, std::chrono::milliseconds(kWaitLimitMs));
  EXPECT_TRUE(app.running()) << "exit " << app.exitCode() << "\n"
                             << app.output().toStdString() << "\ncompositor:\n"
                             << wayland_.log().right(3000).toStdString();

  // Every minimum size it asked for fits the output.
  const QRegularExpression minimum(QStringLiteral(R"(set_min_size\((\d+), (\d+)\))"));
  for (const QRegularExpressionMatch& asked : minimum.globalMatch(wayland_.log())) {
    EXPECT_LE(asked.captured(1).toInt(), output.width()) << asked.captured(0).toStdString();
    EXPECT_LE(asked.captured(2).toInt(), output.height()) << asked.captured(0).toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, WaylandWindowSizeTest,
                         ::testing::Values(OutputCase{"PhoneInLandscape", {720, 360}},
                                           OutputCase{"SmallestSquare", {320, 320}},
                                           OutputCase{"PhoneInPortrait", {390, 844}}),
                         [](const ::testing::TestParamInfo<OutputCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace quillnest::testing
