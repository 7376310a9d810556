#include <gtest/gtest.h>

#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/core/QuorvelWendmoorVersion.h"

// This executable links the view library but no engine: the engine's published
// factory must be absent from the class registry.
TEST(WithoutEngine, EngineFactoryIsNotRegistered) {
    EXPECT_FALSE(rt::ClassRegistry::isRegistered("QuorvelMapEngine.QuorvelMapEngineFactory"));
    EXPECT_DOUBLE_EQ(QuorvelWendmoorVersionNumber, 3.8);
}
