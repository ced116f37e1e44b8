// <epoxy/gl.h> for the browser build: the front end's OpenGL calls are the OpenGL ES 3.0 subset,
// which emscripten maps onto WebGL 2. libepoxy itself is a desktop loader with no browser port.
#pragma once
#include <GLES3/gl3.h>
