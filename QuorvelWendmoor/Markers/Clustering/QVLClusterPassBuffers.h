#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/cg/Geometry.h"
#include "Platform/mk/MapPoint.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterMarkerFootprint.h"

// The arrays of a clustering pass. They outlive the pass in the algorithm, so a run after
// camera rest reuses the memory of the last one instead of asking the system for fresh
// pages (whose first touch costs more than the pass's reads at 10,000 markers).
struct QVLClusterPassBuffers {
    // Members are only ever appended to the cluster being built, so all clusters share
    // one array of members: a cluster's members run from its `firstMember` to the next
    // cluster's, its root first, in the order they joined; kNoItem where one left again.
    struct Cluster {
        std::uint32_t root;
        std::uint32_t rootIdentity;
        std::size_t firstMember;
    };

    // What the walk reads of a neighbour, packed so that one neighbour costs few cache
    // lines: its map corners fill one line, its identity and flags share 8 bytes (the root
    // order and a root read the flags and identity there too).
    struct alignas(64) MapCorners {
        std::array<mk::MapPoint, 4> points;
    };
    struct Neighbour {
        std::uint32_t identity;
        std::uint8_t single;
        std::uint8_t selected;
        // Whether the map corners are a screen-to-map fit's answers (within its error
        // bound of the exact ones) rather than exact.
        std::uint8_t fitted;
    };
    // The icon rectangle on screen and the icon area (width times height of the icon size),
    // read only by the overlap test.
    struct ScreenBox {
        cg::Point topLeft;
        cg::Point bottomRight;
        double iconArea;
    };

    // Per item.
    std::vector<QVLClusterMarkerFootprint> footprints;
    // The map point of each marker's position where the item's is known to be it (NaN
    // elsewhere), when the screen positions come from the fit's inverse.
    std::vector<mk::MapPoint> positionMapPoints;
    std::vector<MapCorners> mapCorners;
    std::vector<ScreenBox> screenBoxes;
    std::vector<Neighbour> neighbours;
    std::vector<double> rootArea;
    // Per identity.
    std::vector<std::uint8_t> processed;
    // What the walk keeps of an identity once a root has measured it, side by side so that
    // a neighbour's state is one read: the distance to its owner's root, the owner (a
    // cluster), its entry in the owner's members, and the item whose fitted corners gave the
    // distance (kExactDistance when it is exact).
    struct IdentityState {
        double distance;
        std::size_t positionInOwner;
        std::uint32_t owner;
        std::uint32_t measuredBy;
    };
    std::vector<IdentityState> identityStates;

    // An entry of the root order: the item and its identity, which the walk tests for
    // "processed" without reading the item's other data.
    struct RootEntry {
        std::uint32_t item;
        std::uint32_t identity;
    };
    // The root order, and the single and other entries while it is put together.
    std::vector<RootEntry> rootOrder;
    std::vector<RootEntry> singleRoots;
    std::vector<RootEntry> otherRoots;

    std::vector<Cluster> clusters;
    std::vector<std::uint32_t> members;
    // The walk's look-ahead: an entry of the root order with its neighbour search, once made.
    struct Candidate {
        std::size_t position = 0;
        bool searched = false;
        // Whether the grid cells its search will read were asked for.
        bool cellsRequested = false;
        std::vector<std::uint32_t> nearby;
    };
    std::vector<Candidate> candidates;
    // Scratch of a neighbour search: the points found near the edge of a fitted box.
    std::vector<std::uint32_t> border;

    // The most items any per-item array or the root order has room for.
    std::size_t keptItemCapacity() const;
};
