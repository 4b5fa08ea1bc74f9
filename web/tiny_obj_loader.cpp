// Debian ships tinyobjloader as a shared library; the web game compiles the same header's
// implementation in instead.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
