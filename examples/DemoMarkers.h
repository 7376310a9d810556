#pragma once

#include <filesystem>

// The public view in a window with the sample building's venues and facilities as
// markers from a host data source: clustered at a low zoom, apart at a higher zoom, and
// one marker selected with a venue sheet slid in. Writes a PNG frame of each into
// `output` and answers whether the markers came.
bool showWendmoorMarkers(const std::filesystem::path& output);
