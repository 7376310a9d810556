#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace qv_test {

// Render tests need OpenGL ES (Mesa). Where it is missing they fail, so a CI machine
// without it cannot pass by skipping them; a machine known to lack Mesa says so with
// QV_ALLOW_MISSING_GL=1 in the environment and the tests are skipped instead.
inline bool missingOpenGlMaySkip() {
    const char* allowed = std::getenv("QV_ALLOW_MISSING_GL");
    return allowed && std::strcmp(allowed, "1") == 0;
}

}  // namespace qv_test

// Ends the current test (or its SetUp) when `available` is false: a failure, or a skip
// when the run allows missing OpenGL ES.
#define QV_REQUIRE_OPENGL(available)                                                   \
    do {                                                                               \
        if (!(available)) {                                                            \
            if (qv_test::missingOpenGlMaySkip()) {                                     \
                GTEST_SKIP() << "OpenGL ES is not available (QV_ALLOW_MISSING_GL=1)";  \
            }                                                                          \
            FAIL() << "OpenGL ES is not available; set QV_ALLOW_MISSING_GL=1 to skip " \
                      "render tests on a machine without Mesa";                        \
        }                                                                              \
    } while (false)
