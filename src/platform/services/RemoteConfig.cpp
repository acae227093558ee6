/*
 * Gives remote JSON values as typed optionals and dependency states as names.
 */
#include "platform/services/RemoteConfig.h"

#include "platform/BoundedJson.h"
#include "platform/JsonNumber.h"

namespace velto {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Catches a value that no case names; with no default in the switch, a compiler can warn about
  // an enumerator left out.
  return "UnavailableOther";
}

std::optional<std::int64_t> RemoteValue::AsInteger() const { return WholeNumber(value_); }

std::optional<bool> RemoteValue::AsBool() const {
  // Nothing is converted: the number 1 or the text "true" gives nullopt. The check comes first
  // because get would throw on another type.
  if (!value_.is_boolean()) return std::nullopt;
  return value_.get<bool>();
}

std::optional<std::string> RemoteValue::AsText() const {
  // An empty string is still a value, distinct from nullopt.
  if (!value_.is_string()) return std::nullopt;
  return value_.get<std::string>();
}

std::string RemoteValue::Describe() const { return ShortJsonText(value_); }

}  // namespace velto
