// The one place the GL headers come from: GLEW first, as it requires.
#pragma once
#include <GL/glew.h>
