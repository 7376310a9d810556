#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/gfx/Image.h"

namespace ui {
class View;
}

// The demo's frames: PNG files in the output folder, each with a one-line caption of what
// it shows, and index.html, a page that shows them all in the order they were written.
class DemoFrames {
  public:
    explicit DemoFrames(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    // Writes a snapshot of `view` (a window, usually) at `scale` pixels per point as
    // "<name>.png". Answers whether the file was written.
    bool write(ui::View& view, const std::string& name, const std::string& caption,
               double scale = 1.0);
    bool write(const gfx::Image& image, const std::string& name, const std::string& caption);
    // Lists a picture that other code wrote into the folder.
    void add(const std::string& fileName, const std::string& caption);

    // Writes index.html; answers whether it could.
    bool writeIndex() const;
    std::size_t count() const { return frames_.size(); }
    // Frames that could not be written.
    std::size_t failures() const { return failures_; }

  private:
    struct Frame {
        std::string file;
        std::string caption;
    };

    std::filesystem::path folder_;
    std::vector<Frame> frames_;
    std::size_t failures_ = 0;
};
