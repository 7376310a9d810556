/*
 * Writes each demo frame as a PNG in the folder, records its file name and caption in order, and
 * builds index.html from those records. Both write overloads count a failure and skip the record
 * when drawing or saving fails, so a failed frame never reaches the page; add records a picture
 * written elsewhere without checking it.
 */
#include "DemoFrames.h"

#include <cstdio>
#include <fstream>

#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/View.h"

namespace {

// Replaces the four characters that would start an entity, open markup or end a double-quoted
// attribute, so captions and file names can go into both attributes and element text; every other
// byte is copied as it is.
std::string escapedForHtml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The page's head: a light grid of figures. Its script lists, once every picture has
// loaded or failed, each picture's file with its width in pixels (0: it did not load),
// so that a headless browser can tell whether the page is whole.
constexpr const char* kPageStart = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Wendmoor demo frames</title>
<style>
body { font-family: sans-serif; margin: 24px; background: #f4f4f2; color: #222; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(480px, 1fr)); gap: 24px; }
figure { margin: 0; background: #fff; padding: 12px; border-radius: 6px; box-shadow: 0 1px 3px #0002; }
figure img { width: 100%; height: auto; display: block; }
figcaption { margin-top: 8px; font-size: 15px; }
figcaption code { color: #666; font-size: 13px; }
</style>
</head>
<body>
<h1>Wendmoor demo frames</h1>
<p>The sample building shown by the demo host; click a frame to see it at full size.</p>
<main>
)";

constexpr const char* kPageEnd = R"(</main>
<pre id="image-check" hidden></pre>
<script>
window.addEventListener('load', () => {
  const lines = [...document.images].map(
    (image) => image.naturalWidth + ' ' + image.getAttribute('src'));
  document.getElementById('image-check').textContent = lines.join('\n');
});
</script>
</body>
</html>
)";

}  // namespace

DemoFrames::DemoFrames(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool DemoFrames::write(ui::View& view, const std::string& name, const std::string& caption,
                       double scale) {
    const auto image = view.snapshotImage(scale);
    // A null snapshot means the view could not be drawn; it counts as a failure, just as a failed
    // save does.
    if (!image) {
        std::printf("could not draw %s\n", name.c_str());
        ++failures_;
        return false;
    }
    return write(*image, name, caption);
}

bool DemoFrames::write(const gfx::Image& image, const std::string& name,
                       const std::string& caption) {
    const auto file = name + ".png";
    if (!gfx::PngEncoder::writeFile(image, folder_ / file)) {
        std::printf("could not write %s\n", (folder_ / file).c_str());
        ++failures_;
        return false;
    }
    std::printf("wrote %s\n", (folder_ / file).c_str());
    // Recorded only after the file is saved, and under the bare file name, so the page's links are
    // relative to the folder that holds it.
    add(file, caption);
    return true;
}

void DemoFrames::add(const std::string& fileName, const std::string& caption) {
    frames_.push_back({fileName, caption});
}

bool DemoFrames::writeIndex() const {
    // Truncates and rewrites the whole page from the records, so calling it again after more
    // frames gives a page listing all of them.
    std::ofstream page(folder_ / "index.html", std::ios::binary | std::ios::trunc);
    page << kPageStart;
    for (const auto& frame : frames_) {
        const auto file = escapedForHtml(frame.file);
        page << "<figure><a href=\"" << file << "\"><img src=\"" << file << "\" alt=\""
             << escapedForHtml(frame.caption) << "\"></a>\n<figcaption>"
             << escapedForHtml(frame.caption) << " <code>" << file
             << "</code></figcaption></figure>\n";
    }
    page << kPageEnd;
    // If the file could not be opened, every write to it is skipped and the stream tests false.
    return static_cast<bool>(page);
}
