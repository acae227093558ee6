// The UI of a busy screen (a shop grid of 48 cards: panel, picture, price label with the
// coin sprite, buy button, lock badge; about 300 widgets), headless: the per-frame layout
// with one moving element, the draw list a rendered frame fills, and a hit test.
#include <benchmark/benchmark.h>

#include <string>

#include "content/Sprites.h"
#include "content/UiAtlas.h"
#include "content/UiKit.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace {

using namespace velto;

// Sets up the screen that the three benchmarks below measure, each on its own fresh copy. The
// constructor registers the atlas, builds the widgets under one root canvas and runs two frames,
// all before a timing loop starts. Each benchmark then calls a single stage of the UI system
// directly, so the figures hold no whole frames.
struct BusyScreen {
  // Declared first, so the application exists before the constructor body adds to its scene. The
  // two pointers below refer to components in that scene and own nothing.
  Application app{[] {
    AppConfig config;
    config.headless = true;
    return config;
  }()};
  ui::Canvas* canvas = nullptr;
  ui::RectTransform* mover = nullptr;

  BusyScreen() {
    log::SetConsole(false);
    content::RegisterUiAtlas();
    GameObject& root = ui::AddRootCanvas(app.scene()).gameObject();
    canvas = root.GetComponent<ui::Canvas>();
    uikit::AddCoinBalance(root, {.amount = "98,765"});
    uikit::AddTitle(root, {.text = "Shop", .ribbon = true});
    for (int i = 0; i < 48; ++i) {
      // Four columns 260 apart and twelve rows 180 apart. The integer division must happen before
      // the cast to give whole rows: card 5 is column 1, row 1, at (-130, 380). The last row lies
      // at y = -1420.
      const Vec2 at(-390.0f + 260.0f * static_cast<float>(i % 4), 560.0f - 180.0f * static_cast<float>(i / 4));
      GameObject& card = uikit::AddPanel(root, {.place = {.position = at, .size = {240, 170},
                                                          .name = "Card" + std::to_string(i)},
                                                .style = uikit::PanelStyle::Card})
                             .gameObject();
      ui::AddImage(card, {.place = {.position = {0, 20}, .size = {110, 110}, .name = "Picture"},
                          .sprite = sprites::kCoin});
      uikit::AddText(card, {.place = {.position = {0, -55}, .size = {220, 50}}, .text = "<sprite=19> 1,500",
                            .fontSize = 40});
      uikit::AddIconButton(card, {.place = {.anchors = ui::anchor::kTopRight, .position = {-20, -20},
                                            .size = {120, 120}, .name = "Buy"},
                                  .icon = sprites::kIconLock});
    }
    mover = ui::AddImage(root, {.place = {.size = {170, 210}}, .sprite = sprites::kTutorialHand}).rectTransform();
    app.RunFrames(2);
  }
};

void BM_UiLayoutWithOneMovingElement(benchmark::State& state) {
  BusyScreen screen;
  float x = 0.0f;
  for (auto _ : state) {
    // The assignment inside the braces keeps the new x, so the element goes to 1, 2, 3 and so on,
    // and each layout follows a real change of position.
    screen.mover->SetAnchoredPosition({x += 1.0f, 0.0f});
    screen.app.ui().Layout({540.0f, 960.0f});
  }
  // Read after the loop, so this is the count of the last layout, not a sum over iterations.
  state.counters["rects"] = screen.app.ui().lastLayoutCount();
}
BENCHMARK(BM_UiLayoutWithOneMovingElement)->Unit(benchmark::kMicrosecond);

void BM_UiDrawListOfTheScreen(benchmark::State& state) {
  BusyScreen screen;
  // Nothing moves between iterations, so each pass builds from the same widgets; the counters
  // below describe the root canvas's list after the last pass.
  for (auto _ : state) screen.app.ui().BuildDrawLists();
  state.counters["quads"] = screen.canvas->drawList().quadCount();
  state.counters["commands"] = static_cast<double>(screen.canvas->drawList().commands().size());
}
BENCHMARK(BM_UiDrawListOfTheScreen)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
  BusyScreen screen;
  float y = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(screen.app.ui().Raycast({270.0f, y}));
    // Probes walk down one column in steps of 7: 0, 7, up to 959, then 966, which is past 960 and
    // sends the next one back to 0. The time is thus an average over 139 heights, not the cost of
    // one spot.
    y = y > 960.0f ? 0.0f : y + 7.0f;
  }
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
