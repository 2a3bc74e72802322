#include "engine/render/GLRenderBackend.h"

#include "engine/log/Log.h"
#include "engine/platform/DriverAllocations.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#ifdef __EMSCRIPTEN__
// The browser's WebGL2 is OpenGL ES 3.0, with the calls bound by emscripten itself.
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace Engine {

namespace {

// WebGL's own error code for "the context is lost" (CONTEXT_LOST_WEBGL); desktop GL never reports it.
constexpr GLenum ContextLostWebGL = 0x9242;

// The shader bodies are written once for both flavours: only the version line differs. They use
// nothing beyond GLSL ES 3.00 (explicit attribute and output locations, no uniform locations, no
// integer varyings).
constexpr const char* MeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUV;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* MeshFragmentShader = R"(
precision highp float;
in vec3 vNormal;
in vec2 vUV;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform vec4 uOverride;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uLit;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 c = uColor.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, uToLight), 0.0);
        // A touch more of the ambient light on what faces the sky than on what faces the ground.
        vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
        c = c * (ambient + uLightColor * diffuse) + uEmission.rgb;
    }
    c = mix(c, uOverride.rgb, uOverride.a);
    oColor = vec4(c, uColor.a);
}
)";

constexpr const char* SpriteVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

constexpr const char* SpriteFragmentShader = R"(
precision highp float;
in vec2 vUV;
in vec4 vColor;
uniform int uShading;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (uShading == 1) {
        c.a *= texture(uAtlas, vUV).r;
    } else if (uShading == 2) {
        float k = clamp(1.0 - length(vUV - vec2(0.5)) * 2.0, 0.0, 1.0);
        c.a *= k * k * (3.0 - 2.0 * k);
    } else if (uShading == 3) {
        c.a *= 1.0 - smoothstep(0.6, 1.0, length(vUV - vec2(0.5)) * 2.0);
    } else if (uShading == 4 && vUV.x >= 0.0) {
        c.a *= texture(uAtlas, vUV).r;
    }
    if (c.a <= 0.0)
        discard;
    oColor = c;
}
)";

std::string VersionLine(GLFlavor flavor) {
    return flavor == GLFlavor::ES30 ? "#version 300 es\n" : "#version 330 core\n";
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(GLFlavor flavor, const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, VersionLine(flavor) + vertex, error);
    if (!vs)
        return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, VersionLine(flavor) + fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void SetColor(GLint location, const Color& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

class GLRenderBackend final : public RenderBackend {
public:
    explicit GLRenderBackend(GLFlavor flavor) : flavor(flavor) {}
    ~GLRenderBackend() override;

    bool Initialize(std::string& error);
    void Draw(const RenderFrame& frame) override;
    bool ReadPixels(Image& out) override;
    int ErrorCount() const override { return errors; }
    std::string Describe() const override { return description; }

private:
    struct GpuMesh {
        GLuint Vao = 0, Vertices = 0, Indices = 0;
        GLsizei Count = 0;
        int64_t LastUsed = 0;
    };
    struct SpriteStream {
        GLuint Vao = 0, Vertices = 0;
        size_t Capacity = 0;
    };

    const GpuMesh& Upload(const Mesh& mesh);
    void EvictUnusedMeshes();
    void DrawMeshes(const RenderFrame& frame, const std::vector<MeshDraw>& draws);
    void DrawSprites(SpriteStream& stream, const std::vector<SpriteVertex>& vertices,
                     const std::vector<SpriteBatch>& batches, const Matrix4x4& matrix);
    void UploadAtlas(const RenderFrame& frame);
    void CheckErrors(const char* where);

    GLFlavor flavor;
    std::string description;
    GLuint meshProgram = 0, spriteProgram = 0;
    struct {
        GLint Model, ViewProjection, NormalMatrix, Color, Emission, Override, ToLight, LightColor, Ambient,
            Lit;
    } mesh{};
    struct {
        GLint Matrix, Shading, Atlas;
    } sprite{};
    SpriteStream worldStream, screenStream;
    GLuint atlasTexture = 0;
    uint64_t atlasVersion = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    int64_t frameIndex = 0;
    int errors = 0;
    int width = 0, height = 0;
};

bool GLRenderBackend::Initialize(std::string& error) {
#ifdef __EMSCRIPTEN__
    const int version = 30;
    const bool es = true;
#else
    const int version = epoxy_gl_version();
    const bool es = !epoxy_is_desktop_gl();
#endif
    if ((flavor == GLFlavor::ES30) != es) {
        error = es ? "the context is OpenGL ES, not desktop OpenGL"
                   : "the context is desktop OpenGL, not OpenGL ES";
        return false;
    }
    if (version < (es ? 30 : 33)) {
        error = "OpenGL " + std::string(es ? "ES 3.0" : "3.3") + " is needed, the context has " +
                std::to_string(version / 10) + "." + std::to_string(version % 10);
        return false;
    }
    description = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " (" +
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")";

    meshProgram = Link(flavor, MeshVertexShader, MeshFragmentShader, error);
    spriteProgram = meshProgram ? Link(flavor, SpriteVertexShader, SpriteFragmentShader, error) : 0;
    if (!meshProgram || !spriteProgram)
        return false;
    auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    mesh = {at(meshProgram, "uModel"),   at(meshProgram, "uViewProjection"), at(meshProgram, "uNormalMatrix"),
            at(meshProgram, "uColor"),   at(meshProgram, "uEmission"),       at(meshProgram, "uOverride"),
            at(meshProgram, "uToLight"), at(meshProgram, "uLightColor"),     at(meshProgram, "uAmbient"),
            at(meshProgram, "uLit")};
    sprite = {at(spriteProgram, "uMatrix"), at(spriteProgram, "uShading"), at(spriteProgram, "uAtlas")};

    for (SpriteStream* s : {&worldStream, &screenStream}) {
        glGenVertexArrays(1, &s->Vao);
        glGenBuffers(1, &s->Vertices);
        glBindVertexArray(s->Vao);
        glBindBuffer(GL_ARRAY_BUFFER, s->Vertices);
        const GLsizei stride = sizeof(SpriteVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, UV)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, Tint)));
    }
    glBindVertexArray(0);

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const uint8_t blank = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);

    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

GLRenderBackend::~GLRenderBackend() {
    for (auto& [version, m] : meshes) {
        glDeleteVertexArrays(1, &m.Vao);
        glDeleteBuffers(1, &m.Vertices);
        glDeleteBuffers(1, &m.Indices);
    }
    for (SpriteStream* s : {&worldStream, &screenStream}) {
        glDeleteVertexArrays(1, &s->Vao);
        glDeleteBuffers(1, &s->Vertices);
    }
    glDeleteTextures(1, &atlasTexture);
    glDeleteProgram(meshProgram);
    glDeleteProgram(spriteProgram);
}

const GLRenderBackend::GpuMesh& GLRenderBackend::Upload(const Mesh& m) {
    auto [it, fresh] = meshes.try_emplace(m.Version());
    GpuMesh& gpu = it->second;
    gpu.LastUsed = frameIndex;
    if (!fresh)
        return gpu;
    struct Vertex {
        Vector3 Position, Normal;
        Vector2 UV;
    };
    std::vector<Vertex> vertices(m.Vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {m.Vertices[i], i < m.Normals.size() ? m.Normals[i] : Vector3(0, 1, 0),
                       i < m.UVs.size() ? m.UVs[i] : Vector2(0.0f)};
    // Indices past the vertices would read outside the buffer: such triangles are left out.
    std::vector<uint32_t> indices;
    indices.reserve(m.Triangles.size());
    for (size_t i = 0; i + 2 < m.Triangles.size(); i += 3)
        if (m.Triangles[i] < vertices.size() && m.Triangles[i + 1] < vertices.size() &&
            m.Triangles[i + 2] < vertices.size())
            indices.insert(indices.end(), {m.Triangles[i], m.Triangles[i + 1], m.Triangles[i + 2]});

    glGenVertexArrays(1, &gpu.Vao);
    glGenBuffers(1, &gpu.Vertices);
    glGenBuffers(1, &gpu.Indices);
    glBindVertexArray(gpu.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, UV)));
    glBindVertexArray(0);
    gpu.Count = static_cast<GLsizei>(indices.size());
    return gpu;
}

void GLRenderBackend::EvictUnusedMeshes() {
    // Meshes that change every frame leave a trail of old versions behind; a few seconds without
    // use frees them.
    constexpr int64_t KeepFrames = 300;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameIndex - it->second.LastUsed > KeepFrames) {
            glDeleteVertexArrays(1, &it->second.Vao);
            glDeleteBuffers(1, &it->second.Vertices);
            glDeleteBuffers(1, &it->second.Indices);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void GLRenderBackend::DrawMeshes(const RenderFrame& frame, const std::vector<MeshDraw>& draws) {
    const Matrix4x4 viewProjection = frame.Projection * frame.View;
    glUseProgram(meshProgram);
    glUniformMatrix4fv(mesh.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Vector3 toLight = -glm::normalize(frame.LightDirection);
    glUniform3f(mesh.ToLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(mesh.LightColor, frame.LightColor.r, frame.LightColor.g, frame.LightColor.b);
    glUniform3f(mesh.Ambient, frame.Ambient.r, frame.Ambient.g, frame.Ambient.b);
    for (const MeshDraw& d : draws) {
        const GpuMesh& gpu = Upload(*d.Geometry);
        if (gpu.Count == 0)
            continue;
        const glm::mat3 linear(d.Model);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        // A mirrored object turns its triangles over.
        glFrontFace(glm::determinant(linear) < 0 ? GL_CCW : GL_CW);
        glUniformMatrix4fv(mesh.Model, 1, GL_FALSE, glm::value_ptr(d.Model));
        glUniformMatrix3fv(mesh.NormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        SetColor(mesh.Color, d.Surface->MainColor());
        SetColor(mesh.Emission, d.Surface->GetColor(Material::EmissionProperty));
        SetColor(mesh.Override, d.Surface->GetColor(Material::FlashProperty));
        glUniform1i(mesh.Lit, d.Surface->IsLit() ? 1 : 0);
        glBindVertexArray(gpu.Vao);
        glDrawElements(GL_TRIANGLES, gpu.Count, GL_UNSIGNED_INT, nullptr);
    }
    glFrontFace(GL_CW);
}

void GLRenderBackend::DrawSprites(SpriteStream& stream, const std::vector<SpriteVertex>& vertices,
                                  const std::vector<SpriteBatch>& batches, const Matrix4x4& matrix) {
    if (vertices.empty() || batches.empty())
        return;
    glBindVertexArray(stream.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, stream.Vertices);
    const size_t bytes = vertices.size() * sizeof(SpriteVertex);
    if (bytes > stream.Capacity) {
        stream.Capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.Capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glUseProgram(spriteProgram);
    glUniformMatrix4fv(sprite.Matrix, 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform1i(sprite.Atlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    for (const SpriteBatch& b : batches) {
        if (b.Clip) {
            glEnable(GL_SCISSOR_TEST);
            const int x0 = static_cast<int>(std::floor(b.Clip->xMin())),
                      y0 = static_cast<int>(std::floor(b.Clip->yMin()));
            const int x1 = static_cast<int>(std::ceil(b.Clip->xMax())),
                      y1 = static_cast<int>(std::ceil(b.Clip->yMax()));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glUniform1i(sprite.Shading, static_cast<int>(b.Shading));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.First), static_cast<GLsizei>(b.Count));
    }
    glDisable(GL_SCISSOR_TEST);
}

void GLRenderBackend::UploadAtlas(const RenderFrame& frame) {
    if (!frame.FontAtlas || frame.FontAtlasVersion == atlasVersion || frame.FontAtlas->Channels != 1)
        return;
    atlasVersion = frame.FontAtlasVersion;
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, frame.FontAtlas->Width, frame.FontAtlas->Height, 0, GL_RED,
                 GL_UNSIGNED_BYTE, frame.FontAtlas->Pixels.data());
}

void GLRenderBackend::CheckErrors(const char* where) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        // A lost WebGL context (a GPU reset, a tab put aside) is no fault of the renderer's calls:
        // the platform reports it and builds the renderer again once the context is back.
        if (e == ContextLostWebGL)
            continue;
        // A broken call usually repeats every frame: the first few are enough to find it.
        if (++errors <= 5)
            Log::Error("[GLRenderBackend] GL error " + std::to_string(e) + " " + where);
    }
}

void GLRenderBackend::Draw(const RenderFrame& frame) {
    DriverAllocations driverAllocations;
    ++frameIndex;
    width = frame.Width;
    height = frame.Height;
    glViewport(0, 0, frame.Width, frame.Height);
    glDepthMask(GL_TRUE);
    glClearColor(frame.Background.r, frame.Background.g, frame.Background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    UploadAtlas(frame);

    if (frame.HasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        DrawMeshes(frame, frame.Opaque);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawMeshes(frame, frame.Transparent);

        // Lines and shadows lie on the floor: pulled a little towards the camera so that they
        // win against the floor's own depth.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        DrawSprites(worldStream, frame.WorldSprites, frame.WorldBatches, frame.Projection * frame.View);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Matrix4x4 pixels =
        glm::ortho(0.0f, static_cast<float>(frame.Width), 0.0f, static_cast<float>(frame.Height));
    DrawSprites(screenStream, frame.ScreenSprites, frame.ScreenBatches, pixels);

    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    CheckErrors("while drawing a frame");
    if (frameIndex % 60 == 0)
        EvictUnusedMeshes();
}

bool GLRenderBackend::ReadPixels(Image& out) {
    if (width <= 0 || height <= 0)
        return false;
    out = Image(width, height, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels.data());
    CheckErrors("while reading the frame back");
    // What the window shows is opaque whatever alpha the blending left in the buffer.
    for (size_t i = 3; i < out.Pixels.size(); i += 4)
        out.Pixels[i] = 255;
    return true;
}

} // namespace

std::unique_ptr<RenderBackend> CreateGLRenderBackend(GLFlavor flavor, std::string& error) {
    DriverAllocations driverAllocations;
    auto backend = std::make_unique<GLRenderBackend>(flavor);
    if (!backend->Initialize(error))
        return nullptr;
    return backend;
}

std::string CheckGLShaders(GLFlavor flavor) {
    DriverAllocations driverAllocations;
    std::string error;
    for (auto [vertex, fragment] : {std::pair{MeshVertexShader, MeshFragmentShader},
                                    std::pair{SpriteVertexShader, SpriteFragmentShader}}) {
        GLuint program = Link(flavor, vertex, fragment, error);
        if (!program)
            return error;
        glDeleteProgram(program);
    }
    return {};
}

} // namespace Engine
