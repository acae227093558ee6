#pragma once
// Shared set-up of the reader fuzz targets: a quiet log that never grows, and a stop
// with a message when a reader breaks its own promise (libFuzzer keeps the input).
#include <cstdio>
#include <cstdlib>

#include "platform/Log.h"

namespace velto::fuzz {

inline void QuietLog() { log::SetConsole(false); }

// Readers log a warning per bad entry; the tail is cleared so a long run stays small.
inline void ForgetLog() { log::ClearRecent(); }

inline void Require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "reader promise broken: %s\n", promise);
  std::abort();
}

}  // namespace velto::fuzz
