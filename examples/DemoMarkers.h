#pragma once

class DemoFrames;

// The public view in a window with the sample building's venues and facilities as
// markers from a host data source: clustered at a low zoom, apart at a higher zoom, and
// one marker selected with a venue sheet slid in. Writes a PNG frame of each into
// the demo frames and answers whether the markers came.
bool showWendmoorMarkers(DemoFrames& frames);
