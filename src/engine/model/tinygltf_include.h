#pragma once
// tiny_gltf.h with the one configuration every file of the model reader uses: images are
// decoded by our own callback (the engine compiles stb_image elsewhere), nothing is written,
// and the file system is reached only through our callbacks. Include from .cpp files only.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>
