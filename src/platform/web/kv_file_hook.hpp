#pragma once

#include <string>

namespace web {

// Told after each committed transaction of the progress file, so that the page can copy it to
// the browser's storage. The default does nothing (the build that runs under node).
using CommitHook = void (*)(const std::string& path);
void setKvFileCommitHook(CommitHook hook);
void kvFileCommitted(const std::string& path);

} // namespace web
