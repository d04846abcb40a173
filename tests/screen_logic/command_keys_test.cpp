/*
 * Checks how a platform's own shortcuts are combined with the app's: withUsualKeys appends the
 * usual keys that are not there yet, and orFallbackKey gives its key only when the platform offers
 * none. Both run on the same platform list in each case, and their results are compared as key
 * texts, order included.
 */
#include "screens/framework/command_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillnest {
namespace {

using Keys = QList<QKeySequence>;

struct KeysCase {
  std::string name;
  Keys platform;
  QStringList withUsual;   // with F5 and Ctrl+R, as for refresh
  QStringList orFallback;  // with Ctrl+, where the platform has none, as for preferences
};
// Found by gtest through the argument's namespace, so a failure shows the case name instead of raw
// bytes.
void PrintTo(const KeysCase& keys, std::ostream* out) { *out << keys.name; }

class CommandKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(CommandKeysTest, KeepThePlatformsKeysAndAddTheUsualOnesOnce) {
  const Keys refreshUsual = {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)};
  EXPECT_EQ(withUsualKeys(GetParam().platform, refreshUsual), GetParam().withUsual);
  EXPECT_EQ(orFallbackKey(GetParam().platform, QKeySequence(Qt::CTRL | Qt::Key_Comma)),
            GetParam().orFallback);
}

// The platform's order wins: Ctrl+R, F5 stays that way round, though the usual list starts with
// F5. A repeated F5 comes out once from both functions, and an empty sequence counts as no key, so
// it yields F5, Ctrl+R and the fallback Ctrl+,.
INSTANTIATE_TEST_SUITE_P(
    Platforms, CommandKeysTest,
    ::testing::Values(KeysCase{"NoneOfItsOwn", {}, {"F5", "Ctrl+R"}, {"Ctrl+,"}},
                      KeysCase{
                          "OneOfTheUsual", {QKeySequence(Qt::Key_F5)}, {"F5", "Ctrl+R"}, {"F5"}},
                      KeysCase{"BothOfTheUsualTheOtherWayRound",
                               {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)},
                               {"Ctrl+R", "F5"},
                               {"Ctrl+R", "F5"}},
                      KeysCase{"OneOfItsOwnOnly",
                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma)},
                               {"Ctrl+Shift+,", "F5", "Ctrl+R"},
                               {"Ctrl+Shift+,"}},
                      KeysCase{"TheSameTwice",
                               {QKeySequence(Qt::Key_F5), QKeySequence(Qt::Key_F5)},
                               {"F5", "Ctrl+R"},
                               {"F5"}},
                      KeysCase{"AnEmptyOne", {QKeySequence()}, {"F5", "Ctrl+R"}, {"Ctrl+,"}}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest
