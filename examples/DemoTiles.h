#pragma once

class DemoFrames;

// The URL tile layer in the demo: a tile server on the loopback interface, started and
// stopped by the demo, whose tile pictures are drawn here, shown through the engine's
// tile layer in a window of its own. Writes PNG frames into the frames and answers
// whether every tile of the first view arrived.
bool showUrlTileLayer(DemoFrames& frames);
