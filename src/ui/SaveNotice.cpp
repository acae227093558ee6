/*
 * Mirrors the preference store's save state in a panel, polling each update but redrawing only on
 * a change.
 */
#include "ui/SaveNotice.h"

#include "platform/Application.h"
#include "services/Texts.h"

namespace velto {

void SaveNotice::OnEnable() {
  const PreferenceStore& prefs = Application::Current().prefs();
  Show(prefs.lastSaveFailed(), prefs.lastSaveError());
}

void SaveNotice::Update() {
  const PreferenceStore& prefs = Application::Current().prefs();
  // The reason is compared too, since it can change while saves keep failing.
  if (prefs.lastSaveFailed() != failed_ || prefs.lastSaveError() != reason_) Show(prefs.lastSaveFailed(), prefs.lastSaveError());
}

void SaveNotice::Show(bool failed, const std::string& reason) {
  failed_ = failed;
  reason_ = reason;
  if (panel) panel->SetActive(failed);
  if (text && failed) text->text = PlayerText("notice.save_failed", reason);
}

}  // namespace velto
