// A kill never damages the catalogue: a program that adds own series (as the save series
// dialog does, with copies of images or sharing them) and deletes series, killed at random
// points over and over, leaves ORVIKO.INI whole and in one of the states the whole play passes
// through: every change of the catalogue happened entirely or not at all, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "orviko/model/tests/catalogueplay.h"
#include "orviko/model/tests/cataloguecheck.h"
#include "orviko/model/tests/configfixture.h"
#include "testsupport/killedrun.h"

namespace {

using configtest::ConfigTest;

class CatalogueKillTest : public ConfigTest {
 protected:
  void prepare() const { cataloguetest::PreparePlay(workspace_.windir(), workspace_.cwd()); }
  std::string view() const { return cataloguetest::CatalogueView(configPath().string()); }

  // The states of the play, played here: the one it starts from and the one after each step.
  std::vector<std::string> statesOfThePlay() const {
    prepare();
    std::vector<std::string> states{view()};
    for (const cataloguetest::PlayStep& step : cataloguetest::Play()) {
      cataloguetest::RunPlayStep(step);
      states.push_back(view());
    }
    return states;
  }

  std::mt19937 random_{20270106};
};

TEST_F(CatalogueKillTest, AKilledChangeLeavesTheCatalogueWholeAndInAStateOfThePlay) {
  const std::vector<std::string> states = statesOfThePlay();
  ASSERT_EQ(std::set<std::string>(states.begin(), states.end()).size(), states.size()) << "every step changes the catalogue";
  prepare();
  const std::chrono::microseconds whole = testsupport::TimeWholeRun(CATALOGUE_VICTIM);
  ASSERT_EQ(view(), states.back());
  std::uniform_int_distribution<long> delay(whole.count() / 10, whole.count() * 11 / 10);
  std::set<std::string> reached;
  int killed = 0;
  constexpr int kRuns = 100;
  for (int run = 1; run <= kRuns; ++run) {
    prepare();
    if (!testsupport::RunUntilKilled(CATALOGUE_VICTIM, std::chrono::microseconds(delay(random_)))) ++killed;
    const std::string after = view();
    const std::vector<std::string> faults = cataloguetest::CatalogueFaults(configPath().string(), {});
    EXPECT_TRUE(faults.empty()) << "kill " << run << ": " << testing::PrintToString(faults);
    EXPECT_NE(std::find(states.begin(), states.end(), after), states.end()) << "kill " << run << ": " << after;
    reached.insert(after);
    if (HasFailure()) break;
  }
  // The kills met the play all along its way, not only before it or after it.
  EXPECT_GE(reached.size(), states.size() / 2);
  EXPECT_GT(killed, kRuns / 2);
  RecordProperty("runs_killed", killed);
  RecordProperty("states_reached", static_cast<int>(reached.size()));
}

}  // namespace
