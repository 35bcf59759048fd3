// The library's own GL environment and the release of every GL object it holds.
#pragma once

// Creates the hidden window and its context, current on the calling thread,
// and initialises GLEW. 0 on success, -1 when GLEW failed.
int CreateOffscreenGLWindow(int width, int height);

// Deletes every GL object of the front end and of the filters it holds.
void ReleaseAllGLResources();

// Uploads packed RGB bytes into *texture, creating it when it is 0.
int LoadRGBToTexture(unsigned char* rgb, int width, int height, int* texture);

// Grows the hidden window before the image road draws a frame larger than it,
// when the library's own context is the current one. False when the window
// cannot grow to the frame; true when it covers it or another context (the
// host's) is current.
bool EnsureWindowCoversFrame(int width, int height);
