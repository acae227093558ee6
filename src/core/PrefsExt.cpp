/*
 * Goes through the current application's preferences, so an application must exist before a call.
 */
#include "core/PrefsExt.h"

#include "platform/Application.h"

namespace velto {

void PrefsExt::SetBool(const std::string& name, bool value) {
  Application::Current().prefs().SetInt(name, value ? 1 : 0);
}

bool PrefsExt::GetBool(const std::string& name) { return Application::Current().prefs().GetInt(name, 0) == 1; }

bool PrefsExt::GetBool(const std::string& name, bool defaultValue) {
  auto& prefs = Application::Current().prefs();
  // The default stands in just for a missing key: a stored 2 reads as false even when the default
  // is true.
  return prefs.HasKey(name) ? prefs.GetInt(name, 0) == 1 : defaultValue;
}

}  // namespace velto
