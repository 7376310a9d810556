#pragma once

class DemoFrames;

// Shows level 0 of the sample building on the second backend: the Google Maps adapters over
// the SDK stand-in, chosen through the adapter factory as a host without the engine
// preference gets them. The plan comes as URL tiles from the building's tile folder; a few
// venue markers, a dashed route, a shaded line and an accuracy circle lie on it.
// Writes "google-maps-level-0.png" into the frames. Answers whether the frame was written.
bool showGoogleMapsBackend(DemoFrames& frames);
