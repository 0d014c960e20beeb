#pragma once

namespace content {

struct Tables;

// The modes' rows beside the levels': the difficulties, each level's third-star measures, the
// survival rules and the modes' scenes.
void addModeTables(Tables& tables);

} // namespace content
