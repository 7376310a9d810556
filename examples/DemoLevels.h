#pragma once

class DemoFrames;

// The public view in a window: loads the sample building's levels through it and shows
// level 0 as a picture plan, level 1 as MBTiles tiles and level 2 as URL tiles served by
// a loopback server from the building's tile folder. Writes a PNG frame of each into
// the demo frames and answers whether every level came.
bool showWendmoorLevels(DemoFrames& frames);
