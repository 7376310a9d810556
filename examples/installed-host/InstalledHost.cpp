// Shows a level plan through the installed libraries and writes one frame:
//   installed-host <frame.png>
// Everything it uses comes from the installed headers: the platform and the view library's
// public view, which finds the installed engine by class name, as hosts do.
#include <cstdio>
#include <filesystem>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorResourceBundle.h"

namespace {

constexpr double kWidth = 480;
constexpr double kHeight = 360;
const cl::LocationCoordinate2D kSouthWest{48.13650, 11.57500};
const cl::LocationCoordinate2D kNorthEast{48.13800, 11.57700};

// A plan of four rooms around a corridor.
gfx::ImagePtr drawPlan() {
    gfx::ImageContext context(cg::Size(400, 300), true, 1.0);
    context.setFillColor(cg::Color::rgba(0.96, 0.94, 0.88));
    context.fillRect(cg::Rect(0, 0, 400, 300));
    context.setFillColor(cg::Color::rgba(0.55, 0.70, 0.85));
    for (int room = 0; room < 4; ++room) {
        context.fillRect(cg::Rect(20 + (room % 2) * 200, 20 + (room / 2) * 160, 160, 100));
    }
    return context.makeImage();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <frame.png>\n", argv[0]);
        return 2;
    }
    if (!QVLWendmoorResourceBundle::bundle()) {
        std::fprintf(stderr, "The view library's resource bundle is missing.\n");
        return 1;
    }
    if (!QuorvelMapEngineFactory::lookup()) {
        std::fprintf(stderr, "The map engine is not loaded.\n");
        return 1;
    }
    ui::Screen::main().setScale(1.0);
    auto window = ui::Window::create({0, 0, kWidth, kHeight});
    auto wendmoor = QVLWendmoor::create({0, 0, kWidth, kHeight});
    window->addSubview(wendmoor);
    auto model = QVLWendmoorLevelPlanChangeImageModel::create();
    model->setSouthWestLevelPlanCoordinate(kSouthWest);
    model->setNorthEastLevelPlanCoordinate(kNorthEast);
    model->setLevelPlanFittingBehaviour(QVLLevelPlanFittingBehaviourFitBounds);
    model->setLevelPlanImage(drawPlan());
    bool shown = false;
    wendmoor->setLevelPlanWithLevelPlanChangeModel(model, [&] { shown = true; });
    // The cross-fade from the empty map to the plan takes 0.45 s.
    dispatch::RunLoop::main().runFor(1.0);
    if (!shown) {
        std::fprintf(stderr, "The level plan was not shown.\n");
        return 1;
    }

    auto frame = window->snapshotImage(1.0);
    const std::filesystem::path output = argv[1];
    if (!frame || !gfx::PngEncoder::writeFile(*frame, output)) {
        std::fprintf(stderr, "Could not write %s\n", output.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", output.c_str(), frame->pixelWidth(), frame->pixelHeight());
    return 0;
}
