#pragma once
// PrefsExt: booleans on top of the preference store, stored as int 1 or 0.
// Only an int of exactly 1 reads as true.
#include <string>

namespace velto {

struct PrefsExt {
  static void SetBool(const std::string& name, bool value);
  static bool GetBool(const std::string& name);
  static bool GetBool(const std::string& name, bool defaultValue);
};

}  // namespace velto
