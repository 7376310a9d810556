#pragma once

class DemoFrames;

// The host navigates through the public view, as an app would: from a position on level 0
// of the sample building to a venue on level 2. Frames show the route of level 0 with the
// turn-by-turn banner, the summary bar and the marker where the route changes level, then,
// after the host's position arrives on level 2 and the map follows, the route there.
// Writes PNG frames into the frames; answers whether route, panels and marker showed.
bool showNavigationToVenue(DemoFrames& frames);
