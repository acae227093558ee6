/*
 * Hands text already formatted by the header's templates to the platform log.
 */
#include "services/MDL.h"

#include "platform/Log.h"

namespace velto {

void MDL::WriteInfo(const std::string& text) { log::Debug(text); }
void MDL::WriteWarning(const std::string& text) { log::Warning(text); }

}  // namespace velto
