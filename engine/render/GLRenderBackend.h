// The OpenGL back end: draws RenderFrames with OpenGL 3.3 core, or with OpenGL ES 3.0 (the same
// shaders with another version line; nothing beyond ES 3.0 is used, so the browser's WebGL2 can
// run them too). It needs a current context, which the platform layer makes; GL calls go through
// libepoxy. This header stays free of GL types.
#pragma once

#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>

namespace Engine {

enum class GLFlavor { Core33, ES30 };

// Compiles the shaders and makes the buffers in the current context. Null, with the reason in
// `error`, when the context is too old or a shader does not compile.
std::unique_ptr<RenderBackend> CreateGLRenderBackend(GLFlavor flavor, std::string& error);

// Compiles and links every shader of the back end in the current context without keeping them:
// the check that the shaders are valid in the given flavour. Empty when all is well.
std::string CheckGLShaders(GLFlavor flavor);

} // namespace Engine
