/*
 * Freezes and releases the game clock with fixed scales: Next sets 1 whatever the scale was before
 * Start.
 */
#include "ui/UIPrompt.h"

#include "platform/Application.h"
#include "platform/GameObject.h"

namespace velto {

void UIPrompt::Start() {
  if (next) next->onClick.AddListener([this] { Next(); });
  Application::Current().time().SetTimeScale(0.0f);
}

void UIPrompt::Next() {
  Application::Current().time().SetTimeScale(1.0f);
  gameObject().SetActive(false);
}

}  // namespace velto
