// How the re-targeting export places the last result in a picture of the
// host's size.
#pragma once

// Texture coordinates of the quad's left, right, bottom and top edges, and the
// map of a source point (x, y) to (x * kx - offX, y * ky - offY).
struct RetargetFit {
  float x0, x1, y0, y1;
  float kx, ky;
  float offX, offY;
};

// Mode 0 stretches; other modes show a smaller source one to one, centred;
// mode 1 crops a larger one at its centre; everything else covers the target.
RetargetFit ComputeRetargetFit(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, int mode);
