#pragma once

class DemoFrames;

// The same scene on both map backends, through the public view as a host sees it: level 0
// of the sample building, its venue markers, the user's position in the corridor and a
// route from the entrance to a room. On Google Maps (the SDK stand-in) the plan comes as URL
// tiles from the building's tile folder, on the engine as a picture. Writes one frame with
// the engine on the left and Google Maps on the right ("backends-side-by-side.png") into
// the demo frames; answers whether both backends showed plan, markers, position and route.
bool showSampleBuildingOnBothBackends(DemoFrames& frames);
