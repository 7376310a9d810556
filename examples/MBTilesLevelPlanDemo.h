#pragma once

class DemoFrames;

// Shows a level plan kept in an MBTiles file through the map adapters: the demo writes the
// plan's tiles into a file, hands the file to a tile-file layer made by the adapter factory
// and collects the tiles the engine map adapter serves, as the engine asks for them.
// Writes "level-plan-mbtiles.png" (the served tiles put together) into the frames.
// Answers whether every tile of the plan was served.
bool showMBTilesLevelPlan(DemoFrames& frames);
