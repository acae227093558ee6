#pragma once
// The reward screens as the game builds them (their real templates under a root canvas,
// wired into the screen manager), with the real local video provider and its view, and
// taps by object name through the UI system.
#include <gtest/gtest.h>

#include <string>

#include "content/screens/RewardScreens.h"
#include "content/UiKit.h"
#include "platform/services/InAppReview.h"
#include "platform/services/LocalAdMediation.h"
#include "platform/ui/UIBuilders.h"
#include "support/GameFixture.h"
#include "ui/UINoConnection.h"
#include "ui/rewards/UILose.h"
#include "ui/rewards/UIRevive.h"
#include "ui/rewards/UIWin.h"

namespace velto::test {

class RewardScreensTest : public ManagersTest {
 protected:
  static constexpr double kLoadDelay = 0.5;
  static constexpr double kVideoSeconds = 2.0;

  RewardScreensTest() {
    gm->skinBought.assign(GameManager::kSkinCount, false);
    gm->dQuestCompletion.assign(GameManager::kQuestSlots, false);
    gm->dQuestCurrent.assign(GameManager::kQuestSlots, 0);
    gm->dQuestID.assign(GameManager::kQuestSlots, 4);  // a kind no payout counts
    gm->dQuestClaim.assign(GameManager::kQuestSlots, false);
    gm->dQuestRequirement.assign(GameManager::kQuestSlots, 1000000);

    ui::Canvas& canvas = ui::AddRootCanvas(scene(), {.name = "UI"});
    GameObject& root = canvas.gameObject();
    auto* manager = UIManager::Instance();
    manager->revive = &Screen(root, content::BuildReviveScreen, "Revive");
    manager->win = &Screen(root, content::BuildWinScreen, "Win");
    manager->lose = &Screen(root, content::BuildLoseScreen, "Lose");
    manager->noConnection = &Screen(root, content::BuildNoConnectionScreen, "NoConnection");
    manager->raycast = &uikit::AddDimmer(root, {.alpha = 0.0f, .name = "Raycast"}).gameObject();
    manager->raycast->SetActive(false);
    manager->uiWin = win = manager->win->GetComponent<UIWin>();
    manager->uiLose = lose = manager->lose->GetComponent<UILose>();
    manager->uiRevive = revive = manager->revive->GetComponent<UIRevive>();
    for (auto* screen : {&manager->revive, &manager->win, &manager->lose, &manager->noConnection})
      (*screen)->SetActive(false);

    GameObject& services = scene().CreateObject("Services");
    mediation = services.AddComponent<LocalAdMediation>();
    mediation->settings = {.fillRate = 1.0, .loadDelaySeconds = kLoadDelay, .videoSeconds = kVideoSeconds};
    mediation->creative = std::make_shared<Template>(Template{"RewardedVideo", content::BuildRewardedVideo});
    review = services.AddComponent<LocalInAppReview>();
    ads->mediation = mediation;
    ads->inAppReview = review;
    ads->firebaseInit->ApplyRegisteredDefaults();
    app().RunFrames(2);  // every screen starts once, the provider begins loading
  }

  GameObject& Screen(GameObject& root, void (*build)(GameObject&), const char* name) {
    return scene().Instantiate(Template{name, build}, &root.transform());
  }

  void WaitForVideo() { ASSERT_TRUE(app().RunUntil([&] { return ads->IsRewardedVideoReady(); }, 5.0)); }
  void RunRealSeconds(double s) { app().RunSeconds(s); }

  // The active button of that name anywhere in the scene (screens share some names).
  ui::RectTransform* ButtonNamed(const std::string& name) {
    for (int i = 0; i < scene().rootCount(); ++i)
      for (auto* button : scene().GetRoot(i).GetComponentsInChildren<ui::Button>())
        if (button->gameObject().name == name) return ui::RectOf(button->gameObject());
    return nullptr;
  }

  // Presses and releases the pointer on the centre of the named, active button.
  void Tap(const std::string& name) {
    ui::RectTransform* rect = ButtonNamed(name);
    ASSERT_NE(rect, nullptr) << name << " is not on screen";
    const Vec2 at = app().ui().ViewCenterOf(*rect);
    app().input().PointerDown(at.x, at.y);
    app().Frame();
    app().input().PointerUp(at.x, at.y);
    app().Frame();
  }

  // What the screen manager's state actions do for the result screens.
  void ShowWin() { Show(*UIManager::Instance()->win, [this] { win->EnableUI(); }); }
  void ShowLose() { Show(*UIManager::Instance()->lose, [this] { lose->EnableUI(); }); }
  void ShowRevive() { Show(*UIManager::Instance()->revive, [this] { revive->EnableUI(); }); }
  void Show(GameObject& screen, const std::function<void()>& refresh) {
    screen.SetActive(true);
    refresh();
    app().RunFrames(1);
  }
  bool Active(const Ref<GameObject>& object) const { return object && object->activeInHierarchy(); }
  bool BlockerUp() const { return Active(UIManager::Instance()->raycast); }
  std::vector<std::string> Clicks() {
    std::vector<std::string> names;
    for (const auto& e : events().Named("button_click")) names.push_back(e.params.at(0).second);
    return names;
  }

  UIWin* win = nullptr;
  UILose* lose = nullptr;
  UIRevive* revive = nullptr;
  LocalAdMediation* mediation = nullptr;
  LocalInAppReview* review = nullptr;
};

}  // namespace velto::test
