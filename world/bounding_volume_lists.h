#pragma once

// The per-chunk record lists of the world's spatial copies of a bounding
// volume (the terrain chunks). The spatial lookups own their contents; until
// they keep records here the lists hold nothing.
struct bounding_volume_lists {};
