// The scene phase: which changes of the application's state reach the activation handler, and
// that the handler starts one refresh per change to active and nothing otherwise.

#include "tests/screens_offscreen/screen_test.h"

#include "app/scene/scene_phase.h"

#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

struct PhaseCase {
  std::string name;
  ScenePhase initial;
  std::vector<Qt::ApplicationState> states;  // as the application reports them, in order
  std::vector<ScenePhase> handled;           // what the handler is called with
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const PhaseCase& c, std::ostream* out) { *out << c.name; }

class ScenePhaseObserverTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(ScenePhaseObserverTest, ReportsEachChangeAfterLaunchOnly) {
  const PhaseCase& c = GetParam();
  std::vector<ScenePhase> handled;
  ScenePhaseObserver observer(c.initial, [&](ScenePhase phase) { handled.push_back(phase); });
  for (Qt::ApplicationState state : c.states) observer.applicationStateChanged(state);
  EXPECT_EQ(handled, c.handled);
}

constexpr auto kActive = Qt::ApplicationActive;
constexpr auto kInactive = Qt::ApplicationInactive;
constexpr auto kHidden = Qt::ApplicationHidden;
constexpr auto kSuspended = Qt::ApplicationSuspended;

INSTANTIATE_TEST_SUITE_P(
    Sequences, ScenePhaseObserverTest,
    ::testing::Values(
        // The window's first activation is the launch itself.
        PhaseCase{"FirstActivationIsTheLaunch", ScenePhase::Inactive, {kActive}, {}},
        PhaseCase{"BackFromTheBackground",
                  ScenePhase::Inactive,
                  {kActive, kHidden, kActive},
                  {ScenePhase::Background, ScenePhase::Active}},
        PhaseCase{"BackFromInactive",
                  ScenePhase::Active,
                  {kInactive, kActive},
                  {ScenePhase::Inactive, ScenePhase::Active}},
        PhaseCase{"SuspendedIsBackground",
                  ScenePhase::Active,
                  {kSuspended, kHidden, kActive},
                  {ScenePhase::Background, ScenePhase::Active}},
        PhaseCase{"RepeatsAreNoChange",
                  ScenePhase::Active,
                  {kActive, kInactive, kInactive},
                  {ScenePhase::Inactive}}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return info.param.name; });

struct HandlerCase {
  std::string name;
  std::vector<ScenePhase> phases;
  int refreshes;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const HandlerCase& c, std::ostream* out) { *out << c.name; }

class ActivationHandlerTest : public ScreenTest,
                              public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(ActivationHandlerTest, RefreshesOncePerChangeToActive) {
  open();
  ASSERT_TRUE(waitIdle());
  const int before = feedRequests();
  for (ScenePhase phase : GetParam().phases) {
    screen().app().scenePhaseChanged(phase);
    ASSERT_TRUE(waitIdle());
  }
  EXPECT_EQ(feedRequests(), before + GetParam().refreshes);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, ActivationHandlerTest,
    ::testing::Values(
        HandlerCase{"Active", {ScenePhase::Active}, 1},
        HandlerCase{"InactiveAndBackground", {ScenePhase::Inactive, ScenePhase::Background}, 0},
        HandlerCase{
            "TwoReturns",
            {ScenePhase::Background, ScenePhase::Active, ScenePhase::Inactive, ScenePhase::Active},
            2}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) { return info.param.name; });

TEST_F(ScreenTest, ActivationDuringARefreshMakesNoSecondRequest) {
  open();
  ASSERT_TRUE(waitIdle());
  serve(slowly(ScriptedReply::ok(feedJson({})), 500ms));
  const int before = feedRequests();
  screen().app().scenePhaseChanged(ScenePhase::Active);
  screen().app().scenePhaseChanged(ScenePhase::Inactive);
  screen().app().scenePhaseChanged(ScenePhase::Active);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(feedRequests(), before + 1);
}

}  // namespace
}  // namespace quillnest::testing
