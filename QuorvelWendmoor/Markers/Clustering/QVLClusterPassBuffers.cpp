/*
 * Measures the buffers' retained room as the largest capacity among five of their arrays, in
 * entries.
 */
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPassBuffers.h"

#include <algorithm>

std::size_t QVLClusterPassBuffers::keptItemCapacity() const {
    return std::max({footprints.capacity(), mapCorners.capacity(), identityStates.capacity(),
                     rootOrder.capacity(), otherRoots.capacity()});
}
