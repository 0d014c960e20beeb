#pragma once

namespace eng {
class World;
}

namespace content {

// The training room: a street with a dummy, its choice of behaviour, the move list, the last
// inputs and the damage of each blow; no clock and no ads.
void buildTraining(eng::World& w);

} // namespace content
