#pragma once
// MDL: the game's debug log. It writes only while isDebugBuild is on, which this game
// never switches off.
#include <sstream>
#include <string>

namespace velto {

class MDL {
 public:
  static inline bool isDebugBuild = true;

  template <typename T>
  static void Log(const T& obj) {
    if (isDebugBuild) WriteInfo(ToText(obj));
  }
  template <typename T>
  static void LogWarning(const T& obj) {
    if (isDebugBuild) WriteWarning(ToText(obj));
  }

 private:
  template <typename T>
  static std::string ToText(const T& obj) {
    std::ostringstream out;
    out << obj;
    return out.str();
  }
  static void WriteInfo(const std::string& text);
  static void WriteWarning(const std::string& text);
};

}  // namespace velto
