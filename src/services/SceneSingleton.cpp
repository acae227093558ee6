#include "services/SceneSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace velto::detail {

std::string SingletonTypeName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drop the namespace: the holder is named after the bare type, "(singleton) AudioManager".
  if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
  return name;
}

}  // namespace velto::detail
