// The web build compiles stb's image decoder and PNG writer itself; the desktop links Debian's
// libstb, which holds them already.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
