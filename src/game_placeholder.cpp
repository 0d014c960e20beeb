// Filled by the game folders as they are built.
