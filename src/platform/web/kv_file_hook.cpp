/*
 * Keeps the commit callback in an atomic pointer and calls it with the path when one is set.
 */
#include "platform/web/kv_file_hook.hpp"

#include <atomic>

namespace web {
namespace {
std::atomic<CommitHook> hook{nullptr};
}

void setKvFileCommitHook(CommitHook h) {
    hook.store(h);
}

void kvFileCommitted(const std::string& path) {
    if (const CommitHook h = hook.load()) {
        h(path);
    }
}

} // namespace web
