#pragma once

#include <iosfwd>

namespace app {

struct Options;

// The bot plays the level the options name, as many runs as asked; 0 when every run was won.
int runAutoplay(const Options& options, std::ostream& out);
// Plays a recording back and checks its state hashes; 0 when every one matches.
int runReplay(const Options& options, std::ostream& out);

} // namespace app
