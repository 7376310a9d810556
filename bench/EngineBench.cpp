// Speed goals of the map engine:
//  - the per-frame scene walk over 10,000 elements takes at most 1 ms;
//  - a 1024 x 768 frame of a level plan and 2,000 quads that show one picture takes
//    at most what a bare OpenGL ES loop, one draw call per quad, needs for the same
//    picture, and at most 2 ms of the main thread's processor time;
//  - the same frame with a picture of its own for every quad (nothing to join) takes
//    at most 1.3 times the bare loop's.
//  Both sides run in this binary, side by side; BM_EngineFrameOverBareGl reports the
//  ratio of the two directly, and the main thread's processor time of each (the
//  driver rasterises on threads of its own). Argument 0: one picture; 1: one per quad.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/scn/Camera.h"
#include "Platform/scn/GlContext.h"
#include "Platform/scn/Material.h"
#include "Platform/scn/Plane.h"
#include "Platform/scn/RenderList.h"
#include "Platform/ui/Screen.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"
#include "QuorvelMapEngine/SceneKit/GeoScene.h"
#include "QuorvelMapEngine/SceneKit/LevelPlanNode.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"

namespace {

constexpr double kWidth = 1024;
constexpr double kHeight = 768;
constexpr int kQuadCount = 2000;
const cl::LocationCoordinate2D kTarget{48.1373, 11.5758};

// --- the scene walk ------------------------------------------------------------------

void BM_SceneWalk(benchmark::State& state) {
    dispatch::RunLoop::main().useVirtualClock(0);
    auto view = QuorvelMapEngineSceneView::create({0, 0, kWidth, kHeight});
    view->setCamera(QuorvelMapEngineCamera::create(kTarget, 0, 0, 19), false);
    std::vector<GeoNodePtr> elements;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto element = GeoNode::create();
        element->setZIndex(i % 40);
        element->setMap(view);
        elements.push_back(element);
    }
    const auto& projection = *view->cameraProjection();
    for (auto _ : state) {
        GeoScene::update(*view->defaultScene(), projection.internalMapZoom(),
                         static_cast<float>(projection.mapRotation()),
                         static_cast<float>(projection.mapViewingAngle()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    dispatch::RunLoop::main().reset();
}
BENCHMARK(BM_SceneWalk)->Arg(10000)->Unit(benchmark::kMicrosecond);

// --- the frame, engine and bare ----------------------------------------------------------

// Pictures shared by both sides.
struct Pictures {
    gfx::ImagePtr plan;
    gfx::ImagePtr quad;
    std::vector<gfx::ImagePtr> perQuad;  // a picture (and colour) of its own for each quad

    const gfx::ImagePtr& forQuad(int i, bool ownPictures) const {
        return ownPictures ? perQuad[static_cast<std::size_t>(i)] : quad;
    }

    static const Pictures& shared() {
        static const Pictures pictures = [] {
            std::vector<gfx::Rgba8> plan(512 * 512);
            for (int i = 0; i < 512 * 512; ++i) {
                int x = i % 512;
                int y = i / 512;
                plan[i] = ((x / 64 + y / 64) % 2) ? gfx::Rgba8{240, 235, 220, 255}
                                                  : gfx::Rgba8{200, 215, 235, 255};
            }
            std::vector<gfx::Rgba8> quad(64 * 64, gfx::Rgba8{200, 30, 30, 255});
            std::vector<gfx::ImagePtr> perQuad;
            for (int i = 0; i < kQuadCount; ++i) {
                const gfx::Rgba8 colour{static_cast<std::uint8_t>(40 + i % 200),
                                        static_cast<std::uint8_t>(30 + (i / 7) % 200),
                                        static_cast<std::uint8_t>(60 + (i / 50) % 180), 255};
                perQuad.push_back(gfx::Image::filled(64, 64, colour));
            }
            return Pictures{gfx::Image::create(512, 512, std::move(plan)),
                            gfx::Image::create(64, 64, std::move(quad)), std::move(perQuad)};
        }();
        return pictures;
    }
};

// An engine view of 1024 x 768 with a level plan filling it and 2,000 textured quads
// (markers' size) spread over it, drawn in a GL surface.
struct EngineFrame {
    QuorvelMapEngineSceneViewPtr view;
    std::vector<GeoNodePtr> quads;
    std::shared_ptr<LevelPlanNode> plan;
    bool ownPictures;
    bool ready = false;

    explicit EngineFrame(bool ownPictures) : ownPictures(ownPictures) {
        ui::Screen::main().setScale(1.0);
        view = QuorvelMapEngineSceneView::create({0, 0, kWidth, kHeight});
        view->sceneView()->host()->setPlaying(false);  // frames come from the benchmark
        ready = view->sceneView()->attachRenderer();
        view->setCamera(QuorvelMapEngineCamera::create(kTarget, 0, 0, 19), false);
        auto projection = view->cameraProjection();
        auto topLeft = projection->topLeftCoordinate();
        auto bottomRight = projection->bottomRightCoordinate();
        plan = LevelPlanNode::create({bottomRight.latitude, topLeft.longitude},
                                     {topLeft.latitude, bottomRight.longitude});
        plan->setLevelPlanImage(Pictures::shared().plan);
        plan->setMap(view);

        // A grid of 50 x 40 quads of 16 points each over the view.
        const double pointsPerViewPoint = projection->mapPointScreenPointRatio() *
                                          std::exp2(22.0 - projection->internalMapZoom());
        const double side = 16 * pointsPerViewPoint;
        for (int i = 0; i < kQuadCount; ++i) {
            auto plane = scn::Plane::create(side, side);
            plane->firstMaterial()->setDiffuse(Pictures::shared().forQuad(i, ownPictures));
            plane->firstMaterial()->setReadsFromDepthBuffer(false);
            auto quad = GeoNode::create();
            quad->setGeometry(plane);
            quad->setZIndex(29);
            quad->setMap(view);
            double x = ((i % 50) + 0.5) / 50.0 * kWidth - kWidth / 2;
            double y = ((i / 50) + 0.5) / 40.0 * kHeight - kHeight / 2;
            quad->setPosition(scn::Vector3(static_cast<float>(x * pointsPerViewPoint),
                                           static_cast<float>(-y * pointsPerViewPoint), 0));
            quads.push_back(quad);
        }
    }

    // One frame as the display link runs it when the picture changed: actions, scene
    // walk, drawing (asked for: the scene itself stands still); then the wait for the GPU
    // to finish.
    void draw(double time) {
        view->sceneView()->host()->setNeedsDisplay();
        view->sceneView()->host()->renderFrame(time);
        glFinish();
    }
};

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint upload(const gfx::Image& image) {
    std::vector<gfx::Rgba8> premultiplied(image.pixels());
    for (auto& p : premultiplied) {
        p.r = static_cast<std::uint8_t>(p.r * p.a / 255);
        p.g = static_cast<std::uint8_t>(p.g * p.a / 255);
        p.b = static_cast<std::uint8_t>(p.b * p.a / 255);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.pixelWidth(), image.pixelHeight(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, premultiplied.data());
    return texture;
}

// The same plan and quads drawn with plain OpenGL ES 2.0 calls: one program, one quad
// buffer, precomputed matrices, one draw call per quad.
struct BareGlFrame {
    GLuint framebuffer = 0;
    GLuint program = 0;
    GLuint quadBuffer = 0;
    GLuint planTexture = 0;
    std::vector<GLuint> quadTextures;  // one per quad; all the same name for one picture
    GLint mvpLocation = -1;
    GLint opacityLocation = -1;
    Eigen::Matrix4f planMvp;
    std::vector<Eigen::Matrix4f> quadMvps;
    bool ready = false;

    explicit BareGlFrame(const EngineFrame& engine) {
        scn::GlContext* gl = scn::GlContext::shared();
        if (!gl || !gl->makeCurrent()) {
            return;
        }
        GLuint colour = 0;
        GLuint depth = 0;
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, int(kWidth), int(kHeight), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, int(kWidth), int(kHeight));
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, R"(#version 100
attribute vec2 aPosition;
attribute vec2 aTexture;
uniform mat4 uMvp;
varying vec2 vTexture;
void main() {
    vTexture = aTexture;
    gl_Position = uMvp * vec4(aPosition, 0.0, 1.0);
})"));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, R"(#version 100
precision mediump float;
uniform sampler2D uImage;
uniform float uOpacity;
varying vec2 vTexture;
void main() {
    gl_FragColor = texture2D(uImage, vTexture) * uOpacity;
})"));
        glBindAttribLocation(program, 0, "aPosition");
        glBindAttribLocation(program, 1, "aTexture");
        glLinkProgram(program);
        mvpLocation = glGetUniformLocation(program, "uMvp");
        opacityLocation = glGetUniformLocation(program, "uOpacity");

        const float quad[] = {-0.5f, -0.5f, 0, 1, 0.5f, -0.5f, 1, 1,
                              -0.5f, 0.5f,  0, 0, 0.5f, 0.5f,  1, 0};
        glGenBuffers(1, &quadBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        planTexture = upload(*Pictures::shared().plan);
        const GLuint sharedTexture = upload(*Pictures::shared().quad);
        for (int i = 0; i < kQuadCount; ++i) {
            quadTextures.push_back(engine.ownPictures ? upload(*Pictures::shared().perQuad[i])
                                                      : sharedTexture);
        }

        // The engine's camera, depth range and node transforms, computed once.
        const auto& pointOfView = engine.view->cameraNode();
        Eigen::Matrix4d view = pointOfView->worldTransform().inverse();
        auto items = scn::RenderList::collect(engine.view->defaultScene()->rootNode());
        auto [zNear, zFar] = scn::RenderList::fittedDepthRange(items, view, {1.0, 100.0});
        Eigen::Matrix4d viewProjection =
            pointOfView->camera()->projectionMatrix(kWidth / kHeight, zNear, zFar) * view;
        auto mvpOf = [&](const scn::Node& node) {
            auto plane = std::static_pointer_cast<scn::Plane>(node.geometry());
            Eigen::Matrix4d size = Eigen::Matrix4d::Identity();
            size(0, 0) = plane->width();
            size(1, 1) = plane->height();
            return Eigen::Matrix4f((viewProjection * node.worldTransform() * size).cast<float>());
        };
        planMvp = mvpOf(*engine.plan);
        for (const auto& quadNode : engine.quads) {
            quadMvps.push_back(mvpOf(*quadNode));
        }
        ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void draw() {
        scn::GlContext::shared()->makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, int(kWidth), int(kHeight));
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(opacityLocation, 1.0f);
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        glBindTexture(GL_TEXTURE_2D, planTexture);
        glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, planMvp.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        glDisable(GL_DEPTH_TEST);
        for (std::size_t i = 0; i < quadMvps.size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, quadTextures[i]);
            glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, quadMvps[i].data());
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glFinish();
    }
};

// The bare frame as an image, top row first.
std::vector<gfx::Rgba8> readBareFrame(const BareGlFrame& bare) {
    std::vector<gfx::Rgba8> pixels(static_cast<std::size_t>(kWidth * kHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, bare.framebuffer);
    glReadPixels(0, 0, int(kWidth), int(kHeight), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<gfx::Rgba8> flipped(pixels.size());
    for (int row = 0; row < int(kHeight); ++row) {
        std::copy_n(pixels.begin() + row * int(kWidth), int(kWidth),
                    flipped.begin() + (int(kHeight) - 1 - row) * int(kWidth));
    }
    return flipped;
}

struct FramePair {
    EngineFrame engine;
    BareGlFrame bare{engine};

    explicit FramePair(bool ownPictures) : engine(ownPictures) {}

    // Both sides must show the same picture for the comparison to mean anything: the
    // share of pixels that differ by more than a little.
    double differingShare() {
        engine.draw(0);
        bare.draw();
        auto engineImage = engine.view->sceneView()->host()->renderer()->readPixels(1.0);
        auto bareImage = readBareFrame(bare);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < bareImage.size(); ++i) {
            const gfx::Rgba8 a = engineImage->pixels()[i];
            const gfx::Rgba8 b = bareImage[i];
            if (std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8) {
                ++differing;
            }
        }
        return static_cast<double>(differing) / static_cast<double>(bareImage.size());
    }

    // Argument 0: one picture for all quads; 1: a picture of its own for each.
    static FramePair& shared(const benchmark::State& state) {
        static FramePair* pairs[2] = {};
        const bool ownPictures = state.range(0) != 0;
        FramePair*& pair = pairs[ownPictures ? 1 : 0];
        if (!pair) {
            dispatch::RunLoop::main().useVirtualClock(0);
            pair = new FramePair(ownPictures);
        }
        return *pair;
    }

    static const char* label(const benchmark::State& state) {
        return state.range(0) != 0 ? "level plan + 2000 quads, a picture each, 1024x768"
                                   : "level plan + 2000 quads, one picture, 1024x768";
    }
};

void BM_EngineFrame(benchmark::State& state) {
    FramePair& frames = FramePair::shared(state);
    if (!frames.engine.ready) {
        state.SkipWithError("no OpenGL ES");
        return;
    }
    double time = 0;
    frames.engine.draw(time);  // uploads
    for (auto _ : state) {
        frames.engine.draw(time += 1.0 / 60);
    }
    state.SetLabel(FramePair::label(state));
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A display-link frame of the same scene standing still: actions, scene walk and the
// check that nothing visible changed, which draws nothing.
void BM_EngineStillFrame(benchmark::State& state) {
    FramePair& frames = FramePair::shared(state);
    if (!frames.engine.ready) {
        state.SkipWithError("no OpenGL ES");
        return;
    }
    const auto& host = frames.engine.view->sceneView()->host();
    double time = 0;
    frames.engine.draw(time);
    host->renderFrame(time += 1.0 / 60);  // takes the picture's signature
    const auto drawn = host->drawnFrameCount();
    for (auto _ : state) {
        host->renderFrame(time += 1.0 / 60);
    }
    if (host->drawnFrameCount() != drawn) {
        state.SkipWithError("a still frame was drawn");
    }
    state.SetLabel(FramePair::label(state));
}
BENCHMARK(BM_EngineStillFrame)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_BareGlFrame(benchmark::State& state) {
    FramePair& frames = FramePair::shared(state);
    if (!frames.bare.ready) {
        state.SkipWithError("no OpenGL ES");
        return;
    }
    frames.bare.draw();
    for (auto _ : state) {
        frames.bare.draw();
    }
    state.SetLabel(std::string("plain GL calls: ") + FramePair::label(state));
}
BENCHMARK(BM_BareGlFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Processor time of the calling thread, in seconds.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Both frames in turns, so that machine load hits both alike; reports their ratio.
void BM_EngineFrameOverBareGl(benchmark::State& state) {
    FramePair& frames = FramePair::shared(state);
    if (!frames.engine.ready || !frames.bare.ready) {
        state.SkipWithError("no OpenGL ES");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0;
    double bareSeconds = 0;
    double engineCpu = 0;
    double bareCpu = 0;
    const double differing = frames.differingShare();
    if (differing > 0.01) {
        state.SkipWithError(
            ("the two frames differ in " + std::to_string(differing * 100) + "% of the pixels")
                .c_str());
        return;
    }
    double time = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const double cpuStart = threadSeconds();
        frames.engine.draw(time += 1.0 / 60);
        auto middle = Clock::now();
        const double cpuMiddle = threadSeconds();
        frames.bare.draw();
        auto end = Clock::now();
        const double cpuEnd = threadSeconds();
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        bareSeconds += std::chrono::duration<double>(end - middle).count();
        engineCpu += cpuMiddle - cpuStart;
        bareCpu += cpuEnd - cpuMiddle;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1e3;
    state.counters["bare_gl_ms"] = bareSeconds / n * 1e3;
    state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
    state.counters["engine_main_cpu_ms"] = engineCpu / n * 1e3;
    state.counters["bare_gl_main_cpu_ms"] = bareCpu / n * 1e3;
    state.counters["differing_pixels_percent"] = differing * 100;
    state.counters["draw_calls"] = static_cast<double>(
        frames.engine.view->sceneView()->host()->renderer()->lastFrameStatistics().drawCalls);
    state.SetLabel(FramePair::label(state));
}
BENCHMARK(BM_EngineFrameOverBareGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
