#pragma once

class DemoFrames;

// The public view in a window shows level 0 of the sample building while the host walks a
// position along its main corridor through `publishPositionUpdate`: the position marker
// moves with its accuracy circle, first as a dot, then, once the host gives a bearing, as
// an arrow. Writes a few PNG frames into the frames; answers whether marker and circle
// showed on every frame.
bool showPositionWalk(DemoFrames& frames);
