// AssetStore: which registration answers a path, and when asynchronous loads complete.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Assets.h"
#include "support/CoreFixtures.h"

namespace velto::test {
namespace {

// The template's second member stays null, because the lookups here compare nothing but the name.
TemplatePtr Named(const std::string& name) { return std::make_shared<const Template>(Template{name, nullptr}); }

// The asset's name records both which provider answered and what was left of the path, so one
// string comparison checks the choice and the cut. The tag is captured by value because the
// provider outlives this call.
AssetStore::Provider Tagged(const std::string& tag) {
  return [tag](const std::string& rest) { return Named(tag + ":" + rest); };
}

// Shorter prefixes registered first, so the longest match cannot win by order alone.
AssetStore MakeStore() {
  AssetStore store;
  store.RegisterProvider("Prefabs/", Tagged("any"));
  // This prefix ends inside a path segment: "Prefabs/Stages/Stage12" matches it and leaves "12",
  // while "Prefabs/Stages/Bonus3" falls back to the shorter "Prefabs/Stages/".
  store.RegisterProvider("Prefabs/Stages/Stage", Tagged("stage"));
  store.RegisterProvider("Prefabs/Stages/", Tagged("stages"));
  // A provider that matches but has no asset, which must read the same as having no provider.
  store.RegisterProvider("Audio/", [](const std::string&) { return TemplatePtr(); });
  store.Register("Prefabs/UI/Win", Named("Win"));
  // Three provider prefixes match this path as well, so finding this asset shows that an exact
  // registration goes first.
  store.Register("Prefabs/Stages/Stage7", Named("HandMadeStage7"));
  return store;
}

struct LookupCase {
  const char* name;
  const char* path;
  const char* expected;  // nullptr: no asset
};

class AssetLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AssetLookupTest, ExactRegistrationThenLongestPrefixProvider) {
  const LookupCase& c = GetParam();
  const AssetStore store = MakeStore();
  const TemplatePtr found = store.Load(c.path);
  // A missing asset is a null pointer, so the case must end here, before the name is read.
  if (!c.expected) {
    EXPECT_EQ(found, nullptr);
    return;
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, AssetLookupTest,
                         ::testing::Values(LookupCase{"Exact", "Prefabs/UI/Win", "Win"},
                                           LookupCase{"ExactBeatsProvider", "Prefabs/Stages/Stage7", "HandMadeStage7"},
                                           LookupCase{"LongestPrefix", "Prefabs/Stages/Stage12", "stage:12"},
                                           LookupCase{"MiddlePrefix", "Prefabs/Stages/Bonus3", "stages:Bonus3"},
                                           LookupCase{"ShortestPrefix", "Prefabs/UI/Lose", "any:UI/Lose"},
                                           LookupCase{"ProviderHasNothing", "Audio/SFX/Coin", nullptr},
                                           LookupCase{"NoProvider", "Sprites/Coin", nullptr},
                                           LookupCase{"CaseMatters", "prefabs/UI/Win", nullptr}),
                         CaseName());

TEST(AssetStoreTest, AsyncLoadCompletesOnlyWhenPendingLoadsAreCompleted) {
  AssetStore store = MakeStore();
  const auto win = store.LoadAsync("Prefabs/UI/Win");
  const auto missing = store.LoadAsync("Sprites/Nothing");
  EXPECT_FALSE(win->isDone());
  EXPECT_EQ(win->asset, nullptr);

  store.CompletePending();
  ASSERT_TRUE(win->isDone());
  ASSERT_NE(win->asset, nullptr);
  EXPECT_EQ(win->asset->name, "Win");
  // A request for a path without an asset still finishes; its null asset is the only sign of the
  // miss.
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset, nullptr);

  // A request made after one completion waits for the next, so being done is not carried over to
  // later loads.
  const auto later = store.LoadAsync("Prefabs/Stages/Stage3");
  EXPECT_FALSE(later->isDone());
  store.CompletePending();
  ASSERT_TRUE(later->isDone());
  EXPECT_EQ(later->asset->name, "stage:3");
}

TEST(AssetStoreTest, InTheAppAnAsyncLoadCompletesOnTheNextPhysicsStep) {
  HeadlessApp harness;
  Application& app = harness.app;
  app.assets().Register("Prefabs/UI/Win", Named("Win"));
  const auto request = app.assets().LoadAsync("Prefabs/UI/Win");

  app.RunFrames(1);  // at 60 Hz the first frame has no physics step
  EXPECT_EQ(app.time().physicsStepCount(), 0u);
  EXPECT_FALSE(request->isDone());
  app.RunFrames(1);
  // The second frame brings the first physics step, and the request completes with it.
  EXPECT_EQ(app.time().physicsStepCount(), 1u);
  EXPECT_TRUE(request->isDone());
  EXPECT_NE(request->asset, nullptr);
}

}  // namespace
}  // namespace velto::test
