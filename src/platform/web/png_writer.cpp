// The PNG writer the renderer's screenshots use: the desktop links Debian's stb library, which
// the browser build cannot, so the header's implementation is compiled here.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
